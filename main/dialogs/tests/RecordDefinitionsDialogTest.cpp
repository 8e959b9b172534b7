// The record definitions dialog driven as a user drives it: the list and information area, new, duplicate,
// rename and delete with their refusals and questions, import and export of DDF files, the data file chosen,
// the editor opened from it, OK and Cancel deciding which definition stays current, and the data-file tip.
#include "main/dialogs/RecordDefinitionsDialog.h"

#include "host/ui/ITip.h"
#include "main/datasource/CompanionRequestArea.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/LinkValues.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/dialogs/RecordDefinitionEditorDialog.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/foundation/Alerts.h"
#include "main/ui/GetNameDialog.h"

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "host/testing/DocumentBuilder.h"
#include "host/ui/ModelessDialogs.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace RecordDefinitionsDialogTestFile {

namespace {

constexpr InterfaceID kHttpCompanion = kHttpDataModuleInterface;

// Each test starts with a set that holds the default definition, and adds its own through
// MakeCurrent. RunDefinitions plays the script; Current(), Names() and Find() then read the state
// of the set, and fFlag shows what the dialog reported to its opener.
class RecordDefinitionsDialogTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        // With this preference on, the dialog disables the buttons that change definitions and
        // holds the list on the default one. It is cleared here, and the one test about it turns
        // it on.
        GetMergePrefs().useDocumentDefinition = 0;
        ASSERT_EQ(EnsureDefaultRecordDefinition(fSet, 0), 0);
        // The name of the default definition comes from the program's messages, so the tests
        // compare with this copy and never spell the name out.
        GetMessageName(kDefaultDefinitionNameKey, fDefaultName);
    }
    std::string DefaultName() const { return ::TextOf(fDefaultName); }
    static std::string Current() { return ::TextOf(GetCurrentRecordDefinitionName()); }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        // Walks the set by index until the lookup fails or gives no definition. The names come in
        // the order of the set, which is also the order the dialog's list is compared with.
        for (int32_t i = 0;; ++i) {
            RecordDefinition* d = nullptr;
            if (GetRecordDefinitionAt(i, &d, 0) != 0 || !d) break;
            names.push_back(::TextOf(d->name));
        }
        return names;
    }
    static RecordDefinition* Find(const std::string& name)
    {
        // Starts as null because the result code is ignored and several tests expect null for a
        // definition that was deleted, renamed or replaced.
        RecordDefinition* d = nullptr;
        FindRecordDefinition(P(name).data(), &d, 0);
        return d;
    }
    // The get-name dialog answered with a name.
    void ExpectName(const std::string& name)
    {
        // Answers are used up in the order they are queued, so a test with two name dialogs calls
        // this, or queues its own script, once for each.
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().SetText(kGetNameEditWidgetID, name).PressOK());
    }
    // The HTTP companion: present, handing out handles; connect answered as the test says.
    static std::unique_ptr<BusDouble> HttpCompanion(bool connects)
    {
        auto bus = PresentCompanion(kHttpCompanion, SelectorNumber(HttpDataSelector::kGetNettickVersion));
        // The plain success answer: result 0 in the reply area and the request marked as handled.
        // It is captured by value in the handler below, which outlives this function.
        const auto handled = [](ModuleRequestBlock& block) {
            SetAreaInt16(block.replyArea, kCompanionAreaResultOffset, 0);
            block.status = RequestHandled;
        };
        // The two handles only have to be non-null and distinct. This double never follows them,
        // and its disconnect and free handlers merely report success.
        bus->OnSelector(SelectorNumber(HttpDataSelector::kAllocateHTTPHandles), [handled](ModuleRequestBlock& block) {
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(0))) = reinterpret_cast<void*>(0xE1);
            *static_cast<void**>(GetAreaPointer(block.replyArea, CompanionSlotOffset(1))) = reinterpret_cast<void*>(0xC2);
            handled(block);
        });
        // When the test wants no connection, no handler is installed for the connect request,
        // while handing out, disconnecting and freeing handles still succeed. The dialog therefore
        // gets as far as a status and reports that it is not connected.
        if (connects) bus->OnSelector(SelectorNumber(HttpDataSelector::kConnectHTTPSource), handled);
        bus->OnSelector(SelectorNumber(HttpDataSelector::kDisconnectHTTPSource), handled);
        bus->OnSelector(SelectorNumber(HttpDataSelector::kFreeHTTPHandles), handled);
        return bus;
    }
    int16_t fFlag = 0;
    uint8_t fDefaultName[kNameSlotSize] = {};

    void RunDefinitions(DialogScript script, const std::function<void()>& queueMore = nullptr)
    {
        // The dialog writes its flag through this pointer into the fixture. The flag itself is not
        // cleared here, so a test with several runs must reset it between them if it wants to see
        // what each run set.
        GetDialogGlobals().recordDefinitionsOpenerFlag = &fFlag;
        Run(kRecordDefinitionsDialogRsrc, std::move(script), queueMore);
    }
};

