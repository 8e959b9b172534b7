// Variable tables at run time over tables of two columns whose cells say which rows must match: the criteria
// judge a row by all or by some of its cells, runs of matching rows are deleted where the first action allows,
// and a run that is the whole body of the table takes the table with it.
#include "main/merge/VarTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace VarTablesTestFile {

namespace {

// Builds tables in a story, runs ApplyVarTables over it and compares the rows that remain. SetUp
// makes a fresh story for each test, Table() anchors a filled two-column table in it and can
// attach a record of one criterion and one action, and Rows() reads the cells back in the same
// "left|right" form, so input and result compare directly. The flag behind TableChangedFlag()
// outlives a single call, so tests that check it clear it before each run. Loops that reuse the
// story need the previous table gone before they anchor the next at position 0.
class VarTablesTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        builder = std::make_unique<DocumentBuilder>();
        // The text is 12 characters long, so 0 is its start, 7 the start of the second paragraph
        // and 12 its end; the tests anchor tables at these positions.
        ASSERT_EQ(TextCmdUtils::NewStory(builder->Document(), PMString("before\rafter"), &story), kSuccess);
        TableChangedFlag() = 0;
    }
    void TearDown() override
    {
        // The builder goes before the base is torn down; left to the member's destructor, the
        // document would outlive what the base fixture provides.
        builder.reset();
        MainDocumentTest::TearDown();
    }

    // A table anchored at the position with a row per entry, cells split at '|', and the record when given.
    UIDRef Table(int32_t position, const std::vector<std::string>& rows, int32_t criterion, int32_t action,
                 const char* arg = "", int32_t headerRows = 0)
    {
        UIDRef table;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(TextCmdUtils::NewTable(story, position, static_cast<int32_t>(rows.size()), 2, &table), kSuccess);
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        for (size_t r = 0; r < rows.size(); ++r) {
            // Each entry needs its bar: without one, npos + 1 wraps to 0 and both cells would get
            // the whole text. "|" gives two empty cells.
            const size_t bar = rows[r].find('|');
            const std::string cells[2] = {rows[r].substr(0, bar), rows[r].substr(bar + 1)};
            for (int32_t c = 0; c < 2; ++c) {
                // An empty cell is left as NewTable made it, while " " or a tab is really
                // inserted, so blank rows of both sorts can be built.
                if (cells[c].empty()) continue;
                const UIDRef cell(builder->DB(), model->GetCellAt(static_cast<int32_t>(r), c)->story);
                EXPECT_EQ(TextCmdUtils::InsertText(cell, 0, PMString(cells[c])), kSuccess);
            }
        }
        // Header rows are counted among the given rows, not added to them: three entries with
        // headerRows 1 make one header row and two body rows.
        if (headerRows > 0) {
            EXPECT_EQ(TextCmdUtils::SetTableRowRange(table, headerRows, 0), kSuccess);
        }
        // A negative criterion leaves the table without a record, for tests that need a plain
        // table or write the record themselves.
        if (criterion >= 0) {
            VarTableAttrRec record;
            record.criteria = {{criterion, PMString(arg), 0}};
            record.actions = {{action, PMString(), 0}};
            EXPECT_EQ(WriteVarTableAttrRec(table, &record), 0);
        }
        return table;
    }
    // The rows as "left|right"; {"(gone)"} when the table no longer exists.
    std::vector<std::string> Rows(const UIDRef& table) const
    {
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        // The reference may name a table that ApplyVarTables has deleted, so both checks come
        // before the model is used.
        if (!table.ExistsInDB() || !model) return {"(gone)"};
        std::vector<std::string> rows;
        for (int32_t r = 0; r < model->GetRowCount(); ++r) {
            std::string row;
            for (int32_t c = 0; c < 2; ++c) {
                InterfacePtr<ITextModel> text(UIDRef(builder->DB(), model->GetCellAt(r, c)->story), IID_ITEXTMODEL);
                const std::string all = text->GetAllText().GetUTF8String();
                // The text of a cell ends with a paragraph return, which is cut off here; an
                // untouched cell thus reads as an empty string.
                row += (c ? "|" : "") + all.substr(0, all.size() - 1);
            }
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<DocumentBuilder> builder;
    UIDRef story;
};

// Rows are named by their expected fate; "-" cells are filled, empty cells blank.
const std::vector<std::string> kMiddleRun = {"a|b", "c|d", "|", " |\t", "|", "e|f"};

TEST_F(VarTablesTest, ARunIsDeletedWhereTheFirstActionAllowsIt)
{
    struct Case {
        const char* why;
        std::vector<std::string> rows;
        int32_t action;
        std::vector<std::string> after;
    };
    // In kMiddleRun rows 2 to 4 of 0 to 5 are blank, the one with a space and a tab included. The
    // run neither starts at row 0 nor ends at row 5, so actions 1 and 2 leave it, while action 4
    // leaves rows 0, 1 and 5.
    const Case cases[] = {
        {"action 4 deletes a middle run in one", kMiddleRun, 4, {"a|b", "c|d", "e|f"}},
        {"action 1 needs the run at the top", kMiddleRun, 1, kMiddleRun},
        {"action 2 needs the run at the bottom", kMiddleRun, 2, kMiddleRun},
        {"action 1 with the run at the top", {"|", "|", "a|b"}, 1, {"a|b"}},
        {"action 2 with the run at the bottom", {"a|b", "|", "|"}, 2, {"a|b"}},
        {"action 3 with the run at the top", {"|", "a|b", "c|d"}, 3, {"a|b", "c|d"}},
        {"action 3 with the run at the bottom", {"a|b", "c|d", "|"}, 3, {"a|b", "c|d"}},
        {"action 3 leaves a middle run", {"a|b", "|", "c|d"}, 3, {"a|b", "|", "c|d"}},
        {"two runs go as two deletions", {"a|b", "|", "c|d", "e|f", "|", "g|h"}, 4, {"a|b", "c|d", "e|f", "g|h"}},
        {"an unknown action deletes nothing", {"|", "|", "a|b"}, 7, {"|", "|", "a|b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cleared for each case, or the 1 left by a case that deleted rows would fail a later one
        // that deletes nothing.
        TableChangedFlag() = 0;
        const UIDRef table = Table(0, c.rows, 1, c.action);
        EXPECT_EQ(ApplyVarTables(story), 0);
        EXPECT_EQ(Rows(table), c.after);
        // The flag is expected just where rows went, so a case whose rows stay as they were also
        // checks that no change is reported.
        EXPECT_EQ(TableChangedFlag(), c.after != c.rows ? 1 : 0);
        ASSERT_EQ(TextCmdUtils::DeleteText(story, 0, 1), kSuccess);  // the next case has a table of its own
    }
}

TEST_F(VarTablesTest, CriteriaJudgeARowByAllOrSomeOfItsCells)
{
    struct Case {
        const char* why;
        int32_t criterion;
        const char* arg;
        std::vector<std::string> after;
    };
    // Action 4 takes runs wherever they lie, so the outcome depends on the criterion alone.
    // Criterion 2 matches rows 1 and 2, criterion 4 with "key" matches rows 3 and 4, and each pair
    // goes as one run.
    const std::vector<std::string> rows = {"x|y", "|y", "|", "key|a key", "key|b"};
    const Case cases[] = {
        {"1: every cell blank", 1, "", {"x|y", "|y", "key|a key", "key|b"}},
        {"2: some cell blank", 2, "", {"x|y", "key|a key", "key|b"}},
        {"3: every cell contains", 3, "key", {"x|y", "|y", "|", "key|b"}},
        {"4: some cell contains", 4, "key", {"x|y", "|y", "|"}},
        {"4: contains is case-sensitive", 4, "KEY", rows},
        {"5 behaves as 2", 5, "", {"x|y", "key|a key", "key|b"}},
        {"6 behaves as 2", 6, "", {"x|y", "key|a key", "key|b"}},
        {"0 never holds", 0, "", rows},
        {"an unknown kind is ignored", 9, "", rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UIDRef table = Table(0, rows, c.criterion, 4, c.arg);
        EXPECT_EQ(ApplyVarTables(story), 0);
        EXPECT_EQ(Rows(table), c.after);
        ASSERT_EQ(TextCmdUtils::DeleteText(story, 0, 1), kSuccess);
    }
}

TEST_F(VarTablesTest, ARunThatIsTheWholeBodyTakesTheTable)
{
    // No anchor is deleted between the rounds, unlike in the loops above: the table has taken its
    // anchor along, and deleting a character would eat into "before".
    for (const int32_t action : {1, 2, 3, 4}) {
        SCOPED_TRACE(action);
        TableChangedFlag() = 0;
        const UIDRef table = Table(0, {"|", " |", "|\t"}, 1, action);
        EXPECT_EQ(ApplyVarTables(story), 0);
        EXPECT_EQ(Rows(table), std::vector<std::string>{"(gone)"});
        EXPECT_EQ(TextUtils::GetAnchoredItems(story).size(), 0u);
        EXPECT_EQ(TableChangedFlag(), 1);
    }
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    // After four rounds the text is what SetUp wrote plus the closing return, so no anchor
    // character was left behind.
    EXPECT_EQ(text->GetAllText().GetUTF8String(), "before\rafter\r");
}

TEST_F(VarTablesTest, HeaderRowsAreOutsideTheRowsTheActionsPlaceARunIn)
{
    // The body starts below the header: a blank run at its top is at "the first row".
    const UIDRef table = Table(0, {"Name|Value", "|", "a|b"}, 1, 1, "", 1);
    // The blank run is at row 1 of the table but is the first body row, so action 1 applies;
    // counted from the header it would not be at the top and would stay.
    EXPECT_EQ(ApplyVarTables(story), 0);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"Name|Value", "a|b"}));
}

TEST_F(VarTablesTest, TablesWithoutARecordAreLeftAndTheStorysTablesAreAllApplied)
{
    // Tables are anchored from the back to the front, because each anchor takes up a character and
    // would shift the positions after it.
    const UIDRef last = Table(12, {"a|b", "|"}, 1, 4);
    const UIDRef plain = Table(7, {"|", "a|b"}, -1, 0);
    const UIDRef first = Table(0, {"|", "c|d"}, 1, 4);
    EXPECT_EQ(ApplyVarTables(story), 0);
    EXPECT_EQ(Rows(first), std::vector<std::string>{"c|d"});
    // The blank row would match the criterion of the other two tables; it stays because this table
    // has no record.
    EXPECT_EQ(Rows(plain), (std::vector<std::string>{"|", "a|b"}));
    EXPECT_EQ(Rows(last), std::vector<std::string>{"a|b"});
}

TEST_F(VarTablesTest, ARecordThatCannotBeReadStopsTheStoryWithItsAlert)
{
    const UIDRef table = Table(0, {"|", "a|b"}, -1, 0);
    InterfacePtr<IORVSDataTagManager> manager(Session(), IID_IORVSDATATAGMANAGER);
    TagLabelKey label;
    FillTagLabelKey(label, ProductMode::kMerge);
    // The broken text is put in through the tag manager, since WriteVarTableAttrRec takes a record
    // and not raw text.
    ASSERT_EQ(manager->ApplyItemTagAttribute({table, {0, 0, 2, 2}}, label, "{broken"), 0);
    // The alert is announced before the call that raises it. That call then returns 1, where a
    // story applied without trouble gives 0.
    UI().ExpectAlert("DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.", 1);
    EXPECT_EQ(ApplyVarTables(story), 1);
    EXPECT_EQ(Rows(table), (std::vector<std::string>{"|", "a|b"}));
}

}  // namespace

}  // namespace VarTablesTestFile
