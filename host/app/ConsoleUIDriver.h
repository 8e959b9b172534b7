// The veldspinner program's UI driver. Nobody sits at the screen: every alert is printed as one line,
//   alert: <kind>: <text> [<button>, <button>] -> <number> (<label>)
// and answered with the next answer queued from the command line, or with its default button when none is
// left. A folder or file chooser takes the next queued answer as the folder or file, or is cancelled. A modal
// dialog takes "ok" (its OK button is pressed) or "cancel" as its answer, and is cancelled without one, so a
// headless run never waits. Each dialog opened and each progress update is printed as one line:
//   dialog: <title> (<resource number>) [<text>, <text>]
//   dialog: <title> -> ok | cancel
//   progress: <title>: <text> <value>/<maximum>
#pragma once

#include <deque>
#include <iosfwd>
#include <string>

#include "host/base/UIDriver.h"

class ConsoleUIDriver final : public IUIDriver {
public:
    explicit ConsoleUIDriver(std::ostream& out);
    ConsoleUIDriver();  // prints to stderr

    // Queues one answer for the next alert, chooser or modal dialog. For an alert: a button number ("2"), a
    // button label (compared ignoring ASCII case), "default" or "cancel" (the cancel button, else the
    // default). For a chooser: a folder or file path, or "cancel". For a dialog: "ok" or "cancel". An answer
    // that fits none of the alert's buttons is reported and the default button is pressed.
    void QueueAnswer(std::string answer);
    size_t QueuedAnswerCount() const { return fAnswers.size(); }

    int ShowAlert(const AlertRequest& request) override;
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override;
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override;
    void RunModalDialog(IDialog& dialog) override;
    void DialogOpened(IDialog& dialog) override;
    void ShowProgress(const ProgressReport& report) override;

private:
    std::ostream& fOut;
    std::deque<std::string> fAnswers;
};
