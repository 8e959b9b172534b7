// The symbol create and edit dialog driven as a user drives it, through the menu actions and the module service:
// what it shows, how its controls depend on each other, what OK refuses, what it places and stores, and the
// menu actions' states and alerts.
#include "matrixcodes/TNDRMainTBDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/foundation/WidgetAccessors.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialog.h"
#include "host/testing/ScratchFolder.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITableModel.h"
#include "host/ui/IWindow.h"
#include "matrixcodes/SymbolEncoding.h"
#include "matrixcodes/SymbolFontText.h"
#include "matrixcodes/SymbolFrameData.h"
#include "matrixcodes/SymbolPrefs.h"
#include "matrixcodes/TNDRActionComponent.h"
#include "matrixcodes/tests/SymbolTestParams.h"
#include "matrixcodes/tests/TindrelDocumentFixture.h"

namespace SymbolDialogTestFile {

namespace {

// A test queues its dialog script and alert answers with UI() first, then performs the menu action
// or sends the service call that meets them, and at last asks ExpectAllAnswered whether they were
// used up. Checks of the open dialog therefore sit inside Inspect steps; checks of the frame, the
// preferences and the undo names follow after the action has returned.
class SymbolDialogTest : public TindrelDocumentFixture {
protected:
    // This is a reference to the live record, not a copy: tests write the next symbol's defaults
    // through it before a dialog opens and read back what OK left. A test that needs the earlier
    // state must copy the bytes first.
    static SymbolPrefsRecord& Prefs() { return GetTindrelState().Prefs(); }
    // The caller does not own the returned pointer. The tests call Selection() anew in each
    // statement instead of keeping it.
    ISelectionManager* Selection() const
    {
        InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
        return selection.get();
    }
    // The path has to match the place where the preferences are written, because the create test
    // reads the stored file back from here.
    std::filesystem::path PrefsPath() const { return RoamingFolder() / "Talvern" / "Config" / "QVR Tindrel Module.prf"; }

    // The result is false both when there is no action manager and when PerformAction itself
    // returns false.
    static bool Perform(ActionID action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        return actions && actions->PerformAction(action);
    }
    // Without an action manager the answer is a default state that carries only the action's ID,
    // so a check of the name or the enabled flag fails as an ordinary expectation.
    static ActionState State(ActionID action)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        if (actions) return actions->GetActionState(action);
        ActionState none;
        none.actionID = action;
        return none;
    }
    // Runs the create or edit action with the script acting in the dialog.
    void RunDialog(DialogScript script)
    {
        // The script is registered before the action is performed, since the dialog opens and is
        // answered inside Perform.
        UI().ExpectDialog(kTNDRMainDialogRsrc, std::move(script));
        // A failed ASSERT leaves only this helper, not the test that called it; the calling test
        // goes on with its next statement.
        ASSERT_TRUE(Perform(kTNDRAssignActionID));
        UI().ExpectAllAnswered();
    }

    static std::string Text(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        return text.GetUTF8String();
    }
    static int32_t Item(IDialog& dialog, WidgetID widget) { return GetSelectedListIndex(dialog.GetDialogPanel(), widget); }
    // A dialog without a window interface gives an empty title, which makes the comparison fail
    // instead of dereferencing null.
    static std::string Title(IDialog& dialog)
    {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        return window ? window->GetTitle().GetUTF8String() : std::string();
    }

    // The font text the frame must hold for the data with the options.
    static std::string ExpectedText(const std::string& data, SymbolParamsRecord options)
    {
        // The expected text is built from the data and options with BuildSymbol and
        // SymbolTextForFrame. A comparison with it shows that the right data and options reached
        // the frame; it does not prove the encoding itself.
        const SymbolBuild build = BuildSymbol(data, options);
        // EXPECT is used here because the ASSERT macros can only stand in functions that return
        // void.
        EXPECT_FALSE(build.failed) << build.text;
        return SymbolTextForFrame(build.text);
    }

};

// The whole path of a new symbol: a frame without a record, the dialog with factory options,
// changed choices, OK, and then every place that must have changed, which are the undo list, the
// frame's record, its text, the defaults in memory, the file and the menu.
TEST_F(SymbolDialogTest, CreatePlacesTheSymbolAndItsOptionsBecomeTheDefaults)
{
    // OK places nothing without the symbol font, as MissingSymbolFontKeepsTheDialogOpen shows, so
    // the test stops here if the font is not available.
    ASSERT_TRUE(SymbolFontShipped());
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "old text");
    Selection()->SelectItems(UIDList(frame));
    // One action serves both creating and editing. Its name follows from whether the selected
    // frame has a symbol record, and it is read again after OK.
    EXPECT_EQ(State(kTNDRAssignActionID).name.GetUTF8String(), "Create Symbol...");
    EXPECT_TRUE(State(kTNDRAssignActionID).enabled);
    EXPECT_FALSE(State(kTNDRRemoveActionID).enabled) << "the frame carries no symbol yet";

