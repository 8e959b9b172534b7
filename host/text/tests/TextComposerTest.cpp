// The composer: lines break where Unicode allows and the column is full (with a monospaced face the breaks are
// exact), lines go down the columns of each frame and on to the next frame, text beyond the last is overset, the
// formatting moves and widens the glyphs, and the composition follows every change of the story, its styles and
// its frames, undo included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "host/doc/IDataBase.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TaggedText.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"

namespace TextComposerTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// A monospaced face lets the tests state widths as multiples of one advance, so a line break can
// be worked out by counting characters.
constexpr const char* kMono = "DejaVu Sans Mono";

TextAttribute Attr(ClassID id, const std::string& value) { return {id, PMString(value.c_str())}; }
AttributeList Mono(double size = 10)
{
    // std::to_string writes the size with six decimals, so the size attribute is given as
    // "10.000000" for 10.
    return {Attr(kTextAttrFontFamily, kMono), Attr(kTextAttrPointSize, std::to_string(size))};
}

class TextComposerTest : public DocumentFixture {
protected:
    // A story in the frames, set in the monospaced face at the size (plus the paragraph attributes).
    UIDRef Story(DocumentBuilder& b, const std::string& text, const std::vector<UIDRef>& frames,
                 const AttributeList& paragraph = {}, double size = 10)
    {
        // The order matters for the result: the story is created first, then formatted over its
        // full length, its final paragraph end included, and threaded last. EXPECT is used and not
        // ASSERT because a failing ASSERT returns without a value, which a function that returns a
        // UIDRef cannot do.
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text.c_str()), &story), kSuccess);
        // Face and size are set as paragraph attributes. Character attributes that a test applies
        // later lie over them, and clearing those brings the monospaced face back. The extra
        // attributes are merged into the same list, so they go in with one command.
        AttributeList attributes = Mono(size);
        TextAttributes::Merge(attributes, paragraph);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(), attributes), kSuccess);
        std::vector<UID> uids;
        for (const UIDRef& frame : frames) uids.push_back(frame.GetUID());
        // Without frames the story stays unthreaded, which is how a test gets a story that is
        // wholly overset.
        if (!uids.empty()) {
            EXPECT_EQ(TextCmdUtils::ThreadFrames(story, uids), kSuccess);
        }
        return story;
    }

    // The advance of one character of the monospaced face at the size, as the composer sets it.
    double Advance(double size = 10)
    {
        // The measurement has a document of its own and leaves nothing in the one the calling test
        // builds.
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 500, 200}, FrameType::kTextFrame);
        Story(b, "M", {frame}, {}, size);
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        if (lines.empty() || lines[0].runs.empty() || lines[0].runs[0].xAdvances.empty()) {
            // A failure is recorded, but the test goes on with 6, close to the real 6.02 at size
            // 10, so the callers still compute usable widths.
            ADD_FAILURE() << "no glyph composed";
            return 6;
        }
        return lines[0].runs[0].xAdvances[0];
    }

    static std::string Texts(const UIDRef& story, const std::vector<ComposedLine>& lines)
    {
        // The texts are cut from the story by each line's start and length, so trailing spaces and
        // paragraph ends stay visible. A bar separates two lines: "aaa bbb |ccc ddd" shows the
        // space that belongs to the first.
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        std::string out;
        for (const ComposedLine& line : lines) {
            if (!out.empty()) out += "|";
            out += model->GetText(line.textStart, line.textLength).GetUTF8String();
        }
        return out;
    }
    static std::string AllTexts(const UIDRef& story)
    {
        // This takes a story, not a frame, since GetComposition gives null for a frame. The lines
        // of the frames are joined in the composition's order and read as one sequence.
        const StoryComposition* composition = TextComposer::GetComposition(story);
        std::vector<ComposedLine> lines;
        for (const ComposedFrame& frame : composition->frames) lines.insert(lines.end(), frame.lines.begin(), frame.lines.end());
        return Texts(story, lines);
    }
};

TEST_F(TextComposerTest, TheMonospacedFaceIsFoundAndSetsEveryCharacterAlike)
{
    const ComposerFonts::Resolved mono = ComposerFonts::Shared().Resolve(PMString(kMono), PMString("Regular"));
    ASSERT_NE(mono.face, nullptr);
    EXPECT_FALSE(mono.missing);
    EXPECT_EQ(mono.face->family, kMono);
    // At size 10 this is 12330 / 2048, or about 6.02 points. The tolerance is far below a point
    // because the tests add up many advances and compare the sums.
    const double advance = Advance(10);
    // DejaVu Sans Mono's advance is 1233/2048 em.
    EXPECT_NEAR(advance, 10 * 1233.0 / 2048, 1e-9);
    // The advance has to grow in proportion to the size, without rounding to whole units.
    EXPECT_NEAR(Advance(20), 2 * advance, 1e-9);
}

TEST_F(TextComposerTest, AWithheldFamilyResolvesAsMissingUntilItIsGivenBack)
{
    ComposerFonts& fonts = ComposerFonts::Shared();
    // Resolving the face once beforehand also shows that a result found earlier is not handed out
    // again after the family is withheld.
    ASSERT_FALSE(fonts.Resolve(PMString(kMono), PMString("Regular")).missing);
    // The name is given in other letter case on purpose: families are matched without regard to
    // it.
    fonts.SetWithheldFamilies({"dejavu sans MONO"});
    const ComposerFonts::Resolved withheld = fonts.Resolve(PMString(kMono), PMString("Regular"));
    const ComposerFonts::Resolved bold = fonts.Resolve(PMString(kMono), PMString("Bold"));
    // The font list is shared by the tests, so the family is given back before the first check. An
    // ASSERT that failed earlier would leave the function with the family still withheld.
    fonts.SetWithheldFamilies({});
    EXPECT_TRUE(withheld.missing);
    ASSERT_NE(withheld.face, nullptr) << "text is still set, in a fallback face";
    EXPECT_NE(withheld.face->family, kMono) << "no face of the withheld family stands in for it";
    // Asking for bold must not slip past the withholding, since it concerns the family and not one
    // style.
    EXPECT_TRUE(bold.missing);
    ASSERT_NE(bold.face, nullptr);
    EXPECT_NE(bold.face->family, kMono);
    const ComposerFonts::Resolved back = fonts.Resolve(PMString(kMono), PMString("Regular"));
    EXPECT_FALSE(back.missing);
    ASSERT_NE(back.face, nullptr);
    EXPECT_EQ(back.face->family, kMono);
}

