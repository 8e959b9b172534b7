// The REQ fragment editor and the name dialog driven as a user drives them: the fragment preselected and shown
// (255 bytes at most), new and duplicated fragments, names that exist or are no file names, placeholders
// inserted, saving and deleting, texts with passwords refused, and failures that are reported and do not stop
// the next operation.
#include "http/HTTPEditREQFragmentDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/testing/FileFaults.h"
#include "host/ui/IDialog.h"
#include "http/NettickPrefs.h"
#include "http/tests/NettickDialogFixture.h"

namespace HTTPEditREQFragmentDialogTestFile {

namespace {

// Drives the fragment editor and the name dialog through scripts and then checks the files they
// leave on disk. Dialogs run inside the call that opens them, so a test must queue its script, and
// the answers to further dialogs and alerts in the order they will appear, before it starts the
// editor. Inspect steps look at the widgets while the dialog is open; checks after the call see
// the final files. Each test starts from the same two fragments and chooses the preselected one
// through fContext.
class HTTPEditREQFragmentDialogTest : public NettickDialogFixture {
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base set-up has to be called by hand, and
        // before anything that uses the fixture.
        NettickDialogFixture::SetUp();
        // The defaults choose no fragment, which the test for saving and deleting without a choice
        // relies on.
        MakeDefaultNettickPrefs(fContext);
        // The line end is deliberate: the editor shows the text without it, so the file tells
        // whether something was written back.
        WriteFragment("Lookup", "http://h/lookup?k=<SEARCH_KEY>\r\n");
        WriteFragment("Other", "http://h/other");
    }
    // Runs the editor on the context with its script; answers for the dialogs and alerts it shows while it runs
    // are queued by queueMore.
    void RunEditor(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        // Queued before queueMore runs, because the editor is the first dialog to open.
        UI().ExpectDialog(kHTTPEditREQFragmentDialogRsrc, std::move(script));
        if (queueMore) queueMore();
        // Returns when the script has closed the editor, so callers can check the files right
        // away.
        RunREQFragmentEditor(&fContext);
        // The state must not keep the pointer after the editor closes, by OK or by Cancel:
        // fContext lives no longer than its test.
        EXPECT_EQ(GetNettickState().editorContext, nullptr);
    }
    // Answers one name dialog, replacing whatever name it offers. Tests that check the offered
    // name write their own script.
    void ExpectName(const std::string& name)
    {
        UI().ExpectDialog(kHTTPGetNameDialogRsrc, DialogScript().SetText(kHTTPGetNameTextWidgetID, name).PressOK());
    }
    // Reads the file and not the dialog, so line ends and cut texts show as they are on disk. A
    // fragment's name is its file name, with no extension.
    std::string Fragment(const std::string& name) const { return ReadFile(REQFolder() / name); }
    // Lists every entry of the folder, so a comparison also catches files that should not have
    // been left there.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(REQFolder())) names.push_back(entry.path().filename());
        // The order of a directory iterator is unspecified; sorting makes the comparison stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    NettickPrefsRecord fContext;
};

TEST(MessageTemplateTest, CaretsAndCuts)
{
    struct Case {
        std::string text;
        std::string want;
    };
    // Only ^1 to ^3 are filled, and one may occur twice. Another caret goes together with the
    // character after it, so "^0 and ^x" leaves " and ", and a caret at the end vanishes. The last
    // case cuts 300 bytes to 255.
    const Case kCases[] = {
        {"A fragment \"^1\" of ^2 (^3)", "A fragment \"one\" of two (three)"},
        {"^1^1", "oneone"},
        {"^0 and ^x are dropped; a last ^", " and  are dropped; a last "},
        {std::string(300, 'a'), std::string(255, 'a')},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillMessageTemplate(c.text, "one", "two", "three"), c.want);
    }
    // A cut never falls inside a character: 254 bytes of 'a', then a two-byte letter that would end at 256.
    EXPECT_EQ(CutUTF8(std::string(254, 'a') + "\xC3\xA9", 255), std::string(254, 'a'));
    // The first letter ends at byte 2 and the second would end at 4, past the limit of 3, so one
    // letter stays.
    EXPECT_EQ(CutUTF8("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
}

TEST_F(HTTPEditREQFragmentDialogTest, TheRememberedFragmentIsShown)
{
    // The last argument is the length of the name in bytes and must change with it.
    SetPStringField(fContext.firstFragmentName, "Lookup", 6);
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Items(d, kHTTPEditFragmentPopupWidgetID), (std::vector<std::string>{"None", "Lookup", "Other"}));
                      EXPECT_EQ(SelectedItem(d, kHTTPEditFragmentPopupWidgetID), "Lookup");
                      EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "http://h/lookup?k=<SEARCH_KEY>");
                      const std::vector<std::string> placeholders = Items(d, kHTTPEditPlaceholderPopupWidgetID);
                      // The entry <None> and 26 placeholders. An assertion is used because the
                      // lines below index the list; on failure it leaves just this step, and the
                      // script goes on.
                      ASSERT_EQ(placeholders.size(), 27u);
                      EXPECT_EQ(placeholders.front(), "<None>");
                      EXPECT_EQ(placeholders[14], "<DATA_1>");
                      EXPECT_EQ(placeholders[25], "<USER>");
                      EXPECT_EQ(placeholders[26], "<PASSWORD>");
                  })
                  .ChooseItem(kHTTPEditFragmentPopupWidgetID, "Other")
                  .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "http://h/other"); })
                  .ChooseItem(kHTTPEditFragmentPopupWidgetID, "None")
                  .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), ""); })
                  .PressCancel());
    EXPECT_EQ(Fragment("Lookup"), "http://h/lookup?k=<SEARCH_KEY>\r\n") << "cancel saves nothing";
}

