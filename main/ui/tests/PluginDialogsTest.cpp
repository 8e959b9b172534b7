/*
 * Tests the helpers that open dialogs and that find, show, resize and label palette panels, by
 * comparing their results with what the host's dialog and panel managers report. For the
 * selectable dialog and the palette it declares its own creators, classes and views and registers
 * them under the plug-in's ID. A modal opening returns only once the dialog has closed, so its
 * script is queued beforehand. Modeless and selectable dialogs are still open when the call
 * returns, and the test closes them itself so that none is left over for the open counts.
 */
#include "common/foundation/PluginDialogs.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/HostFixture.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IWindow.h"
#include "main/foundation/Alerts.h"
#include "main/ui/GetNameDialog.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/foundation/ProgressDialog.h"

namespace PluginDialogsTestFile {

namespace {

// A selectable dialog with two panels and a palette panel, declared for these tests only in the plug-in's
// widget-and-key prefix, which holds no implementation of the product.
constexpr int32_t kTestSelectableDialogRsrc = 9001;
// These numbers link the creators below to their entries in kTestViews, so both places must use
// the same one. The palette's number has a view but no creator.
constexpr int32_t kTestFirstPanelRsrc = 9002;
constexpr int32_t kTestSecondPanelRsrc = 9003;
constexpr int32_t kTestPaletteRsrc = 9004;
// The key joins panels to the selectable dialog: both panel creators pass it, and the opening call
// finds the panels by it.
constexpr uint32_t kTestDialogKey = 0x1DB4F0;
constexpr WidgetID kTestSwitcher{0x1DB4E0};
constexpr WidgetID kTestFirstPanel{0x1DB4E1};
constexpr WidgetID kTestSecondPanel{0x1DB4E2};
constexpr WidgetID kTestPalette{0x1DB4E3};
constexpr WidgetID kTestPaletteCheck{0x1DB4E4};
constexpr WidgetID kTestPaletteInner{0x1DB4E5};
// No view uses this ID, so every look-up with it has to fail.
constexpr WidgetID kUnknownPanel{0x1DB4EF};
constexpr ClassID kTestDialogCreatorBoss{0x1DB4F1};
constexpr ClassID kTestFirstPanelCreatorBoss{0x1DB4F2};
constexpr ClassID kTestSecondPanelCreatorBoss{0x1DB4F3};
constexpr ImplementationID kTestDialogCreatorImpl{0x1DB4F1};
constexpr ImplementationID kTestFirstPanelCreatorImpl{0x1DB4F2};
constexpr ImplementationID kTestSecondPanelCreatorImpl{0x1DB4F3};

// Adds nothing but the plug-in and the resource number; the base class does the creating.
class TestDialogCreator : public CDialogCreator {
public:
    explicit TestDialogCreator(IPMUnknown* boss) : CDialogCreator(boss, kLumenfieldPluginID, kTestSelectableDialogRsrc) {}
};
// Binds the class to the implementation ID that kDialogCreatorInterfaces names. If the two
// differed, the boss would have no creator behind its interface.
CREATE_PMINTERFACE(TestDialogCreator, kTestDialogCreatorImpl.Get())

class TestFirstPanelCreator : public CPanelCreator {
public:
    explicit TestFirstPanelCreator(IPMUnknown* boss)
        : CPanelCreator(boss, kTestDialogKey, kLumenfieldPluginID, kTestFirstPanelRsrc)
    {
    }
};
CREATE_PMINTERFACE(TestFirstPanelCreator, kTestFirstPanelCreatorImpl.Get())

class TestSecondPanelCreator : public CPanelCreator {
public:
    // Uses the same key as the first creator, which is why the switcher is expected to hold two
    // panels.
    explicit TestSecondPanelCreator(IPMUnknown* boss)
        : CPanelCreator(boss, kTestDialogKey, kLumenfieldPluginID, kTestSecondPanelRsrc)
    {
    }
};
CREATE_PMINTERFACE(TestSecondPanelCreator, kTestSecondPanelCreatorImpl.Get())

constexpr InterfaceEntry kDialogCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kDialogServiceProviderImpl},
                                                       {IID_IDIALOGCREATOR, kTestDialogCreatorImpl}};
// Each creator boss pairs the service provider, through which the host finds it, with the creator
// that does the work.
constexpr InterfaceEntry kFirstPanelCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                           {IID_IPANELCREATOR, kTestFirstPanelCreatorImpl}};
constexpr InterfaceEntry kSecondPanelCreatorInterfaces[] = {{IID_IK2SERVICEPROVIDER, kPanelCreatorServiceProviderImpl},
                                                            {IID_IPANELCREATOR, kTestSecondPanelCreatorImpl}};
