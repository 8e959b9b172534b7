// `veldspinner run` on Ombrel's example script with the plug-ins of the build: its returned values one a line
// and status 0; a script whose Ombrel call lacks a parameter stops with status 1 and "file:line: message"; an
// output run a script starts goes on after it without a dialog, and ends with its report in the script's log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

namespace {

// The showcase's output script, its run left to the host's idle time after the script; what the script is given
// beyond the showcase's files.
ProgramRun RunOutputShowcase(const fs::path& home, const std::vector<std::string>& more)
{
    const fs::path showcase = home / "showcase";
    if (!fs::exists(showcase))
        fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "showcase", showcase, fs::copy_options::recursive);
    std::vector<std::string> arguments{VELDSPINNER_PROGRAM,
                                       "--plugins",
                                       VELDSPINNER_PLUGIN_DIR,
                                       "run",
                                       std::string(VELDSPINNER_SOURCE_DIR) + "/examples/scripts/output-showcase.jsx",
                                       "document=" + (showcase / "members.indd").string(),
                                       "ddf=" + (showcase / "members.ddf").string(),
                                       "definition=Members",
                                       "data=" + (showcase / "members.csv").string(),
                                       "last=2"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    // A run that never ends is a failure of its own, not a test that hangs: it is stopped after two minutes.
    const std::string timeout = ToolPath("timeout");
    if (!timeout.empty()) arguments.insert(arguments.begin(), {timeout, "120"});
    return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (home / "roaming").string()},
                                                    {"VELDSPINNER_APP_DIR", (home / "app").string()}});
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(RunScriptProgramTest, AnOutputRunAScriptStartsIsFinishedAfterTheScript)
{
    // The merge plug-in hands the run to the driver on its next half-second ticks, after the script has ended. The
    // run is the script's: nobody is asked where to save it (no --answer), and its report goes to the log file.
    ScratchFolder scratch("ombreloutput");
    const fs::path home(scratch.Path());
    fs::create_directories(home / "app");
    fs::create_directories(home / "out");
    const fs::path log = home / "run-log.txt";
    const ProgramRun run =
        RunOutputShowcase(home, {"out=" + (home / "out").string(), "log=" + log.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0 0 0 0 0 0 0\n");
    EXPECT_TRUE(fs::exists(home / "out" / "Scripted_1-2.pdf")) << run.errors;
    // Neither the driver's save chooser nor its report dialog opened.
    for (const char* asked : {"save file:", "PDF Output Report"})
        EXPECT_EQ(run.errors.find(asked), std::string::npos) << asked << "\n" << run.errors;
    EXPECT_NE(ReadText(log).find("1 file(s) written for records 1 to 2"), std::string::npos) << ReadText(log);
}

TEST(RunScriptProgramTest, APPMLRunAScriptStartsOpensNoPPMLDialog)
{
    ScratchFolder scratch("ombrelppml");
    const fs::path home(scratch.Path());
    fs::create_directories(home / "app");
    fs::create_directories(home / "out");
    const fs::path showcase = home / "showcase";
    fs::copy(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "showcase", showcase, fs::copy_options::recursive);
    const fs::path script = home / "ppml.jsx";
    std::ofstream(script) << "var a = app.scriptArgs;\n"
                             "var doc = app.open(File(a.getValue('document')));\n"
                             "app.setLogFile(File(a.getValue('log')));\n"
                             "app.importDDF(a.getValue('ddf'));\n"
                             "app.assignDocumentDDF('Members', false, doc);\n"
                             "app.setDataFile(a.getValue('data'));\n"
                             "app.setPPMLParams('Scripted', 0, false, 0, 0, 0, false, false, false, '', "
                             "a.getValue('out') + '/');\n"
                             "app.initializeMergeSession(doc);\n"
                             "app.setRecordRange(1, 2, true);\n"
                             "app.startPPMLRun()[0];\n";
    const fs::path log = home / "run-log.txt";
    const ProgramRun run = RunScript(home, {script.string(), "document=" + (showcase / "members.indd").string(),
                                            "ddf=" + (showcase / "members.ddf").string(),
                                            "data=" + (showcase / "members.csv").string(),
                                            "out=" + (home / "out").string(), "log=" + log.string()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0\n");
    EXPECT_EQ(run.errors.find("(255)"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(home / "out" / "Scripted_1-2.ppml")) << run.errors;
    EXPECT_NE(ReadText(log).find("1 PPML job(s) written for records 1 to 2"), std::string::npos) << ReadText(log);
}

TEST(RunScriptProgramTest, AnImpositionAdjustmentCancelledByItsScriptEndsTheRunWithItsReason)
{
    ScratchFolder scratch("ombrelimpose");
    const fs::path home(scratch.Path());
    const fs::path vdp = home / "app" / "Plug-Ins" / "Talvern" / "Options" / "VDP";
    fs::create_directories(vdp);
    // The driver's default preferences ask the imposition script to adjust the settings. The imposition script:
    // the user cancels the adjustment.
    std::ofstream(vdp / "QVR Strevan UI.jsx")
        << "var a = JSON.parse(app.scriptArgs.getValue('ImpositionData')); a.Result = -1; JSON.stringify(a);\n";
    ASSERT_TRUE(WriteTestPdf((home / "4up.pdf").string(), NumberedPdf(1)));
    const fs::path log = home / "run-log.txt";
    fs::create_directories(home / "cancelled");
    const ProgramRun run = RunOutputShowcase(home, {"out=" + (home / "cancelled").string(), "log=" + log.string(),
                                                    "template=" + (home / "4up.pdf").string()});
    // The build has no output dialog to go back to: the run ends at once, says why in the script's log and writes
    // nothing. The script's run asks nobody, so no alert waits for a person.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "0 0 0 0 0 0 0\n");
    const std::string reason = "QVR Strevan answered -1 (cancelled) to the imposition settings";
    EXPECT_EQ(run.errors.find("alert: error:"), std::string::npos) << run.errors;
    EXPECT_NE(ReadText(log).find(reason), std::string::npos) << ReadText(log);
    EXPECT_TRUE(fs::is_empty(home / "cancelled"));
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
