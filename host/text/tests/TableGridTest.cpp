// The table grid's edits: spans grow and shrink with inserted and deleted lines, merges take whole cells only,
// header and footer rows follow the edits, and a grid whose cells do not tile it is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/text/TableGrid.h"

namespace TableGridTestFile {

namespace {

// Cells as "row,column:rows x columns#story" joined by spaces, then "h=headerRows f=footerRows".
std::string Show(const TableGrid& grid)
{
    // The cells are written in the order the grid holds them, so an expected string fixes that
    // order too. A span appears just for a cell larger than one slot: story 5 over two rows reads
    // "1,1=2x1#5", a plain cell "0,0#1".
    std::string out = std::to_string(grid.rows) + "x" + std::to_string(grid.columns) + ":";
    for (const TableCell& cell : grid.cells)
        out += " " + std::to_string(cell.row) + "," + std::to_string(cell.column) +
               (cell.rowSpan > 1 || cell.columnSpan > 1
                    ? "=" + std::to_string(cell.rowSpan) + "x" + std::to_string(cell.columnSpan)
                    : "") +
               "#" + std::to_string(cell.story);
    return out + " h" + std::to_string(grid.headerRows) + " f" + std::to_string(grid.footerRows);
}

// A 3 x 3 grid, stories 1 ... 9 row by row, with the cells 1,1 and 2,1 merged (story 5 keeps them, 8 went).
TableGrid Sample()
{
    UID next = 1;
    TableGrid grid = TableGrids::Make(3, 3, [&] { return next++; });
    std::vector<UID> removed;
    // The area is row, column, rows, columns: from slot 1,1 two rows down and one column wide. The
    // top left cell survives; the other one's story is reported as removed, at row 2, column 1 of
    // three columns: 2 * 3 + 1 + 1 = 8.
    EXPECT_TRUE(TableGrids::Merge(grid, {1, 1, 2, 1}, removed));
    EXPECT_EQ(removed, std::vector<UID>{8});
    return grid;
}

TEST(TableGridTest, EditsKeepTheCellsTilingTheGrid)
{
    struct Case {
        const char* name;
        std::function<bool(TableGrid&, std::vector<UID>&)> edit;
        const char* grid;  // nullptr: refused, the grid unchanged
        std::vector<UID> removed;
    };
    // newStory holds this counter by reference, so the loop can set it back to 100 before a case.
    // New cells then read #100, #101 and so on, clear of the sample's 1 to 9.
    UID next = 100;
    const auto newStory = [&] { return next++; };
    // The flag after the grid picks columns when true and rows when false; then come the line and
    // the count. Row 2 lies inside story 5, which covers rows 1 and 2, so an insert there
    // stretches it and just columns 0 and 2 need new cells. An insert at row 1, where story 5
    // begins, pushes it down and needs three. Deleting row 1 removes 4 and 6, while 5 shrinks to
    // one row beside 7 and 9.
    const Case cases[] = {
        {"a row inserted through a merged cell makes it taller",
         [&](TableGrid& g, auto&) { return TableGrids::InsertLines(g, false, 2, 1, newStory); },
         "4x3: 0,0#1 0,1#2 0,2#3 1,0#4 1,1=3x1#5 1,2#6 2,0#100 2,2#101 3,0#7 3,2#9 h0 f0",
         {}},
        {"a row inserted above a merged cell moves it",
         [&](TableGrid& g, auto&) { return TableGrids::InsertLines(g, false, 1, 1, newStory); },
         "4x3: 0,0#1 0,1#2 0,2#3 1,0#100 1,1#101 1,2#102 2,0#4 2,1=2x1#5 2,2#6 3,0#7 3,2#9 h0 f0",
         {}},
        {"columns appended at the end",
         [&](TableGrid& g, auto&) { return TableGrids::InsertLines(g, true, 3, 1, newStory); },
         "3x4: 0,0#1 0,1#2 0,2#3 0,3#100 1,0#4 1,1=2x1#5 1,2#6 1,3#101 2,0#7 2,2#9 2,3#102 h0 f0",
         {}},
        {"deleting the merged cell's first row shrinks it and keeps its text",
         [&](TableGrid& g, auto& removed) { return TableGrids::DeleteLines(g, false, 1, 1, removed); },
         "2x3: 0,0#1 0,1#2 0,2#3 1,0#7 1,1#5 1,2#9 h0 f0",
         {4, 6}},
        {"deleting a column takes the merged cell with it",
         [&](TableGrid& g, auto& removed) { return TableGrids::DeleteLines(g, true, 1, 1, removed); },
         "3x2: 0,0#1 0,1#3 1,0#4 1,1#6 2,0#7 2,1#9 h0 f0",
         {2, 5}},
        {"every row cannot go",
         [&](TableGrid& g, auto& removed) { return TableGrids::DeleteLines(g, false, 0, 3, removed); },
         nullptr,
         {}},
        {"rows past the end cannot go",
         [&](TableGrid& g, auto& removed) { return TableGrids::DeleteLines(g, false, 2, 2, removed); },
         nullptr,
         {}},
        {"an insert before the first or after the last line only",
         [&](TableGrid& g, auto&) { return TableGrids::InsertLines(g, true, 4, 1, newStory); },
         nullptr,
         {}},
        {"a merge that cuts a merged cell is refused",
         [&](TableGrid& g, auto& removed) {
             // Rows 0 and 1 by columns 0 and 1 hold the upper half of story 5 but not its lower
             // half in row 2.
             return TableGrids::Merge(g, {0, 0, 2, 2}, removed);
         },
         nullptr,
         {}},
        {"a merge around a merged cell takes it in",
         [&](TableGrid& g, auto& removed) {
             // Rows 1 and 2 by columns 0 and 1 hold story 5 whole. Story 4 at the area's top left
             // keeps the merged cell, so 5 and 7 go.
             return TableGrids::Merge(g, {1, 0, 2, 2}, removed);
         },
         "3x3: 0,0#1 0,1#2 0,2#3 1,0=2x2#4 1,2#6 2,2#9 h0 f0",
         {5, 7}},
        {"unmerging gives the covered slots new cells",
         [&](TableGrid& g, auto&) { return TableGrids::Unmerge(g, 2, 1, newStory); },
         "3x3: 0,0#1 0,1#2 0,2#3 1,0#4 1,1#5 1,2#6 2,0#7 2,1#100 2,2#9 h0 f0",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next = 100;
        TableGrid grid = Sample();
        const TableGrid before = grid;
        std::vector<UID> removed;
        const bool done = c.edit(grid, removed);
        EXPECT_EQ(done, c.grid != nullptr);
        // A refused edit is compared with the copy taken before it, so an edit that fails halfway
        // would show here.
        EXPECT_EQ(Show(grid), c.grid ? c.grid : Show(before));
        EXPECT_EQ(removed, c.removed);
        EXPECT_TRUE(TableGrids::IsValid(grid));
    }
}

TEST(TableGridTest, HeaderAndFooterRowsFollowTheEdits)
{
    UID next = 1;
    const auto newStory = [&] { return next++; };
    TableGrid grid = TableGrids::Make(5, 1, newStory);
    ASSERT_TRUE(TableGrids::SetRowRange(grid, 2, 1));
    EXPECT_EQ(TableGrids::BodyRows(grid), (CellArea{2, 0, 2, 1}));
    // Four header and two footer rows make six in a grid of five. The refusal has to leave 2 and 1
    // in place, or the counts below come out wrong.
    EXPECT_FALSE(TableGrids::SetRowRange(grid, 4, 2));
    // Into the header, into the body, after the footer.
    ASSERT_TRUE(TableGrids::InsertLines(grid, false, 1, 1, newStory));
    // The header now covers rows 0 to 2. Row 3 is the boundary, and lines put there join the body,
    // not the header.
    ASSERT_TRUE(TableGrids::InsertLines(grid, false, 3, 2, newStory));
    // The grid has eight rows by now, so 8 is its end, and a line put after the last footer row
    // becomes a footer row.
    ASSERT_TRUE(TableGrids::InsertLines(grid, false, 8, 1, newStory));
    EXPECT_EQ(grid.headerRows, 3);
    EXPECT_EQ(grid.footerRows, 2);
    EXPECT_EQ(TableGrids::BodyRows(grid), (CellArea{3, 0, 4, 1}));
    // Deleting across the header's end and the body.
    std::vector<UID> removed;
    // Rows 2 to 4 are the last header row and two of the four body rows: 9 rows become 6, the
    // header falls from 3 to 2 and the footer keeps its 2.
    ASSERT_TRUE(TableGrids::DeleteLines(grid, false, 2, 3, removed));
    EXPECT_EQ(grid.headerRows, 2);
    EXPECT_EQ(grid.footerRows, 2);
    EXPECT_EQ(grid.rows, 6);
    EXPECT_TRUE(TableGrids::IsValid(grid));
}

TEST(TableGridTest, OnlyGridsWhoseCellsTileThemAreValid)
{
    // A cell lists row, column, row span, column span and story: story 1 spans the top row,
    // stories 2 and 3 share the bottom one.
    const TableGrid good{2, 2, 0, 0, {{0, 0, 1, 2, 1, {}}, {1, 0, 1, 1, 2, {}}, {1, 1, 1, 1, 3, {}}}};
    EXPECT_TRUE(TableGrids::IsValid(good));
    struct Case {
        const char* name;
        std::function<void(TableGrid&)> spoil;
    };
    // With no rows there is no slot left uncovered, so that case fails for the size itself. The
    // last case leaves the tiling intact and shows that stories must be unique as well.
    const Case cases[] = {
        {"a gap", [](TableGrid& g) { g.cells.pop_back(); }},
        {"an overlap", [](TableGrid& g) { g.cells[1].columnSpan = 2; }},
        {"a span out of the grid", [](TableGrid& g) { g.cells[2].rowSpan = 2; }},
        {"a negative place", [](TableGrid& g) { g.cells[1].row = -1; }},
        {"a span of 0", [](TableGrid& g) { g.cells[0].rowSpan = 0; }},
        {"header and footer rows beyond the rows", [](TableGrid& g) { g.headerRows = 2, g.footerRows = 1; }},
        {"no rows", [](TableGrid& g) { g.rows = 0, g.cells.clear(); }},
        {"two cells with one story", [](TableGrid& g) { g.cells[2].story = g.cells[0].story; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting again from the valid grid keeps the cases to one fault apiece.
        TableGrid grid = good;
        c.spoil(grid);
        EXPECT_FALSE(TableGrids::IsValid(grid));
    }
}

}  // namespace

}  // namespace TableGridTestFile
