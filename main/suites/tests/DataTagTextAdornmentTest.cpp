// The data-tag underline: the style of a tag (colour and marks from the link and its definition), its ink, the
// lines it draws (offsets, widths, colours, glyph by glyph for glyphs placed individually, and every case that
// draws nothing), the adornment reached through the host's text adornments as the plug-in declares it, and an
// export that shows it only when asked.
#include "main/suites/DataTagTextAdornment.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/output/DocumentExport.h"
#include "host/output/TextAdornments.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/ui/RecordingGraphicsPort.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/VariableLinkInfo.h"

namespace DataTagTextAdornmentTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// DejaVu Sans Mono's advance is 1233/2048 em: at 10 points each character is this wide.
constexpr double kAdvance = 10 * 1233.0 / 2048;

// How a test tags its text: a link "Name" of the merge mode, owned by "Veldspinner", unless told otherwise.
struct TagSpec {
    std::string link = "Name";  // the link's variable-link name
    std::string rule;
    std::string style;
    bool locked = false;
    const char* owner = "Veldspinner";
    ProductMode mode = ProductMode::kMerge;  // the merge-mode class 0xC3906, or the pricing class 0xACE06

    // Each of these changes a copy, so calls can be chained from the shared kTag without altering
    // it: kTag.Rule("R1").Locked() leaves kTag plain.
    TagSpec Named(const std::string& name) const { TagSpec t = *this; t.link = name; return t; }
    TagSpec Rule(const std::string& name) const { TagSpec t = *this; t.rule = name; return t; }
    TagSpec Style(const std::string& name) const { TagSpec t = *this; t.style = name; return t; }
    TagSpec Locked() const { TagSpec t = *this; t.locked = true; return t; }
    TagSpec Owner(const char* name) const { TagSpec t = *this; t.owner = name; return t; }
    TagSpec Pricing() const { TagSpec t = *this; t.mode = ProductMode::kPricing; return t; }
};
const TagSpec kTag;

// Spells one straight line as the six calls the recording port should list, joined with bars. The
// comparison is of text, so the order matters: path, move, line, width, colour, stroke. One y
// serves both ends, as the line is level.
std::string Line(double x1, double y, double x2, double width, const TagLineColor& c)
{
    return "newpath|moveto " + FormatNumber(x1) + " " + FormatNumber(y) + "|lineto " + FormatNumber(x2) + " " +
           FormatNumber(y) + "|linewidth " + FormatNumber(width) + "|rgb " + FormatNumber(c.red) + " " +
           FormatNumber(c.green) + " " + FormatNumber(c.blue) + "|stroke";
}

// Puts the same bar between entries as Line puts inside one, so a recorded list and a list of
// expected lines give equal text when the calls agree.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "|") + line;
    return out;
}

// Gives each test a current definition "Mailing" with a record "Name", and a document to build in.
// The members are filled in order: TaggedFrame composes the text into fStory and fLines, TaggedRun
// then looks up the run in fLines and fills fLine, and only after that does fLine fit the run
// handed to an adornment. Another TaggedFrame call replaces the first two, so TaggedRun must
// follow it again.
class DataTagTextAdornmentTest : public DefinitionSetTest {
protected:
    void SetUp() override
    {
        DefinitionSetTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp, so the failure is looked
        // for here before fSet is used.
        if (HasFatalFailure()) return;
        fDefinition = NewDefinition("Mailing");
        ASSERT_NE(fDefinition, nullptr);
        bool outOfMemory = false;
        fName = InsertNewExtractionRecord(fSet, fDefinition, P("Name").data(), &outOfMemory);
        ASSERT_NE(fName, nullptr);
        Put(GetCurrentRecordDefinitionName(), "Mailing");
        RecordDefinition* found = nullptr;
        ASSERT_EQ(FindRecordDefinition(GetCurrentRecordDefinitionName(), &found, 0), 0);
        ASSERT_EQ(found, fDefinition);
        fBuilder = std::make_unique<DocumentBuilder>();
    }
    void TearDown() override
    {
        GetCurrentRecordDefinitionName()[0] = 0;
        // The builder is null when SetUp stopped early, and TearDown still runs then. The document
        // is closed while the builder can still name it, and the base is taken down last.
        if (fBuilder && fBuilder->IsValid()) GetDocFileHandler()->Close(fBuilder->Document());
        fBuilder.reset();
        DefinitionSetTest::TearDown();
    }

