// Lumenfield's texts for the line tests of the longest and shortest values.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9B00kORVSMsgStr220Key", "Looking for the longest value of the link"},
    {"enUS", "0x1B9B00kORVSMsgStr221Key", "Looking for the shortest value of the link"},
    {"enUS", "0x1B9E00kORVSErrorGettingData",
     "The value of a link could not be read from the data source; the line test skips the rest of that link."},
};

const PlugInResources kLineTestResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(LineTests, kLineTestResources)
