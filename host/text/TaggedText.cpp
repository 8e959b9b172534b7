/*
 * Converts between Tagged Text bytes and stories in both directions. On the way in, DecodeBytes
 * makes UTF-16 of the bytes, Reader walks it with one character state and one paragraph state and
 * cuts attribute runs from them, and ImportParsed turns names and plug-in values into ones that
 * hold in the document before one command makes the story. On the way out, Writer walks the
 * story's text beside its runs and writes tags only where attributes change. Both directions share
 * the tag table, the code names and the registry of plug-in attributes, so a change to one of
 * these alters reading and writing together.
 */
#include "host/text/TaggedText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <span>

#include "host/doc/CmdUtils.h"
#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextImportSettings.h"
#include "host/text/TextStrand.h"
#include "host/text/TextUtils.h"

namespace TaggedText {

namespace {

// Measured from the tag's '<' in UTF-16 units of the input, so escapes, nested tags and the name
// count as well as the value. It bounds how far an unclosed '<' can make the reader scan.
constexpr size_t kMaxTagLength = 65536;
// Counts tags inside the outer one: 64 levels are accepted and the 65th '<' fails the parse.
constexpr int kMaxTagDepth = 64;
const char* const kRootParagraphStyle = "NormalParagraphStyle";

// One row serves both directions: the reader looks up by either tag and gets the class, the writer
// looks up by class and gets the tag. The paragraph flag tells the reader which of its two states
// the value goes into.
struct TagInfo {
    const char* shortTag;
    const char* longTag;
    ClassID attribute;
    bool paragraph;
};
const TagInfo kTags[] = {
    {"cf", "cFont", kTextAttrFontFamily, false},        {"ct", "cTypeface", kTextAttrFontStyle, false},
    {"cs", "cSize", kTextAttrPointSize, false},         {"cc", "cColor", kTextAttrColor, false},
    {"cl", "cLeading", kTextAttrLeading, false},        {"ctk", "cTracking", kTextAttrTracking, false},
    {"cu", "cUnderline", kTextAttrUnderline, false},    {"cstrike", "cStrikethru", kTextAttrStrikethru, false},
    {"ccase", "cCase", kTextAttrCase, false},           {"chs", "cHorizontalScale", kTextAttrHorizontalScale, false},
    {"cbs", "cBaselineShift", kTextAttrBaselineShift, false}, {"ck", "cKerning", kTextAttrKerning, false},
    {"cp", "cPosition", kTextAttrPosition, false},
    {"pta", "pTextAlignment", kTextAttrAlignment, true}, {"psb", "pSpaceBefore", kTextAttrSpaceBefore, true},
    {"psa", "pSpaceAfter", kTextAttrSpaceAfter, true},
    {"pstyle", "ParaStyle", kParaStyleAttr, true},      {"cstyle", "CharStyle", kCharStyleAttr, false},
};
// Tags of the prologue lines, whose line ends are not text.
const char* const kPrologueTags[] = {"vsn", "Version", "fset", "FeatureSet", "ctable", "ColorTable",
                                     "dps", "DefineParaStyle", "dcs", "DefineCharStyle"};
// The position in the list is the stored code: "Center" is read as 1, and 1 is written as
// "Center". Inserting or reordering names would change what the codes already stored in stories
// are written as.
const char* const kAlignments[] = {"Left", "Center", "Right", "JustifyFull", "JustifyLeft",
                                   "JustifyCenter", "JustifyRight", "Auto", "ToSpine", "AwayFromSpine"};
// Position is the code here too, so "Subscript" is stored as 2.
const char* const kPositions[] = {"Normal", "Superscript", "Subscript"};

// The attributes kept as a code whose tags carry a name: the names by code.
std::span<const char* const> CodeNames(ClassID attribute)
{
    if (attribute == kTextAttrAlignment) return kAlignments;
    if (attribute == kTextAttrPosition) return kPositions;
    // An empty span means the attribute has no names, and both callers then leave the value as it
    // is.
    return {};
}

// Looked up with the byte minus 0x80, so entry 0 serves byte 0x80 and entry 127 serves 0xFF. The
// table must keep all 128 entries in place, because the lookup has no bounds check of its own.
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
    0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
    0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
    0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
    0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
    0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
    0x02DB, 0x02C7};

// The custom attributes plug-ins registered, by attribute; for the process, as the plug-ins' classes are.
std::mutex gRegistryMutex;
std::map<uint32_t, CustomAttribute> gRegistry;

std::mutex& RegistryMutex() { return gRegistryMutex; }
std::map<uint32_t, CustomAttribute>& Registry() { return gRegistry; }
// Answers a copy, so the lock is held only while copying and not while a plug-in's functions run;
// those may then register or unregister without waiting on a mutex their own thread holds. The map
// is ordered by attribute id, so if two attributes share a tag name, the reader meets the one with
// the lower id first.
std::vector<CustomAttribute> Customs()
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::vector<CustomAttribute> list;
    for (const auto& [id, custom] : Registry()) list.push_back(custom);
    return list;
}

