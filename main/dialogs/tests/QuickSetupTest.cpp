// Quick setup driven as a user drives it: choosing the data file, the dialog with the detected settings and
// fields, OK writing the definition's settings, field names and links, Cancel changing nothing; the set-up
// warning's four answers when the document is set up already; the sample's read errors and refused encodings;
// the remap variant; and the record definitions dialog's Set-up button.
#include "main/dialogs/QuickSetup.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/DocumentBuilder.h"
#include "host/testing/FileFaults.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/FrontDocumentDefinition.h"
#include "main/dialogs/RecordDefinitionsDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/ProgressDialog.h"
#include "host/ui/ModelessDialogs.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/reports/VarLinkReport.h"

namespace QuickSetupTestFile {

namespace {

using Names = std::vector<std::string>;

// Fixture built around one definition named "Mailing". Each test queues the answers a user would
// give (chosen file, dialog script, alert button), then runs the set-up, which consumes them, and
// finally reads the definition back through the static helpers. Those helpers look at the stored
// definition and not at the dialog, so they prove what was written.
class QuickSetupTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built environment.
        if (HasFatalFailure()) return;
        ASSERT_NE(MakeCurrent("Mailing"), nullptr);
        // The engine status is global to the process; every test starts from zero whatever ran
        // before it.
        GetEngineGlobals().engineStatus = 0;
    }
    void TearDown() override
    {
        // Each document is closed while its builder still exists, because the builder is what
        // hands out the reference, and before the base fixture is torn down.
        for (const std::unique_ptr<DocumentBuilder>& document : fDocuments) CloseDocument(document->Document());
        fDocuments.clear();
        LumenfieldDialogTest::TearDown();
    }
    // A front document that keeps the current definition (so it counts as set up).
    void SetUpFrontDocument()
    {
        // The document has to be open before the store call, which works on whichever document is
        // in front. The builder goes into fDocuments so that TearDown closes it.
        fDocuments.push_back(std::make_unique<DocumentBuilder>());
        ASSERT_TRUE(HasFrontDocument());
        ASSERT_EQ(StoreCurrentDefinitionWithFrontDocument(0), 0);
        ASSERT_TRUE(GetStoredRecordDefinitionName(nullptr));
    }
    // A test that needs two data files at once has to pass a second name, since the default gives
    // the same path each time.
    std::string DataFile(const std::string& bytes, const std::string& name = "people.csv")
    {
        return WriteFileIn(TempFolder(), name, bytes);
    }
    // Looks the definition up by name on each call instead of caching a pointer. The helpers
    // dereference the result unchecked, so "Mailing" must be in the current set.
    static RecordDefinition* Stored()
    {
        RecordDefinition* d = nullptr;
        FindRecordDefinition(P("Mailing").data(), &d, 0);
        return d;
    }
    // The field table as "number:name", by field number.
    static Names FieldTable()
    {
        std::vector<std::pair<int, std::string>> entries;
        for (const FieldNameEntry& entry : Stored()->fieldNames) {
            // The names are length-prefixed, so a zero first byte is an empty name. It marks the
            // end of the table, and entries after it are ignored.
            if (entry.name[0] == 0) break;
            entries.emplace_back(entry.fieldNumber, ::TextOf(entry.name));
        }
        // Sorting happens on the numeric pair before the text is built; sorted as strings,
        // "10:..." would come before "2:...".
        std::sort(entries.begin(), entries.end());
        Names table;
        for (const auto& [number, name] : entries) table.push_back(std::to_string(number) + ":" + name);
        return table;
    }
    // The links as "name=field/type", in name order.
    static Names Links()
    {
        Names names;
        RecordDefinition* d = Stored();
        // Records that cannot be fetched are skipped, so a missing link shows up as a shorter list
        // in the comparison.
        for (int32_t i = 0; i < CountExtractionRecords(d); ++i) {
            ExtractionRecord* link = nullptr;
            if (GetExtractionRecordAt(d, i, &link, 0) == 0 && link)
                names.push_back(::TextOf(link->name) + "=" + ::TextOf(link->field) + "/" +
                                std::to_string(VariableLinkTypeNumber(link->type)));
        }
        // The order is by byte value: capitals come before small letters, which puts "city1" after
        // "Photo" in the expected lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Sets only the name and the field. The type stays as the insertion leaves it, which Links()
    // shows as 0.
    static void AddLink(const std::string& name, const std::string& field)
    {
        bool outOfMemory = false;
        ExtractionRecord* link = InsertNewExtractionRecord(GetCurrentRecordDefinitionSet(), Stored(), P(name).data(), &outOfMemory);
        ASSERT_NE(link, nullptr);
        Put(link->field, field);
    }
    static Names NameCells(IDialog& d) { return Rows(d, kQuickSetupListWidgetID, kQuickSetupNameCellWidgetID); }
    static Names LinkCells(IDialog& d) { return Rows(d, kQuickSetupListWidgetID, kQuickSetupLinksCellWidgetID); }

    // Owns the builders of the documents opened by SetUpFrontDocument; empty in tests that need no
    // document.
    std::vector<std::unique_ptr<DocumentBuilder>> fDocuments;
};

TEST_F(QuickSetupTest, ADialogSessionWritesTheSettingsFieldsAndOneLinkPerField)
{
    // Each header tests one naming rule: "@Photo" loses its @ and becomes a picture field, "city"
    // equals "City" when case is ignored and so becomes "city1", and the empty fifth header
    // becomes "Field 5".
    const std::string path = DataFile("\"Name\",\"@Photo\",\"City\",\"city\",\"\"\r\n\"Ana\",\"a.tif\",\"Lyon\",\"L\",\"x\"\r\n");
    AddLink("Old", "Old");
    // Answers are queued before the call because RunQuickSetup returns only once the chooser and
    // the dialog are finished.
    UI().ExpectFileChosen(path);
    UI().ExpectDialog(kQuickSetupDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_EQ(Title(d), "Quick Setup");
                              EXPECT_EQ(NameCells(d), (Names{"Name", "Photo", "City", "city1", "Field 5"}));
                              EXPECT_EQ(Rows(d, kQuickSetupListWidgetID, kQuickSetupNumberCellWidgetID),
                                        (Names{"1", "2", "3", "4", "5"}));
                              EXPECT_EQ(Text(d, kQuickSetupFieldCountWidgetID), "5");
                              EXPECT_EQ(Selected(d, kQuickSetupDelimiterWidgetID), 1);  // comma
                              EXPECT_EQ(Selected(d, kQuickSetupQualifierWidgetID), kQuickSetupQualifierAutomaticItem);
                              EXPECT_EQ(Selected(d, kQuickSetupLineEndingWidgetID), kQuickSetupLineEndingAutomaticItem);
                              EXPECT_EQ(Selected(d, kQuickSetupEncodingWidgetID), kQuickSetupEncodingAutomaticItem);
                              EXPECT_FALSE(Shown(d, kQuickSetupOtherDelimiterWidgetID));
                              EXPECT_FALSE(Shown(d, kQuickSetupRemapHintWidgetID));
                              EXPECT_TRUE(Enabled(d, kQuickSetupNumberNamesWidgetID));
                          })
                          .SetCheckBox(kQuickSetupLettersWidgetID, 2)
                          .Inspect([](IDialog& d) {
                              // Letters change only how the number column is shown; the table
                              // checked after OK still holds the numbers 1 to 5.
                              EXPECT_EQ(Rows(d, kQuickSetupListWidgetID, kQuickSetupNumberCellWidgetID),
                                        (Names{"A", "B", "C", "D", "E"}));
                          })
                          .PressOK());
    EXPECT_EQ(RunQuickSetup(0), 0);
    EXPECT_EQ(FieldTable(), (Names{"1:Name", "2:Photo", "3:City", "4:city1", "5:Field 5"}));
    // No control picks the key field; the first field's name is taken.
    EXPECT_EQ(::TextOf(Stored()->keyField), "Name");
    EXPECT_EQ(Stored()->fileType, FileType::kComma);
    EXPECT_EQ(::TextOf(Stored()->fDelimiter), ",");
    EXPECT_EQ(Stored()->dataType, DataType::kDetect);  // the encoding pop-up stays on automatic
    // The qualifier is stored together with the automatic flag: the quotation mark is on, and
    // detection stays on as well.
    EXPECT_EQ(Stored()->textQualifierOn, 1);
    EXPECT_EQ(::TextOf(Stored()->textQualifier), "\"");
    EXPECT_EQ(Stored()->autoDetectTextQualifier, 1);
    EXPECT_EQ(Stored()->osType, RecordDelimiter::kDetect);
    // The expected value is two characters, a backslash and an n, not a line feed.
    EXPECT_EQ(::TextOf(Stored()->vtTranslation), "\\n");
    // The old link is gone; the picture field makes a picture link placed by the picture-position default.
    EXPECT_EQ(Links(), (Names{"City=City/0", "Field 5=Field 5/0", "Name=Name/0", "Photo=Photo/1", "city1=city1/0"}));
    ExtractionRecord* photo = nullptr;
    // The lookup is asserted, not merely expected, because the lines below dereference the
    // pointer.
    ASSERT_EQ(FindExtractionRecord(Stored(), P("Photo").data(), &photo, 0), 0);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->picturePosition, 2);
    EXPECT_EQ(photo->articleImportFilter, kArticleImportFilterDefault);
    EXPECT_EQ(CountStyleRecords(Stored()), 1);
    // The definition now reads the chosen file.
    EXPECT_EQ(std::string(Stored()->databaseFullPath), path);
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 1);
    // The sample is held in shared state during the session; it must be released and cleared on
    // every way out, or the next run would start with a stale buffer.
    EXPECT_EQ(GetQuickSetupState().sample, nullptr);
}

