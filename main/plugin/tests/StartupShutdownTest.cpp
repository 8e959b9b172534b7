// Start-up and shutdown of the merge engine, the current record definition and the rules companion, the idle
// task, and the application preferences on the session workspace.
#include "main/plugin/StartupShutdown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/MemoryStream.h"
#include "host/om/HostIDs.h"
#include "host/om/IIdleTask.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocument.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/IWindowMgr.h"
#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/AppPrefs.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/KeywordRunQueries.h"
#include "main/jobs/MergeRunState.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/plugin/EngineGlobalsSetup.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/LumenfieldState.h"
#include "main/plugin/MergeBatch.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace StartupShutdownTestFile {

namespace fs = std::filesystem;

namespace {

// The tests register bus doubles under these two interfaces, so a request from the engine reaches
// the double. With no double registered, the engine sees the companion as absent.
constexpr InterfaceID kRulesInterface = kRulesModuleInterface;
constexpr InterfaceID kCopyFitInterface = kCopyFitModuleInterface;

// Reads a Pascal string: byte 0 holds the length and the characters follow, with no terminator
// needed. The bytes 6, 'O', 'r', 'd', 'e', 'r', 's' give "Orders", and a length byte of 0 gives an
// empty string. The pointer must not be null, since the length byte is read first.
std::string TextOf(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Gives each test the host fixture and ends the engine afterwards, so a test may call
// RunEngineStartup and simply return. The helpers build the paths on which start-up leaves its two
// files, both below the fixture's roaming folder.
class StartupShutdownTest : public LumenfieldHostTest {
protected:
    void TearDown() override
    {
        // The idle task goes first, because a tick works on the engine state that the shutdown
        // frees. Both calls also run after tests that have already shut down or never started, so
        // they must bear being repeated.
        UninstallLumenfieldIdleTask();
        RunEngineShutdown();
        LumenfieldHostTest::TearDown();
    }
    fs::path Maker() const { return RoamingFolder() / "Talvern"; }
    // Preferences and definitions lie in sibling folders, Config and Lumenfield, so a test can
    // damage or check one file without touching the other.
    fs::path PrefsFile() const { return Maker() / "Config" / "Lumenfield.prf"; }
    fs::path DefinitionsFile() const { return Maker() / "Lumenfield" / "Record Definitions"; }
    // Reads the name last asked for. It can differ in case from the name inside the current
    // definition, and it is empty when no definition is current.
    std::string CurrentName() const { return TextOf(GetCurrentRecordDefinitionName()); }
};

// Starts on an empty roaming folder, then checks the globals, the saved preferences and the
// definitions file in turn. The closing check on the alerts covers the start and the first tick
// together.
TEST_F(StartupShutdownTest, AFirstStartLeavesPreferencesAndDefinitionsWithoutAnAlert)
{
    RunEngineStartup();
    EngineGlobals& globals = GetEngineGlobals();
    EXPECT_EQ(globals.engineStatus, 0);
    EXPECT_EQ(CurrentName(), "Default");
    ASSERT_NE(globals.currentDefinition, nullptr);
    EXPECT_EQ(TextOf(globals.currentDefinition->name), "Default");
    ASSERT_NE(globals.errorParameter, nullptr);
    // 256 bytes hold the longest Pascal string: one length byte and up to 255 characters.
    EXPECT_EQ(MemGetPtrSize(globals.errorParameter), 256);
    ASSERT_EQ(globals.monthNames.size(), 12u);
    EXPECT_EQ(globals.monthNames.front().GetUTF8String(), "January");
    EXPECT_EQ(globals.monthNames.back().GetUTF8String(), "December");
    EXPECT_EQ(globals.uiIsEnglish, 1);

    const std::string prefs = ReadWholeFile(PrefsFile());
    // The size is asserted before the comparison and the offset checks below, which would
    // otherwise read past the end of a short file.
    ASSERT_EQ(prefs.size(), kMergePrefsRecordSize);
    // The file is a byte image of the record in memory, so this comparison fails if start-up
    // changes a switch after saving.
    EXPECT_EQ(std::memcmp(prefs.data(), &GetMergePrefs(), prefs.size()), 0) << "the switches set at start-up are saved";
    // Switches of the start-up step (offsets of the preferences record).
    struct Byte {
        // Counts from the start of the file, which is also the start of the record, as nothing
        // precedes it.
        size_t offset;
        uint8_t value;
    };
    // Offset 20460 is the byte the copy-fitting test reads back as fitPluginPresent. It is still 0
    // here because no tick has asked the companion yet.
    for (const Byte& b : {Byte{20456, 1}, Byte{20457, 1}, Byte{20458, 0}, Byte{20459, 1}, Byte{20460, 0},
                          Byte{20461, 0}, Byte{20462, 0}, Byte{20465, 0}, Byte{20466, 0}, Byte{20468, 0},
                          Byte{20469, 0}, Byte{23352, 1}})
        EXPECT_EQ(static_cast<uint8_t>(prefs[b.offset]), b.value) << "offset " << b.offset;

    // The definitions file exists at once and holds the default definition after the first tick.
    ASSERT_TRUE(fs::exists(DefinitionsFile()));
    // The return value is the wait in milliseconds until the next tick. Start-up leaves the
    // definition set marked as changed, and this tick writes it out.
    EXPECT_EQ(RunIdleTick(), 500u);
    const std::string text = ReadWholeFile(DefinitionsFile());
    EXPECT_NE(text.find("\"Default\" recordDefinition;"), std::string::npos) << text;
    EXPECT_TRUE(UI().Alerts().empty());
}

// Follows the owner entry of the batch processor from unset, through start-up, to cleared again.
TEST_F(StartupShutdownTest, StartUpMakesLumenfieldTheBatchOwnerAndShutdownClearsIt)
{
    BatchProcessor& processor = GetMergeBatchProcessor();
    // Checked before start-up, so that the ownership found afterwards can only come from
    // RunEngineStartup.
    EXPECT_EQ(processor.IsBatchOwner(kMergeBatchOwner), 0);
    RunEngineStartup();
    int32_t owner = 0;
    PMString title;
    processor.GetBatchOwner(&owner, &title);
    EXPECT_EQ(owner, 0x1B9B00);
    EXPECT_EQ(title.GetUTF8String(), "Lumenfield");
    // A batch of the plug-in starts now.
    processor.StartBatch(kMergeBatchOwner, 0, 0, nullptr);
    EXPECT_EQ(processor.GetStepState(), 0);
    // Ends the batch so that the shutdown below meets a processor with no batch under way.
    processor.EndBatch(1, nullptr);

    RunEngineShutdown();
    // The same two variables are passed again while they still hold the owner and title from
    // before. The checks therefore also show that GetBatchOwner overwrites both when there is no
    // owner.
    processor.GetBatchOwner(&owner, &title);
    EXPECT_EQ(owner, 0);
    EXPECT_TRUE(title.IsEmpty());
}

// Stores a table with drivers in slots 0 and 3 and shows that start-up rebuilds it instead of
// keeping what was saved: slot 0 gets the PostScript entry and the others are emptied.
TEST_F(StartupShutdownTest, AfterStartUpTheDriverTableHoldsOnlyThePostScriptEntry)
{
    MergePrefsRecord stored{};
    // Starting from the defaults makes the file pass as the plug-in's own. Otherwise start-up
    // would replace it with a warning, and the stored drivers would never be put to the test.
    ResetMergePrefsToDefaults(stored, PrefsReset::kAll, ProductMode::kMerge);
    stored.outputDrivers[0].outputKind.Set(2001);
    stored.outputDrivers[3].outputKind.Set(2002);
    SetSlotText(stored.outputDrivers[3].displayName, 64, "PDF");
    // The record is written as raw bytes, the same form in which start-up saves it.
    WriteWholeFile(PrefsFile(), std::string(reinterpret_cast<const char*>(&stored), sizeof(stored)));
    RunEngineStartup();
    const MergePrefsRecord& prefs = GetMergePrefs();
    EXPECT_EQ(prefs.outputDrivers[0].outputKind.Get(), 1000);
    EXPECT_EQ(prefs.outputDrivers[0].registeredValue3.Get(), 1);
    // "PostScript", the registered sign (0xAE in Windows-1252) and the rest of the resource text.
    EXPECT_EQ(TextOf(prefs.outputDrivers[0].displayName), "PostScript\xAE Driver Not Installed");
    // Slot 3 is the telling one, since it was stored with a kind and a name. A zero length byte
    // means the name is empty.
    for (int i = 1; i < kOutputDriverCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(prefs.outputDrivers[i].outputKind.Get(), 0);
        EXPECT_EQ(prefs.outputDrivers[i].displayName[0], 0);
    }
    EXPECT_TRUE(UI().Alerts().empty());
}

// The file has exactly the right size, so it is its content, not its length, that makes start-up
// refuse it. After the one alert, start-up goes on as usual and a new record takes the file's
// place.
TEST_F(StartupShutdownTest, AForeignPreferencesFileIsReplacedWithAWarning)
{
    std::string foreign(kMergePrefsRecordSize, '\0');
    // Together with the copy below this forms a Pascal string: length 7, then the seven letters of
    // "Wexmoor".
    foreign[0] = 7;
    std::memcpy(foreign.data() + 1, "Wexmoor", 7);
    foreign[32] = static_cast<char>(225);
    WriteWholeFile(PrefsFile(), foreign);
    // The expected alert and its answer are registered before the start, because the alert appears
    // while RunEngineStartup is running.
    UI().ExpectAlert("belongs to another plug-in", 1);
    RunEngineStartup();
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    const std::string prefs = ReadWholeFile(PrefsFile());
    ASSERT_EQ(prefs.size(), kMergePrefsRecordSize);
    // Eleven bytes are compared: the length byte 0x0A (10) and the ten letters of "Lumenfield".
    // The escape ends by itself, as 'L' is not a hexadecimal digit.
    EXPECT_EQ(prefs.substr(0, 11), std::string("\x0ALumenfield"));
    EXPECT_EQ(CurrentName(), "Default");
}

// Each case runs a whole session on a bad file: start, one tick, shutdown. The file is compared
// only at the end, because both the tick and the shutdown are moments at which definitions can be
// written.
TEST_F(StartupShutdownTest, AnUnreadableDefinitionsFileIsReportedAtStartUpAndLeftUntouched)
{
    // A file that exists but cannot be read (empty: no signature; damaged rule-set data; cut inside a statement's
    // data) is reported at once with its path and why, whether or not idle ticks follow (the veldspinner program
    // shuts down without one); nothing is written over it, and the idle task has nothing more to show.
    struct Case {
        const char* why;
        std::string text;
        std::string reason;
    };
    const Case kCases[] = {
        {"an empty file", "", "no signature"},
        {"damaged rule-set data", "\"X\" recordDefinition; TALVERNJNT signature; \"0x\" ruleSetData;",
         "not a hexadecimal digit"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The state of the previous case is dropped, so that each start behaves like that of a
        // freshly loaded plug-in.
        GetLumenfieldState().Reset();
        WriteWholeFile(DefinitionsFile(), c.text);
        UI().ExpectAlert("It was left untouched", 1);
        RunEngineStartup();
        ASSERT_FALSE(UI().Alerts().empty());
        // Alerts pile up over the cases, so the newest one belongs to this case.
        const std::string shown = UI().Alerts().back().text;
        EXPECT_NE(shown.find(DefinitionsFile().string()), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.reason), std::string::npos) << shown;
        // A status other than 0 would make the next tick show a second alert for the same trouble.
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0) << "reported already";
        // No definition becomes current, not even "Default", when the file cannot be read.
        EXPECT_EQ(CurrentName(), "");
        EXPECT_TRUE(fs::exists(PrefsFile())) << "the preferences are saved whatever the definitions";
        // The count is compared with itself rather than with a fixed number, since it grows from
        // case to case.
        const size_t shownSoFar = UI().Alerts().size();
        RunIdleTick();
        EXPECT_EQ(UI().Alerts().size(), shownSoFar);
        RunEngineShutdown();
        EXPECT_EQ(ReadWholeFile(DefinitionsFile()), c.text) << "the file is left as it was";
        UI().ExpectAllAnswered();
    }
}

// Sets an engine error by hand and lets the idle task show it. The first tick builds the alert
// from status and parameter and clears both, so the second tick finds nothing to show.
TEST_F(StartupShutdownTest, AnEngineErrorIsShownWithItsParameterOnce)
{
    RunEngineStartup();
    GetEngineGlobals().engineStatus = 64;
    const uint8_t name[] = "\x06Orders";
    SetEngineErrorParameter(name);
    UI().ExpectAlert("The record definition \"Orders\" is not in the set", 1);
    RunIdleTick();
    // Only the length byte is checked: 0 there makes the parameter an empty string, and the buffer
    // itself stays allocated.
    EXPECT_EQ(GetEngineGlobals().errorParameter[0], 0);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    RunIdleTick();
    EXPECT_EQ(UI().Alerts().size(), 1u);
}

// Makes a definition current while the rules companion gives different answers. An absent
// companion yields -1018 silently. An error from a present one is told to the user in an alert,
// and the call still returns 0. The definition becomes current in every case.
TEST_F(StartupShutdownTest, TheRulesCompanionsAnswersToANewCurrentDefinition)
{
    RunEngineStartup();
    struct Case {
        const char* why;
        bool present;
        int32_t answer;
        const char* alert;  // "" for none
        int16_t result;
    };
    const Case kCases[] = {
        {"absent: no alert", false, 0, "", -1018},
        {"loaded", true, 0, "", 0},
        {"a newer store", true, -1024, "newer version of Corvale", 0},
        {"out of memory", true, -108, "not enough memory to load the rules", 0},
        {"another error names it", true, -1008, "(error -1008)", 0},
    };
    // The literal is split because 'd', 'e' and 'f' are hexadecimal digits: written in one piece,
    // the escape would swallow the first letters of the name.
    const uint8_t name[] = "\x07" "default";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<BusDouble> rules;
        std::string seenName;
        // The length starts at 99 and the document flag at true, both values the checks below
        // reject. A handler that never ran would therefore be noticed.
        uint32_t seenLength = 99;
        bool seenDocument = true;
        if (c.present) {
            rules = std::make_unique<BusDouble>(kRulesInterface);
            // The handler picks the arguments out of the request by their offsets: 48 is the
            // definition's name, 8 points to the length of its rules, and 168 is the document,
            // null here. They are copied out at once and checked after the call.
            rules->OnSelector(SelectorNumber(RulesSelector::kLoadRules), [&](ModuleRequestBlock& block) {
                const auto* collection = static_cast<const uint8_t*>(GetAreaPointer(block.replyArea, 48));
                seenName = TextOf(collection);
                seenLength = *static_cast<const uint32_t*>(GetAreaPointer(block.replyArea, 8));
                seenDocument = GetAreaPointer(block.replyArea, 168) != nullptr;
                // This status is the companion's answer, from which the engine chooses its alert.
                block.status = c.answer;
            });
        }
        // An empty text has its terminator at index 0, so no alert is expected for that case.
        if (c.alert[0]) UI().ExpectAlert(c.alert, 1);
        // Asking for "default" finds "Default": the search ignores case. The current name keeps
        // the spelling asked for, while the definition and the request to the companion carry the
        // stored one.
        EXPECT_EQ(SetCurrentRecordDefinition(name), c.result);
        EXPECT_EQ(CurrentName(), "default") << "the name as asked";
        ASSERT_NE(GetEngineGlobals().currentDefinition, nullptr) << "current in every case";
        EXPECT_EQ(TextOf(GetEngineGlobals().currentDefinition->name), "Default");
        if (c.present) {
            EXPECT_EQ(seenName, "Default");
            EXPECT_EQ(seenLength, 0u) << "the default definition has an empty rules store";
            EXPECT_FALSE(seenDocument);
        }
    }
    // Of the five cases only the three with a negative answer from a present companion show an
    // alert: -1024, -108 and -1008.
    EXPECT_EQ(UI().Alerts().size(), 3u);
}

