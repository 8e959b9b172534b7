/*
 * Runs dialogs made from the test resources and checks what their controller, their observer and
 * the driver's log say of them. For a modal run a DialogScript is queued first, then the dialog is
 * made and opened, and WaitForDialog plays the script against it; other tests act on the open
 * dialog directly. The controller fills the fields from State().input and leaves its answer in
 * State().result, while the observer writes to State().events. That state is shared, so the table
 * tests reset it or clear its events before a case, whereas the driver's log keeps growing through
 * a test.
 */
#include "host/ui/IDialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "host/ui/tests/UITestFixture.h"

namespace DialogTestFile {

using namespace uitest;

namespace {

class DialogTest : public UIFixture {};

std::string TextOf(IDialog& dialog, WidgetID widgetID)
{
    InterfacePtr<ITextControlData> text(dialog.GetDialogPanel()->FindWidget(widgetID), IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : "<none>";
}

// A case adds its steps to an empty script, which is then played against a new dialog filled with
// the same input. An OK that validation refuses does not end the script: the steps after it go on
// in the same open dialog.
TEST_F(DialogTest, ControllerAppliesWhatTheUserEnteredOrKeepsTheDialogOpenOnAnInvalidField)
{
    struct Case {
        const char* why;
        std::function<void(DialogScript&)> steps;
        // In order: name, count, width, show, colour, radioB, applied, cancelled. For a cancelled
        // case the first six are not compared, since nothing was applied.
        Settings want;  // the result the controller applied (or not)
        IDialog::Outcome outcome;
    };
    const Case kCases[] = {
        {"OK without changes applies the fields as the controller set them",
         [](DialogScript& s) {
             // These checks run while the dialog is open, before OK is pressed. They see the text
             // as shown, so the width 2.5 reads "2.5 pt" and the message is the translation, not
             // its key.
             s.Inspect([](IDialog& d) {
                 EXPECT_EQ(TextOf(d, kNameEdit), "Base");
                 EXPECT_EQ(TextOf(d, kCountEdit), "5");
                 EXPECT_EQ(TextOf(d, kWidthEdit), "2.5 pt");
                 EXPECT_EQ(TextOf(d, kMessageText), "Choose the settings");  // translated key
             });
             s.PressOK();
         },
         {"Base", 5, 2.5, 2, 2, false, true, false}, IDialog::kConfirmed},
        {"every kind of field set by the user",
         [](DialogScript& s) {
             s.SetText(kNameEdit, "Alpha").SetText(kCountEdit, "12").SetText(kWidthEdit, "1 in");
             // The item is chosen by the text the user sees, while the controller stores its
             // index, 1 for "Green".
             s.SetCheckBox(kShowCheck, 0).ChooseItem(kColourList, "Green").Click(kRadioB).PressOK();
         },
         // 1 in = 72 pt; "Green" is the second item's translated text.
         {"Alpha", 12, 72, 0, 1, true, true, false}, IDialog::kConfirmed},
        {"typing stops at the edit box's 8 characters",
         [](DialogScript& s) { s.SetText(kNameEdit, "ABCDEFGHIJ").PressOK(); },
         {"ABCDEFGH", 5, 2.5, 2, 2, false, true, false}, IDialog::kConfirmed},
        {"cancel applies nothing", [](DialogScript& s) { s.SetText(kNameEdit, "Zed").PressCancel(); },
         {"", 1, 0, 0, -1, false, false, true}, IDialog::kCancelled},
        {"an empty name keeps the dialog open with the focus on the name",
         [](DialogScript& s) {
             // OK with no name is refused, so the Inspect step finds the dialog open with nothing
             // applied. The second OK, with "Fixed", is the one that closes it.
             s.SetText(kNameEdit, "").PressOK();
             s.Inspect([](IDialog& d) {
                 EXPECT_TRUE(d.IsOpen());
                 EXPECT_EQ(d.GetFocus(), kNameEdit);
                 EXPECT_FALSE(State().result.applied);
             });
             s.SetText(kNameEdit, "Fixed").PressOK();
         },
         {"Fixed", 5, 2.5, 2, 2, false, true, false}, IDialog::kConfirmed},
        {"a count out of range focuses the count with its text selected; cancel then",
         [](DialogScript& s) {
             // 100 is just past what the controller takes; the last case shows that 99 still
             // passes.
             s.SetText(kCountEdit, "100").PressOK();
             s.Inspect([](IDialog& d) {
                 EXPECT_TRUE(d.IsOpen());
                 EXPECT_EQ(d.GetFocus(), kCountEdit);
                 InterfacePtr<IEditBoxAttributes> edit(d.GetDialogPanel()->FindWidget(kCountEdit), IID_IEDITBOXATTRIBUTES);
                 // Starting from -1 makes a selection that was not filled in fail both checks. The
                 // end is exclusive: 0 to 3 covers the three characters of "100".
                 int32_t start = -1, end = -1;
                 edit->GetSelection(start, end);
                 EXPECT_EQ(start, 0);
                 EXPECT_EQ(end, 3);
             });
             s.PressCancel();
         },
         {"", 1, 0, 0, -1, false, false, true}, IDialog::kCancelled},
        {"a count that is no number is invalid until it is one",
         [](DialogScript& s) {
             // The leading digit must not be taken as a count of 1: the text as a whole has to be
             // a number. After the refusal the same field is corrected to 99 and OK goes through.
             s.SetText(kCountEdit, "1x").PressOK();
             s.Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kCountEdit); });
             s.SetText(kCountEdit, "99").PressOK();
         },
         {"Base", 99, 2.5, 2, 2, false, true, false}, IDialog::kConfirmed},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Without this the result, the events and the closings of the case before would still be
        // there, and a dialog that applied nothing could pass on old values.
        State().Reset();
        State().input = {"Base", 5, 2.5, 2, 2};
        DialogScript script;
        c.steps(script);
        // Has to be queued before WaitForDialog, which would otherwise report the dialog as
        // unexpected and cancel it.
        UI().ExpectDialog(kSettingsDialogRsrc, script);
        InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
        ASSERT_TRUE(dialog);
        dialog->Open();
        dialog->WaitForDialog();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(dialog->GetOutcome(), c.outcome);
        const Settings& got = State().result;
        EXPECT_EQ(got.applied, c.want.applied);
        EXPECT_EQ(got.cancelled, c.want.cancelled);
        // After a cancel only the two flags count; the values in the table's cancelled rows are
        // there to fill the struct.
        if (c.want.applied) {
            EXPECT_EQ(got.name, c.want.name);
            EXPECT_EQ(got.count, c.want.count);
            // The width has gone through text and a unit and back, so it is compared with a few
            // units of rounding allowed.
            EXPECT_DOUBLE_EQ(got.width, c.want.width);
            EXPECT_EQ(got.show, c.want.show);
            EXPECT_EQ(got.colour, c.want.colour);
            EXPECT_EQ(got.radioB, c.want.radioB);
        }
        // The observer attached when the dialog opened and detached when it closed.
        ASSERT_FALSE(State().events.empty());
        EXPECT_EQ(State().events.front(), "attach");
        EXPECT_EQ(State().events.back(), "detach");
    }
    // Each run is logged with its translated title and texts.
    ASSERT_EQ(UI().Dialogs().size(), std::size(kCases));
    // The log was not reset in the loop, so its index is the case's index: 0 is the plain OK, and
    // 3 below is the case that cancels.
    EXPECT_EQ(UI().Dialogs()[0].title, "Settings");
    EXPECT_TRUE(UI().Dialogs()[0].expected);
    EXPECT_EQ(UI().Dialogs()[0].texts[0], "Choose the settings");
    EXPECT_EQ(UI().Dialogs()[3].outcome, IDialog::kCancelled);
}

