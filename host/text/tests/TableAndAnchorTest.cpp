// Owned items anchored in text, tables and the copy and join edits: each is one undoable command, anchors move
// with the text and are never taken over by typed or copied text, a table goes with its anchor (cell stories,
// nested tables and all), and tables travel in the document file and its dump.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "TextRunsText.h"

#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace TableAndAnchorTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;
using texttest::Runs;

// An anchor is one UTF-16 unit in the text, so anchoring an item shifts every later position by
// one; the expected positions below are counted that way.
const std::u16string kAnchor(1, kTextChar_ObjectReplacement);

// Returns the story's whole text, including the closing \r that even an empty story holds, so
// expected strings end in \r. A reference without a text model gives "(none)", which makes a
// comparison fail with readable output instead of crashing the test.
std::u16string Text(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->GetAllText().GetUTF16() : u"(none)";
}
// Gives the formatting as "start+length{attributes}" runs joined by spaces, so one string
// comparison checks both the attributes and the places where they change. Unlike Text, it does not
// check the model, so the story must exist.
std::string CharRuns(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return Runs(model->GetCharacterRuns());
}
// Lists the anchors as "position:item" pairs separated by spaces, for example "2:" and the item's
// UID. A story with no anchors gives an empty string, which the tests use to show that nothing is
// anchored.
std::string Anchors(const UIDRef& story)
{
    std::string out;
    for (const TextUtils::AnchoredItem& a : TextUtils::GetAnchoredItems(story))
        out += (out.empty() ? "" : " ") + std::to_string(a.position) + ":" + std::to_string(a.item);
    return out;
}
// Returns the grid by value, so a result kept before an edit stays as it was and can be compared
// with the grid after the edit or after undo. Without a table model the result is a default grid.
TableGrid Grid(const UIDRef& table)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    return model ? model->GetGrid() : TableGrid{};
}
// Looks up the story through the table's present grid, so the answer can change after a merge, an
// unmerge or an undo. The reference returned is a plain database and UID pair; tests take it
// before an edit that removes the cell, because afterwards the table can no longer be asked. A
// place without a cell gives a default reference.
UIDRef CellStory(const UIDRef& table, int32_t row, int32_t column)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    const TableCell* cell = model ? model->GetCellAt(row, column) : nullptr;
    return cell ? UIDRef(table.GetDataBase(), cell->story) : UIDRef();
}

class TableAndAnchorTest : public DocumentFixture {
protected:
    // Uses EXPECT_EQ because the ASSERT macros return without a value and so cannot be used in a
    // function that returns one. If the command fails, the test goes on with whatever reference
    // the command left in story.
    UIDRef NewStory(const UIDRef& document, const char16_t* text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(std::u16string(text)), &story), kSuccess);
        return story;
    }
    // Asks the database whether the UID is still in use, which works for a frame, a table or a
    // story alike. The reference must hold a database, since it is called through directly.
    static bool Exists(const UIDRef& object) { return object.GetDataBase()->IsValidUID(object.GetUID()); }
};

