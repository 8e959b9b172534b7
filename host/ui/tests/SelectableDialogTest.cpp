/*
 * Drives the test plug-in's selectable dialog end to end: the dialog creator builds it, the
 * switcher gathers the panels registered under a key, and a DialogScript plays the user while the
 * dialog is open. A script has to be queued with ExpectDialog before OpenAtPanel, which returns
 * only after waiting for the dialog. The panel controllers leave their traces in the shared
 * State(), which the tests read afterwards. The last test works on the switcher directly and opens
 * nothing.
 */
#include "host/ui/ISelectableDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/tests/UITestFixture.h"

namespace SelectableDialogTestFile {

using namespace uitest;

namespace {

class SelectableDialogTest : public UIFixture {
protected:
    // Opens the test plug-in's selectable dialog at a panel as the plug-ins do: dialog creator of the dialog
    // service, switcher set up with the key, panel selected, opened and waited for.
    bool OpenAtPanel(WidgetID panelID)
    {
        InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kSelectableDialogCreatorBoss));
        if (!creator) return false;
        InterfacePtr<IDialog> dialog(creator->CreateDialog());
        if (!dialog) return false;
        InterfacePtr<ISelectableDialogSwitcher> switcher(dialog->GetDialogPanel()->FindWidget(kSwitcher),
                                                         IID_ISELECTABLEDIALOGSWITCHER);
        if (!switcher) return false;
        // Two panel creators are registered under kSelectableKey, hence 2. EXPECT_EQ works in this
        // function returning bool, where an ASSERT_ macro, which returns void, would not compile.
        EXPECT_EQ(switcher->SetUp(kSelectableKey, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR), 2);
        if (!switcher->SelectPanel(panelID)) return false;
        dialog->Open(nullptr, true);
        dialog->WaitForDialog();
        return true;
    }
};

// A panel that is not found counts as not shown, so a false result does not tell a hidden panel
// from an absent one.
bool Shown(IDialog& dialog, WidgetID panelID)
{
    IControlView* panel = dialog.GetDialogPanel()->FindWidget(panelID);
    return panel && panel->IsVisible();
}

TEST_F(SelectableDialogTest, EveryPanelIsValidatedAndAppliedOnOK)
{
    UI().ExpectDialog(kSelectableDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_TRUE(Shown(d, kSecondPanel));
                              EXPECT_FALSE(Shown(d, kFirstPanel));
                          })
                          .SetCheckBox(kSecondPanelCheck, 2)
                          .PressOK()
                          // The first panel's empty field is invalid: the dialog stays open, focus on it.
                          .Inspect([](IDialog& d) {
                              EXPECT_TRUE(d.IsOpen());
                              EXPECT_EQ(d.GetFocus(), kFirstPanelEdit);
                              // Still 0 although only the first panel was refused: both panels are
                              // validated before either is applied.
                              EXPECT_EQ(State().secondPanelApplied, 0);
                          })
                          .SelectPanel(kSwitcher, kFirstPanel)
                          .SetText(kFirstPanelEdit, "Hello")
                          .PressOK());
    ASSERT_TRUE(OpenAtPanel(kSecondPanel));
    // One application each: the refused first OK added nothing.
    EXPECT_EQ(State().firstPanelApplied, 1);
    EXPECT_EQ(State().secondPanelApplied, 1);
    EXPECT_EQ(State().firstPanelText, "Hello");
    EXPECT_EQ(State().secondPanelCheck, 2);
}

TEST_F(SelectableDialogTest, AWidgetOfAHiddenPanelCannotBeReached)
{
    UI().ExpectDialog(kSelectableDialogRsrc, DialogScript().SetText(kFirstPanelEdit, "x").PressOK());
    // The macro wants exactly one non-fatal failure containing this text. ASSERT_TRUE must itself
    // pass, since its own failure would be fatal and not match.
    EXPECT_NONFATAL_FAILURE(ASSERT_TRUE(OpenAtPanel(kSecondPanel)), "is hidden or disabled");
    EXPECT_EQ(State().firstPanelApplied, 0);
    EXPECT_EQ(State().secondPanelApplied, 0);
}

TEST_F(SelectableDialogTest, UnknownCreatorsAndPanelsAreRefused)
{
    EXPECT_FALSE(InterfacePtr<IDialogCreator>(QueryDialogCreator(ClassID(0x7B00FF))));
    InterfacePtr<IDialogCreator> creator(QueryDialogCreator(kSelectableDialogCreatorBoss));
    ASSERT_TRUE(creator);
    InterfacePtr<IDialog> dialog(creator->CreateDialog());
    ASSERT_TRUE(dialog);
    InterfacePtr<ISelectableDialogSwitcher> switcher(dialog->GetDialogPanel()->FindWidget(kSwitcher),
                                                     IID_ISELECTABLEDIALOGSWITCHER);
    // A key without panel creators gives 0 panels and nothing to select; the same switcher can
    // then be set up again with the right key.
    EXPECT_EQ(switcher->SetUp(kSelectableKey + 1, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR), 0);
    EXPECT_FALSE(switcher->SelectPanel(kFirstPanel));
    EXPECT_EQ(switcher->SetUp(kSelectableKey, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR), 2);
    EXPECT_EQ(switcher->GetSelectedPanel(), kFirstPanel);  // the first panel is shown after set-up
    EXPECT_FALSE(switcher->SelectPanel(WidgetID(0x7B0999)));
    EXPECT_EQ(switcher->GetSelectedPanel(), kFirstPanel);
}

}  // namespace

}  // namespace SelectableDialogTestFile