std::u16string FromUTF8(std::string_view bytes) { return PMString(bytes).GetUTF16(); }
std::string ToUTF8(const std::u16string& text) { return PMString(text).GetUTF8String(); }

}  // namespace

// The tests run from the surest sign to the weakest: a UTF-16 mark, a first '<' that is two bytes
// wide, the UTF-8 mark, a Mac header, bytes that form UTF-8, and last Windows-1252. Only UTF-16
// with an odd number of bytes fails; everything else gives some text, and whether that is Tagged
// Text is left to the caller.
bool DecodeBytes(std::string_view bytes, std::u16string& text, std::string& error)
{
    auto utf16 = [&](size_t from, bool little) {
        if ((bytes.size() - from) % 2 != 0) {
            error = "the UTF-16 text has an odd number of bytes";
            return false;
        }
        text.clear();
        text.reserve((bytes.size() - from) / 2);
        // Each pair gives one unit by the byte order: 3C 00 read as little-endian has lo 0x3C and
        // hi 0x00 and gives U+003C. Surrogates are copied as they come, one unit each.
        for (size_t i = from; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<uint8_t>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<uint8_t>(bytes[little ? i + 1 : i]);
            text.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        return true;
    };
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) return utf16(2, true);
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE && static_cast<uint8_t>(bytes[1]) == 0xFF) return utf16(2, false);
    // Tagged Text starts with '<', so without a mark the side on which the zero byte lies tells
    // the byte order. Decoding starts at 0 here, as there is no mark to step over and the '<'
    // belongs to the header.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == 0) return utf16(0, true);
    if (bytes.size() >= 2 && bytes[0] == 0 && bytes[1] == '<') return utf16(0, false);
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = FromUTF8(bytes.substr(3));
        return true;
    }
    // The lengths 11 and 10 are those of the two headers. The header has to be compared as bytes,
    // since it decides how the rest is decoded.
    const bool mac = bytes.substr(0, 11) == "<ASCII-MAC>" || bytes.substr(0, 10) == "<ANSI-MAC>";
    text.clear();
    text.reserve(bytes.size());
    if (mac) {
        for (const char c : bytes) {
            const auto b = static_cast<uint8_t>(c);
            text.push_back(b < 0x80 ? static_cast<char16_t>(b) : kMacRoman[b - 0x80]);
        }
        return true;
    }
    // Single-byte text is Windows-1252, unless its bytes beyond ASCII form UTF-8 (text handed over as UTF-8
    // under an ASCII header): those would not read as Windows-1252 text a person wrote.
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
    // The bytes C3 A9 are valid UTF-8 and become the single character U+00E9, while a lone E9 is
    // not valid UTF-8 and goes on to the Windows-1252 branch. Pure ASCII skips this test, as it
    // reads the same either way.
    if (beyondAscii && IsValidUTF8(bytes)) {
        text = FromUTF8(bytes);
        return true;
    }
    PMString windows;
    windows.SetPlatformString(bytes);
    text = windows.GetUTF16();
    return true;
}

namespace {

bool Decode(std::string_view bytes, std::u16string& text, std::string& error) { return DecodeBytes(bytes, text, error); }

// The position must not lie beyond the end of the text: the subtraction is unsigned and would wrap
// to a huge length. The prefix must be ASCII, as its bytes are compared with UTF-16 units one for
// one.
bool StartsWith(const std::u16string& text, size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (text[at + i] != static_cast<char16_t>(prefix[i])) return false;
    return true;
}

// Matched exactly, case included. By the time this list is used the text is decoded, so the header
// found here is only stepped over and no longer chooses an encoding.
const char* const kHeaders[] = {"<ASCII-WIN>", "<ASCII-MAC>", "<ANSI-WIN>", "<ANSI-MAC>", "<UNICODE-WIN>", "<UNICODE-MAC>"};

// Goes through the decoded text once, appending characters to the output while tags change the
// current states. Character attributes apply from the tag onwards, but a paragraph's attributes
// are taken when the paragraph ends, so a paragraph tag in mid-paragraph holds for the whole of
// it. An object serves for one Run, since its states and run strands are not reset.
class Reader {
public:
    Reader(const std::u16string& text, Parsed& out) : fIn(text), fOut(out), fCustoms(Customs()) {}

