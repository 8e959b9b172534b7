// The output, error-handling and naming dialogs of the data-merge preferences, driven as a user drives them:
// each edits the opener's record and nothing else; the output dialog's list of extensions, its checks and
// their focus, and the pages box held within its range when the batch choice leaves it.
#include "main/dialogs/OutputPrefsDialog.h"

#include "main/dialogs/ErrorPrefsDialog.h"
#include "main/dialogs/NamePrefsDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/ui/GetNameDialog.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace OutputPrefsDialogsTestFile {

namespace {

// The dialogs under test edit a record owned by their opener, which they reach through a pointer
// in the dialog globals. The fixture plays the opener: it owns such a record, apart from the
// global preferences, and after each test checks that the global ones are byte for byte as before.
class OutputPrefsDialogsTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        fOpener = std::make_unique<MergePrefsRecord>();
        ResetOpener();
        // Taken after the base SetUp, so it holds the state the test body starts from; TearDown
        // compares against it.
        fGlobalBefore = PrefsBytesOf(GetMergePrefs());
    }
    void TearDown() override
    {
        // After a fatal failure the snapshot may never have been taken, and comparing with it
        // would add misleading failures. The base TearDown still runs in either case.
        if (!HasFatalFailure()) {
            EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), fGlobalBefore) << "only the opener's record is edited";
            EXPECT_FALSE(PrefsFileExists()) << "the opener saves the preferences";
        }
        LumenfieldDialogTest::TearDown();
    }
    // Every field goes back to its default. The tests rely on those values, among them the
    // separator "_", 5 pages and a count of 2500 with its reset switched on.
    void ResetOpener() { ResetMergePrefsToDefaults(*fOpener, PrefsReset::kAll, ProductMode::kMerge); }
    // The source pointer has to be set again before each run because the dialog clears it on
    // closing; a second run without this would open with no record. The fixture keeps ownership,
    // so the record outlives the dialog. The optional callback queues the nested dialogs or alerts
    // that the script will meet.
    void RunOutput(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        GetDialogGlobals().outputPrefsSourceRecord = fOpener.get();
        Run(kOutputPrefsDialogRsrc, std::move(script), queueMore);
        EXPECT_EQ(GetDialogGlobals().outputPrefsSourceRecord, nullptr) << "the pointer is cleared when it closes";
    }
    // Entries count from 0 in the same order as the rows of the dialog's list, so a change made on
    // row 2 is read back as entry 2.
    std::string Extension(int entry) const { return PStringOf(fOpener->outputExtensions[entry].extension); }

    std::unique_ptr<MergePrefsRecord> fOpener;
    Bytes fGlobalBefore;
};