TEST_F(QuickSetupTest, CancelAndAnUnchosenFileChangeNothing)
{
    AddLink("Old", "Old");
    // The data file is comma-separated, so a semicolon here would be overwritten if Cancel let any
    // detected setting through.
    Stored()->fileType = FileType::kSemicolon;
    const std::string path = DataFile("A,B\n1,2\n");
    UI().ExpectChooserCancelled();
    // A cancelled chooser is no error: the result is 0 and the dialog never opens.
    EXPECT_EQ(RunQuickSetup(0), 0);
    UI().ExpectFileChosen(path);
    UI().ExpectDialog(kQuickSetupDialogRsrc, DialogScript().PressCancel());
    int16_t opener = 0;
    EXPECT_EQ(RunDataSourceSetup(&opener), 0);
    // The opener's flag reports a changed definition, so it has to keep its 0 after Cancel.
    EXPECT_EQ(opener, 0);
    EXPECT_EQ(Links(), (Names{"Old=Old/0"}));
    EXPECT_EQ(FieldTable(), Names{});
    EXPECT_EQ(Stored()->fileType, FileType::kSemicolon);
    EXPECT_EQ(GetQuickSetupState().sample, nullptr);
}

// While the data preview is open the set-up says why and asks for no data file.
TEST_F(QuickSetupTest, TheOpenDataPreviewRefusesTheSetup)
{
    AddLink("Old", "Old");
    DocumentBuilder previewed;
    // An ordinary modeless dialog stands in for the preview: what the set-up looks at is the
    // registration made below, not the kind of dialog.
    InterfacePtr<IDialog> preview(
        OpenModelessDialogAt(RsrcSpec{"", kLumenfieldPluginID, kViewRsrcType, kProgressDialogRsrc}, nullptr));
    ASSERT_TRUE(preview);
    RegisterDataPreview(preview.get(), previewed.Document());
    UI().ExpectAlert("cannot be changed while the data preview is open", 1);
    int16_t opener = 0;
    // No file choice is queued, so a chooser opening here would have no answer. The refusal itself
    // is reported by the alert, and the call still returns 0.
    EXPECT_EQ(RunDataSourceSetup(&opener), 0);
    UI().ExpectAllAnswered();
    EXPECT_EQ(opener, 0);
    EXPECT_EQ(Links(), (Names{"Old=Old/0"}));
    // The registration is global; left in place, it would make later tests find a preview open.
    ClearDataPreviewRegistration();
}