    RunDialog(DialogScript()
                  .Inspect([&](IDialog& d) {
                      EXPECT_EQ(Title(d), "Create Symbol");
                      // The popup's items follow the symbologies: 0 is QR Code, 1 Data Matrix and
                      // 2 PDF417. Size mode 5 and alignment 4 below are the factory options that
                      // the Reset button also returns to.
                      EXPECT_EQ(Item(d, kTNDRSymbologyWidgetID), 0);
                      EXPECT_EQ(Item(d, kTNDRSizeModeWidgetID), 5);
                      EXPECT_EQ(Item(d, kTNDRAlignmentWidgetID), 4);
                      EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), "");
                      EXPECT_EQ(Text(d, kTNDRInfoTextWidgetID),
                                "QR Code: automatic mode, automatic error correction, automatic version.");
                      // Only the controls of the chosen symbology can be used, so with QR Code its
                      // version popup is enabled while the Data Matrix and PDF417 controls are
                      // not.
                      EXPECT_EQ(IsWidgetEnabled(d.GetDialogPanel(), kTNDRQRVersionWidgetID), 1);
                      EXPECT_EQ(IsWidgetEnabled(d.GetDialogPanel(), kTNDRDMSizeWidgetID), 0);
                      EXPECT_EQ(IsWidgetEnabled(d.GetDialogPanel(), kTNDRPDFRowsWidgetID), 0);
                  })
                  .SetText(kTNDRDataTextWidgetID, "TINDREL 2D")
                  .ChooseItemAt(kTNDRSizeModeWidgetID, kSizeScaleToFrame)
                  .ChooseItemAt(kTNDRQRCorrectionWidgetID, 4)
                  .ChooseItemAt(kTNDRQRVersionWidgetID, 2)
                  .Inspect([&](IDialog& d) {
                      // The text is read before OK, so it has to follow each choice at once:
                      // correction item 4 reads as H and version item 2 as version 2.
                      EXPECT_EQ(Text(d, kTNDRInfoTextWidgetID),
                                "QR Code: automatic mode, error correction H, version 2.");
                  })
                  .PressOK());

    // One undoable step, named by the dialog's title.
    ASSERT_FALSE(Processor()->GetUndoNames().empty());
    // The undo name is compared with the title's key, not with the translated "Create Symbol" seen
    // in the window.
    EXPECT_EQ(Processor()->GetUndoNames().back().GetUTF8String(), kTNDRMainDialogCreateTitleKey);
    SymbolParamsRecord stored;
    ASSERT_EQ(ReadSymbolParams(frame, &stored, nullptr), 0);
    EXPECT_EQ(std::string(SymbolTextField(stored.data)), "TINDREL 2D");
    EXPECT_EQ(stored.qrCorrection, 4);
    EXPECT_EQ(stored.qrVersion, 2u);
    const std::string placed = GetFrameStoryText(frame);
    // The options read back from the frame feed the expected text, so the record and the placed
    // symbol have to agree with each other.
    EXPECT_EQ(placed, ExpectedText("TINDREL 2D", stored));
    // Seven lines with six line breaks also mean that no break follows the last line.
    EXPECT_EQ(std::count(placed.begin(), placed.end(), '\n'), 6) << "version 2: 25 rows in 7 lines";
    // The options are the next symbol's defaults, in the record and in its file.
    const SymbolParamsRecord defaults = Prefs().GetSymbolParams();
    EXPECT_EQ(defaults.qrCorrection, 4);
    EXPECT_EQ(defaults.qrVersion, 2u);
    const std::string file = ReadWholeFile(PrefsPath());
    // The file is the bare record with nothing before or after it, so a change to the record's
    // layout changes the file as well.
    ASSERT_EQ(file.size(), kSymbolPrefsRecordSize);
    EXPECT_EQ(std::memcmp(file.data(), &Prefs(), kSymbolPrefsRecordSize), 0);

    EXPECT_EQ(State(kTNDRAssignActionID).name.GetUTF8String(), "Edit Symbol...");
    EXPECT_TRUE(State(kTNDRRemoveActionID).enabled);
}

