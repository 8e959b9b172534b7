// The selected item of a drop-down list: -1 for none. With notify, a change of selection sends
// kPopupChangeStateMessage under IID_ISTRINGLISTCONTROLDATA to the observers of the list.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IDropDownListController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IDROPDOWNLISTCONTROLLER;
    // An index outside -1 ... Length() - 1 changes nothing.
    virtual void Select(int32_t index, bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
    virtual int32_t GetSelected() const = 0;
    // A disabled item cannot be chosen by the user; the program can still select it.
    virtual void EnableItem(int32_t index, bool enable = true, bool notify = true) = 0;
    virtual bool IsItemEnabled(int32_t index) const = 0;
};
