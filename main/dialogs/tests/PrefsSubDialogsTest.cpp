// The preference sub-dialogs that keep their own part of the preferences, driven as a user drives them: the
// global search folders and the picture search path of the current record definition, the report export and
// key-text options (which save at once and bring the opener's record up to date), and the PDF place defaults
// (which edit the opener's record only).
#include "main/dialogs/GlobalSearchPathsDialog.h"

#include "main/dialogs/ExportPrefsDialog.h"
#include "main/dialogs/KeyTextPrefsDialog.h"
#include "main/dialogs/PDFPlacePrefsDialog.h"
#include "main/dialogs/PictureSearchPathDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "common/widgets/ZOTListBoxHelper.h"

namespace PrefsSubDialogsTestFile {

namespace {

// fOpener plays the record that the opening dialog is editing. It is separate from the session's
// preferences, so the tests can tell which of the two a sub-dialog writes, and it is passed on
// through a pointer in the dialog globals.
class PrefsSubDialogsTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        fOpener = std::make_unique<MergePrefsRecord>();
        // Known defaults give the byte comparisons a fixed starting point and keep fOpener apart
        // from changes a test makes to GetMergePrefs().
        ResetMergePrefsToDefaults(*fOpener, PrefsReset::kAll, ProductMode::kPricing);
    }
    // Views one of the ten path slots as zero-terminated text. A slot takes 1,024 bytes, so a path
    // can have at most 1,023.
    static char* Slot(MergePrefsRecord& record, int i)
    {
        return reinterpret_cast<char*>(record.searchPaths[i]);
    }
    static void SetSlot(MergePrefsRecord& record, int i, const std::string& path)
    {
        // Clearing the whole slot supplies the terminating zero and removes the rest of a longer
        // earlier path, which would otherwise remain in the record's bytes. The path must not be
        // longer than 1,023 bytes.
        std::memset(Slot(record, i), 0, 1024);
        std::memcpy(Slot(record, i), path.data(), path.size());
    }
    static std::vector<std::string> Slots(MergePrefsRecord& record)
    {
        std::vector<std::string> slots;
        // Reading stops at the first zero byte, so an unused slot gives an empty string and the
        // result has ten entries however few folders are set.
        for (int i = 0; i < 10; ++i) slots.emplace_back(Slot(record, i));
        return slots;
    }
    // The list ends at the last folder in use, so this can be shorter than the ten entries of
    // Slots.
    static std::vector<std::string> FolderRows(IDialog& d)
    {
        return Rows(d, kSearchFolderListWidgetID, kListRowNameCellWidgetID);
    }

    // Owned by the fixture, so the plain pointer handed to a dialog stays valid for the whole
    // test.
    std::unique_ptr<MergePrefsRecord> fOpener;
};

// ---- Global search folders

TEST_F(PrefsSubDialogsTest, AnEmptySlotBetweenFoldersIsAnEmptyRowAndComesBackEmpty)
{
    // Slots 0 and 2 are filled and slot 1 is left empty. The dialog has to show three rows, the
    // middle one blank, and none for the unused slots after the last folder.
    SetSlot(GetMergePrefs(), 0, "/pictures/a");
    SetSlot(GetMergePrefs(), 2, "/pictures/c");
    const std::vector<std::string> before = Slots(GetMergePrefs());
    GetDialogGlobals().globalSearchPathsSourceRecord = fOpener.get();
    Run(kGlobalSearchPathsDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              EXPECT_EQ(FolderRows(d), (std::vector<std::string>{"/pictures/a", "", "/pictures/c"}));
                                              EXPECT_EQ(SelectedRow(d, kSearchFolderListWidgetID), 0);
                                              EXPECT_TRUE(Enabled(d, kAddSearchFolderWidgetID));
                                              EXPECT_TRUE(Enabled(d, kRemoveSearchFolderWidgetID));
                                              EXPECT_EQ(CheckBox(d, kSearchSubfoldersWidgetID), kCheckBoxOn);
                                              EXPECT_EQ(CheckBox(d, kSearchFurtherOptionWidgetID), kCheckBoxOff);
                                          })
                                          .SetCheckBox(kSearchDocumentFolderWidgetID, 0)
                                          .PressOK());
    // Closing the gap while writing back would move /pictures/c from slot 2 to slot 1 and fail
    // here.
    EXPECT_EQ(Slots(GetMergePrefs()), before);
    EXPECT_EQ(GetMergePrefs().searchIn.documentFolder, 0);
    // The file is compared with the full record, so the folders and the changed check box must
    // both have been written by the time the dialog closes.
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs())) << "saved at once";
    // The test never puts these folders into fOpener itself, so they can only have come from the
    // dialog.
    EXPECT_EQ(Slots(*fOpener), before) << "the opener's record keeps the folders";
    EXPECT_EQ(fOpener->searchIn.documentFolder, 0);
    EXPECT_EQ(GetDialogGlobals().globalSearchPathsSourceRecord, nullptr);
}

