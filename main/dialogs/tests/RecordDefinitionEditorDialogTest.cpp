// The record definition editor driven as a user drives it: what opening shows of the stored definition, the
// layout of each data-access mode, the text qualifier, the key field, the custom delimiter, the fragment and
// translation-table popups, the validation of table names, OK and Cancel, and the dialogs opened from it.
#include "main/dialogs/RecordDefinitionEditorDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/bus/ModuleRoutes.h"
#include "common/bus/OdbcRequests.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/TranslationTables.h"
#include "main/datasource/tests/CompanionAreaTestSupport.h"
#include "main/dialogs/FieldNamesDialog.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/ui/GetNameDialog.h"

namespace RecordDefinitionEditorDialogTestFile {

namespace {

// Each test starts in merge mode from a current definition "Mailing" with three named fields. A
// test sets up the stored definition through fDefinition, plays a script through RunEditor, and
// then reads the result through Stored() and the dialog globals. Those globals outlast a test, so
// whatever a test changes there has to be put back or set again.
class RecordDefinitionEditorDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal failure in the base SetUp ends only that function. Without this return the lines
        // below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        GetMergePrefsState().productMode = ProductMode::kMerge;
        fDefinition = MakeCurrent("Mailing");
        ASSERT_NE(fDefinition, nullptr);
        // Field numbers start at 1, so Code is 1, Name is 2 and Town is 3. A name added later is
        // expected to get 4.
        for (int16_t i = 0; i < 3; ++i)
            ASSERT_TRUE(InsertFieldName(fDefinition, static_cast<int16_t>(i + 1), P(kFields[i]).data()));
        // The key field is the second name on purpose. A popup that merely fell back to its first
        // item would show index 0, not 1, and the opening test would notice.
        Put(fDefinition->keyField, "Name");
        // The editor reports to its opener through this pointer. It points into the fixture
        // object, which googletest builds anew for each test, so the flag starts at 0 every time.
        GetDialogGlobals().editorOpenerFlag = &fOpenerFlag;
    }
    void TearDown() override
    {
        // Several tests switch to pricing mode and leave it on, relying on this line. Without it
        // the mode would leak into whatever runs next in the same process.
        GetMergePrefsState().productMode = ProductMode::kMerge;
        LumenfieldDialogTest::TearDown();
    }
    void RunEditor(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        // queueMore is handed on to Run. The tests use it to queue the answers for alerts and
        // nested dialogs that their script will bring up, in the order in which they appear.
        Run(kRecordDefinitionEditorDialogRsrc, std::move(script), queueMore);
    }
    // The stored definition as the set holds it now.
    static RecordDefinition* Stored()
    {
        // The definition is looked up by name after a run instead of being read through
        // fDefinition, so the checks see what the set holds now. The result code is ignored, which
        // is why the pointer starts as null.
        RecordDefinition* d = nullptr;
        FindRecordDefinition(P("Mailing").data(), &d, 0);
        return d;
    }
    // A file of that name in the translation-table folder.
    static void PutTable(const std::string& name)
    {
        // The call is made with a zero-length table name, and the buffer it fills is then used as
        // the directory to which the file name is joined.
        char folder[kRecordDefinitionPathSize] = {};
        const uint8_t empty[1] = {0};
        (void)GetTranslationTablePath(empty, folder, nullptr);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement and is on disk before a dialog lists the folder.
        std::ofstream(std::filesystem::path(folder) / name) << "\n";
    }
    // The ODBC companion, present and listing the SQL fragments of any source.
    static std::unique_ptr<BusDouble> OdbcCompanion(std::vector<std::string> fragments)
    {
        auto bus = PresentCompanion(kOdbcModuleInterface, 800);
        // The list is captured by value because the handler runs long after this function has
        // returned and its parameter is gone.
        bus->OnSelector(SelectorNumber(OdbcSelector::kGetSQLFragmentFileName), [fragments](ModuleRequestBlock& block) {
            uint8_t* area = block.replyArea;
            // Slot 2 carries the index asked for; the name and its length go back in slots 3 and
            // 4. A caller can list the fragments by counting up until the result is no longer 0.
            // With two fragments, indexes 0 and 1 give a name and index 2 gives result 1.
            const int32_t index = *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(2)));
            if (index >= 0 && index < static_cast<int32_t>(fragments.size())) {
                const std::string& name = fragments[static_cast<size_t>(index)];
                *static_cast<char**>(GetAreaPointer(area, CompanionSlotOffset(3))) = NewTextBlock(name);
                *static_cast<int32_t*>(GetAreaPointer(area, CompanionSlotOffset(4))) = static_cast<int32_t>(name.size());
                SetAreaInt16(area, kCompanionAreaResultOffset, 0);
            } else {
                SetAreaInt16(area, kCompanionAreaResultOffset, 1);
            }
            // The request counts as handled even when the index is out of range. That the list has
            // ended is told by the result in the reply area, not by the status.
            block.status = RequestHandled;
        });
        // Ownership passes to the caller. The tests keep the double in a local variable so that it
        // is still there while the editor runs.
        return bus;
    }

    static constexpr const char* kFields[3] = {"Code", "Name", "Town"};
    // Points at the definition inside the set and is not owned here. Tests that run the editor
    // several times fetch it again from Stored() before changing it.
    RecordDefinition* fDefinition = nullptr;
    int16_t fOpenerFlag = 0;
};

