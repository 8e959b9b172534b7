// Output runs to PDF jobs from end to end: `vsmerge output` starts Lumenfield's output run through the PDF output
// driver over a 20-record merge of the letter, with each way of splitting the page sets into jobs, and the job
// files are read back by outside tools:
//   - qpdf --check: every job file is sound; qpdf --show-npages: a page for each record of the job;
//   - pdftotext, page by page: record N's name on its page, in record order across the jobs;
//   - qpdf --json: with PDF/VT, the document-part tree, the job metadata and the PDF/VT declaration;
//   - unzip -t: a job delivered as a ZIP archive holds its sound PDF;
//   - pdfimages -list: the showcase job's pictures on every record's pages, as `vsmerge build --pdf` draws them;
//   - with --postscript, through the optimized PostScript driver: Ghostscript runs each job without error and shows
//     a page for each of its records; ps2pdf then pdftotext shows the records in order;
//   - a job file that cannot be delivered fails the run, with the failure in its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace OutputRunOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string Name(int record)
{
    char text[16];
    std::snprintf(text, sizeof text, "Name%02d", record);
    return text;
}

// The letter's fields, for 20 members whose names carry their record number.
void WriteMembers(const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "FirstName,LastName,Street,City,Zip\n";
    for (int record = 1; record <= 20; ++record)
        out << Name(record) << ",Family" << record << "," << record << " Quay St,Town,Z" << record << "\n";
}

struct OutputRun {
    ProgramRun run;
    fs::path folder;
    std::vector<std::string> jobs;  // the job files written, in record order
};

// The job files' first records, from their names (letter_FIRST-LAST.pdf).
int FirstRecordOf(const std::string& name)
{
    const size_t at = name.find('_');
    return at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 1);
}

class OutputRunOracleTest : public ::testing::Test {
protected:
    OutputRunOracleTest() : fScratch("output-run-oracle")
    {
        const fs::path folder = fScratch.Path();
        // The run saves the document it starts from: the letter is copied into the test's folder.
        fs::copy_file(Source("examples/documents/letter.indd"), folder / "letter.indd");
        WriteMembers(folder / "members.csv");
    }

    OutputRun Output(const std::string& name, std::vector<std::string> options)
    {
        const fs::path base = fScratch.Path();
        OutputRun result;
        result.folder = base / name;
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "output", "--quiet"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(), {(base / "letter.indd").string(), (base / "members.csv").string(), "-o",
                                           result.folder.string()});
        result.run = RunProgramKeepingErrorsApart(
            arguments, {{"XDG_CONFIG_HOME", (base / "roaming").string()}, {"VELDSPINNER_APP_DIR", (base / "app").string()}});
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(result.folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".pdf" || extension == ".zip" || extension == ".ps")
                result.jobs.push_back(entry.path().filename().string());
        }
        std::sort(result.jobs.begin(), result.jobs.end(),
                  [](const std::string& a, const std::string& b) { return FirstRecordOf(a) < FirstRecordOf(b); });
        return result;
    }

    // Each page's first line, as pdftotext reads it.
    static std::vector<std::string> PageNames(const fs::path& pdf)
    {
        std::vector<std::string> names;
        const ProgramRun count = RunTool({"qpdf", "--show-npages", pdf.string()});
        const int pages = std::atoi(count.output.c_str());
        for (int page = 1; page <= pages; ++page) {
            const ProgramRun text = RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-enc",
                                             "UTF-8", pdf.string(), "-"});
            std::istringstream lines(text.output);
            std::string first;
            std::getline(lines, first);
            names.push_back(first.substr(0, first.find(' ')));
        }
        return names;
    }

    // Every job file is sound, and the records follow one another through the jobs, one page each.
    static void ExpectRecordsInJobs(const OutputRun& output, const std::vector<int>& jobSizes)
    {
        ASSERT_EQ(output.run.exitCode, 0) << output.run.output << output.run.errors;
        ASSERT_EQ(output.jobs.size(), jobSizes.size());
        int record = 1;
        for (size_t job = 0; job < jobSizes.size(); ++job) {
            const fs::path pdf = output.folder / output.jobs[job];
            const ProgramRun check = RunTool({"qpdf", "--check", pdf.string()});
            EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.output;
            const std::vector<std::string> names = PageNames(pdf);
            ASSERT_EQ(names.size(), static_cast<size_t>(jobSizes[job])) << pdf;
            for (const std::string& name : names) EXPECT_EQ(name, Name(record++)) << pdf;
        }
        EXPECT_EQ(record, 21);
    }

    ScratchFolder fScratch;
};

}  // namespace

