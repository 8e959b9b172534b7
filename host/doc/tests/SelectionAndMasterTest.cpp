// The layout selection and the suites that work on it, and the questions about master spreads.
#include "host/doc/ISelectionManager.h"

#include <gtest/gtest.h>

#include "host/doc/IDataBase.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/DocumentBuilder.h"

namespace SelectionAndMasterTestFile {

namespace {

// A plug-in's concrete layout suite: it counts the selected items it is given.
constexpr uint32_t kPrefix = 0x7E3000;
constexpr InterfaceID IID_ICOUNTSUITE{kPrefix + 1};
constexpr ImplementationID kCountSuiteImpl{kPrefix + 2};

class ICountSuite : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ICOUNTSUITE;
    virtual int32_t CountSelected() const = 0;
};

// The suite keeps no list of its own. It asks its own boss for the layout target at each call, so
// the count follows the target. A result of -1 means that the boss has no target, which 0 for an
// empty one would hide.
class CountSuite : public CPMUnknown<ICountSuite> {
public:
    explicit CountSuite(IPMUnknown* boss) : CPMUnknown(boss) {}
    int32_t CountSelected() const override
    {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetUIDList().Length() : -1;
    }
};
// Ties the class to the implementation number that the add-in table below names. Both must use the
// same number, or the host can't find the class for the interface.
CREATE_PMINTERFACE(CountSuite, kCountSuiteImpl.Get())

constexpr InterfaceEntry kSuiteAddIns[] = {{IID_ICOUNTSUITE, kCountSuiteImpl}};
// The plug-in defines no boss of its own here: it adds its interface to the layout suite boss,
// which is how the selection manager can hand out a suite it knows nothing about.
constexpr AddInDeclaration kAddIns[] = {{kLayoutSuiteBoss, kSuiteAddIns}};
const PlugInResources kResources{PluginID(kPrefix), "SuiteTestPlugIn", "1.0", {}, kAddIns, {}};
PlugInShell gPlugIn(kResources);

class SelectionAndMasterTest : public DocumentFixture {
protected:
    // The host gets only a pointer, so the plug-in lives at namespace scope and outlasts each
    // test's host.
    void ConfigureHost(HostOptions& options) override { options.linkedPlugIns.push_back(&gPlugIn); }
    ISelectionManager* Selection() const
    {
        InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
        return selection.get();
    }
};

TEST_F(SelectionAndMasterTest, SuitesWorkOnTheItemsThatAreSelectedAndStillThere)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 10, 10});
    const UIDRef second = b.Frame(b.Page(0), {20, 0, 30, 10});
    EXPECT_EQ(Selection()->QueryConcreteSuite(IID_ICOUNTSUITE), nullptr);  // nothing selected
    // A page is no page item: it is left out.
    Selection()->SelectItems(UIDList(b.DB(), {first.GetUID(), second.GetUID(), b.Page(0).GetUID()}));
    // The cast holds because the suite is asked for by the interface's own ID; the ID and the type
    // in the cast must be changed together.
    InterfacePtr<ICountSuite> suite(static_cast<ICountSuite*>(Selection()->QueryConcreteSuite(ICountSuite::kDefaultIID)));
    ASSERT_TRUE(suite);
    EXPECT_EQ(suite->CountSelected(), 2);
    ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(second)), kSuccess);
    // Nobody selects anew after the deletion: the selection itself must leave out items that no
    // longer exist.
    EXPECT_EQ(Selection()->GetLayoutSelection().UIDs(), std::vector<UID>{first.GetUID()});
    // Items of another document replace the selection; closing that document empties it.
    DocumentBuilder other;
    const UIDRef elsewhere = other.Frame(other.Page(0), {0, 0, 1, 1});
    // Even with true as the second argument the first document's items don't stay, as a selection
    // holds items of one document at a time.
    Selection()->SelectItems(UIDList(elsewhere), true);
    EXPECT_EQ(Selection()->GetLayoutSelection().UIDs(), std::vector<UID>{elsewhere.GetUID()});
    ASSERT_EQ(Files()->Close(other.Document()), kSuccess);
    EXPECT_TRUE(Selection()->GetLayoutSelection().IsEmpty());
    EXPECT_EQ(Selection()->QueryConcreteSuite(IID_ICOUNTSUITE), nullptr);
}

TEST_F(SelectionAndMasterTest, MastersStandBehindThePagesOfMastersBasedOnThem)
{
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder b(setup);
    const UID a = b.Master(0).GetUID();
    UIDRef bMaster, cMaster;
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(b.Document(), "B-Master", "B", 1, a, &bMaster), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::NewMasterSpread(b.Document(), "C-Master", "C", 1, kInvalidUID, &cMaster), kSuccess);
    // After these calls page 0 still has master A, page 1 has B, which is based on A, and page 2
    // has none. C is applied to no page.
    ASSERT_EQ(LayoutCmdUtils::ApplyMaster(UIDList(b.Page(1)), bMaster.GetUID()), kSuccess);
    ASSERT_EQ(LayoutCmdUtils::ApplyMaster(UIDList(b.Page(2)), kInvalidUID), kSuccess);
    EXPECT_EQ(MasterSpreadUtils::GetMasterSpreads(b.DB()), (std::vector<UID>{a, bMaster.GetUID(), cMaster.GetUID()}));
    EXPECT_TRUE(MasterSpreadUtils::IsBasedOn(b.DB(), bMaster.GetUID(), a));
    // Being based on a master runs one way only, from B to A.
    EXPECT_FALSE(MasterSpreadUtils::IsBasedOn(b.DB(), a, bMaster.GetUID()));
    EXPECT_TRUE(MasterSpreadUtils::AppliesTo(b.DB(), a, b.Page(1).GetUID()));  // through B
    EXPECT_FALSE(MasterSpreadUtils::AppliesTo(b.DB(), cMaster.GetUID(), b.Page(0).GetUID()));
    EXPECT_FALSE(MasterSpreadUtils::AppliesTo(b.DB(), a, b.Page(2).GetUID()));
    // Only pages that have a listed master applied directly are counted. A alone gives 1, for page
    // 0, although AppliesTo also finds A behind page 1; with B in the list page 1 is counted too,
    // which gives 2.
    EXPECT_EQ(MasterSpreadUtils::CountPagesUsing(b.DB(), {a}), 1);
    EXPECT_EQ(MasterSpreadUtils::CountPagesUsing(b.DB(), {a, bMaster.GetUID()}), 2);
    EXPECT_EQ(MasterSpreadUtils::CountPagesUsing(b.DB(), {cMaster.GetUID()}), 0);
}

}  // namespace

}  // namespace SelectionAndMasterTestFile
