// The label sort dialog driven as a user drives it: the counts it offers, the presets of a script request, the
// check of rows x columns against the records per page, the defaults button, and what OK and cancel leave in
// the preferences and for the run.
#include "main/dialogs/LabelSortDialog.h"

#include "common/frametag/FrameTagDataBlock.h"
#include "host/testing/DocumentBuilder.h"
#include "main/dialogs/DocumentLabelSort.h"
#include "main/document/MainFrameTagData.h"

#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace LabelSortDialogTestFile {

namespace {

// Opens the label sort dialog with values from the preferences, a script request or a document and
// checks which of them it shows and where they go. OK is followed into the preferences record, the
// preferences file, the globals for the run and the block kept with the document. The popups count
// items from 0 while columns and rows count from 1, so a count of n is item n - 1 throughout. The
// last test needs no dialog: it checks the place of one value in the raw bytes of the preferences.
class LabelSortDialogTest : public LumenfieldDialogTest {
protected:
    // Starts from the current preferences and changes just the two counts, so the other settings
    // stay as they are when a test writes the result back.
    static LabelSortSettings Stored(int32_t columns, int32_t rows)
    {
        LabelSortSettings settings = GetPrefsLabelSort(GetMergePrefs());
        settings.columns = columns;
        settings.rows = rows;
        return settings;
    }
};

// Each popup offers the records per page, or ten when that is 0, and grows if the stored count is
// higher, so that the stored value can still be shown. With 4 records per page and 5 stored
// columns it offers 5 columns but only 4 rows.
TEST_F(LabelSortDialogTest, TheCountsOfferedFollowTheStoredValuesAndTheRecordsPerPage)
{
    struct Case {
        const char* why;
        int32_t step, columns, rows;
        size_t columnItems, rowItems;
    };
    const Case kCases[] = {
        {"records per page unknown", 0, 1, 1, 10, 10},
        {"a stored count above ten", 0, 12, 2, 12, 10},
        {"records per page known", 6, 2, 3, 6, 6},
        {"a stored count above the records per page", 4, 5, 1, 5, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set before each run, because the dialog works out its item counts from it on opening.
        GetDialogGlobals().mergeRecordStep = c.step;
        SetPrefsLabelSort(GetMergePrefs(), Stored(c.columns, c.rows));
        Run(kLabelSortDialogRsrc, DialogScript()
                                      .Inspect([&](IDialog& d) {
                                          const auto columns = Items(d, kLabelColumnsWidgetID);
                                          // Must be fatal: front and back below need a list that
                                          // is not empty.
                                          ASSERT_EQ(columns.size(), c.columnItems);
                                          EXPECT_EQ(columns.front(), "1 Columns");
                                          EXPECT_EQ(columns.back(), std::to_string(c.columnItems) + " Columns");
                                          const auto rows = Items(d, kLabelRowsWidgetID);
                                          ASSERT_EQ(rows.size(), c.rowItems);
                                          EXPECT_EQ(rows.back(), std::to_string(c.rowItems) + " Rows");
                                          EXPECT_EQ(Selected(d, kLabelColumnsWidgetID), c.columns - 1);
                                          EXPECT_EQ(Selected(d, kLabelRowsWidgetID), c.rows - 1);
                                      })
                                      .PressCancel());
    }
}

TEST_F(LabelSortDialogTest, OKStoresTheShownValuesForTheRunAndInThePreferences)
{
    const LabelSortSettings defaults = GetPrefsLabelSort(GetMergePrefs());
    EXPECT_EQ(defaults.columns, 1);
    EXPECT_EQ(defaults.spreadBlanks, 1);
    GetMergePrefs().labelSortFlag.Set(1);  // label sort on stays on
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Items(d, kLabelSequenceWidgetID),
                                                (std::vector<std::string>{"By columns", "By rows"}));
                                      EXPECT_EQ(Selected(d, kLabelSequenceWidgetID), 0);
                                      // A ticked box reads 2 and an empty one 0, while the
                                      // settings hold 1 and 0.
                                      EXPECT_EQ(CheckBox(d, kLabelSpreadBlanksWidgetID), 2);
                                      EXPECT_EQ(CheckBox(d, kLabelReverseWidgetID), 0);
                                  })
                                  .ChooseItemAt(kLabelColumnsWidgetID, 2)
                                  .ChooseItemAt(kLabelRowsWidgetID, 6)
                                  .ChooseItemAt(kLabelSequenceWidgetID, 1)
                                  .SetCheckBox(kLabelSpreadBlanksWidgetID, 0)
                                  .SetCheckBox(kLabelReverseWidgetID, 2)
                                  .PressOK());
    const LabelSortSettings stored = GetPrefsLabelSort(GetMergePrefs());
    // Items 2 and 6 become 3 columns and 7 rows, whereas the sequence is stored as the item index
    // itself.
    EXPECT_EQ(stored.columns, 3);
    EXPECT_EQ(stored.rows, 7);
    EXPECT_EQ(stored.sequence, 1);
    EXPECT_EQ(stored.spreadBlanks, 0);
    EXPECT_EQ(stored.reverse, 1);
    // The script touches no widget for this value, so the 1 set before the run shows that OK
    // carries it over from the preferences.
    EXPECT_EQ(stored.labelSortOn, 1);
    // The file is compared byte for byte with the record in memory, which also covers the settings
    // this dialog does not show.
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs())) << "saved";
    const DialogGlobals& globals = GetDialogGlobals();
    EXPECT_FALSE(globals.labelSortCancelled);
    // The globals get the same values as the preferences, for the run that follows.
    EXPECT_EQ(globals.lastLabelSort.columns, 3);
    EXPECT_EQ(globals.lastLabelSort.rows, 7);
    EXPECT_EQ(globals.lastLabelSort.sequence, 1);
    EXPECT_EQ(globals.lastLabelSort.spreadBlanks, 0);
    EXPECT_EQ(globals.lastLabelSort.reverse, 1);
}

