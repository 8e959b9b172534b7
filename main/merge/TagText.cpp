/*
 * Turns data tags typed into a story as markup into real data tags, and writes a link back as such
 * markup. ParseTagText cuts the text at opening markers and lets ParseTag find the bounds of
 * header, content and fields, which ParseFields decodes into a TagRecord with an error code.
 * ApplyDataTagsInTextCounting rechecks the records and applies them from the last to the first,
 * removing the markup around the content, so the offsets of earlier tags stay valid.
 * WriteLinkAsTagText escapes a link's fields so that this reader can take them back.
 */
#include "main/merge/TagText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/foundation/NumberUtils.h"
#include "common/foundation/PStringUtils.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/base/PMString.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "main/document/TextEditPrimitives.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DataTagManager.h"
#include "main/merge/PageItemLinkOps.h"

namespace {

constexpr const char* kInvalidTagKey = "0x1B9E00kORVSErrorInvalidTagError";
constexpr const char* kBmediaNotAllowedKey = "0x1B9E00kORVSErrorInvalidTagBmediaNotAllowed";
constexpr const char* kNoSearchKeyKey = "0x1B9E00kORVSErrorInvalidTagNoSearchKey";
constexpr const char* kNoExtractionRecordKey = "0x1B9E00kORVSErrorInvalidTagNoExtractionRecord";
constexpr const char* kMissingFieldKey = "0x1B9E00kORVSErrorInvalidTagMissingField";
constexpr const char* kNoBmediaDataKey = "0x1B9E00kORVSErrorInvalidTagNoBmediaData";
// The same errors said without the question, when the caller has already said to go on: ^2 the tag, ^1 the error.
constexpr const char* kInvalidTagLeftKey = "0x1B9E00kORVSErrorInvalidTagErrorLeftAsText";
constexpr const char* kBmediaNotAllowedLeftKey = "0x1B9E00kORVSErrorInvalidTagBmediaNotAllowedLeftAsText";
constexpr const char* kNoSearchKeyLeftKey = "0x1B9E00kORVSErrorInvalidTagNoSearchKeyLeftAsText";
constexpr const char* kNoExtractionRecordLeftKey = "0x1B9E00kORVSErrorInvalidTagNoExtractionRecordLeftAsText";
constexpr const char* kMissingFieldLeftKey = "0x1B9E00kORVSErrorInvalidTagMissingFieldLeftAsText";
constexpr const char* kNoBmediaDataLeftKey = "0x1B9E00kORVSErrorInvalidTagNoBmediaDataLeftAsText";
constexpr const char* kApplySequenceFailedKey = "0x1B9B00kORVSErrorApplySequenceFailed";
// MarkerAttributes finds the swatch by this name and gives it to a new one, so it has to agree
// with the ink values passed to NewSwatch there.
constexpr const char* kTagSwatchName = "C=0 M=100 Y=0 K=0";

// Matched through Same when tags are parsed, so "[!$" opens a tag as well.
constexpr std::u16string_view kOpeningMarker = u"<!$";
constexpr std::u16string_view kClosingMarker = u"<!!>";
// ParseFields reads the indexes 0 to 12: four names, three notes, link type, bmedia data, mode and
// three extra strings.
constexpr int32_t kMaxFields = 13;
// One more than a valid header may have; ParseTag stores no position beyond this but goes on
// counting, so an overlong header is still recognised by its count.
constexpr int32_t kMaxSeparators = 14;

// '<' stands for '<' or '[', '>' for '>' or ']'; every other character for itself.
bool Same(char16_t c, char16_t pattern)
{
    if (pattern == u'<') return c == u'<' || c == u'[';
    if (pattern == u'>') return c == u'>' || c == u']';
    return c == pattern;
}

// The first occurrence of the pattern inside [from, to), or -1. A character that breaks a partial match is not
// tried again as the start of a new one.
int32_t Find(std::u16string_view text, int32_t from, int32_t to, std::u16string_view pattern)
{
    size_t matched = 0;
    for (int32_t i = from; i < to; ++i) {
        if (Same(text[static_cast<size_t>(i)], pattern[matched])) {
            // The match ends at i, so its start lies pattern.size() - 1 before it: in "a<!$" the
            // last character is at 3 and the result is 3 + 1 - 3 = 1.
            if (++matched == pattern.size()) return i + 1 - static_cast<int32_t>(pattern.size());
        } else {
            matched = 0;
        }
    }
    return -1;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

int32_t SkipBlanks(std::u16string_view text, int32_t from, int32_t to)
{
    while (from < to && IsBlank(text[static_cast<size_t>(from)])) ++from;
    // Equals to when the range holds nothing but blanks, which callers read as an empty field or
    // empty content.
    return from;
}

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// The encoding of a field's unescaped characters: UTF-8 for the key, the platform's for names,
// rule, search criteria, style and notes.
enum class ByteForm { kUTF8, kPlatform };

// The field's bytes, %HH read as one byte, each other character in the form's encoding; 0 or kTagBadEscape.
int32_t Unescape(std::u16string_view field, ByteForm form, std::string& bytes)
{
    bytes.clear();
    for (size_t i = 0; i < field.size(); ++i) {
        const char16_t c = field[i];
        if (c == u'%') {
            // Both digits must lie inside the field: "a%41" has size 4 and passes with 1 + 2 < 4,
            // while "a%4" has size 3 and is refused.
            if (i + 2 >= field.size()) return kTagBadEscape;
            const int high = HexValue(field[i + 1]), low = HexValue(field[i + 2]);
            if (high < 0 || low < 0) return kTagBadEscape;
            // "%41" gives 4 << 4 | 1 = 0x41. The byte goes in raw, without conversion, so an
            // escape can carry a byte that is no character by itself.
            bytes.push_back(static_cast<char>(high << 4 | low));
            i += 2;
            continue;
        }
        // A surrogate pair is one character.
        size_t units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < field.size() && field[i + 1] >= 0xDC00 && field[i + 1] <= 0xDFFF) units = 2;
        const std::u16string_view character = field.substr(i, units);
        // Both halves of a surrogate pair must be converted together, as neither half alone can be
        // encoded.
        bytes += form == ByteForm::kUTF8 ? UTF16ToUTF8(character) : PMString(std::u16string(character)).GetPlatformString();
        i += units - 1;
    }
    return 0;
}

void SetField(uint8_t* destination, const std::string& bytes)
{
    // The length takes one byte and nothing is checked here: callers must have limited the bytes
    // to what the destination holds, and to 255 at most.
    destination[0] = static_cast<uint8_t>(bytes.size());
    std::memcpy(destination + 1, bytes.data(), bytes.size());
}

// An escaped field: kTagBadField when longer than rawLimit characters or, read, than capacity bytes.
int32_t EscapedField(std::u16string_view field, int32_t rawLimit, int32_t capacity, ByteForm form, uint8_t* destination)
{
    // The raw limit counts an escape as three characters, the capacity below counts it as one
    // byte, so a field can pass the first test and still fail the second.
    if (static_cast<int32_t>(field.size()) > rawLimit) return kTagBadField;
    std::string bytes;
    if (const int32_t error = Unescape(field, form, bytes)) return error;
    if (static_cast<int32_t>(bytes.size()) > capacity) return kTagBadField;
    SetField(destination, bytes);
    return 0;
}

std::string PStringText(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// Looks at the first byte only, so " x" counts as blank too. The length is tested first because an
// empty string has no first byte to read.
bool MissingOrBlank(const uint8_t* pstring) { return pstring[0] == 0 || pstring[1] == ' ' || pstring[1] == '\t'; }

// The fields of a tag whose header was read: [starts[i], ends[i]) for field i.
int32_t ParseFields(ProductMode mode, std::u16string_view text, const int32_t* starts, const int32_t* ends,
                    int32_t fieldCount, TagRecord& tag)
{
    auto field = [&](int32_t index, std::u16string_view& out) {
        out = {};
        // A field beyond the last one written is empty and no error, so a header can leave out its
        // trailing fields.
        if (index >= fieldCount) return 0;
        // A colon in an earlier field causes this, since the last field ends at the first colon:
        // in "a:b;c:>" that field starts at 4 and ends at 1.
        if (ends[index] < starts[index]) return kTagBadField;
        const int32_t from = SkipBlanks(text, starts[index], ends[index]);
        // Only blanks in front are dropped; trailing ones stay part of the value, so "1 " is not
        // "1" in the comparisons below.
        out = text.substr(static_cast<size_t>(from), static_cast<size_t>(ends[index] - from));
        return 0;
    };
    VariableLinkInfo& link = tag.link;
    std::u16string_view value;
    int32_t error = 0;
    // Key, name, rule or search criteria, style record.
    if ((error = field(0, value)) || (error = EscapedField(value, 255, kLinkKeyCapacity, ByteForm::kUTF8, link.key))) return error;
    if ((error = field(1, value)) || (error = EscapedField(value, 255, kLinkNameCapacity, ByteForm::kPlatform, link.linkName)))
        return error;
    if ((error = field(2, value))) return error;
    if (mode != ProductMode::kMerge && mode != ProductMode::kPricing) return kTagBadField;
    // The third field means different things by mode: search criteria for pricing, a rule name for
    // merge. WriteLinkAsTagText makes the same choice and has to stay in step with this.
    uint8_t* third = mode == ProductMode::kPricing ? link.searchCriteria : link.ruleName;
    if ((error = EscapedField(value, 255, kLinkNameCapacity, ByteForm::kPlatform, third))) return error;
    if ((error = field(3, value)) || (error = EscapedField(value, 255, kLinkNameCapacity, ByteForm::kPlatform, link.styleName)))
        return error;
    // Notes.
    uint8_t* notes[] = {link.note1, link.note2, link.note3};
    // 765 raw characters leave room for 255 bytes that are all written as three-character escapes.
    for (int32_t i = 0; i < 3; ++i)
        if ((error = field(4 + i, value)) || (error = EscapedField(value, 765, kLinkNoteCapacity, ByteForm::kPlatform, notes[i])))
            return error;
    // Link type.
    if ((error = field(7, value))) return error;
    if (value.size() > 62) return kTagBadField;
    // Other text, an empty field included, is no error and leaves the link type as the record had
    // it.
    if (value == u"0" || value == u"1" || value == u"2") link.linkType = static_cast<LinkType>(value[0] - u'0');
    // Bmedia data, checked only.
    if ((error = field(8, value))) return error;
    // A blank field gives 0 and passes here; whether the data is required depends on the link
    // type, tested next.
    const int32_t bmedia = ParseBmediaHex(value, tag.bmedia);
    if (bmedia == -1) return kTagNoMemory;
    if (bmedia == -2) return kTagBadBmedia;
    const bool hasKey = link.key[0] != 0, hasName = link.linkName[0] != 0, hasBmedia = bmedia > 0;
    // Presence here means a length above 0. A key that unescapes to a blank passes this test and
    // is caught later by RecheckTag.
    if ((link.linkType == LinkType::kData && !(hasKey && hasName)) || (link.linkType == LinkType::kBmedia && !hasBmedia) ||
        (link.linkType == LinkType::kDataWithBmedia && !(hasKey && hasName && hasBmedia)))
        return kTagFieldsMissing;
    // Mode and the three extra strings.
    if ((error = field(9, value))) return error;
    if (value.size() > 62) return kTagBadField;
    tag.mode = value == u"1" ? TagTextMode::kExtraStrings : TagTextMode::kDataTag;
    for (int32_t i = 0; i < 3; ++i) {
        if ((error = field(10 + i, value))) return error;
        // The extra strings are taken literally: a %HH in them is not read as an escape, unlike in
        // the fields before.
        if (ParseTagStringField(value, tag.extra[i], kTagExtraCapacity) < 0) return kTagBadField;
    }
    if (tag.mode == TagTextMode::kExtraStrings && (tag.extra[0][0] == 0 || tag.extra[1][0] == 0 || tag.extra[2][0] == 0)) return kTagFieldsMissing;
    return 0;
}

// Reads the tag whose header begins at from (just after its opening marker) within [from, segmentEnd). A
// header error leaves the content positions at 0.
void ParseTag(ProductMode mode, std::u16string_view text, int32_t from, int32_t segmentEnd, TagRecord& tag)
{
    // Same lets ']' close the header as well. The first one found ends it, so a literal '>' or ']'
    // in a field must be escaped.
    const int32_t close = Find(text, from, segmentEnd, u">");
    if (close < 0) {
        tag.error = kTagNoClose;
        return;
    }
    const int32_t block = Find(text, from, segmentEnd, kClosingMarker);
    // The closing marker itself ends in '>', so a header without its own '>' finds the marker's.
    // In "k;:<!!>" close is 6 and block is 3, which shows that the header was never closed.
    if (block >= 0 && block < close) {
        tag.error = kTagNoClose;
        return;
    }
    int32_t separators[kMaxSeparators] = {};
    int32_t separatorCount = 0;
    for (int32_t i = from; i < close; ++i)
        if (text[static_cast<size_t>(i)] == u';') {
            if (separatorCount < kMaxSeparators) separators[separatorCount] = i;
            ++separatorCount;
        }
    if (separatorCount < 1 || separatorCount > kMaxFields) {
        tag.error = kTagBadSeparators;
        return;
    }
    const int32_t lastSeparator = separators[separatorCount - 1];
    const int32_t firstColon = Find(text, from, close, u":");
    const int32_t secondColon = firstColon < 0 ? -1 : Find(text, firstColon + 1, close, u":");
    // Only the first two colons are looked at. The one that starts the content has to follow the
    // last separator, so inline content can hold no ';': in "k;n:a;b>" the colon at 3 lies before
    // the separator at 5, and the tag has no colon.
    const int32_t colonsAfter = (firstColon > lastSeparator ? 1 : 0) + (secondColon > lastSeparator ? 1 : 0);
    if (colonsAfter == 0) {
        tag.error = separatorCount <= 10 ? kTagNoColon : kTagBadSeparators;
        return;
    }
    // A second colon after the last separator leaves the start of the content open, so inline
    // content can hold no colon either: "k;n:a:b>" ends here.
    if (colonsAfter == 2) {
        tag.error = kTagTwoColons;
        return;
    }
    // Content: inline up to the '>', or, when that is empty, the block up to the closing marker.
    const int32_t inlineStart = SkipBlanks(text, firstColon + 1, close);
    if (inlineStart < close) {
        tag.contentStart = inlineStart;
        tag.contentLength = close - inlineStart;
        // In "<!$k;n:abc>" the content starts at 7, close is 10, so the length is 3 and all 11
        // characters are consumed.
        tag.consumed = close + 1 - tag.tagStart;
    } else {
        if (block < 0) {
            tag.error = kTagNoContent;
            return;
        }
        // In "<!$k;n:>abc<!!>" close is 7 and block is 11: the content starts at 8 with length 3,
        // and 11 + 4 = 15 characters are consumed. Blanks after the '>' count as markup and go
        // away with the header.
        tag.contentStart = SkipBlanks(text, close + 1, block);
        tag.contentLength = block - tag.contentStart;
        tag.consumed = block + static_cast<int32_t>(kClosingMarker.size()) - tag.tagStart;
    }
    int32_t starts[kMaxFields] = {}, ends[kMaxFields] = {};
    // With 13 separators the text between the last one and the colon would be a fourteenth field;
    // it is not read.
    const int32_t fieldCount = std::min(separatorCount + 1, kMaxFields);
    for (int32_t i = 0; i < fieldCount; ++i) {
        starts[i] = i == 0 ? from : separators[i - 1] + 1;
        ends[i] = i < separatorCount ? separators[i] : firstColon;
    }
    tag.error = ParseFields(mode, text, starts, ends, fieldCount, tag);
}

// Errors that leave the extent of the tag unknown. ParseTagText then gives up only the opening
// marker, while a tag with a bad field is still stepped over as a whole.
bool IsHeaderError(int32_t error)
{
    return error == kTagNoClose || error == kTagNoContent || error == kTagTwoColons || error == kTagNoColon ||
           error == kTagBadSeparators;
}

// The invalid tag as the text holds it, for its message: from its "<!$" to the first '>' before the next tag
// (to the next tag or the text's end without one), at most kShownTagLength characters.
constexpr size_t kShownTagLength = 60;
PMString ShownTagText(std::u16string_view text, const TagRecord& tag)
{
    // Clamped to the text, so the substr below cannot throw on a position outside it.
    const size_t start = std::min(static_cast<size_t>(std::max(tag.tagStart, 0)), text.size());
    size_t end = text.find(kOpeningMarker, start + kOpeningMarker.size());
    if (end == std::u16string_view::npos) end = text.size();
    const size_t close = text.find(u'>', start);
    if (close != std::u16string_view::npos && close < end) end = close + 1;
    std::u16string shown(text.substr(start, end - start));
    // A tag of 80 characters is shown as its first 57 and three dots, 60 in all.
    if (shown.size() > kShownTagLength) shown = shown.substr(0, kShownTagLength - 3) + u"...";
    return PMString(shown);
}

// The question for an invalid tag; true to go on with the next tag. With the caller's Yes given the tag is
// only said, named by its text, without the question.
bool AskAboutInvalidTag(std::u16string_view text, const TagRecord& tag, int32_t error, Confirmation goOn)
{
    const char* key = kInvalidTagKey;
    const char* leftKey = kInvalidTagLeftKey;
    // The first cause that fits names the message, so the order matters. Present bmedia data is
    // tested before the link type, so the message about missing bmedia data appears only when
    // there is none. Errors other than missing fields keep the general message with their number.
    if (error == kTagFieldsMissing) {
        const VariableLinkInfo& link = tag.link;
        if (link.linkType == LinkType::kBmedia) key = kBmediaNotAllowedKey, leftKey = kBmediaNotAllowedLeftKey;
        else if (MissingOrBlank(link.key)) key = kNoSearchKeyKey, leftKey = kNoSearchKeyLeftKey;
        else if (MissingOrBlank(link.linkName)) key = kNoExtractionRecordKey, leftKey = kNoExtractionRecordLeftKey;
        else if (!tag.bmedia.empty()) key = kMissingFieldKey, leftKey = kMissingFieldLeftKey;
        else if (link.linkType == LinkType::kDataWithBmedia) key = kNoBmediaDataKey, leftKey = kNoBmediaDataLeftKey;
        else key = kMissingFieldKey, leftKey = kMissingFieldLeftKey;
    }
    uint8_t code[kPStringBufferSize] = {};
    NumToPString(error, code);
    if (goOn == Confirmation::kGiven) {
        const PMString number(std::string_view(reinterpret_cast<const char*>(code + 1), code[0]));
        const PMString shown = ShownTagText(text, tag);
        ShowErrorAlertTextWithParams(PMString(leftKey), nullptr, &number, &shown);
        return true;
    }
    uint8_t message[kPStringBufferSize] = {};
    CStringToPStringViaPMString(key, message);
    return AskYesNoWithParams(message, code, nullptr, nullptr, false, kAlertQuestionIcon);
}

// A valid tag checked once more before it is applied; the error to report, or 0.
int32_t RecheckTag(const TagRecord& tag)
{
    const VariableLinkInfo& link = tag.link;
    // Stricter than ParseFields, which tests lengths only: the key "%20x" unescapes to " x", has
    // length 2 there, and is refused here for its leading blank.
    if ((link.linkType == LinkType::kData || link.linkType == LinkType::kDataWithBmedia) && (MissingOrBlank(link.key) || MissingOrBlank(link.linkName)))
        return kTagFieldsMissing;
    if ((link.linkType == LinkType::kBmedia || link.linkType == LinkType::kDataWithBmedia) && tag.bmedia.empty()) return kTagFieldsMissing;
    return 0;
}

// Characters the reader would take for markup, and '%', which starts an escape.
bool IsMarkupCharacter(char16_t c)
{
    return c == u'%' || c == u';' || c == u':' || c == u'<' || c == u'>' || c == u'[' || c == u']';
}

void AppendEscapedByte(std::u16string& out, uint8_t byte)
{
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    // The high half goes first, as Unescape reads it: ';' is 0x3B and becomes "%3B".
    out += u'%';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xF];
}

// One character of a field as tag text: markup characters, control characters and a blank in front (which the
// reader would skip) as %HH of their byte, every other character as it is.
void AppendFieldCharacter(std::u16string& out, char16_t c)
{
    // All characters escaped here lie below 0x80, so the cast to one byte loses nothing. A blank
    // matters only while out is still empty; later ones stay as they are because the reader keeps
    // them.
    if (IsMarkupCharacter(c) || c < 0x20 || c == 0x7F || (out.empty() && IsBlank(c))) AppendEscapedByte(out, static_cast<uint8_t>(c));
    else out += c;
}

// The key as the reader takes it back: UTF-8 characters as they are; a key that is no UTF-8 byte by byte, its
// bytes beyond ASCII escaped (the reader would make UTF-8 of them otherwise).
std::u16string EscapedKey(const uint8_t* pstring)
{
    const std::string bytes = PStringText(pstring);
    std::u16string out;
    // Must mirror ByteForm::kUTF8 in Unescape, which turns each plain character into UTF-8. A lone
    // byte 0xE9 is no valid UTF-8 and is written "%E9", which the reader takes back as that one
    // byte.
    if (IsValidUTF8(bytes)) {
        for (const char16_t c : UTF8ToUTF16(bytes)) AppendFieldCharacter(out, c);
        return out;
    }
    for (const char byte : bytes) {
        const auto b = static_cast<uint8_t>(byte);
        if (b >= 0x80) AppendEscapedByte(out, b);
        else AppendFieldCharacter(out, static_cast<char16_t>(b));
    }
    return out;
}

// A name (in the platform's encoding) as the reader takes it back: each byte whose character does not come back
// as the same byte is escaped.
std::u16string EscapedName(const uint8_t* pstring)
{
    std::u16string out;
    for (const char byte : PStringText(pstring)) {
        PMString character;
        character.SetPlatformString(std::string(1, byte));
        const std::u16string& text = character.GetUTF16();
        // Each byte is tried alone, so a byte that is only part of a multi-byte character fails
        // the round trip and is escaped; Unescape then puts the bytes together again.
        if (text.size() != 1 || PMString(text).GetPlatformString() != std::string(1, byte))
            AppendEscapedByte(out, static_cast<uint8_t>(byte));
        else
            AppendFieldCharacter(out, text[0]);
    }
    return out;
}

// The marker formatting: 1 point, in the tag swatch when the document has it or it can be made.
AttributeList MarkerAttributes(const UIDRef& story)
{
    AttributeList attributes{{kTextAttrPointSize, PMString("1")}};
    const UIDRef document = LayoutUtils::GetDocumentRef(story.GetDataBase());
    InterfacePtr<ISwatchList> swatches(document, IID_ISWATCHLIST);
    const PMString name(kTagSwatchName);
    bool have = swatches && swatches->FindByName(name) != kInvalidUID;
    // Without a swatch list, or when the swatch cannot be made, the colour is left out and the
    // markers get the small size only; writing the markup does not depend on it.
    if (!have && swatches) {
        UIDRef made;
        have = LayoutCmdUtils::NewSwatch(document, name, ISwatch::Kind::kProcess, ISwatch::Space::kCMYK, {0, 100, 0, 0}, &made) ==
               kSuccess;
    }
    if (have) attributes.push_back({kTextAttrColor, name});
    return attributes;
}

}  // namespace

