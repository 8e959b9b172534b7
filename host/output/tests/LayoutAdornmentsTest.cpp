// Page-item adornments: the add and remove commands (undoable, each class once, saved with the document, shown in
// the dump), the layout view's drawing of them in priority order (hidden layers and unknown classes left out,
// view coordinates, draw flags, marks that print), and the icons adornments draw at their size on screen.
#include "host/output/LayoutAdornments.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/output/DocumentExport.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/RecordingGraphicsPort.h"

namespace LayoutAdornmentsTestFile {

namespace {

// Gives the test host a plug-in with three adornment classes, attaches them to page items and
// checks what is stored and what is drawn. The commands put a ClassID into an item's adornment
// list; drawing a spread turns the listed ids into IAdornmentShape objects, asks them for their
// priority and calls their Draw. The shapes write to a RecordingGraphicsPort, so most drawing
// tests compare lines of text, and one exports a PNG and reads a pixel. Expected line counts
// follow from the shapes below, each drawn between a gsave and a grestore. The icon tests need no
// document and call the icon functions directly.
constexpr uint32_t kPrefix = 0x7E5400;
constexpr PluginID kPlugInID{kPrefix};
constexpr ClassID kOutlineAdornmentBoss{kPrefix + 0x01};  // priority 5: strokes the item's bounds
constexpr ClassID kBadgeAdornmentBoss{kPrefix + 0x02};    // priority -3: a filled square at the top-left corner
constexpr ClassID kUnservedAdornmentBoss{kPrefix + 0x03}; // no plug-in serves it
constexpr ClassID kPrintedAdornmentBoss{kPrefix + 0x04};  // a mark that prints: writes the flags it was given
constexpr ImplementationID kOutlineImpl{kPrefix + 0x11};
constexpr ImplementationID kBadgeImpl{kPrefix + 0x12};
constexpr ImplementationID kPrintedImpl{kPrefix + 0x14};

class OutlineAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit OutlineAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 5; }
    // Records two lines, the colour and the stroke, which makes four with the gsave and grestore
    // around them. The line counts in the tests rest on this.
    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        port.setrgbcolor(1, 0, 0);
        port.strokerect(data.viewBounds);
    }
};
class BadgeAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit BadgeAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return -3; }
    // Sets no colour and therefore records a single line, three with the surrounding save and
    // restore. In a real picture it comes out in the port's default colour.
    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        const PMRect& bounds = data.viewBounds;
        port.fillrect({bounds.left, bounds.top, bounds.left + 4, bounds.top + 4});
    }
};
// Of the three shapes this is the one that overrides WillPrint, so it alone is asked when drawing
// for output. It writes the flags as text so that a test can read back exactly what Draw was
// given.
class PrintedAdornment : public CPMUnknown<IAdornmentShape> {
public:
    explicit PrintedAdornment(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t GetDrawPriority() const override { return 0; }
    bool WillPrint() const override { return true; }
    void Draw(const UIDRef&, const AdornmentDrawData& data, IGraphicsPort& port) override
    {
        port.showtext(PMString(std::to_string(data.flags).c_str()), data.spreadBounds.LeftTop());
    }
};
// Ties each class to its implementation id. The same id has to appear in the interface table of
// the boss, or the host would not find the class for it.
CREATE_PMINTERFACE(OutlineAdornment, kOutlineImpl.Get())
CREATE_PMINTERFACE(BadgeAdornment, kBadgeImpl.Get())
CREATE_PMINTERFACE(PrintedAdornment, kPrintedImpl.Get())

constexpr InterfaceEntry kOutlineInterfaces[] = {{IID_IADORNMENTSHAPE, kOutlineImpl}};
constexpr InterfaceEntry kBadgeInterfaces[] = {{IID_IADORNMENTSHAPE, kBadgeImpl}};
constexpr InterfaceEntry kPrintedInterfaces[] = {{IID_IADORNMENTSHAPE, kPrintedImpl}};
// kUnservedAdornmentBoss has no entry here; that is what makes it a class the host cannot create,
// though its id can still be listed on an item.
constexpr ClassDeclaration kClasses[] = {
    {kOutlineAdornmentBoss, ClassID(), kOutlineInterfaces},
    {kBadgeAdornmentBoss, ClassID(), kBadgeInterfaces},
    {kPrintedAdornmentBoss, ClassID(), kPrintedInterfaces},
};
// Objects at namespace scope in one source file are initialized in the order of their definition,
// so this has to stay above gPlugIn, which is built from it.
const PlugInResources kResources{kPlugInID, "AdornmentTestPlugIn", "1.0", kClasses, {}, {}};
PlugInShell gPlugIn(kResources);

class LayoutAdornmentsTest : public DocumentFixture {
protected:
    // The host receives a pointer to the plug-in; gPlugIn has static storage, so it outlives every
    // host a test starts.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }

