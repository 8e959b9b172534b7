// POSTNET for the legacy character font (type 1) and the bar-pair font (type 30).
#include "linearcodes/PostnetEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "linearcodes/LinearEncoderHelpers.h"
#include "linearcodes/tests/EncoderBlockFixture.h"

namespace PostnetEncoderTestFile {

namespace {

// Checks POSTNET from digit filtering to the replaced data block, for two fonts with different
// rules. The legacy encoder accepts only certain digit counts, adds a check digit and sets slashes
// as frame bars; the pair encoder takes any count, makes the check digit optional and writes three
// letters per digit between two 'n' frames. A separate test decodes the pair letters back into
// full and half bars, so the letter table is verified independently of the encoded strings.
struct Case {
    const char* why;
    std::string data;
    uint16_t want;
    std::string output;
};

TEST(PostnetEncoderTest, LegacyWritesDigitsAndCheckDigitBetweenFrameBars)
{
    // Check digits by hand: (10 - digit sum mod 10) mod 10.
    const Case kCases[] = {
        {"ZIP: sum 15, check 5", "12345", 0, "/123455/"},
        {"ZIP+4 with a hyphen: sum 45, check 5", "12345-6789", 0, "/1234567895/"},
        {"eleven digits: sum 46, check 4", "12345678901", 0, "/123456789014/"},
        {"digit sum a multiple of 10: check 0", "55000", 0, "/550000/"},
        {"spaces and letters are skipped", "A1 2 3 4 5Z", 0, "/123455/"},
        {"seven digits", "1234567", kLegacyEncodeFailed, kBadZipCodeText},
        {"no digits at all", "ABCDE", kLegacyEncodeFailed, kBadZipCodeText},
        {"empty", "", kLegacyEncodeFailed, kBadZipCodeText},
        {"255 bytes are the most", "12345" + std::string(250, '-'), 0, "/123455/"},
        {"256 bytes", "12345" + std::string(251, '-'), kLegacyEncodeFailed, kBadZipCodeText},
    };
    // Digits are filtered out before they are counted, so hyphens do not matter, yet the 255-byte
    // limit applies to the raw text: five digits with 250 hyphens pass, with 251 they fail.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(PostnetLegacyText(c.data, output), c.want);
        EXPECT_EQ(output, c.output);
    }
}

TEST(PostnetEncoderTest, LegacyStepWorksOnALengthPrefixedString)
{
    // The first byte holds the length, here 10 for the text with its hyphen. The step rewrites the
    // array in place and the text grows to 12: two slashes, nine digits and the check digit. The
    // buffer therefore needs room beyond its input.
    uint8_t work[256] = {10, '1', '2', '3', '4', '5', '-', '6', '7', '8', '9'};
    ASSERT_EQ(PostnetLegacyDigits(work), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(work + 1), work[0]), "/1234567895/");

    // Six digits are no accepted count. The step reports -1 here, not the kLegacyEncodeFailed that
    // PostnetLegacyText returns.
    uint8_t bad[256] = {6, '1', '2', '3', '4', '5', '6'};
    EXPECT_EQ(PostnetLegacyDigits(bad), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bad + 1), bad[0]), "123456") << "a failed step leaves the text";
    EXPECT_EQ(PostnetLegacyDigits(nullptr), -1);
}

