/*
 * Works on one list box through the host's interfaces, looking it up again from the owner's panel
 * for each operation. Cells are reached in two steps, from list to row and from row to cell
 * widget. The only state kept between calls, besides the identifying IDs and the owner, is
 * fRowData, which rows refer to by index. MoveRow takes a row out, puts it back and attaches its
 * value again; SortRowsByText is a series of such moves under one suspension of the list's
 * updates.
 */
#include "common/widgets/ZOTListBoxHelper.h"

#include <algorithm>
#include <utility>

#include "host/om/InterfacePtr.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/RsrcSpec.h"
#include "common/foundation/PStringUtils.h"

namespace {

// The cell of a row by widget ID, at any depth of the row's panel; without a reference.
IControlView* FindCell(IControlView* row, WidgetID cellWidgetID)
{
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    return cells ? cells->FindWidget(cellWidgetID, IPanelControlData::kAnyDepth) : nullptr;
}

}  // namespace

ZOTListBoxHelper::ZOTListBoxHelper(IPMUnknown* owner, PluginID pluginID, WidgetID listBoxWidgetID,
                                   WidgetID owningWidgetID)
    : fOwner(owner), fPluginID(pluginID), fListBoxWidgetID(listBoxWidgetID), fOwningWidgetID(owningWidgetID)
{
}

ZOTListBoxHelper::~ZOTListBoxHelper()
{
    // Dropped without a release, because the constructor took no reference.
    fOwner = nullptr;
}