    // Returns the ids as plain numbers in the order of the list. An item without an adornment list
    // gives an empty vector instead of a failure.
    static std::vector<uint32_t> Classes(const UIDRef& item)
    {
        std::vector<uint32_t> ids;
        InterfacePtr<IPageItemAdornmentList> list(item, IID_IPAGEITEMADORNMENTLIST);
        if (list)
            for (const ClassID id : list->GetAdornments()) ids.push_back(id.Get());
        return ids;
    }
    // Draws the spread into a fresh port and returns the recorded lines. Every call also checks
    // that each gsave was matched by a grestore.
    static std::vector<std::string> Draw(const UIDRef& spread, const LayoutViewDrawing& view = {})
    {
        RecordingGraphicsPort port;
        DrawSpreadAdornments(spread, port, view);
        EXPECT_EQ(port.OpenSaves(), 0);
        return port.Lines();
    }
};

TEST_F(LayoutAdornmentsTest, AddAndRemoveAreUndoableAndListEachClassOnce)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    const UIDRef other = b.Frame(b.Page(0), {200, 20, 300, 70});
    const UIDList both(b.DB(), {frame.GetUID(), other.GetUID()});

    ASSERT_EQ(LayoutCmdUtils::AddAdornment(both, kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    // Adding a class that is already listed succeeds and changes nothing: the outline keeps its
    // first place and does not appear twice.
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get(), kBadgeAdornmentBoss.Get()}));
    EXPECT_EQ(Classes(other), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get()}));

    ASSERT_EQ(LayoutCmdUtils::RemoveAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    // Removing a class that the item does not carry counts as success, too.
    ASSERT_EQ(LayoutCmdUtils::RemoveAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kBadgeAdornmentBoss.Get()}));

    // Both removes are steps of the undo history, even the one without effect, so it takes two
    // undos to bring the outline back.
    ASSERT_EQ(Processor()->Undo(), kSuccess);  // the second remove changed nothing
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // The outline returns to its old place in front of the badge, not to the end of the list.
    EXPECT_EQ(Classes(frame), (std::vector<uint32_t>{kOutlineAdornmentBoss.Get(), kBadgeAdornmentBoss.Get()}));

    // Commands refuse what is not a page item, and no class.
    EXPECT_NE(LayoutCmdUtils::AddAdornment(UIDList(b.Page(0)), kOutlineAdornmentBoss), kSuccess);
    EXPECT_NE(LayoutCmdUtils::AddAdornment(UIDList(frame), ClassID()), kSuccess);
}

TEST_F(LayoutAdornmentsTest, AdornmentsAreSavedAndShownInTheDump)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    // The list holds ids and not objects, so a class that no plug-in serves can be added and saved
    // like any other.
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    const std::string path = PathOf("adorned.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // The document is closed before it is opened again, so the dump shows what was read from the
    // file and not what was still in memory.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    const std::string dump = Dump(reopened);
    // The numbers are kPrefix + 0x02 and kPrefix + 0x03, in the order in which they were added.
    EXPECT_NE(dump.find(" adorned 0x7E5402 adorned 0x7E5403"), std::string::npos) << dump;
}

TEST_F(LayoutAdornmentsTest, TheLayoutViewDrawsByPriorityAndLeavesOutHiddenLayersAndUnknownClasses)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kUnservedAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    // A member of a group is drawn too.
    const UIDRef member = b.Frame(b.Page(0), {200, 0, 220, 10});
    const UIDRef partner = b.Frame(b.Page(0), {230, 0, 240, 10});
    // The partner carries no adornment, so the group adds the lines of a single badge.
    b.Group({member, partner});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(member), kBadgeAdornmentBoss), kSuccess);

    const UIDRef spread = b.Spread(0);
    std::vector<std::string> lines = Draw(spread);
    // Badge 3 lines, outline 4, the group member's badge 3: 10 in all. The unserved class adds
    // none, not even an empty save and restore.
    ASSERT_EQ(lines.size(), 10u) << ::testing::PrintToString(lines);
    // The badge (priority -3) before the outline (5), though added after it; each in its own save.
    EXPECT_EQ(lines[0], "gsave");
    // rfind with position 0 looks for the text at the very start, so it works as a "starts with"
    // test; the coordinates are left open here.
    EXPECT_EQ(lines[1].rfind("fill ", 0), 0u);
    EXPECT_EQ(lines[3], "gsave");
    EXPECT_EQ(lines[4], "rgb 1 0 0");
    EXPECT_EQ(lines[5].rfind("stroke ", 0), 0u);
    EXPECT_EQ(lines[8].rfind("fill ", 0), 0u) << "the group's member";

    // Items on a hidden layer are not adorned in the view.
    const UIDRef hidden = b.AddLayer("Hidden");
    const UIDRef onHidden = b.Frame(b.Page(0), {0, 100, 10, 110}, IGraphicFrameData::FrameType::kGraphicFrame,
                                    "Hidden");
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(onHidden), kOutlineAdornmentBoss), kSuccess);
    // While the layer is visible its outline adds 4 lines to the 10. Without this check the drop
    // back to 10 would not show that hiding the layer was the cause.
    EXPECT_EQ(Draw(spread).size(), 14u);
    InterfacePtr<IDocumentLayer> layer(hidden, IID_IDOCUMENTLAYER);
    layer->SetVisible(false);
    EXPECT_EQ(Draw(spread).size(), 10u);
}