TEST_F(LabelSortDialogTest, RowsTimesColumnsMustMatchTheRecordsPerPage)
{
    GetDialogGlobals().mergeRecordStep = 6;
    struct Case {
        const char* why;
        int32_t columns, rows;
        bool accepted;
    };
    // With 6 records per page, 2 x 3 and 3 x 2 fit, while 2 x 2 = 4 is too few and 6 x 6 = 36 too
    // many. All of these can be chosen, as both popups offer six items.
    const Case kCases[] = {
        {"2 x 3", 2, 3, true},
        {"3 x 2", 3, 2, true},
        {"2 x 2", 2, 2, false},
        {"6 x 6", 6, 6, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        SetPrefsLabelSort(GetMergePrefs(), Stored(1, 1));
        // Taken after the counts were set to 1 x 1, so that the comparison below sees just what
        // the dialog itself changed.
        const Bytes before = PrefsBytesOf(GetMergePrefs());
        DialogScript script;
        script.ChooseItemAt(kLabelColumnsWidgetID, c.columns - 1).ChooseItemAt(kLabelRowsWidgetID, c.rows - 1).PressOK();
        // A refused OK leaves the dialog open with the focus on the columns, so the script needs a
        // cancel of its own to end the run.
        if (!c.accepted)
            script.Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kLabelColumnsWidgetID); }).PressCancel();
        Run(kLabelSortDialogRsrc, script, [&] {
            if (!c.accepted) UI().ExpectAlert("must equal the number of records on a page", 1);
        });
        UI().ExpectAllAnswered();
        if (c.accepted) {
            EXPECT_EQ(GetPrefsLabelSort(GetMergePrefs()).columns, c.columns);
            EXPECT_EQ(GetPrefsLabelSort(GetMergePrefs()).rows, c.rows);
        } else {
            EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
            EXPECT_TRUE(GetDialogGlobals().labelSortCancelled);
        }
    }
}