TEST_F(HTTPEditREQFragmentDialogTest, ALongFragmentShowsAndSavesItsFirst255Bytes)
{
    // Of the 300 bytes, 255 are loaded. Saving writes what is shown, so the last 45 are gone from
    // the file, and the Cancel that follows does not undo the save.
    WriteFragment("Long", std::string(300, 'L'));
    SetPStringField(fContext.firstFragmentName, "Long", 4);
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), std::string(255, 'L')); })
                  .Click(kHTTPEditSaveButtonWidgetID)
                  .PressCancel());
    EXPECT_EQ(Fragment("Long"), std::string(255, 'L'));
}

TEST_F(HTTPEditREQFragmentDialogTest, PlaceholdersAreAppended)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    RunEditor(DialogScript()
                  .ChooseItem(kHTTPEditPlaceholderPopupWidgetID, "<DATA_1>")
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "http://h/other<DATA_1>");
                      // The list returns to its first entry after inserting, so it never shows a
                      // placeholder as a lasting choice.
                      EXPECT_EQ(Selected(d, kHTTPEditPlaceholderPopupWidgetID), 0);
                  })
                  .PressOK());
    EXPECT_EQ(Fragment("Other"), "http://h/other<DATA_1>") << "OK saves the chosen fragment";
}

TEST_F(HTTPEditREQFragmentDialogTest, NewAndDuplicatedFragments)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    RunEditor(DialogScript()
                  .Click(kHTTPEditNewButtonWidgetID)
                  .Inspect([](IDialog& d) {
                      // A new fragment is chosen at once, with an empty text; a duplicate is
                      // chosen with the text of the one it was made from.
                      EXPECT_EQ(SelectedItem(d, kHTTPEditFragmentPopupWidgetID), "Fresh");
                      EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "");
                  })
                  .ChooseItem(kHTTPEditFragmentPopupWidgetID, "Other")
                  .Click(kHTTPEditDuplicateButtonWidgetID)
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(SelectedItem(d, kHTTPEditFragmentPopupWidgetID), "Copy");
                      EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "http://h/other");
                  })
                  .Click(kHTTPEditNewButtonWidgetID)
                  .Click(kHTTPEditNewButtonWidgetID)
                  .Click(kHTTPEditNewButtonWidgetID)
                  .PressCancel(),
              [this] {
                  // Five clicks open five name dialogs, and these answers must stand in the same
                  // order: Fresh, Copy, a name that exists, a name that is no file name, and
                  // Cancel. The two refused names each bring an alert.
                  UI().ExpectDialog(kHTTPGetNameDialogRsrc,
                                    DialogScript()
                                        .Inspect([](IDialog& d) {
                                            EXPECT_EQ(Text(d, kHTTPGetNameTitleWidgetID), "Name of the REQ fragment:");
                                            EXPECT_EQ(Text(d, kHTTPGetNameTextWidgetID), "Unnamed");
                                        })
                                        .SetText(kHTTPGetNameTextWidgetID, "Fresh")
                                        .PressOK());
                  UI().ExpectDialog(kHTTPGetNameDialogRsrc,
                                    DialogScript()
                                        .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPGetNameTextWidgetID), "Renamed"); })
                                        .SetText(kHTTPGetNameTextWidgetID, "Copy")
                                        .PressOK());
                  ExpectName("Lookup");
                  UI().ExpectAlert("An REQ Fragment with the name \"Lookup\" already exists.", 1);
                  ExpectName("../Config/Stolen");
                  UI().ExpectAlert("\"../Config/Stolen\" cannot name an REQ fragment", 1);
                  UI().ExpectDialog(kHTTPGetNameDialogRsrc, DialogScript().PressCancel());
              });
    // Both new files are there although the editor was cancelled: they are made when named, not
    // when the editor closes.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Copy", "Fresh", "Lookup", "Other"}));
    EXPECT_EQ(Fragment("Fresh"), "");
    EXPECT_EQ(Fragment("Copy"), "http://h/other");
    EXPECT_EQ(Fragment("Lookup"), "http://h/lookup?k=<SEARCH_KEY>\r\n");
    // This is where the refused name would have led, one folder up from the fragments.
    EXPECT_FALSE(std::filesystem::exists(RoamingFolder() / "Talvern" / "Config" / "Stolen"));
}