TEST_F(OutputRunOracleTest, EachSplitModePutsTheRecordsIntoItsJobs)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::vector<int> jobSizes;
    };
    const Row rows[] = {
        {"mode1", {"--split", "0"}, {20}},                                                  // all in one job
        {"mode2", {"--split", "7"}, {7, 7, 6}},                                             // 7 page sets a job
        {"mode2-exact", {"--split", "5"}, {5, 5, 5, 5}},
        {"mode7", {"--split", "-3"}, std::vector<int>(20, 1)},                              // one page set a job
        // Record ranges of a run that merges record by record are one job, as a scripted run takes them.
        {"mode3", {"--split", "4", "--ranges"}, {20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExpectRecordsInJobs(Output(row.name, row.options), row.jobSizes);
    }
}

// The images drawn on each page (1-based), as pdfimages -list lists them: width, height, colour and size of each.
std::map<int, std::vector<std::string>> ImagesPerPage(const fs::path& pdf)
{
    std::map<int, std::vector<std::string>> images;
    const ProgramRun run = RunTool({"pdfimages", "-list", pdf.string()});
    std::istringstream lines(run.output);
    std::string line;
    int row = 0;
    while (std::getline(lines, line)) {
        if (++row <= 2) continue;  // the heading and its rule
        std::istringstream fields(line);
        int page = 0, number = 0;
        std::string type, width, height, colour, components, bits, encoding, interpolate, object, generation, xppi,
            yppi, size;
        if (fields >> page >> number >> type >> width >> height >> colour >> components >> bits >> encoding >>
                interpolate >> object >> generation >> xppi >> yppi >> size &&
            type == "image")
            images[page].push_back(width + "x" + height + " " + colour + " " + size);
    }
    return images;
}

// The showcase job (two pages a record: the letter with the member's portrait, the statement with a placed PDF
// page) copied into the test's folder: the run makes its working copy beside the document.
class ShowcaseOutputRunTest : public OutputRunOracleTest {
protected:
    ShowcaseOutputRunTest() : fJob(fs::path(fScratch.Path()) / "showcase")
    {
        fs::create_directories(fJob);
        fs::copy(Source("examples/showcase"), fJob, fs::copy_options::recursive);
    }

    ProgramRun Vsmerge(std::vector<std::string> arguments) const
    {
        const fs::path base = fScratch.Path();
        arguments.insert(arguments.begin(), VELDSPINNER_VSMERGE);
        return RunProgramKeepingErrorsApart(
            arguments, {{"XDG_CONFIG_HOME", (base / "roaming").string()}, {"VELDSPINNER_APP_DIR", (base / "app").string()}});
    }
    // The output run of RANGE as one job into the folder FOLDER (default: jobs); its job file.
    fs::path OutputJob(const std::string& range, ProgramRun& run, const std::string& folder = "jobs") const
    {
        run = Vsmerge({"output", "--quiet", "--split", "0", "--range", range, (fJob / "members.indd").string(),
                       (fJob / "members.ddf").string(), "Members", (fJob / "members.csv").string(), "-o",
                       Jobs(folder).string()});
        return Jobs(folder) / ("members_" + range + ".pdf");
    }
    fs::path Jobs(const std::string& folder = "jobs") const { return fs::path(fScratch.Path()) / folder; }

    fs::path fJob;
};

// The showcase job's pictures are merged for every record of an output run, not only for the first one that the
// working copy sees: the driver merges record by record into the working copy and rolls each merge back, and every
// record's portrait and statement frames are filled as a build of the same records fills them.
TEST_F(ShowcaseOutputRunTest, EveryRecordOfAnOutputRunHasItsPictures)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfimages");
    constexpr int kRecords = 6;
    const std::string range = "1-" + std::to_string(kRecords);
    ProgramRun output;
    const fs::path jobFile = OutputJob(range, output);
    ASSERT_TRUE(fs::exists(jobFile)) << output.output << output.errors;
    EXPECT_EQ(output.exitCode, 0) << output.output << output.errors;
    const fs::path built = fs::path(fScratch.Path()) / "built.pdf";
    const ProgramRun build =
        Vsmerge({"build", "--quiet", "--pdf", built.string(), (fJob / "members.indd").string(),
                 (fJob / "members.ddf").string(), "Members", (fJob / "members.csv").string(), range,
                 (fs::path(fScratch.Path()) / "built.indd").string()});
    ASSERT_TRUE(fs::exists(built)) << build.output << build.errors;

    const ProgramRun pages = RunTool({"qpdf", "--show-npages", jobFile.string()});
    ASSERT_EQ(std::atoi(pages.output.c_str()), 2 * kRecords) << "two pages a record";
    const std::map<int, std::vector<std::string>> images = ImagesPerPage(jobFile);
    // Each record's letter page shows its portrait.
    for (int page = 1; page <= 2 * kRecords; page += 2)
        EXPECT_EQ(images.count(page), 1u) << "no portrait on page " << page << " (record " << (page + 1) / 2 << ")";
    // Page by page the job file draws the pictures that the build draws.
    EXPECT_EQ(images, ImagesPerPage(built));
}

