/*
 * Builds Code 39 symbols for a legacy character font and for the pair font. The legacy path can
 * first expand the text to full ASCII, then checks each character while adding up the check sum,
 * and frames the result with start and stop glyphs. The pair path checks length and characters,
 * then hands over to an engine that writes start, data, optional check character and stop as pair
 * letters. Both index their tables by the value from Code39Value, so the width table and
 * kCode39Characters must keep the same order.
 */
#include "linearcodes/Code39Encoder.h"

#include <cstring>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

// The standard's element table, in value order (see kCode39Characters).
constexpr const char* kCode39Widths[43] = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw",  // 0-4
    "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw", "wnnwnnwnn", "nnwwnnwnn",  // 5-9
    "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn",  // A-E
    "nnwnwwnnn", "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn",  // F-J
    "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww", "wnnnwnnwn",  // K-O
    "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn",  // P-T
    "wwnnnnnnw", "nwwnnnnnw", "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn",  // U-Y
    "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",  // Z - . space $
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn",                            // / + %
};
// Kept apart from the table because the start and stop character has no value and takes no part in
// the check sum.
constexpr const char* kCode39StartStopWidths = "nwnnwnwnn";

// The full ASCII table for the bytes 0-127: one character, or a shift character and a letter.
constexpr const char* kFullASCII[128] = {
    "%U", "$A", "$B", "$C", "$D", "$E", "$F", "$G", "$H", "$I", "$J", "$K", "$L", "$M", "$N", "$O",
    "$P", "$Q", "$R", "$S", "$T", "$U", "$V", "$W", "$X", "$Y", "$Z", "%A", "%B", "%C", "%D", "%E",
    " ",  "/A", "/B", "/C", "/D", "/E", "/F", "/G", "/H", "/I", "/J", "/K", "/L", "-",  ".",  "/O",
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "/Z", "%F", "%G", "%H", "%I", "%J",
    "%V", "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",
    "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "%K", "%L", "%M", "%N", "%O",
    "%W", "+A", "+B", "+C", "+D", "+E", "+F", "+G", "+H", "+I", "+J", "+K", "+L", "+M", "+N", "+O",
    "+P", "+Q", "+R", "+S", "+T", "+U", "+V", "+W", "+X", "+Y", "+Z", "%P", "%Q", "%R", "%S", "%T",
};

constexpr int kSpaceValue = 38;

// One Code 39 character in the pair font: its nine elements and the narrow gap after it.
void AppendCode39Letters(std::string& out, const char* widths, PairRatio ratio)
{
    std::string elements(widths);
    // The gap makes ten elements, five pairs of a bar and a space.
    elements.push_back('n');
    AppendPairLetters(out, elements, ratio);
}

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

}  // namespace

int Code39Value(char c)
{
    const size_t at = kCode39Characters.find(c);
    return at == std::string_view::npos || c == '\0' ? -1 : static_cast<int>(at);
}

// Answers '*' before the lookup, as it is not among the 43 characters with a value. Null means the
// character has no pattern.
const char* Code39Widths(char c)
{
    if (c == '*') return kCode39StartStopWidths;
    const int value = Code39Value(c);
    return value < 0 ? nullptr : kCode39Widths[value];
}

// Builds the expansion apart from the text, so a byte above 0x80 returns false with the text
// unchanged; 0x80 itself is dropped. "a!" becomes "+A/A".
bool ExpandCode39FullASCII(std::string& text)
{
    std::string expanded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x80) return false;
        if (byte == 0x80) continue;
        expanded += kFullASCII[byte];
    }
    text = expanded;
    return true;
}

// ---- Legacy character font ----

uint16_t EncodeCode39Legacy(Ptr* data, int32_t* length, bool fullASCII, int16_t checkMode, bool useAsterisk)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code39LegacyText(bytes, fullASCII, checkMode, useAsterisk, output);
    });
}

