// The field names dialog driven as a user drives it: rows by field number with gaps, the number and letter
// labels, adding, inserting, deleting, renaming and clearing rows, the limit of 1,500 rows, saving on OK, and
// the rebuild of the variable links from the names.
#include "main/dialogs/FieldNamesDialog.h"

#include <string>
#include <utility>
#include <vector>

#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/ui/FieldRowLabel.h"
#include "main/ui/GetNameDialog.h"

namespace FieldNamesDialogTestFile {

namespace {

using Names = std::vector<std::string>;
using Table = std::vector<std::pair<int, std::string>>;

// Runs the field names dialog from scripted clicks on a definition named Mailing and checks both
// what the open dialog shows and what the definition holds afterwards. A test fills the table
// through Define, gives RunNames a script of clicks and Inspect steps, then reads the result back
// through StoredTable and Links. Dialogs and alerts that open on top are queued in the queueMore
// callback, in the order in which the clicks raise them. SetUp makes the definition current and
// gives the dialog globals the address of fOpenerFlag, through which the tests see whether the
// opener was told of a change.
class FieldNamesDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // code below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_NE(MakeCurrent("Mailing"), nullptr);
        GetDialogGlobals().fieldNamesOpenerFlag = &fOpenerFlag;
    }
    // Looks the definition up by name at each call instead of keeping a pointer. The callers
    // dereference the result at once, so Mailing must exist by then, which SetUp asserts.
    static RecordDefinition* Stored()
    {
        RecordDefinition* d = nullptr;
        FindRecordDefinition(P("Mailing").data(), &d, 0);
        return d;
    }
    // Adds the entries in the order given, without sorting, so a test can set up a table whose
    // order differs from its field numbers. A failed assertion ends Define, not the calling test.
    static void Define(const Table& table)
    {
        for (const auto& [number, name] : table)
            ASSERT_TRUE(InsertFieldName(Stored(), static_cast<int16_t>(number), P(name).data()));
    }
    // The stored table as {number, name} in the table's order.
    static Table StoredTable()
    {
        Table table;
        for (const FieldNameEntry& entry : Stored()->fieldNames) {
            // A length byte of 0 is an empty Pascal string and marks the end of the used entries.
            if (entry.name[0] == 0) break;
            table.emplace_back(entry.fieldNumber, ::TextOf(entry.name));
        }
        return table;
    }
    // Gives each link as "name=field" in the order of the set, for example "Old=Gone", so one
    // comparison covers names, fields and order.
    static Names Links()
    {
        Names names;
        RecordDefinition* d = Stored();
        for (int32_t i = 0; i < CountExtractionRecords(d); ++i) {
            ExtractionRecord* link = nullptr;
            if (GetExtractionRecordAt(d, i, &link, 0) == 0 && link)
                names.push_back(::TextOf(link->name) + "=" + ::TextOf(link->field));
        }
        return names;
    }
    static Names NameCells(IDialog& d) { return Rows(d, kFieldNamesListWidgetID, kFieldNameCellWidgetID); }
    static Names NumberCells(IDialog& d) { return Rows(d, kFieldNamesListWidgetID, kFieldNumberCellWidgetID); }
    void RunNames(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        Run(kFieldNamesDialogRsrc, std::move(script), queueMore);
    }
    // Queues the answer to one renaming dialog: type the name, press OK. It has to be called from
    // queueMore, once for each click on the rename button that the script makes.
    void ExpectRename(const std::string& name)
    {
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameEditWidgetID, name).PressOK());
    }
    int16_t fOpenerFlag = 0;
};

// Rows are placed by field number, not by table order: the highest number, 5, gives five rows, and
// 1, 3 and 4 stay empty. Saving writes just the named rows, now sorted by number, and without an
// edit neither the edited mark nor the opener's flag is set.
TEST_F(FieldNamesDialogTest, RowsFollowTheFieldNumbersWithGapsAndAnUnchangedSaveWritesTheSameTable)
{
    Define({{5, "E"}, {2, "B"}, {0, "Zero"}});
    RunNames(DialogScript()
                 .Inspect([](IDialog& d) {
                     EXPECT_EQ(NameCells(d), (Names{"", "B", "", "", "E"}));
                     EXPECT_EQ(NumberCells(d), (Names{"1", "2", "3", "4", "5"}));
                     EXPECT_EQ(SelectedRow(d, kFieldNamesListWidgetID), 0);
                     EXPECT_EQ(Text(d, kFieldNamesCountWidgetID), "5");
                     EXPECT_EQ(Text(d, kFieldNamesDefinitionWidgetID), "Mailing");
                     EXPECT_TRUE(Enabled(d, kRenameNameWidgetID));
                     EXPECT_TRUE(Enabled(d, kAddNameWidgetID));
                 })
                 .PressOK());
    EXPECT_EQ(StoredTable(), (Table{{2, "B"}, {5, "E"}})) << "a field number of 0 names no row";
    EXPECT_EQ(GetDialogGlobals().fieldNamesEdited, 0);
    EXPECT_EQ(fOpenerFlag, 0);
}

