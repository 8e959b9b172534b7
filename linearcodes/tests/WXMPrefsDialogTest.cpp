// Wexmoor's preferences dialog driven as a user drives it: the fields shown from the session's record, the
// rule between the two MSI popups, OK storing the record and writing "QVR Wexmoor.prf", cancel keeping it,
// and a working copy that cannot be made.
#include "linearcodes/WXMPrefsDialog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/base/HostSystem.h"
#include "linearcodes/tests/WexmoorDialogFixture.h"

namespace WXMPrefsDialogTestFile {

namespace {

// Each test runs the dialog from its menu action with a queued script of widget actions.
// Expectations on widgets must sit in Inspect steps, because the dialog is gone once
// RunPrefsDialog returns; the record and the file are compared afterwards, byte for byte. The
// dialog edits a working copy, so the record may change only on OK, and the tests set the record
// up before the dialog opens.
class WXMPrefsDialogTest : public WexmoorDialogFixture {};

// What the dialog shows for the record's options.
struct Shown {
    // The three names ending in Item are zero-based popup positions; the others on this line are
    // check box states.
    int16_t showErrors, code39Item, asterisk, i2of5, msiFirstItem, msiSecondItem;
    // The two flags are independent: with no first check digit the second popup is disabled, yet
    // its modulo 11 item still counts as available.
    bool secondEnabled, secondModulo11Available;
};

TEST_F(WXMPrefsDialogTest, OpensWithTheRecordsOptions)
{
    struct Case {
        const char* why;
        uint8_t showErrors;
        int16_t code39, msiFirst, msiSecond;
        Shown want;
    };
    // In the last row a stored Code 39 mode of 7 shows item 2 and a first MSI code of 9 shows item
    // 0. Since 9 counts as none, the stored second code 1 is not shown either: the second popup
    // stands at 0 and is disabled.
    const Case kCases[] = {
        {"the defaults", 1, 2, 1, 0, {kCheckBoxOn, 2, kCheckBoxOn, kCheckBoxOn, 1, 0, true, false}},
        {"no first MSI check digit: none for the second, which is disabled with all items available", 0, 0, 0, 1,
         {kCheckBoxOff, 0, kCheckBoxOn, kCheckBoxOn, 0, 0, false, true}},
        {"a second modulo 11 left from an older file becomes none", 1, 1, 2, 2,
         {kCheckBoxOn, 1, kCheckBoxOn, kCheckBoxOn, 2, 0, true, false}},
        {"a first modulo 11 keeps a second modulo 10", 1, 1, 2, 1,
         {kCheckBoxOn, 1, kCheckBoxOn, kCheckBoxOn, 2, 1, true, false}},
        // The Code 39 encoder takes any code but 0 and 1 as modulo 43, the MSI encoder any code but 1 and 2 as none.
        {"codes the popups do not list are shown as the encoders take them", 1, 7, 9, 1,
         {kCheckBoxOn, 2, kCheckBoxOn, kCheckBoxOn, 0, 0, false, true}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The cases never set the asterisk or Interleaved 2 of 5 options, so their expected ticks
        // come from the state Reset leaves, and nothing carries over from the case before.
        GetLinearCodePrefsState().Reset();
        LinearCodePrefs& prefs = GetLinearCodePrefsRecord().prefs;
        prefs.showEncodeErrors = c.showErrors;
        prefs.code39CheckMode.Set(c.code39);
        prefs.msiFirstCheck.Set(c.msiFirst);
        prefs.msiSecondCheck.Set(c.msiSecond);
        // Taken after the odd codes are stored, so the later comparison also proves that adjusting
        // a value for display, such as 9 shown as item 0, does not write it back.
        const Bytes before = RecordBytes();
        RunPrefsDialog(DialogScript()
                           .Inspect([&](IDialog& d) {
                               EXPECT_EQ(CheckBox(d, kWXMShowEncodeErrorsWidgetID), c.want.showErrors);
                               EXPECT_EQ(Selected(d, kWXMCode39CheckModeWidgetID), c.want.code39Item);
                               EXPECT_EQ(CheckBox(d, kWXMCode39UseAsteriskWidgetID), c.want.asterisk);
                               EXPECT_EQ(CheckBox(d, kWXMI2of5CheckDigitWidgetID), c.want.i2of5);
                               EXPECT_EQ(Selected(d, kWXMMSIFirstCheckWidgetID), c.want.msiFirstItem);
                               EXPECT_EQ(Selected(d, kWXMMSISecondCheckWidgetID), c.want.msiSecondItem);
                               EXPECT_EQ(Enabled(d, kWXMMSISecondCheckWidgetID), c.want.secondEnabled);
                               EXPECT_EQ(ItemEnabled(d, kWXMMSISecondCheckWidgetID, 2), c.want.secondModulo11Available);
                           })
                           .PressCancel());
        EXPECT_EQ(RecordBytes(), before) << "opening and cancelling changes nothing";
    }
}

TEST_F(WXMPrefsDialogTest, OKStoresTheRecordAndWritesTheFile)
{
    // The utility dialog's remembered state is in the record too and must travel with it.
    GetLinearCodePrefsRecord().utilityTypeIndex.Set(19);
    // The whole field is cleared because the test compares every byte of the record; leftovers
    // behind the three characters would break the match.
    std::memset(GetLinearCodePrefsRecord().sampleText, 0, 256);
    GetLinearCodePrefsRecord().sampleText[0] = 3;
    std::memcpy(GetLinearCodePrefsRecord().sampleText + 1, "987", 3);

    RunPrefsDialog(DialogScript()
                       .SetCheckBox(kWXMShowEncodeErrorsWidgetID, 0)
                       .ChooseItem(kWXMCode39CheckModeWidgetID, "Modulo 10")
                       .SetCheckBox(kWXMCode39UseAsteriskWidgetID, 0)
                       .SetCheckBox(kWXMI2of5CheckDigitWidgetID, 0)
                       .ChooseItem(kWXMMSIFirstCheckWidgetID, "Modulo 11")
                       .ChooseItem(kWXMMSISecondCheckWidgetID, "Modulo 10")
                       .PressOK());

    // The file as the record's layout table has it: the defaults with the changed fields.
    Bytes want(324, 0);
    // Texts carry their length in the first byte: 7 here, then the seven letters in bytes 1 to 7.
    want[0] = 7;
    std::memcpy(&want[1], "Wexmoor", 7);
    want[32] = 5;
    // The sample's length byte is at 48 and its field takes 256 bytes, so the type index follows
    // at 48 + 256 = 304. The numbers from there on are small, so just their low byte, which comes
    // first, is set.
    want[48] = 3;
    std::memcpy(&want[49], "987", 3);
    want[304] = 19;
    want[306] = 0;    // showEncodeErrors off
    want[308] = 1;    // code39CheckMode modulo 10
    want[310] = 0;    // code39UseAsterisk off: "#"
    want[312] = 0;    // i2of5CheckDigit off
    want[314] = 2;    // msiFirstCheck modulo 11
    want[316] = 1;    // msiSecondCheck modulo 10
    want[318] = 'A';
    want[320] = 'D';
    EXPECT_EQ(RecordBytes(), want);
    // A missing file reads as an empty optional, which is unequal to the expected bytes and so
    // fails the test.
    EXPECT_EQ(ReadPrefsFile(), want);
    ASSERT_EQ(UI().Dialogs().size(), 1u);
    EXPECT_EQ(UI().Dialogs()[0].outcome, IDialog::kConfirmed);
    EXPECT_EQ(UI().Dialogs()[0].title, "Wexmoor Preferences");
}

TEST_F(WXMPrefsDialogTest, TheSecondMSIPopupFollowsTheFirst)
{
    // The second popup first gets a choice other than none; otherwise finding 0 after the first
    // becomes none would prove nothing.
    RunPrefsDialog(DialogScript()
                       .ChooseItem(kWXMMSISecondCheckWidgetID, "Modulo 10")
                       .ChooseItem(kWXMMSIFirstCheckWidgetID, "None")
                       .Inspect([](IDialog& d) {
                           SCOPED_TRACE("first none");
                           EXPECT_EQ(Selected(d, kWXMMSISecondCheckWidgetID), 0) << "the second becomes none";
                           EXPECT_FALSE(Enabled(d, kWXMMSISecondCheckWidgetID));
                           EXPECT_TRUE(ItemEnabled(d, kWXMMSISecondCheckWidgetID, 2));
                       })
                       .ChooseItem(kWXMMSIFirstCheckWidgetID, "Modulo 10")
                       .Inspect([](IDialog& d) {
                           SCOPED_TRACE("first modulo 10");
                           // Enabling the popup again does not bring back the modulo 10 it held
                           // before.
                           EXPECT_EQ(Selected(d, kWXMMSISecondCheckWidgetID), 0);
                           EXPECT_TRUE(Enabled(d, kWXMMSISecondCheckWidgetID));
                           EXPECT_FALSE(ItemEnabled(d, kWXMMSISecondCheckWidgetID, 2)) << "no second modulo 11";
                       })
                       .ChooseItem(kWXMMSISecondCheckWidgetID, "Modulo 10")
                       .PressOK());
    EXPECT_EQ(GetLinearCodePrefs().msiFirstCheck.Get(), 1);
    EXPECT_EQ(GetLinearCodePrefs().msiSecondCheck.Get(), 1);
}

TEST_F(WXMPrefsDialogTest, CancelLeavesTheRecordAndTheFile)
{
    // Set directly and not saved, so the record no longer matches the file that start-up wrote,
    // and a cancel that saved would be noticed.
    GetLinearCodePrefsRecord().prefs.msiFirstCheck.Set(2);
    GetLinearCodePrefsRecord().prefs.msiSecondCheck.Set(1);
    const Bytes record = RecordBytes();
    const std::optional<Bytes> file = ReadPrefsFile();
    // Without this, two absent files would compare equal at the end and the test would pass for
    // nothing.
    ASSERT_TRUE(file.has_value()) << "start-up wrote the file";

    RunPrefsDialog(DialogScript()
                       .ChooseItem(kWXMMSIFirstCheckWidgetID, "None")
                       .SetCheckBox(kWXMShowEncodeErrorsWidgetID, 0)
                       .PressCancel());

    EXPECT_EQ(RecordBytes(), record);
    EXPECT_EQ(GetLinearCodePrefs().msiFirstCheck.Get(), 2);
    EXPECT_EQ(GetLinearCodePrefs().msiSecondCheck.Get(), 1);
    EXPECT_EQ(ReadPrefsFile(), file);
}

TEST_F(WXMPrefsDialogTest, WithoutAWorkingCopyTheDialogStoresNothing)
{
    const Bytes record = RecordBytes();
    const std::optional<Bytes> file = ReadPrefsFile();
    const int32_t beeps = HostSystem::Get().GetBeepCount();
    // The working copy is the only block of the record's size the dialog asks for.
    Faults().FailAbove(static_cast<uint32_t>(kLinearCodePrefsRecordSize) - 1);
    // The limit is one byte below the record's 324, and it must be in force before the action
    // opens the dialog.
    RunPrefsDialog(DialogScript().SetCheckBox(kWXMI2of5CheckDigitWidgetID, 2).PressOK());
    // Shows that the refused request really happened; the limit is then lifted before the record
    // and the file are read back.
    EXPECT_TRUE(Faults().HasFired());
    Faults().Clear();
    // Exactly one beep is expected for the whole run, OK included.
    EXPECT_EQ(HostSystem::Get().GetBeepCount(), beeps + 1);
    EXPECT_EQ(RecordBytes(), record);
    EXPECT_EQ(ReadPrefsFile(), file);
}

}  // namespace

}  // namespace WXMPrefsDialogTestFile
