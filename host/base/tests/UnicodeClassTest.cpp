/*
 * Checks the character predicates and the Latin-1 lower-casing of UnicodeClass against tables of
 * single code points. In the first test a row goes through all three predicates, so a code point
 * taken by the wrong class fails as well as one that is missed. The second test also lists code
 * points that must come back unchanged. The checks are non-fatal and the row is named in a trace,
 * so one run reports every failing row.
 */
#include "host/base/UnicodeClass.h"

#include <gtest/gtest.h>

namespace UnicodeClassTestFile {

namespace {

// Expected classes from the Unicode Character Database (PropList.txt White_Space; general categories L* and Nd).
TEST(UnicodeClassTest, ClassesOfCodePoints)
{
    struct Case { const char* why; char32_t c; bool space; bool digit; bool letter; };
    // Many rows sit next to a boundary: 0x200A is white space and 0x200B, one higher, is not; 0xD7
    // and 0xF7 lie among accented letters without being letters. 0xFF10 has category Nd, yet its
    // row expects no class, so widening IsDigit to the whole category would fail here.
    const Case kCases[] = {
        {"tab", 0x09, true, false, false},
        {"carriage return", 0x0D, true, false, false},
        {"information separator 1 is not white space", 0x1F, false, false, false},
        {"space", 0x20, true, false, false},
        {"zero", U'0', false, true, false},
        {"nine", U'9', false, true, false},
        {"capital A", U'A', false, false, true},
        {"small z", U'z', false, false, true},
        {"at sign", U'@', false, false, false},
        {"next line", 0x85, true, false, false},
        {"no-break space", 0xA0, true, false, false},
        {"feminine ordinal", 0xAA, false, false, true},
        {"superscript two is not a decimal digit", 0xB2, false, false, false},
        {"micro sign", 0xB5, false, false, true},
        {"capital E with circumflex", 0xCA, false, false, true},
        {"multiplication sign", 0xD7, false, false, false},
        {"division sign", 0xF7, false, false, false},
        {"small y with diaeresis", 0xFF, false, false, true},
        {"capital S with caron", 0x160, false, false, true},
        {"small f with hook", 0x192, false, false, true},
        {"ogham space mark", 0x1680, true, false, false},
        {"en quad", 0x2000, true, false, false},
        {"hair space", 0x200A, true, false, false},
        {"zero width space is not white space", 0x200B, false, false, false},
        {"line separator", 0x2028, true, false, false},
        {"paragraph separator", 0x2029, true, false, false},
        {"narrow no-break space", 0x202F, true, false, false},
        {"medium mathematical space", 0x205F, true, false, false},
        {"ideographic space", 0x3000, true, false, false},
        {"byte order mark is not white space", 0xFEFF, false, false, false},
        {"fullwidth digit is outside the classes", 0xFF10, false, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UnicodeClass::IsWhiteSpace(c.c), c.space);
        EXPECT_EQ(UnicodeClass::IsDigit(c.c), c.digit);
        EXPECT_EQ(UnicodeClass::IsLetter(c.c), c.letter);
    }
}

TEST(UnicodeClassTest, LowerCaseOfLatin1Capitals)
{
    struct Case { char32_t c; char32_t want; };
    // Capitals move up by 0x20, as 0xC0 to 0xE0. The same step would wrongly turn 0xD7 into the
    // division sign 0xF7 and 0xDF into 0xFF, so both must stay. 0x160 has a lower case, but
    // outside Latin-1, and stays too.
    const Case kCases[] = {
        {U'A', U'a'}, {U'Z', U'z'}, {U'a', U'a'}, {U'@', U'@'}, {U'[', U'['},
        {0xC0, 0xE0}, {0xDE, 0xFE}, {0xD7, 0xD7}, {0xDF, 0xDF}, {0x160, 0x160},
    };
    for (const Case& c : kCases) {
        // The cast gives the trace a number to print: C++20 deletes the stream output of char32_t
        // to a narrow stream.
        SCOPED_TRACE(static_cast<uint32_t>(c.c));
        EXPECT_EQ(UnicodeClass::ToLowerLatin1(c.c), c.want);
    }
}

}  // namespace

}  // namespace UnicodeClassTestFile
