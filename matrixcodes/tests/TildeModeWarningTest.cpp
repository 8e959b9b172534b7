// The tilde-mode warning: Continue and Cancel, the box for not showing it again (counted when the user
// continues), and the choice kept with the session's workspace across runs.
#include "matrixcodes/TNDRTildeModeWarning.h"

#include <gtest/gtest.h>

#include <string>

#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "common/foundation/WidgetAccessors.h"
#include "host/ui/IDialog.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace TildeModeWarningTestFile {

namespace {

// Each test queues its scripted dialogs first and then calls the warning, which runs through them.
// What was chosen is read either from the returned code or from the settings interface on the
// session workspace. Tests that reach a later session have to take the workspace from that
// session's host, because Settings() looks only at the fixture's own session.
class TildeModeWarningTest : public TindrelDocumentFixture {
protected:
    InterfacePtr<ITNDRWarningSettings> Settings()
    {
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        return InterfacePtr<ITNDRWarningSettings>(workspace, IID_ITNDRWARNINGSETTINGS);
    }
};

TEST_F(TildeModeWarningTest, ContinueCancelAndTheBoxForNotShowingItAgain)
{
    struct Step {
        const char* why;
        bool shown;        // the warning appears (an unexpected dialog fails the test)
        bool tickBox;
        bool pressContinue;
        int16_t want;
    };
    // The steps share one session, so their order matters: the fourth stores the choice that the
    // fifth and the check after the loop rely on.
    const Step kSteps[] = {
        {"shown at first; Continue goes on", true, false, true, kTildeModeWarningContinue},
        {"Cancel stops", true, false, false, kTildeModeWarningCancel},
        {"the box with Cancel is not kept", true, true, false, kTildeModeWarningCancel},
        {"still shown; the box with Continue is kept", true, true, true, kTildeModeWarningContinue},
        {"not shown any more, and the user goes on", false, false, false, kTildeModeWarningNotShown},
    };
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.why);
        if (s.shown) {
            DialogScript script;
            // The box must start unticked at every showing. In the fourth step this proves that
            // the tick cancelled in the third left nothing behind.
            script.Inspect([](IDialog& dialog) {
                EXPECT_EQ(dialog.GetRsrcSpec().number, kTNDRTildeModeWarningRsrc);
                EXPECT_EQ(GetCheckBoxState(dialog.GetDialogPanel(), kTNDRTildeModeWarningDontShowWidgetID), kCheckBoxOff);
            });
            if (s.tickBox) script.SetCheckBox(kTNDRTildeModeWarningDontShowWidgetID, kCheckBoxOn);
            if (s.pressContinue) script.PressOK();
            else script.PressCancel();
            // The script has to be queued before the call below, which raises the dialog and
            // returns only once it is answered.
            UI().ExpectDialog(kTNDRTildeModeWarningRsrc, std::move(script));
        }
        EXPECT_EQ(ShowTildeModeWarning(), s.want);
        UI().ExpectAllAnswered();
    }
    EXPECT_TRUE(TildeModeWarning()) << "switched off: the user goes on without a question";
}

TEST_F(TildeModeWarningTest, TheAnswerOfTheWarning)
{
    // Continue without the tick stores nothing, so the second call must ask again and can be
    // answered with Cancel.
    UI().ExpectDialog(kTNDRTildeModeWarningRsrc, DialogScript().PressOK());
    EXPECT_TRUE(TildeModeWarning());
    UI().ExpectDialog(kTNDRTildeModeWarningRsrc, DialogScript().PressCancel());
    EXPECT_FALSE(TildeModeWarning());
    UI().ExpectAllAnswered();
}

TEST_F(TildeModeWarningTest, TheChoiceIsKeptWithTheWorkspace)
{
    {
        // These pointers live in an inner block so that they are released before StartNextSession
        // shuts down the host they came from.
        InterfacePtr<IWorkspace> workspace(Session()->QueryWorkspace());
        InterfacePtr<ITNDRWarningSettings> settings = Settings();
        ASSERT_TRUE(settings);
        // The setting starts as not switched off, so the true value read further down can only
        // come from the ticked box.
        EXPECT_FALSE(settings->IsTildeModeWarningOff());
        UI().ExpectDialog(kTNDRTildeModeWarningRsrc,
                          DialogScript().SetCheckBox(kTNDRTildeModeWarningDontShowWidgetID, kCheckBoxOn).PressOK());
        EXPECT_EQ(ShowTildeModeWarning(), kTildeModeWarningContinue);
        EXPECT_TRUE(settings->IsTildeModeWarningOff());
        EXPECT_TRUE(workspace->IsModified());
    }
    Host host;
    ASSERT_TRUE(StartNextSession(host));
    {
        InterfacePtr<IWorkspace> workspace(host.GetSession()->QueryWorkspace());
        InterfacePtr<ITNDRWarningSettings> settings(workspace, IID_ITNDRWARNINGSETTINGS);
        ASSERT_TRUE(settings);
        EXPECT_TRUE(settings->IsTildeModeWarningOff());
        // No dialog is queued here, so showing one would fail the test as well as give another
        // return code.
        EXPECT_EQ(ShowTildeModeWarning(), kTildeModeWarningNotShown) << "the next run remembers it";
    }
    // StartNextSession leaves stopping the new host to its caller; the block above has already
    // released the interfaces taken from it.
    host.Shutdown();
}

}  // namespace

}  // namespace TildeModeWarningTestFile
