// The registration node of one implementation class, as a plug-in hands it to the object model.
#pragma once

#include "host/base/IDs.h"

class IPMUnknown;
class IPMStream;

using CreateImplementationProc = IPMUnknown* (*)(IPMUnknown* boss);
using DestroyImplementationProc = void (*)(IPMUnknown* object);
using SizeOfImplementationProc = int (*)();
// Present only for persistent implementations: reads or writes the object's own data through the stream.
using ReadWriteImplementationProc = void (*)(IPMUnknown* object, IPMStream* stream, ImplementationID implementationID);

struct ImplementationRegistration {
    ImplementationID implementationID;
    CreateImplementationProc create = nullptr;
    DestroyImplementationProc destroy = nullptr;
    SizeOfImplementationProc sizeOf = nullptr;
    ReadWriteImplementationProc readWrite = nullptr;
    void* reserved1 = nullptr;  // the two further entries, always empty
    void* reserved2 = nullptr;
    ImplementationRegistration* next = nullptr;
};
