// The English texts of the questions and alerts of the tag-text pass.
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Each of the six faults has two texts. The plain key asks whether to go on with the next tag; the
// same key with LeftAsText at its end reports that the tag stays in the text, and takes the tag
// itself as ^2. The error number is ^1 and appears just in the two general texts: with error 5 the
// question reads "The text holds a tag that cannot be read (error 5)." A new fault needs both
// forms, and the placeholders must survive any rewording.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSErrorInvalidTagError", "The text holds a tag that cannot be read (error ^1). Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagBmediaNotAllowed",
     "A tag of link type 1 is carried by its bmedia data alone, which is missing. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoSearchKey", "A tag has no key. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoExtractionRecord", "A tag names no variable link. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagMissingField", "A tag lacks a field that its mode needs. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoBmediaData", "A tag of link type 2 has no bmedia data. Go on with the next tag?"},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagErrorLeftAsText", "The tag ^2 cannot be read (error ^1); it is left as text."},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagBmediaNotAllowedLeftAsText",
     "The tag ^2 is of link type 1, which is carried by its bmedia data alone, and that is missing; it is left as text."},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoSearchKeyLeftAsText", "The tag ^2 has no key; it is left as text."},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoExtractionRecordLeftAsText",
     "The tag ^2 names no variable link; it is left as text."},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagMissingFieldLeftAsText",
     "The tag ^2 lacks a field that its mode needs; it is left as text."},
    {"enUS", "0x1B9E00kORVSErrorInvalidTagNoBmediaDataLeftAsText",
     "The tag ^2 is of link type 2 and has no bmedia data; it is left as text."},
    {"enUS", "0x1B9B00kORVSErrorApplySequenceFailed", "The data tag could not be applied."},
};

// The last entry of the table, on a data tag that could not be applied, is a plain alert outside
// this pairing.
const PlugInResources kTagTextResources{.pluginID = kLumenfieldPluginID, .strings = kStrings};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(TagText, kTagTextResources)
