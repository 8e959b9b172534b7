// Progress bars: a value within a range. With notify, a new value sends kProgressChangedMessage under
// IID_IPROGRESSBARCONTROLDATA and, when the bar is in an open dialog, reports the progress to the UI driver
// with the dialog's texts.
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IProgressBarControlData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IPROGRESSBARCONTROLDATA;
    // A range whose maximum is below its minimum takes the minimum as maximum; the value is clamped into it.
    virtual void SetRange(int32_t minimum, int32_t maximum) = 0;
    virtual int32_t GetMinimum() const = 0;
    virtual int32_t GetMaximum() const = 0;
    // The value is clamped into the range.
    virtual void SetValue(int32_t value, bool invalidate = true, bool notify = true) = 0;
    virtual int32_t GetValue() const = 0;
};