// A picture that a later record names but that is not there reaches the run's report: the record's page set is
// left out of the job (the default for page sets with missing pictures) and the run reports an error; with
// Lumenfield's preference to process such page sets, the page set goes out and the report says so.
TEST_F(ShowcaseOutputRunTest, AMissingPictureOfALaterRecordIsInTheRunsReport)
{
    REQUIRE_TOOL("qpdf");
    // Record 3 names a portrait that the pictures folder lacks.
    std::string data;
    {
        std::ifstream in(fJob / "members.csv", std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), {});
    }
    size_t line = 0;
    for (int i = 0; i < 3; ++i) line = data.find('\n', line) + 1;  // the third record's line
    const size_t at = data.find("./pictures/portrait-", line);
    ASSERT_LT(at, data.find('\n', line));
    data.replace(at, std::strlen("./pictures/portrait-"), "./pictures/gone-");
    std::ofstream(fJob / "members.csv", std::ios::binary) << data;

    ProgramRun output;
    const fs::path jobFile = OutputJob("1-4", output);
    EXPECT_EQ(output.exitCode, 1) << output.output << output.errors;
    std::ifstream in(Jobs() / "members-report.txt", std::ios::binary);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("Record 3, in job members, contained 0 overset text boxes, 1 missing variable pictures, "
                          "and 0 damaged variable pictures. Document was skipped."),
              std::string::npos)
        << report;
    const ProgramRun pages = RunTool({"qpdf", "--show-npages", jobFile.string()});
    EXPECT_EQ(std::atoi(pages.output.c_str()), 6) << "records 1, 2 and 4";

    // Lumenfield's preferences: the int16 at byte 9594 of the record, in native byte order, is 1 to skip page sets
    // with missing pictures and 2 to process them.
    fs::path preferences;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(fScratch.Path()) / "roaming"))
        if (entry.path().filename() == "Lumenfield.prf") preferences = entry.path();
    ASSERT_FALSE(preferences.empty());
    {
        std::fstream file(preferences, std::ios::binary | std::ios::in | std::ios::out);
        file.seekg(9594);
        char word[2] = {};
        file.read(word, 2);
        ASSERT_EQ(word[0], 1) << "page sets with missing pictures are skipped at first";
        file.seekp(9594);
        const char process[2] = {2, 0};
        file.write(process, 2);
    }
    ProgramRun processed;
    const fs::path processedFile = OutputJob("1-4", processed, "processed");
    EXPECT_EQ(processed.exitCode, 1) << processed.output << processed.errors;
    std::ifstream processedIn(Jobs("processed") / "members-report.txt", std::ios::binary);
    const std::string processedReport((std::istreambuf_iterator<char>(processedIn)), std::istreambuf_iterator<char>());
    EXPECT_NE(processedReport.find("Record 3, in job members, contained 0 overset text boxes, 1 missing variable "
                                   "pictures, and 0 damaged variable pictures. Document was processed anyway."),
              std::string::npos)
        << processedReport;
    EXPECT_EQ(std::atoi(RunTool({"qpdf", "--show-npages", processedFile.string()}).output.c_str()), 8)
        << "every record's pages";
}

// The automatic split (mode 4) has no --split value: it is set in the driver's preferences file, and a run without
// --split takes the split that the preferences hold. Each merge of the working copy becomes a job: the letter
// takes one record a merge, so each record is a job of its own.
TEST_F(OutputRunOracleTest, TheAutomaticSplitOfThePreferencesMakesAJobOfEachMerge)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    // Without --split and with the preferences as they start, all page sets go into one job.
    ExpectRecordsInJobs(Output("preferences", {}), {20});
    fs::path preferences;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(fScratch.Path()) / "roaming"))
        if (entry.path().filename() == "Quorrel.prf") preferences = entry.path();
    ASSERT_FALSE(preferences.empty()) << "the driver keeps its preferences in Quorrel.prf";
    // jobSplitMode: the int32 at byte 52 of the record, in native byte order.
    auto SplitMode = [&] {
        std::ifstream in(preferences, std::ios::binary);
        in.seekg(52);
        unsigned char bytes[4] = {};
        in.read(reinterpret_cast<char*>(bytes), 4);
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
    };
    ASSERT_EQ(SplitMode(), 1);
    {
        std::fstream out(preferences, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(52);
        const char automatic[4] = {4, 0, 0, 0};
        out.write(automatic, 4);
    }
    ExpectRecordsInJobs(Output("mode4", {}), std::vector<int>(20, 1));
    EXPECT_EQ(SplitMode(), 4) << "a run without --split leaves the split of the preferences";
    // A split given on the command line is kept in the preferences for the next run.
    ExpectRecordsInJobs(Output("mode2", {"--split", "10"}), {10, 10});
    EXPECT_EQ(SplitMode(), 2);
}

