/*
 * Tests the alert functions against a scripted host interface: a test queues the alert, dialog or
 * file chooser it expects together with the button to press, calls the function, and then checks
 * the answer and what was shown. The expectation has to come first, because the call returns only
 * after the alert is answered. The request mode, the job log path, the modal alert request and the
 * host's show-alerts flag outlive a single call, so the table-driven tests set what they depend on
 * again for each case. Cases that count alerts or dialogs use a TestUIDriver of their own.
 */
#include "main/foundation/Alerts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/base/CAlert.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"
#include "host/testing/ScratchFolder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IWindow.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"
#include "main/foundation/RequestMode.h"

namespace AlertsTestFile {

namespace {

// A length-prefixed copy of the text in a 256-byte buffer.
std::vector<uint8_t> P(const std::string& text)
{
    // The buffer has the full size rather than the text's length plus one, because the functions
    // under test write longer results back into it, as when "^1" becomes "0123456789".
    std::vector<uint8_t> pstring(kPStringBufferSize, 0);
    CStringToPString(pstring.data(), text.c_str());
    return pstring;
}

std::string Text(const uint8_t* pstring)
{
    // The lead byte decides the length, so bytes left behind it by an earlier, longer content do
    // not enter a comparison.
    return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

// The texts of the string table that the expectations use.
constexpr const char* kError86 = "The name is too short, or it holds a character that names cannot hold.";
constexpr const char* kError377 = "The operation could not be completed.";

// Adds to the plug-in's host fixture a log file location and the restoring of the alert flag.
class AlertsTest : public LumenfieldHostTest {
protected:
    void TearDown() override
    {
        // The flag is static in CAlert and would stay off for later tests in the same process
        // after a test that turns it off.
        LumenfieldHostTest::TearDown();
        CAlert::SetShowAlerts(true);
    }
    // Gives just the path; the tests decide whether the file exists before the first write.
    std::filesystem::path LogPath() const { return TempFolder() / "job.log"; }
};

// ---- Placeholders

TEST_F(AlertsTest, SubstituteMessageParams)
{
    struct Case {
        const char* why;
        std::string message;
        // A null here reaches the function as a null argument, which is a different case from an
        // empty text.
        const char* a1;
        const char* a2;
        const char* a3;
        std::string want;
    };
    // Leaves 5 of the 255 bytes that a length byte can count, so "01234" of the ten digits fits
    // and the rest is cut.
    const std::string k250(250, 'x');
    const Case kCases[] = {
        {"null argument drops its placeholder", "File ^1 not found (^2)", "a.txt", nullptr, nullptr,
         "File a.txt not found ()"},
        {"unknown pair and trailing caret are dropped", "100^% done^", nullptr, nullptr, nullptr, "100 done"},
        {"all three in any order", "^3/^2/^1", "one", "two", "three", "three/two/one"},
        {"^0 is not a placeholder here", "a^0b", "X", nullptr, nullptr, "ab"},
        {"a placeholder twice", "^1+^1", "Q", nullptr, nullptr, "Q+Q"},
        {"result cut at 255 bytes", k250 + "^1", "0123456789", nullptr, nullptr, k250 + "01234"},
        {"empty message", "", "A", nullptr, nullptr, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<uint8_t> message = P(c.message);
        // A null argument gets an empty buffer here so that the three vectors can be built alike;
        // the call below still passes null for it.
        const std::vector<uint8_t> a1 = P(c.a1 ? c.a1 : ""), a2 = P(c.a2 ? c.a2 : ""), a3 = P(c.a3 ? c.a3 : "");
        SubstituteMessageParams(message.data(), c.a1 ? a1.data() : nullptr, c.a2 ? a2.data() : nullptr,
                                c.a3 ? a3.data() : nullptr);
        EXPECT_EQ(Text(message.data()), c.want);
    }
}

TEST_F(AlertsTest, ReplaceCaretPlaceholdersFillsTheLowestPlaceholderFirst)
{
    struct Case {
        const char* why;
        const char* text;
        std::vector<const char*> arguments;  // null entries are null arguments
        const char* want;
    };
    // Arguments are not tied to the placeholder of their own number. In "^1 before ^0", A goes to
    // ^0 as the lowest and B to the ^1 that remains, which gives "B before A". In "^2", A takes
    // the single placeholder and B finds none. A null argument uses up no placeholder, so X lands
    // in ^0 of "^0-^1".
    const Case kCases[] = {
        {"the first argument fills the lowest placeholder", "^1 before ^0", {"A", "B"}, "B before A"},
        {"a placeholder twice takes two arguments", "^0 and ^0", {"A", "B"}, "A and B"},
        {"a null argument is skipped", "^0-^1", {nullptr, "X"}, "X-^1"},
        {"an argument with no placeholder left is dropped", "^2", {"A", "B"}, "A"},
        {"four placeholders", "^3^2^1^0", {"a", "b", "c", "d"}, "dcba"},
        {"no placeholders", "plain", {"A"}, "plain"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<PMString> values;
        // Null arguments get an empty entry too, which keeps the indexes of values and arguments
        // equal.
        for (const char* argument : c.arguments) values.emplace_back(argument ? argument : "");
        const PMString* pointers[4] = {nullptr, nullptr, nullptr, nullptr};
        // The addresses are taken after the vector is complete; while it grows, its strings can
        // move and earlier pointers would dangle.
        for (size_t i = 0; i < c.arguments.size(); ++i) pointers[i] = c.arguments[i] ? &values[i] : nullptr;
        PMString text(c.text);
        ReplaceCaretPlaceholders(text, pointers[0], pointers[1], pointers[2], pointers[3]);
        EXPECT_EQ(text.GetUTF8String(), c.want);
    }
}

// ---- Numbered texts

TEST_F(AlertsTest, NumberedKeysAreExact)
{
    struct Case {
        bool error;
        int32_t n;
        const char* key;  // "" outside the table
    };
    // The ending is "Key" or "Keyy" by number and follows no range: 124 has "Keyy" while 125 has
    // "Key". The pairs 377/378 and 236/237 hold the upper limits of the error and message numbers,
    // and 0 and -1 lie below the lower one.
    const Case kCases[] = {
        {true, 1, "0x1B9B00kORVSErrStr1Key"},      {true, 124, "0x1B9B00kORVSErrStr124Keyy"},
        {true, 234, "0x1B9B00kORVSErrStr234Keyy"}, {true, 247, "0x1B9B00kORVSErrStr247Keyy"},
        {true, 328, "0x1B9B00kORVSErrStr328Keyy"}, {true, 363, "0x1B9B00kORVSErrStr363Keyy"},
        {true, 125, "0x1B9B00kORVSErrStr125Key"},  {true, 377, "0x1B9B00kORVSErrStr377Key"},
        {true, 0, ""},                             {true, 378, ""},
        {true, -1, ""},                            {false, 1, "0x1B9B00kORVSMsgStr1Key"},
        {false, 65, "0x1B9B00kORVSMsgStr65Keyy"},  {false, 87, "0x1B9B00kORVSMsgStr87Keyy"},
        {false, 88, "0x1B9B00kORVSMsgStr88Keyy"},  {false, 122, "0x1B9B00kORVSMsgStr122Keyy"},
        {false, 158, "0x1B9B00kORVSMsgStr158Keyy"}, {false, 232, "0x1B9B00kORVSMsgStr232Keyy"},
        {false, 89, "0x1B9B00kORVSMsgStr89Key"},   {false, 236, "0x1B9B00kORVSMsgStr236Key"},
        {false, 237, ""},                          {false, 0, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << (c.error ? "error " : "message ") << c.n);
        EXPECT_EQ((c.error ? ErrorStringKey(c.n) : MessageStringKey(c.n)).GetUTF8String(), c.key);
    }
}

TEST_F(AlertsTest, GetErrorAndMessageStrings)
{
    struct Case {
        bool error;
        int32_t n;
        std::string want;
    };
    // A number inside the range whose key has no text answers the key, as 99 does, while a number
    // outside the range answers an empty text. A caller can therefore see a raw key but gets no
    // key for a wrong number.
    const Case kCases[] = {
        {true, 86, kError86},
        {true, 124, "The record definition could not be saved."},   // through its "Keyy" key
        {true, 99, "0x1B9B00kORVSErrStr99Key"},                     // no text: the key itself
        {true, 0, ""},
        {true, 378, ""},
        {false, 65, "Page"},  // the merge report's page column
        {false, 218, "Collecting the font ^1..."},  // the font collection's progress
        {false, 232,  // Create Layers' question, through its "Keyy" key
         "Some page items are locked or grouped with items of the other kind: locked items will be unlocked and "
         "groups that hold fixed and variable content will be split. Continue?"},
        {false, 237, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.n);
        // The old content proves that an out-of-range number empties the buffer instead of leaving
        // it untouched.
        std::vector<uint8_t> buffer = P("left over");
        if (c.error) GetErrorString(buffer.data(), c.n);
        else GetMessageString(buffer.data(), c.n);
        EXPECT_EQ(Text(buffer.data()), c.want);
    }
}

// ---- Error alerts

TEST_F(AlertsTest, ErrorAlertTexts)
{
    // The placeholder tells the two kinds of call apart: ShowErrorAlert shows "^1" as it stands,
    // ShowErrorAlertWithParams puts the disk name there.
    const std::vector<uint8_t> message = P("Disk ^1 is full");
    const std::vector<uint8_t> disk = P("D");
    const PMString a("A"), b("B"), x("X");

    UI().ExpectAlert("Disk ^1 is full", 1);
    // The answer is 0 whether or not an alert was shown, unlike ShowErrorAlertWithParams below,
    // which answers 1 after showing one and 0 when there was nothing to show.
    EXPECT_EQ(ShowErrorAlert(message.data(), 0), 0);
    UI().ExpectAlert(kError377, 1);
    EXPECT_EQ(ShowErrorAlert(nullptr, 377), 0);
    // Without a message, numbers outside 1 to 377 show nothing (an alert would fail the test).
    EXPECT_EQ(ShowErrorAlert(nullptr, 0), 0);
    // One past the last error number, so this and the same number below check the upper limit for
    // both functions.
    EXPECT_EQ(ShowErrorAlert(nullptr, 378), 0);

    UI().ExpectAlert("Disk D is full", 1);
    EXPECT_EQ(ShowErrorAlertWithParams(message.data(), 0, disk.data(), nullptr, nullptr), 1);
    UI().ExpectAlert(kError86, 1);
    // The text of this number has no placeholder, so the disk name passed along leaves no trace in
    // it.
    EXPECT_EQ(ShowErrorAlertWithParams(nullptr, 86, disk.data(), nullptr, nullptr), 1);
    EXPECT_EQ(ShowErrorAlertWithParams(nullptr, 378, disk.data(), nullptr, nullptr), 0);

    UI().ExpectAlert("Continue", 1);
    ShowErrorAlertByKey("0x1B9B00kORVSContinueButtonTitleKey");
    UI().ExpectAlert("Plain text", 1);
    ShowErrorAlertText(PMString("Plain text"));

    // Each argument to its own placeholder, first occurrence only.
    UI().ExpectAlert("A and ^0", 1);
    // B belongs to ^1, which the text lacks, so it is dropped and the second ^0 stays.
    // ReplaceCaretPlaceholders would give "A and B" for the same text.
    ShowErrorAlertTextWithParams(PMString("^0 and ^0"), &a, &b, nullptr);
    UI().ExpectAlert("^0-X", 1);
    // The null first argument leaves ^0 standing and X still goes to ^1; ReplaceCaretPlaceholders
    // would have put X into ^0.
    ShowErrorAlertTextWithParams(PMString("^0-^1"), nullptr, &x, nullptr);
    UI().ExpectAlert("B/A", 1);
    ShowErrorAlertTextWithParams(PMString("^1/^0"), &a, &b, nullptr);

    // Through ReplaceCaretPlaceholders: the lowest placeholder first.
    UI().ExpectAlert("The picture A could not be found for the link B^2.", 1);
    // The third argument is null, so the last placeholder of the table's text remains visible as
    // "^2".
    ShowErrorAlertByKeyWithParams("0x1B9B00kORVSMsgStr90Key", &a, &b, nullptr);

    for (const auto& alert : UI().Alerts()) {
        EXPECT_EQ(alert.kind, AlertRequest::Kind::kError);
        EXPECT_TRUE(alert.expected);
    }
    // Of the thirteen calls above, ten show an alert; the ones with the number 0 or 378 and no
    // message add nothing.
    EXPECT_EQ(UI().Alerts().size(), 10u);
}

TEST_F(AlertsTest, ErrorAlertsFollowTheRequestMode)
{
    struct Case {
        const char* why;
        bool serving;
        bool prompts;
        bool logSet;
        bool shown;
        const char* logged;  // nullptr: no log file
    };
    // An alert is shown unless a request is in progress with prompts off, and it is logged when a
    // request is in progress and a log file is set. The two decisions are independent, so the last
    // case loses the text altogether and the third has it twice.
    const Case kCases[] = {
        {"no request: shown, not logged", false, false, true, true, ""},
        {"request, prompts off: logged only", true, false, true, false, "Continue\r\n"},
        {"request, prompts on: shown and logged", true, true, true, true, "Continue\r\n"},
        {"request, prompts off, no log file: nothing", true, false, false, false, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A driver for each case makes its alert count start from zero.
        TestUIDriver ui;
        // Removes what the case before wrote; otherwise the case without a log file would find
        // that file and fail.
        std::filesystem::remove(LogPath());
        if (c.logSet) WriteWholeFile(LogPath(), "");  // an empty log file
        GetRequestModeState().requestInProgress = c.serving;
        GetRequestModeState().showPromptsWhenScripted = c.prompts;
        SetJobLogFilePath(c.logSet ? LogPath().c_str() : nullptr);
        if (c.shown) ui.ExpectAlert("Continue", 1);
        ShowErrorAlertByKey("0x1B9B00kORVSContinueButtonTitleKey");
        EXPECT_EQ(ui.Alerts().size(), c.shown ? 1u : 0u);
        if (c.logged) {
            // An empty expectation still needs the file to exist with nothing written to it,
            // whereas null means that no file was made.
            EXPECT_EQ(ReadWholeFile(LogPath()), c.logged);
        } else {
            EXPECT_FALSE(std::filesystem::exists(LogPath()));
        }
        ui.ExpectAllAnswered();
    }
}

TEST_F(AlertsTest, RequestModeLogAppendsLinesAndQuestionsStillAsk)
{
    GetRequestModeState().requestInProgress = true;
    SetJobLogFilePath(LogPath().c_str());  // made when first written
    const std::vector<uint8_t> ended = P("Done\n");
    ShowErrorAlert(ended.data(), 0);   // already ends its line
    ShowErrorAlert(nullptr, 377);       // a numbered text
    ShowErrorAlertText(PMString(""));   // an empty text still gets its line end
    // The first text brings its own line feed and gets no further line end. The numbered text gets
    // CR LF, and the empty text adds a CR LF alone, which makes the two line ends in a row.
    EXPECT_EQ(ReadWholeFile(LogPath()), std::string("Done\n") + kError377 + "\r\n\r\n");
    // No alert was expected or recorded, since prompts are off during the request.
    EXPECT_TRUE(UI().Alerts().empty());

    // Questions ask whatever the request mode says.
    UI().ExpectAlert("Go on?", 2);
    const std::vector<uint8_t> question = P("Go on?");
    // Button 2 is the refusal, so the answer is false, and the alert was shown although the
    // request mode silenced the three errors before it.
    EXPECT_FALSE(AskYesNo(question.data(), true, kAlertQuestionIcon));
    EXPECT_EQ(UI().Alerts().size(), 1u);
}

TEST_F(AlertsTest, AlertsAreShownWhileTheHostKeepsQuiet)
{
    // With the host's flag off, an alert that obeyed it would not appear and the expectation would
    // stay unanswered.
    CAlert::SetShowAlerts(false);
    UI().ExpectAlert(kError377, 1);
    ShowErrorAlert(nullptr, 377);
    // Showing the alert must leave the flag as the caller set it, so that the host stays quiet
    // afterwards.
    EXPECT_FALSE(CAlert::GetShowAlerts());
    UI().ExpectAlert("Sure?", 2);
    EXPECT_FALSE(AskYesNoText(PMString("Sure?"), true, kAlertQuestionIcon));
    EXPECT_FALSE(CAlert::GetShowAlerts());
    EXPECT_EQ(UI().Alerts().size(), 2u);
}

// ---- Questions

TEST_F(AlertsTest, QuestionsOfferYesNoOrContinueAbort)
{
    const std::vector<uint8_t> message = P("Replace ^1?");
    const std::vector<uint8_t> name = P("Letters");
    struct Case {
        const char* why;
        int which;  // 0 AskYesNo, 1 WithParams, 2 Text, 3 ByKey
        bool yesNo;
        int button;
        const char* shown;
        std::vector<std::string> buttons;
        bool want;
    };
    // The flag yesNo chooses the pair of labels and nothing else: button 1 answers true and button
    // 2 false for both pairs. AskYesNo shows "^1" unchanged, while the variant with parameters
    // fills in the name.
    const Case kCases[] = {
        {"yes", 0, true, 1, "Replace ^1?", {"Yes", "No"}, true},
        {"no", 0, true, 2, "Replace ^1?", {"Yes", "No"}, false},
        {"continue", 1, false, 1, "Replace Letters?", {"Continue", "Abort"}, true},
        {"abort", 1, false, 2, "Replace Letters?", {"Continue", "Abort"}, false},
        {"host string", 2, true, 1, "Text question", {"Yes", "No"}, true},
        {"string key", 3, false, 2, "Abort", {"Continue", "Abort"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestUIDriver ui;
        ui.ExpectAlert(c.shown, c.button);
        bool answer = false;
        switch (c.which) {
        case 0: answer = AskYesNo(message.data(), c.yesNo, kAlertQuestionIcon); break;
        case 1: answer = AskYesNoWithParams(message.data(), name.data(), nullptr, nullptr, c.yesNo, kAlertQuestionIcon); break;
        case 2: answer = AskYesNoText(PMString("Text question"), c.yesNo, kAlertQuestionIcon); break;
        default: answer = AskYesNoByKey("0x1B9B00kORVSAbortButtonTitleKey", c.yesNo, kAlertQuestionIcon); break;
        }
        EXPECT_EQ(answer, c.want);
        ASSERT_EQ(ui.Alerts().size(), 1u);
        EXPECT_EQ(ui.Alerts()[0].kind, AlertRequest::Kind::kQuestion);
        EXPECT_EQ(ui.Alerts()[0].text, c.shown);
        EXPECT_EQ(ui.Alerts()[0].buttons, c.buttons);
        // The first button is the default for either pair, so Enter agrees to the question.
        EXPECT_EQ(ui.Alerts()[0].defaultButton, 1);
        ui.ExpectAllAnswered();
    }
}

// ---- The modal alert dialog

bool IsShown(IDialog& dialog, WidgetID widget)
{
    // A widget that is not found counts as not shown, so a check for a hidden widget also passes
    // when the dialog has no such widget.
    IControlView* view = FindPanelWidgetByID(dialog.GetDialogPanel(), widget);
    return view && view->IsVisible();
}

std::string WidgetText(IDialog& dialog, WidgetID widget)
{
    PMString text;
    GetWidgetText(dialog.GetDialogPanel(), widget, text);
    return text.GetUTF8String();
}

TEST_F(AlertsTest, PlaceErrorActionByButton)
{
    struct Case {
        const char* why;
        WidgetID button;
        int16_t want;
    };
    // The fourth button is left out because it opens a file chooser instead of closing the dialog
    // at once; the browse test covers it.
    const Case kCases[] = {
        {"continue", kModalAlertButton1WidgetID, kPlaceErrorContinue},
        {"abort", kModalAlertButton2WidgetID, kPlaceErrorAbort},
        {"continue without asking", kModalAlertButton3WidgetID, kPlaceErrorContinueWithoutAsking},
    };
    const std::vector<uint8_t> link = P("Photo");
    TaggedName tagged;
    // A number other than -1 goes with the "[Cover]" after the link name in the expected message;
    // the next test has -1 and shows no brackets.
    tagged.number = 4;
    tagged.name = PMString("Cover");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestUIDriver ui;
        std::string message, title, labels;
        WidgetID focus;
        // The script runs while AskPlaceErrorAction holds the dialog open. The widget texts are
        // therefore copied into locals captured by reference and compared after the call, when the
        // dialog is closed.
        ui.ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                   .Inspect([&](IDialog& dialog) {
                                                       message = WidgetText(dialog, kModalAlertMessageWidgetID);
                                                       InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
                                                       title = window ? window->GetTitle().GetUTF8String() : "";
                                                       for (WidgetID b : {kModalAlertButton1WidgetID,
                                                                          kModalAlertButton2WidgetID,
                                                                          kModalAlertButton3WidgetID,
                                                                          kModalAlertButton4WidgetID})
                                                           labels += WidgetText(dialog, b) + "|";
                                                       focus = dialog.GetFocus();
                                                       // This question sets no check box, and the box must
                                                       // not remain visible from another use of the shared
                                                       // dialog.
                                                       EXPECT_FALSE(IsShown(dialog, kModalAlertCheckBoxWidgetID));
                                                   })
                                                   .Click(c.button));
        const int16_t answer = AskPlaceErrorAction(PMString("0x1B9E00kORVSFilePlaceErrorContinuePromptMsgKey"),
                                                   PMString("/data/pic.tif"), link.data(), &tagged);
        EXPECT_EQ(answer, c.want);
        EXPECT_EQ(message, "The file /data/pic.tif could not be placed for the link Photo [Cover]. Continue the merge?");
        EXPECT_EQ(title, "Lumenfield");
        EXPECT_EQ(labels, "Continue|Abort|Continue Without Asking|Choose File...|");
        EXPECT_EQ(focus, kModalAlertButton1WidgetID);
        ui.ExpectAllAnswered();
    }
}

TEST_F(AlertsTest, PlaceErrorWithoutLinkOrTaggedNameLeavesThosePlacesEmpty)
{
    TaggedName untagged;  // number -1
    untagged.name = PMString("Ignored");
    std::string message;
    UI().ExpectDialog(kModalAlertDialogRsrc,
                      DialogScript()
                          .Inspect([&](IDialog& dialog) { message = WidgetText(dialog, kModalAlertMessageWidgetID); })
                          .Click(kModalAlertButton1WidgetID));
    // The null link and the untagged name count as empty texts, not as skipped arguments. The
    // message therefore ends in "link ." and no caret placeholder is left standing.
    EXPECT_EQ(AskPlaceErrorAction(PMString("0x1B9B00kORVSPDFPlaceErrorStringKey"), PMString("a.pdf"), nullptr,
                                  &untagged),
              kPlaceErrorContinue);
    EXPECT_EQ(message, "The PDF file a.pdf could not be placed for the link .");
}

TEST_F(AlertsTest, BrowseButtonKeepsTheDialogOpenUntilAFileIsPicked)
{
    const std::string picked = (TempFolder() / "replacement.tif").string();
    bool openAfterCancel = false;
    // The first press meets the cancelled chooser and must leave the dialog open for the
    // inspection; the second gets the file and closes it.
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                 .Click(kModalAlertButton4WidgetID)
                                                 .Inspect([&](IDialog& dialog) { openAfterCancel = dialog.IsOpen(); })
                                                 .Click(kModalAlertButton4WidgetID));
    // The choosers are answered in the order queued here, the cancel for the first press and the
    // file for the second.
    UI().ExpectChooserCancelled();
    UI().ExpectFileChosen(picked);
    EXPECT_EQ(AskPlaceErrorAction(PMString("^0"), PMString("pic.tif"), nullptr, nullptr), kPlaceErrorFileChosen);
    EXPECT_TRUE(openAfterCancel);
    // The answer says only that a file was chosen; the path itself is read from the shared
    // request.
    EXPECT_EQ(GetModalAlertRequest().chosenFile.GetUTF8String(), picked);
    ASSERT_EQ(UI().FileChoosers().size(), 2u);
    EXPECT_EQ(UI().FileChoosers()[0].title, "Choose the file to place");
}

// The mend: a cancel of the four-button alert reads as a cancel, never as the answer of an earlier alert.
TEST_F(AlertsTest, CancelAfterAFileWasChosenReadsAsCancel)
{
    const std::string picked = (TempFolder() / "first.tif").string();
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton4WidgetID));
    UI().ExpectFileChosen(picked);
    // Leaves a real answer and a path in the shared request, which the cancels below must not
    // report again. Without it the rest of the test would prove nothing, hence the assertion that
    // stops here.
    ASSERT_EQ(AskPlaceErrorAction(PMString("^0"), PMString("a.tif"), nullptr, nullptr), kPlaceErrorFileChosen);

    // The next question is dismissed through the host's cancel path (Escape).
    UI().ExpectDialog(kModalAlertDialogRsrc,
                      DialogScript().Inspect([](IDialog& dialog) { dialog.CancelDialog(); }));
    // The caller of this question gets a cancel as an abort; the request keeps the finer
    // distinction, checked on the next line.
    EXPECT_EQ(AskPlaceErrorAction(PMString("^0"), PMString("b.tif"), nullptr, nullptr), kPlaceErrorAbort);
    EXPECT_EQ(GetModalAlertRequest().chosenButton, kModalAlertCancelled);

    // A caller that fills the request itself and opens the dialog sees the cancel too, whatever it left there.
    ModalAlertRequest& request = GetModalAlertRequest();
    request.message = PMString("Set up the data source?");
    request.buttons[0] = PMString("OK");
    request.buttons[1] = PMString("Later");
    request.buttons[2] = PMString();
    request.buttons[3] = PMString();
    request.browseButton = 0;
    // A stale answer set on purpose: if the dialog left this field alone on a cancel, the caller
    // would read it as the button "Later".
    request.chosenButton = 2;
    UI().ExpectDialog(kModalAlertDialogRsrc,
                      DialogScript().Inspect([](IDialog& dialog) { dialog.CancelDialog(); }));
    // The function answers 1 although the dialog was cancelled, so the chosen button is the one
    // place where a caller can learn of the cancel.
    EXPECT_EQ(OpenPluginDialogAt(kModalAlertDialogRsrc, kPluginDialogModal, false, -1, -1, true, WidgetID(), kLumenfieldPluginID), 1);
    EXPECT_EQ(request.chosenButton, kModalAlertCancelled);

    // A browse that was itself cancelled, then Escape: cancel, not "file chosen".
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                 .Click(kModalAlertButton4WidgetID)
                                                 .Inspect([](IDialog& dialog) { dialog.CancelDialog(); }));
    UI().ExpectChooserCancelled();
    // Pressing the browse button must not count as an answer until a file is picked.
    EXPECT_EQ(AskPlaceErrorAction(PMString("^0"), PMString("c.tif"), nullptr, nullptr), kPlaceErrorAbort);
    // The file of the earlier pick is still there for callers that read it after a pick.
    EXPECT_EQ(request.chosenFile.GetUTF8String(), picked);
}

TEST_F(AlertsTest, DDFImportOption)
{
    struct Case {
        const char* why;
        WidgetID button;  // 0: cancelled through the host's cancel path
        int16_t want;
    };
    // The fourth button and Escape lead to the same answer, so a caller has one cancel value to
    // test.
    const Case kCases[] = {
        {"import all", kModalAlertButton1WidgetID, kDDFImportAll},
        {"rules only", kModalAlertButton2WidgetID, kDDFImportRulesOnly},
        {"links only", kModalAlertButton3WidgetID, kDDFImportLinksOnly},
        {"cancel button", kModalAlertButton4WidgetID, kDDFImportCancel},
        {"escape", WidgetID(), kDDFImportCancel},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestUIDriver ui;
        std::string message;
        DialogScript script;
        script.Inspect([&](IDialog& dialog) { message = WidgetText(dialog, kModalAlertMessageWidgetID); });
        // An invalid widget ID stands for Escape; it names no button to click, so the script calls
        // the dialog's cancel path instead.
        if (c.button.IsValid()) script.Click(c.button);
        else script.Inspect([](IDialog& dialog) { dialog.CancelDialog(); });
        ui.ExpectDialog(kModalAlertDialogRsrc, script);
        EXPECT_EQ(AskDDFImportOption(), c.want);
        EXPECT_EQ(message, "What should be imported from the record definition?");
        ASSERT_EQ(ui.Dialogs().size(), 1u);
        EXPECT_EQ(ui.Dialogs()[0].title, "Import Record Definition");
        ui.ExpectAllAnswered();
    }
}

TEST_F(AlertsTest, ModalAlertButtonsCheckBoxAndOKPath)
{
    // The fields up to press describe the request and what the user does; those from shown on are
    // the expected state of the dialog and of the request after it.
    struct Case {
        const char* why;
        const char* labels[4];
        bool checkShown;
        const char* checkLabel;
        bool checkState;
        int16_t defaultButton;
        bool uncheck;          // the user turns the check box off first
        WidgetID press;        // 0: the host's OK path (Enter)
        bool shown[4];
        bool checkVisible;
        int16_t chosen;
        bool checkAfter;
    };
    // Buttons are numbered by position, and hiding one does not renumber the others: with the
    // third label empty, pressing the last still reports 4. The check box needs both its flag and
    // a label to appear. In the last case Enter reports the default button 3, and the box that
    // began checked reads off because it was unchecked first.
    const Case kCases[] = {
        {"an empty label hides its button", {"One", "Two", "", "Four"}, false, "", false, 1, false,
         kModalAlertButton4WidgetID, {true, true, false, true}, false, 4, false},
        {"unchecking then pressing reports the box off", {"OK", "Cancel", "", ""}, true, "Remember", true, 1, true,
         kModalAlertButton1WidgetID, {true, true, false, false}, true, 1, false},
        {"a checked box stays on", {"OK", "Cancel", "", ""}, true, "Remember", true, 1, false,
         kModalAlertButton2WidgetID, {true, true, false, false}, true, 2, true},
        {"the box needs a label to be shown", {"OK", "", "", ""}, true, "", false, 1, false,
         kModalAlertButton1WidgetID, {true, false, false, false}, false, 1, false},
        {"Enter answers the default button and reads the box", {"A", "B", "C", ""}, true, "Keep", true, 3, true,
         WidgetID(), {true, true, true, false}, true, 3, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestUIDriver ui;
        ModalAlertRequest& request = GetModalAlertRequest();
        // The request is shared by all cases, and fields that a case does not set would otherwise
        // keep the values of the one before.
        request.Reset();
        request.message = PMString("Question");
        for (int i = 0; i < 4; ++i) request.buttons[i] = PMString(c.labels[i]);
        request.checkBoxShown = c.checkShown;
        request.checkBoxLabel = PMString(c.checkLabel);
        request.checkBoxState = c.checkState;
        request.defaultButton = c.defaultButton;

        // Filled by the script while the dialog is open and compared after it has closed, since
        // the widgets can be read only in between.
        bool shown[4] = {};
        bool enabled[4] = {};
        bool checkVisible = false;
        std::string checkText;
        DialogScript script;
        script.Inspect([&](IDialog& dialog) {
            const WidgetID buttons[4] = {kModalAlertButton1WidgetID, kModalAlertButton2WidgetID,
                                         kModalAlertButton3WidgetID, kModalAlertButton4WidgetID};
            for (int i = 0; i < 4; ++i) {
                shown[i] = IsShown(dialog, buttons[i]);
                enabled[i] = IsWidgetEnabled(dialog.GetDialogPanel(), buttons[i]) == 1;
            }
            checkVisible = IsShown(dialog, kModalAlertCheckBoxWidgetID);
            checkText = WidgetText(dialog, kModalAlertCheckBoxWidgetID);
        });
        // Placed ahead of the press in the script, because the box is read when the dialog closes.
        if (c.uncheck) script.SetCheckBox(kModalAlertCheckBoxWidgetID, 0);
        if (c.press.IsValid()) script.Click(c.press);
        else script.Inspect([](IDialog& dialog) { EXPECT_TRUE(dialog.ConfirmOK()); });
        ui.ExpectDialog(kModalAlertDialogRsrc, script);
        // Opens the dialog straight from the request filled above, without one of the asking
        // functions that would overwrite its fields.
        EXPECT_EQ(OpenPluginDialogAt(kModalAlertDialogRsrc, kPluginDialogModal, false, -1, -1, true, WidgetID(), kLumenfieldPluginID), 1);

        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(shown[i], c.shown[i]);
            // Visibility and enabling must agree: a button with an empty label is disabled as well
            // as hidden.
            EXPECT_EQ(enabled[i], c.shown[i]);
        }
        EXPECT_EQ(checkVisible, c.checkVisible);
        // The text of a hidden box is left unchecked, since it has no effect on what the user
        // sees.
        if (c.checkVisible) {
            EXPECT_EQ(checkText, c.checkLabel);
        }
        EXPECT_EQ(request.chosenButton, c.chosen);
        // The request's field serves both ways: it sets the box when the dialog opens and holds
        // the user's choice afterwards, which the second case turns from true to false.
        EXPECT_EQ(request.checkBoxState, c.checkAfter);
        ui.ExpectAllAnswered();
    }
}

}  // namespace

}  // namespace AlertsTestFile
