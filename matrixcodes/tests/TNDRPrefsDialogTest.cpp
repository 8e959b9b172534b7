// Tindrel's preferences dialog driven as a user drives it through its menu action: the fields shown from the
// session's record, the folder choosers, OK storing the record and writing "QVR Tindrel Module.prf", cancel
// keeping both.
#include "matrixcodes/TNDRPrefsDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDialogMgr.h"
#include "matrixcodes/SymbolPrefs.h"
#include "matrixcodes/TNDRActionComponent.h"
#include "matrixcodes/tests/TindrelFixture.h"
#include "common/foundation/WidgetAccessors.h"

namespace TNDRPrefsDialogTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// Runs the preferences dialog from the menu action to its closing and compares what it shows and
// stores with the session's record and the file on disk. A test first sets up the record where it
// needs to, then passes a script of user steps to RunPrefsDialog, and checks the outcome once the
// dialog has closed. Inspect steps in a script look at the widgets while the dialog is still open.
// Prefs gives the live record, so a change made through it is what the next opening shows, while
// RecordBytes gives a copy for later comparison.
class TNDRPrefsDialogTest : public TindrelFixture {
protected:
    void TearDown() override
    {
        // Dialogs left open by a failed test go before the host stops.
        if (InterfacePtr<IDialogMgr> manager(QueryDialogMgr()); manager) manager->CloseAllDialogs();
        TindrelFixture::TearDown();
    }

    std::filesystem::path PrefsPath() const { return RoamingMakerFolder() / "Config" / "QVR Tindrel Module.prf"; }
    static SymbolPrefsRecord& Prefs() { return GetTindrelState().Prefs(); }
    static Bytes RecordBytes()
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&Prefs());
        return Bytes(p, p + kSymbolPrefsRecordSize);
    }

    // Opens the dialog through the preferences action and runs the script in it; answers for the folder
    // choosers are queued by queueMore.
    void RunPrefsDialog(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        InterfacePtr<IActionManager> actions(QueryActionManager());
        // A failed ASSERT in this helper ends only the helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(actions);
        ASSERT_TRUE(actions->PerformAction(kTNDRPrefsDialogActionID));
        InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
        ASSERT_TRUE(manager);
        IDialog* dialog = manager->GetFrontmostDialog();
        ASSERT_NE(dialog, nullptr);
        // The script below is queued for this same resource number, so a different dialog stops
        // the helper before anything waits for it.
        ASSERT_EQ(dialog->GetRsrcSpec().number, 250);
        ASSERT_EQ(dialog->GetRsrcSpec().pluginID, kTindrelPluginID);
        // Script and chooser answers are queued before the wait, since the dialog runs them while
        // WaitForDialog has control.
        UI().ExpectDialog(250, std::move(script));
        if (queueMore) queueMore();
        dialog->WaitForDialog(true);
        // A queued answer that nobody asked for is reported here, before the next run of the same
        // test.
        UI().ExpectAllAnswered();
    }

    static std::string Text(IDialog& dialog, WidgetID widget)
    {
        PMString text;
        GetWidgetText(dialog.GetDialogPanel(), widget, text);
        return text.GetUTF8String();
    }
};

