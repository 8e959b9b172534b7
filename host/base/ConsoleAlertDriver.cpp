/*
 * Prints alerts, choosers and progress as lines of text and settles each request at once, without
 * waiting for a person. Alerts and choosers draw on one first-in, first-out queue of answers, so
 * these have to be queued in the order in which the requests come up. Messages, titles and labels
 * pass through ConsoleLine, which keeps each on one line. Once a plain program name is set,
 * choosers print nothing and alerts and progress take a shorter form, but answers are used up just
 * the same.
 */
#include "host/base/ConsoleAlertDriver.h"

#include <charconv>
#include <iostream>

#include "host/base/ValidUTF8.h"

std::string ConsoleLine(std::string_view raw)
{
    // Each line-break byte becomes its own space, so "a\r\nb" is shown with two spaces between the
    // letters.
    std::string text = ToValidUTF8(raw);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

namespace {

// Folds A to Z only; the bytes of other UTF-8 characters must match exactly, so "É" and "é"
// differ.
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
    // These two words are matched exactly and before the labels: "cancel" presses the cancel
    // button whatever its label says, while "Cancel" goes on to the label comparison.
    if (answer == "default") return request.defaultButton;
    if (answer == "cancel") return request.cancelButton != 0 ? request.cancelButton : request.defaultButton;
    int number = 0;
    const auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    // The whole answer must be a number to count as one. With three buttons "2" gives 2 and "7"
    // gives 0 without a look at the labels, but "2 copies" leaves characters unread and is tried
    // as a label.
    if (error == std::errc() && end == answer.data() + answer.size())
        return (number >= 1 && number <= count) ? number : 0;
    // When two buttons have the same label, the first one wins.
    for (int i = 0; i < count; ++i)
        if (EqualIgnoringASCIICase(request.buttons[static_cast<size_t>(i)].GetUTF8String(), answer)) return i + 1;
    return 0;
}

}  // namespace

ConsoleAlertDriver::ConsoleAlertDriver(std::ostream& out) : fOut(out) {}

ConsoleAlertDriver::ConsoleAlertDriver() : fOut(std::cerr) {}

void ConsoleAlertDriver::QueueAnswer(std::string answer)
{
    fAnswers.push_back(std::move(answer));
}

// The answer leaves the queue before anyone judges it, so one that fits no button is used up too
// and is not offered to the next request.
std::optional<std::string> ConsoleAlertDriver::TakeAnswer()
{
    if (fAnswers.empty()) return std::nullopt;
    std::string answer = std::move(fAnswers.front());
    fAnswers.pop_front();
    return answer;
}

int ConsoleAlertDriver::ShowAlert(const AlertRequest& request)
{
    int button = request.defaultButton;
    if (const std::optional<std::string> answer = TakeAnswer()) {
        const int named = ButtonOfAnswer(request, *answer);
        // This notice comes before the plain-output branch, so it appears even when the output is
        // plain and quiet.
        if (named != 0)
            button = named;
        else
            fOut << "alert: the answer \"" << *answer << "\" fits none of the buttons; pressing the default\n";
    }
    if (!fPlainProgram.empty()) {
        // Quiet output only drops the line; the button is still worked out and returned.
        if (!fQuiet || request.kind == AlertRequest::Kind::kError) {
            fOut << fPlainProgram << ": " << AlertKindName(request.kind) << ": "
                 << ConsoleLine(request.message.GetUTF8String());
            // A question says which answer the run goes on with.
            if (request.kind == AlertRequest::Kind::kQuestion && button >= 1 &&
                button <= static_cast<int>(request.buttons.size()))
                fOut << " (answered "
                     << ConsoleLine(request.buttons[static_cast<size_t>(button - 1)].GetUTF8String()) << ")";
            fOut << '\n';
        }
        return button;
    }

    fOut << "alert: " << AlertKindName(request.kind) << ": " << ConsoleLine(request.message.GetUTF8String()) << " [";
    for (size_t i = 0; i < request.buttons.size(); ++i)
        fOut << (i == 0 ? "" : ", ") << ConsoleLine(request.buttons[i].GetUTF8String());
    fOut << "] -> " << button;
    // The default button comes from the request unchecked, so the label is looked up only for a
    // number within the buttons. A default of 0 prints "-> 0" and no label.
    if (button >= 1 && button <= static_cast<int>(request.buttons.size()))
        fOut << " (" << ConsoleLine(request.buttons[static_cast<size_t>(button - 1)].GetUTF8String()) << ")";
    fOut << '\n';
    return button;
}

std::optional<std::string> ConsoleAlertDriver::ChooseFolder(const PMString& title, const std::string& startFolder)
{
    // An empty queue and the answer "cancel" both end as no folder.
    std::optional<std::string> folder = TakeAnswer();
    if (folder && *folder == "cancel") folder.reset();
    if (!fPlainProgram.empty()) return folder;
    fOut << "choose folder: " << ConsoleLine(title.GetUTF8String()) << " (from " << ConsoleLine(startFolder) << ") -> "
         << (folder ? ConsoleLine(*folder) : std::string("cancel")) << '\n';
    return folder;
}

std::optional<FileChooserAnswer> ConsoleAlertDriver::ChooseFile(const FileChooserRequest& request)
{
    std::optional<FileChooserAnswer> answer;
    // The path is handed back without checking that it exists, with the filter the request had
    // already selected.
    if (const std::optional<std::string> path = TakeAnswer(); path && *path != "cancel")
        answer = FileChooserAnswer{*path, request.filterIndex, {}};
    if (!fPlainProgram.empty()) return answer;
    fOut << (request.kind == FileChooserRequest::Kind::kSave ? "save file: " : "open file: ")
         << ConsoleLine(request.title.GetUTF8String());
    if (!request.proposedName.empty()) fOut << " (" << ConsoleLine(request.proposedName) << ")";
    fOut << " -> " << (answer ? ConsoleLine(answer->path) : std::string("cancel")) << '\n';
    return answer;
}

void ConsoleAlertDriver::ShowProgress(const ProgressReport& report)
{
    if (!fShowProgress) return;
    if (!fPlainProgram.empty()) {
        const std::string stage =
            ConsoleLine((report.texts.empty() ? report.title : report.texts.front()).GetUTF8String());
        // The insertion succeeds only for a stage not seen before: "Reading", "Writing", "Reading"
        // prints two lines. An empty stage is neither printed nor remembered.
        if (!stage.empty() && fStagesShown.insert(stage).second) fOut << fPlainProgram << ": " << stage << '\n';
        return;
    }
    fOut << "progress: " << ConsoleLine(report.title.GetUTF8String()) << ":";
    for (const PMString& text : report.texts) fOut << ' ' << ConsoleLine(text.GetUTF8String());
    fOut << ' ' << report.value << '/' << report.maximum << '\n';
}
