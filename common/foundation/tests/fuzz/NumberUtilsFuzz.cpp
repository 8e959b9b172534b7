// Fuzz target of the decimal readers: any text of up to 255 bytes, read as the number in front of a
// record-definition entry and as a length-prefixed string, gives a defined answer that agrees with the C
// library's reading of the same digits, held to the 32-bit range.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/foundation/NumberUtils.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

int32_t Held(long long value)
{
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 255) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    // ParseSignedDecimal: 0 with a value, a position within the digits, or 32.
    constexpr int32_t kUntouched = 0x5EED;
    int32_t value = kUntouched;
    const int16_t answer = ParseSignedDecimal(text.data(), static_cast<int16_t>(size), &value);
    const bool hasSign = size > 0 && (text[0] == '+' || text[0] == '-');
    const std::string body = hasSign ? text.substr(1) : text;
    if (body.size() > 32) {
        Require(answer == 32 && value == kUntouched);
    } else if (answer != 0) {
        Require(answer >= 1 && static_cast<size_t>(answer) <= body.size() && value == kUntouched);
        Require(!IsDigit(body[static_cast<size_t>(answer - 1)]));
        for (size_t i = static_cast<size_t>(answer); i < body.size(); ++i) Require(IsDigit(body[i]));
    } else {
        for (char c : body) Require(IsDigit(c));
        const long long expected = body.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10);
        Require(value == Held(expected));
    }

    // PStringToNum agrees with strtoll held to 32 bits. strtoll stops at a zero byte; so does the comparison.
    unsigned char pstring[256];
    pstring[0] = static_cast<unsigned char>(size);
    for (size_t i = 0; i < size; ++i) pstring[1 + i] = data[i];
    int32_t number = kUntouched;
    PStringToNum(pstring, &number);
    if (text.find('\0') == std::string::npos) {
        errno = 0;
        Require(number == Held(std::strtoll(text.c_str(), nullptr, 10)));
    }

    // The number read writes back as the same value, and its grouped form is its digits with separators.
    unsigned char written[256];
    NumToPString(number, written);
    int32_t again = kUntouched;
    PStringToNum(written, &again);
    Require(again == number);
    PMString grouped;
    FormatNumberWithSeparators(grouped, number, u',');
    std::string ungrouped;
    for (char c : grouped.GetUTF8String())
        if (c != ',') ungrouped.push_back(c);
    Require(ungrouped == std::string(reinterpret_cast<const char*>(written + 1), written[0]));
    return 0;
}