TEST_F(TableAndAnchorTest, AnAnchoredItemMovesWithItsCharacterAndIsNeverTakenOver)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 100, 100});
    const UIDRef story = NewStory(b.Document(), u"ab");
    // The range is a start and a length, so 0, 2 covers "ab" but not the closing \r. That is why
    // the last run below has no attributes.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 2, {{kTextAttrPointSize, PMString("9")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 1, frame.GetUID()), kSuccess);
    const std::string uid = std::to_string(frame.GetUID());
    EXPECT_EQ(Text(story), u"a" + kAnchor + u"b\r");
    EXPECT_EQ(Anchors(story), "1:" + uid);
    // The anchor keeps the formatting around it.
    EXPECT_EQ(CharRuns(story),
              "0+1{size=9} 1+1{size=9," + std::to_string(kAnchoredItemAttr.Get()) + "=" + uid + "} 2+1{size=9} 3+1{}");

    // Text typed after it or replacing it does not carry it; the anchor moves with the text before it.
    ASSERT_EQ(TextCmdUtils::InsertText(story, 2, PMString("xy")), kSuccess);
    // Position 2 is directly after the anchor, where typed text could most easily pick up the
    // anchor's attribute. The text is then "a", anchor, "xyb"; the "0" put in front moves the
    // anchor from 1 to 2.
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("0")), kSuccess);
    EXPECT_EQ(Anchors(story), "2:" + uid);
    UID where = kInvalidUID;
    int32_t position = -1;
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), frame.GetUID(), &where, &position));
    EXPECT_EQ(where, story.GetUID());
    EXPECT_EQ(position, 2);

    // An item is anchored once; anchors are not set or cleared as plain attributes; the item must exist.
    EXPECT_NE(TextCmdUtils::AnchorItem(story, 0, frame.GetUID()), kSuccess);
    // 9999 stands for a UID that no object in this small document has.
    EXPECT_NE(TextCmdUtils::AnchorItem(story, 0, 9999), kSuccess);
    EXPECT_NE(TextCmdUtils::ApplyCharacterAttributes(story, 0, 1, {{kAnchoredItemAttr, PMString(uid.c_str())}}),
              kSuccess);
    // The range 0, 6 takes in "0a", the anchor and "xyb" and stops before the closing \r, so it
    // lies within the text and does hold the anchor.
    EXPECT_NE(TextCmdUtils::ClearCharacterAttributes(story, 0, 6, {kAnchoredItemAttr}), kSuccess);
    EXPECT_EQ(Anchors(story), "2:" + uid);

    // Replacing the anchor's range drops it (the page item stays); undo brings it back.
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 2, 1, PMString("Z")), kSuccess);
    // Only the link between text and frame is lost here. A table behaves differently: it is
    // deleted with its anchor, as the later tests show.
    EXPECT_EQ(Anchors(story), "");
    EXPECT_TRUE(Exists(frame));
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Anchors(story), "2:" + uid);
}

TEST_F(TableAndAnchorTest, CopyingARangeKeepsItsFormattingButAnchorsNothing)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 100, 100});
    const UIDRef source = NewStory(b.Document(), u"Hello world");
    // "world" starts at 6 now and at 7 once the anchor has been put in at 5. The copy below counts
    // with the later positions.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(source, 6, 5, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(source, 5, frame.GetUID()), kSuccess);  // "Hello\uFFFC world"
    const UIDRef target = NewStory(b.Document(), u"[--]");
    ASSERT_EQ(TextCmdUtils::CopyText(target, 1, 2, source, 4, 5), kSuccess);  // "o\uFFFC wo"
    EXPECT_EQ(Text(target), u"[o" + kAnchor + u" wo]\r");
    // The copied anchor character at 2 has no attribute of its own, so it joins the plain run
    // "[o", anchor, space. The bold run is the "wo" at 4 and 5, and the closing "]" and \r keep
    // the target's own plain formatting.
    EXPECT_EQ(CharRuns(target), "0+4{} 4+2{style=Bold} 6+2{}");
    EXPECT_EQ(Anchors(target), "");
    EXPECT_EQ(Anchors(source), "5:" + std::to_string(frame.GetUID()));
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), "Copy text");

    // A story copied into itself reads the text before it changes.
    ASSERT_EQ(TextCmdUtils::CopyText(target, 0, 1, target, 0, 4), kSuccess);
    EXPECT_EQ(Text(target), u"[o" + kAnchor + u" o" + kAnchor + u" wo]\r");
    // Ranges outside either story are refused and change nothing.
    const std::u16string before = Text(target);
    // The source holds 13 characters with its closing \r, so 10 + 5 runs past its end. The target
    // range is a good one, which leaves the source range as the reason for the refusal.
    EXPECT_NE(TextCmdUtils::CopyText(target, 0, 1, source, 10, 5), kSuccess);
    // The size of before counts the closing \r, so this range would replace that too; an edit has
    // to leave the story its last \r.
    EXPECT_NE(TextCmdUtils::CopyText(target, 0, static_cast<int32_t>(before.size()), source, 0, 1), kSuccess);
    EXPECT_EQ(Text(target), before);
    // Two steps back undo the two copies that worked. The text would not be back at "[--]" if a
    // refused copy had left a step of its own on the undo list.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(target), u"[--]\r");
}

