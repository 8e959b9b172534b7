// The output driver's plug-in object, as every build of the driver makes it (DriverBuild.h: Quorrel for PDF,
// Brindel for PPML): the standard shell over the plug-in's resources and its implementation list, the IDs of the
// build's ID space and what the build decides: its own module code, its output kind and its display name.
#pragma once

#include "driver/DriverBuild.h"

#include "common/foundation/ModuleRequestBus.h"
#include "host/om/shell/PlugInShell.h"

constexpr uint32_t kQuorrelPrefix = kVSPDPrefix;
constexpr PluginID kQuorrelPluginID{kQuorrelPrefix};
constexpr const char* kQuorrelPlugInName = kThisDriverBuild.plugInName;

// What the build decides.
constexpr ModuleCode kDriverOwnModuleCode = kThisDriverBuild.routerCode;
constexpr int32_t kDriverOutputKind = kThisDriverBuild.outputKind;
constexpr const char* kDriverDisplayNameKey = VSPD_KEY_PREFIX "kVSPD" VSPD_PLUGIN_NAME "NameStringKey";

extern const PlugInResources kQuorrelResources;
// The plug-in object of this build.
PlugInShell& QuorrelPlugIn();
