#include "linearcodes/MSIPlesseyEncoder.h"

#include <cstring>

#include "linearcodes/LinearEncoderHelpers.h"

namespace {

uint16_t Fail(std::string& output, const char* text, uint16_t result)
{
    output = text;
    return result;
}

}  // namespace

uint16_t MSIMod10CheckDigit(std::string_view digits, char* check)
{
    if (!CheckDataCharacters(digits, kCharDigits, nullptr)) return kMSINotDigit;
    // The digits at the 1st, 3rd, 5th ... place from the right form a number that is doubled and whose digits
    // are added to the other digits. Digit by digit this is the digit sum of twice each of those digits, which
    // stays exact however long the number is.
    int32_t sum = 0;
    for (size_t fromRight = 0; fromRight < digits.size(); ++fromRight) {
        const int digit = digits[digits.size() - 1 - fromRight] - '0';
        sum += fromRight % 2 == 0 ? (2 * digit) / 10 + (2 * digit) % 10 : digit;
    }
    if (check) *check = Mod10CheckChar(sum);
    return kLinearEncodeOK;
}

uint16_t MSIMod11CheckDigit(std::string_view digits, char* check)
{
    if (!CheckDataCharacters(digits, kCharDigits, nullptr)) return kMSINotDigit;
    int32_t sum = 0;
    for (size_t fromRight = 0; fromRight < digits.size(); ++fromRight) {
        const int digit = digits[digits.size() - 1 - fromRight] - '0';
        sum = (sum + digit * static_cast<int32_t>(2 + fromRight % 6)) % 11;
    }
    if (sum == 1) return kLegacyMSIMod11Failed;  // the check value would be 10
    if (check) *check = static_cast<char>('0' + (sum == 0 ? 0 : 11 - sum));
    return kLinearEncodeOK;
}

std::string MSIMod10CheckText(std::string_view digits)
{
    char check = '0';
    MSIMod10CheckDigit(digits, &check);
    return std::string(1, check);
}

// ---- Legacy character font ----

uint16_t EncodeMSILegacy(Ptr* data, int32_t* length, int16_t firstCheck, int16_t secondCheck)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return MSILegacyText(bytes, firstCheck, secondCheck, output);
    });
}

uint16_t MSILegacyText(std::string_view data, int16_t firstCheck, int16_t secondCheck, std::string& output)
{
    if (data.size() > 250) return Fail(output, kMSITooLongText, kLegacyEncodeFailed);
    std::string text(data);
    for (const int16_t kind : {firstCheck, secondCheck}) {
        if (kind != kMSICheckMod10 && kind != kMSICheckMod11) continue;
        char check = '0';
        const uint16_t result =
            kind == kMSICheckMod10 ? MSIMod10CheckDigit(text, &check) : MSIMod11CheckDigit(text, &check);
        if (result != kLinearEncodeOK)
            return Fail(output, result == kLegacyMSIMod11Failed ? kMSIMod11Text : kBadMSIText, result);
        text.push_back(check);
    }
    output = "<" + text + ">";
    return kLinearEncodeOK;
}

// ---- Pair font ----

uint16_t EncodeMSIPairs(Ptr* data, int32_t* length, int16_t checkOption, double ratio, PMString* hint,
                        PMString* dataText)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return MSIPairsText(bytes, checkOption, ratio, hint, dataText, output);
    });
}

uint16_t MSIPairsText(std::string_view data, int16_t checkOption, double ratio, PMString* hint,
                      PMString* dataText, std::string& output)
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
    const std::string text(data);
    SetEncoderDataText(dataText, text);
    const uint16_t result = MSIPairEngine(text.c_str(), ratio, checkOption != 0, output);
    if (result != kLinearEncodeOK) return Fail(output, kBarCodeProcessErrorText, result);
    return kLinearEncodeOK;
}

uint16_t MSIPairEngine(const char* text, double ratio, bool check, std::string& output)
{
    output.clear();
    if (!text) return kPairEngineNoText;
    if (!*text) return kPairEngineEmptyText;
    const PairRatio pairRatio = NormalisePairRatio(ratio);
    std::string digits = PairEngineDigits(text);
    if (digits.empty()) return kPairEngineEmptyText;
    if (check) digits += MSIMod10CheckText(digits);

    std::string letters;
    AppendPairLetters(letters, "wn", pairRatio);  // start: a wide bar and a narrow space
    for (const char c : digits) {
        const int value = c - '0';
        // Four bits, most significant first: 1 is a wide bar and a narrow space, 0 a narrow bar and a wide space.
        for (int bit = 3; bit >= 0; --bit) AppendPairLetters(letters, (value >> bit) & 1 ? "wn" : "nw", pairRatio);
    }
    AppendPairLetters(letters, "nwnw", pairRatio);  // stop
    output = letters;
    return kLinearEncodeOK;
}
