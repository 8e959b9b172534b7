// PPML output runs as a person starts them: `vsmerge output --ppml` merges the showcase letter record by record
// through the PPML driver and writes PPML job files with their EPS objects into the output folder. xmllint
// validates each job without fetching its DTD; its pages are the pages the run output; a portrait two records
// share is one reusable object; Ghostscript renders the object's EPS file. The fonts of the letter are collected
// as font files that each job supplies by name beside it (or inside its ZIP container), and Ghostscript defines
// each font from its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

#include "ShowcaseOutputRun.h"

namespace PPMLOutputRunProgramOracleTestFile {

namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& name) { return std::string(VELDSPINNER_SOURCE_DIR) + "/" + name; }

std::vector<std::string> Captures(const std::string& text, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

size_t CountOf(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

std::vector<fs::path> JobFilesIn(const fs::path& folder)
{
    std::vector<fs::path> jobs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".ppml") jobs.push_back(entry.path());
    std::sort(jobs.begin(), jobs.end());
    return jobs;
}

class PPMLOutputRunProgramOracleTest : public ::testing::Test {
protected:
    // The showcase output through the PPML driver for the records, with the further options; the run's output.
    ProgramRun Output(const std::string& records, const fs::path& folder, std::vector<std::string> options = {})
    {
        options.insert(options.begin(), {"--ppml", "--range", records});
        return RunProgram(ShowcaseOutputCommand(options, folder), LeakTracingEnvironment(fHome.Environment()));
    }

    // xmllint's verdict on the job against the elements' DTD, never the DOCTYPE's remote one.
    static void ExpectValid(const fs::path& job)
    {
        const ProgramRun lint = RunTool({"xmllint", "--noout", "--nonet", "--dtdvalid",
                                         Source("driver/tests/oracle/ppml-job.dtd"), job.string()});
        EXPECT_EQ(lint.exitCode, 0) << job << "\n" << lint.output;
    }

    // Every object file the job names is in the folder beside it.
    static void ExpectObjectFilesPresent(const fs::path& job, const std::string& text)
    {
        const std::vector<std::string> sources = Captures(text, R"re(<EXTERNAL_DATA Src="([^"]+)")re");
        EXPECT_FALSE(sources.empty()) << job;
        for (const std::string& source : sources) EXPECT_TRUE(fs::is_regular_file(job.parent_path() / source)) << source;
    }

    // The fonts the job supplies: each named once in the resources, in the comment block and in the required
    // resources, its file beside the job, and the font it defines under its name (Ghostscript, when there).
    static std::vector<std::string> ExpectFontsSupplied(const fs::path& job, const std::string& text)
    {
        const std::vector<std::string> names =
            Captures(text, R"re(<SUPPLIED_RESOURCE Name="([^"]+)" ResourceName="[^"]+" Type="Font")re");
        EXPECT_FALSE(names.empty()) << job;
        EXPECT_EQ(Captures(text, R"re(<SUPPLIED_RESOURCE_REF Name="([^"]+)")re"), names) << job;
        EXPECT_NE(text.find("%%Fonts (Count: " + std::to_string(names.size()) + ")"), std::string::npos) << job;
        const std::vector<std::string> files =
            Captures(text, R"re(Type="Font" Format="application/postscript">\s*<EXTERNAL_DATA Src="([^"]+)")re");
        EXPECT_EQ(files.size(), names.size()) << job;
        for (size_t i = 0; i < names.size() && i < files.size(); ++i) {
            EXPECT_NE(text.find("%%\t" + names[i] + "\r"), std::string::npos) << names[i];
            const fs::path file = job.parent_path() / files[i];
            if (!fs::is_regular_file(file)) {
                ADD_FAILURE() << file << " is missing";
                continue;
            }
            EXPECT_EQ(ReadWholeFile(file).rfind("%%BeginResource: font " + names[i], 0), 0u) << file;
            if (ToolPath("gs").empty()) continue;
            const ProgramRun defined =
                RunTool({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER",
                         "--permit-file-read=" + job.parent_path().string() + "/", "-c",
                         "(" + file.string() + ") run /" + names[i] + " findfont /FontName get =="});
            EXPECT_EQ(defined.exitCode, 0) << defined.output;
            EXPECT_NE(defined.output.find(names[i]), std::string::npos) << defined.output;
        }
        return names;
    }

    ProgramHome fHome{"ppml-output-run-oracle"};
};

TEST_F(PPMLOutputRunProgramOracleTest, OneJobOfFiveRecordsSharesThePortraitTwoRecordsShow)
{
    REQUIRE_TOOL("xmllint");
    const fs::path folder = fHome.Path() / "one-job";
    const ProgramRun run = Output("1-5", folder);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<fs::path> jobs = JobFilesIn(folder);
    ASSERT_EQ(jobs.size(), 1u) << run.output;
    EXPECT_EQ(jobs[0].filename(), "members_1-5.ppml");
    EXPECT_NE(run.output.find("wrote " + jobs[0].string()), std::string::npos) << run.output;
    ExpectValid(jobs[0]);
    const std::string job = ReadWholeFile(jobs[0]);
    ExpectObjectFilesPresent(jobs[0], job);

    // A record fills two pages, each record is a document of the job; the pages of the job are the pages output.
    EXPECT_EQ(CountOf(job, "<PAGE>"), 10u);
    EXPECT_EQ(CountOf(job, "<DOCUMENT "), 5u);
    EXPECT_NE(job.find("%%Pages Output:\t\t10"), std::string::npos);
    EXPECT_NE(job.find("%%Records Processed:\tFrom 1 to 5"), std::string::npos);

    // Records 1 and 5 show the gull, 2 to 4 a portrait each: the gull is the one reusable object, placed by
    // reference in the documents of records 1 and 5, and its file is named by no inline object.
    const std::vector<std::string> reusableFiles =
        Captures(job, R"re(<REUSABLE_OBJECT>[\s\S]*?<EXTERNAL_DATA Src="([^"]+)")re");
    ASSERT_EQ(reusableFiles.size(), 1u) << job;
    const std::vector<std::string> names = Captures(job, R"re(<OCCURRENCE Name="([^"]+)")re");
    ASSERT_EQ(names.size(), 1u);
    std::vector<std::string> referringRecords;
    const std::regex document(R"re(<DOCUMENT Label="[^"]*Records ([0-9]+ to [0-9]+)\)">([\s\S]*?)</DOCUMENT>)re");
    size_t inlineUses = 0;
    for (std::sregex_iterator it(job.begin(), job.end(), document), end; it != end; ++it) {
        const std::string body = (*it)[2];
        if (body.find("<OCCURRENCE_REF Ref=\"" + names[0] + "\"") != std::string::npos) referringRecords.push_back((*it)[1]);
        inlineUses += CountOf(body, "Src=\"" + reusableFiles[0] + "\"");
    }
    EXPECT_EQ(referringRecords, (std::vector<std::string>{"1 to 1", "5 to 5"}));
    EXPECT_EQ(inlineUses, 0u);

    // Ghostscript renders the shared object: the portrait's frame, not an empty page.
    if (!ToolPath("gs").empty()) {
        const fs::path picture = folder / "shared.ppm";
        const ProgramRun render = RunTool({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-dEPSCrop", "-sDEVICE=ppmraw",
                                           "-r20", "-sOutputFile=" + picture.string(),
                                           (folder / reusableFiles[0]).string()});
        ASSERT_EQ(render.exitCode, 0) << render.output;
        const std::string pixels = ReadWholeFile(picture);
        // The header "P6\nW H\n255\n", then the pixels: some are not white.
        size_t header = 0;
        for (int lines = 0; lines < 3 && header < pixels.size(); ++header)
            if (pixels[header] == '\n') ++lines;
        size_t inked = 0;
        for (size_t i = header; i < pixels.size(); ++i) inked += static_cast<unsigned char>(pixels[i]) < 200 ? 1 : 0;
        EXPECT_GT(inked, 0u);
    }
}

TEST_F(PPMLOutputRunProgramOracleTest, JobsOfTwoRecordsEachAreWrittenInTurn)
{
    REQUIRE_TOOL("xmllint");
    const fs::path folder = fHome.Path() / "split";
    const ProgramRun run = Output("1-5", folder, {"--split", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<fs::path> jobs = JobFilesIn(folder);
    ASSERT_EQ(jobs.size(), 3u) << run.output;
    const std::vector<std::string> expectedNames{"members_1-2.ppml", "members_3-4.ppml", "members_5-5.ppml"};
    const std::vector<size_t> expectedPages{4, 4, 2};
    std::vector<std::string> firstFonts;
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].filename(), expectedNames[i]);
        ExpectValid(jobs[i]);
        const std::string job = ReadWholeFile(jobs[i]);
        ExpectObjectFilesPresent(jobs[i], job);
        EXPECT_EQ(CountOf(job, "<PAGE>"), expectedPages[i]) << jobs[i];
        EXPECT_NE(job.find("%%Job Number:\t\t\t" + std::to_string(i + 1) + " of 3"), std::string::npos) << jobs[i];
        // The collected fonts serve every job of the run: a later job supplies at least those of the first.
        const std::vector<std::string> fonts = ExpectFontsSupplied(jobs[i], job);
        if (i == 0) firstFonts = fonts;
        for (const std::string& font : firstFonts)
            EXPECT_NE(std::find(fonts.begin(), fonts.end(), font), fonts.end()) << font << " in " << jobs[i];
    }
}

TEST_F(PPMLOutputRunProgramOracleTest, AZippedJobHoldsTheJobFileAndEveryObjectItNames)
{
    REQUIRE_TOOL("xmllint");
    REQUIRE_TOOL("unzip");
    const fs::path folder = fHome.Path() / "zipped";
    const ProgramRun run = Output("1-3", folder, {"--zip"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The container is delivered to the output folder; the job file and its objects stay out of it.
    EXPECT_TRUE(JobFilesIn(folder).empty());
    ASSERT_TRUE(fs::is_regular_file(folder / "members_1-3.zip")) << run.output;
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_NE(entry.path().extension(), ".eps") << entry.path();
    const fs::path unpacked = fHome.Path() / "unpacked";
    const ProgramRun unzip = RunTool({"unzip", "-q", (folder / "members_1-3.zip").string(), "-d", unpacked.string()});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.output;
    const std::vector<fs::path> jobs = JobFilesIn(unpacked);
    ASSERT_EQ(jobs.size(), 1u);
    ExpectValid(jobs[0]);
    const std::string job = ReadWholeFile(jobs[0]);
    ExpectObjectFilesPresent(jobs[0], job);
    EXPECT_EQ(CountOf(job, "<PAGE>"), 6u);
    // The fonts travel inside the container; none is left beside it.
    ExpectFontsSupplied(jobs[0], job);
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_NE(entry.path().extension(), ".pfa") << entry.path();
}

TEST_F(PPMLOutputRunProgramOracleTest, PPMLAndPostScriptTogetherAreRefused)
{
    const fs::path folder = fHome.Path() / "both";
    const ProgramRun run = Output("1-2", folder, {"--postscript"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("--ppml and --postscript"), std::string::npos) << run.output;
}

}  // namespace

}  // namespace PPMLOutputRunProgramOracleTestFile