TEST_F(PrefsSubDialogsTest, FoldersAreAddedAndRemovedUpToTen)
{
    // Eight folders, /f0 to /f7, leave two free slots: the first addition still allows another,
    // and the second fills the list.
    for (int i = 0; i < 8; ++i) SetSlot(GetMergePrefs(), i, "/f" + std::to_string(i));
    Run(kGlobalSearchPathsDialogRsrc,
        DialogScript()
            .Click(kAddSearchFolderWidgetID)
            .Inspect([](IDialog& d) {
                EXPECT_EQ(FolderRows(d).size(), 9u);
                // Rows count from 0, so the ninth folder is row 8.
                EXPECT_EQ(SelectedRow(d, kSearchFolderListWidgetID), 8) << "the new row is selected";
                EXPECT_TRUE(Enabled(d, kAddSearchFolderWidgetID));
            })
            .Click(kAddSearchFolderWidgetID)
            .Inspect([](IDialog& d) {
                EXPECT_EQ(FolderRows(d).size(), 10u);
                EXPECT_FALSE(Enabled(d, kAddSearchFolderWidgetID)) << "a tenth folder disables adding";
            })
            .ChooseRow(kSearchFolderListWidgetID, 3)
            .Click(kRemoveSearchFolderWidgetID)
            .Inspect([](IDialog& d) {
                // Removing /f3 moves the later folders up by one, which puts /f4 at index 3. The
                // selection keeps its index and so lands on /f4.
                EXPECT_EQ(FolderRows(d)[3], "/f4");
                EXPECT_EQ(SelectedRow(d, kSearchFolderListWidgetID), 3) << "the row at the same index";
                EXPECT_TRUE(Enabled(d, kAddSearchFolderWidgetID));
            })
            .ChooseRow(kSearchFolderListWidgetID, 8)
            .Click(kRemoveSearchFolderWidgetID)
            .Inspect([](IDialog& d) {
                // Row 8, /new/two, was the last of nine. Index 8 no longer exists after the
                // removal, so the selection moves to the new last row, 7.
                EXPECT_EQ(SelectedRow(d, kSearchFolderListWidgetID), 7) << "the removed row was the last";
            })
            .Click(kAddSearchFolderWidgetID)
            .PressOK(),
        [&] {
            // The answers are used in the order they are queued, one for each click on the add
            // button. The third click meets the cancelled chooser and adds nothing.
            UI().ExpectFolderChosen("/new/one");
            UI().ExpectFolderChosen("/new/two");
            UI().ExpectChooserCancelled();
        });
    // Of ten folders, /f3 and /new/two were removed, which leaves eight in their order and the
    // last two slots empty.
    EXPECT_EQ(Slots(GetMergePrefs()),
              (std::vector<std::string>{"/f0", "/f1", "/f2", "/f4", "/f5", "/f6", "/f7", "/new/one", "", ""}));
    // The cancelled chooser counts as well: three clicks opened three choosers.
    ASSERT_EQ(UI().Choosers().size(), 3u);
    EXPECT_EQ(UI().Choosers()[0].title, "Choose a folder to search for pictures");
}

