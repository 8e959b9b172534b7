// The preflight clone list: which placed items it names, a pre-placed copy taking a frame's place (and the
// deferred items it fills), and the placed groups dissolved after a merge step.
#include "main/document/PreflightCloneList.h"

#include <gtest/gtest.h>

#include "host/doc/HostUIDList.h"
#include "host/doc/TransformUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace PreflightCloneListTestFile {

namespace {

// The tests fill the shared preflight lists by hand and then ask or run the clone functions on a
// small document. In a copy pair the first number is the pre-placed copy and the second is the
// further item that comes with it. The deferred list in the walk state stands for a running merge
// step.
class PreflightCloneListTest : public DocumentOpsTest {
protected:
    void TearDown() override
    {
        // The state holds a plain pointer to a list that is a local variable of the test.
        // Resetting it here also covers a test that an ASSERT ended early, and lets the next test
        // start outside a merge step.
        GetDocumentWalkState().deferredItems = nullptr;
        DocumentOpsTest::TearDown();
    }
    // One asset with one placement of the pairs, used by one frame's entry.
    static void OneAssetUse(int32_t frameUID, std::vector<std::pair<int32_t, int32_t>> pairs, int16_t flag,
                            const char* path = "/art/logo.pdf", int32_t count = 3)
    {
        PreflightListsState& lists = GetPreflightListsState();
        PreflightAssetRecord asset;
        asset.resolvedPath = PMString(path);
        AssetPlacement placement;
        placement.count = count;
        placement.flag = flag;
        placement.copyPairs = std::move(pairs);
        asset.placements.push_back(placement);
        lists.assets.push_back(asset);
        CloneUse use;
        // The index is taken after the asset was appended, so it names that asset. Repeated calls
        // therefore build independent entries, in the order in which the scan meets them.
        use.assetIndex = static_cast<int32_t>(lists.assets.size() - 1);
        use.placementIndex = 0;
        use.copyPairIndex = 0;
        // Page 2 and this crop kind are what a lookup has to ask for, together with the path, to
        // find the use.
        use.pdfPage = 2;
        use.cropKind = PDFCropKind::kBoundingBoxVisibleLayers;
        lists.clones.push_back({frameUID, 0, {use}});
    }
};

TEST_F(PreflightCloneListTest, TheFlagComesFromThePlacementNamingTheItemSecond)
{
    DocumentBuilder b;
    const UIDRef item = b.Frame(b.Page(0), {0, 0, 10, 10});
    const auto uid = static_cast<int32_t>(item.GetUID());
    struct Case {
        const char* why;
        // A plain function pointer is enough because the lambdas capture nothing; the item's
        // number is passed in.
        void (*fill)(int32_t uid);
        int16_t flag;
        bool copy;
    };
    const Case kCases[] = {
        {"no entries", [](int32_t) {}, 0, false},
        {"named as the pre-placed copy only", [](int32_t u) { OneAssetUse(100, {{u, 0}}, 5); }, 0, false},
        {"named second", [](int32_t u) { OneAssetUse(100, {{90, u}}, 5); }, 5, true},
        {"named second with a zero flag", [](int32_t u) { OneAssetUse(100, {{90, u}}, 0); }, 0, true},
        {"a use without an asset is passed over",
         [](int32_t u) {
             // The item is named second with flag 5, so it would be found if the use still had an
             // asset. Both this case and the next must be skipped without reading the asset list
             // at -1 or at 7, where it has one entry.
             OneAssetUse(100, {{90, u}}, 5);
             for (CloneUse& use : GetPreflightListsState().clones[0].uses) use.assetIndex = -1;
         },
         0, false},
        {"an asset index beyond the list is passed over",
         [](int32_t u) {
             OneAssetUse(100, {{90, u}}, 5);
             GetPreflightListsState().clones[0].uses[0].assetIndex = 7;
         },
         0, false},
        {"the first entry with a flag wins",
         [](int32_t u) {
             // Both entries name the item, and the answer is 4 and not 9: list order decides, not
             // the larger flag.
             OneAssetUse(100, {{90, u}}, 4);
             OneAssetUse(101, {{91, u}}, 9);
         },
         4, true},
        {"an entry with a zero flag does not stop the scan",
         [](int32_t u) {
             OneAssetUse(100, {{90, u}}, 0);
             OneAssetUse(101, {{91, u}}, 9);
         },
         9, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The lists are shared and OneAssetUse only appends, so entries left from the last case
        // would change the answer of the next.
        ClearPreflightAssetLists();
        c.fill(uid);
        // The flag alone cannot tell an item that is not named from one named with flag 0; both
        // give 0. The second question separates them.
        EXPECT_EQ(GetClonedItemFlag(item), c.flag);
        EXPECT_EQ(IsPreflightCopyItem(item), c.copy);
        EXPECT_EQ(IsPreflightClonedItem(item), c.copy) << "the walk asks the lists";
    }
    EXPECT_EQ(GetClonedItemFlag(UIDRef()), 0);
}

TEST_F(PreflightCloneListTest, APrePlacedCopyTakesTheFramesPlaceAndItsSecondItemIsDeferred)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {100, 100, 200, 200});
    // The copy and its second item wait left of the page, at negative x, until a frame asks for
    // them.
    const UIDRef copy = b.Frame(b.Page(0), {-300, 0, -200, 100});
    const UIDRef second = b.Frame(b.Page(0), {-300, 200, -250, 250});
    UIDList deferred(b.DB());
    // The list has to be registered before the call, since the second item is added through this
    // pointer.
    GetDocumentWalkState().deferredItems = &deferred;
    OneAssetUse(static_cast<int32_t>(frame.GetUID()),
                {{static_cast<int32_t>(copy.GetUID()), static_cast<int32_t>(second.GetUID())}}, 1);
    // Taken beforehand, because a hit moves the frame away from this place.
    const PMRect frameBox = TransformUtils::GetSpreadBounds(frame);

