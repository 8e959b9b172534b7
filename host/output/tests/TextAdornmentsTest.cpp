// Text adornments: a plug-in's adornments drawn over the composed runs that carry its attribute, in priority
// order, with the composer's line, run and glyph geometry in line coordinates (glyph matrices for text on a path);
// the graphics port's paths, transformation and text measures; and an export that draws them only when asked,
// leaving out runs whose ink falls outside the page.
#include "host/output/TextAdornments.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "host/doc/TransformUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ObjectModel.h"
#include "host/om/HostContext.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/DocumentExport.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/ui/RecordingGraphicsPort.h"

namespace TextAdornmentsTestFile {

namespace {

constexpr uint32_t kPrefix = 0x7E5500;
constexpr PluginID kPlugInID{kPrefix};
constexpr ClassID kMarkAttribute{kPrefix + 0x01};          // the attribute the adornments draw over
constexpr ClassID kFillAdornmentBoss{kPrefix + 0x02};      // priority -2: a red band under the run
constexpr ClassID kNoteAdornmentBoss{kPrefix + 0x03};      // priority 7: writes what it was told, keeps the run
constexpr ClassID kElsewhereAdornmentBoss{kPrefix + 0x04}; // priority 0: green band, its ink declared far away
constexpr ClassID kUnservedAdornmentBoss{kPrefix + 0x05};  // declared, but no plug-in serves it
constexpr ImplementationID kFillImpl{kPrefix + 0x12};
constexpr ImplementationID kNoteImpl{kPrefix + 0x13};
constexpr ImplementationID kElsewhereImpl{kPrefix + 0x14};

// DejaVu Sans Mono's advance is 1233/2048 em: at 10 points each character is this wide.
constexpr double kAdvance = 10 * 1233.0 / 2048;

// What the note adornment was told, for the test to read.
std::vector<TextAdornmentRun> gRuns;
// Filled in step with gRuns and gFlags: one Draw of the note adornment adds one entry to each, so
// the same index in the three vectors means the same call.
std::vector<TextAdornmentLine> gLines;
std::vector<uint32_t> gFlags;

// Declares as its ink exactly the rectangle it fills, so an export keeps it wherever the band
// meets the page.
class FillAdornment : public CPMUnknown<ITextAdornment> {
public:
    explicit FillAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return -2; }
    void GetInkBounds(PMRect& bounds, const TextAdornmentRun& run, const TextAdornmentLine*) override
    {
        // y grows downwards and run.y is the baseline, so the band reaches from the baseline to 3
        // points below it.
        bounds = {run.x, run.y, run.x + run.width, run.y + 3};
    }
    void Draw(IGraphicsPort& port, uint32_t, const TextAdornmentRun& run, const TextAdornmentLine*) override
    {
        port.setrgbcolor(1, 0, 0);
        port.fillrect({run.x, run.y, run.x + run.width, run.y + 3});
    }
};
class NoteAdornment : public CPMUnknown<ITextAdornment> {
public:
    explicit NoteAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 7; }
    // The bounds stay as the caller handed them in. The export test still expects this adornment
    // to draw, so bounds left alone must not count as ink off the page.
    void GetInkBounds(PMRect&, const TextAdornmentRun&, const TextAdornmentLine*) override {}
    void Draw(IGraphicsPort& port, uint32_t flags, const TextAdornmentRun& run, const TextAdornmentLine* line) override
    {
        gRuns.push_back(run);
        // The line may be null. An empty one is recorded then, which keeps the three vectors
        // equally long.
        gLines.push_back(line ? *line : TextAdornmentLine{});
        gFlags.push_back(flags);
        port.showtext(PMString("note"), {run.x, run.y});
    }
};
// Draws beside the run but declares its ink elsewhere. If an export leaves it out, the decision
// came from the declared bounds and not from what Draw would paint.
class ElsewhereAdornment : public CPMUnknown<ITextAdornment> {
public:
    explicit ElsewhereAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 0; }
    void GetInkBounds(PMRect& bounds, const TextAdornmentRun&, const TextAdornmentLine*) override
    {
        bounds = {5000, 5000, 5010, 5010};
    }
    void Draw(IGraphicsPort& port, uint32_t, const TextAdornmentRun& run, const TextAdornmentLine*) override
    {
        port.setrgbcolor(0, 1, 0);
        // From 4 to 7 points below the baseline, which leaves a gap of one point under the red
        // band, so neither colour covers the other.
        port.fillrect({run.x, run.y + 4, run.x + run.width, run.y + 7});
    }
};
// The interface tables below name an implementation by its ID alone, so the number given here must
// be the one in the table.
CREATE_PMINTERFACE(FillAdornment, kFillImpl.Get())
CREATE_PMINTERFACE(NoteAdornment, kNoteImpl.Get())
CREATE_PMINTERFACE(ElsewhereAdornment, kElsewhereImpl.Get())

