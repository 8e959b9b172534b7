// Placing into documents: the place gun and the place-into-frame command, fitting (arithmetic and commands with
// undo), the link manager's states after the file changes, is damaged or goes away, update and relink, the
// record kept in the document file, the dump, clipping paths and drawing into cairo.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/testing/PlaceTestFiles.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/LinkManager.h"
#include "host/output/place/PictureCache.h"
#include "host/output/place/PictureImport.h"
#include "host/output/place/PlaceUtils.h"
#include "host/output/place/PlacedContentDrawing.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/ScratchFolder.h"

namespace PlaceTestFile {

namespace {

namespace F = PlaceTestFiles;
using PlaceUtils::FitOperation;

// ---- fitting arithmetic ----

TEST(FittingTest, EachOperationGivesItsBoxes)
{
    // Coordinates run left, top, right, bottom. The frame is twice as wide as it is high and the
    // content is square, so fitting by width and fitting by height give different boxes and a
    // mix-up shows.
    const PMRect frame{0, 0, 100, 50};
    const PMRect content{0, 0, 40, 40};
    // The start offset is not zero, so an operation that sets the content's position anew can be
    // told from one that leaves it: the frame-to-content row is the one whose content still begins
    // at 5, 7.
    const PMMatrix start = PMMatrix::Translation(5, 7);
    const struct {
        FitOperation operation;
        // The scales are 100/40 = 2.5 across and 50/40 = 1.25 down. Proportional fitting takes the
        // smaller one (40 * 1.25 = 50), filling takes the larger (40 * 2.5 = 100) and so spills
        // out below. Centring halves the free space: (100 - 40) / 2 = 30 and (50 - 40) / 2 = 5.
        PMRect contentBox;  // in the frame's coordinates afterwards
        // Fitting moves the content and leaves the frame as it is, except in the last row, where
        // the frame takes the box the content already has under the start matrix.
        PMRect frameBox;
    } cases[] = {
        {FitOperation::kContentToFrame, {0, 0, 100, 50}, frame},
        {FitOperation::kContentProportionally, {0, 0, 50, 50}, frame},
        {FitOperation::kFillFrameProportionally, {0, 0, 100, 100}, frame},
        {FitOperation::kContentProportionallyNoEnlarge, {0, 0, 40, 40}, frame},
        {FitOperation::kContentAtOrigin, {0, 0, 40, 40}, frame},
        {FitOperation::kCenterContent, {30, 5, 70, 45}, frame},
        {FitOperation::kFrameToContent, {5, 7, 45, 47}, {5, 7, 45, 47}},
    };
    for (const auto& c : cases) {
        const auto fit = PlaceUtils::ComputeFit(c.operation, frame, content, start);
        // The matrix maps the content's own coordinates to the frame's, so the content's box sent
        // through it is the box seen in the frame. The operation's number in the message names the
        // row that failed.
        EXPECT_EQ(fit.contentMatrix.TransformBounds(content), c.contentBox) << int(c.operation);
        EXPECT_EQ(fit.frameBounds, c.frameBox) << int(c.operation);
    }
    // Shrinking without enlarging: content larger than the frame is made smaller, proportionally.
    const auto shrink = PlaceUtils::ComputeFit(FitOperation::kContentProportionallyNoEnlarge, frame, {0, 0, 400, 100}, {});
    // The smaller of 100/400 = 0.25 and 50/100 = 0.5 is taken, which gives 100 x 25. In the table
    // above the same operation kept 40 x 40, as its scale would have been above 1.
    EXPECT_EQ(shrink.contentMatrix.TransformBounds({0, 0, 400, 100}), (PMRect{0, 0, 100, 25}));
    // A frame that does not start at 0 and content whose box does not either.
    const auto moved = PlaceUtils::ComputeFit(FitOperation::kContentToFrame, {10, 20, 30, 60}, {5, 5, 15, 25}, {});
    // Content of 10 x 20 goes into a frame of 20 x 40, so the scale is 2 both ways. The offset
    // must allow for both corners: 10 - 5 * 2 = 0 across and 20 - 5 * 2 = 10 down.
    EXPECT_EQ(moved.contentMatrix.TransformBounds({5, 5, 15, 25}), (PMRect{10, 20, 30, 60}));
    // Nothing to fit without area.
    const auto empty = PlaceUtils::ComputeFit(FitOperation::kContentToFrame, frame, {0, 0, 0, 10}, start);
    // A width of 0 gives no scale to divide by, so the matrix passed in comes back unchanged.
    EXPECT_EQ(empty.contentMatrix, start);
}

// ---- placing into documents ----

class PlaceTest : public DocumentFixture {
protected:
    // Builds what the tests share: a graphic frame of 200 x 100 on the first page and a picture
    // file of 40 x 20. Both are 2 to 1, so a fit of this picture to this frame comes out at 5 in
    // both directions, with nothing left over.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        builder = std::make_unique<DocumentBuilder>();
        frame = builder->Frame(builder->Page(0), {100, 100, 300, 200});
        png = PathOf("picture.png");
        F::WritePNG(png, 40, 20);
    }
    // Goes the way a user would: load the gun from the file, place into the target, empty the gun.
    // It checks with EXPECT because ASSERT cannot be used in a function that returns a value, so
    // after a failure the caller goes on with whatever reference came back.
    UIDRef Place(const std::string& path, const UIDRef& target)
    {
        std::string message;
        // The 1 given here is what the record later holds as importSwitchA.
        EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(builder->DB(), path, 1, 0, &message), kSuccess) << message;
        UIDRef content;
        EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(target, &content), kSuccess);
        PlaceUtils::ClearPlaceGun(builder->DB());
        return content;
    }
    // Content without the interface gives a default record, so a test fails on its comparison
    // instead of reaching through a null pointer.
    PlacedContentRecord Record(const UIDRef& content)
    {
        InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
        return placed ? placed->GetRecord() : PlacedContentRecord();
    }
    // The file's time moved on, as an edit made later would.
    static void Touch(const std::string& path, int seconds)
    {
        // Counts from the time the file has now, not from the clock. A file rewritten at once may
        // get the same time as before on a coarse file system, and its change could then go
        // unnoticed.
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
    }

    std::unique_ptr<DocumentBuilder> builder;
    UIDRef frame;
    std::string png;
};

