#include "host/ui/IPanelMgr.h"

#include <gtest/gtest.h>

#include "host/om/Utils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/UserActions.h"
#include "host/ui/tests/UITestFixture.h"

namespace PanelMgrTestFile {

using namespace uitest;

namespace {

class PanelMgrTest : public UIFixture {};

TEST_F(PanelMgrTest, APaletteObservesItsWidgetsOnlyWhileShown)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(kPalettePanel));
    IControlView* palette = panels->GetPanelFromWidgetID(kPalettePanel);
    ASSERT_NE(palette, nullptr);
    InterfacePtr<IPanelControlData> widgets(palette, IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> check(widgets->FindWidget(kPaletteCheck), IID_ITRISTATECONTROLDATA);

    struct Case {
        const char* why;
        std::function<void()> act;
        bool shown;
        std::vector<std::string> events;
    };
    const Case kCases[] = {
        {"a hidden palette cannot be clicked",
         [&] { EXPECT_NE(UserActions::Click(widgets, kPaletteCheck), ""); }, false, {}},
        {"showing attaches", [&] { EXPECT_TRUE(panels->ShowPanelByWidgetID(kPalettePanel)); }, true, {"palette attach"}},
        {"showing again changes nothing", [&] { EXPECT_TRUE(panels->ShowPanelByWidgetID(kPalettePanel)); }, true, {}},
        {"a click is heard", [&] { EXPECT_EQ(UserActions::Click(widgets, kPaletteCheck), ""); }, true, {"on paletteCheck"}},
        {"hiding detaches", [&] { EXPECT_TRUE(panels->HidePanelByWidgetID(kPalettePanel)); }, false, {"palette detach"}},
        {"a change while hidden is not heard", [&] { check->SetState(ITriStateControlData::kUnselected); }, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        State().events.clear();
        c.act();
        EXPECT_EQ(panels->IsPanelWithWidgetIDShown(kPalettePanel), c.shown);
        EXPECT_EQ(palette->IsVisible(), c.shown);
        EXPECT_EQ(State().events, c.events);
    }
    // Left shown: the host detaches it when it shuts down.
    EXPECT_TRUE(panels->ShowPanelByWidgetID(kPalettePanel));
}

TEST_F(PanelMgrTest, LabelsResizingAndWidgetsOfPalettesByWidgetID)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    // The first label is the panel's own text, translated.
    EXPECT_EQ(panels->GetPaletteLabel(kPalettePanel), PMString("Test Palette"));
    EXPECT_TRUE(PaletteRefUtils::SetPaletteLabel(kPalettePanel, PMString("kRed")));
    EXPECT_EQ(panels->GetPaletteLabel(kPalettePanel), PMString("Red"));
    EXPECT_TRUE(panels->IsPanelResizable(kPalettePanel));
    panels->SetPanelResizabilityByWidgetID(kPalettePanel, false);
    EXPECT_FALSE(panels->IsPanelResizable(kPalettePanel));

    Utils<IPalettePanelUtils> utils;
    ASSERT_TRUE(utils);
    IControlView* check = utils->FindWidgetInPanel(kPalettePanel, kPaletteCheck);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetWidgetID(), kPaletteCheck);
    EXPECT_EQ(utils->FindWidgetInPanel(kPalettePanel, kPalettePanel), panels->GetPanelFromWidgetID(kPalettePanel));

    // A panel no plug-in declares: every call answers its neutral value.
    const WidgetID unknown(0x7B0998);
    EXPECT_EQ(panels->GetPanelFromWidgetID(unknown), nullptr);
    EXPECT_FALSE(panels->ShowPanelByWidgetID(unknown));
    EXPECT_FALSE(panels->HidePanelByWidgetID(unknown));
    EXPECT_FALSE(panels->IsPanelWithWidgetIDShown(unknown));
    EXPECT_FALSE(panels->IsPanelResizable(unknown));
    EXPECT_FALSE(PaletteRefUtils::SetPaletteLabel(unknown, PMString("x")));
    EXPECT_EQ(utils->FindWidgetInPanel(unknown, kPaletteCheck), nullptr);
    // The settings dialog is no palette panel.
    EXPECT_EQ(panels->GetPanelFromWidgetID(WidgetID(kPrefix + 0x0F)), nullptr);
}

}  // namespace

}  // namespace PanelMgrTestFile
