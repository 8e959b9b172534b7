// Modeless dialogs opened at a kept position: where they open, that they stay open without the UI driver, and
// the position kept for the next opening after the user moved the window.
#include "host/ui/ModelessDialogs.h"

#include <gtest/gtest.h>

#include "host/ui/IWindow.h"
#include "host/ui/tests/UITestFixture.h"

namespace ModelessDialogsTestFile {

namespace {

using namespace uitest;

class ModelessDialogsTest : public UIFixture {
protected:
    static RsrcSpec Spec(int32_t number) { return RsrcSpec{"enUS", kPluginID, kViewRsrcType, number}; }
    static InterfacePtr<IWindow> WindowOf(IDialog* dialog) { return InterfacePtr<IWindow>(dialog, IID_IWINDOW); }
};

TEST_F(ModelessDialogsTest, OpensAtTheKeptPositionAndKeepsWhereTheUserMovedIt)
{
    const PMPoint kept{240, 130};
    InterfacePtr<IDialog> dialog(OpenModelessDialogAt(Spec(kSettingsDialogRsrc), &kept));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(WindowOf(dialog.get())->GetPosition(), kept);
    EXPECT_FALSE(WindowOf(dialog.get())->GetAutoPosition());
    EXPECT_EQ(State().events, (std::vector<std::string>{"attach"})) << "opened once, its observer attached";
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    EXPECT_EQ(manager->GetFrontmostDialog(), dialog.get());

    dialog->WaitForDialog();  // a modeless dialog is not run by the driver: it answers at once and stays open
    EXPECT_TRUE(dialog->IsOpen());

    WindowOf(dialog.get())->SetPosition({12, 700});
    dialog->Close();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(manager->GetOpenDialogCount(), 0);
    const PMPoint moved = DialogPositionToSave(*dialog);
    EXPECT_EQ(moved, (PMPoint{12, 700}));

    InterfacePtr<IDialog> again(OpenModelessDialogAt(Spec(kSettingsDialogRsrc), &moved));
    ASSERT_TRUE(again);
    EXPECT_EQ(WindowOf(again.get())->GetPosition(), moved);
    again->Close();
}

TEST_F(ModelessDialogsTest, WithoutAKeptPositionTheHostPlacesItAndAResourceThatIsNoDialogOpensNothing)
{
    InterfacePtr<IDialog> dialog(OpenModelessDialogAt(Spec(kSettingsDialogRsrc), nullptr));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WindowOf(dialog.get())->GetAutoPosition());
    EXPECT_EQ(DialogPositionToSave(*dialog), WindowOf(dialog.get())->GetPosition());
    dialog->Close();

    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    const PMPoint kept{1, 1};
    for (int32_t number : {kRowRsrc, 999}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(OpenModelessDialogAt(Spec(number), &kept), nullptr);
        EXPECT_EQ(manager->GetOpenDialogCount(), 0);
    }
}

}  // namespace

}  // namespace ModelessDialogsTestFile