TEST_F(TableAndAnchorTest, ATableIsAnchoredWithACellStoryForEachCellAndGoesWithItsAnchor)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"Before\rAfter");
    UIDRef table;
    // Position 7 is the start of the second paragraph, after the six letters of "Before" and the
    // \r. The two numbers that follow are rows and then columns.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 2, 3, &table), kSuccess);
    ASSERT_TRUE(table.IsValid());
    EXPECT_EQ(Text(story), u"Before\r" + kAnchor + u"After\r");
    EXPECT_EQ(Anchors(story), "7:" + std::to_string(table.GetUID()));
    const TableGrid grid = Grid(table);
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.columns, 3);
    ASSERT_EQ(grid.cells.size(), 6u);
    // A set drops duplicates, so its size of six proves that no two cells share a story.
    std::set<UID> stories;
    for (const TableCell& cell : grid.cells) {
        EXPECT_EQ(Text(UIDRef(b.DB(), cell.story)), u"\r");
        stories.insert(cell.story);
    }
    EXPECT_EQ(stories.size(), 6u);

    // Each cell is a text thread of its own that knows its table and place.
    const UIDRef cell = CellStory(table, 1, 2);
    ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, PMString("x")), kSuccess);
    TextUtils::TextThread thread;
    // Position 1 is the \r after "x". It belongs to the thread as well, and so the length is 2.
    ASSERT_TRUE(TextUtils::GetTextThread(cell, 1, thread));
    EXPECT_EQ(thread.table, table.GetUID());
    EXPECT_EQ(thread.row, 1);
    EXPECT_EQ(thread.column, 2);
    EXPECT_EQ(thread.length, 2);
    // The same thread variable is used again on purpose: the table left in it by the cell must be
    // replaced by kInvalidUID for a story outside tables.
    ASSERT_TRUE(TextUtils::GetTextThread(story, 0, thread));
    EXPECT_EQ(thread.table, kInvalidUID);
    // The story has 7 + 1 + 6 = 14 characters, with positions 0 to 13, so 14 is the first one
    // outside it.
    EXPECT_FALSE(TextUtils::GetTextThread(story, 14, thread));

    // A table nested in a cell goes along with its outer table.
    UIDRef inner;
    // The nested table is anchored in the cell's own text, after the "x" and before the \r. Its
    // reference and its cell's story are taken now, since neither can be looked up once the outer
    // table is gone.
    ASSERT_EQ(TextCmdUtils::NewTable(cell, 1, 1, 1, &inner), kSuccess);
    const UIDRef innerCell = CellStory(inner, 0, 0);
    // Takes positions 5 to 8: the "e", the \r, the anchor and the "A". The table is thus removed
    // by a plain text deletion that happens to cover its anchor, not by a table command.
    ASSERT_EQ(TextCmdUtils::DeleteText(story, 5, 4), kSuccess);  // "Befor" ... "fter"
    EXPECT_EQ(Text(story), u"Beforfter\r");
    for (const UIDRef& gone : {table, inner, cell, innerCell}) EXPECT_FALSE(Exists(gone)) << gone.GetUID();
    EXPECT_TRUE(TextUtils::GetTables(b.DB()).empty());

    // One undo brings back both tables and all their stories under their old UIDs, since the
    // references taken before the deletion work again. The whole removal is therefore a single
    // step.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(cell), u"x" + kAnchor + u"\r");
    EXPECT_EQ(Grid(table), grid);
    EXPECT_TRUE(Exists(innerCell));
    // Undoing the table's making takes out its cells' stories too.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(Exists(table));
    EXPECT_EQ(TextUtils::GetStories(b.DB()), std::vector<UID>{story.GetUID()});
    EXPECT_EQ(Text(story), u"Before\rAfter\r");
}

TEST_F(TableAndAnchorTest, OnlyAnEditThatTakesTheAnchorCharacterTakesTheTable)
{
    // "Before\r" then the table's anchor at 7, then "After\r".
    struct Case {
        const char* name;
        // Receives the story that holds the anchor. Its result must be kSuccess in each case, so a
        // case tests what an edit does to the table and not whether it is refused.
        std::function<ErrorCode(const UIDRef&)> edit;
        bool tableKept;
    };
    // The ranges sit right at the edges of the anchor at 7. Deleting 2, 5 ends at position 6 and
    // deleting 8, 3 starts just behind it, so an error of one in either would take the table.
    // Typing at 7 puts the text before the anchor, and replacing 6, 3 covers the \r, the anchor
    // and the "A".
    const Case cases[] = {
        {"deleting the text before the anchor", [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 2, 5); }, true},
        {"deleting the text after the anchor", [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 8, 3); }, true},
        {"typing at the anchor", [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 7, PMString("ab")); }, true},
        {"formatting over the anchor",
         [](const UIDRef& s) { return TextCmdUtils::ApplyCharacterAttributes(s, 0, 12, {{kTextAttrPointSize, PMString("9")}}); },
         true},
        {"replacing text next to the anchor", [](const UIDRef& s) { return TextCmdUtils::ReplaceText(s, 8, 2, PMString("Z")); },
         true},
        {"replacing a range that holds the anchor",
         [](const UIDRef& s) { return TextCmdUtils::ReplaceText(s, 6, 3, PMString("Z")); }, false},
        {"deleting the anchor alone", [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 7, 1); }, false},
    };
    DocumentBuilder b;
    // The cases share one document, but each makes its own story and table, so what an earlier
    // case leaves behind does not affect the next. A failed ASSERT ends the whole test, not just
    // the case at hand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef story = NewStory(b.Document(), u"Before\rAfter");
        UIDRef table;
        ASSERT_EQ(TextCmdUtils::NewTable(story, 7, 1, 2, &table), kSuccess);
        // Taken before the edit, because a deleted table can no longer name its cells.
        const UIDRef cell = CellStory(table, 0, 1);
        ASSERT_EQ(c.edit(story), kSuccess);
        EXPECT_EQ(Exists(table), c.tableKept);
        EXPECT_EQ(Exists(cell), c.tableKept);
        EXPECT_EQ(Anchors(story).empty(), !c.tableKept) << Anchors(story);
    }
}

