// Wexmoor's bar-code utility dialog driven as a user drives it: choosing types (description, check box and
// ratio), the stored type item, encoding samples on OK while the dialog stays open, the encoder alert, long
// samples and results, the preferences button, and the descriptions of every type number.
#include "linearcodes/WXMUtilityDialog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "linearcodes/WXMPrefsDialog.h"
#include "linearcodes/tests/WexmoorDialogFixture.h"

namespace WXMUtilityDialogTestFile {

namespace {

// Descriptions are compared with texts built from the same translation keys, and encoded results
// with known strings or a direct call of the encoder. The other tests run a script against one
// open dialog, whose steps follow each other, so widget state carries over from one step to the
// next. The dialog writes to the preferences record as it goes, the type when it is chosen and the
// sample on OK, so cancelling does not take these back. A test that needs a certain starting type
// or preference must set it in the record before the dialog opens.
class WXMUtilityDialogTest : public WexmoorDialogFixture {};

// A result equal to the key itself is what the tests below take as a missing text.
std::string Translated(const std::string& key) { return TranslateKey(key.c_str()).GetUTF8String(); }

// The description of a type from its four keys (names after the prefix "0x122100kWXMUtilityDialog"), as the
// description table lays it out: each label, then the type's text.
std::string Description(const char* usage, const char* data, const char* sample, const char* notes)
{
    const std::string prefix = "0x122100kWXMUtilityDialog";
    // No separators are added between the parts: the line breaks belong to the translated labels,
    // so a change to a label's text changes the layout too.
    return Translated(prefix + "UsageLabelKey") + Translated(prefix + usage) + Translated(prefix + "DataLabelKey") +
           Translated(prefix + data) + Translated(prefix + "SampleLabelKey") + Translated(prefix + sample) +
           Translated(prefix + "NotesLabelKey") + Translated(prefix + notes);
}

// Type popup items in the resources' order (the type table's order).
constexpr int32_t kPostnetLegacyItem = 0;
constexpr int32_t kEAN13Item = 19;
// The last item: the popup has 27 items, numbered 0 to 26, so 27 is the first index past its end.
// The tests use these constants both as stored values and as popup positions.
constexpr int32_t kPostnetItem = 26;

TEST_F(WXMUtilityDialogTest, EveryTypeNumberHasItsDescription)
{
    using enum LinearCodeKind;
    // One row can serve several types, because a legacy type and its current counterpart may share
    // all four texts.
    struct Case {
        std::vector<LinearCodeKind> types;
        const char *usage, *data, *sample, *notes;
    };
    // The description keys of each type, from the description table.
    const Case kCases[] = {
        {{kPostnetLegacy, kPostnet}, "PostnetUsageKey", "NumericOnlyDataKey", "PostnetSampleKey", "PostnetNotesKey"},
        {{kUSPSIntelligentMail}, "USPSIMUsageKey", "USPSIMDataKey", "USPSIMSampleKey", "USPSIMNotesKey"},
        {{kCodabarLegacy, kCodabar}, "CodabarUsageKey", "CodabarDataKey", "CodabarSampleKey", "CodabarNotesKey"},
        {{kCode128ALegacy}, "GeneralPurposeUsageKey", "AlphaNoLowerDataKey", "ABC123SampleKey", "Code128ANotesKey"},
        {{kCode128BLegacy, kCode128},
         "GeneralPurposeUsageKey",
         "Code128BDataStringKey",
         "ABCabc123SampleKey",
         "Code128BNotesKey"},
        {{kCode128CLegacy},
         "GeneralPurposeUsageKey",
         "NumericOnlyDataKey",
         "ZeroThruNineSampleKey",
         "Code128CNotesKey"},
        {{kCode39Legacy, kCode39}, "GeneralPurposeUsageKey", "Code39DataKey", "ABC123SampleKey", "Code39NotesKey"},
        {{kCode39ASCIILegacy},
         "GeneralPurposeUsageKey",
         "Code39ASCIIDataKey",
         "ABCabc123SampleKey",
         "Code29ASCIINotesKey"},
        {{kEAN8}, "EAN8UsageKey", "EAN8DataKey", "SevenDigitSampleKey", "EAN8NotesKey"},
        {{kEAN13Legacy, kEAN13}, "EAN13UsageKey", "EAN13DataKey", "TwelveDigitSampleKey", "EAN13NotesKey"},
        {{kI2of5Legacy, kI2of5},
         "GeneralPurposeUsageKey",
         "NumericOnlyDataKey",
         "TwelveDigitSampleKey",
         "I2OF5NotesKey"},
        {{kI2of5TextLegacy, kI2of5Text},
         "GeneralPurposeUsageKey",
         "NumericOnlyDataKey",
         "TwelveDigitSampleKey",
         "I2OF5TEXTNotesKey"},
        {{kJAN13Legacy, kJAN13}, "JAN13UsageKey", "JAN13DataKey", "TwelveDigitSampleKey", "JAN13NotesKey"},
        {{kMSILegacy, kMSI}, "MSIPlesseyUsageKey", "NumericOnlyDataKey", "MSIPlesseySampleKey", "MSIPlesseyNotesKey"},
        {{kUPCALegacy, kUPCA}, "UPCAUsageKey", "UPCADataKey", "ElevenDigitSampleKey", "UPCANotesKey"},
        {{kUPCELegacy, kUPCE}, "UPCEUsageKey", "UPCEDataKey", "ElevenDigitSampleKey", "UPCENotesKey"},
    };
    // A set, so that a type listed twice counts once. The rows hold eleven pairs and five single
    // types, 22 + 5 = 27, and a type left out of the rows makes the count fall short.
    std::set<LinearCodeKind> covered;
    for (const Case& c : kCases) {
        for (const char* name : {c.usage, c.data, c.sample, c.notes}) {
            const std::string key = std::string("0x122100kWXMUtilityDialog") + name;
            // Needed beside the comparison below, which would still hold if both sides showed the
            // bare key in place of a text.
            EXPECT_NE(Translated(key), key) << key << " has an English text";
        }
        for (const LinearCodeKind type : c.types) {
            SCOPED_TRACE(static_cast<int>(type));
            covered.insert(type);
            EXPECT_EQ(BuildUtilityTypeDescription(type).GetUTF8String(),
                      Description(c.usage, c.data, c.sample, c.notes));
        }
    }
    EXPECT_EQ(covered.size(), 27u) << "every type of the table";

    const std::string labelsAlone = Translated("0x122100kWXMUtilityDialogUsageLabelKey") +
                                    Translated("0x122100kWXMUtilityDialogDataLabelKey") +
                                    Translated("0x122100kWXMUtilityDialogSampleLabelKey") +
                                    Translated("0x122100kWXMUtilityDialogNotesLabelKey");
    // Fixes the English labels and their line breaks literally; the comparisons above build both
    // sides from translations and would not notice a label that lost its break.
    EXPECT_EQ(labelsAlone, "Usage: \nData: \nSample: \nNotes: ");
    struct Other {
        int16_t type;
        std::string want;
    };  // numbers, to reach those that name no type
    // The two outcomes differ and both must be kept: 17 to 19 give an empty string, while 0, 31
    // and -1 still give the four labels with nothing after them.
    const Other kOthers[] = {
        {17, ""}, {18, ""}, {19, ""},  // numbers of no type: no description
        {0, labelsAlone}, {31, labelsAlone}, {-1, labelsAlone},  // an item that names no type: the labels alone
    };
    for (const Other& o : kOthers) {
        SCOPED_TRACE(o.type);
        // The cast lets a number without an enumerator reach the function, as a bad item or stored
        // value could.
        EXPECT_EQ(BuildUtilityTypeDescription(static_cast<LinearCodeKind>(o.type)).GetUTF8String(), o.want);
    }
}

TEST_F(WXMUtilityDialogTest, ChoosingATypeShowsItsDescriptionAndOptions)
{
    struct Case {
        const char* item;   // the popup text
        int32_t index;      // its item index
        LinearCodeKind type;
        bool checkEnabled;
        // Kept apart from checkEnabled because a disabled box can still be ticked: EAN-13 has the
        // flags 0/1/0, so the user sees the tick but cannot remove it.
        int16_t checkState;
        bool ratioEnabled;
    };
    // Flags from the type table: enabled / default / ratio.
    const Case kCases[] = {
        {"Code 39", 16, LinearCodeKind::kCode39, true, kCheckBoxOn, true},     // 1/1/1
        {"EAN-13", 19, LinearCodeKind::kEAN13, false, kCheckBoxOn, false},     // 0/1/0: disabled but ticked
        {"Codabar", 15, LinearCodeKind::kCodabar, false, kCheckBoxOff, true},  // 0/0/1
        {"Interleaved 2 of 5 text line", 20, LinearCodeKind::kI2of5Text, true, kCheckBoxOn, false},  // 1/1/0
        {"UPC-E (legacy font)", 14, LinearCodeKind::kUPCELegacy, false, kCheckBoxOff, false},        // 0/0/0
        {"POSTNET", 26, LinearCodeKind::kPostnet, false, kCheckBoxOff, false},                       // 0/0/0
    };
    DialogScript script;
    // A ratio chosen for one type does not stay for the next.
    script.ChooseItem(kWXMUtilityTypePopupWidgetID, "MSI Plessey").ChooseItemAt(kWXMUtilityRatioPopupWidgetID, 2);
    // All cases go into one script and one dialog. The first has to follow the MSI Plessey step,
    // which left the ratio at item 2; finding item 0 at Code 39, where the ratio popup is enabled,
    // shows that choosing a type resets it.
    for (const Case& c : kCases) {
        script.ChooseItem(kWXMUtilityTypePopupWidgetID, c.item).Inspect([c](IDialog& d) {
            SCOPED_TRACE(c.item);
            EXPECT_EQ(Text(d, kWXMUtilityDescriptionWidgetID), BuildUtilityTypeDescription(c.type).GetUTF8String());
            EXPECT_EQ(Enabled(d, kWXMUtilityCheckOptionWidgetID), c.checkEnabled);
            EXPECT_EQ(CheckBox(d, kWXMUtilityCheckOptionWidgetID), c.checkState);
            EXPECT_EQ(Selected(d, kWXMUtilityRatioPopupWidgetID), 0);
            EXPECT_EQ(Enabled(d, kWXMUtilityRatioPopupWidgetID), c.ratioEnabled);
            EXPECT_EQ(Enabled(d, kWXMUtilityRatioLabelWidgetID), c.ratioEnabled);
            // Checked inside the script, before any button is pressed, so the popup choice alone
            // must have written the index.
            EXPECT_EQ(GetLinearCodePrefsRecord().utilityTypeIndex.Get(), c.index) << "stored at once";
        });
    }
    RunUtilityDialog(script.PressCancel());
    // The last type chosen stays in the record although the dialog was cancelled.
    EXPECT_EQ(GetLinearCodePrefsRecord().utilityTypeIndex.Get(), kPostnetItem);
    ASSERT_FALSE(UI().Dialogs().empty());
    EXPECT_FALSE(UI().Dialogs().back().modal);
}

TEST_F(WXMUtilityDialogTest, OpensAtTheStoredTypeHeldToThePopupsItems)
{
    struct Case {
        const char* why;
        // The stored field is a signed 16-bit number, so 32767 is the largest index a file could
        // hold, and negative ones are possible as well.
        int16_t stored;
        int32_t item;
        LinearCodeKind type;
    };
    // An index outside the popup goes to the first item and not to the nearest one: 27 opens at 0,
    // not at 26.
    const Case kCases[] = {
        {"EAN-13", kEAN13Item, kEAN13Item, LinearCodeKind::kEAN13},
        {"the last item", kPostnetItem, kPostnetItem, LinearCodeKind::kPostnet},
        {"one past the last item", 27, kPostnetLegacyItem, LinearCodeKind::kPostnetLegacy},
        {"far past", 32767, kPostnetLegacyItem, LinearCodeKind::kPostnetLegacy},
        {"negative", -1, kPostnetLegacyItem, LinearCodeKind::kPostnetLegacy},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set before the action runs, since the script inspects the selection without choosing
        // anything itself.
        GetLinearCodePrefsRecord().utilityTypeIndex.Set(c.stored);
        RunUtilityDialog(DialogScript()
                             .Inspect([c](IDialog& d) {
                                 EXPECT_EQ(Selected(d, kWXMUtilityTypePopupWidgetID), c.item);
                                 EXPECT_EQ(Text(d, kWXMUtilityDescriptionWidgetID),
                                           BuildUtilityTypeDescription(c.type).GetUTF8String());
                             })
                             .PressCancel());
    }
}

TEST_F(WXMUtilityDialogTest, OKEncodesTheSampleAndKeepsTheDialogOpen)
{
    struct Case {
        const char* why;
        const char* item;
        // The sample as typed and dataField differ when the dialog tidies the input: eleven digits
        // gain a leading zero, 40063813339 becoming 040063813339, and outer spaces are dropped.
        std::string sample;
        std::string result;     // empty: not checked
        std::string dataField;  // the sample field afterwards
        const char* alert;      // part of the alert's text, or null
    };
    // The check digit of the first row: the digits in odd places, 4+0+3+1+3+9, give 20, and those
    // in even places, 0+6+8+3+3+3, give 23, which counts three times. 20 + 69 = 89, and 1 more
    // reaches 90.
    const Case kCases[] = {
        // Check digit 1 of 400638133393 (the published EAN-13 example 4006381333931).
        {"EAN-13 with twelve digits", "EAN-13", "400638133393", "Y(0A63IB*NNNTNL(", "400638133393", nullptr},
        {"EAN-13 with eleven digits is padded", "EAN-13", "40063813339", "", "040063813339", nullptr},
        {"a UPC-A number with a letter", "UPC-A", "0123456789A12", "** Barcode Data Error **", "0123456789A12",
         "holds characters it cannot carry"},
        {"spaces around the data are trimmed", "EAN-13", "  400638133393 ", "Y(0A63IB*NNNTNL(", "400638133393",
         nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RunUtilityDialog(DialogScript()
                             .ChooseItem(kWXMUtilityTypePopupWidgetID, c.item)
                             .SetText(kWXMUtilitySampleWidgetID, c.sample)
                             .PressOK()
                             .Inspect([&c](IDialog& d) {
                                 EXPECT_TRUE(d.IsOpen()) << "OK does not close the dialog";
                                 if (!c.result.empty()) {
                                     EXPECT_EQ(Text(d, kWXMUtilityResultWidgetID), c.result);
                                 }
                                 // For the last row the field now reads 400638133393, while the
                                 // record checked next still has the two leading spaces and the
                                 // trailing one. The dialog must therefore store the sample before
                                 // it tidies the field.
                                 EXPECT_EQ(Text(d, kWXMUtilitySampleWidgetID), c.dataField);
                                 EXPECT_EQ(SampleText(), c.sample) << "the sample as typed is remembered";
                             })
                             .PressCancel(),
                         [&c, this] {
                             // Queued by the callback because the alert appears while the dialog
                             // runs: its answer has to come after the dialog's own entry but
                             // before the script starts. A row without an alert text queues
                             // nothing.
                             if (c.alert) UI().ExpectAlert(c.alert, 1);
                         });
        EXPECT_EQ(OpenDialogCount(), 0) << "cancel closes it";
    }
}

TEST_F(WXMUtilityDialogTest, EncoderAlertsFollowThePreference)
{
    // The input is the UPC-A sample that raises an alert in the test above, so this setting alone
    // accounts for the silence.
    GetLinearCodePrefsRecord().prefs.showEncodeErrors = 0;
    // Counted beforehand and compared as a difference, so alerts from before the dialog do not
    // matter.
    const size_t alerts = UI().Alerts().size();
    RunUtilityDialog(DialogScript()
                         .ChooseItem(kWXMUtilityTypePopupWidgetID, "UPC-A")
                         .SetText(kWXMUtilitySampleWidgetID, "0123456789A12")
                         .PressOK()
                         .Inspect([](IDialog& d) {
                             // The preference silences just the alert; the error text still takes
                             // the place of a result.
                             EXPECT_EQ(Text(d, kWXMUtilityResultWidgetID), "** Barcode Data Error **");
                         })
                         .PressCancel());
    EXPECT_EQ(UI().Alerts().size(), alerts) << "no alert while showEncodeErrors is off";
}

TEST_F(WXMUtilityDialogTest, TheCheckBoxAndTheRatioReachTheEncoder)
{
    struct Case { int checkBox; int ratioItem; uint16_t check; double ratio; };
    // The ratio items stand for 2.0, 2.5 and 3.0, half a step for each position, and a box state
    // of 2 reaches the encoder as check option 1. Two check options with three ratios make the six
    // rows.
    const Case kCases[] = {
        {2, 0, 1, 2.0}, {2, 1, 1, 2.5}, {2, 2, 1, 3.0}, {0, 0, 0, 2.0}, {0, 1, 0, 2.5}, {0, 2, 0, 3.0},
    };
    // What the dispatcher makes of the pair-font Code 39 data with each check option and ratio.
    auto direct = [](uint16_t check, double ratio) {
        // The type name goes in with its length first: name[0] becomes 20 for the twenty
        // characters that follow.
        uint8_t name[256] = {};
        const std::string typeName = "_QVR_BARCODE_CODE39_";
        name[0] = static_cast<uint8_t>(typeName.size());
        std::memcpy(name + 1, typeName.data(), typeName.size());
        Ptr data = Block("CODE39");
        // Goes in as the 6 characters of the sample and is read again after the call as the length
        // of the encoded text.
        int32_t length = 6;
        EncodeLinearSymbol(&data, name, &length, 0, nullptr, check, ratio, 0, nullptr, nullptr);
        // The call gets the addresses of both the block and its length, so the text is taken from
        // whatever data points to afterwards. It is copied with an explicit length, and before the
        // block is released.
        std::string text(data, static_cast<size_t>(length));
        MemDisposePtr(data);
        return text;
    };
    std::set<std::string> distinct;
    DialogScript script;
    script.ChooseItem(kWXMUtilityTypePopupWidgetID, "Code 39").SetText(kWXMUtilitySampleWidgetID, "CODE39");
    for (const Case& c : kCases) {
        // Worked out while the script is being built, before the dialog opens, so the two
        // encodings do not mix.
        const std::string want = direct(c.check, c.ratio);
        distinct.insert(want);
        // The sample was typed once, ahead of the loop, so every later OK relies on the field
        // still holding CODE39. Both options are set in every row, so no row depends on what the
        // previous one left.
        script.SetCheckBox(kWXMUtilityCheckOptionWidgetID, c.checkBox)
            .ChooseItemAt(kWXMUtilityRatioPopupWidgetID, c.ratioItem)
            .PressOK()
            .Inspect([c, want](IDialog& d) {
                // Both values are captured by copy: want is local to one pass of the loop, and the
                // script runs after the loop has ended.
                SCOPED_TRACE(testing::Message() << "check " << c.check << ", ratio " << c.ratio);
                EXPECT_EQ(Text(d, kWXMUtilityResultWidgetID), want);
            });
    }
    // If two options gave the same text, a dialog that ignored one of them could still pass the
    // comparisons.
    EXPECT_EQ(distinct.size(), 6u) << "every option gives its own text, so the comparison tells them apart";
    RunUtilityDialog(script.PressCancel());
}

TEST_F(WXMUtilityDialogTest, LongSamplesAreCutAndLongResultsShownWhole)
{
    std::string digits;
    // 300 is beyond the 255 characters that the record's sample field can hold, with one length
    // byte in its 256.
    for (int i = 0; i < 30; ++i) digits += "0123456789";  // 300 digits
    RunUtilityDialog(DialogScript()
                         .ChooseItem(kWXMUtilityTypePopupWidgetID, "POSTNET")
                         .SetText(kWXMUtilitySampleWidgetID, digits)
                         .PressOK()
                         .Inspect([&digits](IDialog& d) {
                             // The bar-pair POSTNET text: the frame letter, three letters for each of the first
                             // 255 digits, the frame letter (no check digit: its check box is off).
                             const std::string result = Text(d, kWXMUtilityResultWidgetID);
                             // That makes 2 + 765 = 767 characters, more than a single length byte
                             // can count, so the result must reach its widget by a way without
                             // that limit.
                             EXPECT_EQ(result.size(), 2u + 3u * 255u);
                             EXPECT_EQ(result.front(), 'n');
                             EXPECT_EQ(result.back(), 'n');
                             // Here the stored sample is the cut one, not the text as typed: the
                             // last 45 digits are gone.
                             EXPECT_EQ(SampleText(), digits.substr(0, 255));
                         })
                         .PressCancel());
}

TEST_F(WXMUtilityDialogTest, ThePreferencesButtonOpensThePreferencesDialog)
{
    RunUtilityDialog(DialogScript()
                         .Click(kWXMUtilityInfoButtonWidgetID)
                         .Inspect([](IDialog& d) {
                             EXPECT_EQ(OpenDialogCount(), 1) << "the other button has no action";
                             EXPECT_EQ(Frontmost(), &d);
                         })
                         .Click(kWXMUtilityPrefsButtonWidgetID)
                         .Inspect([](IDialog&) {
                             // The button's action opens the preferences dialog and returns
                             // without running it, so in this step it is already frontmost but
                             // still waiting.
                             IDialog* prefs = Frontmost();
                             // A failed assertion leaves just this step, which keeps the lines
                             // below from using a null dialog; the rest of the script still runs.
                             ASSERT_NE(prefs, nullptr);
                             EXPECT_EQ(prefs->GetRsrcSpec().number, kWXMPrefsDialogRsrc);
                             EXPECT_TRUE(prefs->IsModal());
                             // Runs the nested dialog to its end with the answers queued below, so
                             // the next step finds the utility dialog in front again.
                             prefs->WaitForDialog();  // the application's modal loop
                         })
                         .Inspect([](IDialog& d) { EXPECT_EQ(Frontmost(), &d); })
                         .PressCancel(),
                     [this] {
                         // This entry has to be in the queue before the script reaches the
                         // preferences button, and behind the utility dialog's own entry, which is
                         // used first.
                         UI().ExpectDialog(kWXMPrefsDialogRsrc,
                                           DialogScript().SetCheckBox(kWXMShowEncodeErrorsWidgetID, 0).PressOK());
                     });
    // The nested dialog's OK stands even though the utility dialog around it was cancelled
    // afterwards.
    EXPECT_EQ(GetLinearCodePrefs().showEncodeErrors, 0) << "the nested preferences dialog applied";
    EXPECT_EQ(OpenDialogCount(), 0);
}

TEST_F(WXMUtilityDialogTest, AnItemOutsideThePopupNamesNoType)
{
    // Item indexes as the dialog reads them; only the popup's own items name types.
    RunUtilityDialog(DialogScript()
                         .Inspect([](IDialog& d) {
                             // The lookup works on the panel of a dialog, which is why the test
                             // opens one although it chooses nothing.
                             IPanelControlData* panel = d.GetDialogPanel();
                             EXPECT_EQ(UtilityTypeOfItem(panel, kEAN13Item), LinearCodeKind::kEAN13);
                             EXPECT_EQ(UtilityTypeOfItem(panel, kPostnetItem), LinearCodeKind::kPostnet);
                             // Unlike a stored index, which falls back to the first item on
                             // opening, an index outside the popup is answered here with kNone, so
                             // callers must be ready for that value.
                             EXPECT_EQ(UtilityTypeOfItem(panel, 27), LinearCodeKind::kNone);
                             EXPECT_EQ(UtilityTypeOfItem(panel, -1), LinearCodeKind::kNone);
                         })
                         .PressCancel());
}

}  // namespace

}  // namespace WXMUtilityDialogTestFile
