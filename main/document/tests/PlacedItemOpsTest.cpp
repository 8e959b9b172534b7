// The operations on placed content and page items around placing: link status, update and relink through the
// frame; empty graphic frames and pasting; clipping paths and rotation; deleting, duplicating and the scratch
// document; the selection; item geometry (spread boxes, alignment, the pasteboard, layers and transforms); the
// placed-picture records with their overhangs.
#include <gtest/gtest.h>

#include <cctype>

#include <cstring>
#include <filesystem>
#include <memory>

#include "common/bus/DataFrameRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentList.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/PlaceUtils.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"
#include "host/testing/BusDouble.h"
#include "host/testing/PlaceTestFiles.h"
#include "main/document/ClippingPaths.h"
#include "main/document/ItemCommands.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/PageItemCollections.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergeRunContext.h"

namespace PlacedItemOpsTestFile {

namespace {

namespace F = PlaceTestFiles;

// The fixture gives each test a document of its own with one empty graphic frame, 100 points wide
// and 50 high, and a 40 x 20 picture on disk that is not placed yet. Tests place it themselves,
// because several of them first check how an empty frame answers. Rectangles are written left,
// top, right, bottom, so {100, 100, 200, 150} has its top-left corner at 100, 100.
class PlacedItemOpsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        builder = std::make_unique<DocumentBuilder>();
        frame = builder->Frame(builder->Page(0), {100, 100, 200, 150});
        png = PathOf("picture.png");
        F::WritePNG(png, 40, 20);
    }
    // Runs the real placing code on the fixture's document, so the links, records and clipping
    // paths checked later come from the same route as in the program. A failed ASSERT leaves just
    // this helper and not the test that called it, so the lines after the call still run.
    void Place(const std::string& file, const UIDRef& target, int16_t fitting = 0)
    {
        PlaceFileArguments args;
        args.database = builder->DB();
        args.file = file;
        args.frame = target.GetUID();
        args.fittingKind = fitting;
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    }
    // The first byte is the length and the text follows without a closing zero, so the string must
    // be built from pointer and length.
    static std::string PString(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
    // The length goes into one byte, so the text may have at most 255 bytes; a longer one would
    // wrap and give a wrong length. Callers pass data() of the temporary, which lives until the
    // end of the full call expression.
    static std::vector<uint8_t> PStringOf(const std::string& text)
    {
        std::vector<uint8_t> p{static_cast<uint8_t>(text.size())};
        p.insert(p.end(), text.begin(), text.end());
        return p;
    }

    // The builder holds the document that the frame reference points into, so the reference is of
    // use only as long as the builder lives.
    std::unique_ptr<DocumentBuilder> builder;
    UIDRef frame;
    std::string png;
};

TEST_F(PlacedItemOpsTest, LinkStatusFollowsTheFile)
{
    int32_t status = -1;
    // The 9 is a marker: reading 0 afterwards proves that the call wrote an empty path and did not
    // just leave the buffer alone.
    uint8_t path[256] = {9};
    // The return value tells whether the item could be asked, not how its link is. An empty frame
    // answers 0 with a normal status, and only the reference without a hierarchy below answers 1.
    EXPECT_EQ(GetPlacedGraphicLinkStatus(frame, &status, path), 0);  // empty frame
    EXPECT_EQ(status, kLinkStatusNormal);
    EXPECT_EQ(path[0], 0);
    EXPECT_EQ(UpdatePlacedItemLink(frame), 0);
    EXPECT_EQ(GetPlacedGraphicLinkStatus(UIDRef(), &status, path), 1);  // no hierarchy

    Place(png, frame);
    EXPECT_EQ(GetPlacedGraphicLinkStatus(frame, &status, path), 0);
    EXPECT_EQ(status, kLinkStatusNormal);
    EXPECT_EQ(PString(path), png);
    // The new content alone might carry the same file time as the old one where times are coarse.
    // Moving the time three seconds on makes the difference certain.
    F::WritePNG(png, 30, 30);
    std::filesystem::last_write_time(png, std::filesystem::last_write_time(png) + std::chrono::seconds(3));
    // The path may be left out by passing null when only the status is wanted.
    GetPlacedGraphicLinkStatus(frame, &status, nullptr);
    EXPECT_EQ(status, kLinkStatusOutOfDate);
    EXPECT_EQ(UpdatePlacedItemLink(frame), 0);
    GetPlacedGraphicLinkStatus(frame, &status, nullptr);
    EXPECT_EQ(status, kLinkStatusNormal);
    // Three bytes are no PNG. The file also differs from the one last linked, yet the status is
    // damaged and not out of date, so an unreadable file takes precedence.
    F::WriteBytes(png, {1, 2, 3});
    GetPlacedGraphicLinkStatus(frame, &status, nullptr);
    EXPECT_EQ(status, kLinkStatusDamaged);
    std::filesystem::remove(png);
    EXPECT_EQ(GetPlacedGraphicLinkStatus(frame, &status, path), 0);
    EXPECT_EQ(status, kLinkStatusMissing);
    EXPECT_EQ(PString(path), png);  // the last path
    EXPECT_EQ(UpdatePlacedItemLink(frame), 0);  // a missing file cannot be updated

    // Relinked to another file (length-prefixed path).
    const std::string other = PathOf("other.png");
    F::WritePNG(other, 10, 10);
    // Relinking to a file that does not exist also answers 0, so the return value does not tell
    // whether the link changed. The status and path read after the second call do.
    EXPECT_EQ(RelinkPlacedItem(frame, PStringOf(PathOf("none.png")).data()), 0);
    EXPECT_EQ(RelinkPlacedItem(frame, PStringOf(other).data()), 0);
    GetPlacedGraphicLinkStatus(frame, &status, path);
    EXPECT_EQ(status, kLinkStatusNormal);
    EXPECT_EQ(PString(path), other);
}

TEST_F(PlacedItemOpsTest, LongPathsAreCutWithoutSplittingACharacter)
{
    // The accented letter is two bytes in UTF-8. The parts named here already make 122 + 1 + 140 +
    // 6 = 269 bytes with the file name, so the path exceeds the 255 bytes of a length-prefixed
    // string wherever the test folder lies.
    const std::string folder = PathOf(std::string(120, 'a') + "\xC3\xA9") + "/" + std::string(140, 'b');
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/p.png";
    F::WritePNG(file, 4, 4);
    Place(file, frame);
    uint8_t path[256];
    // Here the status is the part left out: a null status pointer is accepted as a null path is.
    ASSERT_EQ(GetPlacedGraphicLinkStatus(frame, nullptr, path), 0);
    EXPECT_LE(path[0], 255);
    EXPECT_EQ(PString(path), file.substr(0, path[0]));
    // The byte at index path[0] is the first one cut off. UTF-8 continuation bytes have the form
    // 10xxxxxx, so masking with 0xC0 gives 0x80 for them; any other value means the cut falls
    // between two characters. The index is valid because the file path is longer than the 255
    // bytes kept.
    EXPECT_NE(static_cast<uint8_t>(file[path[0]]) & 0xC0, 0x80);
}

TEST_F(PlacedItemOpsTest, EmptyGraphicFramesAndPasting)
{
    const UIDRef text = builder->Frame(builder->Page(0), {0, 0, 50, 50}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef other = builder->Frame(builder->Page(0), {0, 0, 5, 5});
    // The answer depends on the kind of frame and on text, not on pictures: it stays 1 after
    // placing, and the text frame gives 0 although nothing was put into it.
    EXPECT_EQ(IsEmptyGraphicFrame(frame), 1);
    Place(png, frame);
    EXPECT_EQ(IsEmptyGraphicFrame(frame), 1);  // holds a picture, still no text
    EXPECT_EQ(IsEmptyGraphicFrame(text), 0);
    EXPECT_EQ(CanPasteItemIntoFrame(frame, UIDList(other)), 1);
    // The graphic frame alone was accepted above; with a text frame beside it in the list the
    // whole list is refused.
    EXPECT_EQ(CanPasteItemIntoFrame(frame, UIDList(builder->DB(), {other.GetUID(), text.GetUID()})), 0);
    EXPECT_EQ(CanPasteItemIntoFrame(text, UIDList(other)), 0);
}

TEST_F(PlacedItemOpsTest, ClippingPathsAndTheirShortCut)
{
    const std::string bordered = PathOf("bordered.png");
    // The last argument leaves a border of 10 around the picture's middle, so in the 40 x 40
    // picture the shape to be traced runs from 10 to 30 both ways.
    F::WritePNG(bordered, 40, 40, 10);
    Place(bordered, frame);
    const UIDRef content = PlaceUtils::GetPlacedContent(frame);
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    const UIDRef document = builder->Document();
    // Alpha channel, then the same settings again: nothing is computed (the path stays as it was).
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{2, 0, 128, 0, 0, 1, 0}), 0);
    // The corners are listed as x, y pairs clockwise from the top left: 10,10, then 30,10, then
    // 30,30, then 10,30.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{10, 10, 30, 10, 30, 30, 10, 30}));
    // A second computation would give the same path, so the path cannot show that it was skipped.
    // The number of undo steps can, since a computed path adds a named step.
    const size_t undoSteps = Processor()->GetUndoNames().size();
    // The fifth value is 4 here and 0 before, and the call still counts as a repeat: a change in
    // that value alone does not bring a new computation.
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{2, 0, 128, 0, 4, 1, 0}), 0);
    EXPECT_EQ(Processor()->GetUndoNames().size(), undoSteps);
    // With an inset it is computed again; the step is named.
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{2, 0, 128, 3, 0, 1, 0}), 0);
    // The inset of 3 moves every side inwards: 10 + 3 = 13 and 30 - 3 = 27.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{13, 13, 27, 13, 27, 27, 13, 27}));
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), "Set Clipping Path");
    // Switch 2: the picture's box replaces the path; with switch 5, the frame's outline in the picture's space.
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{1, 0, 25, 0, 0, 1, kClipSwitch2}), 0);
    // The whole 40 x 40 picture is the path now; the border plays no part.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{0, 0, 40, 0, 40, 40, 0, 40}));
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{1, 0, 25, 0, 0, 1, kClipSwitch2 | kClipSwitch5}),
              0);
    // The frame is 200 - 100 = 100 wide and 150 - 100 = 50 high. Its outline begins at 0, 0 in the
    // picture's space because the unscaled picture sits at the frame's top-left corner. The path
    // may therefore reach beyond the 40 x 40 picture.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{0, 0, 100, 0, 100, 50, 0, 50}));
    // The array counts from 0, so switches[4] is switch 5 and switches[0] is switch 1.
    EXPECT_TRUE(placed->GetRecord().clip.switches[4]);
    // Switch 5 counts only for types 1 and 2; switch 1 of a stored setting stays for the other types.
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{3, 1, 0, 0, 0, 0, kClipSwitch5 | kClipSwitch3}), 0);
    EXPECT_FALSE(placed->GetRecord().clip.switches[4]);
    EXPECT_TRUE(placed->GetRecord().clip.switches[2]);
    EXPECT_TRUE(placed->GetRecord().clip.switches[0]);
    EXPECT_EQ(placed->GetRecord().clip.pathIndex, 1);
    // None.
    ASSERT_EQ(SetClippingPath(document, frame, ClippingPathSettings{0, 0, 0, 0, 0, 0, kClipSwitch2}), 0);
    EXPECT_TRUE(placed->GetRecord().clipPath.empty());
    EXPECT_FALSE(placed->GetRecord().clip.switches[1]);
    // Reapplying type 0 changes nothing.
    const std::string before = Dump(document);
    // Reapplying answers 1 even when the type leaves nothing to compute, so a 1 does not mean that
    // the document changed.
    EXPECT_EQ(ReapplyClippingPath(builder->DB(), content), 1);
    EXPECT_EQ(Dump(document), before);
    // An item without a picture: nothing to do.
    EXPECT_EQ(SetClippingPath(document, builder->Frame(builder->Page(0), {0, 0, 1, 1}), ClippingPathSettings{1}), 0);
}