// The record is written straight to the frame, so the dialog must take its values from there and
// not from the defaults. The script then changes data and symbology, which gives Cancel something
// to throw away.
TEST_F(SymbolDialogTest, EditOpensWithTheStoredOptionsAndCancelChangesNothing)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    SymbolParamsRecord record = TestSymbolParams(kSymbologyDataMatrix, "Holt, 12 Mill Lane");
    record.dmEncoding = kDMEncodingC40;
    record.dmSize = 12;
    record.sizeMode = kSizeExplicit;
    // Eleven whole units and a half make 11.5 points, a size that would show if the fraction were
    // lost on the way to the field.
    record.pointSize = 11 * kFixedOne + kFixedOne / 2;
    record.lineEndMode = 2;
    ASSERT_EQ(WriteSymbolParams(frame, record), 0);
    Selection()->SelectItems(UIDList(frame));
    // The bytes are copied before the dialog opens, because Prefs() refers to the live record and
    // would later only be compared with itself.
    const std::string prefsBefore(reinterpret_cast<const char*>(&Prefs()), kSymbolPrefsRecordSize);

    RunDialog(DialogScript()
                  .Inspect([&](IDialog& d) {
                      IPanelControlData* panel = d.GetDialogPanel();
                      EXPECT_EQ(Title(d), "Edit Symbol");
                      EXPECT_EQ(Item(d, kTNDRSymbologyWidgetID), 1);
                      EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), "Holt, 12 Mill Lane");
                      // The items are the stored values: kDMEncodingC40 is item 2, and
                      // kSizeExplicit below is item 6.
                      EXPECT_EQ(Item(d, kTNDRDMEncodingWidgetID), 2);
                      EXPECT_EQ(Item(d, kTNDRDMSizeWidgetID), 12);
                      EXPECT_EQ(Item(d, kTNDRSizeModeWidgetID), 6);
                      EXPECT_EQ(Item(d, kTNDRLineEndWidgetID), 2);
                      // The raw fixed-point values are compared, so rounding in the field would
                      // fail here.
                      EXPECT_EQ(GetWidgetFixedValue(panel, kTNDRPointSizeWidgetID), record.pointSize);
                      EXPECT_EQ(IsWidgetEnabled(panel, kTNDRDMSizeWidgetID), 1);
                      EXPECT_EQ(IsWidgetEnabled(panel, kTNDRQRModeWidgetID), 0);
                      EXPECT_EQ(IsWidgetEnabled(panel, kTNDRPDFCompactionWidgetID), 0);
                      EXPECT_EQ(Text(d, kTNDRInfoTextWidgetID), "Data Matrix: C40 encodation, size number 12.");
                  })
                  .SetText(kTNDRDataTextWidgetID, "changed")
                  .ChooseItemAt(kTNDRSymbologyWidgetID, 2)
                  .Inspect([&](IDialog& d) {
                      // Choosing another symbology in the open dialog swaps the enabled group of
                      // controls, without closing and reopening it.
                      EXPECT_EQ(IsWidgetEnabled(d.GetDialogPanel(), kTNDRPDFCompactionWidgetID), 1);
                      EXPECT_EQ(IsWidgetEnabled(d.GetDialogPanel(), kTNDRDMSizeWidgetID), 0);
                  })
                  .PressCancel());

    SymbolParamsRecord stored;
    ASSERT_EQ(ReadSymbolParams(frame, &stored, nullptr), 0);
    EXPECT_EQ(std::string(SymbolTextField(stored.data)), "Holt, 12 Mill Lane");
    EXPECT_EQ(stored.symbology, kSymbologyDataMatrix);
    // WriteSymbolParams stores only the record, so the frame still has the text it was made with,
    // and Cancel must not have replaced it.
    EXPECT_EQ(GetFrameStoryText(frame), "placeholder");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Prefs()), kSymbolPrefsRecordSize), prefsBefore);
}

