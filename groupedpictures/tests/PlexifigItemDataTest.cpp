/*
 * Checks how the link between a frame and the picture placed for it is stored, from single bytes
 * up to a saved and reopened document. The plain tests encode and decode the two records without a
 * host. The fixture tests write the records as keyed entries of an item's data block, read them
 * back through the public readers, and compare the raw block where its layout matters. The last
 * test drives the document-wide data through memory streams, including stored lengths that do not
 * match the bytes that follow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/frametag/FrameTagDataFamily.h"
#include "common/frametag/IFrameTagData.h"
#include "groupedpictures/PlexifigItemData.h"
#include "groupedpictures/tests/PlexifigFixture.h"
#include "host/base/MemoryStream.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocFileHandler.h"

namespace PlexifigItemDataTestFile {

namespace {

using PlexifigDocPrefs = frametag::FrameTagDocumentPrefs<kPlexifigDocPrefsImpl.Get()>;

// Copies the bytes into memory from the host's allocator, which is the form the entry and data
// setters take. The tests pass the block on and do not dispose it themselves.
Ptr Block(const std::vector<uint8_t>& bytes)
{
    Ptr block = MemNewPtr(static_cast<uint32_t>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

class PlexifigItemDataTest : public PlexifigFixture {
protected:
    // Returns a copy, so a later write to the item does not change bytes a test already holds. An
    // item without the interface and one without data both give an empty vector.
    static std::vector<uint8_t> ItemBlock(const UIDRef& item)
    {
        InterfacePtr<IFrameTagData> data(item, IID_IPLEXIFIGFRAMETAGDATA);
        if (!data || !data->GetData()) return {};
        return std::vector<uint8_t>(data->GetData(), data->GetData() + data->GetDataLength());
    }
    // The object sits on the document's workspace, not on the document itself. The cast gives
    // access to the concrete class, whose ReadWrite and CopyBlob the test calls directly.
    static PlexifigDocPrefs* DocPrefs(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        InterfacePtr<IFrameTagDocumentBlob> blob(document.GetDataBase(), doc->GetDocWorkspace(), IID_IPLEXIFIGDOCPREFS);
        return static_cast<PlexifigDocPrefs*>(blob.get());
    }
};

TEST(PlexifigRecords, HoldTheirIntegersLowByteFirst)
{
    // 2026-01-01 00:00:00 UTC.
    const auto placed = EncodePlacedPicture({1, 1767225600, 0x01020304});
    // Three fields of four bytes: version, time, picture. The time 1767225600 is 0x6955B900, which
    // stored low byte first becomes 00 B9 55 69.
    EXPECT_EQ(std::vector<uint8_t>(placed.begin(), placed.end()),
              (std::vector<uint8_t>{1, 0, 0, 0, 0x00, 0xB9, 0x55, 0x69, 4, 3, 2, 1}));
    const auto owner = EncodePlacedPictureOwner({1, 0x0A0B, 0x0C0D0E});
    std::vector<uint8_t> wanted{1, 0, 0, 0, 0x0B, 0x0A, 0, 0, 0x0E, 0x0D, 0x0C, 0};
    // The three owner fields fill 12 bytes, and the remaining 12 of the 24 must be zero.
    wanted.resize(24, 0);
    EXPECT_EQ(std::vector<uint8_t>(owner.begin(), owner.end()), wanted);

    const auto read = DecodePlacedPicture(placed.data(), placed.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->time, 1767225600);
    EXPECT_EQ(read->picture, 0x01020304u);
    const auto readOwner = DecodePlacedPictureOwner(owner.data(), owner.size());
    ASSERT_TRUE(readOwner);
    EXPECT_EQ(readOwner->picture, 0x0A0Bu);
    EXPECT_EQ(readOwner->frame, 0x0C0D0Eu);
}

// Only the exact length counts; neither the version nor the time is looked at.
TEST(PlexifigRecords, AreReadOnlyAtTheirExactLength)
{
    // The buffer is longer than the largest length tried, 25, so every call stays within real
    // memory.
    std::vector<uint8_t> bytes(32, 0);
    bytes[0] = 7;  // another version
    // The lengths sit on both sides of 12 and 24. At 12 only the placed-picture record may be
    // read, and at 24 only the owner record, so neither can be taken for the other.
    for (size_t length : {0, 11, 12, 13, 16, 23, 24, 25}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(DecodePlacedPicture(bytes.data(), length).has_value(), length == 12);
        EXPECT_EQ(DecodePlacedPictureOwner(bytes.data(), length).has_value(), length == 24);
    }
    // The right length is not enough when there are no bytes to read.
    EXPECT_FALSE(DecodePlacedPicture(nullptr, 12));
}

// Writing 'AQMf' twice leaves one entry, the last, at the end of the block, behind another plug-in's entry; each
// write is one undoable step of the set-data command, which names the data "Plexifig".
TEST_F(PlexifigItemDataTest, APlacedPictureEntryIsRewrittenAtTheEndAndUndoable)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 60});
    EXPECT_FALSE(ReadPlacedPicture(frame));
    ASSERT_TRUE(WritePlacedPicture(frame, {1, 100, 41}));
    // The foreign entry goes in between the two picture writes. Were the second write made in
    // place, "AQMf" would still come before "ABCD", so the order checked below shows that the
    // entry moved.
    ASSERT_EQ(SetPlexifigFrameTagDataEntry(frame, kFrameTagPageItemKind, FrameTagKey("ABCD"), Block({'x', 'y'}), 2), 1);
    ASSERT_TRUE(WritePlacedPicture(frame, {1, 200, 42}));

    const std::vector<uint8_t> block = ItemBlock(frame);
    // Header 8, "ABCD" entry 8 + 2, "AQMf" entry 8 + 12.
    ASSERT_EQ(block.size(), 8u + 10 + 20);
    // The header's first four bytes count what follows the header: 10 + 20 = 30. Unlike the
    // integers inside the records, the block's lengths are stored high byte first.
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 30}));
    // An entry is a four-byte data length, a four-byte key and the data. The first entry starts at
    // 8, so its key is at 12; its two data bytes end at 18, where the next entry begins.
    EXPECT_EQ(std::string(block.begin() + 12, block.begin() + 16), "ABCD");
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 18, block.begin() + 22), (std::vector<uint8_t>{0, 0, 0, 12}));
    EXPECT_EQ(std::string(block.begin() + 22, block.begin() + 26), "AQMf");
    // The record starts at 26, and 8 bytes of version and time come before the picture's low byte.
    EXPECT_EQ(block[26 + 8], 42);
    InterfacePtr<IFrameTagData> data(frame, IID_IPLEXIFIGFRAMETAGDATA);
    EXPECT_EQ(data->GetString1().GetUTF8String(), "Plexifig");
    EXPECT_EQ(data->GetType(), 0);

    ASSERT_EQ(ReadPlacedPicture(frame)->picture, 42u);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(ReadPlacedPicture(frame)->picture, 41u);
    // This step takes back the "ABCD" entry, which leaves the record alone; the one after it
    // removes the first picture record, so nothing is left to read.
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    ASSERT_EQ(Processor()->Undo(), kSuccess);
    EXPECT_FALSE(ReadPlacedPicture(frame));
}

TEST_F(PlexifigItemDataTest, AnEntryOfAnotherLengthReadsAsNoRecord)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 60});
    // The first 12 bytes would make a believable record with version 1 and picture 9, so only the
    // entry's length can cause the refusal.
    std::vector<uint8_t> sixteen(16, 0);
    sixteen[0] = 1;
    sixteen[8] = 9;
    ASSERT_EQ(SetPlexifigFrameTagDataEntry(frame, kFrameTagPageItemKind, kPlacedPictureKey, Block(sixteen), 16), 1);
    EXPECT_FALSE(ReadPlacedPicture(frame));
    // Twelve bytes fit the placed-picture record but not the owner record, which needs 24.
    std::vector<uint8_t> twelve(12, 0);
    ASSERT_EQ(SetPlexifigFrameTagDataEntry(frame, kFrameTagPageItemKind, kPlacedPictureOwnerKey, Block(twelve), 12), 1);
    EXPECT_FALSE(ReadPlacedPictureOwner(frame));
    // A block whose size disagrees with its header holds nothing and is replaced on the next write.
    InterfacePtr<IFrameTagData> data(frame, IID_IPLEXIFIGFRAMETAGDATA);
    // The header claims 99 bytes, but only 8 follow it. SetData replaces the whole block, so the
    // two entries written above are gone as well.
    data->SetData(Block({0, 0, 0, 99, 0, 0, 0, 1, 0, 0, 0, 12, 'A', 'Q', 'M', 'f'}));
    EXPECT_FALSE(ReadPlacedPicture(frame));
    ASSERT_TRUE(WritePlacedPictureOwner(frame, {1, 5, 6}));
    // The size is one header plus one owner entry, 40 bytes, so nothing of the damaged block was
    // carried over.
    EXPECT_EQ(ItemBlock(frame).size(), 8u + 8 + 24);
    EXPECT_EQ(ReadPlacedPictureOwner(frame)->frame, 6u);
}

TEST_F(PlexifigItemDataTest, RecordsAndTheDocumentBlockTravelInTheFile)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 110, 60});
    const UIDRef picture = b.Frame(b.Page(0), {120, 10, 160, 60});
    ASSERT_TRUE(WritePlacedPicture(frame, {1, 1767225600, picture.GetUID()}));
    ASSERT_TRUE(WritePlacedPictureOwner(picture, {1, picture.GetUID(), frame.GetUID()}));
    ASSERT_EQ(SetPlexifigFrameTagDataEntry(b.Document(), kFrameTagDocumentKind, FrameTagKey("AQMg"), Block({'d', 'o', 'c'}), 3), 1);
    const std::string path = PathOf("grouped.indd");
    ASSERT_EQ(Files()->SaveAs(b.Document(), IDFile(path)), kSuccess);
    // The document is closed before it is opened again, so the values read below come from the
    // file and not from the objects in memory.
    ASSERT_EQ(Files()->Close(b.Document()), kSuccess);

    const UIDRef reopened = Open(path);
    ASSERT_TRUE(reopened.IsValid());
    // Items keep their UIDs through saving, which is what lets a stored UID still name its
    // picture. Only the database differs after reopening.
    const auto placed = ReadPlacedPicture(UIDRef(reopened.GetDataBase(), frame.GetUID()));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->time, 1767225600);
    EXPECT_EQ(placed->picture, picture.GetUID());
    const auto owner = ReadPlacedPictureOwner(UIDRef(reopened.GetDataBase(), picture.GetUID()));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->frame, frame.GetUID());
    Ptr copy = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetPlexifigFrameTagDataEntry(reopened, kFrameTagDocumentKind, FrameTagKey("AQMg"), &copy, &length), 1);
    // The bytes come without a closing zero, so the string is built from the returned length.
    EXPECT_EQ(std::string(copy, static_cast<size_t>(length)), "doc");
    MemDisposePtr(copy);
}

TEST_F(PlexifigItemDataTest, TheDocumentDataKeepsItsTwoValuesAndNeverTrustsAStoredLength)
{
    DocumentBuilder b;
    PlexifigDocPrefs* prefs = DocPrefs(b.Document());
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->CopyBlob(), nullptr);
    // A new object: value 1 = 0, value 2 = 1, no block (-1), and no block bytes.
    MemoryStreamWrite written;
    // ReadWrite serves both directions, and the stream passed in decides whether the object is
    // stored or loaded.
    prefs->ReadWrite(&written, kPlexifigDocPrefsImpl);
    MemoryStreamWrite wanted;
    int16_t first = 0, second = 1;
    int32_t none = -1;
    wanted.XferInt16(first);
    wanted.XferInt16(second);
    wanted.XferInt32(none);
    EXPECT_EQ(written.GetBytes(), wanted.GetBytes());

    // A stored length beyond the bytes there reads as no block; the two values come back as stored.
    struct Case {
        const char* why;
        int32_t length;
        size_t bytesThere;
        bool block;
    };
    // Three bytes follow the length field in each case. The exact case comes last because the same
    // object is loaded each time: no earlier case can find a block left over from it.
    for (const Case& c : {Case{"huge", 0x7FFFFFFF, 3, false}, Case{"one more", 4, 3, false},
                          Case{"negative", -5, 3, false}, Case{"exact", 3, 3, true}}) {
        SCOPED_TRACE(c.why);
        MemoryStreamWrite stored;
        // Both values differ from a new object's 0 and 1, so finding them again shows that they
        // were loaded even when the block was refused.
        int16_t v1 = 7, v2 = 9;
        int32_t length = c.length;
        stored.XferInt16(v1);
        stored.XferInt16(v2);
        stored.XferInt32(length);
        std::vector<uint8_t> bytes = stored.GetBytes();
        bytes.insert(bytes.end(), c.bytesThere, 'z');
        MemoryStreamRead stream(bytes);
        prefs->ReadWrite(&stream, kPlexifigDocPrefsImpl);
        Ptr copy = prefs->CopyBlob();
        EXPECT_EQ(copy != nullptr, c.block);
        if (copy) MemDisposePtr(copy);
        MemoryStreamWrite again;
        // Storing the object again is how the two values are observed. They lead the stream, so
        // the length after them need not be read.
        prefs->ReadWrite(&again, kPlexifigDocPrefsImpl);
        MemoryStreamRead back(again.GetBytes());
        int16_t r1 = 0, r2 = 0;
        back.XferInt16(r1);
        back.XferInt16(r2);
        EXPECT_EQ(r1, 7);
        EXPECT_EQ(r2, 9);
    }
}

}  // namespace

}  // namespace PlexifigItemDataTestFile
