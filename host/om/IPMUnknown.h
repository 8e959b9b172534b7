// The base interface of every object of the object model. An object is a boss: a set of interfaces, each
// served by one implementation object, that share one reference count. QueryInterface on any interface of a
// boss answers any other interface of the same boss, with a reference added.
#pragma once

#include "host/base/IDs.h"

class IPMUnknown {
public:
    virtual ~IPMUnknown() = default;
    // Answers the boss's interface, with a reference added, or nullptr when the boss does not serve it.
    virtual IPMUnknown* QueryInterface(InterfaceID interfaceID) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;
};
