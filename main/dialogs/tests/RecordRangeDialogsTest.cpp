// The edit record range, record reference, record list and verify data file dialogs, and the record range
// tip, driven as a user drives them: the range grammar checked on OK with the parser's message and focus, the
// filter search over a real data file (with the data-file confirmation before it), record numbers imported from
// files in every encoding, and the choices handed back to the openers.
#include "main/dialogs/EditRecordRangeDialog.h"

#include "host/ui/ITip.h"
#include "host/ui/RsrcSpec.h"
#include "main/dialogs/RecordListDialog.h"
#include "main/dialogs/RecordRangeTip.h"
#include "main/dialogs/RecordReferenceDialog.h"
#include "main/dialogs/VerifyDataFileDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace RecordRangeDialogsTestFile {

namespace {

// Drives the dialogs through scripts: each test queues the alerts, choosers and nested dialogs
// that should appear, runs the script, then reads the results back from the dialog globals, the
// preferences or the clipboard.
class RecordRangeDialogsTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal assertion only leaves the function it is in, so a failed base set-up would
        // otherwise carry on into the preferences below.
        if (HasFatalFailure()) return;
        // With the confirmation off, a search goes straight to the data; tests that want the
        // confirmation turn it on themselves. With no header record, the K1 line counts as record
        // 1, which the expected ranges below rely on.
        GetMergePrefs().verifyDataFile = 0;
        GetMergePrefs().firstRecordHoldsFieldNames = 0;
    }
    // Values of the Note field: records 2, 3, 4 and 7 are empty.
    RecordDefinition* Mailing()
    {
        // The notes that are not empty vary on purpose: records 1, 5 and 8 contain "abc" in some
        // letter case, while record 6 holds only "ab". So "has data" gives 1,5,6,8 and "contains
        // abc" gives 1,5,8.
        return DefineWithData("Mailing", {"Key", "Note"},
                              "K1,xABCx\r\nK2,\r\nK3,\r\nK4,\r\nK5,abc\r\nK6,ab\r\nK7,\r\nK8,Abc!\r\n");
    }
    std::string File(const std::string& name, const std::string& bytes) { return WriteFileIn(TempFolder(), name, bytes); }
    // Runs the range dialog: the pending text, then the script.
    void RunRange(const std::string& pending, DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        // The pending text is both input and output: the dialog starts from it, OK replaces it
        // with the range field's text, and Cancel leaves it as it was. Tests therefore seed it
        // with a value they can recognise afterwards.
        GetDialogGlobals().pendingRecordRangeText = PMString(pending);
        Run(kEditRecordRangeDialogRsrc, std::move(script), queueMore);
    }
    std::string Pending() const { return GetDialogGlobals().pendingRecordRangeText.GetUTF8String(); }
};

TEST_F(RecordRangeDialogsTest, TheDialogShowsThePendingTextAndTheDefinitionsLinks)
{
    Mailing();
    RunRange("1-5, 9", DialogScript()
                           .Inspect([](IDialog& d) {
                               EXPECT_EQ(Text(d, kRangeTextWidgetID), "1-5, 9");
                               EXPECT_EQ(Items(d, kRangeLinkListWidgetID), (std::vector<std::string>{"Key", "Note"}));
                               EXPECT_EQ(Selected(d, kRangeLinkListWidgetID), 0);
                               // The filter kinds are addressed by position: 0 finds empty values,
                               // 1 finds values with data, and 2 finds values containing the
                               // search text. Only kind 2 uses the search field, so the other two
                               // can locate at once.
                               EXPECT_EQ(Selected(d, kRangeFilterKindWidgetID), 0);
                               EXPECT_FALSE(Enabled(d, kRangeSearchTextWidgetID));
                               EXPECT_TRUE(Enabled(d, kRangeLocateWidgetID));
                           })
                           .ChooseItemAt(kRangeFilterKindWidgetID, 2)
                           .Inspect([](IDialog& d) {
                               EXPECT_TRUE(Enabled(d, kRangeSearchTextWidgetID));
                               EXPECT_FALSE(Enabled(d, kRangeLocateWidgetID)) << "no search text yet";
                           })
                           .SetText(kRangeSearchTextWidgetID, "ab")
                           .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kRangeLocateWidgetID)); })
                           .ChooseItemAt(kRangeFilterKindWidgetID, 1)
                           .Inspect([](IDialog& d) {
                               // Leaving the "contains" filter both clears and disables the search
                               // field, so old search text cannot linger behind a filter that
                               // ignores it.
                               EXPECT_EQ(Text(d, kRangeSearchTextWidgetID), "") << "emptied by another filter";
                               EXPECT_FALSE(Enabled(d, kRangeSearchTextWidgetID));
                           })
                           .SetText(kRangeTextWidgetID, "3-7")
                           .PressOK());
    EXPECT_EQ(Pending(), "3-7");
    EXPECT_FALSE(GetDialogGlobals().recordRangeDialogCancelled);

    // The typed "4" must be dropped: the pending text stays "2", and only the cancelled flag tells
    // the opener that the range was not confirmed.
    RunRange("2", DialogScript().SetText(kRangeTextWidgetID, "4").PressCancel());
    EXPECT_EQ(Pending(), "2");
    EXPECT_TRUE(GetDialogGlobals().recordRangeDialogCancelled);
}