TEST_F(OutputRunOracleTest, PDFVTJobsCarryTheirDocumentPartsAndJobMetadata)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    const OutputRun output = Output("vt", {"--split", "10", "--vt"});
    ExpectRecordsInJobs(output, {10, 10});
    for (const std::string& job : output.jobs) {
        const ProgramRun json = RunTool({"qpdf", "--json", (output.folder / job).string()});
        ASSERT_EQ(json.exitCode, 0) << json.output;
        for (const char* key : {"/DPartRoot", "/GTS_PDFVTVersion", "/OutputIntents", "CIP4:Root"})
            EXPECT_NE(json.output.find(key), std::string::npos) << job << " lacks " << key;
    }
}

TEST_F(OutputRunOracleTest, ZipJobsHoldTheirSoundPDF)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("unzip");
    const OutputRun output = Output("zip", {"--split", "10", "--zip"});
    ASSERT_EQ(output.run.exitCode, 0) << output.run.output << output.run.errors;
    ASSERT_EQ(output.jobs, (std::vector<std::string>{"letter_1-10.zip", "letter_11-20.zip"}));
    for (const std::string& job : output.jobs) {
        const ProgramRun test = RunTool({"unzip", "-t", (output.folder / job).string()});
        EXPECT_EQ(test.exitCode, 0) << test.output;
        EXPECT_NE(test.output.find(job.substr(0, job.size() - 4) + ".pdf"), std::string::npos) << test.output;
    }
}

// The run's files are the ones its driver delivered, also when they replace the files of an earlier run in the
// same folder (the folder then holds no file it did not hold before).
TEST_F(OutputRunOracleTest, ARunIntoTheFolderOfAnEarlierRunCountsTheJobsItWroteAgain)
{
    REQUIRE_TOOL("qpdf");
    const OutputRun first = Output("again", {"--split", "10"});
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output << first.run.errors;
    const OutputRun second = Output("again", {"--split", "10"});
    ASSERT_EQ(second.run.exitCode, 0) << second.run.output << second.run.errors;
    EXPECT_EQ(second.run.errors, "");
    ASSERT_EQ(second.jobs, (std::vector<std::string>{"letter_1-10.pdf", "letter_11-20.pdf"}));
    for (const std::string& job : second.jobs) {
        const ProgramRun check = RunTool({"qpdf", "--check", (second.folder / job).string()});
        EXPECT_EQ(check.exitCode, 0) << job << ": " << check.output;
    }
}

// A job file that the driver writes but cannot deliver is an error of the run, also when the run's other job went
// out: a folder in the output folder under the second job's name keeps its ZIP archive from being written, or its
// PDF from taking its final name. The run lists the failure in its report and vsmerge fails.
TEST_F(OutputRunOracleTest, AJobFileThatCannotBeDeliveredFailsTheRunThatWroteAnother)
{
    struct Row {
        const char* name;
        std::vector<std::string> options;
        const char* written;  // the job file that went out
        const char* blocked;  // the second job's name, a folder in the output folder
        const char* listed;   // what the report's errors say of it
    };
    const Row rows[] = {
        {"zip", {"--split", "10", "--zip"}, "letter_1-10.zip", "letter_11-20.zip",
         "The ZIP archive of the job could not be written."},
        {"rename", {"--split", "10"}, "letter_1-10.pdf", "letter_11-20.pdf", "The job file could not be finished"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = fs::path(fScratch.Path()) / row.name;
        // A folder that is not empty cannot be replaced by a file.
        fs::create_directories(folder / row.blocked / "kept");
        const OutputRun output = Output(row.name, row.options);
        EXPECT_EQ(output.run.exitCode, 1) << output.run.errors;
        EXPECT_NE(output.run.errors.find("vsmerge: the output run reported errors, with 1 job file in " + folder.string()),
                  std::string::npos)
            << output.run.errors;
        EXPECT_TRUE(fs::is_regular_file(folder / row.written));
        std::ifstream in(folder / "letter-report.txt", std::ios::binary);
        const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t errors = report.find("Errors:");
        ASSERT_NE(errors, std::string::npos) << report;
        EXPECT_NE(report.find(row.listed, errors), std::string::npos) << report;
    }
}

TEST_F(OutputRunOracleTest, SplitPerPageSetWritesAFileForEachRecord)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdftotext");
    // Split mode 5: the job file is cut into one file per page set, each carrying its VDP info record.
    const OutputRun output = Output("mode5", {"--split", "-1"});
    ExpectRecordsInJobs(output, std::vector<int>(20, 1));
    for (const std::string& job : output.jobs) {
        const ProgramRun record = RunTool({"qpdf", "--show-attachment=QVRVDPINFO", (output.folder / job).string()});
        EXPECT_NE(record.output.find("\"PageSetsInPDFCount\":1"), std::string::npos) << record.output;
    }
    std::ifstream report(output.folder / "letter-report.txt");
    const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("20 file(s) written"), std::string::npos) << text;
}

