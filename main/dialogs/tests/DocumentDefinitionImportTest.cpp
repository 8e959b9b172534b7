// Importing the record definition a document file keeps: which parts, under which name, replacing one of that
// name only after a Yes; the imported definition becomes current and binds the front document; files that are
// no documents, or documents that keep none, import nothing.
#include "main/dialogs/FrontDocumentDefinition.h"

#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/testing/DocumentBuilder.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/dialogs/tests/LumenfieldDialogFixture.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/foundation/Alerts.h"
#include "main/ui/GetNameDialog.h"

namespace DocumentDefinitionImportTestFile {

namespace {

// Drives ImportRecordDefinitionFromDocumentFile with files that the fixture first writes itself.
// SavedDocument builds a definition in a separate set, stores it with its name in a new document,
// then saves and closes that document, leaving only the file. Each test queues the dialog and
// alert replies before the import that uses them, then reads the outcome from the shared engine
// state: the definitions found by name, the current name, and the slug and stored copy of the
// front document.
class DocumentDefinitionImportTest : public LumenfieldDialogTest {
protected:
    void SetUp() override
    {
        LumenfieldDialogTest::SetUp();
        if (HasFatalFailure()) return;
        GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the test's documents alone
    }
    void TearDown() override
    {
        FreeRecordDefinitionSets(&fOther);
        LumenfieldDialogTest::TearDown();
    }
    static IApplication* App()
    {
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        return application.get();
    }
    static int32_t OpenDocuments()
    {
        InterfacePtr<IDocumentList> documents(App(), IID_IDOCUMENTLIST);
        // Without a document list the count is -1, which matches neither 0 nor 1, so a failed
        // query can't pass as the expected number of open documents.
        return documents ? documents->GetDocCount() : -1;
    }
    // A saved and closed document keeping a copy of a definition named storedName (made outside the
    // application's set, with a data path of its own); no copy when storedName is empty.
    std::string SavedDocument(const std::string& file, const std::string& storedName)
    {
        InterfacePtr<IDocFileHandler> files(App(), IID_IDOCFILEHANDLER);
        UIDRef document;
        EXPECT_EQ(files->NewDocument(DocumentSetup{}, document, false), kSuccess);
        if (!storedName.empty()) {
            RecordDefinitionSet* set = nullptr;
            // The set hangs on fOther rather than on the application's own list, so the stored
            // name stays unknown to Find until an import brings it in.
            EXPECT_EQ(CreateRecordDefinitionSet(P("Elsewhere").data(), &fOther, &set, 0), 0);
            RecordDefinitionNode* node = nullptr;
            EXPECT_EQ(NewRecordDefinitionInSet(set, P(storedName).data(), RecordDefinitionDefaults::kProgram, &node, 0), 0);
            // A path that isn't empty lets a test tell an imported definition, whose path must
            // come out as "", from one copied with its paths.
            std::strcpy(node->definition->databasePath, "/elsewhere/letters.idx");
            Handle text = MemNewHandle(0);
            EXPECT_EQ(WriteRecordDefinition(node->definition, -1, text, nullptr, 0), 0);
            // The two Access calls answer 1 when they succeed, unlike the calls above, where 0
            // means success.
            EXPECT_EQ(AccessStoredRecordDefinition(document, kAccessWrite, &text, ProductMode::kMerge), 1);
            MemDisposeHandle(text);
            uint8_t slug[kDocumentSlugLength] = {};
            SetSlugDefinitionName(slug, P(storedName).data());
            EXPECT_EQ(AccessDocumentSlug(document, kAccessWrite, slug, ProductMode::kMerge), 1);
            // The document holds its own written copy by now, so the set can go; set, node and the
            // definition under it must not be used after this line.
            FreeRecordDefinitionSets(&fOther);
        }
        const std::string path = (TempFolder() / file).string();
        EXPECT_EQ(files->SaveAs(document, IDFile(path)), kSuccess);
        EXPECT_EQ(files->Close(document), kSuccess);
        return path;
    }
    // Queues the answer to the first question of an import, so it has to be called before the
    // import and ahead of the replies to later dialogs.
    void ChooseOption(WidgetID button)
    {
        UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(button));
    }
    static RecordDefinition* Find(const std::string& name)
    {
        RecordDefinition* definition = nullptr;
        return FindRecordDefinition(P(name).data(), &definition, 0) == 0 ? definition : nullptr;
    }
    static std::string Current() { return ::TextOf(GetEngineGlobals().currentDefinitionName); }
    static std::string SlugNameOf(const UIDRef& document)
    {
        uint8_t slug[kDocumentSlugLength] = {};
        // "-" stands for a slug that could not be read, which keeps that case apart from a slug
        // with an empty name.
        if (AccessDocumentSlug(document, kAccessRead, slug, ProductMode::kMerge) != 1) return "-";
        return ::TextOf(GetSlugDefinitionName(slug));
    }
    static bool KeepsCopy(const UIDRef& document)
    {
        Handle copy = nullptr;
        const bool kept = AccessStoredRecordDefinition(document, kAccessRead, &copy, ProductMode::kMerge) == 1;
        // The handle belongs to the caller, and it is released whenever one came back, even if the
        // answer was not 1.
        if (copy) MemDisposeHandle(copy);
        return kept;
    }