    bool Run(std::string& error)
    {
        size_t at = 0;
        bool header = false;
        for (const char* h : kHeaders) {
            if (StartsWith(fIn, 0, h)) {
                at = std::string_view(h).size();
                header = true;
                break;
            }
        }
        if (!header) {
            error = "the text does not begin with a Tagged Text header such as <ASCII-WIN>";
            return false;
        }
        // The line end after the header is part of the header, not an empty first paragraph.
        SkipLineEnd(at);
        while (at < fIn.size()) {
            const char16_t c = fIn[at];
            if (c == '<') {
                if (!Tag(at, error)) return false;
            } else if (c == '\r' || c == '\n') {
                SkipLineEnd(at);
                // Until the prologue is over, line ends are dropped. CR LF, a lone LF and a lone
                // CR each give one paragraph end, whichever the file uses.
                if (!fPrologue) Append(kTextChar_CR);
            } else if (c == '\\' && at + 1 < fIn.size()) {
                Append(fIn[at + 1]);
                at += 2;
            } else {
                Append(c);
                ++at;
            }
        }
        // The last paragraph ends where the text does.
        if (fParagraphStart < fOut.text.size()) fParagraphs.Append(static_cast<int32_t>(fOut.text.size() - fParagraphStart), fParagraphState);
        fOut.characterRuns = fCharacters.AsTextRuns();
        fOut.paragraphRuns = fParagraphs.AsTextRuns();
        return true;
    }

private:
    // Takes at most one CR and then one LF, so CR LF is a single line end while LF CR is two. At
    // the end of the text it does nothing.
    void SkipLineEnd(size_t& at)
    {
        if (at < fIn.size() && fIn[at] == '\r') ++at;
        if (at < fIn.size() && fIn[at] == '\n') ++at;
    }
    // Every character of the output comes through here, which keeps the character runs exactly as
    // long as the text. A paragraph end counts as the last character of its own paragraph: "ab"
    // and a CR give a paragraph run of length 3. A CR that came from an escape or a character code
    // ends the paragraph just the same.
    void Append(char16_t c)
    {
        fPrologue = false;
        fOut.text.push_back(c);
        fCharacters.Append(1, fCharacterState);
        if (c == kTextChar_CR) {
            fParagraphs.Append(static_cast<int32_t>(fOut.text.size() - fParagraphStart), fParagraphState);
            fParagraphStart = fOut.text.size();
        }
    }

    // A tag from its '<': its name up to ':' or '>', its value up to the '>' that closes it (nested tags such
    // as the colour table's count; a backslash escapes the next character).
    bool Tag(size_t& at, std::string& error)
    {
        // The position of the '<' is kept for the messages and the length limit, while the reading
        // position moves on past it.
        const size_t open = at++;
        std::u16string name, value;
        bool inValue = false;
        int depth = 0;
        while (true) {
            if (at >= fIn.size()) {
                error = "a tag at character " + std::to_string(open) + " is not closed";
                return false;
            }
            if (at - open > kMaxTagLength) {
                error = "a tag at character " + std::to_string(open) + " is longer than " + std::to_string(kMaxTagLength) + " characters";
                return false;
            }
            const char16_t c = fIn[at++];
            if (c == '\\' && at < fIn.size()) {
                (inValue ? value : name).push_back(fIn[at++]);
                continue;
            }
            // Nested brackets stay in the value: in <cc:a<b>c> the inner '<' raises the depth to
            // 1, the first '>' lowers it to 0 and is kept, and the second closes the tag, leaving
            // the value "a<b>c".
            if (c == '<') {
                if (++depth > kMaxTagDepth) {
                    error = "tags are nested too deeply at character " + std::to_string(open);
                    return false;
                }
            } else if (c == '>') {
                if (depth == 0) break;
                --depth;
            } else if (c == ':' && !inValue) {
                inValue = true;
                continue;
            }
            (inValue ? value : name).push_back(c);
        }
        return Apply(ToUTF8(name), value, inValue, open, error);
    }