constexpr ClassDeclaration kTestClasses[] = {
    {kTestDialogCreatorBoss, ClassID(), kDialogCreatorInterfaces},
    {kTestFirstPanelCreatorBoss, ClassID(), kFirstPanelCreatorInterfaces},
    {kTestSecondPanelCreatorBoss, ClassID(), kSecondPanelCreatorInterfaces},
};

// The two panels are not listed as children. They come from their creators and fill the switcher's
// 300 by 200 area, and the buttons sit below it from 210 on.
constexpr ViewWidget kSelectableWidgets[] = {
    {.widgetClass = kSelectableDialogSwitcherWidgetBoss, .widgetID = kTestSwitcher, .frame = {0, 0, 300, 200}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {200, 210, 290, 230}, .text = "OK",
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {100, 210, 190, 230},
     .text = "Cancel", .translatable = false},
};
constexpr ViewWidget kPaletteInner[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kTestPaletteCheck, .frame = {0, 0, 80, 20}, .text = "Live",
     .translatable = false},
};
// The check box lies inside an inner panel and not directly in the palette, so finding it from the
// palette takes a search through more than one level.
constexpr ViewWidget kPaletteWidgets[] = {
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kTestPaletteInner, .frame = {10, 10, 200, 100},
     .children = kPaletteInner},
};
// The kind matters as much as the number: a view of kind kPanel cannot be opened as a dialog,
// which one of the refusal cases relies on. The palette's frame is also the starting point of the
// resize test.
constexpr ViewResource kTestViews[] = {
    {.number = kTestSelectableDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = WidgetID(0x1DB4E6), .frame = {0, 0, 300, 240}, .text = "Options",
              .translatable = false, .children = kSelectableWidgets}},
    {.number = kTestFirstPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kTestFirstPanel, .frame = {0, 0, 300, 200}}},
    {.number = kTestSecondPanelRsrc, .kind = ViewKind::kPanel,
     .root = {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kTestSecondPanel, .frame = {0, 0, 300, 200}}},
    {.number = kTestPaletteRsrc, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kPalettePanelWidgetBoss, .widgetID = kTestPalette, .frame = {20, 30, 240, 150},
              .text = "Links", .translatable = false, .children = kPaletteWidgets}},
};
const PlugInResources kTestResources{.pluginID = kLumenfieldPluginID, .classes = kTestClasses, .views = kTestViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(PluginDialogsTest, kTestResources)

namespace {

class PluginDialogsTest : public LumenfieldHostTest {
protected:
    static IDialog* Frontmost()
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        return manager ? manager->GetFrontmostDialog() : nullptr;
    }
    // A missing manager gives -1 and not 0, so a check for no open dialogs cannot pass by
    // accident.
    static int32_t OpenCount()
    {
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        return manager ? manager->GetOpenDialogCount() : -1;
    }
};

// The fallback of -999 differs from the -1 that stands for a coordinate not given, so a dialog
// without a window is not mistaken for an unmoved one.
PMPoint PositionOf(IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? window->GetPosition() : PMPoint{-999, -999};
}

TEST_F(PluginDialogsTest, OpenPluginDialogAtMovesOnlyTheGivenCoordinates)
{
    // The window's position as the host placed it, from a first opening that is not moved.
    PMPoint placed{-1, -1};
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                              .Inspect([&](IDialog& dialog) { placed = PositionOf(dialog); })
                                              .PressCancel());
    EXPECT_EQ(OpenPluginDialogAt(kGetNameDialogRsrc, kPluginDialogMovableModal, false, -1, -1, true, WidgetID(), kLumenfieldPluginID), 1);
    // The cases below prove something only if the host's own position was really recorded and its
    // x is not already 100, as a move to 100 could not be seen otherwise.
    ASSERT_NE(placed.x, -1);
    ASSERT_NE(placed.x, 100);

    struct Case {
        int32_t x, y;
        PMPoint want;
    };
    // A coordinate of -1 leaves that axis where the host put it, so {-1, 70} changes y alone. The
    // last case comes after the moved ones and shows that an earlier move does not carry over to
    // the next opening.
    const Case kCases[] = {
        {100, -1, {100, placed.y}},
        {-1, 70, {placed.x, 70}},
        {100, 70, {100, 70}},
        {-1, -1, placed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        PMPoint seen{-1, -1};
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                                  .Inspect([&](IDialog& dialog) { seen = PositionOf(dialog); })
                                                  .PressCancel());
        EXPECT_EQ(OpenPluginDialogAt(kGetNameDialogRsrc, kPluginDialogMovableModal, false, c.x, c.y, true, WidgetID(), kLumenfieldPluginID),
                  1);
        EXPECT_EQ(seen, c.want);
    }
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(PluginDialogsTest, OpenPluginDialogAtGivesTheFocusAndWaitsForTheDialog)
{
    WidgetID focus;
    // The first step reads the focus before anything can shift it. The second closes the dialog
    // directly, without a button, which is recorded as a cancel.
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                 .Inspect([&](IDialog& dialog) { focus = dialog.GetFocus(); })
                                                 .Inspect([](IDialog& dialog) { dialog.CancelDialog(); }));
    // The answer is 1 although the dialog is cancelled: it tells that the dialog was made, not how
    // it ended.
    EXPECT_EQ(OpenPluginDialogAt(kModalAlertDialogRsrc, kPluginDialogModal, false, -1, -1, true,
                                 kModalAlertButton2WidgetID, kLumenfieldPluginID),
              1);
    EXPECT_EQ(focus, kModalAlertButton2WidgetID);
    // It returned only after the dialog had closed.
    EXPECT_EQ(OpenCount(), 0);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].outcome, IDialog::kCancelled);
}

