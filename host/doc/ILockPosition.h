// Whether a page item is locked in place.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ILockPosition : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ILOCKPOSITION;
    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
};
