// Codabar for the legacy character font (type 3) and the pair font (type 20).
#include "linearcodes/CodabarEncoder.h"

#include <gtest/gtest.h>

#include <string>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace CodabarTestFile {

namespace {

TEST(CodabarLegacy, TableOfCases)
{
    struct Case { const char* why; std::string data; char start; char stop; uint16_t want; std::string text; };
    const Case kCases[] = {
        {"default start A and stop D frame the data", "123", 'A', 'D', 0, "A123D"},
        {"every sign of the set", "0-9.$:/+", 'B', 'C', 0, "B0-9.$:/+C"},
        {"empty data gets the frame only", "", 'A', 'D', 0, "AD"},
        {"a letter in the data", "12A3", 'A', 'D', 0xFFFF, "***Bad Codabar***"},
        {"250 bytes pass", std::string(250, '1'), 'A', 'D', 0, "A" + std::string(250, '1') + "D"},
        {"251 bytes are too long", std::string(251, '1'), 'A', 'D', 0xFFFF, "***Codabar Data Too Long***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(CodabarLegacyText(c.data, c.start, c.stop, output), c.want);
        EXPECT_EQ(output, c.text);
    }
}

TEST(CodabarPairs, TableOfCases)
{
    // Letters at 2.0 from the standard's patterns, each character followed by a narrow gap:
    // A nnwwnwn -> AFBA, 1 nnnnwwn -> AAFA, 2 nnnwnnw -> ABAE, 3 wwnnnnn -> FAAA, 4 nnwnnwn -> AEBA,
    // B nwnwnnw -> BBAE.
    struct Case { const char* why; std::string data; double ratio; uint16_t want; std::string text; const char* hint; };
    const Case kCases[] = {
        {"1234 between start A and stop B: 24 letters", "1234", 2.0, 0, "AFBAAAFAABAEFAAAAEBABBAE", ""},
        {"three characters are too short", "123", 2.0, 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthBetweenHint"},
        {"256 characters are too long", std::string(256, '1'), 2.0, 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthBetweenHint"},
        {"a letter is invalid data", "12a4", 2.0, 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsPlusHint"},
        {"start and stop letters are not data", "A12B", 2.0, 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsPlusHint"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        PMString hint;
        EXPECT_EQ(CodabarPairsText(c.data, c.ratio, &hint, nullptr, output), c.want);
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }
}

TEST(CodabarPairs, EngineStartStopAndRatios)
{
    std::string a;
    std::string b;
    ASSERT_EQ(CodabarPairEngine("1", 3.0, "X", "AB", a), 0);
    ASSERT_EQ(CodabarPairEngine("1", 3.0, "A", "A", b), 0);
    EXPECT_EQ(a, b) << "a start or stop other than one of A to D counts as A";
    // Only the upper-case letters serve as start and stop; in the text lower-case letters have their patterns, and
    // a character without one is skipped.
    ASSERT_EQ(CodabarPairEngine("c1=", 2.5, "c", "D", a), 0);
    // Start A nnwwnwn -> W Z X W at 2.5, c nnnwnww -> W X X Y, 1 nnnnwwn -> W W Z W, then the stop D.
    EXPECT_EQ(a.substr(0, 12), "WZXW" "WXXY" "WWZW");
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(CodabarPairEngine(nullptr, 2.0, "A", "B", a), 1100);
    EXPECT_EQ(CodabarPairEngine("", 2.0, "A", "B", a), 1000);
}

class CodabarBlockTest : public EncoderBlockFixture {};

TEST_F(CodabarBlockTest, EncodersReplaceTheDataBlock)
{
    const BlockResult legacy = RunOnBlock("123", [](Ptr* d, int32_t* l) { return EncodeCodabarLegacy(d, l, 'A', 'D'); });
    EXPECT_EQ(legacy.result, 0);
    EXPECT_EQ(legacy.data, "A123D");
    EXPECT_EQ(legacy.blockSize, 5);

    PMString dataText;
    PMString hint;
    const BlockResult pairs = RunOnBlock("1234", [&](Ptr* d, int32_t* l) {
        return EncodeCodabarPairs(d, l, 2.0, &hint, &dataText);
    });
    EXPECT_EQ(pairs.result, 0);
    EXPECT_EQ(pairs.length, 24);
    EXPECT_EQ(dataText.GetUTF8String(), "1234");
}

}  // namespace

}  // namespace CodabarTestFile