// The button stores what is shown at that moment: item 3, so 4 columns, and the reverse box. The
// rows chosen afterwards are lost with the cancel, which takes back nothing that the button saved.
TEST_F(LabelSortDialogTest, TheDefaultsButtonSavesAtOnceAndSurvivesACancel)
{
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .ChooseItemAt(kLabelColumnsWidgetID, 3)
                                  .SetCheckBox(kLabelReverseWidgetID, 2)
                                  .Click(kLabelSortDefaultsWidgetID)
                                  .Inspect([this](IDialog&) {
                                      // Compared while the dialog is still open, so a save that
                                      // came only on closing would not pass.
                                      EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs())) << "saved at once";
                                  })
                                  .ChooseItemAt(kLabelRowsWidgetID, 4)
                                  .PressCancel());
    const LabelSortSettings stored = GetPrefsLabelSort(GetMergePrefs());
    EXPECT_EQ(stored.columns, 4);
    EXPECT_EQ(stored.rows, 1) << "changed after the button, then cancelled";
    EXPECT_EQ(stored.reverse, 1);
    EXPECT_TRUE(GetDialogGlobals().labelSortCancelled);
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
}

TEST_F(LabelSortDialogTest, AScriptRequestPresetsTheValuesAndIsClearedOnClosing)
{
    // The request holds pointers to these values, so they have to live until the dialog has
    // closed. A null pointer in it means that the value is not preset.
    const int32_t columns = 4, rows = 2, sequence = 2;
    const int16_t spread = 0, reverse = 1;
    DialogGlobals& globals = GetDialogGlobals();
    globals.labelSortRequest = {nullptr, &columns, &rows, &sequence, &spread, &reverse};
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Selected(d, kLabelColumnsWidgetID), 3);
                                      EXPECT_EQ(Selected(d, kLabelRowsWidgetID), 1);
                                      EXPECT_EQ(Selected(d, kLabelSequenceWidgetID), 1) << "1-based in the request";
                                      EXPECT_EQ(CheckBox(d, kLabelSpreadBlanksWidgetID), 0);
                                      EXPECT_EQ(CheckBox(d, kLabelReverseWidgetID), 2);
                                  })
                                  .PressCancel());
    // Cleared even after a cancel; otherwise a later opening would follow pointers to values that
    // may be gone.
    EXPECT_EQ(globals.labelSortRequest.columns, nullptr);
    EXPECT_EQ(globals.labelSortRequest.reverse, nullptr);
    EXPECT_EQ(GetPrefsLabelSort(GetMergePrefs()).columns, 1) << "cancel keeps the preferences";
    // A preset sequence only: the rest comes from the preferences.
    globals.labelSortRequest = {};
    globals.labelSortRequest.sequence = &sequence;
    Run(kLabelSortDialogRsrc, DialogScript().PressOK());
    // The request's 2 is stored as 1, because the preferences count the sequence from 0.
    EXPECT_EQ(GetPrefsLabelSort(GetMergePrefs()).sequence, 1);
    EXPECT_EQ(globals.lastLabelSort.columns, 1);
    EXPECT_EQ(globals.labelSortRequest.sequence, nullptr);
}