// Returns the number of bytes, 0 for an empty or blank field, -1 without memory and -2 for bad
// digits; data is left empty unless the count is positive. "0AFF" gives the bytes 0x0A and 0xFF
// and returns 2.
int32_t ParseBmediaHex(std::u16string_view field, std::vector<uint8_t>& data)
{
    data.clear();
    size_t from = 0;
    while (from < field.size() && IsBlank(field[from])) ++from;
    const std::u16string_view digits = field.substr(from);
    if (digits.empty()) return 0;
    // Blanks are skipped in front only, so a trailing one counts as a digit: "0A " has three and
    // is refused.
    if (digits.size() % 2 != 0) return -2;
    try {
        // The whole size is reserved here, inside the try, so the push_back calls below never have
        // to allocate.
        data.reserve(digits.size() / 2);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexValue(digits[i]), low = HexValue(digits[i + 1]);
        if (high < 0 || low < 0) {
            data.clear();
            return -2;
        }
        data.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return static_cast<int32_t>(data.size());
}

int32_t ParseTagStringField(std::u16string_view field, uint8_t* destination, int32_t capacity)
{
    // One byte of the capacity is the length byte. The characters are counted before the
    // conversion and the bytes after it, as a character can take more than one byte; on -1 the
    // destination is untouched.
    if (static_cast<int32_t>(field.size()) > capacity - 1) return -1;
    const std::string bytes = PMString(std::u16string(field)).GetPlatformString();
    if (static_cast<int32_t>(bytes.size()) > capacity - 1) return -1;
    SetField(destination, bytes);
    return static_cast<int32_t>(bytes.size());
}

std::vector<TagRecord> ParseTagText(ProductMode mode, std::u16string_view text, int16_t* status)
{
    if (status) *status = 0;
    std::vector<TagRecord> tags;
    const int32_t end = static_cast<int32_t>(text.size());
    int32_t from = 0;
    while (from < end) {
        const int32_t marker = Find(text, from, end, kOpeningMarker);
        if (marker < 0) break;
        try {
            tags.emplace_back();
        } catch (const std::bad_alloc&) {
            // The tags read so far are still returned, so a caller has to look at the status
            // before it uses them.
            if (status) *status = kTagTextNoMemory;
            break;
        }
        TagRecord& tag = tags.back();
        tag.tagStart = marker;
        tag.link.reserved = 6;
        const int32_t header = marker + static_cast<int32_t>(kOpeningMarker.size());
        int32_t segmentEnd = Find(text, header, end, kOpeningMarker);
        // A tag may not reach past the next opening marker. In "<!$a <!$k;n:x>" the first segment
        // ends at 5, so the first tag is unclosed and the second is still read whole.
        if (segmentEnd < 0) segmentEnd = end;
        ParseTag(mode, text, header, segmentEnd, tag);
        if (IsHeaderError(tag.error)) {
            tag.contentStart = tag.contentLength = 0;
            tag.consumed = static_cast<int32_t>(kOpeningMarker.size());
        }
        // ParseTag sets consumed before it reads the fields, and header errors set it above, so
        // from moves forward on each turn and the loop ends.
        from = marker + tag.consumed;
    }
    return tags;
}

int32_t ApplyDataTagsInText(ProductMode mode, const UIDRef& story, int32_t start, int32_t length)
{
    return ApplyDataTagsInTextCounting(mode, story, start, length, nullptr, Confirmation::kAsk);
}

int32_t ApplyDataTagsInTextCounting(ProductMode mode, const UIDRef& story, int32_t start, int32_t length,
                                    TagTextCounts* counts, Confirmation goOn)
{
    TagTextCounts ignored;
    // With a place to count in any case, the code below needs no null tests.
    if (!counts) counts = &ignored;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model || length <= 0) return 0;
    std::u16string text;
    try {
        text = model->GetText(start, length).GetUTF16();
    } catch (const std::bad_alloc&) {
        return -1;
    }
    int16_t status = 0;
    const std::vector<TagRecord> tags = ParseTagText(mode, text, &status);
    if (status != 0) return status;

    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    // Back to front, because each applied tag removes characters: everything before its start
    // keeps its position, so the offsets parsed from the unchanged text still hold for the tags to
    // come.
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        const int32_t error = tag->error != 0 ? tag->error : RecheckTag(*tag);
        if (error != 0) {
            ++counts->invalid;
            if (!AskAboutInvalidTag(text, *tag, error, goOn)) {
                ++counts->aborted;
                // Stopping leaves the tags nearer the start as text; those already applied further
                // on stay applied, and the result is still 0.
                break;
            }
            continue;
        }
        // These records are checked like the others, but stay in the text and are not counted.
        if (tag->mode == TagTextMode::kExtraStrings) continue;
        const int32_t contentStart = start + tag->contentStart;
        const int32_t contentEnd = contentStart + tag->contentLength;
        // The closing '>' of the inline form or the closing marker of the block form.
        const std::u16string after = model->GetText(contentEnd, std::min(4, model->TotalLength() - contentEnd)).GetUTF16();
        int32_t at = contentEnd;
        // The first character after the content tells the forms apart: inline content ends at '>'
        // or ']', block content at the '<' or '[' of the closing marker.
        if (!after.empty() && Same(after[0], u'>')) {
            DeleteTextRange(model, at, 1, 0);
        } else if (after == kClosingMarker || after == u"[!!]") {
            DeleteTextRange(model, at, 4, 0);
        }
        if (!manager) break;
        Ptr blob = nullptr;
        if (EncodeLinkInfo(&tag->link, &blob, 0) != 0 || !blob) break;
        TagLabelKey label;
        FillTagLabelKey(label, mode);
        const ErrorCode applied = manager->ApplyDataTag(story, label, reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                                        contentStart, tag->contentLength);
        // Freed before the result is looked at, so the failure exit below does not leak the block.
        MemDisposePtr(blob);
        if (applied != kSuccess) {
            ShowErrorAlertByKey(kApplySequenceFailedKey);
            break;
        }
        // The header goes last, because removing it moves the content that the tag was just
        // applied to by position. With start 100 and "<!$k;n:abc>", one character at 110 goes
        // first, the tag is set on 107 to 110, then seven characters at 100 go and "abc" starts at
        // 100.
        at = start + tag->tagStart;
        DeleteTextRange(model, at, contentStart - at, 0);
        ++counts->applied;
    }
    return 0;
}

