// The English texts of the pricing run: its undo step and the messages of its report lines.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSPriceDocumentStringKey", "Price Document"},
    {"enUS", "0x1B9B00kORVSErrStr109Key", "The record definition was not found:"},
    {"enUS", "0x1B9B00kORVSErrStr307Key", "No document is open to be processed."},
};

const PlugInResources kPricingResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(Pricing, kPricingResources)