// One modeless dialog stays open through the whole table, and each action is checked against the
// exact list of events it caused, in order. An empty list means that the observer heard nothing.
TEST_F(DialogTest, ObserversHearChangesSentWithNotificationOnlyWhileTheDialogIsOpen)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc, IDialog::kModeless);
    ASSERT_TRUE(dialog);
    // With show and colour at 0, turning the check box on and picking item 2 below are real
    // changes.
    State().input = {"Row", 5, 0, 0, 0};
    dialog->Open();
    ASSERT_TRUE(dialog->IsOpen());  // a modeless dialog stays open without the driver
    // Borrowed from the dialog, whose pointer must outlive the table; the last case still uses the
    // panel after Close.
    IPanelControlData* panel = dialog->GetDialogPanel();
    auto widget = [&](WidgetID id) { return panel->FindWidget(id); };

    struct Case {
        const char* why;
        std::function<void()> act;
        std::vector<std::string> events;
    };
    // The cases build on one another and must keep their order. The check box is mixed before the
    // click that turns it on, item 2 is selected before it is selected again and then removed, and
    // the added row takes its name from the text set two cases before it.
    const Case kCases[] = {
        {"check box on, with notification",
         [&] { InterfacePtr<ITriStateControlData>(widget(kShowCheck), IID_ITRISTATECONTROLDATA)->SetState(ITriStateControlData::kSelected); },
         {"on show"}},
        {"check box mixed, without notification",
         [&] { InterfacePtr<ITriStateControlData>(widget(kShowCheck), IID_ITRISTATECONTROLDATA)->SetState(ITriStateControlData::kUnknown, true, false); },
         {}},
        {"check box clicked by the user from mixed turns on",
         [&] { EXPECT_EQ(UserActions::Click(panel, kShowCheck), ""); }, {"on show"}},
        {"check box clicked again turns off", [&] { EXPECT_EQ(UserActions::Click(panel, kShowCheck), ""); }, {"off show"}},
        {"another drop-down item", [&] { InterfacePtr<IDropDownListController>(widget(kColourList), IID_IDROPDOWNLISTCONTROLLER)->Select(2); },
         {"popup colour"}},
        {"the same item again is no change", [&] { InterfacePtr<IDropDownListController>(widget(kColourList), IID_IDROPDOWNLISTCONTROLLER)->Select(2); },
         {}},
        {"removing the selected item leaves no selection and says so",
         [&] {
             // Item 2 is the selected one at this point. The selection goes to -1 rather than to a
             // neighbour, and that counts as one change of the drop-down.
             InterfacePtr<IStringListControlData>(widget(kColourList), IID_ISTRINGLISTCONTROLDATA)->RemoveString(2);
             EXPECT_EQ(InterfacePtr<IDropDownListController>(widget(kColourList), IID_IDROPDOWNLISTCONTROLLER)->GetSelected(), -1);
         },
         {"popup colour"}},
        {"text set with notification",
         [&] { InterfacePtr<ITextControlData>(widget(kNameEdit), IID_ITEXTCONTROLDATA)->SetString(PMString("New")); },
         {"text name"}},
        {"the subject flag silences a widget",
         [&] {
             InterfacePtr<ISubject> subject(widget(kNameEdit), IID_ISUBJECT);
             // While the flag is set the widget's text changes but its observers are not told. The
             // name really becomes "Quiet", which the add button's case reads later.
             subject->SetSubjectFlag(true);
             InterfacePtr<ITextControlData>(widget(kNameEdit), IID_ITEXTCONTROLDATA)->SetString(PMString("Quiet"));
             // Lifted again so that the widget does not stay silent for what follows.
             subject->SetSubjectFlag(false);
         },
         {}},
        {"clicking the other radio button turns the first off",
         [&] { EXPECT_EQ(UserActions::Click(panel, kRadioB), ""); }, {"off radioA", "on radioB"}},
        {"the add button: the observer adds a row named after the name field",
         [&] {
             // The click answers an empty string when it worked and a reason when it did not. The
             // observer adds its row while the click is being sent, so the list can be read as
             // soon as Click returns.
             EXPECT_EQ(UserActions::Click(panel, kAddRowButton), "");
             InterfacePtr<IListControlData> rows(widget(kRowList), IID_ILISTCONTROLDATA);
             ASSERT_EQ(rows->Length(), 1);
             // A row is a panel of its own, so its cell is looked up in the row and not in the
             // dialog.
             InterfacePtr<IPanelControlData> cells(rows->GetRow(0), IID_IPANELCONTROLDATA);
             EXPECT_EQ(InterfacePtr<ITextControlData>(cells->FindWidget(kCellName), IID_ITEXTCONTROLDATA)->GetString(),
                       PMString("Quiet"));
         },
         {"on add"}},
        {"a row chosen by the user", [&] { EXPECT_EQ(UserActions::ChooseRow(panel, kRowList, 0), ""); }, {"rows rows"}},
        {"a disabled widget cannot be clicked",
         [&] {
             // The click must answer a reason and leave the observer unheard. The box is enabled
             // again so that the case leaves the dialog as it found it.
             widget(kShowCheck)->Disable();
             EXPECT_NE(UserActions::Click(panel, kShowCheck), "");
             widget(kShowCheck)->Enable();
         },
         {}},
        {"after closing nothing is heard",
         [&] {
             dialog->Close();
             // Closing makes the observer write its "detach", so the list is emptied here; what is
             // left afterwards can come only from the change below.
             State().events.clear();
             InterfacePtr<ITriStateControlData>(widget(kShowCheck), IID_ITRISTATECONTROLDATA)->SetState(ITriStateControlData::kSelected);
         },
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        State().events.clear();
        c.act();
        EXPECT_EQ(State().events, c.events);
    }
    // The dialog was ended by Close in the last case, which is an outcome apart from OK and
    // cancel.
    EXPECT_EQ(dialog->GetOutcome(), IDialog::kClosed);
}

