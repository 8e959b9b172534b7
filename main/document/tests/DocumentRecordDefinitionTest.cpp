// A document's record definition when it becomes current or before a merge: the definition its slug names is
// made current, a stored copy is installed under the default name, a copy that would run with a kept password
// is installed only when the user agrees, and a batch run only refreshes the slug.
#include "main/document/DocumentRecordDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionRequests.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/RecordDefinitionWriter.h"
#include "main/datasource/tests/DDFTestSupport.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/ui/ModelessDialogs.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"

namespace DocumentRecordDefinitionTestFile {

namespace {

std::string Text(const uint8_t* pstring)
{
    return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

std::string P(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

const uint8_t* U(const std::string& pstring)
{
    return reinterpret_cast<const uint8_t*>(pstring.data());
}

class DocumentRecordDefinitionTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetMergePrefsState().Reset();
        uint8_t name[256] = {};
        GetMessageString(name, 18);
        fDefault = Text(name);
        ASSERT_FALSE(fDefault.empty());
        ASSERT_EQ(CreateRecordDefinitionSet(U(P("Application")), &GetRecordDefinitionState().sets, &fSet, 0), 0);
        Add(fDefault);
        GetRecordDefinitionFileState().secrets = &fSecrets;
    }
    void TearDown() override
    {
        FreeRecordDefinitionSets(&fOther);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        MainDocumentTest::TearDown();
    }
    RecordDefinition* Add(const std::string& name, RecordDefinitionSet* set = nullptr)
    {
        RecordDefinitionNode* node = nullptr;
        EXPECT_EQ(NewRecordDefinitionInSet(set ? set : fSet, U(P(name)), RecordDefinitionDefaults::kProgram, &node, 0), 0);
        return node ? node->definition : nullptr;
    }
    // Stores in the document a copy of a definition made outside the application's set, and a slug naming it.
    void StoreInDocument(const UIDRef& document, const std::string& slugName, const std::string& storedName,
                         const char* odbcSource = "", const char* odbcUser = "")
    {
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(CreateRecordDefinitionSet(U(P("Elsewhere")), &fOther, &set, 0), 0);
        RecordDefinition* d = Add(storedName, set);
        std::memcpy(d->odbcDataSourceName, P(odbcSource).data(), std::strlen(odbcSource) + 1);
        std::memcpy(d->odbcUserId, P(odbcUser).data(), std::strlen(odbcUser) + 1);
        std::strcpy(d->databasePath, "/data/orders.idx");
        Handle text = MemNewHandle(0);
        ASSERT_EQ(WriteRecordDefinition(d, -1, text, nullptr, 0), 0);
        ASSERT_EQ(AccessStoredRecordDefinition(document, kAccessWrite, &text, ProductMode::kMerge), 1);
        MemDisposeHandle(text);
        uint8_t slug[kDocumentSlugLength] = {};
        SetSlugDefinitionName(slug, U(P(slugName)));
        ASSERT_EQ(AccessDocumentSlug(document, kAccessWrite, slug, ProductMode::kMerge), 1);
    }
    RecordDefinition* Installed(const std::string& name)
    {
        RecordDefinition* d = nullptr;
        return FindRecordDefinition(U(P(name)), &d, 0) == 0 ? d : nullptr;
    }
    std::string Current() const { return Text(GetEngineGlobals().currentDefinitionName); }
    std::string SlugName() const { return Text(GetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings)); }

    std::string fDefault;
    RecordDefinitionSet* fSet = nullptr;
    RecordDefinitionSet* fOther = nullptr;
    MemorySecretSink fSecrets;
};

TEST_F(DocumentRecordDefinitionTest, AStoredCopyReplacesTheDefaultDefinitionWithItsPathsCleared)
{
    DocumentBuilder b;
    StoreInDocument(b.Document(), fDefault, "Orders");
    ActivateDocumentRecordDefinition(b.Document());
    EXPECT_EQ(Current(), fDefault);
    EXPECT_EQ(SlugName(), fDefault);
    RecordDefinition* installed = Installed(fDefault);
    ASSERT_NE(installed, nullptr);
    EXPECT_STREQ(installed->databasePath, "") << "a copy of another name comes without its data paths";
    EXPECT_EQ(Installed("Orders"), nullptr);
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 1);
}