TEST_F(QuickSetupTest, TheControlsDecideWhatOKWrites)
{
    const std::string path = DataFile("A|B|C\rx|y|z\r");
    // Choice 3 is the one that uses a text: it enables the text field in the dialog and ends up as
    // kUseText in the links.
    GetMergePrefs().quickSetupNoDataChoice.Set(3);
    Put(GetMergePrefs().quickSetupString, "n/a");
    UI().ExpectFileChosen(path);
    // The order of the script matters. The edit field for another delimiter appears only after its
    // pop-up item is chosen, and the new delimiter takes effect on the names only when the sample
    // is parsed again.
    UI().ExpectDialog(kQuickSetupDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              // No TAB, comma, semicolon or caret: one field.
                              EXPECT_EQ(NameCells(d), (Names{"A|B|C"}));
                              EXPECT_EQ(Text(d, kQuickSetupNoDataStringWidgetID), "n/a");
                              EXPECT_TRUE(Enabled(d, kQuickSetupNoDataStringWidgetID));
                          })
                          .ChooseItemAt(kQuickSetupDelimiterWidgetID, kQuickSetupOtherDelimiterItem)
                          .Inspect([](IDialog& d) { EXPECT_TRUE(Shown(d, kQuickSetupOtherDelimiterWidgetID)); })
                          .SetText(kQuickSetupOtherDelimiterWidgetID, "7C")
                          .ChooseItemAt(kQuickSetupQualifierWidgetID, 2)      // none
                          .ChooseItemAt(kQuickSetupLineEndingWidgetID, 1)     // CR
                          .ChooseItemAt(kQuickSetupEncodingWidgetID, 1)       // UTF-8
                          .Click(kQuickSetupParseAgainWidgetID)
                          .Inspect([](IDialog& d) {
                              // The delimiter was typed as hexadecimal: 7C is 124, the character
                              // "|", so the single name "A|B|C" now splits into three.
                              EXPECT_EQ(NameCells(d), (Names{"A", "B", "C"}));
                              EXPECT_EQ(Selected(d, kQuickSetupLineEndingWidgetID), 1);
                              // Reading again puts the encoding and the qualifier back on automatic.
                              EXPECT_EQ(Selected(d, kQuickSetupEncodingWidgetID), kQuickSetupEncodingAutomaticItem);
                              // Because of this reset the script chooses the qualifier and the
                              // encoding a second time below; without that, OK would store the
                              // automatic settings.
                              EXPECT_EQ(Selected(d, kQuickSetupQualifierWidgetID), kQuickSetupQualifierAutomaticItem);
                          })
                          .ChooseItemAt(kQuickSetupQualifierWidgetID, 2)
                          .ChooseItemAt(kQuickSetupEncodingWidgetID, 1)
                          .ChooseRow(kQuickSetupListWidgetID, 1)
                          .Click(kQuickSetupNumberNamesWidgetID)
                          .Inspect([](IDialog& d) { EXPECT_EQ(NameCells(d), (Names{"1-A", "2-B", "3-C"})); })
                          .SetText(kQuickSetupNoDataStringWidgetID, "none here")
                          .PressOK());
    EXPECT_EQ(RunQuickSetup(0), 0);
    // Only row 1 was chosen when the button was clicked, yet all three names carry their number.
    EXPECT_EQ(FieldTable(), (Names{"1:1-A", "2:2-B", "3:3-C"}));
    EXPECT_EQ(Stored()->fileType, FileType::kCustom);
    EXPECT_EQ(::TextOf(Stored()->fDelimiter), "|");
    EXPECT_EQ(Stored()->osType, RecordDelimiter::kCR);
    EXPECT_EQ(Stored()->dataType, DataType::kUTF8);
    // "None" switches the qualifier off, where the automatic item in the first test left it on.
    EXPECT_EQ(Stored()->textQualifierOn, 0);
    ExtractionRecord* link = nullptr;
    ASSERT_EQ(FindExtractionRecord(Stored(), P("2-B").data(), &link, 0), 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->nodata, NoDataOption::kUseText);
    // The text typed in the dialog wins over the "n/a" that came from the preferences.
    EXPECT_EQ(::TextOf(link->nodatastring), "none here");
}

