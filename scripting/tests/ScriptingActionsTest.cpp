// Ombrel's menu actions: About shows the about text with one OK button; the settings action opens dialog 250
// without waiting; an action of another plug-in is not Ombrel's.
#include "scripting/ScriptingActions.h"

#include <gtest/gtest.h>

#include "scripting/OmbrelPlugIn.h"
#include "scripting/tests/OmbrelFixture.h"

namespace ScriptingActionsTestFile {

namespace {

class ScriptingActionsTest : public OmbrelFixture {};

TEST_F(ScriptingActionsTest, AboutShowsItsTextAndTheSettingsActionOpensDialog250)
{
    UI().ExpectAlert("script methods and PDF tools", 1);
    EXPECT_EQ(PerformScriptingAction(kQVRScriptingAboutActionID), 0);
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"OK"}));

    EXPECT_EQ(PerformScriptingAction(kQVRScriptingDialogActionID), 0);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].rsrcNumber, kScriptingSettingsDialogRsrc);
    EXPECT_FALSE(UI().Dialogs()[0].modal);

    EXPECT_EQ(PerformScriptingAction(ActionID(0xE6300)), 1);
    EXPECT_EQ(UI().Alerts().size(), 1u);
}

}  // namespace

}  // namespace ScriptingActionsTestFile