TEST_F(TextComposerTest, LinesBreakWhereUnicodeAllowsAndTheColumnIsFull)
{
    const double a = Advance();
    struct Case {
        const char* name;
        const char* text;
        // The column's width in characters; 0 gives a column narrower than one.
        int32_t columnChars;
        const char* lines;
    };
    // "aaa bbb ccc" would need 11 characters, so the line ends after the second space.
    // "well-known" fits in 10, but the hyphen after it makes 11, so the break goes back to the
    // first hyphen; "known-fact" then fits exactly and its space hangs. "aaaa bbb" would fit too,
    // yet the no-break space ties "bbb" to "cc", and the whole goes down. The split literal keeps
    // "cc" from being read as part of the hex escape.
    const Case cases[] = {
        {"words fill the line", "aaa bbb ccc ddd", 10, "aaa bbb |ccc ddd\r"},
        {"a word that fits exactly keeps its trailing space on the line", "aaaaaaaaaa bbb", 10, "aaaaaaaaaa |bbb\r"},
        {"spaces hang beyond the edge", "aaaaaaaaaa     bbb", 10, "aaaaaaaaaa     |bbb\r"},
        {"a word longer than the column breaks inside", "abcdefghijklmnop", 10, "abcdefghij|klmnop\r"},
        {"a break after a hyphen", "well-known-fact ab", 10, "well-|known-fact |ab\r"},
        {"a line end breaks the line", "ab\ncd", 10, "ab\n|cd\r"},
        {"paragraph ends end lines", "ab\r\rcd", 10, "ab\r|\r|cd\r"},
        {"no break between a number and its percent sign", "aaaaaaa 100%", 10, "aaaaaaa |100%\r"},
        {"a no-break space holds words together", "aaaa bbb\xC2\xA0" "cc", 10, "aaaa |bbb\xC2\xA0" "cc\r"},
        {"one character per line in a column narrower than it", "abc", 0, "a|b|c\r"},
    };
    for (const Case& c : cases) {
        DocumentBuilder b;
        // Half an advance is added so that the wanted number of characters fits with room to spare
        // and one more does not; rounding cannot tip the break. For 0 the column is half a
        // character wide, and a line still takes one character, or composing would not get on.
        const double width = c.columnChars * a + a / 2;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, width, 400}, FrameType::kTextFrame);
        const UIDRef story = Story(b, c.text, {frame});
        EXPECT_EQ(Texts(story, TextComposer::GetLines(frame)), c.lines) << c.name;
        EXPECT_FALSE(TextComposer::IsOverset(story)) << c.name;
    }
}

TEST_F(TextComposerTest, LinesRunDownTheColumnsAndOnToTheNextFrameThenOverset)
{
    const double a = Advance();
    DocumentBuilder b;
    // Leading 20 and frames 50 high: two lines a column (the first baseline at the ascent, the second 20 below,
    // the third's descent beyond the bottom). Each line holds one word of four characters.
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 10 + 4.5 * a, 60}, FrameType::kTextFrame);
    // Two columns of 4.5 characters with a gap of 12 between them, so a column holds one word just
    // as the first frame does.
    const UIDRef second = b.Frame(b.Page(0), {100, 10, 100 + 2 * 4.5 * a + 12, 60}, FrameType::kTextFrame, nullptr, 2);
    const UIDRef story = Story(b, "w01 w02 w03 w04 w05 w06 w07 w08", {first, second}, {Attr(kTextAttrLeading, "20")});

    const StoryComposition* composition = TextComposer::GetComposition(story);
    ASSERT_NE(composition, nullptr);
    ASSERT_EQ(composition->frames.size(), 2u);
    // A word and its space are 4 characters, 3 of them visible. Two words would need 7, and the
    // column has room for 4.5.
    EXPECT_EQ(Texts(story, composition->frames[0].lines), "w01 |w02 ");
    EXPECT_EQ(Texts(story, composition->frames[1].lines), "w03 |w04 |w05 |w06 ");
    // The column index starts at 0 and counts within the frame, and the lines are listed column
    // after column.
    std::vector<int32_t> columns;
    for (const ComposedLine& line : composition->frames[1].lines) columns.push_back(line.columnIndex);
    EXPECT_EQ(columns, (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(composition->frames[0].firstIndex, 0);
    // Two lines of four characters cover 0 to 7 in the first frame, and four lines cover 8 to 23
    // in the second. The index is that of the last character, so the overset text starts one
    // further, at 24 with "w07".
    EXPECT_EQ(TextComposer::GetLastComposedIndex(first), 7);
    EXPECT_EQ(TextComposer::GetLastComposedIndex(second), 23);
    EXPECT_TRUE(TextComposer::IsOverset(story));
    EXPECT_EQ(composition->oversetStart, 24);

    // The second column's lines start at the column's left edge, in the frame and on the spread.
    const ComposedLine& third = composition->frames[1].lines[2];
    // The line names its column by UID, and the column has bounds on the spread like a page item.
    const PMRect column = TransformUtils::GetSpreadBounds(UIDRef(b.DB(), third.column));
    ASSERT_FALSE(third.runs.empty());
    EXPECT_NEAR(third.runs[0].spreadOrigin.x, column.left, 1e-9);
    EXPECT_NEAR(third.runs[0].spreadOrigin.y, column.top + third.ascent, 1e-9);
    // In the frame's own coordinates the second column begins after one column of 4.5 characters
    // and the gap of 12.
    EXPECT_NEAR(third.runs[0].frameOrigin.x, 4.5 * a + 12, 1e-9);

    // A frame that takes the rest: nothing is overset; an empty frame at the end has no lines.
    const UIDRef third3 = b.Frame(b.Page(0), {300, 10, 400, 300}, FrameType::kTextFrame);
    const UIDRef fourth = b.Frame(b.Page(0), {420, 10, 500, 300}, FrameType::kTextFrame);
    // Threading takes the complete list of frames, so the two already threaded are named again.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID(), second.GetUID(), third3.GetUID(), fourth.GetUID()}), kSuccess);
    EXPECT_FALSE(TextComposer::IsOverset(story));
    // Eight words with seven spaces make 31 characters, so index 31 is the story's final paragraph
    // end: the last frame with lines holds that too.
    EXPECT_EQ(TextComposer::GetLastComposedIndex(third3), 31);
    // -1 stands for a frame with no lines, as index 0 would claim the first character.
    EXPECT_EQ(TextComposer::GetLastComposedIndex(fourth), -1);
    EXPECT_TRUE(TextComposer::GetLines(fourth).empty());

    // A story without frames is all overset; a frame of no story has no lines.
    const UIDRef loose = Story(b, "loose", {});
    // A story without frames still has a composition, with its overset starting at 0, whereas a
    // frame passed in place of a story gives null.
    EXPECT_TRUE(TextComposer::IsOverset(loose));
    EXPECT_EQ(TextComposer::GetComposition(loose)->oversetStart, 0);
    const UIDRef empty = b.Frame(b.Page(0), {0, 400, 100, 500}, FrameType::kTextFrame);
    EXPECT_TRUE(TextComposer::GetLines(empty).empty());
    EXPECT_EQ(TextComposer::GetLastComposedIndex(empty), -1);
    EXPECT_EQ(TextComposer::GetComposition(first), nullptr);
}

TEST_F(TextComposerTest, LeadingSizeAndParagraphSpacingPlaceTheBaselines)
{
    DocumentBuilder b;
    // An empty style name asks for the regular face, whose ascender and descender are fractions of
    // the size.
    const ComposerFace* face = ComposerFonts::Shared().Resolve(PMString(kMono), PMString("")).face;
    ASSERT_NE(face, nullptr);
    struct Case {
        const char* name;
        AttributeList paragraph;
        std::vector<double> baselines;  // after the ascent of the first line
    };
    // With size 10 the automatic leading is 12. Space before and space after add to the leading
    // between paragraphs: 12 + 5 + 3 = 20 in the last case. Both are left out above the first
    // line, so the first baseline is the ascent in each case.
    const Case cases[] = {
        {"auto leading is 120 % of the size", {}, {0, 12, 24}},
        {"leading in points", {Attr(kTextAttrLeading, "15")}, {0, 15, 30}},
        {"space before, not at the column's top", {Attr(kTextAttrSpaceBefore, "5")}, {0, 12 + 5, 24 + 10}},
        {"space after", {Attr(kTextAttrSpaceAfter, "3")}, {0, 15, 30}},
        {"both", {Attr(kTextAttrSpaceBefore, "5"), Attr(kTextAttrSpaceAfter, "3")}, {0, 20, 40}},
    };
    for (const Case& c : cases) {
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 400}, FrameType::kTextFrame);
        // Three paragraphs of one line each, so the distance between neighbouring baselines is
        // leading plus paragraph spacing.
        Story(b, "one\rtwo\rthree", {frame}, c.paragraph);
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        ASSERT_EQ(lines.size(), 3u) << c.name;
        // The first baseline lies one ascent below the column's top, so the expected values are
        // counted from there.
        const double ascent = face->ascender * 10;
        for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(lines[i].baseline, ascent + c.baselines[i], 1e-9) << c.name << " line " << i;
        EXPECT_NEAR(lines[0].top, 0, 1e-9) << c.name;
        EXPECT_NEAR(lines[0].descent, face->descender * 10, 1e-9) << c.name;
    }

    // The largest size on a line sets its ascent and (auto) leading.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 400, 400}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "small\rsmall BIG\rsmall", {frame});
    // "BIG" starts at index 12, after "small", a paragraph end and "small" with its space.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 12, 3, {Attr(kTextAttrPointSize, "20")}), kSuccess);
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[1].ascent, face->ascender * 20, 1e-9);
    // The step to a baseline uses the leading of the line it leads to: 120 % of 20 is 24 for the
    // line with the large word, and the next line returns to 12.
    EXPECT_NEAR(lines[1].baseline - lines[0].baseline, 24, 1e-9);
    EXPECT_NEAR(lines[2].baseline - lines[1].baseline, 12, 1e-9);
    // The paragraph end keeps size 10 but adds no third run to the line.
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(lines[1].runs[1].pointSize, 20);
}