TEST(PostnetEncoderTest, PairFontWritesThreeLettersPerDigit)
{
    struct PairCase {
        const char* why;
        std::string data;
        int16_t check;
        uint16_t want;
        std::string output;
    };
    // For "1" with check, the digit sum 1 gives check 9, so the output is n, jkn for 1, llo for 9,
    // n. Without any digits the sum is 0 and the check digit 0 is still written as mjo. Empty text
    // differs from text without digits: it fails with its own code.
    const PairCase kCases[] = {
        {"one digit with its check digit 9", "1", 1, 0, "njknllon"},
        {"one digit without check", "1", 0, 0, "njknn"},
        {"ZIP with check 5 (sum 15)", "12345", 1, 0, "njknjlnjmokjnkkokkon"},
        {"hyphens and letters are skipped", "1-2a", 0, 0, "njknjlnn"},
        {"any count of digits", "0000000", 0, 0, "n" + std::string("mjomjomjomjomjomjomjo") + "n"},
        {"no digits: the frame bars", "abc", 0, 0, "nn"},
        {"no digits with check: the check digit 0", "abc", 1, 0, "nmjon"},
        {"empty", "", 1, kPairEngineEmptyText, kBadZipCodeText},
        {"256 bytes", std::string(256, '1'), 0, kLegacyEncodeFailed, kBadZipCodeText},
    };
    for (const PairCase& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string output;
        EXPECT_EQ(PostnetPairsText(c.data, c.check, output), c.want);
        EXPECT_EQ(output, c.output);
    }

    // The old content shows that the engine clears the output even when it has no text to read.
    std::string output = "x";
    EXPECT_EQ(PostnetPairEngine(nullptr, 5, false, output), kPairEngineNoText);
    EXPECT_TRUE(output.empty());
    // The engine reads at most 512 bytes of a longer text.
    const std::string long600(600, '1');
    // The direct call goes past the 255-byte limit of PostnetPairsText, so the engine's own cut at
    // 512 shows: 2 frame letters and 3 x 512 give 1538.
    EXPECT_EQ(PostnetPairEngine(long600.c_str(), 600, false, output), 0);
    EXPECT_EQ(output.size(), 2u + 3u * 512u);
}

TEST(PostnetEncoderTest, PairLettersDrawTheDigitsBars)
{
    // By the weights 7, 4, 2, 1, 0 each digit has two full bars among five; 0 is 7 + 4. Letters: j half-half,
    // k half-full, l full-half, m full-full, then n full or o half.
    const char* kBars[10] = {"FFHHH", "HHHFF", "HHFHF", "HHFFH", "HFHHF",
                             "HFHFH", "HFFHH", "FHHHF", "FHHFH", "FHFHH"};
    // Two letters stand for two bars each and the third for one, which makes five bars per digit.
    // For 9 = 7 + 2 the letters l, l, o give FH, FH, H, with full bars at the weights 7 and 2.
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        std::string bars;
        for (const char* letter = PostnetPairLetters(digit); *letter; ++letter) {
            switch (*letter) {
            case 'j': bars += "HH"; break;
            case 'k': bars += "HF"; break;
            case 'l': bars += "FH"; break;
            case 'm': bars += "FF"; break;
            case 'n': bars += "F"; break;
            case 'o': bars += "H"; break;
            default: ADD_FAILURE() << *letter;
            }
        }
        EXPECT_EQ(bars, kBars[digit]);
    }
    // Values above 9 have no letters and give null, so a caller must test the pointer before
    // reading through it.
    EXPECT_EQ(PostnetPairLetters(10), nullptr);
}

class PostnetBlockTest : public EncoderBlockFixture {};

TEST_F(PostnetBlockTest, EncodersReplaceTheCallersBlock)
{
    // Five digits become eight bytes: two slashes, the digits and the check digit. The block size
    // must equal that exactly.
    const BlockResult legacy = RunOnBlock("12345", [](Ptr* d, int32_t* l) { return EncodePostnetLegacy(d, l); });
    EXPECT_EQ(legacy.result, 0);
    EXPECT_EQ(legacy.data, "/123455/");
    EXPECT_EQ(legacy.blockSize, 8);

    // Three digits fail, and the error text replaces them in the block, so the length must follow
    // the error text and not the input.
    const BlockResult failed = RunOnBlock("123", [](Ptr* d, int32_t* l) { return EncodePostnetLegacy(d, l); });
    EXPECT_EQ(failed.result, kLegacyEncodeFailed);
    EXPECT_EQ(failed.data, kBadZipCodeText);
    EXPECT_EQ(failed.length, static_cast<int32_t>(std::strlen(kBadZipCodeText)));

    const BlockResult pairs = RunOnBlock("1", [](Ptr* d, int32_t* l) { return EncodePostnetPairs(d, l, 1); });
    EXPECT_EQ(pairs.result, 0);
    EXPECT_EQ(pairs.data, "njknllon");
    EXPECT_EQ(pairs.blockSize, 8);

    // An empty block is still a block: it gets the code for empty text, not the one for a missing
    // text.
    const BlockResult empty = RunOnBlock("", [](Ptr* d, int32_t* l) { return EncodePostnetPairs(d, l, 0); });
    EXPECT_EQ(empty.result, kPairEngineEmptyText);
    EXPECT_EQ(empty.data, kBadZipCodeText);
}

}  // namespace

}  // namespace PostnetEncoderTestFile