    // "Dear " + tagged + "," in DejaVu Sans Mono at 10 points in a text frame at (100, 100)-(400, 200), the
    // tagged text carrying a tag as the TagSpec describes it.
    UIDRef TaggedFrame(const TagSpec& spec, const std::u16string& tagged = u"NAME")
    {
        const UIDRef frame = fBuilder->Frame(fBuilder->Page(0), {100, 100, 400, 200}, FrameType::kTextFrame);
        // With "NAME" the text is "Dear NAME,": the tag starts at index 5 and covers 4 characters.
        // Untagged text stands on both sides, so the tagged run is not the whole line.
        const std::u16string text = u"Dear " + tagged + u",";
        EXPECT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString(text), &fStory), kSuccess);
        const AttributeList mono{{kTextAttrFontFamily, PMString("DejaVu Sans Mono")},
                                 {kTextAttrPointSize, PMString("10")}};
        EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(fStory, 0, static_cast<int32_t>(text.size()) + 1, mono),
                  kSuccess);
        VariableLinkInfo link;
        Put(link.linkName, spec.link);
        Put(link.key, "1");
        Put(link.ruleName, spec.rule);
        Put(link.styleName, spec.style);
        link.locked = spec.locked;
        Ptr blob = nullptr;
        // The blob is allocated by the encoding and has to be freed here. MemGetPtrSize reads its
        // length from the live block, so it is freed only after the attribute has been built.
        EXPECT_EQ(EncodeLinkInfo(&link, &blob, 0), 0);
        const auto tag = CreateDataTagAttribute(PMString(spec.owner), PMString("Highlight"), PMString("Green"),
                                                PMString("Spare"), reinterpret_cast<const uint8_t*>(blob),
                                                MemGetPtrSize(blob), fBuilder->DB(), spec.mode);
        MemDisposePtr(blob);
        EXPECT_TRUE(tag.has_value());
        // EXPECT_TRUE lets the method go on after a failure, so the optional is tested again
        // before it is dereferenced.
        if (tag) {
            EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(fStory, 5, static_cast<int32_t>(tagged.size()),
                                                             {tag->ToTextAttribute()}),
                      kSuccess);
        }
        EXPECT_EQ(TextCmdUtils::ThreadFrames(fStory, {frame.GetUID()}), kSuccess);
        fLines = TextComposer::GetLines(frame);
        return frame;
    }
    // The composed run of the tagged text and its line, as the host hands them to adornments.
    TextAdornmentRun TaggedRun()
    {
        // Finds the run by its start, index 5, where TaggedFrame puts the tag. A match also sets
        // fLine as a side effect; without a match fLine keeps its former value and the test is
        // marked as failed.
        for (const ComposedLine& line : fLines)
            for (const ComposedGlyphRun& run : line.runs)
                if (run.textStart == 5) {
                    fLine = MakeTextAdornmentLine(line);
                    return MakeTextAdornmentRun(fStory, line, run);
                }
        ADD_FAILURE() << "no run starts at the tagged text";
        return {};
    }
    static InterfacePtr<ITextAdornment> Adornment()
    {
        return CreateObject2<ITextAdornment>(kORVSDataTagTextAdornmentBoss);
    }

    RecordDefinition* fDefinition = nullptr;
    // Created in fSet and not deleted here; the style test rewrites its lock and colour fields for
    // every case.
    ExtractionRecord* fName = nullptr;
    std::unique_ptr<DocumentBuilder> fBuilder;
    UIDRef fStory;
    std::vector<ComposedLine> fLines;
    TextAdornmentLine fLine;
};

