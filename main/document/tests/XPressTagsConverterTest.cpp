// XPress Tags to Tagged Text: the conversions of every tag family, the line-feed rule, text cut short, and the
// bounded output and name scratch areas.
#include "main/document/XPressTagsConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace XPressTagsConverterTestFile {

namespace {

// The text is cut to the length the converter reported, so it can be compared directly even when
// the conversion stopped early.
struct Converted {
    int16_t status;
    std::string text;
};

// Runs one conversion and checks the rules that hold whatever the input: nothing is written behind
// the capacity, and the reported length lies between 0 and the capacity. The defaults keep line
// feeds and leave ample room, so that a test names just what it is about.
Converted Convert(const std::string& input, bool keepLineFeeds = true, int32_t capacity = 4096)
{
    std::vector<uint8_t> output(static_cast<size_t>(capacity) + 16, 0xEE);  // a guard after the capacity
    // Starts below the permitted range, so a converter that returns without setting the length
    // fails the check.
    int32_t length = -1;
    const int16_t status = ConvertXPressTagsToTaggedText(reinterpret_cast<const uint8_t*>(input.data()),
                                                         static_cast<int32_t>(input.size()), output.data(), capacity,
                                                         length, keepLineFeeds);
    for (size_t i = static_cast<size_t>(capacity); i < output.size(); ++i)
        EXPECT_EQ(output[i], 0xEE) << "a byte was written past the buffer at " << i;
    EXPECT_GE(length, 0);
    EXPECT_LE(length, capacity);
    // A failed EXPECT does not stop the function. Without the lower limit of 0, a negative length
    // would turn into a huge size here.
    return {status, std::string(reinterpret_cast<const char*>(output.data()), static_cast<size_t>(std::max(length, 0)))};
}

// The rows about type styles rest on one rule: a change of bold or italic first writes the reset
// "<ct:>", then the full name of what is now on. For "<B>a<I>b<B>c" that gives Bold, Bold Italic
// and Italic in turn. Closing bold while it is off still writes the reset, whereas closing
// underline while it is off writes nothing.
TEST(XPressTagsConverterTest, ConvertsTheWorkedExamples)
{
    // A name after an at sign is held back until a colon confirms it. If the text ends, a full
    // stop or another at sign comes, or 65 bytes pass first, the held bytes come out as plain
    // text. So "@a@b:c" gives "@a" as text and a style for "b".
    struct Case {
        const char* why;
        std::string input;
        std::string want;
    };
    // Rows from the worked examples of the conversion rules, the rest worked out by hand from the same rules.
    const Case cases[] = {
        {"empty input", "", ""},
        {"plain text passes unchanged", "Dear customer, 100% sure.", "Dear customer, 100% sure."},
        {"a paragraph style sheet", "@Head:Title", "<pstyle:Head>Title"},
        {"a full stop ends the scan: no style", "@Head.x:Title", "@Head.x:Title"},
        {"64 bytes before the colon make a style", "@" + std::string(64, 'n') + ":x", "<pstyle:" + std::string(64, 'n') + ">x"},
        {"65 bytes before the colon: the at sign is itself", "@" + std::string(65, 'n') + ":x", "@" + std::string(65, 'n') + ":x"},
        {"an at sign without a colon", "mail@example", "mail@example"},
        {"both styles reset", "@:x", "<cstyle:><pstyle:>x"},
        {"the normal paragraph style", "@$:x", "<pstyle:NormalParagraphStyle>x"},
        {"an empty style sheet name", "@:", "<cstyle:><pstyle:>"},
        {"character style sheets", "<@Emph>word<@$p>", "<cstyle:Emph>word<cstyle:$p>"},
        {"an at sign inside a character style sheet name", "<@a@b>x", "<cstyle:a@b>x"},
        {"a character style sheet name ended by a colon", "<@Emph:word", "<cstyle:Emph>word"},
        {"a character style sheet cut short is text", "<@Emph", "@Emph"},
        {"a paragraph style sheet cut short is text", "x@Head", "x@Head"},
        {"a pending paragraph style before a character style is text", "@Hd<@E>x:", "@Hd<cstyle:E>x:"},
        {"a second at sign writes the first name as text", "@a@b:c", "@a<pstyle:b>c"},
        {"a font", "<f\"Times\">x", "<cFont:Times>x"},
        {"a font in curly quotes", "<f\xD2Times\xD3>x", "<cFont:Times>x"},
        {"a size", "<z12>", "<cSize:12>"},
        {"a colour", "<c\"Red\">", "<cColor:Red>"},
        {"a font cut short", "<f\"Times\"", "<cFont:Times\""},
        {"a letter tag without a quote is text", "<fx><cy>", "<fx><cy>"},
        {"type styles combine", "<B>a<I>b<B>c<P>", "<ct:><ct:Bold>a<ct:><ct:Bold Italic>b<ct:><ct:Italic>c<ct:>"},
        {"closing forms only turn off", "</B>a</b><i>b</I>", "<ct:>a<ct:><ct:><ct:Italic>b<ct:>"},
        {"bold closed under italic", "<I><B>x</B>", "<ct:><ct:Italic><ct:><ct:Bold Italic>x<ct:><ct:Italic>"},
        {"underline", "<U>x<U>", "<cu:1>x<cu:>"},
        {"a closing underline while off writes nothing", "</U>", ""},
        {"lower-case underline and its closing form", "<u>x</u>", "<cu:1>x<cu:>"},
        {"toggles", "<+>a<+><V>b<V><->c<->", "<cp:Superscript>a<cp:><cp:Superscript>b<cp:><cp:Subscript>c<cp:>"},
        {"strike and case toggles", "</>a</><K>b<K><H>c<H>", "<cstrike:1>a<cstrike:><ccase:All Caps>b<ccase:><ccase:Small Caps>c<ccase:>"},
        {"plain ends every style", "<U></><K><+><B>x<P>y",
         "<cu:1><cstrike:1><ccase:All Caps><cp:Superscript><ct:><ct:Bold>x<cp:><ct:><cu:><cstrike:><ccase:>y"},
        {"plain clears the flags: the next bold turns on", "<B><P><B>", "<ct:><ct:Bold><ct:><ct:><ct:Bold>"},
        {"lower-case p is not plain", "<p>", "<p>"},
        {"alignment", "<*L><*R><*C><*J>", "<pta:><pta:Left><pta:><pta:Right><pta:><pta:Center><pta:><pta:JustifyLeft>"},
        {"special characters", "<\\n><\\#13><#13><\\#9><#9><\\s><\\p><\\e><\\m><\\{><\\^><\\$><\\#><\\f><\\8><\\[><\\o><\\-><\\h><\\_><\\a>",
         "<0x000A><0x000D><0x000D>\t\t<0x0020><0x0020><0x2002><0x2003><0x200A><0x2006><0x2005><0x2004><0x2001><0x2007>"
         "<0x2009><0x3000><0x002D><0x00AD><0x2014><0x2013>"},
        {"the version header vanishes with its line end", "<v1.70><e1>\r\nText", "Text"},
        {"the version header with a lone line feed", "<v1.70><e1>\nText", "Text"},
        {"the version header at the end", "<v1.70><e1>", ""},
        {"a bracket passage", "<!note>", "[!note]"},
        {"the bracket end", "<!!>", "[!!]"},
        {"in a bracket passage paragraph style sheets are character styles", "<!x>@S:y<P>@T:z",
         "[!x]<cstyle:S>y<ct:><pstyle:T>z"},
        {"the bracket end ends it too", "<!x><!!>@S:", "[!x][!!]<pstyle:S>"},
        {"a backslash makes the next byte literal", "\\<B>", "<B>"},
        {"an escaped at sign and colon", "a\\@b\\:c", "a@b:c"},
        {"a final backslash is itself", "x\\", "x\\"},
        {"an unknown tag is text", "<Q>and <", "<Q>and <"},
        {"a greater-than sign in text", "a > b", "a > b"},
        {"line feeds are kept when asked", "a\nb\r\nc", "a\nb\r\nc"},
        {"Tagged Text passes almost unchanged", "<cTypeface:Bold>x<cTypeface:>", "<cTypeface:Bold>x<cTypeface:>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row is a conversion of its own and expects to begin with all toggles off and no
        // bracket passage open.
        const Converted got = Convert(c.input);
        // Cut-short styles, unknown tags and stray signs count as converted too: they pass through
        // as text and are not reported as errors.
        EXPECT_EQ(got.status, kXPressTagsConverted);
        EXPECT_EQ(got.text, c.want);
    }
}

TEST(XPressTagsConverterTest, LineFeedsBecomeCarriageReturnsUnlessKept)
{
    struct Case {
        std::string input;
        std::string want;
    };
    // A carriage return and line feed pair becomes one return, so the number of paragraphs is
    // kept: two pairs in a row give two returns, as two lone line feeds do.
    const Case cases[] = {
        {"a\nb", "a\rb"},
        {"a\r\nb", "a\rb"},
        {"a\rb", "a\rb"},
        {"\n\n", "\r\r"},
        {"a\r\n\r\nb", "a\r\rb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Convert(c.input, false).text, c.want);
        // With line feeds kept the input is its own expected output, since these rows contain no
        // tags.
        EXPECT_EQ(Convert(c.input, true).text, c.input);
    }
}

TEST(XPressTagsConverterTest, OutgrowingTheBuffersIsAnErrorNeverAnOverflow)
{
    // "@:" writes 18 bytes for 2: at the exact size it fits, one byte less stops at the last whole step.
    EXPECT_EQ(Convert("@:", true, 18).status, kXPressTagsConverted);
    // One "x" and the 18 bytes need 19. The "x" is already out, the pair is not begun, and the
    // length counts the one byte that was written.
    const Converted short1 = Convert("x@:", true, 18);
    EXPECT_EQ(short1.status, kXPressTagsOutputFull);
    EXPECT_EQ(short1.text, "x");
    EXPECT_EQ(Convert("abc", true, 2).status, kXPressTagsOutputFull);
    EXPECT_EQ(Convert("abc", true, 0).status, kXPressTagsOutputFull);
    // A capacity of 0 is no error in itself: empty input needs no room, while "abc" just above
    // does.
    EXPECT_EQ(Convert("", true, 0).status, kXPressTagsConverted);
    // The caller's fixed buffer: a text of many "@:" outgrows 40,000 bytes.
    std::string many;
    // 3000 pairs would need 54,000 bytes.
    for (int i = 0; i < 3000; ++i) many += "@:";
    const Converted big = Convert(many, true, kXPressTagsReplaceBufferSize);
    EXPECT_EQ(big.status, kXPressTagsOutputFull);
    // 2222 whole steps of 18 bytes make 39,996, and the next one would pass 40,000. A length that
    // divides by 18 shows that no tag pair was cut in the middle.
    EXPECT_EQ(big.text.size() % 18, 0u);

    // Style sheet names of up to 254 bytes are staged; a longer one is refused.
    const std::string name254(254, 'n');
    EXPECT_EQ(Convert("<@" + name254 + ">").text, "<cstyle:" + name254 + ">");
    // One more "n" makes 255 bytes. The limit applies whichever sign ends the name, the closing
    // bracket here or the colon in the next line.
    EXPECT_EQ(Convert("<@" + name254 + "n>").status, kXPressTagsNameTooLong);
    EXPECT_EQ(Convert("<@" + name254 + "n:").status, kXPressTagsNameTooLong);
    // Cut short, a long name is text and needs no staging.
    EXPECT_EQ(Convert("<@" + name254 + "nn").text, "@" + name254 + "nn");
}

}  // namespace

}  // namespace XPressTagsConverterTestFile
