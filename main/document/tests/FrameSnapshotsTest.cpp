// Label snapshots of frames: the picture's size from the frame's box, the picture placed as the frame's
// content, the label frame gone afterwards, the tint drawn, the rotation put back, and nothing done for bad
// arguments.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/doc/IHierarchy.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/ITextModel.h"
#include "main/document/ClippingPaths.h"
#include "main/document/FrameSnapshots.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/CompanionRequests.h"

namespace FrameSnapshotsTestFile {

namespace {

// Renders label snapshots into frames, then reads each placed file back from disk and decodes it,
// so sizes and pixels are judged from what was really written. A test builds its frames through
// the shared builder, calls RenderFrameSnapshot or MakeFrameSnapshot, and passes the frame to
// Snapshot() for the record and picture. Pixel() and InkRows() then look into that picture, while
// LayerItemCount() shows whether a helper frame was left on the layer. Runs that reuse pictures
// also depend on the placed-picture records, which outlive a single call, so the order of calls
// matters there.
class FrameSnapshotsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the builder makes its document. The swatch gives that
        // document the magenta that the snapshots drawn with colour flag 1 are checked for.
        MainDocumentTest::SetUp();
        builder = std::make_unique<DocumentBuilder>();
        builder->AddSwatch("Magenta", 0, 100, 0, 0);
    }
    // The frame's content and its decoded picture; fails the test when either is missing.
    bool Snapshot(const UIDRef& frame, PlacedContentRecord& record, PictureImport::RasterPicture& picture)
    {
        const UIDRef content = PlaceUtils::GetPlacedContent(frame);
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        EXPECT_TRUE(placed) << "no placed content";
        // EXPECT_TRUE only notes the failure and goes on, so this return keeps the null interface
        // from being used. Callers wrap the whole helper in ASSERT_TRUE and stop before they touch
        // an empty picture.
        if (!placed) return false;
        record = placed->GetRecord();
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(PictureImport::ReadFileBytes(record.path, bytes, error)) << error;
        // A snapshot is stored as TIFF. Content left over from an earlier PNG would fail here,
        // before its pixels are compared with anything.
        EXPECT_EQ(PictureImport::DetectKind(bytes), PlacedKind::kTIFF);
        return PictureImport::DecodeRaster(bytes, PlacedKind::kTIFF, picture, error);
    }
    static uint32_t Pixel(const PictureImport::RasterPicture& picture, int x, int y)
    {
        cairo_surface_t* s = picture.surface.get();
        // The stride counts bytes, so the row is found on the byte pointer and only then read as
        // 32-bit pixels. Nothing checks x and y; they must lie inside the picture.
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    int32_t LayerItemCount(const UIDRef& item)
    {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        // Counts the direct children of the layer the item lies on, so one label frame left behind
        // shows up as one more. The item must exist, because its hierarchy is used without a null
        // check.
        InterfacePtr<IHierarchy> layer(UIDRef(builder->DB(), hierarchy->GetLayerUID()), IID_IHIERARCHY);
        return layer->GetChildCount();
    }

    std::unique_ptr<DocumentBuilder> builder;
};

TEST(FrameSnapshotSize, PixelsFromBoxAndResolution)
{
    struct Case {
        PMRect box;
        double resolution;
        SnapshotPixelSize expected;
    };
    // Boxes are in points, 72 to the inch, so 36 by 18 at 300 gives 36 * 300 / 72 = 150 by 75. The
    // second box is 100.3 by 20.1 points and becomes 101 by 21; the last is a quarter point each
    // way and still gets one whole pixel.
    const Case cases[] = {
        {{0, 0, 100, 50}, 72, {100, 50}},
        {{10.2, 0, 110.5, 20.1}, 72, {101, 21}},   // partial pixels round up
        {{0, 0, 100, 50}, 144, {200, 100}},
        {{0, 0, 36, 18}, 300, {150, 75}},
        {{5, 5, 5.25, 5.25}, 72, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        EXPECT_EQ(GetSnapshotPixelSize(c.box, c.resolution), c.expected);
    }
}

TEST_F(FrameSnapshotsTest, PictureOfTheFrameBoxBecomesItsContent)
{
    // The second box is 72.7 by 30.7 points, so its picture is 73 by 31 pixels, slightly larger
    // than the frame.
    for (const PMRect bounds : {PMRect{100, 100, 200, 150}, PMRect{40.5, 60, 113.2, 90.7}}) {
        const UIDRef frame = builder->Frame(builder->Page(0), bounds);
        // Counted after the frame is made, so the frame itself is included and the number must be
        // the same again after the snapshot.
        const int32_t itemsBefore = LayerItemCount(frame);
        PMRect box;
        GetItemSpreadBounds(box, frame);
        RenderFrameSnapshot(frame, PMString("MISSING picture.png"), 0, 1, 0);

        PlacedContentRecord record;
        PictureImport::RasterPicture picture;
        ASSERT_TRUE(Snapshot(frame, record, picture));
        const SnapshotPixelSize size = GetSnapshotPixelSize(box);
        EXPECT_EQ(picture.Width(), size.width);
        EXPECT_EQ(picture.Height(), size.height);
        EXPECT_TRUE(std::filesystem::exists(record.path));
        // One child, placed at 100 % on the frame's corner; the label frame is gone.
        InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
        EXPECT_EQ(hierarchy->GetChildCount(), 1);
        EXPECT_EQ(LayerItemCount(frame), itemsBefore);
        PMRect contentBox;
        GetItemSpreadBounds(contentBox, PlaceUtils::GetPlacedContent(frame));
        EXPECT_NEAR(contentBox.left, box.left, 1e-6);
        EXPECT_NEAR(contentBox.top, box.top, 1e-6);
        // The content is compared with the pixel size and not with the box: at 100 % one pixel
        // covers one point, so the 72.7 point frame holds content 73 points wide.
        EXPECT_NEAR(contentBox.Width(), size.width, 1e-6);
        EXPECT_NEAR(contentBox.Height(), size.height, 1e-6);
    }
}

TEST_F(FrameSnapshotsTest, LabelFrameTintFollowsTheColourFlag)
{
    const UIDRef magenta = builder->Frame(builder->Page(0), {20, 20, 220, 120});
    const UIDRef black = builder->Frame(builder->Page(0), {20, 200, 220, 300});
    // The fourth argument is the colour flag: 1 gives the magenta tint, 0 the black one.
    // Everything else is the same for both frames apart from their place on the page.
    RenderFrameSnapshot(magenta, PMString("x"), 0, 1, 0);
    RenderFrameSnapshot(black, PMString("x"), 0, 0, 0);
    PlacedContentRecord record;
    PictureImport::RasterPicture m, k;
    ASSERT_TRUE(Snapshot(magenta, record, m));
    ASSERT_TRUE(Snapshot(black, record, k));
    // A corner, away from the centred label: a light tint, not the white page.
    const uint32_t mp = Pixel(m, 2, m.Height() - 3), kp = Pixel(k, 2, k.Height() - 3);
    // Red is in bits 16 to 23, green in bits 8 to 15 and blue in the lowest eight.
    const int mr = (mp >> 16) & 255, mg = (mp >> 8) & 255, mb = mp & 255;
    const int kr = (kp >> 16) & 255, kg = (kp >> 8) & 255, kb = kp & 255;
    // Magenta ink takes away green, so green must be clearly below white and at least 20 levels
    // below red and blue. A tint of black lowers all three alike, hence the near-equal channels
    // further down.
    EXPECT_LT(mg, 240);
    EXPECT_GT(mr, mg + 20);
    EXPECT_GT(mb, mg + 20);
    EXPECT_LT(kr, 240);
    EXPECT_NEAR(kr, kg, 3);
    EXPECT_NEAR(kg, kb, 3);
}

TEST_F(FrameSnapshotsTest, OldContentReplacedAndRotationKept)
{
    const UIDRef frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
    const std::string png = PathOf("old.png");
    // The old picture is 40 by 20 pixels, so it can't be mistaken for the 100 by 50 snapshot.
    PlaceTestFiles::WritePNG(png, 40, 20);
    PlaceFileArguments args;
    args.database = builder->DB();
    args.file = png;
    args.frame = frame.GetUID();
    ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(frame), 30), kSuccess);
    // The angle is read back instead of being compared with 30, so the test doesn't depend on the
    // sign or range in which GetItemRotation reports it.
    const double rotation = GetItemRotation(frame);
    ASSERT_NE(rotation, 0);