TEST_F(PrefsSubDialogsTest, RemovingTheOnlyFolderEmptiesEverySlotInUse)
{
    SetSlot(GetMergePrefs(), 0, "/only");
    Run(kGlobalSearchPathsDialogRsrc, DialogScript()
                                          .Click(kRemoveSearchFolderWidgetID)
                                          .Inspect([](IDialog& d) {
                                              EXPECT_TRUE(FolderRows(d).empty());
                                              EXPECT_FALSE(Enabled(d, kRemoveSearchFolderWidgetID));
                                          })
                                          .PressOK());
    // The list has no rows left, yet slot 0 must still be cleared. Writing back just the remaining
    // rows would leave /only in place.
    EXPECT_EQ(Slots(GetMergePrefs()), std::vector<std::string>(10));
}

TEST_F(PrefsSubDialogsTest, APathThatDoesNotFitASlotIsRefusedAndOneThatFitsIsKeptWhole)
{
    // 1,021 ASCII bytes and a two-byte character end at 1,023 bytes: it fits. One more byte does not.
    const std::string fits = "/" + std::string(1020, 'p') + "\xC3\xA9";
    // One slash, 1,021 letters and the two-byte character make 1,024 bytes, which leaves no room
    // in the slot for the terminating zero.
    const std::string tooLong = "/" + std::string(1021, 'p') + "\xC3\xA9";
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    // The first click gets the path that is too long and must add no row after the alert. The
    // second click gets the one that fits, which shows that the refusal leaves the dialog usable.
    Run(kGlobalSearchPathsDialogRsrc,
        DialogScript()
            .Click(kAddSearchFolderWidgetID)
            .Inspect([](IDialog& d) { EXPECT_TRUE(FolderRows(d).empty()); })
            .Click(kAddSearchFolderWidgetID)
            .PressOK(),
        [&] {
            // The alert has to be queued between the two paths, because it answers the first one.
            UI().ExpectFolderChosen(tooLong);
            UI().ExpectAlert("longer than 1,023 bytes", 1);
            UI().ExpectFolderChosen(fits);
        });
    // Equality over the full length shows that the two-byte character at the end was not cut in
    // half.
    EXPECT_EQ(Slots(GetMergePrefs())[0], fits);
    // Guards the test's own arithmetic: 1 + 1,020 + 2 bytes is the longest path a slot can hold.
    ASSERT_EQ(fits.size(), 1023u);
}

TEST_F(PrefsSubDialogsTest, CancellingTheGlobalFoldersChangesNothing)
{
    SetSlot(GetMergePrefs(), 0, "/keep");
    // Both records are recorded as bytes, so a change to any of their settings is noticed, and not
    // just one to the folders.
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    const Bytes opener = PrefsBytesOf(*fOpener);
    GetDialogGlobals().globalSearchPathsSourceRecord = fOpener.get();
    // Changes a folder and a check box before cancelling, so there is something to be thrown away.
    Run(kGlobalSearchPathsDialogRsrc,
        DialogScript().Click(kRemoveSearchFolderWidgetID).SetCheckBox(kSearchSubfoldersWidgetID, 0).PressCancel());
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    EXPECT_EQ(PrefsBytesOf(*fOpener), opener);
    // Confirming saves at once; after a cancel there must be no preferences file either.
    EXPECT_FALSE(PrefsFileExists());
}

// ---- Picture search path of the current definition

