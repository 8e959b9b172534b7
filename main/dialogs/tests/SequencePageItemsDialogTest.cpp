// The sequence page items dialog and its grid size dialog driven as a user drives them: the fields filled from
// the preferences and taken back on OK, the scope that follows the selection and names the current page, the
// mode that forces the filter option, the checks of the typed numbers, and the grid size that reaches the
// preferences only with the sequence dialog's OK.
#include "main/dialogs/SequencePageItemsDialog.h"

#include "host/doc/IDocument.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/ISession.h"
#include "host/testing/DocumentBuilder.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"

namespace SequencePageItemsDialogTestFile {

namespace {

// The fixture's flag takes the place of the variable that the dialog's opener would supply. The
// tests read from it how the sequence dialog ended: 1 after OK, still 0 after Cancel.
class SequencePageItemsDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // set-up would go on with a fixture that is half built.
        if (HasFatalFailure()) return;
        // The globals hold a pointer to a member of this object. GoogleTest makes a new fixture
        // object for each test, so the pointer has to be set each time.
        GetDialogGlobals().sequenceOpenerFlag = &fOpenerFlag;
    }

    // Gives the resource ID of the order picture now on show. A missing widget gives -1, so the
    // comparison in the test fails instead of a null view being used.
    static int32_t Picture(IDialog& d)
    {
        IControlView* picture = FindPanelWidgetByID(PanelOf(d), kSequenceOrderPictureWidgetID);
        return picture ? picture->GetRsrcID() : -1;
    }
    // Replaces the selection with the given items, and an empty list clears it. The assertion
    // leaves only this helper, so a test goes on after a failure here.
    static void Select(std::initializer_list<UIDRef> items)
    {
        InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
        ASSERT_TRUE(selection);
        UIDList list;
        for (const UIDRef& item : items) {
            // The list takes its database from the first item, so the items of one call have to
            // come from the same document.
            if (list.IsEmpty()) list = UIDList(item.GetDataBase());
            list.Append(item);
        }
        if (list.IsEmpty())
            selection->DeselectAll();
        else
            selection->SelectItems(list);
    }
    // Only the page's UID is handed on. An empty UIDRef can therefore be passed to leave the
    // document without a valid shown page.
    static void ShowPage(const DocumentBuilder& b, const UIDRef& page)
    {
        InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
        ASSERT_TRUE(document);
        document->SetShownPage(page.GetUID());
    }

    int16_t fOpenerFlag = 0;
};