TEST_F(TableAndAnchorTest, TableEditsAreUndoableAndKeepTheCellStoriesInStep)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"");
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(CellStory(table, 0, 0), 0, PMString("A")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(CellStory(table, 0, 1), 0, PMString("B")), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(CellStory(table, 1, 1), 0, PMString("D")), kSuccess);
    // The cell at 1, 0 is left without text on purpose, to show what merging does with an empty
    // one. The references are kept because the merge deletes these three stories, and they serve
    // again after the undo.
    const UIDRef b01 = CellStory(table, 0, 1), c10 = CellStory(table, 1, 0), d11 = CellStory(table, 1, 1);
    const TableGrid start = Grid(table);
    const size_t storiesAtStart = TextUtils::GetStories(b.DB()).size();

    // Merging keeps every text: the others follow the first cell's as paragraphs; empty ones are left out.
    ASSERT_EQ(TextCmdUtils::MergeCells(table, {0, 0, 2, 2}), kSuccess);
    EXPECT_EQ(Text(CellStory(table, 0, 0)), u"A\rB\rD\r");
    EXPECT_EQ(Grid(table).cells.size(), 1u);
    for (const UIDRef& gone : {b01, c10, d11}) EXPECT_FALSE(Exists(gone));
    // The place 1, 1 is not the merged cell's first corner; any place it covers will find it.
    // Unmerging does not share the text out again: the first cell keeps it all and the others
    // start with new, empty stories.
    ASSERT_EQ(TextCmdUtils::UnmergeCell(table, 1, 1), kSuccess);
    EXPECT_EQ(Grid(table).cells.size(), 4u);
    EXPECT_EQ(Text(CellStory(table, 1, 1)), u"\r");

    // The flag is true for columns and false for rows. Two columns put in at 1 make the table 2 by
    // 4, and deleting row 0 leaves 1 by 4. The next call sets one header row and no footer rows.
    ASSERT_EQ(TextCmdUtils::InsertTableLines(table, true, 1, 2), kSuccess);
    ASSERT_EQ(TextCmdUtils::DeleteTableLines(table, false, 0, 1), kSuccess);
    ASSERT_EQ(TextCmdUtils::SetTableRowRange(table, 1, 0), kSuccess);
    // Covers columns 1 and 2 of the only row, so cells[1] and cells[2] get the colour while
    // cells[0] stays plain.
    ASSERT_EQ(TextCmdUtils::ApplyCellAttributes(table, {0, 1, 1, 2}, {{kTextAttrColor, PMString("Black")}}), kSuccess);
    const TableGrid edited = Grid(table);
    EXPECT_EQ(edited.rows, 1);
    EXPECT_EQ(edited.columns, 4);
    EXPECT_EQ(edited.headerRows, 1);
    ASSERT_EQ(edited.cells.size(), 4u);
    EXPECT_EQ(edited.cells[0].attributes, AttributeList{});
    EXPECT_EQ(edited.cells[1].attributes, (AttributeList{{kTextAttrColor, PMString("Black")}}));
    EXPECT_EQ(edited.cells[2].attributes, edited.cells[1].attributes);
    // The document holds the outer story and one story for each cell. A story left over from the
    // merge or the deleted row, or one missing for a new column, would change the count.
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), 1 + edited.cells.size());
    // The range also takes in cells that never had the colour; clearing an attribute that is not
    // set is no error.
    ASSERT_EQ(TextCmdUtils::ClearCellAttributes(table, {0, 0, 1, 4}, {kTextAttrColor}), kSuccess);
    EXPECT_EQ(Grid(table).cells[1].attributes, AttributeList{});

    // Edits that do not fit the table are refused and change nothing.
    const TableGrid now = Grid(table);
    // The table has one row and four columns here. Each call breaks one rule: the last row cannot
    // be deleted, columns 3 and 4 reach past the edge, one header and one footer row need two
    // rows, and a story is not a table.
    EXPECT_NE(TextCmdUtils::DeleteTableLines(table, false, 0, 1), kSuccess);
    EXPECT_NE(TextCmdUtils::MergeCells(table, {0, 3, 1, 2}), kSuccess);
    EXPECT_NE(TextCmdUtils::SetTableRowRange(table, 1, 1), kSuccess);
    EXPECT_NE(TextCmdUtils::InsertTableLines(story, false, 0, 1), kSuccess);
    EXPECT_EQ(Grid(table), now);

    while (Grid(table) != start) ASSERT_EQ(Processor()->Undo(), kSuccess);
    // Read through the references taken before the merge, which shows that undo restores the
    // stories under their old UIDs and not as copies.
    EXPECT_EQ(Text(b01), u"B\r");
    EXPECT_EQ(Text(d11), u"D\r");
    EXPECT_EQ(Text(CellStory(table, 0, 0)), u"A\r");
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), storiesAtStart);
}

