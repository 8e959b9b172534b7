// The veldspinner program's UI driver. Nobody sits at the screen: every alert is printed as one line,
//   alert: <kind>: <text> [<button>, <button>] -> <number> (<label>)
// and answered with the next answer queued from the command line, or with its default button when none is
// left. A folder or file chooser takes the next queued answer as the folder or file, or is cancelled. A modal
// dialog takes the next answer as what the user does in it, and is cancelled without one, so a headless run
// never waits. Each dialog opened and each progress update is printed as one line:
//   dialog: <title> (<resource number>) [<text>, <text>]
//   dialog: <title> -> ok | cancel
//   progress: <title>: <text> <value>/<maximum>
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
// Buttons that open further dialogs or alerts take the next queued answers for those.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <vector>

#include "host/base/UIDriver.h"

class ConsoleUIDriver final : public IUIDriver {
public:
    explicit ConsoleUIDriver(std::ostream& out);
    ConsoleUIDriver();  // prints to stderr

    // Queues one answer for the next alert, chooser or modal dialog. For an alert: a button number ("2"), a
    // button label (compared ignoring ASCII case), "default" or "cancel" (the cancel button, else the
    // default). For a chooser: a folder or file path, or "cancel". For a dialog: its steps (above). An answer
    // that fits none of the alert's buttons is reported and the default button is pressed.
    void QueueAnswer(std::string answer);
    size_t QueuedAnswerCount() const { return fAnswers.size(); }
    // Whether progress reports are printed (they are unless a tool is asked to be quiet).
    void SetShowProgress(bool show) { fShowProgress = show; }
    // Output for people running a tool rather than driving dialogs: no dialog, chooser or widget lines; an alert
    // is one line "PROGRAM: KIND: MESSAGE" (quiet: errors only); progress is one line per stage, its title, the
    // first time it is shown (quiet: none).
    void SetPlainOutput(std::string program, bool quiet)
    {
        fPlainProgram = std::move(program);
        fQuiet = quiet;
        fShowProgress = !quiet;
    }

    int ShowAlert(const AlertRequest& request) override;
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override;
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override;
    void RunModalDialog(IDialog& dialog) override;
    void DialogOpened(IDialog& dialog) override;
    void ShowProgress(const ProgressReport& report) override;

private:
    // Does one step of a dialog's answer; false when it could not be done (the problem is printed).
    bool RunDialogStep(IDialog& dialog, const std::string& step);

    std::ostream& fOut;
    std::deque<std::string> fAnswers;
    bool fShowProgress = true;
    std::string fPlainProgram;  // empty: every line, as a script driving dialogs needs them
    bool fQuiet = false;
    std::string fLastStage;
};

// The steps of a dialog's answer: split at ";" that is not escaped, with "\;" and "\\" unescaped.
std::vector<std::string> SplitDialogAnswer(const std::string& answer);
