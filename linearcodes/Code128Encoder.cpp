/*
 * Builds Code 128 symbols along two paths that share one check rule: the start value plus each
 * value times its position, modulo 103. The legacy path maps the whole text to glyphs of one set,
 * adds the check glyph, then the start and stop glyphs. The type 22 path expands tilde codes,
 * refuses undefined bytes, picks a start set and writes an intermediate text in which set switches
 * are bytes too; a second pass turns that text into letters and the check sum. The text functions
 * report refused data as an error text in the output.
 */
#include "linearcodes/Code128Encoder.h"

#include <algorithm>
#include <cstdint>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

// The element widths of the symbol values 0-105 (ISO/IEC 15417, table 1), bar first.
constexpr const char* kCode128Widths[kCode128ValueCount] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",  // 0
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",  // 10
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",  // 20
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",  // 30
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",  // 40
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",  // 50
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",  // 60
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",  // 70
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",  // 80
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",  // 90
    "114131", "311141", "411131", "211412", "211214", "211232",                                          // 100
};

bool IsDigitByte(uint8_t c) { return c >= '0' && c <= '9'; }

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

// ---- Legacy glyphs ----

// The data glyph and symbol value of one byte in set A or B; false when the set cannot carry it.
bool LegacyByteGlyph(uint8_t byte, bool setA, uint8_t& glyph, int& value)
{
    // Glyph and value are separate: most bytes are their own glyph, while the value is what the
    // check sum needs.
    glyph = byte;
    if (byte == ' ') {
        glyph = 192;
        value = 0;
    } else if (byte == '\'') {
        glyph = 193;
        value = 7;
    } else if (byte < 32) {
        if (!setA) return false;
        // Set A puts the control characters after its 64 printable ones: TAB (9) has the value 73
        // and keeps glyph 9.
        value = byte + 64;
    } else if (byte <= 95) {
        value = byte - 32;
    } else if (byte <= 127) {
        // Bytes 96-127 exist in set B only, where 'a' (97) has the value 65.
        if (setA) return false;
        value = byte - 32;
    } else if (byte <= 134) {
        // Bytes 128-134 stand for the values 96-102 in either set, the function and switch
        // characters.
        value = byte - 32;
    } else {
        return false;
    }
    return true;
}

// Works on a copy and replaces the text at the end, so a refused byte leaves it untouched. "AB" in
// set B sums to 104 + 1*33 + 2*34 = 205, and 205 % 103 = 102 gives the check glyph 134.
int16_t LegacySetABGlyphs(std::string& work, bool setA)
{
    std::string glyphs;
    int32_t sum = setA ? kCode128StartA : kCode128StartB;
    int32_t position = 1;
    for (char c : work) {
        uint8_t glyph = 0;
        int value = 0;
        if (!LegacyByteGlyph(static_cast<uint8_t>(c), setA, glyph, value)) return -1;
        glyphs.push_back(static_cast<char>(glyph));
        sum += position++ * value;
    }
    glyphs.push_back(static_cast<char>(Code128LegacyCheckGlyph(sum % 103)));
    work = glyphs;
    return 0;
}

// ---- Type 22 ----

// Bytes that neither a code set nor a function character of the symbol stands for.
bool IsUndefinedCode128Byte(uint8_t c)
{
    // Leaves 195-198, 200 and 202-218 as function characters. 199 and 201 must be refused because
    // the intermediate text uses them for the switches to sets C and A; a data byte of that value
    // would be taken for a switch.
    return (c >= 128 && c <= 194) || c == 199 || c == 201 || c >= 219;
}

// The symbol value of a byte of the engine's intermediate text.
int IntermediateValue(uint8_t byte)
{
    // Ordinary characters and digit pairs lie 32 above their value (pair 99 is byte 131), function
    // characters and switches 100 above it (199 is value 99). The two ranges must not overlap.
    if (byte == 194) return 0;
    if (byte >= 135) return byte - 100;
    return byte - 32;
}

// The length of the run of digits from index i.
size_t DigitRun(std::string_view text, size_t i)
{
    size_t run = 0;
    while (i + run < text.size() && IsDigitByte(static_cast<uint8_t>(text[i + run]))) ++run;
    return run;
}