// The document keeps its own label sort ('rozN', 20 bytes): OK stores the shown values with the document (of the
// request, or the front one), a later opening shows them whatever the preferences hold, and a document without
// a whole block leaves the preference values in place.
TEST_F(LabelSortDialogTest, TheDocumentKeepsItsOwnLabelSort)
{
    // Built first, so that the other one, built last, is the front document. The later openings,
    // which name no document in the request, depend on that.
    DocumentBuilder other;
    DocumentBuilder front;
    ASSERT_TRUE(front.IsValid() && other.IsValid());
    DialogGlobals& globals = GetDialogGlobals();
    const UIDRef document = front.Document();
    globals.labelSortRequest.document = &document;
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .ChooseItemAt(kLabelColumnsWidgetID, 2)
                                  .ChooseItemAt(kLabelRowsWidgetID, 1)
                                  .ChooseItemAt(kLabelSequenceWidgetID, 1)
                                  .SetCheckBox(kLabelReverseWidgetID, 2)
                                  .PressOK());

    Ptr raw = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetFrameTagDataEntry(document, kMainDocumentKind, FrameTagKey("rozN"), &raw, &length, ProductMode::kMerge), 1);
    // Fatal, as the copy and the comparison below take the block to be whole.
    ASSERT_EQ(length, 20);
    // Copied before the block is released, since the caller has to dispose of the memory it got.
    const Bytes bytes(reinterpret_cast<uint8_t*>(raw), reinterpret_cast<uint8_t*>(raw) + length);
    MemDisposePtr(raw);
    // Three int32 values, 3, 2 and 1, are followed by four int16 values, 1, 1, 0 and 0, which
    // makes 12 + 8 = 20 bytes. The spread blanks value of 1 was not touched by the script.
    EXPECT_EQ(bytes, (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}))
        << "columns, rows, sequence, spread blanks, reverse, on, kept: little-endian";
    LabelSortSettings stored;
    ASSERT_TRUE(GetDocumentLabelSortOrder(&document, &stored));
    EXPECT_EQ(stored.columns, 3);
    EXPECT_EQ(stored.reverse, 1);
    // Filled with 9 x 9 beforehand, so that a failed read which still wrote to its output would
    // show.
    LabelSortSettings untouched = Stored(9, 9);
    EXPECT_FALSE(GetDocumentLabelSortOrder(&other.Document(), &untouched)) << "only the request's document";
    EXPECT_EQ(untouched.columns, 9);

    // The preferences change; the front document (no document in the request) still shows its own.
    SetPrefsLabelSort(GetMergePrefs(), Stored(5, 5));
    // The previous close emptied the request, so this opening falls back on the front document.
    // Items 2 and 1 are its 3 columns and 2 rows; the preferences would give item 4 in both
    // popups.
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      EXPECT_EQ(Selected(d, kLabelColumnsWidgetID), 2);
                                      EXPECT_EQ(Selected(d, kLabelRowsWidgetID), 1);
                                      EXPECT_EQ(CheckBox(d, kLabelReverseWidgetID), 2);
                                  })
                                  .PressCancel());

    // A damaged entry (shorter than a block) is not read: the preference values are shown.
    Ptr shortBlock = MemNewPtr(10);
    // Bytes that are not 0 make it plain if any part of the short block reaches the widgets.
    std::memset(shortBlock, 7, 10);
    ASSERT_EQ(SetFrameTagDataEntry(document, kMainDocumentKind, FrameTagKey("rozN"), shortBlock, 10, ProductMode::kMerge), 1);
    EXPECT_FALSE(GetDocumentLabelSortOrder(&document, &untouched));
    Run(kLabelSortDialogRsrc, DialogScript()
                                  .Inspect([](IDialog& d) {
                                      // Item 4 stands for the 5 columns of the preferences.
                                      EXPECT_EQ(Selected(d, kLabelColumnsWidgetID), 4);
                                      EXPECT_EQ(Selected(d, kLabelRowsWidgetID), 4);
                                  })
                                  .PressCancel());
}


// The block's last int16 (kept) sits at 27438 of the preferences file, little-endian, over both bytes; the dialog
// carries it through unchanged.
TEST(LabelSortPrefsBlock, TheKeptValueIsTheInt16At27438)
{
    // The last check expects 0 at 27440, so it relies on a new record starting with 0 there.
    auto record = std::make_unique<MergePrefsRecord>();
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record.get());
    // The low byte comes first: 0x34 and then 0x92 read as 0x9234, which is -28108 as an int16. A
    // negative value shows that both bytes are used and that the sign is kept.
    bytes[27438] = 0x34;
    bytes[27439] = 0x92;
    LabelSortSettings settings = GetPrefsLabelSort(*record);
    EXPECT_EQ(settings.kept, static_cast<int16_t>(0x9234));
    // Two different bytes, so that a swapped order or a write of one byte alone would be noticed.
    settings.kept = 0x0102;
    SetPrefsLabelSort(*record, settings);
    EXPECT_EQ(bytes[27438], 0x02);
    EXPECT_EQ(bytes[27439], 0x01);
    EXPECT_EQ(bytes[27440], 0x00) << "the duplication switch after the block is left alone";
}

}  // namespace

}  // namespace LabelSortDialogTestFile
