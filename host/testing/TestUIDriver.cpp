/*
 * Plays the user for code under test: one queue of expected answers, shared by alerts, choosers
 * and modal dialogs, is consumed strictly from the front. The Expect methods append to it, and the
 * driver overrides compare each request with the front entry, take it if it fits, and log what was
 * shown. A request that does not fit leaves the entry in place, so a later request can still take
 * it. Modal dialogs are logged by DialogOpened first and then acted in by RunModalDialog, which
 * plays the recorded steps through UserActions. Problems become test failures and the run
 * continues with a cancel-like answer, so the code under test is not left waiting.
 */
#include "host/testing/TestUIDriver.h"

#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "host/ui/WidgetTree.h"

namespace {

// What a person closing the alert without choosing would get.
int CancelAnswer(const AlertRequest& request)
{
    // Button numbers start at 1, so 0 means the alert has no cancel button.
    return request.cancelButton != 0 ? request.cancelButton : request.defaultButton;
}

}  // namespace

// fPrevious is the last member declared, so the queue and the logs are already built when the
// driver is installed.
TestUIDriver::TestUIDriver() : fPrevious(SetUIDriver(this)) {}

TestUIDriver::~TestUIDriver()
{
    // Drivers that overlap must go in reverse order of their making; otherwise this would put back
    // one that is already destroyed.
    SetUIDriver(fPrevious);
}

void TestUIDriver::ExpectAlert(std::string textPart, int button)
{
    fQueue.push_back({Answer::Kind::kButton, std::move(textPart), button, nullptr, {}});
}

void TestUIDriver::ExpectAlertCancelled(std::string textPart)
{
    fQueue.push_back({Answer::Kind::kCancelAlert, std::move(textPart), 0, nullptr, {}});
}

void TestUIDriver::ExpectFolderChosen(std::string folder)
{
    fQueue.push_back({Answer::Kind::kFolder, std::move(folder), 0, nullptr, {}});
}

void TestUIDriver::ExpectChooserCancelled()
{
    fQueue.push_back({Answer::Kind::kCancelChooser, {}, 0, nullptr, {}});
}

// Words a queued answer for failure messages. The meaning of `button` and `text` depends on the
// kind, so a new kind needs its own case here.
std::string TestUIDriver::Describe(const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Kind::kButton:
        return "button " + std::to_string(answer.button) + " of an alert containing \"" + answer.text + "\"";
    case Answer::Kind::kCancelAlert: return "cancel of an alert containing \"" + answer.text + "\"";
    case Answer::Kind::kFolder: return "folder \"" + answer.text + "\" for a chooser";
    case Answer::Kind::kCancelChooser: return "cancel of a chooser";
    case Answer::Kind::kFile: return "file \"" + answer.text + "\" for a file chooser";
    case Answer::Kind::kDialog:
        return answer.button >= 0 ? "a script for dialog " + std::to_string(answer.button)
                                  : "a script for a dialog titled \"" + answer.text + "\"";
    }
    // Reached only by a kind that has no case above.
    return {};
}

// The destructor does not look at the queue, so leftovers go unreported unless the test calls
// this. Clearing afterwards keeps a second call from reporting the same answers again.
void TestUIDriver::ExpectAllAnswered()
{
    for (const Answer& answer : fQueue) ADD_FAILURE() << "expected but never asked for: " << Describe(answer);
    fQueue.clear();
}

void TestUIDriver::ExpectDialog(int32_t rsrcNumber, DialogScript script)
{
    // The resource number travels in `button` and must not be negative, since a negative value
    // there marks a match by title. The script sits behind a shared pointer, so copies of the
    // answer share one script.
    fQueue.push_back({Answer::Kind::kDialog, {}, rsrcNumber, std::make_shared<DialogScript>(std::move(script)), {}});
}

void TestUIDriver::ExpectDialogTitled(std::string titlePart, DialogScript script)
{
    fQueue.push_back({Answer::Kind::kDialog, std::move(titlePart), -1, std::make_shared<DialogScript>(std::move(script)), {}});
}

void TestUIDriver::ExpectFileChosen(std::string path, int filterIndex)
{
    fQueue.push_back({Answer::Kind::kFile, std::move(path), filterIndex, nullptr, {}});
}

void TestUIDriver::ExpectFilesChosen(std::vector<std::string> paths, int filterIndex)
{
    // Nothing is queued for an empty list, and returning here keeps front() from being called on
    // an empty vector.
    if (paths.empty()) {
        ADD_FAILURE() << "a multiple selection needs at least one file";
        return;
    }
    Answer answer{Answer::Kind::kFile, paths.front(), filterIndex, nullptr, {}};
    // For the files a, b and c, a is the answer's text and b and c go here; a single file leaves
    // this empty.
    answer.morePaths.assign(paths.begin() + 1, paths.end());
    fQueue.push_back(std::move(answer));
}