TEST_F(PlaceTest, APictureBecomesTheFramesContentAtFullSize)
{
    const UIDRef content = Place(png, frame);
    ASSERT_TRUE(PlaceUtils::IsPlacedContent(content));
    EXPECT_EQ(PlaceUtils::GetContentFrame(content), frame);
    EXPECT_EQ(PlaceUtils::GetPlacedContent(frame), content);
    // Full size means one point a pixel, with the picture's top-left corner on the frame's. The
    // frame's place on the page does not enter into it.
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(content), (PMRect{0, 0, 40, 20}));
    const PlacedContentRecord record = Record(content);
    EXPECT_EQ(record.kind, PlacedKind::kPNG);
    EXPECT_EQ(record.path, png);
    EXPECT_EQ(record.importSwitchA, 1);
    EXPECT_GT(record.stamp.size, 0);
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal);
    const std::string dump = Dump(builder->Document());
    // The dump counts pages from 1 where the record counts from 0, and it names the content and
    // its frame by their UIDs.
    EXPECT_NE(dump.find("link " + std::to_string(content.GetUID()) + " in " + std::to_string(frame.GetUID()) + " png \"" + png +
                        "\" normal page 1/1 crop 3 box 0 0 40 20 clip 0"),
              std::string::npos)
        << dump;
    // Undo takes the content out again.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    // One undo is enough, so emptying the gun after the placing leaves no step of its own on top.
    // A frame without content gives a reference that has no database.
    EXPECT_FALSE(PlaceUtils::GetPlacedContent(frame).GetDataBase());
    EXPECT_TRUE(LinkManager::GetLinks(builder->Document()).empty());
}

