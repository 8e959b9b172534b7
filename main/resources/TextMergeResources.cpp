// The English texts of the text merge: the alert of a link whose lookup failed and the text written in place of
// a link the user chose to mark when its data was missing.
#include "host/om/shell/PlugInShell.h"
#include "main/merge/TextMergeVisitor.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", kLinkLookupFailedKey,
     "A variable link could not be looked up: its link, search criteria or price style is missing from the record "
     "definition. The merge stops."},
    {"enUS", kLinkDeletedTextKey, "[link removed: no data]"},
};

const PlugInResources kTextMergeResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TextMerge, kTextMergeResources)