TEST_F(TableAndAnchorTest, JoiningStoriesMovesTextAnchorsAndFrames)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    const UIDRef one = NewStory(b.Document(), u"One");
    const UIDRef two = NewStory(b.Document(), u"Two");
    // Each story gets a frame of its own, so that the join has a frame to hand over as well as
    // text.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(one, {first.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(two, {second.GetUID()}), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(two, 3, 1, 1, &table), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(two, 0, 1, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);

    ASSERT_EQ(TextCmdUtils::JoinStories(one, two), kSuccess);
    // The closing \r of the first story stays and separates the two, so "Two" begins a new
    // paragraph at position 4.
    EXPECT_EQ(Text(one), u"One\rTwo" + kAnchor + u"\r");
    // Everything from the second story moves up by the four characters of "One" and its \r: the
    // bold "T" goes from 0 to 4 and the anchor from 3 to 7.
    EXPECT_EQ(CharRuns(one), "0+4{} 4+1{style=Bold} 5+2{} 7+1{" + std::to_string(kAnchoredItemAttr.Get()) + "=" +
                                 std::to_string(table.GetUID()) + "} 8+1{}");
    EXPECT_FALSE(Exists(two));
    // The second story is deleted but its table is not, because the anchor has moved to the first
    // story and still holds it.
    EXPECT_TRUE(Exists(table));
    int32_t index = -1;
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), one.GetUID());
    // Frame positions count from 0, so the frame that was taken over follows the first story's own
    // frame.
    EXPECT_EQ(index, 1);
    EXPECT_NE(TextCmdUtils::JoinStories(one, one), kSuccess);
    // The refused join of a story with itself left no step, so this undo takes back the real join:
    // text, anchor and frame all return to the second story.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(one), u"One\r");
    EXPECT_EQ(Text(two), u"Two" + kAnchor + u"\r");
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID()), two.GetUID());
}

