// What a scripted PPML run writes into its job files' comment block and names them by, as a person runs it with
// `vsmerge output --ppml`: a record whose picture is missing is skipped, and the job file's error report lists it
// as the run's report does, while its pages count as skipped rather than as pages a rule omitted; a job name holding "/" and "." names the job
// file with "_" and "-" in their places, inside the output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace PPMLJobCommentsProgramOracleTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::vector<fs::path> JobFilesIn(const fs::path& folder)
{
    std::vector<fs::path> jobs;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".ppml") jobs.push_back(entry.path());
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

// The lines of the comment block's section that starts with the title, up to its closing "%%" (line ends as the
// job's line feed setting has them: CR, CR LF or LF).
std::vector<std::string> Section(const std::string& job, const std::string& title)
{
    std::vector<std::string> lines;
    bool inSection = false;
    size_t at = 0;
    while (at < job.size()) {
        size_t end = job.find_first_of("\r\n", at);
        if (end == std::string::npos) end = job.size();
        const std::string line = job.substr(at, end - at);
        at = end + (job.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (!inSection) {
            inSection = line == title;
            continue;
        }
        if (line == "%%") break;
        lines.push_back(line);
    }
    return lines;
}

class PPMLJobCommentsProgramOracleTest : public ::testing::Test {
protected:
    // The showcase's records with the pictures named by full path, one portrait missing when asked.
    fs::path WriteRecords(int missingRecord)
    {
        const std::string folder = Source("examples/showcase/");
        std::ifstream in(folder + "members.csv", std::ios::binary);
        std::string line, text;
        int record = 0;
        while (std::getline(in, line)) {
            std::string out;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line.compare(i, 2, "./") == 0 && (i == 0 || line[i - 1] == ',')) {
                    out += folder;
                    ++i;
                } else {
                    out += line[i];
                }
            }
            if (record == missingRecord) {
                const size_t portrait = out.find("portrait-");
                if (portrait != std::string::npos) out.insert(portrait, "no-such-");
            }
            text += out + "\n";
            ++record;
        }
        const fs::path path = fHome.Path() / "members.csv";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    ProgramRun Output(const fs::path& records, const fs::path& folder, std::vector<std::string> options = {})
    {
        std::vector<std::string> command{VELDSPINNER_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output", "--ppml",
                                         "--range", "1-3"};
        command.insert(command.end(), options.begin(), options.end());
        command.push_back(Source("examples/showcase/members.indd"));
        command.push_back(Source("examples/showcase/members.ddf"));
        command.push_back("Members");
        command.push_back(records.string());
        command.push_back("-o");
        command.push_back(folder.string());
        return RunProgram(command, LeakTracingEnvironment(fHome.Environment()));
    }

    ProgramHome fHome{"ppml-job-comments-oracle"};
};

