// Buttons, radio buttons and picture buttons. With notify, observers get kTrueStateMessage (pressed,
// selected) or kFalseStateMessage (deselected) under IID_IBOOLEANCONTROLDATA. A push button stays unselected:
// selecting it is a press. Selecting a radio button deselects the other radio buttons of its panel.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IBooleanControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IBOOLEANCONTROLDATA;
    virtual bool IsSelected() const = 0;
    virtual void Select(bool invalidate = true, bool notify = true) = 0;
    virtual void Deselect(bool invalidate = true, bool notify = true) = 0;
};
