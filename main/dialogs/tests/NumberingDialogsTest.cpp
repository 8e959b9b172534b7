// The numbering utility and consecutive numbering dialogs driven as a user drives them: the settings shown from
// the preferences, the checks of the typed fields with their questions and focus, OK storing the settings and
// saving the preferences file, cancel leaving both alone.
#include "main/dialogs/NumberingUtilityDialog.h"

#include "main/dialogs/ConsecutiveNumberingDialog.h"
#include "main/dialogs/NumberingFields.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace NumberingDialogsTestFile {

namespace {

// Both dialogs edit the global preferences record, so each test begins from the same settings
// written there (start 1, end 100, width 3, pad 0) and reads the results back from that record.
class NumberingDialogsTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal failure inside the base SetUp ends just that function and not this one, so
        // without this check the lines below would go on to write settings after a failed start.
        if (HasFatalFailure()) return;
        SetText(&NumberingTexts::start, "1");
        SetText(&NumberingTexts::end, "100");
        SetText(&NumberingTexts::prefix, "No. ");
        SetText(&NumberingTexts::suffix, "");
        GetMergePrefs().numberingWidth.Set(3);
        GetMergePrefs().keywordLinkFillCharacter = '0';
    }
    // The field argument picks one of the fixed-size text slots. The whole slot is zeroed first,
    // so nothing of a longer earlier text stays behind the new one; the tests compare the record
    // byte by byte. The copy has no bound of its own, so the text must fit in kNumberingTextSize.
    static void SetText(NumberingText field, const std::string& text)
    {
        char* slot = reinterpret_cast<char*>(GetMergePrefs().numbering.*field);
        std::memset(slot, 0, kNumberingTextSize);
        std::memcpy(slot, text.data(), text.size());
    }
    // The length search stops at the slot size, so a text that fills the slot with no terminating
    // zero is still read without running into the next field.
    static std::string TextAt(NumberingText field)
    {
        const char* slot = reinterpret_cast<const char*>(GetMergePrefs().numbering.*field);
        return std::string(slot, strnlen(slot, kNumberingTextSize));
    }
};

constexpr const char* kWidthQuestion = "smaller than the start or end number";
constexpr const char* kPadError = "Enter a character to pad the numbers with";

TEST_F(NumberingDialogsTest, TheUtilityShowsTheSettingsAndOKStoresAndSavesThem)
{
    // The starting 4 has bit 0 clear. ORing in 1 gives 5, while a plain store of 1 would lose the
    // 4, so the final check shows that the opener's other bits survive.
    int16_t openerFlag = 4;
    GetDialogGlobals().numberingOpenerFlag = &openerFlag;
    Run(kNumberingUtilityDialogRsrc, DialogScript()
                                         .Inspect([](IDialog& d) {
                                             EXPECT_EQ(Title(d), "Numbering Utility");
                                             EXPECT_EQ(Text(d, kNumberingStartWidgetID), "1");
                                             EXPECT_EQ(Text(d, kNumberingEndWidgetID), "100");
                                             EXPECT_EQ(Text(d, kNumberingPrefixWidgetID), "No. ");
                                             EXPECT_EQ(Text(d, kNumberingWidthWidgetID), "3");
                                             EXPECT_EQ(Text(d, kNumberingPadWidgetID), "0");
                                         })
                                         .SetText(kNumberingStartWidgetID, "10")
                                         .SetText(kNumberingEndWidgetID, "-20")
                                         .SetText(kNumberingPrefixWidgetID, "Stra\xC3\x9F" "e ")
                                         .SetText(kNumberingSuffixWidgetID, std::string(70, 's'))
                                         .SetText(kNumberingWidthWidgetID, "4")
                                         .SetText(kNumberingPadWidgetID, "*#")
                                         .PressOK());
    EXPECT_EQ(LastOutcome(kNumberingUtilityDialogRsrc), IDialog::kConfirmed);
    EXPECT_EQ(TextAt(&NumberingTexts::start), "10");
    // An end below the start is accepted. No question is expected either, because width 4 has room
    // for the 2 characters of 10 and the 3 characters of -20.
    EXPECT_EQ(TextAt(&NumberingTexts::end), "-20");
    // The sharp s is typed as the two UTF-8 bytes C3 9F and stored as the single byte DF. The
    // literals are split before the e because it is a hex digit and would otherwise be read as
    // part of the escape.
    EXPECT_EQ(TextAt(&NumberingTexts::prefix),
              "Stra\xDF"
              "e ")
        << "kept in the platform encoding";
    EXPECT_EQ(TextAt(&NumberingTexts::suffix), std::string(63, 's')) << "the edit box takes 63 characters";
    EXPECT_EQ(GetMergePrefs().numberingWidth.Get(), 4);
    EXPECT_EQ(GetMergePrefs().keywordLinkFillCharacter, '*') << "one character is typed";
    // The file has to match the record as it stands after OK, so a save made before the fields
    // were stored would fail here.
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    EXPECT_TRUE(GetDialogGlobals().numberingChanged);
    EXPECT_FALSE(GetDialogGlobals().numberingCancelled);
    EXPECT_EQ(openerFlag, 5) << "1 ORed into the opener's flag";
}

