// The renderer: swatch colours, what a page shows (items, master items, layers hidden or not printing), and
// the draw events through which plug-ins veto or draw over items.
#include "host/output/Renderer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>

#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"

namespace RendererTestFile {

namespace {

class RendererTest : public DocumentFixture {};

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0xFF0000;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlack = 0x000000;

// The RGB of a pixel of an image surface that was drawn into and flushed.
int32_t PixelOf(cairo_surface_t* surface, int x, int y)
{
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return static_cast<int32_t>(reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF);
}

TEST_F(RendererTest, SwatchesGiveTheirColoursAtTheirTints)
{
    DocumentBuilder b;
    struct Case {
        const char* swatch;
        double tint;
        bool drawn;
        RenderColor expected;
    } cases[] = {
        {"Black", 100, true, {0, 0, 0}},
        {"Black", 25, true, {0.75, 0.75, 0.75}},
        {"Paper", 100, true, {1, 1, 1}},
        {"None", 100, false, {}},
        {"Cyan", 100, true, {0, 1, 1}},
        {"Half", 100, true, {0.5, 0.25, 0.5}},  // C 0 M 50 Y 0 K 50
        {"Half", 0, true, {1, 1, 1}},
        {"Half", 150, true, {0.5, 0.25, 0.5}},  // a tint above 100 counts as 100
    };
    b.AddSwatch("Cyan", 100, 0, 0, 0);
    b.AddSwatch("Half", 0, 50, 0, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.swatch) + " at " + std::to_string(c.tint));
        RenderColor color;
        const UIDRef swatch = b.Swatch(c.swatch);
        ASSERT_TRUE(swatch.IsValid());
        ASSERT_EQ(GetSwatchColor(b.DB(), swatch.GetUID(), c.tint, color), c.drawn);
        if (!c.drawn) continue;
        EXPECT_NEAR(color.red, c.expected.red, 1e-9);
        EXPECT_NEAR(color.green, c.expected.green, 1e-9);
        EXPECT_NEAR(color.blue, c.expected.blue, 1e-9);
    }
    RenderColor color;
    EXPECT_FALSE(GetSwatchColor(b.DB(), kInvalidUID, 100, color));
}

TEST_F(RendererTest, APageShowsItsItemsAndItsMasterItems)
{
    OutputTestDocument doc;
    const std::string png = PathOf("page1.png");
    ASSERT_EQ(ExportPNG(doc.Document(), 0, 72, png), kSuccess);
    struct Probe {
        const char* what;
        double x, y;
        int32_t rgb;
    } probes[] = {
        {"inside the red frame", 200, 150, kRed},
        {"paper beside it", 50, 150, kWhite},
        {"inside the stroked frame, which has no fill", 200, 350, kWhite},
        {"on the blue stroke", 100, 350, 0x0000FF},
        {"the master's black band", 300, 750, kBlack},
        {"the green frame of page 2 is not on page 1", 60, 60, kWhite},
    };
    for (const Probe& p : probes) EXPECT_EQ(PixelAt(png, p.x, p.y, 72), p.rgb) << p.what;

    const std::string second = PathOf("page2.png");
    ASSERT_EQ(ExportPNG(doc.Document(), 1, 36, second), kSuccess);
    EXPECT_EQ(PixelAt(second, 100, 100, 36), kGreen);
    EXPECT_EQ(PixelAt(second, 200, 150, 36), kWhite);
    EXPECT_EQ(PixelAt(second, 300, 750, 36), kBlack);
}

