// Story text and text threads: reading ranges of a story or a frame, replacing a frame's text, stepping
// through threaded frames.
#include <gtest/gtest.h>

#include <cstring>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/document/tests/StoryTestSupport.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/StoryText.h"

namespace StoryTextTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Checks the functions that read, replace, measure and step through the text of a story and its
// frames, on a document built afresh in each test. A test draws frames with DocumentBuilder,
// threads a story through them, then calls the functions with a frame or with the story's text
// model. Output arguments often start with a leftover value, so that a call which fails to write
// them is noticed. The bounds and composition tests set their stories through MonoStory, which
// turns expected widths into character counts times kMonoAdvance. A story ends in a final return,
// which the reading functions leave out.
class StoryTextTest : public StoryDocumentTest {};

TEST_F(StoryTextTest, RangesOfAStoryAndOfAFrame)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef picture = b.Frame(b.Page(0), {320, 36, 500, 300});
    StoryIn(b, u"0123456789", {frame});
    struct Case {
        int32_t start, count;
        const char32_t* text;
    };
    // A count of 0 or less reads to the end, and an end past the text is clipped. {-2, 3} covers
    // -2 up to 1, and only "0" remains of it. Position 10 is the final return, so a range that
    // starts there falls back to the whole text. In the last case a plain int32_t sum of start and
    // count would overflow.
    const Case cases[] = {
        {0, 0, U"0123456789"}, {3, 100, U"3456789"},       {3, 4, U"3456"}, {-2, 3, U"0"}, {10, 2, U"0123456789"},
        {4, -1, U"456789"},    {3, 0x7FFFFFFF, U"3456789"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "+" + std::to_string(c.count));
        std::u32string text = U"stale";
        GetTextFrameStoryText(frame, text, c.start, c.count);
        EXPECT_EQ(text, c.text);
    }
    std::u32string text = U"stale";
    // A frame without text must clear the output, not leave "stale" in it.
    GetTextFrameStoryText(picture, text, 0, 0);
    EXPECT_EQ(text, U"");

    // A surrogate pair reads as one code point; a story of its final character alone reads empty.
    const UIDRef story = StoryIn(b, u"a\U0001F600b", {});
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    GetStoryTextRangeAndBounds(model.get(), text, 0, 0);
    EXPECT_EQ(text, U"a\U0001F600b");
    // GetStoryTextRange takes a start and an exclusive end in UTF-16 units, unlike the start and
    // count above. The letter a is at 0, the pair fills 1 and 2, and b is at 3, so 1 to 3 is the
    // emoji alone.
    GetStoryTextRange(model.get(), 1, 3, text);
    EXPECT_EQ(text, U"\U0001F600");
    GetStoryTextRange(model.get(), 3, 99, text);
    EXPECT_EQ(text, U"b");
    InterfacePtr<ITextModel> empty(StoryIn(b, u"", {}), IID_ITEXTMODEL);
    GetStoryTextRangeAndBounds(empty.get(), text, 0, 0);
    EXPECT_EQ(text, U"");
}

TEST_F(StoryTextTest, AFramesTextIsReplacedWithTheFirstCharactersFormatting)
{
    DocumentBuilder b;
    const UIDRef emptyFrame = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef fullFrame = b.Frame(b.Page(0), {36, 320, 300, 600}, FrameType::kTextFrame);
    const UIDRef loose = b.Frame(b.Page(0), {320, 320, 500, 600}, FrameType::kTextFrame);
    const UIDRef empty = StoryIn(b, u"", {emptyFrame});
    const UIDRef full = StoryIn(b, u"abc", {fullFrame});
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(full, 0, 1, {{kTextAttrFontStyle, PMString("Bold")}}), kSuccess);

    SetTextFrameText(emptyFrame, PMString("new"));
    EXPECT_EQ(Text(empty), u"new\r");
    SetTextFrameText(fullFrame, PMString("xy"));
    EXPECT_EQ(Text(full), u"xy\r");
    InterfacePtr<ITextModel> model(full, IID_ITEXTMODEL);
    // Only the a was bold. Both new letters take its formatting, so the first run is two long and
    // the second is left with the final return.
    ASSERT_EQ(model->GetCharacterRuns().size(), 2u);
    EXPECT_EQ(model->GetCharacterRuns()[0].length, 2);
    EXPECT_EQ(TextAttributes::Value(model->GetCharacterAttributes(1), kTextAttrFontStyle)->GetUTF8String(), "Bold");
    SetTextFrameText(fullFrame, PMString("z"));
    EXPECT_EQ(Text(full), u"z\r");
    const size_t stories = TextUtils::GetStories(b.DB()).size();
    // No story runs through this frame, and writing to it must not create one.
    SetTextFrameText(loose, PMString("ignored"));
    EXPECT_EQ(TextUtils::GetStories(b.DB()).size(), stories);
}

