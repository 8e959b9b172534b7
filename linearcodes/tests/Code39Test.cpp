// Code 39 for the legacy character font (types 7 and 8) and the pair font (type 21).
#include "linearcodes/Code39Encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace Code39TestFile {

namespace {

// The defaults stand for type 7 with a modulo 43 check and asterisk frames, so a row writes {} for
// that case. Other rows fill the fields by position, and reordering the fields would silently
// change what those rows test.
struct LegacyOptions {
    bool fullASCII = false;
    // 0 writes no check character and 1 the modulo 10 digit for numeric data; other values count
    // as modulo 43.
    int16_t checkMode = 2;
    bool useAsterisk = true;
};

// Two separate limits are tested. The input is refused at 256 bytes for type 7 and at 128 for type
// 8, even where the symbol would be short. The finished symbol may have at most 255 bytes
// including both frame glyphs: 253 + 2 fits without a check character, 252 + 1 + 2 with one.
TEST(Code39Legacy, TableOfCases)
{
    struct Case { const char* why; std::string data; LegacyOptions options; uint16_t want; std::string text; };
    const Case kCases[] = {
        {"values 10+11+12+36+1+2 = 72, 72 mod 43 = 29: T", "ABC-12", {}, 0, "*ABC-12T*"},
        {"a space is written '!': 10+11+38+1 = 60, mod 43 = 17: H", "AB 1", {}, 0, "*AB!1H*"},
        {"a check value of 38 is the space glyph: 35+3", "Z3", {}, 0, "*Z3!*"},
        {"mode 1: 2 (doubled 1) + 2 + 6 (doubled 3) = 10: check 0", "123", {false, 1, true}, 0, "*1230*"},
        {"mode 1: 4 digits, 2+2+6+4 = 14: check 6", "1234", {false, 1, true}, 0, "*12346*"},
        {"mode 1 takes digits only", "12A", {false, 1, true}, 0xFFFF, "***Bad Code 39***"},
        {"mode 0: no check character", "ABC", {false, 0, true}, 0, "*ABC*"},
        {"'#' frames without the asterisk option", "ABC-12", {false, 2, false}, 0, "#ABC-12T#"},
        {"any non-zero mode other than 1 is modulo 43", "ABC-12", {false, 7, true}, 0, "*ABC-12T*"},
        {"type 7 refuses lower case", "abc", {}, 0xFFFF, "***Bad Code 39***"},
        {"empty data: the check of nothing is 0", "", {}, 0, "*0*"},
        {"type 8: a is +A, 41+10 = 51 mod 43 = 8", "a", {true, 2, true}, 0, "*+A8*"},
        {"type 8: NUL is %U, 42+30 = 72 mod 43 = 29", std::string(1, '\0'), {true, 2, true}, 0, "*%UT*"},
        {"type 8: DEL is %T", "\x7f", {true, 0, true}, 0, "*%T*"},
        {"type 8: the byte 0x80 is dropped, 10+11 = 21: L", "A\x80" "B", {true, 2, true}, 0, "*ABL*"},
        {"type 8: a byte above 0x80 fails", "A\x81", {true, 2, true}, 0xFFFF, "***Bad Code 39***"},
        {"type 8: a space stays a space, drawn '!'", "a b", {true, 0, true}, 0, "*+A!+B*"},
        {"type 7 at 256 bytes fails", std::string(256, '1'), {false, 0, true}, 0xFFFF, "***Bad Code 39***"},
        {"type 8 at 128 bytes fails", std::string(128, 'A'), {true, 0, true}, 0xFFFF, "***Bad Code 39***"},
        {"253 characters and the frame fill the 255 bytes", std::string(253, '1'), {false, 0, true}, 0,
         "*" + std::string(253, '1') + "*"},
        {"a symbol that would lose its stop glyph is refused", std::string(254, '1'), {false, 0, true}, 0xFFFF,
         "***Bad Code 39***"},
        {"with the check character 252 characters fit", std::string(252, '0'), {false, 2, true}, 0,
         "*" + std::string(252, '0') + "0*"},
        {"and 253 do not", std::string(253, '0'), {false, 2, true}, 0xFFFF, "***Bad Code 39***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(Code39LegacyText(c.data, c.options.fullASCII, c.options.checkMode, c.options.useAsterisk, output),
                  c.want);
        EXPECT_EQ(output, c.text);
    }
}

// The expansion leaves a space alone; the '!' glyph for it comes later, in Code39LegacyText. A '!'
// in the data has become /A by then, so the two cannot be confused.
TEST(Code39Legacy, FullASCIITable)
{
    // The standard's full ASCII table, row by row of representative bytes.
    struct Case { std::string in; std::string want; };
    const Case kCases[] = {
        {std::string(1, '\x01'), "$A"}, {"\x1a", "$Z"}, {"\x1b", "%A"}, {"\x1f", "%E"}, {"!", "/A"},
        {",", "/L"}, {"-", "-"}, {".", "."}, {"/", "/O"}, {":", "/Z"}, {";", "%F"}, {"?", "%J"},
        {"@", "%V"}, {"[", "%K"}, {"_", "%O"}, {"`", "%W"}, {"z", "+Z"}, {"{", "%P"}, {"~", "%S"},
        {"AZ09 ", "AZ09 "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        // The expansion works in place, so the row's text is copied first.
        std::string text = c.in;
        EXPECT_TRUE(ExpandCode39FullASCII(text));
        EXPECT_EQ(text, c.want);
    }
    std::string high = "a\xff";
    // The 'a' before the bad byte would become +A. The unchanged text shows that a failure leaves
    // no half-expanded result behind.
    EXPECT_FALSE(ExpandCode39FullASCII(high));
    EXPECT_EQ(high, "a\xff") << "a byte above 0x80 leaves the text as it was";
}

// Nine elements and the narrow gap make five bar and space pairs, so five letters per character.
// The frame character is nwnnwnwnn: at 3.0 its pairs 1,3 1,1 3,1 3,1 1,1 give CAIIA. At 2.0 the
// same pairs give BAEEA, and 2.5 has letters of its own, W to Y here.
TEST(Code39Pairs, TableOfCases)
{
    struct Case { const char* why; std::string data; int16_t check; double ratio; uint16_t want; std::string text; const char* hint; };
    const Case kCases[] = {
        {"A at 3.0 without check: start CAIIA, A = IACAI, stop", "A", 0, 3.0, 0, "CAIIAIACAICAIIA", ""},
        {"A at 2.0 with its check character A", "A", 1, 2.0, 0, "BAEEAEABAEEABAEBAEEA", ""},
        {"start and stop at 2.5", "A", 0, 2.5, 0, "XWYYWYWXWYXWYYW", ""},
        {"a ratio of 2.7 is 2.0", "A", 0, 2.7, 0, "BAEEAEABAEBAEEA", ""},
        {"empty data passes the checks and the engine refuses it", "", 0, 2.0, 1000, "** Barcode Process Error **", ""},
        {"lower case is invalid data", "Ab", 0, 2.0, 59235, "** Barcode Data Error **",
         "0x122100kWXMBarCodeDataDigitsUpperCasePlusSpacesHint"},
        {"256 characters are too long", std::string(256, 'A'), 0, 2.0, 59236, "** Barcode Length Error **",
         "0x122100kWXMBarCodeLengthLessThanHint"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        // The hint starts out stale because both success and the engine's refusal of empty data
        // must leave it empty.
        PMString hint("stale");
        EXPECT_EQ(Code39PairsText(c.data, c.check, c.ratio, &hint, nullptr, output), c.want);
        EXPECT_EQ(output, c.text);
        EXPECT_EQ(hint.GetUTF8String(), c.hint);
    }

    // 255 characters are accepted and written whole: nine elements and a gap per character.
    std::string output;
    EXPECT_EQ(Code39PairsText(std::string(255, 'W'), 1, 3.0, nullptr, nullptr, output), 0);
    // The three extra characters are the start, the check character and the stop.
    EXPECT_EQ(output.size(), (255u + 3u) * 5u);
}

// The engine is more lenient than Code39PairsText, which refuses "Ab" as invalid data. Here
// "ab#-1" with a control byte gives the same letters as "AB-1", so the engine itself does not
// report bad characters; a caller that wants an error has to check first.
TEST(Code39Pairs, EngineFiltersItsText)
{
    std::string upper;
    std::string mixed;
    ASSERT_EQ(Code39PairEngine("AB-1", 3.0, true, upper), 0);
    ASSERT_EQ(Code39PairEngine("ab#-1\x01", 3.0, true, mixed), 0);
    EXPECT_EQ(mixed, upper) << "lower case becomes upper case and bytes outside the set are dropped";
    // Null and empty text have different results. Code39PairsText passes the 1000 for empty text
    // on to its caller, as the table above shows.
    EXPECT_EQ(Code39PairEngine(nullptr, 2.0, false, upper), 1100);
    EXPECT_EQ(Code39PairEngine("", 2.0, false, upper), 1000);
}

class Code39BlockTest : public EncoderBlockFixture {};

TEST_F(Code39BlockTest, EncodersReplaceTheDataBlock)
{
    PMString dataText;
    const BlockResult pairs = RunOnBlock("A", [&](Ptr* d, int32_t* l) {
        return EncodeCode39Pairs(d, l, 0, 3.0, nullptr, &dataText);
    });
    EXPECT_EQ(pairs.result, 0);
    EXPECT_EQ(pairs.data, "CAIIAIACAICAIIA");
    // Start, A and stop at five letters each; check mode 0 adds no fourth character.
    EXPECT_EQ(pairs.blockSize, 15);
    EXPECT_EQ(dataText.GetUTF8String(), "A");

    const BlockResult legacy = RunOnBlock("abc", [](Ptr* d, int32_t* l) {
        return EncodeCode39Legacy(d, l, false, 2, true);
    });
    // A failure still rewrites the block: the error text replaces the data and the length becomes
    // that of the message, so the caller must look at the result and not at the block.
    EXPECT_EQ(legacy.result, 0xFFFF);
    EXPECT_EQ(legacy.data, "***Bad Code 39***");
    EXPECT_EQ(legacy.length, 17);
}

}  // namespace

}  // namespace Code39TestFile