// Each of these is the symbol value plus 100, the offset IntermediateValue takes off again.
constexpr uint8_t kIntermediateCodeC = 199;
constexpr uint8_t kIntermediateCodeB = 200;
constexpr uint8_t kIntermediateCodeA = 201;
constexpr uint8_t kIntermediateFNC1 = 202;

}  // namespace

const char* Code128Widths(int value)
{
    return value >= 0 && value < kCode128ValueCount ? kCode128Widths[value] : nullptr;
}

// Takes the six widths two at a time, a bar and its space: value 0, "212222", gives the letters
// for 2-1, 2-2 and 2-2. A value outside 0-105 gives an empty string.
std::string Code128Letters(int value)
{
    std::string letters;
    const char* widths = Code128Widths(value);
    if (!widths) return letters;
    for (int i = 0; i < 6; i += 2) letters.push_back(PairLetterForModules(widths[i] - '0', widths[i + 1] - '0'));
    return letters;
}

// Not interchangeable with the data glyphs of sets A and B: the value 96 is drawn at 128 as data
// but at 196 as the check character.
uint8_t Code128LegacyCheckGlyph(int value)
{
    if (value == 0) return 192;
    if (value == 7) return 193;
    if (value == 64) return 194;
    if (value >= 95 && value <= 101) return static_cast<uint8_t>(value + 100);
    if (value == 102) return 134;
    return static_cast<uint8_t>(value + 32);
}

int16_t Code128ALegacyGlyphs(std::string& work) { return LegacySetABGlyphs(work, true); }

int16_t Code128BLegacyGlyphs(std::string& work) { return LegacySetABGlyphs(work, false); }

int16_t Code128CLegacyGlyphs(std::string& work)
{
    std::string digits = work;
    // Set C carries digits in pairs, so an odd count gets a leading zero: "123" becomes 01 and 23,
    // the sum is 105 + 1*1 + 2*23 = 152, and the check value 49 is drawn as glyph 81.
    if (digits.size() % 2 == 1) digits.insert(digits.begin(), '0');
    std::string glyphs;
    int32_t sum = kCode128StartC;
    int32_t position = 1;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const uint8_t high = static_cast<uint8_t>(digits[i]);
        const uint8_t low = static_cast<uint8_t>(digits[i + 1]);
        if (!IsDigitByte(high) || !IsDigitByte(low)) return -1;
        const int pair = (high - '0') * 10 + (low - '0');
        uint8_t glyph = static_cast<uint8_t>(pair + 32);
        if (pair == 0) glyph = 192;
        else if (pair == 7) glyph = 193;
        else if (pair == 95) glyph = 139;
        else if (pair >= 96) glyph = static_cast<uint8_t>(128 + (pair - 96));  // 96-99: 128-131
        // The sum takes the pair's value, not its glyph, so moving glyphs below cannot change the
        // check character.
        sum += position++ * pair;
        // The glyphs 128, 129 and 139 of the values 96, 97 and 95 are drawn at 196, 197 and 195.
        if (glyph == 128) glyph = 196;
        else if (glyph == 129) glyph = 197;
        else if (glyph == 139) glyph = 195;
        glyphs.push_back(static_cast<char>(glyph));
    }
    glyphs.push_back(static_cast<char>(Code128LegacyCheckGlyph(sum % 103)));
    work = glyphs;
    return 0;
}

uint16_t Code128LegacyText(std::string_view data, char set, std::string& output)
{
    // A set other than 'A' or 'B' is handled as C, here and in the two choices below.
    const char* errorText = set == 'A' ? kBadCode128AText : set == 'B' ? kBadCode128BText : kBadCode128CText;
    if (data.size() > static_cast<size_t>(kLegacyWorkStringMax)) return Fail(output, errorText, kLegacyEncodeFailed);
    std::string work(data);
    const int16_t step = set == 'A'   ? Code128ALegacyGlyphs(work)
                         : set == 'B' ? Code128BLegacyGlyphs(work)
                                      : Code128CLegacyGlyphs(work);
    if (step != 0) return Fail(output, errorText, kLegacyEncodeFailed);
    // The set's step has already counted the start value in the check sum; what is added here is
    // its glyph, a different number (135 for value 103).
    const uint8_t start = set == 'A'   ? kCode128LegacyStartA
                          : set == 'B' ? kCode128LegacyStartB
                                       : kCode128LegacyStartC;
    // "AB" in set B comes out as the bytes 136, 65, 66, 134, 138.
    output.clear();
    output.push_back(static_cast<char>(start));
    output += work;
    output.push_back(static_cast<char>(kCode128LegacyStop));
    return kLinearEncodeOK;
}

