// What a dialog's observer opens while the dialog runs: a second modal dialog, a chooser or an alert. Each is
// answered in turn from the driver's queue while the first dialog waits, and the first dialog goes on after it.
#include "host/ui/IDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/base/CAlert.h"
#include "host/ui/IControlView.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/SDKFileChoosers.h"
#include "host/ui/tests/UITestFixture.h"

namespace DialogNestingTestFile {

using namespace uitest;

namespace {

// Hears the presses of one button of an open dialog, as a plug-in's observer would, and runs an action then.
// It is no boss: it is attached by hand and outlives the dialog.
class PressHook final : public IObserver {
public:
    // The action must not be empty: Update calls it unchecked, and calling an empty std::function
    // throws std::bad_function_call.
    explicit PressHook(std::function<void()> onPress) : fOnPress(std::move(onPress)) {}
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    // Counting references does nothing, so the hook lives exactly as long as the local variable
    // that holds it, whatever references the subject takes or drops. A test has to declare it
    // before the dialog it is attached to, so that the dialog's pointer goes first at the end of
    // the scope.
    void AddRef() const override {}
    void Release() const override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    void Update(ClassID change, ISubject*, InterfaceID, void*) override
    {
        // A button tells of its press as a change to true; other messages are ignored, so one
        // press runs the action once.
        if (change == kTrueStateMessage) fOnPress();
    }