    bool Apply(const std::string& name, const std::u16string& value, bool hasValue, size_t open, std::string& error)
    {
        // A tag like <0x00E9> is a character, not an attribute. Its digits must all be
        // hexadecimal, number at most four (six characters with the prefix, so the code fits one
        // UTF-16 unit) and not give zero. A character beyond U+FFFF therefore takes two such tags,
        // one for each surrogate.
        if (!hasValue && name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
            char* end = nullptr;
            const unsigned long code = std::strtoul(name.c_str() + 2, &end, 16);
            if (*end != 0 || name.size() > 6 || code == 0) {
                error = "the character code <" + name + "> at character " + std::to_string(open) + " is not one";
                return false;
            }
            Append(code == '\n' ? char16_t('\n') : static_cast<char16_t>(code));
            return true;
        }
        // These tags are passed over with their values and are not counted as unknown. They also
        // leave the prologue flag alone, so the line ends between them stay out of the text; any
        // other tag ends the prologue even before the first character.
        for (const char* prologue : kPrologueTags)
            if (name == prologue) return true;
        fPrologue = false;
        // The built-in tags are tried first, so a plug-in attribute registered under one of their
        // names is not reached when reading.
        for (const TagInfo& tag : kTags)
            if (name == tag.shortTag || name == tag.longTag) return Set(tag.attribute, tag.paragraph, value);
        for (const CustomAttribute& custom : fCustoms) {
            if (name != custom.tag && name != custom.shortTag) continue;
            // An empty value ends the attribute and needs no conversion, so the plug-in is asked
            // only about values that hold text.
            if (value.empty() || !custom.importValue) return Set(custom.attribute, custom.paragraph, value);
            PMString made;
            if (custom.importValue(PMString(value), made) == 0) return Set(custom.attribute, custom.paragraph, made.GetUTF16());
            break;  // the plug-in made no attribute of the text
        }
        ++fOut.unknownTags;
        return true;
    }

    // Changes only the current state; the runs pick it up with the next character or paragraph
    // end. An empty value removes the attribute, except for the paragraph style, where it is kept
    // as an entry with an empty name so that the root style is applied by ImportParsed.
    bool Set(ClassID attribute, bool paragraph, const std::u16string& value)
    {
        AttributeList& state = paragraph ? fParagraphState : fCharacterState;
        if (value.empty() && attribute != kParaStyleAttr) {  // an empty paragraph style is the root
            TextAttributes::Remove(state, attribute);
            return true;
        }
        PMString text(value);
        const std::span<const char* const> names = CodeNames(attribute);
        // A known name becomes its index, so "Right" for the alignment is stored as the number 2.
        // Text that matches no name is stored unchanged.
        for (size_t i = 0; i < names.size(); ++i)
            if (text == PMString(names[i])) text.AsNumber(static_cast<int64_t>(i));
        // The root style's written name and an empty value end up as the same empty name, which
        // StyleUID later turns into the document's own root style.
        if (attribute == kParaStyleAttr && text == PMString(kRootParagraphStyle)) text = PMString("");
        text.SetTranslatable(false);
        TextAttributes::Set(state, {attribute, text});
        return true;
    }

    // Held by reference, as is the output: both must outlive the reader. Parse keeps the decoded
    // text in a local variable for that reason.
    const std::u16string& fIn;
    Parsed& fOut;
    std::vector<CustomAttribute> fCustoms;
    TextStrand fCharacters;
    TextStrand fParagraphs;
    AttributeList fCharacterState;
    AttributeList fParagraphState;
    // Index in the output text, not in the input, of the first character of the paragraph being
    // read.
    size_t fParagraphStart = 0;
    bool fPrologue = true;
};

}  // namespace

void RegisterCustomAttribute(const CustomAttribute& custom)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // Replaces an earlier entry for the same attribute. A reader or writer that exists already
    // keeps the copy it took when it was constructed.
    Registry()[custom.attribute.Get()] = custom;
}

void UnregisterCustomAttribute(ClassID attribute)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    Registry().erase(attribute.Get());
}

