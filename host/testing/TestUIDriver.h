// The test kit's UI driver. A test queues the answers it expects to give, in order: press a button of an
// alert whose text contains a given part, cancel such an alert, choose a folder or a file or cancel a
// chooser, and act in a modal dialog by a script (set widgets, choose items and rows, click buttons, then
// press OK or cancel). Each alert, chooser or modal dialog the code under test shows takes the next answer;
// one that the queue does not expect fails the running test with its text and is answered as a person
// closing it would (the cancel button, else the default; no file; the dialog cancelled). A step of a dialog
// script that cannot be done fails the test and the dialog is cancelled. Everything shown is logged: alerts,
// choosers, every dialog opened and every progress update, with their translated texts. Constructing the
// driver installs it; destroying it puts the previous driver back.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/base/UIDriver.h"
#include "host/base/IDs.h"

class IDialog;

// What the user does in one modal dialog, step by step. A script that ends with the dialog still open fails
// the test (the host then cancels the dialog).
class DialogScript {
public:
    DialogScript& SetText(WidgetID widget, std::string text);
    // Selects characters start ... end - 1 of an edit box (start equal to end places the caret).
    DialogScript& SelectText(WidgetID widget, int start, int end);
    // 0 off, 2 on.
    DialogScript& SetCheckBox(WidgetID widget, int state);
    DialogScript& ChooseItem(WidgetID widget, std::string shownText);
    DialogScript& ChooseItemAt(WidgetID widget, int index);
    DialogScript& ChooseRow(WidgetID widget, int index, bool add = false);
    // Drags a list-box row and drops it before another (the row count: below the last row).
    DialogScript& DragRow(WidgetID widget, int from, int dropBefore);
    DialogScript& Click(WidgetID widget);
    DialogScript& SelectPanel(WidgetID switcher, WidgetID panel);
    // Runs a check of the test at this point of the dialog (its widgets, focus, whether it is open).
    DialogScript& Inspect(std::function<void(IDialog&)> check);
    // Clicks the dialog's OK or cancel button.
    DialogScript& PressOK();
    DialogScript& PressCancel();

    struct Step {
        enum class Kind { kText, kSelect, kCheckBox, kItem, kItemAt, kRow, kDrag, kClick, kPanel, kInspect, kOK, kCancel } kind{};
        WidgetID widget{};
        std::string text{};
        int value = 0;
        bool add = false;
        WidgetID second{};
        std::function<void(IDialog&)> check = nullptr;
        int end = 0;  // the end of a text selection
    };
    const std::vector<Step>& Steps() const { return fSteps; }

private:
    std::vector<Step> fSteps;
};

class TestUIDriver final : public IUIDriver {
public:
    struct ShownAlert {
        AlertRequest::Kind kind;
        std::string text;                  // translated, UTF-8
        std::vector<std::string> buttons;  // translated labels, UTF-8, button 1 first
        int defaultButton;
        int cancelButton;
        int answer;     // the button answered
        bool expected;  // false when no queued answer expected it
    };
    struct ShownChooser {
        std::string title;
        std::string startFolder;
        std::optional<std::string> answer;
        bool expected;
    };

    TestUIDriver();
    ~TestUIDriver() override;
    TestUIDriver(const TestUIDriver&) = delete;
    TestUIDriver& operator=(const TestUIDriver&) = delete;

    // Answers the next alert, whose text must contain textPart, with 1-based button N.
    void ExpectAlert(std::string textPart, int button);
    // Answers the next alert, whose text must contain textPart, with its cancel button (its default button
    // when it has none).
    void ExpectAlertCancelled(std::string textPart);
    // Answers the next chooser with a folder, or cancels it.
    void ExpectFolderChosen(std::string folder);
    void ExpectChooserCancelled();

    // Acts in the next modal dialog, which must come from the 'VIEW' resource of that number (of any plug-in)
    // or have a window title that contains titlePart.
    void ExpectDialog(int32_t rsrcNumber, DialogScript script);
    void ExpectDialogTitled(std::string titlePart, DialogScript script);
    // Answers the next file chooser (open or save) with a file and the filter the user kept.
    void ExpectFileChosen(std::string path, int filterIndex = 0);
    // Answers the next file chooser, which must allow several files, with these files (at least one).
    void ExpectFilesChosen(std::vector<std::string> paths, int filterIndex = 0);

    // Fails the running test for every queued answer that no alert, chooser or dialog took.
    void ExpectAllAnswered();

    struct ShownFileChooser {
        FileChooserRequest::Kind kind;
        std::string title;
        std::vector<std::string> filters;  // display names, UTF-8
        int filterIndex;                   // the filter offered first
        std::string proposedName;
        bool multipleSelection;
        std::optional<FileChooserAnswer> answer;
        bool expected;
    };
    struct ShownDialog {
        int32_t rsrcNumber;
        std::string title;
        std::vector<std::string> texts;  // the static texts when it opened, UTF-8, in widget order
        bool modal;
        bool expected;  // modal dialogs: whether a queued script acted in it; modeless: true
        int outcome;    // IDialog::Outcome once a modal run ended (0 while open)
    };
    struct ShownProgress {
        std::string title;
        std::vector<std::string> texts;
        int32_t value;
        int32_t minimum;
        int32_t maximum;
    };

    const std::vector<ShownAlert>& Alerts() const { return fAlerts; }
    const std::vector<ShownChooser>& Choosers() const { return fChoosers; }
    const std::vector<ShownFileChooser>& FileChoosers() const { return fFileChoosers; }
    const std::vector<ShownDialog>& Dialogs() const { return fDialogs; }
    const std::vector<ShownProgress>& ProgressUpdates() const { return fProgress; }
    // The user presses Cancel of a task progress bar once it reports a value of at least the given one (and from
    // then on); a negative value takes the press back.
    void CancelTaskAtProgress(int32_t value) { fCancelTaskAt = value; }

    int ShowAlert(const AlertRequest& request) override;
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override;
    std::optional<FileChooserAnswer> ChooseFile(const FileChooserRequest& request) override;
    void RunModalDialog(IDialog& dialog) override;
    void DialogOpened(IDialog& dialog) override;
    void ShowProgress(const ProgressReport& report) override;
    bool IsTaskCancelled(const ProgressReport& report) override;

private:
    struct Answer {
        enum class Kind { kButton, kCancelAlert, kFolder, kCancelChooser, kFile, kDialog } kind;
        std::string text;  // the alert text part, the folder or file, or the dialog title part
        int button = 0;    // the alert button, the filter index, or the dialog resource number (-1: by title)
        std::shared_ptr<DialogScript> script = nullptr;
        std::vector<std::string> morePaths;  // a file answer's further files
    };
    // False when a step could not be done (the test has failed).
    bool RunScript(IDialog& dialog, const DialogScript& script);
    static std::string Describe(const Answer& answer);

    std::deque<Answer> fQueue;
    std::vector<ShownAlert> fAlerts;
    std::vector<ShownChooser> fChoosers;
    std::vector<ShownFileChooser> fFileChoosers;
    std::vector<ShownDialog> fDialogs;
    std::vector<ShownProgress> fProgress;
    int32_t fCancelTaskAt = -1;
    IUIDriver* fPrevious;
};
