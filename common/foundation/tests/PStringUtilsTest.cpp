/*
 * Exercises operations on length-prefixed buffers, zero-terminated strings, host strings and
 * allocated text blocks. Most tests walk a table of cases: the loop names the case for the failure
 * message, fills a fresh buffer, makes the call and compares the bytes left behind with the
 * expected ones. Targets often start out as "previous" or 'z' bytes, so a call that writes nothing
 * can't pass by accident. The block tests run on a memory fixture whose fault injection makes an
 * allocation fail, to show that the caller's text survives.
 */
#include "common/foundation/PStringUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "host/base/WideString.h"
#include "common/foundation/CStringExports.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace PStringUtilsTestFile {

namespace {

// A 256-byte length-prefixed buffer built from text (which must fit).
struct PStr {
    // Byte 0 is the length and the text follows it, without a terminator of its own. Zero-filling
    // makes a default PStr the empty string.
    uint8_t bytes[kPStringBufferSize] = {};
    PStr() = default;
    explicit PStr(std::string_view text)
    {
        // The length has to fit the one-byte prefix: 256 would be stored as 0. Tests that need
        // longer input therefore pass it as a C string or a host string, not through PStr.
        EXPECT_LE(text.size(), 255u);
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    // Reads by the length byte and not up to a zero, so zero bytes inside the text take part in
    // comparisons.
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
    uint8_t* get() { return bytes; }
};

// ---- Length-prefixed strings ----

TEST(PStringUtilsTest, BuildingOperationsCutAt255Bytes)
{
    const std::string a200(200, 'a');
    const std::string b100(100, 'b');
    const std::string c300(300, 'c');

    PStr appended(a200);
    // The temporary PStr lives until the end of the full expression, so the pointer from get()
    // stays valid during the call.
    AppendPString(appended.get(), PStr(b100).get());
    EXPECT_EQ(appended.Text(), a200 + std::string(55, 'b'));  // the last 45 bytes of the second are dropped

    PStr appendedC(a200);
    AppendCStringToPString(appendedC.get(), b100.c_str());
    EXPECT_EQ(appendedC.Text(), a200 + std::string(55, 'b'));

    // With 255 bytes in use there is no room left, so the target must stay as it is. A length byte
    // that simply added up would wrap: 255 + 4 = 259 is stored as 3.
    PStr full(std::string(255, 'x'));
    AppendPString(full.get(), PStr("more").get());
    EXPECT_EQ(full.Text(), std::string(255, 'x'));

    PStr converted;
    // The answer is the length that was stored, 255, and not the 300 bytes of the source.
    EXPECT_EQ(CStringToPString(converted.get(), c300.c_str()), 255);
    EXPECT_EQ(converted.Text(), std::string(255, 'c'));

    // The old text is longer than the new one, so the check fails unless the length byte is
    // rewritten along with the text.
    PStr copy("previous");
    EXPECT_EQ(CopyPString(copy.get(), PStr("abc").get()), 3);
    EXPECT_EQ(copy.Text(), "abc");

    // The longest text needs 255 bytes plus the terminator, which is exactly this buffer. It is
    // filled with 'z' so that the final zero can come only from the call.
    char buffer[kPStringBufferSize];
    std::memset(buffer, 'z', sizeof buffer);
    PStringToCString(buffer, PStr(std::string(255, 'q')).get());
    EXPECT_EQ(std::string(buffer), std::string(255, 'q'));

    PStr upper;
    // '`' (0x60) and '{' (0x7B) are the direct neighbours of a to z and catch a range that is off
    // by one. 0xE9 is a lower-case letter in Windows-1252, yet it stays because only ASCII letters
    // change.
    CopyPStringUpperCase(upper.get(), PStr("abz AZ{`\xE9").get());
    EXPECT_EQ(upper.Text(), "ABZ AZ{`\xE9");
}

TEST(PStringUtilsTest, NullArgumentsChangeNothing)
{
    // The same target goes through the calls with a null source, so the one check of "keep" covers
    // them together. The calls with a null destination that return nothing are tested simply by
    // coming back.
    PStr target("keep");
    EXPECT_EQ(CopyPString(target.get(), nullptr), 0);
    AppendPString(target.get(), nullptr);
    AppendCStringToPString(target.get(), nullptr);
    EXPECT_EQ(CStringToPString(target.get(), nullptr), 0);
    CopyPStringUpperCase(target.get(), nullptr);
    CountedTextToPString(target.get(), nullptr, 256);
    CopyPStringWithoutLineEnds(target.get(), nullptr);
    EXPECT_EQ(target.Text(), "keep");
    EXPECT_EQ(CopyPString(nullptr, target.get()), 0);
    EXPECT_EQ(CStringToPString(nullptr, "x"), 0);
    TrimPStringSpaces(nullptr);
    StripAngleBracketCodes(nullptr);
    TruncatePStringAtLineEnd(nullptr);
    PStringToCString(nullptr, target.get());
}

TEST(PStringUtilsTest, CountedTextCopiesAtMostBufferSizeMinusOne)
{
    // The first byte of counted is its length. size is the size of the whole destination including
    // its length byte, so at most size - 1 text bytes are copied: length 5 with size 4 gives 3
    // bytes, "abc".
    struct Case { const char* why; std::string counted; int32_t size; std::string want; };
    // Literals are split after a hex escape because a following a to f would be read as more hex
    // digits. The zero length byte is added as a separate string because a literal converted to
    // std::string ends at its first zero.
    const Case kCases[] = {
        {"whole text", std::string("\x03" "abc"), 256, "abc"},
        {"empty counted text", std::string(1, '\0') + "junk", 256, ""},
        {"cut to size - 1", std::string("\x05" "abcde"), 4, "abc"},
        {"size 1 leaves room for nothing", std::string("\x02" "ab"), 1, ""},
        {"longest counted text", std::string(1, '\xFF') + std::string(255, 'k'), 512, std::string(255, 'k')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr out("previous");
        CountedTextToPString(out.get(), reinterpret_cast<const uint8_t*>(c.counted.data()), c.size);
        EXPECT_EQ(out.Text(), c.want);
    }
}

TEST(PStringUtilsTest, ComparisonsAnswerTheirOwnCodes)
{
    // The equality function answers 0 for equal and -1 for different, so its result must not be
    // used as a plain truth value. Null sorts like empty text (compare gives 0) but is equal to
    // nothing, not even to another null.
    struct Case { const char* why; const char* a; const char* b; int16_t compare; int16_t equalNoCase; };
    // a or b null: the argument is null. compare: ComparePStrings(a, b); equalNoCase: EqualPStringsNoCase(a, b).
    const Case kCases[] = {
        {"differs in the last byte", "abc", "abd", -1, -1},
        {"longer is greater", "abc", "ab", 1, -1},
        {"equal", "abc", "abc", 0, 0},
        {"case decides the byte order", "ABC", "abc", -1, 0},
        {"bytes compare unsigned", "\xE9", "z", 1, -1},
        {"only A to Z fold", "\xC9", "\xE9", -1, -1},
        {"null against empty", nullptr, "", 0, -1},
        {"both null", nullptr, nullptr, 0, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A string_view can't be built from a null pointer, so a null entry gets an empty PStr
        // here and the null is put back when the argument pointers are chosen.
        PStr a(c.a ? c.a : "");
        PStr b(c.b ? c.b : "");
        uint8_t* pa = c.a ? a.get() : nullptr;
        uint8_t* pb = c.b ? b.get() : nullptr;
        EXPECT_EQ(ComparePStrings(pa, pb), c.compare);
        // Both sides are cast to 16 unsigned bits, so the check holds whether the result type is
        // signed or not; -1 then reads as 0xFFFF.
        EXPECT_EQ(static_cast<uint16_t>(EqualPStringsNoCase(pa, pb)), static_cast<uint16_t>(c.equalNoCase));
        if (c.equalNoCase == -1) { EXPECT_EQ(static_cast<uint16_t>(EqualPStringsNoCase(pa, pb)), 0xFFFF); }
    }

    // As zero-terminated strings: a zero byte ends the text.
    EXPECT_EQ(ComparePStrings(PStr(std::string("ab\0x", 4)).get(), PStr("ab").get()), 0);
    // Although the length byte says 4, the comparison sees just "ab", which is a prefix of "abc"
    // and therefore less.
    EXPECT_EQ(ComparePStrings(PStr(std::string("ab\0x", 4)).get(), PStr("abc").get()), -1);
}

TEST(PStringUtilsTest, CStringAgainstPStringComparisons)
{
    // The expected answers are the 16-bit patterns of the results, so 0xFFFF stands for -1. In the
    // compare column it means less, in the equality column it means different.
    struct Case { const char* why; const char* text; std::string pstring; uint16_t compare; uint16_t equalNoCase; };
    // The table keeps pointers from c_str(), so these strings must outlive it. They also separate
    // the two functions: 300 letters against 255 compare as 0, because the ordering stops after
    // 255 bytes, while the equality test still calls them different.
    const std::string a255(255, 'a');
    const std::string a300(300, 'a');
    const Case kCases[] = {
        {"less", "abc", "abd", 0xFFFF, 0xFFFF},
        {"equal", "abc", "abc", 0, 0},
        {"greater", "abd", "abc", 1, 0xFFFF},
        {"prefix is less", "ab", "abc", 0xFFFF, 0xFFFF},
        {"case differs", "Name", "nAME", 0xFFFF, 0},
        {"unsigned bytes", "\xE9", "z", 1, 0xFFFF},
        {"only the first 255 bytes are compared", a300.c_str(), a255, 0, 0xFFFF},
        {"255 bytes equal", a255.c_str(), a255, 0, 0},
        {"null against empty", nullptr, "", 0, 0xFFFF},
        {"null against text", nullptr, "a", 0xFFFF, 0xFFFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr p(c.pstring);
        EXPECT_EQ(static_cast<uint16_t>(CompareCStringToPString(c.text, p.get())), c.compare);
        EXPECT_EQ(static_cast<uint16_t>(EqualCStringPStringNoCase(c.text, p.get())), c.equalNoCase);
    }
    // A null length-prefixed string is never equal, but for the ordering it counts as empty, so
    // "a" is greater and gives 1.
    EXPECT_EQ(static_cast<uint16_t>(EqualCStringPStringNoCase("a", nullptr)), 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(CompareCStringToPString("a", nullptr)), 1);
}

TEST(PStringUtilsTest, CompareCountedTextFoldsCaseUnlessExact)
{
    struct Case { const char* why; bool exact; const char* a; const char* b; int16_t want; };
    // The '[' row tells folding to lower case from folding to upper case. Lowered, 0x5B is
    // compared with 0x61 and gives -1; raised, 'a' would become 0x41 and the answer would be 1.
    const Case kCases[] = {
        {"case folded", false, "ABC", "abc", 0},
        {"exact", true, "ABC", "abc", -1},
        {"exact equal", true, "abc", "abc", 0},
        {"prefix is less", false, "ab", "ABC", -1},
        {"longer is greater", true, "abcd", "abc", 1},
        {"unsigned bytes", true, "\xE9", "z", 1},
        {"folding lowers A to Z only", false, "[", "a", -1},  // '[' 0x5B against 'a' 0x61; 'A' would fold
        {"both empty", true, "", "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const auto* a = reinterpret_cast<const uint8_t*>(c.a);
        const auto* b = reinterpret_cast<const uint8_t*>(c.b);
        // These texts carry no length byte, so the lengths are passed separately. They come from
        // strlen, which means a table text can't contain a zero byte.
        EXPECT_EQ(CompareCountedText(c.exact, a, static_cast<int32_t>(std::strlen(c.a)), b,
                                     static_cast<int32_t>(std::strlen(c.b))), c.want);
    }
    const auto* x = reinterpret_cast<const uint8_t*>("x");
    // A null pointer on either side answers 0 even when the other side has text, so 0 alone
    // doesn't prove that two texts are the same.
    EXPECT_EQ(CompareCountedText(true, nullptr, 0, x, 1), 0);
    EXPECT_EQ(CompareCountedText(true, x, 1, nullptr, 0), 0);
}

TEST(PStringUtilsTest, TrimPStringSpacesKeepsWindows1252Letters)
{
    struct Case { const char* why; std::string text; std::string want; };
    // Trimmed at both ends are the bytes 0 to 32 and 0xA0. 0xCA has to stay: it is the no-break
    // space in Mac Roman, but a letter in Windows-1252. Texts with zero bytes give their length
    // explicitly, 8 in the second row, because the literal would otherwise end at its first zero.
    const Case kCases[] = {
        {"blanks and tabs", "  \tabc \r\n", "abc"},
        {"every byte 0 to 32 is trimmed", std::string("\x00\x01\x1F\x20" "a\x20\x1F\x00", 8), "a"},
        {"no-break space of Windows-1252", "\xA0" "a b\xA0", "a b"},
        {"only blanks and no-break spaces", " \xA0\t\xA0 ", ""},
        {"the letter E with circumflex is kept at both ends", " \xCAtre \xCA ", "\xCAtre \xCA"},
        {"byte 33 is not a space", "!a!", "!a!"},
        {"inner spaces stay", "a  b", "a  b"},
        {"empty", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr s(c.text);
        TrimPStringSpaces(s.get());
        EXPECT_EQ(s.Text(), c.want);
    }
}

TEST(PStringUtilsTest, LineEndOperations)
{
    // Truncating cuts at the first CR or LF and drops whatever follows, while copying drops only
    // the line ends themselves. "a\r\nb\r\n" thus becomes "a" in one case and "ab" in the other.
    struct Case { const char* why; std::string text; std::string truncated; std::string withoutLineEnds; };
    const Case kCases[] = {
        {"CR", "ab\rcd", "ab", "abcd"},
        {"LF first", "\nab", "", "ab"},
        {"CR LF twice", "a\r\nb\r\n", "a", "ab"},
        {"no line end", "abc", "abc", "abc"},
        {"no line end in 255 bytes", std::string(255, 'n'), std::string(255, 'n'), std::string(255, 'n')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Truncation changes its argument, so each operation gets its own buffer built from the
        // case text.
        PStr truncated(c.text);
        TruncatePStringAtLineEnd(truncated.get());
        EXPECT_EQ(truncated.Text(), c.truncated);
        PStr copied("previous");
        CopyPStringWithoutLineEnds(copied.get(), PStr(c.text).get());
        EXPECT_EQ(copied.Text(), c.withoutLineEnds);
        // Source and destination may be the same buffer. Removing bytes can only shorten the text,
        // so the result must match the one made in a separate buffer.
        PStr inPlace(c.text);
        CopyPStringWithoutLineEnds(inPlace.get(), inPlace.get());
        EXPECT_EQ(inPlace.Text(), c.withoutLineEnds);
    }
}

TEST(PStringUtilsTest, StripAngleBracketCodesRemovesSixByteCodes)
{
    // A code is six bytes in total: '<', four bytes that need not be hexadecimal digits, and '>'
    // five places after the '<'. In "a<0x2>b" that place holds 'b', so nothing is removed.
    struct Case { const char* why; std::string text; std::string want; };
    // The nested row needs a second look at text already passed. In "<w<1234>xyz>" the first '<'
    // has '3' five places on and doesn't match; once "<1234>" is gone, the rest is "<wxyz>", which
    // is now a code itself and goes too.
    const Case kCases[] = {
        {"one code", "a<0x20>b", "ab"},
        {"five bytes between the brackets", "a<0x2>b", "a<0x2>b"},
        {"two codes", "<0x41>x<0x42>", "x"},
        {"a code that the removal of another one forms", "<w<1234>xyz>", ""},
        {"code at the very end", "ab<FEFF>", "ab"},
        {"bracket without its pair", "a<bcdef", "a<bcdef"},
        {"only a code", "<abcd>", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr s(c.text);
        StripAngleBracketCodes(s.get());
        EXPECT_EQ(s.Text(), c.want);
    }
}

// ---- Zero-terminated strings ----

TEST(PStringUtilsTest, CharacterOperationsOnCStrings)
{
    // These are arrays and not pointers to literals because the functions edit the text in place.
    // The input has a doubled '-' and one at the end, where a removal loop that skips a byte after
    // each hit would leave one behind.
    char removed[] = "a-b--c-";
    RemoveCharFromCString('-', removed);
    EXPECT_STREQ(removed, "abc");
    char replaced[] = "a/b/c";
    ReplaceCharInCString('/', replaced, ':');
    EXPECT_STREQ(replaced, "a:b:c");
    // A null text is accepted and ignored; coming back from the two calls is the whole test.
    RemoveCharFromCString('x', nullptr);
    ReplaceCharInCString('x', nullptr, 'y');
}

TEST(PStringUtilsTest, IsTextOfClasses)
{
    // Each byte must belong to one of the flagged classes or occur in extra, which may be null.
    // Flags combine with a bitwise or, so digits and upper-case letters together accept "A1Z9".
    // With no flags, extra alone decides.
    struct Case { const char* why; std::string text; int32_t flags; const char* extra; int16_t want; };
    // The zero byte row matters because strchr finds the terminator when it is asked for a zero
    // byte, so a plain search in extra would wrongly accept it. Empty text passes since it has no
    // byte to refuse.
    const Case kCases[] = {
        {"digits only", "0123456789", kTextClassDigits, nullptr, 1},
        {"a letter among digits", "12a4", kTextClassDigits, nullptr, 0},
        {"a space among digits", "12 4", kTextClassDigits, nullptr, 0},
        {"upper-case letters", "ABZ", kTextClassUpperCaseASCII, nullptr, 1},
        {"lower-case letter", "ABz", kTextClassUpperCaseASCII, nullptr, 0},
        {"digits and letters", "A1Z9", kTextClassDigits | kTextClassUpperCaseASCII, nullptr, 1},
        {"printable covers space and tilde", " ~aZ", kTextClassPrintableASCII, nullptr, 1},
        {"DEL is not printable", "a\x7F", kTextClassPrintableASCII, nullptr, 0},
        {"high bytes", "\x80\xFF", kTextClassHighBytes, nullptr, 1},
        {"high byte without its flag", "1\xE9", kTextClassDigits, nullptr, 0},
        {"extra characters", "12-34", kTextClassDigits, "-", 1},
        {"extra characters alone", "--", 0, "-+", 1},
        {"no class", "1", 0, nullptr, 0},
        {"a zero byte is not in the extra string", std::string("1\0", 2), kTextClassDigits, "-", 0},
        {"empty text", "", kTextClassDigits, nullptr, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The length comes from size() and not from a search for the terminator, so the zero byte
        // in "1\0" is really tested.
        EXPECT_EQ(IsTextOfClasses(reinterpret_cast<const uint8_t*>(c.text.data()), static_cast<int32_t>(c.text.size()),
                                  c.flags, c.extra),
                  c.want);
    }
    // Null text answers 0 whatever the length says, unlike empty text, which answers 1.
    EXPECT_EQ(IsTextOfClasses(nullptr, 3, kTextClassDigits, nullptr), 0);
}

TEST(PStringUtilsTest, ByteClasses)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end. Running over the whole byte range also covers the bytes just outside each class, such
    // as 0x2F and 0x3A for digits.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(IsDigit(static_cast<uint8_t>(b)), b >= 0x30 && b <= 0x39);
        const bool forbidden = b == 13 || b == '!' || b == '/' || b == ':' || b == ';' || b == '<' || b == '>' ||
                               b == '^' || b == '&';
        EXPECT_EQ(IsForbiddenNameChar(static_cast<uint8_t>(b)), forbidden);
    }
}

TEST(PStringUtilsTest, ExportedCStringFunctions)
{
    struct Case { const char* why; std::string text; std::string reversed; std::string upper; };
    // Upper-casing leaves 0xE9 alone, as these functions know only ASCII letters. The last row has
    // 301 characters, more than a length-prefixed string could hold, to show that no such limit
    // applies here.
    const Case kCases[] = {
        {"three characters", "abc", "cba", "ABC"},
        {"four characters", "abcd", "dcba", "ABCD"},
        {"two characters are not exchanged", "ab", "ab", "AB"},
        {"one character", "a", "a", "A"},
        {"empty", "", "", ""},
        {"other bytes stay", "a{`\xE9z", "z\xE9`{a", "A{`\xE9Z"},
        {"long text", std::string(300, 'a') + "b", "b" + std::string(300, 'a'), std::string(300, 'A') + "B"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::string reversed = c.text;
        // Both functions work in place and return their argument. The length doesn't change, so
        // writing through data() keeps the std::string consistent.
        EXPECT_EQ(strrev(reversed.data()), reversed.data());
        EXPECT_EQ(reversed, c.reversed);
        std::string upper = c.text;
        EXPECT_EQ(strupr(upper.data()), upper.data());
        EXPECT_EQ(upper, c.upper);
    }
    EXPECT_EQ(strrev(nullptr), nullptr);
    EXPECT_EQ(strupr(nullptr), nullptr);
}

// ---- Host strings ----

TEST(PStringUtilsTest, PStringsOfHostStringsAreWindows1252)
{
    PMString made("previous");
    // The bytes are read as Windows-1252: 0xE9 is é, and 0x80 is the euro sign, where Latin-1
    // would have a control character. The last argument decides whether the new string is
    // translatable.
    MakePMStringFromPString(made, PStr("Caf\xE9 \x80").get(), false);
    EXPECT_EQ(made.GetUTF8String(), "Café €");
    EXPECT_FALSE(made.IsTranslatable());
    EXPECT_TRUE(MakePMStringFromPString(made, PStr("k").get(), true).IsTranslatable());

    // max limits the result in bytes, one for each character of Windows-1252. "Café €" is 9 bytes
    // of UTF-8 but only 6 here, and the three UTF-8 bytes of a character with no counterpart
    // become a single '?'.
    struct Case { const char* why; const char* utf8; int32_t max; std::string want; };
    const Case kCases[] = {
        {"platform bytes", "Café €", 255, "Caf\xE9 \x80"},
        {"cut to the maximum", "abcdef", 3, "abc"},
        {"maximum 0", "abc", 0, ""},
        {"never more than 255 bytes", "", 1000, ""},
        {"characters outside Windows-1252", "a\xE4\xB8\xAD" "b", 255, "a?b"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr out("previous");
        PMStringToPStringMax(PMString(c.utf8), out.get(), c.max);
        EXPECT_EQ(out.Text(), c.want);
    }
    // A maximum of 1000 is more than the length byte can express, so 255 takes over and the last
    // 45 of the 300 characters are dropped.
    PStr longest;
    PMStringToPStringMax(PMString(std::string(300, 'w')), longest.get(), 1000);
    EXPECT_EQ(longest.Text(), std::string(255, 'w'));
}

TEST(PStringUtilsTest, CStringToPStringViaPMStringTranslatesKeys)
{
    const PluginID plugin{0x7F0400};
    // The text contains an accented letter so that the result shows both steps: the key is looked
    // up first, and the translation is then converted to one byte per character.
    const StringTableEntry strings[] = {{"enUS", "kPStringTestKey", "Vérifier"}};
    StringTables::Get().AddTable(plugin, strings);
    PStr translated;
    CStringToPStringViaPMString("kPStringTestKey", translated.get());
    EXPECT_EQ(translated.Text(), "V\xE9rifier");
    // The tables are reached through a shared instance and outlive this test, so the entry is
    // taken out again. The texts below have no entry and pass through untranslated.
    StringTables::Get().RemoveTable(plugin);

    PStr plain;
    CStringToPStringViaPMString("na\xC3\xAFve", plain.get());
    EXPECT_EQ(plain.Text(), "na\xEFve");
    PStr cut;
    CStringToPStringViaPMString(std::string(400, 'c').c_str(), cut.get());
    EXPECT_EQ(cut.Text(), std::string(255, 'c'));
}

TEST(PStringUtilsTest, ReplaceAllInPMString)
{
    struct Case { const char* why; const char* text; const char* find; const char* replacement; const char* want; };
    // The search has to continue behind the inserted text. With "a" replaced by "aa", starting
    // again at the insertion would never finish, whereas one pass turns "aaa" into six letters.
    // Without overlap, "aa" in "aaa" matches once and leaves the last 'a', giving "ba".
    const Case kCases[] = {
        {"every occurrence", "abcabc", "bc", "x", "axax"},
        {"replacement holding the find text", "aaa", "a", "aa", "aaaaaa"},
        {"replacement equal to the find text", "a.b", ".", ".", "a.b"},
        {"removal", "a--b--", "--", "", "ab"},
        {"no occurrence", "abc", "z", "y", "abc"},
        {"empty find text replaces nothing", "abc", "", "y", "abc"},
        {"left to right without overlap", "aaa", "aa", "b", "ba"},
        {"non-ASCII", "ü ü", "ü", "ue", "ue ue"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text(c.text);
        ReplaceAllInPMString(text, PMString(c.find), PMString(c.replacement));
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
}

TEST(PStringUtilsTest, JoinPMStringsSkipsSeparatorsBeforeTheFirstText)
{
    struct Case { const char* why; std::vector<const char*> elements; const char* separator; const char* want; };
    // A separator is added only once the result has some text. In the first row the two leading
    // empty elements add nothing, "b" starts the text, the empty element adds ", " and "c" adds ",
    // c". Later empty elements therefore still show as doubled or trailing separators.
    const Case kCases[] = {
        {"empty leading elements leave no separators", {"", "", "b", "", "c"}, ", ", "b, , c"},
        {"plain", {"a", "b"}, "/", "a/b"},
        {"trailing empty element", {"a", ""}, "+", "a+"},
        {"only empty elements", {"", ""}, ",", ""},
        {"no elements", {}, ",", ""},
        {"null separator", {"a", "b"}, nullptr, "ab"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The list is built anew for each case because the call below takes it by move.
        std::vector<PMString> elements;
        for (const char* e : c.elements) elements.emplace_back(e);
        EXPECT_EQ(JoinPMStrings(std::move(elements), c.separator).GetUTF8String(), c.want);
    }
}

TEST(PStringUtilsTest, TrimPMStringLineEnds)
{
    // Mode 0 trims the front, 1 the end and 2 both; 3 removes codes up to 32 at any position. In
    // modes 0 to 2 a tab counts as a line end but a space doesn't, so "\tx \r\n" in mode 2 loses
    // one character in front and two behind, and the space before the CR stops the trimming.
    struct Case { const char* why; const char* text; int mode; int32_t removed; const char* want; };
    const Case kCases[] = {
        {"both ends, spaces kept", "\tx \r\n", 2, 3, "x "},
        {"trailing only", "\tx\r\n", 1, 2, "\tx"},
        {"leading only", "\r\n\tx\t", 0, 3, "x\t"},
        {"spaces are not line ends", " x ", 2, 0, " x "},
        {"mode 3 removes every code up to 32 anywhere", " a\tb\x01" "c ", 3, 4, "abc"},
        {"mode 3 keeps no-break spaces", "a\xC2\xA0" "b", 3, 0, "a\xC2\xA0" "b"},
        {"other modes remove nothing", "\tx\t", 4, 0, "\tx\t"},
        {"negative mode removes nothing", "\tx\t", -1, 0, "\tx\t"},
        {"only line ends", "\r\n\t", 2, 3, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text(c.text);
        // The call returns the number of characters removed, so 0 also tells a caller that the
        // text is unchanged.
        EXPECT_EQ(TrimPMStringLineEnds(text, c.mode), c.removed);
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
}

TEST(PStringUtilsTest, CompareStringsNoCaseLess)
{
    // Lower-cased code units compared one by one.
    struct Case { const char* a; const char* b; bool less; };
    // Texts that differ only in case are not less in either direction, which a sort needs in order
    // to treat them as equivalent. Order follows code values and not a dictionary: 'z' (0x7A)
    // comes before é (0xE9), so "zebra" sorts ahead of the accented word.
    const Case kCases[] = {
        {"apple", "Banana", true},
        {"Banana", "apple", false},
        {"ABC", "abc", false},
        {"abc", "ABC", false},
        {"ab", "ABC", true},
        {"ABC", "ab", false},
        {"", "a", true},
        {"[", "Z", true},  // '[' 0x5B before 'z' 0x7A once 'Z' is folded; unfolded 'Z' 0x5A would sort first
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
        {"zebra", "\xC3\x89t\xC3\xA9", true},
    };
    for (const Case& r : kCases) {
        SCOPED_TRACE(std::string(r.a) + " < " + r.b);
        EXPECT_EQ(CompareStringsNoCaseLess(PMString(r.a), PMString(r.b)), r.less);
    }
}

// ---- UTF-8 and wide text ----

TEST(PStringUtilsTest, PMStringToUTF8PStringReportsCuts)
{
    // size includes the length byte, so size 4 holds three text bytes, and anything above 256 is
    // held to 255. The answer is 0 when the whole text fitted and 0xFFFF when bytes were lost.
    struct Case { const char* why; std::string utf8; int32_t size; std::string want; uint16_t answer; };
    const Case kCases[] = {
        {"fits", "caf\xC3\xA9", 256, "caf\xC3\xA9", 0},
        {"exactly size - 1 bytes", "abc", 4, "abc", 0},
        {"cut", "abcd", 4, "abc", 0xFFFF},
        {"cut inside a character", "a\xC3\xA9", 3, "a\xC3", 0xFFFF},
        {"never more than 255 bytes", std::string(300, 'u'), 1000, std::string(255, 'u'), 0xFFFF},
        {"size 1 holds only the length", "a", 1, "", 0xFFFF},
        {"empty", "", 256, "", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr out("previous");
        EXPECT_EQ(PMStringToUTF8PString(PMString(c.utf8), out.get(), c.size), c.answer);
        EXPECT_EQ(out.Text(), c.want);

        // Only an uncut text can be expected to come back unchanged. A cut may leave half a
        // character, as in "a\xC3", where the second byte of é didn't fit.
        PMString back("previous");
        UTF8PStringToPMString(back, PStr(c.want).get());
        if (c.answer == 0) { EXPECT_EQ(back.GetUTF8String(), c.utf8); }
    }
}

TEST(PStringUtilsTest, PMStringToUTF8CStringAlwaysTerminates)
{
    // want describes the whole buffer, including the zeros behind the text. Unlike the
    // length-prefixed variant, this function never keeps part of a character: with size 4, "ab"
    // and a four-byte character leave room for just one of its bytes, so that byte is dropped and
    // the buffer is "ab" and two zeros.
    struct Case { const char* why; std::string utf8; int32_t size; std::string want; bool fits; };
    const Case kCases[] = {
        {"shorter text is padded with zeros", "ab", 6, std::string("ab\0\0\0\0", 6), true},
        {"text of size - 1 bytes", "abcde", 6, std::string("abcde\0", 6), true},
        {"text of exactly size bytes is cut and terminated", "abcdef", 6, std::string("abcde\0", 6), false},
        {"longer text is cut and terminated", "abcdefgh", 6, std::string("abcde\0", 6), false},
        {"UTF-8 bytes", "\xC3\xA9", 4, std::string("\xC3\xA9\0\0", 4), true},
        {"a two-byte character that would be split is left out whole", "a\xC3\xA9", 3, std::string("a\0\0", 3), false},
        {"a four-byte character cut after its first byte", "ab\xF0\x9F\x98\x80", 4, std::string("ab\0\0", 4), false},
        {"a character ending at the cut is kept", "\xE2\x82\xAC" "x", 4, std::string("\xE2\x82\xAC\0", 4), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The buffer is exactly size bytes of 'z', so any byte that isn't padded shows up in the
        // comparison.
        std::string buffer(static_cast<size_t>(c.size), 'z');
        EXPECT_EQ(PMStringToUTF8CString(PMString(c.utf8), buffer.data(), c.size), c.fits);
        EXPECT_EQ(buffer, c.want);
    }
    EXPECT_FALSE(PMStringToUTF8CString(PMString("a"), nullptr, 4));
}

TEST(PStringUtilsTest, UTF8Conversions)
{
    // The last character takes two UTF-16 code units. It has to be counted as one pair with 4
    // bytes; two separately counted halves would give 3 each.
    EXPECT_EQ(GetUTF8Length(PMString("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")), 1 + 2 + 3 + 4);
    EXPECT_EQ(GetUTF8Length(PMString()), 0);

    PMString fromString;
    UTF8StringToPMString(std::string("\xC3\xBC" "ber"), fromString);
    EXPECT_EQ(fromString.GetUTF16(), u"über");
    // A null source leaves the target alone instead of emptying it.
    PMString fromCString("keep");
    UTF8CStringToPMString(nullptr, fromCString);
    EXPECT_EQ(fromCString.GetUTF8String(), "keep");
    UTF8CStringToPMString("\xE2\x82\xAC", fromCString);
    EXPECT_EQ(fromCString.GetUTF16(), u"€");

    // The overlong row spells '/' in two bytes. UTF-8 allows only the shortest form, so it must be
    // refused, or a slash could enter a path without being seen as one.
    struct Case { const char* why; std::string utf8; bool valid; };
    const Case kCases[] = {
        {"path", "/tmp/Caf\xC3\xA9/data.txt", true},
        {"Windows-1252 byte", "/tmp/Caf\xE9", false},
        {"cut sequence", "/tmp/\xE2\x82", false},
        {"overlong slash", "/tmp\xC0\xAF", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WideString wide(u"previous");
        EXPECT_EQ(UTF8ToWideString(wide, c.utf8), c.valid);
        std::string back = "previous";
        // This succeeds for refused input as well, because the failed conversion has emptied wide
        // and empty text converts without error.
        EXPECT_EQ(WideStringToUTF8(back, wide), true);
        EXPECT_EQ(back, c.valid ? c.utf8 : std::string());
    }
    std::string out = "previous";
    // Half a surrogate pair has no UTF-8 form. The valid 'a' in front isn't kept either: failure
    // leaves the output empty, not partly filled.
    EXPECT_FALSE(WideStringToUTF8(out, WideString(std::u16string{u'a', char16_t(0xD800)})));
    EXPECT_TRUE(out.empty());
}

TEST(PStringUtilsTest, ComposeAccentedLetters)
{
    // Letter and mark are replaced in place: "e" and the two bytes of U+0301 become the two bytes
    // of é, so each composed letter saves one byte. Only letters in the function's own table
    // change; i with tilde has a precomposed form in Unicode but stays as it is.
    struct Case { const char* why; std::string text; std::string want; };
    // Expected letters from Unicode canonical composition (UnicodeData.txt decompositions).
    const Case kCases[] = {
        {"e acute", "e\xCC\x81", "\xC3\xA9"},
        {"x with acute has no precomposed letter", "x\xCC\x81", "x\xCC\x81"},
        {"A grave", "A\xCC\x80", "\xC3\x80"},
        {"u circumflex", "u\xCC\x82", "\xC3\xBB"},
        {"N tilde", "N\xCC\x83", "\xC3\x91"},
        {"O diaeresis", "O\xCC\x88", "\xC3\x96"},
        {"Y diaeresis is U+0178", "Y\xCC\x88", "\xC5\xB8"},
        {"y diaeresis", "y\xCC\x88", "\xC3\xBF"},
        {"a ring above", "a\xCC\x8A", "\xC3\xA5"},
        {"C cedilla", "C\xCC\xA7", "\xC3\x87"},
        {"i tilde is not in the table", "i\xCC\x83", "i\xCC\x83"},
        {"in a word", "Re\xCC\x81sume\xCC\x81", "R\xC3\xA9sum\xC3\xA9"},
        // The text goes back through a host string, which takes an incomplete sequence for U+FFFD.
        {"mark cut off by the end", "e\xCC", "e\xEF\xBF\xBD"},
        {"precomposed text stays", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"empty", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PStr s(c.text);
        ComposeAccentedLetters(s.get());
        EXPECT_EQ(s.Text(), c.want);
    }

    // 85 decomposed letters (255 bytes) become 170 bytes.
    std::string decomposed;
    std::string composed;
    for (int i = 0; i < 85; ++i) {
        decomposed += "o\xCC\x88";
        composed += "\xC3\xB6";
    }
    // This is the fullest buffer possible and each letter in it changes, so the length byte has to
    // drop from 255 to 170 with no letter missed on the way.
    PStr longest(decomposed);
    ComposeAccentedLetters(longest.get());
    EXPECT_EQ(longest.Text(), composed);
}

// ---- Text blocks (memory of the session's memory service) ----

class BlockTextTest : public SessionMemoryFixture {
protected:

    // The block is exactly as long as the text and has no terminator, so its length must be
    // carried alongside. The caller disposes of it; for empty text there is nothing to copy, and
    // the result may be null.
    Ptr MakeBlock(std::string_view text)
    {
        const Ptr block = MemNewPtr(static_cast<uint32_t>(text.size()));
        if (block && !text.empty()) std::memcpy(block, text.data(), text.size());
        return block;
    }
    static std::string Text(Ptr block, int32_t length) { return std::string(block, static_cast<size_t>(length)); }
    // Call this after MakeBlock and directly before the function under test, otherwise the failure
    // hits the test's own allocation.
    void FailNextAllocation() { Faults().FailAllocation(1, false); }
};

TEST_F(BlockTextTest, TrimBlockSpaces)
{
    // newBlock false demands that the original pointer comes back, meaning no needless copy is
    // made. Text of nothing but spaces belongs to that group: it is left whole and not trimmed to
    // nothing.
    struct Case { const char* why; std::string text; std::string want; bool newBlock; };
    const Case kCases[] = {
        {"outer spaces", "  ab ", "ab", true},
        {"leading only", " ab", "ab", true},
        {"only spaces stay", "   ", "   ", false},
        {"no outer spaces", "a b", "a b", false},
        {"tabs are not trimmed", "\tab\t", "\tab\t", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr block = MakeBlock(c.text);
        ASSERT_NE(block, nullptr);
        const Ptr before = block;
        int32_t length = static_cast<int32_t>(c.text.size());
        // Block and length are passed by address because both may be replaced. Afterwards the old
        // pointer may be stale, so before is only compared and never read through.
        TrimBlockSpaces(&block, &length);
        EXPECT_EQ(Text(block, length), c.want);
        // The block must shrink with the text, so its size always agrees with the length handed
        // back.
        EXPECT_EQ(MemGetPtrSize(block), length);
        if (!c.newBlock) { EXPECT_EQ(block, before); }
        MemDisposePtr(block);
    }

    // A null block with length 0 is a valid empty text and stays null.
    Ptr empty = nullptr;
    int32_t emptyLength = 0;
    TrimBlockSpaces(&empty, &emptyLength);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(emptyLength, 0);
}

TEST_F(BlockTextTest, TrimBlockSpacesKeepsTheTextWhenNoBlockCanBeMade)
{
    Ptr block = MakeBlock(" ab ");
    ASSERT_NE(block, nullptr);
    const Ptr before = block;
    int32_t length = 4;
    FailNextAllocation();
    // Without memory for the shorter copy, the block, its contents and its length stay as they
    // were, spaces included. The caller still owns the block and disposes of it as usual.
    TrimBlockSpaces(&block, &length);
    EXPECT_EQ(block, before);
    EXPECT_EQ(Text(block, length), " ab ");
    MemDisposePtr(block);
}

TEST_F(BlockTextTest, PadBlockText)
{
    // target is the final length, not the number of fill characters: "42" with target 5 gets three
    // zeros. right set to 1 puts the text at the right with the fill in front, 0 puts the fill
    // behind. Longer text is never cut.
    struct Case { const char* why; std::string text; int16_t target; char fill; int16_t right; std::string want; };
    const Case kCases[] = {
        {"right-aligned", "42", 5, '0', 1, "00042"},
        {"left-aligned", "42", 5, '0', 0, "42000"},
        {"text as long as the target stays", "12345", 5, '0', 1, "12345"},
        {"longer text stays", "123456", 5, '0', 1, "123456"},
        {"target 0 leaves the text", "42", 0, '0', 1, "42"},
        {"negative target leaves the text", "42", -3, '0', 1, "42"},
        {"empty text becomes the fill", "", 3, '*', 0, "***"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Ptr block = MakeBlock(c.text);
        int32_t length = static_cast<int32_t>(c.text.size());
        PadBlockText(&block, &length, c.target, c.fill, c.right);
        EXPECT_EQ(Text(block, length), c.want);
        // Empty text may start without a block, so the size is compared only if there is one.
        if (block) { EXPECT_EQ(MemGetPtrSize(block), length); }
        MemDisposePtr(block);
    }
}

TEST_F(BlockTextTest, PadBlockTextKeepsTheTextWhenNoBlockCanBeMade)
{
    Ptr block = MakeBlock("42");
    ASSERT_NE(block, nullptr);
    int32_t length = 2;
    FailNextAllocation();
    PadBlockText(&block, &length, 5, '0', 1);
    // The length must not move to 5 when the allocation fails, since the block still holds only
    // two bytes and a reader would run past its end.
    EXPECT_EQ(length, 2);
    EXPECT_EQ(Text(block, length), "42");
    MemDisposePtr(block);
}

}  // namespace

}  // namespace PStringUtilsTestFile
