// Subjects and observers: an observer attaches to a subject for a protocol (for widgets, the interface ID of
// the control data that changes) and receives each change sent under that protocol. Attaching adds no
// reference; an observer detaches before it goes (observers of dialogs detach when their dialog closes).
#pragma once

#include <cstdint>

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IObserver;

class ISubject : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ISUBJECT;

    // Attaching twice for one protocol attaches once.
    virtual void AttachObserver(IObserver* observer, InterfaceID protocol) = 0;
    virtual void DetachObserver(IObserver* observer, InterfaceID protocol) = 0;
    virtual bool IsAttached(const IObserver* observer, InterfaceID protocol) const = 0;
    virtual int32_t CountObservers() const = 0;

    // Tells every observer attached for the protocol, in the order they attached. An observer that detaches
    // another during the change is not called after it was detached.
    virtual void Change(ClassID message, InterfaceID protocol, void* changedBy = nullptr) = 0;

    // While the subject flag is set, changes reach no observer (a dialog sets it while it fills its fields).
    virtual void SetSubjectFlag(bool flag) = 0;
    virtual bool GetSubjectFlag() const = 0;
};