int TestUIDriver::ShowAlert(const AlertRequest& request)
{
    // The log entry starts out as a cancelled, unexpected alert. Only a fitting answer changes
    // that, so the failure branches below need not set a result.
    ShownAlert shown{request.kind, request.message.GetUTF8String(), {}, request.defaultButton,
                     request.cancelButton, CancelAnswer(request), false};
    for (const PMString& label : request.buttons) shown.buttons.push_back(label.GetUTF8String());
    const int count = static_cast<int>(request.buttons.size());

    const bool isAlertAnswer = !fQueue.empty() && (fQueue.front().kind == Answer::Kind::kButton ||
                                                   fQueue.front().kind == Answer::Kind::kCancelAlert);
    // An empty queue and a front entry meant for a chooser or dialog both end here, and the entry
    // is not skipped to look for an alert answer further back.
    if (!isAlertAnswer) {
        ADD_FAILURE() << "unexpected " << AlertKindName(request.kind) << " alert: \"" << shown.text << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
    } else if (shown.text.find(fQueue.front().text) == std::string::npos) {
        ADD_FAILURE() << "unexpected " << AlertKindName(request.kind) << " alert: \"" << shown.text
                      << "\"; next expected: " << Describe(fQueue.front());
    } else {
        // Copied before the pop, which destroys the queue's own entry.
        const Answer answer = fQueue.front();
        fQueue.pop_front();
        if (answer.kind == Answer::Kind::kCancelAlert) {
            shown.expected = true;
        } else if (answer.button < 1 || answer.button > count) {
            ADD_FAILURE() << "alert \"" << shown.text << "\" has " << count << " button(s); cannot press button "
                          << answer.button;
        } else {
            shown.answer = answer.button;
            shown.expected = true;
        }
    }
    fAlerts.push_back(shown);
    return shown.answer;
}

std::optional<std::string> TestUIDriver::ChooseFolder(const PMString& title, const std::string& startFolder)
{
    ShownChooser shown{title.GetUTF8String(), startFolder, std::nullopt, false};
    // Folder and file choosers take different answers, but a queued chooser cancel fits either.
    const bool isChooserAnswer = !fQueue.empty() && (fQueue.front().kind == Answer::Kind::kFolder ||
                                                     fQueue.front().kind == Answer::Kind::kCancelChooser);
    if (!isChooserAnswer) {
        ADD_FAILURE() << "unexpected folder chooser: \"" << shown.title << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
    } else {
        const Answer answer = fQueue.front();
        fQueue.pop_front();
        // A queued cancel leaves the answer empty, yet the chooser still counts as expected.
        if (answer.kind == Answer::Kind::kFolder) shown.answer = answer.text;
        shown.expected = true;
    }
    fChoosers.push_back(shown);
    return shown.answer;
}

std::optional<FileChooserAnswer> TestUIDriver::ChooseFile(const FileChooserRequest& request)
{
    ShownFileChooser shown{request.kind,         request.title.GetUTF8String(), {}, request.filterIndex,
                           request.proposedName, request.multipleSelection,  std::nullopt, false};
    for (const auto& filter : request.filters) shown.filters.push_back(filter.name.GetUTF8String());
    const char* what = request.kind == FileChooserRequest::Kind::kSave ? "save" : "open";
    const bool isChooserAnswer = !fQueue.empty() && (fQueue.front().kind == Answer::Kind::kFile ||
                                                     fQueue.front().kind == Answer::Kind::kCancelChooser);
    if (!isChooserAnswer) {
        ADD_FAILURE() << "unexpected " << what << " file chooser: \"" << shown.title << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
    } else {
        const Answer answer = fQueue.front();
        fQueue.pop_front();
        // `button` holds the filter index here, and the further files travel along with the first.
        if (answer.kind == Answer::Kind::kFile) shown.answer = FileChooserAnswer{answer.text, answer.button, answer.morePaths};
        // The test fails, but the answer is still returned with all its files.
        if (!answer.morePaths.empty() && !request.multipleSelection)
            ADD_FAILURE() << "several files answered to a file chooser that takes one: \"" << shown.title << "\"";
        shown.expected = true;
    }
    fFileChoosers.push_back(shown);
    return shown.answer;
}

