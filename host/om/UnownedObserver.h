// An observer that is no boss: an object attaches it by hand, keeps it and detaches it before it goes. It answers
// no interface and counts no references; a derived class says what an update does.
#pragma once

#include "host/om/IObserver.h"

class UnownedObserver : public IObserver {
public:
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
};