TEST_F(PlacedItemOpsTest, ReapplyComputesTheEdgePathWithToleranceTwo)
{
    const std::string bordered = PathOf("bordered.png");
    F::WritePNG(bordered, 40, 40, 10);
    Place(bordered, frame);
    const UIDRef content = PlaceUtils::GetPlacedContent(frame);
    // The picture itself is passed here, where the test before passed its frame; both lead to the
    // same record.
    ASSERT_EQ(SetClippingPath(builder->Document(), content, ClippingPathSettings{1, 0, 25, 1, 0, 1, 0}), 0);
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    // Edges at 10 and 30 with an inset of 1 give 11 and 29.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{11, 11, 29, 11, 29, 29, 11, 29}));
    EXPECT_EQ(ReapplyClippingPath(builder->DB(), content), 1);
    // The record's own settings are used again, yet each side comes out 2 further outwards: 11
    // becomes 9 and 29 becomes 31. Whoever changes the reapplying must expect its path to differ
    // from the one SetClippingPath made with the same settings.
    EXPECT_EQ(placed->GetRecord().clipPath, (std::vector<double>{9, 9, 31, 9, 31, 31, 9, 31}));
    // Switches 3 and 4 are on in the record after reapplying, though the call above passed no
    // switch bits.
    EXPECT_TRUE(placed->GetRecord().clip.switches[2]);
    EXPECT_TRUE(placed->GetRecord().clip.switches[3]);
}