// With no script queued the driver cannot answer the dialog. It reports the failure and cancels,
// so WaitForDialog returns instead of waiting for ever, and the controller hears an ordinary
// cancel.
TEST_F(DialogTest, AModalDialogNoScriptExpectsFailsTheTestAndIsCancelled)
{
    InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
    ASSERT_TRUE(dialog);
    dialog->Open();
    EXPECT_NONFATAL_FAILURE(dialog->WaitForDialog(), "unexpected dialog 1 \"Settings\"");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(State().result.cancelled);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_FALSE(UI().Dialogs()[0].expected);
    EXPECT_EQ(UI().Dialogs()[0].outcome, IDialog::kCancelled);  // the log says what happened to it
}

// The driver gives up a script at the step it cannot do and cancels the dialog. Four of the
// scripts go on to PressOK, so a result that is not applied shows that the rest was skipped; the
// fifth has no step that closes the dialog and fails at its end.
TEST_F(DialogTest, AScriptStepThatCannotBeDoneFailsTheTestAndTheDialogIsCancelled)
{
    struct Case {
        const char* why;
        DialogScript script;
        const char* failure;
    };
    const Case kCases[] = {
        {"a widget the dialog lacks", DialogScript().SetText(WidgetID(0x7B0999), "x").PressOK(), "is not in the dialog"},
        {"text into a check box", DialogScript().SetText(kShowCheck, "x").PressOK(), "is not an edit box"},
        {"an item the list lacks", DialogScript().ChooseItem(kColourList, "Purple").PressOK(), "has no item \"Purple\""},
        {"a row dragged in a list box that takes no drops", DialogScript().DragRow(kRowList, 0, 0).PressOK(),
         "does not let its rows be dragged"},
        {"a script that leaves the dialog open", DialogScript().SetText(kNameEdit, "x"), "still open after its script"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        State().Reset();
        UI().ExpectDialog(kSettingsDialogRsrc, c.script);
        InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
        dialog->Open();
        // The macro wants exactly one failure with this text, so cancelling the dialog must not
        // report a second one.
        EXPECT_NONFATAL_FAILURE(dialog->WaitForDialog(), c.failure);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_FALSE(State().result.applied);
        EXPECT_TRUE(State().result.cancelled);
    }
}

// The modeless dialog opens first and lies below the modal one, which checks both that the modal
// dialog comes to the front and that the front goes back when it closes.
TEST_F(DialogTest, DialogsAreFoundByTitleAndTheFrontmostWindowMoves)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    InterfacePtr<IDialog> progress = MakeDialog(kProgressDialogRsrc, IDialog::kModeless);
    progress->Open();
    EXPECT_EQ(manager->GetFrontmostDialog(), progress.get());

    // A modal dialog opened over it is frontmost while it runs; the script moves its window.
    UI().ExpectDialogTitled("Settings", DialogScript()
                                            .Inspect([&](IDialog& d) {
                                                EXPECT_EQ(manager->GetFrontmostDialog(), &d);
                                                EXPECT_EQ(manager->GetOpenDialogCount(), 2);
                                                InterfacePtr<IWindow> window(manager->GetFrontmostDialog(), IID_IWINDOW);
                                                // A window is placed by the host until a position is
                                                // set; SetPosition turns that off, as the check
                                                // after it shows.
                                                EXPECT_TRUE(window->GetAutoPosition());
                                                // Only x is changed. The window's y was 0, so the
                                                // position read back is 100, 0.
                                                window->SetPosition({100, window->GetPosition().y});
                                                EXPECT_EQ(window->GetPosition(), (PMPoint{100, 0}));
                                                EXPECT_FALSE(window->GetAutoPosition());
                                            })
                                            .SetText(kNameEdit, "A")
                                            .PressOK());
    InterfacePtr<IDialog> settings = MakeDialog(kSettingsDialogRsrc);
    settings->Open();
    settings->WaitForDialog();
    EXPECT_TRUE(State().result.applied);
    EXPECT_EQ(manager->GetFrontmostDialog(), progress.get());
    EXPECT_EQ(manager->GetOpenDialogCount(), 1);
    // The modeless dialog stays open; the host closes it when it shuts down.
}

