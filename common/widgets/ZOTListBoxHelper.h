// A small value object over one list-box widget of a dialog's or panel's own panel. It finds the list box by
// widget ID, builds rows from the list box's row resource, sets the texts and icons of the cells inside a row,
// attaches one 64-bit value to each row, and finds, selects, moves and sorts rows by the text of one cell.
//
// The helper owns no host objects: every operation looks the list box up again through the owner's panel and
// releases what it used before it returns, so a helper may be kept between dialog events or made per event.
// A null owner, a missing list box, row, cell or interface makes an operation do nothing and answer its
// neutral result: 0 rows, index -1, empty text, value 0.
//
// Row values: each row's integer data (IIntData) holds an index into the helper's row-data table. The table
// only grows: setting a value or moving a row appends an entry and points the row at it; removing a row
// leaves its entry; only RemoveAllRows empties the table. An index outside the table reads as value 0.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "host/ui/IControlView.h"

class IPMUnknown;

// Lumenfield's generic list row ('VIEW' resource): a name cell and a value cell (static texts) and an icon
// cell. A new row carries no value (its data index is -1).
constexpr int32_t kNameValueIconRowRsrc = 1140;
constexpr WidgetID kListRowWidgetID{0x1DB4E3};
constexpr WidgetID kListRowNameCellWidgetID{0x1DB4E0};
constexpr WidgetID kListRowValueCellWidgetID{0x1DB4E1};
constexpr WidgetID kListRowIconCellWidgetID{0x1DB4E2};

class ZOTListBoxHelper {
public:
    // SetCellText's answers.
    static constexpr int16_t kCellTextSet = 0;
    static constexpr int16_t kCellTextNoList = -1;       // no owner (or its panel has no such list box)
    static constexpr int16_t kCellTextNoCell = -2;       // no such row or cell, or the cell holds no text
    static constexpr int16_t kCellTextDuplicate = -3;    // another row already shows the text in that cell

    // The owner is the dialog's or panel's boss (not reference-counted); the plug-in is the one whose 'VIEW'
    // resources define the rows. The owning widget ID is kept with the helper and copied with it.
    ZOTListBoxHelper(IPMUnknown* owner, PluginID pluginID, WidgetID listBoxWidgetID, WidgetID owningWidgetID);
    virtual ~ZOTListBoxHelper();
    ZOTListBoxHelper(const ZOTListBoxHelper&) = default;
    ZOTListBoxHelper& operator=(const ZOTListBoxHelper&) = default;

    // Makes a row from the list box's row resource, sets the text of its text cell and inserts it at the
    // position: below 0, or at or past the row count, appends. Nothing is added when the row resource, the
    // row or its text cell is missing.
    void AddRow(const PMString& text, WidgetID textCellWidgetID, int32_t position);
    void RemoveRow(int32_t row);
    // Removes every row, redraws the list and empties the row-data table.
    void RemoveAllRows();
    int32_t GetRowCount() const;
    int32_t GetSelectedRow() const;
    // Selects the row alone (with redraw); notify says whether the dialog's observers hear of it.
    void SelectRow(int32_t row, bool notify);
    void DeselectAllRows(bool notify);

    PMString GetCellText(WidgetID textCellWidgetID, int32_t row) const;
    // Sets the cell's text (redraw, notification) and refreshes the list. With rejectDuplicates another row
    // showing exactly the same text in that cell refuses it. Nothing changes unless the answer is 0.
    int16_t SetCellText(const PMString& text, WidgetID textCellWidgetID, int32_t row, bool rejectDuplicates);
    // Gives the cell (an icon) the picture resource.
    void SetCellIcon(RsrcID iconRsrcID, WidgetID cellWidgetID, int32_t row);

    void SetRowData(uint64_t value, int32_t row);
    uint64_t GetRowData(int32_t row) const;

    // The first row whose cell text equals the text exactly; -1 when none.
    int32_t FindRowByText(WidgetID textCellWidgetID, const PMString& text) const;
    // Selects every row whose cell text equals the text exactly (added to the selection of a list that
    // allows several) and answers the last; -1 when none. Stops at the first row without such a cell.
    int32_t SelectRowsByText(WidgetID textCellWidgetID, const PMString& text, bool notify);

    // Moves one row, keeping its value: to below 0, or at or past the row count once the row is out,
    // appends. With select the moved row ends selected (with notification), the list's updates suspended
    // around the move.
    void MoveRow(int32_t fromRow, int32_t toRow, bool select);
    // Reorders the rows by the cell's text, letter case ignored; rows keep their values. The selection is
    // restored by position, not by row. Equal texts may end in any order among themselves.
    void SortRowsByText(WidgetID textCellWidgetID, bool ascending);
    // True suspends the list box's redraws, false resumes them (and refreshes the list once).
    void SuspendListUpdates(bool suspend);

    WidgetID GetListBoxWidgetID() const { return fListBoxWidgetID; }
    WidgetID GetOwningWidgetID() const { return fOwningWidgetID; }

private:
    // The list box in the owner's panel, without a reference; nullptr when it cannot be reached.
    IControlView* FindListBox() const;
    // The row of the list box, without a reference; nullptr outside the rows.
    IControlView* GetRow(int32_t row) const;
    // Appends the value to the table and points the row widget at it.
    void AttachValue(IControlView* rowWidget, uint64_t value);

    IPMUnknown* fOwner;
    PluginID fPluginID;
    WidgetID fListBoxWidgetID;
    WidgetID fOwningWidgetID;
    std::vector<uint64_t> fRowData;
};