TEST_F(PPMLJobCommentsProgramOracleTest, TheJobFileReportsTheRunsErrorsAndWarnings)
{
    const fs::path folder = fHome.Path() / "out";
    const ProgramRun run = Output(WriteRecords(2), folder);
    const std::vector<fs::path> jobs = JobFilesIn(folder);
    ASSERT_EQ(jobs.size(), 1u) << run.output;
    const std::string job = ReadWholeFile(jobs[0]);
    const std::vector<std::string> errors = Section(job, "%% Error Report");
    ASSERT_EQ(errors.size(), 1u) << job;
    EXPECT_EQ(errors[0].rfind("%% \tRecord 2, in job members, contained 0 overset text boxes, 1 missing variable pictures", 0), 0u)
        << errors[0];
    // The skipped record's pages count as skipped, not as pages a page rule omitted: no warning names them, in the
    // job file as in the run's report.
    EXPECT_NE(job.find("%%Pages Skipped:\t\t2"), std::string::npos) << job;
    EXPECT_EQ(Section(job, "%% Warning Report"), (std::vector<std::string>{"%%\tNo Warnings"})) << job;
    const std::string report = ReadWholeFile(folder / "members-report.txt");
    EXPECT_NE(report.find("Record 2, in job members, contained 0 overset text boxes, 1 missing variable pictures"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("was omitted"), std::string::npos) << report;

    // A run without faults says so.
    const fs::path clean = fHome.Path() / "clean";
    const ProgramRun second = Output(WriteRecords(-1), clean);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::vector<fs::path> cleanJobs = JobFilesIn(clean);
    ASSERT_EQ(cleanJobs.size(), 1u);
    const std::string cleanJob = ReadWholeFile(cleanJobs[0]);
    EXPECT_EQ(Section(cleanJob, "%% Error Report"), (std::vector<std::string>{"%%\tNo Errors"}));
    EXPECT_EQ(Section(cleanJob, "%% Warning Report"), (std::vector<std::string>{"%%\tNo Warnings"}));
}

TEST_F(PPMLJobCommentsProgramOracleTest, AJobNameWithASlashAndADotNamesAFileOfTheOutputFolder)
{
    const fs::path folder = fHome.Path() / "named";
    const ProgramRun run = Output(WriteRecords(-1), folder, {"--name", "Mail/Out.v2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<fs::path> jobs = JobFilesIn(folder);
    ASSERT_EQ(jobs.size(), 1u) << run.output;
    EXPECT_EQ(jobs[0].parent_path(), folder);
    EXPECT_EQ(jobs[0].filename(), "Mail_Out-v2_1-3.ppml");
    EXPECT_NE(ReadWholeFile(jobs[0]).find("<JOB Label=\"Mail_Out-v2\">"), std::string::npos);
}

// A run that never opens the PPML dialog (as vsmerge starts it) still describes its settings: every line of the
// dialog settings has the text of the choice in force.
TEST_F(PPMLJobCommentsProgramOracleTest, TheCommentBlockOfARunWithoutTheDialogDescribesItsSettings)
{
    const fs::path folder = fHome.Path() / "settings";
    const ProgramRun run = Output(WriteRecords(-1), folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<fs::path> jobs = JobFilesIn(folder);
    ASSERT_EQ(jobs.size(), 1u) << run.output;
    const std::string job = ReadWholeFile(jobs[0]);

    // The settings lines run up to the block's closing rule line.
    std::vector<std::string> settings = Section(job, "%%Dialog Settings");
    settings.erase(std::find_if(settings.begin(), settings.end(),
                                [](const std::string& line) { return line.rfind("%%-", 0) == 0; }),
                   settings.end());
    ASSERT_FALSE(settings.empty()) << job;
    for (const std::string& line : settings) {
        EXPECT_NE(line.back(), ' ') << "a setting without its text: " << line;
        EXPECT_EQ(line.find(", X"), std::string::npos) << line;
    }
    struct Case {
        std::string line;
    };
    const Case cases[] = {
        {"%%\tBleed: 0 pts"},
        {"%%\tPPML Element Type: External Data"},
        {"%%\tPPML Element Format: EPS Objects"},
        {"%%\tPPML Element OPI: Include Images"},
        {"%%\tPPML Line Feed Type: CR LF"},
        {"%%\tPPML Destination: Prompt for Folder"},
        {"%%\tImage Objects Destination: Keep with PPML"},
    };
    for (const Case& c : cases)
        EXPECT_NE(std::find(settings.begin(), settings.end(), c.line), settings.end()) << c.line << "\n" << job;
    const auto paper = std::find_if(settings.begin(), settings.end(), [](const std::string& line) {
        return line.rfind("%%\tPaper Selection: ", 0) == 0;
    });
    ASSERT_NE(paper, settings.end()) << job;
    EXPECT_EQ(paper->rfind("%%\tPaper Selection: Document Size, ", 0), 0u) << *paper;
    EXPECT_NE(paper->find(" pts X "), std::string::npos) << *paper;
}

}  // namespace

}  // namespace PPMLJobCommentsProgramOracleTestFile