    struct Case {
        const char* why;
        const char* file;
        int32_t page;
        PDFCropKind crop;
        int16_t transparent;
    };
    constexpr PDFCropKind kVisible = PDFCropKind::kBoundingBoxVisibleLayers;
    // Each case differs from the stored use in one value only, so a miss shows that this value is
    // compared.
    const Case kMisses[] = {
        {"another file", "/art/other.pdf", 2, kVisible, 0},
        {"another page", "/art/logo.pdf", 3, kVisible, 0},
        {"another crop kind", "/art/logo.pdf", 2, PDFCropKind::kNone, 0},
        {"another background", "/art/logo.pdf", 2, kVisible, 1},
    };
    for (const Case& c : kMisses) {
        SCOPED_TRACE(c.why);
        UIDRef target = frame;
        // Starting at -1 shows that a miss sets the count to 0 and does not leave it alone.
        int32_t count = -1;
        EXPECT_EQ(UseClonedAssetForFrame(target, IDFile(c.file), c.page, c.crop, c.transparent, count), 0);
        EXPECT_EQ(target, frame);
        EXPECT_EQ(count, 0);
    }
    EXPECT_TRUE(deferred.IsEmpty());

    UIDRef target = frame;
    int32_t count = 0;
    ASSERT_EQ(UseClonedAssetForFrame(target, IDFile("/art/logo.pdf"), 2, kVisible, 0, count), 1);
    EXPECT_EQ(target, copy) << "the frame reference becomes the copy's";
    // The count is the one stored with the placement, not a number of items moved.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(deferred.UIDs(), std::vector<UID>{second.GetUID()});
    const PMRect copyBox = TransformUtils::GetSpreadBounds(copy);
    const PMRect secondBox = TransformUtils::GetSpreadBounds(second);
    EXPECT_DOUBLE_EQ(copyBox.left, frameBox.left);
    EXPECT_DOUBLE_EQ(copyBox.top, frameBox.top);
    // The second item is 50 x 50 and the frame 100 x 100, so just the top-left corners are
    // compared: items are moved and not resized.
    EXPECT_DOUBLE_EQ(secondBox.left, frameBox.left);
    EXPECT_DOUBLE_EQ(secondBox.top, frameBox.top);
    const PMRect parked = TransformUtils::GetSpreadBounds(frame);
    // The frame is moved out of the way and not deleted, so its UID stays usable.
    EXPECT_LT(parked.right, frameBox.left) << "the frame is parked left of its spread";

