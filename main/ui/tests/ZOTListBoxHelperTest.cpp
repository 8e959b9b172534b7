/*
 * Drives ZOTListBoxHelper against the list boxes of the fixture's dialog and checks rows, texts,
 * values, selection and refreshes. The helper finds its list box through an owner and a widget ID,
 * and each row holds an index into a table of 64-bit values, so the tests watch above all that
 * values stay with their rows through inserts, moves, removals and sorts. Many expectations are
 * read straight from the host's list interfaces so that the helper isn't checked only by itself.
 * Case tables that share one list run in order, each case starting from the rows the last one
 * left. The last two tests fill a modal dialog from State() and read the results back from there
 * after it closes.
 */
#include "common/widgets/ZOTListBoxHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/TestUIDriver.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/IDialogController.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "main/ui/SmallWidgets.h"
#include "main/ui/PopupHelpers.h"
#include "main/foundation/tests/WidgetHelperTestDialog.h"

namespace ZOTListBoxHelperTestFile {

using namespace whtest;

// ---- Tests

namespace {

// A row with a name and a value only: no icon and an empty value text.
RowInput Row(const char* name, uint64_t value)
{
    return RowInput{name, value, 0, ""};
}

// Adds readers for the whole list to the dialog fixture. They look at the dialog's list box, so a
// test has to open the dialog before it uses them.
class ZOTListBoxHelperTest : public WidgetHelperFixture {
protected:
    ZOTListBoxHelper Helper() const { return ZOTListBoxHelper(fDialog.get(), kLumenfieldPluginID, kList, WidgetID()); }
    // Reads the name cell of each row from the top, so one comparison covers both the number of
    // rows and their order.
    std::vector<std::string> Names(const ZOTListBoxHelper& list) const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.GetRowCount(); ++i)
            names.push_back(list.GetCellText(kListRowNameCellWidgetID, i).GetUTF8String());
        return names;
    }
    // The values in row order. A row without a value gives 0, just like a row whose value is 0.
    std::vector<uint64_t> Values(const ZOTListBoxHelper& list) const
    {
        std::vector<uint64_t> values;
        for (int32_t i = 0; i < list.GetRowCount(); ++i) values.push_back(list.GetRowData(i));
        return values;
    }
    // Asks the host's controller, not the helper, so that a selection made by the helper is
    // checked from outside. Without a list box the answer is an empty selection.
    std::vector<int32_t> Selection() const
    {
        InterfacePtr<IListBoxController> controller(Panel()->FindWidget(kList), IID_ILISTBOXCONTROLLER);
        return controller ? controller->GetSelectedItems() : std::vector<int32_t>{};
    }
    // The local reference ends with the call, so the pointer returned is good only as long as the
    // dialog lives.
    IListControlData* Rows() const
    {
        InterfacePtr<IListControlData> rows(Panel()->FindWidget(kList), IID_ILISTCONTROLDATA);
        return rows.get();  // the dialog keeps the list box
    }
};