TEST_F(TextComposerTest, AlignmentPlacesAndJustificationWidensTheLines)
{
    const double a = Advance();
    // The column is exactly as wide as 20 characters, without the half advance used elsewhere, so
    // the spare room on a line is a whole number of advances.
    const double width = 20 * a;
    struct Case {
        const char* code;
        // The left edge of the first (full) line and of the last line, in characters; whether the first line is
        // widened to the column.
        double firstLeft;
        // When set, the line's right edge must be the column's and not the end of its natural
        // width.
        bool firstJustified;
        double lastLeft;
        bool lastJustified;
    };
    // "aaaa bbbb cccc dddd ee ee" in 20 characters: "aaaa bbbb cccc dddd " (19 visible) and "ee ee" (5).
    const Case cases[] = {
        {"0", 0, false, 0, false},     {"1", 0.5, false, 7.5, false},  {"2", 1, false, 15, false},
        {"3", 0, true, 0, true},       {"4", 0, true, 0, false},       {"5", 0, true, 7.5, false},
        {"6", 0, true, 15, false},     {"7", 0, false, 0, false},      {"9", 1, false, 15, false},
    };
    // The first line shows 19 characters, which leaves one advance free: centred it starts at 0.5,
    // set right at 1. The last shows 5 and leaves 15, so it starts at 7.5 or 15. The codes 3 to 6
    // widen the first line alike and differ in how they treat the last.
    for (const Case& c : cases) {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, width, 400}, FrameType::kTextFrame);
        const UIDRef story = Story(b, "aaaa bbbb cccc dddd ee ee", {frame}, {Attr(kTextAttrAlignment, c.code)});
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        // The line breaks must be the same for the codes listed, or the edges below would be
        // measured on other words.
        ASSERT_EQ(Texts(story, lines), "aaaa bbbb cccc dddd |ee ee\r") << c.code;
        EXPECT_NEAR(lines[0].left, c.firstLeft * a, 1e-9) << c.code;
        // The right edge ends at the last visible character. The hanging space counts in the run's
        // width but not in the line's edges.
        EXPECT_NEAR(lines[0].right, c.firstJustified ? width : (c.firstLeft + 19) * a, 1e-9) << c.code;
        EXPECT_NEAR(lines[1].left, c.lastLeft * a, 1e-9) << c.code;
        EXPECT_NEAR(lines[1].right, c.lastJustified ? width : (c.lastLeft + 5) * a, 1e-9) << c.code;
        // Justification widens the three spaces between the words, not the one that hangs at the end.
        const ComposedGlyphRun& run = lines[0].runs.at(0);
        ASSERT_EQ(run.xAdvances.size(), 20u) << c.code;
        // The one spare advance is shared among three spaces, a third for each.
        const double space = c.firstJustified ? a + a / 3 : a;
        EXPECT_NEAR(run.xAdvances[4], space, 1e-9) << c.code;
        EXPECT_NEAR(run.xAdvances[19], a, 1e-9) << c.code;
        // 20 natural advances, the hanging space among them, and one more when the line is
        // widened.
        EXPECT_NEAR(run.width, 20 * a + (c.firstJustified ? a : 0), 1e-9) << c.code;
    }
}

TEST_F(TextComposerTest, TrackingKerningScalePositionAndBaselineShiftChangeTheGlyphs)
{
    const double a = Advance();
    struct Case {
        const char* name;
        AttributeList characters;
        double advance;
        double scale;
        // Upwards is positive here, while y in a frame grows downwards.
        double shift;
        const char* lines;  // in a column of ten characters
    };
    // A tracking or kerning of 100 thousandths at size 10 adds 1 point, so an advance of about
    // 7.02 lets 9 characters into the column of about 63.2, where 10 went before. The narrower
    // cases bring the 12 letters onto one line. Superscript is raised by 0.333 * 10 = 3.33, and a
    // baseline shift of 1 is added to that, giving 4.33. It leaves the horizontal scale at 1, as
    // the smaller size is not a matter of scale.
    const Case cases[] = {
        {"plain", {}, a, 1, 0, "abcdefghij|kl\r"},
        {"tracking of 100 thousandths adds a tenth of the size", {Attr(kTextAttrTracking, "100")}, a + 1, 1, 0,
         "abcdefghi|jkl\r"},
        {"negative tracking takes it away", {Attr(kTextAttrTracking, "-100")}, a - 1, 1, 0, "abcdefghijkl\r"},
        {"horizontal scale of 50 % halves the advances", {Attr(kTextAttrHorizontalScale, "50")}, a / 2, 0.5, 0,
         "abcdefghijkl\r"},
        {"baseline shift raises the run", {Attr(kTextAttrBaselineShift, "3")}, a, 1, 3, "abcdefghij|kl\r"},
        {"kerning of 100 thousandths after each character widens it as tracking does",
         {Attr(kTextAttrKerning, "100")}, a + 1, 1, 0, "abcdefghi|jkl\r"},
        {"superscript sets 58.3 % of the size, 33.3 % of it up", {Attr(kTextAttrPosition, "1")}, a * 0.583, 1, 3.33,
         "abcdefghijkl\r"},
        {"subscript sets it as far down", {Attr(kTextAttrPosition, "2")}, a * 0.583, 1, -3.33, "abcdefghijkl\r"},
        {"superscript on a shifted run adds its raise", {Attr(kTextAttrPosition, "1"), Attr(kTextAttrBaselineShift, "1")},
         a * 0.583, 1, 4.33, "abcdefghijkl\r"},
    };
    for (const Case& c : cases) {
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10 * a + a / 2, 400}, FrameType::kTextFrame);
        const UIDRef story = Story(b, "abcdefghijkl", {frame});
        if (!c.characters.empty()) {
            // The 12 letters are covered and the paragraph end is not, which leaves it as the
            // story has it.
            ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 12, c.characters), kSuccess);
        }
        const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
        EXPECT_EQ(Texts(story, lines), c.lines) << c.name;
        ASSERT_FALSE(lines.empty());
        const ComposedGlyphRun& run = lines[0].runs.at(0);
        EXPECT_NEAR(run.xAdvances.at(0), c.advance, 1e-9) << c.name;
        EXPECT_EQ(run.horizontalScale, c.scale) << c.name;
        // The shift is subtracted because a raised run has a smaller y than the line's baseline.
        EXPECT_NEAR(run.frameOrigin.y, lines[0].baseline - c.shift, 1e-9) << c.name;
        // The baseline itself does not move: leading and ascent come from the size.
        EXPECT_NEAR(lines[0].baseline, lines[0].ascent, 1e-9) << c.name;
    }
}