constexpr InterfaceEntry kFillInterfaces[] = {{IID_ITEXTADORNMENT, kFillImpl}};
constexpr InterfaceEntry kNoteInterfaces[] = {{IID_ITEXTADORNMENT, kNoteImpl}};
constexpr InterfaceEntry kElsewhereInterfaces[] = {{IID_ITEXTADORNMENT, kElsewhereImpl}};
// kUnservedAdornmentBoss has no entry here, though the adornment declarations below name it.
// Drawing has to pass over such a class, while the object model still lists it.
constexpr ClassDeclaration kClasses[] = {
    {kFillAdornmentBoss, ClassID(), kFillInterfaces},
    {kNoteAdornmentBoss, ClassID(), kNoteInterfaces},
    {kElsewhereAdornmentBoss, ClassID(), kElsewhereInterfaces},
};
// Declared in another order than their priorities.
constexpr TextAdornmentDeclaration kTextAdornments[] = {
    {kMarkAttribute, kNoteAdornmentBoss},
    {kMarkAttribute, kUnservedAdornmentBoss},
    {kMarkAttribute, kElsewhereAdornmentBoss},
    {kMarkAttribute, kFillAdornmentBoss},
};
const PlugInResources kResources{.pluginID = kPlugInID, .name = "TextAdornmentTestPlugIn", .version = "1.0",
                                 .classes = kClasses, .textAdornments = kTextAdornments};
// The fixture hands the host a pointer to this object, so it has static storage and outlives each
// test's host. The resources it is built from are defined above it in the same file and are
// therefore initialised first.
PlugInShell gPlugIn(kResources);

using FrameType = IGraphicFrameData::FrameType;

// Writes a matrix as the recording port writes a concat. Both sides go through the same number
// format, so the expected lines can be compared as whole strings.
std::string Matrix(const PMMatrix& m)
{
    return "concat " + FormatNumber(m.a) + " " + FormatNumber(m.b) + " " + FormatNumber(m.c) + " " +
           FormatNumber(m.d) + " " + FormatNumber(m.tx) + " " + FormatNumber(m.ty);
}

class TextAdornmentsTest : public DocumentFixture {
protected:
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The records are globals and would carry over from an earlier test, and several tests
        // expect exactly one recorded run.
        gRuns.clear();
        gLines.clear();
        gFlags.clear();
    }

    // "plain marked plain" in DejaVu Sans Mono at 10 points in a text frame at (100, 100)-(400, 200) of page 1,
    // "marked" carrying the attribute.
    UIDRef MarkedFrame(DocumentBuilder& b, UIDRef* storyOut = nullptr)
    {
        const UIDRef frame = b.Frame(b.Page(0), {100, 100, 400, 200}, FrameType::kTextFrame);
        UIDRef story;
        // 18 characters: "plain " takes 0 to 5, "marked" 6 to 11 and " plain" 12 to 17. The
        // paragraph end follows as the nineteenth.
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("plain marked plain"), &story), kSuccess);
        // The length of 19 takes in the paragraph end, so the whole paragraph is set in the one
        // face and size.
        EXPECT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 19, Mono()), kSuccess);
        // Start 6 and length 6 cover "marked" without the spaces on either side. The draw is later
        // expected to report the same two numbers as textStart and textLength.
        EXPECT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 6, 6, {{kMarkAttribute, PMString("on")}}), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        if (storyOut) *storyOut = story;
        return frame;
    }
    // In a face with one fixed advance, a position in the line is a character count times
    // kAdvance: 10 * 1233 / 2048 is about 6.02 points, so the marked run starts about 36.12 points
    // in.
    static AttributeList Mono()
    {
        return {{kTextAttrFontFamily, PMString("DejaVu Sans Mono")}, {kTextAttrPointSize, PMString("10")}};
    }
};

