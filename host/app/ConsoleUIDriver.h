// The veldspinner program's UI driver. Nobody sits at the screen: every alert is printed as one line,
//   alert: <kind>: <text> [<button>, <button>] -> <number> (<label>)
// and answered with the next answer queued from the command line, or with its default button when none is
// left. A folder chooser takes the next queued answer as the folder, or is cancelled.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>

#include "host/base/UIDriver.h"

class ConsoleUIDriver final : public IUIDriver {
public:
    explicit ConsoleUIDriver(std::ostream& out);
    ConsoleUIDriver();  // prints to stderr

    // Queues one answer for the next alert or chooser. For an alert: a button number ("2"), a button label
    // (compared ignoring ASCII case), "default" or "cancel" (the cancel button, else the default). For a
    // chooser: a folder path, or "cancel". An answer that fits none of the alert's buttons is reported and the
    // default button is pressed.
    void QueueAnswer(std::string answer);
    size_t QueuedAnswerCount() const { return fAnswers.size(); }

    int ShowAlert(const AlertRequest& request) override;
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override;

private:
    std::ostream& fOut;
    std::deque<std::string> fAnswers;
};