TEST_F(RecordDefinitionEditorDialogTest, OpeningShowsTheStoredSettingsAndCancelKeepsThem)
{
    // Comma, LF and detection all sit away from index 0 in their popups (1, 2 and 2), so a popup
    // that ignored the stored value and showed its first item would fail the checks below.
    fDefinition->fileType = FileType::kComma;
    fDefinition->osType = RecordDelimiter::kLF;
    fDefinition->dataType = DataType::kDetect;
    fDefinition->pictureSearchOn = 1;
    Put(fDefinition->fDelimiter, "||");
    // The snapshot is a copy of the raw bytes, taken after the settings above are in place.
    // Comparing the whole structure catches a change to any field, including those this test never
    // names.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(fDefinition),
                                      reinterpret_cast<uint8_t*>(fDefinition) + sizeof(RecordDefinition));
    // The script changes the line ends and the picture search before it cancels. Without those
    // edits the comparison at the end would hold even for a dialog that stored its controls on
    // Cancel.
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Text(d, kEditorNameWidgetID), "Mailing");
                      EXPECT_EQ(Selected(d, kAccessModeWidgetID), 0);
                      EXPECT_FALSE(ItemEnabled(d, kAccessModeWidgetID, 1)) << "no ODBC companion";
                      EXPECT_FALSE(ItemEnabled(d, kAccessModeWidgetID, 2)) << "no HTTP companion";
                      EXPECT_EQ(Selected(d, kCharacterSetWidgetID), 2);
                      EXPECT_EQ(Selected(d, kDelimiterWidgetID), 1);
                      // The custom delimiter is shown although the file type is comma; it is only
                      // disabled. Its text therefore survives while another kind is chosen.
                      EXPECT_EQ(Text(d, kCustomDelimiterWidgetID), "||");
                      EXPECT_FALSE(Enabled(d, kCustomDelimiterWidgetID));
                      EXPECT_EQ(Selected(d, kLineEndsWidgetID), 2);
                      EXPECT_EQ(Items(d, kKeyFieldWidgetID), (std::vector<std::string>{"Code", "Name", "Town"}));
                      EXPECT_EQ(Selected(d, kKeyFieldWidgetID), 1);
                      // The check box uses 2 for checked, while the definition stores 1. The same
                      // pairing holds for the key field's case setting.
                      EXPECT_EQ(CheckBox(d, kPictureSearchWidgetID), 2);
                      EXPECT_TRUE(Enabled(d, kPictureSearchPathsButtonWidgetID));
                      EXPECT_FALSE(Enabled(d, kFirstReplaceSetWidgetID));
                      EXPECT_FALSE(Enabled(d, kSecondReplaceSetWidgetID));
                      EXPECT_EQ(GetDialogGlobals().editorDataAccessMode, 0);
                  })
                  .ChooseItemAt(kLineEndsWidgetID, 0)
                  .SetCheckBox(kPictureSearchWidgetID, 0)
                  .Inspect([](IDialog& d) { EXPECT_FALSE(Enabled(d, kPictureSearchPathsButtonWidgetID)); })
                  .PressCancel());
    EXPECT_EQ(LastOutcome(kRecordDefinitionEditorDialogRsrc), IDialog::kCancelled);
    EXPECT_EQ(std::memcmp(Stored(), before.data(), before.size()), 0) << "Cancel stores nothing";
    // The global holds the mode of the open editor and returns to -1 once the dialog has closed,
    // so 0 means an editor in file mode and not the absence of one.
    EXPECT_EQ(GetDialogGlobals().editorDataAccessMode, -1);
    EXPECT_EQ(fOpenerFlag, 0);
}

