// Ostrevin's plug-in object: the standard shell over the plug-in's resources and its implementation list. Of
// Ostrevin only the URL transfer service is built here.
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kOstrevinPrefix = 0xFA400;
constexpr PluginID kOstrevinPluginID{kOstrevinPrefix};
constexpr const char* kOstrevinPlugInName = "Ostrevin";

extern const PlugInResources kOstrevinResources;
PlugInShell& OstrevinPlugIn();

// ---- IDs of the plug-in's ID space

// The session interface that the routers bind to the module code 'AQMl'.
constexpr InterfaceID IID_IURLTRANSFERSERVICE = kUrlTransferModuleInterface;
// The module service (the session add-in) and the start-up service with its boss.
constexpr ImplementationID kURLTransferServiceImpl{0xFA406};
constexpr ImplementationID kOstrevinStartupShutdownImpl{0xFA407};
constexpr ClassID kOstrevinStartupShutdownBoss{0xFA407};