// What a run says it wrote comes in the order it wrote the jobs, through the PDF driver that registers its files
// and through the PostScript driver that does not: records 1-3 first, 10-12 after 7-9, 19-20 last.
TEST_F(OutputRunOracleTest, TheFilesWrittenAreSaidInTheOrderOfTheRun)
{
    for (const bool postScript : {false, true}) {
        SCOPED_TRACE(postScript ? "PostScript" : "PDF");
        const fs::path base = fScratch.Path();
        const fs::path folder = base / (postScript ? "said-ps" : "said-pdf");
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "output", "--split", "3"};
        if (postScript) arguments.push_back("--postscript");
        arguments.insert(arguments.end(), {(base / "letter.indd").string(), (base / "members.csv").string(), "-o",
                                           folder.string()});
        const ProgramRun run = RunProgramKeepingErrorsApart(
            arguments, {{"XDG_CONFIG_HOME", (base / "roaming").string()}, {"VELDSPINNER_APP_DIR", (base / "app").string()}});
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        std::vector<int> firstRecords;
        std::istringstream lines(run.errors);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("vsmerge: wrote ", 0) == 0) firstRecords.push_back(FirstRecordOf(fs::path(line).filename().string()));
        EXPECT_EQ(firstRecords, (std::vector<int>{1, 4, 7, 10, 13, 16, 19})) << run.errors;
    }
}

// The optimized PostScript jobs of the same run, with the image cache on and off.
TEST_F(OutputRunOracleTest, PostScriptJobsRunInGhostscriptWithTheirRecordsInOrder)
{
    if (ToolPath("gs").empty() || ToolPath("ps2pdf").empty() || ToolPath("pdftotext").empty() || ToolPath("qpdf").empty())
        GTEST_SKIP() << "Ghostscript, poppler-utils or qpdf is not installed";
    for (const bool cache : {true, false}) {
        std::vector<std::string> options{"--postscript", "--split", "8"};
        if (!cache) options.push_back("--no-image-cache");
        const OutputRun output = Output(cache ? "cached" : "plain", options);
        ASSERT_EQ(output.run.exitCode, 0) << output.run.output << output.run.errors;
        ASSERT_EQ(output.jobs.size(), 3u);
        const int sizes[] = {8, 8, 4};
        int record = 1;
        for (size_t job = 0; job < output.jobs.size(); ++job) {
            const fs::path ps = output.folder / output.jobs[job];
            EXPECT_EQ(ps.extension(), ".ps");
            const ProgramRun gs = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", ps.string()});
            EXPECT_EQ(gs.exitCode, 0) << ps << ": " << gs.output;
            EXPECT_EQ(gs.output.find("Error"), std::string::npos) << ps << ": " << gs.output;
            int pages = 0;
            for (size_t at = gs.output.find("%%BoundingBox:"); at != std::string::npos;
                 at = gs.output.find("%%BoundingBox:", at + 1))
                ++pages;
            EXPECT_EQ(pages, sizes[job]) << ps;
            const std::string pdf = ps.string() + ".pdf";
            ASSERT_EQ(RunTool({"ps2pdf", ps.string(), pdf}).exitCode, 0) << ps;
            std::vector<std::string> expected;
            for (int i = 0; i < sizes[job]; ++i) expected.push_back(Name(record++));
            EXPECT_EQ(PageNames(pdf), expected) << ps;
        }
    }
}

}  // namespace OutputRunOracleTestFile