TEST_F(LayoutAdornmentsTest, AdornmentsDrawInViewCoordinates)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    // The frame was placed in page coordinates while the shapes get theirs from the spread, so the
    // expected values start from the bounds in the spread.
    const PMRect spreadBounds = TransformUtils::GetSpreadBounds(frame);

    struct Case {
        const char* why;
        PMMatrix viewMatrix;
        PMRect want;  // the spread bounds taken through the matrix by hand
    };
    // The matrix scales first and then shifts: at 200 % scrolled by -30, an x of 10 becomes 2 * 10
    // - 30 = -10. Mirroring swaps the sides: x from 10 to 110 becomes 345 to 395, so the old right
    // edge gives the new left one and the rectangle stays in order.
    const Case kCases[] = {
        {"the identity: view and spread coordinates agree", {}, spreadBounds},
        {"zoom 200 % scrolled by (-30, 15)", {2, 0, 0, 2, -30, 15},
         {2 * spreadBounds.left - 30, 2 * spreadBounds.top + 15, 2 * spreadBounds.right - 30,
          2 * spreadBounds.bottom + 15}},
        {"a view mirrored left to right at 50 %", {-0.5, 0, 0, 0.5, 400, 0},
         {400 - 0.5 * spreadBounds.right, 0.5 * spreadBounds.top, 400 - 0.5 * spreadBounds.left,
          0.5 * spreadBounds.bottom}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LayoutViewDrawing view;
        view.viewMatrix = c.viewMatrix;
        const std::vector<std::string> lines = Draw(b.Spread(0), view);
        // One outline makes four lines: gsave, the colour, the stroke and grestore. The stroke is
        // therefore at index 2.
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[2], "stroke " + FormatNumber(c.want.left) + " " + FormatNumber(c.want.top) + " " +
                                FormatNumber(c.want.right) + " " + FormatNumber(c.want.bottom));
    }
}

TEST_F(LayoutAdornmentsTest, ADrawingForOutputAsksOnlyMarksThatPrint)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 20, 110, 70});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kOutlineAdornmentBoss), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kPrintedAdornmentBoss), kSuccess);

    struct Case {
        const char* why;
        uint32_t flags;
        size_t lines;             // gsave and grestore around each mark that draws
        std::string printedSays;  // the flags the printing mark was given
    };
    // Seven lines are 3 for the printing mark and 4 for the outline; three are the printing mark
    // alone. The expected text also shows that the flags reach the shape unchanged, the preview
    // bit included.
    const Case kCases[] = {
        {"the layout view asks both", kDrawFlagLayoutView, 7, std::to_string(kDrawFlagLayoutView)},
        {"a preview of the view too: each mark decides", kDrawFlagLayoutView | kDrawFlagPreviewMode, 7,
         std::to_string(kDrawFlagLayoutView | kDrawFlagPreviewMode)},
        {"print or export: only the mark that prints", kDrawFlagOutput, 3, std::to_string(kDrawFlagOutput)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LayoutViewDrawing view;
        view.flags = c.flags;
        RecordingGraphicsPort port;
        // The return value counts the adornments drawn, not the lines they recorded.
        EXPECT_EQ(DrawSpreadAdornments(b.Spread(0), port, view), c.lines == 7 ? 2 : 1);
        ASSERT_EQ(port.Lines().size(), c.lines) << ::testing::PrintToString(port.Lines());
        const std::string& printed = port.Lines()[1];  // priority 0 draws before the outline's 5
        EXPECT_NE(printed.find("\"" + c.printedSays + "\""), std::string::npos) << printed;
    }
}