// Runs each case through GetDataTagDrawStyle and through the adornment's ink box. The cases fix an
// order of rules: a tag whose link or definition does not count is plain green without marks; with
// the link colours off it is green and keeps its marks; otherwise a lock gives red, then the
// definition's own colour counts, then green.
TEST_F(DataTagTextAdornmentTest, TheStyleAndInkFollowTheLinkItsDefinitionAndThePreferences)
{
    struct Case {
        const char* why;
        TagSpec tag;
        bool definitionLocked;
        // The parts are 16-bit patterns in signed fields: -1 stands for 65535 and gives 1, -32768
        // stands for 32768 and gives about 0.5.
        int16_t ownColor[3];  // useColorAttr when any is not 0
        bool linkColors;      // the link-colour preference
        bool noDefinition;    // no current definition name
        const char16_t* text;
        TagLineColor color;
        bool hasRule, hasStyle;
    };
    const TagLineColor own{1, 32768 / 65535.0, 0};  // 0xFFFF read as 65535, not -1
    const Case kCases[] = {
        {"a plain link: tag green, no marks", {}, false, {}, true, false, u"NAME", kTagGreen, false, false},
        {"a rule", kTag.Rule("R1"), false, {}, true, false, u"NAME", kTagGreen, true, false},
        {"a price style", kTag.Style("Euro"), false, {}, true, false, u"NAME", kTagGreen, false, true},
        {"both", kTag.Rule("R1").Style("Euro"), false, {}, true, false, u"NAME", kTagGreen, true, true},
        {"a locked link is red", kTag.Locked(), false, {}, true, false, u"NAME", kTagLockRed, false, false},
        {"a locked definition is red", {}, true, {}, true, false, u"NAME", kTagLockRed, false, false},
        {"locked, link colours off: green", kTag.Locked(), true, {}, false, false, u"NAME", kTagGreen, false, false},
        {"the definition's own colour", {}, false, {-1, -32768, 0}, true, false, u"NAME", own, false, false},
        {"the lock before the own colour", kTag.Locked(), false, {-1, -32768, 0}, true, false, u"NAME", kTagLockRed,
         false, false},
        {"own colour, link colours off: green, marks kept", kTag.Rule("R1"), false, {-1, -32768, 0}, false, false,
         u"NAME", kTagGreen, true, false},
        {"a link the definition lacks: nothing more is read", kTag.Named("Gone").Rule("R1").Locked(), false,
         {}, true, false, u"NAME", kTagGreen, false, false},
        {"no current definition", kTag.Rule("R1").Locked(), false, {}, true, true, u"NAME", kTagGreen, false,
         false},
        {"a tag of another product", kTag.Rule("R1").Locked().Owner("Cartavel"), false, {}, true, false,
         u"NAME", kTagGreen, false, false},
        {"a pricing-mode tag", kTag.Rule("R1").Locked().Pricing(), false, {}, true,
         false, u"NAME", kTagGreen, false, false},
        {"a run holding an anchored item", kTag.Rule("R1").Locked(), false, {}, true, false, u"NA\uFFFCME",
         kTagGreen, false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Everything the cases vary is written again for each of them, the definition name
        // included, so no case inherits a setting from the one before.
        fName->locked = c.definitionLocked;
        fName->useColorAttr = c.ownColor[0] || c.ownColor[1] || c.ownColor[2];
        for (int i = 0; i < 3; ++i) fName->colorValues[i] = c.ownColor[i];
        GetMergePrefs().dataTagAdornments = c.linkColors;
        if (c.noDefinition) GetCurrentRecordDefinitionName()[0] = 0;
        else Put(GetCurrentRecordDefinitionName(), "Mailing");
        // Adds another frame and story to the same page each time; fLines then holds only the new
        // frame's lines, so the run found is this case's.
        TaggedFrame(c.tag, c.text);
        const TextAdornmentRun run = TaggedRun();

        const DataTagDrawStyle style = GetDataTagDrawStyle(run);
        EXPECT_EQ(style.color, c.color);
        EXPECT_EQ(style.hasRule, c.hasRule);
        EXPECT_EQ(style.hasStyle, c.hasStyle);

        // Ink: from the run's origin over its width, from its baseline 2 points down, 5 with a mark.
        PMRect ink{-1, -1, -1, -1};
        // The box starts at -1 on all sides, so a side that is left unwritten shows up in the
        // checks.
        Adornment()->GetInkBounds(ink, run, &fLine);
        EXPECT_EQ(ink.left, run.x);
        EXPECT_EQ(ink.right, run.x + run.width);
        EXPECT_EQ(ink.top, run.y);
        // The depths match the lines drawn: the first, 2 wide and centred 1 below the baseline,
        // reaches from 0 to 2; the lowest mark, 1 wide and centred at 4.5, reaches from 4 to 5.
        EXPECT_EQ(ink.bottom, run.y + (c.hasRule || c.hasStyle ? 5 : 2));
    }
}

// The first line has the link's colour. Of the two marks below it the upper shows the rule in
// green and the lower the style in blue, and a lone mark takes both places: a style alone gives
// blue twice.
TEST_F(DataTagTextAdornmentTest, TheLinesUnderATagAndWhenNothingIsDrawn)
{
    struct Case {
        const char* why;
        TagSpec tag;
        // Helps decide whether anything is drawn at all: output needs the flagged-drawing
        // preference, preview mode draws nothing even with that preference on, and 0 draws as the
        // layout view does.
        uint32_t flags;
        bool showTags = true;         // display.dataTags
        bool tagDetail = true;        // display.tagEndMarks
        bool flaggedDrawing = false;  // dataTagAdornmentSwitch
        bool withLine = true;
        bool withText = true;
        // The colours of the expected lines, one to three; none: nothing drawn.
        std::vector<TagLineColor> colors;
    };
    const Case kCases[] = {
        {"a plain link: one line", {}, kDrawFlagLayoutView, true, true, false, true, true, {kTagGreen}},
        {"rule and style: green, then blue", kTag.Rule("R").Style("S"), kDrawFlagLayoutView, true, true, false, true,
         true, {kTagGreen, kTagGreen, kTagPriceStyleBlue}},
        {"a style alone: blue, blue", kTag.Style("S"), kDrawFlagLayoutView, true, true, false, true, true,
         {kTagGreen, kTagPriceStyleBlue, kTagPriceStyleBlue}},
        {"a rule alone: green, green", kTag.Rule("R"), kDrawFlagLayoutView, true, true, false, true, true,
         {kTagGreen, kTagGreen, kTagGreen}},
        {"a locked link with both marks", kTag.Rule("R").Style("S").Locked(), kDrawFlagLayoutView, true,
         true, false, true, true, {kTagLockRed, kTagGreen, kTagPriceStyleBlue}},
        {"tag detail off: the marks go", kTag.Rule("R").Style("S"), kDrawFlagLayoutView, true, false, false, true,
         true, {kTagGreen}},
        {"no flags at all", {}, 0, true, true, false, true, true, {kTagGreen}},
        {"for output, with the flagged-drawing preference on", {}, kDrawFlagOutput, true, true, true, true, true,
         {kTagGreen}},
        {"for output, the preference off: nothing", {}, kDrawFlagOutput | kDrawFlagLayoutView, true, true, false,
         true, true, {}},
        {"the preview mode: nothing", {}, kDrawFlagPreviewMode | kDrawFlagLayoutView, true, true, true, true, true, {}},
        {"data tags hidden: nothing", {}, kDrawFlagLayoutView, false, true, false, true, true, {}},
        {"no line: nothing", {}, kDrawFlagLayoutView, true, true, false, false, true, {}},
        {"no text model: nothing", {}, kDrawFlagLayoutView, true, true, false, true, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // These three preferences are set anew in each case. The link-colour preference is not
        // among them, and the red of the locked case depends on its being on.
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.display.dataTags = c.showTags;
        prefs.display.tagEndMarks = c.tagDetail;
        prefs.dataTagAdornmentSwitch = c.flaggedDrawing;
        TaggedFrame(c.tag);
        TextAdornmentRun run = TaggedRun();
        if (!c.withText) run.story = UIDRef();
        RecordingGraphicsPort port;
        Adornment()->Draw(port, c.flags, run, c.withLine ? &fLine : nullptr);
        // The lines at 1, 3.5 and 4.5 points below the baseline, 2, 1 and 1 wide, over the run's four glyphs.
        const double offsets[] = {1, 3.5, 4.5}, widths[] = {2, 1, 1};
        std::vector<std::string> want;
        // The four characters of "NAME" are 4 x 6.0205 = 24.08 points wide. With no colours the
        // loop adds nothing and the expected text is empty, so a single recorded call fails the
        // case.
        for (size_t i = 0; i < c.colors.size(); ++i)
            want.push_back(Line(run.x, run.y + offsets[i], run.x + 4 * kAdvance, widths[i], c.colors[i]));
        EXPECT_EQ(Joined(port.Lines()), Joined(want));
    }
}

TEST_F(DataTagTextAdornmentTest, AnInvisibleLastGlyphIsLeftOutAndGlyphsPlacedIndividuallyAreUnderlinedOneByOne)
{
    TaggedFrame(kTag.Rule("R"));
    const TextAdornmentRun tagged = TaggedRun();
    ASSERT_EQ(tagged.glyphs.size(), 4u);

    // A last glyph that draws nothing (ID -1) is not underlined; a run of nothing else draws no line.
    TextAdornmentRun run = tagged;
    run.glyphs.back().id = 0xFFFFFFFF;
    RecordingGraphicsPort port;
    Adornment()->Draw(port, kDrawFlagLayoutView, run, &fLine);
    // Three lines of six calls each. Entry 2 is the lineto of the first line: it stops after 3
    // advances, 18.06 points, not after 4.
    ASSERT_EQ(port.Lines().size(), 18u);
    EXPECT_EQ(port.Lines()[2], "lineto " + FormatNumber(run.x + 3 * kAdvance) + " " + FormatNumber(run.y + 1));
    // Keeps just the invisible glyph and narrows the run to its one advance, so there is nothing
    // left to underline.
    run.glyphs.erase(run.glyphs.begin(), run.glyphs.end() - 1);
    run.width = kAdvance;
    port.Clear();
    Adornment()->Draw(port, kDrawFlagLayoutView, run, &fLine);
    EXPECT_TRUE(port.Lines().empty());

    // Glyphs placed one by one (here each turned a quarter, as down a path, 20 points apart): each line is drawn
    // per glyph, at 0.8 of the line's height below its top plus the offset, through the glyph's matrix.
    run = tagged;
    run.glyphsPlacedIndividually = true;
    for (size_t i = 0; i < run.glyphs.size(); ++i)
        run.glyphs[i].matrix = {0, 1, -1, 0, 50, 20.0 * static_cast<double>(i)};
    port.Clear();
    Adornment()->Draw(port, kDrawFlagLayoutView, run, &fLine);
    std::vector<std::string> want;
    const double offsets[] = {1, 3.5, 4.5}, widths[] = {2, 1, 1};
    // The expected order is line by line, then glyph by glyph: all four glyphs get the first line
    // before the second one starts, 12 strokes in all.
    for (int l = 0; l < 3; ++l) {
        const double y = fLine.top + 0.8 * fLine.height + offsets[l];
        for (size_t i = 0; i < run.glyphs.size(); ++i) {
            // (x, y) turned a quarter is (-y, x), then moved by (50, 20 i).
            const double top = 20.0 * static_cast<double>(i);
            // The start (0, y) and the end (advance, y) differ only in x, which the quarter turn
            // makes the vertical direction, so each expected stroke is upright and one advance
            // long. The colour is the tag green in every line, since the link has a rule and no
            // style.
            want.push_back("newpath|moveto " + FormatNumber(50 - y) + " " + FormatNumber(top) + "|lineto " +
                           FormatNumber(50 - y) + " " + FormatNumber(top + kAdvance) + "|linewidth " +
                           FormatNumber(widths[l]) + "|rgb 0.06 1 0.06|stroke");
        }
    }
    EXPECT_EQ(Joined(port.Lines()), Joined(want));
}

TEST_F(DataTagTextAdornmentTest, TheHostDrawsItOverMergeTagsInTheLayoutView)
{
    EXPECT_EQ(Adornment()->GetDrawPriority(), -1073777213) << "-1073777212.94 rounded down";
    const UIDRef frame = TaggedFrame(kTag.Style("S"));
    const TextAdornmentRun run = TaggedRun();
    // An untagged frame beside it draws nothing.
    const UIDRef plain = fBuilder->Frame(fBuilder->Page(0), {100, 300, 400, 400}, FrameType::kTextFrame);
    UIDRef plainStory;
    ASSERT_EQ(TextCmdUtils::NewStory(fBuilder->Document(), PMString("Dear all,"), &plainStory), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(plainStory, {plain.GetUID()}), kSuccess);

    RecordingGraphicsPort port;
    // Drawing starts from the spread here instead of a direct Draw call, so the adornment has to
    // be reached from the tagged text itself. The answer expected is 1 although two text frames
    // stand on the page.
    EXPECT_EQ(DrawSpreadTextAdornments(fBuilder->Spread(0), port, {}), 1);
    const std::string lines = Joined(port.Lines());
    const std::string first = Line(run.x, run.y + 1, run.x + 4 * kAdvance, 2, kTagGreen);
    const std::string third = Line(run.x, run.y + 4.5, run.x + 4 * kAdvance, 1, kTagPriceStyleBlue);
    // Searched for rather than compared whole, because the host's own calls stand around the
    // adornment's. The run's own coordinates still match, as the frame's place is in the concat
    // recorded ahead of them.
    EXPECT_NE(lines.find(first), std::string::npos) << lines;
    EXPECT_NE(lines.find(third), std::string::npos) << lines;
    EXPECT_EQ(port.Lines().front(), "gsave");
    EXPECT_EQ(port.Lines()[1].rfind("concat ", 0), 0u) << "the frame's place in the spread";
    (void)frame;
}

TEST_F(DataTagTextAdornmentTest, AnExportShowsTheUnderlinesOnlyWhenAsked)
{
    TaggedFrame({});
    const TextAdornmentRun run = TaggedRun();
    ASSERT_FALSE(fLines.empty());
    // The middle of the 2-point line under the second tagged character, on the page at 72 pixels an inch.
    const PMPoint under = fLines[0].columnToSpread.Transform({run.x + 1.5 * kAdvance, run.y + 1});
    // One point is one pixel at 72 pixels an inch, so the point minus the page's corner is the
    // pixel's place in the picture.
    const PMRect page = TransformUtils::GetSpreadBounds(fBuilder->Page(0));
    // Exports once and answers how many pixels have exactly the tag green; atLine gets the colour
    // of the pixel at the point. The two exports go to separate files.
    auto greens = [&](bool show, int32_t& atLine) {
        const std::string png = (TempFolder() / (show ? "shown.png" : "plain.png")).string();
        EXPECT_EQ(ExportPNG(fBuilder->Document(), 0, 72, png, nullptr, show), kSuccess);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        // Tag green (0.06, 1, 0.06) is (15, 255, 15) in the picture.
        int count = 0;
        for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                y * cairo_image_surface_get_stride(picture));
            // The mask drops the top byte, so only red, green and blue are compared: 0.06 x 255 =
            // 15.3 gives 0x0F. Pixels blended with another colour at the line's edges do not match
            // and are not counted.
            for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) count += (row[x] & 0xFFFFFF) == 0x0FFF0F;
        }
        const int x = static_cast<int>(under.x - page.left), y = static_cast<int>(under.y - page.top);
        atLine = static_cast<int32_t>(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                        y * cairo_image_surface_get_stride(picture))[x] &
                                      0xFFFFFF);
        cairo_surface_destroy(picture);
        return count;
    };
    int32_t atLine = 0;
    // Four characters of about 6 points over a line 2 points high: at least one whole row of 24 pixels.
    EXPECT_GE(greens(true, atLine), 20);
    EXPECT_EQ(atLine, 0x0FFF0F);
    // The same document and the same point are used again, so the flag is what differs between the
    // two pictures. The call overwrites atLine for the check below.
    EXPECT_EQ(greens(false, atLine), 0);
    EXPECT_NE(atLine, 0x0FFF0F);
}

}  // namespace

}  // namespace DataTagTextAdornmentTestFile
