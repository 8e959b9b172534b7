// The product modes' menus: a rebuild leaves exactly the new mode's entries and actions, the output entries
// follow the registered drivers, and a mode switch rebuilds them unless it is skipped.
#include "main/ui/ModeMenus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IMenuManager.h"
#include "host/ui/IPanelMgr.h"
#include "main/dialogs/VarLinkPanelModeLayout.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/WorkspaceSettings.h"
#include "main/plugin/IdleTask.h"
#include "main/ui/PopupHelpers.h"
#include "main/plugin/StartupShutdown.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace ModeMenusTestFile {

namespace {

const std::string kM = kMainMenuPath;
const std::string kP = kPanelMenuPath;

// The helpers are static and keep nothing themselves. What they read and change lives in the
// host's menu and action managers and in the merge preferences, so a test has to set the drivers
// before it rebuilds the menus.
class ModeMenusTest : public LumenfieldHostTest {
protected:
    // Every entry as "path|action@position", sorted, so two menu states compare as wholes.
    static std::multiset<std::string> AllEntries()
    {
        InterfacePtr<IMenuManager> menus(QueryMenuManager());
        // A multiset keeps duplicates, so an entry or separator added twice makes two states
        // differ, which a plain set would hide.
        std::multiset<std::string> all;
        for (const MenuEntry& e : menus->GetAllEntries()) {
            std::string position = std::to_string(e.position);
            // Trailing zeros are cut for readable failures: "12.500000" becomes "12.5", and
            // "12.000000" becomes "12." because the point itself stays.
            position.erase(position.find_last_not_of('0') + 1);
            all.insert(e.path.GetUTF8String() + "|" + std::to_string(e.actionID.Get()) + "@" + position);
        }
        return all;
    }
    // Returns the action IDs in the order the menu manager lists the entries. Separators count as
    // entries too, so they take a place in the expected lists.
    static std::vector<uint32_t> Actions(const std::string& menu)
    {
        InterfacePtr<IMenuManager> menus(QueryMenuManager());
        std::vector<uint32_t> actions;
        for (const MenuEntry& e : menus->GetMenuEntries(PMString(menu))) actions.push_back(e.actionID.Get());
        return actions;
    }
    // Asks the action manager and not the menus, because a rebuild has to remove a mode's actions
    // as well as the entries that show them.
    static bool Known(uint32_t action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions->IsValidAction(ActionID(action));
    }
    // Kind 0 marks a free entry, so the whole table is freed first and then filled from its start.
    // A pair with kind 0 in the middle leaves a gap on purpose. The list must fit into the table,
    // and the menus do not change until they are rebuilt.
    static void SetDrivers(std::vector<std::pair<int32_t, int32_t>> kindsAndSecondFields)
    {
        MergePrefsRecord& record = GetMergePrefs();
        for (OutputDriverEntry& entry : record.outputDrivers) entry.outputKind.Set(0);
        for (size_t i = 0; i < kindsAndSecondFields.size(); ++i) {
            record.outputDrivers[i].outputKind.Set(kindsAndSecondFields[i].first);
            record.outputDrivers[i].registeredValue1.Set(kindsAndSecondFields[i].second);
        }
    }
};

TEST_F(ModeMenusTest, ARoundTripThroughPricingLeavesExactlyTheMergeMenus)
{
    // With no drivers there are no output entries, so the snapshot depends on the mode alone.
    SetDrivers({});
    RebuildMenusForMode(ProductMode::kMerge);
    const std::multiset<std::string> merge = AllEntries();
    ASSERT_FALSE(merge.empty());
    // Hand-checked against the merge mode's table: M holds its two items, one separator and 0x1B9D03.
    EXPECT_EQ(Actions(kM), (std::vector<uint32_t>{0x1B9D00, 0x1B9D01, 0x1B9B13, 0x1B9D03}));
    EXPECT_TRUE(Known(0x1B9D00));
    EXPECT_FALSE(Known(0x1B9B11));

    RebuildMenusForMode(ProductMode::kPricing);
    // 0x1B9B13 stands in the main menu of both modes, which makes it the entry most easily left
    // behind or doubled by a switch.
    EXPECT_EQ(Actions(kM), (std::vector<uint32_t>{0x1B9B11, 0x1B9B12, 0x1B9B13, 0x1B9B14}));
    EXPECT_EQ(Actions(kP), (std::vector<uint32_t>{0x1B9B14, 0x1B9BB1, 0, 0x1B9BAC, 0x1B9BA8, 0x1B9BA9, 0x1B9BAA, 0x1B9BAB}));
    EXPECT_TRUE(Known(0x1B9B11));
    EXPECT_FALSE(Known(0x1B9D00)) << "the merge actions left with their entries";

    RebuildMenusForMode(ProductMode::kMerge);
    EXPECT_EQ(AllEntries(), merge) << "no pricing entry left, no separator twice";
    EXPECT_FALSE(Known(0x1B9B11));
    // The old entries must go even when the mode stays the same, otherwise the multiset would hold
    // them twice.
    RebuildMenusForMode(ProductMode::kMerge);
    EXPECT_EQ(AllEntries(), merge) << "rebuilding the same mode again";

    // The number 2 belongs to no mode. Such a rebuild must stop before it removes anything, or the
    // menus would end up empty.
    RebuildMenusForMode(ProductModeFromNumber(2));
    EXPECT_EQ(AllEntries(), merge) << "an unknown mode rebuilds nothing";
}

TEST_F(ModeMenusTest, ThePanelMenuHasOneOutputEntryPerRegisteredDriver)
{
    struct Case {
        const char* why;
        std::vector<std::pair<int32_t, int32_t>> drivers;
        std::vector<uint32_t> outputActions;  // in P's order, before the separator at 12
    };
    // Taken together the cases pair 11011 with 0x1B9D30, 11007 with 0x1B9D31, 11001 with 0x1B9D32
    // and 11003 with 0x1B9D33. The menu follows the entries' positions and not the order of the
    // driver table.
    const Case kCases[] = {
        {"PDF and PPML", {{11007, 0}, {11001, 0}}, {0x1B9D31, 0x1B9D32}},
        {"listed out of order: shown by position", {{11003, 0}, {11011, 0}}, {0x1B9D30, 0x1B9D33}},
        {"a kind no entry names", {{11010, 0}}, {}},
        {"a driver whose second field is set", {{11007, 1}, {11001, 0}}, {0x1B9D32}},
        {"the table ends at the first free entry", {{11007, 0}, {0, 0}, {11001, 0}}, {0x1B9D31}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetDrivers(c.drivers);
        RebuildMenusForMode(ProductMode::kMerge);
        std::vector<uint32_t> panel = Actions(kP);
        // The list is cut to the expected number of output entries, and the entry after them must
        // be 0x1B9B07. One output entry too many would therefore fail the second check: with two
        // drivers, index 2 has to be 0x1B9B07 already.
        panel.resize(c.outputActions.size());
        EXPECT_EQ(panel, c.outputActions);
        EXPECT_EQ(Actions(kP).at(c.outputActions.size()), 0x1B9B07u) << "then the merge mode's own entries";
    }
    // A driver registering later adds its entry at once; the pricing mode shows none.
    AddOutputKindMenuEntry(11011);
    // The last case left 0x1B9D31 as the only output entry, so 0x1B9D30 in front of it shows that
    // the new entry was placed by position and without a rebuild.
    EXPECT_EQ(Actions(kP).front(), 0x1B9D30u);
    RebuildMenusForMode(ProductMode::kPricing);
    // The range covers the four output actions. The driver table is still filled here, so it is
    // the mode that keeps them out.
    for (uint32_t action : Actions(kP)) EXPECT_TRUE(action < 0x1B9D30 || action > 0x1B9D33) << action;
}

// Name and number are both read back after the rebuild into variables that start out empty and 0,
// so the expected values can only come from the workspace setting.
TEST_F(ModeMenusTest, TheCurrentShortcutSetIsKeptOverARebuild)
{
    SetWorkspaceNamedSetting(PMString("Mine"), 4);
    RebuildMenusForMode(ProductMode::kPricing);
    PMString name;
    int32_t number = 0;
    GetWorkspaceNamedSetting(name, number);
    EXPECT_EQ(name.GetUTF8String(), "Mine");
    EXPECT_EQ(number, 4);
}

class ModeSwitchMenusTest : public ModeMenusTest {
protected:
    // Undoes the start-up that the tests run in their own bodies, before the base fixture takes
    // down the host. It also runs when an ASSERT has ended a test early.
    void TearDown() override
    {
        UninstallLumenfieldIdleTask();
        RunEngineShutdown();
        ModeMenusTest::TearDown();
    }
};

TEST_F(ModeSwitchMenusTest, AModeSwitchRebuildsTheMenusUnlessItIsSkipped)
{
    // The plug-in's start-up wires the switch to the menus and the panel.
    RunEngineStartup();
    // The switch reaches the menus and the panel through these function pointers, so the rest of
    // the test means something only if start-up has set them.
    const ProductModeHooks& hooks = GetProductModeState().hooks;
    ASSERT_EQ(hooks.buildMenusForMode, &RebuildMenusForMode);
    ASSERT_EQ(hooks.isMainPanelShown, &IsVarLinkPanelShown);
    ASSERT_EQ(hooks.switchMainPanelToMode, &ApplyPanelModeLayout);
    SetDrivers({});
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 0), 0);
    const std::multiset<std::string> merge = AllEntries();
    EXPECT_EQ(Actions(kM).front(), 0x1B9D00u);