bool CanRead(std::string_view bytes)
{
    std::u16string text;
    std::string error;
    // The first 64 bytes are enough for a mark and the longest header in UTF-16: 2 + 13 * 2 = 28
    // bytes. The number is even, so the cut itself never leaves half a UTF-16 unit, and a UTF-8
    // character cut in two changes only how the text after the header decodes.
    if (!Decode(bytes.substr(0, std::min<size_t>(bytes.size(), 64)), text, error)) return false;
    for (const char* h : kHeaders)
        if (StartsWith(text, 0, h)) return true;
    return false;
}

bool Parse(std::string_view bytes, Parsed& out, std::string& error)
{
    // Clears what the caller passed in, as the reader appends to it. After a failure the output
    // may hold the part that was read before the error.
    out = Parsed();
    std::u16string text;
    if (!Decode(bytes, text, error)) return false;
    return Reader(text, out).Run(error);
}

namespace {

// The UID of the named style of the kind, made when the document lacks it ("" the root).
ErrorCode StyleUID(const UIDRef& document, ITextStyle::Kind kind, const PMString& name, UID& uid)
{
    IDataBase* db = document.GetDataBase();
    const PMString wanted = name.IsEmpty() ? TextUtils::RootStyleName(kind) : name;
    uid = TextUtils::FindStyle(db, kind, wanted);
    if (uid != kInvalidUID) return kSuccess;
    UIDRef made;
    // The style is made from its name alone, since the reader drops the definitions in the
    // prologue.
    const ErrorCode result = TextCmdUtils::NewStyle(document, kind, wanted, kInvalidUID, {}, &made);
    uid = made.GetUID();
    return result;
}

// Style names become style UIDs; the UIDs found are kept by kind and name for the next runs.
using StyleCache = std::map<std::pair<bool, std::u16string>, UID>;
// Replaces each style's name by the digits of its UID, the form in which Writer and the text
// commands read it. It must run once only on each list: a second pass would take the digits for a
// style name and make a style called that. The key holds the kind as well as the name, because a
// paragraph style and a character style may share a name.
ErrorCode ResolveStyles(const UIDRef& document, AttributeList& attributes, StyleCache& cache)
{
    for (TextAttribute& attribute : attributes) {
        const bool paragraph = attribute.classID == kParaStyleAttr;
        if (!paragraph && attribute.classID != kCharStyleAttr) continue;
        if (!paragraph && attribute.value.IsEmpty()) continue;  // no character style: nothing to apply
        // The reference points into the cache, so the UID that StyleUID fills in is stored there
        // at the same time. Map entries do not move when others are added.
        UID& uid = cache[{paragraph, attribute.value.GetUTF16()}];
        if (uid == kInvalidUID) {
            const ErrorCode result = StyleUID(document, paragraph ? ITextStyle::Kind::kParagraph : ITextStyle::Kind::kCharacter, attribute.value, uid);
            if (result != kSuccess) return result;
        }
        attribute.value = PMString();
        attribute.value.AppendNumber(uid);
    }
    // Removes the character styles passed over above. This comes after the loop because erasing
    // inside it would upset the iteration.
    const auto empty = std::remove_if(attributes.begin(), attributes.end(), [](const TextAttribute& a) {
        return a.classID == kCharStyleAttr && a.value.IsEmpty();
    });
    attributes.erase(empty, attributes.end());
    return kSuccess;
}

}  // namespace

ErrorCode ImportPlainText(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error)
{
    std::u16string decoded;
    std::string message;
    const bool marked = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF" || bytes.substr(0, 3) == "\xEF\xBB\xBF";
    // Unmarked bytes are tested as UTF-8 before DecodeBytes sees them, because DecodeBytes would
    // take a first line that looks like a Mac header as a statement of the encoding.
    if (!marked && IsValidUTF8(bytes)) {
        decoded = FromUTF8(bytes);
    } else if (!DecodeBytes(bytes, decoded, message)) {
        if (error) *error = message;
        return kInvalidCommandDataError;
    }
    std::u16string text;
    text.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        // The CR of a CR LF pair is dropped and its LF then becomes the paragraph end, so "a", CR,
        // LF, "b" gives three characters. A lone CR passes through as it is.
        if (decoded[i] == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n') continue;
        text.push_back(decoded[i] == '\n' ? kTextChar_CR : decoded[i]);
    }
    if (TextImportSettings::Current().useTypographersQuotes) TextImportSettings::ApplyTypographersQuotes(text);
    const ErrorCode result = TextCmdUtils::NewStory(document, PMString(text), story);
    if (result != kSuccess && error) *error = "the text could not be put into the document";
    return result;
}