// Each case gives OK data that it must refuse with its own alert, while the frame and the defaults
// stay as they were. The end of the test takes the longest data that is still accepted.
TEST_F(SymbolDialogTest, OKRefusesWhatCannotBecomeASymbol)
{
    ASSERT_TRUE(SymbolFontShipped());
    struct Case {
        const char* why;
        std::string data;
        int32_t qrVersion;  // forced in the dialog, 0 automatic
        const char* alert;
    };
    std::string twoByte;
    // 2,049 characters of two bytes each make 4,098 bytes. The count of characters lies well under
    // the limit, so the case passes only if bytes are counted.
    for (int i = 0; i < 2049; ++i) twoByte += "\xC3\xA9";
    // The data field holds 4,095 bytes and the terminating zero, so 4,096 is the first length
    // refused for size. In the last case a version 1 QR Code holds at most 25 letters even at its
    // lowest error correction, so 26 fit no symbol, although the field could store them.
    const Case kCases[] = {
        {"no data", "", 0, "Type the data of the symbol."},
        {"4,098 bytes of two-byte characters", twoByte, 0, "The data is too long"},
        {"4,096 bytes, which the data field cannot hold with its end", std::string(4096, 'x'), 0, "The data is too long"},
        {"more than the forced version holds", std::string(26, 'A'), 1, "No symbol can be made of the data"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case starts from fresh state, so that options from one round cannot appear in the
        // next one's dialog or in the check of the defaults.
        GetTindrelState().Reset();
        DocumentBuilder b;
        const UIDRef frame = TextFrame(b, "kept");
        Selection()->SelectItems(UIDList(frame));
        // RunDialog is not used here because the alert has to be queued as well before the action
        // is performed.
        UI().ExpectDialog(kTNDRMainDialogRsrc,
                          DialogScript()
                              .SetText(kTNDRDataTextWidgetID, c.data)
                              .ChooseItemAt(kTNDRQRVersionWidgetID, c.qrVersion)
                              .ChooseItemAt(kTNDRQRCorrectionWidgetID, 1)
                              .ChooseItemAt(kTNDRQRModeWidgetID, 2)
                              .PressOK()
                              .Inspect([&](IDialog& d) {
                                  // This step runs after OK and needs the dialog still open; the
                                  // focus is back in the data field so that the user can correct
                                  // the text. PressCancel then ends the dialog.
                                  EXPECT_TRUE(d.IsOpen()) << "the dialog stays open";
                                  EXPECT_EQ(d.GetFocus(), kTNDRDataTextWidgetID);
                              })
                              .PressCancel());
        UI().ExpectAlert(c.alert, 1);
        ASSERT_TRUE(Perform(kTNDRAssignActionID));
        UI().ExpectAllAnswered();
        EXPECT_FALSE(HasSymbolParams(frame));
        EXPECT_EQ(GetFrameStoryText(frame), "kept");
        // The last case is the one that chooses version 1, so it is there that this check would
        // notice options kept in spite of the refusal.
        EXPECT_EQ(Prefs().GetSymbolParams().qrVersion, 0u) << "nothing is kept for the next symbol";
    }
    // 4,095 bytes fit: the symbol is placed with all of them.
    GetTindrelState().Reset();
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    Selection()->SelectItems(UIDList(frame));
    // Digits are used because the limit of the field and that of the symbol differ: the largest QR
    // Code holds 7,089 digits at its lowest correction, but only 2,953 bytes in byte mode. 4,095
    // digits therefore fit in numeric mode, which is item 3.
    const std::string longest(4095, '7');
    RunDialog(DialogScript()
                  .SetText(kTNDRDataTextWidgetID, longest)
                  .ChooseItemAt(kTNDRSizeModeWidgetID, kSizeScaleToFrame)
                  .ChooseItemAt(kTNDRQRModeWidgetID, 3)
                  .ChooseItemAt(kTNDRQRCorrectionWidgetID, 1)
                  .PressOK());
    SymbolParamsRecord stored;
    ASSERT_EQ(ReadSymbolParams(frame, &stored, nullptr), 0);
    EXPECT_EQ(std::string(SymbolTextField(stored.data)), longest);
}

TEST_F(SymbolDialogTest, MissingSymbolFontKeepsTheDialogOpen)
{
    // A machine without either symbol family, whatever this one has installed; the font that ships with the
    // plug-in is handed to the composer as the plug-in does, and is withheld all the same.
    struct NoSymbolFont {
        // The destructor empties the list again even when an ASSERT leaves the test early;
        // otherwise the shared composer would go on withholding the fonts from later tests.
        NoSymbolFont() { ComposerFonts::Shared().SetWithheldFamilies({kSymbolFontFamily, kSymbolFontFallbackFamily}); }
        ~NoSymbolFont() { ComposerFonts::Shared().SetWithheldFamilies({}); }
    } noSymbolFont;
    // The result is ignored, since the call is made only to hand the font over before the check
    // that it stays withheld.
    SymbolFontShipped();
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "kept");
    int16_t fontState = 0;
    CheckSymbolFont(b.Document(), &fontState, nullptr);
    // The test goes on only when the font really counts as missing; otherwise the alert expected
    // below would say nothing about this case.
    ASSERT_EQ(fontState, -1);
    Selection()->SelectItems(UIDList(frame));
    UI().ExpectDialog(kTNDRMainDialogRsrc, DialogScript()
                                               .SetText(kTNDRDataTextWidgetID, "ABC")
                                               .PressOK()
                                               .Inspect([&](IDialog& d) { EXPECT_TRUE(d.IsOpen()); })
                                               .PressCancel());
    UI().ExpectAlert("QVRTindrel-Regular is not installed", 1);
    ASSERT_TRUE(Perform(kTNDRAssignActionID));
    UI().ExpectAllAnswered();
    EXPECT_FALSE(HasSymbolParams(frame));
    EXPECT_EQ(GetFrameStoryText(frame), "kept");
}

