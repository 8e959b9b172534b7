/*
 * Pins down the number helpers: two readers of decimal text, a writer of counted strings, a
 * formatter with digit groups and the byte swaps. The readers differ on purpose in the cases:
 * ParseSignedDecimal refuses text with a stray character and leaves the value alone, while
 * PStringToNum stops there and stores what it has read. Both hold numbers beyond the 32-bit range
 * at its ends. Each test walks a table, and the value starts at a marker so that an untouched
 * output can be told from a stored 0.
 */
#include "common/foundation/NumberUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace NumberUtilsTestFile {

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
// No case expects 777 as a parsed number, so finding it afterwards means that nothing was stored.
constexpr int32_t kUntouched = 777;

// The first byte is the length and the text follows without needing a terminator: 03 2D 34 32
// gives "-42".
std::string PStringText(const unsigned char* p)
{
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The length has to fit into one byte, so the text may have at most 255 characters; 256 would wrap
// to a length of 0.
std::string PString(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

}  // namespace

// The answer is 0 for success, the position of the rightmost non-digit, or 32 for a refused
// length. Positions count from 1 after any sign: the x in "4x2" and the x in "-4x" both answer 2.
TEST(NumberUtils, ParseSignedDecimal)
{
    struct Case {
        const char* why;
        std::string text;
        // The marker is -2 because -1 is itself tested as a bad length.
        int16_t length;  // -2: the text's own length
        int16_t wantAnswer;
        int32_t wantValue;  // kUntouched when the value is left alone
    };
    // These sit on both sides of the length limit, which counts digits without the sign: "+" and
    // 32 digits are 33 characters and still pass, while 33 digits fail with or without a sign.
    const std::string digits32(32, '9');
    const std::string digits33(33, '1');
    const Case kCases[] = {
        // Edge cases named for the routine.
        {"negative number", "-42", -2, 0, -42},
        {"one non-digit answers its position", "4x2", -2, 2, kUntouched},
        {"several non-digits answer the rightmost", "a1b", -2, 3, kUntouched},
        {"a sign alone is 0", "+", -2, 0, 0},
        {"33 digits are too long", digits33, -2, 32, kUntouched},
        // Further cases by hand.
        {"empty text is 0", "", 0, 0, 0},
        {"minus alone is 0", "-", -2, 0, 0},
        {"plus sign", "+7", -2, 0, 7},
        {"eight digits, the longest the record definitions carry", "12345678", -2, 0, 12345678},
        {"nine digits are read exactly", "123456789", -2, 0, 123456789},
        {"leading zeros", "0042", -2, 0, 42},
        {"minus zero", "-0", -2, 0, 0},
        {"the position counts after the sign", "-4x", -2, 2, kUntouched},
        {"a space is not a digit", "12 3", -2, 3, kUntouched},
        {"only the given length is read", "123abc", 3, 0, 123},
        {"negative length", "5", -1, 32, kUntouched},
        {"a sign and 32 digits pass the length test", "+" + digits32, -2, 0, kMax},
        {"a sign and 33 digits do not", "-" + digits33, -2, 32, kUntouched},
        // Ten digits and more: the value is held at the ends of the 32-bit range instead of overflowing.
        {"the largest 32-bit value", "2147483647", -2, 0, kMax},
        {"one more is held at the largest", "2147483648", -2, 0, kMax},
        {"the smallest 32-bit value", "-2147483648", -2, 0, kMin},
        {"one less is held at the smallest", "-2147483649", -2, 0, kMin},
        {"32 nines are held at the largest", digits32, -2, 0, kMax},
        {"32 nines negative are held at the smallest", "-" + digits32, -2, 0, kMin},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int32_t value = kUntouched;
        const auto length = c.length == -2 ? static_cast<int16_t>(c.text.size()) : c.length;
        EXPECT_EQ(ParseSignedDecimal(c.text.data(), length, &value), c.wantAnswer);
        EXPECT_EQ(value, c.wantValue);
    }
}

TEST(NumberUtils, NumToPString)
{
    struct Case { int32_t value; const char* want; };
    const Case kCases[] = {
        {0, "0"}, {7, "7"}, {-42, "-42"}, {1000, "1000"}, {kMax, "2147483647"}, {kMin, "-2147483648"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        // Room for the length byte and the 255 characters it can count. The longest number here,
        // "-2147483648", takes 11.
        unsigned char buffer[256];
        NumToPString(c.value, buffer);
        EXPECT_EQ(PStringText(buffer), c.want);
    }
}

TEST(NumberUtils, PStringToNumFollowsTheRuntimeRules)
{
    struct Case { const char* why; std::string pstring; int32_t want; };
    // In the counted-bytes case the literal is split after \x02, because a hex escape would
    // swallow the digits behind it. The length 4 takes the count byte and "123"; the count of 2
    // then leaves only "12" to be read.
    const Case kCases[] = {
        {"white space, sign, digits, then other characters", PString("  -17xyz"), -17},
        {"tab and plus", PString("\t+5"), 5},
        {"leading zeros", PString("007"), 7},
        {"no digits", PString("abc"), 0},
        {"empty", PString(""), 0},
        {"a space between sign and digits ends the number", PString("- 5"), 0},
        {"only the counted bytes are read", std::string("\x02" "123", 4), 12},
        {"beyond the 32-bit range is held at the largest", PString("2147483648"), kMax},
        {"and at the smallest", PString("-99999999999"), kMin},
        {"the smallest value itself", PString("-2147483648"), kMin},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int32_t value = kUntouched;
        PStringToNum(reinterpret_cast<const unsigned char*>(c.pstring.data()), &value);
        EXPECT_EQ(value, c.want);
    }
    int32_t value = kUntouched;
    // A null string stores nothing, unlike an empty one, which stores 0.
    PStringToNum(nullptr, &value);
    EXPECT_EQ(value, kUntouched);
}

// Groups are counted from the right over the digits alone. Were the sign counted, -999999 would
// come out as "-,999,999". The smallest value needs care of its own, since 2147483648 does not fit
// into an int32_t.
TEST(NumberUtils, FormatNumberWithSeparatorsGroupsTheDigits)
{
    struct Case { const char* why; int32_t value; char16_t separator; const char* want; };
    const Case kCases[] = {
        {"three digits stay", 999, u',', "999"},
        {"four digits", 1000, u',', "1,000"},
        {"ten digits", 1234567890, u',', "1,234,567,890"},
        {"zero", 0, u',', "0"},
        {"six digits", 123456, u',', "123,456"},
        {"seven digits", 1234567, u',', "1,234,567"},
        {"another separator", 1234567, u'.', "1.234.567"},
        {"largest value", kMax, u',', "2,147,483,647"},
        // The sign stands in front of the grouped digits and is never separated from them.
        {"negative of three digits", -100, u',', "-100"},
        {"negative of four digits", -1234, u',', "-1,234"},
        {"negative of six digits", -999999, u',', "-999,999"},
        {"smallest value", kMin, u',', "-2,147,483,648"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starts with text so that a formatter that appends instead of replacing would fail.
        PMString out("left over");
        FormatNumberWithSeparators(out, c.value, c.separator);
        EXPECT_EQ(out.GetUTF8String(), c.want);
    }
}

TEST(NumberUtils, SwapBytesReversesTheByteOrder)
{
    // Bytes 11 22 33 44, most significant first, become 44 33 22 11; 12 34 becomes 34 12.
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes16(0x1234u), 0x3412u);
    // High bits move without sign extension.
    EXPECT_EQ(SwapBytes32(0xFF000080u), 0x800000FFu);
    // Sign extension would fill the upper bits with ones; the result has to be exactly 0x80FF.
    EXPECT_EQ(SwapBytes16(0xFF80u), 0x80FFu);
    // Reading a big-endian field from its bytes on a little-endian machine.
    const unsigned char bytes[4] = {0x11, 0x22, 0x33, 0x44};
    uint32_t native = 0;
    // Copying the bytes avoids alignment and aliasing trouble. On a little-endian machine native
    // becomes 0x44332211, which the swap turns into 0x11223344; on a big-endian one the copy would
    // already be right and this check would fail.
    std::memcpy(&native, bytes, 4);
    EXPECT_EQ(SwapBytes32(native), 0x11223344u);
}

}  // namespace NumberUtilsTestFile
