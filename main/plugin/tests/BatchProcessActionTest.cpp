// Batch Process as the menu performs it through the host's action manager, the batch process dialog answered
// as a person would: offered only while no document is open; Cancel leaves the run alone; OK arms a batch run
// that the idle task then carries out over the batch list (each price list priced and saved as a copy with the
// suffix, its own file left as it was); the dialog's checks keep it open on the failing control; its controls
// enable one another as they are switched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialog.h"
#include "main/dialogs/BatchProcessDialog.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/ActionComponent.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/MergeBatch.h"

namespace BatchProcessActionTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Each row gives Item, Name and Price. The Item values T1 and C2 are the keys the price lists'
// links are tagged with, so a finished merge turns their two 0.00 texts into 2.50 and 3.75.
constexpr const char* kPriceRecords = "T1,Tea,2.50\r\nC2,Coffee,3.75\r\n";

// False means either that there is no action manager or that the action was not performed. True
// says nothing about how a dialog was answered: a cancelled one gives true as well.
bool Perform(uint32_t action)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    return actions && actions->PerformAction(ActionID(action));
}

using Bytes = std::vector<uint8_t>;

// Compares the record as raw bytes, so a change to any field shows up, including fields no test
// names. The record has to stay trivially copyable for this to work.
Bytes PrefsBytesOf(const MergePrefsRecord& record)
{
    Bytes bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

bool Enabled(IDialog& d, WidgetID widget) { return IsWidgetEnabled(d.GetDialogPanel(), widget) == 1; }
// Returns the raw state number. The scripts here use 0 for off and 2 for on, while the switches in
// the preferences hold 0 or 1.
int16_t CheckBox(IDialog& d, WidgetID widget) { return GetCheckBoxState(d.GetDialogPanel(), widget); }
std::string Text(IDialog& d, WidgetID widget)
{
    PMString text;
    GetWidgetText(d.GetDialogPanel(), widget, text);
    return text.GetUTF8String();
}

// Sets up pricing mode, the run services, the idle task, the batch owner and a record definition
// named "Prices", which the dialog scripts choose by name. Much of this is global state reached
// through getters, so what a test changes there lasts until it is put back.
class BatchProcessActionTest : public WithModeSwitchByPreference<MergeRunFixture> {
protected:
    void SetUp() override
    {
        WithModeSwitchByPreference<MergeRunFixture>::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before building on a half-prepared fixture.
        if (HasFatalFailure()) return;
        GetMergePrefsState().productMode = ProductMode::kPricing;
        // What the plug-in's start-up does (LumenfieldHooksIntegrationTest checks that it does).
        InstallProcessRunServices();
        InstallLumenfieldIdleTask();
        InterfacePtr<IZOTBatchProcessor> batch = QuerySessionBatchProcessor();
        ASSERT_TRUE(batch);
        batch->SetBatchOwner(kMergeBatchOwner, PMString(kMergeBatchTitle, PMString::kDontTranslateDuringCall));
        ASSERT_NE(UseRecords("Prices", {"Item", "Name", "Price"}, {"Name", "Price"}, kPriceRecords), nullptr);
        MergePrefsRecord& prefs = GetMergePrefs();
        // With unassigned keys reported, the dialog refuses a report without its option. The test
        // of the checks switches this on itself.
        prefs.reportUnassignedKeys = 0;
        // Starts switched off, so that a suffix box found checked later was checked by the
        // dialog's own logic and not by the stored preference.
        prefs.batch.addNameSuffix = 0;
        SetPrefsSlot(prefs.batchSuffix, sizeof prefs.batchSuffix, ".P");
    }
    void TearDown() override
    {
        // The list, the run flags and batchRunActive are reset even if a test stopped halfway,
        // because an armed run left behind would be picked up by the idle task of the next test.
        // The base fixture goes last.
        GetMergeBatchProcessor().ClearBatchList();
        UninstallLumenfieldIdleTask();
        UninstallProcessRunServices();
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        GetDocumentDefinitionState().batchRunActive = 0;
        WithModeSwitchByPreference<MergeRunFixture>::TearDown();
    }
    // Writes a length byte followed by the characters: ".P" becomes 2, '.', 'P'. Text longer than
    // size - 1 is cut, and bytes after the text keep their old values. The size must be from 1 to
    // 256, since the length has to fit in one byte.
    static void SetPrefsSlot(uint8_t* slot, size_t size, const std::string& text)
    {
        slot[0] = static_cast<uint8_t>(std::min(text.size(), size - 1));
        std::copy_n(text.begin(), slot[0], slot + 1);
    }
    // Moves the clock on by a full period so that the task is due, then expects exactly 1 from the
    // idle run. A failed assertion leaves only this function, so a caller's loop goes on and needs
    // its own bound.
    void Tick()
    {
        Clock().Advance(kIdleTaskPeriod);
        ASSERT_EQ(GetHost().RunIdleTasks(0), 1);
    }
    // A saved and closed price list "Tea: 0.00, Coffee: 0.00", its prices tagged with their links and keys.
    std::string SavedPriceList(const std::string& name)
    {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {36, 36, 400, 200}, FrameType::kTextFrame);
        const UIDRef story = NewStoryIn(b.Document(), u"Tea: 0.00, Coffee: 0.00", {frame});
        // Offsets count from 0: "Tea: " takes 0 to 4, so the first price is 5 to 8, and ", Coffee:
        // " takes 9 to 18, so the second is 19 to 22. Changing the story text means working these
        // out again.
        TagLinkRun(story, 5, 4, MakeTextLink("Price", "T1"));
        TagLinkRun(story, 19, 4, MakeTextLink("Price", "C2"));
        const std::string path = PathOf(name);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
        // The document has to be closed, as Batch Process is refused while one is open.
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
        return path;
    }
    static void ListInBatch(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) ASSERT_TRUE(GetMergeBatchProcessor().AddBatchItem(IDFile(path)));
    }
};