    // A frame that has no entry, or an entry whose copy is not placed yet, keeps its place.
    UIDRef other = second;
    EXPECT_EQ(UseClonedAssetForFrame(other, IDFile("/art/logo.pdf"), 2, kVisible, 0, count), 0);
    // A pair index of -1 means that no copy has been placed for this use.
    GetPreflightListsState().clones[0].uses[0].copyPairIndex = -1;
    // The hit above turned this variable into the copy's reference, so it must name the frame
    // again; otherwise the call would miss for lack of an entry and test nothing new.
    target = frame;
    EXPECT_EQ(UseClonedAssetForFrame(target, IDFile("/art/logo.pdf"), 2, kVisible, 0, count), 0);
}

TEST_F(PreflightCloneListTest, OnlyPlacedGroupsTheCloneListFlagsAreDissolved)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef c = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef flagged = b.Group({a, c});
    const UIDRef d = b.Frame(b.Page(0), {40, 0, 50, 10});
    const UIDRef unflagged = b.Group({d});
    const UIDRef e = b.Frame(b.Page(0), {60, 0, 70, 10});
    // A group inside a group: only the outer one is named in the lists and deferred, yet both are
    // expected to go.
    const UIDRef inner = b.Group({e});
    const UIDRef nested = b.Group({inner});
    const UIDRef f = b.Frame(b.Page(0), {80, 0, 90, 10});
    const UIDRef notPlaced = b.Group({f});
    const UIDRef plainFrame = b.Frame(b.Page(0), {100, 0, 110, 10});
    const UIDRef g = b.Frame(b.Page(0), {120, 0, 130, 10});
    const UIDRef hostOwn = b.Group({g});
    // Marks this group as one of the host's own. It is flagged and deferred like the first group,
    // so this list is the sole reason for it to stay.
    HostUIDList::Set(b.DB(), {hostOwn.GetUID()});
    OneAssetUse(510, {{511, static_cast<int32_t>(hostOwn.GetUID())}}, 1);
    // The numbers from 500 on are invented UIDs for frames and copies. What counts here is the
    // second number of each pair, which names the group.
    OneAssetUse(500, {{501, static_cast<int32_t>(flagged.GetUID())}}, 1);
    OneAssetUse(502, {{503, static_cast<int32_t>(unflagged.GetUID())}}, 0);
    OneAssetUse(504, {{505, static_cast<int32_t>(nested.GetUID())}}, 1);
    OneAssetUse(506, {{507, static_cast<int32_t>(notPlaced.GetUID())}}, 1);
    OneAssetUse(508, {{509, static_cast<int32_t>(plainFrame.GetUID())}}, 1);

    // No deferred list is registered yet, which is how the function recognises that no merge step
    // is running.
    UngroupPlacedGroups();
    EXPECT_TRUE(flagged.ExistsInDB()) << "outside a merge step nothing is done";

    // The group notPlaced is left out on purpose: its flag alone must not be enough to dissolve
    // it.
    UIDList deferred(b.DB(), {flagged.GetUID(), unflagged.GetUID(), nested.GetUID(), plainFrame.GetUID(), hostOwn.GetUID()});
    GetDocumentWalkState().deferredItems = &deferred;
    UngroupPlacedGroups();
    struct Case {
        const char* why;
        UIDRef item;
        bool kept;
    };
    const Case kCases[] = {
        {"a flagged placed group", flagged, false},
        {"a placed group whose placement has no flag", unflagged, true},
        {"a flagged placed group of a group", nested, false},
        {"the group inside it", inner, false},
        {"a flagged group the step did not place", notPlaced, true},
        {"a flagged frame", plainFrame, true},
        {"a flagged placed group the host lists as its own", hostOwn, true},
        {"the members of a dissolved group", a, true},
        {"the member of a dissolved nested group", e, true},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.why);
        // Dissolving removes the group item from the database, while the frames that were in it
        // live on, also the one that was two groups deep.
        EXPECT_EQ(k.item.ExistsInDB(), k.kept);
    }
}

}  // namespace

}  // namespace PreflightCloneListTestFile
