// The English texts of the conversions between tag markup and variable links.
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/TagLinkConversion.h"

namespace {

// Both directions share the one failure text, while each has its own name and its own progress
// text. A change to the wording of one direction therefore usually needs its counterpart changed
// too.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kConvertSequenceFailedKey, "The conversion could not be run."},
    {"enUS", kConvertTagsToLinksNameKey, "Convert Text Tags to Variable Links"},
    {"enUS", kConvertLinksToTagsNameKey, "Convert Variable Links to Text Tags"},
    {"enUS", kConvertingTaggedTextKey, "Converting tagged text..."},
    {"enUS", kConvertingVariableLinksKey, "Converting variable links..."},
};

// Links the table to the plug-in through its ID.
const PlugInResources kTagLinkConversionResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TagLinkConversion, kTagLinkConversionResources)
