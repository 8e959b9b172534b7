// Items anchored in text lie where their anchor does: their page is the page of the text frame that shows the
// anchor (through nested anchors and through tables), the collections list them before the columns of that
// frame, and their outermost item is the frame that holds them.
#include <gtest/gtest.h>

#include <vector>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace AnchoredItemsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class AnchoredItemsTest : public DocumentOpsTest {
protected:
    static UIDRef StoryIn(const DocumentBuilder& b, const char* text, const UIDRef& frame)
    {
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        return story;
    }
    static UID ColumnOf(const UIDRef& textFrame)
    {
        InterfacePtr<IGraphicFrameData> data(textFrame, IID_IGRAPHICFRAMEDATA);
        InterfacePtr<IHierarchy> holder(UIDRef(textFrame.GetDataBase(), data->GetTextContentUID()), IID_IHIERARCHY);
        return holder->GetChildUID(0);
    }
    static int32_t PageIndexOf(UIDRef& item)
    {
        int32_t page = 99;
        GetPageInfoOfItem(item, PageInfoOut{&page});
        return page;
    }
};

TEST_F(AnchoredItemsTest, AnAnchoredItemLiesOnThePageOfTheFrameShowingItsAnchor)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    setup.pagesPerSpread = 1;
    DocumentBuilder b(setup);
    // The body text on the second page; every other item waits on the first spread's pasteboard.
    const UIDRef body = b.Frame(b.Page(1), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef bodyStory = StoryIn(b, "Hello world, and more", body);
    const UIDRef picture = b.Frame(b.Page(0), {-300, 10, -200, 50});
    const UIDRef inset = b.Frame(b.Page(0), {-300, 100, -200, 200}, FrameType::kTextFrame);
    const UIDRef insetStory = StoryIn(b, "inner text", inset);
    const UIDRef deep = b.Frame(b.Page(0), {-300, 300, -250, 350});
    const UIDRef inCell = b.Frame(b.Page(0), {-300, 400, -250, 450});
    const UIDRef tiny = b.Frame(b.Page(0), {-100, 500, -95, 505}, FrameType::kTextFrame);
    const UIDRef tinyStory = StoryIn(b, "text that can never fit into so small a frame", tiny);
    const UIDRef overset = b.Frame(b.Page(0), {-300, 500, -250, 550});
    const UIDRef loose = b.Frame(b.Page(0), {-300, 600, -250, 650});

    ASSERT_EQ(TextCmdUtils::AnchorItem(bodyStory, 5, picture.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(bodyStory, 12, inset.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(insetStory, 2, deep.GetUID()), kSuccess);
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(bodyStory, 0, 1, 1, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_NE(model, nullptr);
    const UIDRef cellStory(b.DB(), model->GetCellAt(0, 0)->story);
    ASSERT_EQ(TextCmdUtils::AnchorItem(cellStory, 0, inCell.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(tinyStory, 30, overset.GetUID()), kSuccess);

    struct Case {
        const char* why;
        UIDRef item;
        int32_t page;
        UIDRef climbedTo;
    };
    const Case kCases[] = {
        {"anchored in the body text", picture, 1, body},
        {"anchored in a frame that is itself anchored in the body", deep, 1, body},
        {"anchored in a table cell of the body", inCell, 1, body},
        {"the body frame itself", body, 1, body},
        {"anchored in text that no frame shows: where it is", overset, -1, overset},
        {"anchored nowhere: where it is", loose, -1, loose},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        UIDRef item = c.item;
        EXPECT_EQ(PageIndexOf(item), c.page);
        EXPECT_EQ(item, c.climbedTo) << "the caller's reference names the item climbed to";
        UIDRef owner = c.item;
        GetOwnerPageOfItem(nullptr, owner);
        EXPECT_EQ(owner, c.climbedTo);
    }

    EXPECT_EQ(IsAnchoredItem(picture), 1);
    EXPECT_EQ(IsAnchoredItem(overset), 1) << "anchored, though no frame shows the anchor";
    EXPECT_EQ(IsAnchoredItem(body), 0);
    EXPECT_EQ(IsAnchoredItem(loose), 0);

    // The outermost item of an anchored item is the frame holding its anchor.
    UIDRef outermost;
    GetOutermostPageItem(outermost, picture);
    EXPECT_EQ(outermost, body);
    GetOutermostPageItem(outermost, deep);
    EXPECT_EQ(outermost, inset);

    // The body frame's members: the items anchored in its text, in text order and each with what it holds,
    // before the frame's column; tables are no page items.
    UIDList members(b.DB());
    CollectPageItemsDeep(body, members, 0);
    EXPECT_EQ(members.UIDs(), (std::vector<UID>{picture.GetUID(), deep.GetUID(), ColumnOf(inset), inset.GetUID(),
                                                ColumnOf(body), body.GetUID()}));

    // Once the anchor's text is gone the item lies where it is again.
    ASSERT_EQ(TextCmdUtils::DeleteText(bodyStory, 6, 1), kSuccess);  // the picture's anchor (after the table's)
    UIDRef item = picture;
    EXPECT_EQ(PageIndexOf(item), -1);
    EXPECT_EQ(IsAnchoredItem(picture), 0);
}

TEST_F(AnchoredItemsTest, ItemsAnchoredInEachOthersTextAreCollectedOnce)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {36, 36, 300, 300}, FrameType::kTextFrame);
    const UIDRef second = b.Frame(b.Page(0), {-300, 36, -100, 300}, FrameType::kTextFrame);
    const UIDRef firstStory = StoryIn(b, "one", first);
    const UIDRef secondStory = StoryIn(b, "two", second);
    ASSERT_EQ(TextCmdUtils::AnchorItem(firstStory, 1, second.GetUID()), kSuccess);
    ASSERT_EQ(TextCmdUtils::AnchorItem(secondStory, 1, first.GetUID()), kSuccess);
    UIDList members(b.DB());
    CollectPageItemsDeep(first, members, 0);
    EXPECT_EQ(members.UIDs(), (std::vector<UID>{ColumnOf(second), second.GetUID(), ColumnOf(first), first.GetUID()}));
    // Climbing stops before it would come back: from the first frame to the second, which lies off the page.
    UIDRef item = first;
    EXPECT_EQ(PageIndexOf(item), -1);
    EXPECT_EQ(item, second);
}

}  // namespace

}  // namespace AnchoredItemsTestFile
