// Stories: text edits keep both strands in step with the text, every edit is a command that undo takes back,
// styles resolve through their based-on chain, frames thread into one story each, and stories travel in the
// document file and its dump.
#include <gtest/gtest.h>

#include "TextRunsText.h"

#include "host/doc/DocumentDump.h"
#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutEdits.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace TextModelTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;
using texttest::kPluginAttr;
using texttest::Runs;

// Values are text even where they stand for a number: size 12 is "12".
TextAttribute Attr(ClassID id, const char* value) { return {id, PMString(value)}; }

// The story must exist, since the model is used without a test for null. The text returned
// includes the story's final paragraph return.
std::string Text(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model->GetAllText().GetUTF8String();
}
// Gives the character strand as text such as "0+6{} 6+5{size=12}", so one comparison covers the
// starts, lengths and attributes of all runs. Empty braces are a run without attributes of its
// own.
std::string CharRuns(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return Runs(model->GetCharacterRuns());
}
std::string ParaRuns(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return Runs(model->GetParagraphRuns());
}

class TextModelTest : public DocumentFixture {
protected:
    // The check is an EXPECT because an ASSERT can only stand in a function that returns nothing.
    // The story gets a final paragraph return after the text given, so "abc" makes a story of
    // length 4.
    UIDRef NewStory(const UIDRef& document, const char* text)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(document, PMString(text), &story), kSuccess);
        return story;
    }
};