TEST_F(SequencePageItemsDialogTest, TheFieldsShowThePreferencesAndOKTakesThemBack)
{
    // This is a reference to the live record, not a copy: the values set here fill the fields when
    // the dialog opens, and the same variable shows after Run what OK wrote back.
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.sequenceModes.order.Set(3);
    prefs.sequenceModes.itemFilter.Set(2);
    prefs.sequenceModes.scope.Set(3);
    prefs.sequence.keepGroupsWhole = 0;
    prefs.sequenceNumbers.first.Set(10);
    prefs.sequenceNumbers.increment.Set(-2);
    prefs.sequence.proofEachItem = 1;
    prefs.sequence.restartEachPage = 0;
    Run(kSequencePageItemsDialogRsrc,
        DialogScript()
            .Inspect([](IDialog& d) {
                // Orders, modes and scopes are stored from 1 but listed from 0, so the stored
                // order 3 is position 2 and the stored mode 2 is position 1.
                EXPECT_EQ(Selected(d, kSequenceOrderWidgetID), 2);
                // Both pictures checked in this test fit 20601 plus the position of the order:
                // position 2 gives 20603, position 7 gives 20608.
                EXPECT_EQ(Picture(d), 20603);
                EXPECT_EQ(Selected(d, kSequenceModeWidgetID), 1);
                EXPECT_EQ(CheckBox(d, kSequenceFilterWidgetID), 0);
                EXPECT_TRUE(Enabled(d, kSequenceFilterWidgetID));
                EXPECT_EQ(Text(d, kSequenceStartWidgetID), "10");
                EXPECT_EQ(Text(d, kSequenceIncrementWidgetID), "-2");
                // A set check box reads 2, not 1, while the record holds 1: the stored 1 shows as
                // 2 here, and the 2 that the script sets for the restart box comes back as 1.
                EXPECT_EQ(CheckBox(d, kSequenceProofWidgetID), 2);
                EXPECT_EQ(CheckBox(d, kSequenceRestartWidgetID), 0);
                // Nothing is selected (and no document is open): the current page, whatever was stored.
                EXPECT_EQ(Items(d, kSequenceScopeWidgetID),
                          (std::vector<std::string>{"Selected items", "Current page ()", "Entire document"}));
                // The stored scope 3 would be position 2. Position 1 shows that the missing
                // selection outweighs the preference.
                EXPECT_EQ(Selected(d, kSequenceScopeWidgetID), 1);
                EXPECT_FALSE(ItemEnabled(d, kSequenceScopeWidgetID, 0));
            })
            .ChooseItemAt(kSequenceOrderWidgetID, 7)
            .Inspect([](IDialog& d) { EXPECT_EQ(Picture(d), 20608); })
            .ChooseItemAt(kSequenceScopeWidgetID, 2)
            .SetText(kSequenceStartWidgetID, " +25 ")
            .SetText(kSequenceIncrementWidgetID, "-2147483648")
            .SetCheckBox(kSequenceProofWidgetID, 0)
            .SetCheckBox(kSequenceRestartWidgetID, 2)
            .PressOK());
    // Position 7 in the list is stored as 8.
    EXPECT_EQ(prefs.sequenceModes.order.Get(), 8);
    EXPECT_EQ(prefs.sequenceModes.itemFilter.Get(), 2);
    EXPECT_EQ(prefs.sequenceModes.scope.Get(), 3) << "chosen last";
    EXPECT_EQ(prefs.sequence.keepGroupsWhole, 0);
    // Blanks around the number and a leading plus sign are accepted, so " +25 " gives 25.
    EXPECT_EQ(prefs.sequenceNumbers.first.Get(), 25);
    // The lowest number that is accepted; one less is among the refused texts further down.
    EXPECT_EQ(prefs.sequenceNumbers.increment.Get(), INT32_MIN);
    EXPECT_EQ(prefs.sequence.proofEachItem, 0);
    EXPECT_EQ(prefs.sequence.restartEachPage, 1);
    // The grid size dialog was not opened, so OK has to leave its value as it was.
    EXPECT_EQ(prefs.sequenceNumbers.gridSize.Get(), 72);
    // Compares the whole saved file with the record in memory, which also catches a field that OK
    // changed but did not save.
    EXPECT_EQ(ReadPrefsFile(), PrefsBytesOf(prefs)) << "saved";
    EXPECT_EQ(fOpenerFlag, 1);
    EXPECT_FALSE(GetDialogGlobals().sequenceCancelled);
    EXPECT_EQ(GetDialogGlobals().sequenceWorkingPrefs, nullptr);
}

// Compares the bytes of the whole record, so a change to a field that the script never touches
// would show as well.
TEST_F(SequencePageItemsDialogTest, CancelLeavesThePreferencesAlone)
{
    const Bytes before = PrefsBytesOf(GetMergePrefs());
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .ChooseItemAt(kSequenceOrderWidgetID, 4)
                                          .ChooseItemAt(kSequenceModeWidgetID, 3)
                                          .SetText(kSequenceStartWidgetID, "7")
                                          .PressCancel());
    EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    EXPECT_FALSE(PrefsFileExists());
    EXPECT_TRUE(GetDialogGlobals().sequenceCancelled);
    EXPECT_EQ(fOpenerFlag, 0);
}

TEST_F(SequencePageItemsDialogTest, TheFourthModeForcesTheFilterOption)
{
    // Cleared first, so that the set check box below can only come from the mode and not from the
    // preferences.
    GetMergePrefs().sequence.keepGroupsWhole = 0;
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .ChooseItemAt(kSequenceModeWidgetID, 3)
                                          .Inspect([](IDialog& d) {
                                              // Position 3 is the fourth mode: the box is set and
                                              // locked in one step.
                                              EXPECT_EQ(CheckBox(d, kSequenceFilterWidgetID), 2);
                                              EXPECT_FALSE(Enabled(d, kSequenceFilterWidgetID));
                                          })
                                          .ChooseItemAt(kSequenceModeWidgetID, 2)
                                          .Inspect([](IDialog& d) {
                                              // Leaving the fourth mode only unlocks the box. The
                                              // earlier value 0 does not come back.
                                              EXPECT_EQ(CheckBox(d, kSequenceFilterWidgetID), 2) << "value kept";
                                              EXPECT_TRUE(Enabled(d, kSequenceFilterWidgetID));
                                          })
                                          .ChooseItemAt(kSequenceModeWidgetID, 3)
                                          .PressOK());
    EXPECT_EQ(GetMergePrefs().sequenceModes.itemFilter.Get(), 4);
    // The forced value is stored like one the user had set, and replaces the 0 from the start of
    // the test.
    EXPECT_EQ(GetMergePrefs().sequence.keepGroupsWhole, 1);
}