TEST_F(OutputPrefsDialogsTest, TheOutputDialogShowsTheOpenersRecordAndOKStoresTheFields)
{
    // The box shows the opposite of the stored value: 0 here has to appear as checked, and
    // unchecking it below has to store 1. Both directions are covered by the one run.
    fOpener->outputRun.showSecondProgress = 0;
    RunOutput(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Title(d), "Output Preferences");
                      // The default table, type names translated.
                      EXPECT_EQ(Rows(d, kFileTypeListWidgetID, kListRowNameCellWidgetID),
                                (std::vector<std::string>{"Documents", "EPS", "PDF", "PostScript", "PPML", "VPS"}));
                      EXPECT_EQ(Rows(d, kFileTypeListWidgetID, kListRowValueCellWidgetID),
                                (std::vector<std::string>{".indd", ".eps", ".pdf", ".ps", ".ppml", ".vps"}));
                      EXPECT_EQ(SelectedRow(d, kFileTypeListWidgetID), 0);
                      EXPECT_EQ(CheckBox(d, kNamingSwitchWidgetID), kCheckBoxOn);
                      EXPECT_EQ(Selected(d, kNamePositionWidgetID), 1);
                      EXPECT_EQ(Text(d, kNameSeparatorWidgetID), "_");
                      EXPECT_TRUE(IsRadioSelected(d.GetDialogPanel(), kBatchPagesChoiceWidgetID));
                      EXPECT_EQ(Text(d, kBatchPagesWidgetID), "5");
                      EXPECT_EQ(CheckBox(d, kDriverOption6WidgetID), kCheckBoxOn) << "shown inverted";
                      EXPECT_EQ(CheckBox(d, kWorkFileResetWidgetID), kCheckBoxOn);
                      EXPECT_EQ(Text(d, kWorkFileResetCountWidgetID), "2500");
                  })
                  .ChooseRow(kFileTypeListWidgetID, 2)
                  .Click(kChangeExtensionWidgetID)
                  .ChooseItemAt(kNamePositionWidgetID, 0)
                  .SetText(kNameSeparatorWidgetID, "-#")
                  .SetText(kBatchPagesWidgetID, "250")
                  .SetCheckBox(kDriverOption6WidgetID, 0)
                  .SetCheckBox(kConsecutiveNumberingWidgetID, 0)
                  .SetCheckBox(kWorkFileResetWidgetID, 0)
                  .PressOK(),
              [&] {
                  // The name dialog opens on top while the outer script is still running, at the
                  // click on the change button, so its own script must be queued beforehand.
                  // Finding .pdf in its edit box shows that it works on row 2, the row just
                  // chosen, and not on row 0, which was selected at the start.
                  UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                                            .Inspect([](IDialog& d) {
                                                                EXPECT_EQ(Text(d, kGetNameEditWidgetID), ".pdf");
                                                            })
                                                            .SetText(kGetNameEditWidgetID, ".pdfxyz")
                                                            .PressOK());
              });
    EXPECT_EQ(LastOutcome(kOutputPrefsDialogRsrc), IDialog::kConfirmed);
    // Of the seven characters in .pdfxyz the first five are kept, the dot included.
    EXPECT_EQ(Extension(2), ".pdfx") << "the name dialog takes 5 characters";
    EXPECT_EQ(Extension(0), ".indd");
    // The position is stored as the list index plus one, so index 0 becomes 1.
    EXPECT_EQ(fOpener->outputNamingSetting.Get(), 1);
    EXPECT_EQ(PStringOf(fOpener->outputNamingString), "-#");
    // 250 is the top of the accepted range and passes without an alert.
    EXPECT_EQ(fOpener->outputNamingNumber.Get(), 250);
    // The flag is 0 while the batch goes by number of pages; choosing the largest batch instead
    // makes it 1 and leaves the number stored beside it.
    EXPECT_EQ(fOpener->outputNamingNumberReportedAsZero, 0);
    EXPECT_EQ(fOpener->outputRun.showSecondProgress, 1) << "an unchecked box stores 1";
    EXPECT_EQ(fOpener->outputRun.consecutiveNumbering, 0);
    EXPECT_EQ(fOpener->passRecordCountWithOutputRun, 0);
    // Switching the reset off clears its own flag and leaves the count alone, so 2500 is still
    // there if the reset is switched on again.
    EXPECT_EQ(fOpener->outputRunRecordCount.Get(), 2500);
}

TEST_F(OutputPrefsDialogsTest, AChangedExtensionIsDroppedWhenTheDialogIsCancelled)
{
    const Bytes before = PrefsBytesOf(*fOpener);
    RunOutput(DialogScript()
                  .ChooseRow(kFileTypeListWidgetID, 1)
                  .Click(kChangeExtensionWidgetID)
                  .Inspect([](IDialog& d) {
                      // The list already shows the new extension while the record must still hold
                      // the old one: the edit stays with the dialog until OK, which is what lets
                      // Cancel drop it.
                      EXPECT_EQ(Rows(d, kFileTypeListWidgetID, kListRowValueCellWidgetID)[1], ".epsf");
                  })
                  .PressCancel(),
              [&] {
                  UI().ExpectDialog(kGetNameDialogRsrc,
                                    DialogScript().SetText(kGetNameEditWidgetID, ".epsf").PressOK());
              });
    EXPECT_EQ(PrefsBytesOf(*fOpener), before);
}

