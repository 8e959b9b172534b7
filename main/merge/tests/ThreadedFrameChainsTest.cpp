// Chains of threaded text frames kept across a build through chain keys: marked chain by chain, found by their
// keys, threaded again after the pages were copied, and marked afresh.
#include "main/merge/ThreadedFrameChains.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/text/TextUtils.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/StoryText.h"
#include "main/document/tests/StoryTestSupport.h"

namespace ThreadedFrameChainsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class ThreadedFrameChainsTest : public StoryDocumentTest {
protected:
    // The chain key as "chain,position", "-" without one.
    std::string Key(const UIDRef& frame)
    {
        const std::string entry = Entry(frame, kMainPageItemKind, "rozK");
        if (entry.size() != 8) return entry;
        int32_t chain = 0, position = 0;
        std::memcpy(&chain, entry.data(), 4);
        std::memcpy(&position, entry.data() + 4, 4);
        return std::to_string(chain) + "," + std::to_string(position);
    }
};

TEST_F(ThreadedFrameChainsTest, ChainsOfThreadedFramesAreMarkedAndThreadedAgain)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    // Chain 0 runs over two spreads; chain 1 is two frames on the second page; a lone frame is in no chain.
    const UIDRef a0 = b.Frame(b.Page(0), {36, 36, 100, 100}, FrameType::kTextFrame);
    const UIDRef a1 = b.Frame(b.Page(0), {136, 36, 200, 100}, FrameType::kTextFrame);
    const UIDRef a2 = b.Frame(b.Page(1), {36, 36, 100, 100}, FrameType::kTextFrame);
    const UIDRef b0 = b.Frame(b.Page(1), {136, 36, 200, 100}, FrameType::kTextFrame);
    const UIDRef b1 = b.Frame(b.Page(1), {236, 36, 300, 100}, FrameType::kTextFrame);
    const UIDRef lone = b.Frame(b.Page(1), {336, 36, 400, 100}, FrameType::kTextFrame);
    StoryIn(b, u"A", {a0, a1, a2});
    StoryIn(b, u"B", {b0, b1});
    StoryIn(b, u"L", {lone});

    MarkThreadedFrameChains(b.Document());
    EXPECT_EQ(Key(a0), "0,0");
    EXPECT_EQ(Key(a1), "0,1");
    EXPECT_EQ(Key(a2), "0,2");
    EXPECT_EQ(Key(b0), "1,0");
    EXPECT_EQ(Key(b1), "1,1");
    EXPECT_EQ(Key(lone), "-");

    UIDList list(b.DB());
    for (const UIDRef& frame : {lone, b1, a2, b0}) list.Append(frame.GetUID());
    EXPECT_EQ(FindItemByChainKey(list, 1, 0), 3);
    EXPECT_TRUE(list.IsEmpty());
    list.Append(a0.GetUID());
    EXPECT_EQ(FindItemByChainKey(list, 1, 0), -1);

    // The build copies the pages: each frame comes to run a story of its own.
    for (const UIDRef& frame : {a0, a1, a2, b0, b1}) StoryIn(b, u"copy", {frame});
    RestoreThreadedFrameChains(b.Document(), 0, 0);
    const UID storyA = TextUtils::StoryOfFrame(b.DB(), a0.GetUID());
    int32_t index = -1;
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), a2.GetUID(), &index), storyA);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(TextUtils::StoryOfFrame(b.DB(), b1.GetUID(), &index), TextUtils::StoryOfFrame(b.DB(), b0.GetUID()));
    EXPECT_EQ(index, 1);
    EXPECT_NE(TextUtils::StoryOfFrame(b.DB(), b0.GetUID()), storyA);

    // Marking again forgets the old keys; a chain whose second frame is gone stops at its first.
    for (const UIDRef& frame : {a0, a1, a2}) StoryIn(b, u"copy", {frame});
    ASSERT_EQ(SetFrameTagDataEntry(a1, kMainPageItemKind, FrameTagKey("rozK"), nullptr, 0, ProductMode::kMerge), 1);
    RestoreThreadedFrameChains(b.Document(), 0, 0);
    EXPECT_NE(TextUtils::StoryOfFrame(b.DB(), a1.GetUID()), TextUtils::StoryOfFrame(b.DB(), a0.GetUID()));
    EXPECT_NE(TextUtils::StoryOfFrame(b.DB(), a2.GetUID()), TextUtils::StoryOfFrame(b.DB(), a0.GetUID()));
    MarkThreadedFrameChains(b.Document());
    EXPECT_EQ(Key(a0), "-");
    EXPECT_EQ(Key(b0), "0,0");
}

}  // namespace

}  // namespace ThreadedFrameChainsTestFile
