// The batch list dialog driven as a user drives it: it edits a copy of the processor's list that only OK writes
// back; adding, removing, moving, sorting, dropping duplicates, scanning a folder, and a list saved and loaded
// again; the buttons that follow the list and its selection.
#include "main/dialogs/BatchListDialog.h"

#include <gtest/gtest-spi.h>

#include <filesystem>
#include <string>
#include <utility>

#include "common/batch/BatchProcessor.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace BatchListDialogTestFile {

namespace {

using Names = std::vector<std::string>;

// Each test fills the processor's list with List(), runs one script of user steps through Run()
// and compares the rows seen inside the script with Listed() after the dialog has closed. The two
// views are kept apart on purpose: Shown() reads the dialog's working copy, Listed() the
// processor's own list. The dialog finds the processor through the pointer that SetUp puts into
// the dialog globals, so that must be set before the first Run. Answers for file and folder
// choosers are queued by the lambda passed to Run and are used up in click order.
class BatchListDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function only, so the next line has
        // to test for it before the globals are touched.
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        GetDialogGlobals().batchListProcessor = &fProcessor;
    }
    std::string File(const std::string& name) { return (TempFolder() / name).string(); }
    // Replaces the whole list, so a loop can call it again for each case without rows left over
    // from the case before. It makes paths in the temporary folder but writes no documents there.
    void List(const Names& names)
    {
        fProcessor.ClearBatchList();
        for (const std::string& name : names) fProcessor.AddBatchItem(IDFile(File(name)));
    }
    // Reduces each entry to its file name, which keeps the expected lists short. The folder part
    // is therefore not compared here; the test that saves a list checks full paths.
    Names Listed() const
    {
        Names names;
        for (int32_t i = 0; i < fProcessor.GetBatchItemCount(); ++i) {
            IDFile file;
            fProcessor.GetBatchItem(i, nullptr, &file);
            names.push_back(file.GetName());
        }
        return names;
    }
    static Names Shown(IDialog& d) { return Rows(d, kBatchListBoxWidgetID, kListRowNameCellWidgetID); }

    BatchProcessor fProcessor{"0x1B9D00kZOT"};
};

TEST_F(BatchListDialogTest, OKWritesTheEditedCopyBackAndCancelLeavesTheListAlone)
{
    List({"a.indd", "b.indd"});
    // Cancel has to come first. The list is filled once, before the loop, so the OK pass can start
    // from a.indd and b.indd only because the cancelled pass left them alone.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        DialogScript script;
        script.Inspect([](IDialog& d) {
                  EXPECT_EQ(Shown(d), (Names{"a.indd", "b.indd"}));
                  EXPECT_EQ(Text(d, kBatchListCountWidgetID), "2");
              })
            .Click(kBatchListAddFilesWidgetID)
            .ChooseRow(kBatchListBoxWidgetID, 0)
            .Click(kBatchListRemoveWidgetID)
            .Inspect([](IDialog& d) {
                // Adding c.indd gives a, b, c, and removing row 0 leaves b and c. The count is 2
                // again as at the start, so the names have to be compared as well.
                EXPECT_EQ(Shown(d), (Names{"b.indd", "c.indd"}));
                EXPECT_EQ(Text(d, kBatchListCountWidgetID), "2");
            });
        if (ok)
            script.PressOK();
        else
            script.PressCancel();
        Run(kBatchListDialogRsrc, script, [&] { UI().ExpectFileChosen(File("c.indd")); });
        EXPECT_EQ(Listed(), ok ? (Names{"b.indd", "c.indd"}) : (Names{"a.indd", "b.indd"}));
        // The result tells the opener how the dialog was closed: 0 after OK, 1 after Cancel.
        EXPECT_EQ(GetDialogGlobals().batchListResult, ok ? 0 : 1);
    }
}

