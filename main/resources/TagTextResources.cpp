// The English texts of the questions and alerts of the tag-text pass.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSErrorInvalidTagError", "The text holds a tag that cannot be read (error ^1). Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagBmediaNotAllowed",
     "A tag of link type 1 is carried by its bmedia data alone, which is missing. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoSearchKey", "A tag has no key. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoExtractionRecord", "A tag names no variable link. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagMissingField", "A tag lacks a field that its mode needs. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoBmediaData", "A tag of link type 2 has no bmedia data. Go on with the next tag?"},
    {"enUS", "0x1B9B00kORVSErrorApplySequenceFailed", "The data tag could not be applied."},
};

const PlugInResources kTagTextResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TagText, kTagTextResources)