TEST_F(TextComposerTest, RunsCarryTheGlyphsFontAndColourTheRendererDraws)
{
    DocumentBuilder b;
    const UIDRef red = b.AddSwatch("Red", 0, 100, 100, 0);
    const UIDRef frame = b.Frame(b.Page(0), {50, 60, 400, 400}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "plain red bold", {frame});
    // In "plain red bold" the word "red" is at 6 to 8 and "bold" at 10 to 13. Each change of
    // formatting starts a new run, and the space between the two words becomes one of its own.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 6, 3, {Attr(kTextAttrColor, "Red")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 10, 4, {Attr(kTextAttrFontStyle, "Bold")}), kSuccess);
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<ComposedGlyphRun>& runs = lines[0].runs;
    ASSERT_EQ(runs.size(), 4u);  // "plain ", "red", " ", "bold\r"
    EXPECT_EQ(runs[0].textStart, 0);
    EXPECT_EQ(runs[0].textLength, 6);
    // The run keeps the colour's name as the text gives it and the swatch that the name was
    // resolved to. Text without a colour has no swatch.
    EXPECT_EQ(runs[1].fillColor, PMString("Red"));
    EXPECT_EQ(runs[1].fillSwatch, red.GetUID());
    EXPECT_EQ(runs[0].fillSwatch, kInvalidUID);
    EXPECT_EQ(runs[3].font.style, "Bold");
    // Bold comes from a font file of its own, so it is not the regular face made thicker.
    EXPECT_NE(runs[3].font.fontFile, runs[0].font.fontFile);
    EXPECT_NE(runs[0].font.fontFile.find("DejaVuSansMono"), std::string::npos);
    // Glyphs of different letters differ and none is the missing glyph; the paragraph end draws nothing.
    ASSERT_EQ(runs[0].glyphs.size(), 6u);
    EXPECT_EQ(runs[3].glyphs.size(), 4u);
    EXPECT_NE(runs[0].glyphs[0], runs[0].glyphs[1]);
    // Glyph 0 is what a font draws for a character it lacks.
    for (const ComposedGlyphRun& run : runs)
        for (const uint32_t glyph : run.glyphs) EXPECT_NE(glyph, 0u);
    // One glyph for each character, in order; with ligatures several characters could share a
    // cluster.
    EXPECT_EQ(runs[0].clusters, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Each run starts where the one before ended; the spread origin is the frame's place plus the frame origin.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i].frameOrigin.x, runs[i - 1].frameOrigin.x + runs[i - 1].width, 1e-9);
    // The frame starts at 50, 60 and not at the origin, so a spread origin that forgot the frame's
    // place would be noticed.
    const PMRect onSpread = TransformUtils::GetSpreadBounds(frame);
    EXPECT_NEAR(runs[2].spreadOrigin.x, onSpread.left + runs[2].frameOrigin.x, 1e-9);
    EXPECT_NEAR(runs[2].spreadOrigin.y, onSpread.top + runs[2].frameOrigin.y, 1e-9);
}

TEST_F(TextComposerTest, MissingFontsComposeWithAFallbackAndAreReported)
{
    struct Case {
        const char* family;
        const char* style;
        // A replacement family can count as found: "Arial" set in "Liberation Sans" is not
        // missing. A known family without the style counts as missing although one of its own
        // faces is used.
        bool missing;
        const char* familyUsed;  // empty: any
    };
    const Case cases[] = {
        {kMono, "Bold Italic", false, kMono},  // the face's name is "Bold Oblique"
        {kMono, "Book", false, kMono},
        {kMono, "Black", true, kMono},         // a style the family lacks: the nearest face of the family
        {"Arial", "Regular", false, "Liberation Sans"},
        {"Helvetica", "Bold", false, "Nimbus Sans"},
        {"Times New Roman", "Italic", false, "Liberation Serif"},
        {"No Such Family Here", "Regular", true, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString(c.family), PMString(c.style));
        ASSERT_NE(resolved.face, nullptr) << c.family;
        EXPECT_EQ(resolved.missing, c.missing) << c.family << " " << c.style;
        EXPECT_EQ(resolved.face->family, c.familyUsed) << c.family << " " << c.style;
    }

    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 300, 300}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "fine odd odd again", {frame});
    // The first "odd" is at 5 to 7 and the second at 9 to 11. One asks for an unknown family, the
    // other for a style its family lacks, so two different fonts are missing.
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 5, 3, {Attr(kTextAttrFontFamily, "No Such Family Here")}), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 9, 3, {Attr(kTextAttrFontStyle, "Black")}), kSuccess);
    // The report is for the whole database, not for one story, and names what the text asked for
    // rather than the face that was used.
    const std::vector<ComposedFont> missing = TextComposer::GetMissingFonts(b.DB());
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].requestedFamily, PMString("No Such Family Here"));
    EXPECT_EQ(missing[1].requestedFamily, PMString(kMono));
    EXPECT_EQ(missing[1].requestedStyle, PMString("Black"));
    // The text is set all the same, in the fallback face.
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    // The first run is "fine" with its space, so run 1 is the first "odd".
    ASSERT_GE(lines[0].runs.size(), 2u);
    EXPECT_TRUE(lines[0].runs[1].font.missing);
    EXPECT_EQ(lines[0].runs[1].glyphs.size(), 3u);
    EXPECT_FALSE(lines[0].runs[1].font.fontFile.empty());
    // Once the text no longer asks for them, nothing is missing.
    ASSERT_EQ(TextCmdUtils::ClearCharacterAttributes(story, 0, 18, {kTextAttrFontFamily, kTextAttrFontStyle}), kSuccess);
    // The monospaced face was set through paragraph attributes, so it shows again once the
    // character overrides are cleared.
    EXPECT_TRUE(TextComposer::GetMissingFonts(b.DB()).empty());
}