// Deleting the empty row of field 1 moves all rows below it up by one, so B goes from field 2 to 1
// and E from 5 to 4.
TEST_F(FieldNamesDialogTest, DeletingTheFirstRowRenumbersTheFieldsOnSave)
{
    Define({{2, "B"}, {5, "E"}});
    RunNames(DialogScript()
                 .ChooseRow(kFieldNamesListWidgetID, 0)
                 .Click(kDeleteNameWidgetID)
                 .Inspect([](IDialog& d) {
                     EXPECT_EQ(NameCells(d), (Names{"B", "", "", "E"}));
                     EXPECT_EQ(SelectedRow(d, kFieldNamesListWidgetID), 0);
                     EXPECT_EQ(Text(d, kFieldNamesCountWidgetID), "4");
                 })
                 .ChooseRow(kFieldNamesListWidgetID, 3)
                 .Click(kDeleteNameWidgetID)
                 .Inspect([](IDialog& d) { EXPECT_EQ(SelectedRow(d, kFieldNamesListWidgetID), 2) << "the new last row"; })
                 .Click(kAddNameWidgetID)
                 .Click(kRenameNameWidgetID)
                 .PressOK(),
             [&] { ExpectRename("E"); });
    EXPECT_EQ(StoredTable(), (Table{{1, "B"}, {4, "E"}}));
    EXPECT_EQ(GetDialogGlobals().fieldNamesEdited, 1);
}

// The inserted row takes the place of the selected one and pushes B from field 2 to 3. With the
// list emptied there is no selection left, yet inserting still gives one unnamed row.
TEST_F(FieldNamesDialogTest, InsertAddsAtTheSelectionAndRemoveAllEmptiesTheList)
{
    Define({{1, "A"}, {2, "B"}});
    RunNames(DialogScript()
                 .ChooseRow(kFieldNamesListWidgetID, 1)
                 .Click(kInsertNameWidgetID)
                 .Inspect([](IDialog& d) {
                     EXPECT_EQ(NameCells(d), (Names{"A", "", "B"}));
                     EXPECT_EQ(SelectedRow(d, kFieldNamesListWidgetID), 1);
                     EXPECT_EQ(NumberCells(d), (Names{"1", "2", "3"}));
                 })
                 .Click(kRemoveAllNamesWidgetID)
                 .Inspect([](IDialog& d) {
                     EXPECT_TRUE(NameCells(d).empty());
                     EXPECT_EQ(Text(d, kFieldNamesCountWidgetID), "0");
                     EXPECT_FALSE(Enabled(d, kRenameNameWidgetID));
                 })
                 .Click(kInsertNameWidgetID)
                 .Inspect([](IDialog& d) { EXPECT_EQ(NameCells(d), (Names{""})); })
                 .PressCancel());
    EXPECT_EQ(StoredTable(), (Table{{1, "A"}, {2, "B"}})) << "Cancel stores nothing";
    EXPECT_EQ(GetDialogGlobals().fieldNamesEdited, 0);
}

TEST_F(FieldNamesDialogTest, RenamingToTheNameOfAnotherRowIsRefused)
{
    Define({{1, "Code"}, {2, "Name"}});
    RunNames(DialogScript()
                 .ChooseRow(kFieldNamesListWidgetID, 1)
                 .Click(kRenameNameWidgetID)
                 .Inspect([](IDialog& d) { EXPECT_EQ(NameCells(d), (Names{"Code", "Name"})); })
                 .Click(kAddNameWidgetID)
                 .Click(kAddNameWidgetID)
                 .Inspect([](IDialog& d) { EXPECT_EQ(NameCells(d), (Names{"Code", "Name", "", ""})) << "empty rows may repeat"; })
                 .ChooseRow(kFieldNamesListWidgetID, 0)
                 .Click(kRenameNameWidgetID)
                 .PressOK(),
             [&] {
                 // The queue follows the clicks: the refused rename of row 1, the alert it causes,
                 // then the accepted rename of row 0. The two empty rows added in between are not
                 // stored.
                 ExpectRename("Code");
                 UI().ExpectAlert("Another field has this name already.", 1);
                 ExpectRename("Key");
             });
    UI().ExpectAllAnswered();
    EXPECT_EQ(StoredTable(), (Table{{1, "Key"}, {2, "Name"}}));
}

