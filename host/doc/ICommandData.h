// Small data interfaces that a plug-in's command boss serves so that its caller can hand it a value and a target
// before processing it: a boolean (IBoolData) and an object by UIDRef (IUIDData).
#pragma once

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IBoolData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IBOOLDATA;
    virtual bool Get() const = 0;
    virtual void Set(bool value) = 0;
};

class IUIDData : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IUIDDATA;
    // Invalid until set.
    virtual UIDRef GetRef() const = 0;
    virtual void Set(const UIDRef& ref) = 0;
};