TEST_F(OutputPrefsDialogsTest, TheOutputDialogsChecksKeepItOpenOnTheFailingField)
{
    // Each row gives the texts typed, the alert expected, the widget that must hold the focus
    // after a refused OK, and the beeps. An invalid failing widget means that OK is accepted.
    struct Case {
        const char* why;
        const char* pages;
        const char* separator;
        const char* count;
        const char* alert;
        WidgetID failing;
        int beeps;
    };
    // Each failing row breaks a single field, so the focus points to one cause. The page limits
    // are tried just outside, at 0 and 251, and the separator on both sides of its limit of 3
    // characters. The count must be above 0 and fit in 32 bits: 3000000000 is more than 2147483647
    // and gets the same message as 0. Bad pages are the one failure that also beeps.
    const Case kCases[] = {
        {"0 pages", "0", "_", "2500", "from 1 to 250", kBatchPagesWidgetID, 1},
        {"251 pages", "251", "_", "2500", "from 1 to 250", kBatchPagesWidgetID, 1},
        {"pages with a separator", "1,0", "_", "2500", "from 1 to 250", kBatchPagesWidgetID, 1},
        {"pages that are no number", "five", "_", "2500", "from 1 to 250", kBatchPagesWidgetID, 1},
        {"a separator of 4 characters", "5", "____", "2500", "at most 3 characters", kNameSeparatorWidgetID, 0},
        {"an empty separator", "5", "", "2500", nullptr, WidgetID(), 0},
        {"a separator of 3 characters", "5", "-_-", "2500", nullptr, WidgetID(), 0},
        {"a count of 0, even with the reset off", "5", "_", "0", "above 0 for the work-file reset",
         kWorkFileResetCountWidgetID, 0},
        {"a count past 32 bits", "5", "_", "3000000000", "above 0 for the work-file reset",
         kWorkFileResetCountWidgetID, 0},
        {"a negative count", "5", "_", "-1", "above 0 for the work-file reset", kWorkFileResetCountWidgetID, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        HostSystem::Get().Reset();
        // An accepted row stores the reset as switched off. Without going back to the defaults,
        // the next run would open with the count box disabled before the script types into it.
        ResetOpener();
        DialogScript script;
        // The count box is enabled only with the reset on; typed first, then the reset is switched off.
        script.SetText(kWorkFileResetCountWidgetID, c.count)
            .SetCheckBox(kWorkFileResetWidgetID, 0)
            .SetText(kBatchPagesWidgetID, c.pages)
            .SetText(kNameSeparatorWidgetID, c.separator)
            .PressOK();
        // After a refused OK the dialog is still open, so the script checks the focus and cancels
        // to end the run. For accepted rows the script stops at OK.
        if (c.failing.IsValid()) script.Inspect([&](IDialog& d) { EXPECT_EQ(d.GetFocus(), c.failing); }).PressCancel();
        RunOutput(script, [&] {
            if (c.alert) UI().ExpectAlert(c.alert, 1);
        });
        UI().ExpectAllAnswered();
        EXPECT_EQ(LastOutcome(kOutputPrefsDialogRsrc), c.failing.IsValid() ? IDialog::kCancelled : IDialog::kConfirmed);
        EXPECT_EQ(HostSystem::Get().GetBeepCount(), c.beeps);
        if (!c.failing.IsValid()) {
            // An empty separator is a valid choice and has to be stored as empty, not replaced by
            // the default "_".
            EXPECT_EQ(PStringOf(fOpener->outputNamingString), c.separator);
        }
    }
}

TEST_F(OutputPrefsDialogsTest, LeavingTheNumberOfPagesHoldsTheBoxWithinItsRange)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Values below the range and text that is no number become 1, and values above it become 250.
    // The number 99999999999 does not fit in 32 bits, yet it has to count as too large and not as
    // unreadable, so it gives 250 where abc gives 1. A value inside the range, such as 17, is left
    // alone.
    const Case kCases[] = {{"0", "1"}, {"400", "250"}, {"-3", "1"}, {"abc", "1"}, {"99999999999", "250"}, {"17", "17"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        ResetOpener();
        // Clicking the largest-batch choice is what leaves the pages box, and the typed number is
        // corrected at that moment, with no alert. The box is disabled but keeps its corrected
        // text. Going back to pages enables it again, and the last click makes OK run with the
        // largest batch chosen.
        RunOutput(DialogScript()
                      .SetText(kBatchPagesWidgetID, c.typed)
                      .Click(kLargestBatchWidgetID)
                      .Inspect([&](IDialog& d) {
                          EXPECT_EQ(Text(d, kBatchPagesWidgetID), c.shown);
                          EXPECT_FALSE(Enabled(d, kBatchPagesWidgetID));
                      })
                      .Click(kBatchPagesChoiceWidgetID)
                      .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kBatchPagesWidgetID)); })
                      .Click(kLargestBatchWidgetID)
                      .PressOK());
        EXPECT_EQ(fOpener->outputNamingNumberReportedAsZero, 1);
        // The corrected number is stored even though the largest batch is in use: typing 400 ends
        // with 250 in the record, ready for a later return to pages.
        EXPECT_EQ(NumberText(fOpener->outputNamingNumber.Get()).GetUTF8String(), c.shown);
    }
}

TEST_F(OutputPrefsDialogsTest, TheSeparatorAndCountFollowTheirSwitches)
{
    // Both boxes start enabled because the defaults have a name position that uses a separator and
    // the reset switched on. The script then turns both off in one run and expects the label to be
    // disabled along with its separator box.
    RunOutput(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_TRUE(Enabled(d, kNameSeparatorWidgetID));
                      EXPECT_TRUE(Enabled(d, kWorkFileResetCountWidgetID));
                  })
                  .ChooseItemAt(kNamePositionWidgetID, 2)
                  .SetCheckBox(kWorkFileResetWidgetID, 0)
                  .Inspect([](IDialog& d) {
                      EXPECT_FALSE(Enabled(d, kNameSeparatorWidgetID));
                      EXPECT_FALSE(Enabled(d, kNameSeparatorLabelWidgetID));
                      EXPECT_FALSE(Enabled(d, kWorkFileResetCountWidgetID));
                  })
                  .PressOK());
    EXPECT_EQ(fOpener->outputNamingSetting.Get(), kNamePositionNone);
    EXPECT_EQ(PStringOf(fOpener->outputNamingString), "_") << "a disabled separator keeps its text";
}