TEST_F(PlacedItemOpsTest, RotationIsCountedAsTheHostDoes)
{
    EXPECT_EQ(GetItemRotation(frame), 0);
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(frame), 30), kSuccess);
    // The angle is counted against the direction of RotateItems and kept from 0 up to 360: turning
    // by 30 reads as 360 - 30 = 330.
    EXPECT_NEAR(GetItemRotation(frame), 330, 1e-9);
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(frame), -60), kSuccess);
    // Turns add up: 30 - 60 = -30, which reads as 30.
    EXPECT_NEAR(GetItemRotation(frame), 30, 1e-9);
    EXPECT_EQ(GetItemRotation(UIDRef()), 0);
}

TEST_F(PlacedItemOpsTest, DeletingAndDuplicating)
{
    const UIDRef other = builder->Frame(builder->Page(0), {0, 0, 5, 5});
    UID copy = kInvalidUID;
    // The new item's UID comes back through the second argument, while the return value is 0 for
    // success. The copy lies exactly over the original and on the same layer, so its position does
    // not tell the two apart.
    ASSERT_EQ(DuplicatePageItem(frame, copy), 0);
    ASSERT_NE(copy, kInvalidUID);
    EXPECT_EQ(TransformUtils::GetSpreadBounds(UIDRef(builder->DB(), copy)), TransformUtils::GetSpreadBounds(frame));
    InterfacePtr<IHierarchy> copyHierarchy(builder->DB(), copy, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> frameHierarchy(frame, IID_IHIERARCHY);
    EXPECT_EQ(copyHierarchy->GetLayerUID(), frameHierarchy->GetLayerUID());
    UID none = kInvalidUID;
    EXPECT_EQ(DuplicatePageItem(builder->Spread(0), none), 1);  // a spread lies on no spread layer
    EXPECT_EQ(DeletePageItem(UIDRef(builder->DB(), copy)), 0);
    EXPECT_FALSE(builder->DB()->IsValidUID(copy));
    EXPECT_EQ(DeletePageItem(UIDRef()), 1);
    // The list form takes several items at once. The copy and the frame are separate items, so
    // deleting the copy above leaves the frame to be deleted here.
    EXPECT_EQ(DeletePageItemsAndRefresh(builder->Document(), UIDList(builder->DB(), {other.GetUID(), frame.GetUID()})), 0);
    EXPECT_FALSE(builder->DB()->IsValidUID(other.GetUID()));
    EXPECT_NE(DeletePageItemsAndRefresh(builder->Document(), UIDList(builder->Page(0))), 0);  // not a page item
}

// The copy of a frame anchored in text stands free where the original is drawn: a page item of the original's
// layer, at its bounds, anchored nowhere, while the original keeps its one anchor.
TEST_F(PlacedItemOpsTest, DuplicatingAnAnchoredFrameGivesAFreeCopy)
{
    const UIDRef anchored = builder->Frame(builder->Page(0), {300, 300, 340, 330});
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(builder->Document(), PMString("ab"), &story), kSuccess);
    // Position 1 puts the anchor between the two letters of the story.
    ASSERT_EQ(TextCmdUtils::AnchorItem(story, 1, anchored.GetUID()), kSuccess);
    // Without this check the test could pass on a frame that was never anchored, and the free copy
    // would prove nothing.
    ASSERT_EQ(IsAnchoredItem(anchored), 1);
    UID copy = kInvalidUID;
    ASSERT_EQ(DuplicatePageItem(anchored, copy), 0);
    ASSERT_NE(copy, kInvalidUID);
    const UIDRef copyRef(builder->DB(), copy);
    EXPECT_EQ(IsAnchoredItem(copyRef), 0);
    // An anchored frame is drawn where its text puts it, so the copy must take the bounds the
    // original has after anchoring and not the ones it was created with.
    EXPECT_EQ(TransformUtils::GetSpreadBounds(copyRef), TransformUtils::GetSpreadBounds(anchored));
    InterfacePtr<IHierarchy> copyHierarchy(copyRef, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> originalHierarchy(anchored, IID_IHIERARCHY);
    EXPECT_EQ(copyHierarchy->GetLayerUID(), originalHierarchy->GetLayerUID());
    // Still one anchor: duplicating added no second anchor to the story and did not take the first
    // one away.
    EXPECT_EQ(TextUtils::GetAnchoredItems(story).size(), 1u);
}

TEST_F(PlacedItemOpsTest, TheDocumentListIsTheApplications)
{
    // The list may hold other open documents too, so the test searches it and does not rely on a
    // position. Documents are compared by reference, that is by database and UID.
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    ASSERT_TRUE(documents);
    bool found = false;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i)
        found = found || ::GetUIDRef(documents->GetNthDoc(i)) == builder->Document();
    EXPECT_TRUE(found) << "the builder's document is open in the application";
}

