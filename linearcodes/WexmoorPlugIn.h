// Wexmoor's plug-in object: the standard shell over the plug-in's resources and its implementation list.
#pragma once

#include "host/om/shell/PlugInShell.h"
#include "common/bus/ModuleRoutes.h"

constexpr uint32_t kWexmoorPrefix = 0x122100;
constexpr PluginID kWexmoorPluginID{kWexmoorPrefix};
// The plug-in's name in its resources; the module name of its preferences file is "QVR " and this name.
constexpr const char* kWexmoorPlugInName = "Wexmoor";

extern const PlugInResources kWexmoorResources;
PlugInShell& WexmoorPlugIn();

// ---- IDs of the plug-in's ID space

// The session interface that the routers bind to the module code 'AQMk'.
constexpr InterfaceID IID_IORVSWEXMOOR = kLinearBarcodeModuleInterface;
// The module service (the session add-in) and the start-up service.
constexpr ImplementationID kORVSWexmoorImpl{0x122105};
constexpr ImplementationID kWXMStartupShutdownImpl{0x122107};
// The boss of the start-up service.
constexpr ClassID kWXMStartupShutdownBoss{0x122107};
