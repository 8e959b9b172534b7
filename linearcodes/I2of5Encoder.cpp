/*
 * Builds Interleaved 2 of 5 symbols for two fonts. Digits are taken in pairs: the first digit of a
 * pair sets the widths of five bars, the second those of the five spaces between them, so the
 * count must be even once any check digit is included. The legacy path rewrites a digit string in
 * place as glyphs, and the pair path checks the data, sets a hint and data text, and then runs its
 * engine. Both can also return the plain digits for the text line.
 */
#include "linearcodes/I2of5Encoder.h"

#include <cstring>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

// The standard's digit patterns, 0-9.
constexpr const char* kI2of5Widths[10] = {
    "nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn",
};

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

// The legacy font's glyph of a bar and the space after it.
char LegacyGlyph(char bar, char space)
{
    // Gives 'A' for both narrow, 'B' for a wide space, 'C' for a wide bar and 'D' for both wide.
    return static_cast<char>('A' + (bar == 'w' ? 2 : 0) + (space == 'w' ? 1 : 0));
}

}  // namespace

const char* I2of5Widths(char digit)
{
    return digit >= '0' && digit <= '9' ? kI2of5Widths[digit - '0'] : nullptr;
}

char I2of5CheckChar(std::string_view digits) { return Weighted31CheckChar(digits); }

// ---- Legacy character font ----

uint16_t EncodeI2of5Legacy(Ptr* data, int32_t* length, bool checkDigit, bool textLine)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return I2of5LegacyText(bytes, checkDigit, textLine, output);
    });
}

uint16_t I2of5LegacyText(std::string_view data, bool checkDigit, bool textLine, std::string& output)
{
    if (data.size() >= 256) return Fail(output, kBadI2of5Text, kLegacyEncodeFailed);
    std::string digits(data);
    // The engine rewrites this copy in place, and output receives it only on success.
    const uint16_t result = I2of5LegacyEngine(digits, checkDigit, textLine);
    if (result != kLinearEncodeOK) return Fail(output, kBadI2of5Text, result);
    output = digits;
    return kLinearEncodeOK;
}

uint16_t I2of5LegacyEngine(std::string& digits, bool checkDigit, bool textLine)
{
    if (!CheckDataCharacters(digits, kCharDigits, nullptr)) return kLegacyEncodeFailed;
    // The text line leaves here, before any glyphs are made.
    if (textLine) {
        if (digits.size() % 2 == 1 && !checkDigit) digits.insert(digits.begin(), '0');
        // The legacy text is a length-prefixed string: a line that no longer fits is refused, not cut.
        return digits.size() > static_cast<size_t>(kLegacyWorkStringMax) ? kLegacyEncodeFailed : kLinearEncodeOK;
    }
    if (checkDigit) {
        // The weights run from the rightmost digit, so a zero added in front does not change the
        // check digit. With the check digit an even count becomes odd, hence the zero: 1234 has
        // check digit 8 and becomes 012348.
        const char check = I2of5CheckChar(digits);
        if (digits.size() % 2 == 0) digits.insert(digits.begin(), '0');
        digits.push_back(check);
    } else if (digits.size() % 2 == 1) {
        digits.insert(digits.begin(), '0');
    }
    // Five glyphs per pair and the two frame glyphs must fit the 255-byte legacy text; a longer symbol would lose
    // its stop glyph, so it is refused.
    if (digits.size() / 2 * 5 + 2 > static_cast<size_t>(kLegacyWorkStringMax)) return kLegacyEncodeFailed;
    std::string glyphs = "<";
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kI2of5Widths[digits[i] - '0'];
        const char* spaces = kI2of5Widths[digits[i + 1] - '0'];
        // The pair 12 combines wnnnw and nwnnw into "CBAAD", so the whole symbol is "<CBAAD>".
        for (int k = 0; k < 5; ++k) glyphs.push_back(LegacyGlyph(bars[k], spaces[k]));
    }
    glyphs.push_back('>');
    digits = glyphs;
    return kLinearEncodeOK;
}

// ---- Pair font ----

uint16_t EncodeI2of5Pairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                          PMString* dataText, bool textLine)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return I2of5PairsText(bytes, checkOption, ratio, hint, dataText, textLine, output);
    });
}

uint16_t I2of5PairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                        PMString* dataText, bool textLine, std::string& output)
{
    ClearEncoderHint(hint);
    if (data.size() > 255) {
        const PMString maximum("255");
        SetEncoderHint(hint, kHintLengthLessThanKey, &maximum);
        return Fail(output, kBarCodeLengthErrorText, kBarCodeBadLength);
    }
    if (!CheckDataCharacters(data, kCharDigits, nullptr)) {
        SetEncoderHint(hint, kHintDigitsOnlyKey);
        return Fail(output, kBarCodeDataErrorText, kBarCodeInvalidData);
    }
    std::string digits(data);
    // With a check digit to follow, the count is made odd here so that the total comes out even.
    PadTextToParity(digits, checkOption != 0 ? 1 : 0, '0');
    // The data text includes the padding zero but not the check digit, which the text line below
    // adds for itself.
    SetEncoderDataText(dataText, digits);
    if (textLine) {
        output = digits;
        if (checkOption != 0) output.push_back(I2of5CheckChar(digits));
        return kLinearEncodeOK;
    }
    const uint16_t result = I2of5PairEngine(digits.c_str(), ratio, checkOption != 0, output);
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}

uint16_t I2of5PairEngine(const char* text, double ratio, bool check, std::string& output)
{
    output.clear();
    // Null and empty text have separate result codes, and both leave output empty.
    if (!text) return kPairEngineNoText;
    if (!*text) return kPairEngineEmptyText;
    const PairRatio pairRatio = NormalisePairRatio(ratio);
    std::string digits = PairEngineDigits(text);
    if (check) digits.push_back(I2of5CheckChar(digits));
    // The parity is settled only after the check digit is added, so that every digit has a partner
    // in the loop. I2of5PairsText has already padded its digits to suit.
    if (digits.size() % 2 == 1) digits.insert(digits.begin(), '0');

    std::string letters;
    AppendPairLetters(letters, "nnnn", pairRatio);  // start: two narrow bars, each with a narrow space
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const char* bars = kI2of5Widths[digits[i] - '0'];
        const char* spaces = kI2of5Widths[digits[i + 1] - '0'];
        // Each letter stands for one bar with the space after it, so a digit pair takes five
        // letters.
        for (int k = 0; k < 5; ++k) letters.push_back(PairFontLetter(bars[k] == 'w', spaces[k] == 'w', pairRatio));
    }
    AppendPairLetters(letters, "wnnn", pairRatio);  // stop: a wide bar, a narrow space, a narrow bar
    output = letters;
    return kLinearEncodeOK;
}