uint16_t Code39LegacyText(std::string_view data, bool fullASCII, int16_t checkMode, bool useAsterisk,
                          std::string& output)
{
    // Full ASCII can double the length, and 127 bytes give at most 254. This is only the first
    // limit: 255 plain characters pass here but are refused at the end, because the two frame
    // glyphs make 257.
    if (data.size() > (fullASCII ? 127u : 255u)) return Fail(output, kBadCode39Text, kLegacyEncodeFailed);
    std::string text(data);
    if (fullASCII) ExpandCode39FullASCII(text);  // a high byte leaves the text for the check below to refuse

    const Code39Check check = Code39CheckOf(checkMode);
    std::string checked;
    int32_t sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (check == Code39Check::kModulo10) {
            if (c < '0' || c > '9') return Fail(output, kBadCode39Text, kLegacyEncodeFailed);
            // The 1st, 3rd, 5th ... digit from the left adds the digit sum of twice its value.
            const int digit = c - '0';
            // For "79" the 7 doubles to 14 and adds 1 + 4 = 5, the 9 adds 9, and the sum is 14.
            sum += i % 2 == 0 ? (2 * digit) / 10 + (2 * digit) % 10 : digit;
            checked.push_back(c);
            continue;
        }
        const int value = Code39Value(c);
        if (value < 0) return Fail(output, kBadCode39Text, kLegacyEncodeFailed);
        // The value is added before the space is exchanged for '!', so the check character rests
        // on the real character and not on its glyph.
        sum += value;
        checked.push_back(c == ' ' ? '!' : c);  // the font draws the space character as '!'
    }

    const char frame = useAsterisk ? '*' : '#';
    output.assign(1, frame);
    output += checked;
    if (check == Code39Check::kModulo10) {
        output.push_back(Mod10CheckChar(sum));
    } else if (check == Code39Check::kModulo43) {
        // "AB" sums to 10 + 11 = 21, which is 'L'. A check value of 38 is the space and needs the
        // same '!' as in the data.
        const int value = sum % 43;
        output.push_back(value == kSpaceValue ? '!' : kCode39Characters[static_cast<size_t>(value)]);
    }
    output.push_back(frame);
    // The legacy work string holds 255 bytes; a symbol that would lose its check or stop glyph is refused
    // rather than cut.
    if (output.size() > static_cast<size_t>(kLegacyWorkStringMax)) return Fail(output, kBadCode39Text, kLegacyEncodeFailed);
    return kLinearEncodeOK;
}

// ---- Pair font ----

uint16_t EncodeCode39Pairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                           PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return Code39PairsText(bytes, checkOption, ratio, hint, dataText, output);
    });
}

uint16_t Code39PairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                         PMString* dataText, std::string& output)
{
    ClearEncoderHint(hint);
    // The size is capped before the cast, or a huge one could turn negative and be misjudged. Zero
    // is within the range, so empty text is left for the engine to refuse.
    if (!CheckLengthRange(static_cast<int32_t>(std::min<size_t>(data.size(), INT32_MAX)), 0, 255)) {
        const PMString maximum("255");
        SetEncoderHint(hint, kHintLengthLessThanKey, &maximum);
        return Fail(output, kBarCodeLengthErrorText, kBarCodeBadLength);
    }
    // Stricter than the engine: lower-case letters are refused here, while the engine called
    // directly turns them into capitals.
    if (!CheckDataCharacters(data, kCharDigits | kCharUpperCase, " -.$/+%")) {
        SetEncoderHint(hint, kHintDigitsUpperCasePlusSpacesKey);
        return Fail(output, kBarCodeDataErrorText, kBarCodeInvalidData);
    }
    const std::string text(data);
    SetEncoderDataText(dataText, text);
    // The option is a plain switch here: any value but zero adds the modulo 43 check character.
    const uint16_t result = Code39PairEngine(text.c_str(), ratio, checkOption != 0, output);
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}

uint16_t Code39PairEngine(const char* text, double ratio, bool check, std::string& output)
{
    output.clear();
    if (!text) return kPairEngineNoText;
    if (!*text) return kPairEngineEmptyText;
    const PairRatio pairRatio = NormalisePairRatio(ratio);
    const size_t length = strnlen(text, kPairInputLimit);

    std::string letters;
    AppendCode39Letters(letters, kCode39StartStopWidths, pairRatio);
    int32_t sum = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const int value = Code39Value(c);
        // Skipped before the sum, so a dropped byte affects neither the bars nor the check
        // character.
        if (value < 0) continue;  // bytes outside the set are dropped
        AppendCode39Letters(letters, kCode39Widths[value], pairRatio);
        sum += value;
    }
    // The remainder is itself a character value and indexes the width table directly: 21 for "AB"
    // draws 'L'.
    if (check) AppendCode39Letters(letters, kCode39Widths[sum % 43], pairRatio);
    AppendCode39Letters(letters, kCode39StartStopWidths, pairRatio);
    output = letters;
    return kLinearEncodeOK;
}
