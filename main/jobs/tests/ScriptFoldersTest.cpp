// Script folders: where option, preprocessing and session scripts are found and in which order; what a run is
// told by its preprocessing script (through a double of the scripting plug-in, and without one: the absent
// road, where a present preprocessing script stops the run and each session script shows its alert).
#include "main/jobs/ScriptFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/bus/ScriptingRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/script/ScriptProvider.h"
#include "main/foundation/CompanionRequests.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/script/IScriptArgs.h"
#include "host/testing/BusDouble.h"
#include "host/testing/ScratchFolder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeRun.h"

namespace ScriptFoldersTestFile {

namespace fs = std::filesystem;

namespace {

// The helpers lay script files out under the two roots that the lookups search: the plug-in maker
// folder for option and preprocessing scripts, the application's Scripts folder for session
// scripts. A test therefore controls what is found by which files it touches and when.
class ScriptFoldersTest : public MainDocumentTest {
protected:
    // Composes the path without creating it, so the same call serves to place a file and to state
    // the folder expected back.
    static fs::path OptionsFolder(const char* name)
    {
        IDFile maker;
        GetPluginMakerFolder(maker);
        return fs::path(maker.GetPath()) / kOptionsFolderName / name;
    }
    static void Touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        WriteWholeFile(file, "// script");
    }
    static fs::path AppScripts() { return fs::path(FileUtils::GetAppFolder().GetPath()) / "Scripts"; }
    // Gives an empty string both when there is no argument store and when the argument is not set,
    // so a missing mode shows up as a failed comparison and not as a null access.
    static std::string ModeArgument()
    {
        PMString value;
        return GetScriptArgs() && GetScriptArgs()->Get(PMString(kScriptModeArgumentName), value) ? value.GetUTF8String() : "";
    }
};

// The name passed to the lookup is both input and output: asking for a compiled script can come
// back with the name of its source.
TEST_F(ScriptFoldersTest, OptionScriptsAreFoundInTheModeFolderThenInCustomSourceFirst)
{
    // Report exists as source in both VDP and Custom. Asking for Report.jsxbin must return
    // Report.jsx with folder VDP, which proves that the source is preferred and that the mode
    // folder is tried before Custom.
    Touch(OptionsFolder("VDP") / "Report.jsxbin");
    Touch(OptionsFolder("VDP") / "Report.jsx");
    Touch(OptionsFolder("VDP") / "Only.jsxbin");
    Touch(OptionsFolder("Custom") / "Shared.jsx");
    Touch(OptionsFolder("Custom") / "Report.jsx");
    Touch(OptionsFolder("Catalog") / "Prices.jsx");
    // A directory with a script's name: a bare existence check would accept it, and the case below
    // expects 2.
    fs::create_directories(OptionsFolder("VDP") / "Folder.jsx");
    struct Case {
        const char* why;
        ProductMode mode;
        const char* name;
        // 0 when the script is found, 2 when no searched folder has it; in that second case the
        // name must come back unchanged.
        int16_t want;
        const char* found;   // the name afterwards
        const char* folder;  // the option folder it was found in
    };
    const Case cases[] = {
        {"the source beside a compiled script is taken", ProductMode::kMerge, "Report.jsxbin", 0, "Report.jsx", "VDP"},
        {"a compiled script alone keeps its name", ProductMode::kMerge, "Only.jsxbin", 0, "Only.jsxbin", "VDP"},
        {"Custom is searched second", ProductMode::kMerge, "Shared.jsx", 0, "Shared.jsx", "Custom"},
        {"pricing mode searches Catalog", ProductMode::kPricing, "Prices.jsx", 0, "Prices.jsx", "Catalog"},
        {"merge mode does not search Catalog", ProductMode::kMerge, "Prices.jsx", 2, "Prices.jsx", nullptr},
        {"a folder is no script", ProductMode::kMerge, "Folder.jsx", 2, "Folder.jsx", nullptr},
        {"a missing script", ProductMode::kMerge, "Nothing.jsx", 2, "Nothing.jsx", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The mode picks the first folder searched, VDP for merge and Catalog for pricing, so it
        // has to be set before the lookup.
        GetMergePrefsState().productMode = c.mode;
        PMString name(c.name);
        IDFile folder;
        EXPECT_EQ(FindOptionScriptFile(name, folder), c.want);
        EXPECT_EQ(name.GetUTF8String(), c.found);
        if (c.folder) {
            EXPECT_EQ(fs::path(folder.GetPath()), OptionsFolder(c.folder));
        }
    }
}

TEST_F(ScriptFoldersTest, SessionScriptsAreListedInByteOrderWithoutHiddenFilesFoldersOrOtherFiles)
{
    // The folders are made in stages: none, then the fallback place, then the preferred one. The
    // order matters, since the fallback can be seen to answer only while the preferred folder is
    // absent.
    IDFile folder;
    EXPECT_EQ(FindSessionScriptsFolder(folder), 1) << "neither place exists";
    const fs::path second = AppScripts() / kMakerFolderName / "Session";
    const fs::path first = AppScripts() / "Scripts Panel" / kMakerFolderName / "Session";
    // Touched out of order on purpose. Upper case sorts before lower case by byte value (Z is
    // 0x5A, a is 0x61), so a case-insensitive sort would put Z.jsx last and fail.
    for (const char* name : {"b.jsx", "a.jsxbin", ".hidden.jsx", "notes.txt", "Z.jsx"}) Touch(second / name);
    fs::create_directories(second / "sub.jsx");
    ASSERT_EQ(FindSessionScriptsFolder(folder), 0);
    EXPECT_EQ(fs::path(folder.GetPath()), second);
    std::vector<std::string> listed;
    PMString name;
    // The listing is walked by index until the status is no longer 0: here indices 0 to 2 give
    // names and index 3 ends the loop.
    for (int32_t i = 0; ListScriptFileAt(folder, i, name) == 0; ++i) listed.push_back(name.GetUTF8String());
    EXPECT_EQ(listed, (std::vector<std::string>{"Z.jsx", "a.jsxbin", "b.jsx"})) << "ascending byte order";
    // A negative index and a folder that does not exist give the same status 1, so a caller can
    // treat both like the end of the list.
    EXPECT_EQ(ListScriptFileAt(folder, -1, name), 1);
    EXPECT_EQ(ListScriptFileAt(IDFile((second / "none").string()), 0, name), 1);

    // The preferred folder is left empty and still wins: its existence decides, not its contents,
    // and the fallback's scripts are then not looked at.
    fs::create_directories(first);
    ASSERT_EQ(FindSessionScriptsFolder(folder), 0);
    EXPECT_EQ(fs::path(folder.GetPath()), first) << "the scripts panel's folder comes first";
}

TEST_F(ScriptFoldersTest, WithoutTheScriptingPlugInEachSessionScriptShowsItsAlertAndThePreprocessingScriptStopsTheRun)
{
    EXPECT_EQ(RunSessionScripts(), 1) << "no session folder";
    const fs::path session = AppScripts() / kMakerFolderName / "Session";
    Touch(session / "b.jsx");
    Touch(session / "a.jsxbin");
    UI().ExpectAlert("[a.jsxbin]", 1);
    UI().ExpectAlert("[b.jsx]", 1);
    // The status is 0 although neither script could run: such failures reach the user as alerts
    // and do not become the result.
    EXPECT_EQ(RunSessionScripts(), 0);

    GetMergePrefsState().productMode = ProductMode::kMerge;
    EXPECT_EQ(RunMergePreprocessingScript(), 0) << "no preprocessing script: the run goes on";
    // The mode argument is set even though no preprocessing script exists yet.
    EXPECT_EQ(ModeArgument(), "VDP");
    Touch(OptionsFolder("Common") / kMergePreprocessingScriptName);
    EXPECT_EQ(RunMergePreprocessingScript(), kScriptingNotAnswering);
    // The workflow step looks for a file name of its own, so the merge script in the same folder
    // does not stop it.
    EXPECT_EQ(RunWorkflowPreprocessingScript(), 0) << "only the merge script is there";
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // The status does not matter here; the call is made to show that the argument is written anew
    // for each run, going from VDP to Catalog.
    RunWorkflowPreprocessingScript();
    EXPECT_EQ(ModeArgument(), "Catalog");
}

TEST_F(ScriptFoldersTest, ThePreprocessingScriptsAnswerDecidesWhetherTheRunGoesOn)
{
    // The double answers for the scripting module, which turns the absent road of the previous
    // test into one that runs scripts.
    BusDouble scripting(FindModuleInterface(kScriptingModuleCode));
    ASSERT_TRUE(scripting.IsInstalled());
    // The handler captures these by reference, so the case loop changes the reply by assigning to
    // them, without registering the handler again.
    std::optional<std::string> answer;
    std::string ranName, ranFolder;
    int16_t runStatus = 0;
    scripting.OnSelector(ScriptingSelector::kRunScriptFile, [&](ModuleRequestBlock& block) {
        const ScriptRunRequest run = DecodeScriptRunRequest(block.argumentArea);
        ASSERT_NE(run.scriptName, nullptr);
        // The name arrives with its length in the first byte and the characters after it.
        const uint8_t* name = run.scriptName;
        char** text = run.resultText;
        int32_t* length = run.resultLength;
        const IDFile* folder = run.folder;
        ranName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        ranFolder = folder ? folder->GetPath() : "";
        // The reply is a heap block handed over through the caller's pointer; the handler keeps no
        // hold on it. The block includes the terminating zero but the length does not: "-7" takes
        // 3 bytes and reports 2. Without an answer both outputs stay untouched.
        if (answer && text) {
            *text = static_cast<char*>(std::malloc(answer->size() + 1));
            std::memcpy(*text, answer->c_str(), answer->size() + 1);
            if (length) *length = static_cast<int32_t>(answer->size());
        }
        block.status = runStatus;
    });
    Touch(OptionsFolder("Common") / kMergePreprocessingScriptName);
    struct Case {
        const char* why;
        std::optional<std::string> answer;
        int16_t status;
        int16_t want;
    };
    // The whole text has to be a number to count: "2" stops the run with 2, while "2 records"
    // yields 0. In the last case the text says 0 but the failing status wins.
    const Case cases[] = {
        {"a script that answers 0 lets the run go on", "0", 0, 0},
        {"a script that answers 2 stops it", "2", 0, 2},
        {"a negative number stops it too", "-7", 0, -7},
        {"a text that is no number lets it go on", "abc", 0, 0},
        {"a number followed by text is no number", "2 records", 0, 0},
        {"no answer lets it go on", std::nullopt, 0, 0},
        {"a script that could not run stops the run with the scripting plug-in's status", "0", kScriptFileNotFound,
         kScriptFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        answer = c.answer;
        runStatus = c.status;
        EXPECT_EQ(RunMergePreprocessingScript(), c.want);
        EXPECT_EQ(ranName, kMergePreprocessingScriptName);
        EXPECT_EQ(fs::path(ranFolder), OptionsFolder("Common"));
    }
}

TEST_F(ScriptFoldersTest, TheCurrentPageReferenceNamesAPageOfTheDocumentOrNone)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    struct Case {
        int32_t page;
        UID want;
    };
    // Page numbers count from 1 and the builder's pages from 0, so 2 means Page(1) and 3 means
    // Page(2), the last one. The values 0, 4 and -1 lie outside 1 to 3 and give no page.
    const Case cases[] = {{2, b.Page(1).GetUID()}, {0, kInvalidUID}, {3, b.Page(2).GetUID()}, {4, kInvalidUID}, {-1, kInvalidUID}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        SetCurrentPageRef(CurrentRunContext(), c.page, b.Document());
        UIDRef document, page;
        GetCurrentPageRefs(CurrentRunContext(), &document, &page);
        EXPECT_EQ(document, b.Document()) << "the document is kept";
        EXPECT_EQ(page.GetUID(), c.want);
    }
    ClearCurrentPageRef(CurrentRunContext());
    // Both start out valid, so the checks below prove that the getter overwrites them with invalid
    // references after the clear.
    UIDRef document = b.Document(), page = b.Page(0);
    GetCurrentPageRefs(CurrentRunContext(), &document, &page);
    EXPECT_FALSE(document.IsValid());
    EXPECT_FALSE(page.IsValid());
    // Either output may be left out; this call must simply return.
    GetCurrentPageRefs(CurrentRunContext(), nullptr, nullptr);
}

// The rule requests keep the page they evaluate for as the current page: a link's page within its record (page 3
// of a two-page record is its page 1) of the item's document; no item, no page.
TEST_F(ScriptFoldersTest, TheRuleRequestsKeepThePageTheyEvaluateForAsTheCurrentPage)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    DocumentBuilder b(setup);
    const UIDRef frame = b.Frame(b.Page(2), {10, 10, 50, 50});
    // The rule requests reach the page keeping through this hook. It is shared state, hence the
    // reset to null at the end of the test.
    GetRulesCompanionState().keepCurrentPage = &KeepCurrentPageForRules;
    const RuleObjectRef item = ToRuleObjectRef(frame);
    const uint8_t name[] = {4, 'N', 'a', 'm', 'e'};
    struct Case {
        const char* why;
        const RuleObjectRef* item;
        int16_t mode;
        UID page;
    };
    const Case kCases[] = {
        {"the item's page within its record (mode 2, two pages a record)", &item, 2, b.Page(0).GetUID()},
        {"the item's page itself in another mode", &item, 1, b.Page(2).GetUID()},
        {"a link without an item keeps no page", nullptr, 2, kInvalidUID},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Page 4 is what no case expects, so a page left over from before the evaluation would be
        // noticed, also where no page is wanted.
        SetCurrentPageRef(CurrentRunContext(), 4, b.Document());
        LinkRuleEvaluation evaluation;
        evaluation.item = c.item;
        evaluation.linkName = name;
        evaluation.recordNumber = 1;
        evaluation.mode = c.mode;
        // Counted from 0, matching Page(2) of the frame. With two pages a record, mode 2 gives 2
        // mod 2 = 0, the first page; mode 1 keeps 2.
        evaluation.place.itemPage = 2;
        evaluation.place.pagesPerRecord = 2;
        EXPECT_EQ(EvaluateLinkRules(evaluation), 0) << "no rules companion: a merge without rules";
        UIDRef page;
        GetCurrentPageRefs(CurrentRunContext(), nullptr, &page);
        EXPECT_EQ(page.GetUID(), c.page);
    }
    GetRulesCompanionState().keepCurrentPage = nullptr;
}

}  // namespace