TEST_F(TextComposerTest, CompositionFollowsEditsStylesFramesAndUndo)
{
    const double a = Advance();
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10 * a + a / 2, 400}, FrameType::kTextFrame);
    UIDRef style;
    ASSERT_EQ(TextCmdUtils::NewStyle(b.Document(), ITextStyle::Kind::kParagraph, PMString("Body"), kInvalidUID,
                                     Mono(10), &style), kSuccess);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("aaa bbb ccc ddd"), &story), kSuccess);
    // A length of 0 at index 0 reaches the whole first paragraph. The face and size come from the
    // style alone here, so that changing the style has to change the composition.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphStyle(story, 0, 0, style.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    const std::string before = AllTexts(story);
    ASSERT_EQ(before, "aaa bbb |ccc ddd\r");

    // "xx aaa bbb" is 10 characters and fills the first line exactly, which keeps the second line
    // as it was.
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("xx ")), kSuccess);
    EXPECT_EQ(AllTexts(story), "xx aaa bbb |ccc ddd\r");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(AllTexts(story), before);
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(AllTexts(story), "xx aaa bbb |ccc ddd\r");
    // The second undo brings back the starting text, on which the steps below build.
    ASSERT_EQ(Processor()->Undo(), kSuccess);

    // A style's size change reaches the story; a wider frame takes more on a line.
    ASSERT_EQ(TextCmdUtils::SetStyle(style, PMString("Body"), kInvalidUID, Mono(20)), kSuccess);
    // At size 20 the same column takes 5.25 characters, so two words, which need 7, no longer
    // share a line.
    EXPECT_EQ(AllTexts(story), "aaa |bbb |ccc |ddd\r");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(AllTexts(story), before);
    ASSERT_EQ(LayoutCmdUtils::SetBounds(UIDList(frame), {0, 0, 20 * a, 400}), kSuccess);
    // 15 visible characters now fit in the 20 the frame is wide.
    EXPECT_EQ(AllTexts(story), "aaa bbb ccc ddd\r");
    // A frame that moves takes its lines along on the spread; in the frame they stay where they were.
    const ComposedGlyphRun placed = TextComposer::GetLines(frame).at(0).runs.at(0);
    // Moving changes no line break, so the lines read after the move must carry the new place on
    // the spread even though the text is the same.
    ASSERT_EQ(LayoutCmdUtils::MoveItems(UIDList(frame), {30, 40}), kSuccess);
    const ComposedGlyphRun moved = TextComposer::GetLines(frame).at(0).runs.at(0);
    EXPECT_NEAR(moved.spreadOrigin.x, placed.spreadOrigin.x + 30, 1e-9);
    EXPECT_NEAR(moved.spreadOrigin.y, placed.spreadOrigin.y + 40, 1e-9);
    EXPECT_EQ(moved.frameOrigin, placed.frameOrigin);
    // A frame too short for a line leaves all of it overset, until it grows again.
    ASSERT_EQ(LayoutCmdUtils::SetBounds(UIDList(frame), {0, 0, 20 * a, 5}), kSuccess);
    // A height of 5 is less than the ascent of a single line, so no line can be placed.
    EXPECT_TRUE(TextComposer::IsOverset(story));
    EXPECT_TRUE(TextComposer::GetLines(frame).empty());
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(TextComposer::IsOverset(story));
    EXPECT_EQ(AllTexts(story), "aaa bbb ccc ddd\r");
}

// Everything a line holds, glyph by glyph, as text.
std::string LinesOf(const UIDRef& story)
{
    // The composition is written out as text so that two documents can be compared as strings, and
    // a difference shows where it lies. UIDs are left out, because they belong to a document and
    // not to the layout.
    const StoryComposition* composed = TextComposer::GetComposition(story);
    if (!composed) return "none";
    std::string out = composed->overset ? "overset at " + std::to_string(composed->oversetStart) + "\n" : "";
    char number[64];
    // 17 significant digits tell any two different doubles apart, so equal strings mean equal
    // values and not merely close ones.
    const auto put = [&](double value) {
        std::snprintf(number, sizeof number, "%.17g ", value);
        out += number;
    };
    for (const ComposedFrame& frame : composed->frames)
        for (const ComposedLine& line : frame.lines) {
            out += std::to_string(line.textStart) + "+" + std::to_string(line.textLength) + ": ";
            for (const double value : {line.top, line.baseline, line.left, line.right, line.ascent, line.descent, line.leading})
                put(value);
            for (const ComposedGlyphRun& run : line.runs) {
                out += "| " + run.font.family + " " + run.font.style + " ";
                put(run.pointSize);
                put(run.horizontalScale);
                put(run.frameOrigin.x);
                put(run.frameOrigin.y);
                // A glyph is written with its number, cluster, advance and offsets, so reused
                // shaping that kept a stale value in one of them would be noticed.
                for (size_t g = 0; g < run.glyphs.size(); ++g) {
                    out += std::to_string(run.glyphs[g]) + "@" + std::to_string(run.clusters[g]) + ":";
                    put(run.xAdvances[g]);
                    put(run.xOffsets[g]);
                    put(run.yOffsets[g]);
                }
            }
            out += "\n";
        }
    for (const ComposedFont& font : composed->missingFonts) out += "missing " + font.requestedFamily.GetUTF8String() + "\n";
    return out;
}

// A change of sizes, tracking or scale over a story reuses the glyphs it was shaped with; a change of face shapes
// it again. Either way the story composes exactly as the same story does in a document composed only once.
TEST_F(TextComposerTest, AStepOverTheStoryComposesAsAFreshComposition)
{
    // The steps add up: each is applied on top of those before it.
    struct Step {
        const char* name;
        int32_t start;
        int32_t length;  // -1: to the end
        AttributeList attributes;
    };
    // The first three and the size in one paragraph change measures and keep the face, while the
    // last two change the face. The middle ones cover part of the text, so runs are split where
    // the shaped text was in one piece. Index 36 lies in the second paragraph, which starts at 35.
    const Step steps[] = {
        {"a smaller size", 0, -1, {Attr(kTextAttrPointSize, "10.5")}},
        {"tighter tracking", 0, -1, {Attr(kTextAttrTracking, "-20")}},
        {"a narrower scale", 0, -1, {Attr(kTextAttrHorizontalScale, "95")}},
        {"a size in one paragraph", 36, 30, {Attr(kTextAttrPointSize, "8")}},
        {"superscript in a run", 5, 6, {Attr(kTextAttrPosition, "1")}},
        {"another family", 0, 20, {Attr(kTextAttrFontFamily, kMono)}},
        {"another style", 20, 10, {Attr(kTextAttrFontStyle, "Bold")}},
    };
    // The story in two frames of a new document, with the first steps applied.
    const auto build = [&](size_t stepCount) {
        DocumentBuilder b;
        const UIDRef first = b.Frame(b.Page(0), {0, 0, 160, 60}, FrameType::kTextFrame);
        const UIDRef second = b.Frame(b.Page(0), {0, 100, 160, 160}, FrameType::kTextFrame);
        // The text has letter pairs that fonts kern, such as "AV" and "To", letter groups that
        // form ligatures, and a tab. For these, shaping does more than set one advance per
        // character.
        const std::string text = "Office affinity: AVATAR Wavy fjord\rTo\tkerning, ligatures fi fl ffi and a long "
                                 "paragraph that runs on to the next frame and beyond it.\rLast words";
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text.c_str()), &story), kSuccess);
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        // The length is read once, before the steps, and stays right because they change
        // attributes and not text.
        const int32_t length = model->TotalLength();
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(
                      story, 0, length, {Attr(kTextAttrFontFamily, "Liberation Serif"), Attr(kTextAttrPointSize, "11")}),
                  kSuccess);
        // The second paragraph partly in the monospaced face and in a family the machine does not have.
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 40, 12, {Attr(kTextAttrFontFamily, kMono)}), kSuccess);
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 60, 8, {Attr(kTextAttrFontFamily, "No Such Family")}),
                  kSuccess);
        // Threading comes after the base formatting. The two frames are small, so the comparison
        // also covers the move to the next frame and the overset text.
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {first.GetUID(), second.GetUID()}), kSuccess);
        for (size_t i = 0; i < stepCount; ++i) {
            const Step& step = steps[i];
            // A length of -1 becomes whatever is left of the story from the start, its final
            // paragraph end included.
            const int32_t count = step.length < 0 ? length - step.start : step.length;
            EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, step.start, count, step.attributes), kSuccess);
        }
        return story;
    };
    const UIDRef stepped = build(0);
    // Reading the lines here composes the story before the first step, so the later steps have
    // earlier glyphs to work from.
    const std::string unstepped = LinesOf(stepped);
    // Without this, two stories that failed to compose would both read "none" and pass as equal.
    ASSERT_NE(unstepped, "none");
    InterfacePtr<ITextModel> model(stepped, IID_ITEXTMODEL);
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        const int32_t count = step.length < 0 ? model->TotalLength() - step.start : step.length;
        ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(stepped, step.start, count, step.attributes), kSuccess);
        const std::string composed = LinesOf(stepped);
        // build(i + 1) makes a new document with the steps 0 to i applied, and the stepped story
        // must match it after every step, not just at the end.
        EXPECT_EQ(composed, LinesOf(build(i + 1)));
        // This guards against a comparison that holds because the steps have no effect at all.
        if (i == 0) {
            EXPECT_NE(composed, unstepped) << "the step moved the glyphs";
        }
    }
}

