// A table: an owned item anchored in a story (its U+FFFC carries kAnchoredItemAttr with the table's UID), whose
// grid lists its cells; each cell's text is a story of its own, the cell's text thread. Documents change tables
// through the table commands (TextCmdUtils), which keep the cell stories in step with the grid.
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/text/TableGrid.h"

class ITableModel : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITABLEMODEL;

    virtual const TableGrid& GetGrid() const = 0;
    // Sets a valid grid (false, changing nothing, for one that is not).
    virtual bool SetGrid(const TableGrid& grid) = 0;

    int32_t GetRowCount() const { return GetGrid().rows; }
    int32_t GetColumnCount() const { return GetGrid().columns; }
    // The cell that covers the slot; nullptr outside the table.
    const TableCell* GetCellAt(int32_t row, int32_t column) const
    {
        const int32_t index = TableGrids::CellAt(GetGrid(), row, column);
        return index < 0 ? nullptr : &GetGrid().cells[static_cast<size_t>(index)];
    }
};
