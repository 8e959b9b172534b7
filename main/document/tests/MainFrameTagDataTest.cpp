// Lumenfield's frame-tag data: document reads fall back to the data older versions kept, page items keep one
// block per product mode written through that mode's undoable command, and everything travels in the file.
#include "main/document/MainFrameTagData.h"

#include <gtest/gtest.h>

#include "common/frametag/IFrameTagData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace MainFrameTagDataTestFile {

namespace {

class MainFrameTagDataTest : public MainDocumentTest {
protected:
    // The document watch would write the slug of the test's documents; as in a batch run, it leaves them alone.
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;
    }

    // Puts an entry into a workspace document-data object directly, as a document of an older version holds it.
    static void PutInto(const UIDRef& document, InterfaceID dataInterface, const char* key, const std::string& text)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        InterfacePtr<IFrameTagDocumentBlob> blob(document.GetDataBase(), doc->GetDocWorkspace(), dataInterface);
        ASSERT_TRUE(blob);
        Ptr block = blob->CopyBlob();
        ASSERT_EQ(PutFrameTagDataEntry(&block, FrameTagKey(key), text.data(), static_cast<int32_t>(text.size())), 1);
        blob->SetBlob(block);
        MemDisposePtr(block);
    }
};

TEST_F(MainFrameTagDataTest, DocumentReadsFallBackToTheOlderDataOfTheMode)
{
    DocumentBuilder b;
    const UIDRef doc = b.Document();
    PutInto(doc, IID_IOLDERMERGEDOCUMENTDATA, "AQMs", "old merge slug");
    PutInto(doc, IID_IOLDERPRICINGDOCUMENTDATA, "AQMs", "old pricing slug");
    PutInto(doc, IID_IOLDERMERGEDOCUMENTDATA, "rozN", "old sort");
    PutInto(doc, IID_IMAINDOCUMENTDATA, "rozN", "");

    EXPECT_EQ(Entry(doc, kMainDocumentKind, "AQMs", ProductMode::kMerge), "old merge slug");
    EXPECT_EQ(Entry(doc, kMainDocumentKind, "AQMs", ProductMode::kPricing), "old pricing slug");
    // An entry of length 0 in the current data counts as absent.
    EXPECT_EQ(Entry(doc, kMainDocumentKind, "rozN", ProductMode::kMerge), "old sort");
    EXPECT_EQ(Entry(doc, kMainDocumentKind, "AQMg", ProductMode::kMerge), "-");

    // After a write the current data answers, and the older data stays as it was.
    ASSERT_EQ(SetFrameTagDataEntry(doc, kMainDocumentKind, FrameTagKey("AQMs"), Block("new slug"), 8, ProductMode::kPricing), 1);
    EXPECT_EQ(Entry(doc, kMainDocumentKind, "AQMs", ProductMode::kMerge), "new slug");
    EXPECT_EQ(Entry(doc, kMainDocumentKind, "AQMs", ProductMode::kPricing), "new slug");
    InterfacePtr<IDocument> document(doc, IID_IDOCUMENT);
    InterfacePtr<IFrameTagDocumentBlob> older(doc.GetDataBase(), document->GetDocWorkspace(), IID_IOLDERMERGEDOCUMENTDATA);
    Ptr olderBlock = older->CopyBlob();
    Ptr copy = nullptr;
    int32_t length = 0;
    EXPECT_EQ(FindFrameTagDataEntry(olderBlock, FrameTagKey("AQMs"), &copy, &length), 1);
    EXPECT_EQ(std::string(copy, static_cast<size_t>(length)), "old merge slug");
    MemDisposePtr(copy);
    MemDisposePtr(olderBlock);

    // The length alone may be asked for.
    length = 0;
    EXPECT_EQ(GetFrameTagDataEntry(doc, kMainDocumentKind, FrameTagKey("AQMs"), nullptr, &length, ProductMode::kMerge), 1);
    EXPECT_EQ(length, 8);
}

