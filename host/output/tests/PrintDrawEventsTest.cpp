// The print's draw events and its drawing port: draw shape, begin shape and end shape for every item and for a
// frame's placed content, raw PostScript passed through landing between the drawings it was written between
// (a page's drawing split at those places and joined again), pages found after their page hook, and insertion
// points asked in stream order.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <utility>
#include <vector>

#include "host/doc/LayoutCmdUtils.h"
#include "host/output/DocumentExport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/tests/OutputTestDocument.h"

namespace PrintDrawEventsTestFile {

namespace {

class PrintDrawEventsTest : public DocumentFixture {
protected:
    // A 40 by 40 pixel green picture placed into a new frame on the first page at (300, 40)-(340, 80).
    UIDRef PlacePicture(OutputTestDocument& doc, UIDRef* content)
    {
        const std::string path = PathOf("green.png");
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
        cairo_t* context = cairo_create(surface);
        cairo_set_source_rgb(context, 0, 1, 0);
        cairo_paint(context);
        cairo_destroy(context);
        EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
        std::string message;
        EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(doc.builder.DB(), path, 0, 0, &message), kSuccess) << message;
        const UIDRef frame = doc.builder.Frame(doc.builder.Page(0), {300, 40, 340, 80});
        EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, content), kSuccess);
        PlaceUtils::ClearPlaceGun(doc.builder.DB());
        return frame;
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// Writes a comment naming the event and the item for every item event, and hands back the begin shape of the
// items listed in `replace` after writing its own text for them.
class MarkingHandler : public LooseHook<IDrwEvtHandler> {
public:
    std::vector<std::pair<int32_t, UID>> events;
    std::vector<UID> replace;
    bool HandleEvent(int32_t eventID, DrawEventData& data) override
    {
        if (eventID == kDrawPageEvent || eventID == kDrawPageDoneEvent) return false;
        events.emplace_back(eventID, data.item.GetUID());
        if (!data.port) return false;
        const std::string uid = std::to_string(data.item.GetUID());
        const char* word = eventID == kDrawItemEvent ? "%%Draw " : eventID == kBeginShapeEvent ? "%%Begin " : "%%End ";
        data.port->PassThrough(word + uid + "\n");
        if (eventID != kBeginShapeEvent) return false;
        for (const UID listed : replace)
            if (listed == data.item.GetUID()) {
                data.port->PassThrough("%%Replaced " + uid + "\n");
                return true;
            }
        return false;
    }
};

TEST_F(PrintDrawEventsTest, PassedThroughTextLandsBetweenTheDrawingsOfOnePage)
{
    OutputTestDocument doc;
    MarkingHandler marks;
    OutputHooks hooks;
    hooks.drawHandlers = {&marks};
    PrintJobData job;
    job.outputPath = PathOf("marked.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), job, hooks), kSuccess);
    const std::string ps = ReadText(job.outputPath);

    // Two pages, however often the drawing was split, numbered and counted as the print's.
    EXPECT_EQ(Count(ps, "%%Page: "), 2u);
    EXPECT_NE(ps.find("%%Page: 1 1\n"), std::string::npos);
    EXPECT_NE(ps.find("%%Page: 2 2\n"), std::string::npos);
    EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
    EXPECT_EQ(Count(ps, "\nshowpage\n"), 2u);
    EXPECT_EQ(Count(ps, "%%BeginPageSetup"), 2u);

    // The red fill is drawn between its begin and end comments, the blue stroke between its own, in that order.
    const std::string red = std::to_string(doc.red.GetUID()), blue = std::to_string(doc.blue.GetUID());
    const size_t redBegin = ps.find("%%Begin " + red + "\n"), redEnd = ps.find("%%End " + red + "\n");
    const size_t blueBegin = ps.find("%%Begin " + blue + "\n"), blueEnd = ps.find("%%End " + blue + "\n");
    const size_t redFill = ps.find("1 0 0 rg"), blueStroke = ps.find("0 0 1 rg");
    ASSERT_NE(redFill, std::string::npos);
    ASSERT_NE(blueStroke, std::string::npos);
    EXPECT_LT(ps.find("%%Draw " + red + "\n"), redBegin);
    EXPECT_LT(redBegin, redFill);
    EXPECT_LT(redFill, redEnd);
    EXPECT_LT(redEnd, blueBegin);
    EXPECT_LT(blueBegin, blueStroke);
    EXPECT_LT(blueStroke, blueEnd);
    // Everything of page 1 comes before page 2 starts, and the last end comment before the page's showpage.
    const size_t page2 = ps.find("%%Page: 2 2\n");
    EXPECT_LT(blueEnd, page2);
    const std::string green = std::to_string(doc.green.GetUID());
    EXPECT_GT(ps.find("%%Begin " + green + "\n"), page2);
    EXPECT_LT(ps.find("%%End " + green + "\n"), ps.rfind("\nshowpage\n"));
}

TEST_F(PrintDrawEventsTest, PlacedContentHasItsOwnEventsAndABeginShapeHandlerCanStandInForADrawing)
{
    OutputTestDocument doc(1);
    UIDRef content;
    const UIDRef frame = PlacePicture(doc, &content);
    ASSERT_TRUE(content.IsValid());
    ASSERT_FALSE(content == frame);
    MarkingHandler marks;
    marks.replace = {doc.red.GetUID()};
    OutputHooks hooks;
    hooks.drawHandlers = {&marks};
    PrintJobData job;
    job.outputPath = PathOf("placed.ps");
    ASSERT_EQ(PrintToPostScript(doc.Document(), job, hooks), kSuccess);

    // The content's events nest inside its frame's.
    std::vector<std::pair<int32_t, UID>> frameEvents;
    for (const auto& event : marks.events)
        if (event.second == frame.GetUID() || event.second == content.GetUID()) frameEvents.push_back(event);
    const std::vector<std::pair<int32_t, UID>> nested = {
        {kDrawItemEvent, frame.GetUID()},     {kBeginShapeEvent, frame.GetUID()}, {kDrawItemEvent, content.GetUID()},
        {kBeginShapeEvent, content.GetUID()}, {kEndShapeEvent, content.GetUID()}, {kEndShapeEvent, frame.GetUID()}};
    EXPECT_EQ(frameEvents, nested);

    // The red frame's begin shape was handled: its text stands there, nothing is drawn, its end shape follows.
    const std::string ps = ReadText(job.outputPath);
    const std::string red = std::to_string(doc.red.GetUID());
    EXPECT_NE(ps.find("%%Begin " + red + "\n%%Replaced " + red + "\n%%End " + red + "\n"), std::string::npos);
    // The picture is drawn between its own comments (as the form of the file's set-up that holds its pixels).
    const std::string picture = std::to_string(content.GetUID());
    const size_t begin = ps.find("%%Begin " + picture + "\n"), end = ps.find("%%End " + picture + "\n");
    ASSERT_LT(begin, end);
    EXPECT_NE(ps.substr(begin, end - begin).find("execform"), std::string::npos);
}

// Adds a page to the document when the first page is about to be printed, as a print that merges records page
// by page does; and answers each page's insertion with the number of the page the print last announced.
class GrowingPrint : public LooseHook<IPrintSetupProvider> {
public:
    UIDRef document;
    int32_t announced = 0;
    void StartPrint(PrintJobData&) override {}
    void PageInfo(int32_t pageNumber) override
    {
        announced = pageNumber;
        if (pageNumber == 1) {
            EXPECT_EQ(LayoutCmdUtils::NewSpread(document, 1, -1, kInvalidUID, nullptr), kSuccess);
        }
    }
    void EndPrint(PrintJobData&, bool) override {}
};

class AnnouncedPageInsertion : public LooseHook<IPrintInsertPSProcProvider> {
public:
    const GrowingPrint* print = nullptr;
    void InsertPostScript(PSInsertPosition position, bool atEnd, std::string& out) override
    {
        if (position == PSInsertPosition::kPageSetup && !atEnd) out += "%%ForPage " + std::to_string(print->announced);
    }
};

TEST_F(PrintDrawEventsTest, PagesAreFoundAfterTheirHookAndInsertionsAreAskedInStreamOrder)
{
    OutputTestDocument doc;
    GrowingPrint growing;
    growing.document = doc.Document();
    AnnouncedPageInsertion insertion;
    insertion.print = &growing;
    OutputHooks hooks;
    hooks.printProviders = {&growing};
    hooks.psProviders = {&insertion};
    PrintJobData job;
    job.outputPath = PathOf("grown.ps");
    job.pageList = {0, 2};  // page 3 exists only once page 1's hook has run
    ExportReport report;
    ASSERT_EQ(PrintToPostScript(doc.Document(), job, hooks, &report), kSuccess) << report.message;
    EXPECT_EQ(report.pagesWritten, 2);
    const std::string ps = ReadText(job.outputPath);
    const size_t first = ps.find("%%ForPage 1\n"), second = ps.find("%%ForPage 2\n");
    ASSERT_NE(first, std::string::npos) << ps.substr(0, 2000);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(ps.find("%%Page: 1 1\n"), first);
    EXPECT_LT(first, ps.find("%%Page: 2 2\n"));
    EXPECT_LT(ps.find("%%Page: 2 2\n"), second);

    // A page that is still missing when its turn comes ends the print with the page named.
    PrintJobData missing;
    missing.outputPath = PathOf("missing.ps");
    missing.pageList = {0, 9};
    EXPECT_EQ(PrintToPostScript(doc.Document(), missing, {}, &report), kOutputPageError);
    EXPECT_EQ(report.message, "the document has no page 10");
}

}  // namespace

}  // namespace PrintDrawEventsTestFile