TEST_F(DocumentRecordDefinitionTest, ACopyThatWouldUseAKeptPasswordIsInstalledOnlyWhenTheUserAgrees)
{
    fSecrets.StorePassword(DataSourceSecretKind::kODBC, "Sales", "me", "kept-word");
    struct Case {
        const char* why;
        int button;
        bool installed;
    };
    const Case cases[] = {{"the user declines", 2, false}, {"the user agrees", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        StoreInDocument(b.Document(), fDefault, fDefault, "Sales", "me");
        std::memcpy(GetEngineGlobals().currentDefinitionName, P("Before").data(), 7);
        UI().ExpectAlert("password you keep", c.button);
        ActivateDocumentRecordDefinition(b.Document());
        UI().ExpectAllAnswered();
        RecordDefinition* installed = Installed(fDefault);
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(Text(installed->odbcDataSourceName) == "Sales", c.installed);
        EXPECT_EQ(Current() == fDefault, c.installed);
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
        FreeRecordDefinitionSets(&fOther);
    }
}

TEST_F(DocumentRecordDefinitionTest, ACopyWithoutAKeptPasswordIsInstalledWithoutAQuestion)
{
    fSecrets.StorePassword(DataSourceSecretKind::kODBC, "Sales", "someone else", "kept-word");
    DocumentBuilder b;
    StoreInDocument(b.Document(), fDefault, fDefault, "Sales", "me");
    ActivateDocumentRecordDefinition(b.Document());
    EXPECT_EQ(Text(Installed(fDefault)->odbcDataSourceName), "Sales");
}

TEST_F(DocumentRecordDefinitionTest, ANamedDefinitionIsMadeCurrentAndABatchOnlyRefreshesTheSlug)
{
    Add("Letters");
    DocumentBuilder b;
    StoreInDocument(b.Document(), "Letters", "Letters");
    GetDocumentDefinitionState().batchRunActive = 1;
    ActivateDocumentRecordDefinition(b.Document());
    EXPECT_EQ(SlugName(), "Letters");
    EXPECT_EQ(Current(), "");
    GetDocumentDefinitionState().batchRunActive = 0;
    ActivateDocumentRecordDefinition(b.Document());
    EXPECT_EQ(Current(), "Letters");
}

// While the data preview is open a document that comes to the front changes no definition: neither the named
// one becomes current nor is a stored copy installed; once the preview is closed both happen again.
TEST_F(DocumentRecordDefinitionTest, NoDefinitionChangesWhileTheDataPreviewIsOpen)
{
    Add("Letters");
    DocumentBuilder named;
    StoreInDocument(named.Document(), "Letters", "Letters");
    DocumentBuilder copied;
    StoreInDocument(copied.Document(), fDefault, "Invoices");
    {
        InterfacePtr<IDialog> preview(
            OpenModelessDialogAt(RsrcSpec{"", kLumenfieldPluginID, kViewRsrcType, kProgressDialogRsrc}, nullptr));
        ASSERT_TRUE(preview);
        RegisterDataPreview(preview.get(), named.Document());
    }
    ActivateDocumentRecordDefinition(named.Document());
    EXPECT_EQ(SlugName(), "Letters") << "the slug is still read";
    EXPECT_EQ(Current(), "");
    ActivateDocumentRecordDefinition(copied.Document());
    EXPECT_EQ(Current(), "") << "the stored copy was not installed as the default";
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 0);

    CloseDataPreview();
    ActivateDocumentRecordDefinition(named.Document());
    EXPECT_EQ(Current(), "Letters");
}

