/*
 * Exercises the switch between merge and pricing mode, in which each mode keeps its own values for
 * four preference switches. A switch stores the values of the mode being left, loads those of the
 * mode being entered and saves the preferences file; it also rebuilds the menus, moves a visible
 * panel over and asks the rules companion to refresh. The tests read the outcome from the shared
 * preferences and mode state, the file on disk, recorded hook calls and the requests seen on the
 * module bus. Since that state is shared, the fixture resets the preferences around each test, and
 * the last test, which has no fixture, restores the mode itself.
 */
#include "main/foundation/ProductModes.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/WorkingFolders.h"

namespace ProductModesTestFile {

namespace {

using Switches = std::array<uint8_t, 4>;

// Runs the linked Lumenfield plug-in beside the separately built SessionMemory library, and starts
// each test from the default preferences for merge mode.
class ProductModesTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void SetUp() override
    {
        HostFixture::SetUp();
        GetWorkingFoldersState().Reset();
        GetMergePrefsState().Reset();
        GetMemoryLayerState().Reset();
        // The defaults go in last, on top of the freshly reset state.
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
    }
    void TearDown() override
    {
        // The state is cleared while the host is still up, in the reverse of the set-up order.
        GetMergePrefsState().Reset();
        GetWorkingFoldersState().Reset();
        HostFixture::TearDown();
    }
    static Switches Active()
    {
        const MergePrefsRecord& r = GetMergePrefs();
        // This order holds for each four-value list below, and SetActive reads its argument the
        // same way.
        return {r.useDocumentDefinition, r.trimPlaceholderKeys, r.framesFirst, r.skipOffPageItems};
    }
    static void SetActive(const Switches& s)
    {
        MergePrefsRecord& r = GetMergePrefs();
        r.useDocumentDefinition = s[0];
        r.trimPlaceholderKeys = s[1];
        r.framesFirst = s[2];
        r.skipOffPageItems = s[3];
    }
    // Whether this file exists tells the tests if a switch got as far as saving.
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf"; }
};

TEST_F(ProductModesTest, EachModeGetsBackTheSwitchesItHad)
{
    // The defaults: merge set 1, 0, 1, 1 and pricing set 0, 1, 0, 0; no mode stored yet.
    GetMergePrefs().savedProductMode.Set(-1);
    SetActive({1, 0, 1, 1});
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 0), 0);
    EXPECT_EQ(Active(), (Switches{0, 1, 0, 0})) << "no mode stored: the pricing set is loaded";
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    EXPECT_EQ(GetMergePrefs().savedProductMode.Get(), ProductModeNumber(ProductMode::kPricing));
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));

    // These values differ from the pricing defaults 0, 1, 0, 0. Leaving pricing mode has to store
    // them, so that the second visit loads 1, 1, 1, 0 and not the defaults again. In between,
    // merge mode gets back the 1, 0, 1, 1 it was left with.
    SetActive({1, 1, 1, 0});  // changed while in pricing mode
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 0), 0);
    EXPECT_EQ(Active(), (Switches{1, 0, 1, 1}));
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 0), 0);
    EXPECT_EQ(Active(), (Switches{1, 1, 1, 0})) << "the pricing changes came back";
}

TEST_F(ProductModesTest, TheCurrentModeWithSkipChangesNothingAndWithoutItOnlySaves)
{
    GetMergePrefs().savedProductMode.Set(ProductModeNumber(ProductMode::kMerge));
    // All four off matches neither default set, so loading either one by mistake would show.
    SetActive({0, 0, 0, 0});
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "skipped: not even saved";
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 0), 0);
    EXPECT_EQ(Active(), (Switches{0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));
}

// What the menus and the main panel saw of the switches, in order.
std::vector<std::string> sSeen;
// The answer of the isMainPanelShown hook, set anew for each case.
bool sPanelShown = false;

// Each entry notes the mode passed to the hook and the mode in force at that moment. That makes
// the order of steps visible: the menus are rebuilt while the old mode still holds, and the panel
// is switched once the new one is set.
void InstallRecordingHooks()
{
    ProductModeHooks& hooks = GetProductModeState().hooks;
    hooks.buildMenusForMode = [](ProductMode mode) {
        sSeen.push_back("menus " + std::to_string(ProductModeNumber(mode)) + " while in " +
                        std::to_string(ProductModeNumber(GetMergePrefsState().productMode)));
    };
    hooks.isMainPanelShown = [] { return sPanelShown; };
    hooks.switchMainPanelToMode = [](ProductMode mode) {
        sSeen.push_back("panel " + std::to_string(ProductModeNumber(mode)) + " while in " +
                        std::to_string(ProductModeNumber(GetMergePrefsState().productMode)));
    };
}

