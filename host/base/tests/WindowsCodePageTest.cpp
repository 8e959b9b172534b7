/*
 * Tests the Windows-1252 conversion, mostly through the platform string calls of PMString and, for
 * the ranges equal to Latin-1, directly on WindowsCodePage. Bytes to characters loses nothing:
 * each of the 256 byte values has its own character and comes back as the same byte. The other
 * direction can fail, and PMString then writes a question mark for each character that has no
 * byte.
 */
#include "host/base/WindowsCodePage.h"

#include <gtest/gtest.h>

#include <string>

#include "host/base/PMString.h"

namespace WindowsCodePageTestFile {

namespace {

// Takes ints so that values from 0x80 up can be listed without a narrowing error where char is
// signed; the cast below then keeps the low eight bits.
std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes) out.push_back(static_cast<char>(b));
    return out;
}

// The characters of bytes 0x80 to 0x9F, from the published Windows-1252 table (cp1252.txt of the Unicode
// mapping files); the five bytes it leaves unassigned stand for the C1 controls of the same number.
TEST(WindowsCodePageTest, HighControlRangeMapsBothWays)
{
    struct Case { int byte; const char* utf8; };
    const Case kCases[] = {
        {0x80, "€"}, {0x81, "\xC2\x81"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"}, {0x85, "…"}, {0x86, "†"},
        {0x87, "‡"}, {0x88, "ˆ"}, {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Œ"}, {0x8D, "\xC2\x8D"},
        {0x8E, "Ž"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x91, "‘"}, {0x92, "’"}, {0x93, "“"},
        {0x94, "”"}, {0x95, "•"}, {0x96, "–"}, {0x97, "—"}, {0x98, "˜"}, {0x99, "™"}, {0x9A, "š"},
        {0x9B, "›"}, {0x9C, "œ"}, {0x9D, "\xC2\x9D"}, {0x9E, "ž"}, {0x9F, "Ÿ"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.byte);
        PMString fromByte;
        fromByte.SetPlatformString(Bytes({c.byte}));
        // Comparing as UTF-8 makes the character itself visible: byte 0x80 must give U+20AC, whose
        // UTF-8 is E2 82 AC, while the unassigned 0x81 gives U+0081, or C2 81.
        EXPECT_EQ(fromByte.GetUTF8String(), c.utf8);
        EXPECT_EQ(PMString(c.utf8).GetPlatformString(), Bytes({c.byte}));
    }
}

TEST(WindowsCodePageTest, Latin1RangesAreIdentity)
{
    struct Case { int byte; char16_t character; };
    const Case kCases[] = {
        {0x00, 0x0000}, {0x41, u'A'}, {0x7F, 0x007F}, {0xA0, 0x00A0}, {0xCA, u'Ê'}, {0xE9, u'é'}, {0xFF, u'ÿ'},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(WindowsCodePage::ToUnicode(static_cast<uint8_t>(c.byte)), c.character);
        uint8_t byte = 0;
        // Stops the test when the character has no byte, since the comparison after it would only
        // see the initial zero.
        ASSERT_TRUE(WindowsCodePage::FromUnicode(c.character, byte));
        EXPECT_EQ(byte, c.byte);
    }
}

TEST(WindowsCodePageTest, EveryByteRoundTripsThroughPMString)
{
    std::string all;
    // The first byte is zero, so the string is built by push_back; read as a C string it would end
    // before its first character.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    PMString text;
    text.SetPlatformString(all);
    // One character for each byte, which also shows that the zero byte does not cut the text
    // short.
    EXPECT_EQ(text.CharCount(), 256);
    EXPECT_EQ(text.GetPlatformString(), all);
}

TEST(WindowsCodePageTest, CharactersWithoutAByteBecomeQuestionMarks)
{
    struct Case { const char* why; std::u16string text; std::string want; };
    // U+0080 has no byte because 0x80 is taken by the euro sign. The pair row holds four code
    // units, x D83D DE00 y, but gives three bytes: a pair is replaced once, not once for each
    // half. A lone half still gets its own question mark, and its neighbour is kept.
    const Case kCases[] = {
        {"Latin Extended-A letter outside the code page", u"a\u0101b", "a?b"},
        {"C1 control that the code page uses for a printable character", u"\u0080", "?"},
        {"CJK ideograph", u"\u4E2D", "?"},
        {"a surrogate pair is one character", u"x\U0001F600y", "x?y"},
        {"unpaired high surrogate", std::u16string{u'x', char16_t(0xD83D)}, "x?"},
        {"unpaired low surrogate", std::u16string{char16_t(0xDE00), u'y'}, "?y"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PMString(c.text).GetPlatformString(), c.want);
    }
}

}  // namespace

}  // namespace WindowsCodePageTestFile
