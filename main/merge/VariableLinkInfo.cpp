/*
 * Converts a variable link between its record in memory and the flat block stored with a text run
 * or page item. The block is a header (total length, version, kind) followed by sub-records, each
 * made of a two-byte length, a length-prefixed tag and a value. EncodeLinkInfo builds it in a
 * scratch area with PutLinkInfoSubRecord and copies it to a new block; DecodeLinkInfo checks each
 * length before reading and uses LinkInfoTagKind to pick the destination field. Both share FieldOf
 * and the tag numbers, so a new string tag must be added to kTags, FieldOf and the encoder's list
 * together. A status passed in that is not 0 is handed back without work.
 */
#include "main/merge/VariableLinkInfo.h"

#include <algorithm>
#include <cstring>

#include "main/foundation/EngineGlobals.h"

namespace {

constexpr int32_t kTagSize = 6;  // the length byte 5 and five characters
constexpr int32_t kSubRecordHeaderSize = 2 + kTagSize;
// The 8 header bytes, a length byte and 255 characters make 264 bytes.
constexpr int32_t kLargestSubRecord = kSubRecordHeaderSize + 1 + 255;

struct TagEntry {
    const char* tag;
    int16_t number;
};
// Tags must be exactly five characters long, because LinkInfoTagKind compares five bytes. The
// order of the entries does not matter.
constexpr TagEntry kTags[] = {
    {"ky.r1", kLinkTagKey},       {"sc.r1", kLinkTagSearchCriteria}, {"er.r1", kLinkTagLinkName},
    {"ms.r1", kLinkTagMS},        {"mp.r1", kLinkTagMP},             {"lk.r1", kLinkTagLocked},
    {"m1.r1", kLinkTagNote1},     {"m2.r1", kLinkTagNote2},          {"m3.r1", kLinkTagNote3},
    {"sr.r1", kLinkTagStyleName}, {"ak.r1", kLinkTagAuxKeys},        {"cn.r1", kLinkTagCN},
    {"am.r1", kLinkTagAssociateMe}, {"rl.r1", kLinkTagRuleName},
};

// Numbers are stored high byte first and put together byte by byte, so neither the host's byte
// order nor an odd address matters; sub-records can start at odd offsets. The bytes 0 and 13 read
// as 13.
uint16_t ReadU16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }
uint32_t ReadU32(const uint8_t* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}
void WriteU16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}
void WriteU32(uint8_t* at, uint32_t value)
{
    WriteU16(at, static_cast<uint16_t>(value >> 16));
    WriteU16(at + 2, static_cast<uint16_t>(value));
}

// The field's text as a length-prefixed string of at most capacity characters, in a buffer of 256 bytes.
void FieldValue(const uint8_t* field, int32_t capacity, uint8_t* out)
{
    // A length byte above the capacity is cut, so the copy never reads past the field.
    const uint8_t length = static_cast<uint8_t>(std::min<int32_t>(field[0], capacity));
    out[0] = length;
    std::memcpy(out + 1, field + 1, length);
}

// Stores the value (length byte first) into the field, cut to its capacity.
void StoreField(uint8_t* field, int32_t capacity, const uint8_t* value)
{
    const uint8_t length = static_cast<uint8_t>(std::min<int32_t>(value[0], capacity));
    field[0] = length;
    std::memcpy(field + 1, value + 1, length);
}

