// The imposition and tray-break scripts of a PDF output run, run by the real scripting plug-in: where the scripts
// are found, the requests the driver sends, the answers it takes (and those it refuses), and the run steps that
// use them, with the example scripts of examples/scripts and small scripts of the tests' own.
#include "driver/ImpositionScripts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/foundation/WorkingFolders.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/script/IScriptArgs.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace ImpositionScriptsTestFile {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kMergeInterface = kMergeModuleInterface.Get();

// Reads in binary mode so that bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Takes the script from the source tree, so the tests run the same examples that users are given.
// A misspelled name yields an empty script rather than a failure here.
std::string Example(const std::string& name)
{
    return ReadAll(fs::path(VELDSPINNER_SOURCE_DIR) / "examples" / "scripts" / name);
}

class ImpositionScriptsTest : public QuorrelFixture {
protected:
    // Adds the plug-in to the libraries the base fixture has already chosen. The base call comes
    // first so that its setup of the options cannot undo the addition.
    void ConfigureHost(HostOptions& options) override
    {
        QuorrelFixture::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Ombrel"));
    }
    // Any name other than "VDP" selects the custom folder. The folder is created on each call, so
    // callers can write into it straight away, even just after removing it.
    fs::path OptionsFolder(const char* which)
    {
        IDFile folder;
        if (std::strcmp(which, "VDP") == 0)
            GetModeOptionsFolder(0, folder);
        else
            GetCustomOptionsFolder(folder);
        fs::create_directories(folder.GetPath());
        return folder.GetPath();
    }
    // Writing truncates, so installing a name again replaces the earlier script; the tests swap
    // scripts between runs this way. The temporary stream closes at the end of the statement, so
    // the text is complete on disk before a script is run.
    void InstallScript(const char* which, const std::string& name, const std::string& text)
    {
        std::ofstream(OptionsFolder(which) / name, std::ios::binary) << text;
    }
    // Stores a Pascal string, length byte first, so the name must stay within 255 characters.
    void SetBaseJobName(const std::string& name)
    {
        uint8_t* base = GetDriverState().jobFiles.baseJobName;
        base[0] = static_cast<uint8_t>(name.size());
        std::memcpy(base + 1, name.data(), name.size());
    }
    // Clearing the whole array first removes the rest of a longer earlier path and supplies the
    // terminator, since the copy brings none. The path must therefore be shorter than the array.
    // An empty path means no template.
    void SetTemplate(const std::string& path, uint8_t adjust)
    {
        PDFSettings& pdf = GetDriverPrefs().pdfCurrent;
        std::memset(pdf.impositionTemplatePath, 0, sizeof pdf.impositionTemplatePath);
        std::memcpy(pdf.impositionTemplatePath, path.data(), path.size());
        pdf.adjustImpositionSettings = adjust;
    }
    // Reduces the ranges to plain pairs so that whole lists can be compared with ==. The range
    // names are dropped and so are not checked.
    std::vector<std::pair<int32_t, int32_t>> Ranges()
    {
        std::vector<std::pair<int32_t, int32_t>> ranges;
        for (const TrayBreakRange& range : GetDriverState().imposition.trayBreakRanges)
            ranges.emplace_back(range.startRecord, range.endRecord);
        return ranges;
    }
};

}  // namespace

// The folder outranks the file type: a compiled script in VDP wins over a plain one in Custom.
// Only within one folder does the plain script go first.
TEST_F(ImpositionScriptsTest, TheScriptIsFoundInVDPBeforeCustomAndThePlainScriptBeforeTheCompiledOne)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;  // (folder, name)
        int32_t expected;
        const char* folder;
        const char* found;
    };
    const Case kCases[] = {
        {"both in VDP", {{"VDP", "QVR Strevan UI.jsx"}, {"VDP", "QVR Strevan UI.jsxbin"}}, 0, "VDP", "QVR Strevan UI.jsx"},
        {"compiled in VDP, plain in Custom",
         {{"VDP", "QVR Strevan UI.jsxbin"}, {"Custom", "QVR Strevan UI.jsx"}}, 0, "VDP", "QVR Strevan UI.jsxbin"},
        {"only in Custom", {{"Custom", "QVR Strevan UI.jsxbin"}}, 0, "Custom", "QVR Strevan UI.jsxbin"},
        {"nowhere", {}, 2, "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied for each row, because a script left in VDP by an earlier row
        // would win over the files of this one.
        fs::remove_all(OptionsFolder("VDP"));
        fs::remove_all(OptionsFolder("Custom"));
        for (const auto& [folder, name] : c.files) InstallScript(folder, name, "1;");
        // The name goes in as the script's base name and comes back as the file found, extension
        // included, so each row starts from a fresh copy.
        std::string name = kImpositionScriptName;
        IDFile folder;
        ASSERT_EQ(FindOptionsScript(name, folder), c.expected);
        // A search that finds nothing returns 2, and there is then no name or folder to compare.
        if (c.expected != 0) continue;
        EXPECT_EQ(name, c.found);
        EXPECT_EQ(fs::path(folder.GetPath()), OptionsFolder(c.folder));
    }
}