TEST_F(NumberingDialogsTest, CancelChangesNothing)
{
    // Comparing the whole record catches a change to any setting, not just to the start number
    // typed below.
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    Run(kNumberingUtilityDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "77").PressCancel());
    Run(kConsecutiveNumberingDialogRsrc, DialogScript().SetText(kNumberingStartWidgetID, "77").PressCancel());
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    EXPECT_FALSE(PrefsFileExists());
    // The two dialogs report through separate pairs of flags, so both pairs are checked:
    // cancelling raises the cancelled flag and must leave the changed flag down.
    EXPECT_TRUE(GetDialogGlobals().numberingCancelled);
    EXPECT_TRUE(GetDialogGlobals().consecutiveNumberingCancelled);
    EXPECT_FALSE(GetDialogGlobals().numberingChanged);
    EXPECT_FALSE(GetDialogGlobals().consecutiveNumberingChanged);
}

TEST_F(NumberingDialogsTest, TheUtilityChecksItsFieldsInOrder)
{
    // One row is one run of the dialog: the four texts typed, the alert expected with its answer,
    // and how OK ends. An invalid failing widget stands for an accepted OK.
    struct Case {
        const char* why;
        const char* start;
        const char* end;
        const char* width;
        const char* pad;
        const char* alert;  // the question or error shown, or null
        int answer;         // 1 Continue, 2 Abort (questions); 1 OK (errors)
        WidgetID failing;   // the widget that keeps the focus, or none when OK is taken
        // A width that is typed but not usable beeps once; an empty width is refused without a
        // beep.
        int beeps;
    };
    // The width is compared with the length of the typed texts, not with their values: blanks make
    // " 1 " three long, so width 3 passes, while width 2 against 100 asks. Continue then needs no
    // pad, but width 3 for 100 with an empty pad is an error. Width 0 skips both the question and
    // the pad check. The number 99999999999 is refused because a signed 32-bit number ends at
    // 2147483647, and widths are taken up to 255.
    const Case kCases[] = {
        {"an empty start number", "", "9", "2", "0", nullptr, 0, kNumberingStartWidgetID, 0},
        {"an empty end number", "1", "", "2", "0", nullptr, 0, kNumberingEndWidgetID, 0},
        {"an empty width", "1", "9", "", "0", nullptr, 0, kNumberingWidthWidgetID, 0},
        {"a letter in the start number", "1a", "9", "2", "0", nullptr, 0, kNumberingStartWidgetID, 0},
        {"a separator in the end number", "1", "1,000", "2", "0", nullptr, 0, kNumberingEndWidgetID, 0},
        {"an end number past 32 bits", "1", "99999999999", "2", "0", nullptr, 0, kNumberingEndWidgetID, 0},
        {"signs are numbers", "+1", "-9", "2", "0", nullptr, 0, WidgetID(), 0},
        {"blanks around a number (the text is three characters long)", " 1 ", "9", "3", "0", nullptr, 0, WidgetID(), 0},
        // The published example: start 1, end 100, width 2; the end has three characters.
        {"width 2 for 100: Continue", "1", "100", "2", "0", kWidthQuestion, 1, WidgetID(), 0},
        {"width 2 for 100: Abort", "1", "100", "2", "0", kWidthQuestion, 2, kNumberingWidthWidgetID, 0},
        {"a narrow width that the user accepts needs no pad", "1", "100", "2", "", kWidthQuestion, 1, WidgetID(), 0},
        {"width 0 and no pad", "1", "100", "0", "", nullptr, 0, WidgetID(), 0},
        {"a width with no pad", "1", "100", "3", "", kPadError, 1, kNumberingPadWidgetID, 0},
        {"a negative width", "1", "9", "-1", "0", nullptr, 0, kNumberingWidthWidgetID, 1},
        {"a width with a separator", "1", "9", "1,0", "0", nullptr, 0, kNumberingWidthWidgetID, 1},
        {"a width past the widest", "1", "9", "256", "0", nullptr, 0, kNumberingWidthWidgetID, 1},
        {"the widest width", "1", "9", "255", "0", nullptr, 0, WidgetID(), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The beep count has to start from zero for each row; otherwise the second row that beeps
        // would count 2 where 1 is expected.
        HostSystem::Get().Reset();
        DialogScript script;
        // An accepted row leaves its values in the preferences for the next run. Typing all four
        // checked fields again keeps the rows independent of their order.
        script.SetText(kNumberingStartWidgetID, c.start)
            .SetText(kNumberingEndWidgetID, c.end)
            .SetText(kNumberingWidthWidgetID, c.width)
            .SetText(kNumberingPadWidgetID, c.pad)
            .PressOK();
        // A refused OK leaves the dialog open, so the script needs more steps: look at the focus,
        // then cancel to let the run end. That is why a refused row is expected to finish as
        // cancelled below.
        if (c.failing.IsValid()) {
            script.Inspect([&](IDialog& d) {
                EXPECT_TRUE(d.IsOpen());
                EXPECT_EQ(d.GetFocus(), c.failing);
            });
            script.PressCancel();
        }
        Run(kNumberingUtilityDialogRsrc, script, [&] {
            if (c.alert) UI().ExpectAlert(c.alert, c.answer);
        });
        UI().ExpectAllAnswered();
        EXPECT_EQ(LastOutcome(kNumberingUtilityDialogRsrc),
                  c.failing.IsValid() ? IDialog::kCancelled : IDialog::kConfirmed);
        EXPECT_EQ(HostSystem::Get().GetBeepCount(), c.beeps);
        if (!c.failing.IsValid()) {
            // The start is stored as typed, so "+1" keeps its sign and " 1 " its blanks. A refused
            // row is not compared, because the preferences still hold the start from before it.
            EXPECT_EQ(TextAt(&NumberingTexts::start), c.start);
        }
    }
}

TEST_F(NumberingDialogsTest, ConsecutiveNumberingChecksOnlyTheWidthAgainstTheStartNumber)
{
    struct Case {
        const char* why;
        const char* start;
        const char* width;
        const char* pad;
        const char* alert;
        int answer;
        WidgetID failing;
    };
    // The stored end 100 is three characters long, yet width 2 with start 1 raises no question, so
    // the end is left out of the comparison. The five characters of 12345 against width 3 do raise
    // it. A17 passes because this dialog does not require the start to be a number.
    const Case kCases[] = {
        {"a start number with a letter is taken as it is", "A17", "3", "0", nullptr, 0, WidgetID()},
        {"the end number plays no part (it is 100 in the preferences)", "1", "2", "0", nullptr, 0, WidgetID()},
        {"narrower than the start: Abort", "12345", "3", "0", kWidthQuestion, 2, kNumberingWidthWidgetID},
        {"narrower than the start: Continue", "12345", "3", "0", kWidthQuestion, 1, WidgetID()},
        {"no pad", "1", "3", "", kPadError, 1, kNumberingPadWidgetID},
        {"width 0 and no pad", "1", "0", "", nullptr, 0, WidgetID()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DialogScript script;
        script.Inspect([](IDialog& d) {
                  // There is no box for the end number, so neither the width question nor the
                  // focus can involve one here.
                  EXPECT_EQ(FindPanelWidgetByID(d.GetDialogPanel(), kNumberingEndWidgetID), nullptr);
              })
            .SetText(kNumberingStartWidgetID, c.start)
            .SetText(kNumberingWidthWidgetID, c.width)
            .SetText(kNumberingPadWidgetID, c.pad)
            .PressOK();
        if (c.failing.IsValid()) script.Inspect([&](IDialog& d) { EXPECT_EQ(d.GetFocus(), c.failing); }).PressCancel();
        Run(kConsecutiveNumberingDialogRsrc, script, [&] {
            if (c.alert) UI().ExpectAlert(c.alert, c.answer);
        });
        UI().ExpectAllAnswered();
        // The row answered with Abort is followed by one answered with Continue, so the flag has
        // to fall back to false on an accepted run as well as rise on a cancelled one.
        EXPECT_EQ(GetDialogGlobals().consecutiveNumberingCancelled, c.failing.IsValid());
        if (!c.failing.IsValid()) {
            EXPECT_EQ(TextAt(&NumberingTexts::start), c.start);
            // OK must leave the stored end as SetUp wrote it, although this dialog shares the
            // start setting with the utility.
            EXPECT_EQ(TextAt(&NumberingTexts::end), "100");
        }
    }
}

}  // namespace

}  // namespace NumberingDialogsTestFile
