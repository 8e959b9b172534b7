#include "host/app/ConsoleUIDriver.h"

#include <charconv>
#include <iostream>

#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/IWindow.h"
#include "host/ui/UserActions.h"
#include "host/ui/WidgetTree.h"

namespace {

// Keeps an alert on one line of the log.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

bool EqualIgnoringASCIICase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The button an answer names, or 0 when it names none of the alert's buttons.
int ButtonOfAnswer(const AlertRequest& request, const std::string& answer)
{
    const int count = static_cast<int>(request.buttons.size());
    if (answer == "default") return request.defaultButton;
    if (answer == "cancel") return request.cancelButton != 0 ? request.cancelButton : request.defaultButton;
    int number = 0;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    if (error == std::errc() && end == answer.data() + answer.size())
        return (number >= 1 && number <= count) ? number : 0;
    for (int i = 0; i < count; ++i)
        if (EqualIgnoringASCIICase(request.buttons[static_cast<size_t>(i)].GetUTF8String(), answer)) return i + 1;
    return 0;
}

}  // namespace

ConsoleUIDriver::ConsoleUIDriver(std::ostream& out) : fOut(out) {}

ConsoleUIDriver::ConsoleUIDriver() : fOut(std::cerr) {}

void ConsoleUIDriver::QueueAnswer(std::string answer)
{
    fAnswers.push_back(std::move(answer));
}

int ConsoleUIDriver::ShowAlert(const AlertRequest& request)
{
    int button = request.defaultButton;
    if (!fAnswers.empty()) {
        const std::string answer = fAnswers.front();
        fAnswers.pop_front();
        const int named = ButtonOfAnswer(request, answer);
        if (named != 0)
            button = named;
        else
            fOut << "alert: the answer \"" << answer << "\" fits none of the buttons; pressing the default\n";
    }

    fOut << "alert: " << AlertKindName(request.kind) << ": " << OneLine(request.message.GetUTF8String()) << " [";
    for (size_t i = 0; i < request.buttons.size(); ++i)
        fOut << (i == 0 ? "" : ", ") << OneLine(request.buttons[i].GetUTF8String());
    fOut << "] -> " << button;
    if (button >= 1 && button <= static_cast<int>(request.buttons.size()))
        fOut << " (" << OneLine(request.buttons[static_cast<size_t>(button - 1)].GetUTF8String()) << ")";
    fOut << '\n';
    return button;
}

std::optional<std::string> ConsoleUIDriver::ChooseFolder(const PMString& title, const std::string& startFolder)
{
    std::optional<std::string> folder;
    if (!fAnswers.empty()) {
        if (fAnswers.front() != "cancel") folder = fAnswers.front();
        fAnswers.pop_front();
    }
    fOut << "choose folder: " << OneLine(title.GetUTF8String()) << " (from " << startFolder << ") -> "
         << (folder ? *folder : std::string("cancel")) << '\n';
    return folder;
}

std::optional<FileChooserAnswer> ConsoleUIDriver::ChooseFile(const FileChooserRequest& request)
{
    std::optional<FileChooserAnswer> answer;
    if (!fAnswers.empty()) {
        if (fAnswers.front() != "cancel") answer = FileChooserAnswer{fAnswers.front(), request.filterIndex};
        fAnswers.pop_front();
    }
    fOut << (request.kind == FileChooserRequest::Kind::kSave ? "save file: " : "open file: ")
         << OneLine(request.title.GetUTF8String());
    if (!request.proposedName.empty()) fOut << " (" << request.proposedName << ")";
    fOut << " -> " << (answer ? answer->path : std::string("cancel")) << '\n';
    return answer;
}

namespace {

std::string TitleOf(IDialog& dialog)
{
    InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
    return window ? OneLine(window->GetTitle().GetUTF8String()) : std::string();
}

}  // namespace

void ConsoleUIDriver::DialogOpened(IDialog& dialog)
{
    fOut << "dialog: " << TitleOf(dialog) << " (" << dialog.GetRsrcSpec().number << ") [";
    const std::vector<PMString> texts = GetStaticTexts(dialog.GetDialogPanel());
    for (size_t i = 0; i < texts.size(); ++i) fOut << (i == 0 ? "" : ", ") << OneLine(texts[i].GetUTF8String());
    fOut << "]\n";
}

void ConsoleUIDriver::RunModalDialog(IDialog& dialog)
{
    std::string answer = "cancel";
    if (!fAnswers.empty()) {
        answer = fAnswers.front();
        fAnswers.pop_front();
        if (answer != "ok" && answer != "cancel") {
            fOut << "dialog: the answer \"" << answer << "\" is neither ok nor cancel; cancelling\n";
            answer = "cancel";
        }
    }
    if (answer == "ok") {
        const std::string problem = UserActions::Click(dialog.GetDialogPanel(), dialog.GetOKWidgetID());
        if (!problem.empty()) fOut << "dialog: " << problem << "\n";
    }
    // A dialog that is still open (OK refused its fields, or no answer) is cancelled.
    if (dialog.IsOpen()) {
        if (answer == "ok") fOut << "dialog: " << TitleOf(dialog) << " kept its fields invalid; cancelling\n";
        answer = "cancel";
        dialog.CancelDialog();
    }
    fOut << "dialog: " << TitleOf(dialog) << " -> " << answer << '\n';
}

void ConsoleUIDriver::ShowProgress(const ProgressReport& report)
{
    fOut << "progress: " << OneLine(report.title.GetUTF8String()) << ":";
    for (const PMString& text : report.texts) fOut << ' ' << OneLine(text.GetUTF8String());
    fOut << ' ' << report.value << '/' << report.maximum << '\n';
}
