#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "groupedpictures/PlexifigCommands.h"
#include "groupedpictures/PlexifigErrors.h"
#include "groupedpictures/PlexifigItemData.h"
#include "groupedpictures/PlexifigPlacement.h"
#include "groupedpictures/PlexifigSave.h"
#include "groupedpictures/PlexifigState.h"
#include "groupedpictures/tests/PlexifigDocFixture.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ISelectionManager.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

namespace PlexifigImportTestFile {

namespace {

class PlexifigImportTest : public PlexifigDocFixture {
protected:
    // A grouped-picture file of a 100 x 40 pair of frames (or of one 30 x 20 frame), made in a document that is
    // closed again.
    std::string MakeFile(const std::string& name, bool pair = true)
    {
        DocumentBuilder b;
        UIDList items(b.DB());
        items.Append(Filled(b, b.Page(0), {100, 100, pair ? 150.0 : 130.0, pair ? 140.0 : 120.0}, "Red", 0, 100, 100, 0));
        if (pair) items.Append(Filled(b, b.Page(0), {150, 100, 200, 140}, "Blue", 100, 50, 0, 0));
        const std::string path = PathOf(name);
        EXPECT_EQ(SaveGroupedPicture(items, IDFile(path), PMString()), kSuccess);
        EXPECT_EQ(Files()->Close(b.Document()), kSuccess);
        return path;
    }
    static PXPlacement FromFile(const DocumentBuilder& b, const std::string& path)
    {
        PXPlacement placement;
        placement.document = b.Document();
        placement.file = IDFile(path);
        return placement;
    }
    bool IsOpen(const std::string& path) const
    {
        InterfacePtr<IApplication> application(Session()->QueryApplication());
        InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
        return documents->FindDoc(IDFile(path)) != nullptr;
    }
};

// Into a frame: at the frame's left-top corner, one group of the file's two items, recorded with the frame in
// both directions, selected in front.
TEST_F(PlexifigImportTest, AFileIsPlacedAtItsFramesCornerAndRecordedWithIt)
{
    const std::string path = MakeFile("pair.px");
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 200, 500, 400});
    PXPlacement placement = FromFile(b, path);
    placement.frame = frame;
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    ASSERT_TRUE(placed.IsValid());
    EXPECT_EQ(ChildCount(placed), 2);
    const PMRect bounds = Bounds(placed);
    const PMRect frameBounds = Bounds(frame);
    EXPECT_NEAR(bounds.left, frameBounds.left, 1e-6);
    EXPECT_NEAR(bounds.top, frameBounds.top, 1e-6);
    EXPECT_NEAR(bounds.Width(), 100, 1e-6);
    EXPECT_EQ(FileOf(placed), path);
    EXPECT_EQ(GetPlacedPictureUID(frame), placed.GetUID());
    EXPECT_TRUE(IsPlacedPictureOf(placed, frame));
    EXPECT_EQ(GetLivePlacedPicture(frame), placed.GetUID());
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    EXPECT_EQ(selection->GetLayoutSelection(), UIDList(placed));
    EXPECT_FALSE(IsOpen(path)) << "the file opened for the import is closed";
    // One undoable step takes it all back.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(placed.ExistsInDB());
    EXPECT_EQ(GetPlacedPictureUID(frame), kInvalidUID);
}

// The next placement for the frame replaces the grouped picture placed for it before.
TEST_F(PlexifigImportTest, PlacingAgainForAFrameReplacesItsEarlierPicture)
{
    const std::string pair = MakeFile("pair.px");
    const std::string single = MakeFile("single.px", false);
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 200, 500, 400});
    PXPlacement placement = FromFile(b, pair);
    placement.frame = frame;
    UIDRef first;
    ASSERT_EQ(PlaceGroupedPicture(placement, &first), kSuccess);
    placement.file = IDFile(single);
    UIDRef second;
    ASSERT_EQ(PlaceGroupedPicture(placement, &second), kSuccess);
    EXPECT_FALSE(first.ExistsInDB());
    EXPECT_EQ(ChildCount(second), 0) << "a single item is placed ungrouped";
    EXPECT_EQ(GetLivePlacedPicture(frame), second.GetUID());
    // With the preference off, the earlier one stays and the frame records nothing new.
    GetPlexifigState().prefs.replacePlaced = 0;
    UIDRef third;
    ASSERT_EQ(PlaceGroupedPicture(placement, &third), kSuccess);
    EXPECT_TRUE(second.ExistsInDB());
    EXPECT_EQ(GetPlacedPictureUID(frame), second.GetUID());
}

TEST_F(PlexifigImportTest, WithoutFrameOrPositionThePictureIsCentredOnTheCurrentPage)
{
    const std::string path = MakeFile("pair.px");
    DocumentBuilder b;
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(FromFile(b, path), &placed), kSuccess);
    ExpectCentred(Bounds(placed), Bounds(b.Page(0)));
    // A given position puts the left-top corner there.
    PXPlacement placement = FromFile(b, path);
    placement.position = PXPosition{33, 44};
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    EXPECT_NEAR(Bounds(placed).left, 33, 1e-6);
    EXPECT_NEAR(Bounds(placed).top, 44, 1e-6);
}