// Runs the installed task on the host's clock instead of calling the tick directly. The next tick
// after 1500 would fall at 2000, beyond the 1600 milliseconds given.
TEST_F(StartupShutdownTest, TheIdleTaskTicksEvery500MillisecondsOnTheHostClock)
{
    RunEngineStartup();
    ASSERT_EQ(GetCurrentRecordDefinitionSet()->changed, 1);
    InstallLumenfieldIdleTask();
    EXPECT_EQ(GetHost().RunIdleTasks(1600), 4) << "at 0, 500, 1000 and 1500 ms";
    EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 0);
    EXPECT_GT(fs::file_size(DefinitionsFile()), 0u);
}

// Sets the busy flag by hand to stand for a tick under way. A nested tick must leave all pending
// work for a later one, yet still return the normal interval.
TEST_F(StartupShutdownTest, ATickInsideATickDoesNothing)
{
    RunEngineStartup();
    EngineGlobals& globals = GetEngineGlobals();
    globals.idleBusy = 1;
    globals.layoutRedrawRequested = 1;
    EXPECT_EQ(RunIdleTick(), 500u);
    EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 1);
    EXPECT_EQ(globals.layoutRedrawRequested, 1);
    // The question stays unasked rather than being marked as done, so a later tick can still put
    // it.
    EXPECT_EQ(globals.copyFitQuestionAsked, 0);
    globals.idleBusy = 0;
    RunIdleTick();
    EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 0);
    EXPECT_EQ(globals.layoutRedrawRequested, 0) << "cleared with no document open";
    // A full tick leaves the flag at 0. If it stayed set, every later tick would return without
    // doing its work.
    EXPECT_EQ(globals.idleBusy, 0);
}

