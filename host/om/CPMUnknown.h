// Base of implementation objects: every implementation belongs to a boss and forwards the three operations of
// IPMUnknown to it, so that all interfaces of one boss share one reference count.
#pragma once

#include "host/om/IPMUnknown.h"

template <typename Interface>
class CPMUnknown : public Interface {
public:
    explicit CPMUnknown(IPMUnknown* boss) : fBoss(boss) {}
    IPMUnknown* QueryInterface(InterfaceID interfaceID) const override { return fBoss->QueryInterface(interfaceID); }
    void AddRef() const override { fBoss->AddRef(); }
    void Release() const override { fBoss->Release(); }
    // The boss this implementation belongs to.
    IPMUnknown* Boss() const { return fBoss; }

private:
    IPMUnknown* fBoss;
};
