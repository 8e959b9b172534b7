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

TEST(RunScriptProgramTest, AnOutputRunAScriptStartsIsFinishedAfterTheScript)
{
    // The merge plug-in hands the run to the driver on its next half-second ticks, after the script has ended.
    ScratchFolder scratch("ombreloutput");
    const fs::path home(scratch.Path());
    fs::create_directories(home / "app");
    fs::create_directories(home / "out");
    const fs::path showcase = home / "showcase";
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "showcase", showcase, fs::copy_options::recursive);
    const std::string script = std::string(VELDSPINNER_SOURCE_DIR) + "/examples/scripts/output-showcase.jsx";
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "--answer", (home / "out" / "job.pdf").string(),
         "run", script, "document=" + (showcase / "members.indd").string(), "ddf=" + (showcase / "members.ddf").string(),
         "definition=Members", "data=" + (showcase / "members.csv").string(), "out=" + (home / "out").string(),
         "last=2"},
        {{"XDG_CONFIG_HOME", (home / "roaming").string()}, {"VELDSPINNER_APP_DIR", (home / "app").string()}});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0 0 0 0 0 0 0\n");
    EXPECT_TRUE(fs::exists(home / "out" / "job_1-2.pdf")) << run.errors;
    EXPECT_NE(run.errors.find("1 file(s) written for records 1 to 2"), std::string::npos) << run.errors;
}

TEST(RunScriptProgramTest, TheBatchListDialogIsAnsweredFromTheCommandLine)
{
    ScratchFolder scratch("ombrelbatch");
    const fs::path home(scratch.Path());
    fs::create_directories(home / "app");
    fs::create_directories(home / "job");
    std::ofstream(home / "job" / "a.indd") << "x";
    const fs::path script = home / "pick.jsx";
    std::ofstream(script) << "var r = app.editBatchList('Pick the documents', true, 'indd');\nr;\n";
    // The dialog's answer clicks Add Files, whose chooser takes the next answer, and then OK.
    const ProgramRun run = RunProgramKeepingErrorsApart(
        {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "--answer", "click:0x12D812;ok", "--answer",
         (home / "job" / "a.indd").string(), "run", script.string()},
        {{"XDG_CONFIG_HOME", (home / "roaming").string()}, {"VELDSPINNER_APP_DIR", (home / "app").string()}});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0\n1\n1\n" + (home / "job" / "a.indd").string() + "\n");
    EXPECT_NE(run.errors.find("dialog: Pick the documents (253)"), std::string::npos) << run.errors;

    // Without an answer the dialog is cancelled and the script goes on.
    const ProgramRun cancelled = RunScript(home, {script.string()});
    EXPECT_EQ(cancelled.exitCode, 0) << cancelled.errors;
    EXPECT_EQ(cancelled.output, "0\n0\n0\n");
}

}  // namespace RunScriptProgramTestFile
