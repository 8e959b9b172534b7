// The report options dialog of process-document runs and the preflight report dialog, driven as a user drives
// them: the format decides which columns and sort orders are offered, OK writes the report settings (into a
// batch's working copy when one is given) and a process-document run starts with them; the preflight report lists
// the asset uses with their problems, asks before a long list and shows only the problems when asked, and
// continue mode tells its opener whether the user cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/datasource/RecordDefinition.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/PreflightReportDialog.h"
#include "main/dialogs/ReportOptionsDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/document/AssetLists.h"
#include "main/jobs/MergeJobQueue.h"

namespace PreflightDialogsTestFile {

namespace {

// The collected uses, the asset file list and the run flags live outside the fixture object, so a
// test would otherwise leave them to the next one. Collect fills the first two with a chosen
// number of found and missing uses, and TearDown clears what the tests set.
class PreflightDialogsTest : public LumenfieldDialogTest {
protected:
    // The result of EndAssetCollection is ignored, since the report options tests never start a
    // collection. Cleaning up comes before the base TearDown, while the base fixture is still in
    // place.
    void TearDown() override
    {
        (void)EndAssetCollection(0);
        ClearAssetFileList();
        // RunProcessDocumentDialog leaves processRequested and other flags set here after OK; a
        // later test must start from zeroed flags.
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        LumenfieldDialogTest::TearDown();
    }
    // Asset uses: found ones (a path), missing ones (none), each used by link "Photo".
    void Collect(int32_t found, int32_t missing)
    {
        // Tests call Collect several times without ending the collection in between. Collect(0, 0)
        // after Collect(3, 2) has to give an empty report, so nothing of the earlier list may
        // remain.
        ClearAssetFileList();
        int16_t outOfMemory = 0;
        ASSERT_EQ(StartAssetCollection(outOfMemory, 0), 0);
        ExtractionRecord link{};
        // A length-prefixed name: the byte 5, then the five letters of Photo, six bytes in all. No
        // terminating zero is copied; the rest of the name is already zero from link{}.
        std::memcpy(link.name, "\x05Photo", 6);
        link.type = VariableLinkType::kPicture;
        // Found files come first. With Collect(3, 2), items 0 to 2 have a path and items 3 and 4
        // have none, which is what the checks by row index rely on.
        for (int32_t i = 0; i < found + missing; ++i) {
            const std::string reference = "picture-" + std::to_string(i) + ".png";
            int32_t index = -1;
            // An empty path is what makes the file a missing one. The call hands back an index,
            // and AddCollectedAsset below uses it to tie the use to this file.
            AddAssetFile(reference, i < found ? "/pictures/" + reference : std::string(), 1, 0, 0, nullptr, &index,
                         nullptr);
            int16_t collecting = 0;
            ASSERT_EQ(AddCollectedAsset(&link, 1, reference.data(), static_cast<int32_t>(reference.size()), 1, index,
                                        &collecting, 0),
                      0);
        }
    }
};

// Column boxes that can be used with the first format item and are disabled with the second.
constexpr WidgetID kListOnlyBoxes[] = {kReportKeyColumnWidgetID,        kReportValueColumnWidgetID,
                                       kReportPreviousValueColumnWidgetID, kReportLinkColumnWidgetID,
                                       kReportRuleColumnWidgetID,       kReportSearchColumnWidgetID,
                                       kReportStyleColumnWidgetID,      kReportChangeMarkColumnWidgetID};
// Zero-based menu items. The stored sort order is one higher: choosing item 4 stores 5.
constexpr int32_t kListOnlySortItems[] = {3, 8, 9, 10, 11, 12};

// The format goes from item 0 to item 1 and back, so the test covers the state on opening, the
// switching off and the switching on again.
TEST_F(PreflightDialogsTest, TheFormatDecidesTheColumnsAndSortOrdersOnOffer)
{
    // Stored formats count from 1, so 1 opens the dialog on menu item 0, the format with the full
    // set of columns.
    GetMergePrefs().reportFormat.Set(1);
    // Checks one state of the whole dialog. The boxes and sort items of the two lists must follow
    // the enabled argument, while the ones checked after them must give the same answer for both
    // formats.
    auto listOnly = [](IDialog& d, bool enabled) {
        for (WidgetID box : kListOnlyBoxes) EXPECT_EQ(Enabled(d, box), enabled) << box.Get();
        for (int32_t item : kListOnlySortItems) EXPECT_EQ(ItemEnabled(d, kReportSortOrderWidgetID, item), enabled) << item;
        for (int32_t item : {1, 4, 6, 7}) EXPECT_TRUE(ItemEnabled(d, kReportSortOrderWidgetID, item)) << item;
        for (WidgetID box : {kReportPageColumnWidgetID, kReportStatusColumnWidgetID, kReportByteOrderMarkWidgetID})
            EXPECT_TRUE(Enabled(d, box)) << box.Get();
        // These two controls stay disabled whichever of the two formats is chosen.
        EXPECT_FALSE(Enabled(d, kReportListWithoutColumnsWidgetID));
        EXPECT_FALSE(Enabled(d, kReportReservedWidgetID));
    };
    Run(kReportOptionsDialogRsrc, DialogScript()
                                      .Inspect([&](IDialog& d) { listOnly(d, true); })
                                      .ChooseItemAt(kReportFormatWidgetID, 1)
                                      .Inspect([&](IDialog& d) { listOnly(d, false); })
                                      .ChooseItemAt(kReportFormatWidgetID, 0)
                                      .Inspect([&](IDialog& d) { listOnly(d, true); })
                                      .PressCancel());
    // Cancel is recorded in the dialog globals, where it can still be read after the dialog has
    // closed.
    EXPECT_TRUE(GetDialogGlobals().reportOptionsCancelled);
}

// Goes through the opener instead of Run, because the run flags are set by
// RunProcessDocumentDialog after the dialog has been confirmed.
TEST_F(PreflightDialogsTest, OKWritesTheReportSettingsAndTheProcessRunStartsWithThem)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // The starting values differ from the expected ones, so a setting that OK fails to write shows
    // up: byte order mark 0 to 1, format 1 to 2, list without columns 1 to 0.
    prefs.reportByteOrderMark = 0;
    prefs.reportFormat.Set(1);
    prefs.reportListWithoutColumns = 1;
    // The script has to be queued before the opener is called, since the opener shows the dialog
    // and returns only with its result.
    UI().ExpectDialog(kReportOptionsDialogRsrc, DialogScript()
                                                    .ChooseItemAt(kReportFormatWidgetID, 1)
                                                    .ChooseItemAt(kReportSortOrderWidgetID, 4)
                                                    .SetCheckBox(kReportByteOrderMarkWidgetID, 2)
                                                    .SetCheckBox(kReportMergeDataWidgetID, 0)
                                                    .PressOK());
    EXPECT_TRUE(RunProcessDocumentDialog());
    // Menu items count from 0 and stored values from 1: format item 1 is stored as 2, and sort
    // item 4 as 5.
    EXPECT_EQ(prefs.reportFormat.Get(), 2);
    EXPECT_EQ(prefs.reportSortOrder.Get(), 5);
    EXPECT_EQ(prefs.reportByteOrderMark, 1);
    EXPECT_EQ(prefs.firstBatchReportSwitch, 0) << "the merge-data box, for the run's own preferences";
    EXPECT_EQ(prefs.reportListWithoutColumns, 0) << "set to 0 on opening";
    const ProcessRunFlags& flags = GetMergeJobQueueState().flags;
    EXPECT_EQ(flags.processRequested, 1);
    EXPECT_EQ(flags.writeProcessReport, 1);
    EXPECT_EQ(flags.batchRun, 0);
    EXPECT_EQ(flags.applyPageRules, 0) << "the data is not merged: the merge-data box was off";