TEST_F(PrefsSubDialogsTest, ThePictureSearchPathIsWrittenIntoTheDefinitionAndTheOpenersCopy)
{
    RecordDefinition* definition = MakeCurrent("Catalogue");
    ASSERT_NE(definition, nullptr);
    // Written through the pointer before the dialog opens, so these are the values it has to show.
    std::strcpy(definition->searchPath, "/old/pictures");
    definition->pictureSearchOn = 1;
    // An empty definition, separate from the stored one. The path and switches found in it later
    // show that OK updates the opener's copy as well.
    auto opener = std::make_unique<RecordDefinition>();
    GetDialogGlobals().pictureSearchSourceDefinition = opener.get();
    Run(kPictureSearchPathDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              EXPECT_EQ(Text(d, kPictureSearchPathTextWidgetID), "/old/pictures");
                                              EXPECT_EQ(Text(d, kPictureSearchDefinitionTextWidgetID), "Catalogue");
                                              EXPECT_EQ(CheckBox(d, kPictureSearchSubfoldersWidgetID), kCheckBoxOff);
                                          })
                                          .Click(kPictureSearchChangeWidgetID)
                                          .Inspect([](IDialog& d) {
                                              // The chosen folder is shown as soon as the chooser
                                              // closes, while the definition is written by OK.
                                              EXPECT_EQ(Text(d, kPictureSearchPathTextWidgetID), "/new/pictures");
                                          })
                                          .SetCheckBox(kPictureSearchSubfoldersWidgetID, 2)
                                          .PressOK(),
        [&] { UI().ExpectFolderChosen("/new/pictures"); });
    // Looks the definition up again by name, so the checks are made on what is stored now and do
    // not rely on the earlier pointer.
    RecordDefinition* stored = nullptr;
    ASSERT_EQ(FindRecordDefinition(P("Catalogue").data(), &stored, 0), 0);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->searchPath, "/new/pictures");
    EXPECT_EQ(stored->subDirs, 1);
    EXPECT_EQ(stored->pictureSearchOn, 1) << "the editor's switch is kept";
    EXPECT_STREQ(opener->searchPath, "/new/pictures");
    EXPECT_EQ(opener->subDirs, 1);
    EXPECT_EQ(opener->pictureSearchOn, 1);
    // The opener's copy is freed when the test ends, so the dialog globals must not keep pointing
    // at it.
    EXPECT_EQ(GetDialogGlobals().pictureSearchSourceDefinition, nullptr);
    EXPECT_EQ(UI().Choosers().at(0).title, "Choose the folder of the record definition's pictures");
}

TEST_F(PrefsSubDialogsTest, CancellingThePictureSearchPathLeavesTheDefinition)
{
    RecordDefinition* definition = MakeCurrent("Catalogue");
    std::strcpy(definition->searchPath, "/old/pictures");
    auto opener = std::make_unique<RecordDefinition>();
    GetDialogGlobals().pictureSearchSourceDefinition = opener.get();
    // Both the folder and the check box are changed before the cancel; neither the stored
    // definition nor the opener's copy may show any of it.
    Run(kPictureSearchPathDialogRsrc,
        DialogScript().Click(kPictureSearchChangeWidgetID).SetCheckBox(kPictureSearchSubfoldersWidgetID, 2).PressCancel(),
        [&] { UI().ExpectFolderChosen("/new/pictures"); });
    EXPECT_STREQ(definition->searchPath, "/old/pictures");
    EXPECT_EQ(definition->subDirs, 0);
    EXPECT_EQ(opener->searchPath[0], 0);
    // The pointer is dropped after a cancel just as it is after OK.
    EXPECT_EQ(GetDialogGlobals().pictureSearchSourceDefinition, nullptr);
}

// ---- Report export