TEST_F(PlacedItemOpsTest, TheScratchDocumentChecksFiles)
{
    // A missing file is answered with 2 before the scratch document is opened, so the check costs
    // no document.
    EXPECT_EQ(VerifyPictureFile(PathOf("missing.png")), 2);
    EXPECT_FALSE(GetScratchDocumentState().document.IsValid());  // not opened for a missing file
    // The first file that exists opens the scratch document, which then stays open with its frame
    // for later checks until CloseScratchDocument is called.
    EXPECT_EQ(VerifyPictureFile(png), 0);
    ASSERT_TRUE(GetScratchDocumentState().frame.IsValid());
    // The frame is 144 points square, two inches at 72 points to the inch.
    EXPECT_EQ(TransformUtils::GetSpreadBounds(GetScratchDocumentState().frame), (PMRect{0, 0, 144, 144}));
    F::WriteBytes(PathOf("junk.png"), {'x', 'y'});
    // The file exists but its two bytes are no picture. The 1001 keeps this case apart from the 2
    // of a missing file.
    EXPECT_EQ(VerifyPictureFile(PathOf("junk.png")), 1001);
    // The state is shared by callers and outlives a single check, so the test closes the document
    // itself. Closing also resets the stored references, which is why a second call finds nothing
    // to do.
    CloseScratchDocument();
    EXPECT_FALSE(GetScratchDocumentState().document.IsValid());
    CloseScratchDocument();  // nothing the second time
    EXPECT_FALSE(GetScratchDocumentState().frame.IsValid());
}

TEST_F(PlacedItemOpsTest, TheOneSelectedItem)
{
    const UIDRef other = builder->Frame(builder->Page(0), {0, 0, 5, 5});
    UIDRef selected;
    // No first argument is needed for selecting; null is accepted and the call answers 0.
    EXPECT_EQ(SelectAndShowPageItem(nullptr, frame), 0);
    // The frame is empty at this point, so the function reports the single selected item whether
    // or not it holds a linked file.
    GetSingleSelectedLinkedItem(selected);
    EXPECT_EQ(selected, frame);
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    // The item is added to the selection, which then has two items and no single one. The
    // reference is made invalid again and does not keep the frame from the call before.
    selection->SelectItems(UIDList(other), true);
    GetSingleSelectedLinkedItem(selected);
    EXPECT_FALSE(selected.IsValid());
    DeselectAll();
    EXPECT_TRUE(selection->GetLayoutSelection().IsEmpty());
}

