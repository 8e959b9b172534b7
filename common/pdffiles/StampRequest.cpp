/*
 * Turns stamping JSON into plain item records, and converts font style words to bits and bits to a
 * font style. ReadStampJSON parses the text, checks the top-level object and passes each array
 * entry to ReadItem, which stores the bits from StampStyleBits. FontStyleFromBits reads the same
 * bit layout, so a change to the word table must be matched there. Only the constant word table
 * outlives a call.
 */
#include "common/pdffiles/StampRequest.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "common/pdffiles/JsonSupport.h"

namespace {

bool Optional(JsonMember found) { return found != JsonMember::kWrongType; }

// Fills one item and answers false at the first member of a wrong type, leaving it half filled for
// the caller to drop. The typed look-ups write their output only on success, so absent members
// keep the defaults.
bool ReadItem(const rapidjson::Value& value, StampItem& item, const StampReading& reading)
{
    item.left = reading.defaultLeft;
    item.right = reading.defaultRight;
    item.top = reading.defaultTop;
    item.bottom = reading.defaultBottom;
    if (!value.IsObject()) return false;
    if (!Optional(ReadInt32(value, "page", item.page))) return false;
    std::string fontName;
    double fontSize = 0;
    const JsonMember name = ReadString(value, "fName", fontName);
    const JsonMember size = ReadReal(value, "fSize", fontSize);
    if (!Optional(name) || !Optional(size)) return false;
    // Name and size count only as a pair: an entry with just "fName" leaves setsFont false and
    // drops the name.
    if (name == JsonMember::kPresent && size == JsonMember::kPresent) {
        item.setsFont = true;
        item.fontName = std::move(fontName);
        item.fontSize = fontSize;
    }
    std::string style;
    if (!Optional(ReadString(value, "fStyle", style))) return false;
    item.style = StampStyleBits(style);
    if (!Optional(ReadString(value, "value", item.value))) return false;
    std::string type;
    if (!Optional(ReadString(value, "type", type))) return false;
    // An unknown type is no error; the item stays in the request as kNone.
    item.type = type == "text-single"    ? StampItem::Type::kSingleLine
                : type == "ftext-single" ? StampItem::Type::kFramedText
                                         : StampItem::Type::kNone;

    if (const rapidjson::Value* pos = FindMember(value, "pos")) {
        if (!pos->IsObject()) return false;
        double x = 0, y = 0;
        const JsonMember hasX = ReadReal(*pos, "x", x);
        const JsonMember hasY = ReadReal(*pos, "y", y);
        if (!Optional(hasX) || !Optional(hasY)) return false;
        if (hasX == JsonMember::kPresent && hasY == JsonMember::kPresent) {
            item.x = x;
            item.y = y;
        }
    }
    if (const rapidjson::Value* box = FindMember(value, "bBox")) {
        if (!box->IsObject()) return false;
        double sides[4] = {0, 0, 0, 0};
        static constexpr const char* kKeys[] = {"left", "right", "top", "bottom"};
        bool all = true;
        for (int i = 0; i < 4; ++i) {
            const JsonMember found = ReadReal(*box, kKeys[i], sides[i]);
            if (!Optional(found)) return false;
            all = all && found == JsonMember::kPresent;
        }
        // The sides replace the default box together or not at all: left, right and top without
        // bottom keep all four defaults.
        if (all) {
            item.left = sides[0];
            item.right = sides[1];
            item.top = sides[2];
            item.bottom = sides[3];
        }
    }
    // The flag is tested first, so a reader without rotation accepts a value of any type here and
    // keeps 0.
    if (reading.readsRotation && !Optional(ReadInt32(value, "rotation", item.rotation))) return false;
    std::string align;
    if (!Optional(ReadString(value, "align", align))) return false;
    // Compared exactly: "Center" is no alignment.
    item.align = align == "center" ? 1 : align == "right" ? 2 : align == "justify" ? 3 : 0;
    return true;
}

}  // namespace

