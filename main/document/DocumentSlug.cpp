/*
 * Moves the slug and the stored definition between memory and the document's frame tag entries.
 * Each accessor first makes sure that the reference is a document, then branches on the mode. A
 * read fetches the entry as a block, converts or copies it and disposes of the block; a write
 * fills a new block and passes it to SetFrameTagDataEntry. The IDocument overloads only turn the
 * pointer into a reference and call the others.
 */
#include "main/document/DocumentSlug.h"

#include <cstring>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"
#include "main/document/MainFrameTagData.h"

namespace {

constexpr int32_t kSlugKey = FrameTagKey("AQMs");
constexpr int32_t kStoredDefinitionKey = FrameTagKey("AQMg");
// The numbers at the start of the slug: four int16, then an int32; the rest is bytes.
constexpr size_t kSlugShortCount = 4;
constexpr size_t kSlugLongOffset = 8;
constexpr size_t kSlugBytesOffset = 12;

// Builds each number by shifting, not by reversing bytes, so the stored form is the same whatever
// the processor's byte order: 0x0102 is stored as 01 02 and read back as 0x0102.
void SwapShorts(const uint8_t* from, uint8_t* to, bool toBigEndian)
{
    for (size_t i = 0; i < kSlugShortCount; ++i) {
        uint16_t value = 0;
        if (toBigEndian) {
            std::memcpy(&value, from + 2 * i, 2);
            to[2 * i] = static_cast<uint8_t>(value >> 8);
            to[2 * i + 1] = static_cast<uint8_t>(value);
        } else {
            value = static_cast<uint16_t>((from[2 * i] << 8) | from[2 * i + 1]);
            std::memcpy(to + 2 * i, &value, 2);
        }
    }
}

// Takes the start of the record, like SwapShorts, and adds the offset 8 itself. Writing shifts by
// 24, 16, 8 and 0, so the highest byte comes first; reading gathers the bytes in that same order.
void SwapLong(const uint8_t* from, uint8_t* to, bool toBigEndian)
{
    uint32_t value = 0;
    if (toBigEndian) {
        std::memcpy(&value, from + kSlugLongOffset, 4);
        for (int i = 0; i < 4; ++i) to[kSlugLongOffset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    } else {
        for (int i = 0; i < 4; ++i) value = (value << 8) | from[kSlugLongOffset + i];
        std::memcpy(to + kSlugLongOffset, &value, 4);
    }
}

// The stored form of a slug from its memory form, or the other way.
void ConvertSlug(const uint8_t* from, uint8_t* to, bool toBigEndian)
{
    SwapShorts(from, to, toBigEndian);
    SwapLong(from, to, toBigEndian);
    // The remaining 620 - 12 = 608 bytes have no byte order and are copied as they are, the
    // length-prefixed name at 60 among them.
    std::memcpy(to + kSlugBytesOffset, from + kSlugBytesOffset, kDocumentSlugLength - kSlugBytesOffset);
}

UIDRef DocumentRef(IDocument* document)
{
    return document ? ::GetUIDRef(document) : UIDRef();
}

}  // namespace

int16_t AccessDocumentSlug(const UIDRef& document, int16_t mode, uint8_t* slug, ProductMode productMode)
{
    if (!slug) return 0;
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!documentData) return 0;
    if (mode == kAccessRead) {
        Ptr stored = nullptr;
        int32_t length = 0;
        if (GetFrameTagDataEntry(document, kMainDocumentKind, kSlugKey, &stored, &length, productMode) != 1) return 0;
        // An entry shorter than a slug is damage: it is not read, so that nothing past its end is copied.
        const bool whole = stored && length >= static_cast<int32_t>(kDocumentSlugLength);
        // The caller's record is written only here, so a short entry leaves it untouched. Of a
        // longer entry the first 620 bytes are used.
        if (whole) ConvertSlug(reinterpret_cast<const uint8_t*>(stored), slug, false);
        // The block is disposed of even when it was too short to use.
        if (stored) MemDisposePtr(stored);
        return whole ? 1 : 0;
    }
    if (mode == kAccessWrite) {
        Ptr stored = MemNewPtr(static_cast<uint32_t>(kDocumentSlugLength));
        if (!stored) return 0;
        ConvertSlug(slug, reinterpret_cast<uint8_t*>(stored), true);
        return SetFrameTagDataEntry(document, kMainDocumentKind, kSlugKey, stored,
                                    static_cast<int32_t>(kDocumentSlugLength), productMode);
    }
    return 0;
}

int16_t AccessDocumentSlug(IDocument* document, int16_t mode, uint8_t* slug, ProductMode productMode)
{
    return AccessDocumentSlug(DocumentRef(document), mode, slug, productMode);
}

int16_t AccessStoredRecordDefinition(const UIDRef& document, int16_t mode, Handle* handle, ProductMode productMode)
{
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    if (!documentData) return 0;
    if (mode == kAccessRead) {
        if (handle) *handle = nullptr;
        Ptr stored = nullptr;
        int32_t length = 0;
        // Without a handle no data is asked for, and the call only tells whether a definition is
        // stored.
        if (GetFrameTagDataEntry(document, kMainDocumentKind, kStoredDefinitionKey, handle ? &stored : nullptr, &length,
                                 productMode) != 1)
            return 0;
        if (handle) {
            *handle = MemNewHandleClear(length);
            if (*handle && length > 0) CopyBytesToHandle(*handle, stored, length);
            if (stored) MemDisposePtr(stored);
            // Tested only after the block is disposed of, so a failed allocation does not leak it.
            if (!*handle) return 0;
        }
        return 1;
    }
    if (mode == kAccessWrite) {
        int32_t presentLength = 0;
        // The present entry goes first, by setting no data with length 0. A call without a handle,
        // or with an empty one, therefore just deletes the definition and answers 1.
        if (GetFrameTagDataEntry(document, kMainDocumentKind, kStoredDefinitionKey, nullptr, &presentLength, productMode) == 1)
            SetFrameTagDataEntry(document, kMainDocumentKind, kStoredDefinitionKey, nullptr, 0, productMode);
        if (!handle || !*handle) return 1;
        const int32_t size = MemGetHandleSize(*handle);
        if (size <= 0) return 1;
        Ptr block = MemNewPtr(static_cast<uint32_t>(size));
        if (!block) return 0;
        // The entry gets its own copy of the bytes; the caller's handle is neither changed nor
        // disposed of.
        std::memcpy(block, **handle, static_cast<size_t>(size));
        return SetFrameTagDataEntry(document, kMainDocumentKind, kStoredDefinitionKey, block, size, productMode);
    }
    return 0;
}

int16_t AccessStoredRecordDefinition(IDocument* document, int16_t mode, Handle* handle, ProductMode productMode)
{
    return AccessStoredRecordDefinition(DocumentRef(document), mode, handle, productMode);
}
