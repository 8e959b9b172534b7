// What a plug-in object sees of the host's object model while it registers its implementations.
#pragma once

#include "host/om/IPMUnknown.h"
#include "host/om/ImplementationRegistration.h"

class IObjectModel : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID{0x0000000B};  // IID_IOBJECTMODEL in HostIDs.h
    // Records one implementation of a plug-in. Answers false when the ID is already taken by another plug-in.
    virtual bool RegisterImplementation(PluginID pluginID, ImplementationID implementationID,
                                        CreateImplementationProc create, DestroyImplementationProc destroy,
                                        SizeOfImplementationProc sizeOf, ReadWriteImplementationProc readWrite,
                                        void* reserved1, void* reserved2) = 0;
};