TEST_F(RecordRangeDialogsTest, ATextThatDoesNotDecodeKeepsTheDialogOpenOnTheRangeField)
{
    struct Case {
        // The expectations show how neighbours are compared: a number below the end of the entry
        // before it is out of order, and one equal to that end is a duplicate. After 2-4, a 3 is
        // therefore reported as "ascending order" although it lies inside the span, and a 4 as
        // "named twice".
        const char* text;
        const char* alert;  // a part of the parser's message; null: accepted
    };
    // The published examples of the grammar.
    const Case kCases[] = {
        {"1-5,9", nullptr},
        {"7", nullptr},
        {"7,", nullptr},
        {"  3-7  ", nullptr},
        {",,4,,6,", nullptr},
        {"5,3", "ascending order"},
        {"9-5", "ascending order"},
        {"2-4,3", "ascending order"},
        {"2-4,4", "named twice"},
        {"4,4", "named twice"},
        {"0", "start at 1"},
        {"0-3", "start at 1"},
        {"-5", "both sides of its hyphen"},
        {"5-", "both sides of its hyphen"},
        {"1-2-3", "both sides of its hyphen"},
        {"1a", "only digits, spaces"},
        {"1\xC3\xA9", "only digits, spaces"},
        {"   ", "no record number"},
        {"", "Enter the records"},
        {"99999999999", "not valid"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        DialogScript script;
        script.SetText(kRangeTextWidgetID, c.text).PressOK();
        // A refused OK leaves the dialog open, so the script needs a Cancel to end it. An accepted
        // text closes the dialog on OK, and a further step would have no dialog to act on.
        if (c.alert) script.Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kRangeTextWidgetID); }).PressCancel();
        RunRange("1", script, [&] {
            if (c.alert) UI().ExpectAlert(c.alert, 1);
        });
        UI().ExpectAllAnswered();
        // An accepted text is stored exactly as typed, not normalised: "  3-7  " keeps its spaces
        // and ",,4,,6," its spare commas. A refused one leaves the seeded "1", because the run
        // ends in Cancel.
        EXPECT_EQ(Pending(), c.alert ? "1" : c.text);
    }
}

TEST_F(RecordRangeDialogsTest, LocateFillsTheRangeWithTheRecordsThatPassTheFilter)
{
    Mailing();
    struct Case {
        const char* why;
        // Position in the filter list: 0 empty, 1 with data, 2 contains.
        int filter;
        const char* search;
        bool skipFirst;
        const char* alert;
        const char* range;
    };
    // In the header case the records with data, 1, 5, 6 and 8, lose the first one and the rest
    // move down by one, giving 4,5,7. The "zz" case expects an empty field, so a search without
    // hits replaces the earlier range rather than keeping it.
    const Case kCases[] = {
        {"empty data", 0, "", false, "4 records were located", "2-4,7"},
        {"data", 1, "", false, "4 records were located", "1,5,6,8"},
        {"contains, without regard to letter case", 2, "abc", false, "3 records were located", "1,5,8"},
        {"nothing contains it", 2, "zz", false, "No records were located", ""},
        // With the first record holding field names, K1 is the header and K2 is record 1.
        {"the first record is not a data record", 1, "", true, "3 records were located", "4,5,7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Assigned on every pass, so the header case cannot leak its setting into another one. The
        // search takes the setting from this global here, while the preference stays at 0 from
        // SetUp.
        GetDialogGlobals().pendingRangeSkipFirstRecord = c.skipFirst;
        DialogScript script;
        // Note has to be picked by name because the dialog opens on Key, which has a value in
        // every record.
        script.ChooseItem(kRangeLinkListWidgetID, "Note").ChooseItemAt(kRangeFilterKindWidgetID, c.filter);
        // The search field is disabled for filters 0 and 1, so text is entered only for the cases
        // that have some.
        if (*c.search) script.SetText(kRangeSearchTextWidgetID, c.search);
        script.Click(kRangeLocateWidgetID)
            .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), c.range); })
            .PressCancel();
        RunRange("1", script, [&] { UI().ExpectAlert(c.alert, 1); });
        UI().ExpectAllAnswered();
    }
}