// Comparing the complete text pins the order of the members, their spelling and the absence of
// spaces, so adding or moving a member must be matched here.
TEST_F(ImpositionScriptsTest, TheRequestsCarryTheirMembersInOrder)
{
    SetBaseJobName("Statements");
    SetTemplate("/templates/4up.pdf", 0);
    DriverPrefsRecord& prefs = GetDriverPrefs();
    SetJobSplitModeSetting(prefs.general, JobSplitMode::kPageSetsPerJob);
    prefs.general.pageSetsPerJob.Set(250);
    EXPECT_EQ(BuildTrayBreakRequest(),
              "{\"JSONID\":\"QVRTRAYBREAK\",\"Version\":100,\"BaseJobName\":\"Statements\",\"Command\":"
              "\"kTrayBreakGetRecordRanges\",\"Result\":0,\"RecordRanges\":{\"Count\":0,\"RangeInfo\":[]}}");
    const std::vector<std::pair<std::string, std::string>> files{{"job 1.pdf", "/out/job 1.pdf"}};
    // The request carries two template paths: the working one passed as an argument and the
    // original from the preferences. The page sets go as the text "250", not as a number, and the
    // result members start out empty or 0 for the script to fill in.
    EXPECT_EQ(BuildImpositionRequest("/tmp/4up.pdf", kImposeFilesCommand, &files),
              "{\"JSONID\":\"QVRVSIMPOSE\",\"Version\":100,\"BaseJobName\":\"Statements\","
              "\"PDFImpositionTemplatePath\":\"/tmp/4up.pdf\",\"PDFImpositionTemplatePathOriginal\":\"/templates/4up.pdf\","
              "\"PageSetsPerJob\":\"250\",\"Command\":\"kPDFImposeFiles\",\"Result\":0,\"FilesToImpose\":{\"Count\":1,"
              "\"FileInfo\":[{\"Name\":\"job 1.pdf\",\"Path\":\"/out/job 1.pdf\",\"ImposedPath\":\"\","
              "\"ImposedErrorCode\":0,\"ImposedErrorMessage\":\"\"}]}}");
    // The preferences still hold 250 page sets, but with everything in one job the request must
    // say "All". Passing no file list leaves out FilesToImpose altogether, so the object closes
    // right after Result.
    SetJobSplitModeSetting(prefs.general, JobSplitMode::kAllInOneJob);
    const std::string adjust = BuildImpositionRequest("/tmp/4up.pdf", kAdjustSettingsCommand, nullptr);
    EXPECT_NE(adjust.find("\"PageSetsPerJob\":\"All\",\"Command\":\"kPDFAdjustSettings\",\"Result\":0}"),
              std::string::npos);
    EXPECT_EQ(adjust.find("FilesToImpose"), std::string::npos);
}