TEST_F(TableAndAnchorTest, TablesTravelInTheDocumentFileAndItsDump)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), u"T");
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 1, 2, 2, &table), kSuccess);
    // Merging the top row leaves three cells, at 0,0, at 1,0 and at 1,1, with column spans 2, 1
    // and 1. The edits to the saved text below rely on this order.
    ASSERT_EQ(TextCmdUtils::MergeCells(table, {0, 0, 1, 2}), kSuccess);
    ASSERT_EQ(TextCmdUtils::SetTableRowRange(table, 1, 0), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCellAttributes(table, {1, 1, 1, 1}, {{kTextAttrAlignment, PMString("1")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(CellStory(table, 1, 1), 0, PMString("x")), kSuccess);
    const std::string dump = Dump(b.Document());
    const std::string t = std::to_string(table.GetUID());
    EXPECT_NE(dump.find("table " + t + " in story " + std::to_string(story.GetUID()) +
                        " at 1 rows 2 columns 2 header 1 footer 0\n"
                        "  cell 0,0 span 1x2 story "),
              std::string::npos)
        << dump;
    EXPECT_NE(
        dump.find("  cell 1,1 span 1x1 story " + std::to_string(CellStory(table, 1, 1).GetUID()) + " 0x1B7E=\"1\"\n"),
        std::string::npos)
        << dump;

    // The start of the saved list, with the first two cells' stories. It stops after the second
    // comma, so a replacement leaves the third cell's entry as it is. It has to be built now,
    // while the table is still open.
    const std::string cells = "\"cellStories\":[" + std::to_string(CellStory(table, 0, 0).GetUID()) + "," +
                              std::to_string(CellStory(table, 1, 0).GetUID()) + ",";
    const UID pageUID = b.Page(0).GetUID();
    const std::string page = std::to_string(pageUID);
    const std::string first = std::to_string(CellStory(table, 0, 0).GetUID());
    const std::string path = PathOf("table.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string saved = ReadText(path);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    // The same but for the document's name in the first line.
    const auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    // The dump prints the UIDs of tables and stories, so equal dumps also mean that these are
    // unchanged by saving and reopening. The last step below depends on that.
    EXPECT_EQ(body(Dump(reopened)), body(dump));

    // A table whose cells do not tile its grid is not read.
    const std::string key = "\"cellColumnSpans\":[2,1,1]";
    const size_t at = saved.find(key);
    ASSERT_NE(at, std::string::npos) << saved;
    std::string broken = saved;
    // The cell at 1,0 now claims both columns of its row and overlaps the one at 1,1.
    broken.replace(at, key.size(), "\"cellColumnSpans\":[2,2,1]");
    const std::string brokenPath = PathOf("broken.indd");
    WriteText(brokenPath, broken);
    UIDRef none;
    EXPECT_NE(Files()->OpenDocument(IDFile(brokenPath), none), kSuccess);
    EXPECT_NE(Files()->GetErrorString().find("do not tile"), std::string::npos) << Files()->GetErrorString();
    // Nor is a table object without its table: its default cell has no story, and a document written from it
    // could not be read again.
    const size_t part = saved.find("\"table\":{");
    ASSERT_NE(part, std::string::npos) << saved;
    std::string partless = saved;
    // Replaces the eight characters of the key and its colon but not the brace, so the file stays
    // well formed and only the table's part goes by a name that is not known.
    partless.replace(part, 8, "\"tible\":");
    WriteText(brokenPath, partless);
    EXPECT_NE(Files()->OpenDocument(IDFile(brokenPath), none), kSuccess);
    EXPECT_NE(Files()->GetErrorString().find("lack their stories"), std::string::npos) << Files()->GetErrorString();

    // Two cells naming one story are refused too; a cell that names a page reads, but deleting its table
    // deletes no page.
    const size_t list = saved.find(cells);
    ASSERT_NE(list, std::string::npos) << saved;
    // Starts from the untouched saved text on each call, so list stays a valid position and
    // changes do not add up. Both calls write to the same file, the second over the first.
    const auto withCells = [&](const std::string& replacement) {
        std::string text = saved;
        text.replace(list, cells.size(), replacement);
        const std::string file = PathOf("cells.indd");
        WriteText(file, text);
        return file;
    };
    EXPECT_NE(Files()->OpenDocument(IDFile(withCells("\"cellStories\":[" + first + "," + first + ",")), none),
              kSuccess);
    ASSERT_EQ(Files()->Close(reopened), kSuccess);
    UIDRef odd;
    ASSERT_EQ(Files()->OpenDocument(IDFile(withCells("\"cellStories\":[" + first + "," + page + ",")), odd), kSuccess)
        << Files()->GetErrorString();
    // The story has the same UID in the reopened file. Position 1 is the anchor after "T", so
    // deleting that one character deletes the table and the stories of its cells.
    ASSERT_EQ(TextCmdUtils::DeleteText(UIDRef(odd.GetDataBase(), story.GetUID()), 1, 1), kSuccess);
    EXPECT_TRUE(TextUtils::GetTables(odd.GetDataBase()).empty());
    // Checking the class, and not just that the UID is in use, shows that the page is still the
    // same kind of object.
    EXPECT_EQ(odd.GetDataBase()->GetClass(pageUID), kPageBoss);
}

}  // namespace

}  // namespace TableAndAnchorTestFile