IControlView* ZOTListBoxHelper::FindListBox() const
{
    InterfacePtr<IPanelControlData> panel(fOwner, IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(fListBoxWidgetID, IPanelControlData::kAnyDepth) : nullptr;
}

IControlView* ZOTListBoxHelper::GetRow(int32_t row) const
{
    InterfacePtr<IListControlData> rows(FindListBox(), IID_ILISTCONTROLDATA);
    return rows ? rows->GetRow(row) : nullptr;
}

void ZOTListBoxHelper::AddRow(const PMString& text, WidgetID textCellWidgetID, int32_t position)
{
    IControlView* listBox = FindListBox();
    InterfacePtr<IListBoxAttributes> attributes(listBox, IID_ILISTBOXATTRIBUTES);
    InterfacePtr<IListControlData> rows(listBox, IID_ILISTCONTROLDATA);
    if (!attributes || !rows) return;
    const RsrcID rowRsrcID = attributes->GetRowRsrcID();
    if (rowRsrcID == 0) return;
    InterfacePtr<IControlView> row(static_cast<IControlView*>(
        CreateObject(RsrcSpec{WLocaleSetting::GetLocale(), fPluginID, kViewRsrcType, rowRsrcID}, IID_ICONTROLVIEW)));
    if (!row) return;
    // A row without the text cell is dropped (the smart pointer releases it): nothing is added.
    InterfacePtr<ITextControlData> cell(FindCell(row, textCellWidgetID), IID_ITEXTCONTROLDATA);
    if (!cell) return;
    // Set while the row is still outside the list, so it goes in with its text already in place.
    cell->SetString(text, true, true);
    // With three rows, position 2 inserts before the last one, while 3 or 7 becomes -1 and
    // appends.
    if (position < 0 || position >= rows->Length()) position = -1;
    rows->Add(row, position, false);
    rows->Refresh();
}

void ZOTListBoxHelper::RemoveRow(int32_t row)
{
    InterfacePtr<IListControlData> rows(FindListBox(), IID_ILISTCONTROLDATA);
    if (!rows || row < 0 || row >= rows->Length()) return;
    // The row's table entry stays: erasing it would shift later entries away from the indexes
    // other rows hold.
    rows->Remove(row, false);
    rows->Refresh();
}

void ZOTListBoxHelper::RemoveAllRows()
{
    InterfacePtr<IListControlData> rows(FindListBox(), IID_ILISTCONTROLDATA);
    if (!rows) return;
    rows->Clear(false);
    rows->Refresh();
    // Emptied only once the rows are gone, since a remaining row would keep an index into the old
    // table. For the same reason an unreachable list leaves the table alone.
    fRowData.clear();
}

int32_t ZOTListBoxHelper::GetRowCount() const
{
    InterfacePtr<IListControlData> rows(FindListBox(), IID_ILISTCONTROLDATA);
    return rows ? rows->Length() : 0;
}

int32_t ZOTListBoxHelper::GetSelectedRow() const
{
    InterfacePtr<IListBoxController> controller(FindListBox(), IID_ILISTBOXCONTROLLER);
    return controller ? controller->GetSelected() : -1;
}

void ZOTListBoxHelper::SelectRow(int32_t row, bool notify)
{
    InterfacePtr<IListBoxController> controller(FindListBox(), IID_ILISTBOXCONTROLLER);
    // The last argument is false to replace the selection; SelectRowsByText passes true to add to
    // it.
    if (controller) controller->Select(row, true, notify, false);
}

void ZOTListBoxHelper::DeselectAllRows(bool notify)
{
    InterfacePtr<IListBoxController> controller(FindListBox(), IID_ILISTBOXCONTROLLER);
    if (controller) controller->DeselectAll(true, notify);
}

PMString ZOTListBoxHelper::GetCellText(WidgetID textCellWidgetID, int32_t row) const
{
    InterfacePtr<ITextControlData> cell(FindCell(GetRow(row), textCellWidgetID), IID_ITEXTCONTROLDATA);
    return cell ? cell->GetString() : PMString();
}

int16_t ZOTListBoxHelper::SetCellText(const PMString& text, WidgetID textCellWidgetID, int32_t row,
                                      bool rejectDuplicates)
{
    InterfacePtr<IListControlData> rows(FindListBox(), IID_ILISTCONTROLDATA);
    if (!rows) return kCellTextNoList;
    InterfacePtr<ITextControlData> cell(FindCell(rows->GetRow(row), textCellWidgetID), IID_ITEXTCONTROLDATA);
    if (!cell) return kCellTextNoCell;
    if (rejectDuplicates) {
        for (int32_t i = 0; i < rows->Length(); ++i) {
            // The row itself is skipped, so setting its present text again is no duplicate.
            // GetCellText answers empty text for a row without the cell, so an empty text counts
            // as a duplicate of such a row.
            if (i != row && GetCellText(textCellWidgetID, i) == text) return kCellTextDuplicate;
        }
    }
    cell->SetString(text, true, true);
    rows->Refresh();
    return kCellTextSet;
}

void ZOTListBoxHelper::SetCellIcon(RsrcID iconRsrcID, WidgetID cellWidgetID, int32_t row)
{
    IControlView* cell = FindCell(GetRow(row), cellWidgetID);
    if (cell) cell->SetRsrcID(iconRsrcID);
}

void ZOTListBoxHelper::AttachValue(IControlView* rowWidget, uint64_t value)
{
    InterfacePtr<IIntData> index(rowWidget, IID_IINTDATA);
    // Checked before the append, so a row that cannot hold an index adds no entry. With two
    // entries in the table, the new value becomes the third and the row gets index 2.
    if (!index) return;
    fRowData.push_back(value);
    index->Set(static_cast<int32_t>(fRowData.size() - 1));
}

void ZOTListBoxHelper::SetRowData(uint64_t value, int32_t row)
{
    AttachValue(GetRow(row), value);
}

uint64_t ZOTListBoxHelper::GetRowData(int32_t row) const
{
    InterfacePtr<IIntData> index(GetRow(row), IID_IINTDATA);
    if (!index) return 0;
    const int32_t entry = index->Get();
    // A new row's index of -1 reads as 0, so callers cannot tell a row without a value from one
    // whose value is 0.
    return entry >= 0 && static_cast<size_t>(entry) < fRowData.size() ? fRowData[static_cast<size_t>(entry)] : 0;
}

int32_t ZOTListBoxHelper::FindRowByText(WidgetID textCellWidgetID, const PMString& text) const
{
    const int32_t count = GetRowCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<ITextControlData> cell(FindCell(GetRow(i), textCellWidgetID), IID_ITEXTCONTROLDATA);
        // A row without the cell is passed over here, whereas SelectRowsByText stops at it.
        if (cell && cell->GetString() == text) return i;
    }
    return -1;
}

int32_t ZOTListBoxHelper::SelectRowsByText(WidgetID textCellWidgetID, const PMString& text, bool notify)
{
    int32_t last = -1;
    // The count is read on every pass, so the bound follows the list if an observer notified by a
    // selection changes it.
    for (int32_t i = 0; i < GetRowCount(); ++i) {
        InterfacePtr<ITextControlData> cell(FindCell(GetRow(i), textCellWidgetID), IID_ITEXTCONTROLDATA);
        if (!cell) break;
        if (cell->GetString() != text) continue;
        InterfacePtr<IListBoxController> controller(FindListBox(), IID_ILISTBOXCONTROLLER);
        if (controller) controller->Select(i, true, notify, true);
        last = i;
    }
    return last;
}