// One dialog session is driven through all the dependencies, so each step starts from what the
// earlier ones left, and the checks after Reset rely on choices made further up.
TEST_F(SymbolDialogTest, ControlsFollowEachOther)
{
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b, "fourteen points");
    const UIDRef story = GetFrameStory(frame);
    // The text is 15 characters long, so the whole story gets 14.5 points and no other size
    // remains that could be read from it.
    ASSERT_EQ(SetTextPointSize(story, 0, 15, 14.5), 0);
    SymbolParamsRecord defaults = Prefs().GetSymbolParams();
    // The three sources of the point size differ on purpose: 9 points in the options, 14.5 in the
    // frame and 8 for the fixed mode, so the number in the field tells which one was used. The
    // other values differ from the factory ones to give Reset something to change.
    defaults.pointSize = 9 * kFixedOne;
    defaults.qrEncoding = 3;
    defaults.qrCorrection = 2;
    defaults.qrVersion = 9;
    defaults.dmSize = 7;
    defaults.alignment = 8;
    defaults.lineEndMode = 3;
    defaults.sizeMode = kSizeFixed8pt;
    SetSymbolTextField(defaults.data, "typed before");
    // The options were changed in a copy and take effect only when they are set back. The frame
    // has no record, so the dialog opens with them.
    Prefs().SetSymbolParams(defaults);
    Selection()->SelectItems(UIDList(frame));

    auto pointSize = [](IDialog& d) { return GetWidgetFixedValue(d.GetDialogPanel(), kTNDRPointSizeWidgetID); };
    // A field that cannot be found counts as not shown.
    auto pointSizeShown = [](IDialog& d) {
        IControlView* field = FindPanelWidgetByID(d.GetDialogPanel(), kTNDRPointSizeWidgetID);
        return field && field->IsVisible();
    };
    RunDialog(DialogScript()
                  // Size modes: 1 shows 8 pt, 2 the frame text's size, 6 the options' size, others 0.
                  .Inspect([&](IDialog& d) {
                      // The fixed mode shows 8 points although the options hold 9, and the field
                      // is hidden.
                      EXPECT_EQ(pointSize(d), 8 * kFixedOne);
                      EXPECT_FALSE(pointSizeShown(d));
                  })
                  .ChooseItemAt(kTNDRSizeModeWidgetID, 2)
                  .Inspect([&](IDialog& d) { EXPECT_EQ(pointSize(d), 14 * kFixedOne + kFixedOne / 2); })
                  .ChooseItemAt(kTNDRSizeModeWidgetID, 6)
                  .Inspect([&](IDialog& d) {
                      // The 9 points come back after 8 and 14.5 were shown, so showing a mode's
                      // size must not overwrite the size kept in the options.
                      EXPECT_EQ(pointSize(d), 9 * kFixedOne);
                      EXPECT_TRUE(pointSizeShown(d));
                  })
                  .ChooseItemAt(kTNDRSizeModeWidgetID, 4)
                  .Inspect([&](IDialog& d) { EXPECT_EQ(pointSize(d), 0); })
                  // At most one of the PDF417 rows and columns is fixed.
                  .ChooseItemAt(kTNDRSymbologyWidgetID, 2)
                  .ChooseItemAt(kTNDRPDFColumnsWidgetID, 5)
                  .ChooseItemAt(kTNDRPDFRowsWidgetID, 10)
                  .Inspect([&](IDialog& d) {
                      // Columns were set to 5 first; choosing 10 rows puts them back to item 0,
                      // automatic. The next choice goes the other way: 3 columns make the rows
                      // automatic.
                      EXPECT_EQ(Item(d, kTNDRPDFRowsWidgetID), 10);
                      EXPECT_EQ(Item(d, kTNDRPDFColumnsWidgetID), 0);
                      EXPECT_EQ(Text(d, kTNDRInfoTextWidgetID),
                                "PDF417: automatic compaction, automatic error correction, full form, 10 rows, automatic columns.");
                  })
                  .ChooseItemAt(kTNDRPDFColumnsWidgetID, 3)
                  .Inspect([&](IDialog& d) {
                      EXPECT_EQ(Item(d, kTNDRPDFRowsWidgetID), 0);
                      EXPECT_EQ(Item(d, kTNDRPDFColumnsWidgetID), 3);
                  })
                  // A template replaces the typed data and the popup returns to its prompt.
                  .ChooseItemAt(kTNDRTemplateWidgetID, 5)
                  .Inspect([&](IDialog& d) {
                      EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), "MATMSG:TO:address@example.com;SUB:Subject;BODY:Message;;");
                      EXPECT_EQ(Item(d, kTNDRTemplateWidgetID), 0);
                  })
                  // Reset: size mode, position and line ends to the factory options, the point size field to 0,
                  // the options of the symbology shown (QR Code again) reset; the symbology and data stay.
                  .ChooseItemAt(kTNDRSymbologyWidgetID, 0)
                  .Click(kTNDRResetButtonWidgetID)
                  .Inspect([&](IDialog& d) {
                      EXPECT_EQ(Item(d, kTNDRSymbologyWidgetID), 0);
                      EXPECT_EQ(Item(d, kTNDRSizeModeWidgetID), 5);
                      EXPECT_EQ(Item(d, kTNDRAlignmentWidgetID), 4);
                      EXPECT_EQ(Item(d, kTNDRLineEndWidgetID), 0);
                      EXPECT_EQ(pointSize(d), 0);
                      EXPECT_EQ(Item(d, kTNDRQRModeWidgetID), 0);
                      EXPECT_EQ(Item(d, kTNDRQRCorrectionWidgetID), 0);
                      EXPECT_EQ(Item(d, kTNDRQRVersionWidgetID), 0);
                      // The 7 comes from the defaults set above and the 3 columns from a choice in
                      // this session. Neither belongs to QR Code, the symbology shown when Reset
                      // was clicked.
                      EXPECT_EQ(Item(d, kTNDRDMSizeWidgetID), 7) << "another symbology's options stay";
                      EXPECT_EQ(Item(d, kTNDRPDFColumnsWidgetID), 3);
                      EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), "MATMSG:TO:address@example.com;SUB:Subject;BODY:Message;;");
                  })
                  .PressCancel());
}

