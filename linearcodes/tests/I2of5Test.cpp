// Interleaved 2 of 5 for the legacy character font (types 11 and 12) and the pair font (types 24 and 25).
#include "linearcodes/I2of5Encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace I2of5TestFile {

namespace {

// Each row checks both the result code and the text, since a refused input still fills the output
// with its error text. A digit pair becomes five glyphs: for 57 the bars are wnwnn and the spaces
// nnnww, which read column by column give C A C B B, the last five glyphs before the stop glyph in
// the first row.
TEST(I2of5Legacy, TableOfCases)
{
    // Glyphs: A narrow bar narrow space, B narrow wide, C wide narrow, D wide wide; the bar from the first digit
    // of a pair, the space from the second. 0 nnwwn, 1 wnnnw, 2 nwnnw, 3 wwnnn, 4 nnwnw, 5 wnwnn, 7 nnnww, 8 wnnwn.
    struct Case { const char* why; std::string data; bool check; bool textLine; uint16_t want; std::string text; };
    // Whether a 0 goes in front depends on the count after the check digit: 12345 with its 7 makes
    // six digits and needs none, while 1234 with a check digit would make five and becomes 01234
    // first. The size limits follow from five glyphs a pair plus start and stop: 100 digits give
    // 50 x 5 + 2 = 252, and 102 give 257, which is over 255.
    const Case kCases[] = {
        {"12345: 3x5 + 4 + 3x3 + 2 + 3x1 = 33, check 7; pairs 12 34 57", "12345", true, false, 0,
         "<CBAADCCBABCACBB>"},
        {"1234: a 0 in front, check 8 (3x4 + 3 + 3x2 + 1 = 22); pairs 01 23 48", "1234", true, false, 0,
         "<BACCBBDAACBACBC>"},
        {"1234 without check: no padding", "1234", false, false, 0, "<CBAADCCBAB>"},
        {"123 without check: a 0 in front", "123", false, false, 0, "<BACCBBDAAC>"},
        {"text line, 12345 without check: padded", "12345", false, true, 0, "012345"},
        {"text line, 12345 with check: as given, no check digit", "12345", true, true, 0, "12345"},
        {"a letter", "12a4", true, false, 0xFFFF, "***Bad Int. 2 of 5***"},
        {"256 bytes", std::string(256, '1'), false, false, 0xFFFF, "***Bad Int. 2 of 5***"},
        {"100 digits make 252 glyphs", std::string(100, '1'), false, false, 0,
         "<" + [] { std::string s; for (int i = 0; i < 50; ++i) s += "DAAAD"; return s; }() + ">"},
        {"102 digits would not fit the 255 bytes with the stop glyph", std::string(102, '1'), false, false, 0xFFFF,
         "***Bad Int. 2 of 5***"},
        {"a text line of 255 digits needs 256 bytes with its 0", std::string(255, '1'), false, true, 0xFFFF,
         "***Bad Int. 2 of 5***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(I2of5LegacyText(c.data, c.check, c.textLine, output), c.want);
        EXPECT_EQ(output, c.text);
    }
}

// Type 24 gives letters of the pair font and type 25 the plain digits. The same narrow and wide
// pattern gets other letters at each ratio: narrow-narrow, narrow-wide, wide-narrow and wide-wide
// are W, X, Y, Z at 2.5 and A, C, I, K at 3.0. Pair 01 at 2.5 has bars nnwwn and spaces wnnnw,
// hence XWYYX.
TEST(I2of5Pairs, TableOfCases)
{
    struct Case {
        const char* why; std::string data; int16_t check; double ratio; bool textLine; uint16_t want;
        std::string text; const char* hint;
    };
    // An empty text and a letter are different failures: the first answers 1000 with the process
    // error text and leaves the hint empty, the second answers 59235 with a hint key. The hints
    // are compared as plain keys because this test uses no fixture that would start a host.
    const Case kCases[] = {
        {"type 25: 1234567 is odd already; 3x7+6+3x5+4+3x3+2+3x1 = 60, check 0", "1234567", 1, 2.0, true, 0,
         "12345670", ""},
        {"type 25: 1234 is made odd, then check 8", "1234", 1, 2.0, true, 0, "012348", ""},
        {"type 25 without check: made even", "123", 0, 2.0, true, 0, "0123", ""},
        {"type 24 at 2.5: 0123 between WW and YW", "123", 0, 2.5, false, 0, "WWXWYYXXZWWYYW", ""},
        {"type 24 at 3.0 with check: 123 is odd, check 6 (3x3 + 2 + 3x1 = 14); pairs 12 36", "123", 1, 3.0,
         false, 0, "AA" "ICAAK" "IKCAA" "IA", ""},
        {"type 24 with an empty text", "", 0, 2.0, false, 1000, "** Barcode Process Error **", ""},
        {"a letter", "12a", 0, 2.0, false, 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsOnlyHint"},
        {"256 digits", std::string(256, '1'), 0, 2.0, false, 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthLessThanHint"},
    };
    for (const Case& c : kCases) {
        // Adds the row's description to a failure message, so that the failing row can be told
        // from its neighbours.
        SCOPED_TRACE(c.why);
        std::string output;
        PMString hint;
        EXPECT_EQ(I2of5PairsText(c.data, c.check, c.ratio, &hint, nullptr, c.textLine, output), c.want);
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }
}

TEST(I2of5Pairs, EngineKeepsDigitsAndPads)
{
    std::string a;
    std::string b;
    // 255 digits and the check digit: 128 pairs of five letters between the start and stop letters, none cut.
    ASSERT_EQ(I2of5PairsText(std::string(255, '9'), 1, 2.0, nullptr, nullptr, false, a), 0);
    // This comes to 644 letters. 255 digits is the longest input accepted here, as the table above
    // has 256 refused with 59236, and the check digit makes the count even without a 0 in front.
    EXPECT_EQ(a.size(), 2u + 128u * 5u + 2u);
    EXPECT_EQ(a.substr(a.size() - 2), "EA");
    // The engine drops the hyphen and the space, leaving 123, and then puts a 0 in front of the
    // odd count, so the result must equal that of 0123. The checks on the characters belong to
    // I2of5PairsText, which refuses a letter before it gets this far.
    ASSERT_EQ(I2of5PairEngine("1-2 3", 2.0, false, a), 0);
    ASSERT_EQ(I2of5PairEngine("0123", 2.0, false, b), 0);
    EXPECT_EQ(a, b);
    // A null text and an empty text have separate codes; the 1000 of the empty one is what
    // I2of5PairsText passes on in the table above.
    EXPECT_EQ(I2of5PairEngine(nullptr, 2.0, false, a), 1100);
    EXPECT_EQ(I2of5PairEngine("", 2.0, false, a), 1000);
}

class I2of5BlockTest : public EncoderBlockFixture {};

TEST_F(I2of5BlockTest, PaddedDigitsGoToTheDataText)
{
    PMString dataText;
    // The encoder gets the address of the block pointer because it may put another block in its
    // place; RunOnBlock reads and frees whichever block is there at the end.
    const BlockResult got = RunOnBlock("1234", [&](Ptr* d, int32_t* l) {
        return EncodeI2of5Pairs(d, l, 1, 2.0, nullptr, &dataText, true);
    });
    EXPECT_EQ(got.result, 0);
    EXPECT_EQ(got.data, "012348");
    // The block is exactly as long as its six digits, with no zero byte after them, so readers
    // must go by the length.
    EXPECT_EQ(got.blockSize, 6);
    // The data text holds the digits after the padding but before the check digit: 1234 became
    // 01234, and the 8 is found in the block alone.
    EXPECT_EQ(dataText.GetUTF8String(), "01234");

    const BlockResult legacy = RunOnBlock("12345", [](Ptr* d, int32_t* l) { return EncodeI2of5Legacy(d, l, true, false); });
    EXPECT_EQ(legacy.data, "<CBAADCCBABCACBB>");
}

}  // namespace

}  // namespace I2of5TestFile
