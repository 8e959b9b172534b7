// Check boxes: off (0), mixed (1) or on (2). With notify, observers get kFalseStateMessage,
// kMixedStateMessage or kTrueStateMessage under IID_ITRISTATECONTROLDATA.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ITriStateControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITRISTATECONTROLDATA;
    enum TriState { kUnselected = 0, kUnknown = 1, kSelected = 2 };
    virtual TriState GetState() const = 0;
    virtual void SetState(TriState state, bool invalidate = true, bool notify = true) = 0;
    bool IsSelected() const { return GetState() == kSelected; }
    void Select(bool invalidate = true, bool notify = true) { SetState(kSelected, invalidate, notify); }
    void Deselect(bool invalidate = true, bool notify = true) { SetState(kUnselected, invalidate, notify); }
};