int32_t WriteLinkAsTagText(ProductMode mode, const UIDRef& story, int32_t position, int32_t length,
                           const VariableLinkInfo& link, int32_t* openingLength, int32_t* closingLength)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return kFailure;
    const uint8_t* third = mode == ProductMode::kPricing ? link.searchCriteria : link.ruleName;
    // The blank between ':' and '>' makes the inline content empty, so the reader takes the block
    // form and looks for the closing marker. Fields K, N, R and S give "<!$K; N; R; S; : >"; the
    // blanks after each ';' are skipped on reading. Notes, link type and bmedia data are not
    // written.
    const std::u16string opening = u"<!$" + EscapedKey(link.key) + u"; " + EscapedName(link.linkName) + u"; " +
                                   EscapedName(third) + u"; " + EscapedName(link.styleName) + u"; : >";
    // Cut, the header would read back as another link (or as none): the link stays as it is.
    if (opening.size() > static_cast<size_t>(kTagTextOpeningLimit)) return kTagTextTooLong;
    const int32_t openLength = static_cast<int32_t>(opening.size());
    const AttributeList attributes = MarkerAttributes(story);
    int32_t at = position;
    ErrorCode error = InsertTextAtPosition(model, at, PMString(opening));
    if (error != kSuccess) return error;
    ApplyTextAttributesToRange(model, position, openLength, attributes);
    // The opening text has moved the content, so its length is added: position 10, an opening of
    // 18 characters and a content of 5 put the closing marker at 33.
    const int32_t closeAt = position + openLength + length;
    at = closeAt;
    error = InsertTextAtPosition(model, at, PMString(std::u16string(kClosingMarker)));
    if (error != kSuccess) return error;
    ApplyTextAttributesToRange(model, closeAt, static_cast<int32_t>(kClosingMarker.size()), attributes);
    // Both lengths are optional and are set only on success, so a caller can adjust its own
    // positions by them.
    if (openingLength) *openingLength = openLength;
    if (closingLength) *closingLength = static_cast<int32_t>(kClosingMarker.size());
    return 0;
}

int32_t ApplyDataTagsInTextFrame(ProductMode mode, const UIDRef& frame)
{
    InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
    if (!data || !data->IsTextFrame()) return 0;
    const UID storyUID = TextUtils::StoryOfFrame(frame.GetDataBase(), frame.GetUID());
    if (storyUID == kInvalidUID) return 0;
    const UIDRef story(frame.GetDataBase(), storyUID);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 0;
    // Works on the frame's whole story except its last character, not only on the text shown in
    // this frame. A story of one character gives length 0, for which nothing is done.
    return ApplyDataTagsInText(mode, story, 0, model->TotalLength() - 1);
}

int32_t ChangeKeysInTextFrame(ProductMode mode, const UIDRef& frame, const ChangeKeysParams& params)
{
    InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
    // A frame that holds no text is no error: the result is 0 and params.changed is left alone.
    if (!data || !data->IsTextFrame()) return 0;
    return ChangeKeysInPageItem(mode, frame, params.key, kChangeKeysAllLinks, params.changed);
}
