// Output runs to optimized PostScript jobs from end to end: `vsmerge output --postscript` starts Lumenfield's
// output run through the optimized PostScript driver (Fennick) over a 20-record merge of the letter, and the job
// files are read back by Ghostscript (a run without error, as many pages as the job's records) and by ps2pdf and
// pdftotext (each record's name on its page, in record order across the jobs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PostScriptOutputRunOracleTestFile {

namespace fs = std::filesystem;

namespace {

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::string Name(int record)
{
    char text[16];
    std::snprintf(text, sizeof text, "Name%02d", record);
    return text;
}

int FirstRecordOf(const std::string& name)
{
    const size_t at = name.find('_');
    return at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 1);
}

class PostScriptOutputRunOracleTest : public ::testing::Test {
protected:
    PostScriptOutputRunOracleTest() : fScratch("ps-output-run-oracle")
    {
        const fs::path folder = fScratch.Path();
        fs::copy_file(Source("examples/documents/letter.indd"), folder / "letter.indd");
        std::ofstream out(folder / "members.csv", std::ios::binary);
        out << "FirstName,LastName,Street,City,Zip\n";
        for (int record = 1; record <= 20; ++record)
            out << Name(record) << ",Family" << record << "," << record << " Quay St,Town,Z" << record << "\n";
    }

    // The run's job files, in record order.
    std::vector<fs::path> Output(const std::string& name, const std::vector<std::string>& options, ProgramRun* run)
    {
        const fs::path base = fScratch.Path();
        const fs::path folder = base / name;
        std::vector<std::string> arguments{VELDSPINNER_VSMERGE, "output", "--quiet", "--postscript"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.insert(arguments.end(),
                         {(base / "letter.indd").string(), (base / "members.csv").string(), "-o", folder.string()});
        *run = RunProgramKeepingErrorsApart(
            arguments, {{"XDG_CONFIG_HOME", (base / "roaming").string()}, {"VELDSPINNER_APP_DIR", (base / "app").string()}});
        std::vector<fs::path> jobs;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".ps") jobs.push_back(entry.path());
        std::sort(jobs.begin(), jobs.end(), [](const fs::path& a, const fs::path& b) {
            return FirstRecordOf(a.filename().string()) < FirstRecordOf(b.filename().string());
        });
        return jobs;
    }

    static int GhostscriptPages(const fs::path& job)
    {
        const ProgramRun run = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=bbox", job.string()});
        EXPECT_EQ(run.exitCode, 0) << job << ": " << run.output;
        EXPECT_EQ(run.output.find("Error"), std::string::npos) << job << ": " << run.output;
        int pages = 0;
        for (size_t at = run.output.find("%%BoundingBox:"); at != std::string::npos;
             at = run.output.find("%%BoundingBox:", at + 1))
            ++pages;
        return pages;
    }

    // The records' names in the order pdftotext reads them from the job's PDF conversion.
    static std::vector<int> RecordsIn(const fs::path& job)
    {
        const std::string pdf = job.string() + ".pdf";
        const ProgramRun convert = RunTool({"ps2pdf", job.string(), pdf});
        EXPECT_EQ(convert.exitCode, 0) << convert.output;
        const ProgramRun text = RunTool({"pdftotext", "-enc", "UTF-8", pdf, "-"});
        std::vector<int> records;
        for (size_t at = text.output.find("Name"); at != std::string::npos; at = text.output.find("Name", at + 1))
            if (at + 6 <= text.output.size() && std::isdigit(static_cast<unsigned char>(text.output[at + 4])))
                records.push_back(std::atoi(text.output.c_str() + at + 4));
        return records;
    }

    ScratchFolder fScratch;
};

}  // namespace

TEST_F(PostScriptOutputRunOracleTest, JobsOfEightRecordsRunInGhostscriptWithTheirRecordsInOrder)
{
    if (ToolPath("gs").empty() || ToolPath("ps2pdf").empty() || ToolPath("pdftotext").empty())
        GTEST_SKIP() << "Ghostscript or poppler-utils is not installed";
    for (const bool cache : {true, false}) {
        ProgramRun run;
        std::vector<std::string> options{"--split", "8"};
        if (!cache) options.push_back("--no-image-cache");
        const std::vector<fs::path> jobs = Output(cache ? "cached" : "plain", options, &run);
        ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
        ASSERT_EQ(jobs.size(), 3u) << run.errors;
        const int sizes[] = {8, 8, 4};
        int record = 1;
        for (size_t job = 0; job < jobs.size(); ++job) {
            EXPECT_EQ(GhostscriptPages(jobs[job]), sizes[job]) << jobs[job];
            std::vector<int> expected;
            for (int i = 0; i < sizes[job]; ++i) expected.push_back(record++);
            const std::vector<int> records = RecordsIn(jobs[job]);
            // Each name may be read more than once (the letter names its member twice): in order, every record.
            std::vector<int> distinct;
            for (const int r : records)
                if (distinct.empty() || distinct.back() != r) distinct.push_back(r);
            EXPECT_EQ(distinct, expected) << jobs[job];
        }
    }
}

}  // namespace PostScriptOutputRunOracleTestFile