    // Has to be called while the dialog has its panel, hence from an Inspect step of the script. A
    // failed ASSERT leaves this method but not its caller: the script goes on and the later checks
    // fail too.
    void AttachTo(IDialog& dialog, WidgetID button)
    {
        InterfacePtr<ISubject> subject(dialog.GetDialogPanel()->FindWidget(button), IID_ISUBJECT);
        ASSERT_TRUE(subject);
        // The hook listens for changes sent under the boolean control's interface, the one a
        // button's press is sent with.
        subject->AttachObserver(this, IID_IBOOLEANCONTROLDATA);
    }

private:
    std::function<void()> fOnPress;
};

class DialogNestingTest : public UIFixture {
public:
    // Public, so that the case table's lambdas, which capture nothing and get the test as a
    // DialogNestingTest&, can make a dialog through it.
    InterfacePtr<IDialog> MakeModal(int32_t rsrcNumber) { return MakeDialog(rsrcNumber); }
};

// The press runs the case's inner action inside the first dialog's Click step, so Click returns
// when the inner dialog, chooser or alert has been answered, and the steps after it show that the
// first dialog still works.
TEST_F(DialogNestingTest, WhatAnObserverOpensIsAnsweredInTurnAndTheDialogGoesOn)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    ASSERT_TRUE(manager);
    struct Case {
        const char* why;
        std::function<void(TestUIDriver&)> queueInner;  // the answer to what the press opens
        // What the press does; answers what came of it.
        std::function<std::string(DialogNestingTest&, IDialogMgr&)> inner;
        std::string want;
        // How many entries the dialog log gains: 2 when the press opens a dialog as well, 1 when
        // it opens a chooser or an alert, which are not logged as dialogs.
        size_t dialogsLogged;
    };
    const Case kCases[] = {
        {"a second modal dialog, cancelled by its own script",
         [](TestUIDriver& ui) {
             ui.ExpectDialog(kProgressDialogRsrc, DialogScript().PressCancel());
         },
         [](DialogNestingTest& t, IDialogMgr& m) {
             InterfacePtr<IDialog> inner = t.MakeModal(kProgressDialogRsrc);
             if (!inner) return std::string("no dialog");
             // Open returns with the dialog showing and its script not yet played; WaitForDialog
             // plays it. The frontmost dialog and the count of 2 therefore have to be read between
             // the two calls.
             inner->Open();
             // While it is open it is frontmost, above the first.
             std::string seen = m.GetFrontmostDialog() == inner.get() && m.GetOpenDialogCount() == 2 ? "front " : "";
             inner->WaitForDialog();
             return seen + (inner->GetOutcome() == IDialog::kCancelled ? "cancelled" : "not cancelled");
         },
         "front cancelled", 2},
        {"a save chooser, cancelled",
         [](TestUIDriver& ui) { ui.ExpectChooserCancelled(); },
         [](DialogNestingTest&, IDialogMgr&) {
             SDKFileSaveChooser chooser;
             chooser.SetFilename(PMString("a.txt"));
             // Either sign of a choice, the return value or IsChosen, makes this "chosen", so the
             // case passes just when both say no.
             return std::string(chooser.ShowDialog() || chooser.IsChosen() ? "chosen" : "nothing chosen");
         },
         "nothing chosen", 1},
        {"a save chooser, answered with a file",
         [](TestUIDriver& ui) { ui.ExpectFileChosen("/out/a.txt"); },
         [](DialogNestingTest&, IDialogMgr&) {
             SDKFileSaveChooser chooser;
             chooser.SetFilename(PMString("a.txt"));
             return chooser.ShowDialog() ? chooser.GetIDFile().GetPath() : std::string("nothing chosen");
         },
         "/out/a.txt", 1},
        {"a folder chooser, cancelled",
         [](TestUIDriver& ui) { ui.ExpectChooserCancelled(); },
         [](DialogNestingTest&, IDialogMgr&) {
             SDKFolderChooser chooser;
             return std::string(chooser.ShowDialog() ? "chosen" : "nothing chosen");
         },
         "nothing chosen", 1},
        {"a question alert, answered with its second button",
         [](TestUIDriver& ui) { ui.ExpectAlert("Replace it?", 2); },
         [](DialogNestingTest&, IDialogMgr&) {
             // The alert answers its button's number counted from 1, so the queued 2 stands for
             // "No" and comes back as "2".
             return std::to_string(CAlert::ModalAlert(PMString("Replace it?"), PMString("Yes"), PMString("No"),
                                                      PMString(), 1, 2));
         },
         "2", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        State().Reset();
        State().input = {"Base", 5, 2.5, 2, 2};
        // The driver's log is not emptied between the cases, so each looks from where it began.
        // The first case adds two entries, for example, and the second finds its dialog at index
        // 2.
        const size_t loggedBefore = UI().Dialogs().size();
        // Stays as it is if the press does not reach the hook, which then shows in the failure
        // message.
        std::string got = "never pressed";
        std::string frontAfter;
        // Captures the case and the result by reference, which holds because the dialog runs and
        // ends within this turn of the loop.
        PressHook hook([&] { got = c.inner(*this, *manager); });

        // Queued before the inner answer because this dialog runs first. The script is written
        // before the dialog exists, so the hook is attached in a first Inspect step, which is
        // handed the running dialog, and before the Click that it has to hear.
        UI().ExpectDialog(kSettingsDialogRsrc,
                          DialogScript()
                              .Inspect([&](IDialog& d) { hook.AttachTo(d, kAddRowButton); })
                              .Click(kAddRowButton)
                              .Inspect([&](IDialog& d) {
                                  // Back in the first dialog: it is open, frontmost and alone again.
                                  EXPECT_TRUE(d.IsOpen());
                                  EXPECT_EQ(manager->GetFrontmostDialog(), &d);
                                  EXPECT_EQ(manager->GetOpenDialogCount(), 1);
                              })
                              .SetText(kNameEdit, "After")
                              .PressOK());
        c.queueInner(UI());

        InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();

        EXPECT_EQ(got, c.want);
        EXPECT_EQ(dialog->GetOutcome(), IDialog::kConfirmed);
        EXPECT_TRUE(State().result.applied);
        // The name was typed after the inner window had gone, so "After" shows that the rest of
        // the script ran and reached the controller.
        EXPECT_EQ(State().result.name, "After");
        EXPECT_EQ(manager->GetOpenDialogCount(), 0);
        // Each modal run is logged with how it ended, the first one too although the log grew meanwhile.
        ASSERT_EQ(UI().Dialogs().size(), loggedBefore + c.dialogsLogged);
        // Entries stand in the order the runs began, not ended: the first dialog is at
        // loggedBefore although it finishes last, and the inner one comes next.
        EXPECT_EQ(UI().Dialogs()[loggedBefore].rsrcNumber, kSettingsDialogRsrc);
        EXPECT_EQ(UI().Dialogs()[loggedBefore].outcome, IDialog::kConfirmed);
        for (size_t i = loggedBefore; i < UI().Dialogs().size(); ++i) EXPECT_TRUE(UI().Dialogs()[i].expected);
        if (c.dialogsLogged == 2) {
            EXPECT_EQ(UI().Dialogs()[loggedBefore + 1].outcome, IDialog::kCancelled);
        }
    }
}

// Nothing is queued for the inner dialog, so the driver reports it and cancels it; the outer
// dialog must still finish its own script with OK.
TEST_F(DialogNestingTest, AnUnexpectedDialogInsideADialogFailsTheTestAndIsCancelledAlone)
{
    State().input = {"Base", 5, 2.5, 2, 2};
    // Starts as kNone, so a press that was not heard is not mistaken for a cancelled dialog.
    IDialog::Outcome innerOutcome = IDialog::kNone;
    PressHook hook([&] {
        InterfacePtr<IDialog> inner = MakeDialog(kProgressDialogRsrc);
        inner->Open();
        // The macro passes just when the statement causes one non-fatal failure containing this
        // text, and it keeps that failure from failing the test.
        EXPECT_NONFATAL_FAILURE(inner->WaitForDialog(), "unexpected dialog 3 \"Working\"");
        innerOutcome = inner->GetOutcome();
    });
    UI().ExpectDialog(kSettingsDialogRsrc, DialogScript()
                                               .Inspect([&](IDialog& d) { hook.AttachTo(d, kAddRowButton); })
                                               .Click(kAddRowButton)
                                               .PressOK());
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
    dialog->Open();
    dialog->WaitForDialog();

    EXPECT_EQ(innerOutcome, IDialog::kCancelled);
    EXPECT_EQ(dialog->GetOutcome(), IDialog::kConfirmed);
    EXPECT_TRUE(State().result.applied);
    ASSERT_EQ(UI().Dialogs().size(), 2u);
    EXPECT_TRUE(UI().Dialogs()[0].expected);
    EXPECT_FALSE(UI().Dialogs()[1].expected);
}

TEST_F(DialogNestingTest, AnObserverThatCancelsItsDialogOnAPressEndsTheScriptThere)
{
    // The press cancels the dialog from inside the change; the observers detach while the change is being
    // sent, and the step after the press finds the dialog closed.
    State().input = {"Base", 5, 2.5, 2, 2};
    // The hook is made before the dialog, so its action reads this pointer when it runs. The
    // Inspect step sets it ahead of the Click, without which the action would call through null.
    IDialog* running = nullptr;
    PressHook hook([&] { running->CancelDialog(); });
    UI().ExpectDialog(kSettingsDialogRsrc, DialogScript()
                                               .Inspect([&](IDialog& d) {
                                                   running = &d;
                                                   hook.AttachTo(d, kAddRowButton);
                                               })
                                               .Click(kAddRowButton)
                                               .PressOK());
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
    dialog->Open();
    // Click is the second of three steps and closes the dialog, so PressOK is left over and the
    // driver reports the script as cut short.
    EXPECT_NONFATAL_FAILURE(dialog->WaitForDialog(), "closed before the end of its script");
    EXPECT_EQ(dialog->GetOutcome(), IDialog::kCancelled);
    EXPECT_TRUE(State().result.cancelled);
    EXPECT_FALSE(State().result.applied);
    // The last event is the detach, so the fixture's observer heard nothing from the dialog after
    // it was let go.
    EXPECT_EQ(State().events.back(), "detach");
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].outcome, IDialog::kCancelled);
}

}  // namespace

}  // namespace DialogNestingTestFile
