// Collections over the page-item hierarchy: spline children, deep members, owning frames, outermost items.
#include "main/document/PageItemCollections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace PageItemCollectionsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Adds nothing to DocumentOpsTest beyond a suite name of its own. The tests build a small
// hierarchy and mostly compare whole UID lists, so the order of the items is part of what they
// fix.
class PageItemCollectionsTest : public DocumentOpsTest {};

// Goes from the text frame to its text content object, and takes that object's child as the
// column. Pass a text frame and the index of a column it has; neither is checked here.
UID ColumnOf(const UIDRef& textFrame, int32_t index)
{
    InterfacePtr<IGraphicFrameData> data(textFrame, IID_IGRAPHICFRAMEDATA);
    InterfacePtr<IHierarchy> holder(UIDRef(textFrame.GetDataBase(), data->GetTextContentUID()), IID_IHIERARCHY);
    return holder->GetChildUID(index);
}

TEST_F(PageItemCollectionsTest, ChildSplinesStopAtGroupsOrDescendIntoThem)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef c = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef d = b.Frame(b.Page(0), {40, 0, 50, 10});
    const UIDRef inner = b.Group({a, c});
    const UIDRef outer = b.Group({inner, d});
    UIDList flat(b.DB());
    // With 0 a nested group is one entry: inner is listed itself and its members are not.
    CollectChildSplines(outer, flat, 0);
    EXPECT_EQ(flat.UIDs(), (std::vector<UID>{inner.GetUID(), d.GetUID()}));
    UIDList deep(b.DB());
    // With 1 the nested group gives way to its members at the same place, so a and c come before d
    // and no group is listed.
    CollectChildSplines(outer, deep, 1);
    EXPECT_EQ(deep.UIDs(), (std::vector<UID>{a.GetUID(), c.GetUID(), d.GetUID()}));
}

TEST_F(PageItemCollectionsTest, DeepCollectionListsColumnsBeforeTheirFrameAndGroupsLast)
{
    DocumentBuilder b;
    // The last argument gives the frame two columns, which ColumnOf reaches as children 0 and 1.
    const UIDRef text = b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame, nullptr, 2);
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});
    const UIDRef group = b.Group({text, picture});
    struct Case {
        int16_t includeGroups;
        std::vector<UID> want;
    };
    // Children come before what holds them: both columns, then their text frame, then the picture
    // frame. The group passed in is itself a candidate: with 1 it follows its members, with 0 it
    // is left out.
    const Case cases[] = {
        {0, {ColumnOf(text, 0), ColumnOf(text, 1), text.GetUID(), picture.GetUID()}},
        {1, {ColumnOf(text, 0), ColumnOf(text, 1), text.GetUID(), picture.GetUID(), group.GetUID()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.includeGroups);
        UIDList list(b.DB());
        CollectPageItemsDeep(group, list, c.includeGroups);
        EXPECT_EQ(list.UIDs(), c.want);
    }
}

TEST_F(PageItemCollectionsTest, SelectionBecomesTheOwningFrames)
{
    DocumentBuilder b;
    const UIDRef text = b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame);
    const UIDRef frame = b.Frame(b.Page(0), {200, 0, 300, 100});
    const UIDRef path = b.Frame(b.Page(0), {400, 0, 500, 100}, FrameType::kPath);
    const UIDRef other = b.Frame(b.Page(0), {0, 200, 100, 300});
    const UIDRef group = b.Group({path, other});
    UIDList list(b.DB(), {ColumnOf(text, 0), frame.GetUID(), path.GetUID(), group.GetUID()});
    // Copied first, because the call rewrites its list in place and the second run needs the same
    // selection.
    UIDList keep = list;
    // The column is replaced by its text frame and the picture frame stays. The second argument
    // decides about the group: 0 drops it, 1 keeps it. The path goes in both runs.
    ReplaceItemsWithOwningFrames(list, 0);
    EXPECT_EQ(list.UIDs(), (std::vector<UID>{text.GetUID(), frame.GetUID()})) << "a loose path and a group go";
    ReplaceItemsWithOwningFrames(keep, 1);
    EXPECT_EQ(keep.UIDs(), (std::vector<UID>{text.GetUID(), frame.GetUID(), group.GetUID()}));
}

