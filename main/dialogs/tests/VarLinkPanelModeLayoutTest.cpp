// The variable-link panel laid out for each product mode: title, size, resizing, which widgets show and where
// they sit; a mode switch lays out a shown panel at once. The panel is the test binary's stand-in palette
// (ZOTListBoxHelperTest.cpp): six of the bottom-row buttons.
#include "main/dialogs/VarLinkPanelModeLayout.h"

#include <gtest/gtest.h>

#include "common/foundation/PluginDialogs.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMgr.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/ui/ModeMenus.h"
#include "main/ui/PopupHelpers.h"

namespace VarLinkPanelModeLayoutTestFile {

namespace {

constexpr WidgetID kMergeButton = kVarLinkAssignButtonWidgetID;  // placed by the merge layout
constexpr WidgetID kPricingButton = kVarLinkPullButtonWidgetID;  // one of the pricing mode's widgets

class VarLinkPanelModeLayoutTest : public LumenfieldHostTest {
protected:
    static IControlView* Widget(WidgetID id) { return FindPanelWidget(kVarLinkPanelWidgetID, id); }
    static std::string Label()
    {
        InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
        return panels->GetPaletteLabel(kVarLinkPanelWidgetID).GetUTF8String();
    }
    static bool Resizable()
    {
        InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
        return panels->IsPanelResizable(kVarLinkPanelWidgetID);
    }
};

TEST_F(VarLinkPanelModeLayoutTest, EachModeHasItsTitleSizeAndWidgets)
{
    ASSERT_NE(Widget(kVarLinkPanelWidgetID), nullptr);
    struct Case {
        const char* why;
        ProductMode mode;
        int16_t english, expanded;
        std::string label;
        double width, height;
        bool resizable;
        PMRect mergeButton;
        bool pricingButtonShown;
    };
    // Frames from the layouts' tables: the assign button at 14 | Z+60 | 78 or 104 | Z+80 with Z = 22 in merge mode; in
    // pricing mode the bottom row's arrangement (8, 163, 72, 183 with the preference clear).
    const Case kCases[] = {
        {"merge, English, collapsed", ProductMode::kMerge, 1, 0, "Veldspinner VDP", 362, 142, false, {14, 82, 78, 102}, false},
        {"merge, translated, expanded", ProductMode::kMerge, 0, 1, "Veldspinner VDP", 461, 308, true, {14, 82, 104, 102}, false},
        {"pricing, expanded makes no difference", ProductMode::kPricing, 1, 1, "Veldspinner Catalog", 362, 294, false,
         {8, 163, 72, 183}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetEngineGlobals().uiIsEnglish = c.english;
        GetMergePrefs().linkPanelExpanded = static_cast<uint8_t>(c.expanded);
        GetMergePrefs().linkPanelButtonLayout = 0;
        GetDialogGlobals().varLinkPanelRefreshFlag = 0;
        ApplyPanelModeLayout(c.mode);
        EXPECT_EQ(Label(), c.label);
        const PMRect panel = Widget(kVarLinkPanelWidgetID)->GetFrame();
        EXPECT_DOUBLE_EQ(panel.right - panel.left, c.width);
        EXPECT_DOUBLE_EQ(panel.bottom - panel.top, c.height);
        EXPECT_EQ(Resizable(), c.resizable);
        const PMRect button = Widget(kMergeButton)->GetFrame();
        EXPECT_EQ(button.left, c.mergeButton.left);
        EXPECT_EQ(button.top, c.mergeButton.top);
        EXPECT_EQ(button.right, c.mergeButton.right);
        EXPECT_EQ(button.bottom, c.mergeButton.bottom);
        EXPECT_EQ(Widget(kPricingButton)->IsVisible(), c.pricingButtonShown);
        EXPECT_EQ(Widget(kPricingButton)->IsEnabled(), c.pricingButtonShown);
        EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 1) << "the panel reloads its lists";
    }
    ApplyPanelModeLayout(ProductModeFromNumber(2));
    EXPECT_EQ(Label(), "Veldspinner Catalog") << "an unknown mode changes nothing";
}

TEST_F(VarLinkPanelModeLayoutTest, ASwitchLaysOutTheShownPanelAndOtherwiseLeavesItForLater)
{
    GetProductModeState().hooks = {&RebuildMenusForMode, &IsVarLinkPanelShown, &ApplyPanelModeLayout};
    GetMergePrefs().savedProductMode.Set(ProductModeNumber(ProductMode::kMerge));
    ASSERT_FALSE(IsVarLinkPanelShown());
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 1), 0);
    EXPECT_EQ(Label(), "Links") << "a hidden panel is left for later";
    EXPECT_EQ(GetProductModeState().mainPanelInMode, 0);

    ShowHostPanel(kVarLinkPanelWidgetID, true);
    ASSERT_TRUE(IsVarLinkPanelShown());
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 1), 0);
    EXPECT_EQ(Label(), "Veldspinner VDP");
    EXPECT_EQ(GetProductModeState().mainPanelInMode, 1);
    const PMRect merge = Widget(kMergeButton)->GetFrame();
    const bool pricingShown = Widget(kPricingButton)->IsVisible();

    // Pricing and back gives the panel of a fresh merge layout.
    ASSERT_EQ(SwitchProductMode(ProductMode::kPricing, 1), 0);
    EXPECT_EQ(Label(), "Veldspinner Catalog");
    EXPECT_TRUE(Widget(kPricingButton)->IsVisible());
    ASSERT_EQ(SwitchProductMode(ProductMode::kMerge, 1), 0);
    const PMRect again = Widget(kMergeButton)->GetFrame();
    EXPECT_EQ(again.left, merge.left);
    EXPECT_EQ(again.right, merge.right);
    EXPECT_EQ(again.top, merge.top);
    EXPECT_EQ(Widget(kPricingButton)->IsVisible(), pricingShown);
    EXPECT_FALSE(pricingShown);
}

}  // namespace

}  // namespace VarLinkPanelModeLayoutTestFile
