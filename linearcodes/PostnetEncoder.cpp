/*
 * Turns ZIP code text into POSTNET glyph text, either one glyph per digit or three bar-pair
 * letters per digit. Both forms drop bytes that are not digits and put a frame at each end. The
 * block entry points pass their bytes to the text functions through EncodeDataBlock, and these
 * call the step that builds the symbol. The legacy path insists on a ZIP digit count and a check
 * digit; the pair path takes any count and makes the check digit optional.
 */
#include "linearcodes/PostnetEncoder.h"

#include <algorithm>

#include "linearcodes/LinearEncoderHelpers.h"
#include "common/foundation/PStringUtils.h"

namespace {

// Each entry spells five bars, two of them full: "jkn" for 1 reads half, half, half, full, full.
constexpr const char* kPairLetters[10] = {"mjo", "jkn", "jln", "jmo", "kjn", "kko", "klo", "ljn", "lko", "llo"};
constexpr char kPairFrameLetter = 'n';

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* PostnetPairLetters(int digit)
{
    return digit >= 0 && digit <= 9 ? kPairLetters[digit] : nullptr;
}

char PostnetCheckDigit(std::string_view text)
{
    int32_t sum = 0;
    for (char c : text) {
        if (IsDigitByte(c)) sum += c - '0';
    }
    return Mod10CheckChar(sum);
}

int16_t PostnetLegacyDigits(uint8_t* pstring)
{
    if (!pstring || pstring[0] == 0) return -1;
    std::string digits;
    for (int i = 1; i <= pstring[0]; ++i) {
        if (IsDigitByte(static_cast<char>(pstring[i]))) digits.push_back(static_cast<char>(pstring[i]));
    }
    if (digits.size() != 5 && digits.size() != 9 && digits.size() != 11) return -1;
    // "12345-6789" becomes "/1234567895/", as the digits add up to 45 and need 5 more. The result
    // can be longer than the input, so the caller's buffer needs room for the length byte and 14
    // more.
    const std::string framed = "/" + digits + PostnetCheckDigit(digits) + "/";
    pstring[0] = static_cast<uint8_t>(framed.size());  // at most 14 bytes
    std::copy(framed.begin(), framed.end(), pstring + 1);
    return 0;
}

uint16_t EncodePostnetLegacy(Ptr* data, int32_t* length)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return PostnetLegacyText(bytes, output);
    });
}

uint16_t PostnetLegacyText(std::string_view data, std::string& output)
{
    // Set first, so that both failure returns below leave the message in place.
    output = kBadZipCodeText;
    if (data.size() > static_cast<size_t>(kLegacyWorkStringMax)) return kLegacyEncodeFailed;
    uint8_t work[kPStringBufferSize] = {};
    work[0] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), work + 1);
    if (PostnetLegacyDigits(work) != 0) return kLegacyEncodeFailed;
    output.assign(reinterpret_cast<const char*>(work + 1), work[0]);
    return kLinearEncodeOK;
}

uint16_t PostnetPairEngine(const char* text, int32_t length, bool check, std::string& output)
{
    output.clear();
    if (!text) return kPairEngineNoText;
    if (length <= 0) return kPairEngineEmptyText;
    const std::string_view input(text, static_cast<size_t>(std::min(length, kPairInputLimit)));

    output.push_back(kPairFrameLetter);
    for (char c : input) {
        if (IsDigitByte(c)) output += kPairLetters[c - '0'];
    }
    // The check digit covers the same shortened input as the letters above. "12" with the check
    // gives "n", "jkn", "jln", "ljn" for 7, and "n".
    if (check) output += kPairLetters[PostnetCheckDigit(input) - '0'];
    output.push_back(kPairFrameLetter);
    return kLinearEncodeOK;
}

uint16_t EncodePostnetPairs(Ptr* data, int32_t* length, int16_t checkOption)
{
    return EncodeDataBlock(data, length, [&](std::string_view bytes, std::string& output) {
        return PostnetPairsText(bytes, checkOption, output);
    });
}

uint16_t PostnetPairsText(std::string_view data, int16_t checkOption, std::string& output)
{
    if (data.size() > static_cast<size_t>(kLegacyWorkStringMax)) {
        output = kBadZipCodeText;
        return kLegacyEncodeFailed;
    }
    // Data is always a text here, even when empty (an empty view may carry no address).
    const std::string text(data);
    const uint16_t result =
        PostnetPairEngine(text.c_str(), static_cast<int32_t>(text.size()), checkOption != 0, output);
    // The engine clears the output on entry, so the message can only be set after it has failed.
    if (result != kLinearEncodeOK) output = kBadZipCodeText;
    return result;
}