TEST_F(QuickSetupTest, NamesOverTheLimitAreCutWithAMessage)
{
    // Seven characters over the limit: 70 go in and 63 are kept, as the field table shows at the
    // end.
    const std::string longName(70, 'L');
    const std::string path = DataFile(longName + ",B\n");
    UI().ExpectFileChosen(path);
    UI().ExpectDialog(kQuickSetupDialogRsrc, DialogScript().PressOK());
    // The expected text is taken from the translated message up to its first ^ placeholder, since
    // what replaces the placeholder varies. A message without one would be compared whole.
    const std::string cutText = TranslateKey(ErrorStringKey(kQuickSetupNameCutError).GetUTF8String().c_str()).GetUTF8String();
    UI().ExpectAlert(cutText.substr(0, cutText.find('^')), 1);
    EXPECT_EQ(RunQuickSetup(0), 0);
    EXPECT_EQ(FieldTable(), (Names{"1:" + std::string(63, 'L'), "2:B"}));
}

TEST_F(QuickSetupTest, SampleReadErrorsAndRefusedEncodingsStopBeforeTheDialog)
{
    // A file that cannot be opened: 205.
    UI().ExpectFileChosen((TempFolder() / "missing.csv").string());
    // An open failure comes back as the error code, with no alert. The refusals below tell the
    // user themselves and return 0.
    EXPECT_EQ(RunQuickSetup(0), kQuickSetupOpenError);

    // UTF-16 (with its signature) is refused with error 351.
    const std::string utf16 = DataFile(std::string("\xFF\xFE" "A\0,\0B\0\n\0", 10), "wide.csv");
    UI().ExpectFileChosen(utf16);
    UI().ExpectAlert("UTF-16 data files", 1);
    EXPECT_EQ(RunQuickSetup(0), 0);

    // Binary data asks first: No stops, Yes goes on to the dialog.
    const std::string binary = DataFile(std::string("A,B\0\0\0\x01\x02", 9), "binary.csv");
    UI().ExpectFileChosen(binary);
    UI().ExpectAlert("does not look like text", 2);
    EXPECT_EQ(RunQuickSetup(0), 0);
    UI().ExpectFileChosen(binary);
    UI().ExpectAlert("does not look like text", 1);
    UI().ExpectDialog(kQuickSetupDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(RunQuickSetup(0), 0);
    EXPECT_EQ(FieldTable(), Names{});
    EXPECT_EQ(GetQuickSetupState().sample, nullptr);
}

TEST_F(QuickSetupTest, TheSampleIsBoundedByThePreferencesAndReadFailuresKeepNothing)
{
    const std::string path = DataFile("Name,City\nAna,Lyon\n");
    Ptr sample = nullptr;
    int32_t length = 0;
    // The limit counts bytes: 4 ends the sample right after "Name". The caller owns the buffer and
    // disposes it after each successful read.
    ASSERT_EQ(ReadDataFileSample(path.c_str(), 4, &sample, &length), 0);
    // The string is built from the returned length instead of relying on a terminator.
    EXPECT_EQ(std::string(sample, static_cast<size_t>(length)), "Name");
    MemDisposePtr(sample);
    // A negative limit means the whole file: 10 bytes for the first line and 9 for the second make
    // 19.
    ASSERT_EQ(ReadDataFileSample(path.c_str(), -1, &sample, &length), 0);
    EXPECT_EQ(length, 19);
    MemDisposePtr(sample);
    ASSERT_EQ(ReadDataFileSample(path.c_str(), 1000, &sample, &length), 0);
    EXPECT_EQ(length, 19) << "a shorter file gives what it has";
    MemDisposePtr(sample);
    EXPECT_EQ(ReadDataFileSample((TempFolder() / "none").string().c_str(), -1, &sample, &length), kQuickSetupOpenError);
    // The pointer still held the address disposed above, so this shows that a failed call clears
    // it and leaves the caller nothing to free.
    EXPECT_EQ(sample, nullptr);
    {
        // The block keeps the injected fault to this one call. The file opens but its first read
        // fails, which gives a different code from the open error and again no buffer.
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kRead, 1, FileFaults::Persistence::kPersistent);
        EXPECT_EQ(ReadDataFileSample(path.c_str(), -1, &sample, &length), -5);
        EXPECT_EQ(sample, nullptr);
    }
}