TEST_F(HTTPEditREQFragmentDialogTest, SaveAndDeleteWithNoFragmentChosenDoNothing)
{
    RunEditor(DialogScript()
                  .SetText(kHTTPEditFragmentTextWidgetID, "typed")
                  .Click(kHTTPEditSaveButtonWidgetID)
                  .Click(kHTTPEditDeleteButtonWidgetID)
                  .PressOK());
    // With None chosen, the typed text has no file to go to; neither button asks or reports
    // anything, and OK still closes the editor.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Lookup", "Other"}));
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(HTTPEditREQFragmentDialogTest, DeletingAsksFirst)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    RunEditor(DialogScript()
                  .Click(kHTTPEditDeleteButtonWidgetID)
                  .Inspect([](IDialog& d) { EXPECT_EQ(SelectedItem(d, kHTTPEditFragmentPopupWidgetID), "Other"); })
                  .Click(kHTTPEditDeleteButtonWidgetID)
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Items(d, kHTTPEditFragmentPopupWidgetID), (std::vector<std::string>{"None", "Lookup"}));
                      EXPECT_EQ(Selected(d, kHTTPEditFragmentPopupWidgetID), 0);
                      EXPECT_EQ(Text(d, kHTTPEditFragmentTextWidgetID), "");
                  })
                  .PressCancel(),
              [this] {
                  // The number is the button pressed, counted from 1: first No, which keeps the
                  // fragment, then Yes.
                  UI().ExpectAlert("Are you sure you wish to delete the REQ fragment \"Other\"?", 2);
                  UI().ExpectAlert("Are you sure you wish to delete the REQ fragment \"Other\"?", 1);
              });
    ASSERT_EQ(UI().Alerts().size(), 2u);
    EXPECT_EQ(UI().Alerts()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(UI().Alerts()[0].defaultButton, 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"Lookup"});
}

TEST_F(HTTPEditREQFragmentDialogTest, TextsWithAPasswordAreRefused)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    RunEditor(DialogScript()
                  .SetText(kHTTPEditFragmentTextWidgetID, "https://clerk:hunter2@h/records")
                  .Click(kHTTPEditSaveButtonWidgetID)
                  .SetText(kHTTPEditFragmentTextWidgetID, "https://<USER>:<PASSWORD>@h/records")
                  .PressOK(),
              [this] { UI().ExpectAlert("because it holds a password. Write <PASSWORD> in its place", 1); });
    // The password inside the address was refused, while the same address with <PASSWORD> in its
    // place was saved by OK.
    EXPECT_EQ(Fragment("Other"), "https://<USER>:<PASSWORD>@h/records");
}