TEST_F(RecordDefinitionsDialogTest, TheListAndTheInformationAreaShowTheCurrentDefinition)
{
    // MakeCurrent puts "Mailing" into the set beside the default definition and makes it current,
    // so the list has more than one entry to choose from.
    MakeCurrent("Mailing");
    RunDefinitions(DialogScript()
                       .Inspect([&](IDialog& d) {
                           EXPECT_EQ(Title(d), "Record Definitions");
                           EXPECT_EQ(Items(d, kDefinitionListWidgetID), Names());
                           // The selection is compared by its text, not its index, because the
                           // place of "Mailing" in the list depends on the name of the default
                           // definition.
                           EXPECT_EQ(Items(d, kDefinitionListWidgetID)[static_cast<size_t>(Selected(d, kDefinitionListWidgetID))],
                                     "Mailing");
                           EXPECT_EQ(Text(d, kDefinitionModeTextWidgetID), "Text File");
                           EXPECT_EQ(Text(d, kDefinitionStatusTextWidgetID), "The data file is not indexed.");
                           EXPECT_EQ(Text(d, kDefinitionSourceTextWidgetID), "<none>");
                           EXPECT_TRUE(Enabled(d, kSelectDataFileWidgetID));
                           EXPECT_TRUE(Enabled(d, kSetUpDataSourceWidgetID));
                       })
                       .PressCancel());
    EXPECT_EQ(Current(), "Mailing");
}

TEST_F(RecordDefinitionsDialogTest, AnHTTPDefinitionNamesItsSourceAndOffersNoDataFile)
{
    RecordDefinition* web = MakeCurrent("Web");
    web->dataAccessMode = DataAccessMode::kHTTP;
    Put(web->httpDataSourceName, "catalogue-api");
    Put(web->httpUserId, "ana");
    Put(web->httpPassword, "secret");
    // The same definition is opened twice. The companion is local to the loop body, so the first
    // one is gone before the second is installed, and just the answer to the connect request
    // differs.
    for (const bool connects : {false, true}) {
        SCOPED_TRACE(connects ? "connects" : "does not connect");
        const auto http = HttpCompanion(connects);
        RunDefinitions(DialogScript()
                           .Inspect([connects](IDialog& d) {
                               EXPECT_EQ(Text(d, kDefinitionModeTextWidgetID), "HTTP");
                               EXPECT_EQ(Text(d, kDefinitionSourceTextWidgetID), "catalogue-api");
                               EXPECT_EQ(Text(d, kDefinitionStatusTextWidgetID),
                                         connects ? "Connected to the HTTP data source."
                                                  : "Not connected to the HTTP data source.");
                               // The button is disabled whether or not the source connects: it
                               // follows from the access mode, not from the status.
                               EXPECT_FALSE(Enabled(d, kSelectDataFileWidgetID));
                           })
                           .PressCancel());
    }
}

TEST_F(RecordDefinitionsDialogTest, AStatusTheCompanionCannotGiveLeavesTheInformationAreaAsItWas)
{
    RecordDefinition* web = MakeCurrent("Web");
    web->dataAccessMode = DataAccessMode::kHTTP;
    Put(web->httpDataSourceName, "catalogue-api");
    // Handles are never handed out.
    const auto http = PresentCompanion(kHttpCompanion, SelectorNumber(HttpDataSelector::kGetNettickVersion));
    RunDefinitions(DialogScript()
                       .Inspect([](IDialog& d) {
                           // The mode and source name are known from the definition alone, yet
                           // both stay empty. The area is filled only once the status is known,
                           // never in part.
                           EXPECT_EQ(Text(d, kDefinitionModeTextWidgetID), "");
                           EXPECT_EQ(Text(d, kDefinitionSourceTextWidgetID), "");
                       })
                       .PressCancel());
    // The name at opening was never taken, so Cancel falls back to the first definition of the set.
    EXPECT_EQ(Current(), Names().front());
}

TEST_F(RecordDefinitionsDialogTest, ANewDefinitionHasTheDefaultsAndBecomesCurrent)
{
    MakeCurrent("Mailing");
    // New asks for a name, which the queued answer gives, and the information area must already
    // describe the new definition before OK is pressed.
    RunDefinitions(DialogScript()
                       .Click(kNewDefinitionWidgetID)
                       .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kDefinitionModeTextWidgetID), "Text File"); })
                       .PressOK(),
                   [&] { ExpectName("Prices"); });
    // "Mailing" was current at opening. OK keeps the definition that the dialog made current last.
    EXPECT_EQ(Current(), "Prices");
    const RecordDefinition* d = Find("Prices");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(::TextOf(d->signature), "TALVERNJNT");
    EXPECT_EQ(d->dataAccessMode, DataAccessMode::kDataFile);
    EXPECT_EQ(d->dataType, DataType::kDetect);
    EXPECT_EQ(d->fileType, FileType::kTab);
    // The custom delimiter starts as a comma although the file type is tab. It plays no part until
    // the custom kind is chosen in the editor.
    EXPECT_EQ(::TextOf(d->fDelimiter), ",");
    // The qualifier is on, its text is empty and detection is on. The editor shows this as
    // "detected", because detection is looked at before the text.
    EXPECT_EQ(d->textQualifierOn, 1);
    EXPECT_EQ(d->textQualifier[0], 0);
    EXPECT_EQ(d->autoDetectTextQualifier, 1);
    EXPECT_EQ(d->osType, RecordDelimiter::kDetect);
    EXPECT_EQ(d->useKeyfieldCase, 1);
    EXPECT_EQ(d->databasePath[0], 0);
    // Tests the lowest bit alone, so other bits in the flag would not make this check fail.
    EXPECT_EQ(fFlag & 1, 1);
}