TEST_F(PlaceTest, ThePlaceGunRefusesWhatCannotBePlaced)
{
    IDataBase* db = builder->DB();
    std::string message;
    EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(db, PathOf("gone.png"), 1, 0, &message), kPlaceFileNotFoundError);
    // A failed import leaves the gun empty.
    EXPECT_FALSE(PlaceUtils::IsPlaceGunLoaded(db));
    // A cut PNG: damaged, with the reader's message.
    auto bytes = F::ReadBytes(png);
    // Half of the file still begins with the PNG signature, so it is taken for a PNG picture and
    // fails in the reader, not as an unknown kind of file.
    bytes.resize(bytes.size() / 2);
    F::WriteBytes(PathOf("cut.png"), bytes);
    EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(db, PathOf("cut.png"), 1, 0, &message), kPlaceFileDamagedError);
    EXPECT_NE(message.find("PNG picture cannot be read"), std::string::npos) << message;
    // A PDF page beyond the file's pages.
    F::WritePDF(PathOf("two.pdf"), {F::PDFPage(), F::PDFPage()});
    // The first preference is the page, counted from 1: page 3 is asked of a file that has two.
    PlaceUtils::SetPDFPlacePreferences({3, 3, true});
    EXPECT_EQ(PlaceUtils::ImportIntoPlaceGun(db, PathOf("two.pdf"), 1, 0, &message), kPlacePageMissingError);
    // Nothing loaded: nothing to place; a text frame takes no picture.
    UIDRef content;
    // This also shows that neither the damaged file nor the missing page loaded the gun.
    EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(frame, &content), kPlaceGunEmptyError);
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(db, png, 1, 0, &message), kSuccess);
    const UIDRef text = builder->Frame(builder->Page(0), {0, 0, 50, 50}, IGraphicFrameData::FrameType::kTextFrame);
    EXPECT_EQ(PlaceUtils::PlaceLoadedItemIntoFrame(text, &content), kNotAGraphicFrameError);
    // A refused target does not use up the loaded item, so it can still be placed into another
    // frame.
    EXPECT_TRUE(PlaceUtils::IsPlaceGunLoaded(db));
}

TEST_F(PlaceTest, PDFPagesFollowThePlacePreferences)
{
    F::PDFPage first, second;
    // The media and crop boxes differ in width, so the width of the placed content tells which of
    // them was used.
    second.media = {0, 0, 200, 100};
    second.crop = {0, 0, 150, 100};
    F::WritePDF(PathOf("two.pdf"), {first, second});
    PlaceUtils::SetPDFPlacePreferences({2, PictureImport::kCropMedia, false});
    const UIDRef content = Place(PathOf("two.pdf"), frame);
    const PlacedContentRecord record = Record(content);
    EXPECT_EQ(record.kind, PlacedKind::kPDF);
    // The preference counts pages from 1 and the record from 0, so page 2 is index 1.
    EXPECT_EQ(record.pageIndex, 1);
    EXPECT_EQ(record.pageCount, 2);
    EXPECT_EQ(record.crop, PictureImport::kCropMedia);
    EXPECT_FALSE(record.transparentBackground);
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(content), (PMRect{0, 0, 200, 100}));
    // The crop box instead.
    PlaceUtils::SetPDFPlacePreferences({2, PictureImport::kCropCrop, true});
    // The frame is much smaller than the page, yet the content keeps its 150 x 100: placing into
    // an existing frame does not fit.
    const UIDRef cropped = Place(PathOf("two.pdf"), builder->Frame(builder->Page(0), {0, 0, 10, 10}));
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(cropped), (PMRect{0, 0, 150, 100}));
    // This is the line of the first placing, which keeps the crop and background it was placed
    // with although the preferences have changed since. Its box is the full media box of 200 x
    // 100.
    EXPECT_NE(Dump(builder->Document()).find("pdf \"" + PathOf("two.pdf") + "\" normal page 2/2 crop 6 opaque box 0 0 200 100"),
              std::string::npos);
}

TEST_F(PlaceTest, FittingCommandsChangeTheContentAndUndoPutsItBack)
{
    const UIDRef content = Place(png, frame);
    const std::string before = Dump(builder->Document());
    ASSERT_EQ(PlaceUtils::FitContent(FitOperation::kContentProportionally, UIDList(frame)), kSuccess);
    // The scale is the smaller of 200/40 and 100/20, which are both 5, so the content fills the
    // frame exactly.
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(content), (PMRect{0, 0, 200, 100}));
    ASSERT_EQ(PlaceUtils::FitContent(FitOperation::kFrameToContent, UIDList(frame)), kSuccess);
    InterfacePtr<IGeometry> frameGeometry(frame, IID_IGEOMETRY);
    // The content already had the frame's size, so the frame keeps its bounds. The command still
    // counts as an undo step, which is why two undos lead back to the state just after placing and
    // not past it.
    EXPECT_EQ(frameGeometry->GetInnerBounds(), (PMRect{0, 0, 200, 100}));
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Dump(builder->Document()), before);
    // An empty frame has nothing to fit.
    const UIDRef empty = builder->Frame(builder->Page(0), {0, 0, 10, 10});
    EXPECT_EQ(PlaceUtils::FitContent(FitOperation::kCenterContent, UIDList(empty)), kNoPlacedContentError);
}

