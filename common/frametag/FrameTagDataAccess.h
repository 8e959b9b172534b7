// Reading and writing one entry of the frame-tag data of a page item or of a document, as every plug-in of the
// family does it under its own IDs.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/foundation/MemoryLayer.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"

// The IDs of one plug-in's family (see FrameTagDataFamily.h).
struct FrameTagFamilyIDs {
    InterfaceID dataInterface;           // IFrameTagData: on page items, and on the set-data command
    InterfaceID documentBlobInterface;   // IFrameTagDocumentBlob on the document's workspace
    ClassID setDataCommand;
    const char* writerName;              // String1 of what the family writes: the plug-in's name
};

template <typename Family>
constexpr FrameTagFamilyIDs FrameTagFamilyIDsOf()
{
    return {Family::kDataInterface, Family::kDocumentBlobInterface, Family::kSetDataCommand, Family::kWriterName};
}

// Where the block is kept: the document's (the target is a document) or a page item's.
constexpr int32_t kFrameTagDocumentKind = 0;
constexpr int32_t kFrameTagPageItemKind = 1;

// 1 when the entry was found: copy (a new block of exactly its length, the caller frees) and length are set;
// both are cleared first. 0 when it is not there, the target has no block of the family, or the kind is
// another.
int16_t GetFrameTagDataEntry(const FrameTagFamilyIDs& family, const UIDRef& target, int32_t kind, int32_t key,
                             Ptr* copy, int32_t* length);
// Writes the entry (data none removes the key). A page item's block changes through the family's set-data
// command (undoable), a document's through its document-preferences object. 1 when done, else 0. For kinds 0
// and 1 the data block is consumed whatever the outcome; for another kind it stays with the caller.
int16_t SetFrameTagDataEntry(const FrameTagFamilyIDs& family, const UIDRef& target, int32_t kind, int32_t key, Ptr data,
                             int32_t length);

// The keys of a persistent frame-tag data object's stored bytes, in block order ("AQMp,rozJ"); "empty" without
// entries, "damaged" for bytes that are not such an object. The document dump of tests shows it.
std::string DescribeFrameTagData(std::span<const uint8_t> stored);