// The number of ranges read is the smaller of Count and the array's length: Count 3 with two
// entries gives two ranges, Count 1 with two entries gives one. ParseTrayBreakAnswer returns 0
// when the ranges are taken, 1 when the answer is refused and 2 when the user cancelled.
TEST_F(ImpositionScriptsTest, TrayBreakAnswersAreBoundedByTheirArrayAndRangesMustNotRunBackwards)
{
    struct Case {
        const char* name;
        std::string answer;
        int32_t expected;
        std::vector<std::pair<int32_t, int32_t>> ranges;  // after the answer, from the ranges {1, 1} before it
        const char* alert;
    };
    const std::vector<std::pair<int32_t, int32_t>> before{{1, 1}};
    // A range may start and end on the same record, as {5, 5} does. Answers that have RecordRanges
    // but yield no range are refused without an alert, while a missing Result or RecordRanges, or
    // text that is not JSON, is reported.
    const Case kCases[] = {
        {"two ranges", R"({"Result":0,"RecordRanges":{"Count":2,"RangeInfo":[{"Name":"A","StartRecord":1,"EndRecord":4},{"Name":"B","StartRecord":5,"EndRecord":5}]}})",
         0, {{1, 4}, {5, 5}}, nullptr},
        {"Count beyond the array", R"({"Result":0,"RecordRanges":{"Count":3,"RangeInfo":[{"StartRecord":1,"EndRecord":2},{"StartRecord":3,"EndRecord":9}]}})",
         0, {{1, 2}, {3, 9}}, nullptr},
        {"Count below the array", R"({"Result":0,"RecordRanges":{"Count":1,"RangeInfo":[{"StartRecord":1,"EndRecord":2},{"StartRecord":3,"EndRecord":9}]}})",
         0, {{1, 2}}, nullptr},
        {"a range ending before it starts", R"({"Result":0,"RecordRanges":{"Count":1,"RangeInfo":[{"StartRecord":8,"EndRecord":2}]}})",
         1, before, "ends before it starts"},
        {"Count 0", R"({"Result":0,"RecordRanges":{"Count":0,"RangeInfo":[]}})", 1, before, nullptr},
        {"an empty array", R"({"Result":0,"RecordRanges":{"Count":4,"RangeInfo":[]}})", 1, before, nullptr},
        {"no RangeInfo", R"({"Result":0,"RecordRanges":{"Count":4}})", 1, before, nullptr},
        {"the user cancelled", R"({"Result":-1})", 2, before, nullptr},
        {"no Result", R"({"RecordRanges":{}})", 1, before, "Error: Tray Break data has no Result value!"},
        {"no RecordRanges", R"({"Result":0})", 1, before, "Error: Tray Break data has no RecordRanges value!"},
        {"not JSON", "Tray 1", 1, before, "Error parsing Tray Break data!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts with one known range. An accepted answer has to replace it, not add to
        // it, and a refused or cancelled one has to leave it as it was.
        GetDriverState().imposition.trayBreakRanges = {TrayBreakRange{"before", 1, 1}};
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        EXPECT_EQ(ParseTrayBreakAnswer(c.answer.data(), c.answer.size()), c.expected);
        UI().ExpectAllAnswered();
        EXPECT_EQ(Ranges(), c.ranges);
    }
}

// The request's endRecord is exclusive, while the EndRecord of a range is inclusive. Eight records
// in groups of three therefore give 1 to 3, 4 to 6 and a short last range, 7 to 8.
TEST_F(ImpositionScriptsTest, TheExampleTrayBreakScriptSizesTheJobsOfTheRun)
{
    InstallScript("VDP", "QVR Tray Break Utility.jsx", Example("tray-break-every.jsx"));
    DriverState& state = GetDriverState();
    state.run.request.firstRecord = 1;
    state.run.request.endRecord = 9;  // records 1 to 8
    state.run.request.dataFilePath = "/data/customers.csv";
    state.run.state = kJobPrepareRun;

    // Other job splits never look for the script.
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kPageSetsPerJob);
    RunTrayBreakScript();
    EXPECT_TRUE(state.imposition.trayBreakRanges.empty());

    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kTrayBreaks);
    RunTrayBreakScript();
    EXPECT_EQ(Ranges(), (std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {4, 6}, {7, 8}}));
    EXPECT_EQ(state.run.state, kJobPrepareRun);
    // Each job takes its range's size; jobs after the last range keep the size of the one before.
    EXPECT_EQ(NextTrayBreakJobSize(100), 3);
    // Every call moves on to the next range, so the order of these lines matters. The sizes are
    // end - start + 1: 3 for records 4 to 6, then 2 for 7 to 8. The fourth call has no range left
    // and stays at 2.
    EXPECT_EQ(NextTrayBreakJobSize(3), 3);
    EXPECT_EQ(NextTrayBreakJobSize(3), 2);
    EXPECT_EQ(NextTrayBreakJobSize(2), 2);

    // A script that answers Result -1 drops the run.
    InstallScript("VDP", "QVR Tray Break Utility.jsx", "JSON.stringify({Result: -1});");
    RunTrayBreakScript();
    EXPECT_EQ(state.run.state, kJobIdle);
}