// The set-up warning's answers when the front document keeps a record definition.
TEST_F(QuickSetupTest, TheSetupWarningOffersNewSetupCancelRemapAndAnotherDataFile)
{
    // The stored definition name is what makes the warning appear; the other tests of
    // RunQuickSetup(0) have no such document and go straight to the chooser.
    SetUpFrontDocument();
    const std::string path = DataFile("Name,City\nAna,Lyon\n");
    // "Who" uses a field the data file has, "Gone" one it lacks, so the remap below meets both
    // cases.
    AddLink("Who", "Name");
    AddLink("Gone", "Street");

    // Cancel: nothing else is asked, and the check box is not saved.
    GetMergePrefs().keepExistingRules = 0;
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript()
                                                 .Inspect([](IDialog& d) {
                                                     EXPECT_EQ(Text(d, kModalAlertButton1WidgetID), "New Setup");
                                                     EXPECT_EQ(Text(d, kModalAlertButton3WidgetID), "Remap Fields");
                                                     EXPECT_TRUE(Shown(d, kModalAlertCheckBoxWidgetID));
                                                 })
                                                 .SetCheckBox(kModalAlertCheckBoxWidgetID, 2)
                                                 .Click(kModalAlertButton2WidgetID));
    EXPECT_EQ(RunQuickSetup(0), 0);
    EXPECT_EQ(GetMergePrefs().keepExistingRules, 0);

    // New setup: the check box is kept, the file chooser follows.
    UI().ExpectDialog(kModalAlertDialogRsrc,
                      DialogScript().SetCheckBox(kModalAlertCheckBoxWidgetID, 2).Click(kModalAlertButton1WidgetID));
    UI().ExpectChooserCancelled();
    EXPECT_EQ(RunQuickSetup(0), 0);
    // The preference is saved by the button itself: it stays although the chooser that followed
    // was cancelled. A checked box, state 2, is stored as 1.
    EXPECT_EQ(GetMergePrefs().keepExistingRules, 1);

    // Remap: the dialog of the remap variant, whose link column shows the links that use each field.
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton3WidgetID));
    UI().ExpectFileChosen(path);
    UI().ExpectDialog(kQuickSetupDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) {
                              EXPECT_EQ(Title(d), "Quick Setup [Remap Data Fields]");
                              EXPECT_EQ(LinkCells(d), (Names{"Who", "<new link>"}));
                              EXPECT_TRUE(Shown(d, kQuickSetupRemapHintWidgetID));
                              EXPECT_FALSE(Enabled(d, kQuickSetupNumberNamesWidgetID));
                          })
                          .PressOK());
    // Without the document's link report nobody can tell that "Gone" is unused: it is listed, not deleted.
    UI().ExpectAlert("Gone (field Street)", 1);
    EXPECT_EQ(RunQuickSetup(0), 0);
    // The remap keeps "Who" as it was and adds a link only for City, the field no link used.
    EXPECT_EQ(Links(), (Names{"City=City/0", "Gone=Street/0", "Who=Name/0"}));
    EXPECT_EQ(FieldTable(), (Names{"1:Name", "2:City"}));

    // Another data file: chosen through the warning, then opened for the definition.
    const std::string other = DataFile("Name,City\nBo,Nice\n", "other.csv");
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton4WidgetID));
    UI().ExpectFileChosen(other);
    // Cleared first so that the 1 found below can only come from this run and not from the remap
    // before it.
    GetDialogGlobals().varLinkPanelRefreshFlag = 0;
    int16_t opener = 0;
    EXPECT_EQ(RunDataSourceSetup(&opener), 0);
    EXPECT_EQ(UI().FileChoosers().back().answer->path, other);
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 1);
    EXPECT_EQ(opener, 1);
}

