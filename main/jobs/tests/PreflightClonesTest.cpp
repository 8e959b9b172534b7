// Pre-placed preflight copies: content placements compared, clones assigned and placed once a picture is used
// twice, the copies aligned onto their frames (request 617's work, with indexes from document data checked), the
// clone list checked against the document, which frames may be cloned, and a copy put in place of its frame.
#include "main/jobs/PreflightClones.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/testing/PlaceTestFiles.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PreflightCloneList.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/FrameMergeVisitor.h"
#include "main/merge/LinkAccess.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/merge/tests/LinkRunTestSupport.h"

namespace PreflightClonesTestFile {

namespace {

namespace F = PlaceTestFiles;

// Fixture with one picture file, a record definition with two picture links and a document of two
// pages. Tests put frames on the pages, register the file as an asset and then work on the
// preflight lists, which are global state and are therefore reset both before and after each test.
class PreflightClonesTest : public MergeRunFixture {
protected:
    void SetUp() override
    {
        MergeRunFixture::SetUp();
        fPicture = PathOf("portrait.png");
        F::WritePNG(fPicture, 40, 20);
        fDefinition = UseRecords("Members", {"Key", "Photo", "Card"}, {"Photo", "Card"}, "K1,portrait.png,x\r\n");
        ASSERT_NE(fDefinition, nullptr);
        // Both links start with the same type and picture position, so a test can make them differ
        // by changing one of the two.
        for (const char* name : {"Photo", "Card"}) {
            ExtractionRecord* link = Link(name);
            ASSERT_NE(link, nullptr);
            link->type = VariableLinkType::kPicture;
            link->picturePosition = kPicturePositionOriginal;
        }
        DocumentSetup setup;
        setup.pageCount = 2;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
        GetPreflightListsState().Reset();
    }
    void TearDown() override
    {
        // The teardown runs against the order of the setup: the lists and the document go first,
        // and the base fixture last.
        GetPreflightListsState().Reset();
        fBuilder.reset();
        MergeRunFixture::TearDown();
    }
    ExtractionRecord* Link(const char* name)
    {
        ExtractionRecord* link = nullptr;
        // The Pascal name is held in a local, so that its bytes stay alive during the lookup that
        // reads them through a raw pointer.
        const std::vector<uint8_t> pascal = Pv(name);
        // The pointer leads to the definition's own record and not to a copy, so a test that
        // changes a field through it changes what later calls see. It is null when the lookup
        // gives a status other than 0.
        return FindExtractionRecord(fDefinition, pascal.data(), &link, 0) == 0 ? link : nullptr;
    }
    DocumentBuilder& B() { return *fBuilder; }
    // A picture frame on the page linked to the link.
    UIDRef LinkedFrame(int32_t page, const PMRect& bounds, const char* link = "Photo")
    {
        const UIDRef frame = B().Frame(B().Page(page), bounds);
        const VariableLinkInfo info = MakeTextLink(link, "1");
        EXPECT_EQ(SetFrameLinkInfo(frame, &info), 0);
        return frame;
    }
    // Returns the index of the new entry, which is how AssignPreflightClone and the clone uses
    // refer to an asset.
    int32_t AddAsset(const std::string& path, const char* status = "OK")
    {
        PreflightAssetRecord asset;
        asset.resolvedPath = PMString(path);
        asset.pathData = PMString(path);
        asset.status = PMString(status);
        GetPreflightListsState().assets.push_back(asset);
        return static_cast<int32_t>(GetPreflightListsState().assets.size() - 1);
    }
    void Place(const UIDRef& frame, int16_t fitting)
    {
        PlaceFileArguments args;
        args.database = B().DB();
        args.file = fPicture;
        args.frame = frame.GetUID();
        args.fittingKind = fitting;
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
    }
    bool Exists(int32_t uid) const { return uid != 0 && fBuilder->DB()->IsValidUID(static_cast<UID>(uid)); }
    PMRect Bounds(int32_t uid)
    {
        PMRect bounds;
        GetItemSpreadBounds(bounds, UIDRef(B().DB(), static_cast<UID>(uid)));
        return bounds;
    }