TEST_F(ProductModesTest, ASwitchRebuildsTheMenusSwitchesAShownPanelAndTellsTheRulesCompanion)
{
    // Takes the rules companion's place on the bus, answers the refresh request with 0 and keeps
    // the requests for counting.
    BusDouble rules(FindModuleInterface(kRulesModuleCode));
    rules.AnswerSelector(RulesSelector::kRefreshRulesPalette, 0);
    InstallRecordingHooks();
    GetMergePrefs().savedProductMode.Set(ProductModeNumber(ProductMode::kMerge));
    struct Case {
        const char* why;
        ProductMode mode;
        int16_t skipIfSame;
        bool panelShown;
        std::vector<std::string> seen;
        uint8_t panelInMode;
        size_t rulesRequests;
    };
    // The rows depend on their order, because each starts in the mode the one before it left. The
    // third, for example, goes from pricing (1) to merge (0), so the menus hook sees mode 1 and
    // the panel hook sees mode 0.
    const Case cases[] = {
        {"the current mode, skipped", ProductMode::kMerge, 1, true, {}, 0, 0},
        {"to pricing, panel hidden", ProductMode::kPricing, 1, false, {"menus 1 while in 0"}, 0, 1},
        {"to merge, panel shown", ProductMode::kMerge, 1, true, {"menus 0 while in 1", "panel 0 while in 0"}, 1, 1},
        {"the current mode again, not skipped", ProductMode::kMerge, 0, false, {"menus 0 while in 0"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sSeen.clear();
        sPanelShown = c.panelShown;
        // No switch writes 7, so finding it afterwards proves that the skipped call did not touch
        // the field. A real switch leaves 1 if the panel was shown and 0 if it was hidden.
        GetProductModeState().mainPanelInMode = 7;
        // The requests pile up over the rows, so only the difference belongs to this one.
        const size_t requestsBefore = rules.Requests().size();
        ASSERT_EQ(SwitchProductMode(c.mode, c.skipIfSame), 0);
        EXPECT_EQ(sSeen, c.seen);
        EXPECT_EQ(GetMergePrefsState().productMode, c.mode);
        EXPECT_EQ(GetProductModeState().mainPanelInMode, c.seen.empty() ? 7 : c.panelInMode);
        ASSERT_EQ(rules.Requests().size() - requestsBefore, c.rulesRequests);
        if (c.rulesRequests) {
            EXPECT_EQ(rules.Requests().back().selector, SelectorNumber(RulesSelector::kRefreshRulesPalette));
        }
    }
}

TEST_F(ProductModesTest, WithoutMenusPanelOrRulesCompanionASwitchStillTakesPlace)
{
    GetMergePrefs().savedProductMode.Set(ProductModeNumber(ProductMode::kMerge));
    // Starting at 1 makes the change to 0 visible. This test installs no hooks and no bus double,
    // and the switch must still return 0.
    GetProductModeState().mainPanelInMode = 1;
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 1), 0);
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    EXPECT_EQ(GetProductModeState().mainPanelInMode, 0) << "the panel switches itself when it appears";
}

}  // namespace

namespace {

TEST(ProductModeNames, EveryModeOtherThanMergeIsPricing)
{
    struct Case {
        int16_t mode;
        const char* word;
        uint32_t tagBoss;
    };
    // Both 2 and -1 go through ProductModeFromNumber and come out with the same word and boss as
    // 1.
    const Case cases[] = {{0, "Veldspinner", 0xC3906}, {1, "Cartavel", 0xACE06}, {2, "Cartavel", 0xACE06},
                          {-1, "Cartavel", 0xACE06}};
    // The mode is shared with the other tests, so it is put back at the end. The checks in the
    // loop are EXPECTs, which do not leave the test early, so the restoring line is reached even
    // when one fails.
    const ProductMode saved = GetMergePrefsState().productMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GetMergePrefsState().productMode = ProductModeFromNumber(c.mode);
        EXPECT_STREQ(GetProductModeName(), c.word);
        ClassID boss;
        GetTagAttributeBossID(boss);
        EXPECT_EQ(boss.Get(), c.tagBoss);
    }
    GetMergePrefsState().productMode = saved;
}

}  // namespace

}  // namespace ProductModesTestFile
