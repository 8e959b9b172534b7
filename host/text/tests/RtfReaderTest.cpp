// The RTF reader: paragraphs, character formatting, the font table, characters by code and by byte, groups,
// skipped destinations, its limits, and the import into a story.
#include <gtest/gtest.h>

#include "TextRunsText.h"

#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/RtfReader.h"

namespace RtfReaderTestFile {

namespace {

using texttest::Runs;

// Expected texts are written as UTF-8 bytes, while the parser gives UTF-16.
std::string Utf8(const std::u16string& text) { return PMString(text).GetUTF8String(); }

TEST(RtfReaderTest, ReadsTextFormattingAndGroups)
{
    struct Case {
        const char* why;
        std::string bytes;
        const char* text;
        const char* characters;
        const char* paragraphs;
    };
    // Expected values worked out by hand from the RTF rules: \fs counts half points, \par ends a paragraph, a
    // group's formatting ends with the group, the space after a control word belongs to it.
    const Case cases[] = {
        {"plain words and a paragraph", "{\\rtf1\\ansi Hello\\par World}", "Hello\rWorld", "0+11{}", "0+11{}"},
        {"bold, italic and both; \\b0 ends bold", "{\\rtf1 \\b a\\i b\\b0 c\\i0 d}", "abcd",
         "0+1{style=Bold} 1+1{style=Bold Italic} 2+1{style=Italic} 3+1{}", "0+4{}"},
        {"formatting inside a group ends with it", "{\\rtf1 a{\\ul\\fs21 b}c}", "abc", "0+1{} 1+1{size=10.5,22568=1} 2+1{}",
         "0+3{}"},
        {"the font table names the family; \\plain resets", "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}\\f1\\fs24 x\\plain y}",
         "xy", "0+1{size=12,family=Times New Roman} 1+1{}", "0+2{}"},
        {"a font table without inner groups", "{\\rtf1{\\fonttbl\\f0 Helvetica;\\f2 Courier;}\\f2 m}", "m", "0+1{family=Courier}", "0+1{}"},
        {"\\u with its fallback skipped, \\uc changes the count, \\' bytes are Windows-1252",
         "{\\rtf1 \\u8226?a\\uc2\\u-3913\\'3f\\'3fb\\'e9\\'80}", "\xE2\x80\xA2" "a\xEF\x82\xB7" "b\xC3\xA9\xE2\x82\xAC", "0+6{}", "0+6{}"},
        {"escaped braces and backslash, special characters",
         "{\\rtf1 \\{x\\}\\\\\\tab\\~\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\line}",
         "{x}\\\t\xC2\xA0\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D\n", "0+14{}", "0+14{}"},
        {"skipped destinations: colour table, style sheet, information, \\* groups, pictures",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
         "{\\*\\generator W 1.0;}{\\pict\\pngblip 89504e47}a{\\*\\unknown{nested}text}b}",
         "ab", "0+2{}", "0+2{}"},
        {"alignment holds for the paragraph; \\pard resets it", "{\\rtf1\\qc one\\par\\pard\\qr two\\par\\pard three}",
         "one\rtwo\rthree", "0+13{}", "0+4{align=1} 4+4{align=2} 8+5{}"},
        {"line ends in the file are not text; \\bin data is skipped", "{\\rtf1 a\r\nb{\\bin3 {}}c}", "abc", "0+3{}", "0+3{}"},
        {"a file cut short keeps what was read", "{\\rtf1 abc{\\b d", "abcd", "0+3{} 3+1{style=Bold}", "0+4{}"},
        {"cut short inside the font table (a fuzz find)", "{\\rtf1 ab{\\fonttbl{\\f0 Arial\\par x}", "ab", "0+2{}", "0+2{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made anew for each case, so that text or runs of one case cannot show up in the next.
        TaggedText::Parsed parsed;
        std::string error;
        ASSERT_TRUE(Rtf::Parse(c.bytes, parsed, error)) << error;
        EXPECT_TRUE(Rtf::CanRead(c.bytes));
        // The parsed text has no paragraph end added after its last paragraph: "Hello\par World"
        // gives 11 characters. The final return appears only in the imported story.
        EXPECT_EQ(Utf8(parsed.text), c.text);
        EXPECT_EQ(Runs(parsed.characterRuns), c.characters);
        EXPECT_EQ(Runs(parsed.paragraphRuns), c.paragraphs);
    }
}

// Each case passes one limit or breaks one rule, and the message must name it, so an input refused
// for another reason fails the test.
TEST(RtfReaderTest, RefusesWhatIsNotRtfOrPastItsLimits)
{
    struct Case {
        const char* why;
        std::string bytes;
        // A part of the message; the words around it may change.
        const char* message;
    };
    const Case cases[] = {
        {"not RTF", "Hello", "do not begin"},
        {"Tagged Text is not RTF", "<ASCII-WIN>\r\nHello", "do not begin"},
        {"a \\' without two hexadecimal digits", "{\\rtf1 a\\'4", "hexadecimal"},
        {"a \\' with a letter that is no digit", "{\\rtf1 a\\'zz}", "hexadecimal"},
        {"groups nested past the limit", "{\\rtf1 " + std::string(1025, '{'), "nested deeper than 1024"},
        {"a control word of 33 letters", "{\\rtf1 \\" + std::string(33, 'a') + " x}", "longer than 32 letters"},
        {"a parameter of 11 digits", "{\\rtf1 \\fs12345678901 x}", "longer than 10 digits"},
        {"a \\u character beyond 16 bits", "{\\rtf1 \\u70000 x}", "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TaggedText::Parsed parsed;
        std::string error;
        EXPECT_FALSE(Rtf::Parse(c.bytes, parsed, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // At the limits themselves the reader still reads.
    TaggedText::Parsed parsed;
    std::string error;
    // With the outer brace this opens 1 + 1023 = 1024 groups, the deepest allowed. They are left
    // open on purpose: a file cut short still reads.
    EXPECT_TRUE(Rtf::Parse("{\\rtf1 " + std::string(1023, '{') + "x", parsed, error)) << error;
    // A word of 32 letters that the reader does not know is passed over, and a parameter of 10
    // digits is still taken.
    EXPECT_TRUE(Rtf::Parse("{\\rtf1 \\" + std::string(32, 'a') + " \\fs1234567890 x}", parsed, error)) << error;
}

// The parser tests above need no document; importing runs commands, so it needs the fixture's
// session.
class RtfImportTest : public DocumentFixture {};

TEST_F(RtfImportTest, ImportMakesAStoryInOneUndoStep)
{
    DocumentBuilder b;
    UIDRef story;
    std::string error;
    // \fs20 is 20 half points, so size 10. "Head" is bold at 0+4, the paragraph end and "body"
    // follow at 4+5 without bold, and the return that closes the story stands at 9+1 with no
    // attributes.
    ASSERT_EQ(Rtf::Import(b.Document(), "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\qc\\f0\\fs20\\b Head\\b0\\par body}", &story, &error),
              kSuccess) << error;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "Head\rbody\r");
    EXPECT_EQ(Runs(model->GetCharacterRuns()), "0+4{style=Bold,size=10,family=Arial} 4+5{size=10,family=Arial} 9+1{}");
    // The attributes are put into a run of start 0 and length 0 only so that the same printer can
    // show them; the 0+0 says nothing about the paragraph.
    EXPECT_EQ(Runs({{0, 0, model->GetParagraphAttributes(0)}}), "0+0{align=1}");
    // Text, character and paragraph formatting arrive together, so one undo must take the whole
    // import back.
    EXPECT_EQ(Processor()->GetUndoNames().size(), 1u);
    EXPECT_EQ(Rtf::Import(b.Document(), "{\\rtf1 \\'q", &story, &error), kInvalidCommandDataError);
    EXPECT_NE(error.find("hexadecimal"), std::string::npos);
}

}  // namespace

}  // namespace RtfReaderTestFile