TEST_F(RecordRangeDialogsTest, TheLocatedCountIsShownWhole)
{
    // 40,000 empty values: more than a 16-bit count can hold.
    std::string data;
    // The keys run from K0 to K39999 but records count from 1, hence the single span 1-40000. A
    // signed 16-bit count ends at 32,767, and 40,000 forced into one would read as -25,536.
    for (int i = 0; i < 40000; ++i) data += "K" + std::to_string(i) + ",\r\n";
    DefineWithData("Big", {"Key", "Note"}, data);
    RunRange("1", DialogScript()
                      .ChooseItem(kRangeLinkListWidgetID, "Note")
                      .Click(kRangeLocateWidgetID)
                      .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), "1-40000"); })
                      .PressOK(),
             [&] { UI().ExpectAlert("40000 records were located", 1); });
    EXPECT_EQ(Pending(), "1-40000");
}

TEST_F(RecordRangeDialogsTest, TheDataFileIsConfirmedBeforeTheSearchWhenThePreferencesAskForIt)
{
    Mailing();
    // SetUp turned this off, so it must be set after the fixture is ready and before the dialog
    // runs.
    GetMergePrefs().verifyDataFile = 1;
    // The confirmation shows the data file and its records; continuing searches, cancelling finds nothing.
    const auto verify = [](bool confirm) {
        DialogScript script;
        script.Inspect([](IDialog& d) {
            EXPECT_EQ(Text(d, kVerifyDataSourceNameWidgetID), "Mailing.csv");
            // All eight lines count as records because SetUp said that the first one holds no
            // field names.
            EXPECT_EQ(Text(d, kVerifyRecordCountWidgetID), "8 records");
        });
        // The check box is left alone, so confirming keeps the preference on and the second Locate
        // asks again.
        if (confirm) script.PressOK();
        else script.PressCancel();
        return script;
    };
    RunRange("1", DialogScript()
                      .ChooseItem(kRangeLinkListWidgetID, "Note")
                      .Click(kRangeLocateWidgetID)
                      .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), "2-4,7"); })
                      .Click(kRangeLocateWidgetID)
                      .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), ""); })
                      .PressCancel(),
             [&] {
                 // The queue follows the two clicks in order: confirmation, then result, for each.
                 // Cancelling the second confirmation still ends in the "No records" alert and
                 // empties the field that held 2-4,7.
                 UI().ExpectDialog(kVerifyDataFileDialogRsrc, verify(true));
                 UI().ExpectAlert("4 records were located", 1);
                 UI().ExpectDialog(kVerifyDataFileDialogRsrc, verify(false));
                 UI().ExpectAlert("No records were located", 1);
             });
}