// The field of a string tag (const or not with the record), nullptr for the other tags.
template <typename Record>
auto FieldOf(Record& record, int16_t number, int32_t* capacity) -> decltype(&record.key[0])
{
    // The capacity is left alone for the other tags, so callers set it beforehand. The result is a
    // pointer to const for a const record, which lets the encoder and the decoder share this list.
    switch (number) {
        case kLinkTagKey: *capacity = kLinkKeyCapacity; return record.key;
        case kLinkTagSearchCriteria: *capacity = kLinkNameCapacity; return record.searchCriteria;
        case kLinkTagLinkName: *capacity = kLinkNameCapacity; return record.linkName;
        case kLinkTagStyleName: *capacity = kLinkNameCapacity; return record.styleName;
        case kLinkTagRuleName: *capacity = kLinkNameCapacity; return record.ruleName;
        case kLinkTagNote1: *capacity = kLinkNoteCapacity; return record.note1;
        case kLinkTagNote2: *capacity = kLinkNoteCapacity; return record.note2;
        case kLinkTagNote3: *capacity = kLinkNoteCapacity; return record.note3;
        default: return nullptr;
    }
}

void ClearRecord(VariableLinkInfo& record)
{
    for (uint8_t* field : {record.key, record.searchCriteria, record.linkName, record.styleName, record.note1, record.note2,
                           record.note3, record.ruleName})
        field[0] = 0;
    record.linkType = LinkType::kData;
    record.locked = 0;
    record.associateMe = 0;
    // The handle is emptied but kept, because the decoder stores aux keys only in a record that
    // already has one. The record's status is not reset here.
    if (record.auxKeys && MemGetHandleSize(record.auxKeys) != 0) MemSetHandleSize(record.auxKeys, 0);
}

}  // namespace

int32_t PutLinkInfoSubRecord(const char* tag, const uint8_t* value, uint8_t* destination)
{
    if (!tag || !*tag || !destination) return 0;
    const size_t tagLength = std::min<size_t>(std::strlen(tag), 255);
    const uint8_t valueLength = value ? value[0] : 0;
    // Length field, tag length byte, tag, value length byte and value: "er.r1" with a name of four
    // characters gives 2 + 1 + 5 + 1 + 4 = 13. A null value is written as an empty string. The
    // caller must provide the room, as the destination is not measured.
    const int32_t length = 2 + 1 + static_cast<int32_t>(tagLength) + 1 + valueLength;
    WriteU16(destination, static_cast<uint16_t>(length));
    destination[2] = static_cast<uint8_t>(tagLength);
    std::memcpy(destination + 3, tag, tagLength);
    uint8_t* at = destination + 3 + tagLength;
    at[0] = valueLength;
    if (valueLength) std::memcpy(at + 1, value + 1, valueLength);
    return length;
}

int16_t LinkInfoTagKind(const uint8_t* subRecord, int16_t* number, int16_t* found, int16_t status)
{
    int16_t kind = kLinkInfoUnknownTag;
    // The tag's length byte comes after the two length bytes. The caller must make sure that 8
    // bytes can be read, as DecodeLinkInfo does.
    if (subRecord && subRecord[2] == 5) {
        for (const TagEntry& entry : kTags) {
            if (std::memcmp(subRecord + 3, entry.tag, 5) == 0) {
                kind = entry.number;
                break;
            }
        }
    }
    if (number) *number = kind;
    if (found) *found = kind == kLinkInfoUnknownTag ? 0 : 1;
    // A known tag returns the status passed in, so the tag's number has to be taken from the
    // number output.
    return kind == kLinkInfoUnknownTag ? kLinkInfoUnknownTag : status;
}

