// The part of the programs' UI driver that needs no dialogs: alerts, choosers and progress printed on a
// terminal and answered from a queue (ConsoleUIDriver in host/app adds the dialogs). A program that shows no
// dialog (pdftools) installs this one alone. Every alert is printed as one line,
//   alert: <kind>: <text> [<button>, <button>] -> <number> (<label>)
// and answered with the next queued answer, or with its default button when none is left. A folder or file
// chooser takes the next queued answer as the folder or file, or is cancelled. Each progress update is one line:
//   progress: <title>: <text> <value>/<maximum>
#pragma once

#include <deque>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host/base/UIDriver.h"

class ConsoleAlertDriver : public IUIDriver {
public:
    explicit ConsoleAlertDriver(std::ostream& out);
    ConsoleAlertDriver();  // prints to stderr

    // Queues one answer for the next alert, chooser or modal dialog. For an alert: a button number ("2"), a
    // button label (compared ignoring ASCII case), "default" or "cancel" (the cancel button, else the
    // default). For a chooser: a folder or file path, or "cancel". An answer that fits none of the alert's
    // buttons is reported and the default button is pressed.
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
    void ShowProgress(const ProgressReport& report) override;

protected:
    // The next queued answer, taken from the queue; nothing when none is left.
    std::optional<std::string> TakeAnswer();

    std::ostream& fOut;
    std::deque<std::string> fAnswers;
    bool fShowProgress = true;
    std::string fPlainProgram;  // empty: every line, as a script driving dialogs needs them
    bool fQuiet = false;
    std::set<std::string> fStagesShown;  // plain output: each stage is said once
};

// Text shown on one line of the log, with malformed UTF-8 (from a data file, a file name) shown as U+FFFD.
std::string ConsoleLine(std::string_view raw);