TEST_F(TextAdornmentsTest, MarkedRunsAreAdornedInPriorityOrderWithTheComposersGeometry)
{
    DocumentBuilder b;
    const UIDRef frame = MarkedFrame(b);
    // The composer's own line supplies the expected baseline, ascent and matrices. The text is
    // about 108 points wide and the frame 300, so it fits on one line, and the expectations below
    // rest on that.
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    const ComposedLine& line = lines[0];

    RecordingGraphicsPort port;
    LayoutViewDrawing view;
    // Doubles the size and then moves by (-30, 15), so a spread point (100, 100) lands at (170,
    // 215). Since scaling and moving do not commute with the frame's own offset, a product taken
    // in the wrong order would show in the first concat.
    view.viewMatrix = {2, 0, 0, 2, -30, 15};
    // The result counts adornments drawn, not declared: four are declared for the attribute and
    // one of them is not served.
    EXPECT_EQ(DrawSpreadTextAdornments(b.Spread(0), port, view), 3) << "the unserved class is passed over";
    EXPECT_EQ(port.OpenSaves(), 0);
    // The outer pair of saves sets up frame to view and then column to frame, and each adornment
    // gets a save of its own inside them, so its colour does not reach the next. The priorities
    // run -2, 0, 7. The run's x is taken from the record, with 0 when nothing was recorded so that
    // the comparison fails without reading past the end; the value itself is checked further down.
    const std::vector<std::string> want = {
        "gsave", Matrix(TransformUtils::InnerToSpreadMatrix(frame).Then(view.viewMatrix)),
        "gsave", Matrix(line.columnToFrame),
        // Only the marked run, its adornments by rising priority.
        "gsave", "rgb 1 0 0", "fill " + FormatNumber(gRuns.empty() ? 0 : gRuns[0].x) + " " +
                                  FormatNumber(line.baseline) + " " +
                                  FormatNumber(gRuns.empty() ? 0 : gRuns[0].x + 6 * kAdvance) + " " +
                                  FormatNumber(line.baseline + 3),
        "grestore",
        "gsave", "rgb 0 1 0", "fill " + FormatNumber(gRuns.empty() ? 0 : gRuns[0].x) + " " +
                                  FormatNumber(line.baseline + 4) + " " +
                                  FormatNumber(gRuns.empty() ? 0 : gRuns[0].x + 6 * kAdvance) + " " +
                                  FormatNumber(line.baseline + 7),
        "grestore",
        "gsave", "text " + FormatNumber(gRuns.empty() ? 0 : gRuns[0].x) + " " + FormatNumber(line.baseline) + " \"note\"",
        "grestore",
        "grestore", "grestore"};
    EXPECT_EQ(port.Lines(), want);

    // What the adornment was told, in the column's coordinates: the run starts six characters into the line.
    ASSERT_EQ(gRuns.size(), 1u);
    const TextAdornmentRun& run = gRuns[0];
    EXPECT_EQ(gFlags[0], kDrawFlagLayoutView);
    EXPECT_EQ(run.textStart, 6);
    EXPECT_EQ(run.textLength, 6);
    // Positions are in the column's coordinates, before the frame and view matrices, so the factor
    // of 2 in the view does not appear here.
    EXPECT_NEAR(run.x, line.left + 6 * kAdvance, 1e-9);
    EXPECT_NEAR(run.y, line.baseline, 1e-9);
    EXPECT_NEAR(run.width, 6 * kAdvance, 1e-9);
    EXPECT_FALSE(run.glyphsPlacedIndividually);
    ASSERT_EQ(run.glyphs.size(), 6u);
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(run.glyphs[i].origin.x, run.x + static_cast<double>(i) * kAdvance, 1e-9);
        EXPECT_NEAR(run.glyphs[i].advance, kAdvance, 1e-9);
        EXPECT_NE(run.glyphs[i].id, 0u) << "a glyph of the face, not the missing glyph";
        // For a run set on the line the matrix takes x from the glyph's origin but y from the
        // line, so the baseline goes in as y and comes out unchanged. For the third glyph, x =
        // kAdvance becomes run.x + 3 * kAdvance.
        const PMPoint end = run.glyphs[i].matrix.Transform({kAdvance, line.baseline});
        EXPECT_NEAR(end.x, run.glyphs[i].origin.x + kAdvance, 1e-9) << "a glyph set on the line moves by its x";
        EXPECT_NEAR(end.y, line.baseline, 1e-9);
    }
    const TextAdornmentLine& told = gLines[0];
    EXPECT_EQ(told.top, line.top);
    EXPECT_NEAR(told.height, line.ascent + line.descent, 1e-9);
    // 18 advances, about 108.37 points, for a paragraph of 19 characters. The tolerance is wider
    // than for a single run's figures.
    EXPECT_NEAR(told.width, 18 * kAdvance, 1e-6) << "the line's text, the paragraph end drawing nothing";
}