TEST_F(PlaceTest, LinksFollowTheirFile)
{
    const UIDRef content = Place(png, frame);
    // Brings the scale to 5, so that the update below can show whether it keeps the old scale or
    // goes back to full size.
    ASSERT_EQ(PlaceUtils::FitContent(FitOperation::kContentToFrame, UIDList(frame)), kSuccess);
    // Modified: another picture of the same kind, written later.
    F::WritePNG(png, 80, 20);
    Touch(png, 5);
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kModified);
    EXPECT_TRUE(LinkManager::CanUpdate(content));
    std::string message;
    ASSERT_EQ(LinkManager::UpdateLink(content, &message), kSuccess) << message;
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal);
    // The new box at the old scale (5 across, 5 down) and the old corner.
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(content), (PMRect{0, 0, 400, 100}));
    // Damaged: the file is no longer a PNG picture.
    F::WriteBytes(png, {'G', 'I', 'F', '8', '9', 'a'});
    Touch(png, 10);
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kDamaged);
    EXPECT_NE(LinkManager::UpdateLink(content, &message), kSuccess);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(Record(content).kind, PlacedKind::kPNG);  // unchanged by the failed update
    // Missing.
    std::filesystem::remove(png);
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kMissing);
    EXPECT_FALSE(LinkManager::CanUpdate(content));
    // CanUpdate has already said no. Calling UpdateLink all the same gives the error and does no
    // harm to the link, whose name is still the old path.
    EXPECT_EQ(LinkManager::UpdateLink(content, &message), kPlaceFileNotFoundError);
    EXPECT_EQ(LinkManager::GetLinkName(content), png);
    EXPECT_NE(Dump(builder->Document()).find("\"" + png + "\" missing"), std::string::npos);
    // Relinked to another file, of another kind.
    const std::string jpeg = PathOf("other.jpg");
    F::WriteJPEG(jpeg, 10, 10);
    EXPECT_FALSE(LinkManager::CanRelink(content, PathOf("nowhere.jpg")));
    ASSERT_TRUE(LinkManager::CanRelink(content, jpeg));
    ASSERT_EQ(LinkManager::Relink(content, jpeg, &message), kSuccess) << message;
    EXPECT_EQ(LinkManager::GetLinkName(content), jpeg);
    EXPECT_EQ(Record(content).kind, PlacedKind::kJPEG);
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal);
    // Undo of the relink points the link back at the missing file.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(LinkManager::GetLinkName(content), png);
    // The status is worked out from the file system as it is now and is not brought back by the
    // undo: the file is still gone, so the link is missing again.
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kMissing);
}

// While a drawing keeps its files' stamps (a StampScope is open), a file is looked up once: a link keeps the
// status it had when the drawing began. When the last scope closes, the file system is asked again.
TEST_F(PlaceTest, ADrawingSeesItsFilesAsTheyWereWhenItBegan)
{
    const UIDRef content = Place(png, frame);
    {
        PictureCache::StampScope drawing;
        // The status has to be asked before the file is removed. This first look takes the stamp
        // that the open scope then keeps; without it, the look after the removal would be the
        // first one and would find no file.
        EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal);
        {
            PictureCache::StampScope nested;
            std::filesystem::remove(png);
            // The inner scope answers from the stamp the outer one took and does not start afresh.
            EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal);
        }
        EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kNormal) << "an inner scope keeps the outer one's stamps";
    }
    EXPECT_EQ(LinkManager::GetStatus(content), LinkStatus::kMissing);
    // A negative size marks a file that is not there, so it cannot be confused with an empty file,
    // whose size is 0.
    EXPECT_LT(PictureCache::StampOf(png).size, 0);
}

TEST_F(PlaceTest, PlacedContentIsKeptInTheDocumentFile)
{
    const UIDRef content = Place(png, frame);
    ClipSettings clip;
    // The settings are given values that differ from one another and the switches alternate, so a
    // field that is lost, swapped or shifted in the file shows in the comparison at the end.
    clip.type = ClipType::kUserPath;
    clip.threshold = 12;
    clip.inset = 1.5;
    clip.switches = {true, false, true, false, true};
    clip.alphaIndex = 2;
    // A user path is passed in as x, y pairs in the content's coordinates, here the triangle (1,
    // 1), (30, 1), (30, 15), and is stored rather than computed.
    ASSERT_EQ(PlaceUtils::SetClipSettings(content, clip, 2, std::vector<double>{1, 1, 30, 1, 30, 15}), kSuccess);
    // The record, and the dump below, must be taken before Close, while the document can still be
    // read through its references.
    const PlacedContentRecord record = Record(content);
    const std::string path = PathOf("placed.indd");
    ASSERT_EQ(Files()->SaveAs(builder->Document(), IDFile(path)), kSuccess);
    const std::string dump = Dump(builder->Document());
    ASSERT_EQ(Files()->Close(builder->Document()), kSuccess);
    const UIDRef reopened = Open(path);
    // The dump holds the UIDs of content and frame, so equal dumps also mean that these survive
    // saving and opening.
    EXPECT_EQ(Dump(reopened), dump);
    const auto links = LinkManager::GetLinks(reopened);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(Record(links[0]), record);
}