TEST_F(TextComposerTest, VerticalJustificationMovesTheLinesOfEachColumnIntoTheRoomBelow)
{
    using VJ = IMultiColumnTextFrame::VerticalJustification;
    const double a = Advance();
    // Leading 20 in columns 100 high and one word a line: a column takes five lines (the fifth's descent ends
    // near 91.6), so seven words fill the first column of two and leave two lines in the second; three words
    // make three lines in one column; one word one line.
    struct Case {
        const char* why;
        const char* text;
        int32_t columns;
        VJ justification;
        // 0 leaves a line where it is, and 1 moves it by the whole room.
        double firstShare;  // of the room below the last line that each line moves down: the first line's share,
        double lastShare;   // the last line's, and the lines between evenly between the two
    };
    // With three lines the last descent ends near 51.6, leaving about 48.4 of the 100: centred
    // lines move down 24.2, bottom ones 48.4, and justified ones 0, 24.2 and 48.4. A single
    // justified line has nothing to spread and stays. In the two-column case the full first column
    // has about 8.4 to give and the second much more, so one common shift for the frame would
    // fail.
    const Case cases[] = {
        {"top keeps the lines where they were set", "w01 w02 w03", 1, VJ::kTop, 0, 0},
        {"centre leaves as much room above the first line as below the last", "w01 w02 w03", 1, VJ::kCenter, 0.5, 0.5},
        {"bottom ends the last line's descent at the column's bottom", "w01 w02 w03", 1, VJ::kBottom, 1, 1},
        {"justify keeps the first line and spreads the others to the bottom", "w01 w02 w03", 1, VJ::kJustify, 0, 1},
        {"a single justified line stays at the top", "w01", 1, VJ::kJustify, 0, 0},
        {"a single line at the bottom", "w01", 1, VJ::kBottom, 1, 1},
        {"each column of a frame is moved by its own room", "w01 w02 w03 w04 w05 w06 w07", 2, VJ::kBottom, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        // Each column holds 4.5 characters, with gaps of 12 between the columns, so the words stay
        // one to a line whatever the number of columns.
        const double width = c.columns * 4.5 * a + (c.columns - 1) * 12;
        const UIDRef frame = b.Frame(b.Page(0), {10, 20, 10 + width, 120}, FrameType::kTextFrame, nullptr, c.columns);
        const UIDRef story = Story(b, c.text, {frame}, {Attr(kTextAttrLeading, "20")});
        // These lines, composed before any justification is set, are the reference the moved lines
        // are measured against.
        const std::vector<ComposedLine> set = TextComposer::GetLines(frame);
        ASSERT_FALSE(set.empty());
        ASSERT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(frame), c.justification), kSuccess);
        const std::vector<ComposedLine> moved = TextComposer::GetLines(frame);
        // Justification moves lines and does not break them anew, so the two lists can be compared
        // index by index.
        ASSERT_EQ(moved.size(), set.size());
        EXPECT_FALSE(TextComposer::IsOverset(story));
        for (int32_t column = 0; column < c.columns; ++column) {
            // Indices into the line list, not the lines themselves, so the same line can be taken
            // from both lists.
            std::vector<size_t> of;
            for (size_t i = 0; i < set.size(); ++i)
                if (set[i].columnIndex == column) of.push_back(i);
            ASSERT_FALSE(of.empty());
            const PMRect bounds = TransformUtils::GetInnerBounds(UIDRef(b.DB(), set[of.front()].column));
            EXPECT_NEAR(set[of.front()].top, bounds.top, 1e-9) << "lines are set from the top";
            const ComposedLine& last = set[of.back()];
            // The room is measured from the last line's descent, not its baseline, so that nothing
            // is pushed out of the column.
            const double room = bounds.bottom - (last.baseline + last.descent);
            // With hardly any room the shifts would all be near zero and the checks below would
            // prove nothing.
            ASSERT_GT(room, 1);
            for (size_t k = 0; k < of.size(); ++k) {
                // The share runs evenly from the first line's to the last line's: for 0 to 1 over
                // three lines it is 0, 0.5 and 1. One line takes the first share, which also
                // avoids dividing by zero.
                const double share = of.size() == 1 ? c.firstShare
                                                    : c.firstShare + (c.lastShare - c.firstShare) * static_cast<double>(k) /
                                                                         static_cast<double>(of.size() - 1);
                const ComposedLine& before = set[of[k]];
                const ComposedLine& after = moved[of[k]];
                EXPECT_EQ(after.textStart, before.textStart);
                EXPECT_NEAR(after.baseline - before.baseline, share * room, 1e-9) << "line " << k;
                EXPECT_NEAR(after.top - before.top, share * room, 1e-9) << "line " << k;
                // The glyphs go down with their line, in the frame and on the spread; across they stay.
                ASSERT_FALSE(after.runs.empty());
                EXPECT_NEAR(after.runs[0].frameOrigin.y - before.runs[0].frameOrigin.y, share * room, 1e-9);
                EXPECT_NEAR(after.runs[0].spreadOrigin.y - before.runs[0].spreadOrigin.y, share * room, 1e-9);
                EXPECT_NEAR(after.runs[0].spreadOrigin.x, before.runs[0].spreadOrigin.x, 1e-9);
            }
        }
        // Undo puts the lines back where they were set.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        // The reference lines are copies, so they still hold the places from before the command.
        const std::vector<ComposedLine> undone = TextComposer::GetLines(frame);
        ASSERT_EQ(undone.size(), set.size());
        for (size_t i = 0; i < set.size(); ++i) EXPECT_NEAR(undone[i].baseline, set[i].baseline, 1e-9);
    }
}

