// The document slug and the stored record definition: numbers stored big-endian come back with their values, a
// long name runs on past its field and back, a damaged short slug is not read, the stored definition is
// replaced or removed, and both survive saving and reopening.
#include "main/document/DocumentSlug.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"

namespace DocumentSlugTestFile {

namespace {

using Slug = std::array<uint8_t, kDocumentSlugLength>;

Slug SampleSlug(const std::string& name)
{
    Slug slug{};
    const int16_t shorts[4] = {1, -2, 0x1234, 300};
    std::memcpy(slug.data(), shorts, sizeof shorts);
    const int32_t number = 0x01020304;
    std::memcpy(slug.data() + 8, &number, 4);
    for (size_t i = 12; i < 60; ++i) slug[i] = static_cast<uint8_t>(i);
    slug[kDocumentSlugNameOffset] = static_cast<uint8_t>(name.size());
    std::memcpy(slug.data() + kDocumentSlugNameOffset + 1, name.data(), name.size());
    slug[619] = 0xEE;
    return slug;
}

// The document watch would bind the test's documents to the current definition (writing their slugs) when
// they are made and saved; as in a batch run, it leaves them alone here.
class DocumentSlugTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        GetDocumentDefinitionState().batchRunActive = 1;
    }
};

TEST_F(DocumentSlugTest, ASlugComesBackWithItsNumbersAndALongName)
{
    DocumentBuilder b;
    const std::string name(60, 'n');
    Slug written = SampleSlug(name);
    ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessWrite, written.data(), ProductMode::kMerge), 1);

    // Stored big-endian, the name's length byte at 60 and its characters running into the field at 108.
    const std::string stored = Entry(b.Document(), kMainDocumentKind, "AQMs");
    ASSERT_EQ(stored.size(), kDocumentSlugLength);
    EXPECT_EQ(stored.substr(0, 12), std::string("\x00\x01\xff\xfe\x12\x34\x01\x2c\x01\x02\x03\x04", 12));
    EXPECT_EQ(static_cast<uint8_t>(stored[60]), 60);
    EXPECT_EQ(stored.substr(61, 60), name);

    Slug read{};
    InterfacePtr<IDocument> document(b.Document(), IID_IDOCUMENT);
    ASSERT_EQ(AccessDocumentSlug(document.get(), kAccessRead, read.data(), ProductMode::kMerge), 1);
    EXPECT_EQ(read, written);
}

TEST_F(DocumentSlugTest, ReadsThatFindNoWholeSlugLeaveTheRecordAlone)
{
    DocumentBuilder b;
    Slug record = SampleSlug("kept");
    const Slug before = record;
    // No slug at all.
    EXPECT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, record.data(), ProductMode::kMerge), 0);
    // A slug shorter than 620 bytes is damage and is not read.
    ASSERT_EQ(SetFrameTagDataEntry(b.Document(), kMainDocumentKind, FrameTagKey("AQMs"), Block(std::string(100, 'x')), 100, ProductMode::kMerge), 1);
    EXPECT_EQ(AccessDocumentSlug(b.Document(), kAccessRead, record.data(), ProductMode::kMerge), 0);
    EXPECT_EQ(record, before);
    // Another mode, no record, a target that is no document.
    EXPECT_EQ(AccessDocumentSlug(b.Document(), 3, record.data(), ProductMode::kMerge), 0);
    EXPECT_EQ(AccessDocumentSlug(b.Document(), kAccessWrite, nullptr, ProductMode::kMerge), 0);
    EXPECT_EQ(AccessDocumentSlug(b.Page(0), kAccessWrite, record.data(), ProductMode::kMerge), 0);
    EXPECT_EQ(AccessDocumentSlug(static_cast<IDocument*>(nullptr), kAccessRead, record.data(), ProductMode::kMerge), 0);
    EXPECT_EQ(record, before);
}

TEST_F(DocumentSlugTest, TheStoredDefinitionIsReplacedRemovedAndKeptInTheFile)
{
    DocumentBuilder b;
    const std::string text = "Orders DDF text;\r\n";
    Handle handle = MemNewHandleClear(static_cast<int32_t>(text.size()));
    CopyBytesToHandle(handle, text.data(), static_cast<int32_t>(text.size()));
    ASSERT_EQ(AccessStoredRecordDefinition(b.Document(), kAccessWrite, &handle, ProductMode::kMerge), 1);
    MemDisposeHandle(handle);
    Slug slug = SampleSlug("Orders");
    ASSERT_EQ(AccessDocumentSlug(b.Document(), kAccessWrite, slug.data(), ProductMode::kMerge), 1);

    const std::string path = PathOf("slug.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);
    const UIDRef document = Open(path);

    Handle read = nullptr;
    ASSERT_EQ(AccessStoredRecordDefinition(document, kAccessRead, &read, ProductMode::kMerge), 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(std::string(*read, static_cast<size_t>(MemGetHandleSize(read))), text);
    MemDisposeHandle(read);
    Slug back{};
    ASSERT_EQ(AccessDocumentSlug(document, kAccessRead, back.data(), ProductMode::kMerge), 1);
    EXPECT_EQ(back, slug);
    // Only whether it is there.
    EXPECT_EQ(AccessStoredRecordDefinition(document, kAccessRead, nullptr, ProductMode::kMerge), 1);

    // A write without a handle only removes the stored copy.
    ASSERT_EQ(AccessStoredRecordDefinition(document, kAccessWrite, nullptr, ProductMode::kMerge), 1);
    read = reinterpret_cast<Handle>(1);
    EXPECT_EQ(AccessStoredRecordDefinition(document, kAccessRead, &read, ProductMode::kMerge), 0);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(Entry(document, kMainDocumentKind, "AQMs").size(), kDocumentSlugLength);
}

}  // namespace

}  // namespace DocumentSlugTestFile
