// The tip text of a widget. A widget class serves ITip through AbstractTip or a plug-in's class derived from
// it; GetTipText(widget) asks for the text as the host does when the pointer rests on the widget.
#pragma once

#include "host/base/PMString.h"
#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/ui/PMRect.h"

class IControlView;

class ITip : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITIP;
    virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
};

// Base of tip implementations: no text.
class AbstractTip : public CPMUnknown<ITip> {
public:
    explicit AbstractTip(IPMUnknown* boss) : CPMUnknown(boss) {}
    PMString GetTipText(const PMPoint&) override { return PMString(); }
};

// The tip of the widget (at the middle of its frame); empty when it has none.
PMString GetTipText(IControlView* widget);