uint16_t EncodeCode128ALegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code128LegacyText(bytes, 'A', output);
    });
}

uint16_t EncodeCode128BLegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code128LegacyText(bytes, 'B', output);
    });
}

uint16_t EncodeCode128CLegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code128LegacyText(bytes, 'C', output);
    });
}

std::string ExpandCode128Tildes(std::string_view text)
{
    std::string out;
    std::string producedDigits;  // every digit written so far, for the "~m" codes
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Up to `count` characters after position `from`, when they are all digits.
        auto digitsAfter = [&](size_t from, size_t count) -> std::string_view {
            // The view is shorter than `count` only at the end of the text, so a code with fewer
            // digits is recognised only there: a final "~65" gives 'A', but "~65B" is copied as it
            // stands.
            const std::string_view after = text.substr(from, count);
            for (char c : after) {
                if (!IsDigitByte(static_cast<uint8_t>(c))) return {};
            }
            return after;
        };
        // The test n >= 3 comes first because n is unsigned and n - 2 would wrap to a huge number
        // for shorter text.
        if (n >= 3 && i < n - 2 && text[i] == '~' && text[i + 1] == 'm') {
            const std::string_view digits = digitsAfter(i + 2, 2);
            if (!digits.empty()) {
                size_t count = 0;
                for (char c : digits) count = count * 10 + static_cast<size_t>(c - '0');
                // Without this limit the start of the substring would wrap below zero when fewer
                // digits have been written than asked for. After "123", "~m02" takes "23" and
                // "~m09" takes all three.
                count = std::min(count, producedDigits.size());
                const std::string_view lastDigits =
                    std::string_view(producedDigits).substr(producedDigits.size() - count);
                const char check = Weighted31CheckChar(lastDigits);
                out.push_back(check);
                // The check digit joins the history, so a later "~m" code counts it too.
                producedDigits.push_back(check);
                // A code with one digit at the end of the text steps past the end, which simply
                // ends the loop.
                i += 4;
                continue;
            }
        }
        if (n >= 3 && i < n - 2 && text[i] == '~') {
            const std::string_view digits = digitsAfter(i + 1, 3);
            if (!digits.empty()) {
                int value = 0;
                for (char c : digits) value = value * 10 + (c - '0');
                // "~300" gives byte 44, a comma. The byte goes straight to the result and is not
                // read again, so a '~' made by "~126" starts no new code.
                const char byte = static_cast<char>(value % 256);
                out.push_back(byte);
                if (IsDigitByte(static_cast<uint8_t>(byte))) producedDigits.push_back(byte);
                i += 4;
                continue;
            }
        }
        out.push_back(text[i]);
        if (IsDigitByte(static_cast<uint8_t>(text[i]))) producedDigits.push_back(text[i]);
        ++i;
    }
    return out;
}