StampReadResult ReadStampJSON(std::string_view json, StampRequest& request, const StampReading& reading,
                              std::string* message)
{
    // Clears an earlier result. After kInvalid the request can still hold entries read before the
    // bad one, so it is complete only on kRead.
    request = StampRequest{};
    auto invalid = [message](const char* why) {
        if (message) *message = why;
        return StampReadResult::kInvalid;
    };
    try {
        rapidjson::Document document;
        std::string parseMessage;
        if (!ParseJsonText(json, document, &parseMessage)) {
            if (message) *message = parseMessage;
            return StampReadResult::kInvalid;
        }
        if (!document.IsObject()) return invalid("the JSON is not an object");
        const JsonMember version = ReadInt32(document, "version", request.version);
        // 1.0 passes as 1, while 1.5 is refused; a missing version is accepted and shows in
        // hasVersion.
        if (version == JsonMember::kWrongType) return invalid("\"version\" is not a whole number");
        request.hasVersion = version == JsonMember::kPresent;
        if (const rapidjson::Value* text = FindMember(document, "text")) {
            if (!text->IsArray()) return invalid("\"text\" is not an array");
            request.hasText = true;
            for (const rapidjson::Value& value : text->GetArray()) {
                StampItem item;
                if (!ReadItem(value, item, reading)) return invalid("an entry of \"text\" has a member of the wrong type");
                request.items.push_back(std::move(item));
            }
        }
        return StampReadResult::kRead;
    } catch (const JsonAssertion&) {
        return invalid("the JSON cannot be read");
    } catch (const std::bad_alloc&) {
        return StampReadResult::kNoMemory;
    }
}

uint32_t StampStyleBits(std::string_view style)
{
    std::string lower(style);
    // The unsigned char matters: tolower is undefined for the negative values that bytes above 127
    // give where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    struct Word {
        const char* word;
        uint32_t bits;
    };
    // Each group adds the bits of the first of its words that the text contains.
    static const std::vector<std::vector<Word>> kGroups = {
        {{"italic", 0x1}, {"oblique", 0x1}},
        {{"doubledunderline", 0x20}, {"underline", 0x4}},
        {{"strike", 0x8}},
        {{"ultracondensed", 0x100}, {"extracondensed", 0x200}, {"semicondensed", 0x400}, {"condensed", 0x300}},
        {{"normal", 0x500}},
        {{"ultraexpanded", 0x900}, {"extraexpanded", 0x800}, {"semiexpanded", 0x600}, {"expanded", 0x700}},
        {{"thin", 0x06400000}, {"narrow", 0x06400000}},
        {{"extralight", 0x0C800000}, {"light", 0x12C00000}},
        {{"regular", 0x19000000}, {"plain", 0x19000000}, {"book", 0x19000000}},
        {{"medium", 0x1F400000}},
        {{"demibold", 0x25800000}, {"semibold", 0x25800000}, {"extrabold", 0x32000000}, {"bold", 0x2BC00000}},
        {{"ultrablack", 0x3E800000}, {"black", 0x38400000}},
    };
    uint32_t bits = 0;
    // Words match as substrings, so a longer word must precede one it contains: "DemiBold" stops
    // at 0x25800000 and never reaches "bold". "Bold Italic" matches in two groups and gives
    // 0x2BC00001.
    for (const std::vector<Word>& group : kGroups) {
        for (const Word& w : group) {
            if (lower.find(w.word) != std::string::npos) {
                bits |= w.bits;
                break;
            }
        }
    }
    return bits;
}

PdfFontStyle FontStyleFromBits(uint32_t bits)
{
    PdfFontStyle style;
    style.italic = (bits & 0x1) != 0;
    style.doubleUnderline = (bits & 0x20) != 0;
    style.underline = (bits & 0x4) != 0;
    style.strikeOut = (bits & 0x8) != 0;
    // Bits 8 to 11 hold the width, so 0x300 gives 3; 0 leaves the stretch unset.
    const uint32_t width = (bits >> 8) & 0xF;
    if (width >= 1 && width <= 9) style.stretch = static_cast<int32_t>(width);
    // The top twelve bits hold the weight: 0x2BC00000 gives 700. "Light" and "bold" together give
    // 0x3BC, or 956, which is no multiple of 100 and is ignored.
    const uint32_t weight = bits >> 20;
    if (weight >= 100 && weight <= 1000 && weight % 100 == 0) style.weight = static_cast<int32_t>(weight);
    return style;
}