TEST_F(RecordDefinitionEditorDialogTest, AStoredIndexOutsideItsPopupShowsTheFirstItem)
{
    // The three numbers lie outside their popups on both sides: 9 and 40 are too high, -1 is too
    // low.
    fDefinition->fileType = FileTypeFromNumber(9);
    fDefinition->osType = RecordDelimiterFromNumber(-1);
    fDefinition->dataType = DataTypeFromNumber(40);
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Selected(d, kDelimiterWidgetID), 0);
                      EXPECT_EQ(Selected(d, kLineEndsWidgetID), 0);
                      EXPECT_EQ(Selected(d, kCharacterSetWidgetID), 0);
                  })
                  .PressOK());
    // OK stores what the popups show, so the values out of range are replaced by those of the
    // first items: tab, CR and 8-bit. Opening the editor and pressing OK is thus enough to change
    // such a definition.
    EXPECT_EQ(Stored()->fileType, FileType::kTab);
    EXPECT_EQ(Stored()->osType, RecordDelimiter::kCR);
    EXPECT_EQ(Stored()->dataType, DataType::k8Bit);
}

TEST_F(RecordDefinitionEditorDialogTest, TheTextQualifierShownAndStored)
{
    // Within this test the struct hides the helper function Shown, so visibility cannot be asked
    // for here by that name.
    struct Shown {
        const char* why;
        uint8_t on, detect;
        const char* text;
        int32_t item;
    };
    // The rows fix the order in which the three fields are read. "Off" wins even with detection
    // set (item 2), detection wins over the text (item 3), and only then does the text decide: a
    // double quote is item 0 and anything else is item 1.
    const Shown kShown[] = {
        {"off", 0, 1, "\"", 2},
        {"detected", 1, 1, "'", 3},
        {"a double quote", 1, 0, "\"", 0},
        {"anything else is the single quote", 1, 0, "#", 1},
    };
    for (const Shown& s : kShown) {
        SCOPED_TRACE(s.why);
        fDefinition = Stored();
        fDefinition->textQualifierOn = s.on;
        fDefinition->autoDetectTextQualifier = s.detect;
        Put(fDefinition->textQualifier, s.text);
        RunEditor(DialogScript().Inspect([&](IDialog& d) { EXPECT_EQ(Selected(d, kQualifierWidgetID), s.item); }).PressCancel());
    }

    // The trailing underscore keeps the name apart from Stored(). A local struct called Stored
    // would hide that function, and the calls below would no longer look up the definition.
    struct Stored_ {
        const char* why;
        int32_t item;
        uint8_t on, detect;
        const char* text;
    };
    // The stored definition starts with detection on and "#" as its text.
    const Stored_ kStored[] = {
        {"none turns the flag and detection off", 2, 0, 0, "#"},
        {"a double quote, detection off", 0, 1, 0, "\""},
        {"a single quote, detection off", 1, 1, 0, "'"},
        {"detected keeps the text", 3, 1, 1, "#"},
    };
    // OK changes the definition in each round, so all three fields are set again before the next.
    // Choosing item 0, for example, takes the fields from 1, 1, "#" to 1, 0 and a double quote.
    for (const Stored_& s : kStored) {
        SCOPED_TRACE(s.why);
        fDefinition = Stored();
        fDefinition->textQualifierOn = 1;
        fDefinition->autoDetectTextQualifier = 1;
        // "#" is neither of the two quotes, so a text that was left alone can be told from one
        // that was written. Items 2 and 3 have to keep it.
        Put(fDefinition->textQualifier, "#");
        RunEditor(DialogScript().ChooseItemAt(kQualifierWidgetID, s.item).PressOK());
        EXPECT_EQ(Stored()->textQualifierOn, s.on);
        EXPECT_EQ(Stored()->autoDetectTextQualifier, s.detect);
        EXPECT_EQ(::TextOf(Stored()->textQualifier), s.text);
    }
}

