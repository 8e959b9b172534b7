/*
 * Writes text as Codabar symbols in two forms: the legacy form checks the text and puts a start
 * and a stop glyph round it, the pair form turns the element widths of each character into
 * pair-font letters. The Encode functions pass the caller's data block to the matching text
 * function through EncodeDataBlock. A text function that refuses its data leaves an error message
 * in the output instead of a symbol. The pair path checks length and characters first, then calls
 * an engine that can also be used alone.
 */
#include "linearcodes/CodabarEncoder.h"

#include <cstring>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

struct CodabarPattern {
    char character;
    const char* widths;  // four bars and three spaces, bar first
};

// The standard's character table.
constexpr CodabarPattern kCodabarPatterns[] = {
    {'0', "nnnnnww"}, {'1', "nnnnwwn"}, {'2', "nnnwnnw"}, {'3', "wwnnnnn"}, {'4', "nnwnnwn"},
    {'5', "wnnnnwn"}, {'6', "nwnnnnw"}, {'7', "nwnnwnn"}, {'8', "nwwnnnn"}, {'9', "wnnwnnn"},
    {'-', "nnnwwnn"}, {'$', "nnwwnnn"}, {':', "wnnnwnw"}, {'/', "wnwnnnw"}, {'.', "wnwnwnn"},
    {'+', "nnwnwnw"}, {'A', "nnwwnwn"}, {'B', "nwnwnnw"}, {'C', "nnnwnww"}, {'D', "nnnwwwn"},
};

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

// Capitals only, unlike CodabarWidths: a start of "b" is replaced by "A", not read as "B".
bool IsStartStopText(const char* text)
{
    return text && std::strlen(text) == 1 && text[0] >= 'A' && text[0] <= 'D';
}

}  // namespace

const char* CodabarWidths(char c)
{
    if (c >= 'a' && c <= 'd') c = static_cast<char>(c - 'a' + 'A');
    for (const CodabarPattern& pattern : kCodabarPatterns) {
        if (pattern.character == c) return pattern.widths;
    }
    return nullptr;
}

// ---- Legacy character font ----

uint16_t EncodeCodabarLegacy(Ptr* data, int32_t* length, char startChar, char stopChar)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return CodabarLegacyText(bytes, startChar, stopChar, output);
    });
}

uint16_t CodabarLegacyText(std::string_view data, char startChar, char stopChar, std::string& output)
{
    // With the start and stop glyphs the output reaches 252 bytes at most.
    if (data.size() > 250) return Fail(output, kCodabarTooLongText, kLegacyEncodeFailed);
    // The letters A-D are refused inside the data; startChar and stopChar are written as given, so
    // the caller must pass glyphs the font has.
    if (!CheckDataCharacters(data, kCharDigits, "-./:$+")) return Fail(output, kBadCodabarText, kLegacyEncodeFailed);
    output.assign(1, startChar);
    output += data;
    output.push_back(stopChar);
    return kLinearEncodeOK;
}

// ---- Pair font ----

uint16_t EncodeCodabarPairs(Ptr* data, int32_t* length, double ratio, PMString* hint, PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return CodabarPairsText(bytes, ratio, hint, dataText, output);
    });
}

uint16_t CodabarPairsText(std::string_view data, double ratio, PMString* hint, PMString* dataText,
                          std::string& output)
{
    ClearEncoderHint(hint);
    if (data.size() < 4 || data.size() > 255) {
        const PMString minimum("4");
        const PMString maximum("255");
        SetEncoderHint(hint, kHintLengthBetweenKey, &minimum, &maximum);
        return Fail(output, kBarCodeLengthErrorText, kBarCodeBadLength);
    }
    if (!CheckDataCharacters(data, kCharDigits, "-$:/.+")) {
        SetEncoderHint(hint, kHintDigitsPlusKey);
        return Fail(output, kBarCodeDataErrorText, kBarCodeInvalidData);
    }
    const std::string text(data);
    // Set once both checks have passed, so refused data leaves no new data text.
    SetEncoderDataText(dataText, text);
    const uint16_t result = CodabarPairEngine(text.c_str(), ratio, "A", "B", output);
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}

uint16_t CodabarPairEngine(const char* text, double ratio, const char* start, const char* stop,
                           std::string& output)
{
    output.clear();
    if (!text) return kPairEngineNoText;
    if (!*text) return kPairEngineEmptyText;
    const PairRatio pairRatio = NormalisePairRatio(ratio);

    std::string symbol(IsStartStopText(start) ? start : "A");
    // The limit cuts the data alone, so a long text still ends in its stop letter.
    symbol.append(text, strnlen(text, kPairInputLimit));
    symbol += IsStartStopText(stop) ? stop : "A";

    std::string letters;
    for (const char c : symbol) {
        const char* widths = CodabarWidths(c);
        if (!widths) continue;
        // Seven elements and the narrow gap after the character.
        std::string elements(widths);
        // A letter stands for a bar and the space after it, so the element count has to be even:
        // '0' gives "nnnnnwwn", four pairs.
        elements.push_back('n');
        AppendPairLetters(letters, elements, pairRatio);
    }
    output = letters;
    return kLinearEncodeOK;
}
