/*
 * Reads, writes and removes table tags that are kept as attribute overrides on table cells,
 * addressed by a table and a rectangle of slots. Both apply functions pass through
 * CanTakeCellAttributes, then build one tag attribute from the label and hand it to TextCmdUtils
 * for the whole area. Reading decodes the attribute of the cell over the area's first slot;
 * removal decodes the touched cells the same way and clears those whose label matches.
 */
#include "main/merge/TableCellTags.h"

#include <cstring>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"

namespace {

bool Touches(const TableCell& cell, const CellArea& area)
{
    // Two half-open ranges overlap when each starts before the other ends. A cell at row 1 with
    // rowSpan 2 ends before row 3, so a one-row area at row 2 touches it: 1 < 3 and 2 < 3.
    return cell.row < area.row + area.rows && area.row < cell.row + cell.rowSpan &&
           cell.column < area.column + area.columns && area.column < cell.column + cell.columnSpan;
}

bool InsideGrid(const TableGrid& grid, const CellArea& area)
{
    return area.rows > 0 && area.columns > 0 && area.row >= 0 && area.column >= 0 && area.row + area.rows <= grid.rows &&
           area.column + area.columns <= grid.columns;
}

}  // namespace

bool CanTakeCellAttributes(const TableCellTarget& target)
{
    InterfacePtr<ITableModel> table(target.table, IID_ITABLEMODEL);
    return table && InsideGrid(table->GetGrid(), target.area);
}

int32_t ApplyTableCellTag(const TableCellTarget& target, const TagLabelKey& label, const char* data)
{
    // Tested before the target, so a call without data gives 0 even for a target that is no table.
    if (!data) return 0;
    if (!CanTakeCellAttributes(target)) return 1;
    const TableTagAttribute tag =
        CreateTableTagAttribute(label.table, label.key, label.field, label.value, reinterpret_cast<const uint8_t*>(data),
                                static_cast<int32_t>(std::strlen(data)), target.table.GetDataBase());
    return TextCmdUtils::ApplyCellAttributes(target.table, target.area, {tag.ToTextAttribute()});
}

int32_t GetTableCellTag(const TableCellTarget& target, TagLabelKey& label, Ptr* data)
{
    InterfacePtr<ITableModel> table(target.table, IID_ITABLEMODEL);
    if (!table) return 1;
    const TableCell* cell = table->GetCellAt(target.area.row, target.area.column);
    if (!cell) return 1;
    const TextAttribute* attribute = TextAttributes::Find(cell->attributes, kTableTagAttributeBoss);
    if (!attribute) return 0;
    const std::optional<DataTagAttribute> tag = ReadTagAttribute(*attribute);
    if (!tag) return 1;
    label = tag->label;
    // The block is one byte larger than the data and cleared, so the byte after the copy is the
    // terminating zero.
    if (data) {
        *data = MemNewPtrClear(static_cast<uint32_t>(tag->data.size() + 1));
        if (*data && !tag->data.empty()) std::memcpy(*data, tag->data.data(), tag->data.size());
    }
    return 0;
}

int32_t ApplyTableCellTagWithoutData(const TableCellTarget& target, const TagLabelKey& label)
{
    if (!CanTakeCellAttributes(target)) return 0;
    const TableTagAttribute tag = CreateTableTagAttribute(label.table, label.key, label.field, label.value, nullptr, 0,
                                                          target.table.GetDataBase());
    TextCmdUtils::ApplyCellAttributes(target.table, target.area, {tag.ToTextAttribute()});
    return 0;
}

int32_t RemoveTableCellTag(const TableCellTarget& target, const TagLabelKey& label)
{
    InterfacePtr<ITableModel> table(target.table, IID_ITABLEMODEL);
    if (!table || !InsideGrid(table->GetGrid(), target.area)) return 1;
    std::vector<CellArea> holders;
    for (const TableCell& cell : table->GetGrid().cells) {
        if (!Touches(cell, target.area)) continue;
        const TextAttribute* attribute = TextAttributes::Find(cell.attributes, kTableTagAttributeBoss);
        if (!attribute) continue;
        const std::optional<DataTagAttribute> tag = ReadTagAttribute(*attribute);
        // The cell's full span is kept, not its overlap with the area, so a merged cell that lies
        // partly inside is cleared whole.
        if (tag && tag->label == label) holders.push_back({cell.row, cell.column, cell.rowSpan, cell.columnSpan});
    }
    if (holders.empty()) return 0;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) return 1;
    ErrorCode result = kSuccess;
    for (const CellArea& cell : holders) {
        result = TextCmdUtils::ClearCellAttributes(target.table, cell, {kTableTagAttributeBoss});
        if (result != kSuccess) break;
    }
    // The sequence is ended after a failed clear too; the clear's error then takes precedence over
    // the one from ending.
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    return result != kSuccess ? result : ended;
}