TEST_F(HTTPEditREQFragmentDialogTest, AFailedSaveIsReportedAndTheNextOneWorks)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    std::unique_ptr<FileFaults> faults;
    RunEditor(DialogScript()
                  .Inspect([&](IDialog&) {
                      // Made while the editor is open, so that the first rename counted is the one
                      // of the save and not one from the set-up.
                      faults = std::make_unique<FileFaults>();
                      faults->FailCall(FileFaults::Op::kRename, 1);
                  })
                  .SetText(kHTTPEditFragmentTextWidgetID, "first try")
                  .Click(kHTTPEditSaveButtonWidgetID)
                  .Inspect([&](IDialog&) { faults.reset(); })
                  .SetText(kHTTPEditFragmentTextWidgetID, "second try")
                  .Click(kHTTPEditSaveButtonWidgetID)
                  .PressCancel(),
              [this] { UI().ExpectAlert("The REQ fragment \"Other\" could not be saved (error -6).", 1); });
    // The failed save neither closed the editor nor blocked the next one, which ran after the
    // faults were removed.
    EXPECT_EQ(Fragment("Other"), "second try");
}

TEST_F(HTTPEditREQFragmentDialogTest, OKWithAFailingSaveKeepsTheEditorOpen)
{
    SetPStringField(fContext.firstFragmentName, "Other", 5);
    // The second SetText replaces the first before anything is saved, so one alert is enough. OK
    // saves first and closes only if that succeeds.
    RunEditor(DialogScript()
                  .SetText(kHTTPEditFragmentTextWidgetID, "pass=secret&x=1")
                  .SetText(kHTTPEditFragmentTextWidgetID, "http://h/q?pass=secret")
                  .PressOK()
                  .Inspect([](IDialog& d) { EXPECT_TRUE(d.IsOpen()) << "the text is not lost"; })
                  .SetText(kHTTPEditFragmentTextWidgetID, "http://h/q?pass=<PASSWORD>")
                  .PressOK(),
              [this] { UI().ExpectAlert("holds a password", 1); });
    EXPECT_EQ(Fragment("Other"), "http://h/q?pass=<PASSWORD>");
}

TEST_F(HTTPEditREQFragmentDialogTest, TheNameDialogRefusesTextsOutsideItsLengths)
{
    std::string text = "start";
    UI().ExpectDialog(kHTTPGetNameDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kHTTPGetNameTextWidgetID), "start"); })
                          .SetText(kHTTPGetNameTextWidgetID, std::string(255, 'x'))
                          .PressOK()
                          .Inspect([](IDialog& d) { EXPECT_TRUE(d.IsOpen()); })
                          .SetText(kHTTPGetNameTextWidgetID, std::string(254, 'x'))
                          .PressOK());
    UI().ExpectAlert("The text must have 0 to 254 bytes.", 1);
    // The upper limit is exclusive: with 255 passed, 255 bytes are refused, 254 are taken, and the
    // alert says "0 to 254". The text goes in as the starting value and comes back as the answer.
    EXPECT_EQ(AskForName(kHTTPGetNameNameFieldTitleKey, 0, 255, text, true), kAskForNameOK);
    EXPECT_EQ(text, std::string(254, 'x'));

    UI().ExpectDialog(kHTTPGetNameDialogRsrc, DialogScript().SetText(kHTTPGetNameTextWidgetID, "ignored").PressCancel());
    EXPECT_EQ(AskForName(kHTTPGetNameNameFieldTitleKey, 0, 255, text, true), kAskForNameCancelled);
    // Cancel leaves the caller's text as it was, although "ignored" had been typed.
    EXPECT_EQ(text, std::string(254, 'x'));
}

}  // namespace

}  // namespace HTTPEditREQFragmentDialogTestFile
