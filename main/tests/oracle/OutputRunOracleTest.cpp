// Output runs to PDF jobs from end to end: `vsmerge output` starts Lumenfield's output run through the PDF output
// driver over a 20-record merge of the letter, with each way of splitting the page sets into jobs, and the job
// files are read back by outside tools:
//   - qpdf --check: every job file is sound; qpdf --show-npages: a page for each record of the job;
//   - pdftotext, page by page: record N's name on its page, in record order across the jobs;
//   - qpdf --json: with PDF/VT, the document-part tree, the job metadata and the PDF/VT declaration;
//   - unzip -t: a job delivered as a ZIP archive holds its sound PDF;
//   - pdfimages -list: the showcase job's pictures on every record's pages, as `vsmerge build --pdf` draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
            if (extension == ".pdf" || extension == ".zip") result.jobs.push_back(entry.path().filename().string());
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

// The showcase job's pictures are merged for every record of an output run, not only for the first one that the
// working copy sees: the driver merges record by record into the working copy and rolls each merge back, and every
// record's portrait and statement frames are filled as a build of the same records fills them.
TEST_F(OutputRunOracleTest, EveryRecordOfAnOutputRunHasItsPictures)
{
    REQUIRE_TOOL("qpdf");
    REQUIRE_TOOL("pdfimages");
    // The showcase job in the test's folder: the run makes its working copy beside the document.
    const fs::path job = fs::path(fScratch.Path()) / "showcase";
    fs::create_directories(job);
    fs::copy(Source("examples/showcase"), job, fs::copy_options::recursive);
    const std::vector<std::pair<std::string, std::string>> environment{
        {"XDG_CONFIG_HOME", (fs::path(fScratch.Path()) / "roaming").string()},
        {"VELDSPINNER_APP_DIR", (fs::path(fScratch.Path()) / "app").string()}};
    const std::string document = (job / "members.indd").string(), ddf = (job / "members.ddf").string(),
                      data = (job / "members.csv").string();
    constexpr int kRecords = 6;
    const std::string range = "1-" + std::to_string(kRecords);

    const ProgramRun output = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "output", "--quiet", "--split", "0", "--range", range, document, ddf, "Members", data,
         "-o", (fs::path(fScratch.Path()) / "jobs").string()},
        environment);
    const fs::path jobFile = fs::path(fScratch.Path()) / "jobs" / ("members_" + range + ".pdf");
    ASSERT_TRUE(fs::exists(jobFile)) << output.output << output.errors;
    const fs::path built = fs::path(fScratch.Path()) / "built.pdf";
    const ProgramRun build = RunProgramKeepingErrorsApart(
        {VELDSPINNER_VSMERGE, "build", "--quiet", "--pdf", built.string(), document, ddf, "Members", data, range,
         (fs::path(fScratch.Path()) / "built.indd").string()},
        environment);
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

TEST_F(OutputRunOracleTest, AJobThatCannotBeFinishedFailsTheRunAndIsKept)
{
    // Split mode 5 cuts each job file into a file per page set afterwards, which this build does not do: the job
    // file is kept, not delivered, and the run says so.
    const OutputRun output = Output("mode5", {"--split", "-1"});
    EXPECT_EQ(output.run.exitCode, 1) << output.run.output << output.run.errors;
    EXPECT_EQ(output.jobs.size(), 1u);
    std::ifstream report(output.folder / "letter-report.txt");
    const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("not delivered"), std::string::npos) << text;
}

}  // namespace OutputRunOracleTestFile