// The item that carries an item's data, for each kind of object the hierarchy holds.
TEST_F(PageItemCollectionsTest, TheDataItemOfAnItem)
{
    DocumentBuilder b;
    const UIDRef text = b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame, nullptr, 2);
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});
    const UIDRef group = b.Group({text, picture});
    InterfacePtr<IGraphicFrameData> data(text, IID_IGRAPHICFRAMEDATA);
    // The text content object stands between the text frame and its columns, so a column is two
    // steps below its frame and the holder is one.
    const UIDRef holder(b.DB(), data->GetTextContentUID());
    struct Case {
        const char* why;
        UIDRef item;
        UIDRef want;
    };
    // Frames and groups answer themselves, and the parts inside a text frame answer the frame.
    // Where no frame is found the input comes back, even for a UID that does not exist.
    const Case cases[] = {
        {"a picture frame is its own", picture, picture},
        {"a text frame is its own", text, text},
        {"a group is a page item", group, group},
        {"the second column of a text frame: the frame", UIDRef(b.DB(), ColumnOf(text, 1)), text},
        {"the holder of the columns: the frame above it", holder, text},
        {"a page has no frame above it: unchanged", b.Page(0), b.Page(0)},
        {"no such object: unchanged", UIDRef(b.DB(), 99999), UIDRef(b.DB(), 99999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        UIDRef result;
        // The function returns a reference to its first argument, so the addresses are compared,
        // not just the values.
        EXPECT_EQ(&ResolveDataItem(result, c.item), &result);
        EXPECT_EQ(result, c.want);
    }
}

TEST_F(PageItemCollectionsTest, OutermostItemAndTextColumnQueries)
{
    DocumentBuilder b;
    const UIDRef text = b.Frame(b.Page(0), {0, 0, 100, 100}, FrameType::kTextFrame);
    const UIDRef frame = b.Frame(b.Page(0), {200, 0, 300, 100});
    const UIDRef inner = b.Group({text, frame});
    const UIDRef lone = b.Frame(b.Page(0), {400, 0, 500, 100});
    const UIDRef outer = b.Group({inner, lone});
    const UIDRef column(b.DB(), ColumnOf(text, 0));
    struct Case {
        const char* why;
        UIDRef item;
        UIDRef want;
    };
    // The climb does not stop at the first group: the column leads through its frame and inner to
    // outer. A UID that does not exist gives an invalid reference, unlike ResolveDataItem, which
    // hands it back.
    const Case cases[] = {
        {"a column of a frame in nested groups", column, outer},
        {"a nested group", inner, outer},
        {"the page is its own answer", b.Page(0), b.Page(0)},
        {"no such object", UIDRef(b.DB(), 99999), UIDRef()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts as a reference to UID 1, so the invalid result of the last row must have been
        // written by the call.
        UIDRef out(b.DB(), 1);
        GetOutermostPageItem(out, c.item);
        EXPECT_EQ(out, c.want);
    }
    // The column is found two groups down. The first argument must be a group: the text frame is
    // refused although the column is its own.
    EXPECT_TRUE(GroupContainsTextColumn(outer, column.GetUID()));
    EXPECT_FALSE(GroupContainsTextColumn(outer, text.GetUID())) << "the frame is no column";
    EXPECT_FALSE(GroupContainsTextColumn(text, column.GetUID())) << "not a group";
    UIDRef owner;
    // 0 means that the text frame was found and written to owner; the picture frame gives 1.
    EXPECT_EQ(GetFrameTextRef(column, owner), 0);
    EXPECT_EQ(owner, text);
    EXPECT_EQ(GetFrameTextRef(frame, owner), 1);
    EXPECT_TRUE(IsSplineItem(frame));
    EXPECT_FALSE(IsSplineItem(inner));
    EXPECT_EQ(IsAnchoredItem(frame), 0);
}

}  // namespace

namespace {

TEST_F(PageItemCollectionsTest, FitFramesCountGroupMembersOneByOne)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const UIDRef fitted = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef fittedFixed = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef member = b.Frame(b.Page(1), {0, 0, 10, 10});
    const UIDRef other = b.Frame(b.Page(1), {20, 0, 30, 10});
    b.Group({member, other});
    b.Frame(b.Page(0), {-300, 0, -200, 10});  // on the pasteboard: on no page
    // The marks and the settings overlap only in part: fitted and member have both, fittedFixed
    // has settings alone and other has the mark alone.
    for (const UIDRef& item : {fitted, member, other}) MarkVariable(item);
    // Static, so that the lambda below can use it without a capture. It is filled in a separate
    // statement because a static's initialiser runs once, while the UIDs may differ when the test
    // is repeated.
    static std::vector<UID> withFit;
    withFit = {fitted.GetUID(), fittedFixed.GetUID(), member.GetUID()};
    EXPECT_EQ(CountVariableFitFrames(b.Document()), 0) << "no copy-fit reader";
    // The reader is supplied through the shared state; until it is set, the count above is 0
    // whatever the frames hold.
    GetPageItemCollectionsState().hasFitSettings = [](const UIDRef& item) {
        return std::find(withFit.begin(), withFit.end(), item.GetUID()) != withFit.end();
    };
    // Counts the frames with both mark and settings, fitted and member, so 2. The group counts
    // through its members: member is in, other has no settings and is not.
    EXPECT_EQ(CountVariableFitFrames(b.Document()), 2);
    EXPECT_EQ(CountFitFrames(b.Document()), 3) << "the fixed frame with settings counts too; the pasteboard does not";
}

TEST_F(PageItemCollectionsTest, FrameRuleActionsByCode)
{
    DocumentBuilder b;
    const UIDRef none = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef with29 = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef with16 = b.Frame(b.Page(0), {40, 0, 50, 10});
    const UIDRef unreadable = b.Frame(b.Page(0), {60, 0, 70, 10});
    // Static for the same reason as withFit: the query lambda has no capture.
    static UID s29, s16, sUnreadable;
    s29 = with29.GetUID();
    s16 = with16.GetUID();
    sUnreadable = unreadable.GetUID();
    // Stands in for the reader of rule tags. It empties codes first, so none remain from an
    // earlier frame, and its return value tells whether the tag could be read, which is separate
    // from having any codes.
    GetPageItemCollectionsState().frameRuleQuery = [](const UIDRef& frame, std::vector<int32_t>& codes) {
        codes.clear();
        if (frame.GetUID() == s29) codes = {3, 29};
        if (frame.GetUID() == s16) codes = {16};
        return frame.GetUID() != sUnreadable;
    };
    struct Case {
        const char* why;
        UIDRef frame;
        bool any, is29, is14To18;
    };
    // A readable tag is enough for FrameHasRuleAction, even with no codes. Code 29 comes second in
    // {3, 29}, so the search must go past the first code. 16 lies within 14 to 18, while 3 and 29
    // lie outside on either side. An unreadable tag answers false to all three.
    const Case cases[] = {
        {"a tag without actions", none, true, false, false},
        {"action 29", with29, true, true, false},
        {"action 16", with16, true, false, true},
        {"a tag that cannot be read", unreadable, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FrameHasRuleAction(c.frame, nullptr), c.any);
        EXPECT_EQ(FrameHasRuleAction29(c.frame), c.is29);
        EXPECT_EQ(FrameHasRuleAction14To18(c.frame), c.is14To18);
    }
}

}  // namespace

}  // namespace PageItemCollectionsTestFile