TEST_F(PluginDialogsTest, DialogsThatCannotBeMadeAnswerZero)
{
    struct Case {
        const char* why;
        int32_t rsrc;
        int16_t type;
    };
    // The last two rows name a resource that does open with a valid type, so the type alone causes
    // the refusal.
    const Case kCases[] = {
        {"no such resource", 4242, kPluginDialogModal},
        {"a panel is no dialog", kTestFirstPanelRsrc, kPluginDialogModal},
        {"dialog type outside 0 to 2", kProgressDialogRsrc, 3},
        {"negative dialog type", kProgressDialogRsrc, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The three ways of opening must agree on failure: two answer 0 and the modeless one,
        // which hands out the dialog itself, answers nullptr.
        EXPECT_EQ(OpenPluginDialog(c.rsrc, c.type, false, kLumenfieldPluginID), 0);
        EXPECT_EQ(OpenPluginDialogAt(c.rsrc, c.type, false, 10, 10, true, WidgetID(), kLumenfieldPluginID), 0);
        EXPECT_EQ(OpenModelessPluginDialog(c.rsrc, c.type, 10, 10, false, kLumenfieldPluginID), nullptr);
    }
    EXPECT_TRUE(UI().Dialogs().empty());
    EXPECT_EQ(OpenCount(), 0);
}

TEST_F(PluginDialogsTest, ModelessDialogsArePlacedByTheHostOrAtTheGivenPoint)
{
    // This call returns with the dialog still open and passes it to the caller, who has to close
    // it.
    IDialog* placed = OpenModelessPluginDialog(kProgressDialogRsrc, kPluginDialogModeless, -1, 40, false, kLumenfieldPluginID);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->IsOpen());
    EXPECT_FALSE(placed->IsModal());
    {
        InterfacePtr<IWindow> window(placed, IID_IWINDOW);
        ASSERT_TRUE(window);
        // One coordinate given: the host places the window and the given one is then applied.
        EXPECT_EQ(window->GetPosition().y, 40);
    }
    placed->Close();

    // With both coordinates given the window lands exactly there and its automatic placement is
    // off.
    IDialog* moved = OpenModelessPluginDialog(kProgressDialogRsrc, kPluginDialogModeless, 30, 40, false, kLumenfieldPluginID);
    ASSERT_NE(moved, nullptr);
    {
        InterfacePtr<IWindow> window(moved, IID_IWINDOW);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->GetPosition(), (PMPoint{30, 40}));
        EXPECT_FALSE(window->GetAutoPosition());
    }
    EXPECT_EQ(Frontmost(), moved);
    moved->Close();
    EXPECT_EQ(OpenCount(), 0);

    // This opening returns only 1, so the dialog has to be fetched as the frontmost one in order
    // to check and close it.
    EXPECT_EQ(OpenPluginDialog(kProgressDialogRsrc, kPluginDialogModeless, false, kLumenfieldPluginID), 1);
    ASSERT_NE(Frontmost(), nullptr);
    EXPECT_EQ(Frontmost()->GetRsrcSpec().number, kProgressDialogRsrc);
    EXPECT_EQ(Frontmost()->GetRsrcSpec().pluginID, kLumenfieldPluginID);
    Frontmost()->Close();
}