    // Without this reset, processRequested would still be 1 from the confirmed run and the check
    // after the cancel would fail.
    GetMergeJobQueueState().flags = ProcessRunFlags{};
    UI().ExpectDialog(kReportOptionsDialogRsrc, DialogScript().PressCancel());
    EXPECT_FALSE(RunProcessDocumentDialog());
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0) << "cancelled: no run";
}

TEST_F(PreflightDialogsTest, OpenedForABatchTheChoicesGoIntoTheBatchCopy)
{
    // The dialog receives a plain pointer to this copy through the dialog globals, so the test
    // keeps ownership and the copy has to outlive Run.
    auto batch = std::make_unique<MergePrefsRecord>(GetMergePrefs());
    // The batch copy has 1 and the session has 0, so a box shown as on can only have taken its
    // state from the batch copy.
    batch->firstBatchReportSwitch = 1;
    batch->reportByteOrderMark = 0;
    GetMergePrefs().firstBatchReportSwitch = 0;
    GetDialogGlobals().reportOptionsTargetRecord = batch.get();
    Run(kReportOptionsDialogRsrc, DialogScript()
                                      .Inspect([](IDialog& d) {
                                          EXPECT_FALSE(Enabled(d, kReportMergeDataWidgetID));
                                          EXPECT_FALSE(Enabled(d, kReportPreferencesButtonWidgetID));
                                          EXPECT_EQ(CheckBox(d, kReportMergeDataWidgetID), 2) << "the batch copy's";
                                      })
                                      .SetCheckBox(kReportByteOrderMarkWidgetID, 2)
                                      .PressOK());
    EXPECT_EQ(batch->reportByteOrderMark, 1) << "the report block is copied into the batch's settings";
    // The byte order mark reaches both records: the session's preferences first, then the batch
    // copy as part of the report block.
    EXPECT_EQ(GetMergePrefs().reportByteOrderMark, 1);
    EXPECT_EQ(GetMergePrefs().firstBatchReportSwitch, 0) << "the merge-data box went to the batch copy only";
    EXPECT_EQ(GetDialogGlobals().reportOptionsTargetRecord, nullptr) << "the target is forgotten";
}