TEST_F(RecordRangeDialogsTest, RecordNumbersAreImportedFromFilesInEveryEncoding)
{
    const std::string longText(1025, '1');
    struct Case {
        const char* why;
        // A std::string rather than a C string, because the UTF-16 cases contain zero bytes that
        // would cut a C string short; their literals pass an explicit length for the same reason.
        std::string bytes;
        const char* alert;  // null: taken
        const char* range;  // the range field afterwards
    };
    // Some literals are split after a hex escape because the escape would otherwise swallow the
    // digits that follow: "\xBF" "10" written as one would read as a single, longer escape. The
    // 1,024-character case passes the length check and is refused by the parser instead, which
    // together with the 1,025 case pins the limit exactly.
    const Case kCases[] = {
        // The published examples: lines wrapped after their commas join up; other lines run together.
        {"lines after commas", "1,2,\r\n5-9\r\n", nullptr, "1,2,5-9"},
        {"lines without commas run together", "1\n2\n", nullptr, "12"},
        {"UTF-16 with its mark", std::string("\xFF\xFE" "3\0,\0" "4\0\r\0\n\0", 12), nullptr, "3,4"},
        {"UTF-16 big-endian without a mark", std::string("\0" "8\0-\0" "9", 6), nullptr, "8-9"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "10-12", nullptr, "10-12"},
        {"an empty file leaves the field", "", nullptr, "7"},
        {"a file that does not decode", "5,3", "ascending order", "7"},
        {"1,024 characters are the most", std::string(1024, '2'), "not valid", "7"},
        {"1,025 characters are too many", longText, "more than 1024 characters", "7"},
        {"a large file", std::string(20000, '1') , "more than 1024 characters", "7"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const std::string path = File("numbers.txt", c.bytes);
        RunRange("7", DialogScript()
                          .Click(kRangeImportWidgetID)
                          .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), c.range); })
                          .PressCancel(),
                 [&] {
                     // The chooser comes before any alert, since the file's text can only be
                     // judged once it has been chosen and read.
                     UI().ExpectFileChosen(path);
                     if (c.alert) UI().ExpectAlert(c.alert, 1);
                 });
        UI().ExpectAllAnswered();
    }
    // A cancelled chooser changes nothing.
    RunRange("7", DialogScript()
                      .Click(kRangeImportWidgetID)
                      .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kRangeTextWidgetID), "7"); })
                      .PressCancel(),
             [&] { UI().ExpectChooserCancelled(); });
    // Fatal, because the next lines index the first chooser and must not run on an empty list.
    ASSERT_FALSE(UI().FileChoosers().empty());
    EXPECT_EQ(UI().FileChoosers()[0].title, "Import Record Numbers");
    EXPECT_EQ(UI().FileChoosers()[0].filters, (std::vector<std::string>{"TEXT file(text)", "TEXT file(txt)"}));
}

TEST_F(RecordRangeDialogsTest, TheRecordReferenceIsChosenOrCancelled)
{
    // Position 1 is selected on opening; choosing position 2 makes the stored choice
    // kReferenceNextRecord.
    Run(kRecordReferenceDialogRsrc, DialogScript()
                                        .Inspect([](IDialog& d) { EXPECT_EQ(Selected(d, kRecordReferenceWidgetID), 1); })
                                        .ChooseItemAt(kRecordReferenceWidgetID, 2)
                                        .PressOK());
    EXPECT_EQ(GetDialogGlobals().recordReferenceChoice, kReferenceNextRecord);
    EXPECT_EQ(GetDialogGlobals().recordReferenceStatus, 0);
    // The status still holds 0 from the confirmed run, so finding -1 afterwards proves that Cancel
    // writes it.
    Run(kRecordReferenceDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(GetDialogGlobals().recordReferenceStatus, -1);
}

TEST_F(RecordRangeDialogsTest, TheRecordListShowsTheNumbersAndCopiesWhatTheFieldHolds)
{
    // The numbers are shown joined by a comma and a space. 40000 also checks that a number above
    // the signed 16-bit range is shown whole.
    GetDialogGlobals().lineTestRecordNumbers = {3, 17, 40000};
    Run(kRecordListDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kRecordListTextWidgetID), "3, 17, 40000"); })
                                   .Click(kRecordListCopyWidgetID)
                                   .Inspect([](IDialog&) { EXPECT_EQ(HostSystem::Get().GetClipboardText(), "3, 17, 40000"); })
                                   .SetText(kRecordListTextWidgetID, "17")
                                   .Click(kRecordListCopyWidgetID)
                                   .PressOK());
    // The field was edited to "17" before the second copy, so the button copies the field's
    // present text and not the list in the globals.
    EXPECT_EQ(HostSystem::Get().GetClipboardText(), "17");
}

TEST_F(RecordRangeDialogsTest, TheTipShowsTheLastJobsRangeOnlyWhenItHadOne)
{
    const ViewWidget table{.widgetClass = kRecordRangeTextWithTipWidgetBoss, .widgetID = WidgetID(0x1DB7C0),
                           .frame = {0, 0, 100, 20}};
    InterfacePtr<IControlView> text(
        static_cast<IControlView*>(CreateWidgetFromTable(table, kLumenfieldPluginID, IID_ICONTROLVIEW)));
    ASSERT_TRUE(text);
    DialogGlobals& globals = GetDialogGlobals();
    // The range text is set while the flag is still false, which shows that the flag, not an empty
    // text, decides whether the tip has anything to say.
    globals.lastJobRecordRange = "1-5,9";
    globals.lastJobHasRecordRange = false;
    EXPECT_EQ(GetTipText(text).GetUTF8String(), "");
    globals.lastJobHasRecordRange = true;
    EXPECT_EQ(GetTipText(text).GetUTF8String(), "1-5,9");
}

