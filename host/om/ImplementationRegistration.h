// The registration node of one implementation class, as a plug-in hands it to the object model.
#pragma once

#include <new>

#include "host/base/IDs.h"
#include "host/om/IPMUnknown.h"

class IPMStream;

using CreateImplementationProc = IPMUnknown* (*)(IPMUnknown* boss);
using DestroyImplementationProc = void (*)(IPMUnknown* object);
using SizeOfImplementationProc = int (*)();
// Present only for persistent implementations: reads or writes the object's own data through the stream.
using ReadWriteImplementationProc = void (*)(IPMUnknown* object, IPMStream* stream, ImplementationID implementationID);
// Makes the object in room its boss gives it within its own block (sizeOf bytes, aligned as new aligns them); such
// an object goes by its destructor alone and its room with the boss. The host's own implementations have it.
using PlaceImplementationProc = IPMUnknown* (*)(void* room, IPMUnknown* boss);

struct ImplementationRegistration {
    ImplementationID implementationID;
    CreateImplementationProc create = nullptr;
    DestroyImplementationProc destroy = nullptr;
    SizeOfImplementationProc sizeOf = nullptr;
    ReadWriteImplementationProc readWrite = nullptr;
    void* reserved1 = nullptr;  // the two further entries, always empty
    void* reserved2 = nullptr;
    ImplementationRegistration* next = nullptr;
    PlaceImplementationProc place = nullptr;  // null: the object is made by create alone
};

// The place operation of implementation class T, null for a class aligned beyond what new gives.
template <typename T>
constexpr PlaceImplementationProc PlaceImplementationOf()
{
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return nullptr;
    else return [](void* room, IPMUnknown* boss) -> IPMUnknown* { return ::new (room) T(boss); };
}

// The node of implementation class T, whose constructor takes its boss: made with new (null when memory runs out),
// deleted, sized, and with persistent set also read and written through T::ReadWrite(IPMStream*, ImplementationID).
// The one way every node is made: plug-ins through CREATE_PMINTERFACE (host/om/shell/PlugInShell.h), the host for
// its own classes through RegisterHostImplementation (host/om/HostImplementation.h), tests directly.
template <typename T, bool persistent = false>
ImplementationRegistration MakeImplementationRegistration(ImplementationID implementationID)
{
    ImplementationRegistration registration;
    registration.implementationID = implementationID;
    registration.create = [](IPMUnknown* boss) -> IPMUnknown* { return new (std::nothrow) T(boss); };
    registration.destroy = [](IPMUnknown* object) { delete object; };
    registration.sizeOf = [] { return static_cast<int>(sizeof(T)); };
    registration.place = PlaceImplementationOf<T>();
    if constexpr (persistent) {
        registration.readWrite = [](IPMUnknown* object, IPMStream* stream, ImplementationID id) {
            static_cast<T*>(object)->ReadWrite(stream, id);
        };
    }
    return registration;
}
