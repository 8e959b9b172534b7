// The selection of a list box: one row, or several when the list allows multiple selection. With notify, a
// change sends kListSelectionChangedMessage under IID_ILISTCONTROLDATA to the list's observers.
#pragma once

#include <cstdint>
#include <vector>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IListBoxController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILISTBOXCONTROLLER;
    // Selects the row alone, or adds it to the selection with extend on a multiple-selection list. An index
    // outside the rows changes nothing.
    virtual void Select(int32_t index, bool invalidate = true, bool notify = true, bool extend = false) = 0;
    virtual void Deselect(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void DeselectAll(bool invalidate = true, bool notify = true) = 0;
    // The first selected row in display order, -1 when none.
    virtual int32_t GetSelected() const = 0;
    virtual std::vector<int32_t> GetSelectedItems() const = 0;
    virtual bool IsSelected(int32_t index) const = 0;
};
