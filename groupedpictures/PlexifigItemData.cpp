/*
 * Links a frame and its placed picture through two small fixed-size records kept in the page
 * items' frame-tag blocks. Writing encodes a record into bytes, copies them into a heap block and
 * hands that to the shared frame-tag code; reading fetches a copy, checks its length, decodes it
 * and frees it. Each direction of the link is a separate entry written by its own call, so a
 * caller that wants both must make both calls.
 */
#include "groupedpictures/PlexifigItemData.h"

#include <cstring>

#include "common/bytes/LittleEndianFields.h"
#include "common/frametag/FrameTagDataFamily.h"
#include "groupedpictures/PlexifigPlugIn.h"

namespace {

// The IDs the shared frame-tag code needs for this plug-in. The entry functions and the
// registration at the end both take them from here, so they cannot drift apart.
struct PlexifigFrameTagFamily {
    static constexpr InterfaceID kDataInterface = IID_IPLEXIFIGFRAMETAGDATA;
    static constexpr InterfaceID kDocumentBlobInterface = IID_IPLEXIFIGDOCPREFS;
    static constexpr ClassID kSetDataCommand = kPlexifigFrameTagSetDataCmdBoss;
    static constexpr ImplementationID kDataImpl = kPlexifigFrameTagDataImpl;
    static constexpr ImplementationID kPersistImpl = kPlexifigFrameTagDataPersistImpl;
    static constexpr ImplementationID kCommandImpl = kPlexifigFrameTagSetDataCmdImpl;
    static constexpr const char* kWriterName = kPlexifigPlugInName;
    static constexpr const char* kCommandNameKey = kPlexifigFrameTagSetDataCmdKey;
};

// The document-level store: two int16 values (0 and 1) that documents carry unchanged, then the block.
using PlexifigDocPrefs = frametag::FrameTagDocumentPrefs<kPlexifigDocPrefsImpl.Get()>;

template <size_t N>
bool WriteEntry(const UIDRef& item, int32_t key, const std::array<uint8_t, N>& bytes)
{
    // The setter consumes its data, so it needs a heap block of its own rather than the array.
    // Nothing is freed here even when the setter fails, as that would free the block twice.
    Ptr data = MemNewPtr(static_cast<uint32_t>(N));
    if (!data) return false;
    std::memcpy(data, bytes.data(), N);
    return SetPlexifigFrameTagDataEntry(item, kFrameTagPageItemKind, key, data, static_cast<int32_t>(N)) == 1;
}

// Decode receives no length, so the size test here is what keeps it from reading past the entry.
template <typename Record, Record (*Decode)(const uint8_t*)>
std::optional<Record> ReadEntry(const UIDRef& item, int32_t key, size_t size)
{
    Ptr copy = nullptr;
    int32_t length = 0;
    if (GetPlexifigFrameTagDataEntry(item, kFrameTagPageItemKind, key, &copy, &length) != 1) return std::nullopt;
    std::optional<Record> record;
    // A negative length turns into a huge size_t and fails the comparison, as does a 12-byte entry
    // where 24 are expected.
    if (copy && static_cast<size_t>(length) == size) record = Decode(reinterpret_cast<const uint8_t*>(copy));
    // Runs for a rejected length too; the record holds plain values, so it outlives the block.
    if (copy) MemDisposePtr(copy);
    return record;
}

// Needs 12 readable bytes and skips the reserved bytes 2 and 3. For example, 01 00 00 00 10 27 00
// 00 05 01 00 00 gives version 1, time 10000 and picture 261.
PlacedPictureRecord DecodeWholePlacedPicture(const uint8_t* b)
{
    return {static_cast<int16_t>(LittleEndian::Get16(b)), LittleEndian::GetSigned32(b + 4), LittleEndian::Get32(b + 8)};
}

// Here the picture is at offset 4, where the other record has its time. Bytes 12 to 23 are not
// read.
PlacedPictureOwnerRecord DecodeWholePlacedPictureOwner(const uint8_t* b)
{
    return {static_cast<int16_t>(LittleEndian::Get16(b)), LittleEndian::Get32(b + 4), LittleEndian::Get32(b + 8)};
}

}  // namespace