// The same size mode gives two results, depending on whether the frame had a record before OK.
TEST_F(SymbolDialogTest, KeepSizeUnlessItOverflowsStartsANewSymbolAt8Points)
{
    ASSERT_TRUE(SymbolFontShipped());
    struct Case { const char* why; bool stored; double size; };
    const Case kCases[] = {
        {"a new symbol", false, 8.0},
        {"an edited symbol keeps the frame's size", true, 14.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetTindrelState().Reset();
        DocumentBuilder b;
        // The frame is large enough for the symbol at 14 points. In a small one the size could
        // drop because of overflow, and the second case would no longer show that it is kept.
        const UIDRef frame = TextFrame(b, "fourteen points", 200, 200);
        ASSERT_EQ(SetTextPointSize(GetFrameStory(frame), 0, 15, 14.0), 0);
        if (c.stored) {
            // The record alone makes this an edit; the frame's text is still ordinary text at 14
            // points.
            ASSERT_EQ(WriteSymbolParams(frame, TestSymbolParams(kSymbologyQRCode, "A")), 0);
        }
        Selection()->SelectItems(UIDList(frame));
        RunDialog(DialogScript()
                      .SetText(kTNDRDataTextWidgetID, "A")
                      .ChooseItemAt(kTNDRSizeModeWidgetID, kSizeKeepUnlessOverflow)
                      .PressOK());
        double size = 0;
        ASSERT_EQ(GetTextPointSize(GetFrameStory(frame), 0, &size), 0);
        EXPECT_EQ(size, c.size);
    }
}

TEST_F(SymbolDialogTest, DialogPositionAndPanelSizeAreKept)
{
    ASSERT_TRUE(SymbolFontShipped());
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    Prefs().dialogLeft.Set(120);
    Prefs().dialogTop.Set(80);
    // The left and top hold plain whole numbers, while the right and bottom are fixed-point: 520.5
    // and 470.25 here. Mixing the two forms would put the values off by the factor kFixedOne.
    Prefs().dialogRight.Set(520 * kFixedOne + kFixedOne / 2);
    Prefs().dialogBottom.Set(470 * kFixedOne + kFixedOne / 4);
    Selection()->SelectItems(UIDList(frame));
    RunDialog(DialogScript()
                  .Inspect([&](IDialog& d) {
                      InterfacePtr<IWindow> window(&d, IID_IWINDOW);
                      ASSERT_TRUE(window);
                      EXPECT_EQ(window->GetPosition(), (PMPoint{120, 80}));
                      PMRect panel;
                      GetWidgetFrame(d.GetDialogPanel(), kTNDRMainPanelWidgetID, panel);
                      // The panel starts at 0 whatever the window's position is, so the stored
                      // right and bottom are its width and height, not screen coordinates.
                      EXPECT_EQ(panel.left, 0);
                      EXPECT_EQ(panel.right, 520.5);
                      EXPECT_EQ(panel.bottom, 470.25);
                      // The user moves the window and makes the panel smaller.
                      window->SetPosition({33, 44});
                      SetWidgetFrame(d.GetDialogPanel(), kTNDRMainPanelWidgetID, {0, 0, 480, 440});
                  })
                  .SetText(kTNDRDataTextWidgetID, "kept where it was")
                  .ChooseItemAt(kTNDRSizeModeWidgetID, kSizeScaleToFrame)
                  .PressOK());
    // OK stores the position and size as the user left them, again in the two number forms, and
    // not the values the dialog opened with.
    EXPECT_EQ(Prefs().dialogLeft.Get(), 33);
    EXPECT_EQ(Prefs().dialogTop.Get(), 44);
    EXPECT_EQ(Prefs().dialogRight.Get(), 480 * kFixedOne);
    EXPECT_EQ(Prefs().dialogBottom.Get(), 440 * kFixedOne);
}

TEST_F(SymbolDialogTest, FrameDeletedWhileTheDialogIsOpenPlacesNothing)
{
    ASSERT_TRUE(SymbolFontShipped());
    DocumentBuilder b;
    const UIDRef frame = TextFrame(b);
    Selection()->SelectItems(UIDList(frame));
    // The snapshot covers the whole record, the dialog's position and size included, so none of it
    // may be written when there is no frame left to fill.
    const std::string prefsBefore(reinterpret_cast<const char*>(&Prefs()), kSymbolPrefsRecordSize);
    RunDialog(DialogScript()
                  .SetText(kTNDRDataTextWidgetID, "ABC")
                  .Inspect([&](IDialog&) { ASSERT_EQ(LayoutCmdUtils::DeleteItems(UIDList(frame)), kSuccess); })
                  .PressOK());
    // back() may not be called on an empty list, so the test stops here if no dialog was recorded.
    ASSERT_FALSE(UI().Dialogs().empty());
    // Unlike refused data, a vanished frame does not keep the dialog open: OK closes it, no alert
    // appears and the defaults stay.
    EXPECT_EQ(UI().Dialogs().back().outcome, IDialog::kConfirmed) << "OK closed the dialog";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&Prefs()), kSymbolPrefsRecordSize), prefsBefore);
    EXPECT_TRUE(UI().Alerts().empty());
}