TEST_F(TNDRPrefsDialogTest, OpensWithTheRecordsFieldsAndCancelKeepsThem)
{
    struct Case {
        const char* why;
        int16_t popup;
        const char* image;
        const char* request;
        const char* response;
        uint8_t box2C, box30, box29;
        int32_t number3B, number3C;
    };
    // The last case leaves one folder empty and one box off between two that are set, which shows
    // a widget tied to its neighbour's field.
    const Case kCases[] = {
        {"the defaults", 1, "", "", "", 0, 0, 0, 300, 65},
        {"every field set", 2, "/srv/images", "/srv/requests", "/srv/r\xC3\xA9ponses", 1, 1, 1, -12, 100000},
        {"check boxes set one by one", 0, "/a", "", "/c", 1, 0, 1, 0, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetTindrelState().Reset();
        MakeDefaultSymbolPrefs(Prefs());
        Prefs().popupChoice.Set(c.popup);
        std::strcpy(Prefs().imageFolder, c.image);
        std::strcpy(Prefs().requestFolder, c.request);
        std::strcpy(Prefs().responseFolder, c.response);
        Prefs().checkBox2C = c.box2C;
        Prefs().checkBox30 = c.box30;
        Prefs().checkBox29 = c.box29;
        Prefs().number3B.Set(c.number3B);
        Prefs().number3C.Set(c.number3C);
        // The file has to hold this case's values before the dialog opens; otherwise fileBefore
        // would still show older content.
        SavePrefsFile();
        const Bytes before = RecordBytes();
        const Bytes fileBefore = ReadBytes(PrefsPath());
        // The record keeps 0 or 1, while the widget has states of its own; the script below sets a
        // box with 2.
        auto box = [](uint8_t flag) { return flag ? kCheckBoxOn : kCheckBoxOff; };
        RunPrefsDialog(DialogScript()
                           .Inspect([&](IDialog& d) {
                               IPanelControlData* panel = d.GetDialogPanel();
                               EXPECT_EQ(GetSelectedListIndex(panel, kTNDRPrefsPopupWidgetID), c.popup);
                               EXPECT_EQ(Text(d, kTNDRPrefsImageFolderWidgetID), c.image);
                               EXPECT_EQ(Text(d, kTNDRPrefsRequestFolderWidgetID), c.request);
                               EXPECT_EQ(Text(d, kTNDRPrefsResponseFolderWidgetID), c.response);
                               EXPECT_EQ(GetCheckBoxState(panel, kTNDRPrefsCheckBox2CWidgetID), box(c.box2C));
                               EXPECT_EQ(GetCheckBoxState(panel, kTNDRPrefsCheckBox30WidgetID), box(c.box30));
                               EXPECT_EQ(GetCheckBoxState(panel, kTNDRPrefsCheckBox29WidgetID), box(c.box29));
                               // Numbers appear as plain decimal text: -12 as "-12", 100000
                               // without separators.
                               EXPECT_EQ(Text(d, kTNDRPrefsNumber3BWidgetID), std::to_string(c.number3B));
                               EXPECT_EQ(Text(d, kTNDRPrefsNumber3CWidgetID), std::to_string(c.number3C));
                           })
                           // Edits that cancel must throw away.
                           .SetText(kTNDRPrefsImageFolderWidgetID, "/elsewhere")
                           .SetCheckBox(kTNDRPrefsCheckBox30WidgetID, c.box30 ? 0 : 2)
                           .SetText(kTNDRPrefsNumber3BWidgetID, "1")
                           .PressCancel());
        // Compares the whole record, not just the three edited fields, so a stray write anywhere
        // in it shows.
        EXPECT_EQ(RecordBytes(), before);
        EXPECT_EQ(ReadBytes(PrefsPath()), fileBefore);
    }
}

TEST_F(TNDRPrefsDialogTest, OKStoresTheFieldsAndWritesTheFile)
{
    // The create/edit dialog's part of the record travels unchanged.
    Prefs().dialogLeft.Set(120);
    // A marker among the symbol bytes, looked for again after OK.
    Prefs().symbol[100] = 0x5A;
    const std::string longPath = "/" + std::string(1100, 'p');
    // 1021 bytes, then a two-byte character that would end past byte 1023: the whole character is left out.
    const std::string splitPath = "/" + std::string(1021, 'q') + "\xC3\xA9";

    // The numbers are typed with fractions and two of the folders too long on purpose, since OK
    // has to fit them to integer and fixed-size fields.
    RunPrefsDialog(DialogScript()
                       .ChooseItemAt(kTNDRPrefsPopupWidgetID, 2)
                       .SetText(kTNDRPrefsImageFolderWidgetID, longPath)
                       .SetText(kTNDRPrefsRequestFolderWidgetID, "/srv/r\xC3\xA9quests")
                       .SetText(kTNDRPrefsResponseFolderWidgetID, splitPath)
                       .SetCheckBox(kTNDRPrefsCheckBox2CWidgetID, 2)
                       .SetCheckBox(kTNDRPrefsCheckBox30WidgetID, 2)
                       .SetCheckBox(kTNDRPrefsCheckBox29WidgetID, 0)
                       .SetText(kTNDRPrefsNumber3BWidgetID, "299.9")
                       .SetText(kTNDRPrefsNumber3CWidgetID, "-7.5")
                       .PressOK());

    const SymbolPrefsRecord& prefs = Prefs();
    EXPECT_EQ(prefs.popupChoice.Get(), 2);
    // 1101 bytes were typed; 1023 are kept, which leaves index 1023 of the field for the
    // terminator.
    EXPECT_EQ(std::string(prefs.imageFolder), longPath.substr(0, 1023)) << "cut to 1023 bytes";
    EXPECT_EQ(prefs.imageFolder[1023], '\0');
    EXPECT_EQ(std::string(prefs.requestFolder), "/srv/r\xC3\xA9quests");
    // The text is 1 + 1021 + 2 = 1024 bytes, one too many. A cut at 1023 would keep half of the
    // last character, so the copy ends at 1022.
    EXPECT_EQ(std::string(prefs.responseFolder), splitPath.substr(0, 1022));
    EXPECT_EQ(prefs.checkBox2C, 1);
    EXPECT_EQ(prefs.checkBox30, 1);
    EXPECT_EQ(prefs.checkBox29, 0);
    EXPECT_EQ(prefs.number3B.Get(), 299) << "cut to an integer";
    // -7.5 becomes -7, not -8: the fraction is dropped towards zero.
    EXPECT_EQ(prefs.number3C.Get(), -7);
    // The dialog position and the marker were set before opening; a record rebuilt from the
    // widgets alone would lose them.
    EXPECT_EQ(prefs.dialogLeft.Get(), 120);
    EXPECT_EQ(prefs.symbol[100], 0x5A);
    EXPECT_EQ(ReadBytes(PrefsPath()), RecordBytes()) << "the file holds the record as stored";

    // Opened again, the dialog shows what was stored.
    RunPrefsDialog(DialogScript()
                       .Inspect([&](IDialog& d) {
                           // The shortened path and number are shown, not the text as typed.
                           EXPECT_EQ(Text(d, kTNDRPrefsImageFolderWidgetID), longPath.substr(0, 1023));
                           EXPECT_EQ(Text(d, kTNDRPrefsNumber3BWidgetID), "299");
                       })
                       .PressCancel());
}

TEST_F(TNDRPrefsDialogTest, ChooseButtonsFillTheirFields)
{
    // Ties a button to the one field it may fill and to the title its chooser must carry.
    struct Case {
        WidgetID button;
        WidgetID field;
        const char* title;
    };
    const Case kCases[] = {
        {kTNDRPrefsChooseImageFolderWidgetID, kTNDRPrefsImageFolderWidgetID, "Choose output folder for images"},
        {kTNDRPrefsChooseRequestFolderWidgetID, kTNDRPrefsRequestFolderWidgetID, "Choose request file folder"},
        {kTNDRPrefsChooseResponseFolderWidgetID, kTNDRPrefsResponseFolderWidgetID, "Choose response file folder"},
    };
    const std::string longChoice = "/" + std::string(300, 'c');
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.title);
        GetTindrelState().Reset();
        MakeDefaultSymbolPrefs(Prefs());
        // The list of choosers grows over the whole test, so the entries of this case start at
        // this index.
        const size_t choosersBefore = UI().Choosers().size();
        // The three clicks use the queued answers in order: cancelled, a short folder, then the
        // long one. The last one is what OK stores.
        RunPrefsDialog(DialogScript()
                           .SetText(c.field, "/typed/start")
                           .Click(c.button)  // cancelled: the typed path stays
                           .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, c.field), "/typed/start"); })
                           .Click(c.button)
                           .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, c.field), "/chosen/folder"); })
                           .Click(c.button)
                           .Inspect([&](IDialog& d) { EXPECT_EQ(Text(d, c.field), longChoice.substr(0, 255)); })
                           .PressOK(),
                       [&] {
                           UI().ExpectChooserCancelled();
                           UI().ExpectFolderChosen("/chosen/folder");
                           UI().ExpectFolderChosen(longChoice);
                       });
        // The cancelled chooser is recorded too, so three clicks give three entries.
        ASSERT_EQ(UI().Choosers().size(), choosersBefore + 3);
        for (size_t i = choosersBefore; i < UI().Choosers().size(); ++i) {
            EXPECT_EQ(UI().Choosers()[i].title, c.title);
            EXPECT_EQ(UI().Choosers()[i].startFolder, "") << "the chooser does not start from the field's path";
        }
        // Only the chosen field changed; a chosen path keeps 255 bytes.
        EXPECT_EQ(std::string(Prefs().imageFolder), c.field == kTNDRPrefsImageFolderWidgetID ? longChoice.substr(0, 255) : "");
        EXPECT_EQ(std::string(Prefs().requestFolder), c.field == kTNDRPrefsRequestFolderWidgetID ? longChoice.substr(0, 255) : "");
        EXPECT_EQ(std::string(Prefs().responseFolder), c.field == kTNDRPrefsResponseFolderWidgetID ? longChoice.substr(0, 255) : "");
    }
}

TEST_F(TNDRPrefsDialogTest, PreferencesActionIsAvailableAndOpensAModalDialog)
{
    InterfacePtr<IActionManager> actions(QueryActionManager());
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->IsValidAction(kTNDRPrefsDialogActionID));
    const ActionState state = actions->GetActionState(kTNDRPrefsDialogActionID);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.name.GetUTF8String(), "Tindrel Preferences...");
    EXPECT_EQ(PerformTindrelAction(ActionID(0x169B7F)), 0);

    RunPrefsDialog(DialogScript().PressCancel());
    // The list of dialogs outlives the dialog itself, so the closed one is examined as the last
    // entry.
    ASSERT_FALSE(UI().Dialogs().empty());
    EXPECT_EQ(UI().Dialogs().back().rsrcNumber, 250);
    EXPECT_TRUE(UI().Dialogs().back().modal);
    EXPECT_EQ(UI().Dialogs().back().title, "Tindrel Preferences");
}

}  // namespace

}  // namespace TNDRPrefsDialogTestFile