TEST_F(RecordDefinitionEditorDialogTest, EachModeShowsItsOwnGroup)
{
    // Both doubles must outlive the run, since the modes of an absent companion are disabled. An
    // empty fragment list is enough here, because only the visibility and state of the popups are
    // examined.
    const auto odbc = OdbcCompanion({});
    const auto http = PresentCompanion(kHttpDataModuleInterface, 850);
    const std::vector<WidgetID> fileGroup = {kDelimiterLabelWidgetID, kDelimiterWidgetID, kCustomDelimiterWidgetID,
                                             kLineEndsLabelWidgetID, kLineEndsWidgetID, kQualifierLabelWidgetID,
                                             kQualifierWidgetID};
    const std::vector<WidgetID> sql = {kSQLPrologueWidgetID, kSQLPrologueLabelWidgetID, kSQLEpilogueWidgetID,
                                       kSQLEpilogueLabelWidgetID, kSQLRowCountWidgetID, kSQLRowCountLabelWidgetID};
    const std::vector<WidgetID> req = {kREQPrologueWidgetID, kREQPrologueLabelWidgetID, kREQEpilogueWidgetID,
                                       kREQEpilogueLabelWidgetID, kREQRowCountWidgetID, kREQRowCountLabelWidgetID};
    // Each expectation compares with mode == n instead of testing for true. One call therefore
    // checks that the group of the chosen mode appears and that the other two are gone.
    const auto expectMode = [&](IDialog& d, int32_t mode) {
        EXPECT_EQ(GetDialogGlobals().editorDataAccessMode, mode);
        EXPECT_EQ(Enabled(d, kFieldNamesButtonWidgetID), mode == 0);
        // The file group is checked for visibility only. Its custom delimiter may be shown and
        // still disabled, depending on the delimiter kind. The widget ID is added to the message
        // in hexadecimal to tell which one of the loop failed.
        for (WidgetID w : fileGroup) EXPECT_EQ(Shown(d, w), mode == 0) << std::hex << w.Get();
        for (WidgetID w : sql) {
            EXPECT_EQ(Shown(d, w), mode == 1) << std::hex << w.Get();
            EXPECT_EQ(Enabled(d, w), mode == 1) << std::hex << w.Get();
        }
        for (WidgetID w : req) {
            EXPECT_EQ(Shown(d, w), mode == 2) << std::hex << w.Get();
            EXPECT_EQ(Enabled(d, w), mode == 2) << std::hex << w.Get();
        }
    };
    // The script goes from 0 to 1 to 2 and back to 0, so the file group has to reappear after
    // being hidden. It ends in mode 1 so that the stored value differs from the mode at opening.
    RunEditor(DialogScript()
                  .Inspect([&](IDialog& d) {
                      EXPECT_TRUE(ItemEnabled(d, kAccessModeWidgetID, 1));
                      EXPECT_TRUE(ItemEnabled(d, kAccessModeWidgetID, 2));
                      expectMode(d, 0);
                  })
                  .ChooseItemAt(kAccessModeWidgetID, 1)
                  .Inspect([&](IDialog& d) { expectMode(d, 1); })
                  .ChooseItemAt(kAccessModeWidgetID, 2)
                  .Inspect([&](IDialog& d) { expectMode(d, 2); })
                  .ChooseItemAt(kAccessModeWidgetID, 0)
                  .Inspect([&](IDialog& d) { expectMode(d, 0); })
                  .ChooseItemAt(kAccessModeWidgetID, 1)
                  .PressOK());
    EXPECT_EQ(Stored()->dataAccessMode, DataAccessMode::kODBC);
    EXPECT_EQ(GetDialogGlobals().editorDataAccessMode, -1);
}