// Both strands must cover the text without a gap. The 19 characters of the starting text are 6+5+8
// in the character strand and 12+7 in the paragraph strand, and each case must keep both sums
// equal to the new length.
TEST_F(TextModelTest, EditsKeepTheStrandsInStepWithTheText)
{
    // Each case starts from "Hello world\rSecond\r" with "world" (6+5) in size 12 and the second paragraph
    // (12+7) centred.
    struct Case {
        const char* name;
        std::function<ErrorCode(const UIDRef&)> edit;
        const char* text;
        const char* characters;
        const char* paragraphs;
    };
    const AttributeList bold{Attr(kTextAttrFontStyle, "Bold")};
    // The strands treat an insertion at a boundary differently. Four characters typed at 6, where
    // a character run starts, lengthen the run before it, from 0+6 to 0+10. Two characters typed
    // at 12, where a paragraph starts, lengthen that paragraph, from 12+7 to 12+9, while in the
    // character strand they still join the run that covers the position before.
    const Case cases[] = {
        {"insert inside a run takes its formatting", [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 8, PMString("XY")); },
         "Hello woXYrld\rSecond\r", "0+6{} 6+7{size=12} 13+8{}", "0+14{} 14+7{align=1}"},
        {"insert at a run's start takes the formatting before it",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 6, PMString("big ")); }, "Hello big world\rSecond\r",
         "0+10{} 10+5{size=12} 15+8{}", "0+16{} 16+7{align=1}"},
        {"insert with its own attributes", [&](const UIDRef& s) { return TextCmdUtils::InsertText(s, 0, PMString("A"), &bold); },
         "AHello world\rSecond\r", "0+1{style=Bold} 1+6{} 7+5{size=12} 12+8{}", "0+13{} 13+7{align=1}"},
        {"a paragraph end splits the paragraph; both halves keep its attributes",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 15, PMString("\r")); }, "Hello world\rSec\rond\r",
         "0+6{} 6+5{size=12} 11+9{}", "0+12{} 12+8{align=1}"},
        {"deleting a paragraph end joins the paragraphs under the first one's attributes",
         [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 11, 1); }, "Hello worldSecond\r", "0+6{} 6+5{size=12} 11+7{}",
         "0+18{}"},
        {"deleting a whole run removes it", [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 5, 6); }, "Hello\rSecond\r",
         "0+13{}", "0+6{} 6+7{align=1}"},
        {"replace takes the formatting of the first replaced character",
         [](const UIDRef& s) { return TextCmdUtils::ReplaceText(s, 6, 5, PMString("there")); }, "Hello there\rSecond\r",
         "0+6{} 6+5{size=12} 11+8{}", "0+12{} 12+7{align=1}"},
        {"character attributes split runs and join equal neighbours",
         [](const UIDRef& s) { return TextCmdUtils::ApplyCharacterAttributes(s, 0, 6, {Attr(kTextAttrPointSize, "12")}); },
         "Hello world\rSecond\r", "0+11{size=12} 11+8{}", "0+12{} 12+7{align=1}"},
        {"a plug-in's attribute class and clearing", [](const UIDRef& s) {
             // The tag on 2+6 overlaps the size on 6+5, so the strand is split into 2+4 with the
             // tag, 6+2 with both and 8+3 with the size alone. Clearing the size afterwards makes
             // neighbours equal, and they must join again to 2+6 and 8+11.
             EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(s, 2, 6, {Attr(kPluginAttr, "tag:7")}), kSuccess);
             // The range of 19 takes in the final paragraph return: attributes may be changed
             // there, although the character itself cannot be deleted.
             return TextCmdUtils::ClearCharacterAttributes(s, 0, 19, {kTextAttrPointSize});
         }, "Hello world\rSecond\r", "0+2{} 2+6{tag=tag:7} 8+11{}", "0+12{} 12+7{align=1}"},
        {"text typed at a paragraph's start goes into that paragraph",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 12, PMString("AB")); }, "Hello world\rABSecond\r",
         "0+6{} 6+5{size=12} 11+10{}", "0+12{} 12+9{align=1}"},
        {"text typed before a paragraph end stays in its paragraph",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 11, PMString("AB")); }, "Hello worldAB\rSecond\r",
         "0+6{} 6+7{size=12} 13+8{}", "0+14{} 14+7{align=1}"},
        {"text typed before the story's final paragraph end",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 18, PMString("Z")); }, "Hello world\rSecondZ\r",
         "0+6{} 6+5{size=12} 11+9{}", "0+12{} 12+8{align=1}"},
        {"an empty paragraph typed at a paragraph's start keeps its attributes",
         [](const UIDRef& s) { return TextCmdUtils::InsertText(s, 12, PMString("\rX")); }, "Hello world\r\rXSecond\r",
         "0+6{} 6+5{size=12} 11+10{}", "0+12{} 12+9{align=1}"},
        {"deleting inside a paragraph shortens only it", [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 12, 2); },
         "Hello world\rcond\r", "0+6{} 6+5{size=12} 11+6{}", "0+12{} 12+5{align=1}"},
        {"deleting across a paragraph end joins under the first paragraph's attributes",
         [](const UIDRef& s) { return TextCmdUtils::DeleteText(s, 9, 5); }, "Hello worcond\r", "0+6{} 6+3{size=12} 9+5{}",
         "0+14{}"},
        {"paragraph attributes cover the whole paragraphs a range touches",
         [](const UIDRef& s) { return TextCmdUtils::ApplyParagraphAttributes(s, 3, 10, {Attr(kTextAttrSpaceBefore, "6")}); },
         "Hello world\rSecond\r", "0+6{} 6+5{size=12} 11+8{}", "0+12{before=6} 12+7{align=1,before=6}"},
    };
    DocumentBuilder b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new story in the one document, so no case sees the edits of another.
        const UIDRef story = NewStory(b.Document(), "Hello world\rSecond");
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 6, 5, {Attr(kTextAttrPointSize, "12")}), kSuccess);
        // A range of length 0 stands for the paragraph that holds its position: 14 lies inside the
        // second paragraph, and all of 12+7 is centred.
        ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 14, 0, {Attr(kTextAttrAlignment, "1")}), kSuccess);
        ASSERT_EQ(c.edit(story), kSuccess);
        EXPECT_EQ(Text(story), c.text);
        EXPECT_EQ(CharRuns(story), c.characters);
        EXPECT_EQ(ParaRuns(story), c.paragraphs);
    }
}

