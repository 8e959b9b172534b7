#include "host/ui/IPanelMgr.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/base/MemoryStream.h"
#include "host/om/ISession.h"
#include "host/om/ObjectModel.h"
#include "host/om/Utils.h"
#include "host/ui/IIntData.h"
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

// A palette panel keeps the state of its persistent interfaces from one session to the next: kept in the
// workspace when the panel is hidden and when the host shuts down, read back when the panel is made again. Kept
// states that cannot be read leave the panel as its plug-in makes it.
TEST_F(PanelMgrTest, APalettesStateIsKeptForTheNextSession)
{
    const auto setting = [](IPanelMgr* panels) {
        return InterfacePtr<IIntData>(panels->GetPanelFromWidgetID(kPalettePanel), IID_IINTDATA);
    };
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kPalettePanel));
    setting(panels.get())->Set(41);
    ASSERT_TRUE(panels->HidePanelByWidgetID(kPalettePanel));
    InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
    EXPECT_TRUE(workspace->IsModified()) << "hiding the panel kept its state";
    setting(panels.get())->Set(42);  // left so until shutdown, the panel still shown
    ASSERT_TRUE(panels->ShowPanelByWidgetID(kPalettePanel));
    panels = InterfacePtr<IPanelMgr>();
    workspace = InterfacePtr<IWorkspace>();
    const auto workspaceFile = GetHost().WorkspaceFile();
    ShutdownHost();

    // Each next session: how the kept bytes are damaged (none), and the number the panel comes back with.
    struct Session {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        int32_t value;
    };
    const Session sessions[] = {
        {"kept at shutdown", nullptr, 42},
        {"a record cut short", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 2); }, 0},
    };
    for (const Session& c : sessions) {
        SCOPED_TRACE(c.name);
        Host next;
        HostOptions options;
        options.linkedPlugIns = {uitest::PlugIn()};
        options.workspaceFile = workspaceFile;
        ASSERT_TRUE(next.Start(options));
        {
            InterfacePtr<IWorkspace> nextWorkspace(next.GetSession()->QueryWorkspace());
            InterfacePtr<IPanelStates> states(nextWorkspace, IID_IPANELSTATES);
            ASSERT_TRUE(states);
            const std::vector<uint8_t>* kept = states->GetPanelState(kPalettePanel);
            ASSERT_NE(kept, nullptr);
            if (c.damage) {
                std::vector<uint8_t> bytes = *kept;
                c.damage(bytes);
                states->SetPanelState(kPalettePanel, bytes);
            }
            InterfacePtr<IPanelMgr> nextPanels(QueryPanelMgr());
            EXPECT_EQ(setting(nextPanels.get())->Get(), c.value);
            // Set again and kept at this session's end for the next one.
            setting(nextPanels.get())->Set(42);
        }
        next.Shutdown();
    }
}

// The kept states are read from the workspace file with every count and length checked against the record: a
// damaged record leaves the states as they were.
TEST_F(PanelMgrTest, DamagedKeptPanelStatesAreRefused)
{
    InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
    InterfacePtr<IPanelStates> states(workspace, IID_IPANELSTATES);
    ASSERT_TRUE(states);
    states->SetPanelState(kPalettePanel, {1, 2, 3});
    // The workspace's records as the object model reads them: one record, the panel states', of the given body.
    const auto readWorkspace = [&](const std::function<void(IPMStream&)>& body) {
        MemoryStreamWrite inner;
        body(inner);
        MemoryStreamWrite outer;
        int32_t count = 1;
        uint32_t id = kPanelStatesImpl.Get();
        int32_t length = static_cast<int32_t>(inner.GetBytes().size());
        outer.XferInt32(count);
        outer.XferUInt32(id);
        outer.XferInt32(length);
        std::vector<uint8_t> bytes = inner.GetBytes();
        outer.XferByte(bytes.data(), bytes.size());
        MemoryStreamRead in(outer.GetBytes());
        return GetHost().GetObjectModel().ReadWriteBoss(workspace, in);
    };
    struct Case {
        const char* name;
        std::function<void(IPMStream&)> body;
    };
    const Case cases[] = {
        {"more panels than the record can hold", [](IPMStream& out) { int32_t count = 1000; out.XferInt32(count); }},
        {"a negative count", [](IPMStream& out) { int32_t count = -1; out.XferInt32(count); }},
        {"a length past the record",
         [](IPMStream& out) {
             int32_t count = 1;
             uint32_t id = kPalettePanel.Get();
             int32_t length = 64;
             out.XferInt32(count);
             out.XferUInt32(id);
             out.XferInt32(length);
             uint8_t some[4] = {9, 9, 9, 9};
             out.XferByte(some, sizeof some);
         }},
        {"a negative length",
         [](IPMStream& out) {
             int32_t count = 1;
             uint32_t id = kPalettePanel.Get();
             int32_t length = -4;
             out.XferInt32(count);
             out.XferUInt32(id);
             out.XferInt32(length);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readWorkspace(c.body);
        const std::vector<uint8_t>* kept = states->GetPanelState(kPalettePanel);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(*kept, (std::vector<uint8_t>{1, 2, 3}));
    }
    // A sound record replaces them.
    EXPECT_TRUE(readWorkspace([](IPMStream& out) {
        int32_t count = 1;
        uint32_t id = kPalettePanel.Get();
        int32_t length = 2;
        uint8_t bytes[2] = {7, 8};
        out.XferInt32(count);
        out.XferUInt32(id);
        out.XferInt32(length);
        out.XferByte(bytes, sizeof bytes);
    }));
    ASSERT_NE(states->GetPanelState(kPalettePanel), nullptr);
    EXPECT_EQ(*states->GetPanelState(kPalettePanel), (std::vector<uint8_t>{7, 8}));
}

}  // namespace

}  // namespace PanelMgrTestFile
