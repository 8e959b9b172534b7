// The grid of a table: rows and columns, the cells that tile it (a cell covers rowSpan x columnSpan slots from
// its anchor slot), the text of each cell (a story of its own: the cell's text thread), the cell's attribute
// overrides, and the header and footer rows that frame the body rows. The edits here only change the grid;
// the table commands make and delete the cell stories that they ask for or give back.
#pragma once

#include <functional>
#include <vector>

#include "host/doc/UIDRef.h"
#include "host/text/TextAttributes.h"

struct TableCell {
    int32_t row = 0;
    int32_t column = 0;
    int32_t rowSpan = 1;
    int32_t columnSpan = 1;
    UID story = kInvalidUID;
    AttributeList attributes;
    bool operator==(const TableCell&) const = default;
};

// A rectangle of slots: the first row and column and how many of each.
struct CellArea {
    int32_t row = 0;
    int32_t column = 0;
    int32_t rows = 1;
    int32_t columns = 1;
    bool operator==(const CellArea&) const = default;
};

struct TableGrid {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t headerRows = 0;
    int32_t footerRows = 0;
    std::vector<TableCell> cells;  // in the order of their anchor slots, row by row
    bool operator==(const TableGrid&) const = default;
};

namespace TableGrids {

// Whether the cells tile the grid exactly, each inside it with positive spans and a story of its own, and the
// header and footer rows leave the table at least its rows.
bool IsValid(const TableGrid& grid);
// The index of the cell that covers the slot; -1 outside the grid.
int32_t CellAt(const TableGrid& grid, int32_t row, int32_t column);
// The body rows: those between the header and the footer rows.
CellArea BodyRows(const TableGrid& grid);
// A grid of rows x columns single cells, each with a story from newStory.
TableGrid Make(int32_t rows, int32_t columns, const std::function<UID()>& newStory);

// Each edit answers false, leaving the grid as it was, when its arguments do not fit the grid. Lines are rows,
// or columns when columns is true.
// Inserts count lines before the line at (at = the count of lines: after the last). Cells that span across the
// place grow; the new slots get single cells with stories from newStory.
bool InsertLines(TableGrid& grid, bool columns, int32_t at, int32_t count, const std::function<UID()>& newStory);
// Deletes count lines from at; a table keeps at least one line. Cells that lie wholly in them go, their stories
// into removed; cells that span out of them shrink.
bool DeleteLines(TableGrid& grid, bool columns, int32_t at, int32_t count, std::vector<UID>& removed);
// Merges the cells of the area into its first: no cell may lie partly outside it. The others' stories go into
// removed, in cell order.
bool Merge(TableGrid& grid, const CellArea& area, std::vector<UID>& removed);
// Splits the cell that covers the slot back into single cells; the new ones get stories from newStory.
bool Unmerge(TableGrid& grid, int32_t row, int32_t column, const std::function<UID()>& newStory);
// Sets the count of header and footer rows.
bool SetRowRange(TableGrid& grid, int32_t headerRows, int32_t footerRows);
// Changes the attribute overrides of every cell that the area touches.
bool ModifyAttributes(TableGrid& grid, const CellArea& area, const std::function<void(AttributeList&)>& change);

}  // namespace TableGrids