// Create and Remove have to resolve the selection to the same frame. The test goes from selections
// without a single text frame to a text cursor, then to tables, and ends by removing the record
// found through the cursor.
TEST_F(SymbolDialogTest, MenuActionsFindTheFrameTheSelectionMeans)
{
    DocumentBuilder b;
    const UIDRef first = TextFrame(b, "first");
    const UIDRef second = TextFrame(b, "second");
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});

    // Two frames, or a frame that holds no text: no single text frame.
    struct Case { const char* why; UIDList selection; };
    const Case kCases[] = {
        {"two text frames", UIDList(b.DB(), {first.GetUID(), second.GetUID()})},
        {"a graphic frame", UIDList(picture)},
        {"nothing", UIDList()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Clearing first makes the empty case truly empty, as its list is never passed to
        // SelectItems.
        Selection()->DeselectAll();
        if (!c.selection.IsEmpty()) Selection()->SelectItems(c.selection);
        UI().ExpectAlert("Select one text frame", 1);
        // Perform answers true although only an alert was shown. Remove raises no alert for such
        // selections; it is simply disabled.
        EXPECT_TRUE(Perform(kTNDRAssignActionID));
        UI().ExpectAllAnswered();
        EXPECT_FALSE(State(kTNDRRemoveActionID).enabled);
    }

    // The text cursor in a story threaded through two frames: the story's first frame, also from the second.
    UIDRef threaded;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("threaded story"), &threaded), kSuccess);
    const UIDRef head = b.Frame(b.Page(0), {0, 200, 100, 300}, IGraphicFrameData::FrameType::kTextFrame);
    const UIDRef tail = b.Frame(b.Page(0), {0, 320, 100, 420}, IGraphicFrameData::FrameType::kTextFrame);
    // The order of the list makes head the story's first frame, and only head gets a record.
    ASSERT_EQ(TextCmdUtils::ThreadFrames(threaded, {head.GetUID(), tail.GetUID()}), kSuccess);
    ASSERT_EQ(WriteSymbolParams(head, TestSymbolParams(kSymbologyPDF417, "on the head")), 0);
    // Offset 9 with length 0 is a cursor just before "story", since "threaded " takes up nine
    // characters.
    Selection()->SelectText(threaded, 9, 0);
    EXPECT_EQ(State(kTNDRAssignActionID).name.GetUTF8String(), "Edit Symbol...");
    RunDialog(DialogScript()
                  .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), "on the head"); })
                  .PressCancel());

    // Cells of a table, or the cursor in a cell: the table alert.
    UIDRef table;
    ASSERT_EQ(TextCmdUtils::NewTable(GetFrameStory(first), 0, 2, 2, &table), kSuccess);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    ASSERT_TRUE(model);
    // The text of a cell is a story of its own, so a cursor in it is not a position in the story
    // of the frame that holds the table.
    const UIDRef cellStory(b.DB(), model->GetGrid().cells.front().story);
    for (int selectCells = 0; selectCells < 2; ++selectCells) {
        SCOPED_TRACE(selectCells ? "cells" : "cursor in a cell");
        if (selectCells)
            Selection()->SelectCells(table, 0, 0, 1, 2);
        else
            Selection()->SelectText(cellStory, 0, 0);
        UI().ExpectAlert("The selection lies in a table", 1);
        EXPECT_TRUE(Perform(kTNDRAssignActionID));
        UI().ExpectAllAnswered();
    }

    // Remove: the record goes, the text stays.
    Selection()->SelectText(threaded, 0, 3);
    // This time a range of three characters is selected instead of a bare cursor, and it leads to
    // the same head frame. Remove opens no dialog, so no script is queued.
    ASSERT_TRUE(State(kTNDRRemoveActionID).enabled);
    EXPECT_TRUE(Perform(kTNDRRemoveActionID));
    EXPECT_FALSE(HasSymbolParams(head));
    EXPECT_EQ(GetFrameStoryText(head), "threaded story");
    // With the record gone, both actions go back to the states of a frame that never had a symbol.
    EXPECT_FALSE(State(kTNDRRemoveActionID).enabled);
    EXPECT_EQ(State(kTNDRAssignActionID).name.GetUTF8String(), "Create Symbol...");
}