// Each case spoils one part of a request that would otherwise give the settings dialog: the
// number, the plug-in, the resource type or the dialog type. The manager must answer null, so
// callers have to check the pointer.
TEST_F(DialogTest, UnknownResourcesMakeNoDialog)
{
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    struct Case {
        const char* why;
        RsrcSpec spec;
        IDialog::DialogType type;
    };
    const Case kCases[] = {
        {"no such number", {"enUS", kPluginID, kViewRsrcType, 99}, IDialog::kModal},
        {"no such plug-in", {"enUS", PluginID(0x7C0000), kViewRsrcType, kSettingsDialogRsrc}, IDialog::kModal},
        {"not a 'VIEW' resource", {"enUS", kPluginID, 0x50494354, kSettingsDialogRsrc}, IDialog::kModal},
        {"a row resource is no dialog", {"enUS", kPluginID, kViewRsrcType, kRowRsrc}, IDialog::kModal},
        {"no such dialog type", {"enUS", kPluginID, kViewRsrcType, kSettingsDialogRsrc}, static_cast<IDialog::DialogType>(3)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Asks the manager itself, because the table varies the whole specification and not just
        // the resource number.
        InterfacePtr<IDialog> dialog(manager->CreateNewDialog(c.spec, c.type));
        EXPECT_FALSE(dialog);
    }
}

}  // namespace

