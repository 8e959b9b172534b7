// Registration of the host's own implementations: the host registers them in its object model directly, not
// through a plug-in's list, under its own plug-in ID.
#pragma once

#include "host/om/ImplementationRegistration.h"
#include "host/om/HostIDs.h"
#include "host/om/ObjectModel.h"

template <typename T, bool persistent = false>
void RegisterHostImplementation(ObjectModel& model, ImplementationID implementationID)
{
    model.RegisterImplementation(kHostPluginID, MakeImplementationRegistration<T, persistent>(implementationID));
}
