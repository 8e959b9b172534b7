// The document watch: a new document is bound to the current definition, the front document's definition
// becomes current as documents come to the front, the observer is attached once and detached with the last
// document, closing the last document clears the global slug, and a merge run's suppression is respected.
#include "main/document/DocumentWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/bus/LumenfieldRequests.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/DocumentSlug.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/ProgressDialog.h"
#include "host/ui/IDialog.h"
#include "host/ui/ModelessDialogs.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/BusDouble.h"
#include "main/foundation/MergePrefs.h"

namespace DocumentWatchTestFile {

namespace {

std::string Text(const uint8_t* pstring)
{
    return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]);
}

class DocumentWatchTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetMergePrefsState().Reset();
        RecordDefinitionSet* set = nullptr;
        ASSERT_EQ(CreateRecordDefinitionSet(reinterpret_cast<const uint8_t*>("\x04Sets"), &GetRecordDefinitionState().sets,
                                            &set, 0), 0);
        for (const char* name : {"\x06Orders", "\x07Letters"}) {
            RecordDefinitionNode* node = nullptr;
            ASSERT_EQ(NewRecordDefinitionInSet(set, reinterpret_cast<const uint8_t*>(name),
                                               RecordDefinitionDefaults::kProgram, &node, 0), 0);
        }
        MakeCurrent("\x06Orders");
    }
    void TearDown() override
    {
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        MainDocumentTest::TearDown();
    }
    static void MakeCurrent(const char* name)
    {
        std::memcpy(GetEngineGlobals().currentDefinitionName, name, static_cast<size_t>(name[0]) + 1);
    }
    static std::string Current() { return Text(GetEngineGlobals().currentDefinitionName); }
    static std::string SlugOf(const UIDRef& document)
    {
        uint8_t slug[kDocumentSlugLength] = {};
        if (AccessDocumentSlug(document, kAccessRead, slug, ProductMode::kMerge) != 1) return "-";
        return Text(GetSlugDefinitionName(slug));
    }
    static void BringToFront(const UIDRef& document)
    {
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        ASSERT_TRUE(documents->SetFrontDocument(doc.get()));
    }
};

TEST_F(DocumentWatchTest, TheFrontDocumentsDefinitionBecomesCurrent)
{
    DocumentBuilder orders;
    EXPECT_EQ(SlugOf(orders.Document()), "Orders") << "a new document is bound to the current definition";
    EXPECT_TRUE(GetDocumentWatchState().observerAttached);

    MakeCurrent("\x07Letters");
    DocumentBuilder letters;
    EXPECT_EQ(SlugOf(letters.Document()), "Letters");

    BringToFront(orders.Document());
    EXPECT_EQ(Current(), "Orders");
    BringToFront(letters.Document());
    EXPECT_EQ(Current(), "Letters");

    // While a merge run opens and closes documents, the front document is not followed.
    GetEngineGlobals().documentWatchSuppressed = 1;
    BringToFront(orders.Document());
    EXPECT_EQ(Current(), "Letters");
    GetEngineGlobals().documentWatchSuppressed = 0;

    // Closing the front document follows the next one; closing the last clears the global slug and detaches.
    ASSERT_EQ(Files()->Close(orders.Document()), kSuccess);
    EXPECT_EQ(Current(), "Letters");
    EXPECT_TRUE(GetDocumentWatchState().observerAttached);
    ASSERT_EQ(Files()->Close(letters.Document()), kSuccess);
    EXPECT_FALSE(GetDocumentWatchState().observerAttached);
    const uint8_t* globalSlug = GetEngineGlobals().frontDocumentSettings;
    EXPECT_EQ(std::count(globalSlug, globalSlug + kDocumentSlugLength, 0), static_cast<long>(kDocumentSlugLength));
}

TEST_F(DocumentWatchTest, AMissingDefinitionKeepsTheCurrentOneAndIsReportedAfterAClose)
{
    GetMergePrefsState().record.reportMissingDefinition = 1;
    DocumentBuilder first;
    DocumentBuilder second;
    uint8_t slug[kDocumentSlugLength] = {};
    SetSlugDefinitionName(slug, reinterpret_cast<const uint8_t*>("\x07Missing"));
    ASSERT_EQ(AccessDocumentSlug(first.Document(), kAccessWrite, slug, ProductMode::kMerge), 1);

    BringToFront(first.Document());
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0) << "only a close reports it";
    ASSERT_EQ(Files()->Close(second.Document()), kSuccess);
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(GetEngineGlobals().engineStatus, 64);
    GetEngineGlobals().engineStatus = 0;
}

TEST_F(DocumentWatchTest, SavingWritesTheCurrentNameAndTheDocumentTravelsWithIt)
{
    DocumentBuilder b;
    ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessWrite, GetEngineGlobals().frontDocumentSettings, ProductMode::kMerge), 1);
    SetSlugDefinitionName(GetEngineGlobals().frontDocumentSettings, nullptr);
    const std::string path = PathOf("watched.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    MakeCurrent("\x07Letters");
    const UIDRef reopened = Open(path);
    EXPECT_EQ(SlugOf(reopened), "Orders");
}