TEST_F(BatchListDialogTest, TheButtonsFollowTheListAndItsSelection)
{
    List({});
    Run(kBatchListDialogRsrc,
        DialogScript()
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Text(d, kBatchListCountWidgetID), "0");
                // These buttons need rows or a selected row to work on, so an empty list disables
                // them. The second group below either brings entries in or sets an option, and
                // stays usable.
                for (WidgetID w : {kBatchListRemoveWidgetID, kBatchListClearWidgetID, kBatchListSortWidgetID,
                                   kBatchListExportWidgetID, kBatchListMoveUpWidgetID, kBatchListMoveDownWidgetID})
                    EXPECT_FALSE(Enabled(d, w)) << w.Get();
                for (WidgetID w : {kBatchListAddFilesWidgetID, kBatchListScanFolderWidgetID, kBatchListImportWidgetID,
                                   kBatchListNoDuplicatesWidgetID, kBatchListSubfoldersWidgetID})
                    EXPECT_TRUE(Enabled(d, w)) << w.Get();
            })
            .Click(kBatchListAddFilesWidgetID)
            .Click(kBatchListAddFilesWidgetID)
            .Inspect([](IDialog& d) {
                // Two rows are listed now, but adding them selected neither. Clear and Sort need
                // just the rows, while Remove also needs a selection.
                EXPECT_TRUE(Enabled(d, kBatchListClearWidgetID));
                EXPECT_TRUE(Enabled(d, kBatchListSortWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchListRemoveWidgetID)) << "nothing selected";
            })
            .ChooseRow(kBatchListBoxWidgetID, 0)
            .Inspect([](IDialog& d) {
                EXPECT_TRUE(Enabled(d, kBatchListRemoveWidgetID));
                // Row 0 of two is selected: there is no row above it to change places with, but
                // there is one below.
                EXPECT_FALSE(Enabled(d, kBatchListMoveUpWidgetID));
                EXPECT_TRUE(Enabled(d, kBatchListMoveDownWidgetID));
            })
            .Click(kBatchListMoveDownWidgetID)
            .Inspect([](IDialog& d) {
                EXPECT_EQ(Shown(d), (Names{"y.indd", "x.indd"}));
                EXPECT_EQ(SelectedRow(d, kBatchListBoxWidgetID), 1) << "the moved row stays selected";
                EXPECT_TRUE(Enabled(d, kBatchListMoveUpWidgetID));
                EXPECT_FALSE(Enabled(d, kBatchListMoveDownWidgetID));
            })
            .Click(kBatchListClearWidgetID)
            .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kBatchListCountWidgetID), "0"); })
            .PressOK(),
        [&] {
            // The two clicks on Add Files take these answers in turn, so x.indd becomes row 0 and
            // y.indd row 1. The later move down relies on that order.
            UI().ExpectFileChosen(File("x.indd"));
            UI().ExpectFileChosen(File("y.indd"));
        });
    // OK stores an empty list too; clearing all rows is a valid edit and not treated as a cancel.
    EXPECT_TRUE(Listed().empty());
}

TEST_F(BatchListDialogTest, SortingAndDroppingDuplicates)
{
    // A.indd and a.indd differ in case only and stand in this order before the sort, so they must
    // come out in the same order, while b.indd moves from first to last.
    List({"b.indd", "A.indd", "a.indd"});
    Run(kBatchListDialogRsrc, DialogScript()
                                  .Click(kBatchListSortWidgetID)
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Shown(d), (Names{"A.indd", "a.indd", "b.indd"})) << "equal names keep their order";
                                  })
                                  .PressOK());
    EXPECT_EQ(Listed(), (Names{"A.indd", "a.indd", "b.indd"}));

    // Setting the check box works at once on the rows already listed: of A, B, A, C, B the first
    // A, the first B and C remain. It also holds for later additions, so choosing B.indd again
    // leaves three rows.
    List({"A.indd", "B.indd", "A.indd", "C.indd", "B.indd"});
    Run(kBatchListDialogRsrc, DialogScript()
                                  .SetCheckBox(kBatchListNoDuplicatesWidgetID, 2)
                                  .Inspect([](IDialog& d) { EXPECT_EQ(Shown(d), (Names{"A.indd", "B.indd", "C.indd"})); })
                                  .Click(kBatchListAddFilesWidgetID)
                                  .Inspect([](IDialog& d) { EXPECT_EQ(Shown(d), (Names{"A.indd", "B.indd", "C.indd"})); })
                                  .PressOK(),
        [&] { UI().ExpectFileChosen(File("B.indd")); });
    EXPECT_EQ(Listed(), (Names{"A.indd", "B.indd", "C.indd"}));
}