// Two names are enough to fill the list, as the highest number alone sets the row count. Deleting
// the empty row of field 4 leaves 1,499 rows, which enables both buttons again and moves Last to
// number 1499.
TEST_F(FieldNamesDialogTest, WithFifteenHundredRowsNoneCanBeAdded)
{
    Define({{1, "First"}, {1500, "Last"}});
    RunNames(DialogScript()
                 .Inspect([](IDialog& d) {
                     EXPECT_EQ(Text(d, kFieldNamesCountWidgetID), "1500");
                     EXPECT_FALSE(Enabled(d, kAddNameWidgetID));
                     EXPECT_FALSE(Enabled(d, kInsertNameWidgetID));
                 })
                 .ChooseRow(kFieldNamesListWidgetID, 3)
                 .Click(kDeleteNameWidgetID)
                 .Inspect([](IDialog& d) {
                     EXPECT_TRUE(Enabled(d, kAddNameWidgetID));
                     EXPECT_TRUE(Enabled(d, kInsertNameWidgetID));
                 })
                 .PressOK());
    EXPECT_EQ(StoredTable(), (Table{{1, "First"}, {1499, "Last"}}));
}

TEST_F(FieldNamesDialogTest, RowLabelsAreNumbersOrLetters)
{
    // Rows count from 0. From 26 on the first letter is row / 26 - 1 and the second row % 26: 701
    // gives 25 and 25, "ZZ". Row 702 gives 26 and 0, and as no third letter is added, the first
    // becomes the character after Z, "[".
    const std::pair<int32_t, std::string> kLetters[] = {
        {0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "[A"},
    };
    for (const auto& [row, label] : kLetters) {
        EXPECT_EQ(FieldRowLabel(row, true).GetUTF8String(), label) << row;
        EXPECT_EQ(FieldRowLabel(row, false).GetUTF8String(), std::to_string(row + 1)) << row;
    }
    // One name at number 28 makes 28 rows, just enough to reach the two-letter labels at rows 26
    // and 27.
    Define({{28, "AB"}});
    RunNames(DialogScript()
                 .SetCheckBox(kLetterLabelsWidgetID, 2)
                 .Inspect([](IDialog& d) {
                     const Names numbers = NumberCells(d);
                     // Guards the fixed indexes below; a shorter list ends this step instead of
                     // reading past its end.
                     ASSERT_EQ(numbers.size(), 28u);
                     EXPECT_EQ(numbers[0], "A");
                     EXPECT_EQ(numbers[26], "AA");
                     EXPECT_EQ(numbers[27], "AB");
                 })
                 .SetCheckBox(kLetterLabelsWidgetID, 0)
                 .Inspect([](IDialog& d) { EXPECT_EQ(NumberCells(d)[27], "28"); })
                 .PressCancel());
}

TEST_F(FieldNamesDialogTest, MakingLinksReplacesTheLinksByOnePerNamedRowAtOnce)
{
    Define({{1, "Code"}, {3, "Town"}});
    bool outOfMemory = false;
    ExtractionRecord* old = InsertNewExtractionRecord(fSet, Stored(), P("Old").data(), &outOfMemory);
    ASSERT_NE(old, nullptr);
    Put(old->field, "Gone");

    // No: nothing happens.
    RunNames(DialogScript().Click(kMakeLinksWidgetID).PressCancel(),
             [&] { UI().ExpectAlert("one link per named field", 2); });
    EXPECT_EQ(Links(), (Names{"Old=Gone"}));
    EXPECT_EQ(fOpenerFlag, 0);

    // Yes: the rows as edited so far become the names and the links; Cancel keeps both.
    RunNames(DialogScript()
                 .Click(kAddNameWidgetID)
                 .Click(kRenameNameWidgetID)
                 .Click(kMakeLinksWidgetID)
                 .PressCancel(),
             [&] {
                 // The rename comes first in the queue because its button is clicked before the
                 // one that makes the links.
                 ExpectRename("Price");
                 UI().ExpectAlert("one link per named field", 1);
             });
    // The old link is gone, and the links come out by name although the field numbers are 1, 4 and
    // 3.
    EXPECT_EQ(Links(), (Names{"Code=Code", "Price=Price", "Town=Town"}));
    EXPECT_EQ(StoredTable(), (Table{{1, "Code"}, {4, "Price"}, {3, "Town"}})) << "the set keeps names in their order";
    // The flag is set although the dialog was cancelled, since the definition had already changed
    // by then.
    EXPECT_EQ(fOpenerFlag, 1);
}

// The one row left has no name, so even after Yes there is nothing to link. The error comes before
// anything is stored, and the table keeps Town although the list on show was emptied.
TEST_F(FieldNamesDialogTest, MakingLinksWithoutANamedRowIsAnError)
{
    Define({{3, "Town"}});
    RunNames(DialogScript()
                 .Click(kRemoveAllNamesWidgetID)
                 .Click(kAddNameWidgetID)
                 .Click(kMakeLinksWidgetID)
                 .PressCancel(),
             [&] {
                 UI().ExpectAlert("one link per named field", 1);
                 UI().ExpectAlert("No field has a name to make a variable link from.", 1);
             });
    UI().ExpectAllAnswered();
    EXPECT_EQ(StoredTable(), (Table{{3, "Town"}}));
    EXPECT_EQ(fOpenerFlag, 0);
}

}  // namespace

}  // namespace FieldNamesDialogTestFile