// Pictures, PDF pages and EPS files are placed as content of their own kinds, which outputs tell apart by class;
// a document saved when every kind was one class still opens with its content placed, and either kind of file
// saved again is the same bytes.
TEST_F(PlaceTest, EachKindOfContentHasItsClassAndOlderDocumentsStillOpen)
{
    const std::string jpeg = PathOf("picture.jpg"), tiff = PathOf("picture.tif"), pdf = PathOf("page.pdf"),
                      eps = PathOf("art.eps");
    F::WriteJPEG(jpeg, 30, 20);
    F::WriteTIFF(tiff, 30, 20);
    F::WritePDF(pdf, {F::PDFPage{}, F::PDFPage{}});
    F::WriteEPS(eps, 50, 40);
    // The three pixel formats share one class, while PDF and EPS have their own. The order
    // matters: the links are later compared with this table by index, so they must come in the
    // order of placing.
    const struct {
        std::string path;
        ClassID kind;
    } cases[] = {{png, kImageItemBoss}, {jpeg, kImageItemBoss}, {tiff, kImageItemBoss}, {pdf, kPlacedPDFItemBoss},
                 {eps, kEPSItemBoss}};
    std::vector<UIDRef> frames;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        // The first case uses the fixture's frame. The others get frames of their own, 50 high and
        // 60 apart so that they do not overlap: 280 to 330 for the second, 340 to 390 for the
        // third.
        const UIDRef target = i == 0 ? frame : builder->Frame(builder->Page(0), {100, 220.0 + 60 * i, 300, 270.0 + 60 * i});
        const UIDRef content = Place(cases[i].path, target);
        ASSERT_TRUE(content.IsValid());
        EXPECT_EQ(builder->DB()->GetClass(content.GetUID()), cases[i].kind);
        EXPECT_TRUE(PlaceUtils::IsPlacedContent(content));
        EXPECT_EQ(PlaceUtils::GetPlacedContent(target), content);
        frames.push_back(target);
    }
    EXPECT_EQ(LinkManager::GetLinks(builder->Document()).size(), std::size(cases));

    // Saved, reopened and saved again: the same bytes, the kinds kept.
    const std::string first = PathOf("kinds.indd"), second = PathOf("kinds-again.indd");
    ASSERT_EQ(Files()->SaveAs(builder->Document(), IDFile(first)), kSuccess);
    ASSERT_EQ(Files()->Close(builder->Document()), kSuccess);
    const UIDRef reopened = Open(first);
    ASSERT_EQ(Files()->SaveAs(reopened, IDFile(second)), kSuccess);
    // Equal bytes require that the file holds nothing that changes from one save to the next, such
    // as the time of saving.
    EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first));
    const auto links = LinkManager::GetLinks(reopened);
    ASSERT_EQ(links.size(), std::size(cases));
    for (size_t i = 0; i < links.size(); ++i) EXPECT_EQ(reopened.GetDataBase()->GetClass(links[i].GetUID()), cases[i].kind);
    ASSERT_EQ(Files()->Close(reopened), kSuccess);

    // The same document as it was saved before the kinds: every content of the one class.
    std::string older = ReadWholeFile(first);
    // The classes stand in the saved file as quoted hexadecimal text, so an older document can be
    // made by replacing that text. The new id is as long as the old ones, so nothing else in the
    // file moves.
    for (const char* kind : {"\"0x1702\"", "\"0x2501\"", "\"0x6601\""}) {
        // Without this check a change in how classes are written would leave the text as it was,
        // and the rest would test a present-day document.
        ASSERT_NE(older.find(kind), std::string::npos) << kind;
        // The search starts from the beginning each time and still ends, as the replacement is not
        // itself one of the ids looked for.
        for (size_t at; (at = older.find(kind)) != std::string::npos;) older.replace(at, std::strlen(kind), "\"0x5A00\"");
    }
    const std::string olderPath = PathOf("older.indd"), olderAgain = PathOf("older-again.indd");
    {
        // The stream lives in a block of its own so that it is flushed and closed before the file
        // is opened as a document. Binary mode keeps the bytes as they are.
        std::ofstream out(olderPath, std::ios::binary);
        out << older;
    }
    const UIDRef old = Open(olderPath);
    ASSERT_TRUE(old.IsValid());
    const auto oldLinks = LinkManager::GetLinks(old);
    ASSERT_EQ(oldLinks.size(), std::size(cases));
    for (size_t i = 0; i < oldLinks.size(); ++i) {
        // Opening does not convert the content to the newer classes. The last check depends on
        // that: saved again, the document must give the older bytes back.
        EXPECT_EQ(old.GetDataBase()->GetClass(oldLinks[i].GetUID()), kPlacedContentBoss);
        EXPECT_TRUE(PlaceUtils::IsPlacedContent(oldLinks[i]));
        EXPECT_EQ(Record(oldLinks[i]).path, cases[i].path);
    }
    ASSERT_EQ(Files()->SaveAs(old, IDFile(olderAgain)), kSuccess);
    EXPECT_EQ(ReadWholeFile(olderAgain), older);
}

