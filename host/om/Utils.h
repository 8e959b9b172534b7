// Making objects from plug-in code: CreateObject asks the running host's object model for a new boss, and
// Utils<T> reaches an interface of the utilities boss, to which plug-ins add stateless helpers.
#pragma once

#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/om/InterfacePtr.h"

// A new boss of the class answering the interface with one reference; nullptr without a running host, for an
// unknown class or an interface the class does not serve.
IPMUnknown* CreateObject(ClassID classID, InterfaceID interfaceID);

template <typename T>
InterfacePtr<T> CreateObject2(ClassID classID, InterfaceID interfaceID = T::kDefaultIID)
{
    return InterfacePtr<T>(static_cast<T*>(CreateObject(classID, interfaceID)));
}

template <typename T>
class Utils {
public:
    explicit Utils(InterfaceID interfaceID = T::kDefaultIID) : fFace(CreateObject2<T>(kUtilsBoss, interfaceID)) {}
    T* operator->() const { return fFace.get(); }
    explicit operator bool() const { return static_cast<bool>(fFace); }

private:
    InterfacePtr<T> fFace;
};