// Delete the frame: nothing is grouped with it; fit: the frame takes the picture's bounds; group: one group.
TEST_F(PlexifigImportTest, FrameActions)
{
    const std::string path = MakeFile("pair.px");
    DocumentBuilder b;
    const UIDRef doomed = b.Frame(b.Page(0), {300, 200, 500, 400});
    PXPlacement placement = FromFile(b, path);
    placement.frame = doomed;
    placement.frameAction = 1;
    placement.groupWithFrame = 1;
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    EXPECT_FALSE(doomed.ExistsInDB());
    InterfacePtr<IHierarchy> hierarchy(placed, IID_IHIERARCHY);
    EXPECT_EQ(hierarchy->GetParentUID(), hierarchy->GetLayerUID()) << "grouped with nothing";

    const UIDRef fitted = b.Frame(b.Page(0), {300, 450, 500, 650});
    placement.frame = fitted;
    placement.frameAction = 2;
    placement.groupWithFrame = 1;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    const PMRect frameBounds = Bounds(fitted);
    EXPECT_NEAR(frameBounds.Width(), 100, 1e-6);
    EXPECT_NEAR(frameBounds.Height(), 40, 1e-6);
    InterfacePtr<IHierarchy> frameHierarchy(fitted, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> placedHierarchy(placed, IID_IHIERARCHY);
    EXPECT_EQ(frameHierarchy->GetParentUID(), placedHierarchy->GetParentUID());
    EXPECT_NE(frameHierarchy->GetParentUID(), frameHierarchy->GetLayerUID()) << "the two are one group";
}

// A turned frame: the picture goes to the upright frame's corner and both are turned back together; mode 1
// puts the picture behind everything and leaves the selection alone.
TEST_F(PlexifigImportTest, RotationAndArrangement)
{
    const std::string path = MakeFile("pair.px");
    DocumentBuilder b;
    const UIDRef back = b.Frame(b.Page(0), {50, 50, 80, 80});
    const UIDRef frame = b.Frame(b.Page(0), {300, 200, 500, 400});
    ASSERT_EQ(LayoutCmdUtils::RotateItems(UIDList(frame), 30), kSuccess);
    const PMRect turnedBounds = Bounds(frame);
    PXPlacement placement = FromFile(b, path);
    placement.frame = frame;
    placement.placeMode = 1;
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    selection->SelectItems(UIDList(back));
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    const PMMatrix frameMatrix = TransformUtils::InnerToParentMatrix(frame);
    const PMMatrix placedMatrix = TransformUtils::InnerToParentMatrix(placed);
    EXPECT_NEAR(std::atan2(-frameMatrix.b, frameMatrix.a) * 180 / M_PI, 30, 1e-6) << "the frame keeps its turn";
    EXPECT_NEAR(std::atan2(-placedMatrix.b, placedMatrix.a) * 180 / M_PI, 30, 1e-6) << "the picture follows it";
    const PMRect after = Bounds(frame);
    EXPECT_NEAR(after.left, turnedBounds.left, 1e-6);
    EXPECT_NEAR(after.top, turnedBounds.top, 1e-6);
    InterfacePtr<IHierarchy> hierarchy(placed, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> layer(UIDRef(b.DB(), hierarchy->GetParentUID()), IID_IHIERARCHY);
    EXPECT_EQ(layer->GetChildIndex(placed.GetUID()), 0) << "behind everything";
    EXPECT_EQ(selection->GetLayoutSelection(), UIDList(back));

    // Without following the rotation, the picture stays upright at the turned frame's corner.
    GetPlexifigState().prefs.followRotation = 0;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    const PMMatrix upright = TransformUtils::InnerToParentMatrix(placed);
    EXPECT_NEAR(upright.b, 0, 1e-9);
    EXPECT_NEAR(Bounds(placed).left, Bounds(frame).left, 1e-6);
    EXPECT_NEAR(Bounds(placed).top, Bounds(frame).top, 1e-6);
}

// -2 never anchors, even in a text frame; -1 anchors before the story's closing character.
TEST_F(PlexifigImportTest, AnchoringInTheFramesText)
{
    const std::string path = MakeFile("single.px", false);
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {300, 200, 500, 400}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Hello"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    PXPlacement placement = FromFile(b, path);
    placement.frame = frame;
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    EXPECT_FALSE(TextUtils::FindAnchor(b.DB(), placed.GetUID(), nullptr, nullptr));

    placement.textIndex = kPXTextIndexAtEnd;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    UID anchorStory = kInvalidUID;
    int32_t position = -1;
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), placed.GetUID(), &anchorStory, &position));
    EXPECT_EQ(anchorStory, story.GetUID());
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    EXPECT_EQ(position, text->TotalLength() - 2);

    // Replacing two characters at 1: "Hello" keeps "H" and "lo" around the anchor.
    placement.textIndex = 1;
    placement.replaceCount = 2;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    ASSERT_TRUE(TextUtils::FindAnchor(b.DB(), placed.GetUID(), nullptr, &position));
    EXPECT_EQ(position, 1);
    const std::string all = text->GetAllText().GetUTF8String();
    EXPECT_EQ(all.substr(0, 1), "H");
    EXPECT_NE(all.find("lo"), std::string::npos);
    EXPECT_EQ(all.find("el"), std::string::npos);
    // An index past the text does not anchor: the picture goes to the frame's corner instead.
    placement.textIndex = 999;
    placement.replaceCount = 0;
    ASSERT_EQ(PlaceGroupedPicture(placement, &placed), kSuccess);
    EXPECT_FALSE(TextUtils::FindAnchor(b.DB(), placed.GetUID(), nullptr, nullptr));
}