int16_t EncodeLinkInfo(const VariableLinkInfo* record, Ptr* blob, int16_t status)
{
    if (status != 0) return status;
    if (!record || !blob) return 0;
    *blob = nullptr;

    // From here on a failure leaves *blob null. On success the caller owns the new block and must
    // dispose of it.
    uint8_t scratch[kLinkInfoScratchSize];
    int32_t at = kLinkInfoHeaderSize;
    const LinkType type = record->linkType;
    WriteU16(scratch + 4, kLinkInfoVersion);
    // Type number 1 with the lock gives 2 * 1 + 1 = 3. The decoder gets the type back by halving
    // and takes the lock from the "lk.r1" sub-record, so that one must be written too.
    WriteU16(scratch + 6, static_cast<uint16_t>(2 * LinkTypeNumber(type) + (record->locked ? 1 : 0)));
    // Each sub-record of a string fits in kLargestSubRecord, and the strings alone stay far below the scratch
    // area; only the aux keys need a check.
    if (record->locked) at += PutLinkInfoSubRecord("lk.r1", nullptr, scratch + at);
    if (record->associateMe) at += PutLinkInfoSubRecord("am.r1", nullptr, scratch + at);
    // For the other link types only the header and the two marks are stored.
    if (type == LinkType::kData || type == LinkType::kDataWithBmedia) {
        // The five names always (also when empty), then the notes that are not empty.
        constexpr TagEntry kWritten[] = {{"ky.r1", kLinkTagKey},     {"sc.r1", kLinkTagSearchCriteria}, {"er.r1", kLinkTagLinkName},
                                         {"rl.r1", kLinkTagRuleName}, {"sr.r1", kLinkTagStyleName},      {"m1.r1", kLinkTagNote1},
                                         {"m2.r1", kLinkTagNote2},    {"m3.r1", kLinkTagNote3}};
        uint8_t value[256];
        for (const TagEntry& written : kWritten) {
            int32_t capacity = 0;
            const uint8_t* field = FieldOf(*record, written.number, &capacity);
            // Notes are told from names by their capacity alone, so kLinkNoteCapacity must differ
            // from the key and name capacities.
            const bool note = capacity == kLinkNoteCapacity;
            if (note && field[0] == 0) continue;
            FieldValue(field, capacity, value);
            at += PutLinkInfoSubRecord(written.tag, value, scratch + at);
        }
        const int32_t auxSize = record->auxKeys && *record->auxKeys ? std::max(MemGetHandleSize(record->auxKeys), 0) : 0;
        // Aux keys of a single byte count as empty and are not written; the decoder treats them
        // the same way.
        if (auxSize > 1) {
            // What is left of the scratch area must hold the sub-record header as well as the
            // keys.
            if (auxSize > kLinkInfoScratchSize - at - kSubRecordHeaderSize) return kLinkInfoTooLarge;
            // Written by hand because the aux keys are raw bytes without a length byte in front,
            // and may be longer than the 255 that PutLinkInfoSubRecord can take.
            WriteU16(scratch + at, static_cast<uint16_t>(kSubRecordHeaderSize + auxSize));
            scratch[at + 2] = 5;
            std::memcpy(scratch + at + 3, "ak.r1", 5);
            std::memcpy(scratch + at + kSubRecordHeaderSize, *record->auxKeys, static_cast<size_t>(auxSize));
            at += kSubRecordHeaderSize + auxSize;
        }
    }
    // Each of the two marks takes 2 + 1 + 5 + 1 = 9 bytes; the eight strings are counted at their
    // largest.
    static_assert(kLinkInfoHeaderSize + 2 * 9 + 8 * kLargestSubRecord < kLinkInfoScratchSize);
    // The total includes the header and is known only now, so it is filled in last.
    WriteU32(scratch, static_cast<uint32_t>(at));
    Ptr out = MemNewPtr(static_cast<uint32_t>(at));
    if (!out) return kLinkInfoOutOfMemory;
    std::memcpy(out, scratch, static_cast<size_t>(at));
    *blob = out;
    return 0;
}

