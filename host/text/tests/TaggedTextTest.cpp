// Tagged Text: headers and encodings, tags in both forms, escapes and character codes, custom attributes,
// malformed input, import into a story (one undo step) and the round trip story -> Tagged Text -> story.
#include <gtest/gtest.h>

#include "TextRunsText.h"

#include "host/doc/IDataBase.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace TaggedTextTestFile {

namespace {

constexpr ClassID kTagAttr = texttest::kPluginAttr;
using texttest::Runs;

std::string Utf8(const std::u16string& text) { return PMString(text).GetUTF8String(); }

class TaggedTextTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The attribute gets a long tag, "DataTag", and a short one, "dt"; the tests read both and
        // expect the writer to use the short one when short tags are asked for.
        TaggedText::RegisterCustomAttribute({kTagAttr, "DataTag", "dt", false});
    }
    void TearDown() override
    {
        // The registration is made through a static call, not on a document, so it is taken back
        // here by its ID before the next test registers it again.
        TaggedText::UnregisterCustomAttribute(kTagAttr);
        DocumentFixture::TearDown();
    }
};

TEST_F(TaggedTextTest, ReadsTagsInBothFormsWithEscapesAndCodes)
{
    struct Case {
        const char* name;
        // A std::string and not a C string, since the UTF-16 bytes contain zeros.
        std::string bytes;
        const char* text;
        // Runs are shown as start+length{overrides}, counted in characters of the parsed text, so
        // tags and line-end pairs do not count as they stand in the bytes.
        const char* characters;
        const char* paragraphs;
    };
    // An empty tag ends an override: after <cs:12>Big<cs:> the space is the plain run 3+1. That
    // differs from a tag with a default value: <cp:Normal> leaves position=0 on the run, <cp:>
    // leaves nothing. A carriage return and line feed together make one paragraph end, which is
    // why four letters and three line ends count 7. Bytes beyond ASCII are taken as UTF-8 where
    // they form it, whatever the header says, and by the header's code page otherwise. The UTF-16
    // case gives its length, 34, because a C string would stop at the first zero byte.
    const Case cases[] = {
        {"plain text after the prologue lines", "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\nHello",
         "Hello", "0+5{}", "0+5{}"},
        {"short and long character tags, an empty tag ends the override",
         "<ASCII-WIN>\n<cs:12>Big<cs:> <cFont:Serif><ct:Bold>bold<cTypeface:>", "Big bold", "0+3{size=12} 3+1{} 4+4{style=Bold,family=Serif}",
         "0+8{}"},
        {"paragraph style and alignment hold for the paragraphs that follow",
         "<ASCII-WIN>\r\n<pstyle:Head><pta:Center>One\r\nTwo\r\n<ParaStyle:NormalParagraphStyle><pTextAlignment:Left>Three",
         "One\rTwo\rThree", "0+13{}", "0+8{align=1,pstyle=Head} 8+5{align=0,pstyle=}"},
        {"escapes, character codes and a colour with escaped equals signs",
         "<ASCII-WIN>\r\n<cc:C\\=0 M\\=100>a\\<b\\>c\\\\<0x00E9><0x2022>", "a<b>c\\\xC3\xA9\xE2\x80\xA2", "0+8{colour=C=0 M=100}", "0+8{}"},
        {"line ends of every kind end paragraphs", "<ASCII-MAC>\ra\rb\nc\r\nd", "a\rb\rc\rd", "0+7{}", "0+7{}"},
        {"Windows-1252 and Mac Roman bytes", "<ASCII-WIN>\r\ncaf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC", "0+6{}", "0+6{}"},
        {"Mac Roman", "<ASCII-MAC>\rcaf\x8E", "caf\xC3\xA9", "0+4{}", "0+4{}"},
        {"bytes beyond ASCII that form UTF-8 read as UTF-8", "<ASCII-WIN>\r\ncaf\xC3\xA9 \xE2\x80\xA2", "caf\xC3\xA9 \xE2\x80\xA2", "0+6{}", "0+6{}"},
        {"a plug-in's custom attribute by its short and long tag",
         "<ASCII-WIN>\r\n<dt:T_K_F_V_0_001FA0>x<dt:>y<DataTag:a\\_b>z", "xyz", "0+1{tag=T_K_F_V_0_001FA0} 1+1{} 2+1{tag=a_b}", "0+3{}"},
        {"kerning and position by their short and long tags, the position by its name",
         "<ASCII-WIN>\r\n<ck:-50>A<ck:>V<cp:Superscript>2<cPosition:Subscript>3<cp:Normal>x<cp:><cKerning:25>z",
         "AV23xz", "0+1{kern=-50} 1+1{} 2+1{position=1} 3+1{position=2} 4+1{position=0} 5+1{kern=25}", "0+6{}"},
        {"unknown tags are passed over", "<ASCII-WIN>\r\n<cMystery:1>x", "x", "0+1{}", "0+1{}"},
        {"UTF-16 little-endian after its mark", std::string("\xFF\xFE<\0U\0N\0I\0C\0O\0D\0E\0-\0W\0I\0N\0>\0\r\0\n\0\x22\x20", 34), "\xE2\x80\xA2",
         "0+1{}", "0+1{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaggedText::Parsed parsed;
        std::string error;
        // Parsing is asserted, because the checks below would compare an empty or partial result
        // if it failed.
        ASSERT_TRUE(TaggedText::Parse(c.bytes, parsed, error)) << error;
        EXPECT_TRUE(TaggedText::CanRead(c.bytes));
        EXPECT_EQ(Utf8(parsed.text), c.text);
        EXPECT_EQ(Runs(parsed.characterRuns), c.characters);
        EXPECT_EQ(Runs(parsed.paragraphRuns), c.paragraphs);
    }
}

TEST_F(TaggedTextTest, MalformedTextIsRefusedWithAReason)
{
    struct Case {
        const char* name;
        std::string bytes;
        // A fragment the error text must contain, which ties the refusal to the right cause while
        // leaving the full wording free.
        const char* reason;
    };
    // Several inputs have more than one fault, and the fragment settles which is reported. The 100
    // opening brackets are not closed either, yet the nesting must be named, so depth is checked
    // before the end of the bytes is reached. In the last case 5 bytes are a mark of two, one
    // whole character and a lone byte.
    const Case cases[] = {
        {"no header", "Hello <cs:12>", "header"},
        {"an unclosed tag", "<ASCII-WIN>\r\nabc<cs:12", "not closed"},
        {"an unclosed nested tag", "<ASCII-WIN>\r\n<ctable:=<Black:COLOR>", "not closed"},
        {"a bad character code", "<ASCII-WIN>\r\n<0xZZ>", "character code"},
        {"a character code of nothing", "<ASCII-WIN>\r\n<0x0000>", "character code"},
        {"a tag beyond the bound", "<ASCII-WIN>\r\n<cf:" + std::string(70000, 'a') + ">", "longer than"},
        {"tags nested too deeply", "<ASCII-WIN>\r\n<x:" + std::string(100, '<'), "nested"},
        {"UTF-16 of an odd length", std::string("\xFF\xFE<\0A", 5), "odd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaggedText::Parsed parsed;
        std::string error;
        EXPECT_FALSE(TaggedText::Parse(c.bytes, parsed, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(TaggedText::CanRead("plain words"));
}

TEST_F(TaggedTextTest, ImportMakesAStoryWithItsStylesInOneUndoStep)
{
    DocumentBuilder b;
    UIDRef story;
    std::string error;
    // The text asks for the styles "Body" and "Em", which a new document lacks, and the import has
    // to create them along with the story.
    ASSERT_EQ(TaggedText::Import(b.Document(), "<ASCII-WIN>\r\n<pstyle:Body><cs:9>small<cs:> <cstyle:Em>em<cstyle:>\r\n<pstyle:>next",
                                 &story, &error), kSuccess) << error;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The second paragraph end is not in the bytes: the story adds its own final one.
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "small em\rnext\r");
    const UID body = TextUtils::FindStyle(b.DB(), ITextStyle::Kind::kParagraph, PMString("Body"));
    const UID em = TextUtils::FindStyle(b.DB(), ITextStyle::Kind::kCharacter, PMString("Em"));
    const UID root = TextUtils::FindStyle(b.DB(), ITextStyle::Kind::kParagraph, PMString("[No Paragraph Style]"));
    // A style that is not found gives kInvalidUID; without this check the comparisons below could
    // match two invalid UIDs.
    ASSERT_NE(body, kInvalidUID);
    ASSERT_NE(em, kInvalidUID);
    // Counted in "small em", a paragraph end and "next", index 6 is the e of "em" and index 10
    // lies in the second paragraph. The empty <pstyle:> there gives the root style, not an absent
    // one.
    EXPECT_EQ(TextUtils::StyleOf(model->GetParagraphAttributes(0), kParaStyleAttr), body);
    EXPECT_EQ(TextUtils::StyleOf(model->GetParagraphAttributes(10), kParaStyleAttr), root);
    EXPECT_EQ(TextUtils::StyleOf(model->GetCharacterAttributes(6), kCharStyleAttr), em);
    // The attributes are wrapped in a made-up run at 0 of length 0 so that Runs can print them,
    // hence "0+0".
    EXPECT_EQ(Runs({{0, 0, model->GetCharacterAttributes(0)}}), "0+0{size=9}");

    // Story, text and two styles must count as one entry, so a single undo takes back the story
    // and the new style alike.
    ASSERT_EQ(Processor()->GetUndoNames().size(), 1u);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_TRUE(TextUtils::GetStories(b.DB()).empty());
    EXPECT_EQ(TextUtils::FindStyle(b.DB(), ITextStyle::Kind::kParagraph, PMString("Body")), kInvalidUID);

    // The tag is cut off, so parsing fails and the import returns the error code together with the
    // parser's reason.
    EXPECT_EQ(TaggedText::Import(b.Document(), "<ASCII-WIN>\r\n<cs:1", &story, &error), kInvalidCommandDataError);
    EXPECT_NE(error.find("not closed"), std::string::npos);
}

TEST_F(TaggedTextTest, AStoryRoundTripsThroughTaggedText)
{
    DocumentBuilder b;
    UIDRef style, story;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kParagraph, PMString("Head"), kInvalidUID, {}, &style), kSuccess);
    // Brackets, a backslash, a tab and characters beyond ASCII are in the text because the writer
    // has to treat them differently: escapes for the first two kinds, the tab as it is, character
    // codes in the ASCII form.
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Title <1>\rBody caf\xC3\xA9 \xE2\x80\xA2 a\\b\ttab\rlast"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, style.GetUID()), kSuccess);
    // Index 12 is inside "Body", and a length of 0 still reaches the whole paragraph that holds
    // it. The writer must therefore end the alignment with <pta:> before "last".
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 12, 0, {{kTextAttrAlignment, PMString("2")}}), kSuccess);
    // Ten characters from index 2 run from the t of "Title" over the paragraph end to the o of
    // "Body". The run crosses paragraphs, so a writer that closed its tags at line ends would give
    // a different text.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 2, 10, {{kTextAttrPointSize, PMString("14.5")},
                                                                    {kTextAttrColor, PMString("C=0 M=100")}}), kSuccess);
    // The value has brackets of its own, which must be escaped inside the tag or the tag would end
    // early.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 15, 3, {{kTagAttr, PMString("T_K<F>_V_0_00")}}), kSuccess);
    // "Body ": kerning after the d, the y raised and the space lowered.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 12, 1, {{kTextAttrKerning, PMString("-40")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 13, 1, {{kTextAttrPosition, PMString("1")}}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 14, 1, {{kTextAttrPosition, PMString("2")}}), kSuccess);
    InterfacePtr<ITextModel> original(story, IID_ITEXTMODEL);

    // The default options give ASCII with short tags; the second set gives Unicode with long tags.
    // Both have to bring back the same story.
    for (const TaggedText::WriteOptions options : {TaggedText::WriteOptions{}, TaggedText::WriteOptions{TaggedText::Encoding::kUnicodeWin, true}}) {
        SCOPED_TRACE(options.longTags ? "Unicode, long tags" : "ASCII, short tags");
        const std::string bytes = TaggedText::Write(story, options);
        if (!options.longTags) {
            // 11 characters of header plus a carriage return and line feed make 13.
            EXPECT_EQ(bytes.substr(0, 13), "<ASCII-WIN>\r\n");
            EXPECT_NE(bytes.find("<pstyle:Head>Ti<cc:C=0 M=100><cs:14.5>tle \\<1\\>\r\n"), std::string::npos) << bytes;
            // From superscript to subscript the value is replaced directly; an empty tag comes
            // just where no position follows.
            EXPECT_NE(bytes.find("<ck:-40>d<ck:><cp:Superscript>y<cp:Subscript> <cp:>"), std::string::npos) << bytes;
            EXPECT_NE(bytes.find("<dt:T_K\\<F\\>_V_0_00>caf<dt:><0x00E9> <0x2022> a\\\\b\ttab\r\n<pta:>last"), std::string::npos) << bytes;
        } else {
            std::u16string text;
            std::string error;
            // The bytes are decoded first so that the expected tags can be searched for as
            // ordinary UTF-8.
            ASSERT_TRUE(TaggedText::DecodeBytes(bytes, text, error)) << error;
            EXPECT_NE(Utf8(text).find("<cKerning:-40>d<cKerning:><cPosition:Superscript>y<cPosition:Subscript> <cPosition:>"),
                      std::string::npos) << Utf8(text);
        }
        UIDRef copy;
        std::string error;
        // The copy goes into the same document, where the style "Head" already exists. The style
        // check further down needs the import to find that one by name and not to make a second.
        ASSERT_EQ(TaggedText::Import(b.Document(), bytes, &copy, &error), kSuccess) << error << "\n" << bytes;
        InterfacePtr<ITextModel> model(copy, IID_ITEXTMODEL);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), original->GetAllText().GetUTF8String());
        EXPECT_EQ(Runs(model->GetCharacterRuns()), Runs(original->GetCharacterRuns()));
        // The paragraphs without a style come back with the root style applied.
        std::vector<TextRun> paragraphs = model->GetParagraphRuns();
        // The paragraph style is dropped from both sides before the comparison, as an explicit
        // root style and no style would print differently. The first paragraph's style is compared
        // on its own below.
        for (TextRun& run : paragraphs) TextAttributes::Remove(run.attributes, kParaStyleAttr);
        std::vector<TextRun> expected = original->GetParagraphRuns();
        for (TextRun& run : expected) TextAttributes::Remove(run.attributes, kParaStyleAttr);
        EXPECT_EQ(Runs(paragraphs), Runs(expected));
        EXPECT_EQ(TextUtils::StyleOf(model->GetParagraphAttributes(0), kParaStyleAttr), style.GetUID());

        // Tagged Text -> story -> Tagged Text: the text the imported story writes reads into a story that writes
        // the same text again.
        const std::string written = TaggedText::Write(copy, options);
        UIDRef again;
        ASSERT_EQ(TaggedText::Import(b.Document(), written, &again, &error), kSuccess) << error;
        // The original is not compared here: its unstyled paragraphs gained the root style on
        // import, so the stable text is the one the first copy writes.
        EXPECT_EQ(TaggedText::Write(again, options), written);
    }
}

}  // namespace