std::array<uint8_t, kPlacedPictureRecordSize> EncodePlacedPicture(const PlacedPictureRecord& record)
{
    std::array<uint8_t, kPlacedPictureRecordSize> bytes{};
    LittleEndian::Put16(bytes.data(), static_cast<uint16_t>(record.version));
    LittleEndian::Put32(bytes.data() + 4, static_cast<uint32_t>(record.time));
    LittleEndian::Put32(bytes.data() + 8, record.picture);
    return bytes;
}

std::array<uint8_t, kPlacedPictureOwnerRecordSize> EncodePlacedPictureOwner(const PlacedPictureOwnerRecord& record)
{
    // Zero-filling supplies the reserved bytes, including the last 12, which no later line writes.
    std::array<uint8_t, kPlacedPictureOwnerRecordSize> bytes{};
    LittleEndian::Put16(bytes.data(), static_cast<uint16_t>(record.version));
    LittleEndian::Put32(bytes.data() + 4, record.picture);
    LittleEndian::Put32(bytes.data() + 8, record.frame);
    return bytes;
}

// For bytes from any source; null or a wrong count gives nothing. ReadEntry makes the same test
// itself and calls the unchecked decoder.
std::optional<PlacedPictureRecord> DecodePlacedPicture(const uint8_t* bytes, size_t count)
{
    if (!bytes || count != kPlacedPictureRecordSize) return std::nullopt;
    return DecodeWholePlacedPicture(bytes);
}

std::optional<PlacedPictureOwnerRecord> DecodePlacedPictureOwner(const uint8_t* bytes, size_t count)
{
    if (!bytes || count != kPlacedPictureOwnerRecordSize) return std::nullopt;
    return DecodeWholePlacedPictureOwner(bytes);
}

int16_t GetPlexifigFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr* copy, int32_t* length)
{
    return GetFrameTagDataEntry(FrameTagFamilyIDsOf<PlexifigFrameTagFamily>(), target, kind, key, copy, length);
}

int16_t SetPlexifigFrameTagDataEntry(const UIDRef& target, int32_t kind, int32_t key, Ptr data, int32_t length)
{
    // An unknown kind never reaches the shared setter, so the block is freed here to keep the
    // promise that data is always consumed.
    if (kind != kFrameTagDocumentKind && kind != kFrameTagPageItemKind) {
        if (data) MemDisposePtr(data);
        return 0;
    }
    return SetFrameTagDataEntry(FrameTagFamilyIDsOf<PlexifigFrameTagFamily>(), target, kind, key, data, length);
}

std::optional<PlacedPictureRecord> ReadPlacedPicture(const UIDRef& frame)
{
    return ReadEntry<PlacedPictureRecord, &DecodeWholePlacedPicture>(frame, kPlacedPictureKey, kPlacedPictureRecordSize);
}

bool WritePlacedPicture(const UIDRef& frame, const PlacedPictureRecord& record)
{
    return WriteEntry(frame, kPlacedPictureKey, EncodePlacedPicture(record));
}

std::optional<PlacedPictureOwnerRecord> ReadPlacedPictureOwner(const UIDRef& picture)
{
    // The picture UID is returned as stored, without being compared to the item it was read from.
    return ReadEntry<PlacedPictureOwnerRecord, &DecodeWholePlacedPictureOwner>(picture, kPlacedPictureOwnerKey,
                                                                              kPlacedPictureOwnerRecordSize);
}

bool WritePlacedPictureOwner(const UIDRef& picture, const PlacedPictureOwnerRecord& record)
{
    return WriteEntry(picture, kPlacedPictureOwnerKey, EncodePlacedPictureOwner(record));
}

REGISTER_FRAME_TAG_DATA_FAMILY(PlexifigFrameTagFamily)
CREATE_PERSIST_PMINTERFACE(PlexifigDocPrefs, kPlexifigDocPrefsImpl.Get())