int16_t DecodeLinkInfo(const uint8_t* blob, int32_t blobSize, VariableLinkInfo* record, uint32_t* totalLength,
                       uint16_t* kind, int16_t status)
{
    if (status != 0) return status;
    if (!blob || !record) return 0;
    // Clearing comes before the checks, so a malformed block does not leave the previous link's
    // values behind. Fields read before a later error do stay, so a failed record must not be
    // used.
    ClearRecord(*record);
    if (blobSize < kLinkInfoHeaderSize) return kLinkInfoMalformed;
    const uint16_t storedKind = ReadU16(blob + 6);
    if (kind) *kind = storedKind;
    const uint32_t total = ReadU32(blob);
    // The total may be smaller than the block; bytes after it are ignored.
    if (total < static_cast<uint32_t>(kLinkInfoHeaderSize) || total > static_cast<uint32_t>(blobSize))
        return kLinkInfoMalformed;

    const int32_t end = static_cast<int32_t>(total);
    int32_t at = kLinkInfoHeaderSize;
    while (at < end) {
        // At least a length and a tag must remain before either is read.
        if (end - at < kSubRecordHeaderSize) return kLinkInfoMalformed;
        const int32_t length = ReadU16(blob + at);
        // A length shorter than the tag would never move past this sub-record (0 would loop for ever).
        if (length < kSubRecordHeaderSize || length > end - at) return kLinkInfoMalformed;
        int16_t number = 0;
        const int16_t classified = LinkInfoTagKind(blob + at, &number, nullptr, 0);
        // An unknown tag ends the decoding with an error instead of being skipped.
        if (classified != 0) return classified;
        const uint8_t* value = blob + at + kSubRecordHeaderSize;
        const int32_t valueRoom = length - kSubRecordHeaderSize;
        int32_t capacity = 0;
        if (uint8_t* field = FieldOf(*record, number, &capacity)) {
            // The string must fit inside its own sub-record: with a length of 13 the value has 5
            // bytes, so its length byte may be 4 at most. Spare bytes after the string are
            // accepted.
            if (valueRoom < 1 || value[0] > valueRoom - 1) return kLinkInfoMalformed;
            StoreField(field, capacity, value);
        } else if (number == kLinkTagLocked) {
            record->locked = 1;
        } else if (number == kLinkTagAssociateMe) {
            record->associateMe = 1;
        } else if (number == kLinkTagAuxKeys && record->auxKeys) {
            // The length of the aux keys is whatever the sub-record has left. Known tags without a
            // branch here, such as kLinkTagMS, are skipped without being stored.
            MemSetHandleSize(record->auxKeys, static_cast<uint32_t>(valueRoom));
            if (MemError() != 0) return kLinkInfoOutOfMemory;
            if (valueRoom > 0) std::memcpy(*record->auxKeys, value, static_cast<size_t>(valueRoom));
            if (valueRoom == 1) MemSetHandleSize(record->auxKeys, 0);
        }
        at += length;
    }
    // Kinds 0 to 5 halve to type numbers 0 to 2, the lock bit dropping out: 3 gives 1. A larger
    // kind falls back to kData.
    record->linkType = storedKind <= 5 ? static_cast<LinkType>(storedKind / 2) : LinkType::kData;
    if (totalLength) *totalLength = total;
    record->status = 0;
    return 0;
}

int16_t AcceptLinkInfoData(const char* data, VariableLinkInfo* record, int16_t* status)
{
    *record = VariableLinkInfo{};
    if (!data) return 0;
    // The size is asked of the memory manager, so data must be the start of a block it allocated.
    const int16_t decoded = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data),
                                           std::max(MemGetPtrSize(const_cast<char*>(data)), 0), record, nullptr, nullptr, 0);
    if (decoded != 0) {
        // The answer stays 0, so the link is passed over while the error is kept for the caller. A
        // link that decodes does not touch *status, so an earlier error survives.
        if (status) *status = decoded;
        return 0;
    }
    return 1;
}

int16_t DecodeLinkInfoAndFree(Ptr blob, int16_t freeBlob, VariableLinkInfo* record, int16_t status)
{
    // With a null block the status passed in is the result and the record is left as it was.
    int16_t result = status;
    if (status == 0 && blob)
        result = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(blob), std::max(MemGetPtrSize(blob), 0), record, nullptr,
                                nullptr, 0);
    // The block is freed even when the decoding failed or was skipped because of the status. With
    // freeBlob set, the caller must not use it again.
    if (freeBlob && blob) MemDisposePtr(blob);
    return result;
}