TEST_F(RecordDefinitionsDialogTest, ANameThatExistsIsTakenOnlyAfterTheUserAgrees)
{
    MakeCurrent("Mailing");
    const std::vector<std::string> before = Names();
    RunDefinitions(DialogScript().Click(kNewDefinitionWidgetID).PressCancel(), [&] {
        // The first name dialog offers a name already in the set, which raises the question.
        // Button 2 declines, and the dialog asks for a name once more instead of giving up.
        ExpectName("Mailing");
        UI().ExpectAlert("A DDF named \"Mailing\" exists already", 2);
        // Asked again with the first proposal (empty), and cancelled.
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript()
                                                  .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kGetNameEditWidgetID), ""); })
                                                  .PressCancel());
    });
    // Neither the refused name nor the cancelled second attempt may leave an entry in the set or
    // remove the "Mailing" that was there.
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(fFlag, 1) << "New sets the flag whether or not it completes";
}

TEST_F(RecordDefinitionsDialogTest, DuplicateAndRenameKeepTheContentUnderTheNewName)
{
    RecordDefinition* mailing = MakeCurrent("Mailing");
    // A field name serves as the content to follow: it must still be there after the copy and
    // after the rename. The index path set next must not be carried over.
    InsertFieldName(mailing, 1, P("Name").data());
    std::strcpy(mailing->databasePath, (IndexFolder() + "/Mailing").c_str());
    // Duplicating selects the copy, and the rename that follows acts on the selection. "Mailing"
    // thus becomes "Mailing copy" and then "Letters", while the original stays untouched.
    RunDefinitions(DialogScript()
                       .Click(kDuplicateDefinitionWidgetID)
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Items(d, kDefinitionListWidgetID)[static_cast<size_t>(Selected(d, kDefinitionListWidgetID))],
                                     "Mailing copy");
                       })
                       .Click(kRenameDefinitionWidgetID)
                       .PressOK(),
                   [&] {
                       UI().ExpectDialog(kGetNameDialogRsrc,
                                         DialogScript()
                                             .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kGetNameEditWidgetID), "Mailing"); })
                                             .SetText(kGetNameEditWidgetID, "Mailing copy")
                                             .PressOK());
                       // Answers the second name dialog, the one raised by the rename button.
                       ExpectName("Letters");
                   });
    EXPECT_EQ(Current(), "Letters");
    EXPECT_EQ(Find("Mailing copy"), nullptr) << "renamed";
    const RecordDefinition* letters = Find("Letters");
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(::TextOf(letters->fieldNames[0].name), "Name");
    EXPECT_EQ(letters->databasePath[0], 0) << "a copy gets an index of its own";
    ASSERT_NE(Find("Mailing"), nullptr);
    // The original still has its own index path. Had the copy taken the path as well, two
    // definitions would share one index file.
    EXPECT_STREQ(Find("Mailing")->databasePath, (IndexFolder() + "/Mailing").c_str());
}

TEST_F(RecordDefinitionsDialogTest, TheDefaultDefinitionCannotBeDeletedOrRenamedNorTheLastOne)
{
    // The default definition has to be current, because the delete and rename buttons act on the
    // selected entry.
    SetCurrentRecordDefinition(fDefaultName);
    RunDefinitions(DialogScript().Click(kDeleteDefinitionWidgetID).Click(kRenameDefinitionWidgetID).PressCancel(), [&] {
        // Both attempts end in a plain alert with no name dialog and no question. The alerts are
        // queued in the order of the clicks.
        UI().ExpectAlert("\"" + DefaultName() + "\" cannot be deleted", 1);
        UI().ExpectAlert("\"" + DefaultName() + "\" cannot be renamed", 1);
    });
    // A set of one definition refuses before asking anything.
    RecordDefinitionNode* node = nullptr;
    // The node of the default definition is fetched first, "Only" is then added and made current,
    // and the node is deleted last. In this order the set is never empty and the current
    // definition is never the one removed.
    ASSERT_EQ(FindRecordDefinitionNode(fSet->definitions, fDefaultName, &node, 0), 0);
    MakeCurrent("Only");
    DeleteRecordDefinitionNode(fSet, node);
    // "Only" is not the default definition, so the refusal here can come only from its being the
    // last one.
    RunDefinitions(DialogScript().Click(kDeleteDefinitionWidgetID).PressCancel(),
                   [&] { UI().ExpectAlert("The last record definition cannot be deleted", 1); });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Only"}));
}