TEST_F(PrefsSubDialogsTest, TheExportOptionsAreSavedAndTheirBlockGoesToTheOpener)
{
    // The same edits are made in both cases. What differs is the byte that decides whether the
    // field-data match can be chosen.
    struct Case {
        const char* why;
        uint8_t offered;  // byte 20462
        bool matchEnabled;
    };
    for (const Case& c : {Case{"the pricing set-up offers the field-data match", 1, true},
                          Case{"it does not", 0, false}}) {
        SCOPED_TRACE(c.why);
        // The first pass stores its choices in the preferences, so the second needs fresh defaults
        // for the checks on opening to hold again.
        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kPricing);
        // Set after the reset, so that the reset cannot undo it.
        GetMergePrefs().companions.fieldMatchCompanionPresent = c.offered;
        ResetMergePrefsToDefaults(*fOpener, PrefsReset::kAll, ProductMode::kPricing);
        fOpener->dataTagAdornments = 7;  // outside the block: must stay
        GetDialogGlobals().exportPrefsSourceRecord = fOpener.get();
        Run(kExportPrefsDialogRsrc, DialogScript()
                                        .Inspect([&](IDialog& d) {
                                            // The control follows the companion byte in the
                                            // preferences, which the dialog reads when it opens.
                                            EXPECT_EQ(Enabled(d, kExportFieldMatchWidgetID), c.matchEnabled);
                                            EXPECT_EQ(Selected(d, kExportReportSetting1WidgetID), 1);
                                            EXPECT_EQ(Selected(d, kExportSharedValuesWidgetID), 0);
                                            EXPECT_EQ(CheckBox(d, kExportAuxKeysWidgetID), kCheckBoxOn);
                                        })
                                        .ChooseItemAt(kExportReportSetting3WidgetID, 2)
                                        .ChooseItemAt(kExportSharedValuesWidgetID, 1)
                                        .SetCheckBox(kExportLockedLinksWidgetID, 2)
                                        .SetText(kExportSeparatorWidgetID, " / ")
                                        .PressOK());
        // These menus count from 0 and their stored values from 1: item 2 is stored as 3, and
        // shared-values item 1 as 2.
        EXPECT_EQ(GetMergePrefs().reportSettings[2].Get(), 3);
        EXPECT_EQ(GetMergePrefs().sharedFieldValues.Get(), 2);
        EXPECT_EQ(GetMergePrefs().reportValues.includeLockedLinks, 1);
        EXPECT_EQ(PStringOf(GetMergePrefs().reportJoinSeparator), " / ");
        // A separator that is not empty raises this flag along with the text; the run after the
        // loop checks the opposite.
        EXPECT_EQ(GetMergePrefs().reportSeparatorSet, 1);
        EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
        const Bytes global = PrefsBytesOf(GetMergePrefs());
        const Bytes opener = PrefsBytesOf(*fOpener);
        // The file's bytes of the dialog's settings: 20582 to 20861.
        constexpr size_t kExportBytesFirst = 20582, kExportBytesCount = 280;
        // Compares 280 bytes starting at 20582, so the range ends just before 20862. Both
        // snapshots are taken after OK and must agree over the whole of it.
        EXPECT_TRUE(std::equal(global.begin() + kExportBytesFirst,
                               global.begin() + kExportBytesFirst + kExportBytesCount,
                               opener.begin() + kExportBytesFirst));
        // The 7 would be lost if the dialog copied the whole record instead of its own block.
        EXPECT_EQ(fOpener->dataTagAdornments, 7);
    }
    // An empty separator clears its flag.
    Run(kExportPrefsDialogRsrc, DialogScript().SetText(kExportSeparatorWidgetID, "").PressOK());
    // The loop left the flag at 1 with the separator " / ", so a 0 here shows that the empty text
    // cleared it.
    EXPECT_EQ(GetMergePrefs().reportSeparatorSet, 0);
}

// ---- Key-text options

TEST_F(PrefsSubDialogsTest, TheColumnCountRaisesThePanelRefreshOnlyWhenItChanges)
{
    struct Case {
        const char* typed;
        int32_t stored;
        int16_t refresh;
    };
    // The rows depend on their order, since the preferences are not reset between them. The stored
    // count goes 20, 12, 12, 0, then stays 0 for three more inputs and ends at 9999; refresh is 1
    // exactly where the count differs from the row before.
    const Case kCases[] = {
        {"12", 12, 1},       // the published example: 20 changed to 12
        {"12", 12, 0},       // unchanged: the flag is cleared
        {"abc", 0, 1},       // not a number: 0
        {"-5", 0, 0},        // a negative count is no count
        {"99999", 0, 0},     // more columns than the lists offer
        {"1,5", 0, 0},       // separators
        {" 9999 ", 9999, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        // A value that is neither 0 nor 1, so the dialog has to write the flag in both outcomes;
        // leaving it alone would fail.
        GetDialogGlobals().varLinkPanelRefreshFlag = 5;
        Run(kKeyTextPrefsDialogRsrc, DialogScript()
                                         .Inspect([](IDialog& d) { EXPECT_FALSE(Shown(d, kKeyTextHiddenWidgetID)); })
                                         .SetText(kColumnCountWidgetID, c.typed)
                                         .PressOK());
        // Input that gives no usable count is stored as 0 and the dialog still closes with OK,
        // without an alert being expected.
        EXPECT_EQ(GetMergePrefs().linkPanelColumnCount.Get(), c.stored);
        EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, c.refresh);
    }
}

