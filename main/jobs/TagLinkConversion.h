// The document-wide switches between tag markup typed into the text and variable links, as the Link utilities
// menu and the conversion request run them. Each runs in one command sequence (one undo step, named by its menu
// text) with its own progress, and reports its failures by alert.
//
// ConvertTextTagsToVariableLinks turns the tag markup of every story into data tags (a continue/abort question
// for each invalid tag, or with the caller's Yes given the tag said and the conversion going on), then the tag frames of the document into frame links and rule tags of the frames they
// cover (FrameTagConversion.h). ConvertVariableLinksToTextTags writes every data tag of every story back as tag
// markup; a link whose markup would be too long stays a data tag.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/foundation/Confirmation.h"
#include "main/merge/TagText.h"

constexpr const char* kConvertSequenceFailedKey = "0x1B9B00kORVSErrorConvertSequenceFailed";
constexpr const char* kConvertTagsToLinksNameKey = "0x1B9B00kORVSConvertTextTagsToVarLinksMenuKey";
constexpr const char* kConvertLinksToTagsNameKey = "0x1B9B00kORVSConvertVarLinksToTextTagsMenuKey";
constexpr const char* kConvertingTaggedTextKey = "0x1B9B00kORVSConvertingTaggedTextMessageStringKey";
constexpr const char* kConvertingVariableLinksKey = "0x1B9B00kORVSConvertingVariableLinksMessageStringKey";

// What a conversion did.
struct TagLinkConversionCounts {
    TagTextCounts text;               // markup into data tags
    int32_t tagFramesConverted = 0;   // tag frames moved onto their frame or page and deleted
    int32_t tagFramesUnmatched = 0;   // tag frames that cover no standard frame (kept)
    int32_t linksWritten = 0;         // data tags written as markup
    int32_t linksLeftTooLong = 0;     // data tags kept: their markup would be too long
};

// 0 done; 1 when no command sequence could be begun or a visitor could not be set up (the alert
// kConvertSequenceFailedKey was shown); else the sequence's error.
int32_t ConvertTextTagsToVariableLinks(const UIDRef& document, Confirmation goOn,
                                       TagLinkConversionCounts* counts = nullptr);
int32_t ConvertVariableLinksToTextTags(const UIDRef& document, TagLinkConversionCounts* counts = nullptr);