// The service takes a pointer to a frame reference. The two frames hold different data, so the
// data text in the dialog tells whether the given or the selected frame was used.
TEST_F(SymbolDialogTest, ModuleServiceOpensTheDialogForAFrameOrTheSelection)
{
    DocumentBuilder b;
    const UIDRef given = TextFrame(b, "given");
    const UIDRef selected = TextFrame(b, "selected");
    ASSERT_EQ(WriteSymbolParams(given, TestSymbolParams(kSymbologyQRCode, "the given frame")), 0);
    ASSERT_EQ(WriteSymbolParams(selected, TestSymbolParams(kSymbologyQRCode, "the selected frame")), 0);
    Selection()->SelectItems(UIDList(selected));

    // A default reference points to no item. It is a case apart from the null pointer, yet both
    // must fall back to the selection.
    const UIDRef invalid;
    struct Case { const char* why; const UIDRef* frame; const char* data; };
    const Case kCases[] = {
        {"the frame given", &given, "the given frame"},
        {"an invalid reference: the selection", &invalid, "the selected frame"},
        {"no frame: the selection", nullptr, "the selected frame"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        UI().ExpectDialog(kTNDRMainDialogRsrc, DialogScript()
                                                   .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, kTNDRDataTextWidgetID), c.data); })
                                                   .PressCancel());
        EXPECT_EQ(Send(MatrixSymbolSelector::kOpenSymbolDialog, SymbolFrameRequest{c.frame}), 0);
        UI().ExpectAllAnswered();
    }
    // A graphic frame opens nothing, and still answers 0.
    const UIDRef picture = b.Frame(b.Page(0), {200, 0, 300, 100});
    // No script is queued here, so the number of dialogs is compared instead. A valid reference to
    // a graphic frame must not fall back to the selection as an invalid one does.
    const size_t dialogs = UI().Dialogs().size();
    EXPECT_EQ(Send(MatrixSymbolSelector::kOpenSymbolDialog, SymbolFrameRequest{&picture}), 0);
    EXPECT_EQ(UI().Dialogs().size(), dialogs);
}

}  // namespace

}  // namespace SymbolDialogTestFile
