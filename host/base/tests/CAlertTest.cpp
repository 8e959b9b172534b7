/*
 * Tests how CAlert turns its arguments into an AlertRequest and the driver's answer into a button
 * number. The fixture puts a recording driver in force, a test calls CAlert, and the recorded
 * request is then compared with what was expected. The driver in force and the switch that shows
 * alerts both outlive a single test, so each has to be put back afterwards.
 */
#include "host/base/CAlert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/base/UIDriver.h"

namespace CAlertTestFile {

namespace {

// Keeps every request it is shown and answers a set button number.
class RecordingDriver final : public IUIDriver {
public:
    // Hands back the set number without checking it against the buttons, which lets a test give
    // CAlert an answer of 0 or 5 for an alert of two buttons.
    int ShowAlert(const AlertRequest& request) override
    {
        requests.push_back(request);
        return answer;
    }
    std::optional<std::string> ChooseFolder(const PMString&, const std::string&) override { return std::nullopt; }

    std::vector<AlertRequest> requests;
    int answer = 1;
};

// Turns the labels into plain strings, so that a whole row of buttons is compared at once, empty
// labels included.
std::vector<std::string> Labels(const AlertRequest& request)
{
    std::vector<std::string> labels;
    for (const PMString& label : request.buttons) labels.push_back(label.GetUTF8String());
    return labels;
}

// Installs the recording driver for one test. TearDown runs even after a failed ASSERT, so the
// driver, a member of the fixture, is out of force before it is destroyed.
class CAlertTest : public ::testing::Test {
protected:
    void SetUp() override { fPrevious = SetUIDriver(&fDriver); }
    void TearDown() override
    {
        SetUIDriver(fPrevious);
        // Undoes a test that switched alerts off and ended early; later tests would otherwise
        // record no request.
        CAlert::SetShowAlerts(true);
    }