// The story is "abc" and its final return, four characters in all. Text may be typed at up to
// position 3, before the return, and no deletion or replacement may take the return away.
TEST_F(TextModelTest, EditsOutsideTheStoryAreRefusedAndChangeNothing)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), "abc");
    struct Case {
        const char* name;
        std::function<ErrorCode()> edit;
    };
    // Ends beyond the story are refused and not cut short: a deletion of 5 at 2 would end at 7,
    // and attributes over 2 at 3 would end at 5, both past 4.
    const Case cases[] = {
        {"delete the final paragraph end", [&] { return TextCmdUtils::DeleteText(story, 3, 1); }},
        {"delete past the end", [&] { return TextCmdUtils::DeleteText(story, 2, 5); }},
        {"negative start", [&] { return TextCmdUtils::DeleteText(story, -1, 1); }},
        {"insert after the final paragraph end", [&] { return TextCmdUtils::InsertText(story, 4, PMString("x")); }},
        {"replace the final paragraph end", [&] { return TextCmdUtils::ReplaceText(story, 0, 4, PMString("x")); }},
        {"attributes past the end", [&] { return TextCmdUtils::ApplyCharacterAttributes(story, 3, 2, {Attr(kTextAttrPointSize, "9")}); }},
        {"a story that is not one", [&] { return TextCmdUtils::InsertText(b.Page(0), 0, PMString("x")); }},
        {"a paragraph style that is a character style", [&] {
             UIDRef style;
             // The style is really made, so the refusal that follows comes from its kind and not
             // from a UID that names nothing.
             EXPECT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kCharacter, PMString("Em"), kInvalidUID, {}, &style), kSuccess);
             return TextCmdUtils::ApplyParagraphStyle(story, 0, 1, style.GetUID());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Any error code will do. The text and runs are compared after each case, so a refused
        // edit that got halfway is blamed on the right case.
        EXPECT_NE(c.edit(), kSuccess);
        EXPECT_EQ(Text(story), "abc\r");
        EXPECT_EQ(CharRuns(story), "0+4{}");
    }
}

TEST_F(TextModelTest, ACopyAndAnUndoneEditKeepEveryAttributeValueWhole)
{
    // A copy goes through the streams' usual byte order, the undo history through the machine's: both hold the
    // values (empty, long, beyond ASCII) of every run.
    DocumentBuilder b;
    // The words lie at 0+5, 6+4 and 11+5; the spaces between them and the final return keep runs
    // without attributes.
    const UIDRef story = NewStory(b.Document(), "alpha beta gamma");
    const std::string longValue(3000, 'x');
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 5, {Attr(kPluginAttr, "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 6, 4, {Attr(kPluginAttr, longValue.c_str()),
                                                                   Attr(kTextAttrFontStyle, "")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 11, 5, {Attr(kTextAttrPointSize, "12")}), kSuccess);
    const std::string text = Text(story), runs = CharRuns(story);
    // Makes sure the long value has reached the strand whole; if it had been cut when it was
    // applied, the comparisons below would agree on the shortened value.
    ASSERT_NE(runs.find(longValue), std::string::npos);

    // The copy is a new object in the same database with a UID of its own, read below through the
    // same helpers as the original.
    const UID copy = LayoutEdits::CopyObject(b.DB(), story.GetUID());
    ASSERT_NE(copy, kInvalidUID);
    EXPECT_EQ(Text(UIDRef(b.DB(), copy)), text);
    EXPECT_EQ(CharRuns(UIDRef(b.DB(), copy)), runs);

    // Replaces the 16 characters before the final return. The new text takes the formatting of the
    // first replaced character, so the long value, the empty value and the size exist only in the
    // undo history until the undo.
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 0, 16, PMString("new")), kSuccess);
    // Shows that the edit changed the runs, without which the comparison after the undo would
    // prove nothing.
    ASSERT_NE(CharRuns(story), runs);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(story), text);
    EXPECT_EQ(CharRuns(story), runs);
}