TEST_F(RecordDefinitionsDialogTest, DeletingAsksFirstAndQueuesTheIndexFile)
{
    RecordDefinition* mailing = MakeCurrent("Mailing");
    // Just the path is stored; the test writes no file there. The deletion has to be queued from
    // the path in the definition.
    const std::string index = IndexFolder() + "/Mailing-index";
    std::strcpy(mailing->databasePath, index.c_str());
    // Button 2 is No. The definition must stay, and its index must not be queued either.
    RunDefinitions(DialogScript().Click(kDeleteDefinitionWidgetID).PressCancel(),
                   [&] { UI().ExpectAlert("Delete the record definition \"Mailing\"?", 2); });
    EXPECT_NE(Find("Mailing"), nullptr) << "No keeps it";
    EXPECT_TRUE(GetDataSourceEngineState().deletionQueue.empty());

    // Button 1 agrees. The list is compared inside the script, so it has to be refreshed at once
    // and not when the dialog is next opened.
    RunDefinitions(DialogScript()
                       .Click(kDeleteDefinitionWidgetID)
                       .Inspect([&](IDialog& d) { EXPECT_EQ(Items(d, kDefinitionListWidgetID), Names()); })
                       .PressCancel(),
                   [&] { UI().ExpectAlert("Delete the record definition \"Mailing\"?", 1); });
    EXPECT_EQ(Find("Mailing"), nullptr);
    // The index file is not removed on the spot but entered in the engine's deletion queue, which
    // is expected to hold this one entry. Cancelling the dialog does not take the deletion back.
    EXPECT_EQ(GetDataSourceEngineState().deletionQueue.size(), 1);
    // Cancel goes back to the definition current at opening; it is gone, so the first of the set.
    EXPECT_EQ(Current(), Names().front());
}

TEST_F(RecordDefinitionsDialogTest, CancelMakesTheDefinitionAtOpeningCurrentAgain)
{
    // "Alpha" is made current last, so it is the definition at opening, and choosing "Zebra" in
    // the list is a real change.
    MakeCurrent("Zebra");
    MakeCurrent("Alpha");
    RunDefinitions(DialogScript().ChooseItem(kDefinitionListWidgetID, "Zebra").PressCancel());
    EXPECT_EQ(Current(), "Alpha");
    // The flag stays set after Cancel. The opener is told that the definition changed at some
    // point, even though the old one is current again.
    EXPECT_EQ(fFlag, 1) << "the list change set the dialog's flag";
    // No run clears the flag, so without this line the check after the second run would pass on
    // the value left by the first.
    fFlag = 0;
    RunDefinitions(DialogScript().ChooseItem(kDefinitionListWidgetID, "Zebra").PressOK());
    EXPECT_EQ(Current(), "Zebra");
    EXPECT_EQ(fFlag, 1);
}

TEST_F(RecordDefinitionsDialogTest, AlwaysUsingTheDocumentsDefinitionHoldsTheDefaultOne)
{
    // "Mailing" has to be in the set so that the script can try to choose it. The default
    // definition is then made current, as the preference below requires.
    MakeCurrent("Mailing");
    SetCurrentRecordDefinition(fDefaultName);
    GetMergePrefs().useDocumentDefinition = 1;
    // The list itself can still be used. Choosing "Mailing" raises the alert, and the selection
    // then jumps back to the default entry, which OK keeps as the current one.
    RunDefinitions(DialogScript()
                       .Inspect([](IDialog& d) {
                           for (WidgetID button : {kNewDefinitionWidgetID, kDuplicateDefinitionWidgetID,
                                                   kDeleteDefinitionWidgetID, kRenameDefinitionWidgetID})
                               EXPECT_FALSE(Enabled(d, button));
                       })
                       .ChooseItem(kDefinitionListWidgetID, "Mailing")
                       .Inspect([&](IDialog& d) {
                           const auto items = Items(d, kDefinitionListWidgetID);
                           EXPECT_EQ(items[static_cast<size_t>(Selected(d, kDefinitionListWidgetID))], DefaultName());
                       })
                       .PressOK(),
                   [&] { UI().ExpectAlert("always use each document's own record definition", 1); });
    EXPECT_EQ(Current(), DefaultName());
}