TEST_F(TextAdornmentsTest, GlyphsOfTextOnAPathArePlacedByTheirOwnMatrices)
{
    DocumentBuilder b;
    // A path straight down the page: each glyph turns a quarter towards it.
    const UIDRef spline = b.Frame(b.Page(0), {100, 100, 100, 400}, FrameType::kPath);
    UIDRef story;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(spline, &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("MMMM")), kSuccess);
    // Five characters for the paragraph with its end, but four for the attribute below, so the run
    // holds the four glyphs alone.
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 5, Mono()), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyCharacterAttributes(story, 0, 4, {{kMarkAttribute, PMString("on")}}), kSuccess);

    RecordingGraphicsPort port;
    EXPECT_EQ(DrawSpreadTextAdornments(b.Spread(0), port, {}), 3);
    ASSERT_EQ(gRuns.size(), 1u);
    const TextAdornmentRun& run = gRuns[0];
    // Tells an adornment that one baseline and one x step no longer describe the run, and that it
    // has to go by the glyph matrices.
    EXPECT_TRUE(run.glyphsPlacedIndividually);
    ASSERT_EQ(run.glyphs.size(), 4u);
    // The path comes in the same coordinates as the matrices' results, so the two are compared
    // directly.
    const std::vector<PMPoint> path = TextOnPathUtils::GetPath(spline);
    ASSERT_FALSE(path.empty());
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        // Here the matrix starts from the glyph's own coordinates, with (0, 0) as its origin on
        // the baseline, unlike the run on a straight line, where the baseline is passed in as y.
        const PMMatrix& m = run.glyphs[i].matrix;
        // The glyph's origin lies on the path at its distance along it; its advance runs down the path.
        const PMPoint origin = m.Transform({0, 0});
        EXPECT_NEAR(origin.x, path.front().x, 1e-9);
        EXPECT_NEAR(origin.y, path.front().y + static_cast<double>(i) * kAdvance, 1e-9);
        // A quarter turn sends the advance along x into y: the end of the glyph keeps the path's x
        // and lies about 6.02 points further down, where the next glyph begins.
        const PMPoint end = m.Transform({kAdvance, 0});
        EXPECT_NEAR(end.x, path.front().x, 1e-9);
        EXPECT_NEAR(end.y, origin.y + kAdvance, 1e-9);
        // Below the baseline is to the left of a path that runs down.
        EXPECT_LT(m.Transform({0, 2}).x, path.front().x);
    }
}

TEST_F(TextAdornmentsTest, AnExportDrawsAdornmentsOnlyWhenAskedAndOnlyThoseWhoseInkMeetsThePage)
{
    DocumentBuilder b;
    const UIDRef frame = MarkedFrame(b);
    const std::vector<ComposedLine> lines = TextComposer::GetLines(frame);
    ASSERT_EQ(lines.size(), 1u);
    // Where the red band lies: just under the baseline of the marked run, in page coordinates at 72 pixels an inch.
    const PMMatrix toSpread = lines[0].columnToSpread;
    // Nine advances in is the middle of the marked run, which spans 6 to 12, and 1.5 is half the
    // height of the 3 point band, so the sample stays clear of the band's edges.
    const PMPoint band = toSpread.Transform({lines[0].left + 9 * kAdvance, lines[0].baseline + 1.5});
    // The same height two advances in, within the first "plain", where no attribute asks for a
    // band.
    const PMPoint plain = toSpread.Transform({lines[0].left + 2 * kAdvance, lines[0].baseline + 1.5});
    // The samples are in spread coordinates and the picture starts at the page's corner, so this
    // corner is subtracted before a pixel is read. At 72 pixels an inch a point is one pixel.
    const PMRect page = TransformUtils::GetSpreadBounds(b.Page(0));

    // Exports the page with or without adornments and answers three numbers: the colour in the
    // band, the colour under the plain text, and how many pixels of the page are pure green.
    auto pixels = [&](bool show) {
        const std::string png = PathOf(show ? "shown.png" : "plain.png");
        EXPECT_EQ(ExportPNG(b.Document(), 0, 72, png, nullptr, show), kSuccess);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        auto at = [&](const PMPoint& p) {
            const int x = static_cast<int>(p.x - page.left), y = static_cast<int>(p.y - page.top);
            // The stride is in bytes and may be more than the width times four, so the row is
            // found on the byte pointer before it is read as 32-bit pixels.
            const auto* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
            // The top byte is alpha or unused in cairo's 32-bit formats. Masking it off leaves
            // 0xRRGGBB to compare.
            return static_cast<int32_t>(reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF);
        };
        // Counted over the whole picture, so a green band is noticed wherever it might land, not
        // just at one sampled point.
        int greens = 0;
        for (int y = 0; y < cairo_image_surface_get_height(picture); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                y * cairo_image_surface_get_stride(picture));
            for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) greens += (row[x] & 0xFFFFFF) == 0x00FF00;
        }
        // The samples read the surface's memory, so they are taken before the surface is
        // destroyed.
        const std::vector<int32_t> found = {at(band), at(plain), greens};
        cairo_surface_destroy(picture);
        return found;
    };
    const std::vector<int32_t> shown = pixels(true);
    EXPECT_EQ(shown[0], 0xFF0000) << "the red band under the marked run";
    EXPECT_NE(shown[1], 0xFF0000) << "nothing under the plain text";
    EXPECT_EQ(shown[2], 0) << "the adornment whose ink lies off the page is left out";
    EXPECT_EQ(gRuns.size(), 1u) << "the note adornment drew once";
    const std::vector<int32_t> plainExport = pixels(false);
    EXPECT_NE(plainExport[0], 0xFF0000) << "output without adornments";
    // The count is still 1 from the first export, which shows that Draw was not called at all,
    // rather than called with its output dropped.
    EXPECT_EQ(gRuns.size(), 1u) << "not asked again";

    // The layout view draws what it is given, whatever the ink: there is no area to leave out.
    RecordingGraphicsPort port;
    // Three again, now with the green band that the export left out.
    EXPECT_EQ(DrawSpreadTextAdornments(b.Spread(0), port, {}), 3);
}

