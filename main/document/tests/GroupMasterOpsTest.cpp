// Dissolving groups, page rules, and detaching pages from their masters.
#include "main/document/GroupMasterOps.h"

#include <gtest/gtest.h>


#include "host/doc/HostUIDList.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/ISpread.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/PageInfo.h"
#include "main/document/tests/DocumentOpsTestSupport.h"

namespace GroupMasterOpsTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

// Tests dissolving groups, asking which pages have rules, and cutting pages loose from their
// master spreads. Each test builds its own document, runs the operations and checks what they
// answer, which objects still exist or which items lie on a page. Rules come from sPageRules, a
// shared table that a test fills before asking, and MarkVariable makes an item count as variable.
// Detaching has to respect the rules, the lock on a layer and the flags on master items, so its
// tests set these up first.
class GroupMasterOpsTest : public DocumentOpsTest {
protected:
    static std::vector<UID> ItemsOnPage(const DocumentBuilder& b, int32_t page)
    {
        // Only position 0 of the spread is read below, so items on a later page of the same spread
        // would not be seen.
        InterfacePtr<ISpread> spread(b.Spread(page), IID_ISPREAD);
        UIDList items(b.DB());
        spread->GetItemsOnPage(0, items);
        return items.UIDs();
    }
};

TEST_F(GroupMasterOpsTest, ListHasGroupEmptiesTheList)
{
    DocumentBuilder b;
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef c = b.Frame(b.Page(0), {20, 0, 30, 10});
    UIDList plain(b.DB(), {a.GetUID()});
    // The call empties the list whatever the answer, so a caller who still needs the items has to
    // keep a copy.
    EXPECT_EQ(ListHasGroup(plain), 0);
    EXPECT_TRUE(plain.IsEmpty());
    const UIDRef group = b.Group({c});
    // The group comes second, after a plain frame, so looking at the first item alone would give
    // the wrong answer.
    UIDList withGroup(b.DB(), {a.GetUID(), group.GetUID()});
    EXPECT_EQ(ListHasGroup(withGroup), 1);
    EXPECT_TRUE(withGroup.IsEmpty());
}

TEST_F(GroupMasterOpsTest, UngroupAllDissolvesNestedGroups)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef inner = b.Group({frame});
    const UIDRef outer = b.Group({inner});
    // Only the outer group is listed. The inner one comes free when the outer is dissolved and has
    // to be dissolved as well, which leaves the bare frame on the page.
    UIDList list(b.DB(), {outer.GetUID()});
    UngroupAll(list);
    EXPECT_EQ(ItemsOnPage(b, 0), std::vector<UID>{frame.GetUID()});
    EXPECT_FALSE(outer.ExistsInDB());
    EXPECT_FALSE(inner.ExistsInDB());
}

TEST_F(GroupMasterOpsTest, VariableGroupsAreDissolvedUnlessTheyLieOverAVariableItem)
{
    DocumentBuilder b;
    // A variable group alone, and a variable group over a variable frame.
    const UIDRef a = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef c = b.Frame(b.Page(0), {20, 0, 30, 10});
    const UIDRef alone = b.Group({a, c});
    // The frame spans 100 to 200 and the members of the group run from 110 to 140, so the group
    // lies wholly within the frame.
    const UIDRef under = b.Frame(b.Page(0), {100, 100, 200, 200});
    const UIDRef d = b.Frame(b.Page(0), {110, 110, 120, 120});
    const UIDRef e = b.Frame(b.Page(0), {130, 130, 140, 140});
    const UIDRef over = b.Group({d, e});
    // A variable group inside a plain group stays inside it; a nested variable group is freed once its outer
    // variable group goes, and goes too.
    const UIDRef f = b.Frame(b.Page(0), {300, 300, 310, 310});
    const UIDRef g = b.Frame(b.Page(0), {320, 300, 330, 310});
    const UIDRef nestedInner = b.Group({f});
    const UIDRef nestedOuter = b.Group({nestedInner, g});
    // A variable group alone that the host lists as its own stays.
    const UIDRef h = b.Frame(b.Page(0), {400, 400, 410, 410});
    const UIDRef hostOwn = b.Group({h});
    HostUIDList::Set(b.DB(), {hostOwn.GetUID()});
    // The groups and the frame beneath one of them are marked, their member frames are not; a
    // group therefore counts as variable through its own mark.
    for (const UIDRef& item : {alone, under, over, nestedInner, nestedOuter, hostOwn}) MarkVariable(item);

    UIDList onPage(b.DB(), ItemsOnPage(b, 0));
    // The overlap check takes a position in the list and not a UID, so the position is looked up
    // first.
    const int32_t overIndex = onPage.Location(over.GetUID());
    EXPECT_EQ(GroupOverlapsOtherItem(onPage, overIndex), 1);
    EXPECT_EQ(GroupOverlapsOtherItem(onPage, onPage.Location(alone.GetUID())), 0);
    EXPECT_EQ(GroupOverlapsOtherItem(onPage, onPage.Location(under.GetUID())), 0) << "no group";

    UngroupVariableGroups(b.Document());
    EXPECT_FALSE(alone.ExistsInDB());
    EXPECT_TRUE(over.ExistsInDB());
    EXPECT_TRUE(hostOwn.ExistsInDB()) << "the host's own group";
    EXPECT_FALSE(nestedOuter.ExistsInDB());
    EXPECT_FALSE(nestedInner.ExistsInDB());
    // Read again after the call, because dissolving changes what lies directly on the page: a, c,
    // f and g are now loose items there.
    const std::vector<UID> items = ItemsOnPage(b, 0);
    for (const UIDRef& loose : {a, c, f, g}) {
        EXPECT_NE(std::find(items.begin(), items.end(), loose.GetUID()), items.end()) << loose.GetUID();
    }
}

