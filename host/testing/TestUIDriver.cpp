#include "host/testing/TestUIDriver.h"

#include <gtest/gtest.h>

namespace {

const char* KindName(AlertRequest::Kind kind)
{
    switch (kind) {
    case AlertRequest::Kind::kError: return "error";
    case AlertRequest::Kind::kWarning: return "warning";
    case AlertRequest::Kind::kInformation: return "information";
    case AlertRequest::Kind::kQuestion: return "question";
    }
    return "alert";
}

// What a person closing the alert without choosing would get.
int CancelAnswer(const AlertRequest& request)
{
    return request.cancelButton != 0 ? request.cancelButton : request.defaultButton;
}

}  // namespace

TestUIDriver::TestUIDriver() : fPrevious(SetUIDriver(this)) {}

TestUIDriver::~TestUIDriver()
{
    SetUIDriver(fPrevious);
}

void TestUIDriver::ExpectAlert(std::string textPart, int button)
{
    fQueue.push_back({Answer::Kind::kButton, std::move(textPart), button});
}

void TestUIDriver::ExpectAlertCancelled(std::string textPart)
{
    fQueue.push_back({Answer::Kind::kCancelAlert, std::move(textPart), 0});
}

void TestUIDriver::ExpectFolderChosen(std::string folder)
{
    fQueue.push_back({Answer::Kind::kFolder, std::move(folder), 0});
}

void TestUIDriver::ExpectChooserCancelled()
{
    fQueue.push_back({Answer::Kind::kCancelChooser, {}, 0});
}

std::string TestUIDriver::Describe(const Answer& answer)
{
    switch (answer.kind) {
    case Answer::Kind::kButton:
        return "button " + std::to_string(answer.button) + " of an alert containing \"" + answer.text + "\"";
    case Answer::Kind::kCancelAlert: return "cancel of an alert containing \"" + answer.text + "\"";
    case Answer::Kind::kFolder: return "folder \"" + answer.text + "\" for a chooser";
    case Answer::Kind::kCancelChooser: return "cancel of a chooser";
    }
    return {};
}

void TestUIDriver::ExpectAllAnswered()
{
    for (const Answer& answer : fQueue) ADD_FAILURE() << "expected but never asked for: " << Describe(answer);
    fQueue.clear();
}

int TestUIDriver::ShowAlert(const AlertRequest& request)
{
    ShownAlert shown{request.kind, request.message.GetUTF8String(), {}, request.defaultButton,
                     request.cancelButton, CancelAnswer(request), false};
    for (const PMString& label : request.buttons) shown.buttons.push_back(label.GetUTF8String());
    const int count = static_cast<int>(request.buttons.size());

    const bool isAlertAnswer = !fQueue.empty() && (fQueue.front().kind == Answer::Kind::kButton ||
                                                   fQueue.front().kind == Answer::Kind::kCancelAlert);
    if (!isAlertAnswer) {
        ADD_FAILURE() << "unexpected " << KindName(request.kind) << " alert: \"" << shown.text << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
    } else if (shown.text.find(fQueue.front().text) == std::string::npos) {
        ADD_FAILURE() << "unexpected " << KindName(request.kind) << " alert: \"" << shown.text
                      << "\"; next expected: " << Describe(fQueue.front());
    } else {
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
    const bool isChooserAnswer = !fQueue.empty() && (fQueue.front().kind == Answer::Kind::kFolder ||
                                                     fQueue.front().kind == Answer::Kind::kCancelChooser);
    if (!isChooserAnswer) {
        ADD_FAILURE() << "unexpected folder chooser: \"" << shown.title << "\""
                      << (fQueue.empty() ? std::string() : "; next expected: " + Describe(fQueue.front()));
    } else {
        const Answer answer = fQueue.front();
        fQueue.pop_front();
        if (answer.kind == Answer::Kind::kFolder) shown.answer = answer.text;
        shown.expected = true;
    }
    fChoosers.push_back(shown);
    return shown.answer;
}