TEST_F(BatchProcessActionTest, OfferedOnlyWithoutOpenDocumentsAndCancelLeavesTheRunAlone)
{
    {
        DocumentBuilder open;
        EXPECT_FALSE(Perform(kBatchProcessAction)) << "a document is open";
        // Closed here so that the next refusal can come only from the missing batch owner.
        EXPECT_EQ(Files()->Close(open.Document()), kSuccess);
    }
    GetMergeBatchProcessor().ClearBatchOwner();
    EXPECT_FALSE(Perform(kBatchProcessAction)) << "the batch processor runs another's batches";
    QuerySessionBatchProcessor()->SetBatchOwner(kMergeBatchOwner, PMString(kMergeBatchTitle));

    ProcessRunFlags& flags = GetMergeJobQueueState().flags;
    // Both flags start at 1 and the script unchecks the report before cancelling, so a dialog that
    // applied its choices too early would show up as a 0 below.
    flags.applyPageRules = 1;
    flags.writeProcessReport = 1;
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    UI().ExpectDialog(kBatchProcessDialogRsrc, DialogScript().SetCheckBox(kBatchReportWidgetID, 0).PressCancel());
    EXPECT_TRUE(Perform(kBatchProcessAction));
    EXPECT_EQ(flags.processRequested, 0);
    EXPECT_EQ(flags.batchRun, 0);
    EXPECT_EQ(flags.applyPageRules, 1);
    EXPECT_EQ(flags.writeProcessReport, 1);
    EXPECT_EQ(GetDocumentDefinitionState().batchRunActive, 0);
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before) << "the preferences change only on OK";
}

