/*
 * Checks how DetectTextEncoding sorts a byte buffer into ASCII, UTF-8, UTF-16, 8-bit or binary.
 * Each table row pairs some bytes with the kind expected for them, and the main table covers
 * byte-order marks first, then the UTF-8 walk, then zero bytes and line ends. A null settings
 * pointer has to give the same answer as a record filled by InitTextEncodingDetector, so the main
 * table runs each row both ways. Separate tests fix the share thresholds, the effect of clearing
 * nullSuggestsBinary, and the answer for a null buffer or a length of zero or less.
 */
#include "common/foundation/TextEncodingDetector.h"

#include <gtest/gtest.h>

#include <string>

namespace TextEncodingDetectorTestFile {

namespace {

TEST(TextEncodingDetectorTest, InitSetsTheThreeSettings)
{
    // The record starts with values other than the defaults, so each check below can hold only if
    // the init call stored that field.
    TextEncodingDetector settings{0, -1, -1};
    InitTextEncodingDetector(&settings);
    EXPECT_EQ(settings.nullSuggestsBinary, 1);
    EXPECT_EQ(settings.expectedNullPercent, 70);
    EXPECT_EQ(settings.unexpectedNullPercent, 10);
}

TEST(TextEncodingDetectorTest, DetectsEncodingsWithDefaultSettings)
{
    struct Case { const char* why; std::string bytes; TextEncodingKind want; };
    // A literal turned into a std::string ends at its first zero byte, so rows with zeros inside
    // are joined from this one-byte string.
    const std::string zero(1, '\0');
    // Some literals are split because a hex escape takes in every hex digit that follows: without
    // the gap, "\xBF" "abc" would read as one oversized escape. In the odd-length rows the share
    // is taken over all bytes: A 0 B 0 C has two zeros at odd offsets, 2 * 2 / 5 = 80 %, which is
    // above 70.
    const Case kCases[] = {
        // Byte-order marks.
        {"FF FE alone", "\xFF\xFE", kTextEncodingUTF16LEWithBOM},
        {"FE FF with text", "\xFE\xFF" + zero + "A", kTextEncodingUTF16BEWithBOM},
        {"UTF-8 mark", "\xEF\xBB\xBF" "abc", kTextEncodingUTF8WithBOM},
        {"UTF-8 mark alone", "\xEF\xBB\xBF", kTextEncodingUTF8WithBOM},
        {"first two bytes of a UTF-8 mark are a cut sequence", "\xEF\xBB", kTextEncodingUTF8},
        {"a single FF is no mark", "\xFF", kTextEncoding8Bit},
        // The UTF-8 walk.
        {"empty text", "", kTextEncodingASCII},
        {"7-bit text", "abc", kTextEncodingASCII},
        {"two-byte letter", "caf\xC3\xA9", kTextEncodingUTF8},
        {"three- and four-byte characters", "\xE2\x82\xAC \xF0\x9F\x98\x80", kTextEncodingUTF8},
        {"lead byte cut off by the end", "ab\xC3", kTextEncodingASCII},
        {"three-byte sequence cut after one continuation", "ab\xE2\x82", kTextEncodingUTF8},
        {"Windows-1252 letter at the very end", "caf\xE9", kTextEncodingASCII},
        {"Windows-1252 letter before more text", "caf\xE9!", kTextEncoding8Bit},
        {"lone continuation byte", "a\x80" "b", kTextEncoding8Bit},
        {"C0 is never a lead byte", "\xC0\xAF", kTextEncoding8Bit},
        {"F5 is never a lead byte", "\xF5\x80\x80\x80", kTextEncoding8Bit},
        {"overlong forms are not looked for", "\xE0\x80\x80", kTextEncodingUTF8},
        {"encoded surrogates are not looked for", "\xED\xA0\x80", kTextEncodingUTF8},
        // Zero bytes and UTF-16 without a mark.
        {"UTF-16 LE by its zero bytes", "A" + zero + "B" + zero, kTextEncodingUTF16LE},
        {"UTF-16 BE by its zero bytes", zero + "A" + zero + "B", kTextEncodingUTF16BE},
        {"UTF-16 LE line end among non-Latin text", "\x30\x4E\r" + zero + "\x31\x4E", kTextEncodingUTF16LE},
        {"UTF-16 BE line end among non-Latin text", "\x4E\x30" + zero + "\n\x4E\x31", kTextEncodingUTF16BE},
        {"line ends in both orders are not counted", "\r" + zero + zero + "\n" + "\x4E\x30\x4E\x31",
         kTextEncodingBinary},
        {"a line end across a pair boundary does not count", "a\r" + zero + "bcd", kTextEncodingBinary},
        {"a zero byte in 8-bit text means binary", "ab" + zero + "cdefgh", kTextEncodingBinary},
        {"a zero byte inside a sequence fails the walk", "\xC3" + zero + "abcdefgh", kTextEncodingBinary},
        {"two bytes C3 00 are one UTF-16 LE character", "\xC3" + zero, kTextEncodingUTF16LE},
        {"odd length: shares over all bytes", "A" + zero + "B" + zero + "C", kTextEncodingUTF16LE},
        {"odd length: one zero in three bytes is 67 %", "A" + zero + "B", kTextEncodingBinary},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The length comes from the string's size, so zero bytes inside are counted and do not end
        // the text.
        EXPECT_EQ(DetectTextEncoding(nullptr, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                     static_cast<int32_t>(c.bytes.size())),
                  c.want);
        TextEncodingDetector settings;
        InitTextEncodingDetector(&settings);
        EXPECT_EQ(DetectTextEncoding(&settings, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                     static_cast<int32_t>(c.bytes.size())),
                  c.want);
    }
}

// The shares are count * 2 / length, compared strictly with 10 % and 70 %. Twenty bytes hold ten pairs.
TEST(TextEncodingDetectorTest, ZeroByteSharesAtTheirThresholds)
{
    // Builds twenty bytes of UTF-16 LE letters 'a' with `oddZeros` zero high bytes and `evenZeros` zero low
    // bytes (the first pairs are changed); no pair holds a line end.
    const auto make = [](int oddZeros, int evenZeros) {
        // The low byte comes first in each pair, so evenZeros acts on offsets 0, 2, 4 and oddZeros
        // on 1, 3, 5. make(8, 0) puts eight zeros at odd offsets: 8 * 2 / 20 = 80 %.
        std::string bytes;
        for (int pair = 0; pair < 10; ++pair) {
            bytes.push_back(pair < evenZeros ? '\0' : 'a');
            bytes.push_back(pair < oddZeros ? '\0' : 'b');
        }
        return bytes;
    };
    struct Case { const char* why; int oddZeros; int evenZeros; TextEncodingKind want; };
    // UTF-16 LE needs an odd share above 70 together with an even share below 10. Seven zeros give
    // 7 * 2 / 20 = 70 % and one zero gives 10 %, so both boundary rows end as binary.
    const Case kCases[] = {
        {"odd share 80 %, even 0 %", 8, 0, kTextEncodingUTF16LE},
        {"odd share exactly 70 % is not above it", 7, 0, kTextEncodingBinary},
        {"even share exactly 10 % is not below it", 10, 1, kTextEncodingBinary},
        {"even share 100 %, odd 0 %", 0, 10, kTextEncodingUTF16BE},
        {"even share 80 %, odd 0 %", 0, 8, kTextEncodingUTF16BE},
        {"even share 70 %", 0, 7, kTextEncodingBinary},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string bytes = make(c.oddZeros, c.evenZeros);
        // The length 20 matches the ten pairs built by make(); another pair count would change
        // this number and the percentages in the table.
        EXPECT_EQ(DetectTextEncoding(nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), 20), c.want);
    }
}

TEST(TextEncodingDetectorTest, ZeroBytesAreTextWhenTheBinaryFlagIsClear)
{
    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    // The two percentages keep their defaults, so the zero-byte shares can still choose UTF-16.
    settings.nullSuggestsBinary = 0;
    struct Case { const char* why; std::string bytes; TextEncodingKind want; };
    const std::string zero(1, '\0');
    // In E9 00 41 00 the walk fails because 00 is no continuation byte, and two zeros at odd
    // offsets give 2 * 2 / 4 = 100 %, so the answer is UTF-16 LE. The last row has nine bytes with
    // one zero at an odd and one at an even offset, 22 % each, so neither order wins and the text
    // is 8-bit.
    const Case kCases[] = {
        {"zero bytes count as 7-bit", "ab" + zero + "cd", kTextEncodingASCII},
        {"zero bytes beside UTF-8", "\xC3\xA9" + zero, kTextEncodingUTF8},
        {"UTF-16 still wins by the zero-byte shares after a failed walk", "\xE9" + zero + "A" + zero,
         kTextEncodingUTF16LE},
        {"a failed walk with zero bytes is 8-bit text", "\xE9" + zero + zero + "ABCDEF", kTextEncoding8Bit},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DetectTextEncoding(&settings, reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                     static_cast<int32_t>(c.bytes.size())),
                  c.want);
    }
}

TEST(TextEncodingDetectorTest, MissingBytesCountAsEmptyText)
{
    // The null pointer decides before the length does, so the ten bytes claimed here are not read.
    EXPECT_EQ(DetectTextEncoding(nullptr, nullptr, 10), kTextEncodingASCII);
    // These bytes would be a UTF-16 LE mark, so the ASCII answers show that a zero or negative
    // length is settled before a mark is looked for.
    const uint8_t bytes[] = {0xFF, 0xFE};
    EXPECT_EQ(DetectTextEncoding(nullptr, bytes, 0), kTextEncodingASCII);
    EXPECT_EQ(DetectTextEncoding(nullptr, bytes, -4), kTextEncodingASCII);
}

}  // namespace

}  // namespace TextEncodingDetectorTestFile
