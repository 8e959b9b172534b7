// The test kit's UI driver. A test queues the answers it expects to give, in order: press a button of an
// alert whose text contains a given part, cancel such an alert, choose a folder or cancel a chooser. Each
// alert or chooser the code under test shows takes the next answer; one that the queue does not expect fails
// the running test with its text and is answered as a person closing it would (the cancel button, else the
// default; no folder). Everything shown is logged. Constructing the driver installs it; destroying it puts the
// previous driver back.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/base/UIDriver.h"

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

    // Fails the running test for every queued answer that no alert or chooser took.
    void ExpectAllAnswered();

    const std::vector<ShownAlert>& Alerts() const { return fAlerts; }
    const std::vector<ShownChooser>& Choosers() const { return fChoosers; }

    int ShowAlert(const AlertRequest& request) override;
    std::optional<std::string> ChooseFolder(const PMString& title, const std::string& startFolder) override;

private:
    struct Answer {
        enum class Kind { kButton, kCancelAlert, kFolder, kCancelChooser } kind;
        std::string text;  // the alert text part, or the folder
        int button = 0;
    };
    static std::string Describe(const Answer& answer);

    std::deque<Answer> fQueue;
    std::vector<ShownAlert> fAlerts;
    std::vector<ShownChooser> fChoosers;
    IUIDriver* fPrevious;
};
