// Tag text: data tags typed into a story as markup, turned into data tags by a pass, and written back.
//
//   inline form:  <!$key;link name;rule;style: content>
//   block form:   <!$key;link name;rule;style: >content<!!>
//
// '<' and '[' stand for each other wherever one is allowed, and so do '>' and ']'. The header holds 2 to 14
// fields separated by ';' and ends at a single ':'; the fields are, in order: key, variable-link name, rule
// (search criteria in pricing mode), style record, notes 1 to 3, link type ("0", "1", "2"), bmedia data (an even
// number of hexadecimal digits), mode ("0" or "1") and three extra strings. Blanks (spaces, tabs) in front of a
// field or of the content are skipped; trailing blanks are kept. The first seven fields take %HH escapes for one
// byte each.
//
// The text is read as whole characters: a character beyond one byte never passes for a marker ('<' is U+003C
// and nothing else). In the link a key is kept as UTF-8 (it is matched against the data file's bytes); names
// and notes in the platform's single-byte encoding, as the record definition's names are.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/Confirmation.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/LinkSuites.h"
#include "main/merge/MergeStatus.h"
#include "main/merge/VariableLinkInfo.h"

// Error codes of a tag (0: valid).
constexpr int32_t kTagNoClose = 1;            // no '>' in its stretch, or a "<!!>" before the '>'
constexpr int32_t kTagNoContent = 2;          // empty inline content and no "<!!>"
constexpr int32_t kTagTwoColons = 3;          // more than one ':' after the last ';'
constexpr int32_t kTagBadField = 4;           // a field too long, ending before it starts, or no product mode
constexpr int32_t kTagFieldsMissing = 5;      // the fields do not fit the link type or the mode
constexpr int32_t kTagNoColon = 14;           // no ':' after the last of 1 to 10 ';'
constexpr int32_t kTagBadSeparators = 15;     // no ';', more than 13, or 11 to 13 without a ':' after the last
constexpr int32_t kTagNoMemory = 19;          // no memory for the bmedia data
constexpr int32_t kTagBadBmedia = 20;         // bmedia data of odd length or not hexadecimal
constexpr int32_t kTagBadEscape = 27;         // a '%' not followed by two hexadecimal digits

constexpr int32_t kTagExtraCapacity = 63;  // each extra string: 62 characters and its length byte

// The form of a tag, from its mode field.
enum class TagTextMode : int16_t {
    kDataTag = 1,       // mode field other than "1": the pass turns the tag into a data tag
    kExtraStrings = 2,  // mode field "1": the three extra strings are required and the pass leaves the tag as it is
};

// One opening marker found in the text; positions are offsets into the text parsed.
struct TagRecord {
    int32_t error = 0;
    int32_t tagStart = 0;
    int32_t consumed = 0;
    int32_t contentStart = 0;
    int32_t contentLength = 0;
    VariableLinkInfo link;  // reserved word 6, the link type and the names of the fields
    std::vector<uint8_t> bmedia;
    TagTextMode mode = TagTextMode::kDataTag;
    uint8_t extra[3][kTagExtraCapacity] = {};
};

// Every tag of the text in text order; status kTagTextNoMemory when a record could not be made (parsing stops
// there, the records made so far are answered). The product mode given says what the third field is: the search
// criteria in pricing mode, the rule name in merge mode (another mode takes no tag).
std::vector<TagRecord> ParseTagText(ProductMode mode, std::u16string_view text, int16_t* status);
// The bytes of hexadecimal digits between the field's start and end (blanks in front skipped): their count, 0
// for a field of blanks only (no data), -1 without memory, -2 for an odd number of digits or another character
// (no data).
int32_t ParseBmediaHex(std::u16string_view field, std::vector<uint8_t>& data);
// The field as a length-prefixed string of at most capacity - 1 characters in the platform's encoding: its
// length, or -1 when it is longer.
int32_t ParseTagStringField(std::u16string_view field, uint8_t* destination, int32_t capacity);

// Turns the valid tags of the story's range into data tags of the product mode given, last first, taking
// their markup out of the text. An invalid tag is reported with a continue/abort question and left as it is;
// abort ends the pass. With the caller's Yes given (ApplyDataTagsInTextCounting) the invalid tag is said in an
// error alert instead and the pass goes on. 0; -1 when the text could not be copied; ParseTagText's status when it is not 0. Nothing
// for no story or an empty range.
int32_t ApplyDataTagsInText(ProductMode mode, const UIDRef& story, int32_t start, int32_t length);
// What a pass did, added to by the pass that is given it.
struct TagTextCounts {
    int32_t applied = 0;   // tags that became data tags
    int32_t invalid = 0;   // invalid tags reported (their markup stays)
    int32_t aborted = 0;   // passes ended by the user's abort
};
int32_t ApplyDataTagsInTextCounting(ProductMode mode, const UIDRef& story, int32_t start, int32_t length,
                                    TagTextCounts* counts, Confirmation goOn);
// Wraps [position, position + length) in tag text for the link: "<!$key; name; rule; style; : >" in front and
// "<!!>" behind, both set in 1 point and the swatch "C=0 M=100 Y=0 K=0" (made as 100 % magenta when the document
// lacks it). The fields are written so that ApplyDataTagsInText reads the same link back: '%', ';', ':', '<',
// '>', '[', ']', control characters, a blank in front and bytes that would not come back as themselves are
// written as %HH. Reports the two lengths; 0, the host's error when an insert failed, or kTagTextTooLong, and
// nothing written, when the opening text would be longer than kTagTextOpeningLimit characters.
constexpr int32_t kTagTextOpeningLimit = 255;
constexpr int32_t kTagTextTooLong = -2;
// The third field is the link's search criteria in pricing mode, else its rule name.
int32_t WriteLinkAsTagText(ProductMode mode, const UIDRef& story, int32_t position, int32_t length,
                           const VariableLinkInfo& link, int32_t* openingLength, int32_t* closingLength);
// ApplyDataTagsInText over the story of a text frame (all but its final return); nothing for other items.
int32_t ApplyDataTagsInTextFrame(ProductMode mode, const UIDRef& frame);
// Gives the links of a text frame (its own link, its story's and those of the items anchored in it) the key of
// the parameters (ChangeKeysInPageItem, every link); 0 and nothing for other items.
int32_t ChangeKeysInTextFrame(ProductMode mode, const UIDRef& frame, const ChangeKeysParams& params);
