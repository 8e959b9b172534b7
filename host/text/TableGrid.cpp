/*
 * Edits a table's grid as plain data; the stories that cells name are only handed around as
 * identifiers. The edits rely on one rule and keep it: each slot is covered by exactly one cell.
 * They check their arguments before the first change, then move, resize, add or drop cells, and
 * sort the list again where its order may have suffered. Stories for new cells come from a
 * callback and those of dropped cells are handed back, so the caller can keep the document in
 * step. IsValid tests the whole rule.
 */
#include "host/text/TableGrid.h"

#include <algorithm>

namespace TableGrids {

namespace {

// These three return references to the row or the column side, so one body of InsertLines and
// DeleteLines serves both directions.
int32_t& Position(TableCell& cell, bool columns) { return columns ? cell.column : cell.row; }
int32_t& Span(TableCell& cell, bool columns) { return columns ? cell.columnSpan : cell.rowSpan; }
int32_t& Lines(TableGrid& grid, bool columns) { return columns ? grid.columns : grid.rows; }

// Cells that tile a grid have different anchors, so the order has no ties. Comparing two grids
// depends on it, as the cell lists are compared in sequence.
void Sort(TableGrid& grid)
{
    std::sort(grid.cells.begin(), grid.cells.end(), [](const TableCell& a, const TableCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
}

bool Covers(const TableCell& cell, int32_t row, int32_t column)
{
    return row >= cell.row && row < cell.row + cell.rowSpan && column >= cell.column &&
           column < cell.column + cell.columnSpan;
}

// Compares with what is left after the start instead of adding, so a huge count cannot overflow:
// from row 2 of 5, at most 3 rows fit.
bool InGrid(const TableGrid& grid, const CellArea& area)
{
    return area.row >= 0 && area.column >= 0 && area.rows >= 1 && area.columns >= 1 &&
           area.rows <= grid.rows - area.row && area.columns <= grid.columns - area.column;
}

// The overlap of [start, start + length) and [from, from + count).
int32_t Overlap(int32_t start, int32_t length, int32_t from, int32_t count)
{
    // For start 2, length 3 against from 1, count 2 this is min(5, 3) - max(2, 1) = 1. Ranges that
    // do not meet give zero or less, and so 0.
    return std::max(0, std::min(start + length, from + count) - std::max(start, from));
}

}  // namespace

bool IsValid(const TableGrid& grid)
{
    if (grid.rows < 1 || grid.columns < 1 || grid.headerRows < 0 || grid.footerRows < 0 ||
        grid.headerRows > grid.rows - grid.footerRows)
        return false;
    // The slot count is bounded by the cells' own count times their spans, checked as they are placed.
    if (static_cast<int64_t>(grid.rows) * grid.columns > 1'000'000) return false;
    // One flag for each slot, row by row: a slot marked twice is an overlap, one left unmarked a
    // gap.
    std::vector<char> covered(static_cast<size_t>(grid.rows) * static_cast<size_t>(grid.columns), 0);
    // Each cell has a text of its own: a story shared by two cells would be lost with either.
    std::vector<UID> stories;
    for (const TableCell& cell : grid.cells)
        if (cell.story != kInvalidUID) stories.push_back(cell.story);
    // Sorting puts equal stories side by side. Cells without a story were left out, so several may
    // lack one.
    std::sort(stories.begin(), stories.end());
    if (std::adjacent_find(stories.begin(), stories.end()) != stories.end()) return false;
    for (const TableCell& cell : grid.cells) {
        // Has to come before the marking, as it keeps the index below inside the flags.
        if (cell.row < 0 || cell.column < 0 || cell.rowSpan < 1 || cell.columnSpan < 1 ||
            cell.rowSpan > grid.rows - cell.row || cell.columnSpan > grid.columns - cell.column)
            return false;
        for (int32_t r = cell.row; r < cell.row + cell.rowSpan; ++r)
            for (int32_t c = cell.column; c < cell.column + cell.columnSpan; ++c) {
                char& slot =
                    covered[static_cast<size_t>(r) * static_cast<size_t>(grid.columns) + static_cast<size_t>(c)];
                if (slot) return false;
                slot = 1;
            }
    }
    return std::all_of(covered.begin(), covered.end(), [](char c) { return c != 0; });
}

// Any slot of a merged cell gives the same index, which holds only until an edit adds, drops or
// sorts cells.
int32_t CellAt(const TableGrid& grid, int32_t row, int32_t column)
{
    for (size_t i = 0; i < grid.cells.size(); ++i)
        if (Covers(grid.cells[i], row, column)) return static_cast<int32_t>(i);
    return -1;
}

// Ten rows with 2 header rows and 1 footer row give 7 rows from row 2. Without body rows the area
// has no rows, and InGrid refuses it.
CellArea BodyRows(const TableGrid& grid)
{
    return {grid.headerRows, 0, grid.rows - grid.headerRows - grid.footerRows, grid.columns};
}

TableGrid Make(int32_t rows, int32_t columns, const std::function<UID()>& newStory)
{
    TableGrid grid;
    grid.rows = rows;
    grid.columns = columns;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) grid.cells.push_back({r, c, 1, 1, newStory(), {}});
    return grid;
}

bool InsertLines(TableGrid& grid, bool columns, int32_t at, int32_t count, const std::function<UID()>& newStory)
{
    const int32_t lines = Lines(grid, columns);
    if (at < 0 || at > lines || count < 1 || count > 10'000) return false;
    const int32_t others = Lines(grid, !columns);
    // Cells at or after the place move, and those reaching across it grow: 2 lines put in at 3
    // turn a cell at 2 with span 2 into span 4, while a cell that ends at 3 stays.
    for (TableCell& cell : grid.cells) {
        if (Position(cell, columns) >= at) Position(cell, columns) += count;
        else if (Position(cell, columns) + Span(cell, columns) > at) Span(cell, columns) += count;
    }
    Lines(grid, columns) += count;
    if (!columns) {
        // A place on the border goes to the body. With 5 rows, one header and one footer row,
        // inserting at 0 grows the header, at 5 the footer, and at 1 or 4 neither.
        if (at < grid.headerRows) grid.headerRows += count;
        else if (at > lines - grid.footerRows) grid.footerRows += count;
    }
    for (int32_t line = at; line < at + count; ++line)
        for (int32_t other = 0; other < others; ++other) {
            const int32_t row = columns ? other : line;
            const int32_t column = columns ? line : other;
            // Slots inside a cell that grew are already covered and get no cell or story.
            if (CellAt(grid, row, column) < 0) grid.cells.push_back({row, column, 1, 1, newStory(), {}});
        }
    Sort(grid);
    return true;
}

bool DeleteLines(TableGrid& grid, bool columns, int32_t at, int32_t count, std::vector<UID>& removed)
{
    const int32_t lines = Lines(grid, columns);
    if (at < 0 || count < 1 || count > lines - at || count == lines) return false;
    std::vector<TableCell> kept;
    for (TableCell& cell : grid.cells) {
        const int32_t overlap = Overlap(Position(cell, columns), Span(cell, columns), at, count);
        if (overlap == Span(cell, columns)) {
            removed.push_back(cell.story);
            continue;
        }
        // A cell that loses its first lines closes up to the cut: at 2 with span 3, deleting 2
        // lines from 1 leaves span 2 at 1.
        Span(cell, columns) -= overlap;
        if (Position(cell, columns) >= at + count) Position(cell, columns) -= count;
        else if (Position(cell, columns) >= at) Position(cell, columns) = at;
        kept.push_back(std::move(cell));
    }
    grid.cells = std::move(kept);
    if (!columns) {
        // Both counts are worked out with the old line count: with 2 header rows, deleting rows 1
        // and 2 takes one from the header.
        grid.headerRows -= Overlap(0, grid.headerRows, at, count);
        grid.footerRows -= Overlap(lines - grid.footerRows, grid.footerRows, at, count);
    }
    Lines(grid, columns) -= count;
    Sort(grid);
    return true;
}

bool Merge(TableGrid& grid, const CellArea& area, std::vector<UID>& removed)
{
    if (!InGrid(grid, area)) return false;
    const auto inside = [&](const TableCell& cell) {
        return cell.row >= area.row && cell.column >= area.column && cell.row + cell.rowSpan <= area.row + area.rows &&
               cell.column + cell.columnSpan <= area.column + area.columns;
    };
    // All cells are checked before any is changed, so a refusal leaves the grid whole.
    for (const TableCell& cell : grid.cells) {
        const bool touches = Overlap(cell.row, cell.rowSpan, area.row, area.rows) > 0 &&
                             Overlap(cell.column, cell.columnSpan, area.column, area.columns) > 0;
        if (touches && !inside(cell)) return false;
    }
    std::vector<TableCell> kept;
    for (TableCell& cell : grid.cells) {
        // After that check, the cell covering the area's first slot must also start there. It
        // keeps its story and attributes, and dropping the others does not disturb the order.
        if (cell.row == area.row && cell.column == area.column) {
            cell.rowSpan = area.rows;
            cell.columnSpan = area.columns;
        } else if (inside(cell)) {
            removed.push_back(cell.story);
            continue;
        }
        kept.push_back(std::move(cell));
    }
    grid.cells = std::move(kept);
    return true;
}

bool Unmerge(TableGrid& grid, int32_t row, int32_t column, const std::function<UID()>& newStory)
{
    const int32_t index = CellAt(grid, row, column);
    if (index < 0) return false;
    // A copy, because the old spans are still needed after the reset and push_back may move the
    // cells.
    const TableCell cell = grid.cells[static_cast<size_t>(index)];
    grid.cells[static_cast<size_t>(index)].rowSpan = 1;
    grid.cells[static_cast<size_t>(index)].columnSpan = 1;
    // The first cell keeps the story and the new ones copy its attributes. A cell that was single
    // gains nothing, and the answer is still true.
    for (int32_t r = cell.row; r < cell.row + cell.rowSpan; ++r)
        for (int32_t c = cell.column; c < cell.column + cell.columnSpan; ++c)
            if (r != cell.row || c != cell.column) grid.cells.push_back({r, c, 1, 1, newStory(), cell.attributes});
    Sort(grid);
    return true;
}

bool SetRowRange(TableGrid& grid, int32_t headerRows, int32_t footerRows)
{
    // Equality passes, so a table may have no body rows: 3 rows take 2 header rows and 1 footer
    // row.
    if (headerRows < 0 || footerRows < 0 || headerRows > grid.rows - footerRows) return false;
    grid.headerRows = headerRows;
    grid.footerRows = footerRows;
    return true;
}

bool ModifyAttributes(TableGrid& grid, const CellArea& area, const std::function<void(AttributeList&)>& change)
{
    if (!InGrid(grid, area)) return false;
    // A merged cell that is only partly in the area is changed as a whole, and once.
    for (TableCell& cell : grid.cells)
        if (Overlap(cell.row, cell.rowSpan, area.row, area.rows) > 0 &&
            Overlap(cell.column, cell.columnSpan, area.column, area.columns) > 0)
            change(cell.attributes);
    return true;
}

}  // namespace TableGrids