    // An entry taken away by hand shows whether a switch rebuilt the menus.
    InterfacePtr<IMenuManager> menus(QueryMenuManager());
    ASSERT_TRUE(menus->RemoveMenuItem(PMString(kM), ActionID(0x1B9D00)));
    // The second argument 1 skips the work only if the mode is already current. Here 0x1B9D00
    // stays missing and 0x1B9D01 is first, while the later switch to pricing passes 1 as well and
    // still rebuilds.
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 1), 0);
    EXPECT_EQ(Actions(kM).front(), 0x1B9D01u) << "the current mode, skipped: the menus are not touched";
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 0), 0);
    EXPECT_EQ(AllEntries(), merge) << "the current mode, not skipped: rebuilt";
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 1), 0);
    EXPECT_EQ(Actions(kM).front(), 0x1B9B11u);
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 1), 0);
    EXPECT_EQ(AllEntries(), merge);
}

TEST_F(ModeSwitchMenusTest, TheIdleTickBuildsTheMenusOnceAndLaysOutAPanelThatAppeared)
{
    RunEngineStartup();
    SetDrivers({});
    EXPECT_TRUE(AllEntries().empty()) << "nothing before the first tick";
    // Start-up alone builds no menus; the first tick does it, and the second must not add the
    // entries again.
    RunIdleTick();
    const std::multiset<std::string> merge = AllEntries();
    EXPECT_EQ(Actions(kM).front(), 0x1B9D00u);
    RunIdleTick();
    EXPECT_EQ(AllEntries(), merge) << "built once";

    // A switch while the panel is hidden leaves the panel for the tick that finds it shown.
    GetMergePrefs().savedProductMode.Set(ProductModeNumber(ProductMode::kMerge));
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 1), 0);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kVarLinkPanelWidgetID));
    // Showing the panel does not relabel it. The old label seen here proves that the new one below
    // comes from the tick.
    EXPECT_EQ(panels->GetPaletteLabel(kVarLinkPanelWidgetID).GetUTF8String(), "Links");
    RunIdleTick();
    EXPECT_EQ(panels->GetPaletteLabel(kVarLinkPanelWidgetID).GetUTF8String(), "Veldspinner Catalog");
    EXPECT_EQ(GetProductModeState().mainPanelInMode, 1);
}

}  // namespace

}  // namespace ModeMenusTestFile