// The plug-in that started an output job hears once that the job's document was saved or closed; the document
// a script opened for the job makes its definition current.
TEST_F(DocumentWatchTest, TheJobsRequesterIsToldOnceAndTheJobsDocumentBringsItsDefinition)
{
    BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
    ASSERT_TRUE(driver.IsInstalled());
    driver.RecordAreaBytes(kJobCompletionRecordSize, 0);
    driver.AnswerSelector(kJobCompletionSelector, 0);
    DocumentBuilder job;
    const std::string path = PathOf("job.indd");

    KeepJobRequester(kPdfDriverModuleCode, SelectorNumber(LumenfieldSelector::kOpenTempCopy));
    ASSERT_EQ(Files()->SaveAs(job.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(driver.Requests().size(), 1u);
    EXPECT_EQ(driver.Requests()[0].selector, kJobCompletionSelector);
    EXPECT_EQ(driver.Requests()[0].reply, (std::vector<uint8_t>{0, 0, 0, 0, 0x13, 0x02, 0, 0, 0, 0, 0, 0}))
        << "result 0, the job's selector 531, flag 0";
    ASSERT_EQ(Files()->Save(job.Document()), kSuccess);
    EXPECT_EQ(driver.Requests().size(), 1u) << "told once";
    EXPECT_EQ(NotifyJobRequester(1, 5), 0);
    EXPECT_EQ(driver.Requests().size(), 1u);

    // Closing a document tells a requester kept since.
    KeepJobRequester(kPdfDriverModuleCode, SelectorNumber(LumenfieldSelector::kSaveTempCopy));
    ASSERT_EQ(Files()->Close(job.Document()), kSuccess);
    ASSERT_EQ(driver.Requests().size(), 2u);

    // The job's document, opened again for a script, makes the definition its slug names current, once.
    EXPECT_EQ(Current(), "Orders");
    {
        GetDocumentDefinitionState().batchRunActive = 1;  // the save binds nothing: the slug stays as written
        UIDRef reopened;
        ASSERT_EQ(Files()->OpenDocument(IDFile(path), reopened, true), kSuccess);
        uint8_t slug[kDocumentSlugLength] = {};
        SetSlugDefinitionName(slug, reinterpret_cast<const uint8_t*>("\x07Letters"));
        ASSERT_EQ(AccessDocumentSlug(reopened, kAccessWrite, slug, ProductMode::kMerge), 1);
        ASSERT_EQ(Files()->Save(reopened), kSuccess);
        ASSERT_EQ(Files()->Close(reopened), kSuccess);
        GetDocumentDefinitionState().batchRunActive = 0;
    }
    MakeCurrent("\x06Orders");
    const IDFile file(path);
    EXPECT_EQ(SetJobDocumentFile(&file), 1);
    DocumentBuilder other;  // in front, bound to Orders
    UIDRef opened;
    GetEngineGlobals().documentWatchSuppressed = 1;  // as while a merge run opens documents
    ASSERT_EQ(Files()->OpenDocument(file, opened, false), kSuccess);
    EXPECT_EQ(Current(), "Letters");
    EXPECT_FALSE(IsJobDocument(opened)) << "forgotten once used";
    GetEngineGlobals().documentWatchSuppressed = 0;
}

// While the data preview is open its document is neither saved nor reverted (with the preview's print
// simulation on), and the preview closes when another document comes to the front, a new document is made or
// its own document closes.
TEST_F(DocumentWatchTest, TheDataPreviewsDocumentIsProtectedAndThePreviewFollowsTheDocuments)
{
    DocumentBuilder other;
    DocumentBuilder previewed;
    const std::string path = PathOf("previewed.indd");
    ASSERT_EQ(Files()->SaveAs(previewed.Document(), IDFile(path)), kSuccess);
    auto openPreview = [&] {
        InterfacePtr<IDialog> dialog(
            OpenModelessDialogAt(RsrcSpec{"", kLumenfieldPluginID, kViewRsrcType, kProgressDialogRsrc}, nullptr));
        ASSERT_TRUE(dialog);
        RegisterDataPreview(dialog.get(), previewed.Document());
    };
    openPreview();
    EXPECT_EQ(IsDataPreviewOpen(0), 1);
    UI().ExpectAlert("cannot be changed while the data preview is open", 1);
    EXPECT_EQ(IsDataPreviewOpen(1), 1);

    GetMergePrefs().missingFileQuestionSwitch = 1;
    UI().ExpectAlert("cannot be saved while the data preview is open", 1);
    EXPECT_NE(Files()->Save(previewed.Document()), kSuccess);
    UI().ExpectAlert("cannot be reverted while the data preview is open", 1);
    EXPECT_NE(Files()->Revert(previewed.Document()), kSuccess);
    GetMergePrefs().missingFileQuestionSwitch = 0;
    EXPECT_EQ(Files()->Save(previewed.Document()), kSuccess) << "without the print simulation it is saved";
    UI().ExpectAllAnswered();
    EXPECT_NE(GetOpenDataPreview(), nullptr);

    BringToFront(other.Document());
    EXPECT_EQ(GetOpenDataPreview(), nullptr) << "another document in front ends the preview";
    EXPECT_EQ(IsDataPreviewOpen(1), 0);

    BringToFront(previewed.Document());
    openPreview();
    DocumentBuilder third;
    EXPECT_EQ(GetOpenDataPreview(), nullptr) << "a new document ends it";

    BringToFront(previewed.Document());
    openPreview();
    GetDataPreviewState().busy = true;
    BringToFront(other.Document());
    EXPECT_NE(GetOpenDataPreview(), nullptr) << "not while a preview step runs";
    GetDataPreviewState().busy = false;
    ASSERT_EQ(Files()->Close(previewed.Document()), kSuccess);
    EXPECT_EQ(GetOpenDataPreview(), nullptr) << "closing its document ends it";
}

}  // namespace

}  // namespace DocumentWatchTestFile
