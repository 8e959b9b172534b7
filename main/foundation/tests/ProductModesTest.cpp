#include "main/foundation/ProductModes.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "host/testing/HostFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"

namespace {

using Switches = std::array<uint8_t, 4>;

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
        ResetMergePrefsToDefaults(GetMergePrefs(), kResetAllPrefs, kMergeProductMode);
    }
    void TearDown() override
    {
        GetMergePrefsState().Reset();
        GetWorkingFoldersState().Reset();
        HostFixture::TearDown();
    }
    static Switches Active()
    {
        const MergePrefsRecord& r = GetMergePrefs();
        return {r.useDocumentDefinition, r.modeSwitch3133, r.modeSwitch3144, r.modeSwitch3156};
    }
    static void SetActive(const Switches& s)
    {
        MergePrefsRecord& r = GetMergePrefs();
        r.useDocumentDefinition = s[0];
        r.modeSwitch3133 = s[1];
        r.modeSwitch3144 = s[2];
        r.modeSwitch3156 = s[3];
    }
    std::filesystem::path PrefsFile() const { return RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf"; }
};

TEST_F(ProductModesTest, EachModeGetsBackTheSwitchesItHad)
{
    // The defaults: merge set 1, 0, 1, 1 and pricing set 0, 1, 0, 0; no mode stored yet.
    GetMergePrefs().savedProductMode.Set(-1);
    SetActive({1, 0, 1, 1});
    ASSERT_EQ(SwitchProductMode(kPricingProductMode, 0), 0);
    EXPECT_EQ(Active(), (Switches{0, 1, 0, 0})) << "no mode stored: the pricing set is loaded";
    EXPECT_EQ(GetMergePrefsState().productMode, kPricingProductMode);
    EXPECT_EQ(GetMergePrefs().savedProductMode.Get(), kPricingProductMode);
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));

    SetActive({1, 1, 1, 0});  // changed while in pricing mode
    ASSERT_EQ(SwitchProductMode(kMergeProductMode, 0), 0);
    EXPECT_EQ(Active(), (Switches{1, 0, 1, 1}));
    ASSERT_EQ(SwitchProductMode(kPricingProductMode, 0), 0);
    EXPECT_EQ(Active(), (Switches{1, 1, 1, 0})) << "the pricing changes came back";
}

TEST_F(ProductModesTest, TheCurrentModeWithSkipChangesNothingAndWithoutItOnlySaves)
{
    GetMergePrefs().savedProductMode.Set(kMergeProductMode);
    SetActive({0, 0, 0, 0});
    ASSERT_EQ(SwitchProductMode(kMergeProductMode, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "skipped: not even saved";
    ASSERT_EQ(SwitchProductMode(kMergeProductMode, 0), 0);
    EXPECT_EQ(Active(), (Switches{0, 0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(PrefsFile()));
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
    const Case cases[] = {{0, "Veldspinner", 0xC3906}, {1, "Cartavel", 0xACE06}, {2, "Cartavel", 0xACE06},
                          {-1, "Cartavel", 0xACE06}};
    const int16_t saved = GetMergePrefsState().productMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GetMergePrefsState().productMode = c.mode;
        EXPECT_STREQ(GetProductModeName(), c.word);
        ClassID boss;
        GetTagAttributeBossID(boss);
        EXPECT_EQ(boss.Get(), c.tagBoss);
    }
    GetMergePrefsState().productMode = saved;
}

}  // namespace