TEST_F(BatchListDialogTest, AddFilesTakesSeveralDocumentsAtOnce)
{
    struct Case {
        const char* why;
        bool noDuplicates;
        Names chosen;
        Names listed;
    };
    // In the second case the list starts with a and b. From c, a, d, c the a is dropped because it
    // is listed already and the last c because the first one has just been added, which leaves a,
    // b, c, d.
    const Case cases[] = {
        {"all of them, in the order chosen", false, {"c.indd", "a.indd", "d.indd", "c.indd"},
         {"a.indd", "b.indd", "c.indd", "a.indd", "d.indd", "c.indd"}},
        {"without duplicates", true, {"c.indd", "a.indd", "d.indd", "c.indd"}, {"a.indd", "b.indd", "c.indd", "d.indd"}},
        {"one file", false, {"e.indd"}, {"a.indd", "b.indd", "e.indd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        List({"a.indd", "b.indd"});
        Names paths;
        for (const std::string& name : c.chosen) paths.push_back(File(name));
        // The record of choosers keeps growing over the cases of this test, so the check below
        // compares with the count before the run, not with 1.
        const size_t choosersBefore = UI().FileChoosers().size();
        Run(kBatchListDialogRsrc,
            DialogScript()
                .SetCheckBox(kBatchListNoDuplicatesWidgetID, c.noDuplicates ? 2 : 0)
                .Click(kBatchListAddFilesWidgetID)
                .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, kBatchListCountWidgetID), std::to_string(c.listed.size())); })
                .PressOK(),
            [&] { UI().ExpectFilesChosen(paths); });
        EXPECT_EQ(Listed(), c.listed);
        // This is an ASSERT because back() on an empty record would be undefined. A difference of
        // exactly one also shows that a single chooser supplied all the files.
        ASSERT_EQ(UI().FileChoosers().size(), choosersBefore + 1);
        const auto& shown = UI().FileChoosers().back();
        EXPECT_TRUE(shown.multipleSelection);
        EXPECT_EQ(shown.title, "Add Documents");
        EXPECT_EQ(shown.filters, (Names{"Documents", "Templates", "All Documents"}));
    }
    // Cancelled: nothing is added.
    List({"a.indd"});
    Run(kBatchListDialogRsrc, DialogScript().Click(kBatchListAddFilesWidgetID).PressOK(), [&] { UI().ExpectChooserCancelled(); });
    EXPECT_EQ(Listed(), (Names{"a.indd"}));
}