// The batch copy receives exactly the report block, bytes 20550 to 20581 of the stored record, as the session's
// preferences hold them after OK; every other byte of the batch copy stays its own.
TEST_F(PreflightDialogsTest, TheBatchCopyReceivesExactlyTheReportBlock)
{
    // The end is exclusive: 20582 is the first byte after the block, which makes the block 32
    // bytes long.
    constexpr size_t kBlockStart = 20550, kBlockEnd = 20582;
    auto batch = std::make_unique<MergePrefsRecord>(GetMergePrefs());
    auto* batchBytes = reinterpret_cast<uint8_t*>(batch.get());
    // A byte never equals its own complement, so inverting makes the batch copy differ from the
    // session at each offset. A byte copied by mistake, or one left out, therefore cannot pass
    // unnoticed.
    for (size_t i = 0; i < kMergePrefsRecordSize; ++i) batchBytes[i] = static_cast<uint8_t>(~batchBytes[i]);
    batch->firstBatchReportSwitch = 1;  // the merge-data box shows it and writes it back unchanged
    // Taken after the switch is set to 1, so that this value counts as the batch's own and is
    // expected back unchanged.
    const Bytes before = PrefsBytesOf(*batch);
    GetDialogGlobals().reportOptionsTargetRecord = batch.get();
    Run(kReportOptionsDialogRsrc, DialogScript().ChooseItemAt(kReportFormatWidgetID, 2).PressOK());
    ASSERT_EQ(GetMergePrefs().reportFormat.Get(), 3);

    const Bytes session = PrefsBytesOf(GetMergePrefs());
    const Bytes after = PrefsBytesOf(*batch);
    // Gathering the offsets first lets a failure print the full list at once, which shows where a
    // copied range starts or ends wrongly.
    std::vector<size_t> wrong;
    for (size_t i = 0; i < kMergePrefsRecordSize; ++i) {
        const bool inBlock = i >= kBlockStart && i < kBlockEnd;
        // Bytes 20549 and 20582 must still be the batch's own, while 20550 to 20581 must match the
        // session after OK.
        if (after[i] != (inBlock ? session[i] : before[i])) wrong.push_back(i);
    }
    EXPECT_EQ(wrong, std::vector<size_t>{}) << "offsets copied that should not be, or not copied that should";
    // Item 2 is stored as 3. Reading it by field confirms that the format lies within the copied
    // block.
    EXPECT_EQ(batch->reportFormat.Get(), 3);
}

