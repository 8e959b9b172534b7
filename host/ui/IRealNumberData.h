// One real number on a boss (a colour sample keeps its outline width here).
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IRealNumberData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IREALNUMBERDATA;
    virtual double GetRealNumber() const = 0;
    virtual void SetRealNumber(double value) = 0;
};