ErrorCode Import(const UIDRef& document, std::string_view bytes, UIDRef* story, std::string* error)
{
    Parsed parsed;
    std::string message;
    if (!Parse(bytes, parsed, message)) {
        if (error) *error = message;
        return kInvalidCommandDataError;
    }
    return ImportParsed(document, std::move(parsed), story, error);
}

ErrorCode ImportParsed(const UIDRef& document, Parsed parsed, UIDRef* story, std::string* error)
{
    // The session's import options: quotes change one character for one, so the runs stay where they are.
    const TextImportSettings::Options options = TextImportSettings::Current();
    if (options.useTypographersQuotes) TextImportSettings::ApplyTypographersQuotes(parsed.text);
    if (options.removeTextFormatting) {
        const auto length = static_cast<int32_t>(parsed.text.size());
        parsed.characterRuns.clear();
        parsed.paragraphRuns.clear();
        if (length > 0) {
            // One run without attributes covers the whole text, in both lists. Empty text gets no
            // runs, which is the form the step for the final paragraph end below expects.
            parsed.characterRuns.push_back({0, length, {}});
            parsed.paragraphRuns.push_back({0, length, {}});
        }
    }
    // From here to EndCommandSequence there is no early return; failures are carried in the result
    // so that the sequence is closed on every path. Placing values and making styles happen inside
    // it, so they belong to the same undo step as the story.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    StyleCache styles;
    ErrorCode result = kSuccess;
    for (const CustomAttribute& custom : Customs()) {
        if (!custom.placeValue) continue;
        // Shared by the character and the paragraph runs, so equal values of one attribute get the
        // same answer in both. It is made anew for each attribute, since the same text may mean
        // different things in two of them.
        std::map<std::u16string, PMString> placed;
        for (std::vector<TextRun>* runs : {&parsed.characterRuns, &parsed.paragraphRuns})
            for (TextRun& run : *runs)
                for (TextAttribute& attribute : run.attributes) {
                    if (attribute.classID != custom.attribute) continue;
                    auto found = placed.find(attribute.value.GetUTF16());
                    if (found == placed.end())
                        found = placed.emplace(attribute.value.GetUTF16(), custom.placeValue(document.GetDataBase(), attribute.value))
                                    .first;
                    attribute.value = found->second;
                }
    }
    for (TextRun& run : parsed.characterRuns)
        if (result == kSuccess) result = ResolveStyles(document, run.attributes, styles);
    for (TextRun& run : parsed.paragraphRuns)
        if (result == kSuccess) result = ResolveStyles(document, run.attributes, styles);
    // The story's own final paragraph end: no character formatting; it ends the last paragraph unless the text
    // ended that paragraph itself.
    const auto length = static_cast<int32_t>(parsed.text.size());
    // For the text "ab" the character runs gain {2, 1} and the paragraph run {0, 2} grows to {0,
    // 3}. If the text is "ab" and a CR, the run {0, 3} is complete and a new one, {3, 1}, follows.
    // Empty text has no runs and gets {0, 1} in both lists; testing for that first also keeps
    // back() from being called on empty text.
    parsed.characterRuns.push_back({length, 1, {}});
    if (parsed.paragraphRuns.empty() || parsed.text.back() == kTextChar_CR) parsed.paragraphRuns.push_back({length, 1, {}});
    else ++parsed.paragraphRuns.back().length;
    UIDRef made;
    // One command makes the story with all of its runs: an import of any size costs one pass over its runs.
    if (result == kSuccess)
        result = TextCmdUtils::NewStoryWithRuns(document, PMString(parsed.text), parsed.characterRuns, parsed.paragraphRuns, &made);
    // Set before the sequence is ended, so that EndCommandSequence runs with the error in place.
    if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(result);
    const ErrorCode ended = CmdUtils::EndCommandSequence(sequence);
    // An error from ending the sequence counts only when nothing failed earlier, so the first
    // failure is the one reported. The caller's story is set only when both went well.
    if (result == kSuccess) result = ended;
    if (result == kSuccess && story) *story = made;
    if (result != kSuccess && error) *error = "the text could not be put into the document";
    return result;
}