TEST_F(MainFrameTagDataTest, EachModeWritesItsOwnItemDataThroughItsUndoableCommand)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 20, 20});
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("rozJ"), Block("pricing"), 7, ProductMode::kPricing), 1);
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("rozJ"), Block("merge"), 5, ProductMode::kMerge), 1);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kPricing), "pricing");
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kMerge), "merge");

    InterfacePtr<IFrameTagData> pricing(frame, IID_IPRICINGITEMFRAMETAGDATA);
    InterfacePtr<IFrameTagData> merge(frame, IID_IMERGEITEMFRAMETAGDATA);
    EXPECT_EQ(pricing->GetString1().GetUTF8String(), "Cartavel");
    EXPECT_EQ(merge->GetString1().GetUTF8String(), "Veldspinner");

    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kMerge), "-");
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kPricing), "pricing");
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kPricing), "-");
    ASSERT_EQ(Processor()->Redo(), kSuccess);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kPricing), "pricing");

    // Removing a key that is absent still runs the command and leaves the entries alone.
    const size_t steps = Processor()->GetUndoNames().size();
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("rozH"), nullptr, 0, ProductMode::kPricing), 1);
    EXPECT_EQ(Processor()->GetUndoNames().size(), steps + 1);
    EXPECT_EQ(Entry(frame, kMainPageItemKind, "rozJ", ProductMode::kPricing), "pricing");
}

TEST_F(MainFrameTagDataTest, TargetsWithoutDataAndOtherKindsSayNo)
{
    DocumentBuilder b;
    struct Case {
        const char* why;
        UIDRef target;
        int32_t kind;
    };
    const Case cases[] = {
        {"a page holds no item data", b.Page(0), kMainPageItemKind},
        {"a page is no document", b.Page(0), kMainDocumentKind},
        {"another kind", b.Document(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Ptr copy = reinterpret_cast<Ptr>(1);
        int32_t length = 5;
        EXPECT_EQ(GetFrameTagDataEntry(c.target, c.kind, FrameTagKey("AQMp"), &copy, &length, ProductMode::kMerge), 0);
        EXPECT_EQ(copy, nullptr);
        EXPECT_EQ(length, 0);
        Ptr data = Block("x");
        EXPECT_EQ(SetFrameTagDataEntry(c.target, c.kind, FrameTagKey("AQMp"), data, 1, ProductMode::kMerge), 0);
        if (c.kind == 2) MemDisposePtr(data);  // another kind leaves the data with the caller
    }
}

TEST_F(MainFrameTagDataTest, DocumentAndItemEntriesSurviveSaveAndReopen)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 20, 20});
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("AQMp"), Block("link"), 4, ProductMode::kMerge), 1);
    ASSERT_EQ(SetFrameTagDataEntry(frame, kMainPageItemKind, FrameTagKey("rozJ"), Block("script"), 6, ProductMode::kPricing), 1);
    ASSERT_EQ(SetFrameTagDataEntry(b.Document(), kMainDocumentKind, FrameTagKey("AQMg"), Block("ddf"), 3, ProductMode::kMerge), 1);
    const UID frameUID = frame.GetUID();
    const std::string path = PathOf("item-data.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    const UIDRef item(reopened.GetDataBase(), frameUID);
    EXPECT_EQ(Entry(item, kMainPageItemKind, "AQMp", ProductMode::kMerge), "link");
    EXPECT_EQ(Entry(item, kMainPageItemKind, "rozJ", ProductMode::kPricing), "script");
    EXPECT_EQ(Entry(item, kMainPageItemKind, "rozJ", ProductMode::kMerge), "-");
    EXPECT_EQ(Entry(reopened, kMainDocumentKind, "AQMg", ProductMode::kMerge), "ddf");

    // Saving the reopened document again gives the same bytes.
    const std::string again = PathOf("again.indd");
    ASSERT_EQ(Files()->SaveACopy(reopened, IDFile(again)), kSuccess);
    EXPECT_EQ(ReadText(again), ReadText(path));
}

}  // namespace

}  // namespace MainFrameTagDataTestFile