TEST_F(PrefsSubDialogsTest, TheKeyTextOptionsGoToTheOpenerAndThePreferences)
{
    GetDialogGlobals().keyTextPrefsSourceRecord = fOpener.get();
    Run(kKeyTextPrefsDialogRsrc, DialogScript()
                                     .Inspect([](IDialog& d) {
                                         EXPECT_EQ(Text(d, kColumnCountWidgetID), "20");
                                         EXPECT_EQ(Selected(d, kSequencingModeWidgetID), 2);
                                     })
                                     .SetCheckBox(kKeepDigitsWidgetID, 2)
                                     .ChooseItemAt(kKeyPrefixModeWidgetID, 2)
                                     .SetText(kKeyPrefixWidgetID, "A, AB, ABC")
                                     .ChooseItemAt(kPriceTrimModeWidgetID, 3)
                                     .PressOK());
    // The same checks are made on both records, since OK must bring the session's preferences and
    // the opener's record to the same state.
    for (MergePrefsRecord* record : {&GetMergePrefs(), fOpener.get()}) {
        EXPECT_EQ(record->keyKeepDigitsOnly, 1);
        // Stored values are one higher than the menu items: prefix item 2 becomes 3, and trimming
        // item 3 becomes 4.
        EXPECT_EQ(record->keyPrefixMode.Get(), 3);
        EXPECT_EQ(PStringOf(record->keyPrefix), "A, AB, ABC");
        EXPECT_EQ(record->numericKeyTrimming.Get(), 4);
    }
    // Wider than the export options, where one block is copied: here the two records must agree in
    // full afterwards.
    EXPECT_EQ(PrefsBytesOf(*fOpener), PrefsBytesOf(GetMergePrefs())) << "the whole working copy";
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(GetMergePrefs()));
    EXPECT_EQ(GetDialogGlobals().keyTextPrefsSourceRecord, nullptr);
}

// ---- PDF place defaults

TEST_F(PrefsSubDialogsTest, TheTransparentBackgroundIsOfferedOnlyWithACropChoice)
{
    // Kept to show at the end that neither run touches the session's preferences.
    const Bytes global = PrefsBytesOf(GetMergePrefs());
    // Starts with no crop choice but the transparent setting on, so a disabled box cannot be
    // explained by its value being off.
    fOpener->pdfCropOption.Set(0);
    fOpener->pdfTransparentBackground.Set(1);
    GetDialogGlobals().pdfPlaceSourceRecord = fOpener.get();
    // Choosing crop item 3 enables the box, which is then switched off before the choice goes back
    // to 0. The order matters, since the box can be used only while a crop is chosen.
    Run(kPDFPlacePrefsDialogRsrc, DialogScript()
                                      .Inspect([](IDialog& d) {
                                          EXPECT_EQ(Selected(d, kPDFCropWidgetID), 0);
                                          EXPECT_FALSE(Enabled(d, kPDFTransparentBackgroundWidgetID));
                                      })
                                      .ChooseItemAt(kPDFCropWidgetID, 3)
                                      .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kPDFTransparentBackgroundWidgetID)); })
                                      .SetCheckBox(kPDFTransparentBackgroundWidgetID, 0)
                                      .ChooseItemAt(kPDFCropWidgetID, 0)
                                      .PressOK());
    // Unlike the menus stored one higher, the crop choice is stored under the same number as its
    // item, and 0 is a valid value.
    EXPECT_EQ(fOpener->pdfCropOption.Get(), 0);
    // The box was switched off while it was enabled, and that is stored although the crop choice
    // is back at 0 when OK is pressed.
    EXPECT_EQ(fOpener->pdfTransparentBackground.Get(), 0);
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), global) << "the opener saves";
    EXPECT_EQ(GetDialogGlobals().pdfPlaceSourceRecord, nullptr);

    // Without an opener's record nothing is stored anywhere.
    const Bytes opener = PrefsBytesOf(*fOpener);
    // The first run cleared the pointer to the opener's record, so this one has no record to write
    // to and its choice of item 2 is dropped.
    Run(kPDFPlacePrefsDialogRsrc, DialogScript().ChooseItemAt(kPDFCropWidgetID, 2).PressOK());
    EXPECT_EQ(PrefsBytesOf(*fOpener), opener);
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), global);
}

}  // namespace

}  // namespace PrefsSubDialogsTestFile