TEST_F(RecordDefinitionsDialogTest, ImportReadsDDFFilesByTheirExtensionInAnyCase)
{
    MakeCurrent("Mailing");
    // The extension is in capitals, so the match has to ignore case. The file holds two
    // definitions, which shows that reading goes on past the first.
    const std::string ddf = WriteFileIn(TempFolder(), "Shop.DDF",
                                        "\"Shop\" recordDefinition; TALVERNJNT signature;\n\"Orders\" recordDefinition; "
                                        "TALVERNJNT signature;\n");
    RunDefinitions(DialogScript()
                       .Click(kImportDefinitionsWidgetID)
                       .Inspect([](IDialog& d) {
                           const auto items = Items(d, kDefinitionListWidgetID);
                           EXPECT_NE(std::find(items.begin(), items.end(), "Shop"), items.end());
                           // Import replaces the whole set instead of adding to it, so "Mailing"
                           // must be gone from the list while the dialog is still open.
                           EXPECT_EQ(std::find(items.begin(), items.end(), "Mailing"), items.end())
                               << "the file replaced the set";
                       })
                       .PressCancel(),
                   [&] { UI().ExpectFileChosen(ddf); });
    // Cancel does not undo an import: the old definition stays lost and both new ones remain.
    EXPECT_EQ(Find("Mailing"), nullptr);
    EXPECT_NE(Find("Orders"), nullptr);
    EXPECT_EQ(Current(), Names().front()) << "the definition at opening is forgotten after an import";
    EXPECT_EQ(fFlag, 1);
    // Only the first file chooser of the test is examined here; the second run below opens
    // another.
    EXPECT_EQ(UI().FileChoosers().at(0).title, "Import Record Definitions");

    // A document is opened for its definition; a file that is no document imports nothing.
    const std::string document = WriteFileIn(TempFolder(), "Letter.indd", "{}");
    // The extension sends this file down the document path. Its content is not a document, so
    // opening fails: first the modal alert is answered, then the dialog reports that the file
    // could not be opened.
    RunDefinitions(DialogScript().Click(kImportDefinitionsWidgetID).PressCancel(), [&] {
        UI().ExpectFileChosen(document);
        UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton1WidgetID));
        UI().ExpectAlert("The document file could not be opened", 1);
    });
}

TEST_F(RecordDefinitionsDialogTest, ExportWritesTheWholeSet)
{
    MakeCurrent("Mailing");
    const std::string target = (TempFolder() / "out.ddf").string();
    // The dialog is left by Cancel, yet the file must be there afterwards: an export is written
    // when the button is clicked.
    RunDefinitions(DialogScript().Click(kExportDefinitionsWidgetID).PressCancel(),
                   [&] { UI().ExpectFileChosen(target); });
    const std::string text = ReadWholeFile(target);
    // Looking for the current definition and for the default one tells an export of the whole set
    // from an export of the selection. The text of the file is printed if the check fails.
    EXPECT_NE(text.find("\"Mailing\" recordDefinition"), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + DefaultName() + "\" recordDefinition"), std::string::npos);
}

TEST_F(RecordDefinitionsDialogTest, ChoosingTheDataFileIndexesItAndTellsThePanel)
{
    RecordDefinition* mailing = MakeCurrent("Mailing");
    // The delimiter and line ends are set to match the file written below, which has a comma
    // between the fields and CRLF after each of its two records.
    mailing->fileType = FileType::kComma;
    mailing->osType = RecordDelimiter::kCRLF;
    const std::string data = WriteFileIn(TempFolder(), "people.csv", "K1,Ann\r\nK2,Ben\r\n");
    RunDefinitions(DialogScript()
                       .Click(kSelectDataFileWidgetID)
                       .Inspect([](IDialog& d) {
                           EXPECT_EQ(Text(d, kDefinitionSourceTextWidgetID), "people.csv");
                           EXPECT_EQ(Text(d, kDefinitionStatusTextWidgetID), "The data file is indexed.");
                       })
                       .PressOK(),
                   [&] { UI().ExpectFileChosen(data); });
    // The definition keeps two paths: databaseFullPath is the data file the user chose, and
    // databasePath is the index made for it. For the index only the folder is checked, since its
    // file name is up to the program.
    EXPECT_STREQ(Find("Mailing")->databaseFullPath, data.c_str());
    EXPECT_EQ(std::filesystem::path(Find("Mailing")->databasePath).parent_path(), std::filesystem::path(IndexFolder()));
    // Tells the panel to refresh. It is cleared before the next run so that the cancelled chooser
    // can be seen to leave it alone.
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 1);

    // A cancelled chooser changes nothing.
    GetDialogGlobals().varLinkPanelRefreshFlag = 0;
    RunDefinitions(DialogScript().Click(kSelectDataFileWidgetID).PressCancel(), [&] { UI().ExpectChooserCancelled(); });
    EXPECT_EQ(GetDialogGlobals().varLinkPanelRefreshFlag, 0);
    EXPECT_STREQ(Find("Mailing")->databaseFullPath, data.c_str());

    // Another data file for the definition that reads one already: the new file is taken, and read.
    const std::string other = WriteFileIn(TempFolder(), "others.csv", "K7,Cy\r\n");
    // The definition already has an index of the first file. The information area has to show the
    // new name at once, before OK.
    RunDefinitions(DialogScript()
                       .Click(kSelectDataFileWidgetID)
                       .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kDefinitionSourceTextWidgetID), "others.csv"); })
                       .PressOK(),
                   [&] { UI().ExpectFileChosen(other); });
    EXPECT_STREQ(Find("Mailing")->databaseFullPath, other.c_str());
    // The first file has two records and this one has a single record. A count of 2 would mean
    // that the old index was still being read although the path had changed.
    int32_t records = 0;
    EXPECT_EQ(CountCurrentDataRecords(0, &records, nullptr, 0), 0);
    EXPECT_EQ(records, 1) << "the records of the new file";
}