// A redraw request has every open document's window show what changed, on the next tick.
TEST_F(StartupShutdownTest, ARedrawRequestRedrawsTheOpenDocumentsOnTheNextTick)
{
    RunEngineStartup();
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    InterfacePtr<IWindowMgr> windows(application, IID_IWINDOWMGR);
    ASSERT_TRUE(files && windows);
    UIDRef document;
    ASSERT_EQ(files->NewDocument(DocumentSetup{}, document, true), kSuccess);
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    // The draw count is read from the window that the window manager finds for this document.
    InterfacePtr<IWindowUpdateHold> window(InterfacePtr<IPMUnknown>(windows->QueryDocumentWindow(opened.get())),
                                           IID_IWINDOWUPDATEHOLD);
    ASSERT_TRUE(window);
    EngineGlobals& globals = GetEngineGlobals();
    // This tick and the view update after it use up the work left from start-up and from opening
    // the document, so the count taken next is a steady baseline.
    RunIdleTick();
    (void)window->UpdateView();
    const int32_t before = window->GetViewDrawCount();
    (void)DocumentBuilder(document).Frame(DocumentBuilder(document).Page(0), PMRect{36, 36, 100, 100});
    // The new frame changes the page, but a tick without a request must not draw it.
    RunIdleTick();
    EXPECT_EQ(window->GetViewDrawCount(), before) << "no request, no redraw";
    globals.layoutRedrawRequested = 1;
    RunIdleTick();
    EXPECT_EQ(window->GetViewDrawCount(), before + 1);
    EXPECT_EQ(globals.layoutRedrawRequested, 0);
    files->Close(document);
}

