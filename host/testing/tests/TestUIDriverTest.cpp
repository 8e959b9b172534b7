/*
 * Checks a scripted UI driver that answers alerts and folder choosers in place of a person.
 * Constructing a TestUIDriver makes it the one GetUIDriver() answers, so CAlert calls reach it
 * too. Expectations for alerts and choosers share one queue, and each request is held against its
 * front. A request that does not match raises a nonfatal failure but still gets an answer, so the
 * calling code carries on. ExpectAllAnswered reports what is left over.
 */
#include "host/testing/TestUIDriver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "host/base/CAlert.h"

namespace TestUIDriverTestFile {

namespace {
using Kind = AlertRequest::Kind;
}

TEST(TestUIDriver, QueuedAnswersAreGivenInOrderAndLogged)
{
    TestUIDriver driver;
    // The text need only be part of the alert's: "is locked" matches "The file is locked." Buttons
    // are numbered from 1, so 2 presses "Skip".
    driver.ExpectAlert("is locked", 2);
    driver.ExpectFolderChosen("/data/jobs");
    driver.ExpectAlertCancelled("Save changes");
    driver.ExpectAlertCancelled("Done");
    driver.ExpectChooserCancelled();

    EXPECT_EQ(CAlert::ModalAlert("The file is locked.", "Retry", "Skip", "", 1, 0, CAlert::kQuestionIcon), 2);
    EXPECT_EQ(GetUIDriver().ChooseFolder("Pick the output folder", "/home"), "/data/jobs");
    // A cancelled alert answers its cancel button, or its default button when it has none.
    EXPECT_EQ(CAlert::ModalAlert("Save changes?", "Save", "Don't Save", "Cancel", 1, 3, CAlert::kQuestionIcon), 3);
    EXPECT_EQ(CAlert::ModalAlert("Done", "Open", "Close", "", 2, 0, CAlert::kInformationIcon), 2);
    EXPECT_EQ(GetUIDriver().ChooseFolder("Another", "/home"), std::nullopt);
    driver.ExpectAllAnswered();

    ASSERT_EQ(driver.Alerts().size(), 3u);
    const TestUIDriver::ShownAlert& first = driver.Alerts()[0];
    EXPECT_EQ(first.kind, Kind::kQuestion);
    EXPECT_EQ(first.text, "The file is locked.");
    // The empty third label stands for no button, so it is left out of the log.
    EXPECT_EQ(first.buttons, (std::vector<std::string>{"Retry", "Skip"}));
    EXPECT_EQ(first.answer, 2);
    EXPECT_TRUE(first.expected);
    EXPECT_EQ(driver.Alerts()[1].answer, 3);
    EXPECT_EQ(driver.Alerts()[2].answer, 2);

    ASSERT_EQ(driver.Choosers().size(), 2u);
    EXPECT_EQ(driver.Choosers()[0].title, "Pick the output folder");
    EXPECT_EQ(driver.Choosers()[0].answer, "/data/jobs");
    EXPECT_EQ(driver.Choosers()[1].answer, std::nullopt);
}

TEST(TestUIDriver, AnAlertNobodyExpectedFailsTheTest)
{
    TestUIDriver driver;
    struct Case {
        const char* why;
        const char* labels[3];
        int16_t defaultButton, cancelButton;
        int16_t wantAnswer;
    };
    // In the second row the cancel button is 0, meaning none, so the default button 2 is the
    // answer.
    const Case kCases[] = {
        {"closed with its cancel button", {"Save", "Don't Save", "Cancel"}, 1, 3, 3},
        {"without a cancel button, closed with its default", {"Open", "Close", ""}, 2, 0, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t answer = 0;
        // Unlike its fatal counterpart, this macro lets the statement use local variables, so the
        // answer given along with the failure can be checked as well.
        EXPECT_NONFATAL_FAILURE(answer = CAlert::ModalAlert("Disk is full", c.labels[0], c.labels[1],
                                                            c.labels[2], c.defaultButton, c.cancelButton,
                                                            CAlert::kWarningIcon),
                                "unexpected warning alert: \"Disk is full\"");
        EXPECT_EQ(answer, c.wantAnswer);
        ASSERT_FALSE(driver.Alerts().empty());
        EXPECT_FALSE(driver.Alerts().back().expected);
        EXPECT_EQ(driver.Alerts().back().answer, c.wantAnswer);
    }
}

TEST(TestUIDriver, AnAlertOtherThanTheNextExpectedFailsAndLeavesTheExpectation)
{
    TestUIDriver driver;
    driver.ExpectAlert("Replace the record definition", 1);

    // Text that does not contain the expected part.
    EXPECT_NONFATAL_FAILURE(CAlert::ErrorAlert("Cannot open the data file"),
                            "next expected: button 1 of an alert containing \"Replace the record definition\"");
    // A chooser where an alert was expected.
    std::optional<std::string> folder = "untouched";
    EXPECT_NONFATAL_FAILURE(folder = GetUIDriver().ChooseFolder("Index folder", "/"),
                            "unexpected folder chooser: \"Index folder\"");
    // The variable started as "untouched", so nullopt shows that the chooser was answered as
    // cancelled.
    EXPECT_EQ(folder, std::nullopt);
    // The expectation is still there for the alert it was meant for.
    EXPECT_EQ(CAlert::ModalAlert("Replace the record definition \"Main\"?", "Yes", "No", "", 2, 2), 1);
    // Passes because neither mismatch used up the expectation and the matching alert did. That
    // alert's default and cancel buttons are both 2, so its answer of 1 can only have come from
    // the queue.
    driver.ExpectAllAnswered();
}

TEST(TestUIDriver, AButtonTheAlertDoesNotHaveFailsTheTest)
{
    TestUIDriver driver;
    // Button 3 does not exist on the alert below, which has just "Yes" and "No".
    driver.ExpectAlert("Stop", 3);
    int16_t answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = CAlert::ModalAlert("Stop the merge?", "Yes", "No", "", 1, 2),
                            "cannot press button 3");
    EXPECT_EQ(answer, 2);  // the cancel button
    // The expectation matched by its text and is used up, even though its button could not be
    // pressed.
    driver.ExpectAllAnswered();
}

TEST(TestUIDriver, AnswersThatWereNeverAskedForFailTheTest)
{
    TestUIDriver driver;
    driver.ExpectAlert("Overwrite", 1);
    EXPECT_NONFATAL_FAILURE(driver.ExpectAllAnswered(),
                            "expected but never asked for: button 1 of an alert containing \"Overwrite\"");
    // The queue is empty afterwards: the failure is reported once.
    driver.ExpectAllAnswered();
}

TEST(TestUIDriver, DestroyingTheDriverPutsThePreviousOneBack)
{
    // Each driver puts back the one it found when it was built, so nested drivers must go in
    // reverse order, as the scopes below make sure.
    IUIDriver* const before = &GetUIDriver();
    {
        TestUIDriver outer;
        EXPECT_EQ(&GetUIDriver(), &outer);
        {
            TestUIDriver inner;
            EXPECT_EQ(&GetUIDriver(), &inner);
        }
        EXPECT_EQ(&GetUIDriver(), &outer);
    }
    EXPECT_EQ(&GetUIDriver(), before);
}

}  // namespace TestUIDriverTestFile