TEST_F(BatchProcessActionTest, OKArmsABatchThatTheIdleTaskRunsOverTheList)
{
    const std::string first = SavedPriceList("first.indd");
    const std::string second = SavedPriceList("second.indd");
    ListInBatch({first, second});
    // Merge data is set to 0 and then 2 so that it really changes, whatever state the dialog
    // opened with. That switch is what checks the suffix box, which the fixture's preferences
    // leave off.
    UI().ExpectDialog(kBatchProcessDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kBatchDocumentCountWidgetID), "2"); })
                          .SetCheckBox(kBatchReportWidgetID, 0)
                          .SetCheckBox(kBatchMergeDataWidgetID, 0)
                          .SetCheckBox(kBatchMergeDataWidgetID, 2)
                          .Inspect([](IDialog& d) {
                              EXPECT_EQ(CheckBox(d, kBatchSuffixOnWidgetID), 2) << "merging brings the suffix";
                              EXPECT_TRUE(Enabled(d, kBatchSuffixWidgetID));
                          })
                          .SetText(kBatchSuffixWidgetID, ".P")
                          .SetCheckBox(kBatchRunOptionWidgetID, 2)
                          .ChooseItem(kBatchDefinitionWidgetID, "Prices")
                          .PressOK());
    ASSERT_TRUE(Perform(kBatchProcessAction));

    const MergePrefsRecord& prefs = GetMergePrefs();
    EXPECT_EQ(prefs.firstBatchReportSwitch, 1);
    EXPECT_EQ(prefs.secondBatchReportSwitch, 0);
    // Entry 0 of the definition list stands for the document's own definition. Choosing "Prices"
    // by name therefore clears this switch and stores the name.
    EXPECT_EQ(prefs.batchUsesDocumentDefinition, 0);
    // The slot starts with its length, so the text is read from the second byte for that many
    // characters, not up to a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefs.batchDefinitionName + 1), prefs.batchDefinitionName[0]),
              "Prices");
    // A reference, not a copy: the loop below relies on seeing the idle task's changes through it.
    const ProcessRunFlags& flags = GetMergeJobQueueState().flags;
    EXPECT_EQ(flags.processRequested, 1);
    EXPECT_EQ(flags.batchRun, 1);
    EXPECT_EQ(flags.applyPageRules, 1) << "from the merge-data choice";
    EXPECT_EQ(flags.writeProcessReport, 0) << "from the report choice";
    EXPECT_EQ(GetDocumentDefinitionState().batchRunActive, 1);

    // Performing the action only arms the run; the work happens in these ticks. Both flags are
    // watched, so the loop goes on while a run is either waiting or under way. The limit of 100
    // makes a run that never ends fail the test instead of hanging it.
    for (int tick = 0; tick < 100 && (flags.processRequested != 0 || flags.processActive != 0); ++tick) Tick();
    EXPECT_EQ(flags.processActive, 0) << "the batch ended";
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(GetDocumentDefinitionState().batchRunActive, 0) << "the run's end clears it";
    EXPECT_EQ(flags.batchRun, 0);
    for (const std::string& name : {std::string("first"), std::string("second")}) {
        SCOPED_TRACE(name);
        // The suffix goes before the extension, so first.indd gives first.P.indd. The closing \r
        // is the story's final paragraph end, which was not part of the inserted text.
        EXPECT_EQ(SortedStoryTexts(PathOf(name + ".P.indd")), std::vector<std::string>{"Tea: 2.50, Coffee: 3.75\r"});
        EXPECT_EQ(SortedStoryTexts(PathOf(name + ".indd")), std::vector<std::string>{"Tea: 0.00, Coffee: 0.00\r"});
    }
}

// Each check keeps the dialog open with its control focused; the preferences stay as they were.
TEST_F(BatchProcessActionTest, TheChecksKeepTheDialogOpenOnTheFailingControl)
{
    struct Case {
        const char* what;
        bool listed;
        std::function<void(DialogScript&)> changes;
        const char* alert;
        WidgetID focus;
    };
    // Needed by the unassigned-keys case alone. The others are not stopped by it, since they leave
    // the report off or check its option as well.
    GetMergePrefs().reportUnassignedKeys = 1;
    const std::vector<Case> cases = {
        {"an empty list while merging", false,
         [](DialogScript& s) { s.SetCheckBox(kBatchMergeDataWidgetID, 2); },
         "holds no document", kBatchDocumentCountWidgetID},
        {"an empty list with a report", false,
         [](DialogScript& s) { s.SetCheckBox(kBatchReportWidgetID, 2).SetCheckBox(kBatchReportOptionWidgetID, 2); },
         "holds no document", kBatchDocumentCountWidgetID},
        {"a suffix of 8 characters", true,
         [](DialogScript& s) { s.SetCheckBox(kBatchMergeDataWidgetID, 2).SetText(kBatchSuffixWidgetID, ".Printed"); },
         "at most 7 characters", kBatchSuffixWidgetID},
        {"unassigned keys without the report option", true,
         [](DialogScript& s) { s.SetCheckBox(kBatchReportWidgetID, 2).SetCheckBox(kBatchReportOptionWidgetID, 0); },
         "unassigned keys", kBatchReportOptionWidgetID},
        {"the document's own definition", true, [](DialogScript& s) { s.ChooseItemAt(kBatchDefinitionWidgetID, 0); },
         "own record definition", kBatchDefinitionWidgetID},
    };
    const std::string listed = SavedPriceList("listed.indd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetMergeBatchProcessor().ClearBatchList();
        if (c.listed) ListInBatch({listed});
        const Bytes before = PrefsBytesOf(GetMergePrefs());
        DialogScript script;
        // These settings pass the checks by themselves, so they come first and the case's changes
        // then override just what should fail.
        script.SetCheckBox(kBatchReportWidgetID, 0)
            .SetCheckBox(kBatchMergeDataWidgetID, 0)
            .ChooseItem(kBatchDefinitionWidgetID, "Prices");
        c.changes(script);
        const WidgetID focus = c.focus;
        // A refused OK leaves the dialog open, so the script can still look at the focus and then
        // needs Cancel to end it.
        script.PressOK().Inspect([focus](IDialog& d) { EXPECT_EQ(d.GetFocus(), focus); }).PressCancel();
        UI().ExpectDialog(kBatchProcessDialogRsrc, std::move(script));
        UI().ExpectAlert(c.alert, 1);
        EXPECT_FALSE(RunBatchProcessDialog());
        EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
        EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    }

    // At the limits: an empty list with neither report nor merging, and a suffix of 7 characters, pass.
    GetMergeBatchProcessor().ClearBatchList();
    UI().ExpectDialog(kBatchProcessDialogRsrc, DialogScript()
                                                   .SetCheckBox(kBatchReportWidgetID, 0)
                                                   .SetCheckBox(kBatchMergeDataWidgetID, 0)
                                                   .ChooseItem(kBatchDefinitionWidgetID, "Prices")
                                                   .PressOK());
    EXPECT_TRUE(RunBatchProcessDialog());
    ListInBatch({listed});
    // ".Proofs" has 7 characters counting the dot, one fewer than the refused ".Printed".
    UI().ExpectDialog(kBatchProcessDialogRsrc, DialogScript()
                                                   .SetCheckBox(kBatchReportWidgetID, 0)
                                                   .SetCheckBox(kBatchMergeDataWidgetID, 2)
                                                   .SetText(kBatchSuffixWidgetID, ".Proofs")
                                                   .ChooseItem(kBatchDefinitionWidgetID, "Prices")
                                                   .PressOK());
    EXPECT_TRUE(RunBatchProcessDialog());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetMergePrefs().batchSuffix + 1), GetMergePrefs().batchSuffix[0]),
              ".Proofs");
}

