// What Plexifig keeps with frames and grouped pictures, as entries of its frame-tag data block (the shared block
// of common/frametag), so that a grouped picture placed for a frame is found again and replaced when the frame
// is filled anew (for the next record of a merge):
//
//   'AQMf' on the frame, 12 bytes:            'AQMh' on the placed grouped picture, 24 bytes:
//     0  int16   version, 1                     0  int16   version, 1
//     2  2       reserved, zero                 2  2       reserved, zero
//     4  int32   time of the placement          4  uint32  UID of the grouped picture itself
//                (seconds since 1970, UTC)      8  uint32  UID of the frame it was placed for
//     8  uint32  UID of the placed picture     12  12      reserved, zero
//
// Unlike the big-endian block around them, both records hold their integers little-endian. A reader takes a
// record only when its entry is exactly 12 or 24 bytes long; it does not look at the version or the time.
//
// A page item's block changes only through the plug-in's undoable set-data command (which gives the item's
// frame-tag data the texts "Plexifig", "", "", "" and type 0); a document's block lives in the plug-in's
// document data on the document workspace (two int16 values that documents carry unchanged, then the block).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/foundation/MemoryLayer.h"
#include "common/frametag/FrameTagDataAccess.h"
#include "common/frametag/FrameTagDataBlock.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kPlacedPictureKey = FrameTagKey("AQMf");
constexpr int32_t kPlacedPictureOwnerKey = FrameTagKey("AQMh");
constexpr size_t kPlacedPictureRecordSize = 12;
constexpr size_t kPlacedPictureOwnerRecordSize = 24;
constexpr int16_t kPlacedPictureRecordVersion = 1;

struct PlacedPictureRecord {
    int16_t version = kPlacedPictureRecordVersion;
    int32_t time = 0;
    uint32_t picture = 0;
};

struct PlacedPictureOwnerRecord {
    int16_t version = kPlacedPictureRecordVersion;
    uint32_t picture = 0;
    uint32_t frame = 0;
};

std::array<uint8_t, kPlacedPictureRecordSize> EncodePlacedPicture(const PlacedPictureRecord& record);
std::array<uint8_t, kPlacedPictureOwnerRecordSize> EncodePlacedPictureOwner(const PlacedPictureOwnerRecord& record);
// Nothing unless the bytes are exactly the record's length.
std::optional<PlacedPictureRecord> DecodePlacedPicture(const uint8_t* bytes, size_t count);
std::optional<PlacedPictureOwnerRecord> DecodePlacedPictureOwner(const uint8_t* bytes, size_t count);

// The plug-in's frame-tag entries. Kind kFrameTagDocumentKind (0): the target is a document; kind
// kFrameTagPageItemKind (1): a page item. Get: 1 when the key was found, copy (may be null) then holding a new
// block the caller frees and length (may be null) its length. Set: writes the entry (data null removes the
// key), 1 when done; the data is consumed whatever the outcome.
int16_t GetPlexifigFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr* copy, int32_t* length);
int16_t SetPlexifigFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr data, int32_t length);

// The records on page items: read (nothing when the item has no valid record) and written through the set-data
// command (false when the record could not be stored).
std::optional<PlacedPictureRecord> ReadPlacedPicture(const UIDRef& frame);
bool WritePlacedPicture(const UIDRef& frame, const PlacedPictureRecord& record);
std::optional<PlacedPictureOwnerRecord> ReadPlacedPictureOwner(const UIDRef& picture);
bool WritePlacedPictureOwner(const UIDRef& picture, const PlacedPictureOwnerRecord& record);
