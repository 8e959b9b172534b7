/*
 * Converts 32-bit integers to and from decimal text and reverses the byte order of 16-bit and
 * 32-bit values. The two parsers gather digits as a non-negative 64-bit magnitude through
 * AddDigit, held at the limit for their sign, and apply the sign only at the end. The two
 * formatters peel digits off the low end of a magnitude and put the sign in last or first as their
 * layout needs. No state is kept between calls.
 */
#include "common/foundation/NumberUtils.h"

#include <limits>

namespace {

bool IsDigitChar(char c)
{
    return c >= '0' && c <= '9';
}

bool IsRuntimeSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Accumulates decimal digits into a magnitude held at `limit`, so that no run of digits can overflow.
void AddDigit(int64_t& magnitude, char digit, int64_t limit)
{
    // The magnitude is at most 2147483648 on entry, so ten times that plus a digit stays far
    // inside 64 bits.
    magnitude = magnitude * 10 + (digit - '0');
    if (magnitude > limit) magnitude = limit;
}

constexpr int64_t kPositiveLimit = std::numeric_limits<int32_t>::max();
// Widened before the negation, because 2147483648 does not fit in an int32_t.
constexpr int64_t kNegativeLimit = -static_cast<int64_t>(std::numeric_limits<int32_t>::min());

}  // namespace

int16_t ParseSignedDecimal(const char* text, int16_t length, int32_t* value)
{
    bool negative = false;
    if (length > 0 && text != nullptr && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        ++text;
        --length;
    }
    if (length > 32 || length < 0) return 32;
    if (length > 0 && text == nullptr) return 32;

    // The scan runs from the right: for "-1a2b3" the sign is already off, and 'b' answers 4.
    for (int16_t i = length; i > 0; --i)
        if (!IsDigitChar(text[i - 1])) return i;

    int64_t magnitude = 0;
    const int64_t limit = negative ? kNegativeLimit : kPositiveLimit;
    for (int16_t i = 0; i < length; ++i) AddDigit(magnitude, text[i], limit);
    if (value != nullptr) *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return 0;
}

void NumToPString(int32_t value, unsigned char* buffer)
{
    if (buffer == nullptr) return;
    char digits[12];
    int count = 0;
    // Negating in 64 bits keeps INT32_MIN representable.
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0) buffer[1 + length++] = '-';
    while (count > 0) buffer[1 + length++] = static_cast<unsigned char>(digits[--count]);
    buffer[0] = static_cast<unsigned char>(length);
}

void PStringToNum(const unsigned char* text, int32_t* value)
{
    if (text == nullptr || value == nullptr) return;
    const int length = text[0];
    int i = 1;
    while (i <= length && IsRuntimeSpace(text[i])) ++i;
    bool negative = false;
    if (i <= length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    const int64_t limit = negative ? kNegativeLimit : kPositiveLimit;
    for (; i <= length && IsDigitChar(static_cast<char>(text[i])); ++i)
        AddDigit(magnitude, static_cast<char>(text[i]), limit);
    *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void FormatNumberWithSeparators(PMString& out, int32_t value, UTF16TextChar separator)
{
    std::u16string digits;
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    do {
        // The low digit comes out first, so each new one goes in front.
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);

    // A separator before the last 3 characters, then before the last 7, then the last 11: groups of three
    // digits, counting the separators already put in.
    for (size_t groupEnd : {size_t{3}, size_t{7}, size_t{11}})
        if (digits.size() > groupEnd) digits.insert(digits.size() - groupEnd, 1, separator);

    // The sign goes in after the grouping; counted as a fourth character, it would turn -123 into
    // "-,123".
    if (value < 0) digits.insert(digits.begin(), u'-');
    out.SetUTF16(std::move(digits));
}

uint16_t SwapBytes16(uint16_t value)
{
    // The operands are promoted to int: 0x1234 gives 0x123412, and the cast keeps 0x3412.
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t SwapBytes32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
