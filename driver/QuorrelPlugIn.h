// The output driver's plug-in object, built as Quorrel (PDF output): the standard shell over the plug-in's
// resources and its implementation list, the IDs of the driver's ID space (prefix 0x178C00) and what the build
// decides: its own module code, its output kind and its display name.
#pragma once

#include "common/foundation/ModuleRequestBus.h"
#include "host/om/shell/PlugInShell.h"

constexpr uint32_t kQuorrelPrefix = 0x178C00;
constexpr PluginID kQuorrelPluginID{kQuorrelPrefix};
constexpr const char* kQuorrelPlugInName = "Quorrel";

// What the build decides.
constexpr ModuleCode kDriverOwnModuleCode = kPdfDriverModuleCode;  // 'RozF'
constexpr int32_t kDriverOutputKind = 11007;                       // PDF
constexpr const char* kDriverDisplayNameKey = "0x178C00kVSPDQuorrelNameStringKey";

extern const PlugInResources kQuorrelResources;
PlugInShell& QuorrelPlugIn();