TEST_F(QuickSetupTest, RemapDeletesUnusedLinksWhoseFieldIsGoneAndKeepsUsedOnes)
{
    SetUpFrontDocument();
    const std::string path = DataFile("Name,City\nAna,Lyon\n");
    // The four links cover the cases: a field differing only in case, a missing field with an
    // unused link, a missing field with a used link, and no field at all.
    AddLink("Who", "name");
    AddLink("Gone", "Street");
    AddLink("Kept", "Zip");
    AddLink("Loose", "");
    // The document's report: only "Kept" is used.
    GetQuickSetupState().collectDocumentLinks = [] {
        RecordDefinition* d = Stored();
        ExtractionRecord* link = nullptr;
        if (FindExtractionRecord(d, P("Kept").data(), &link, 0) != 0 || !link) return false;
        VariableLinkInfo info{};
        Put(info.linkName, "Kept");
        return AddVarLinkReportEntry(d, info, UIDRef(), 0, 1, nullptr, 0) == 0;
    };
    // Static storage lets the lambda below use the list without a capture; it is cleared because
    // it would outlive one run of the test.
    static std::vector<std::string> shown;
    shown.clear();
    GetQuickSetupState().showUnmappedLinks = [](const std::vector<std::string>& entries) {
        shown = entries;
        return true;
    };
    UI().ExpectFileChosen(path);
    UI().ExpectDialog(kQuickSetupDialogRsrc, DialogScript()
                                                 .Inspect([](IDialog& d) {
                                                     // Field names match links ignoring case.
                                                     EXPECT_EQ(LinkCells(d), (Names{"Who", "<new link>"}));
                                                 })
                                                 .PressOK());
    // The argument 1 asks for the remap directly, so no warning is queued although the front
    // document is set up.
    EXPECT_EQ(RunQuickSetup(1), 0);
    // "Gone" is deleted because its field is missing and the report does not list it. "Kept" is in
    // the report and survives, "Loose" never named a field and so lost none, and "Who" keeps its
    // spelling "name".
    EXPECT_EQ(Links(), (Names{"City=City/0", "Kept=Zip/0", "Loose=/0", "Who=name/0"}));
    EXPECT_EQ(shown, (Names{"Kept (field Zip)"}));
}

