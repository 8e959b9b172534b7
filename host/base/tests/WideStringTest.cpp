/*
 * Pins down how WideString converts between UTF-8, UTF-16 and PMString. The UTF-8 conversions are
 * strict in both directions: malformed bytes or an unpaired surrogate make the call return false
 * and leave the result empty. The way through PMString is lossless instead and carries unpaired
 * surrogates along unchanged.
 */
#include "host/base/WideString.h"

#include <gtest/gtest.h>

namespace WideStringTestFile {

namespace {

TEST(WideStringTest, UTF8ConversionAcceptsOnlyWellFormedText)
{
    struct Case { const char* why; std::string bytes; bool valid; std::u16string want; };
    // The four-byte row decodes F0 9F 98 80 to U+1F600, stored as the units D83D DE00. The
    // rejected rows have the right bit patterns but forbidden values: E0 80 AF would give 0x2F,
    // which one byte can hold, ED A0 80 would give the surrogate D800, and F4 90 80 80 would give
    // 0x110000.
    const Case kCases[] = {
        {"empty", "", true, u""},
        {"ASCII", "path/a.txt", true, u"path/a.txt"},
        {"two-byte letter", "caf\xC3\xA9", true, u"café"},
        {"three-byte euro sign", "\xE2\x82\xAC", true, u"€"},
        {"four-byte character becomes a surrogate pair", "\xF0\x9F\x98\x80", true, u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
        {"Windows-1252 byte", "caf\xE9", false, u""},
        {"lone continuation byte", "\x80", false, u""},
        {"lead byte cut off by the end", "ab\xC3", false, u""},
        {"three-byte sequence cut off", "\xE2\x82", false, u""},
        {"overlong two-byte form", "\xC0\x80", false, u""},
        {"overlong three-byte form", "\xE0\x80\xAF", false, u""},
        {"encoded surrogate", "\xED\xA0\x80", false, u""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u""},
        {"byte F5", "\xF5\x80\x80\x80", false, u""},
        {"continuation byte replaced by ASCII", "\xC3(", false, u""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Starting from text that is not empty shows that a failed SetUTF8 clears the old content,
        // and that a successful one replaces it.
        WideString text(u"previous");
        EXPECT_EQ(text.SetUTF8(c.bytes), c.valid);
        EXPECT_EQ(text.GetUTF16(), c.want);
        if (c.valid) {
            std::string back = "previous";
            // Fatal, unlike the checks above: without a successful conversion there is nothing to
            // compare, and the remaining rows are not run.
            ASSERT_TRUE(text.GetUTF8(back));
            EXPECT_EQ(back, c.bytes);
        }
    }
}

TEST(WideStringTest, UnpairedSurrogatesCannotBecomeUTF8)
{
    struct Case { const char* why; std::u16string text; };
    const Case kCases[] = {
        {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}},
        {"high surrogate before a letter", std::u16string{char16_t(0xD83D), u'a'}},
        {"low surrogate alone", std::u16string{char16_t(0xDE00)}},
        {"pair in the wrong order", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The old content must be gone after the failure, so a caller cannot mistake it, or the
        // part before the bad unit, for a result.
        std::string out = "previous";
        EXPECT_FALSE(WideString(c.text).GetUTF8(out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(WideStringTest, PMStringConversionKeepsEveryCodeUnit)
{
    // The last unit is a low surrogate with no partner, which GetUTF8 would refuse, so the
    // comparisons below hold only if the units are carried over without passing through strict
    // UTF-8.
    const std::u16string units{u'A', char16_t(0xD83D), char16_t(0xDE00), u'é', char16_t(0xDC00)};
    // The braces matter: with parentheses this line would declare a function that takes a PMString
    // parameter called units.
    const WideString wide{PMString(units)};
    EXPECT_EQ(wide.GetUTF16(), units);
    const PMString back = wide.GetPMString();
    EXPECT_EQ(back.GetUTF16(), units);
    EXPECT_FALSE(back.IsTranslatable());
}

}  // namespace

}  // namespace WideStringTestFile
