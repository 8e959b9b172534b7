// Registration nodes of the host's own implementations (the host registers them in its object model directly,
// not through a plug-in's list).
#pragma once

#include <new>

#include "host/om/ImplementationRegistration.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"

template <typename T>
void RegisterHostImplementation(ObjectModel& model, ImplementationID implementationID)
{
    ImplementationRegistration registration;
    registration.implementationID = implementationID;
    registration.create = [](IPMUnknown* boss) -> IPMUnknown* { return new (std::nothrow) T(boss); };
    registration.destroy = [](IPMUnknown* object) { delete object; };
    registration.sizeOf = [] { return static_cast<int>(sizeof(T)); };
    model.RegisterImplementation(kHostPluginID, registration);
}
