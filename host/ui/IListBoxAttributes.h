// List boxes: the 'VIEW' resource its rows are made from, its columns, whether it allows multiple selection,
// and the update switch that suspends redrawing while a list is filled.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/ui/IControlView.h"

class IListBoxAttributes : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILISTBOXATTRIBUTES;
    virtual RsrcID GetRowRsrcID() const = 0;
    virtual void SetRowRsrcID(RsrcID rsrcID) = 0;
    virtual int32_t GetColumnCount() const = 0;
    virtual void SetColumnCount(int32_t columns) = 0;
    virtual bool IsMultipleSelection() const = 0;
    virtual void SetMultipleSelection(bool multiple) = 0;
    // Off suspends the list's refreshes; turning it on again refreshes once.
    virtual void SetUpdates(bool on) = 0;
    virtual bool GetUpdates() const = 0;
};