TEST_F(RecordDefinitionEditorDialogTest, AStoredDatabaseModeWithoutItsCompanionOpensInFileMode)
{
    // No HTTP companion is installed in this test, so the stored mode cannot be offered when the
    // editor opens.
    fDefinition->dataAccessMode = DataAccessMode::kHTTP;
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Selected(d, kAccessModeWidgetID), 0);
                      EXPECT_TRUE(Shown(d, kDelimiterWidgetID));
                      EXPECT_FALSE(Shown(d, kREQPrologueWidgetID));
                  })
                  .PressOK());
    // The fallback is not just for display: OK stores the mode shown, and the HTTP setting is
    // replaced by file mode without the user having touched the popup.
    EXPECT_EQ(Stored()->dataAccessMode, DataAccessMode::kDataFile);
}

TEST_F(RecordDefinitionEditorDialogTest, TheKeyFieldIsOfferedInPricingModeAndStillStoredInMergeMode)
{
    // "Gone" is not among the three field names, so the popup has nothing to match and selects
    // index 0. OK then stores "Code", even though merge mode hides the popup.
    Put(fDefinition->keyField, "Gone");
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      for (WidgetID w : {kKeyFieldLabelWidgetID, kKeyFieldWidgetID, kKeyFieldCaseWidgetID})
                          EXPECT_FALSE(Shown(d, w));
                      EXPECT_FALSE(Shown(d, kExportTableWidgetID));
                      EXPECT_FALSE(Shown(d, kSearchCriteriaButtonWidgetID));
                      EXPECT_EQ(Selected(d, kKeyFieldWidgetID), 0);
                  })
                  .PressOK());
    EXPECT_EQ(::TextOf(Stored()->keyField), "Code") << "a key field not among the names becomes the first name";

    // The second run uses the same definition in pricing mode, where the hidden controls must
    // appear. TearDown restores the merge mode.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      for (WidgetID w : {kKeyFieldLabelWidgetID, kKeyFieldWidgetID, kKeyFieldCaseWidgetID})
                          EXPECT_TRUE(Shown(d, w));
                      EXPECT_TRUE(Shown(d, kExportTableWidgetID));
                      EXPECT_TRUE(Enabled(d, kSearchCriteriaButtonWidgetID));
                  })
                  .ChooseItem(kKeyFieldWidgetID, "Town")
                  .SetCheckBox(kKeyFieldCaseWidgetID, 2)
                  .PressOK());
    EXPECT_EQ(::TextOf(Stored()->keyField), "Town");
    EXPECT_EQ(Stored()->useKeyfieldCase, 1);
}

TEST_F(RecordDefinitionEditorDialogTest, TheCustomDelimiterIsEditableOnlyForItsKind)
{
    fDefinition->fileType = FileType::kComma;
    Put(fDefinition->fDelimiter, "~");
    // Item 5 is the custom kind and item 3 the semicolon. Passing through item 5 first proves that
    // the field is enabled and then disabled again by the popup, not merely left in its state at
    // opening.
    RunEditor(DialogScript()
                  .ChooseItemAt(kDelimiterWidgetID, 5)
                  .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kCustomDelimiterWidgetID)); })
                  .ChooseItemAt(kDelimiterWidgetID, 3)
                  .Inspect([](IDialog& d) {
                      EXPECT_FALSE(Enabled(d, kCustomDelimiterWidgetID));
                      EXPECT_EQ(Text(d, kCustomDelimiterWidgetID), "~");
                  })
                  .PressOK());
    EXPECT_EQ(Stored()->fileType, FileType::kSemicolon);
    EXPECT_EQ(::TextOf(Stored()->fDelimiter), "~");
}

