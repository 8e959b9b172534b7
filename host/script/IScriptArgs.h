// The script-argument store of the application: named text arguments that a plug-in sets before it has a
// script run, and that the script reads as the arguments of its run. They stay until they are cleared or set
// again.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISCRIPTARGS;
    virtual void Clear() = 0;
    // Sets (or replaces) the argument of the name.
    virtual void Set(const PMString& name, const PMString& value) = 0;
    // false when no argument has the name.
    virtual bool Get(const PMString& name, PMString& value) const = 0;
    virtual int32_t Count() const = 0;
};

// The running host's store (the application keeps it); nullptr when no host runs.
IScriptArgs* GetScriptArgs();