TEST_F(ZOTListBoxHelperTest, WithoutOwnerOrListBoxEveryOperationIsNeutral)
{
    ASSERT_TRUE(OpenModeless());
    struct Case {
        const char* why;
        IPMUnknown* owner;
        WidgetID listBox;
    };
    // Three ways to end up without a list box: nothing to search in, nothing found, and a widget
    // found that lacks the list interfaces. All three must behave alike.
    const Case kCases[] = {
        {"null owner", nullptr, kList},
        {"owner without such a widget", fDialog.get(), kMissing},
        {"a widget that is no list box", fDialog.get(), kPopup},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ZOTListBoxHelper list(c.owner, kLumenfieldPluginID, c.listBox, WidgetID());
        list.AddRow(PMString("x"), kListRowNameCellWidgetID, -1);
        list.SetRowData(5, 0);
        list.SelectRow(0, true);
        list.MoveRow(0, 1, true);
        list.SortRowsByText(kListRowNameCellWidgetID, true);
        // Not switched on again in this test. If the call had reached the real list box, the check
        // of its updates at the end would fail.
        list.SuspendListUpdates(true);
        list.RemoveRow(0);
        list.RemoveAllRows();
        list.DeselectAllRows(true);
        // The neutral answers: no rows, -1 for a row, an empty text and 0 for a value. Callers can
        // use them without asking first whether there is a list.
        EXPECT_EQ(list.GetRowCount(), 0);
        EXPECT_EQ(list.GetSelectedRow(), -1);
        EXPECT_EQ(list.GetCellText(kListRowNameCellWidgetID, 0), PMString());
        EXPECT_EQ(list.SetCellText(PMString("y"), kListRowNameCellWidgetID, 0, true),
                  ZOTListBoxHelper::kCellTextNoList);
        EXPECT_EQ(list.GetRowData(0), 0u);
        EXPECT_EQ(list.FindRowByText(kListRowNameCellWidgetID, PMString("x")), -1);
        EXPECT_EQ(list.SelectRowsByText(kListRowNameCellWidgetID, PMString("x"), true), -1);
    }
    // The real list box was never touched.
    EXPECT_EQ(Rows()->Length(), 0);
    InterfacePtr<IListBoxAttributes> attributes(Panel()->FindWidget(kList), IID_ILISTBOXATTRIBUTES);
    EXPECT_TRUE(attributes->GetUpdates());
}

TEST_F(ZOTListBoxHelperTest, AddRowInsertsAtThePositionOrAppends)
{
    ASSERT_TRUE(OpenModeless());
    struct Case {
        const char* why;
        const char* name;
        int32_t position;
        WidgetID cell;
        std::vector<std::string> want;
    };
    // Positions count in the list as it stands: with one row, 1 is the end, while 1 in c, a, b
    // puts d between c and a. A position outside the list appends instead of failing. When the
    // text has no cell to go to, the row must not stay behind empty, so the last two cases leave
    // the six names as they were.
    const Case kCases[] = {
        {"the first row, position -1", "a", -1, kListRowNameCellWidgetID, {"a"}},
        {"position equal to the row count appends", "b", 1, kListRowNameCellWidgetID, {"a", "b"}},
        {"position 0 inserts at the top", "c", 0, kListRowNameCellWidgetID, {"c", "a", "b"}},
        {"a middle position inserts there", "d", 1, kListRowNameCellWidgetID, {"c", "d", "a", "b"}},
        {"far past the end appends", "e", 99, kListRowNameCellWidgetID, {"c", "d", "a", "b", "e"}},
        {"below -1 appends", "f", -7, kListRowNameCellWidgetID, {"c", "d", "a", "b", "e", "f"}},
        {"a text cell the row does not have adds nothing", "g", 0, kMissing, {"c", "d", "a", "b", "e", "f"}},
        {"the icon cell holds no text: nothing added", "h", 0, kListRowIconCellWidgetID,
         {"c", "d", "a", "b", "e", "f"}},
    };
    ZOTListBoxHelper list = Helper();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        list.AddRow(PMString(c.name), c.cell, c.position);
        EXPECT_EQ(Names(list), c.want);
    }
    // A list box without a row resource gets no rows.
    ZOTListBoxHelper bare(fDialog.get(), kLumenfieldPluginID, kBareList, WidgetID());
    bare.AddRow(PMString("x"), kListRowNameCellWidgetID, -1);
    EXPECT_EQ(bare.GetRowCount(), 0);
    // New rows carry no value even though the table has entries.
    list.SetRowData(42, 0);
    list.AddRow(PMString("i"), kListRowNameCellWidgetID, -1);
    // The table already has 42 as an entry, so a new row that pointed at the first entry from the
    // start would show 42 here instead of 0.
    EXPECT_EQ(list.GetRowData(list.GetRowCount() - 1), 0u);
    EXPECT_EQ(list.GetRowData(0), 42u);
}