namespace {

std::vector<std::string> UTF8Texts(const std::vector<PMString>& texts)
{
    std::vector<std::string> result;
    for (const PMString& text : texts) result.push_back(text.GetUTF8String());
    return result;
}

std::string TitleOf(IDialog& dialog)
{
    // A dialog without a window interface gets an empty title, which no non-empty title part
    // matches.
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? window->GetTitle().GetUTF8String() : std::string();
}

}  // namespace

// Must come before RunModalDialog for the same dialog, which looks for this entry to record the
// outcome. Texts are captured now, so the log shows them as they were before a script changed
// anything. A modeless dialog needs no queued answer and is logged as expected at once.
void TestUIDriver::DialogOpened(IDialog& dialog)
{
    fDialogs.push_back({dialog.GetRsrcSpec().number, TitleOf(dialog), UTF8Texts(GetStaticTexts(dialog.GetDialogPanel())),
                        dialog.IsModal(), !dialog.IsModal(), IDialog::kNone});
}

void TestUIDriver::ShowProgress(const ProgressReport& report)
{
    fProgress.push_back({report.title.GetUTF8String(), UTF8Texts(report.texts), report.value, report.minimum,
                         report.maximum});
}

bool TestUIDriver::IsTaskCancelled(const ProgressReport& report)
{
    // With a limit of 50, a report of 49 goes on and 50 or more is cancelled. The initial limit of
    // -1 cancels nothing.
    return fCancelTaskAt >= 0 && report.value >= fCancelTaskAt;
}

// Finds the dialog's log entry, checks the front answer against the dialog, plays its script and
// stores the outcome. It can be entered again while a script runs, when a step opens another modal
// dialog.
void TestUIDriver::RunModalDialog(IDialog& dialog)
{
    const int32_t number = dialog.GetRsrcSpec().number;
    const std::string title = TitleOf(dialog);
    ShownDialog* shown = nullptr;
    // Searches from the newest entry for a modal one without an outcome, so with two open dialogs
    // of the same number the inner one is found.
    for (auto it = fDialogs.rbegin(); it != fDialogs.rend(); ++it)
        if (it->rsrcNumber == number && it->modal && it->outcome == IDialog::kNone) {
            shown = &*it;
            break;
        }
    const bool isDialogAnswer = !fQueue.empty() && fQueue.front().kind == Answer::Kind::kDialog;
    // An answer with a number must equal the dialog's; one with -1 needs its text somewhere in the
    // title.
    const bool fits = isDialogAnswer && (fQueue.front().button >= 0 ? fQueue.front().button == number
                                                                     : title.find(fQueue.front().text) != std::string::npos);
    if (!fits) {
        ADD_FAILURE() << "unexpected dialog " << number << " \"" << title << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
        // Cancelled as a person closing it would, and logged so.
        dialog.CancelDialog();
        if (shown) shown->outcome = dialog.IsOpen() ? IDialog::kCancelled : dialog.GetOutcome();
        return;
    }
    // The answer is copied out and removed before the script runs, so alerts, choosers and nested
    // dialogs raised by its steps find the next answers at the front.
    const Answer answer = fQueue.front();
    fQueue.pop_front();
    // An index outlives growth of the log, whereas `shown` would dangle once a nested dialog makes
    // the vector reallocate. `shown` must not be used after the script has started.
    const size_t index = shown ? static_cast<size_t>(shown - fDialogs.data()) : fDialogs.size();
    if (shown) shown->expected = true;
    // A step that could not be done has failed the test already; the dialog is cancelled as a person
    // giving up would.
    if (!RunScript(dialog, *answer.script)) dialog.CancelDialog();
    if (dialog.IsOpen()) ADD_FAILURE() << "dialog " << number << " \"" << title << "\" is still open after its script";
    // The log may have grown while the script ran (nested dialogs).
    if (index < fDialogs.size()) fDialogs[index].outcome = dialog.IsOpen() ? IDialog::kCancelled : dialog.GetOutcome();
}