// Three ways to get no ranges: no script, a script without a value and a script that throws. Each
// raises its own alert, and unlike a Result of -1 none of them changes the run's state.
TEST_F(ImpositionScriptsTest, AMissingOrSilentScriptIsReportedAndTheRunGoesOn)
{
    SetJobSplitModeSetting(GetDriverPrefs().general, JobSplitMode::kTrayBreaks);
    GetDriverState().run.state = kJobPrepareRun;
    // With no script installed the alert names the compiled file, although a plain .jsx is
    // accepted too, as the next step shows.
    UI().ExpectAlert("QVR Tray Break Utility.jsxbin", 1);
    RunTrayBreakScript();
    UI().ExpectAllAnswered();

    // The answer is the value of the script's last expression. A var declaration has none, so the
    // script runs without error and still returns no data.
    InstallScript("Custom", "QVR Tray Break Utility.jsx", "var nothing = 1;");
    UI().ExpectAlert("No data returned by QVR Tray Break Utility!", 1);
    RunTrayBreakScript();
    UI().ExpectAllAnswered();

    InstallScript("Custom", "QVR Tray Break Utility.jsx", "throw new Error('broken');");
    UI().ExpectAlert("Unable to launch QVR Tray Break Utility!", 1);
    RunTrayBreakScript();
    UI().ExpectAllAnswered();
    // Checked once after all three failures: the run is still being prepared and no range has been
    // stored.
    EXPECT_EQ(GetDriverState().run.state, kJobPrepareRun);
    EXPECT_TRUE(GetDriverState().imposition.trayBreakRanges.empty());
}

TEST_F(ImpositionScriptsTest, TheTemplateIsCopiedAndACancelledAdjustmentEndsTheRunOfABuildWithoutDialog)
{
    const fs::path templateFile = TempFolder() / "4up.pdf";
    std::ofstream(templateFile) << "%PDF-1.7 template";
    InstallScript("VDP", "QVR Strevan UI.jsx", Example("impose-report.jsx"));
    IDFile imposition = GetImpositionFolder();
    const fs::path tempFiles = fs::path(imposition.GetPath()) / "TempFiles";
    // A nested folder and a loose file stand in for the leftovers of an earlier run. Both must be
    // gone after the copy, so the clearing has to reach into subfolders.
    fs::create_directories(tempFiles / "old" / "deeper");
    std::ofstream(tempFiles / "stale.pdf") << "old";

    // Without adjusting: the copy only.
    SetTemplate(templateFile.string(), 0);
    AdjustImpositionSettings();
    // The working path now points to the copy in TempFiles, not to the user's template.
    EXPECT_EQ(GetDriverState().imposition.workingTemplatePath, (tempFiles / "4up.pdf").string());
    EXPECT_EQ(ReadAll(tempFiles / "4up.pdf"), "%PDF-1.7 template");
    EXPECT_FALSE(fs::exists(tempFiles / "stale.pdf"));
    EXPECT_FALSE(fs::exists(tempFiles / "old"));

    // The user cancels the adjustment. This build has no output dialog to go back to: the run ends, cancelled,
    // with the script's answer as the reason; the copy stays.
    SetTemplate(templateFile.string(), 1);
    GetScriptArgs()->Set(PMString("ImposeCancelAdjust"), PMString("yes"));
    GetDriverState().run.state = kJobPrepareRun;
    // The script reads the request from the script argument ImpositionData, changes only its
    // Result and returns it as the value of the last expression.
    InstallScript("VDP", "QVR Strevan UI.jsx",
                  "var a = JSON.parse(app.scriptArgs.getValue('ImpositionData')); a.Result = -1; JSON.stringify(a);");
    {
        // The double exists only within this block, so its handler, which writes to the local
        // conditions, is gone before the next adjustment runs.
        BusDouble merge{InterfaceID(kMergeInterface)};
        std::vector<int32_t> conditions;
        merge.OnSelector(LumenfieldSelector::kSendJobConditionCode, [&](ModuleRequestBlock& block) {
            const auto condition = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(block.argumentArea);
            // ASSERT_NE returns from the lambda only, not from the test. It guards the dereference
            // below, and block.status is then not set to handled.
            ASSERT_NE(condition.code, nullptr);
            conditions.push_back(*condition.code);
            block.status = RequestHandled;
        });
        UI().ExpectAlert("QVR Strevan answered -1 (cancelled) to the imposition settings: the run ends without output.",
                         1);
        AdjustImpositionSettings();
        UI().ExpectAllAnswered();
        // A cancelled adjustment leaves the run at kJobEnd, where a cancelled tray-break script
        // leaves it at kJobIdle. Condition 1 must be sent exactly once.
        EXPECT_EQ(GetDriverState().run.state, kJobEnd);
        EXPECT_EQ(conditions, std::vector<int32_t>{1});
    }
    EXPECT_TRUE(fs::exists(tempFiles / "4up.pdf"));

    // An answer with a template of its own: that template is used from now on.
    InstallScript("VDP", "QVR Strevan UI.jsx",
                  "JSON.stringify({Result: 0, PDFImpositionTemplatePath: '/templates/chosen.pdf'});");
    AdjustImpositionSettings();
    // The path from the answer is used as it stands; it is not copied into TempFiles as the
    // template of the preferences is.
    EXPECT_EQ(GetDriverState().imposition.workingTemplatePath, "/templates/chosen.pdf");
}