TEST_F(RecordDefinitionEditorDialogTest, AFragmentThatIsGoneShowsBetweenBracketsAndAChoiceIsStored)
{
    const auto odbc = OdbcCompanion({"select.sql", "tail.sql"});
    fDefinition->dataAccessMode = DataAccessMode::kODBC;
    Put(fDefinition->odbcDataSourceName, "sales");
    // Only the epilogue names a fragment, and one that the companion does not list. The prologue
    // and row count stay off and show what an unset popup looks like.
    fDefinition->sqlEpilogue.on = 1;
    Put(fDefinition->sqlEpilogue.text, "old-tail.sql");
    RunEditor(DialogScript()
                  .Inspect([](IDialog& d) {
                      EXPECT_EQ(Items(d, kSQLPrologueWidgetID),
                                (std::vector<std::string>{"No SQL fragment", "select.sql", "tail.sql"}));
                      EXPECT_EQ(Selected(d, kSQLPrologueWidgetID), 0);
                      EXPECT_EQ(Items(d, kSQLEpilogueWidgetID),
                                (std::vector<std::string>{"No SQL fragment", "select.sql", "tail.sql", "<old-tail.sql>"}));
                      // The missing name is appended after the listed ones, so with the "none"
                      // item and two fragments it takes index 3.
                      EXPECT_EQ(Selected(d, kSQLEpilogueWidgetID), 3);
                      EXPECT_EQ(Items(d, kSQLRowCountWidgetID)[0], "No row count");
                      // The request popups belong to the other database mode and hold just their
                      // "none" item here.
                      EXPECT_EQ(Items(d, kREQPrologueWidgetID), (std::vector<std::string>{"No request fragment"}));
                  })
                  .ChooseItem(kSQLPrologueWidgetID, "select.sql")
                  .PressOK());
    EXPECT_EQ(Stored()->sqlPrologue.on, 1);
    EXPECT_EQ(::TextOf(Stored()->sqlPrologue.text), "select.sql");
    // The bracketed item left chosen is stored as shown.
    EXPECT_EQ(Stored()->sqlEpilogue.on, 1);
    EXPECT_EQ(::TextOf(Stored()->sqlEpilogue.text), "<old-tail.sql>");
    // Choosing the first item clears the flag but still puts the item's wording into the text.
    // Code that reads the text must therefore look at the flag first.
    EXPECT_EQ(Stored()->sqlRowCount.on, 0);
    EXPECT_EQ(::TextOf(Stored()->sqlRowCount.text), "No row count");
}

TEST_F(RecordDefinitionEditorDialogTest, TranslationTablesComeFromTheirFolderAndLongNamesAreRefused)
{
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // With ".txt" the first name has 96 + 4 = 100 characters and is just accepted; with "x.txt"
    // the second has 101 and is just refused.
    const std::string longest(96, 't');
    PutTable(longest + ".txt");       // 100 characters
    PutTable(longest + "x.txt");      // 101 characters
    PutTable(".hidden");
    fDefinition->importTransTableOn = 1;
    // No such file is put in the folder, so the popup has to add the stored name in brackets at
    // its end and select it.
    Put(fDefinition->importTransTable, "Removed.txt");
    fDefinition->firstBsrSetOn = 1;
    Put(fDefinition->firstBsrSet, "Old set");
    RunEditor(DialogScript()
                  .Inspect([&](IDialog& d) {
                      const std::vector<std::string> items = Items(d, kImportTableWidgetID);
                      // At least four entries are needed: the "none" item, the two tables and the
                      // bracketed name. The count is a lower limit, so other tables in the folder
                      // do no harm. The .hidden file must not be listed.
                      ASSERT_GE(items.size(), 4u);
                      EXPECT_EQ(items.front(), "No import table");
                      EXPECT_EQ(items.back(), "<Removed.txt>");
                      EXPECT_EQ(std::count(items.begin(), items.end(), ".hidden"), 0);
                      EXPECT_EQ(Selected(d, kImportTableWidgetID), static_cast<int32_t>(items.size()) - 1);
                      EXPECT_EQ(Selected(d, kExportTableWidgetID), 0);
                  })
                  .ChooseItem(kImportTableWidgetID, longest + "x.txt")
                  .ChooseItem(kExportTableWidgetID, longest + "x.txt")
                  .PressOK()
                  .Inspect([](IDialog& d) { EXPECT_EQ(d.GetFocus(), kExportTableWidgetID); })
                  .ChooseItem(kImportTableWidgetID, longest + ".txt")
                  .ChooseItemAt(kExportTableWidgetID, 0)
                  .PressOK(),
              [&] {
                  // One press of OK raises both alerts, the import table first: a refused name
                  // does not stop the check of the next. The dialog stays open with the focus on
                  // the export table, and the second OK succeeds with the shorter name.
                  UI().ExpectAlert("The name of the import table has 101 characters; it may have at most 100.", 1);
                  UI().ExpectAlert("The name of the export table has 101 characters; it may have at most 100.", 1);
              });
    // Fails if one of the queued alerts was never raised, which the checks of the stored values
    // alone would not reveal.
    UI().ExpectAllAnswered();
    EXPECT_EQ(Stored()->importTransTableOn, 1);
    EXPECT_EQ(::TextOf(Stored()->importTransTable), longest + ".txt");
    EXPECT_EQ(Stored()->exportTransTableOn, 0);
    EXPECT_EQ(Stored()->firstBsrSetOn, 0);
    EXPECT_EQ(::TextOf(Stored()->firstBsrSet), "");
}