    RecordDefinitionSet* fOther = nullptr;
};

TEST_F(DocumentDefinitionImportTest, TheDefinitionArrivesUnderTheNameTheUserGivesAndBindsTheFrontDocument)
{
    const std::string path = SavedDocument("Letter.indd", "Letters");
    // Opened after SavedDocument has closed its own document, so this is the one document the
    // count of 1 at the end stands for.
    DocumentBuilder front;
    ChooseOption(kModalAlertButton1WidgetID);
    UI().ExpectDialog(kGetNameDialogRsrc,
                      DialogScript()
                          .Inspect([](IDialog& d) { EXPECT_EQ(Text(d, kGetNameEditWidgetID), "Letters"); })
                          .SetText(kGetNameEditWidgetID, "Mail")
                          .PressOK());
    uint8_t name[256] = {};
    // The result is 0 for a finished import; the cancelled and failed ones further down give 1.
    EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(path.c_str(), name), 0);
    EXPECT_EQ(::TextOf(name), "Mail");
    RecordDefinition* imported = Find("Mail");
    ASSERT_NE(imported, nullptr);
    EXPECT_STREQ(imported->databasePath, "") << "its data paths stay behind";
    EXPECT_EQ(Find("Letters"), nullptr);
    EXPECT_EQ(Current(), "Mail");
    EXPECT_EQ(SlugNameOf(front.Document()), "Mail");
    EXPECT_FALSE(KeepsCopy(front.Document())) << "only the default definition travels with the document";
    EXPECT_EQ(OpenDocuments(), 1) << "the file's document was closed again";
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 1);
}

TEST_F(DocumentDefinitionImportTest, ADefinitionOfTheSameNameIsReplacedOnlyAfterAYes)
{
    const std::string path = SavedDocument("Letter.indd", "Letters");
    RecordDefinition* existing = NewDefinition("Letters");
    ASSERT_NE(existing, nullptr);
    std::strcpy(existing->databasePath, "/mine/letters.idx");
    // No (2) has to come before Yes (1): after the No the definition still has
    // "/mine/letters.idx", so the Yes starts from the same state. The other way round, the path
    // would already be "" when the No is checked.
    for (int button : {2, 1}) {
        SCOPED_TRACE(button);
        ChooseOption(kModalAlertButton1WidgetID);
        UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().PressOK());
        UI().ExpectAlert("named \"Letters\" exists already", button);
        uint8_t name[256] = {};
        // Both answers give 0, so the result can't show whether the definition was replaced; the
        // path and the current name below do.
        EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(path.c_str(), name), 0);
        UI().ExpectAllAnswered();
        ASSERT_NE(Find("Letters"), nullptr);
        // Looked up afresh instead of read through existing, since a replacement need not keep the
        // old definition's memory.
        EXPECT_STREQ(Find("Letters")->databasePath, button == 2 ? "/mine/letters.idx" : "");
        EXPECT_EQ(Current() == "Letters", button == 1);
    }
}

TEST_F(DocumentDefinitionImportTest, WithTheDocumentsOwnDefinitionsItArrivesAsTheDefaultWithoutANameQuestion)
{
    GetMergePrefsState().record.useDocumentDefinition = 1;
    const std::string path = SavedDocument("Letter.indd", "Letters");
    uint8_t defaultName[256] = {};
    // The expected name is fetched from the message strings rather than spelled out, so the test
    // follows the text if it changes.
    GetMessageString(defaultName, 18);
    for (int16_t store : {0, 1}) {
        SCOPED_TRACE(store);
        // A new document for each pass, so a copy or slug name found below can only come from this
        // pass: store 0 must leave no copy, store 1 must leave one.
        DocumentBuilder front;
        ChooseOption(kModalAlertButton1WidgetID);
        uint8_t name[256] = {};
        EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(path.c_str(), name, store), 0);
        UI().ExpectAllAnswered();
        EXPECT_EQ(::TextOf(name), ::TextOf(defaultName));
        EXPECT_EQ(Current(), ::TextOf(defaultName));
        EXPECT_EQ(SlugNameOf(front.Document()), ::TextOf(defaultName));
        EXPECT_EQ(KeepsCopy(front.Document()), store == 1);
    }
}

TEST_F(DocumentDefinitionImportTest, NothingIsImportedWhenCancelledOrWhenTheFileKeepsNone)
{
    const std::string path = SavedDocument("Letter.indd", "Letters");
    // Button 4 ends the import at the first question, so no reply for the name dialog is queued.
    UI().ExpectDialog(kModalAlertDialogRsrc, DialogScript().Click(kModalAlertButton4WidgetID));
    EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(path.c_str(), nullptr), 1);

    ChooseOption(kModalAlertButton1WidgetID);
    UI().ExpectDialog(kGetNameDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(path.c_str(), nullptr), 1);

    // The file exists but its content can't be read as a document, which exercises the failure to
    // open rather than a missing path.
    const std::string broken = WriteFileIn(TempFolder(), "Broken.indd", "{ not a document");
    ChooseOption(kModalAlertButton1WidgetID);
    UI().ExpectAlert("The document file could not be opened", 1);
    EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(broken.c_str(), nullptr), 1);

    // The empty name makes SavedDocument skip both the stored copy and the slug, so this file
    // opens properly and simply has nothing to import.
    const std::string plain = SavedDocument("Plain.indd", "");
    ChooseOption(kModalAlertButton1WidgetID);
    UI().ExpectAlert("keeps no record definition", 1);
    EXPECT_EQ(ImportRecordDefinitionFromDocumentFile(plain.c_str(), nullptr), 1);
    UI().ExpectAllAnswered();
    EXPECT_EQ(Find("Letters"), nullptr);
    // No front document was made in this test, so 0 shows that the attempts left none of the
    // files' documents open, Plain.indd included.
    EXPECT_EQ(OpenDocuments(), 0);
}

}  // namespace

}  // namespace DocumentDefinitionImportTestFile