namespace {

struct EngineCall {
    std::string engine;
    std::string script;
};
// At namespace scope because the engine hook is a plain function pointer, which cannot carry
// captured state. Each case must clear the list and set the answer before its call.
std::vector<EngineCall> gEngineCalls;
int16_t gEngineAnswer = 0;

int16_t RecordEngineScript(const char* engine, const std::string& script)
{
    gEngineCalls.push_back({engine, script});
    return gEngineAnswer;
}

}  // namespace

// The flag is the preference's new value: 0 writes false and a nonzero value, even -3, writes
// true. The engine's status is handed back unchanged.
TEST_F(ScriptFoldersTest, AutomaticAltTextIsSwitchedThroughThePlugInsScriptEngine)
{
    // This host has no JavaScript engine: the absent answer.
    ASSERT_EQ(GetScriptFolderState().runEngineScript, nullptr);
    EXPECT_EQ(DisableAutoAltText(0), kNoScriptingUtilities);

    struct Case {
        const char* why;
        int16_t flag;
        int16_t answer;  // what the engine answers, passed back
        const char* script;
    };
    const Case kCases[] = {
        {"off before a run", 0, 0, "app.generalPreferences.autoGenerateAltText = false;"},
        {"on again", 1, 0, "app.generalPreferences.autoGenerateAltText = true;"},
        {"any other flag is on", -3, 0, "app.generalPreferences.autoGenerateAltText = true;"},
        {"the engine's failure comes back", 0, 27, "app.generalPreferences.autoGenerateAltText = false;"},
    };
    GetScriptFolderState().runEngineScript = &RecordEngineScript;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        gEngineCalls.clear();
        gEngineAnswer = c.answer;
        EXPECT_EQ(DisableAutoAltText(c.flag), c.answer);
        // Stops the case here if nothing was recorded, as the next lines index the first entry.
        ASSERT_EQ(gEngineCalls.size(), 1u);
        EXPECT_EQ(gEngineCalls[0].engine, "QVRPluginEngine");
        EXPECT_EQ(gEngineCalls[0].script, c.script);
    }
    GetScriptFolderState().runEngineScript = nullptr;
}

TEST_F(ScriptFoldersTest, EngineScriptsRunInTheHostsJavaScriptRunner)
{
    EXPECT_EQ(RunHostEngineScript(kPluginScriptEngineName, "var on = true; on;"), 0);
    // Reading a property of null throws, and the runner reports that as a status instead of
    // letting the exception out.
    EXPECT_EQ(RunHostEngineScript(kPluginScriptEngineName, "null.x;"), static_cast<int16_t>(kScriptRunError));
    // This host has no alt-text preference: the line fails, and the merge goes on without it.
    GetScriptFolderState().runEngineScript = &RunHostEngineScript;
    EXPECT_EQ(DisableAutoAltText(0), static_cast<int16_t>(kScriptRunError));
    GetScriptFolderState().runEngineScript = nullptr;
}

}  // namespace ScriptFoldersTestFile