namespace {

// The dialogs are closed by direct calls, with no script and no WaitForDialog. The controller must
// be told of the closing once, with the outcome that caused it.
TEST_F(DialogTest, ControllersHearTheDialogCloseOnceWhateverClosesIt)
{
    struct Case {
        const char* why;
        std::function<void(IDialog&)> close;
        std::vector<int> closings;
        // Whether the fields had already been applied when the controller heard of the closing;
        // this holds for OK alone.
        bool applied;
    };
    const Case kCases[] = {
        {"OK: after the fields were applied", [](IDialog& d) { d.ConfirmOK(); }, {IDialog::kConfirmed}, true},
        {"cancel", [](IDialog& d) { d.CancelDialog(); }, {IDialog::kCancelled}, false},
        {"the dialog's own close", [](IDialog& d) { d.Close(); }, {IDialog::kClosed}, false},
        {"an OK refused by validation does not close",
         [](IDialog& d) {
             // A count of 0 is refused, so ConfirmOK leaves the dialog open and adds no closing.
             // The one entry, kClosed, comes from the Close after it.
             UserActions::TypeText(d.GetDialogPanel(), kCountEdit, PMString("0"));
             d.ConfirmOK();
             d.Close();
         },
         {IDialog::kClosed}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        State().Reset();
        // A name is needed, since the controller refuses OK while it is empty.
        State().input.name = "Base";
        InterfacePtr<IDialog> dialog = MakeDialog(kSettingsDialogRsrc);
        dialog->Open();
        c.close(*dialog);
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(State().closings, c.closings);
        EXPECT_EQ(State().appliedBeforeClosing, c.applied);
        // Closing again must do nothing: the list keeps its single entry, even after OK or cancel.
        dialog->Close();
        EXPECT_EQ(State().closings.size(), 1u) << "a closed dialog closes no more";
    }
}

}  // namespace

}  // namespace DialogTestFile