TEST_F(PreflightDialogsTest, ThePreflightReportListsTheUsesAndCountsTheProblems)
{
    Collect(3, 2);
    Run(kPreflightReportDialogRsrc, DialogScript()
                                        .Inspect([](IDialog& d) {
                                            const auto names = Rows(d, kPreflightReportListWidgetID,
                                                                    kPreflightReportNameCellWidgetID);
                                            // Fatal, because the lines below index rows 0 and 4;
                                            // on failure it leaves the lambda before they are
                                            // read.
                                            ASSERT_EQ(names.size(), 5u);
                                            EXPECT_EQ(names[0], "picture-0.png") << "a found file by its name";
                                            EXPECT_EQ(names[4], "picture-4.png") << "a missing one by its reference";
                                            EXPECT_EQ(Text(d, kPreflightReportRowCountWidgetID), "5");
                                            EXPECT_EQ(Text(d, kPreflightReportProblemCountWidgetID), "2");
                                            // No row has been chosen by the script, so the details
                                            // are those of the first row as the dialog opens.
                                            EXPECT_EQ(Text(d, kPreflightReportDetailsWidgetID), "/pictures/picture-0.png");
                                            EXPECT_FALSE(Shown(d, kPreflightReportShowAllWidgetID));
                                            EXPECT_FALSE(Shown(d, kCancelButton_WidgetID)) << "report mode";
                                            EXPECT_TRUE(Enabled(d, kPreflightReportSaveWidgetID));
                                        })
                                        .PressOK());

    // An empty run: the none text for both counts, and the buttons that need rows are off.
    Collect(0, 0);
    Run(kPreflightReportDialogRsrc, DialogScript()
                                        .Inspect([](IDialog& d) {
                                            // With no rows the counts show a word instead of the
                                            // digit 0.
                                            EXPECT_EQ(Text(d, kPreflightReportRowCountWidgetID), "None");
                                            EXPECT_EQ(Text(d, kPreflightReportProblemCountWidgetID), "None");
                                            for (WidgetID w : {kPreflightReportSaveWidgetID, kPreflightReportSaveLogWidgetID,
                                                               kPreflightReportVerifyWidgetID})
                                                EXPECT_FALSE(Enabled(d, w));
                                        })
                                        .PressOK());
}

// The limit is 500 rows inclusive: 500 opens without a question, 501 asks. The number given to
// ExpectAlert is the button pressed: 1 shows the full list, 2 the problems, 3 the first 500 rows.
TEST_F(PreflightDialogsTest, ALongReportAsksAndCanShowTheProblemsOnly)
{
    // 500 rows: no question.
    Collect(500, 0);
    Run(kPreflightReportDialogRsrc, DialogScript()
                                        .Inspect([](IDialog& d) { EXPECT_FALSE(Shown(d, kPreflightReportShowAllWidgetID)); })
                                        .PressOK());
    // 2,000 rows of which 10 are missing, problems only: those 10.
    Collect(1990, 10);
    UI().ExpectAlert("more than 500 asset uses", 2);
    Run(kPreflightReportDialogRsrc,
        DialogScript()
            .Inspect([](IDialog& d) {
                // The list is shortened to the 10 problems, so the button that brings in the
                // remaining rows is offered.
                EXPECT_TRUE(Shown(d, kPreflightReportShowAllWidgetID));
                EXPECT_EQ(Rows(d, kPreflightReportListWidgetID, kPreflightReportNameCellWidgetID).size(), 10u);
                EXPECT_EQ(Text(d, kPreflightReportProblemCountWidgetID), "10");
            })
            .PressOK());
    // 501 rows, the first 500.
    Collect(501, 0);
    UI().ExpectAlert("more than 500 asset uses", 3);
    Run(kPreflightReportDialogRsrc,
        DialogScript()
            .Inspect([](IDialog& d) {
                // Row 501 is left out by the answer 3. Clicking the show-all button asks again, so
                // the next step queues the answer 1 just before the click.
                EXPECT_EQ(Rows(d, kPreflightReportListWidgetID, kPreflightReportNameCellWidgetID).size(), 500u);
            })
            .Inspect([this](IDialog&) { UI().ExpectAlert("more than 500 asset uses", 1); })
            .Click(kPreflightReportShowAllWidgetID)
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Rows(d, kPreflightReportListWidgetID, kPreflightReportNameCellWidgetID).size(), 501u);
            })
            .PressOK());
}

TEST_F(PreflightDialogsTest, ContinueModeTellsTheOpenerWhetherTheUserCancelled)
{
    // A single found use without problems is enough here; both openings below work on this same
    // collection.
    Collect(1, 0);
    UI().ExpectDialog(kPreflightReportDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_TRUE(Shown(d, kCancelButton_WidgetID));
                              EXPECT_FALSE(Shown(d, kPreflightReportSaveWidgetID));
                              EXPECT_FALSE(Shown(d, kPreflightReportSaveLogWidgetID));
                              EXPECT_EQ(Text(d, kOKButtonWidgetID), "Continue");
                          })
                          .PressCancel());
    // A result of 1 means the user cancelled and 0 that the user chose to continue.
    EXPECT_EQ(RunPreflightReportDialog(true), 1);
    UI().ExpectDialog(kPreflightReportDialogRsrc, DialogScript().PressOK());
    EXPECT_EQ(RunPreflightReportDialog(true), 0);
}

}  // namespace

}  // namespace PreflightDialogsTestFile