void ZOTListBoxHelper::MoveRow(int32_t fromRow, int32_t toRow, bool select)
{
    IControlView* listBox = FindListBox();
    InterfacePtr<IListControlData> rows(listBox, IID_ILISTCONTROLDATA);
    // A row that is not there is not moved; checked first so that the list's updates are never left off.
    if (!rows || fromRow < 0 || fromRow >= rows->Length()) return;
    InterfacePtr<IListBoxController> controller(listBox, IID_ILISTBOXCONTROLLER);
    if (select) {
        if (controller) controller->DeselectAll(true, false);
        SuspendListUpdates(true);
    }
    // Read before the removal, after which fromRow would name a different row.
    const uint64_t value = GetRowData(fromRow);
    // The list's own reference goes with the removal; this one keeps the row alive until it is back in.
    IControlView* row = rows->GetRow(fromRow);
    // The smart pointer takes over a reference without adding one and releases it on return, so
    // GetRow's borrowed pointer needs this one first.
    row->AddRef();
    InterfacePtr<IControlView> kept(row);
    rows->Remove(fromRow, false);
    rows->Refresh();
    // Compared with the count after the removal, so toRow is the final place. Of four rows, moving
    // 0 to 2 inserts among the remaining three and ends at 2; moving 0 to 3 appends and ends at 3.
    if (toRow < 0 || toRow >= rows->Length()) toRow = -1;
    rows->Add(row, toRow, false);
    // The value goes with the row widget itself, wherever the insert put it.
    AttachValue(row, value);
    if (select) {
        SuspendListUpdates(false);
        rows->Refresh();
        // The list is asked for the index, because toRow may have become -1 for an append.
        if (controller) controller->Select(rows->GetIndex(row), true, true, false);
    }
}

void ZOTListBoxHelper::SortRowsByText(WidgetID textCellWidgetID, bool ascending)
{
    IControlView* listBox = FindListBox();
    InterfacePtr<IListControlData> rows(listBox, IID_ILISTCONTROLDATA);
    if (!rows || rows->Length() < 2) return;

    struct Entry {
        PMString text;
        int32_t start;
    };
    std::vector<Entry> entries;
    for (int32_t i = 0; i < rows->Length(); ++i) entries.push_back({GetCellText(textCellWidgetID, i), i});
    // Descending order swaps the arguments instead of negating the result: negation would make
    // equal texts each come before the other, which std::sort does not allow.
    std::sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        return ascending ? CompareStringsNoCaseLess(a.text, b.text) : CompareStringsNoCaseLess(b.text, a.text);
    });

    InterfacePtr<IListBoxController> controller(listBox, IID_ILISTBOXCONTROLLER);
    const int32_t selected = controller ? controller->GetSelected() : -1;
    if (controller) controller->DeselectAll(true, false);
    SuspendListUpdates(true);

    // position[j]: where the row sorted to place j stands now. Moving a row up from d to i pushes the rows
    // between i and d down by one.
    std::vector<int32_t> position;
    // Rows C, A, B sort to positions 1, 2, 0. Moving 1 to 0 gives A, C, B and turns C's 0 into 1;
    // moving 2 to 1 gives A, B, C and turns it into 2, already its place.
    for (const Entry& entry : entries) position.push_back(entry.start);
    for (size_t i = 0; i < position.size(); ++i) {
        const int32_t d = position[i];
        const auto target = static_cast<int32_t>(i);
        if (d == target) continue;
        // Called without select, since a selecting move would resume the list's updates after the
        // first row and change the selection. Places before i are already settled, so d is never
        // below i and rows only move up.
        MoveRow(d, target, false);
        for (size_t j = i + 1; j < position.size(); ++j)
            if (position[j] < d) ++position[j];
    }

    SuspendListUpdates(false);
    rows->Refresh();
    // Selects by the old index: if row 1 was selected, whichever row now stands at 1 is selected,
    // and observers are told.
    if (selected >= 0 && controller) controller->Select(selected, true, true, false);
}

void ZOTListBoxHelper::SuspendListUpdates(bool suspend)
{
    InterfacePtr<IListBoxAttributes> attributes(FindListBox(), IID_ILISTBOXATTRIBUTES);
    // SetUpdates takes the opposite sense: suspending passes false.
    if (attributes) attributes->SetUpdates(!suspend);
}