    std::string fPicture;
    RecordDefinition* fDefinition = nullptr;
    std::unique_ptr<DocumentBuilder> fBuilder;
};

// The comparison has to hold in both directions, so a filled and an empty frame are compared each
// way round. Two empty frames count as equal.
TEST_F(PreflightClonesTest, ContentPlacementsCompareByClassTransformAndOffset)
{
    const UIDRef a = B().Frame(B().Page(0), {100, 100, 200, 150});
    const UIDRef b = B().Frame(B().Page(0), {300, 100, 400, 150});
    EXPECT_EQ(HaveSameContentPlacement(a, b), 1) << "neither holds content";
    Place(a, kPicturePositionOriginal);
    EXPECT_EQ(HaveSameContentPlacement(a, b), 0) << "only the first holds content: no equal placement";
    EXPECT_EQ(HaveSameContentPlacement(b, a), 0) << "only the second holds content";
    Place(b, kPicturePositionOriginal);
    EXPECT_EQ(HaveSameContentPlacement(a, b), 1) << "both placed alike";
    const UIDRef c = B().Frame(B().Page(0), {100, 300, 200, 350});
    // The frame has the same size as the first and gets the same picture, so the fitting kind is
    // the only thing that can move the content to another offset.
    Place(c, kPicturePositionCentre);
    EXPECT_EQ(HaveSameContentPlacement(a, c), 0) << "content offset differently in its frame";
}

// The sixth argument is the number of uses to add. One use alone only records the placement; the
// prepared copy is made when the total reaches two, here through a second frame with an equal
// placement.
TEST_F(PreflightClonesTest, APictureUsedTwiceIsPlacedOnceAndCopiedForTheSecondFrame)
{
    const int32_t asset = AddAsset(fPicture);
    const UIDRef first = LinkedFrame(0, {100, 100, 200, 150});
    const UIDRef second = LinkedFrame(1, {100, 100, 200, 150});
    GetMergePrefs().shareClonesOfEqualPlacements = 1;

    int32_t clone = -1, placement = -1;
    ASSERT_EQ(AssignPreflightClone(first, asset, 1, PDFCropKind::kNone, 1, 1, &clone, &placement), 0);
    EXPECT_EQ(clone, 0);
    EXPECT_EQ(placement, 0);
    const std::vector<AssetPlacement>* clones = &GetPreflightListsState().assets[0].placements;
    ASSERT_EQ(clones->size(), 1u);
    // A first value of 0 in the pair means that no copy exists yet, since 0 is not a UID that
    // Exists() accepts.
    EXPECT_EQ((*clones)[0].copyPairs.front().first, 0) << "used once: no copy is made";
    EXPECT_EQ((*clones)[0].placed, 0);

    clone = placement = -1;
    ASSERT_EQ(AssignPreflightClone(second, asset, 1, PDFCropKind::kNone, 1, 1, &clone, &placement), 0);
    // The list is looked up again after the call, because adding a placement may move its
    // elements. The reference taken below is for the same reason used only until the next
    // assignment.
    clones = &GetPreflightListsState().assets[0].placements;
    ASSERT_EQ(clones->size(), 1u) << "the equal placement shares the clone";
    const AssetPlacement& shared = (*clones)[0];
    EXPECT_EQ(clone, 0);
    EXPECT_EQ(shared.count, 2);
    ASSERT_EQ(shared.copyPairs.size(), 2u) << "the prepared copy and one copy of it";
    // The first frame belongs to pair 0 and the second one to pair 1, so each use has a copy of
    // its own.
    EXPECT_EQ(placement, 1);
    EXPECT_TRUE(Exists(shared.copyPairs[0].first));
    EXPECT_TRUE(Exists(shared.copyPairs[1].first));
    InterfacePtr<IHierarchy> prepared(UIDRef(B().DB(), static_cast<UID>(shared.copyPairs[0].first)), IID_IHIERARCHY);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->GetChildCount(), 1) << "the picture is placed into the prepared copy";
    EXPECT_LE(Bounds(shared.copyPairs[0].first).right, 0.0) << "parked left of the spread";
    EXPECT_EQ(FrameLinkText(UIDRef(B().DB(), static_cast<UID>(shared.copyPairs[0].first))), "-")
        << "the copy carries no link of its own";