TEST_F(TextComposerTest, VerticalJustificationLeavesAFullColumnAndRefusesWhatIsNoTextFrame)
{
    using VJ = IMultiColumnTextFrame::VerticalJustification;
    const double a = Advance();
    DocumentBuilder b;
    // Five lines fill the column; the rest is overset and nothing moves, as nothing is left below.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 4.5 * a, 100}, FrameType::kTextFrame);
    // Six words at one a line, and five fit: the sixth is overset before and after the change.
    const UIDRef story = Story(b, "w01 w02 w03 w04 w05 w06", {frame}, {Attr(kTextAttrLeading, "20")});
    const std::vector<ComposedLine> set = TextComposer::GetLines(frame);
    ASSERT_EQ(set.size(), 5u);
    ASSERT_TRUE(TextComposer::IsOverset(story));
    // The frame starts at 0 and is 100 high. About 8.4 is left below the fifth line, less than
    // another line's 20.
    const double room = 100 - (set.back().baseline + set.back().descent);
    ASSERT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(frame), VJ::kBottom), kSuccess);
    const std::vector<ComposedLine> moved = TextComposer::GetLines(frame);
    ASSERT_EQ(moved.size(), 5u);
    // The lines do move by this remainder, but the room is not used for overset text.
    EXPECT_NEAR(moved.back().baseline - set.back().baseline, room, 1e-9) << "only the room below the fifth line";
    EXPECT_TRUE(TextComposer::IsOverset(story));

    const UIDRef graphic = b.Frame(b.Page(0), {200, 0, 300, 100}, FrameType::kGraphicFrame);
    EXPECT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(graphic), VJ::kCenter), kInvalidCommandDataError);
    // One unsuitable item refuses the list as a whole: the text frame in it must not change
    // either, as the last check confirms.
    EXPECT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(b.DB(), {frame.GetUID(), graphic.GetUID()}), VJ::kCenter),
              kInvalidCommandDataError);
    // The cast makes a value that matches none of the four settings used in these tests, to see
    // that the number itself is checked.
    EXPECT_EQ(LayoutCmdUtils::SetVerticalJustification(UIDList(frame), static_cast<VJ>(4)), kInvalidCommandDataError);
    // The setting is kept on the frame's column holder, so it is read from there and not from the
    // frame.
    InterfacePtr<IMultiColumnTextFrame> options(b.DB(), TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()),
                                                IID_IMULTICOLUMNTEXTFRAME);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetVerticalJustification(), VJ::kBottom) << "a refused command changes nothing";
}

TEST_F(TextComposerTest, TheDumpShowsEachFramesLinesAndTheOverset)
{
    const double a = Advance();
    DocumentBuilder b;
    // 20 is high enough for one line: the next baseline would be at 9.28 + 12 = 21.28, below the
    // frame's bottom.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10 * a + a / 2, 20}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "aaa bbb ccc ddd", {frame});
    // The dump names the frame by its column holder, which has another UID than the frame the test
    // created.
    const std::string holder = std::to_string(TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()));
    const std::string dump = Dump(b.Document());
    // "aaa bbb " covers 0 to 7, so the line is 0+8, the last index 7 and the overset starts at 8.
    // The baseline 9.28 is the ascent at size 10, written with two decimals.
    EXPECT_NE(dump.find("composed story " + std::to_string(story.GetUID()) + " overset from 8\n  frame " + holder +
                        " lines 1 last 7\n    line 0+8 column 0 baseline 9.28 x 0.00 \"aaa bbb \"\n"),
              std::string::npos)
        << dump;
}

TEST(ComposerFontsNames, StylesCompareByMeaningAndCommonFamiliesHaveStandIns)
{
    // Normalizing lowers the case, trims and joins spaces and reads "oblique" as "italic", so two
    // spellings of one style become equal strings.
    EXPECT_EQ(ComposerFonts::NormalizedStyle("Bold Oblique"), "bold italic");
    EXPECT_EQ(ComposerFonts::NormalizedStyle("  BOLD   italic "), "bold italic");
    // The names for a regular style all become the empty string, the same as no style at all.
    for (const char* regular : {"Regular", "Roman", "Book", "Normal", "Plain", ""})
        EXPECT_EQ(ComposerFonts::NormalizedStyle(regular), "") << regular;
    EXPECT_EQ(ComposerFonts::NormalizedStyle("Medium Italic"), "medium italic");
    EXPECT_EQ(ComposerFonts::AliasOf("ARIAL"), "Liberation Sans");
    EXPECT_EQ(ComposerFonts::AliasOf("Courier"), "Nimbus Mono PS");
    EXPECT_EQ(ComposerFonts::AliasOf("Frutiger"), "Frutiger");
}

}  // namespace

namespace {

TEST_F(TextComposerTest, ImportedTaggedTextComposesWithItsFormatting)
{
    const double a = Advance(9);
    DocumentBuilder b;
    // 12 characters and one point more: "Hello composed" and "composed world" would both need 14,
    // so each word gets a line.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 12 * a + 1, 200}, FrameType::kTextFrame);
    UIDRef story;
    std::string error;
    ASSERT_EQ(TaggedText::Import(b.Document(), "<ASCII-WIN>\r<cf:DejaVu Sans Mono><cs:9>Hello composed world\r"
                                               "<pta:Right>right side\r",
                                 &story, &error), kSuccess) << error;
    // The import makes a story without frames, and threading it is what gives it lines.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    // The story's own paragraph end follows the imported one: an empty last paragraph.
    EXPECT_EQ(Texts(story, lines), "Hello |composed |world\r|right side\r|\r");
    ASSERT_EQ(lines.size(), 5u);
    // The right edge is the column's, including the extra point, which shows that the imported
    // alignment took effect.
    EXPECT_NEAR(lines[3].right, 12 * a + 1, 1e-9);
    // The dump writes the paragraph end as a visible escape, so one composed line stays on one
    // line of the dump.
    EXPECT_NE(Dump(b.Document()).find("\"right side\\r\"\n"), std::string::npos);
}

}  // namespace