TEST_F(LayoutAdornmentsTest, AnExportThatShowsAdornmentsDrawsThemAsTheLayoutViewDoes)
{
    DocumentBuilder b;
    // The badge fills the 4-point square at the frame's top-left corner (in the port's default colour, black).
    const UIDRef frame = b.Frame(b.Page(0), {100, 100, 200, 150});
    ASSERT_EQ(LayoutCmdUtils::AddAdornment(UIDList(frame), kBadgeAdornmentBoss), kSuccess);
    const PMRect bounds = TransformUtils::GetSpreadBounds(frame);
    const PMRect page = TransformUtils::GetSpreadBounds(b.Page(0));
    // Exports the page at 72 dpi, where one point is one pixel, so distances in points can serve
    // as pixel positions. The frame and the page are both measured in the spread, and their
    // difference is the place on the page: 100 + 1 = 101 both across and down.
    auto corner = [&](bool show) {
        const std::string png = PathOf(show ? "shown.png" : "plain.png");
        EXPECT_EQ(ExportPNG(b.Document(), 0, 72, png, nullptr, show), kSuccess);
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
        // The pixel inside the square, one point in from the corner.
        const int x = static_cast<int>(bounds.left - page.left) + 1, y = static_cast<int>(bounds.top - page.top) + 1;
        // Rows in a cairo image may be padded, so the start of a row is found with the stride in
        // bytes and not with the width.
        const auto* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
        // The mask drops the top byte, which holds alpha or is unused in cairo's 32-bit formats,
        // and leaves the RGB value.
        const uint32_t rgb = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
        // The pixel data belongs to the surface, so the value is copied out before the surface is
        // destroyed.
        cairo_surface_destroy(picture);
        return rgb;
    };
    EXPECT_EQ(corner(true), 0x000000u) << "the badge is drawn";
    EXPECT_EQ(corner(false), 0xFFFFFFu) << "output leaves the mark for the designer out";
}

TEST_F(LayoutAdornmentsTest, IconsDrawOneViewUnitPerPixelInRunsOfAColour)
{
    // The dot has no entry in the palette, so it stands for a pixel that is left undrawn and ends
    // a run.
    constexpr const char* kRows[] = {"RR.K",
                                     "..KK"};
    constexpr AdornmentIconColor kPalette[] = {{'R', 1, 0, 0}, {'K', 0, 0, 0}};
    const AdornmentIcon icon{7, 4, 2, kRows, kPalette};

    struct Case {
        const char* why;
        PMPoint origin;
        double xStep, yStep;
        std::vector<std::string> want;  // worked out by hand from the rows above
    };
    // With steps of 1, "RR" covers columns 0 to 2 and gives x 10 to 12, the single K gives 13 to
    // 14, and "KK" in the second row gives 12 to 14. The colour is recorded when it changes, so
    // the second black run has no rgb line. With an x step of -1, "RR" runs from 10 down to 8 and
    // is still recorded with the smaller x first.
    const Case kCases[] = {
        {"columns right and rows down", {10, 20}, 1, 1,
         {"rgb 1 0 0", "fill 10 20 12 21", "rgb 0 0 0", "fill 13 20 14 21", "fill 12 21 14 22"}},
        {"a mirrored view: columns leftwards", {10, 20}, -1, 1,
         {"rgb 1 0 0", "fill 8 20 10 21", "rgb 0 0 0", "fill 6 20 7 21", "fill 6 21 8 22"}},
        {"a view turned upside down: rows upwards", {10, 20}, 1, -1,
         {"rgb 1 0 0", "fill 10 19 12 20", "rgb 0 0 0", "fill 13 19 14 20", "fill 12 18 14 19"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RecordingGraphicsPort port;
        // The result is the number of runs filled: one red and two black.
        EXPECT_EQ(DrawAdornmentIcon(port, icon, c.origin, c.xStep, c.yStep), 3);
        EXPECT_EQ(port.Lines(), c.want);
    }
}

TEST_F(LayoutAdornmentsTest, AnIconWhoseRowsDoNotMatchItsSizeCannotBeLoaded)
{
    // These rows fit an icon of 2 by 2; the others each break the size in one way: a row too
    // short, a row missing, a null row.
    constexpr const char* kGood[] = {"ab", "ba"};
    constexpr const char* kShortRow[] = {"ab", "b"};
    constexpr const char* kOneRow[] = {"ab"};
    constexpr const char* kNullRow[] = {"ab", nullptr};
    // Icon 1 loads although its palette is empty, so the test concerns the rows and the size
    // alone. Icon 5 has matching but empty dimensions and is refused as well.
    const AdornmentIcon icons[] = {
        {1, 2, 2, kGood, {}},
        {2, 2, 2, kShortRow, {}},
        {3, 2, 2, kOneRow, {}},
        {4, 2, 2, kNullRow, {}},
        {5, 0, 0, {}, {}},
    };
    struct Case {
        int32_t number;
        bool loads;
    };
    // Number 6 is not in the table at all; an unknown number gives null just like an icon that
    // does not match its size.
    const Case kCases[] = {{1, true}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.number);
        const AdornmentIcon* found = FindAdornmentIcon(icons, c.number);
        EXPECT_EQ(found != nullptr, c.loads);
        if (found) {
            EXPECT_EQ(found->number, c.number);
        }
    }
}

}  // namespace

}  // namespace LayoutAdornmentsTestFile
