// The title of the PDF job files of an output run that a script starts (`veldspinner run`), as outside tools read
// it: the driver exports from a working copy of the user's document, yet the document information's /Title
// (pdfinfo) names the user's document, as a plain export of that document does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace OutputJobTitleProgramTestFile {

namespace {

namespace fs = std::filesystem;

// The value of a "Key:" line of pdfinfo's answer, without the spaces that align it.
std::string InfoValue(const std::string& info, const std::string& key)
{
    const std::string line = key + ":";
    size_t start = info.rfind(line, 0) == 0 ? 0 : info.find("\n" + line);
    if (start == std::string::npos) return "(no " + key + ")";
    if (start != 0) ++start;
    size_t value = start + line.size();
    while (value < info.size() && info[value] == ' ') ++value;
    return info.substr(value, info.find('\n', value) - value);
}

}  // namespace

TEST(OutputJobTitleProgramTest, APDFJobFileIsTitledWithTheUsersDocument)
{
    REQUIRE_TOOL("pdfinfo");
    ScratchFolder scratch("output-job-title");
    const fs::path home = scratch.Path();
    fs::create_directories(home / "app");
    const fs::path showcase = home / "showcase";
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "showcase", showcase, fs::copy_options::recursive);
    const std::vector<std::pair<std::string, std::string>> environment{
        {"XDG_CONFIG_HOME", (home / "roaming").string()}, {"VELDSPINNER_APP_DIR", (home / "app").string()}};

    // A script that starts a run of two records into the folder, as PDF/VT when asked.
    const auto output = [&](const std::string& folder, bool vt) {
        fs::create_directories(home / folder);
        const fs::path script = home / (folder + ".jsx");
        std::ofstream(script) << "var doc = app.open(File('" << (showcase / "members.indd").string() << "'));\n"
                              << "app.importDDF('" << (showcase / "members.ddf").string() << "');\n"
                              << "app.assignDocumentDDF('Members', false, doc);\n"
                              << "app.setDataFile('" << (showcase / "members.csv").string() << "');\n"
                              << "app.setPDFParams('Scripted', 0, false, " << (vt ? "true" : "false")
                              << ", 0, '', false, '', '" << (home / folder).string() << "/');\n"
                              << "app.initializeMergeSession(doc);\n"
                              << "app.setRecordRange(1, 2, true);\n"
                              << "app.startPDFRun()[0];\n";
        // The run is the script's: it asks nothing and names its job file after the scripted job name.
        const ProgramRun run = RunProgramKeepingErrorsApart(
            {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run", script.string()}, environment);
        EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
        return home / folder / "Scripted_1-2.pdf";
    };
    const fs::path job = output("plain-run", false);
    const fs::path vtJob = output("vt-run", true);
    ASSERT_TRUE(fs::is_regular_file(job));
    ASSERT_TRUE(fs::is_regular_file(vtJob));

    // What a plain export of the document is titled: the document's name.
    const fs::path plain = home / "plain.pdf";
    const ProgramRun exported = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "export", (showcase / "members.indd").string(),
         plain.string()},
        environment);
    ASSERT_EQ(exported.exitCode, 0) << exported.output << exported.errors;
    const std::string plainTitle = InfoValue(RunTool({"pdfinfo", plain.string()}).output, "Title");
    ASSERT_EQ(plainTitle, "members.indd");

    EXPECT_EQ(InfoValue(RunTool({"pdfinfo", job.string()}).output, "Title"), plainTitle);
    EXPECT_EQ(InfoValue(RunTool({"pdfinfo", vtJob.string()}).output, "Title"), plainTitle);
}

// A PPML job file's comment block names the user's document as its source, not the working copy of the run
// (the PPML build writes its jobs from a copy of the document in its temporary folder).
TEST(OutputJobTitleProgramTest, APPMLJobFileNamesTheUsersDocumentAsItsSource)
{
    ScratchFolder scratch("output-job-source");
    const fs::path home = scratch.Path();
    fs::create_directories(home / "app");
    fs::create_directories(home / "out");
    const fs::path showcase = home / "showcase";
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "showcase", showcase, fs::copy_options::recursive);
    const fs::path script = home / "ppml.jsx";
    std::ofstream(script) << "var doc = app.open(File('" << (showcase / "members.indd").string() << "'));\n"
                          << "app.importDDF('" << (showcase / "members.ddf").string() << "');\n"
                          << "app.assignDocumentDDF('Members', false, doc);\n"
                          << "app.setDataFile('" << (showcase / "members.csv").string() << "');\n"
                          << "app.setPPMLParams('Scripted', 0, false, 0, 0, 0, false, false, false, '', '"
                          << (home / "out").string() << "/');\n"
                          << "app.initializeMergeSession(doc);\n"
                          << "app.setRecordRange(1, 2, true);\n"
                          << "app.startPPMLRun()[0];\n";
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run", script.string()},
        {{"XDG_CONFIG_HOME", (home / "roaming").string()}, {"VELDSPINNER_APP_DIR", (home / "app").string()}});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const fs::path job = home / "out" / "Scripted_1-2.ppml";
    ASSERT_TRUE(fs::is_regular_file(job)) << run.errors;
    std::ifstream in(job, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("%%Source Document:\t\t");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 2000);
    EXPECT_EQ(text.substr(at, text.find_first_of("\r\n", at) - at), "%%Source Document:\t\tmembers.indd");
}

}  // namespace OutputJobTitleProgramTestFile