TEST_F(RendererTest, HiddenLayersHiddenItemsAndForOutputNonPrintingLayersAndItemsAreLeftOut)
{
    OutputTestDocument doc;
    InterfacePtr<IDocumentLayer> art(doc.builder.Layer("Art"), IID_IDOCUMENTLAYER);
    ASSERT_TRUE(art);
    const std::string png = PathOf("p.png");
    InterfacePtr<IGraphicAttributes> green(doc.green, IID_IGRAPHICATTRIBUTES);
    InterfacePtr<IPageItemVisibility> greenVisibility(doc.green, IID_IPAGEITEMVISIBILITY);
    ASSERT_TRUE(green && greenVisibility);
    struct Case {
        bool visible, printable;
        uint32_t flags;
        int32_t rgb;
        bool nonPrintingItem = false;
        bool hiddenItem = false;
    } cases[] = {
        {true, true, kDrawFlagOutput, kGreen},
        {false, true, 0, kWhite},
        {true, false, kDrawFlagOutput, kWhite},
        {true, false, 0, kGreen},  // on screen a non-printing layer shows
        {true, true, kDrawFlagOutput, kWhite, true},  // a non-printing item on a printing layer
        {true, true, 0, kGreen, true},  // shows on screen
        {true, true, 0, kWhite, false, true},  // a hidden item shows nowhere
        {true, true, kDrawFlagOutput, kWhite, false, true},
    };
    for (const Case& c : cases) {
        art->SetVisible(c.visible);
        art->SetPrintable(c.printable);
        green->SetNonPrinting(c.nonPrintingItem);
        greenVisibility->SetHidden(c.hiddenItem);
        RenderOptions options;
        options.flags = c.flags;
        Renderer renderer(options);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 612, 792);
        cairo_t* context = cairo_create(surface);
        ASSERT_TRUE(renderer.DrawPage(context, doc.builder.Page(1)));
        cairo_destroy(context);
        cairo_surface_flush(surface);
        EXPECT_EQ(PixelOf(surface, 100, 100), c.rgb)
            << "visible " << c.visible << " printable " << c.printable << " flags " << c.flags << " non-printing item "
            << c.nonPrintingItem << " hidden item " << c.hiddenItem;
        cairo_surface_destroy(surface);
    }
}

// Vetoes the drawing of one item and draws a black square over another one after it is drawn.
class VetoAndMark : public LooseHook<IDrwEvtHandler> {
public:
    UID veto = kInvalidUID, mark = kInvalidUID;
    std::vector<std::pair<int32_t, UID>> events;
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        events.emplace_back(eventID, data.item.GetUID());
        EXPECT_TRUE(data.flags & kDrawFlagOutput);
        if (eventID == kDrawItemEvent && data.item.GetUID() == veto) return true;
        if (eventID == kEndShapeEvent && data.item.GetUID() == mark) {
            cairo_set_source_rgb(data.context, 0, 0, 0);
            cairo_rectangle(data.context, 190, 140, 20, 20);  // spread coordinates
            cairo_fill(data.context);
        }
        return false;
    }
};

TEST_F(RendererTest, DrawEventsLetAPlugInVetoOrDrawOverAnItem)
{
    OutputTestDocument doc;
    VetoAndMark handler;
    handler.veto = doc.blue.GetUID();
    handler.mark = doc.red.GetUID();
    RenderOptions options;
    options.flags = kDrawFlagOutput;
    options.drawHandlers = {&handler};
    Renderer renderer(options);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 612, 792);
    cairo_t* context = cairo_create(surface);
    ASSERT_TRUE(renderer.DrawPage(context, doc.builder.Page(0)));
    cairo_destroy(context);
    cairo_surface_flush(surface);
    auto pixel = [surface](int x, int y) { return PixelOf(surface, x, y); };
    EXPECT_EQ(pixel(200, 150), kBlack) << "the mark over the red frame";
    EXPECT_EQ(pixel(150, 150), kRed);
    EXPECT_EQ(pixel(100, 350), kWhite) << "the vetoed stroke";
    cairo_surface_destroy(surface);

    // The page events frame the item events; a vetoed item gets no done event.
    ASSERT_GE(handler.events.size(), 2u);
    EXPECT_EQ(handler.events.front(), std::make_pair(kDrawPageEvent, doc.builder.Page(0).GetUID()));
    EXPECT_EQ(handler.events.back(), std::make_pair(kDrawPageDoneEvent, doc.builder.Page(0).GetUID()));
    const auto has = [&handler](int32_t id, UID uid) {
        return std::find(handler.events.begin(), handler.events.end(), std::make_pair(id, uid)) != handler.events.end();
    };
    EXPECT_TRUE(has(kDrawItemEvent, doc.blue.GetUID()));
    EXPECT_FALSE(has(kEndShapeEvent, doc.blue.GetUID()));
    EXPECT_TRUE(has(kEndShapeEvent, doc.red.GetUID()));
    EXPECT_TRUE(has(kEndShapeEvent, doc.master.GetUID()));
}