TEST_F(ZOTListBoxHelperTest, ListUpdatesAreSuspendedWhileFilling)
{
    ASSERT_TRUE(OpenModeless());
    ZOTListBoxHelper list = Helper();
    // The count runs on from the opening of the dialog, so only the difference to this value says
    // anything.
    const int32_t before = Rows()->GetRefreshCount();
    list.SuspendListUpdates(true);
    for (const char* name : {"a", "b", "c"}) list.AddRow(PMString(name), kListRowNameCellWidgetID, -1);
    list.SetCellText(PMString("z"), kListRowNameCellWidgetID, 1, false);
    // Three added rows and one changed text, and no refresh yet. The changes themselves are made
    // at once; only the redrawing waits.
    EXPECT_EQ(Rows()->GetRefreshCount(), before);
    list.SuspendListUpdates(false);
    // One refresh stands for all four changes, which is the gain of suspending while a list is
    // filled.
    EXPECT_EQ(Rows()->GetRefreshCount(), before + 1);  // resuming refreshes once
    list.AddRow(PMString("d"), kListRowNameCellWidgetID, -1);
    EXPECT_EQ(Rows()->GetRefreshCount(), before + 2);  // each change refreshes
}

TEST_F(ZOTListBoxHelperTest, SetCellTextRejectsOnlyExactDuplicatesOfOtherRows)
{
    ASSERT_TRUE(OpenModeless());
    ZOTListBoxHelper list = Helper();
    for (const char* name : {"Alpha", "Beta", "Gamma"}) list.AddRow(PMString(name), kListRowNameCellWidgetID, -1);
    struct Case {
        const char* why;
        const char* text;
        WidgetID cell;
        int32_t row;
        bool reject;
        int16_t want;
        std::vector<std::string> names;
    };
    // The answers are 0 for a text written, -2 for a row or cell that isn't there or holds no
    // text, and -3 for a refused duplicate. The row being written is left out of the comparison,
    // or Beta could not be written into its own row. Only the same cell of the other rows counts:
    // Alpha is accepted in the value cell of row 2 although two name cells hold it.
    const Case kCases[] = {
        {"a row's own text written into it", "Beta", kListRowNameCellWidgetID, 1, true, 0, {"Alpha", "Beta", "Gamma"}},
        {"another row's text is refused and nothing changes", "Alpha", kListRowNameCellWidgetID, 2, true, -3,
         {"Alpha", "Beta", "Gamma"}},
        {"letter case makes a different text", "alpha", kListRowNameCellWidgetID, 2, true, 0,
         {"Alpha", "Beta", "alpha"}},
        {"without the flag a duplicate is allowed", "Alpha", kListRowNameCellWidgetID, 1, false, 0,
         {"Alpha", "Alpha", "alpha"}},
        {"a row past the end", "x", kListRowNameCellWidgetID, 3, true, -2, {"Alpha", "Alpha", "alpha"}},
        {"a negative row", "x", kListRowNameCellWidgetID, -1, false, -2, {"Alpha", "Alpha", "alpha"}},
        {"a cell the row does not have", "x", kMissing, 0, false, -2, {"Alpha", "Alpha", "alpha"}},
        {"a cell without text (the icon)", "x", kListRowIconCellWidgetID, 0, false, -2, {"Alpha", "Alpha", "alpha"}},
        {"the value cell is independent of the name cell", "Alpha", kListRowValueCellWidgetID, 2, true, 0,
         {"Alpha", "Alpha", "alpha"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(list.SetCellText(PMString(c.text), c.cell, c.row, c.reject), c.want);
        EXPECT_EQ(Names(list), c.names);
    }
    // The names alone would not show where the text of the last case went: it is in the value cell
    // of row 2 and in no other row's.
    EXPECT_EQ(list.GetCellText(kListRowValueCellWidgetID, 2), PMString("Alpha"));
    EXPECT_EQ(list.GetCellText(kListRowValueCellWidgetID, 0), PMString());
    EXPECT_EQ(list.GetCellText(kListRowIconCellWidgetID, 0), PMString());
}

TEST_F(ZOTListBoxHelperTest, RowValuesFollowTheirRows)
{
    ASSERT_TRUE(OpenModeless());
    ZOTListBoxHelper list = Helper();
    for (const char* name : {"a", "b", "c", "d"}) list.AddRow(PMString(name), kListRowNameCellWidgetID, -1);
    // Row 2 is left without a value on purpose, so that the cases also carry an unset row through
    // each change.
    list.SetRowData(10, 0);
    list.SetRowData(11, 1);
    // With all bits set, a value cut to 32 bits on the way would show up at once.
    list.SetRowData(0xFFFF'FFFF'FFFF'FFFFull, 3);  // all 64 bits are kept
    struct Case {
        const char* why;
        std::function<void()> act;
        std::vector<std::string> names;
        std::vector<uint64_t> values;
    };
    // A move takes the row out first and counts the target in what is left: b, c, d without b is
    // c, d, and position 2 puts b at the end. Row numbers shift from case to case, so the 7 set at
    // row 2 replaces the 11 that b brought along from row 1 of the first list. Rows 3 and 4 in the
    // cases that do nothing are each one past the end at that moment.
    const Case kCases[] = {
        {"values as set; a row never given one reads 0", [] {}, {"a", "b", "c", "d"},
         {10, 11, 0, 0xFFFF'FFFF'FFFF'FFFFull}},
        {"removing row 0 leaves the former row 1 its value", [&] { list.RemoveRow(0); }, {"b", "c", "d"},
         {11, 0, 0xFFFF'FFFF'FFFF'FFFFull}},
        {"removing a row outside the list does nothing", [&] { list.RemoveRow(3); }, {"b", "c", "d"},
         {11, 0, 0xFFFF'FFFF'FFFF'FFFFull}},
        {"a moved row keeps its value", [&] { list.MoveRow(0, 2, false); }, {"c", "d", "b"},
         {0, 0xFFFF'FFFF'FFFF'FFFFull, 11}},
        {"moving to -1 appends", [&] { list.MoveRow(0, -1, false); }, {"d", "b", "c"},
         {0xFFFF'FFFF'FFFF'FFFFull, 11, 0}},
        {"values stay with their rows when a row is inserted above",
         [&] { list.AddRow(PMString("e"), kListRowNameCellWidgetID, 0); },
         {"e", "d", "b", "c"}, {0, 0xFFFF'FFFF'FFFF'FFFFull, 11, 0}},
        {"setting again replaces the value", [&] { list.SetRowData(7, 2); }, {"e", "d", "b", "c"},
         {0, 0xFFFF'FFFF'FFFF'FFFFull, 7, 0}},
        {"setting a row outside the list does nothing", [&] { list.SetRowData(9, 4); }, {"e", "d", "b", "c"},
         {0, 0xFFFF'FFFF'FFFF'FFFFull, 7, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The actions hold the list by reference and run here, not when the table is built, so
        // each one sees the rows left by the case before.
        c.act();
        EXPECT_EQ(Names(list), c.names);
        EXPECT_EQ(Values(list), c.values);
    }
    // A copy sees the same list and resolves the same rows.
    const ZOTListBoxHelper copy = list;
    // Rows and values belong to the list box, not to the helper object, so helpers can be copied
    // or made again at will.
    EXPECT_EQ(Values(copy), Values(list));
    // A row outside the list answers 0, which a caller can't tell from a stored 0.
    EXPECT_EQ(list.GetRowData(-1), 0u);
    EXPECT_EQ(list.GetRowData(4), 0u);

    // RemoveAllRows empties the table: a new row pointed at an old entry reads 0.
    list.RemoveAllRows();
    EXPECT_EQ(list.GetRowCount(), 0);
    list.AddRow(PMString("new"), kListRowNameCellWidgetID, -1);
    // The number kept in the row itself: the index of its value in the table, read here without
    // the helper.
    InterfacePtr<IIntData> index(Rows()->GetRow(0), IID_IINTDATA);
    ASSERT_TRUE(index);
    // Points the row at the first entry by hand. If the entries of the removed rows were still
    // there, the next line would read an old value instead of 0.
    index->Set(0);
    EXPECT_EQ(list.GetRowData(0), 0u);
    // Storing a value now makes the first entry of the emptied table, so the index is 0 again and
    // the row reads 5.
    list.SetRowData(5, 0);
    EXPECT_EQ(list.GetRowData(0), 5u);
    EXPECT_EQ(index->Get(), 0);  // the first entry of the emptied table
}

TEST_F(ZOTListBoxHelperTest, FindSelectAndMoveRowsByText)
{
    ASSERT_TRUE(OpenModeless());
    ZOTListBoxHelper list = Helper();
    // Two equal names and one that differs only in case, so that first match, last match and
    // letter case each give a different row.
    for (const char* name : {"x", "y", "x", "X"}) list.AddRow(PMString(name), kListRowNameCellWidgetID, -1);
    // The search goes from the top and stops at the first match; X is found only at row 3 because
    // case counts. This differs from the sort by header click, which ignores it.
    EXPECT_EQ(list.FindRowByText(kListRowNameCellWidgetID, PMString("x")), 0);
    EXPECT_EQ(list.FindRowByText(kListRowNameCellWidgetID, PMString("X")), 3);
    EXPECT_EQ(list.FindRowByText(kListRowNameCellWidgetID, PMString("z")), -1);
    EXPECT_EQ(list.FindRowByText(kMissing, PMString("x")), -1);

    // Every match is selected (the list allows several), the last is answered.
    EXPECT_EQ(list.SelectRowsByText(kListRowNameCellWidgetID, PMString("x"), false), 2);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{0, 2}));
    // The first selected row, 0, while SelectRowsByText just answered 2, the last match. With
    // several rows selected the two can't be used for each other.
    EXPECT_EQ(list.GetSelectedRow(), 0);
    EXPECT_EQ(list.SelectRowsByText(kListRowNameCellWidgetID, PMString("none"), false), -1);
    EXPECT_EQ(list.SelectRowsByText(kMissing, PMString("x"), false), -1);

    list.DeselectAllRows(false);
    EXPECT_EQ(list.GetSelectedRow(), -1);
    list.SelectRow(1, false);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{1}));

    // A move with select: the moved row ends selected alone, updates on again, observers told.
    list.SetRowData(77, 3);
    // Clears what the earlier selections reported, so that only the move is left in the list.
    State().events.clear();
    list.MoveRow(3, 0, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"X", "x", "y", "x"}));
    EXPECT_EQ(list.GetRowData(0), 77u);
    EXPECT_EQ(Selection(), (std::vector<int32_t>{0}));
    // The move takes a row out, puts it back and selects it, yet the observer hears of it once.
    EXPECT_EQ(State().events, (std::vector<std::string>{"rows"}));
    InterfacePtr<IListBoxAttributes> attributes(Panel()->FindWidget(kList), IID_ILISTBOXATTRIBUTES);
    EXPECT_TRUE(attributes->GetUpdates());
    // A row that is not there is not moved, and updates stay on.
    list.MoveRow(9, 0, true);
    // The missing row must be noticed before the list is touched; the names and the updates are
    // both as before.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"X", "x", "y", "x"}));
    EXPECT_TRUE(attributes->GetUpdates());
}

TEST_F(ZOTListBoxHelperTest, HeaderClicksSortTheDialogsListKeepingValuesAndTheSelectedPosition)
{
    struct Case {
        const char* why;
        std::vector<RowInput> rows;
        std::string select;
        int clicks;
        std::vector<std::string> names;
        std::vector<uint64_t> values;
        int32_t selected;
    };
    // The sort moves the rows with their values but puts the selection back by number. With c
    // selected at row 0, the list a, b, c still has row 0 selected, which now is a. The second
    // click turns the order around, so A, b, c with 2, 1, 3 becomes c, b, A with 3, 1, 2.
    const Case kCases[] = {
        {"ascending ignores letter case", {Row("b", 1), Row("A", 2), Row("c", 3)}, "b", 1, {"A", "b", "c"},
         {2, 1, 3}, 0},
        {"a second click sorts descending", {Row("b", 1), Row("A", 2), Row("c", 3)}, "b", 2, {"c", "b", "A"},
         {3, 1, 2}, 0},
        {"the selection stays at its position, not with its row", {Row("c", 1), Row("a", 2), Row("b", 3)}, "c", 1,
         {"a", "b", "c"}, {2, 3, 1}, 0},
        {"no selection stays none", {Row("d", 4), Row("a", 1), Row("c", 3), Row("b", 2)}, "", 1, {"a", "b", "c", "d"},
         {1, 2, 3, 4}, -1},
        {"a list of one row is unchanged", {Row("only", 9)}, "only", 1, {"only"}, {9}, 0},
        {"an empty list stays empty", {}, "", 1, {}, {}, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // State() is shared by all rounds, so it is emptied before the rows and the selection of
        // this case go in. Both must be there before the dialog opens.
        State().Reset();
        State().rows = c.rows;
        State().selectName = c.select;
        DialogScript script;
        for (int i = 0; i < c.clicks; ++i) script.Click(kNameHeader);
        script.PressOK();
        // The script has to be waiting before the dialog opens, because a modal dialog is answered
        // from it while it runs.
        UI().ExpectDialog(kTestDialogRsrc, script);
        InterfacePtr<IDialog> dialog = MakeDialog(IDialog::kModal);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();
        EXPECT_EQ(dialog->GetOutcome(), IDialog::kConfirmed);
        // Stops the test if OK was not applied, since the names, values and selection below would
        // then not come from this dialog.
        ASSERT_TRUE(State().applied);
        EXPECT_EQ(State().names, c.names);
        EXPECT_EQ(State().values, c.values);
        EXPECT_EQ(State().selected, c.selected);
        EXPECT_EQ(State().headerClicks, c.clicks);
        // Lets go of the list kept in State() while this round's dialog still exists, so that the
        // next round doesn't start with a list of a dialog that is gone.
        State().list.reset();
    }
    UI().ExpectAllAnswered();
}

TEST_F(ZOTListBoxHelperTest, RowsChosenByTheUserAndIconsSetByTheController)
{
    // Each row gives a name, a value, the icon's resource ID and the text of the value cell.
    State().rows = {{"one", 1, 301, "first"}, {"two", 2, 302, "second"}};
    // The steps run in order: the rows are looked at as the controller filled them, then row 1 is
    // chosen, then OK is pressed. The expectations inside the function are therefore checked while
    // the dialog is open.
    UI().ExpectDialog(kTestDialogRsrc, DialogScript()
                                           .Inspect([](IDialog& d) {
                                               const ZOTListBoxHelper list(&d, kLumenfieldPluginID, kList, WidgetID());
                                               EXPECT_EQ(list.GetCellText(kListRowValueCellWidgetID, 1),
                                                         PMString("second"));
                                               InterfacePtr<IListControlData> rows(
                                                   d.GetDialogPanel()->FindWidget(kList), IID_ILISTCONTROLDATA);
                                               // The icon cell holds no text, so the helper's
                                               // GetCellText can't show it. The row's own panel
                                               // gives the cell, and its resource ID tells which
                                               // icon was set.
                                               InterfacePtr<IPanelControlData> cells(rows->GetRow(1),
                                                                                     IID_IPANELCONTROLDATA);
                                               EXPECT_EQ(cells->FindWidget(kListRowIconCellWidgetID)->GetRsrcID(), 302);
                                           })
                                           .ChooseRow(kList, 1)
                                           .PressOK());
    InterfacePtr<IDialog> dialog = MakeDialog(IDialog::kModal);
    ASSERT_TRUE(dialog);
    dialog->Open();
    dialog->WaitForDialog();
    // The row chosen in the script, counted from 0, arrives as the selection after OK; the values
    // come back in the order they were given.
    EXPECT_EQ(State().selected, 1);
    EXPECT_EQ(State().values, (std::vector<uint64_t>{1, 2}));
    UI().ExpectAllAnswered();
}

}  // namespace

}  // namespace ZOTListBoxHelperTestFile