TEST_F(TextAdornmentsTest, ADeclarationGoesWithItsPlugIn)
{
    ObjectModel& model = *CurrentHostContext().model;
    // The model answers in the order of declaration and includes the class nobody serves. Sorting
    // by priority and passing over that class belong to the drawing.
    EXPECT_EQ(model.TextAdornmentsOf(kMarkAttribute),
              (std::vector<ClassID>{kNoteAdornmentBoss, kUnservedAdornmentBoss, kElsewhereAdornmentBoss,
                                    kFillAdornmentBoss}));
    EXPECT_TRUE(model.TextAdornmentsOf(kTextAttrFontFamily).empty());
    // Removes the declarations together with the plug-in. HasTextAdornments then turns false as
    // well, since no other plug-in in this host declares one.
    model.RemovePlugIn(kPlugInID);
    EXPECT_TRUE(model.TextAdornmentsOf(kMarkAttribute).empty());
    EXPECT_FALSE(model.HasTextAdornments());
}

TEST_F(TextAdornmentsTest, TheRecordingPortKeepsPathsTransformationAndFontsAndMeasuresWithTheComposersFaces)
{
    RecordingGraphicsPort port;
    port.selectfont(PMString("DejaVu Sans Mono"), 10);
    const GraphicsPortTextExtent one = port.measuretext(PMString("M"));
    const GraphicsPortTextExtent four = port.measuretext(PMString("MMMM"));
    EXPECT_NEAR(one.width, kAdvance, 1e-9);
    EXPECT_NEAR(four.width, 4 * kAdvance, 1e-9);
    EXPECT_GT(one.ascent, 5);
    EXPECT_GT(one.descent, 1);
    // An empty string has no width even with a font selected.
    EXPECT_EQ(port.measuretext(PMString()).width, 0);
    // The font is part of the saved state: at 20 points "M" measures about 12.04, and after
    // grestore about 6.02 again.
    port.gsave();
    port.selectfont(PMString("DejaVu Sans Mono"), 20);
    EXPECT_NEAR(port.measuretext(PMString("M")).width, 2 * kAdvance, 1e-9);
    port.concat({1, 0, 0, 1, 10, -2.5});
    port.newpath();
    port.moveto(0, 1);
    port.lineto(30, 1);
    port.stroke();
    port.grestore();
    EXPECT_NEAR(port.measuretext(PMString("M")).width, kAdvance, 1e-9) << "grestore gives the font back";
    // Measuring leaves no line in the record, and grestore brings the font back without writing
    // another "font" line, so a reader of the record has to follow the saves to know the current
    // font.
    EXPECT_EQ(port.Lines(), (std::vector<std::string>{"font DejaVu Sans Mono 10", "gsave", "font DejaVu Sans Mono 20",
                                                      "concat 1 0 0 1 10 -2.5", "newpath", "moveto 0 1", "lineto 30 1",
                                                      "stroke", "grestore"}));
}

}  // namespace

}  // namespace TextAdornmentsTestFile