TEST_F(RendererTest, GroupsDrawTheirMembersAndASpreadAreaIsCut)
{
    OutputTestDocument doc;
    const UIDRef group = doc.builder.Group({doc.red, doc.blue});
    ASSERT_TRUE(group.IsValid());
    VetoAndMark handler;
    RenderOptions options;
    options.flags = kDrawFlagOutput;
    options.drawHandlers = {&handler};
    Renderer renderer(options);
    // The area from (150, 120) of the spread, 100 by 100 points, at one pixel a point.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* context = cairo_create(surface);
    ASSERT_TRUE(renderer.DrawSpreadArea(context, doc.builder.Spread(0), {150, 120, 250, 220}));
    cairo_destroy(context);
    cairo_surface_flush(surface);
    auto pixel = [surface](int x, int y) { return PixelOf(surface, x, y); };
    EXPECT_EQ(pixel(10, 10), kRed);     // spread (160, 130)
    EXPECT_EQ(pixel(10, 90), kWhite);   // spread (160, 210): below the red frame
    cairo_surface_destroy(surface);
    const auto has = [&handler](int32_t id, UID uid) {
        return std::find(handler.events.begin(), handler.events.end(), std::make_pair(id, uid)) != handler.events.end();
    };
    EXPECT_TRUE(has(kDrawItemEvent, group.GetUID()));
    EXPECT_TRUE(has(kDrawItemEvent, doc.red.GetUID()));
}

}  // namespace

namespace {

TEST_F(RendererTest, TextFramesShowTheirComposedLinesInTheirColours)
{
    OutputTestDocument doc;
    const std::string png = PathOf("text.png");
    ASSERT_EQ(ExportPNG(doc.Document(), 0, 72, png), kSuccess);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    // Count the dark and the red pixels of the frame's first line (its top 40 points), and of the rest.
    auto count = [picture](int top, int bottom, int32_t rgb) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                y * cairo_image_surface_get_stride(picture));
            for (int x = 100; x < 500; ++x) n += static_cast<int32_t>(row[x] & 0xFFFFFF) == rgb;
        }
        return n;
    };
    EXPECT_GT(count(450, 490, kBlack), 100);
    EXPECT_GT(count(450, 490, kRed), 20) << "the word in red";
    EXPECT_EQ(count(490, 550, kBlack) + count(490, 550, kRed), 0) << "one line only";
    cairo_surface_destroy(picture);
}

}  // namespace

namespace {

// Text on a path going down the page: the glyphs turn with the path, their tops to the right of it.
TEST_F(RendererTest, TextOnAPathIsDrawnAlongItTurnedWithIt)
{
    DocumentBuilder b;
    const UIDRef line = b.Frame(b.Page(0), {100, 100, 100, 400}, IGraphicFrameData::FrameType::kPath);
    UIDRef story;
    ASSERT_EQ(TextOnPathUtils::NewTextOnPath(line, &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::InsertText(story, 0, PMString("MMMMMMMMMMMM")), kSuccess);
    const AttributeList mono{{kTextAttrFontFamily, PMString("DejaVu Sans Mono")}, {kTextAttrPointSize, PMString("20")}};
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(story, 0, 13, mono), kSuccess);
    const std::string png = PathOf("path.png");
    ASSERT_EQ(ExportPNG(b.Document(), 0, 72, png), kSuccess);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    auto dark = [picture](int left, int right, int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                y * cairo_image_surface_get_stride(picture));
            for (int x = left; x < right; ++x) n += (row[x] & 0xFF) < 0x80;
        }
        return n;
    };
    // Twelve M's of 20 points take about 145 points of the 300-point line, from its start.
    EXPECT_GT(dark(102, 118, 100, 245), 500) << "the glyphs stand to the right of the line";
    EXPECT_EQ(dark(80, 98, 90, 410), 0) << "nothing to the left of it";
    EXPECT_EQ(dark(102, 130, 255, 400), 0) << "nothing beyond the text";
    cairo_surface_destroy(picture);
}

}  // namespace

