// Code 128: the legacy one-set encoders (types 4-6) with their glyph bytes, and the set-choosing encoder (type 22)
// with its tilde codes and module-font letters.
#include "linearcodes/Code128Encoder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "host/base/StringTables.h"
#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace Code128EncoderTestFile {

namespace {

// Lets a row mix glyph numbers and character literals in one list. The cast narrows a number above
// 127, such as 192, to the single byte the encoder writes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// A legacy symbol is a start glyph (135, 136 or 137 for set A, B or C), the data, a check glyph
// and the stop glyph 138. A value such as 23 is drawn at value + 32, which is 55 or '7', but 0, 7
// and 96 move to 192, 193 and 196. Data and check cannot share one mapping: 98 is drawn at 130 as
// a data pair and at 198 as a check value.
TEST(Code128EncoderTest, LegacyEncodersWriteStartDataCheckAndStopGlyphs)
{
    struct Case {
        const char* why;
        char set;
        std::string data;
        uint16_t want;
        std::string output;
    };
    const Case kCases[] = {
        // Check values by hand: (start + sum of position x value) mod 103.
        {"A: ABC, check 0 drawn at 192", 'A', "ABC", 0, Bytes({135, 'A', 'B', 'C', 192, 138})},
        {"A: the space is 192; check (103+33+0+102) mod 103 = 32", 'A', "A B", 0,
         Bytes({135, 'A', 192, 'B', '@', 138})},
        {"A: a control character stays; value 65, check 65", 'A', "\x01", 0, Bytes({135, 1, 'a', 138})},
        {"A: apostrophe is 193; check (103+7) mod 103 = 7 at 193", 'A', "'", 0, Bytes({135, 193, 193, 138})},
        {"A: lower case is outside the set", 'A', "Ab", kLegacyEncodeFailed, kBadCode128AText},
        {"B: Ab, check 63", 'B', "Ab", 0, Bytes({136, 'A', 'b', '_', 138})},
        {"B: DEL has value 95; check (104+95) mod 103 = 96 at 196", 'B', "\x7F", 0, Bytes({136, 127, 196, 138})},
        {"B: control characters are outside the set", 'B', "A\tB", kLegacyEncodeFailed, kBadCode128BText},
        {"B: bytes above 134 are outside the set", 'B', "\x87", kLegacyEncodeFailed, kBadCode128BText},
        {"C: 12345 as 01 23 45, check 81", 'C', "12345", 0, Bytes({137, '!', '7', 'M', 'q', 138})},
        {"C: 9899, check 92", 'C', "9899", 0, Bytes({137, 130, 131, '|', 138})},
        {"C: 96 is drawn at 196; check (105+96) mod 103 = 98 at 198", 'C', "96", 0, Bytes({137, 196, 198, 138})},
        {"C: 0007 as 00 07; check (105+0+14) mod 103 = 16", 'C', "0007", 0, Bytes({137, 192, 193, '0', 138})},
        {"C: a letter", 'C', "12A4", kLegacyEncodeFailed, kBadCode128CText},
        {"A: 256 bytes", 'A', std::string(256, 'A'), kLegacyEncodeFailed, kBadCode128AText},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(Code128LegacyText(c.data, c.set, output), c.want);
        // A refused row expects the error text alone, so symbol bytes left in the output would
        // fail here too.
        EXPECT_EQ(output, c.output);
    }
}

TEST(Code128EncoderTest, LegacyEncodersTakeTheirLongestData)
{
    // 255 bytes, and 255 digits (256 with the leading zero), fit: nothing is cut.
    std::string output;
    EXPECT_EQ(Code128LegacyText(std::string(255, 'A'), 'B', output), 0);
    // The start, check and stop glyphs add three bytes to the 255 of data.
    EXPECT_EQ(output.size(), 258u);
    EXPECT_EQ(Code128LegacyText(std::string(255, '1'), 'C', output), 0);
    // 255 digits become 256 with the leading zero, which makes 128 pairs of one glyph each.
    EXPECT_EQ(output.size(), 3u + 128u);
    // The first glyph after the start shows where the zero went. In front it gives the pair 01,
    // value 1, drawn at 33; appended at the end it would leave 11 as the first pair.
    EXPECT_EQ(static_cast<uint8_t>(output[1]), '!');  // "01"
}

// Each symbol character has three bars and three spaces and so takes three letters; the stop has
// one more bar and takes four. Start B, 211214, gives 2,1 = E, 1,2 = B and 1,4 = D. Switch
// characters count in the check like data: 12345 is 105 + 12 + 2 x 34 + 3 x 100 + 4 x 21 = 569,
// and 569 mod 103 = 54.
TEST(Code128EncoderTest, SetChoosingEncoderWritesModuleLetters)
{
    struct Case {
        const char* why;
        // A std::string with an explicit length keeps a NUL inside the data, where a plain literal
        // would end. Literals are split after a hex escape because a following digit or letter
        // from a to f would be read as part of the escape.
        std::string data;
        std::string letters;
    };
    // Letters by hand from the standard's patterns: 'A' + 4 x (bar - 1) + (space - 1) per bar and space.
    const Case kCases[] = {
        {"ABC123: set B throughout, three digits do not switch; check 67", "ABC123",
         "EBD" "ACG" "CAG" "CCE" "BJE" "FJA" "FAJ" "DAF" "GIAH"},
        {"123456: set C, check 44", "123456", "EBJ" "AFJ" "CAG" "KAE" "CEI" "GIAH"},
        {"A1234567: the odd run's first digit in set B, then C; check 54", "A1234567",
         "EBD" "ACG" "BJE" "AIM" "IEI" "AIG" "DAF" "IAG" "GIAH"},
        {"12345: C for two pairs, then Code B and 5; check 54", "12345",
         "EBJ" "AFJ" "CAG" "AMI" "EJB" "IAG" "GIAH"},
        {"a control character after lower case: Code A before it, Code B after; check 15", "ab\x01" "c",
         "EBD" "BAH" "BDE" "IAM" "BAH" "AMI" "DAF" "AJF" "GIAH"},
        {"NUL is carried in set A (value 64); check 49", std::string("A\0B", 3),
         "EBD" "ACG" "IAM" "ADF" "CAG" "ECI" "GIAH"},
        {"a control character first: start A (value 65), check (103+65) mod 103 = 65", "\x01",
         "EDB" "BAH" "BAH" "GIAH"},
        {"FNC1 (202) first: start C, FNC1, 12; check (105+102+24) mod 103 = 25", "\xCA" "12",
         "EBJ" "MAI" "AFJ" "JAF" "GIAH"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        // Both optional outputs are null here, so the encoder has to check them before writing.
        EXPECT_EQ(Code128Text(c.data, nullptr, nullptr, output), 0);
        EXPECT_EQ(output, c.letters);
    }
}

// Two outcomes are told apart. DEL is left out and takes no position in the check sum, so the A
// after it still counts with weight 1. A byte without a meaning fails the whole text, also when a
// tilde code produced it, so the data check has to see the expanded text.
TEST(Code128EncoderTest, SetChoosingEncoderMendsWhatHasNoSymbol)
{
    struct Case {
        const char* why;
        std::string data;
        uint16_t want;
        std::string output;
    };
    const Case kCases[] = {
        // DEL writes nothing; data that begins with it starts in set B. Check 104 + 33 = 137 mod 103 = 34.
        {"DEL first: start B", "\x7F" "A", 0, "EBD" "ACG" "CAG" "GIAH"},
        // Found by fuzzing: data of DEL alone gives a symbol without data characters (check 104 mod 103 = 1).
        {"DEL alone", "\x7F", 0, "EBD" "FEF" "GIAH"},
        // The byte 200 (FNC4 of set B) after a control character: Code B first, then FNC4 (100 in set B).
        // Check: 103 + 65 + 2 x 100 + 3 x 100 = 668 mod 103 = 50.
        {"FNC4 in set A", "\x01\xC8", 0, "EDB" "BAH" "AMI" "AMI" "GAI" "GIAH"},
        {"a byte with no meaning", "AB\x80", kBarCodeInvalidData, kBarCodeDataErrorText},
        {"199 has no meaning as data", "\xC7", kBarCodeInvalidData, kBarCodeDataErrorText},
        {"a tilde code that makes a byte with no meaning", "A~150", kBarCodeInvalidData, kBarCodeDataErrorText},
        {"empty", "", kPairEngineEmptyText, kBarCodeProcessErrorText},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(Code128Text(c.data, nullptr, nullptr, output), c.want);
        EXPECT_EQ(output, c.output);
    }
    std::string output = "x";
    // Null text has its own result, different from the one for empty text in the table. Only the
    // result is pinned down, not what happens to the earlier content of the output.
    EXPECT_EQ(Code128PairEngine(nullptr, 3, false, output), kPairEngineNoText);
}

// A tilde code is either ~m with a digit count or ~ with a byte value; what fits neither form is
// copied unchanged. ~300 gives 300 - 256 = 44, the comma. The digits for ~m are taken from the
// text already expanded, weighted 3, 1, 3 from the last digit backwards, which is why an earlier
// check digit takes part in a later one.
TEST(Code128EncoderTest, TildeCodesExpand)
{
    struct Case {
        const char* why;
        std::string text;
        std::string expanded;
    };
    const Case kCases[] = {
        // 5x3 + 4 + 3x3 + 2 + 1x3 = 33: check digit 7.
        {"~m05 appends the check digit of the last five digits", "12345~m05", "123457"},
        // 2x3 + 1x1 = 7: check digit 3.
        {"~m counts only digits, fewer when fewer were written", "A1B2~m09", "A1B2" "3"},
        {"~065 is the byte 65", "~065", "A"},
        {"the value is taken modulo 256", "~300", ","},
        {"two digits at the end are enough", "X~12", "X\x0C"},
        {"~m followed by letters is copied", "~mab", "~mab"},
        {"a lone tilde is copied", "~", "~"},
        {"a tilde with too few characters after it is copied", "A~1", "A~1"},
        {"~m with no digit before: check of nothing is 0", "~m5", "0"},
        // 1x3 = 3: check 7; then 7x3 + 1x1 = 22: check 8.
        {"a ~m check digit counts for a later ~m", "1~m01~m02", "1" "7" "8"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ExpandCode128Tildes(c.text), c.expanded);
    }
}

class Code128BlockTest : public EncoderBlockFixture {};

TEST_F(Code128BlockTest, TooLongDataGetsTheLengthHint)
{
    static const StringTableEntry kEntries[] = {{"enUS", kHintLengthLessThanKey, "at most ^0"}};
    StringTables::Get().AddTable(PluginID{0x7E5107}, kEntries);
    // The old text shows that the encoder replaces the hint instead of adding to it.
    PMString hint("old");
    PMString dataText;
    const BlockResult tooLong = RunOnBlock(std::string(256, 'A'), [&](Ptr* d, int32_t* l) {
        return EncodeCode128(d, l, &hint, &dataText);
    });
    EXPECT_EQ(tooLong.result, kBarCodeBadLength);
    EXPECT_EQ(tooLong.data, kBarCodeLengthErrorText);
    EXPECT_EQ(hint.GetUTF8String(), "at most 255");
    // The tables are shared by the whole process, and other tests expect the bare key as their
    // hint, so the entry must not outlive this test.
    StringTables::Get().RemoveTable(PluginID{0x7E5107});

    // 255 bytes that switch sets at every byte need far more than 511 letters; they are all written.
    std::string alternating;
    // Lower case exists only in set B and control characters only in set A, so each byte after the
    // first forces a switch. That makes 254 switches for 255 bytes.
    for (int i = 0; i < 255; ++i) alternating.push_back(i % 2 ? '\x01' : 'a');
    const BlockResult longest = RunOnBlock(alternating, [&](Ptr* d, int32_t* l) {
        return EncodeCode128(d, l, &hint, &dataText);
    });
    EXPECT_EQ(longest.result, 0);
    // The hint still held "at most 255" from the refused run, so a successful run has to clear it.
    EXPECT_TRUE(hint.IsEmpty());
    // Start, 255 characters and 254 set switches, check: 511 symbol characters of three letters, and the stop.
    EXPECT_EQ(longest.data.size(), 511u * 3u + 4u);
    // The data text receives the data as given, control characters included, without the set
    // switches.
    EXPECT_EQ(dataText.GetPlatformString(), alternating);

    const BlockResult legacy = RunOnBlock("ABC", [](Ptr* d, int32_t* l) { return EncodeCode128ALegacy(d, l); });
    EXPECT_EQ(legacy.data, Bytes({135, 'A', 'B', 'C', 192, 138}));
    // Start, three data bytes, check and stop: the block is resized to exactly the symbol, with no
    // room for a terminator.
    EXPECT_EQ(legacy.blockSize, 6);
}

}  // namespace

}  // namespace Code128EncoderTestFile
