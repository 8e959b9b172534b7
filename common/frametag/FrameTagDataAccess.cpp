/*
 * Reads, changes and lists keyed entries in frame-tag blocks. Reads and writes both work on a copy
 * of the whole block, taken from the document's workspace or from the page item, and leave the
 * entry layout to the block functions. A changed copy goes back straight to the document's blob,
 * or through a command for an item. The listing at the end walks stored bytes by itself and checks
 * each length before using it.
 */
#include "common/frametag/FrameTagDataAccess.h"

#include "common/frametag/FrameTagDataBlock.h"
#include "common/frametag/IFrameTagData.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/Command.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"

namespace {

// Goes from the document to its workspace in the same database; the result is empty when the
// target is not a document.
InterfacePtr<IFrameTagDocumentBlob> DocumentBlob(const FrameTagFamilyIDs& family, const UIDRef& document)
{
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!documentData) return {};
    return InterfacePtr<IFrameTagDocumentBlob>(document.GetDataBase(), documentData->GetDocWorkspace(),
                                               family.documentBlobInterface);
}

void Dispose(Ptr block)
{
    if (block) MemDisposePtr(block);
}

int16_t SetDocumentEntry(const FrameTagFamilyIDs& family, const UIDRef& document, int32_t key, Ptr data, int32_t length)
{
    auto blob = DocumentBlob(family, document);
    if (!blob) return 0;
    // The document's block changes on a copy, and is handed back only when the copy took the entry.
    Ptr copy = blob->CopyBlob();
    // The address is passed because adding an entry replaces the block with a larger one, and a
    // null copy becomes a fresh block.
    const int16_t result = PutFrameTagDataEntry(&copy, key, data, length);
    if (result == 1) blob->SetBlob(copy);
    Dispose(copy);
    return result;
}

int16_t SetItemEntry(const FrameTagFamilyIDs& family, const UIDRef& item, int32_t key, Ptr data, int32_t length)
{
    InterfacePtr<IFrameTagData> itemData(item, family.dataInterface);
    if (!itemData) return 0;
    Ptr copy = itemData->CopyData();
    // Removing a key that is not there also answers 1, so the command still runs. On failure the
    // copy may already be altered, but the item has not been touched.
    if (PutFrameTagDataEntry(&copy, key, data, length) != 1) {
        Dispose(copy);
        return 0;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(family.setDataCommand));
    InterfacePtr<IFrameTagData> commandData(command, family.dataInterface);
    if (!command || !commandData) {
        Dispose(copy);
        return 0;
    }
    commandData->SetString1(PMString(family.writerName, PMString::kDontTranslateDuringCall));
    commandData->SetData(copy);  // the command's data owns it now
    command->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(command) == kSuccess ? 1 : 0;
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) | (uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
}

}  // namespace

int16_t GetFrameTagDataEntry(const FrameTagFamilyIDs& family, const UIDRef& target, int32_t kind, int32_t key,
                             Ptr* copy, int32_t* length)
{
    if (copy) *copy = nullptr;
    if (length) *length = 0;
    Ptr block = nullptr;
    if (kind == kFrameTagDocumentKind) {
        auto blob = DocumentBlob(family, target);
        if (!blob) return 0;
        block = blob->CopyBlob();
    } else if (kind == kFrameTagPageItemKind) {
        InterfacePtr<IFrameTagData> itemData(target, family.dataInterface);
        if (!itemData) return 0;
        block = itemData->CopyData();
    } else {
        return 0;
    }
    // The entry found is copied into a block of its own, so the whole block can go right after.
    const int16_t found = FindFrameTagDataEntry(block, key, copy, length);
    Dispose(block);
    return found;
}

int16_t SetFrameTagDataEntry(const FrameTagFamilyIDs& family, const UIDRef& target, int32_t kind, int32_t key, Ptr data,
                             int32_t length)
{
    if (kind != kFrameTagDocumentKind && kind != kFrameTagPageItemKind) return 0;
    const int16_t result = kind == kFrameTagDocumentKind ? SetDocumentEntry(family, target, key, data, length)
                                                         : SetItemEntry(family, target, key, data, length);
    // The entry's bytes were copied into the block, so the caller's data is freed after success as
    // well as failure.
    Dispose(data);
    return result;
}

std::string DescribeFrameTagData(std::span<const uint8_t> stored)
{
    // type, four texts (an int32 count of UTF-16 units and the units), the block's length and the block.
    size_t at = 4;
    // With four empty texts the offset moves from 4 to 20, the block's length is read there and
    // the block starts at 24.
    for (int text = 0; text < 4; ++text) {
        if (at + 4 > stored.size()) return "damaged";
        const uint64_t units = ReadU32(stored, at);
        at += 4;
        // Comparing in units keeps the offset inside the bytes: with 5 bytes left, 2 units pass
        // and 3 do not.
        if (units > (stored.size() - at) / 2) return "damaged";
        at += static_cast<size_t>(units) * 2;
    }
    if (at + 4 > stored.size()) return "damaged";
    const uint32_t length = ReadU32(stored, at);
    at += 4;
    if (length != stored.size() - at) return "damaged";
    if (length == 0) return "empty";
    const std::span<const uint8_t> block = stored.subspan(at);
    // The block's first number counts the bytes after its 8-byte header, so a block of 20 bytes
    // must say 12.
    if (block.size() < 8 || uint64_t(ReadU32(block, 0)) + 8 != block.size()) return "damaged";
    std::string keys;
    // An entry is a length, a key and the data: one with 4 data bytes at 8 puts the next at 20.
    // Fewer than 8 bytes left over end the walk unreported.
    for (size_t entry = 8; entry + 8 <= block.size();) {
        const uint64_t dataLength = ReadU32(block, entry);
        if (entry + 8 + dataLength > block.size()) return keys + (keys.empty() ? "" : ",") + "damaged";
        if (!keys.empty()) keys += ",";
        for (int i = 0; i < 4; ++i) keys += static_cast<char>(block[entry + 4 + static_cast<size_t>(i)]);
        entry += 8 + static_cast<size_t>(dataLength);
    }
    return keys.empty() ? "empty" : keys;
}
