// Lumenfield's texts for the fixed and variable layers of merged documents.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSCreateLayersMenuKey", "Create Layers"},
    {"enUS", "0x1B9B00kFixedLayerNameKey", "Fixed content"},
    {"enUS", "0x1B9B00kVariableLayerNameKey", "Variable content"},
    {"enUS", "0x1B9B00kORVSCreateLayersWarningMessageKey",
     "Move every page item onto a layer for fixed content or a layer for variable content? The layers are created "
     "when they are missing."},
    // Asked before anything moves, when locked items must be unlocked or groups mixing both kinds split.
    {"enUS", "0x1B9B00kORVSMsgStr232Keyy",
     "Some page items are locked or grouped with items of the other kind: locked items will be unlocked and "
     "groups that hold fixed and variable content will be split. Continue?"},
    {"enUS", "0x1B9B00kLayersSequenceNameKey", "Fixed and Variable Layers"},
    {"enUS", "0x1B9B00kORVSErrorCreatingLayers", "The layers could not be made: a spread of the document is damaged."},
    {"enUS", "0x1B9B00kORVSErrorCreatingLayerWithName", "The layer ^0 could not be created."},
    {"enUS", "0x1B9B00kORVSErrorMovingItemsToLayer", "The page items could not be moved to the layer ^0."},
};

const PlugInResources kMergeLayersResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(MergeLayers, kMergeLayersResources)
