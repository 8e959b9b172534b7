// Output runs to PDF jobs from end to end: `vsmerge output` starts Lumenfield's output run through the PDF output
// driver over a 20-record merge of the letter, with each way of splitting the page sets into jobs, and the job
// files are read back by outside tools:
//   - qpdf --check: every job file is sound; qpdf --show-npages: a page for each record of the job;
//   - pdftotext, page by page: record N's name on its page, in record order across the jobs;
//   - qpdf --json: with PDF/VT, the document-part tree, the job metadata and the PDF/VT declaration;
//   - unzip -t: a job delivered as a ZIP archive holds its sound PDF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

}  // namespace OutputRunOracleTestFile
