// The program's sources are built into the veldspinner executable only, so this test compiles the driver in.
#include "host/app/ConsoleUIDriver.h"
#include "host/base/ValidUTF8.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ConsoleUIDriverTestFile {

namespace {

// Calls the console driver directly, without a host, with alerts, choosers and progress reports,
// and compares both the returned answers and the printed text. Each test, or each case of a table,
// has its own driver and string stream, so neither queued answers nor the output mode carry over.
// MakeAlert builds the alert requests; buttons are numbered from 1, and 0 as the cancel button
// means that there is none. Alerts and choosers draw on one queue in the order the answers were
// added, so the order of the calls decides which request gets which answer.
AlertRequest MakeAlert(AlertRequest::Kind kind, const char* message, std::vector<const char*> labels,
                       int defaultButton, int cancelButton)
{
    AlertRequest request;
    request.kind = kind;
    request.message = PMString(message);
    for (const char* label : labels) request.buttons.emplace_back(label);
    request.defaultButton = defaultButton;
    request.cancelButton = cancelButton;
    return request;
}

}  // namespace

TEST(ConsoleUIDriver, PrintsEachAlertAndAnswersFromTheQueueOrTheDefault)
{
    using Kind = AlertRequest::Kind;
    // Default and cancel are different buttons, 1 and 3, so that a driver mixing up the two would
    // be noticed.
    const AlertRequest saveQuestion =
        MakeAlert(Kind::kQuestion, "Save changes?", {"Save", "Don't Save", "Cancel"}, 1, 3);
    struct Case {
        const char* why;
        const char* queued;  // null: nothing queued
        int wantAnswer;
        const char* wantOutput;
    };
    // With three buttons, "4" is out of range and falls back to button 1, as "Discard" does. The
    // complaint comes on a line of its own before the alert's line. A label found without regard
    // to case is printed as the request spells it: "don't save" gives "2 (Don't Save)".
    const Case kCases[] = {
        {"no answer queued: the default button", nullptr, 1,
         "alert: question: Save changes? [Save, Don't Save, Cancel] -> 1 (Save)\n"},
        {"a button number", "2", 2, "alert: question: Save changes? [Save, Don't Save, Cancel] -> 2 (Don't Save)\n"},
        {"a label, ignoring case", "don't save", 2,
         "alert: question: Save changes? [Save, Don't Save, Cancel] -> 2 (Don't Save)\n"},
        {"cancel", "cancel", 3, "alert: question: Save changes? [Save, Don't Save, Cancel] -> 3 (Cancel)\n"},
        {"default", "default", 1, "alert: question: Save changes? [Save, Don't Save, Cancel] -> 1 (Save)\n"},
        {"a number beyond the buttons is reported and the default pressed", "4", 1,
         "alert: the answer \"4\" fits none of the buttons; pressing the default\n"
         "alert: question: Save changes? [Save, Don't Save, Cancel] -> 1 (Save)\n"},
        {"an unknown label is reported and the default pressed", "Discard", 1,
         "alert: the answer \"Discard\" fits none of the buttons; pressing the default\n"
         "alert: question: Save changes? [Save, Don't Save, Cancel] -> 1 (Save)\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::ostringstream out;
        ConsoleUIDriver driver(out);
        if (c.queued != nullptr) driver.QueueAnswer(c.queued);
        EXPECT_EQ(driver.ShowAlert(saveQuestion), c.wantAnswer);
        EXPECT_EQ(out.str(), c.wantOutput);
        // An answer that fits no button is removed from the queue as well, so it cannot be taken
        // by a later request.
        EXPECT_EQ(driver.QueuedAnswerCount(), 0u);
    }
}

TEST(ConsoleUIDriver, KindsAndLineBreaksPrintOnOneLine)
{
    std::ostringstream out;
    ConsoleUIDriver driver(out);
    // Carriage return and line feed each become one space, hence the two spaces in the expected
    // "Cannot open  the file".
    EXPECT_EQ(driver.ShowAlert(MakeAlert(AlertRequest::Kind::kError, "Cannot open\r\nthe file", {"OK"}, 1, 1)), 1);
    // Cancel on an alert without a cancel button presses the default.
    driver.QueueAnswer("cancel");
    // The default is the second button here, so that falling back to the default cannot be
    // mistaken for pressing the first button.
    EXPECT_EQ(driver.ShowAlert(MakeAlert(AlertRequest::Kind::kWarning, "Low memory", {"Go on", "Stop"}, 2, 0)), 2);
    // The queued "cancel" was used up by the warning, so this alert gets its default.
    EXPECT_EQ(driver.ShowAlert(MakeAlert(AlertRequest::Kind::kInformation, "Merged 3 records", {"OK"}, 1, 1)), 1);
    EXPECT_EQ(out.str(),
              "alert: error: Cannot open  the file [OK] -> 1 (OK)\n"
              "alert: warning: Low memory [Go on, Stop] -> 2 (Stop)\n"
              "alert: information: Merged 3 records [OK] -> 1 (OK)\n");
}

TEST(ConsoleUIDriver, ChoosersTakeAFolderFromTheQueueOrAreCancelled)
{
    std::ostringstream out;
    ConsoleUIDriver driver(out);
    driver.QueueAnswer("/data/out");
    driver.QueueAnswer("cancel");
    EXPECT_EQ(driver.ChooseFolder("Output folder", "/home/me"), "/data/out");
    // The starting folder is only printed; a cancelled chooser returns no value rather than
    // /home/me.
    EXPECT_EQ(driver.ChooseFolder("Output folder", "/home/me"), std::nullopt);
    // Both queued answers are gone by now. An empty queue gives the same result and the same
    // printed line as a queued "cancel".
    EXPECT_EQ(driver.ChooseFolder("Index folder", "/"), std::nullopt);
    EXPECT_EQ(out.str(),
              "choose folder: Output folder (from /home/me) -> /data/out\n"
              "choose folder: Output folder (from /home/me) -> cancel\n"
              "choose folder: Index folder (from /) -> cancel\n");
}

TEST(ConsoleUIDriver, AnswersAreTakenByAlertsAndChoosersInTurn)
{
    std::ostringstream out;
    ConsoleUIDriver driver(out);
    // Three answers for three requests: "2" presses No, the path goes to the chooser in between,
    // and "Yes" presses the first button by its label. With the chooser asked first, it would be
    // the one to take the "2".
    driver.QueueAnswer("2");
    driver.QueueAnswer("/srv/data");
    driver.QueueAnswer("Yes");
    const AlertRequest question = MakeAlert(AlertRequest::Kind::kQuestion, "Replace?", {"Yes", "No"}, 1, 2);
    EXPECT_EQ(driver.ShowAlert(question), 2);
    EXPECT_EQ(driver.ChooseFolder("Data", "/"), "/srv/data");
    EXPECT_EQ(driver.ShowAlert(question), 1);
    EXPECT_EQ(driver.ShowAlert(question), 1);  // queue empty: the default
}

TEST(ConsoleUIDriver, PlainOutputIsOneLinePerAlertAndPerStageAndQuietKeepsOnlyErrors)
{
    using Kind = AlertRequest::Kind;
    struct Case {
        const char* why;
        bool quiet;
        const char* wantOutput;
    };
    // Plain output drops the button list and puts the given name in front; only a question also
    // says which answer was taken. Quiet leaves out warnings, questions and stages, yet the calls
    // in the loop must return the same values in both cases.
    const Case kCases[] = {
        {"plain", false,
         "tool: warning: The town is empty.\ntool: error: The file is gone.\n"
         "tool: question: Build it? (answered No)\n"
         "tool: Indexing the data file...\ntool: Merging the document's text...\n"},
        {"quiet", true, "tool: error: The file is gone.\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::ostringstream out;
        ConsoleUIDriver driver(out);
        // Has to come before the first request, since the expected text holds no line in the other
        // format.
        driver.SetPlainOutput("tool", c.quiet);
        // Nothing is queued yet, so this alert and the next answer with their default, button 1.
        EXPECT_EQ(driver.ShowAlert(MakeAlert(Kind::kWarning, "The town is empty.", {"OK"}, 1, 1)), 1);
        EXPECT_EQ(driver.ShowAlert(MakeAlert(Kind::kError, "The file is gone.", {"OK"}, 1, 1)), 1);
        // A question is said with the answer taken: here the queued one, not the default.
        driver.QueueAnswer("No");
        EXPECT_EQ(driver.ShowAlert(MakeAlert(Kind::kQuestion, "Build it?", {"Yes", "No"}, 1, 2)), 2);
        // The chooser still takes its queued answer, without a line.
        driver.QueueAnswer("/tmp/report.txt");
        FileChooserRequest save;
        save.kind = FileChooserRequest::Kind::kSave;
        const std::optional<FileChooserAnswer> chosen = driver.ChooseFile(save);
        // An assertion has to stop the test here, because the next line reads the value.
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->path, "/tmp/report.txt");
        // A stage is its first text, once, however often its progress is reported.
        for (int value : {0, 50, 100}) {
            ProgressReport report;
            report.title = PMString("Lumenfield");
            report.texts = {PMString("Indexing the data file...")};
            report.value = value;
            report.maximum = 100;
            driver.ShowProgress(report);
        }
        // The value and the maximum are left unset: plain output says the stage by its text alone.
        ProgressReport merging;
        merging.title = PMString("Lumenfield");
        merging.texts = {PMString("Merging the document's text...")};
        driver.ShowProgress(merging);
        // A stage met again after another (a second pass with the same title) is not said again.
        ProgressReport again;
        again.title = PMString("Lumenfield");
        again.texts = {PMString("Indexing the data file...")};
        driver.ShowProgress(again);
        EXPECT_EQ(out.str(), c.wantOutput);
    }
}

// Text of unknown origin (a file name made from a data file's field in Latin-1, a cut sequence) is printed with
// U+FFFD in place of each malformed sequence, never as its raw bytes.
TEST(ConsoleUIDriver, MalformedUTF8IsPrintedAsReplacementCharacters)
{
    std::ostringstream out;
    ConsoleUIDriver driver(out);
    FileChooserRequest request;
    request.kind = FileChooserRequest::Kind::kSave;
    request.title = PMString("Save the merge");
    // E9 and C3 each start a longer sequence but are followed by a space and a full stop, so each
    // is cut short and becomes one U+FFFD, which is EF BF BD in UTF-8. The character that follows
    // is not swallowed: the space and ".pdf" are still there in the expected line.
    request.proposedName = "Caf\xE9 M\xC3.pdf";
    driver.QueueAnswer("cancel");
    EXPECT_EQ(driver.ChooseFile(request), std::nullopt);
    // FF and FE occur nowhere in UTF-8, so each is replaced by itself and two marks are printed,
    // not one for the pair.
    EXPECT_EQ(driver.ChooseFolder("Output folder", "/data/\xFF\xFE"), std::nullopt);
    EXPECT_EQ(out.str(),
              "save file: Save the merge (Caf\xEF\xBF\xBD M\xEF\xBF\xBD.pdf) -> cancel\n"
              "choose folder: Output folder (from /data/\xEF\xBF\xBD\xEF\xBF\xBD) -> cancel\n");
    // Well-formed text passes unchanged.
    EXPECT_EQ(ToValidUTF8("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xC3\xA9 \xE2\x82\xAC");
}

}  // namespace ConsoleUIDriverTestFile
