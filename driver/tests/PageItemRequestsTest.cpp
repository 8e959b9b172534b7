// The driver's questions about page items and built pages, answered by doubles of the main merge plug-in and the
// output optimizer: what each reads back from the slots it gave, the blocks it frees, and -1708 when nobody
// answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OptimizerRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "driver/PageItemRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/BusDouble.h"

namespace PageItemRequestsTestFile {

namespace {

// Status and result are separate: status 0 says that somebody answered, while the result at the
// start of the reply area may still be an error, such as the -1 of a frame without a record.
void Answer(ModuleRequestBlock& block, int16_t result)
{
    SetAreaInt16(block.replyArea, 0, result);
    block.status = 0;
}

class PageItemRequestsTest : public QuorrelFixture {
protected:
    // The database address is made up. The item may be passed on and compared, but nothing in
    // these tests may follow the pointer.
    const UIDRef fItem{reinterpret_cast<IDataBase*>(0x1000), UID(42)};
};

// No double is set up here. The outs start with values that differ from their defaults, so a
// helper that cleared them before asking would be noticed.
TEST_F(PageItemRequestsTest, NobodyAnsweringIsMinus1708AndLeavesTheOutsAlone)
{
    PlacedFrameContent content;
    content.name = "kept";
    bool passThru = true;
    PageRecordInfo info;
    info.pageSet = 7;
    std::string path = "kept";
    EXPECT_EQ(GetPlacedFrameContent(fItem, content), -1708);
    EXPECT_EQ(QueryPassThruImage(fItem, passThru), -1708);
    EXPECT_EQ(GetPageRecordInfo(fItem, 3, info), -1708);
    EXPECT_EQ(QueryOptimizerItemData(fItem, &path, nullptr), -1708);
    EXPECT_EQ(content.name, "kept");
    EXPECT_TRUE(passThru);
    EXPECT_EQ(info.pageSet, 7);
    EXPECT_EQ(path, "kept");
}

// One double answers three requests. Its handlers first check that the sender gave a slot for each
// answer and then fill it, and the test compares what the helpers return.
TEST_F(PageItemRequestsTest, TheMainMergePlugInsAnswersAreReadFromTheirSlots)
{
    BusDouble merge(kMergeModuleInterface);
    UIDRef asked;
    // Starts at -1, which is not a page asked for, so the later check for 9 shows that the handler
    // ran and got the number.
    int32_t askedPage = -1;
    merge.OnSelector(LumenfieldSelector::kGetPlacedFrameContent, [&](ModuleRequestBlock& block) {
        const auto r = DecodeLumenfieldArguments<GetPlacedFrameContentRequest>(block.argumentArea);
        // A failed ASSERT leaves only the handler, before Answer is called, so the helper's own
        // result then fails in the test body as well.
        ASSERT_TRUE(r.frame && r.picturePath && r.contentClass && r.bounds && r.placementFlag);
        asked = *r.frame;
        // The name must come from malloc because the receiver of the answer frees it. A literal or
        // a local array would break there. The 9 bytes are the 8 characters and the terminator.
        char* name = static_cast<char*>(std::malloc(9));
        std::memcpy(name, "gull.png", 9);
        *r.picturePath = name;  // the sender frees it
        *r.contentClass = 0x5E05;
        *r.bounds = {1, 2, 3, 4};
        // The transform is passed as four separate slots, so each pointer is checked before it is
        // written to.
        for (uint32_t i = 0; i < 4; ++i) {
            ASSERT_NE(r.transform[i], nullptr) << i;
            *r.transform[i] = 10.0 + i;
        }
        *r.placementFlag = 0;
        Answer(block, 0);
    });
    merge.OnSelector(LumenfieldSelector::kQueryPassThruImage, [&](ModuleRequestBlock& block) {
        const auto asked = DecodeLumenfieldArguments<QueryPassThruImageRequest>(block.argumentArea);
        ASSERT_TRUE(asked.item && asked.passThru);
        EXPECT_EQ(*asked.item, fItem);
        *asked.passThru = 1;
        Answer(block, 0);
    });
    merge.OnSelector(LumenfieldSelector::kGetBuiltPageInfo, [&](ModuleRequestBlock& block) {
        const auto r = DecodeLumenfieldArguments<GetBuiltPageInfoRequest>(block.argumentArea);
        ASSERT_TRUE(r.pageSet && r.pageInSet && r.firstRecord && r.lastRecord);
        // The page number travels in the request as a value and not as a slot. It is kept to be
        // compared after the call.
        askedPage = r.builtPage;
        *r.pageSet = 2;
        *r.pageInSet = 1;
        *r.firstRecord = 5;
        *r.lastRecord = 6;
        Answer(block, 0);
    });
    PlacedFrameContent content;
    ASSERT_EQ(GetPlacedFrameContent(fItem, content), 0);
    EXPECT_EQ(asked, fItem);
    EXPECT_EQ(content.name, "gull.png");
    EXPECT_EQ(content.contentClass, 0x5E05);
    // The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(content.contentBounds, (PMRect{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<double>(content.transform, content.transform + 4), (std::vector<double>{10, 11, 12, 13}));
    // The double set the placement flag to 0, which must arrive as false.
    EXPECT_FALSE(content.firstPlacement);
    bool passThru = false;
    EXPECT_EQ(QueryPassThruImage(fItem, passThru), 0);
    EXPECT_TRUE(passThru);
    PageRecordInfo info;
    ASSERT_EQ(GetPageRecordInfo(fItem, 9, info), 0);
    EXPECT_EQ(askedPage, 9);
    EXPECT_EQ(info.pageSet, 2);
    EXPECT_EQ(info.pageInSet, 1);
    EXPECT_EQ(info.firstRecord, 5);
    EXPECT_EQ(info.lastRecord, 6);
}

// The double answers -1 and leaves the slots as the sender prepared them. The helper must pass the
// error on without reading the slots or freeing a name it never received.
TEST_F(PageItemRequestsTest, AFrameWithoutARecordKeepsTheContentAndFreesNothingItWasNotGiven)
{
    BusDouble merge(kMergeModuleInterface);
    merge.OnSelector(LumenfieldSelector::kGetPlacedFrameContent, [](ModuleRequestBlock& block) { Answer(block, -1); });
    PlacedFrameContent content;
    content.name = "kept";
    EXPECT_EQ(GetPlacedFrameContent(fItem, content), -1);
    EXPECT_EQ(content.name, "kept");
}

// Asks twice, once for both answers and once for neither, where the helper has to cope with null
// outs.
TEST_F(PageItemRequestsTest, TheOptimizersPathAndRectanglesAreTakenOver)
{
    BusDouble optimizer(kOptimizerModuleInterface);
    optimizer.OnSelector(OptimizerSelector::kReadOptimizedItemData, [](ModuleRequestBlock& block) {
        const auto asked = ReadOptimizedItemDataRequest::Decode(block.argumentArea);
        // The slots are optional, so the double fills only those the caller asked for. The path is
        // allocated with MemNewPtr here, not with malloc as in the main merge plug-in's answer,
        // and its 11 bytes include the terminator.
        if (asked.path) {
            *asked.path = MemNewPtr(11);
            std::memcpy(*asked.path, "/run/O.eps", 11);
        }
        // The rectangles are added straight to a vector the sender provides, so there is no block
        // to free for them.
        if (asked.rectangles) asked.rectangles->push_back({0, 0, 10, 20});
        Answer(block, 0);
    });
    std::string path;
    std::vector<PMRect> rectangles;
    EXPECT_EQ(QueryOptimizerItemData(fItem, &path, &rectangles), 0);
    EXPECT_EQ(path, "/run/O.eps");
    // Has to stop the test on a wrong count, as the next line reads the first element.
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0], (PMRect{0, 0, 10, 20}));
    // With nothing asked for, the call still goes out and returns the optimizer's result.
    EXPECT_EQ(QueryOptimizerItemData(fItem, nullptr, nullptr), 0);
}

}  // namespace

}  // namespace PageItemRequestsTestFile