TEST_F(ImpositionScriptsTest, ImposingAJobTakesTheLastEntryCountNamesAndReportsFailures)
{
    // No file is written at this path: for RunImpositionScript it is enough that the template path
    // is not empty.
    SetTemplate((TempFolder() / "4up.pdf").string(), 0);
    InstallScript("VDP", "QVR Strevan UI.jsx", Example("impose-report.jsx"));
    std::string imposed;
    EXPECT_EQ(RunImpositionScript("/out/job 1.pdf", &imposed), 0);
    EXPECT_EQ(imposed, "/out/job 1.pdf");

    // A failure: its message in the run's errors, condition 7 to the main merge plug-in, and an alert.
    BusDouble merge{InterfaceID(kMergeInterface)};
    std::vector<int32_t> conditions;
    merge.OnSelector(LumenfieldSelector::kSendJobConditionCode, [&](ModuleRequestBlock& block) {
        const auto condition = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(block.argumentArea);
        ASSERT_NE(condition.code, nullptr);
        conditions.push_back(*condition.code);
        block.status = RequestHandled;
    });
    // Emptied so that the check after the call proves that a failed job gives back no path, rather
    // than finding the one from the successful job.
    imposed.clear();
    UI().ExpectAlert("unimposable.pdf: The template has no room for unimposable.pdf", 1);
    // The call returns 0 even though the file could not be imposed. A caller learns of the failure
    // from the empty path, not from the return value.
    EXPECT_EQ(RunImpositionScript("/out/unimposable.pdf", &imposed), 0);
    UI().ExpectAllAnswered();
    EXPECT_TRUE(imposed.empty());
    EXPECT_EQ(conditions, std::vector<int32_t>{7});

    struct Case {
        const char* name;
        const char* script;
        const char* imposed;
        const char* alert;
    };
    // The entry read is the one at index Count - 1: Count 3 reads index 2 and gives "c", while
    // Count 9 would need index 8 of a single entry, so nothing is read and no alert appears. 65536
    // is 0x10000, whose low 16 bits are 0, and it counts as success.
    const Case kCases[] = {
        {"Count 3 is read at entry 2",
         "JSON.stringify({Result: 0, FilesToImpose: {Count: 3, FileInfo: [{ImposedPath: 'a'}, {ImposedPath: 'b'}, "
         "{ImposedPath: 'c'}]}});",
         "c", nullptr},
        {"a Result of 65536 is success",
         "JSON.stringify({Result: 65536, FilesToImpose: {Count: 1, FileInfo: [{ImposedPath: 'x'}]}});", "x", nullptr},
        {"Count beyond the array reads nothing",
         "JSON.stringify({Result: 0, FilesToImpose: {Count: 9, FileInfo: [{ImposedPath: 'a'}]}});", "", nullptr},
        {"no Result", "JSON.stringify({FilesToImpose: {}});", "",
         "JSON returned by QVR Strevan does not contain 'Result' field!"},
        {"a failure without files", "JSON.stringify({Result: 3});", "",
         "JSON returned by QVR Strevan does not contain 'FilesToImpose' field!"},
        {"not JSON", "'imposed';", "", "Error parsing JSON returned by QVR Strevan!"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        InstallScript("VDP", "QVR Strevan UI.jsx", c.script);
        // A path left from the case before would hide that this one returned none, since several
        // cases expect an empty result.
        imposed.clear();
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        RunImpositionScript("/out/job.pdf", &imposed);
        UI().ExpectAllAnswered();
        EXPECT_EQ(imposed, c.imposed);
    }

    // Without a template nothing is run.
    SetTemplate("", 0);
    // The installed script throws when launched, so it stands ready to expose a run that ignores
    // the empty template path.
    InstallScript("VDP", "QVR Strevan UI.jsx", "throw new Error('must not run');");
    EXPECT_EQ(RunImpositionScript("/out/job.pdf", &imposed), 0);
}

}  // namespace ImpositionScriptsTestFile