    RenderFrameSnapshot(frame, PMString("label"), 0, 1, 1);
    PlacedContentRecord record;
    PictureImport::RasterPicture picture;
    ASSERT_TRUE(Snapshot(frame, record, picture));
    EXPECT_NE(record.path, png);
    EXPECT_EQ(picture.Width(), 100);  // drawn straight: the unrotated box
    EXPECT_EQ(picture.Height(), 50);
    EXPECT_NEAR(GetItemRotation(frame), rotation, 1e-6);
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    // A single child means that the old picture was removed and does not lie under the new one.
    EXPECT_EQ(hierarchy->GetChildCount(), 1);
}

TEST_F(FrameSnapshotsTest, FrameInRotatedGroupDrawnStraight)
{
    const UIDRef frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
    const UIDRef other = builder->Frame(builder->Page(0), {300, 300, 320, 320});
    const UIDRef group = builder->Group({frame, other});
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(group), 30), kSuccess);
    ASSERT_EQ(GetItemRotation(frame), 0);  // the frame's own transform is not turned
    const double rotation = GetItemRotation(group);
    ASSERT_NE(rotation, 0);

    RenderFrameSnapshot(frame, PMString("label"), 0, 0, 0);
    PlacedContentRecord record;
    PictureImport::RasterPicture picture;
    ASSERT_TRUE(Snapshot(frame, record, picture));
    // Turned by 30 degrees, the 100 by 50 box has bounds of about 111.6 by 93.3 points. A picture
    // of 112 by 94 would therefore mean that the group's rotation was still in effect while
    // drawing.
    EXPECT_EQ(picture.Width(), 100);
    EXPECT_EQ(picture.Height(), 50);
    // Both angles are checked: the group must be turned back, and the frame must not keep a
    // counter-rotation of its own.
    EXPECT_NEAR(GetItemRotation(group), rotation, 1e-6);
    EXPECT_NEAR(GetItemRotation(frame), 0, 1e-6);
}