TEST_F(TextModelTest, UndoAndRedoTakeTextEditsBackAndPutThemBack)
{
    DocumentBuilder b;
    const UIDRef story = NewStory(b.Document(), "one two");
    // This comes before the state that is noted, so two undos must stop short of it and leave the
    // italic run in place.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 4, 3, {Attr(kTextAttrFontStyle, "Italic")}), kSuccess);
    const std::string text = Text(story), runs = CharRuns(story);
    ASSERT_EQ(TextCmdUtils::ReplaceText(story, 0, 3, PMString("three")), kSuccess);
    // Length 0 at position 0 means the whole first paragraph, here all of the story.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 0, {Attr(kTextAttrLeading, "14")}), kSuccess);
    const std::string editedText = Text(story), editedChars = CharRuns(story), editedParas = ParaRuns(story);
    EXPECT_EQ(editedText, "three two\r");
    // The last name in the list is the edit that the next undo takes back.
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), "Paragraph attributes");

    // Two commands were run since the state was noted, so two undos return to it; the redos below
    // put them back in the order in which they were made.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Text(story), text);
    EXPECT_EQ(CharRuns(story), runs);
    // Seven characters and the final return form one paragraph, and the leading is gone from it.
    EXPECT_EQ(ParaRuns(story), "0+8{}");
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Text(story), editedText);
    EXPECT_EQ(CharRuns(story), editedChars);
    EXPECT_EQ(ParaRuns(story), editedParas);

    // Undoing the story's making takes the story out of the document.
    while (Processor()->Undo() == kSuccess) {}
    // Making the story was a command as well, so undoing as far as possible leaves no story at
    // all.
    EXPECT_TRUE(TextUtils::GetStories(b.DB()).empty());
}

// The attributes at a position come from four layers, the nearer one winning: those set on the
// text itself, the character style, the paragraph style, and the styles that one is based on.
TEST_F(TextModelTest, StylesResolveThroughTheirBasedOnChain)
{
    DocumentBuilder b;
    IDataBase* db = b.DB();
    using Kind = ITextStyle::Kind;
    UIDRef body, heading, emphasis;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), Kind::kParagraph, PMString("Body"), kInvalidUID,
                                     {Attr(kTextAttrFontFamily, "Serif"), Attr(kTextAttrPointSize, "10")}, &body), kSuccess);
    // Heading sets only the size and leaves the family to Body, on which it is based.
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), Kind::kParagraph, PMString("Heading"), body.GetUID(),
                                     {Attr(kTextAttrPointSize, "18")}, &heading), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), Kind::kCharacter, PMString("Emphasis"), kInvalidUID,
                                     {Attr(kTextAttrFontStyle, "Italic")}, &emphasis), kSuccess);
    // Each kind got its root style first.
    const UID root = TextUtils::FindStyle(db, Kind::kParagraph, PMString("[No Paragraph Style]"));
    ASSERT_NE(root, kInvalidUID);
    EXPECT_NE(TextUtils::FindStyle(db, Kind::kCharacter, PMString("[None]")), kInvalidUID);
    // The three are the root style, Body and Heading.
    EXPECT_EQ(TextUtils::GetStyles(db, Kind::kParagraph).size(), 3u);
    EXPECT_EQ(TextUtils::FindStyle(db, Kind::kParagraph, PMString("Heading")), heading.GetUID());
    // Names are looked up within one kind, so a paragraph style is not found among the character
    // styles.
    EXPECT_EQ(TextUtils::FindStyle(db, Kind::kCharacter, PMString("Heading")), kInvalidUID);

    const UIDRef story = NewStory(b.Document(), "Title\rText");
    // Covers both paragraphs: "Title" and "Text" with their returns are 11 characters. The next
    // call gives the first paragraph alone to Heading, so Body stays on the second.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 11, body.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, heading.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterStyle(story, 6, 2, emphasis.GetUID()), kSuccess);
    // Position 7 now has the character style and a size of its own, which makes it the case where
    // all layers but the chain take part.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 7, 1, {Attr(kTextAttrPointSize, "9")}), kSuccess);
    struct Case {
        int32_t position;
        const char* attributes;
    };
    // At 0 the size 18 of Heading hides the 10 of Body, and the family comes through the chain. At
    // 7 the text's own size 9 hides Body's 10, the italic comes from Emphasis and the family from
    // Body. At 9 only Body speaks.
    const Case cases[] = {{0, "0+0{size=18,family=Serif}"}, {6, "0+0{style=Italic,size=10,family=Serif}"}, {7, "0+0{style=Italic,size=9,family=Serif}"},
                          {9, "0+0{size=10,family=Serif}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The attributes are wrapped in one run of 0+0 so that the run writer can be used to
        // compare them as text.
        EXPECT_EQ(Runs({{0, 0, TextUtils::EffectiveAttributes(story, c.position)}}), c.attributes);
    }

    // A taken name, a cycle of based-on styles and a renamed root are refused; a changed style changes the text.
    EXPECT_EQ(TextCmdUtils::NewStyle(b.Document(), Kind::kParagraph, PMString("Body"), kInvalidUID, {}, nullptr),
              kNameAlreadyExistsError);
    // Heading is already based on Body, so basing Body on Heading would close a ring that a search
    // along the chain could not leave.
    EXPECT_NE(TextCmdUtils::SetStyle(body, PMString("Body"), heading.GetUID(), {}), kSuccess);
    EXPECT_NE(TextCmdUtils::SetStyle(UIDRef(db, root), PMString("Base"), kInvalidUID, {}), kSuccess);
    // SetStyle replaces the style's whole list of attributes: Body's size 10 is not given again
    // and so is gone, which is why the next line expects the family alone.
    ASSERT_EQ(TextCmdUtils::SetStyle(body, PMString("Body"), root, {Attr(kTextAttrFontFamily, "Sans")}), kSuccess);
    // Nothing was applied to the story again. The text names its style by UID and is resolved when
    // asked, so the changed style shows at once.
    EXPECT_EQ(Runs({{0, 0, TextUtils::EffectiveAttributes(story, 9)}}), "0+0{family=Sans}");
}