TEST_F(SequencePageItemsDialogTest, TheScopeFollowsTheSelectionAndNamesTheCurrentPage)
{
    DocumentBuilder b(DocumentSetup{.pageCount = 3});
    ASSERT_TRUE(b.IsValid());
    // Pages are counted from 0 here, so the frame lies on the second page.
    const UIDRef frame = b.Frame(b.Page(1), PMRect{10, 10, 100, 100});

    // The third page is shown; nothing is selected.
    ShowPage(b, b.Page(2));
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              // The label counts pages from 1: index 2 is shown as
                                              // "3".
                                              EXPECT_EQ(Items(d, kSequenceScopeWidgetID)[1], "Current page (3)");
                                              EXPECT_EQ(Selected(d, kSequenceScopeWidgetID), 1);
                                              EXPECT_FALSE(ItemEnabled(d, kSequenceScopeWidgetID, 0));
                                          })
                                          .PressCancel());

    // A master page is shown: its master spread's name.
    ShowPage(b, b.MasterPage(0, 0));
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              EXPECT_EQ(Items(d, kSequenceScopeWidgetID)[1], "Current page (A-Master)");
                                          })
                                          .PressCancel());

    // With a selection the first entry is offered and chosen; the entire document stays only when it is chosen
    // after the last change of order or mode.
    Select({frame});
    ShowPage(b, UIDRef());
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) {
                                              // With no valid shown page the label names page 1,
                                              // although the selected frame lies on the second
                                              // page.
                                              EXPECT_EQ(Items(d, kSequenceScopeWidgetID)[1], "Current page (1)");
                                              EXPECT_EQ(Selected(d, kSequenceScopeWidgetID), 0);
                                              EXPECT_TRUE(ItemEnabled(d, kSequenceScopeWidgetID, 0));
                                          })
                                          .ChooseItemAt(kSequenceScopeWidgetID, 2)
                                          .ChooseItemAt(kSequenceOrderWidgetID, 1)
                                          .Inspect([](IDialog& d) { EXPECT_EQ(Selected(d, kSequenceScopeWidgetID), 0); })
                                          .PressOK());
    // The change of order came after the choice of "Entire document" and put the scope back to the
    // selection, position 0, which is stored as 1.
    EXPECT_EQ(GetMergePrefs().sequenceModes.scope.Get(), 1);
    // The same steps without a selection: the change of mode now puts the scope back to the
    // current page, which is stored as 2.
    Select({});
    Run(kSequencePageItemsDialogRsrc, DialogScript()
                                          .ChooseItemAt(kSequenceScopeWidgetID, 2)
                                          .ChooseItemAt(kSequenceModeWidgetID, 1)
                                          .Inspect([](IDialog& d) { EXPECT_EQ(Selected(d, kSequenceScopeWidgetID), 1); })
                                          .PressOK());
    EXPECT_EQ(GetMergePrefs().sequenceModes.scope.Get(), 2);
}