TEST_F(PlexifigImportTest, WhatCannotBePlacedAnswersItsError)
{
    const std::string path = MakeFile("pair.px");
    DocumentBuilder b;
    const std::string own = PathOf("target.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(own)), kSuccess);
    struct Case {
        const char* why;
        PXPlacement placement;
        ErrorCode error;
    };
    PXPlacement ownFile = FromFile(b, own);
    PXPlacement pastLastPage = FromFile(b, path);
    pastLastPage.pageIndex = 1;
    PXPlacement noSource;
    noSource.document = b.Document();
    noSource.file = IDFile(PathOf("absent.px"));
    PXPlacement otherCase;
    otherCase.document = b.Document();
    otherCase.master = PMString("logo");
    const Case kCases[] = {
        {"the target's own file", ownFile, kPXOwnFile},
        {"a page past the last", pastLastPage, kPXGeneralError},
        {"no file and no name", noSource, kPXGeneralError},
        {"a master name in other letter case", otherCase, kPXNoSuchMaster},
    };
    const UIDRef frame = Filled(b, b.Page(0), {20, 20, 60, 60}, "Red", 0, 100, 100, 0);
    ASSERT_EQ(SaveGroupedPicture(UIDList(frame), IDFile(), PMString("Logo")), kSuccess);
    const size_t steps = Processor()->GetUndoNames().size();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        UIDRef placed = frame;
        EXPECT_EQ(PlaceGroupedPicture(c.placement, &placed), c.error);
        EXPECT_EQ(placed, frame) << "the caller's slot is left as it was";
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "the failure travels only through the answer";
        EXPECT_EQ(Processor()->GetUndoNames().size(), steps);
        EXPECT_FALSE(IsOpen(path));
    }
    // An empty master: nothing to place.
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(b.Document(), PMString("Empty"), PMString("E"), 1, kInvalidUID, nullptr), kSuccess);
    PXPlacement empty;
    empty.document = b.Document();
    empty.master = PMString("Empty");
    EXPECT_EQ(PlaceGroupedPicture(empty, nullptr), kPXNothingToPlace);
    // The master of the exact name places its first page's item.
    PXPlacement byName = empty;
    byName.master = PMString("Logo");
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(byName, &placed), kSuccess);
    EXPECT_EQ(MasterOf(placed), "Logo");
}

// A file the user has open stays open and unchanged: its master items are not released into it.
TEST_F(PlexifigImportTest, AFileTheUserHasOpenStaysOpenAndUntouched)
{
    std::string path;
    {
        DocumentBuilder source;
        Filled(source, source.MasterPage(0, 0), {10, 10, 40, 40}, "Green", 100, 0, 100, 0);
        Filled(source, source.Page(0), {100, 100, 150, 140}, "Red", 0, 100, 100, 0);
        path = PathOf("withmaster.indd");
        ASSERT_EQ(Files()->SaveAs(source.Document(), IDFile(path)), kSuccess);
        ASSERT_EQ(Files()->Close(source.Document()), kSuccess);
    }
    // Opened for the import, the master item comes along with the page's own.
    DocumentBuilder b;
    UIDRef placed;
    ASSERT_EQ(PlaceGroupedPicture(FromFile(b, path), &placed), kSuccess);
    EXPECT_EQ(ChildCount(placed), 2);
    EXPECT_FALSE(IsOpen(path));
    // Undo takes the placing back; what was done in the closed source document is gone with it.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(placed.ExistsInDB());
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_TRUE(placed.ExistsInDB());

    const UIDRef open = Open(path);
    const std::string before = Dump(open);
    ASSERT_EQ(PlaceGroupedPicture(FromFile(b, path), &placed), kSuccess);
    EXPECT_EQ(ChildCount(placed), 0) << "only the page's own item";
    EXPECT_TRUE(IsOpen(path));
    EXPECT_EQ(Dump(open), before);
}

}  // namespace

}  // namespace PlexifigImportTestFile