TEST_F(BatchListDialogTest, ARowDraggedWithinTheListMovesThereAndStaysSelected)
{
    struct Case {
        int from, dropBefore;
        Names shown;
        int selected;
    };
    // The drop position counts rows while the dragged one is still in place. Moving down therefore
    // lands one lower than that number: from 0 before 3 gives 3 - 1 = 2. Moving up keeps it: from
    // 3 before 0 gives 0. From 1, both 1 and 2 mean the row's own place.
    const Case cases[] = {
        {0, 3, {"b.indd", "c.indd", "a.indd", "d.indd"}, 2},  // the first row below the third: third place
        {0, 4, {"b.indd", "c.indd", "d.indd", "a.indd"}, 3},  // below the last row
        {3, 0, {"d.indd", "a.indd", "b.indd", "c.indd"}, 0},
        {2, 1, {"a.indd", "c.indd", "b.indd", "d.indd"}, 1},
        {1, 1, {"a.indd", "b.indd", "c.indd", "d.indd"}, 1},  // dropped where it was
        {1, 2, {"a.indd", "b.indd", "c.indd", "d.indd"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " before " + std::to_string(c.dropBefore));
        List({"a.indd", "b.indd", "c.indd", "d.indd"});
        Run(kBatchListDialogRsrc, DialogScript()
                                      .DragRow(kBatchListBoxWidgetID, c.from, c.dropBefore)
                                      .Inspect([&](IDialog& d) {
                                          EXPECT_EQ(Shown(d), c.shown);
                                          EXPECT_EQ(SelectedRow(d, kBatchListBoxWidgetID), c.selected);
                                          EXPECT_EQ(Enabled(d, kBatchListMoveUpWidgetID), c.selected > 0);
                                      })
                                      .PressOK());
        EXPECT_EQ(Listed(), c.shown);
    }
    // A drag that starts below the rows, or a drop past the end, cannot be made.
    const std::pair<int, int> refused[] = {{4, 0}, {0, 5}, {-1, 2}};
    for (const auto& [from, dropBefore] : refused) {
        SCOPED_TRACE(std::to_string(from) + " before " + std::to_string(dropBefore));
        List({"a.indd", "b.indd", "c.indd", "d.indd"});
        // The script itself reports the impossible drag as a test failure. The macro catches it
        // and passes only if there is exactly one non-fatal failure whose text contains "has no".
        EXPECT_NONFATAL_FAILURE(Run(kBatchListDialogRsrc, DialogScript().DragRow(kBatchListBoxWidgetID, from, dropBefore).PressOK()),
                                "has no");
    }
}

TEST_F(BatchListDialogTest, AListSavedAndLoadedAgainAndAScannedFolder)
{
    List({"one.indd", "two.indd", "three.indd"});
    const std::string listFile = File("list.txt");
    // Clearing between export and import makes sure that the rows seen afterwards come from the
    // file and are not those that were there before.
    Run(kBatchListDialogRsrc,
        DialogScript()
            .Click(kBatchListExportWidgetID)
            .Click(kBatchListClearWidgetID)
            .Click(kBatchListImportWidgetID)
            .Inspect([](IDialog& d) { EXPECT_EQ(Shown(d), (Names{"one.indd", "two.indd", "three.indd"})); })
            .PressOK(),
        [&] {
            // The first answer is for the export and the second for the import, both naming the
            // same file.
            UI().ExpectFileChosen(listFile);
            UI().ExpectFileChosen(listFile);
        });
    // The saved form is one full path per line in list order, with a newline after the last one
    // too.
    EXPECT_EQ(ReadWholeFile(listFile), File("one.indd") + "\n" + File("two.indd") + "\n" + File("three.indd") + "\n");
    EXPECT_EQ(Listed(), (Names{"one.indd", "two.indd", "three.indd"}));

    // A folder with a subfolder: its files (not the hidden one) come in, the subfolder's only when asked.
    const std::filesystem::path folder = TempFolder() / "jobs";
    std::filesystem::create_directories(folder / "inner");
    for (const auto& name : {"jobs/p.indd", "jobs/.hidden.indd", "jobs/inner/q.indd"})
        WriteFileIn(TempFolder(), name, "x");
    for (bool subfolders : {false, true}) {
        SCOPED_TRACE(subfolders);
        // The pass before stored its result on OK, so without this the second pass would start
        // with p.indd already listed.
        List({});
        Run(kBatchListDialogRsrc,
            DialogScript().SetCheckBox(kBatchListSubfoldersWidgetID, subfolders ? 2 : 0).Click(kBatchListScanFolderWidgetID).PressOK(),
            [&] { UI().ExpectFolderChosen(folder.string()); });
        Names listed = Listed();
        // A folder is read in no guaranteed order, so the names are sorted before they are
        // compared.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, subfolders ? (Names{"p.indd", "q.indd"}) : (Names{"p.indd"}));
    }
}

}  // namespace

}  // namespace BatchListDialogTestFile