TEST_F(SequencePageItemsDialogTest, NumbersThatAreNotWholeNumbersAreRefused)
{
    // Each case spoils one field and leaves the other with its stored number, so the focus shows
    // which field was refused.
    struct Case {
        WidgetID field;
        const char* text;
    };
    // Besides plain text, the cases hold a thousands separator, a fraction, a double sign, an
    // empty field, and the numbers one step beyond either end of the 32-bit range.
    const Case cases[] = {
        {kSequenceStartWidgetID, "abc"},        {kSequenceStartWidgetID, "1,000"},
        {kSequenceStartWidgetID, "2147483648"}, {kSequenceStartWidgetID, ""},
        {kSequenceIncrementWidgetID, "1.5"},    {kSequenceIncrementWidgetID, "--1"},
        {kSequenceIncrementWidgetID, "-2147483649"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes before = PrefsBytesOf(GetMergePrefs());
        const WidgetID field = c.field;
        // The refused OK keeps the dialog open with the focus in the faulty field, so the script
        // needs the Cancel to end it. The last argument announces the one alert that is expected.
        Run(kSequencePageItemsDialogRsrc,
            DialogScript()
                .SetText(c.field, c.text)
                .PressOK()
                .Inspect([field](IDialog& d) { EXPECT_EQ(d.GetFocus(), field); })
                .PressCancel(),
            [&] { UI().ExpectAlert("Enter a whole number from -2147483648 to 2147483647.", 1); });
        EXPECT_EQ(PrefsBytesOf(GetMergePrefs()), before);
    }
}

TEST_F(SequencePageItemsDialogTest, TheGridSizeReachesThePreferencesOnlyWithTheSequenceDialogsOK)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // Applied in the grid size dialog, then the sequence dialog is cancelled: nothing stays.
    Run(kSequencePageItemsDialogRsrc, DialogScript().Click(kSequenceGridSizeButtonWidgetID).PressCancel(), [&] {
        UI().ExpectDialog(kSequenceGridSizeDialogRsrc,
                          DialogScript()
                              .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kSequenceGridSizeWidgetID), "72"); })
                              .SetText(kSequenceGridSizeWidgetID, "36")
                              .PressOK());
    });
    // The 36 was confirmed in the inner dialog only, and the outer Cancel dropped it.
    EXPECT_EQ(prefs.sequenceNumbers.gridSize.Get(), 72);
    EXPECT_TRUE(GetDialogGlobals().sequenceCancelled);
    EXPECT_EQ(fOpenerFlag, 0);

    // Applied, then the sequence dialog is confirmed; text that is no number counts as 0.
    for (const auto& row : {std::pair<const char*, int32_t>{"36", 36}, {"wide", 0}}) {
        const char* typed = row.first;
        const int32_t stored = row.second;
        // Put back in each round, because the 1 left by the round before would hide an OK that no
        // longer sets it.
        fOpenerFlag = 0;
        Run(kSequencePageItemsDialogRsrc, DialogScript().Click(kSequenceGridSizeButtonWidgetID).PressOK(), [&] {
            UI().ExpectDialog(kSequenceGridSizeDialogRsrc,
                              DialogScript().SetText(kSequenceGridSizeWidgetID, typed).PressOK());
        });
        EXPECT_EQ(prefs.sequenceNumbers.gridSize.Get(), stored) << typed;
        EXPECT_EQ(fOpenerFlag, 1);
        EXPECT_EQ(GetDialogGlobals().gridSizeChanged, 1);
    }

    // The default button shows 72 with the whole text selected; cancelling keeps the stored size.
    prefs.sequenceNumbers.gridSize.Set(50);
    // The stored 50 differs from the default 72 and from the typed 10, so the value at the end
    // tells which of the three was kept.
    Run(kSequencePageItemsDialogRsrc, DialogScript().Click(kSequenceGridSizeButtonWidgetID).PressOK(), [&] {
        UI().ExpectDialog(kSequenceGridSizeDialogRsrc,
                          DialogScript()
                              .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kSequenceGridSizeWidgetID), "50"); })
                              .SetText(kSequenceGridSizeWidgetID, "10")
                              .Click(kSequenceGridSizeDefaultWidgetID)
                              .Inspect([](IDialog& d) {
                                  EXPECT_EQ(Text(d, kSequenceGridSizeWidgetID), "72");
                                  // Both start at -1, which is no valid position, so a call that
                                  // fills in nothing cannot pass the checks.
                                  int32_t start = -1, end = -1;
                                  GetWidgetTextSelection(PanelOf(d), kSequenceGridSizeWidgetID, start, end);
                                  EXPECT_EQ(start, 0);
                                  // From 0 to 2 covers both characters of "72".
                                  EXPECT_EQ(end, 2);
                              })
                              .PressCancel());
    });
    // The outer OK does not bring in what the inner Cancel dropped: neither 10 nor 72 arrives.
    EXPECT_EQ(prefs.sequenceNumbers.gridSize.Get(), 50);
    EXPECT_TRUE(GetDialogGlobals().gridSizeCancelled);
}

}  // namespace

}  // namespace SequencePageItemsDialogTestFile