TEST_F(DocumentRecordDefinitionTest, AMissingDefinitionIsInstalledBeforeAMergeOnlyAfterAYes)
{
    DocumentBuilder b;
    StoreInDocument(b.Document(), "Invoices", "Invoices");
    int16_t changed = 0;
    UI().ExpectAlert("Invoices", 2);
    EXPECT_EQ(EnsureFrontDocumentRecordDefinition(&changed), kDefinitionNotInstalled);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Installed("Invoices"), nullptr);

    UI().ExpectAlert("Invoices", 1);
    EXPECT_EQ(EnsureFrontDocumentRecordDefinition(&changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_NE(Installed("Invoices"), nullptr);
    EXPECT_EQ(Current(), "Invoices");
    // Now it is there: nothing more to do.
    changed = 0;
    EXPECT_EQ(EnsureFrontDocumentRecordDefinition(&changed), 0);
    EXPECT_EQ(changed, 0);
}

// Before a merge, a definition installed from the front document never keeps the data paths the document
// brought, whichever way it is installed and even when its name does not change: the merge would read them
// without the user having chosen them.
TEST_F(DocumentRecordDefinitionTest, ADefinitionInstalledBeforeAMergeComesWithoutItsDataPaths)
{
    struct Case {
        const char* why;
        bool useDocumentDefinition;
        const char* stored;  // the stored copy's name; the slug names it too
        int button;          // the answer to the missing-definition question; 0: none is asked
        const char* installedAs;
    };
    const Case cases[] = {
        {"preference on: the copy goes in under the default name, which it already has", true, nullptr, 0, nullptr},
        {"preference on: a copy of another name goes in under the default name", true, "Orders", 0, nullptr},
        {"preference off: Yes installs the copy under its own name", false, "Invoices", 1, "Invoices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string stored = c.stored ? c.stored : fDefault;
        const std::string installedAs = c.installedAs ? c.installedAs : fDefault;
        GetMergePrefsState().record.useDocumentDefinition = c.useDocumentDefinition ? 1 : 0;
        DocumentBuilder b;
        StoreInDocument(b.Document(), stored, stored);
        // The name the copy goes in under is not installed yet.
        RecordDefinitionNode* node = nullptr;
        if (FindRecordDefinitionNode(fSet->definitions, U(P(installedAs)), &node, 0) == 0 && node)
            DeleteRecordDefinitionNode(fSet, node);
        ASSERT_EQ(Installed(installedAs), nullptr);
        if (c.button != 0) UI().ExpectAlert(stored, c.button);
        int16_t changed = 0;
        EXPECT_EQ(EnsureFrontDocumentRecordDefinition(&changed), 0);
        UI().ExpectAllAnswered();
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(Current(), installedAs);
        RecordDefinition* installed = Installed(installedAs);
        ASSERT_NE(installed, nullptr);
        EXPECT_STREQ(installed->databasePath, "") << "the document's path /data/orders.idx stays behind";
        EXPECT_STREQ(installed->databaseFullPath, "");
        ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
        FreeRecordDefinitionSets(&fOther);
    }
}

// When a document becomes current, a copy that already has the default name keeps its paths: only a copy of
// another name loses them there.
TEST_F(DocumentRecordDefinitionTest, ACopyWithTheDefaultNameKeepsItsPathsWhenItsDocumentBecomesCurrent)
{
    DocumentBuilder b;
    StoreInDocument(b.Document(), fDefault, fDefault);
    ActivateDocumentRecordDefinition(b.Document());
    ASSERT_NE(Installed(fDefault), nullptr);
    EXPECT_STREQ(Installed(fDefault)->databasePath, "/data/orders.idx");
}

// The definition a merge uses now: the current one outside a batch; in a batch the one the document's slug
// names when the batch uses each document's own, else the batch's chosen one.
TEST_F(DocumentRecordDefinitionTest, TheActiveDefinitionNameFollowsTheBatchPreferences)
{
    std::memcpy(GetEngineGlobals().currentDefinitionName, P("Current").data(), 8);
    SetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings, U(P("From the document")));
    MergePrefsRecord& prefs = GetMergePrefs();
    struct Case {
        const char* why;
        uint8_t batchRuns;
        uint8_t usesDocumentDefinition;
        std::string chosen;  // the batch's chosen name, as the preferences record holds it
        std::string want;
    };
    const std::string longName(63, 'x');
    const Case cases[] = {
        {"no batch: the current definition", 0, 1, P("Chosen"), "Current"},
        {"a batch with each document's own: the slug's", 1, 1, P("Chosen"), "From the document"},
        {"a batch with a chosen definition", 1, 0, P("Chosen"), "Chosen"},
        {"the longest chosen name fits", 1, 0, P(longName), longName},
        // A preferences file is outside input: a length byte past the field reads no further than the field.
        {"a chosen name's length past its field is cut there", 1, 0, std::string(1, '\xC8') + longName, longName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GetDocumentDefinitionState().batchRunActive = c.batchRuns;
        prefs.batchUsesDocumentDefinition = c.usesDocumentDefinition;
        std::memset(prefs.batchDefinitionName, 0, sizeof(prefs.batchDefinitionName));
        std::memcpy(prefs.batchDefinitionName, c.chosen.data(), std::min(c.chosen.size(), sizeof(prefs.batchDefinitionName)));
        EXPECT_EQ(Text(GetActiveRecordDefinitionName()), c.want);
    }
}

TEST_F(DocumentRecordDefinitionTest, StoredNamesAreReadFromTheDocumentsText)
{
    uint8_t name[256] = {9, 'x'};
    EXPECT_FALSE(GetStoredRecordDefinitionName(name));
    EXPECT_EQ(name[0], 0);
    DocumentBuilder b;
    StoreInDocument(b.Document(), "Invoices", "Invoices");
    ASSERT_TRUE(GetStoredRecordDefinitionName(name));
    EXPECT_EQ(Text(name), "Invoices");

    Handle stored = nullptr;
    ASSERT_EQ(AccessStoredRecordDefinition(b.Document(), kAccessRead, &stored, ProductMode::kMerge), 1);
    name[0] = 5;
    EXPECT_EQ(GetRecordDefinitionNameFromHandle(stored, 1, name, 0), 0);
    EXPECT_EQ(name[0], 0) << "past the last definition: an empty name";
    EXPECT_EQ(GetRecordDefinitionNameFromHandle(stored, 0, name, 7), 7);
    MemDisposeHandle(stored);
}

// Installing another document's definition (a script's request): a definition the application lacks is
// installed with its data paths cleared and becomes current, and the target document is bound to it; an
// installed one is replaced only when forced; a source without a stored copy, or without a document, installs
// nothing.
TEST_F(DocumentRecordDefinitionTest, AnotherDocumentsDefinitionIsInstalledWhenMissingOrForced)
{
    GetDocumentDefinitionState().batchRunActive = 1;  // the document watch leaves the new documents alone
    DocumentBuilder source;
    DocumentBuilder target;
    StoreInDocument(source.Document(), "Orders", "Orders");
    PMString name("stale", PMString::kDontTranslateDuringCall);

    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), target.Document(), nullptr, name), 0);
    EXPECT_EQ(name.GetUTF8String(), "Orders");
    RecordDefinition* installed = Installed("Orders");
    ASSERT_NE(installed, nullptr);
    EXPECT_STREQ(installed->databasePath, "") << "data paths are cleared";
    EXPECT_EQ(Current(), "Orders");
    uint8_t slug[kDocumentSlugLength] = {};
    ASSERT_EQ(AccessDocumentSlug(target.Document(), kAccessRead, slug, ProductMode::kMerge), 1);
    EXPECT_EQ(Text(GetSlugDefinitionName(slug)), "Orders");
    Handle copy = nullptr;
    EXPECT_NE(AccessStoredRecordDefinition(target.Document(), kAccessRead, &copy, ProductMode::kMerge), 1)
        << "only the default definition travels with the target";
    if (copy) MemDisposeHandle(copy);
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 1);

    // Installed already: kept unless forced.
    std::strcpy(installed->databasePath, "/local/orders.idx");
    const int16_t off = 0, on = 1;
    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), UIDRef(), &off, name), 0);
    EXPECT_STREQ(Installed("Orders")->databasePath, "/local/orders.idx");
    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), UIDRef(), &on, name), 0);
    EXPECT_STREQ(Installed("Orders")->databasePath, "");

    // With the preference to use the document's own definition it arrives under the default name, and the
    // target takes a copy.
    GetMergePrefsState().record.useDocumentDefinition = 1;
    DocumentBuilder second;
    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), second.Document(), &on, name), 0);
    EXPECT_EQ(Current(), fDefault);
    ASSERT_EQ(AccessStoredRecordDefinition(second.Document(), kAccessRead, &copy, ProductMode::kMerge), 1);
    uint8_t storedName[256] = {};
    EXPECT_EQ(GetRecordDefinitionNameFromHandle(copy, 0, storedName, 0), 0);
    EXPECT_EQ(Text(storedName), fDefault);
    MemDisposeHandle(copy);

    // Nothing stored, or no document.
    DocumentBuilder empty;
    EXPECT_EQ(InstallDocumentRecordDefinition(empty.Document(), UIDRef(), &on, name), kDocumentHasNoStoredDefinition);
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_EQ(InstallDocumentRecordDefinition(UIDRef(), UIDRef(), &on, name), kDefinitionNotInstalled);
}

TEST_F(DocumentRecordDefinitionTest, AnotherDocumentsDefinitionThatWouldUseAKeptPasswordNeedsTheUsersYes)
{
    GetDocumentDefinitionState().batchRunActive = 1;
    fSecrets.StorePassword(DataSourceSecretKind::kODBC, "Sales", "me", "kept-word");
    DocumentBuilder source;
    StoreInDocument(source.Document(), "Orders", "Orders", "Sales", "me");
    PMString name;
    UI().ExpectAlert("password you keep", 2);
    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), UIDRef(), nullptr, name), kDefinitionNotInstalled);
    EXPECT_EQ(Installed("Orders"), nullptr);
    UI().ExpectAlert("password you keep", 1);
    EXPECT_EQ(InstallDocumentRecordDefinition(source.Document(), UIDRef(), nullptr, name), 0);
    ASSERT_NE(Installed("Orders"), nullptr);
    EXPECT_EQ(Text(Installed("Orders")->odbcDataSourceName), "Sales");
}

}  // namespace

}  // namespace DocumentRecordDefinitionTestFile