namespace {

// A table in a text frame: a hairline around every cell where the composer set the table, and each cell's text
// inside its own cell.
TEST_F(RendererTest, TablesShowACellGridAndEachCellsText)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {100, 100, 400, 300}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story, table;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(""), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    ASSERT_EQ(TextCmdUtils::NewTable(story, 0, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    const UIDRef cell(b.DB(), model->GetCellAt(1, 0)->story);
    ASSERT_EQ(TextCmdUtils::InsertText(cell, 0, PMString("MMMMMMMM")), kSuccess);
    ASSERT_EQ(TextCmdUtils::ApplyParagraphAttributes(cell, 0, 9, {{kTextAttrPointSize, PMString("20")}}), kSuccess);
    TextComposer::ComposedTable layout;
    ASSERT_TRUE(TextComposer::GetTableLayout(table, layout));
    ASSERT_EQ(layout.rowEdges.size(), 3u);
    const int top = 100 + static_cast<int>(std::lround(layout.top));
    const int middle = top + static_cast<int>(std::lround(layout.rowEdges[1]));
    const int bottom = top + static_cast<int>(std::lround(layout.rowEdges[2]));
    ASSERT_GT(bottom - middle, 20) << "the second row holds the big text";

    const std::string png = PathOf("table.png");
    ASSERT_EQ(ExportPNG(b.Document(), 0, 72, png), kSuccess);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
    // Pixels touched by the drawing (the hairlines are thin: a pixel they cross is grey, not black).
    auto marked = [picture](int left, int right, int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture) +
                                                                y * cairo_image_surface_get_stride(picture));
            for (int x = left; x < right; ++x) n += (row[x] & 0xFF) < 0xF8;
        }
        return n;
    };
    // The grid: the table's left, middle and right edges, row by row, and its top, middle and bottom lines.
    for (const int x : {100, 250, 400})
        for (const auto& [from, to] : {std::pair{top + 2, middle - 2}, std::pair{middle + 2, bottom - 2}})
            EXPECT_GE(marked(x - 1, x + 1, from, to), to - from) << "a vertical line at " << x << " from " << from;
    for (const int y : {top, middle, bottom})
        EXPECT_GE(marked(102, 398, y - 1, y + 1), 296) << "a horizontal line at " << y;
    // The text in its cell (the lower left), nothing in the other cells nor below the table.
    EXPECT_GT(marked(104, 246, middle + 2, bottom - 2), 300) << "the cell's text";
    EXPECT_EQ(marked(254, 396, middle + 2, bottom - 2), 0) << "the lower right cell is empty";
    EXPECT_EQ(marked(104, 246, top + 2, middle - 2), 0) << "the upper left cell is empty";
    EXPECT_EQ(marked(90, 410, bottom + 2, 310), 0) << "nothing below the table";
    cairo_surface_destroy(picture);
}

// Font faces are loaded once for every renderer that draws with them, and loaded again when their file changed.
TEST_F(RendererTest, FontFacesAreSharedAcrossRenderersUntilTheirFileChanges)
{
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(PMString("DejaVu Sans"), PMString());
    ASSERT_TRUE(resolved.face && !resolved.missing);
    const std::string font = PathOf("font-copy.ttf");
    std::filesystem::copy_file(resolved.face->file, font);
    const auto face = [](const std::string& file) {
        return std::unique_ptr<cairo_font_face_t, void (*)(cairo_font_face_t*)>(LoadFontFace(file, 0),
                                                                                cairo_font_face_destroy);
    };
    const auto first = face(font);
    ASSERT_TRUE(first);
    EXPECT_EQ(face(font).get(), first.get()) << "the file is not loaded a second time";

    // The file replaced on disk (another time of change): the new contents are loaded.
    std::filesystem::last_write_time(font, std::filesystem::last_write_time(font) + std::chrono::seconds(10));
    const auto changed = face(font);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed.get(), first.get());
    EXPECT_EQ(face(font).get(), changed.get());

    // A file that is not there is not remembered as missing.
    const std::string later = PathOf("later.ttf");
    EXPECT_FALSE(face(later));
    std::filesystem::copy_file(resolved.face->file, later);
    EXPECT_TRUE(face(later));

    // Forgotten faces stay with those that hold them; the next use loads the file again.
    ForgetLoadedFontFaces();
    EXPECT_EQ(cairo_font_face_status(first.get()), CAIRO_STATUS_SUCCESS);
    const auto again = face(font);
    ASSERT_TRUE(again);
    EXPECT_NE(again.get(), changed.get());
}

}  // namespace

}  // namespace RendererTestFile