// A text frame belongs to one story at a time, and threading it elsewhere moves it. StoryOfFrame
// gives the story and the frame's place in the thread.
TEST_F(TextModelTest, FramesThreadIntoOneStoryEach)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame, nullptr, 2);
    const UIDRef picture = b.Frame(b.Page(0), {320, 36, 500, 300});
    const UIDRef a = NewStory(b.Document(), "A");
    const UIDRef c = NewStory(b.Document(), "C");
    ASSERT_EQ(TextCmdUtils::ThreadFrames(a, {first.GetUID(), second.GetUID()}), kSuccess);
    int32_t index = -1;
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), a.GetUID());
    // The index counts from 0, so the second frame of the thread is 1; after it moves to the other
    // story, where it is alone, it is 0.
    EXPECT_EQ(index, 1);
    // A frame threaded into another story leaves the first.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(c, {second.GetUID()}), kSuccess);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), second.GetUID(), &index), c.GetUID());
    EXPECT_EQ(index, 0);
    InterfacePtr<ITextModel> model(a, IID_ITEXTMODEL);
    // GetFrames holds column holders and not the frames passed to ThreadFrames, so the expected
    // value goes through ColumnHolderOf.
    EXPECT_EQ(model->GetFrames(), std::vector<UID>{TextUtils::ColumnHolderOf(b.DB(), first.GetUID())});
    // A graphic frame, a page and a frame named twice are not text frames to thread.
    EXPECT_NE(TextCmdUtils::ThreadFrames(a, {picture.GetUID()}), kSuccess);
    EXPECT_NE(TextCmdUtils::ThreadFrames(a, {b.Page(0).GetUID()}), kSuccess);
    EXPECT_NE(TextCmdUtils::ThreadFrames(a, {first.GetUID(), first.GetUID()}), kSuccess);
    // A deleted frame leaves its story.
    ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(first)), kSuccess);
    // The same model is read again without a new query, so the deletion has changed the story
    // itself. The story lives on without frames.
    EXPECT_TRUE(model->GetFrames().empty());
}