namespace {

// Keeps the attributes last written for characters and for paragraphs, and at the start of each
// run writes only the difference from them. This mirrors the reader, where a value holds until
// another tag changes it. An object serves for one Run, since its output and states accumulate.
class Writer {
public:
    Writer(const UIDRef& story, const WriteOptions& options) : fStory(story), fOptions(options), fCustoms(Customs()) {}

    std::string Run()
    {
        InterfacePtr<ITextModel> model(fStory, IID_ITEXTMODEL);
        if (!model) return std::string();
        Put(fOptions.encoding == Encoding::kUnicodeWin ? "<UNICODE-WIN>\r\n" : "<ASCII-WIN>\r\n");
        Put(fOptions.longTags ? "<Version:5><FeatureSet:InDesign-Roman>\r\n" : "<vsn:5><fset:InDesign-Roman>\r\n");
        const std::u16string text = model->GetAllText().GetUTF16();
        const std::vector<TextRun> paragraphs = model->GetParagraphRuns();
        const std::vector<TextRun> characters = model->GetCharacterRuns();
        // The two indexes only move forward, so the walk costs one pass over text and runs. It
        // relies on the runs being in order and covering the text from 0 without gaps. At a
        // position where both kinds of run start, the paragraph tags come first.
        size_t p = 0, c = 0;
        const size_t end = text.size() - 1;  // the story's final paragraph end is not written
        for (size_t i = 0; i < end; ++i) {
            const int32_t at = static_cast<int32_t>(i);
            while (p + 1 < paragraphs.size() && at >= paragraphs[p].start + paragraphs[p].length) ++p;
            while (c + 1 < characters.size() && at >= characters[c].start + characters[c].length) ++c;
            if (at == paragraphs[p].start) Change(fParagraphState, paragraphs[p].attributes, true);
            if (at == characters[c].start) Change(fCharacterState, characters[c].attributes, false);
            Char(text[i]);
        }
        return fOut;
    }

private:
    // For ASCII only: in the Unicode encoding each byte is widened with a zero high byte, which is
    // right for values below 0x80 and for no others.
    void Put(std::string_view ascii)
    {
        if (fOptions.encoding == Encoding::kAsciiWin) {
            fOut += ascii;
            return;
        }
        for (const char ch : ascii) {
            fOut.push_back(ch);
            fOut.push_back('\0');
        }
    }
    // Low byte first, matching the little-endian mark that Write puts in front.
    void PutUnit(char16_t unit)
    {
        fOut.push_back(static_cast<char>(unit & 0xFF));
        fOut.push_back(static_cast<char>(unit >> 8));
    }
    void Char(char16_t ch)
    {
        if (ch == kTextChar_CR) return Put("\r\n");
        // These are the three characters the reader treats specially in text, so each gets the
        // backslash the reader removes.
        if (ch == '<' || ch == '>' || ch == '\\') {
            Put("\\");
            return Put(std::string(1, static_cast<char>(ch)));
        }
        if (ch >= 0x20 && ch < 0x7F) return Put(std::string(1, static_cast<char>(ch)));
        if (ch == '\t') return Put("\t");
        if (fOptions.encoding == Encoding::kUnicodeWin && ch >= 0x20 && ch != 0x7F) return PutUnit(ch);
        char code[12];
        // Four digits cover any UTF-16 unit and are the most the reader accepts. U+00E9 becomes
        // <0x00E9>, eight characters, which fits the buffer with its terminator. Control
        // characters take this form in both encodings; a line feed written plainly would be read
        // back as a paragraph end.
        std::snprintf(code, sizeof code, "<0x%04X>", static_cast<unsigned>(ch));
        Put(code);
    }
    // A value with backslashes before the characters that would end or open a tag.
    void Value(const std::u16string& value)
    {
        for (const char16_t ch : value) {
            // Escaping keeps a '>' inside the value from closing the tag and a '<' from opening a
            // nested one.
            if (ch == '<' || ch == '>' || ch == '\\') Put("\\");
            if (ch < 0x80 || fOptions.encoding == Encoding::kUnicodeWin) {
                if (ch < 0x80) Put(std::string(1, static_cast<char>(ch)));
                else PutUnit(ch);
            } else {
                char code[12];
                std::snprintf(code, sizeof code, "<0x%04X>", static_cast<unsigned>(ch));
                Put(code);
            }
        }
    }
    // The tag of an attribute class; false when the class has none (it is not written).
    bool TagName(ClassID attribute, std::string& name) const
    {
        for (const TagInfo& tag : kTags)
            if (tag.attribute == attribute) {
                name = fOptions.longTags ? tag.longTag : tag.shortTag;
                return true;
            }
        for (const CustomAttribute& custom : fCustoms)
            if (custom.attribute == attribute) {
                // A plug-in attribute without a short tag is written with its full tag even when
                // short tags are asked for.
                name = fOptions.longTags || custom.shortTag.empty() ? custom.tag : custom.shortTag;
                return true;
            }
        return false;
    }
    // Undoes what the import did to the value: a style UID becomes the style's name and a code
    // becomes its name, so alignment 1 gives "Center". A number outside the list, or a value that
    // is no number, is written as stored. The root character style gives an empty value, which the
    // reader takes as the end of the character style.
    std::u16string ValueText(const TextAttribute& attribute) const
    {
        IDataBase* db = fStory.GetDataBase();
        if (attribute.classID == kParaStyleAttr || attribute.classID == kCharStyleAttr) {
            const UID uid = TextUtils::StyleOf({attribute}, attribute.classID);
            InterfacePtr<ITextStyle> style(db, uid, IID_ITEXTSTYLE);
            if (!style) return u"";
            if (style->GetBasedOn() == kInvalidUID)  // a root style
                return attribute.classID == kParaStyleAttr ? FromUTF8(kRootParagraphStyle) : u"";
            return style->GetName().GetUTF16();
        }
        if (const std::span<const char* const> names = CodeNames(attribute.classID); !names.empty()) {
            bool ok = false;
            const int32_t code = attribute.value.GetAsNumber(&ok);
            if (ok && code >= 0 && code < static_cast<int32_t>(names.size())) return FromUTF8(names[code]);
        }
        return attribute.value.GetUTF16();
    }
    // Tags for what changes from the state to the attributes: new values, and empty tags for what ends.
    void Change(AttributeList& state, const AttributeList& attributes, bool)
    {
        // Ended attributes are written first, as empty tags: if the size was set and the new run
        // has none, <cs:> comes out. Attributes equal in both lists write nothing, so a long
        // stretch of like runs adds no tags.
        for (const TextAttribute& old : state)
            if (!TextAttributes::Find(attributes, old.classID)) Tag(old.classID, u"");
        for (const TextAttribute& attribute : attributes) {
            const TextAttribute* old = TextAttributes::Find(state, attribute.classID);
            if (!old || !(old->value == attribute.value)) Tag(attribute.classID, ValueText(attribute));
        }
        // Taken over whole, including attributes that have no tag, so that the next run is
        // compared with what this one really had.
        state = attributes;
    }
    void Tag(ClassID attribute, const std::u16string& value)
    {
        std::string name;
        // An attribute without a tag is left out entirely; the name is looked up before anything
        // is written so that no half tag appears.
        if (!TagName(attribute, name)) return;
        Put("<" + name + ":");
        const CustomAttribute* custom = CustomOf(attribute);
        // An empty value means the attribute ends here and is written as an empty tag without
        // asking the plug-in. The plug-in's text goes out without further escaping, so escaping it
        // again here would double its backslashes.
        if (custom && custom->exportValue && !value.empty()) Raw(custom->exportValue(PMString(value), fOptions.encoding == Encoding::kUnicodeWin));
        else Value(value);
        Put(">");
    }
    const CustomAttribute* CustomOf(ClassID attribute) const
    {
        for (const CustomAttribute& custom : fCustoms)
            if (custom.attribute == attribute) return &custom;
        return nullptr;
    }
    // Text that is escaped already: UTF-16 in a Unicode file, else Windows-1252.
    void Raw(const std::u16string& text)
    {
        if (fOptions.encoding == Encoding::kUnicodeWin) {
            for (const char16_t unit : text) PutUnit(unit);
            return;
        }
        fOut += PMString(text).GetPlatformString();
    }

    UIDRef fStory;
    WriteOptions fOptions;
    std::vector<CustomAttribute> fCustoms;
    AttributeList fParagraphState;
    AttributeList fCharacterState;
    std::string fOut;
};

}  // namespace

std::string Write(const UIDRef& story, const WriteOptions& options)
{
    std::string out;
    // The mark is added as two raw bytes outside the writer, whose Put would widen each of them to
    // a unit of its own.
    if (options.encoding == Encoding::kUnicodeWin) out = "\xFF\xFE";
    return out + Writer(story, options).Run();
}

}  // namespace TaggedText