TEST_F(RecordDefinitionEditorDialogTest, EditedFieldNamesRefillTheKeyFieldAndTheFlagReachesTheOpener)
{
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // A named row only: the key field popup is refilled, the editor's flag stays clear.
    RunEditor(DialogScript()
                  .Click(kFieldNamesButtonWidgetID)
                  .Inspect([](IDialog& d) {
                      // "Price" is added last but appears between "Name" and "Town", so the popup
                      // is in alphabetical order and not in the order of field numbers.
                      EXPECT_EQ(Items(d, kKeyFieldWidgetID), (std::vector<std::string>{"Code", "Name", "Price", "Town"}));
                  })
                  .PressCancel(),
              [&] {
                  // The two answers are queued in the order in which the dialogs open: the field
                  // names dialog, then the name dialog raised by its rename button.
                  UI().ExpectDialog(kFieldNamesDialogRsrc,
                                    DialogScript().Click(kAddNameWidgetID).Click(kRenameNameWidgetID).PressOK());
                  UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameEditWidgetID, "Price").PressOK());
              });
    EXPECT_EQ(fOpenerFlag, 0);
    // Returns the field number of a name, or 0 when it is not found. Zero can mean "none" because
    // field numbers start at 1.
    const auto named = [](const std::string& name) {
        for (const FieldNameEntry& entry : Stored()->fieldNames)
            if (::TextOf(entry.name) == name) return static_cast<int>(entry.fieldNumber);
        return 0;
    };
    EXPECT_EQ(named("Price"), 4) << "the field names dialog stored its own change";

    // Links rebuilt in the field names dialog: its flag reaches the editor's, which reaches the opener even on
    // Cancel; the names untouched, the key field popup is not refilled.
    RunEditor(DialogScript().Click(kFieldNamesButtonWidgetID).PressCancel(), [&] {
        // Both dialogs are cancelled in this run, so the flag can only have come from the rebuilt
        // links.
        UI().ExpectDialog(kFieldNamesDialogRsrc, DialogScript().Click(kMakeLinksWidgetID).PressCancel());
        UI().ExpectAlert("one link per named field", 1);
    });
    EXPECT_EQ(fOpenerFlag, 1);
}

TEST_F(RecordDefinitionEditorDialogTest, TheSearchCriteriaDialogOpensWithAnEmptyName)
{
    GetMergePrefsState().productMode = ProductMode::kPricing;
    // A name left from earlier use is planted first; otherwise an empty name in the nested dialog
    // would prove nothing.
    Put(GetDialogGlobals().searchCriteriaName, "Left over");
    RunEditor(DialogScript().Click(kSearchCriteriaButtonWidgetID).PressOK(),
              [&] {
                  UI().ExpectDialog(kSearchCriteriaDialogRsrc, DialogScript()
                                                                   .Inspect([](IDialog&) {
                                                                       EXPECT_EQ(GetDialogGlobals().searchCriteriaName[0], 0);
                                                                   })
                                                                   .PressCancel());
              });
    // Shows that the nested dialog really ran and was left by Cancel, and so that the check inside
    // its script was carried out.
    EXPECT_EQ(LastOutcome(kSearchCriteriaDialogRsrc), IDialog::kCancelled);
}

}  // namespace

}  // namespace RecordDefinitionEditorDialogTestFile