// Plays the steps in order and stops at the first that cannot be done, reporting it once; the
// caller then cancels the dialog.
bool TestUIDriver::RunScript(IDialog& dialog, const DialogScript& script)
{
    using Kind = DialogScript::Step::Kind;
    for (const DialogScript::Step& step : script.Steps()) {
        // Checked before each step, not after the last, so a script may end by closing the dialog.
        // An Inspect placed after a PressOK that closed it fails here; if the dialog refused OK
        // and stayed open, the script carries on.
        if (!dialog.IsOpen()) {
            ADD_FAILURE() << "dialog " << dialog.GetRsrcSpec().number << " closed before the end of its script";
            return false;
        }
        IPanelControlData* panel = dialog.GetDialogPanel();
        // UserActions describes what went wrong in words; an empty string means the step was done.
        std::string problem;
        switch (step.kind) {
        case Kind::kText: problem = UserActions::TypeText(panel, step.widget, PMString(step.text)); break;
        case Kind::kSelect: problem = UserActions::SelectText(panel, step.widget, step.value, step.end); break;
        case Kind::kCheckBox:
            problem = UserActions::SetCheckBox(panel, step.widget, static_cast<ITriStateControlData::TriState>(step.value));
            break;
        case Kind::kItem: problem = UserActions::ChooseItem(panel, step.widget, PMString(step.text)); break;
        case Kind::kItemAt: problem = UserActions::ChooseItemAt(panel, step.widget, step.value); break;
        case Kind::kRow: problem = UserActions::ChooseRow(panel, step.widget, step.value, step.add); break;
        case Kind::kDrag: problem = UserActions::DragRow(panel, step.widget, step.value, step.end); break;
        case Kind::kClick: problem = UserActions::Click(panel, step.widget); break;
        case Kind::kPanel: problem = UserActions::SelectPanel(panel, step.widget, step.second); break;
        // A check reports through its own test assertions and leaves `problem` empty, so the
        // script goes on even when it fails.
        case Kind::kInspect: step.check(dialog); break;
        // The button's ID is asked of the dialog now, because the script was written without
        // knowing it.
        case Kind::kOK: problem = UserActions::Click(panel, dialog.GetOKWidgetID()); break;
        case Kind::kCancel: problem = UserActions::Click(panel, dialog.GetCancelWidgetID()); break;
        }
        if (!problem.empty()) {
            ADD_FAILURE() << "dialog " << dialog.GetRsrcSpec().number << ": " << problem;
            return false;
        }
    }
    return true;
}

// Like the other builder methods, this only records a step and returns the script for chaining; no
// widget is touched until RunScript. The braces fill Step's fields by position, so reordering
// those fields would break these calls.
DialogScript& DialogScript::SetText(WidgetID widget, std::string text)
{
    fSteps.push_back({Step::Kind::kText, widget, std::move(text)});
    return *this;
}

DialogScript& DialogScript::SelectText(WidgetID widget, int start, int end)
{
    // The start goes in `value` and the end in the last field, with defaults spelled out between
    // them.
    fSteps.push_back({Step::Kind::kSelect, widget, {}, start, false, WidgetID(), nullptr, end});
    return *this;
}

DialogScript& DialogScript::SetCheckBox(WidgetID widget, int state)
{
    // The number is stored unchecked and cast to the tri-state type when the step is played.
    fSteps.push_back({Step::Kind::kCheckBox, widget, {}, state});
    return *this;
}

DialogScript& DialogScript::ChooseItem(WidgetID widget, std::string shownText)
{
    fSteps.push_back({Step::Kind::kItem, widget, std::move(shownText)});
    return *this;
}

DialogScript& DialogScript::ChooseItemAt(WidgetID widget, int index)
{
    fSteps.push_back({Step::Kind::kItemAt, widget, {}, index});
    return *this;
}

DialogScript& DialogScript::ChooseRow(WidgetID widget, int index, bool add)
{
    fSteps.push_back({Step::Kind::kRow, widget, {}, index, add});
    return *this;
}

DialogScript& DialogScript::DragRow(WidgetID widget, int from, int dropBefore)
{
    Step step{Step::Kind::kDrag, widget, {}, from};
    // Set by name, which spares listing the unused fields between `value` and `end`.
    step.end = dropBefore;
    fSteps.push_back(std::move(step));
    return *this;
}

DialogScript& DialogScript::Click(WidgetID widget)
{
    fSteps.push_back({Step::Kind::kClick, widget});
    return *this;
}

DialogScript& DialogScript::SelectPanel(WidgetID switcher, WidgetID panel)
{
    // `widget` holds the switcher and `second` the panel to show.
    fSteps.push_back({Step::Kind::kPanel, switcher, {}, 0, false, panel});
    return *this;
}

DialogScript& DialogScript::Inspect(std::function<void(IDialog&)> check)
{
    // The function is moved into the step and runs later, so whatever it captures by reference
    // must still exist when the dialog is shown.
    fSteps.push_back({Step::Kind::kInspect, WidgetID(), {}, 0, false, WidgetID(), std::move(check)});
    return *this;
}

DialogScript& DialogScript::PressOK()
{
    // The widget stays unset, since the button is looked up in the dialog when the step is played.
    fSteps.push_back({Step::Kind::kOK, WidgetID()});
    return *this;
}

DialogScript& DialogScript::PressCancel()
{
    fSteps.push_back({Step::Kind::kCancel, WidgetID()});
    return *this;
}
