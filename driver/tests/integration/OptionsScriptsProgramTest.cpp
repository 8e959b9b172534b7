// `veldspinner run` on the example tray-break and imposition scripts with the plug-ins of the build, handed the
// requests the driver sends: each answers one JSON text that the driver reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"

namespace OptionsScriptsProgramTestFile {

namespace {

namespace fs = std::filesystem;

// Runs one example script in a child process. The script's path goes in front of the caller's
// Name=value arguments, which therefore follow it on the command line. Output and errors are kept
// apart, so a test can compare the JSON text exactly and use the errors only to explain a failure.
ProgramRun RunExample(const fs::path& home, const std::string& script, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), {VELDSPINNER_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "run",
                                         std::string(VELDSPINNER_SOURCE_DIR) + "/examples/scripts/" + script});
    // Both folders lie under the test's scratch folder, so preferences and application data don't
    // carry over from one test to another. The tests create "app" beforehand; "roaming" is only
    // named here.
    return RunProgramKeepingErrorsApart(arguments, {{"XDG_CONFIG_HOME", (home / "roaming").string()},
                                                    {"VELDSPINNER_APP_DIR", (home / "app").string()}});
}

}  // namespace

TEST(OptionsScriptsProgramTest, TheTrayBreakExampleAnswersRangesOfItsSize)
{
    ScratchFolder scratch("traybreak");
    fs::create_directories(fs::path(scratch.Path()) / "app");
    const std::string request = "TrayBreakData={\"JSONID\":\"QVRTRAYBREAK\",\"Version\":100,\"BaseJobName\":\"Run\","
                                "\"Command\":\"kTrayBreakGetRecordRanges\",\"Result\":0,"
                                "\"RecordRanges\":{\"Count\":0,\"RangeInfo\":[]}}";
    // Records 2 to 6 in steps of 2 give 2-3, 4-5 and a last range cut short at 6-6, hence the
    // Count of 3 in the answer. The request's own Count of 0 and its empty RangeInfo are replaced,
    // while its other fields come back unchanged.
    ProgramRun run = RunExample(scratch.Path(), "tray-break-every.jsx",
                                {request, "StartRecord=2", "EndRecord=6", "TrayBreakEvery=2"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // The whole text is compared, so key order, spacing and the closing line break all count.
    EXPECT_EQ(run.output,
              "{\"JSONID\":\"QVRTRAYBREAK\",\"Version\":100,\"BaseJobName\":\"Run\",\"Command\":"
              "\"kTrayBreakGetRecordRanges\",\"Result\":0,\"RecordRanges\":{\"Count\":3,\"RangeInfo\":["
              "{\"Name\":\"Tray 1\",\"StartRecord\":2,\"EndRecord\":3},{\"Name\":\"Tray 2\",\"StartRecord\":4,"
              "\"EndRecord\":5},{\"Name\":\"Tray 3\",\"StartRecord\":6,\"EndRecord\":6}]}}\n");

    // A request with another JSONID is answered with a bare Result of -1. The program still exits
    // with 0, so the refusal shows only in the JSON.
    run = RunExample(scratch.Path(), "tray-break-every.jsx", {"TrayBreakData={\"JSONID\":\"OTHER\"}"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "{\"Result\":-1}\n");
}

TEST(OptionsScriptsProgramTest, TheImpositionExampleImposesOrReportsEachFile)
{
    ScratchFolder scratch("impose");
    fs::create_directories(fs::path(scratch.Path()) / "app");
    const std::string request =
        "ImpositionData={\"JSONID\":\"QVRVSIMPOSE\",\"Version\":100,\"BaseJobName\":\"Run\","
        "\"PDFImpositionTemplatePath\":\"/t/4up.pdf\",\"PDFImpositionTemplatePathOriginal\":\"/t/4up.pdf\","
        "\"PageSetsPerJob\":\"All\",\"Command\":\"kPDFImposeFiles\",\"Result\":0,\"FilesToImpose\":{\"Count\":2,"
        "\"FileInfo\":[{\"Name\":\"a.pdf\",\"Path\":\"/o/a.pdf\",\"ImposedPath\":\"\",\"ImposedErrorCode\":0,"
        "\"ImposedErrorMessage\":\"\"},{\"Name\":\"unimposable.pdf\",\"Path\":\"/o/unimposable.pdf\","
        "\"ImposedPath\":\"\",\"ImposedErrorCode\":0,\"ImposedErrorMessage\":\"\"}]}}";
    const ProgramRun run = RunExample(scratch.Path(), "impose-report.jsx", {request});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // One failed file of two sets the Result of the whole answer to that file's code, 5. The comma
    // in the searched text keeps a longer number such as 50 from matching.
    EXPECT_NE(run.output.find("\"Result\":5,"), std::string::npos) << run.output;
    // ImposedPath was empty in the request, so a filled one comes from the script.
    EXPECT_NE(run.output.find("{\"Name\":\"a.pdf\",\"Path\":\"/o/a.pdf\",\"ImposedPath\":\"/o/a.pdf\","
                              "\"ImposedErrorCode\":0,"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\"ImposedErrorCode\":5,\"ImposedErrorMessage\":\"The template has no room for "
                              "unimposable.pdf\""),
              std::string::npos)
        << run.output;
}

}  // namespace OptionsScriptsProgramTestFile
