// One integer on a boss (a list row keeps the index of its data here).
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IIntData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IINTDATA;
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};
