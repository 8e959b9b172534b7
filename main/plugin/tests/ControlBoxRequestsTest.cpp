// Requests 588 and 589 of the output drivers: a document's control boxes, and those of one kind on a range of
// pages; both answer nothing while consecutive numbering is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "main/document/ControlBoxes.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/ControlBoxLookup.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace ControlBoxRequestsTestFile {

namespace {

// Makes frames that carry a control box kind in their tag data, on pages, on a master page and on
// the pasteboard, then checks which of them two requests give back. Collect gathers the boxes of a
// whole document; Filter narrows a given list to one kind and a range of pages. Both depend on the
// numbering preference that SetUp switches on, and the tests switch it off near their end to see
// what happens to a list that already holds something.
class ControlBoxRequestsTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the setup would go on without a working fixture.
        if (HasFatalFailure()) return;
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        // Set after the reset, which would otherwise put the preference back to its default.
        GetMergePrefs().outputRun.consecutiveNumbering = 1;
        DocumentSetup setup;
        setup.pageCount = 4;
        fBuilder = std::make_unique<DocumentBuilder>(setup);
    }
    // A frame on the page (or beside it, on the pasteboard), made a control box of the kind unless kind is -1.
    UIDRef Box(const UIDRef& page, int32_t kind, bool onPasteboard = false)
    {
        // The negative left and right edges put the frame wholly to the left of the page.
        const PMRect bounds = onPasteboard ? PMRect{-400, 10, -300, 50} : PMRect{10, 10, 200, 50};
        const UIDRef frame = fBuilder->Frame(page, bounds, IGraphicFrameData::FrameType::kTextFrame);
        if (kind >= 0) {
            // The tag entry is the kind's raw four bytes, in a block from the memory service.
            Ptr data = MemNewPtr(sizeof kind);
            std::memcpy(data, &kind, sizeof kind);
            EXPECT_EQ(WriteItemFrameTagDataEntry(frame, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
        }
        return frame;
    }
    static std::vector<UID> UIDs(const UIDList& list)
    {
        std::vector<UID> uids;
        for (int32_t i = 0; i < list.Length(); ++i) uids.push_back(list.At(i));
        return uids;
    }
    std::unique_ptr<DocumentBuilder> fBuilder;
};

int32_t Collect(const UIDRef& document, UIDList* list)
{
    MergeModuleTestRequest request(CollectNamedItemsRequest{.document = &document, .items = list});
    request.Send();
    return request.Result();
}

int32_t Filter(const UIDList* items, int32_t kind, int32_t first, int32_t last, UIDList* result)
{
    MergeModuleTestRequest request(FilterNumberingItemsRequest{
        .kind = kind, .rangeFirst = first, .rangeLast = last, .items = items, .filtered = result});
    request.Send();
    return request.Result();
}

TEST_F(ControlBoxRequestsTest, TheDocumentsControlBoxesAreCollectedFromPagesMastersAndPasteboard)
{
    const UIDRef onPage = Box(fBuilder->Page(1), 3);
    const UIDRef onMaster = Box(fBuilder->MasterPage(0, 0), kCopiesControlBox);
    const UIDRef onPasteboard = Box(fBuilder->Page(2), kFileNameControlBox, true);
    Box(fBuilder->Page(0), -1);  // a plain frame
    const UIDRef postScript = Box(fBuilder->Page(3), 2);

    // The list starts with a UID that belongs to no box, so the comparison fails if the request
    // adds to the list instead of replacing it.
    UIDList list(fBuilder->DB(), {UID(999999)});
    ASSERT_EQ(Collect(fBuilder->Document(), &list), 0);
    std::vector<UID> got = UIDs(list);
    // Both sides are sorted because the test makes no demand on the order of collection.
    std::sort(got.begin(), got.end());
    std::vector<UID> want{onPage.GetUID(), onMaster.GetUID(), onPasteboard.GetUID(), postScript.GetUID()};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "the list is replaced by every box";

    EXPECT_EQ(Collect(fBuilder->Document(), nullptr), -1);

    GetMergePrefs().outputRun.consecutiveNumbering = 0;
    UIDList untouched(fBuilder->DB(), {UID(12345)});
    EXPECT_EQ(Collect(fBuilder->Document(), &untouched), 0);
    EXPECT_EQ(UIDs(untouched), std::vector<UID>{UID(12345)}) << "numbering off: the list is left as it is";
}

TEST_F(ControlBoxRequestsTest, BoxesOfTheKindOnTheRangeOfPagesAreKept)
{
    const UIDRef page0 = Box(fBuilder->Page(0), kCopiesControlBox);
    const UIDRef page1 = Box(fBuilder->Page(1), kCopiesControlBox);
    const UIDRef page1Other = Box(fBuilder->Page(1), 4);
    const UIDRef page3 = Box(fBuilder->Page(3), kCopiesControlBox);
    const UIDRef pasteboard = Box(fBuilder->Page(2), kCopiesControlBox, true);
    const UIDRef master = Box(fBuilder->MasterPage(0, 0), kCopiesControlBox);
    const UIDRef plain = Box(fBuilder->Page(1), -1);
    // Three of the seven are copies boxes on pages. The others each miss for a reason of their
    // own: another kind, the pasteboard, a master page, no kind at all.
    const UIDList items(fBuilder->DB(), {page0.GetUID(), page1.GetUID(), page1Other.GetUID(), page3.GetUID(),
                                         pasteboard.GetUID(), master.GetUID(), plain.GetUID()});
    struct Case {
        const char* why;
        int32_t kind, first, last;
        std::vector<UID> want;
    };
    const Case kCases[] = {
        {"one page", kCopiesControlBox, 1, 1, {page1.GetUID()}},
        {"both ends inclusive", kCopiesControlBox, 0, 3, {page0.GetUID(), page1.GetUID(), page3.GetUID()}},
        {"another kind", 4, 0, 3, {page1Other.GetUID()}},
        {"no page in the range", kCopiesControlBox, 2, 2, {}},
        {"a range the wrong way round", kCopiesControlBox, 3, 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Pages 0 to 3 keep the boxes of pages 0, 1 and 3, since the box of page 2 lies beside its
        // page. The range 3 to 0 matches nothing and is no error.
        UIDList result(fBuilder->DB(), {UID(777)});
        ASSERT_EQ(Filter(&items, c.kind, c.first, c.last, &result), 0);
        EXPECT_EQ(UIDs(result), c.want);
    }

    UIDList same = items;
    // Input and output are the same list here, so the request may not clear the output before it
    // has read the input.
    ASSERT_EQ(Filter(&same, kCopiesControlBox, 3, 3, &same), 0);
    EXPECT_EQ(UIDs(same), std::vector<UID>{page3.GetUID()}) << "the result may be the list itself";

    UIDList result;
    EXPECT_EQ(Filter(nullptr, kCopiesControlBox, 0, 3, &result), -1);
    EXPECT_EQ(Filter(&items, kCopiesControlBox, 0, 3, nullptr), -1);

    GetMergePrefs().outputRun.consecutiveNumbering = 0;
    // Unlike Collect, which leaves the list as it was, the filter empties its result when
    // numbering is off.
    UIDList cleared(fBuilder->DB(), {UID(777)});
    EXPECT_EQ(Filter(&items, kCopiesControlBox, 0, 3, &cleared), 0);
    EXPECT_TRUE(cleared.IsEmpty()) << "numbering off: cleared, nothing added";
}

}  // namespace

}  // namespace ControlBoxRequestsTestFile
