// Tindrel's plug-in object: the standard shell over the plug-in's resources and its implementation list, and the
// IDs of the plug-in's ID space (prefix 0x169B00).
#pragma once

#include "host/om/shell/PlugInShell.h"

constexpr uint32_t kTindrelPrefix = 0x169B00;
constexpr PluginID kTindrelPluginID{kTindrelPrefix};
constexpr const char* kTindrelPlugInName = "Tindrel";

extern const PlugInResources kTindrelResources;
PlugInShell& TindrelPlugIn();

// The session interface that the routers bind to the module code 'Roz6'.
constexpr InterfaceID IID_ITNDRMODULE{0x169B00};
// The module service (a session add-in) and the start-up service.
constexpr ImplementationID kTNDRModuleImpl{0x169B05};
constexpr ImplementationID kTNDRStartupShutdownImpl{0x169B07};
// The boss of the start-up service.
constexpr ClassID kTNDRStartupShutdownBoss{0x169B07};