// Runs a session with and without the copy-fitting companion. In both, the first tick settles the
// answer, and a companion that turns up afterwards is neither asked nor noticed.
TEST_F(StartupShutdownTest, TheCopyFittingQuestionIsAskedOnTheFirstTickOnly)
{
    struct Case {
        const char* why;
        bool present;
        uint8_t want;
    };
    const Case kCases[] = {
        {"the companion answers", true, 1},
        {"no companion", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // In the first pass nothing has been started yet, so the shutdown must also cope with an
        // idle engine.
        RunEngineShutdown();
        GetLumenfieldState().Reset();  // each case starts as a freshly loaded plug-in
        RunEngineStartup();
        std::unique_ptr<BusDouble> fit;
        if (c.present) {
            // The double is registered after start-up and still receives one request, which shows
            // that the tick asks the question and not the start.
            fit = std::make_unique<BusDouble>(kCopyFitInterface);
            fit->AnswerSelector(SelectorNumber(CopyFitSelector::kPresetDetails), 0, {0, 0});
        }
        RunIdleTick();
        EXPECT_EQ(GetMergePrefs().companions.fitPluginPresent, c.want);
        // The answer reaches the file during the same tick, at the offset that start-up had saved
        // as 0.
        EXPECT_EQ(static_cast<uint8_t>(ReadWholeFile(PrefsFile())[20460]), c.want) << "saved";
        if (fit) {
            EXPECT_EQ(fit->Requests().size(), 1u);
        }
        // The first double is removed before another takes its place on the same interface.
        fit.reset();
        // Asked once per session, whatever comes later.
        BusDouble later(kCopyFitInterface);
        later.AnswerSelector(SelectorNumber(CopyFitSelector::kPresetDetails), 0, {0, 0});
        RunIdleTick();
        EXPECT_TRUE(later.Requests().empty());
        EXPECT_EQ(GetMergePrefs().companions.fitPluginPresent, c.want);
    }
}

// Calls the service twice on the same object, first without and then with the application
// preferences on the workspace. The check is thus made at each Startup and not remembered from the
// first.
TEST_F(StartupShutdownTest, StartUpRunsOnlyWhenTheWorkspaceCarriesTheApplicationPreferences)
{
    InterfacePtr<IStartupShutdownService> service(
        static_cast<IStartupShutdownService*>(CreateObject(kORVSStartupShutdownBoss, IID_ISTARTUPSHUTDOWN)));
    ASSERT_TRUE(service);
    service->Startup();
    EXPECT_FALSE(fs::exists(Maker())) << "linked without the library's workspace add-in: nothing runs";
    // A shutdown must be harmless after a start that did nothing.
    service->Shutdown();

    static constexpr InterfaceEntry kAddIn[] = {{IID_IORVSAPPPREFS, kORVSAppPrefsImpl}};
    // Adds the preferences interface to the workspace, which is what the service looks for before
    // it starts the engine.
    GetHost().GetObjectModel().AddAddIn(kLumenfieldPluginID, kWorkspaceBoss, kAddIn);
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<IIdleTaskMgr> tasks(application, IID_IIDLETASKMGR);
    const int before = tasks->GetTaskCount();
    service->Startup();
    EXPECT_TRUE(fs::exists(PrefsFile()));
    // Start-up only creates the file. No tick runs in this test, so the text found in it at the
    // end can only have been written by the shutdown.
    EXPECT_EQ(fs::file_size(DefinitionsFile()), 0u);
    EXPECT_EQ(tasks->GetTaskCount(), before + 1);
    // A change made after the last tick is written at shutdown, then everything is freed.
    service->Shutdown();
    // The count returns to its earlier value, so no task is left to tick on freed state.
    EXPECT_EQ(tasks->GetTaskCount(), before);
    EXPECT_EQ(GetRecordDefinitionState().sets, nullptr);
    EXPECT_EQ(GetEngineGlobals().errorParameter, nullptr);
    EXPECT_EQ(CurrentName(), "");
    EXPECT_NE(ReadWholeFile(DefinitionsFile()).find("\"Default\" recordDefinition;"), std::string::npos);
}

// Uses the set's changed mark as a tick detector: the test sets it to 1, and a tick that runs
// writes the set and clears it to 0.
TEST_F(StartupShutdownTest, TheStatisticsRequestsRefreshThroughTheIdleTaskInstalledAtStartUp)
{
    static constexpr InterfaceEntry kAddIn[] = {{IID_IORVSAPPPREFS, kORVSAppPrefsImpl}};
    GetHost().GetObjectModel().AddAddIn(kLumenfieldPluginID, kWorkspaceBoss, kAddIn);
    InterfacePtr<IStartupShutdownService> service(
        static_cast<IStartupShutdownService*>(CreateObject(kORVSStartupShutdownBoss, IID_ISTARTUPSHUTDOWN)));
    ASSERT_TRUE(service);
    service->Startup();
    ASSERT_EQ(GetCurrentRecordDefinitionSet()->changed, 1) << "written back by the next tick";

    struct Case {
        const char* why;
        LumenfieldSelector selector;  // 1206 and 567 lay out their arguments alike
    };
    const Case kCases[] = {
        {"1206 merge statistics", LumenfieldSelector::kGetMergeStatistics},
        {"567 pricing statistics", LumenfieldSelector::kGetPricingMergeStatistics},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Both the refresh switch and the mark are put back, so that the second selector does not
        // profit from what the first one left behind.
        GetMergeRunState().statisticsRefresh = 0;
        GetCurrentRecordDefinitionSet()->changed = 1;
        const uint8_t off = 0;
        const uint8_t on = 1;
        MergeModuleTestRequest quiet(GetMergeStatisticsRequest{.refresh = &off}, c.selector);
        quiet.Send();
        EXPECT_EQ(quiet.block.status, 0);
        EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 1) << "no refresh: no tick";

        MergeModuleTestRequest refresh(GetMergeStatisticsRequest{.refresh = &on}, c.selector);
        refresh.Send();
        EXPECT_EQ(refresh.block.status, 0);
        EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 0) << "one tick of the installed task ran first";

        // Inside a tick the refresh does not tick again.
        GetCurrentRecordDefinitionSet()->changed = 1;
        GetEngineGlobals().idleBusy = 1;
        // This request carries no refresh argument, and the one before it switched the refresh on.
        // Only the busy flag holds the tick back here.
        MergeModuleTestRequest nested(c.selector);
        nested.Send();
        EXPECT_EQ(GetCurrentRecordDefinitionSet()->changed, 1);
        // Cleared by hand, as it was set by hand. Left at 1, it would block the tick that the next
        // case expects.
        GetEngineGlobals().idleBusy = 0;
    }

    service->Shutdown();
    EXPECT_EQ(GetMergeRunState().refreshStep, nullptr) << "no step after shutdown";
    // The refresh is switched on although its step is gone, so the request must check for the
    // missing step and still answer with status 0.
    GetMergeRunState().statisticsRefresh = 1;
    MergeModuleTestRequest after(LumenfieldSelector::kGetMergeStatistics);
    after.Send();
    EXPECT_EQ(after.block.status, 0);
}