TEST_F(PluginDialogsTest, SelectableDialogOpensAtTheGivenPanel)
{
    // Asking for the second panel shows that the argument is obeyed and that the dialog does not
    // simply start at its first panel.
    EXPECT_EQ(OpenSelectableDialogAtPanel(kTestDialogCreatorBoss, kTestSwitcher, kTestDialogKey, kTestSecondPanel, true),
              1);
    IDialog* dialog = Frontmost();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRsrcSpec().number, kTestSelectableDialogRsrc);
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog->GetDialogPanel()->FindWidget(kTestSwitcher),
                                                     IID_ISELECTABLEDIALOGSWITCHER);
    ASSERT_TRUE(switcher);
    EXPECT_EQ(switcher->GetPanelCount(), 2);
    EXPECT_EQ(switcher->GetSelectedPanel(), kTestSecondPanel);
    // The dialog has to be closed before the refusal cases, because they expect an open count of
    // 0.
    dialog->CancelDialog();

    struct Case {
        const char* why;
        ClassID creator;
        WidgetID switcherID;
        uint32_t key;
        WidgetID panel;
    };
    // Each row spoils one argument and keeps the others usable, so every look-up on the way to the
    // panel is seen to fail by itself.
    const Case kCases[] = {
        {"no creator of the class", ClassID(0x1DB4FE), kTestSwitcher, kTestDialogKey, kTestFirstPanel},
        {"no switcher with the ID", kTestDialogCreatorBoss, kUnknownPanel, kTestDialogKey, kTestFirstPanel},
        {"no panel with the ID", kTestDialogCreatorBoss, kTestSwitcher, kTestDialogKey, kUnknownPanel},
        {"no panels for the key", kTestDialogCreatorBoss, kTestSwitcher, kTestDialogKey + 1, kTestFirstPanel},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(OpenSelectableDialogAtPanel(c.creator, c.switcherID, c.key, c.panel, true), 0);
        // A failure must leave no dialog behind, even when it shows up only while the switcher or
        // the panel is being looked for.
        EXPECT_EQ(OpenCount(), 0);
    }
}

TEST_F(PluginDialogsTest, PalettePanelsByWidgetID)
{
    // The palette has not been shown yet, so the search works on a hidden panel too.
    IControlView* check = FindPanelWidget(kTestPalette, kTestPaletteCheck);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetWidgetID(), kTestPaletteCheck);
    EXPECT_EQ(FindPanelWidget(kUnknownPanel, kTestPaletteCheck), nullptr);
    EXPECT_EQ(FindPanelWidget(kTestPalette, kUnknownPanel), nullptr);

    EXPECT_EQ(IsHostPanelVisible(kTestPalette), 0);
    ShowHostPanel(kTestPalette, true);
    // Only zero or not zero is relied on here, so a caller should not compare the answer with 1.
    EXPECT_NE(IsHostPanelVisible(kTestPalette), 0);
    ShowHostPanel(kTestPalette, false);
    EXPECT_EQ(IsHostPanelVisible(kTestPalette), 0);
    EXPECT_EQ(IsHostPanelVisible(kUnknownPanel), 0);

    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(panels);
    SetHostPanelResizable(kTestPalette, 0);
    EXPECT_FALSE(panels->IsPanelResizable(kTestPalette));
    // Any value other than 0 is meant as yes; 2 is used so that a comparison with 1 would be
    // noticed.
    SetHostPanelResizable(kTestPalette, 2);
    EXPECT_TRUE(panels->IsPanelResizable(kTestPalette));

    // The top-left corner (20, 30) stays; width and height are new.
    EXPECT_EQ(ResizeHostPanel(kTestPalette, 300.5, 80), 0);
    IControlView* palette = panels->GetPanelFromWidgetID(kTestPalette);
    ASSERT_NE(palette, nullptr);
    // The frame holds edges, not sizes: 20 + 300.5 gives the right edge 320.5 and 30 + 80 the
    // bottom edge 110.
    EXPECT_EQ(palette->GetFrame(), (PMRect{20, 30, 320.5, 110}));
    EXPECT_GT(palette->GetForcedRedrawCount(), 0);
    // Resizing and labelling answer 0 for success and 1 for an unknown panel, the reverse of the
    // opening functions, where 1 means that the dialog was made.
    EXPECT_EQ(ResizeHostPanel(kUnknownPanel, 10, 10), 1);

    EXPECT_EQ(SetHostPanelLabel(kTestPalette, PMString("Variable Links")), 0);
    EXPECT_EQ(panels->GetPaletteLabel(kTestPalette).GetUTF8String(), "Variable Links");
    EXPECT_EQ(SetHostPanelLabel(kUnknownPanel, PMString("x")), 1);
}

}  // namespace

}  // namespace PluginDialogsTestFile