// ---- The verify data file dialog

TEST_F(RecordRangeDialogsTest, TheVerifyDialogShowsTheSourceAndKeepsOrDropsTheCheck)
{
    Mailing();
    // Differs from SetUp: with a header line, the eight lines of the file count as 7 records.
    GetMergePrefs().firstRecordHoldsFieldNames = 1;
    GetMergePrefs().verifyDataFile = 1;
    struct Case {
        const char* why;
        std::function<void(DialogScript&)> act;
        bool cancelled, chooseAnother;
        // The preference after the dialog closes. Only OK takes over the check box; Cancel and
        // choosing another file both leave it at 1.
        uint8_t stored;
        // Whether the preferences file was written, expected only when OK changed the setting.
        bool saved;
    };
    const Case kCases[] = {
        {"unchecked and confirmed: no more verification", [](DialogScript& s) { s.SetCheckBox(kVerifyDataFileCheckWidgetID, 0).PressOK(); },
         false, false, 0, true},
        {"unchecked and cancelled: it stays on", [](DialogScript& s) { s.SetCheckBox(kVerifyDataFileCheckWidgetID, 0).PressCancel(); },
         true, false, 1, false},
        {"another data file: the dialog closes at once", [](DialogScript& s) { s.Click(kVerifyChooseAnotherWidgetID); },
         false, true, 1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Removed on each pass so that the file's existence afterwards speaks for this case alone.
        // Removing a file that is not there is no error.
        std::filesystem::remove(PrefsFile());
        // The first case leaves the preference at 0, so it is switched on again for the check box
        // to start checked.
        GetMergePrefs().verifyDataFile = 1;
        DialogScript script;
        script.Inspect([](IDialog& d) {
            EXPECT_EQ(Text(d, kVerifyDataSourceNameWidgetID), "Mailing.csv");
            EXPECT_EQ(Text(d, kVerifyRecordCountWidgetID), "7 records") << "the first line holds the field names";
            EXPECT_EQ(CheckBox(d, kVerifyDataFileCheckWidgetID), kCheckBoxOn);
        });
        // Added after the inspection, so the opening state is checked before the case's action
        // changes it or closes the dialog.
        c.act(script);
        Run(kVerifyDataFileDialogRsrc, script);
        EXPECT_EQ(GetDialogGlobals().verifyDataFileCancelled, c.cancelled);
        EXPECT_EQ(GetDialogGlobals().verifyDataFileChooseAnother, c.chooseAnother);
        EXPECT_EQ(GetMergePrefs().verifyDataFile, c.stored);
        EXPECT_EQ(PrefsFileExists(), c.saved);
    }
}

TEST_F(RecordRangeDialogsTest, TheOpenersConfirmOnlyAnExistingNamedDataSource)
{
    // Starts as true so that the false expected after the first call shows the function really
    // wrote it.
    bool chooseAnew = true;
    GetMergePrefs().verifyDataFile = 1;
    MakeCurrent("NoSource");
    EXPECT_TRUE(ConfirmDataFileIfWanted(&chooseAnew)) << "no index file: no question";
    EXPECT_FALSE(chooseAnew);

    Mailing();
    GetMergePrefs().verifyDataFile = 0;
    EXPECT_TRUE(ConfirmDataFileIfWanted(&chooseAnew)) << "the preference is off";
    GetMergePrefs().verifyDataFile = 1;
    UI().ExpectDialog(kVerifyDataFileDialogRsrc, DialogScript().Click(kVerifyChooseAnotherWidgetID));
    // Choosing another file also returns true, so a caller has to look at chooseAnew as well
    // before it goes on with the present data file. Only Cancel returns false.
    EXPECT_TRUE(ConfirmDataFileIfWanted(&chooseAnew));
    EXPECT_TRUE(chooseAnew);
    UI().ExpectDialog(kVerifyDataFileDialogRsrc, DialogScript().PressCancel());
    EXPECT_FALSE(ConfirmDataFileIfWanted(&chooseAnew));
    UI().ExpectAllAnswered();
}

}  // namespace

}  // namespace RecordRangeDialogsTestFile