namespace {

TEST_F(TaggedTextTest, PlainTextBecomesAStoryOfParagraphsInItsEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // The expected text ends with the story's own paragraph end, so even empty input gives one
    // paragraph. The byte E9 followed by a space is not UTF-8, which sends that case to
    // Windows-1252. The big-endian case gives its length because of the zero byte.
    const Case cases[] = {
        {"UTF-8 with every kind of line end", "caf\xC3\xA9\r\nb\nc\rd", "caf\xC3\xA9\rb\rc\rd\r"},
        {"Windows-1252 when not UTF-8", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC\r"},
        {"UTF-16 big-endian after its mark", std::string("\xFE\xFF\0a\x20\x22", 6), "a\xE2\x80\xA2\r"},
        {"nothing", "", "\r"},
    };
    DocumentBuilder b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIDRef story;
        std::string error;
        ASSERT_EQ(TaggedText::ImportPlainText(b.Document(), c.bytes, &story, &error), kSuccess) << error;
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(model->GetAllText().GetUTF8String(), c.text);
    }
    UIDRef story;
    std::string error;
    // The literal is split because "a" is a hex digit and would be read as part of the escape
    // before it. Three bytes are a mark and half a character.
    EXPECT_NE(TaggedText::ImportPlainText(b.Document(), std::string("\xFF\xFE" "a", 3), &story, &error), kSuccess);
    EXPECT_NE(error.find("odd"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(TaggedTextTest, AStoryMadeWithItsRunsTakesOnlyRunsThatCoverIt)
{
    DocumentBuilder b;
    UIDRef story;
    // The five characters of the text and the story's final paragraph end make 6, which the
    // paragraph runs cover as 3 + 3 and the character runs as 1 + 5.
    const std::vector<TextRun> paragraphs = {{0, 3, {{kTextAttrAlignment, PMString("1")}}}, {3, 3, {}}};
    ASSERT_EQ(TextCmdUtils::NewStoryWithRuns(b.Document(), PMString("ab\rcd"),
                                             {{0, 1, {{kTextAttrPointSize, PMString("9")}}}, {1, 5, {}}}, paragraphs, &story),
              kSuccess);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(Runs(model->GetCharacterRuns()), "0+1{size=9} 1+5{}");
    EXPECT_EQ(Runs(model->GetParagraphRuns()), "0+3{align=1} 3+3{}");
    struct Case {
        const char* why;
        std::vector<TextRun> characters;
    };
    // Runs must follow one another without holes, hold at least one character and end at exactly
    // 6. The last case covers 0 to 6 in full and is still refused for its empty run.
    const Case cases[] = {
        {"a gap", {{0, 1, {}}, {2, 4, {}}}},
        {"short of the final paragraph end", {{0, 5, {}}}},
        {"past the end", {{0, 7, {}}}},
        {"an empty run", {{0, 0, {}}, {0, 6, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The count is taken before the call so that a story created and then abandoned by a
        // refused command would be noticed.
        const size_t before = TextUtils::GetStories(b.DB()).size();
        EXPECT_EQ(TextCmdUtils::NewStoryWithRuns(b.Document(), PMString("ab\rcd"), c.characters, paragraphs, &story),
                  kInvalidCommandDataError);
        EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), before);
    }
}

}  // namespace

}  // namespace TaggedTextTestFile