TEST_F(StoryTextTest, ThreadedFramesStepForwardAndBack)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {36, 36, 100, 100}, FrameType::kTextFrame);
    const UIDRef c = b.Frame(b.Page(0), {136, 36, 200, 100}, FrameType::kTextFrame);
    // The middle frame of the thread sits in a group while its neighbours do not, so stepping has
    // to follow the thread and not the order of siblings in the hierarchy.
    const UIDRef group = b.Group({c});
    const UIDRef d = b.Frame(b.Page(0), {236, 36, 300, 100}, FrameType::kTextFrame);
    StoryIn(b, u"x", {a, c, d});
    UIDRef step;
    GetNextThreadedFrame(step, a);
    EXPECT_EQ(step, c);
    GetNextThreadedFrame(step, c);
    EXPECT_EQ(step, d);
    // The variable still holds d here, so an invalid result shows that the end of the thread
    // resets it.
    GetNextThreadedFrame(step, d);
    EXPECT_FALSE(step.IsValid());
    GetPreviousThreadedFrame(step, c);
    EXPECT_EQ(step, a);
    GetPreviousThreadedFrame(step, a);
    EXPECT_FALSE(step.IsValid());

    // The owning frame of a column holder is its text frame; a group is no frame.
    GetOwningGraphicFrame(step, UIDRef(b.DB(), TextUtils::ColumnHolderOf(b.DB(), c.GetUID())), 1);
    EXPECT_EQ(step, c);
    GetOwningGraphicFrame(step, group, 1);
    EXPECT_FALSE(step.IsValid());
}

}  // namespace

namespace {

// The story set in the monospaced face at 10 points, every character one advance wide.
constexpr double kMonoAdvance = 10.0 * 1233 / 2048;

InterfacePtr<ITextModel> MonoStory(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // The attributes cover the total length from position 0, so no character keeps another face or
    // size that would upset the width sums.
    EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(),
                                                     {{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                                      {kTextAttrPointSize, PMString("10")}}),
              kSuccess);
    return model;
}

}  // namespace

TEST_F(StoryTextTest, TheBoundsOfARangeCoverItsGlyphsOnEveryLineItReaches)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    InterfacePtr<ITextModel> model = MonoStory(StoryIn(b, u"abcdef\rghij", {frame}));

    PMRect first, three, both;
    ASSERT_EQ(GetTextRangeBounds(model.get(), 0, 1, first), 0);
    // The end is exclusive: 1 to 4 is "bcd", three advances or about 18.06 points wide, and it
    // starts one advance to the right of the a.
    ASSERT_EQ(GetTextRangeBounds(model.get(), 1, 4, three), 0);
    EXPECT_NEAR(three.Width(), 3 * kMonoAdvance, 1e-6);
    EXPECT_NEAR(three.left - first.left, kMonoAdvance, 1e-6);
    EXPECT_EQ(three.top, first.top);
    EXPECT_EQ(three.bottom, first.bottom);
    EXPECT_GT(first.Height(), 0);
    // Over the paragraph end: both lines, the wider first one across, down to the second line's bottom.
    ASSERT_EQ(GetTextRangeBounds(model.get(), 0, 11, both), 0);
    EXPECT_EQ(both.left, first.left);
    EXPECT_NEAR(both.Width(), 6 * kMonoAdvance, 1e-6);
    EXPECT_EQ(both.top, first.top);
    // Reaching more than half a line below the first line shows that the second line was included,
    // without tying the test to an exact leading.
    EXPECT_GT(both.bottom, first.bottom + first.Height() / 2);

    // The reading of a range hands the same rectangle.
    std::u32string text;
    PMRect read;
    // This call takes a start and a count, so 1 and 3 name the same characters as 1 to 4 did
    // above.
    GetStoryTextRangeAndBounds(model.get(), text, 1, 3, &read);
    EXPECT_EQ(text, U"bcd");
    EXPECT_EQ(read, three);

    // Text that no frame shows: the range runs past the composed text; nothing composed leaves the rectangle
    // empty the other way round.
    InterfacePtr<ITextModel> loose = MonoStory(StoryIn(b, u"loose", {}));
    PMRect none;
    // The return value is 0 for success, 1 for no model and 2 for a range beyond the composed
    // text. With 2 the rectangle can be inverted, as here, so a caller has to look at the code
    // before using it.
    EXPECT_EQ(GetTextRangeBounds(loose.get(), 0, 3, none), 2);
    EXPECT_EQ(none, (PMRect{1000000, 1000000, -1000000, -1000000}));
    EXPECT_EQ(GetTextRangeBounds(nullptr, 0, 3, none), 1);
}