TEST_F(RecordDefinitionsDialogTest, TheEditorOpensFromTheListAndHandsItsFlagBack)
{
    MakeCurrent("Mailing");
    RunDefinitions(DialogScript().Click(kEditDefinitionWidgetID).PressCancel(), [&] {
        // The nested editor is answered from here: it must open on the definition selected in the
        // list. Item 2 of its line ends is LF.
        UI().ExpectDialog(kRecordDefinitionEditorDialogRsrc,
                          DialogScript()
                              .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kEditorNameWidgetID), "Mailing"); })
                              .ChooseItemAt(kLineEndsWidgetID, 2)
                              .PressOK());
    });
    // The editor was left by OK and the outer dialog by Cancel. The outer Cancel decides which
    // definition is current and does not take back what the editor stored.
    EXPECT_EQ(Find("Mailing")->osType, RecordDelimiter::kLF);
}

TEST_F(RecordDefinitionsDialogTest, TheDataFileTipNamesThePathOrNone)
{
    // The widget is built straight from a small table, without a dialog around it, because the tip
    // depends on the engine's current definition and not on other controls.
    const ViewWidget table{.widgetClass = kDataFilePathTextWithTipWidgetBoss, .widgetID = WidgetID(0x1B9B64),
                           .frame = {0, 0, 100, 20}};
    InterfacePtr<IControlView> text(
        static_cast<IControlView*>(CreateWidgetFromTable(table, kLumenfieldPluginID, IID_ICONTROLVIEW)));
    ASSERT_TRUE(text);
    // The first byte of the name is its length, so setting it to 0 leaves no current definition.
    GetEngineGlobals().currentDefinitionName[0] = 0;
    EXPECT_EQ(GetTipText(text).GetUTF8String(), "") << "no current definition: no tip";
    RecordDefinition* mailing = MakeCurrent("Mailing");
    // The same text widget is asked again and must now give another answer: the tip is worked out
    // from the current definition each time, not kept from when the widget was made.
    EXPECT_EQ(GetTipText(text).GetUTF8String(), "<none>");
    const std::string data = WriteFileIn(TempFolder(), "people.csv", "K1,Ann\r\n");
    std::strcpy(mailing->databaseFullPath, data.c_str());
    EXPECT_EQ(GetTipText(text).GetUTF8String(), data);
}