TEST_F(PlaceTest, ClippingPathsComeFromThePicture)
{
    // A 40 x 40 picture with a transparent border of 10 pixels, placed at 2 points a pixel.
    const std::string bordered = PathOf("bordered.png");
    F::WritePNG(bordered, 40, 40, 10);
    const UIDRef content = Place(bordered, frame);
    // The picture is stretched by 200/40 = 5 across and 100/40 = 2.5 down. The paths below stay in
    // the picture's own coordinates, so neither number appears in them.
    ASSERT_EQ(PlaceUtils::FitContent(FitOperation::kContentToFrame, UIDList(frame)), kSuccess);
    InterfacePtr<IGeometry> geometry(content, IID_IGEOMETRY);
    const PMRect box = geometry->GetInnerBounds();
    const struct {
        ClipType type;
        double threshold, inset, tolerance;
        // Corners as x, y pairs from the top-left, going clockwise. The opaque part runs from 10
        // to 30. An inset of 2 draws it in to 12 and 28, a tolerance of 2 moves the detected edge
        // out to 8 and 32, and an inset of 15 would put the left side at 25 and the right at 15,
        // so no path is left.
        std::vector<double> path;
    } cases[] = {
        {ClipType::kAlphaChannel, 128, 0, 0, {10, 10, 30, 10, 30, 30, 10, 30}},
        {ClipType::kAlphaChannel, 128, 2, 0, {12, 12, 28, 12, 28, 28, 12, 28}},
        {ClipType::kDetectEdges, 25, 0, 0, {10, 10, 30, 10, 30, 30, 10, 30}},
        {ClipType::kDetectEdges, 25, 0, 2, {8, 8, 32, 8, 32, 32, 8, 32}},
        {ClipType::kAlphaChannel, 128, 15, 0, {}},  // inset past the middle: no path
        {ClipType::kNone, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        ClipSettings settings;
        settings.type = c.type;
        settings.threshold = c.threshold;
        settings.inset = c.inset;
        // No path is passed, so it is computed from the picture. The cases run on the same
        // content, and the result of one must replace that of the one before, also when it is
        // empty.
        ASSERT_EQ(PlaceUtils::SetClipSettings(content, settings, c.tolerance), kSuccess);
        EXPECT_EQ(Record(content).clipPath, c.path)
            << "type " << static_cast<int32_t>(c.type) << " inset " << c.inset << " tolerance " << c.tolerance;
        // The settings are kept as given even where they lead to no path.
        EXPECT_EQ(Record(content).clip, settings);
    }
    // One unit is one pixel, which is why the paths above can be read as pixel positions.
    EXPECT_EQ(box, (PMRect{0, 0, 40, 40}));
    // A PDF page has no pixels to find a path in.
    F::WritePDF(PathOf("a.pdf"), {F::PDFPage()});
    // The record is filled in by hand and nothing is placed: the path is computed from the record,
    // the box and the settings alone.
    PlacedContentRecord pdf;
    pdf.kind = PlacedKind::kPDF;
    pdf.path = PathOf("a.pdf");
    ClipSettings edges;
    edges.type = ClipType::kDetectEdges;
    EXPECT_TRUE(PlaceUtils::ComputeClippingPath(pdf, {0, 0, 612, 792}, edges, 0).empty());
}

TEST_F(PlaceTest, PlacingWithoutAFrameMakesOne)
{
    ASSERT_EQ(PlaceUtils::ImportIntoPlaceGun(builder->DB(), png, 1, 0), kSuccess);
    InterfacePtr<IHierarchy> frameHierarchy(frame, IID_IHIERARCHY);
    const UIDRef layer(builder->DB(), frameHierarchy->GetParentUID());
    UIDRef content;
    // One point makes no box, so the command is refused. The gun stays loaded, or the next call
    // would have nothing to place.
    EXPECT_EQ(PlaceUtils::PlaceLoadedItemAt(layer, {{10, 10}}, &content), kInvalidCommandDataError);
    // The two points are opposite corners of the new frame, in the coordinates of the layer that
    // becomes its parent.
    ASSERT_EQ(PlaceUtils::PlaceLoadedItemAt(layer, {{10, 10}, {110, 110}}, &content), kSuccess);
    const UIDRef made = PlaceUtils::GetContentFrame(content);
    InterfacePtr<IGeometry> geometry(made, IID_IGEOMETRY);
    EXPECT_EQ(geometry->GetInnerToParentMatrix().TransformBounds(geometry->GetInnerBounds()), (PMRect{10, 10, 110, 110}));
    // Here the content is fitted, unlike when it is placed into an existing frame: the smaller of
    // 100/40 = 2.5 and 100/20 = 5 gives 100 x 50, set at the top-left and not centred.
    EXPECT_EQ(PlaceUtils::GetContentBoundsInFrame(content), (PMRect{0, 0, 100, 50}));
}

// ---- drawing ----

struct Canvas {
    // The surface must be declared before the context, as members are initialised in that order
    // and the context is made from it. A new image surface is fully transparent, so a pixel of 0
    // means that nothing was drawn there.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
    cairo_t* cr = cairo_create(surface);
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    uint32_t Pixel(int x, int y)
    {
        // Cairo may hold back drawing, so the surface is flushed before its memory is read
        // directly.
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        // Rows are a stride apart, which may be more than 4 bytes times the width. A pixel is one
        // 32-bit number with alpha in the top byte, then red, green and blue.
        return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface) + x * 4);
    }
};