TEST_F(StoryTextTest, OversetAndWrappedParagraphsFollowTheComposition)
{
    DocumentBuilder b;
    // Ten characters fit on a line of the narrow frame; its height holds a few lines.
    const double width = 10 * kMonoAdvance + kMonoAdvance / 2;
    const UIDRef narrow = b.Frame(b.Page(0), {0, 0, width, 60}, FrameType::kTextFrame);
    const UIDRef wide = b.Frame(b.Page(0), {0, 100, 400, 400}, FrameType::kTextFrame);
    // Wrapped means that one paragraph takes several lines: the first case has three lines but
    // three paragraphs, so it is not wrapped. The 21 characters of the second text need about 126
    // points, which is too much for the narrow frame of about 63 but fits on one line of the wide
    // one.
    const struct {
        const char16_t* text;
        bool inNarrow;
        bool wrapped;
        int16_t overset;
    } cases[] = {
        {u"short\rlines\rhere", true, false, 0},
        {u"words that wrap in it", true, true, 0},
        {u"words that wrap in it", false, false, 0},
        {u"one two three four five six seven eight nine ten eleven twelve", true, true, 1},
        {u"x", true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PMString(std::u16string(c.text)).GetUTF8String() + (c.inNarrow ? " narrow" : " wide"));
        const UIDRef frame = c.inNarrow ? narrow : wide;
        InterfacePtr<ITextModel> model = MonoStory(StoryIn(b, c.text, {frame}));
        int16_t overset = -1;
        EXPECT_EQ(RecomposeStoryToEnd(model.get(), 1, overset), kSuccess);
        EXPECT_EQ(overset, c.overset);
        overset = -1;
        EXPECT_EQ(RecomposeStoryToEnd(model.get(), 0, overset), kSuccess);
        EXPECT_EQ(overset, c.overset);
        EXPECT_EQ(IsStoryParagraphWrapped(model.get()), c.wrapped);
        // Frees the frame, since a later case threads its own story through it.
        ASSERT_EQ(TextCmdUtils::DeleteStory(::GetUIDRef(model.get())), kSuccess);
    }
    int16_t overset = 7;
    // Without a model the call returns 1 and leaves the output untouched, hence the 7 set
    // beforehand.
    EXPECT_EQ(RecomposeStoryToEnd(nullptr, 1, overset), 1);
    EXPECT_EQ(overset, 7);
    EXPECT_FALSE(IsStoryParagraphWrapped(nullptr));

    // An edit that makes a paragraph too long for its line wraps it.
    InterfacePtr<ITextModel> model = MonoStory(StoryIn(b, u"fits\rtoo", {narrow}));
    EXPECT_FALSE(IsStoryParagraphWrapped(model.get()));
    // The insertion makes the first paragraph "fits and then somets", 20 characters where ten fit.
    // No recompose call comes between, so the answer must already reflect the edit.
    ASSERT_EQ(TextCmdUtils::InsertText(::GetUIDRef(model.get()), 2, PMString("ts and then some")), kSuccess);
    EXPECT_TRUE(IsStoryParagraphWrapped(model.get()));
}

}  // namespace StoryTextTestFile