// The front document's kept definition and its settings: what the dialog reads, and what it must leave alone.
class RecordDefinitionsDialogDocumentTest : public RecordDefinitionsDialogTest {
protected:
    void SetUp() override
    {
        RecordDefinitionsDialogTest::SetUp();
        // As in the base fixture, a fatal failure there does not stop this function by itself.
        if (HasFatalFailure()) return;
        GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the test's documents alone
    }
    void TearDown() override
    {
        // Keep frees its set when it reaches the end. This call covers a Keep cut short by one of
        // its assertions, which would leave fOther filled.
        FreeRecordDefinitionSets(&fOther);
        RecordDefinitionsDialogTest::TearDown();
    }
    // The document keeps a copy of a definition named storedName (key field keyField, reading
    // /kept/letters.csv through an index of its own) and, unless settingsName is empty, settings naming
    // settingsName.
    void Keep(const UIDRef& document, const std::string& storedName, const std::string& keyField,
              const std::string& settingsName)
    {
        // The kept definition is built in a separate set, so that it never appears in the
        // program's own set and can reach it only through the document.
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(CreateRecordDefinitionSet(P("Elsewhere").data(), &fOther, &set, 0), 0);
        RecordDefinitionNode* node = nullptr;
        ASSERT_EQ(NewRecordDefinitionInSet(set, P(storedName).data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        Put(node->definition->keyField, keyField);
        std::strcpy(node->definition->databasePath, "/kept/letters.idx");
        std::strcpy(node->definition->databaseFullPath, "/kept/letters.csv");
        // The handle starts empty and receives the written definition. This function owns it and
        // disposes of it once the document has stored the text.
        Handle text = MemNewHandle(0);
        ASSERT_EQ(WriteRecordDefinition(node->definition, -1, text, nullptr, 0), 0);
        // The two calls that access the document report success with 1, whereas the definition
        // calls around them return 0.
        ASSERT_EQ(AccessStoredRecordDefinition(document, kAccessWrite, &text, ProductMode::kMerge), 1);
        MemDisposeHandle(text);
        FreeRecordDefinitionSets(&fOther);
        // Returning here leaves a document that has a copy but no settings, a state the tests need
        // as a case of its own.
        if (settingsName.empty()) return;
        uint8_t slug[kDocumentSlugLength] = {};
        SetSlugDefinitionName(slug, P(settingsName).data());
        ASSERT_EQ(AccessDocumentSlug(document, kAccessWrite, slug, ProductMode::kMerge), 1);
    }
    // The name in the document's settings ("-" without settings), and the first name of its kept copy ("-"
    // without one).
    static std::string SettingsName(const UIDRef& document)
    {
        uint8_t slug[kDocumentSlugLength] = {};
        // Any result other than 1 is taken to mean that the document has no settings, and "-"
        // stands for that because no definition in these tests has that name.
        if (AccessDocumentSlug(document, kAccessRead, slug, ProductMode::kMerge) != 1) return "-";
        return ::TextOf(GetSlugDefinitionName(slug));
    }
    static std::string KeptName(const UIDRef& document)
    {
        Handle copy = nullptr;
        // A successful read hands back a handle that belongs to the caller, so it is disposed of
        // below after the first name has been read from it.
        if (AccessStoredRecordDefinition(document, kAccessRead, &copy, ProductMode::kMerge) != 1 || !copy) return "-";
        uint8_t name[256] = {};
        GetRecordDefinitionNameFromHandle(copy, 0, name, 0);
        MemDisposeHandle(copy);
        return ::TextOf(name);
    }

    RecordDefinitionSet* fOther = nullptr;
};

// Opening the dialog writes nothing into the front document: Cancel could not take it back. The default
// definition, when current, takes the copy the document keeps, its data-file paths kept while the document's
// settings name the default definition.
TEST_F(RecordDefinitionsDialogDocumentTest, OpeningReimportsTheKeptCopyAndWritesNothing)
{
    // The builder's document serves as the front document for the whole test: first with nothing
    // stored in it, then with a copy and settings.
    DocumentBuilder front;
    MakeCurrent("Mailing");
    RunDefinitions(DialogScript().PressCancel());
    EXPECT_EQ(SettingsName(front.Document()), "-") << "no settings written on opening";
    EXPECT_EQ(KeptName(front.Document()), "-") << "no copy stored on opening";
    EXPECT_EQ(Current(), "Mailing");

    // The copy is named "Letters" but the settings name the default definition. It is this name in
    // the settings, not the one in the copy, that lets the data-file paths be kept.
    Keep(front.Document(), "Letters", "From the document", DefaultName());
    SetCurrentRecordDefinition(fDefaultName);
    // The pointer is remembered to prove that the import fills the existing definition and does
    // not replace it. The engine holds a pointer to the current definition as well, and a
    // replacement would leave it dangling.
    RecordDefinition* held = Find(DefaultName());
    // The key field is checked while the dialog is open, so the import must have happened on
    // opening and not on the way out.
    RunDefinitions(DialogScript()
                       .Inspect([&](IDialog&) {
                           EXPECT_EQ(::TextOf(Find(DefaultName())->keyField), "From the document");
                       })
                       .PressCancel());
    EXPECT_EQ(Current(), DefaultName());
    EXPECT_EQ(Find(DefaultName()), held) << "imported where it is";
    EXPECT_EQ(::TextOf(held->keyField), "From the document");
    EXPECT_STREQ(held->databaseFullPath, "/kept/letters.csv") << "the settings name the default definition";
    EXPECT_EQ(GetEngineGlobals().currentDefinition, held);
    EXPECT_EQ(SettingsName(front.Document()), DefaultName());
    EXPECT_EQ(KeptName(front.Document()), "Letters") << "the document's copy is left as it was";

    // Another definition current: opening leaves the default definition alone.
    Put(held->keyField, "Changed here");
    // The key field was changed by hand just before. With "Mailing" current, an import on opening
    // would show itself by bringing "From the document" back.
    MakeCurrent("Mailing");
    RunDefinitions(DialogScript().PressCancel());
    EXPECT_EQ(::TextOf(Find(DefaultName())->keyField), "Changed here");
}

// Choosing the default-named entry imports the front document's copy again; its data-file paths are cleared
// when the document's settings name another definition. Without settings, or without a copy, nothing is
// imported.
TEST_F(RecordDefinitionsDialogDocumentTest, ChoosingTheDefaultEntryReimportsTheKeptCopy)
{
    struct Case {
        const char* why;
        const char* settings;  // "" : no settings
        bool keep;
        const char* keyAfter;
        const char* dataFileAfter;
    };
    // A row gives what the document holds and what the default definition must look like
    // afterwards. In the first row the key changes from "Set key" to "Kept key" and the data-file
    // path is emptied; in the last two both keep the values set before the run.
    const Case kCases[] = {
        {"settings naming another definition: paths cleared", "Mailing", true, "Kept key", ""},
        {"settings naming the default: paths kept", "Default", true, "Kept key", "/kept/letters.csv"},
        {"no settings: nothing imported", "", true, "Set key", "/set/data.csv"},
        {"no copy: nothing imported", "Mailing", false, "Set key", "/set/data.csv"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each round gets a fresh document, so nothing stored for an earlier row can affect the
        // next.
        DocumentBuilder front;
        // The word "Default" in the table is replaced by the real name, which is known only at run
        // time.
        const std::string settings = std::string(c.settings) == "Default" ? DefaultName() : c.settings;
        if (c.keep) Keep(front.Document(), "Letters", "Kept key", settings);
        else if (!settings.empty()) {
            // This is the case of settings without a copy. Keep always stores a copy, so the
            // settings are written directly here.
            uint8_t slug[kDocumentSlugLength] = {};
            SetSlugDefinitionName(slug, P(settings).data());
            ASSERT_EQ(AccessDocumentSlug(front.Document(), kAccessWrite, slug, ProductMode::kMerge), 1);
        }
        // The default definition gets known values that differ from those in the copy, so an
        // import can be told from no import. "Mailing" is then made current to make choosing the
        // default entry a real change.
        RecordDefinition* defaults = Find(DefaultName());
        Put(defaults->keyField, "Set key");
        std::strcpy(defaults->databaseFullPath, "/set/data.csv");
        MakeCurrent("Mailing");
        RunDefinitions(DialogScript().ChooseItem(kDefinitionListWidgetID, DefaultName()).PressOK());
        EXPECT_EQ(Current(), DefaultName());
        // As on opening, the definition must be filled where it is, so pointers to it stay good.
        EXPECT_EQ(Find(DefaultName()), defaults);
        EXPECT_EQ(::TextOf(defaults->keyField), c.keyAfter);
        EXPECT_STREQ(defaults->databaseFullPath, c.dataFileAfter);
        EXPECT_EQ(KeptName(front.Document()), c.keep ? "Letters" : "-");
    }
}

// While the data preview is open the dialog changes no definition: the list keeps the current one and the
// buttons that would change definitions say why and do nothing; Export still writes the set.
TEST_F(RecordDefinitionsDialogTest, TheOpenDataPreviewRefusesDefinitionChanges)
{
    MakeCurrent("Zebra");
    MakeCurrent("Alpha");
    DocumentBuilder previewed;
    // The test needs some open modeless dialog to register as the preview, and the progress dialog
    // serves for that. The registration, not the kind of dialog, makes the definitions dialog
    // refuse changes.
    InterfacePtr<IDialog> preview(
        OpenModelessDialogAt(RsrcSpec{"", kLumenfieldPluginID, kViewRsrcType, kProgressDialogRsrc}, nullptr));
    ASSERT_TRUE(preview);
    RegisterDataPreview(preview.get(), previewed.Document());
    const std::vector<std::string> before = Names();
    const std::string target = (TempFolder() / "out.ddf").string();
    // The click on Export comes after the refused actions and must still work, which shows that a
    // refusal does not block the rest of the dialog.
    RunDefinitions(DialogScript()
                       .ChooseItem(kDefinitionListWidgetID, "Zebra")
                       .Inspect([](IDialog& d) {
                           const size_t selected = static_cast<size_t>(Selected(d, kDefinitionListWidgetID));
                           EXPECT_EQ(Items(d, kDefinitionListWidgetID)[selected], "Alpha");
                       })
                       .Click(kNewDefinitionWidgetID)
                       .Click(kDeleteDefinitionWidgetID)
                       .Click(kSelectDataFileWidgetID)
                       .Click(kExportDefinitionsWidgetID)
                       .PressOK(),
                   [&] {
                       // Four alerts for four refused actions: the choice in the list, New, Delete
                       // and the data file. None of them gets as far as its own question or
                       // chooser, so the one file chooser queued below is left for Export.
                       for (int i = 0; i < 4; ++i)
                           UI().ExpectAlert("cannot be changed while the data preview is open", 1);
                       UI().ExpectFileChosen(target);
                   });
    // OK keeps the definition shown in the list. Since the list went back to "Alpha", the refused
    // choice of "Zebra" must not come through here.
    EXPECT_EQ(Current(), "Alpha");
    EXPECT_EQ(Names(), before);
    EXPECT_TRUE(std::filesystem::exists(target)) << "Export changes no definition";

    // The registration is global, so it has to be removed before the preview and its document go
    // away. The run that follows repeats the refused choice to show that nothing else was blocking
    // it.
    ClearDataPreviewRegistration();
    RunDefinitions(DialogScript().ChooseItem(kDefinitionListWidgetID, "Zebra").PressOK());
    EXPECT_EQ(Current(), "Zebra") << "with the preview closed the list changes the definition again";
}

}  // namespace

}  // namespace RecordDefinitionsDialogTestFile