namespace {

// A table is set in the column of its anchor's line, from that line's top, its columns sharing the column's
// width; each cell's text is composed in its cell inside the inset and makes its row as tall as it needs.
TEST_F(TextComposerTest, TableCellsAreComposedInTheirCellsAndSizeTheirRows)
{
    const double a = Advance();
    // The inset is taken off on both sides, which leaves 5.5 characters for text: five fit, and
    // the half keeps rounding from deciding.
    const double cellWidth = 5.5 * a + 2 * TextComposer::kCellInset;  // five characters fit
    DocumentBuilder b;
    // The frame is as wide as three such cells, so three equal columns come out at exactly
    // cellWidth.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 3 * cellWidth, 300}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "Head\rTail", {frame});
    UIDRef table;
    // Index 5 is the start of "Tail", so the anchor sits in the second paragraph. The numbers
    // after it are rows and columns.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 5, 2, 3, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    // A cell's text is a story of its own, edited and composed through the same calls as a story
    // in frames.
    const UIDRef wide(b.DB(), model->GetCellAt(0, 0)->story), small(b.DB(), model->GetCellAt(0, 1)->story);
    ASSERT_EQ(TextCmdUtils::InsertText(wide, 0, PMString("aaa bbb ccc")), kSuccess);
    // 11 characters and the cell story's final paragraph end make 12.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(wide, 0, 12, Mono()), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(small, 0, PMString("x")), kSuccess);

    TextComposer::ComposedTable layout;
    ASSERT_TRUE(TextComposer::GetTableLayout(table, layout));
    EXPECT_EQ(layout.story, story.GetUID());
    // As in the dump, the frame is named by its column holder.
    EXPECT_EQ(layout.frame, TextUtils::ColumnHolderOf(b.DB(), frame.GetUID()));
    // Edges are one more than the columns, counting both outer sides. They are measured from the
    // table's left edge, which is 0 here.
    ASSERT_EQ(layout.columnEdges.size(), 4u);
    for (size_t c = 0; c < 4; ++c) EXPECT_NEAR(layout.columnEdges[c], cellWidth * static_cast<double>(c), 1e-6);
    const std::vector<ComposedLine> storyLines = TextComposer::GetLines(frame);
    ASSERT_EQ(storyLines.size(), 2u);
    EXPECT_DOUBLE_EQ(layout.top, storyLines[1].top) << "the anchor's line";

    // The wide cell's text breaks at its width and starts inside the inset.
    EXPECT_EQ(AllTexts(wide), "aaa |bbb |ccc\r");
    const StoryComposition* wideText = TextComposer::GetComposition(wide);
    ASSERT_EQ(wideText->frames.size(), 1u);
    // In the composition of a cell's story the table takes the place of the frame, so code that
    // reads this UID cannot expect a text frame.
    EXPECT_EQ(wideText->frames[0].frame, table.GetUID());
    EXPECT_FALSE(wideText->overset);
    const ComposedLine& first = wideText->frames[0].lines.front();
    const ComposedLine& last = wideText->frames[0].lines.back();
    EXPECT_NEAR(first.runs.at(0).frameOrigin.x, TextComposer::kCellInset, 1e-6);
    EXPECT_NEAR(first.top, TextComposer::kCellInset, 1e-6);
    ASSERT_EQ(layout.rowEdges.size(), 3u);
    // The row ends one inset below the last line's descent, just as the text starts one inset
    // below the row's top.
    EXPECT_NEAR(layout.rowEdges[1], last.baseline + last.descent + TextComposer::kCellInset, 1e-6)
        << "the first row is as tall as its tallest text";
    EXPECT_LT(layout.rowEdges[2] - layout.rowEdges[1], layout.rowEdges[1]) << "the empty row is shorter";
    // An empty row still gets the insets and a minimum height for text, so it cannot collapse.
    EXPECT_GE(layout.rowEdges[2] - layout.rowEdges[1], 2 * TextComposer::kCellInset + TextComposer::kCellMinimumText);

    // Three more columns halve the cells: the cell's text is composed again at its new width, two characters.
    ASSERT_EQ(TextCmdUtils::InsertTableLines(table, true, 3, 3), kSuccess);
    ASSERT_TRUE(TextComposer::GetTableLayout(table, layout));
    // Six columns share the unchanged width of the frame, so each is half as wide as before.
    EXPECT_NEAR(layout.columnEdges[1], cellWidth / 2, 1e-6);
    // Half a cell less its two insets has room for two characters, so the three-letter words break
    // inside.
    EXPECT_EQ(AllTexts(wide), "aa|a |bb|b |cc|c\r");
}

// A table whose anchor is not composed in a text frame's column has no place: its cells compose nothing.
TEST_F(TextComposerTest, ATableAnchoredInOversetTextOrAFramelessStoryHasNoPlace)
{
    DocumentBuilder b;
    // A height of 14 holds the first line and not the second, whose baseline would be past 21.
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 14}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "One line\rOverset", {frame});
    UIDRef overset, frameless;
    // "One line" and its paragraph end take 0 to 8, so index 9 is the first character of the
    // overset paragraph.
    ASSERT_EQ(TextCmdUtils::NewTable(story, 9, 1, 1, &overset), kSuccess);
    UIDRef loose;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Loose"), &loose), kSuccess);
    // This anchor is in a story that is not threaded at all, the other way for a table to be
    // without a place.
    ASSERT_EQ(TextCmdUtils::NewTable(loose, 0, 1, 1, &frameless), kSuccess);
    for (const UIDRef& table : {overset, frameless}) {
        SCOPED_TRACE(table.GetUID());
        TextComposer::ComposedTable layout;
        EXPECT_FALSE(TextComposer::GetTableLayout(table, layout));
        InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
        const UIDRef cell(b.DB(), model->GetCellAt(0, 0)->story);
        // A cell can be edited although its table is not set anywhere.
        ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, PMString("Cell")), kSuccess);
        const StoryComposition* composition = TextComposer::GetComposition(cell);
        // The composition exists but has no frames, so callers have to look at the frames and not
        // just at the pointer.
        ASSERT_NE(composition, nullptr);
        EXPECT_TRUE(composition->frames.empty());
        EXPECT_TRUE(composition->overset);
    }
}

}  // namespace

namespace {

// A damaged document may anchor a table in its own cell: the cell has no place (and composing it ends).
TEST_F(TextComposerTest, ATableAnchoredInItsOwnCellHasNoPlace)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 200, 100}, FrameType::kTextFrame);
    const UIDRef story = Story(b, "Text", {frame});
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 1, 1, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    const UIDRef cell(b.DB(), model->GetCellAt(0, 0)->story);
    // Moved by hand, as no command would: the anchor leaves the story for the table's own cell.
    InterfacePtr<ITextModel> storyText(story, IID_ITEXTMODEL), cellText(cell, IID_ITEXTMODEL);
    // The table's anchor is the single character at index 0, and deleting it through the model
    // leaves the table itself in place.
    ASSERT_TRUE(storyText->Delete(0, 1));
    PMString number;
    number.AppendNumber(table.GetUID());
    // An anchor is an object replacement character whose attribute holds the table's UID as a
    // number. Both are needed for FindAnchor to find it again.
    const AttributeList anchor{{kAnchoredItemAttr, number}};
    ASSERT_TRUE(cellText->Insert(0, PMString(std::u16string(1, kTextChar_ObjectReplacement)), &anchor));
    UID anchoredIn = kInvalidUID;
    // This checks the setup: if the anchor had not arrived in the cell, the test would pass for
    // the wrong reason.
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), table.GetUID(), &anchoredIn, nullptr));
    ASSERT_EQ(anchoredIn, cell.GetUID());

    TextComposer::ComposedTable layout;
    // Placing the table needs the line of its anchor, which needs the cell composed, which needs
    // the table placed. The search must stop and report no place.
    EXPECT_FALSE(TextComposer::GetTableLayout(table, layout));
    // The call has to return at all, and with the same empty, overset composition that other
    // tables without a place give.
    const StoryComposition* composition = TextComposer::GetComposition(cell);
    ASSERT_NE(composition, nullptr);
    EXPECT_TRUE(composition->frames.empty());
    EXPECT_TRUE(composition->overset);
}

}  // namespace

}  // namespace TextComposerTestFile