TEST_F(OutputPrefsDialogsTest, WithoutAnOpenersRecordTheDialogsChangeNothing)
{
    // None of the three source pointers is set here, so the dialogs have no record to load from or
    // store to. They must still open and accept OK, and TearDown confirms that they did not fall
    // back to editing the global preferences.
    for (const int32_t rsrc : {kOutputPrefsDialogRsrc, kErrorPrefsDialogRsrc, kNamePrefsDialogRsrc}) {
        SCOPED_TRACE(rsrc);
        Run(rsrc, DialogScript()
                      .Inspect([&](IDialog& d) {
                          // The list is the one part checked while open: its rows come from the
                          // opener's record, so with no record it has to be empty.
                          if (rsrc == kOutputPrefsDialogRsrc) {
                              EXPECT_TRUE(Rows(d, kFileTypeListWidgetID, kListRowNameCellWidgetID).empty());
                          }
                      })
                      .PressOK());
        EXPECT_EQ(LastOutcome(rsrc), IDialog::kConfirmed);
    }
    UI().ExpectAllAnswered();
}

TEST_F(OutputPrefsDialogsTest, TheErrorDialogStoresItsChoicesAsIndexPlusOne)
{
    // A value other than the default makes the offset visible on loading: stored 2 must appear as
    // index 1. Choosing index 0 afterwards must store 1, which checks the same offset on the way
    // back.
    fOpener->missingPictureHandling.Set(2);
    // This dialog has a source pointer of its own, so RunOutput cannot be used; the pointer is set
    // by hand and checked for being cleared at the end.
    GetDialogGlobals().errorPrefsSourceRecord = fOpener.get();
    Run(kErrorPrefsDialogRsrc, DialogScript()
                                   .Inspect([](IDialog& d) {
                                       EXPECT_EQ(Selected(d, kOversetHandlingWidgetID), 0);
                                       EXPECT_EQ(Selected(d, kMissingPictureHandlingWidgetID), 1);
                                       EXPECT_EQ(CheckBox(d, kReportMissingPicturesWidgetID), kCheckBoxOn);
                                   })
                                   .ChooseItemAt(kOversetHandlingWidgetID, 1)
                                   .ChooseItemAt(kMissingPictureHandlingWidgetID, 0)
                                   .SetCheckBox(kOutputErrorSwitchWidgetID, 0)
                                   .SetCheckBox(kReportMissingPicturesWidgetID, 0)
                                   .PressOK());
    EXPECT_EQ(fOpener->oversetHandling.Get(), 2);
    EXPECT_EQ(fOpener->missingPictureHandling.Get(), 1);
    EXPECT_EQ(fOpener->errorHandling.dialogOption, 0);
    EXPECT_EQ(fOpener->linkAndRun.reportMissingPictures, 0);
    EXPECT_EQ(GetDialogGlobals().errorPrefsSourceRecord, nullptr);
}

TEST_F(OutputPrefsDialogsTest, TheNamingDialogEditsTheThreeNamingFields)
{
    // The naming dialog edits the same naming fields that the output dialog shows, but treats the
    // separator differently. It stores the text typed after index 2 was chosen, where the output
    // dialog disables the box, and it shortens abcd to three characters, where the output dialog
    // shows an alert and stays open.
    GetDialogGlobals().namePrefsSourceRecord = fOpener.get();
    Run(kNamePrefsDialogRsrc, DialogScript()
                                  .SetCheckBox(kNamingSwitchWidgetID, 0)
                                  .ChooseItemAt(kNamePositionWidgetID, 2)
                                  .SetText(kNameSeparatorWidgetID, "abcd")
                                  .PressOK());
    EXPECT_EQ(fOpener->outputNamingOn, 0);
    // Index 2 is stored as 3, the same index-plus-one rule as in the output dialog.
    EXPECT_EQ(fOpener->outputNamingSetting.Get(), 3);
    EXPECT_EQ(PStringOf(fOpener->outputNamingString), "abc") << "cut to 3 characters";
}

}  // namespace

}  // namespace OutputPrefsDialogsTestFile