TEST_F(PlacedItemOpsTest, ItemGeometry)
{
    PMRect box;
    // The box is filled and also returned, so the call can stand directly in a comparison. An
    // invalid item gives an empty rectangle.
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{100, 100, 200, 150}));
    EXPECT_EQ(GetItemSpreadBounds(box, UIDRef()), PMRect());
    // From here on the frame is 50 wide and 20 high; the numbers below follow from that size.
    SetItemSpreadBounds(frame, {10, 20, 60, 40});
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{10, 20, 60, 40}));
    // Aligning to itself moves nothing; to another item, its top-left corner meets that item's.
    const UIDRef target = builder->Frame(builder->Page(0), {300, 400, 310, 410});
    EXPECT_EQ(AlignItemTopLeftTo(frame, frame), 0);
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{10, 20, 60, 40}));
    // Only the corner is taken from the target: the frame keeps its size, so 300 + 50 = 350 and
    // 400 + 20 = 420, although the target is 10 x 10.
    EXPECT_EQ(AlignItemTopLeftTo(frame, target), 0);
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{300, 400, 350, 420}));
    EXPECT_EQ(AlignItemTopLeftTo(frame, UIDRef()), 1);
    // Beside the spread, half an inch off it (a stroke on the item's edge stays off the pages): right of its right
    // edge, or left of its left edge; the top stays.
    const PMRect spread = TransformUtils::GetInnerBounds(builder->Spread(0));
    // The second argument chooses the side: 1 is right, 0 is left. Half an inch is 36 points, so
    // on the right the frame runs from 36 to 36 + 50 = 86 beyond the edge. On the left the same
    // two numbers are subtracted, and 86 becomes the outer edge.
    EXPECT_EQ(MoveItemBesideSpread(frame, 1), 0);
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{spread.right + 36, 400, spread.right + 86, 420}));
    EXPECT_EQ(MoveItemBesideSpread(frame, 0), 0);
    EXPECT_EQ(GetItemSpreadBounds(box, frame), (PMRect{spread.left - 86, 400, spread.left - 36, 420}));
    // An item in a group moves with its own corner.
    const UIDRef a = builder->Frame(builder->Page(0), {0, 0, 10, 10});
    const UIDRef b = builder->Frame(builder->Page(0), {50, 50, 60, 60});
    builder->Group({a, b});
    // The group's corner is at 0, 0 and the corner of b at 50, 50. Measuring from the group would
    // put b at 350, 450; measuring from b itself puts it at 300, 400. The other member stays where
    // it was, so the group does not move as a whole.
    EXPECT_EQ(AlignItemTopLeftTo(b, target), 0);
    EXPECT_EQ(GetItemSpreadBounds(box, b), (PMRect{300, 400, 310, 410}));
    EXPECT_EQ(GetItemSpreadBounds(box, a), (PMRect{0, 0, 10, 10}));
    // Transforms: sizes are not compared, rotation is.
    EXPECT_EQ(HaveSameTransform(target, frame), 1);
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(target), 15), kSuccess);
    EXPECT_EQ(HaveSameTransform(target, frame), 0);
    EXPECT_EQ(HaveSameTransform(frame, builder->Page(0)), 0);  // other classes
}