TEST_F(PlaceTest, DrawingShowsTheContentWithinTheFrame)
{
    const UIDRef content = Place(png, frame);  // 40 x 20: red top-left quarter on blue
    // The content now covers 10 to 50 across and 10 to 30 down. Canvas pixel (12, 12) is picture
    // pixel (2, 2) in the red quarter, and (45, 25) is (35, 15) in the blue.
    ASSERT_EQ(PlaceUtils::SetContentMatrix(content, PMMatrix::Translation(10, 10)), kSuccess);
    Canvas canvas;
    std::string message;
    ASSERT_EQ(PlacedContentDrawing::DrawPlacedContent(canvas.cr, frame, {}, &message), PlacedContentDrawing::DrawResult::kDrawn) << message;
    EXPECT_EQ(canvas.Pixel(12, 12), 0xFFFF0000u);  // red
    EXPECT_EQ(canvas.Pixel(45, 25), 0xFF0000FFu);  // blue
    EXPECT_EQ(canvas.Pixel(5, 5), 0u);             // outside the content
    EXPECT_EQ(canvas.Pixel(55, 15), 0u);
    // The context's state is as it was.
    cairo_matrix_t matrix;
    cairo_get_matrix(canvas.cr, &matrix);
    // The drawing sets its own matrix and clip, and must put the caller's back, or whatever is
    // drawn next would land in the wrong place.
    EXPECT_EQ(matrix.xx, 1);
    EXPECT_EQ(matrix.x0, 0);
    // A clipping path takes away what lies outside it.
    ClipSettings user;
    user.type = ClipType::kUserPath;
    // The path is the right half of the picture, 20 to 40 in its own coordinates, and so 30 to 50
    // on the canvas: the red point falls outside it and the blue one stays.
    ASSERT_EQ(PlaceUtils::SetClipSettings(content, user, 0, std::vector<double>{20, 0, 40, 0, 40, 20, 20, 20}), kSuccess);
    // A new canvas is needed, as the red pixel from the first drawing would still be on the old
    // one.
    Canvas clipped;
    ASSERT_EQ(PlacedContentDrawing::DrawPlacedContent(clipped.cr, frame, {}), PlacedContentDrawing::DrawResult::kDrawn);
    EXPECT_EQ(clipped.Pixel(12, 12), 0u);
    EXPECT_EQ(clipped.Pixel(45, 25), 0xFF0000FFu);
    // A missing file draws nothing and says so; an empty frame has nothing to draw.
    std::filesystem::remove(png);
    Canvas missing;
    EXPECT_EQ(PlacedContentDrawing::DrawPlacedContent(missing.cr, frame, {}, &message), PlacedContentDrawing::DrawResult::kLinkMissing);
    EXPECT_NE(message.find("missing"), std::string::npos);
    EXPECT_EQ(missing.Pixel(45, 25), 0u);
    const UIDRef empty = builder->Frame(builder->Page(0), {0, 0, 10, 10});
    EXPECT_FALSE(PlacedContentDrawing::HasPlacedContent(empty));
    EXPECT_EQ(PlacedContentDrawing::DrawPlacedContent(missing.cr, empty, {}), PlacedContentDrawing::DrawResult::kNothingToDraw);
}