// Rows of the picture that hold dark (text) pixels: the height the label is drawn at.
int32_t InkRows(const PictureImport::RasterPicture& picture)
{
    int32_t rows = 0;
    cairo_surface_t* s = picture.surface.get();
    for (int y = 0; y < picture.Height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
        for (int x = 0; x < picture.Width(); ++x) {
            // Green alone decides, with anything under 100 taken as ink. This relies on the tint
            // staying lighter than that; otherwise every row would count.
            if (((row[x] >> 8) & 255) < 100) {
                ++rows;
                // One dark pixel is enough, so a row counts once however much text it holds. Blank
                // rows between two lines of text are left out of the total.
                break;
            }
        }
    }
    return rows;
}

TEST_F(FrameSnapshotsTest, LabelSetAsLargeAsItFits)
{
    struct Case {
        PMRect bounds;
        const char* label;
        uint8_t shrink;
        int32_t minRows, maxRows;
    };
    // The ranges leave room for anti-aliasing. Two lines of 24 pixel capitals give about 48 ink
    // rows, within 44 to 52. The shrunk label must stay at 21 rows or fewer, below the 22 that a
    // single line at 36 points reaches at least. The second frame is only 6 points high.
    const Case cases[] = {
        {{20, 20, 320, 120}, "HI", 0, 22, 27},          // 36 points: capitals 24 pixels high, never larger
        {{20, 20, 60, 26}, "HIHIHIHIHIHI", 0, 1, 4},    // little room: a few points
        // Fits at 36 only when broken over two lines (ink rows of both lines); with shrink it is set smaller,
        // on one line.
        {{20, 20, 140, 120}, "HIHI HIHI", 0, 44, 52},
        {{20, 20, 140, 120}, "HIHI HIHI", 1, 8, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All these frames start at 20, 20 on the same page and overlap, so ink from an earlier
        // label showing through would upset the row count.
        const UIDRef frame = builder->Frame(builder->Page(0), c.bounds);
        RenderFrameSnapshot(frame, PMString(c.label), 0, 1, c.shrink);
        PlacedContentRecord record;
        PictureImport::RasterPicture picture;
        ASSERT_TRUE(Snapshot(frame, record, picture));
        const int32_t rows = InkRows(picture);
        EXPECT_GE(rows, c.minRows);
        EXPECT_LE(rows, c.maxRows);
    }
}

// In a run that reuses placed pictures a frame showing a label that was drawn before, for the same page and at
// the same place, is not drawn again: it takes the earlier snapshot's placed-picture index (flag 0), while the
// frame drawn first keeps its picture and the index of its new record (flag 1).
TEST_F(FrameSnapshotsTest, ARunThatReusesPicturesDrawsALabelOncePerPage)
{
    // The expected indexes count from 0, so records from earlier work must be gone first.
    ClearPlacedPictureRecords();
    const PMRect bounds{100, 100, 200, 150};
    struct Case {
        const char* why;
        const char* label;
        int32_t page;
        bool reuse;
        bool drawn;
        int32_t index;  // the frame's placed-picture index, -1 none
        int16_t flag;
    };
    // The rows build on each other and can't be reordered: the second finds the record made by the
    // first, and the third and fourth take the next free indexes, 1 and 2.
    const Case kCases[] = {
        {"the first frame is drawn and kept as record 0", "MISSING a.png", 0, true, true, 0, 1},
        {"the same label and page takes record 0", "MISSING a.png", 0, true, false, 0, 0},
        {"a label that differs only in case is drawn", "missing A.PNG", 0, true, true, 1, 1},
        {"the same label for another page is drawn", "MISSING a.png", 1, true, true, 2, 1},
        {"without reuse every frame is drawn and keeps no index", "MISSING a.png", 0, false, true, -1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The frame is on page 0 in every row. Only the page number passed to MakeFrameSnapshot
        // changes, and that number is what keeps the fourth row from matching record 0.
        const UIDRef frame = builder->Frame(builder->Page(0), bounds);
        MakeFrameSnapshot(frame, PMString(c.label), 0, 1, c.page, c.reuse);
        // A frame that reuses a picture gets no content of its own here, just the index of the
        // earlier record.
        EXPECT_EQ(PlaceUtils::GetPlacedContent(frame).IsValid(), c.drawn);
        int32_t index = -1;
        int16_t flag = 0;
        EXPECT_EQ(GetFramePlacedPictureIndex(frame, &index, &flag), c.index >= 0 ? 1 : 0);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(flag, c.flag);
    }
    // Five calls leave three records: the second call reused one, and the last ran without reuse
    // and added none.
    EXPECT_EQ(GetPlacedPictureRecordsState().records.size(), 3u);
    int32_t found = -1;
    EXPECT_FALSE(FindPlacedPictureRecordByText(builder->Frame(builder->Page(0), bounds), PMString("MISSING b.png"),
                                               kSnapshotPlacedPictureKind, &found, 0));
    EXPECT_EQ(found, -1);
    // NothingForEmptyLabelOrInvalidFrame expects the records to be empty and doesn't clear them
    // itself.
    ClearPlacedPictureRecords();
}

// With the grouped-picture companion there: a grouped picture that it placed for a frame would lie over the
// snapshot, so it goes when the snapshot becomes the frame's content.
class FrameSnapshotsWithGroupedPicturesTest : public FrameSnapshotsTest {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The base options are kept and the companion's library is added to them, so the inherited
        // helpers work as before.
        FrameSnapshotsTest::ConfigureHost(options);
        options.pluginLibraries.push_back(BuiltPlugIn("Plexifig"));
    }
};

TEST_F(FrameSnapshotsWithGroupedPicturesTest, AGroupedPictureHeldForTheFrameGoesWithTheSnapshot)
{
    const std::string file = PathOf("group.px");
    {
        // The grouped picture is a small document of its own. It is saved and closed, and its
        // builder destroyed at the end of this block, before the file is placed.
        DocumentSetup setup;
        setup.pageWidth = 120;
        setup.pageHeight = 60;
        DocumentBuilder group(setup);
        group.Frame(group.Page(0), {10, 10, 50, 50});
        ASSERT_EQ(Files()->SaveAs(group.Document(), IDFile(file)), kSuccess);
        Files()->Close(group.Document());
    }
    const UIDRef frame = builder->Frame(builder->Page(0), {100, 100, 300, 200});
    const UIDRef document = builder->Document();
    // Goes in as the frame and comes back as the placed group, which is why the group's UID is
    // read from it below. The import holds pointers to these locals, so they must live until the
    // call returns.
    UIDRef placed = frame;
    const int16_t keepFrame = 0, placeMode = 0;
    const uint8_t withFrame = 0;
    GroupedPictureImport import;
    import.document = &document;
    import.frame = &placed;
    import.frameAction = &keepFrame;
    import.groupWithFrame = &withFrame;
    import.placeMode = &placeMode;
    IDFile picture(file);
    ASSERT_EQ(PlaceGroupedPicture(import, &picture), 0);
    uint8_t holds = 0;
    ASSERT_EQ(GetFrameGroupedPictureState(frame, &holds, nullptr), 0);
    ASSERT_EQ(holds, 1) << "the companion placed a grouped picture for the frame";
    // Kept now, because after the snapshot the frame no longer leads to the group.
    const UID group = placed.GetUID();
    ASSERT_TRUE(builder->DB()->IsValidUID(group));

    RenderFrameSnapshot(frame, PMString("MISSING group.px"), 0, 1, 0);
    EXPECT_TRUE(PlaceUtils::GetPlacedContent(frame).IsValid());
    EXPECT_EQ(GetFrameGroupedPictureState(frame, &holds, nullptr), 0);
    EXPECT_EQ(holds, 0);
    // The frame's state alone isn't enough: it could be cleared while the group stayed on the
    // page, so the object itself is looked up too.
    EXPECT_FALSE(builder->DB()->IsValidUID(group)) << "the grouped picture is gone";
}

TEST_F(FrameSnapshotsTest, NothingForEmptyLabelOrInvalidFrame)
{
    const UIDRef frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
    const int32_t items = LayerItemCount(frame);
    RenderFrameSnapshot(frame, PMString(""), 0, 1, 0);
    for (const bool reuse : {false, true}) {
        MakeFrameSnapshot(UIDRef(), PMString("label"), 0, 1, 0, reuse);
        // This reference has a real database but a UID that names nothing in it, whereas the empty
        // UIDRef has neither. Both must be turned away with and without reuse.
        MakeFrameSnapshot(UIDRef(builder->DB(), 99999), PMString("label"), 0, 1, 0, reuse);
        MakeFrameSnapshot(frame, PMString(""), 0, 1, 0, reuse);
    }
    // Rejected calls must leave no record, or a later run could match a snapshot that was never
    // drawn.
    EXPECT_TRUE(GetPlacedPictureRecordsState().records.empty());
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    EXPECT_EQ(hierarchy->GetChildCount(), 0);
    EXPECT_EQ(LayerItemCount(frame), items);
}

}  // namespace

}  // namespace FrameSnapshotsTestFile