    RecordingDriver fDriver;
    IUIDriver* fPrevious = nullptr;
};

using Kind = AlertRequest::Kind;

}  // namespace

// Each row gives the labels and numbers passed in, the driver's raw answer, and the request and
// result wanted. An empty label at the end drops its button, while one in the middle stays: "A",
// "", "C" keeps three buttons, so that C is still number 3.
TEST_F(CAlertTest, ModalAlertShowsTheButtonsAndAnswersTheOnePressed)
{
    struct Case {
        const char* why;
        const char* labels[3];
        int16_t defaultButton, cancelButton, icon;
        int driverAnswer;
        Kind wantKind;
        std::vector<std::string> wantButtons;
        int wantDefault, wantCancel;
        int16_t wantAnswer;
    };
    const Case kCases[] = {
        {"three buttons as given", {"Yes", "No", "Cancel"}, 1, 3, CAlert::kQuestionIcon, 2,
         Kind::kQuestion, {"Yes", "No", "Cancel"}, 1, 3, 2},
        {"an empty third label shows two buttons", {"Continue", "Abort", ""}, 1, 2, CAlert::kQuestionIcon, 1,
         Kind::kQuestion, {"Continue", "Abort"}, 1, 2, 1},
        {"an empty middle label keeps the numbers of the others", {"A", "", "C"}, 3, 0, CAlert::kWarningIcon, 3,
         Kind::kWarning, {"A", "", "C"}, 3, 0, 3},
        {"no label at all gives one OK button", {"", "", ""}, 1, 0, CAlert::kInformationIcon, 1,
         Kind::kInformation, {"OK"}, 1, 0, 1},
        {"default and cancel beyond the buttons become button 1 and none", {"A", "B", ""}, 3, 3,
         CAlert::kErrorIcon, 1, Kind::kError, {"A", "B"}, 1, 0, 1},
        {"an answer beyond the buttons counts as the default", {"A", "B", ""}, 2, 0, CAlert::kQuestionIcon, 5,
         Kind::kQuestion, {"A", "B"}, 2, 0, 2},
        {"an answer of 0 counts as the default", {"A", "B", ""}, 2, 1, CAlert::kQuestionIcon, 0,
         Kind::kQuestion, {"A", "B"}, 2, 1, 2},
        {"an unknown icon shows an information alert", {"A", "", ""}, 1, 1, 9, 1,
         Kind::kInformation, {"A"}, 1, 1, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The rows share one driver, so the requests of the row before must go for the count of 1
        // to hold.
        fDriver.requests.clear();
        fDriver.answer = c.driverAnswer;
        const int16_t got = CAlert::ModalAlert("Message text", c.labels[0], c.labels[1], c.labels[2],
                                               c.defaultButton, c.cancelButton, c.icon);
        EXPECT_EQ(got, c.wantAnswer);
        // An ASSERT, because the next line would index an empty vector if nothing had been shown.
        ASSERT_EQ(fDriver.requests.size(), 1u);
        const AlertRequest& shown = fDriver.requests[0];
        EXPECT_EQ(shown.kind, c.wantKind);
        EXPECT_EQ(shown.message.GetUTF8String(), "Message text");
        EXPECT_EQ(Labels(shown), c.wantButtons);
        EXPECT_EQ(shown.defaultButton, c.wantDefault);
        EXPECT_EQ(shown.cancelButton, c.wantCancel);
    }
}

TEST_F(CAlertTest, OneButtonAlertsTranslateTheirMessageAndTheOKLabel)
{
    const StringTableEntry entries[] = {
        {"enUS", "0x7E5700kFileLockedKey", "The file is locked."},
        {"enUS", "OK", "Understood"},
    };
    // The table is entered in the shared StringTables, so it must be taken out again. The guard
    // below does that in its destructor, which also runs when an ASSERT returns early.
    StringTables::Get().AddTable(PluginID(0x7E5700), entries);
    struct RemoveAtEnd {
        ~RemoveAtEnd() { StringTables::Get().RemoveTable(PluginID(0x7E5700)); }
    } removeAtEnd;

    // The three functions have one signature, so a pointer to each lets the same checks run on all
    // of them.
    struct Case { const char* why; void (*show)(const PMString&); Kind want; };
    const Case kCases[] = {
        {"error", &CAlert::ErrorAlert, Kind::kError},
        {"warning", &CAlert::WarningAlert, Kind::kWarning},
        {"information", &CAlert::InformationAlert, Kind::kInformation},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fDriver.requests.clear();
        c.show(PMString("0x7E5700kFileLockedKey"));
        ASSERT_EQ(fDriver.requests.size(), 1u);
        const AlertRequest& shown = fDriver.requests[0];
        EXPECT_EQ(shown.kind, c.want);
        EXPECT_EQ(shown.message.GetUTF8String(), "The file is locked.");
        EXPECT_EQ(Labels(shown), std::vector<std::string>{"Understood"});
        EXPECT_EQ(shown.defaultButton, 1);
    }

    // Text that is marked as not translatable is shown as it is, even when it looks like a key.
    fDriver.requests.clear();
    CAlert::ErrorAlert(PMString("0x7E5700kFileLockedKey", PMString::kDontTranslateDuringCall));
    ASSERT_EQ(fDriver.requests.size(), 1u);
    EXPECT_EQ(fDriver.requests[0].message.GetUTF8String(), "0x7E5700kFileLockedKey");
}

TEST_F(CAlertTest, SwitchedOffAlertsAnswerTheDefaultWithoutShowing)
{
    ASSERT_TRUE(CAlert::GetShowAlerts());
    CAlert::SetShowAlerts(false);
    // Differs from the default button 2 asked for below, so a result of 2 shows that the driver's
    // answer was not used.
    fDriver.answer = 1;
    EXPECT_EQ(CAlert::ModalAlert("Quiet", "A", "B", "C", 2, 3, CAlert::kQuestionIcon), 2);
    CAlert::ErrorAlert("Quiet error");
    EXPECT_TRUE(fDriver.requests.empty());

    CAlert::SetShowAlerts(true);
    CAlert::ErrorAlert("Loud error");
    ASSERT_EQ(fDriver.requests.size(), 1u);
    EXPECT_EQ(fDriver.requests[0].message.GetUTF8String(), "Loud error");
}

TEST(UIDriver, TheSilentDriverAnswersDefaultsAndCancelsChoosers)
{
    // With no driver installed (null puts the silent one back), nothing is shown and nobody waits.
    IUIDriver* const previous = SetUIDriver(nullptr);
    // Default 3 and cancel 1 differ, so the 3 can only stand for the default.
    EXPECT_EQ(CAlert::ModalAlert("Which?", "A", "B", "C", 3, 1, CAlert::kQuestionIcon), 3);
    EXPECT_EQ(GetUIDriver().ChooseFolder("Folder", "/tmp"), std::nullopt);

    // Remembers the silent driver's address, to check below that null brings back the same object.
    IUIDriver* const silent = &GetUIDriver();

    RecordingDriver recording;
    EXPECT_EQ(SetUIDriver(&recording), silent);
    EXPECT_EQ(&GetUIDriver(), &recording);
    EXPECT_EQ(SetUIDriver(nullptr), &recording);
    EXPECT_EQ(&GetUIDriver(), silent);
    // This test has no fixture, so it restores the driver itself.
    SetUIDriver(previous);
}

}  // namespace CAlertTestFile