TEST_F(PlaceTest, DrawingAPDFPageAndADamagedOne)
{
    F::PDFPage page;
    page.media = {0, 0, 100, 100};
    // PDF counts y upwards, so 50 to 100 is the upper half of the page and is drawn at 0 to 50 on
    // the canvas.
    page.mark = {0, 50, 50, 100};  // the top-left quarter in PDF user space
    F::WritePDF(PathOf("page.pdf"), {page});
    // The false asks for an opaque background, which is what makes the unmarked part of the page
    // white further down instead of transparent.
    PlaceUtils::SetPDFPlacePreferences({1, PictureImport::kCropMedia, false});
    const UIDRef content = Place(PathOf("page.pdf"), builder->Frame(builder->Page(0), {0, 0, 100, 100}));
    Canvas canvas;
    std::string message;
    // The content itself is passed here, where the test before passed the frame: drawing takes
    // either.
    ASSERT_EQ(PlacedContentDrawing::DrawPlacedContent(canvas.cr, content, {}, &message), PlacedContentDrawing::DrawResult::kDrawn) << message;
    EXPECT_EQ(canvas.Pixel(25, 25), 0xFF008000u);  // green mark at the top-left
    EXPECT_EQ(canvas.Pixel(75, 75), 0xFFFFFFFFu);  // opaque white background
    // The file replaced by a cut copy: damaged, nothing drawn, a message.
    auto bytes = F::ReadBytes(PathOf("page.pdf"));
    // Twenty bytes hold no more than the start of the file, without the cross-reference table and
    // the page, so it can no longer be read as a PDF.
    bytes.resize(20);
    F::WriteBytes(PathOf("page.pdf"), bytes);
    Touch(PathOf("page.pdf"), 5);
    Canvas damaged;
    EXPECT_EQ(PlacedContentDrawing::DrawPlacedContent(damaged.cr, content, {}, &message), PlacedContentDrawing::DrawResult::kContentDamaged);
    EXPECT_FALSE(message.empty());
    // Not even the picture drawn a moment ago from the same path may appear: the changed file
    // counts, not an earlier reading of it.
    EXPECT_EQ(damaged.Pixel(25, 25), 0u);
}

TEST_F(PlaceTest, APicturePlacedOnManyPagesIsStoredOnceInPDF)
{
    const UIDRef content = Place(png, frame);
    const std::string out = PathOf("out.pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(out.c_str(), 200, 200);
    cairo_t* cr = cairo_create(surface);
    for (int i = 0; i < 20; ++i) {
        // The offset differs from page to page, so the pages are not alike and sharing has to come
        // from the picture itself.
        ASSERT_EQ(PlacedContentDrawing::DrawPlacedContent(cr, content, PMMatrix::Translation(i, i)), PlacedContentDrawing::DrawResult::kDrawn);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // The PDF is completed when the surface is finished, which happens as its last reference goes.
    // The context holds one too, so both must be destroyed before the file is read.
    cairo_surface_destroy(surface);
    const auto bytes = F::ReadBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    size_t images = 0;
    // Image dictionaries stand uncompressed in the file, so they can be counted as text. A
    // transparency mask would be an image of its own and raise the count, so this works with a
    // picture that has none.
    for (size_t at = text.find("/Subtype /Image"); at != std::string::npos; at = text.find("/Subtype /Image", at + 1)) ++images;
    EXPECT_EQ(images, 1u);
}

}  // namespace

}  // namespace PlaceTestFile
