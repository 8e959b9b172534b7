// A frame's data block as hexadecimal text and back.
#include "common/frametag/FrameSlugHexText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FrameSlugHexTextTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

TEST(FrameSlugHexTextTest, WritesUpperCasePairsHighDigitFirst)
{
    const Bytes bytes = {0x00, 0x00, 0x28, 0x64, 0x41, 0x51, 0x4D, 0x6B, 0xFF, 0x0A, 0xA0};
    // The two adjacent literals join into 22 digits for 11 bytes. 0A and A0 at the end pin both
    // the leading zero and the digit order.
    EXPECT_EQ(FrameBlockToHexText(bytes.data(), bytes.size()), "00002864415" "14D6BFF0AA0");
    EXPECT_EQ(FrameBlockToHexText(bytes.data(), 0), "");
    EXPECT_EQ(FrameBlockToHexText(nullptr, 4), "");
}

TEST(FrameSlugHexTextTest, ReadsDigitsOfEitherCaseAndSkipsWhiteSpace)
{
    struct Case {
        const char* why;
        std::string text;
        // No value means the text is rejected, which differs from an empty block.
        std::optional<Bytes> want;
    };
    // The rejected texts other than the two odd-length cases hold an even number of characters or
    // of digits, so the bad character alone must fail them. The NUL case passes its length, 5, to
    // keep the bytes after the NUL, and its literal is split because \000 would be read as one
    // octal escape.
    const Case kCases[] = {
        {"the empty text gives an empty block", "", Bytes{}},
        {"white space alone gives an empty block", " \t\r\n", Bytes{}},
        {"an empty but valid block, with spaces", "00 00 00 08 00 00 00 01", Bytes{0, 0, 0, 8, 0, 0, 0, 1}},
        {"lower and upper case", "aBcD eF09", Bytes{0xAB, 0xCD, 0xEF, 0x09}},
        {"a pair split by white space", "4\n1\t5 1", Bytes{0x41, 0x51}},
        {"an odd number of digits", "00 000", std::nullopt},
        {"a single digit", "7", std::nullopt},
        {"the letter G", "0G", std::nullopt},
        {"a letter past f", "00gg", std::nullopt},
        {"a NUL byte is not white space", std::string("00\0""00", 5), std::nullopt},
        {"punctuation", "00-00", std::nullopt},
        {"a non-ASCII byte", "00\xC3\xA9", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(HexTextToFrameBlock(c.text), c.want);
    }
}

TEST(FrameSlugHexTextTest, EveryByteTravelsThereAndBack)
{
    Bytes all;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
    const std::string text = FrameBlockToHexText(all.data(), all.size());
    // Stops the test here on a wrong length, as substr(506) throws when the text is shorter than
    // that.
    ASSERT_EQ(text.size(), 512u);
    EXPECT_EQ(text.substr(0, 6), "000102");
    EXPECT_EQ(text.substr(506), "FDFEFF");
    EXPECT_EQ(HexTextToFrameBlock(text), all);
}

}  // namespace

}  // namespace FrameSlugHexTextTestFile