TEST_F(GroupMasterOpsTest, PageRulesByActionCode)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    // The table counts pages from 1 and the calls below count from 0, so entry 2 is page index 1.
    sPageRules = {{1, {kRuleApplyParentPage}}, {2, {kRuleHideLayer, 99}}, {3, {}}};
    struct Case {
        int32_t page;
        int16_t parent, layer, any;
    };
    // Page 0 has the parent page action, page 1 the layer action with 99 beside it. Page 2 has an
    // entry without actions, which matches neither of the two questions but still counts as a
    // rule, hence the 1 in the last column.
    const Case cases[] = {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(PageHasParentPageRule(b.Document(), c.page), c.parent);
        EXPECT_EQ(PageHasLayerRule(b.Document(), c.page), c.layer);
        EXPECT_EQ(PageHasRuleAction(b.Document(), c.page, nullptr), c.any);
        // An empty list of actions asks the same as a null pointer: whether the page has a rule at
        // all.
        const std::vector<int32_t> none;
        EXPECT_EQ(PageHasRuleAction(b.Document(), c.page, &none), c.any);
    }
    // Without the rules companion no page has a rule.
    GetGroupMasterOpsState().pageRuleQuery = nullptr;
    EXPECT_EQ(PageHasRuleAction(b.Document(), 0, nullptr), 0);
}

TEST_F(GroupMasterOpsTest, PagesWithoutAParentPageRuleAreDetachedFromTheirMasters)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    // Sits on the master only, so an item that turns up on a page later was put there by the
    // detaching.
    b.Frame(b.MasterPage(0, 0), {10, 10, 20, 20});
    const UIDRef layer = b.Layer("Layer 1");
    // The layer starts out locked, so the detaching has to manage with that and leave the lock in
    // place, which the last check confirms.
    ASSERT_EQ(LayoutCmdUtils::SetLayer(layer, PMString(), -1, 1, -1), kSuccess);
    // Entry 2 is page index 1, so the first page has no rule and is the one to be detached.
    sPageRules = {{2, {kRuleApplyParentPage}}};

    // A preview leaves the pages as they are.
    EXPECT_EQ(DetachPagesFromMasters(b.Document(), MergeResult::kPreview), kSuccess);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(0)), b.Master(0).GetUID());

    EXPECT_EQ(DetachPagesFromMasters(b.Document(), MergeResultFromNumber(0)), kSuccess);
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(0)), kInvalidUID);
    EXPECT_EQ(ItemsOnPage(b, 0).size(), 1u) << "the master item is on the page now";
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(1)), b.Master(0).GetUID()) << "the rule keeps its master";
    // Still empty: while the master stays applied, its item belongs to the master and is not among
    // the page's own items.
    EXPECT_TRUE(ItemsOnPage(b, 1).empty());
    EXPECT_TRUE(InterfacePtr<IDocumentLayer>(layer, IID_IDOCUMENTLAYER)->IsLocked()) << "locked again";
}

TEST_F(GroupMasterOpsTest, MasterItemsKeptFromOverridesAreFreedAndDetachedWithTheRest)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const UIDRef kept = b.Frame(b.MasterPage(0, 0), {10, 10, 20, 20});
    const UIDRef free = b.Frame(b.MasterPage(0, 0), {30, 10, 40, 20});
    // One master item is flagged and the other is not, so the overrides show which of the two was
    // passed over.
    InterfacePtr<IMasterOverride>(kept, IID_IMASTEROVERRIDE)->SetKeptFromOverride(true);

    // Overriding alone leaves the kept item on its master.
    UIDList made(b.DB());
    // Done on page index 1, which leaves page 0 without overrides for the detaching further down.
    ASSERT_EQ(LayoutCmdUtils::OverrideMasterItems(UIDList(b.Page(1)), &made), kSuccess);
    ASSERT_EQ(made.Length(), 1);
    // An override knows the master item it came from, and that link identifies the single new item
    // as the one made from the unflagged frame.
    EXPECT_EQ(InterfacePtr<IMasterOverride>(made.GetRef(0), IID_IMASTEROVERRIDE)->GetMasterItemUID(), free.GetUID());

    ClearMasterItemFlags(b.Document());
    for (const UIDRef& item : {kept, free}) EXPECT_FALSE(InterfacePtr<IMasterOverride>(item, IID_IMASTEROVERRIDE)->IsKeptFromOverride());

    // A page detached from its master keeps both master items, also when one of them was kept from overrides.
    InterfacePtr<IMasterOverride>(kept, IID_IMASTEROVERRIDE)->SetKeptFromOverride(true);
    // The flag was set again just before, so the detaching has to get past it by itself; otherwise
    // this frame would be missing from the page, as it was from the overrides above.
    EXPECT_EQ(DetachPagesFromMasters(b.Document(), MergeResultFromNumber(0)), kSuccess);
    // A set, so the order of the items on the page does not matter. The link to the master item
    // can still be read after the page has lost its master.
    std::set<UID> overridden;
    for (UID item : ItemsOnPage(b, 0)) {
        overridden.insert(InterfacePtr<IMasterOverride>(UIDRef(b.DB(), item), IID_IMASTEROVERRIDE)->GetMasterItemUID());
    }
    EXPECT_EQ(overridden, (std::set<UID>{kept.GetUID(), free.GetUID()}));
    EXPECT_EQ(MasterSpreadUtils::GetAppliedMaster(b.Page(0)), kInvalidUID);
}

}  // namespace

}  // namespace GroupMasterOpsTestFile