TEST_F(PlacedItemOpsTest, CopiesStandRightInFrontOfTheirSource)
{
    const UIDRef top = builder->AddLayer("Top");
    // Three frames of one layer, made in stacking order from back to front, surround the source on
    // both sides. The copy starts on another layer, so the call has to change its parent as well
    // as its place in the order.
    const UIDRef back = builder->Frame(builder->Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef source = builder->Frame(builder->Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef front = builder->Frame(builder->Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Layer 1");
    const UIDRef copy = builder->Frame(builder->Page(0), {0, 0, 10, 10}, IGraphicFrameData::FrameType::kGraphicFrame, "Top");
    PlaceCopyAboveSource(copy.GetUID(), source);
    InterfacePtr<IHierarchy> sourceHierarchy(source, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> layer(builder->DB(), sourceHierarchy->GetParentUID(), IID_IHIERARCHY);
    // The index is read after the move, since inserting and removing children shifts the others. A
    // higher index is further in front: back, source, copy and front follow each other at -1, 0,
    // +1 and +2 from the source.
    const int32_t at = layer->GetChildIndex(source.GetUID());
    EXPECT_EQ(layer->GetChildIndex(copy.GetUID()), at + 1);
    EXPECT_EQ(layer->GetChildIndex(front.GetUID()), at + 2);
    EXPECT_EQ(layer->GetChildIndex(back.GetUID()), at - 1);
    // Already there: the order stays.
    const std::string before = Dump(builder->Document());
    // A repeated call must recognise that the copy already stands in its place, or the stacking
    // order would change with every call.
    PlaceCopyAboveSource(copy.GetUID(), source);
    EXPECT_EQ(Dump(builder->Document()), before);
    (void)top;
}

TEST_F(PlacedItemOpsTest, ContentImportValuesAreTheClippingSettings)
{
    const uint8_t switches[5] = {1, 0, 1, 0, 1};
    // Values set on a frame without content are dropped and not kept for a later picture: the
    // state stays 0.
    SetContentImportValues(frame, 1, 10, 2, switches, 0, 0);  // no content: nothing
    EXPECT_EQ(GetContentImportState(frame, nullptr), 0);
    Place(png, frame);
    // The arguments after the frame are type 2, threshold 10, inset 2, the five switches, alpha
    // index 3 and path index 4. They land in the same record that SetClippingPath writes.
    SetContentImportValues(frame, 2, 10, 2, switches, 3, 4);
    uint8_t byte = 0;
    EXPECT_EQ(GetContentImportState(frame, &byte), 2);
    EXPECT_EQ(byte, 1);
    ContentImportValues values;
    // The -1 is a marker. Reading 0 afterwards shows that the getter wrote the field and that the
    // 4 passed above was not kept, because the type is 2.
    values.pathIndex = -1;
    EXPECT_EQ(GetContentImportValues(frame, &values), 2);
    EXPECT_EQ(values.threshold, 10);
    EXPECT_EQ(values.inset, 2);
    // Switch 5 survives here because the type is 2; SetClippingPath drops it for type 3.
    EXPECT_EQ(std::vector<uint8_t>(values.switches, values.switches + 5), (std::vector<uint8_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(values.alphaIndex, 3);
    EXPECT_EQ(values.pathIndex, 0);  // only type 3 keeps a path index
    EXPECT_EQ(GetContentImportValues(frame, nullptr), 2) << "the type without the values";
}

TEST_F(PlacedItemOpsTest, PlacedPictureRecords)
{
    // The state is one shared object held by reference, so records added by the calls below show
    // up in it at once.
    PlacedPictureRecordsState& state = GetPlacedPictureRecordsState();
    // Without content the answer is -1 and no record is added; the size of 1 after the next call
    // confirms it.
    EXPECT_EQ(AddPlacedPictureRecord(frame, PMString("x"), 1, 2), -1);  // no content
    Place(png, frame, 0);
    // The answer is the index of the new record, counted from 0.
    EXPECT_EQ(AddPlacedPictureRecord(frame, PMString(png.c_str()), 8, 3), 0);
    ASSERT_EQ(state.records.size(), 1u);
    // The reference points into the list, and adding a record may move the list's elements. It is
    // therefore read only before the next record is added.
    const PlacedPictureRecord& r = state.records[0];
    EXPECT_EQ(r.valueA, 8);
    EXPECT_EQ(r.valueB, 3);
    // The record keeps the frame's place and the picture's size separately: the frame in spread
    // and pasteboard coordinates, which agree for this frame, and the content as its own 40 x 20
    // box.
    EXPECT_EQ(r.frameSpreadBounds, (PMRect{100, 100, 200, 150}));
    EXPECT_EQ(r.framePasteboardBounds, (PMRect{100, 100, 200, 150}));
    EXPECT_EQ(r.contentBounds, (PMRect{0, 0, 40, 20}));
    EXPECT_EQ(r.filePath.GetUTF8String(), png);
    EXPECT_EQ(r.pageIndex, 0);
    EXPECT_EQ(r.contentClass, kImageItemBoss);
    // The form taking a file appends to the same list, so its record gets index 1.
    EXPECT_EQ(AddPlacedPictureRecordForFile(frame, IDFile(png), 0, 0), 1);
    // The index kept on the frame.
    int32_t index = -1;
    int16_t flag = -1;
    // Before anything is stored on the frame the getter answers 0, which is different from a
    // stored index of 0. Callers have to look at the return value before using the index.
    EXPECT_EQ(GetFramePlacedPictureIndex(frame, &index, &flag), 0);
    ASSERT_EQ(SetFramePlacedPictureIndex(frame, 1, 1), 1);
    EXPECT_EQ(GetFramePlacedPictureIndex(frame, &index, &flag), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(flag, 1);
    ClearPlacedPictureRecords();
    EXPECT_TRUE(state.records.empty());
}

TEST_F(PlacedItemOpsTest, FramesMatchTheFirstPlacedPictureRecordOfTheirFileAndPlace)
{
    DocumentSetup setup;
    // Four spreads of one page each, so that pages with different indexes can hold frames with the
    // same box on their own spread.
    setup.pageCount = 4;
    setup.pagesPerSpread = 1;
    DocumentBuilder b(setup);
    // The fixture's Place works on the fixture's document; this test has its own, so it needs its
    // own helper. An ASSERT that fails in it leaves only the lambda.
    auto place = [&](const UIDRef& target, int16_t fitting) {
        PlaceFileArguments args;
        args.database = b.DB();
        args.file = png;
        args.frame = target.GetUID();
        args.fittingKind = fitting;
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    };
    const PMRect box{100, 100, 200, 150};
    const UIDRef placed = b.Frame(b.Page(0), box);
    place(placed, kPicturePositionOriginal);
    // Media larger than any spread: no frame passes it.
    GetPlacedPictureRecordsState().mediaWidth = 2000 << 16;
    GetPlacedPictureRecordsState().mediaHeight = 2000 << 16;
    ASSERT_EQ(AddPlacedPictureRecord(placed, PMString(png.c_str()), 4, 1), 0);
    // Equal records are not merged; the second gets index 1. Searches below must therefore stop at
    // the first match and answer 0.
    ASSERT_EQ(AddPlacedPictureRecord(placed, PMString(png.c_str()), 4, 1), 1);  // the same once more
    std::string upper = png;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // plain char can hold for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    // Without the reuse flag: the frame's page within the pages of a record, and its bounds.
    const UIDRef third = b.Frame(b.Page(2), box);
    const UIDRef moved = b.Frame(b.Page(0), {110, 100, 210, 150});
    // Pages are compared by their place within a merge record: page index 2 with two pages per
    // record gives 2 % 2 = 0, the same as the recorded page 0.
    GetMergeRunContext().pagesPerRecord = 2;
    struct Case {
        const char* why;
        UIDRef frame;
        std::string path;
        int32_t b;
        int32_t index;
    };
    const Case kLoose[] = {
        {"the frame itself, its path in other case: the first record", placed, upper, 1, 0},
        {"page 3 is the first page of the second record of two pages", third, png, 1, 0},
        {"another PDF page", placed, png, 2, -1},
        {"another file", placed, png + ".png", 1, -1},
        {"other bounds", moved, png, 1, -1},
    };
    for (const Case& c : kLoose) {
        SCOPED_TRACE(c.why);
        // The 99 shows that a failed search writes -1 and does not leave the caller's value
        // standing.
        int32_t index = 99;
        EXPECT_EQ(FindPlacedPictureRecord(c.frame, PMString(c.path.c_str()), 4, &index, c.b), c.index >= 0);
        EXPECT_EQ(index, c.index);
    }
    // Now 2 % 3 = 2, which is not the recorded 0, so the same frame and file no longer match.
    GetMergeRunContext().pagesPerRecord = 3;
    int32_t index = 99;
    EXPECT_FALSE(FindPlacedPictureRecordByFile(third, IDFile(png), 4, &index, 1)) << "page 3 of a record of three";
    // Without a known number of pages per record the page itself is compared, and nothing divides by it.
    for (int32_t perRecord : {0, -2}) {
        // Zero would make the remainder undefined. The negative number matters as well: 2 % -2 is
        // 0 in C++, so the frame on page 3 would match by mistake if only zero were excluded.
        GetMergeRunContext().pagesPerRecord = perRecord;
        index = 99;
        EXPECT_TRUE(FindPlacedPictureRecord(placed, PMString(png.c_str()), 4, &index, 1)) << perRecord;
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(FindPlacedPictureRecord(third, PMString(png.c_str()), 4, &index, 1)) << "page 3 is not page 1";
    }

    // With the reuse flag: size, class, transform and value a, and for a = 4 the content's place in the frame.
    GetPlacedPictureRecordsState().strictReuse = 1;
    // 100 x 50 like the recorded frame, but at 300, 300 on the second page.
    const UIDRef same = b.Frame(b.Page(1), {300, 300, 400, 350});
    place(same, kPicturePositionOriginal);
    // The same size again, with the same picture positioned differently inside; this is the one
    // thing that sets it apart from the frame before.
    const UIDRef centred = b.Frame(b.Page(1), {300, 400, 400, 450});
    place(centred, kPicturePositionCentre);
    EXPECT_TRUE(FindPlacedPictureRecordByFile(same, IDFile(png), 4, &index, 1));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(FindPlacedPictureRecordByFile(same, IDFile(png), 0, &index, 1)) << "another value a";
    EXPECT_FALSE(FindPlacedPictureRecordByFile(centred, IDFile(png), 4, &index, 1)) << "content placed elsewhere";
    EXPECT_EQ(index, -1);
    // The empty frame could be compared without the flag, but now there is no content to compare.
    EXPECT_FALSE(FindPlacedPictureRecordByFile(moved, IDFile(png), 4, &index, 1)) << "no content";
}

TEST_F(PlacedItemOpsTest, OverhangsOfBleedAndMedia)
{
    PlacedPictureRecordsState& state = GetPlacedPictureRecordsState();
    // Page 612 x 792; bleed 9 points each side; media 630 x 810.
    for (int32_t& b : state.bleed) b = 9 << 16;
    state.mediaWidth = 630 << 16;
    state.mediaHeight = 810 << 16;
    PMRect out;
    EXPECT_EQ(GetBleedOverhang(out, frame), PMRect());
    // The frame's right edge is at 640. The bleed area is 612 + 9 + 9 = 630 wide and is measured
    // from the page's corner, so 10 points hang over. The media is centred on the page and reaches
    // from -9 to 621, so 640 - 621 = 19 points hang over it.
    const UIDRef right = builder->Frame(builder->Page(0), {600, 100, 640, 200});  // bleed area ends at 630
    EXPECT_EQ(GetBleedOverhang(out, right), (PMRect{0, 0, 10, 0}));
    EXPECT_EQ(GetMediaOverhang(out, right), (PMRect{0, 0, 19, 0}));
    // On the left the bleed area begins at 0, so -20 and -5 hang over by 20 and 5. The media
    // begins at -9, so the left side hangs over by 20 - 9 = 11 and the top, at -5, lies inside and
    // gives 0.
    const UIDRef corner = builder->Frame(builder->Page(0), {-20, -5, 10, 10});
    EXPECT_EQ(GetBleedOverhang(out, corner), (PMRect{20, 5, 0, 0}));
    EXPECT_EQ(GetMediaOverhang(out, corner), (PMRect{11, 0, 0, 0}));
}

TEST_F(PlacedItemOpsTest, MasterSpreadsByName)
{
    // Neither answer expected below is 7, so the index is known to be written. A name that is not
    // found gives -1 and does not keep the index of the last hit.
    int32_t index = 7;
    InterfacePtr<IPMUnknown> document(builder->Document(), IID_IMASTERSPREADLIST);
    EXPECT_TRUE(FindNamedEntryIndex(document.get(), "A-Master", &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(FindNamedEntryIndex(document.get(), "B-Master", &index));
    EXPECT_EQ(index, -1);
}

}  // namespace

namespace {

class ItemSortingTest : public DocumentOpsTest {};

TEST_F(ItemSortingTest, ItemsAreSortedByVariableContent)
{
    DocumentBuilder b;
    const UIDRef fixed = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef variable = b.Frame(b.Page(0), {20, 0, 30, 10});
    MarkVariable(variable);
    QVRItemManipulator sorter(b.DB());
    // Visiting answers 1 for every item here, the page included, although the page lands in
    // neither list. An item visited twice is listed twice: the sorter does not remove duplicates.
    for (const UIDRef& item : {fixed, variable, b.Page(0), fixed}) EXPECT_EQ(sorter.Visit(item), 1);
    EXPECT_EQ(sorter.GetFixedItems().UIDs(), (std::vector<UID>{fixed.GetUID(), fixed.GetUID()}));
    EXPECT_EQ(sorter.GetVariableItems().UIDs(), (std::vector<UID>{variable.GetUID()}));
}

// The data-frame fields of an item as the data-frame companion answers them: field pairs of a kind-1 block
// appended second text first; other kinds, an absent companion or a running failure append nothing; an entry
// that runs past the block ends the walk without reading beyond it.
TEST_F(PlacedItemOpsTest, DataFrameFieldsComeFromTheCompanionsBlock)
{
    // A block: total length, kind, eight bytes, then entries {int32 length, first text, second text}.
    auto blockOf = [](int32_t kind, const std::vector<std::pair<std::string, std::string>>& pairs, int32_t cutLast = 0) {
        // The header is 16 bytes. The total length and the kind are filled in at the end, when the
        // size is known; the other eight bytes stay zero.
        std::vector<uint8_t> bytes(16, 0);
        for (const auto& [first, second] : pairs) {
            // An entry's length counts its own four bytes and both closing zeros: Name and Holt
            // give 4 + 5 + 5 = 14.
            const int32_t length = static_cast<int32_t>(4 + first.size() + 1 + second.size() + 1);
            const size_t at = bytes.size();
            bytes.resize(at + 4);
            // Entries follow each other without padding, so their lengths may lie at odd
            // addresses; copying bytes avoids an unaligned write.
            std::memcpy(bytes.data() + at, &length, 4);
            bytes.insert(bytes.end(), first.begin(), first.end());
            bytes.push_back(0);
            bytes.insert(bytes.end(), second.begin(), second.end());
            bytes.push_back(0);
        }
        // Bytes are cut off the end after the entry lengths were written, so the last entry claims
        // more than is there. With Name/Holt and City/Leeds the block has 16 + 14 + 15 = 45 bytes.
        // Cutting 3 leaves 42, while the second entry, which starts at 30, still claims to reach
        // 45.
        bytes.resize(bytes.size() - static_cast<size_t>(cutLast));
        const int32_t total = static_cast<int32_t>(bytes.size());
        std::memcpy(bytes.data(), &total, 4);
        std::memcpy(bytes.data() + 4, &kind, 4);
        return bytes;
    };
    // The handle's length-prefixed texts in order.
    auto textsOf = [](Handle handle) {
        std::vector<std::string> texts;
        const int32_t size = MemGetHandleSize(handle);
        for (int32_t at = 0; at < size;) {
            // The cast keeps lengths above 127 from turning negative, which the text of 255 bytes
            // needs.
            const uint8_t length = static_cast<uint8_t>((*handle)[at]);
            texts.emplace_back(*handle + at + 1, length);
            at += length + 1;
        }
        return texts;
    };
    const std::string longText(300, 'x');
    struct Case {
        const char* why;
        bool companion;
        std::vector<uint8_t> block;
        int16_t status;
        std::vector<std::string> want;
        bool handleMade;
    } cases[] = {
        {"two pairs, second text first", true, blockOf(1, {{"Name", "Holt"}, {"City", "Leeds"}}), 0,
         {"Holt", "Name", "Leeds", "City"}, true},
        {"a block of kind 2 appends nothing", true, blockOf(2, {{"Name", "Holt"}}), 0, {}, true},
        {"a header alone", true, blockOf(1, {}), 0, {}, true},
        {"a last entry cut short ends the walk", true, blockOf(1, {{"Name", "Holt"}, {"City", "Leeds"}}, 3), 0,
         {"Holt", "Name"}, true},
        {"a text longer than 255 bytes is cut", true, blockOf(1, {{"Long", longText}}), 0, {longText.substr(0, 255), "Long"}, true},
        {"no companion: no block, no handle", false, {}, 0, {}, false},
        {"a running failure is answered unchanged", true, blockOf(1, {{"Name", "Holt"}}), -43, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The double lives for one round of the loop, so a case without a companion does not find
        // the one from the case before.
        std::unique_ptr<BusDouble> dataFrames;
        if (c.companion) {
            dataFrames = std::make_unique<BusDouble>(kDataFrameModuleInterface);
            const std::vector<uint8_t> block = c.block;
            dataFrames->OnSelector(DataFrameSelector::kReadDataFrameFields,
                                   [block](ModuleRequestBlock& request) {
                                       const auto asked = ReadDataFrameFieldsRequest::Decode(request.argumentArea);
                                       ASSERT_TRUE(asked.block && asked.length);
                                       // The answer is a new allocation because it has to outlast
                                       // this handler, which neither keeps nor frees it.
                                       Ptr answer = MemNewPtr(static_cast<uint32_t>(block.size()));
                                       std::memcpy(answer, block.data(), block.size());
                                       *asked.block = answer;
                                       *asked.length = static_cast<int32_t>(block.size());
                                       request.status = 0;
                                   });
        }
        Handle handle = nullptr;
        EXPECT_EQ(ReadDataFrameFields(frame, &handle, c.status), c.status);
        // An empty handle and no handle are different answers. A companion that was asked leaves a
        // handle even if nothing was appended; without one, or after a failure, the pointer stays
        // null.
        EXPECT_EQ(handle != nullptr, c.handleMade);
        if (handle) {
            EXPECT_EQ(textsOf(handle), c.want);
            // The handle belongs to the caller, who has to dispose of it.
            MemDisposeHandle(handle);
        }
        if (dataFrames) {
            // After an earlier failure the companion is not asked at all, so not even a request is
            // counted.
            EXPECT_EQ(dataFrames->Requests().size(), c.status == 0 ? 1u : 0u);
        }
    }
}

}  // namespace

}  // namespace PlacedItemOpsTestFile