    // Another fitting kind of the link: a clone of its own.
    const UIDRef other = LinkedFrame(1, {300, 100, 400, 150}, "Card");
    // The frame is already linked at this point. The position is read from the link record at the
    // time of the assignment, so the change still counts.
    Link("Card")->picturePosition = kPicturePositionCentre;
    ASSERT_EQ(AssignPreflightClone(other, asset, 1, PDFCropKind::kNone, 1, 1, &clone, &placement), 0);
    EXPECT_EQ(GetPreflightListsState().assets[0].placements.size(), 2u);
    EXPECT_EQ(clone, 1);
    // Another crop kind: no match either.
    ASSERT_EQ(AssignPreflightClone(second, asset, 1, PDFCropKind::kBoundingBoxAllLayers, 1, 1, &clone, &placement), 0);
    // Neither a different position nor a different crop kind matches an earlier clone, so each
    // adds an entry: index 1 and then index 2, although the second frame had shared clone 0
    // before.
    EXPECT_EQ(clone, 2);
}

// Both frames have equal placements, as in the test above, but with sharing off they get separate
// entries and their uses are not added together: three for the first, one for the second.
TEST_F(PreflightClonesTest, WithoutSharingEachFrameHasItsClonePlacedWhenUsedTwice)
{
    const int32_t asset = AddAsset(fPicture);
    const UIDRef first = LinkedFrame(0, {100, 100, 200, 150});
    const UIDRef second = LinkedFrame(1, {100, 100, 200, 150});
    GetMergePrefs().shareClonesOfEqualPlacements = 0;
    int32_t clone = -1, placement = -1;
    ASSERT_EQ(AssignPreflightClone(first, asset, 1, PDFCropKind::kNone, 1, 3, &clone, &placement), 0);
    ASSERT_EQ(AssignPreflightClone(second, asset, 1, PDFCropKind::kNone, 1, 1, &clone, &placement), 0);
    const std::vector<AssetPlacement>& clones = GetPreflightListsState().assets[0].placements;
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_TRUE(Exists(clones[0].copyPairs[0].first)) << "three uses: placed at once";
    EXPECT_EQ(clones[0].placed, 1u);
    EXPECT_EQ(clones[1].copyPairs[0].first, 0);

    // A frame without a link cannot be placed into: no copy is left.
    const UIDRef bare = B().Frame(B().Page(0), {300, 300, 400, 350});
    const ClassID frameClass = B().DB()->GetClass(bare.GetUID());
    // The frames are counted by class before and after the failing call. Equal numbers show that
    // the duplicate made for the placing is removed again.
    const size_t itemsBefore = B().DB()->GetUIDsOfClass(frameClass).size();
    EXPECT_EQ(AssignPreflightClone(bare, asset, 1, PDFCropKind::kNone, 1, 2, &clone, &placement), kCloneNotDuplicated);
    EXPECT_EQ(B().DB()->GetUIDsOfClass(frameClass).size(), itemsBefore);
}

TEST_F(PreflightClonesTest, CopiesAreAlignedOntoTheFramesThatUseThemAndBadIndexesArePassedOver)
{
    const int32_t asset = AddAsset(fPicture);
    const UIDRef first = LinkedFrame(0, {100, 100, 200, 150});
    const UIDRef second = LinkedFrame(0, {120, 240, 220, 290});
    GetMergePrefs().shareClonesOfEqualPlacements = 0;
    int32_t clone = -1, placement = -1;
    // Two uses at once are enough for the copy to be made straight away, so a single call gives
    // the test a copy to align.
    ASSERT_EQ(AssignPreflightClone(first, asset, 1, PDFCropKind::kNone, 1, 2, &clone, &placement), 0);
    const int32_t copy = GetPreflightListsState().assets[0].placements[0].copyPairs[0].first;
    ASSERT_TRUE(Exists(copy));

    PreflightListsState& lists = GetPreflightListsState();
    PreflightCloneEntry entry;
    // The copy was made for the first frame, but the entry names the second. Where the copy goes
    // is decided by the entry alone.
    entry.frameUID = static_cast<int32_t>(second.GetUID());
    CloneUse use;
    use.assetIndex = asset;
    use.placementIndex = 0;
    use.copyPairIndex = 0;
    // Indexes that the stored results could carry, beyond the lists: each is passed over.
    CloneUse beyondAsset = use, beyondClone = use, beyondPair = use, none = use;
    // There is one asset with one placement, so 7 and 9 lie past their lists, as does pair 4. The
    // index -1 stands for a use without an asset.
    beyondAsset.assetIndex = 7;
    beyondClone.placementIndex = 9;
    beyondPair.copyPairIndex = 4;
    none.assetIndex = -1;
    // The valid use comes last on purpose: the copy can reach its frame only if each bad index is
    // skipped and the loop goes on.
    entry.uses = {beyondAsset, beyondClone, beyondPair, none, use};
    lists.clones.push_back(entry);

    // The value 5 is one that the call does not write, so it tells an untouched result apart from
    // 0 and 1.
    int16_t noPageRules = 5, rulePages = 5;
    const int32_t otherMode = static_cast<int32_t>(OptimizerPagesMode::kDocumentPages);
    EXPECT_EQ(AlignClonedAssetsToFrames(B().Document(), &noPageRules, &otherMode, &rulePages), 0);
    PMRect moved, target;
    // Both bounds are taken in pasteboard coordinates, so the copy and its frame can be compared
    // whichever parent they hang under.
    GetItemPasteboardPathBounds(moved, UIDRef(B().DB(), static_cast<UID>(copy)));
    GetItemPasteboardPathBounds(target, second);
    EXPECT_DOUBLE_EQ(moved.left, target.left);
    EXPECT_DOUBLE_EQ(moved.top, target.top);
    EXPECT_EQ(noPageRules, 5) << "another mode leaves the outs alone";
    EXPECT_EQ(rulePages, 5);

    const int32_t masterPages = static_cast<int32_t>(OptimizerPagesMode::kDocumentAndMasterPages);
    EXPECT_EQ(AlignClonedAssetsToFrames(B().Document(), &noPageRules, &masterPages, &rulePages), 0);
    EXPECT_EQ(noPageRules, 1) << "no page carried page rules at job start";
    EXPECT_EQ(rulePages, 0);
    // Without a document the answer is -1, and the null pointers beside it are accepted.
    EXPECT_EQ(AlignClonedAssetsToFrames(UIDRef(), nullptr, nullptr, nullptr), -1);
}

TEST_F(PreflightClonesTest, TheCloneListMatchesTheDocumentWhileFewerThanSevenEntriesAreStale)
{
    const UIDRef linked = LinkedFrame(0, {100, 100, 200, 150});
    PreflightListsState& lists = GetPreflightListsState();
    // The made-up entries carry a frame UID only, which is enough for the list check.
    auto entryOf = [](UID uid) {
        PreflightCloneEntry entry;
        entry.frameUID = static_cast<int32_t>(uid);
        return entry;
    };
    int16_t changed = 0;
    EXPECT_EQ(PrunePreflightCloneList(B().Document(), &changed), 1) << "a linked frame without an entry";

    lists.clones.push_back(entryOf(linked.GetUID()));
    // UIDs from 900000 on lie far above those of this small document, so the entries point at no
    // frame and count as stale.
    for (int32_t i = 0; i < 6; ++i) lists.clones.push_back(entryOf(static_cast<UID>(900000 + i)));
    EXPECT_EQ(PrunePreflightCloneList(B().Document(), &changed), 0);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(lists.clones.size(), 1u) << "six stale entries are removed";
    EXPECT_EQ(lists.clones[0].frameUID, static_cast<int32_t>(linked.GetUID()));

    // The list holds the valid entry and seven stale ones, 8 in all. One stale entry more than
    // before turns the result from repaired to refused, and the refusal leaves the list as it was.
    for (int32_t i = 0; i < 7; ++i) lists.clones.push_back(entryOf(static_cast<UID>(900000 + i)));
    changed = 0;
    EXPECT_EQ(PrunePreflightCloneList(B().Document(), &changed), 1) << "seven are too many";
    EXPECT_EQ(lists.clones.size(), 8u) << "and nothing is removed";
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(PrunePreflightCloneList(UIDRef(), &changed), 1);
}

// The first half checks which items may be cloned, the second half the swap of a frame and its
// duplicate. The swap answers 0 until the frame has an entry and that entry names a duplicate.
TEST_F(PreflightClonesTest, FramesThatMayBeClonedAndACopyMovedIntoItsFrame)
{
    const UIDRef picture = B().Frame(B().Page(0), {100, 100, 200, 150});
    EXPECT_EQ(IsCloneCandidate(picture), 1);
    const UIDRef text = B().Frame(B().Page(0), {100, 200, 200, 250}, IGraphicFrameData::FrameType::kTextFrame);
    EXPECT_EQ(IsCloneCandidate(text), 1) << "a text frame in no thread";
    const UIDRef next = B().Frame(B().Page(0), {100, 300, 200, 350}, IGraphicFrameData::FrameType::kTextFrame);
    (void)NewStoryIn(B().Document(), u"Threaded text", {text, next});
    EXPECT_EQ(IsCloneCandidate(text), 0) << "threaded";
    // Each frame of the thread is refused, not only the one where the story starts.
    EXPECT_EQ(IsCloneCandidate(next), 0);
    Place(picture, kPicturePositionOriginal);
    InterfacePtr<IHierarchy> hierarchy(picture, IID_IHIERARCHY);
    ASSERT_TRUE(hierarchy && hierarchy->GetChildCount() == 1);
    // The picture inside the frame is an item with a UID of its own, but it is cloned through its
    // frame and so is no candidate itself.
    EXPECT_EQ(IsCloneCandidate(UIDRef(B().DB(), hierarchy->GetChildUID(0))), 0) << "a frame's content";
    EXPECT_EQ(IsCloneCandidate(UIDRef()), 0);

    // The duplicate of an entry takes the frame's place; the frame goes beside the spread.
    const UIDRef frame = B().Frame(B().Page(0), {300, 100, 400, 150});
    EXPECT_EQ(MoveClonedCopyIntoFrame(frame), 0) << "no entry";
    const UIDRef duplicate = B().Frame(B().Page(0), {500, 500, 600, 550});
    PreflightCloneEntry entry;
    entry.frameUID = static_cast<int32_t>(frame.GetUID());
    GetPreflightListsState().clones.push_back(entry);
    EXPECT_EQ(MoveClonedCopyIntoFrame(frame), 0) << "no duplicate";
    // Completes the entry that the call above found without a duplicate, so the next call is the
    // first that moves anything.
    GetPreflightListsState().clones.back().duplicateUID = static_cast<int32_t>(duplicate.GetUID());
    EXPECT_EQ(MoveClonedCopyIntoFrame(frame), 1);
    // The duplicate started at 500 and now stands at the frame's old left edge, 300. The frame
    // itself has left the page: its right edge is at or below 0.
    EXPECT_DOUBLE_EQ(Bounds(static_cast<int32_t>(duplicate.GetUID())).left, 300.0);
    EXPECT_LE(Bounds(static_cast<int32_t>(frame.GetUID())).right, 0.0);
}

}  // namespace

}  // namespace PreflightClonesTestFile