// The report's controls follow Report; the suffix's follow Merge data and Suffix on; the report settings go into
// the batch's settings.
TEST_F(BatchProcessActionTest, TheControlsFollowTheirSwitchesAndTheReportSettingsGoIntoTheBatch)
{
    GetMergePrefs().reportByteOrderMark = 0;
    // Stored before the dialog opens so that it has a definition to preselect; any index but 0
    // shows that it did not fall back to the document's own.
    SetPrefsSlot(GetMergePrefs().batchDefinitionName, sizeof GetMergePrefs().batchDefinitionName, "Prices");
    UI().ExpectDialog(
        kBatchProcessDialogRsrc,
        DialogScript()
            .SetCheckBox(kBatchReportWidgetID, 0)
            .SetCheckBox(kBatchMergeDataWidgetID, 0)
            .Inspect([](IDialog& d) {
                EXPECT_FALSE(Enabled(d, kBatchReportOptionWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchReportSettingsWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchSuffixOnWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchSuffixWidgetID));
                EXPECT_EQ(CheckBox(d, kBatchSuffixOnWidgetID), 0) << "no merging, no suffix";
                EXPECT_NE(GetSelectedListIndex(d.GetDialogPanel(), kBatchDefinitionWidgetID), 0)
                    << "the preferences' definition chosen";
            })
            .SetCheckBox(kBatchReportWidgetID, 2)
            .SetCheckBox(kBatchMergeDataWidgetID, 2)
            .SetCheckBox(kBatchSuffixOnWidgetID, 0)
            .Inspect([](IDialog& d) {
                EXPECT_TRUE(Enabled(d, kBatchReportOptionWidgetID));
                EXPECT_TRUE(Enabled(d, kBatchReportSettingsWidgetID));
                EXPECT_TRUE(Enabled(d, kBatchSuffixOnWidgetID));
                // Merge data alone enables the suffix box, but the label and text field also need
                // that box checked.
                EXPECT_FALSE(Enabled(d, kBatchSuffixLabelWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchSuffixWidgetID));
            })
            .Click(kBatchReportSettingsWidgetID)
            .PressCancel());
    // Queued before the batch dialog runs, because the click on the settings button opens this
    // second dialog while the first is still open.
    UI().ExpectDialog(kReportOptionsDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(CheckBox(d, kReportMergeDataWidgetID), 2) << "the batch's"; })
                          .SetCheckBox(kReportByteOrderMarkWidgetID, 2)
                          .PressOK());
    // False because the outer dialog is cancelled. The byte order mark went from 0 to 1 all the
    // same, so OK in the inner dialog takes effect by itself.
    EXPECT_FALSE(RunBatchProcessDialog());
    EXPECT_EQ(GetMergePrefs().reportByteOrderMark, 1) << "the report dialog saved its own settings";
}

}  // namespace

}  // namespace BatchProcessActionTestFile