// Writes the preferences to a stream, compares the exact bytes, and reads them back along with two
// other inputs: one without a block and one that is cut short.
TEST_F(StartupShutdownTest, TheApplicationPreferencesTravelThroughTheWorkspaceStream)
{
    static constexpr InterfaceEntry kAddIn[] = {{IID_IORVSAPPPREFS, kORVSAppPrefsImpl}};
    GetHost().GetObjectModel().AddAddIn(kLumenfieldPluginID, kWorkspaceBoss, kAddIn);
    InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
    InterfacePtr<IORVSAppPrefs> prefs(workspace, IID_IORVSAPPPREFS);
    ASSERT_TRUE(prefs);
    // Reading and writing go through the implementing class, so the interface pointer is cast to
    // it.
    auto* object = static_cast<ORVSAppPrefs*>(prefs.get());
    EXPECT_EQ(prefs->GetDataBlock(), nullptr);
    EXPECT_FALSE(workspace->IsModified());
    // 0 is the value a new object already holds.
    prefs->SetA(0);
    EXPECT_FALSE(workspace->IsModified()) << "an unchanged value marks nothing";
    // In two's complement -3 is 0xFFFD, which gives the first two bytes FF FD. The value 0xBEEF
    // follows as BE EF, then the size 3 as four bytes.
    prefs->SetA(-3);
    prefs->SetB(0xBEEF);
    prefs->SetDataBlock("xyz", 3);
    EXPECT_TRUE(workspace->IsModified());

    MemoryStreamWrite out;
    object->ReadWrite(&out, kORVSAppPrefsImpl);
    // A (int16), B (uint16), the size (int32), the bytes, in the stream's (big-endian) order.
    const std::vector<uint8_t> want = {0xFF, 0xFD, 0xBE, 0xEF, 0, 0, 0, 3, 'x', 'y', 'z'};
    EXPECT_EQ(out.GetBytes(), want);

    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
        bool block;
        IPMStream::StreamState state;
    };
    // A size of FF FF FF FF is -1 and stands for no block, which is not an error. The size 00 00
    // 10 00 is 4096 with a single byte behind it, so the read fails and must leave no block.
    const Case kCases[] = {
        {"as written", want, true, IPMStream::StreamState::kGood},
        {"no block", {0, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF}, false, IPMStream::StreamState::kGood},
        {"a size beyond the stream", {0, 1, 0, 2, 0, 0, 0x10, 0, 'a'}, false, IPMStream::StreamState::kFailure},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new object for each case keeps a block read earlier from being taken for this one's.
        ORVSAppPrefs read(workspace);
        MemoryStreamRead in(c.bytes);
        read.ReadWrite(&in, kORVSAppPrefsImpl);
        EXPECT_EQ(in.GetStreamState(), c.state);
        Ptr block = read.GetDataBlock();
        EXPECT_EQ(block != nullptr, c.block);
        if (block) {
            // The block has no terminator, so its length comes from the memory layer.
            EXPECT_EQ(std::string(block, static_cast<size_t>(MemGetPtrSize(block))), "xyz");
            // The block was allocated during the read, and the test releases it here.
            MemDisposePtr(block);
        }
    }
}

// The keyword values and the frame merge reach the run's figures through function pointers that
// start-up fills in. Comparing the addresses shows that each slot got its own function and that no
// two were swapped.
TEST_F(StartupShutdownTest, StartUpHandsTheRunsTablesToTheKeywordValuesAndTheFrameMerge)
{
    RunEngineStartup();
    const KeywordRunQueries& run = GetKeywordLinkState().run;
    EXPECT_EQ(run.pageSetPagePosition, &GetPageSetPagePosition);
    EXPECT_EQ(run.pageSetKeptPages, &CountPageSetKeptPages);
    EXPECT_EQ(run.runSheetImpressions, &CountRunSheetImpressions);
    EXPECT_EQ(run.jobSheetImpressions, &CountJobSheetImpressions);
    EXPECT_EQ(run.runFirstRecordIndex, &GetRunFirstRecordIndex);
    // This slot is only checked for being set, not for which function it holds.
    EXPECT_NE(run.firstRecordOffset, nullptr);
    EXPECT_EQ(GetFrameMergeRunState().setPageNumberingFrame, &SetPageNumberingFrame);
}

}  // namespace

}  // namespace StartupShutdownTestFile
