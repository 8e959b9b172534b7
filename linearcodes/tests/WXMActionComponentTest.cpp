// Wexmoor's menu actions through the host's action manager, and request 1102 of its module service, which opens
// the same utility dialog for the main merge plug-in.
#include "linearcodes/WXMActionComponent.h"

#include <gtest/gtest.h>

#include "linearcodes/WXMPrefsDialog.h"
#include "linearcodes/WXMUtilityDialog.h"
#include "linearcodes/tests/WexmoorDialogFixture.h"

namespace WXMActionComponentTestFile {

namespace {

class WXMActionComponentTest : public WexmoorDialogFixture {};

TEST_F(WXMActionComponentTest, ActionsOpenTheirDialogs)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    struct Case { ActionID action; const char* menuText; int32_t rsrc; bool modal; const char* title; };
    const Case kCases[] = {
        {kWXMPrefsDialogActionID, "Wexmoor Preferences...", kWXMPrefsDialogRsrc, true, "Wexmoor Preferences"},
        {kWXMUtilityDialogActionID, "Bar-Code Utility...", kWXMUtilityDialogRsrc, false, "Bar-Code Utility"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.menuText);
        const ActionState state = actions->GetActionState(c.action);
        EXPECT_TRUE(state.enabled);
        EXPECT_FALSE(state.checked);
        EXPECT_EQ(state.name.GetUTF8String(), c.menuText);

        const size_t shown = UI().Dialogs().size();
        ASSERT_TRUE(actions->PerformAction(c.action));
        ASSERT_EQ(UI().Dialogs().size(), shown + 1);
        EXPECT_EQ(UI().Dialogs().back().rsrcNumber, c.rsrc);
        EXPECT_EQ(UI().Dialogs().back().modal, c.modal);
        EXPECT_EQ(UI().Dialogs().back().title, c.title);
        RunFrontmostDialog(c.rsrc, DialogScript().PressCancel());
        EXPECT_EQ(OpenDialogCount(), 0);
    }
}

TEST_F(WXMActionComponentTest, TheHostLoopRunsTheModalDialogAnActionLeftOpen)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    // The action opens the modal preferences dialog and returns; the application's loop runs it.
    UI().ExpectDialog(kWXMPrefsDialogRsrc, DialogScript().PressCancel());
    ASSERT_TRUE(actions->PerformAction(kWXMPrefsDialogActionID));
    EXPECT_EQ(OpenDialogCount(), 1);
    GetHost().RunIdleTasks(0);
    EXPECT_EQ(OpenDialogCount(), 0);
    ASSERT_FALSE(UI().Dialogs().empty());
    EXPECT_EQ(UI().Dialogs().back().outcome, IDialog::kCancelled);
    // A modeless dialog stays open through the loop.
    ASSERT_TRUE(actions->PerformAction(kWXMUtilityDialogActionID));
    GetHost().RunIdleTasks(0);
    EXPECT_EQ(OpenDialogCount(), 1);
    RunFrontmostDialog(kWXMUtilityDialogRsrc, DialogScript().PressCancel());
}

TEST_F(WXMActionComponentTest, OtherActionsDoNothing)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    // The IDs next to the two actions belong to no action of the plug-in.
    EXPECT_FALSE(actions->IsValidAction(ActionID(0x122103)));
    EXPECT_FALSE(actions->PerformAction(ActionID(0x122106)));
    // The handler itself ignores an action that is not its own.
    EXPECT_EQ(PerformWexmoorAction(ActionID(0x122106)), 0);
    EXPECT_EQ(PerformWexmoorAction(ActionID(0x122104)), 1);
    EXPECT_EQ(OpenDialogCount(), 1);
    RunFrontmostDialog(kWXMPrefsDialogRsrc, DialogScript().PressCancel());
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(WXMActionComponentTest, Request1102OpensTheUtilityDialog)
{
    // The module service on the session, as the router finds it for the code 'AQMk'; 1102 carries no area.
    InterfacePtr<IORVSWexmoor> module(Session(), IID_IORVSWEXMOOR);
    ASSERT_TRUE(module);
    ModuleRequestBlock block{RequestNotHandled, SelectorNumber(LinearCodeSelector::kOpenUtilityDialog), nullptr, nullptr};
    module->HandleModuleRequest(&block);
    EXPECT_EQ(block.status, RequestHandled);
    ASSERT_EQ(OpenDialogCount(), 1);
    EXPECT_FALSE(Frontmost()->IsModal());
    RunFrontmostDialog(kWXMUtilityDialogRsrc,
                       DialogScript()
                           .ChooseItem(kWXMUtilityTypePopupWidgetID, "EAN-13")
                           .SetText(kWXMUtilitySampleWidgetID, "400638133393")
                           .PressOK()
                           .Inspect([](IDialog& d) {
                               EXPECT_EQ(Text(d, kWXMUtilityResultWidgetID), "Y(0A63IB*NNNTNL(");
                           })
                           .PressCancel());
}

}  // namespace

}  // namespace WXMActionComponentTestFile
