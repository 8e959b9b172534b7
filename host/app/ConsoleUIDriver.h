// The veldspinner program's UI driver. Nobody sits at the screen: alerts, choosers and progress are printed and
// answered as ConsoleAlertDriver (host/base) does, from answers queued from the command line. A modal dialog
// takes the next answer as what the user does in it, and is cancelled without one, so a headless run never
// waits. Each dialog opened is printed as one line:
//   dialog: <title> (<resource number>) [<text>, <text>]
//   dialog: <title> -> ok | cancel
//
// A dialog's answer is a list of steps separated by ";" (write "\;" for a semicolon inside a value and "\\"
// for a backslash), done in order as a person would, on widgets named by their ID (hexadecimal with 0x, or
// decimal):
//   text:ID=VALUE      type VALUE into an edit box (replacing its text)
//   select:ID=S-E      select the characters S to E - 1 of an edit box (select:ID=S places the caret)
//   check:ID=on|off    set a check box
//   item:ID=TEXT       choose the drop-down item that shows TEXT (item:ID=#N: the item at index N)
//   row:ID=N           choose row N of a list box (addrow:ID=N adds it to the selection)
//   click:ID           click a button, radio button or check box
//   show               print every widget of the dialog: ID, kind, state, text (hidden and disabled marked)
//   ok | cancel        press the dialog's OK or cancel button
// A step that cannot be done is printed and ends the answer. A dialog still open after its answer is cancelled.
// Buttons that open further dialogs or alerts take the next queued answers for those. A palette panel that the
// dialog command shows takes the next answer the same way (a panel has no ok or cancel), printed as
//   panel: <title> shown | panel: <title> hidden
#pragma once

#include <string>
#include <vector>

#include "host/base/ConsoleAlertDriver.h"

class IPanelControlData;

class ConsoleUIDriver final : public ConsoleAlertDriver {
public:
    using ConsoleAlertDriver::ConsoleAlertDriver;

    // For a dialog the queued answer (QueueAnswer) is its steps (above).
    void RunModalDialog(IDialog& dialog) override;
    void DialogOpened(IDialog& dialog) override;
    // Does the next queued answer's steps on the shown palette panel (its top widget); false when a step could not
    // be done (the problem is printed). Without an answer nothing is done.
    bool RunPanelAnswer(IPanelControlData* panel, const std::string& title);

private:
    // Does one step of a dialog's answer; false when it could not be done (the problem is printed).
    bool RunDialogStep(IDialog& dialog, const std::string& step);
};

// The steps of a dialog's answer: split at ";" that is not escaped, with "\;" and "\\" unescaped.
std::vector<std::string> SplitDialogAnswer(const std::string& answer);
