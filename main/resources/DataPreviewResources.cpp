// Lumenfield's texts about the open data preview: why a definition cannot change and why its document cannot be
// saved or reverted while it is open.
#include "host/om/shell/PlugInShell.h"
#include "main/document/DocumentWatch.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kCantChangeDefinitionDuringPreviewKey,
     "The record definition cannot be changed while the data preview is open. Close the data preview first."},
    {"enUS", kDataPreviewSaveDocErrorKey,
     "This document shows the data preview's records and cannot be saved while the data preview is open."},
    {"enUS", kDataPreviewRevertDocErrorKey,
     "This document shows the data preview's records and cannot be reverted while the data preview is open."},
};

const PlugInResources kDataPreviewResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DataPreview, kDataPreviewResources)
