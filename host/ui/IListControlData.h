// The rows of a list box. Each row is a widget (usually made from the list box's row resource) whose cells
// are the widgets inside it. The list holds a reference to each row; rows answered here carry none.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IControlView;

class IListControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILISTCONTROLDATA;
    // Inserts the row at the index; a negative index or one at or past the end appends. The selection stays
    // on its rows.
    virtual void Add(IControlView* row, int32_t index = -1, bool invalidate = true) = 0;
    // Removing a selected row drops it from the selection. An index outside the rows changes nothing.
    virtual void Remove(int32_t index, bool invalidate = true) = 0;
    virtual void Clear(bool invalidate = true) = 0;
    virtual int32_t Length() const = 0;
    virtual IControlView* GetRow(int32_t index) const = 0;
    virtual int32_t GetIndex(const IControlView* row) const = 0;
    // Redraws the list, unless its updates are switched off (IListBoxAttributes).
    virtual void Refresh() = 0;
    virtual int32_t GetRefreshCount() const = 0;
};