TEST_F(TextModelTest, StoriesAndStylesTravelInTheDocumentFileAndItsDump)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    // This frame is threaded and then deleted before saving, so the file and the dump must show a
    // thread with one holder and no trace of the second.
    const UIDRef doomed = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    UIDRef style;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kParagraph, PMString("Body"), kInvalidUID,
                                     {Attr(kTextAttrPointSize, "10")}, &style), kSuccess);
    // The length in the dump is 18: eight characters in the first line, its return, eight in the
    // second and the final return. The accented letter counts as one, although it takes two bytes
    // in UTF-8.
    const UIDRef story = NewStory(b.Document(), "Caf\xC3\xA9 \"x\"\rline two");
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, style.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 2, 5, {Attr(kPluginAttr, "id=1;mode=2")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID(), doomed.GetUID()}), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(doomed)), kSuccess);

    const std::string path = PathOf("story.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string dump = Dump(b.Document());
    // The dump names the thread by column holders, so the frame's own UID would not be found
    // there.
    const std::string holder = std::to_string(TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()));
    EXPECT_NE(dump.find("paragraph-style " + std::to_string(style.GetUID()) + " \"Body\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("story " + std::to_string(story.GetUID()) + " length 18 frames " + holder + "\n"), std::string::npos) << dump;
    // The range 2+5 covers f, the accented letter, a space, the quote and x. The dump escapes the
    // quote and writes the letter as its code in angle brackets, and a plug-in's attribute class
    // is given as a number.
    EXPECT_NE(dump.find("  run 2+5 0x7E2001=\"id=1;mode=2\" \"f<00E9> \\\"x\"\n"), std::string::npos) << dump;

    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // The dump contains UIDs, so equal dumps also mean that each object shown kept its UID through
    // the file.
    EXPECT_EQ(Dump(reopened), dump);
    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    // Writing what was read gives the same bytes again, so saving does not depend on how the
    // document came into memory.
    EXPECT_EQ(ReadText(again), ReadText(path));
}

// A good file is saved once, and each case spoils one piece of its text. The opening must fail as
// a whole and give no document.
TEST_F(TextModelTest, AStoryWhoseRunsDoNotCoverItsTextIsRefused)
{
    DocumentBuilder b;
    NewStory(b.Document(), "abc");
    const std::string path = PathOf("story.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const std::string text = ReadText(path);
    struct Case {
        const char* name;
        const char* from;
        const char* to;
    };
    // Most cases leave the rest consistent, so one rule alone is broken. "abcd" still has the four
    // characters that the run covers and lacks only the return; [4,0] still adds up to 4 and fails
    // for its empty run; the leftover class and value match each other but the count of 0 claims
    // neither.
    const Case cases[] = {
        {"runs shorter than the text", "\"characterRuns\":[4]", "\"characterRuns\":[3]"},
        {"a run of no length", "\"characterRuns\":[4]", "\"characterRuns\":[4,0]"},
        {"more attributes than listed", "\"characterAttributeCounts\":[0]", "\"characterAttributeCounts\":[2]"},
        {"no final paragraph end", "\"text\":\"abc\\r\"", "\"text\":\"abcd\""},
        {"runs that are no list", "\"characterRuns\":[4]", "\"characterRuns\":4"},
        {"a run length that is no whole number", "\"characterRuns\":[4]", "\"characterRuns\":[4.5]"},
        {"a value that is no text", "\"characterAttributeValues\":[]", "\"characterAttributeValues\":[1]"},
        {"a class that is no number", "\"characterAttributeClasses\":[]", "\"characterAttributeClasses\":[\"x\"]"},
        {"attributes left over", "\"characterAttributeClasses\":[],\"characterAttributeValues\":[]",
         "\"characterAttributeClasses\":[6915],\"characterAttributeValues\":[\"9\"]"},
        {"classes and values of different counts", "\"characterAttributeValues\":[]", "\"characterAttributeValues\":[\"9\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string damaged = text;
        const size_t at = damaged.find(c.from);
        // If the saved form of a story changes, the piece is no longer found. Without this check
        // the case would open an undamaged or wrongly cut file.
        ASSERT_NE(at, std::string::npos) << text;
        damaged.replace(at, std::string(c.from).size(), c.to);
        const std::string bad = PathOf("bad.indd");
        WriteText(bad, damaged);
        UIDRef document;
        EXPECT_NE(Files()->OpenDocument(IDFile(bad), document), kSuccess);
        // The reference handed in must stay invalid, so a caller cannot go on with half a
        // document.
        EXPECT_FALSE(document.IsValid());
    }
}

TEST_F(TextModelTest, ALongStoryOfFewFormatsTravelsByteForByteAndItsDumpComesInPieces)
{
    // 30,000 runs of a character or two in four formats (one of them a plug-in's attribute with quotes and
    // accents in its value), over paragraphs in two formats.
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    constexpr int kRuns = 30000;
    std::string text;
    std::vector<TextRun> characters;
    const AttributeList formats[] = {
        {},
        {Attr(kTextAttrPointSize, "9")},
        {Attr(kTextAttrColor, "Harbour Blue"), Attr(kTextAttrPointSize, "14")},
        {Attr(kPluginAttr, "id=\"7\";caf\xC3\xA9")},
    };
    for (int i = 0; i < kRuns; ++i) {
        // Lengths go 1, 2, 1, 2, so 30,000 runs cover 45,000 characters.
        const int32_t length = 1 + i % 2;
        // The start is the length of the text before this run's characters are added, so the runs
        // join without a gap. Taking the four formats in turn makes neighbours differ; equal ones
        // would be joined and the count checked below would drop.
        characters.push_back({static_cast<int32_t>(text.size()), length, formats[i % 4]});
        // Each fiftieth run ends a paragraph. Its return takes the place of one character, so the
        // run keeps its length: run 49 is two long and becomes "x" and a return.
        text += i % 50 == 49 ? std::string(static_cast<size_t>(length - 1), 'x') + "\r" : std::string(static_cast<size_t>(length), 'a' + i % 26);
    }
    // The last character is overwritten, not added, so the runs still cover the text exactly. With
    // 30,000 runs it is a return already; the line keeps this true for other counts.
    text.back() = '\r';
    UIDRef story;
    // The final return is left off because NewStory adds it; passed along, it would make the story
    // one character longer than the runs.
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text.substr(0, text.size() - 1).c_str()), &story), kSuccess);
    std::vector<TextRun> paragraphs;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    for (size_t start = 0, n = 0; start < text.size(); ++n) {
        // The text ends in a return, so one is found from each start. Without it find would give
        // npos, the sum would wrap to 0 and the loop would not end.
        const size_t end = text.find('\r', start) + 1;
        // Alignment changes from one paragraph to the next, so here too no neighbours are equal
        // and no runs are joined.
        paragraphs.push_back({static_cast<int32_t>(start), static_cast<int32_t>(end - start),
                              {Attr(kTextAttrAlignment, n % 2 == 0 ? "0" : "1")}});
        start = end;
    }
    ASSERT_EQ(TextCmdUtils::SetRuns(story, characters, paragraphs), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    // Shows that no runs were joined or lost on the way in, so the saved story really has the full
    // number.
    ASSERT_EQ(model->GetCharacterRuns().size(), static_cast<size_t>(kRuns));

    const std::string path = PathOf("long.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess) << Files()->GetErrorString();
    const std::string dump = Dump(b.Document());
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // The story is found in the reopened database by its old UID, as the file keeps UIDs.
    InterfacePtr<ITextModel> read(reopened.GetDataBase(), story.GetUID(), IID_ITEXTMODEL);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetCharacterRuns(), characters);
    EXPECT_EQ(Runs(read->GetParagraphRuns()), Runs(paragraphs));
    EXPECT_EQ(Dump(reopened), dump);
    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), ReadText(path));

    // The dump is handed over in pieces of about 64 KB, never the story's lines at once.
    std::string pieces;
    size_t largest = 0;
    // The pieces are appended at once, since a string_view does not own its characters, and the
    // size of the largest is noted on the way.
    WriteDocumentDump(reopened, [&](std::string_view piece) {
        pieces += piece;
        largest = std::max(largest, piece.size());
    });
    EXPECT_EQ(pieces, dump);
    // The dump has to be over 256 KB, or the limit on the largest piece would also hold for a dump
    // handed over in one go.
    EXPECT_GT(dump.size(), 4 * 64 * 1024u);
    // A piece may run past 64 KB by less than 1 KB.
    EXPECT_LT(largest, 64 * 1024u + 1024u);
}

}  // namespace

}  // namespace TextModelTestFile
