// The parent of a widget: the panel, list box, dialog or palette panel that holds it.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IWidgetParent : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IWIDGETPARENT;
    // The parent boss, without a reference added; nullptr for a widget at the top.
    virtual IPMUnknown* GetParent() const = 0;
    virtual void SetParent(IPMUnknown* parent) = 0;
    // The interface of the nearest ancestor (the parent first) that serves it, with a reference added;
    // nullptr when none does.
    virtual IPMUnknown* QueryParentFor(InterfaceID interfaceID) const = 0;
};
