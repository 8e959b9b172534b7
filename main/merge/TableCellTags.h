// Table tags on table cells: the plug-in's record of a table (the variable-table record, for one) travels as
// a table tag attribute (class 0xE2C19, TagAttributes.h) among the cells' attribute overrides. The data-tag
// manager's item tag operations are these; each works on a target made of a table and a rectangle of its slots.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "host/text/TableGrid.h"
#include "main/foundation/TagAttributes.h"

struct TableCellTarget {
    UIDRef table;  // a table (ITableModel)
    CellArea area;
};

// Whether the target can take cell attributes: a table whose grid the area lies in, at least one slot large.
bool CanTakeCellAttributes(const TableCellTarget& target);

// With no data: 0, nothing done. Otherwise a new table tag with the labels and the data (the text's bytes,
// without its terminating zero) on every cell the area touches, in one undoable step: the command's result; 1
// when the target cannot take cell attributes.
int32_t ApplyTableCellTag(const TableCellTarget& target, const TagLabelKey& label, const char* data);
// The table tag of the cell that covers the area's first slot: its labels into label and, when data is given, a
// new block with its data and a terminating zero (the caller frees it with MemDisposePtr). 1 when the target is
// no table or the slot no cell, or the cell's tag is not well formed; else 0, also when the cell has no tag
// (label and data untouched then).
int32_t GetTableCellTag(const TableCellTarget& target, TagLabelKey& label, Ptr* data);
// A table tag with the labels and no data on the area's cells when the target can take it: 0 (also when it
// cannot), 1 when no tag could be made.
int32_t ApplyTableCellTagWithoutData(const TableCellTarget& target, const TagLabelKey& label);
// Removes the table tag whose labels are these from every cell of the area that holds it (tags with other
// labels, such as the other product mode's, stay), in one undoable step: the result; 1 when the target is no
// table or the area lies outside it.
int32_t RemoveTableCellTag(const TableCellTarget& target, const TagLabelKey& label);
