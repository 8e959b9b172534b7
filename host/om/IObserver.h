// An observer of subjects (see ISubject.h). CObserver is the base that plug-ins derive their observers from.
#pragma once

#include "host/om/CPMUnknown.h"
#include "host/om/HostIDs.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IOBSERVER;
    // Attaches to the subjects the observer follows; called when its dialog or panel opens or shows.
    virtual void AutoAttach() = 0;
    // Detaches from them; called when its dialog or panel closes or hides.
    virtual void AutoDetach() = 0;
    virtual void Update(ClassID theChange, ISubject* theSubject, InterfaceID protocol, void* changedBy) = 0;
};

class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(ClassID, ISubject*, InterfaceID, void*) override {}
};