uint16_t Code128PairEngine(const char* text, size_t length, bool tildes, std::string& output)
{
    output.clear();
    if (!text) return kPairEngineNoText;
    if (length == 0) return kPairEngineEmptyText;
    const std::string expanded = tildes ? ExpandCode128Tildes(std::string_view(text, length))
                                        : std::string(text, length);
    const std::string_view s(expanded);
    // Checked after the expansion, since a tilde code can produce such a byte.
    for (char c : s) {
        if (IsUndefinedCode128Byte(static_cast<uint8_t>(c))) return kBarCodeInvalidData;
    }
    const size_t n = s.size();
    const uint8_t c0 = n > 0 ? static_cast<uint8_t>(s[0]) : 0;

    // The start set; the later rule wins. Data that fits none of them (it begins with DEL or a function
    // character) starts in set B, so that the symbol always has a start character.
    char set = 'B';
    if (c0 < 32) set = 'A';
    if (c0 >= 32 && c0 <= 126) set = 'B';
    if (c0 == 197) set = 'B';
    // Set C holds two digits in one symbol character, so four leading digits take two characters
    // instead of four.
    if (n > 3 && DigitRun(s, 0) >= 4) set = 'C';
    if (c0 == 202 || c0 > 211) set = 'C';
    const int startValue = set == 'A' ? kCode128StartA : set == 'B' ? kCode128StartB : kCode128StartC;

    std::string intermediate;
    auto write = [&](uint8_t byte) { intermediate.push_back(static_cast<char>(byte)); };
    // Writing the switch and changing `set` belong together: a reader decodes what follows by the
    // last switch it met.
    auto switchTo = [&](char wanted) {
        if (set == wanted) return;
        write(wanted == 'A' ? kIntermediateCodeA : wanted == 'B' ? kIntermediateCodeB : kIntermediateCodeC);
        set = wanted;
    };

    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        if (c >= 202 && c <= 218) {  // FNC1 in any set
            write(kIntermediateFNC1);
            continue;
        }
        if ((c >= 195 && c <= 198) || c == 200) {
            // Function characters of sets A and B. The byte 200 is FNC4 only in set B (in set A it would switch
            // the reader to set B), so it, like every one of them in set C, goes to set B first.
            if (set == 'C' || (c == 200 && set == 'A')) switchTo('B');
            write(c);
            continue;
        }
        const bool fourDigits = n >= 3 && i < n - 2 && DigitRun(s, i) >= 4;
        // Already in set C a single pair is enough; from another set only four digits repay the
        // extra switch character.
        const bool pairInC = set == 'C' && DigitRun(s, i) >= 2;
        if (fourDigits || pairInC) {
            if (set != 'C') {
                // Writing one digit first leaves an even run for set C: "A12345" becomes start B,
                // A, 1, switch to C, 23, 45. In data that starts in set C the odd digit is left at
                // the end instead and goes to set B.
                if (DigitRun(s, i) % 2 == 1) {
                    write(c);  // a digit, the same byte in sets A and B
                    ++i;
                }
                switchTo('C');
            }
            // Reads s[i] rather than c, because i may have moved on past an odd first digit.
            write(static_cast<uint8_t>((s[i] - '0') * 10 + (s[i + 1] - '0') + 32));
            ++i;
            continue;
        }
        // Bytes 33-95 mean the same in sets A and B, so a symbol already in set A stays there. A
        // control character is stored 96 higher: TAB becomes 105, which IntermediateValue reads as
        // 73.
        if (c < 32 || (set == 'A' && c >= 33 && c <= 95)) {
            switchTo('A');
            write(c < 32 ? static_cast<uint8_t>(c + 96) : c);
            continue;
        }
        if (c >= 32 && c <= 126) {
            switchTo('B');
            write(c);
            continue;
        }
        // DEL (127) is not written.
    }

    output = Code128Letters(startValue);
    // Start and first character both have weight 1, and switches take a position like data. "1234"
    // gives 105 + 1*12 + 2*34 = 185, check value 82, and 16 letters: three each for start, two
    // pairs and check, four for the stop.
    int32_t sum = startValue;
    int32_t position = 1;
    for (char byte : intermediate) {
        const int value = IntermediateValue(static_cast<uint8_t>(byte));
        output += Code128Letters(value);
        sum += position++ * value;
    }
    output += Code128Letters(sum % 103);
    output += kCode128StopLetters;
    return kLinearEncodeOK;
}

uint16_t EncodeCode128(Ptr* data, int32_t* length, PMString* hint, PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code128Text(bytes, hint, dataText, output);
    });
}

uint16_t Code128Text(std::string_view data, PMString* hint, PMString* dataText, std::string& output)
{
    ClearEncoderHint(hint);
    if (data.size() > static_cast<size_t>(kLegacyWorkStringMax)) {
        const PMString maximum("255");
        SetEncoderHint(hint, kHintLengthLessThanKey, &maximum);
        return Fail(output, kBarCodeLengthErrorText, kBarCodeBadLength);
    }
    const std::string text(data);
    // Receives the text as entered, with its tilde codes unexpanded.
    SetEncoderDataText(dataText, text);
    PMString asHostText;
    asHostText.SetPlatformString(text);
    const bool tildes = HasTildeEscapes(asHostText) != 0;

    // The length goes along with the pointer, so a zero byte is encoded as a control character of
    // set A and does not end the text.
    const uint16_t result = Code128PairEngine(text.c_str(), text.size(), tildes, output);
    if (result == kBarCodeInvalidData) return Fail(output, kBarCodeDataErrorText, result);
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}
