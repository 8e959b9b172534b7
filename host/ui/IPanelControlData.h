// The child widgets of a panel, a dialog or a list row. The panel holds a reference to each child; widgets
// answered here carry no reference of their own and live as long as the panel keeps them.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IControlView;

class IPanelControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPANELCONTROLDATA;
    // Search depth meaning "at any depth".
    static constexpr int32_t kAnyDepth = 9999;

    virtual int32_t Length() const = 0;
    // nullptr outside 0 ... Length() - 1.
    virtual IControlView* GetWidget(int32_t index) const = 0;
    virtual int32_t GetIndex(const IControlView* widget) const = 0;
    // The first widget with the ID, children before grandchildren of later children (depth first, in order);
    // depth 1 searches the children only, kAnyDepth every level. nullptr when none.
    virtual IControlView* FindWidget(WidgetID widgetID, int32_t depth = kAnyDepth) const = 0;

    // Adds a child at the index (appended when the index is negative or past the end) and makes this panel
    // its parent.
    virtual void AddWidget(IControlView* widget, int32_t at = -1) = 0;
    virtual void RemoveWidget(int32_t index) = 0;
    virtual void RemoveWidget(IControlView* widget) = 0;
    virtual void ReleaseAll() = 0;
};
