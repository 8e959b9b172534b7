// `veldspinner run` on Ombrel's example script with the plug-ins of the build: its returned values one a line
// and status 0; a script whose Ombrel call lacks a parameter stops with status 1 and "file:line: message".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"

namespace RunScriptProgramTestFile {

namespace {

namespace fs = std::filesystem;

ProgramRun RunScript(const fs::path& home, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run"});
    return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (home / "roaming").string()},
                                                    {"VELDSPINNER_APP_DIR", (home / "app").string()}});
}

}  // namespace

TEST(RunScriptProgramTest, TheExampleScriptJoinsPacksAndAnswersItsValues)
{
    ScratchFolder scratch("ombrelrun");
    const fs::path home(scratch.Path());
    const fs::path job = home / "job";
    fs::create_directories(job);
    fs::create_directories(home / "app");
    ASSERT_TRUE(WriteTestPdf((job / "a.pdf").string(), NumberedPdf(2)));
    ASSERT_TRUE(WriteTestPdf((job / "b.pdf").string(), NumberedPdf(3)));
    const std::string script = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/scripts/pack-pdfs.jsx";
    const ProgramRun run = RunScript(home, {script, "folder=" + job.string(), "first=" + (job / "a.pdf").string(),
                                            "second=" + (job / "b.pdf").string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "5 pages\njoined by a script\narchive written\n");
    EXPECT_TRUE(fs::exists(home / "job.zip"));

    const fs::path broken = home / "broken.jsx";
    std::ofstream(broken) << "var x = 1;\n\napp.zipFolder();\n";
    const ProgramRun failed = RunScript(home, {broken.string()});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errors.find("broken.jsx:3: "), std::string::npos) << failed.errors;
    EXPECT_NE(failed.errors.find("'folder'"), std::string::npos) << failed.errors;
}

}  // namespace RunScriptProgramTestFile
