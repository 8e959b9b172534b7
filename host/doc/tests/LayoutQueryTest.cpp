// Where things lie: owner pages of items (the page they overlap most, none on the pasteboard), the items on a
// page layer by layer, page names and master pages, and coordinates up the hierarchy.
#include "host/doc/LayoutUtils.h"

#include <gtest/gtest.h>

#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/DocumentBuilder.h"

namespace LayoutQueryTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Builds small documents through DocumentBuilder and checks what LayoutUtils, ISpread, IPageList
// and TransformUtils answer about them. Three tests share the facing-pages setup, so a frame's x
// position alone decides between page 1, page 2 and the pasteboard. The last one uses a default
// document and moves a group to see its member follow. Frames are given in the coordinates of the
// page passed to the builder, while most expected bounds are in spread coordinates.
class LayoutQueryTest : public DocumentFixture {};

// A facing-pages spread: page 1 from x 0 to 612, page 2 from 612 to 1224.
DocumentSetup Facing()
{
    // Three pages at two per spread fill the first spread and leave page index 2 alone on a second
    // one, which the page name and pasteboard tests rely on.
    DocumentSetup setup;
    setup.pageCount = 3;
    setup.pagesPerSpread = 2;
    return setup;
}

TEST_F(LayoutQueryTest, AnItemLiesOnThePageItOverlapsMost)
{
    DocumentBuilder b(Facing());
    struct Case {
        const char* why;
        PMRect boundsOnFirstPage;
        int32_t ownerPage;  // index in the document, -1 for the pasteboard
    };
    // The frame from 600 to 700 has 12 points on page 1 and 88 on page 2, so page 2 owns it. From
    // 562 to 662 it has 50 on each, and the tie goes to the earlier page. The line at 612 has no
    // width and so no area of overlap, yet it still needs an owner.
    const Case cases[] = {
        {"inside the first page", {10, 10, 20, 20}, 0},
        {"mostly on the second page", {600, 10, 700, 20}, 1},
        {"half on each: the first", {562, 10, 662, 20}, 0},
        {"a line on the pages' common edge", {612, 10, 612, 20}, 0},
        {"beside the spread", {-200, 10, -100, 20}, -1},
        {"below the pages", {10, 800, 20, 900}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Frames from earlier cases stay in the document; each answer depends on the frame's own
        // bounds, so they don't disturb one another.
        const UIDRef frame = b.Frame(b.Page(0), c.boundsOnFirstPage);
        const UID want = c.ownerPage < 0 ? kInvalidUID : b.Page(c.ownerPage).GetUID();
        EXPECT_EQ(LayoutUtils::GetOwnerPageUID(frame), want);
    }
}

TEST_F(LayoutQueryTest, ItemsOnAPageComeLayerByLayerAndGroupsCountAsOne)
{
    DocumentBuilder b(Facing());
    b.AddLayer("Top");
    // Made before the other frames but on the upper layer, so its last place in the list below
    // can't come from creation order.
    const UIDRef top = b.Frame(b.Page(1), {0, 0, 10, 10}, FrameType::kGraphicFrame, "Top");
    const UIDRef back = b.Frame(b.Page(1), {20, 0, 30, 10}, FrameType::kGraphicFrame, "Layer 1");
    const UIDRef member = b.Frame(b.Page(1), {40, 0, 50, 10}, FrameType::kGraphicFrame, "Layer 1");
    const UIDRef other = b.Frame(b.Page(1), {60, 0, 70, 10}, FrameType::kGraphicFrame, "Layer 1");
    const UIDRef group = b.Group({member, other});
    // Ends at x -250, left of page 1, so it belongs to the pasteboard although page 0 was passed
    // to the builder.
    const UIDRef loose = b.Frame(b.Page(0), {-300, 0, -250, 10});
    InterfacePtr<ISpread> spread(b.Spread(0), IID_ISPREAD);
    UIDList items;
    // With true as the last argument the page itself leads the list, then the items from the back
    // layer to the front; the group stands for both its members.
    spread->GetItemsOnPage(1, items, true);
    EXPECT_EQ(items.UIDs(), (std::vector<UID>{b.Page(1).GetUID(), back.GetUID(), group.GetUID(), top.GetUID()}));
    // The same list is passed again while it still holds four UIDs, so the call must replace its
    // content rather than append.
    spread->GetItemsOnPage(0, items);
    EXPECT_TRUE(items.IsEmpty());
    spread->GetItemsOnPasteboard(items);
    EXPECT_EQ(items.UIDs(), std::vector<UID>{loose.GetUID()});
    EXPECT_EQ(LayoutUtils::GetOutermostItem(member), group.GetUID());
    // A column of a text frame lies where its frame lies, and is no page item of its own.
    const UIDRef text = b.Frame(b.Page(1), {100, 100, 200, 200}, FrameType::kTextFrame);
    // The frame's text content UID leads to an object in the hierarchy whose first child is the
    // column.
    InterfacePtr<IHierarchy> holder(b.DB(), InterfacePtr<IGraphicFrameData>(text, IID_IGRAPHICFRAMEDATA)->GetTextContentUID(), IID_IHIERARCHY);
    const UIDRef column(b.DB(), holder->GetChildUID(0));
    EXPECT_EQ(LayoutUtils::GetOutermostItem(column), text.GetUID());
    EXPECT_EQ(LayoutUtils::GetOwnerPageUID(column), b.Page(1).GetUID());
    EXPECT_FALSE(LayoutUtils::IsPageItem(column));
    EXPECT_TRUE(LayoutUtils::IsPageItem(text));
    EXPECT_EQ(LayoutUtils::GetDocumentLayerUID(top), b.Layer("Top").GetUID());
}

TEST_F(LayoutQueryTest, PagesHaveNamesAndMasterPagesAreTold)
{
    DocumentBuilder b(Facing());
    InterfacePtr<IPageList> pages(b.Document(), IID_IPAGELIST);
    ASSERT_EQ(pages->GetPageCount(), 3);
    EXPECT_EQ(pages->GetPageString(b.Page(2).GetUID()).GetUTF8String(), "3");
    EXPECT_EQ(pages->GetPageString(b.MasterPage(0, 1).GetUID()).GetUTF8String(), "A2");
    // Master pages have no index among the document's pages, though they do have a name.
    EXPECT_EQ(pages->GetPageIndex(b.MasterPage(0, 0).GetUID()), -1);
    EXPECT_TRUE(LayoutUtils::IsMasterPage(b.DB(), b.MasterPage(0, 0).GetUID()));
    EXPECT_FALSE(LayoutUtils::IsMasterPage(b.DB(), b.Page(0).GetUID()));
    // The second spread lies below the first on the pasteboard; its page 3 starts at its own origin.
    EXPECT_EQ(TransformUtils::GetPasteboardBounds(b.Page(2)), (PMRect{0, 828, 612, 1620}));  // 792 + 36 between
    EXPECT_EQ(TransformUtils::GetSpreadBounds(b.Page(1)), (PMRect{612, 0, 1224, 792}));
}

TEST_F(LayoutQueryTest, CoordinatesComposeThroughGroups)
{
    DocumentBuilder b;
    const UIDRef inner = b.Frame(b.Page(0), {10, 10, 20, 30});
    const UIDRef group = b.Group({inner});
    // Grouping must not move the member; this is the starting point for the shift below.
    ASSERT_EQ(TransformUtils::GetSpreadBounds(inner), (PMRect{10, 10, 20, 30}));
    InterfacePtr<IGeometry> geometry(group, IID_IGEOMETRY);
    // Only the group's matrix changes. The member's corner (10, 10) becomes (110, 210) on the
    // spread, while its bounds within the group stay as they were.
    geometry->SetInnerToParentMatrix(PMMatrix::Translation(100, 200));
    EXPECT_EQ(TransformUtils::GetSpreadBounds(inner), (PMRect{110, 210, 120, 230}));
    EXPECT_EQ(TransformUtils::GetParentBounds(inner), (PMRect{10, 10, 20, 30}));
    EXPECT_EQ(TransformUtils::GetSpreadBounds(group), (PMRect{110, 210, 120, 230}));
}

}  // namespace

}  // namespace LayoutQueryTestFile