TEST_F(QuickSetupTest, ANewSetupWithoutFieldNamesIsRefused)
{
    AddLink("Old", "Old");
    ASSERT_TRUE(InsertFieldName(Stored(), 1, P("Old").data()));
    // A record without a named field: the definition keeps everything it had.
    auto record = std::make_unique<QuickSetupRecord>();
    PrepareQuickSetupRecord(*record, "x");
    // Starts at 1 so that the 0 below proves the call wrote it. The return value is 0 even for a
    // refusal, so only this flag tells whether anything was applied.
    int16_t applied = 1;
    UI().ExpectAlert("names no fields", 1);
    EXPECT_EQ(ApplyQuickSetupToDefinition(P("Mailing").data(), *record, 0, 0, 0, &applied), 0);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(Links(), (Names{"Old=Old/0"}));
    EXPECT_EQ(FieldTable(), (Names{"1:Old"}));
    // A definition that does not exist: nothing applied.
    record->fields[0].name[0] = 1;
    // Together with the length byte this makes the one-letter name "A". The record now has a
    // field, so the missing definition is the only reason left to apply nothing.
    record->fields[0].name[1] = 'A';
    EXPECT_EQ(ApplyQuickSetupToDefinition(P("Nobody").data(), *record, 1, 0, 0, &applied), 0);
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(FieldTable(), (Names{"1:Old"}));
}

TEST_F(QuickSetupTest, TheRecordDefinitionsDialogsSetUpButtonRunsTheQuickSetup)
{
    const std::string path = DataFile("Name\tCity\nAna\tLyon\n");
    int16_t opener = 0;
    // The dialog writes through this pointer, so the local variable has to live until Run returns.
    GetDialogGlobals().recordDefinitionsOpenerFlag = &opener;
    // The quick setup runs nested inside the record definitions dialog: the click opens it, its OK
    // stores the definition, and only then is the outer dialog cancelled.
    Run(kRecordDefinitionsDialogRsrc, DialogScript()
                                          .Inspect([](IDialog& d) { EXPECT_TRUE(Enabled(d, kSetUpDataSourceWidgetID)); })
                                          .Click(kSetUpDataSourceWidgetID)
                                          .PressCancel(),
        [&] {
            UI().ExpectFileChosen(path);
            UI().ExpectDialog(kQuickSetupDialogRsrc, DialogScript().PressOK());
        });
    EXPECT_EQ(FieldTable(), (Names{"1:Name", "2:City"}));
    EXPECT_EQ(Stored()->fileType, FileType::kTab);
    // The set-up changed the definition: the dialog's flag reaches its opener even on Cancel.
    EXPECT_EQ(opener, 1);
}

}  // namespace

}  // namespace QuickSetupTestFile
