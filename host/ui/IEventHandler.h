// Mouse clicks on a widget. Every host widget class serves an event handler: buttons press, check boxes
// toggle, radio buttons select, picture buttons toggle; other widgets ignore clicks. A plug-in's widget class
// may replace it with its own (derived from DVControlEventHandler or CEventHandler).
#pragma once

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"
#include "host/ui/PMRect.h"

struct UIEvent {
    PMPoint where;  // in the widget's frame
    int clickCount = 1;
};

class IEventHandler : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IEVENTHANDLER;
    // Each answers whether it handled the event.
    virtual bool LButtonDn(const UIEvent& event) = 0;
    virtual bool LButtonUp(const UIEvent& event) = 0;
};

// Handles nothing.
class CEventHandler : public CPMUnknown<IEventHandler> {
public:
    explicit CEventHandler(IPMUnknown* boss) : CPMUnknown(boss) {}
    bool LButtonDn(const UIEvent&) override { return false; }
    bool LButtonUp(const UIEvent&) override { return false; }
};

// The host widgets' handler: a click (button up) acts on the widget's control data as its class says.
class DVControlEventHandler : public CEventHandler {
public:
    explicit DVControlEventHandler(IPMUnknown* boss) : CEventHandler(boss) {}
    bool LButtonUp(const UIEvent& event) override;
};
using DVHostedWidgetEH = DVControlEventHandler;

// Clicks a widget as the user would: button down, then button up, through its event handler. Answers whether
// the handler took either.
bool ClickWidget(IControlView* widget);
