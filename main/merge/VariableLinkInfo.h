// One variable link in memory (VariableLinkInfo) and its stored form, the big-endian VariableLinkInfoBlob that
// data-tag attributes, table-cell tags and the page-item entry 'AQMp' carry. Every reader and writer of a link
// goes through the codec below.
//
// Blob: uint32 total length (header included), uint16 version 1, uint16 kind (2 x link type + 1 when locked),
// then sub-records back to back up to the total: uint16 length (the whole sub-record), a tag as a
// length-prefixed string of five characters ("ky.r1", ...), and the value as a length-prefixed string, except
// "ak.r1" whose value is the raw aux-key block.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"
#include "main/merge/MergeStatus.h"

// Statuses of the codec (engine statuses, 0 success).

constexpr int32_t kLinkInfoHeaderSize = 8;
constexpr int32_t kLinkInfoScratchSize = 16384;
constexpr uint16_t kLinkInfoVersion = 1;

// Link types (int16; the blob keeps twice the type plus the locked flag).
enum class LinkType : int16_t {
    kData = 0,            // key and variable-link name select the content
    kBmedia = 1,          // carried by bmedia data alone: the blob keeps only the flags
    kDataWithBmedia = 2,  // both
};
constexpr int16_t LinkTypeNumber(LinkType type) { return static_cast<int16_t>(type); }

// The readers' numbers of the tags; kLinkInfoUnknownTag for any other.
enum LinkInfoTag : int16_t {
    kLinkTagKey = 1,             // "ky.r1"
    kLinkTagSearchCriteria = 2,  // "sc.r1"
    kLinkTagLinkName = 3,        // "er.r1"
    kLinkTagMS = 4,              // "ms.r1", skipped
    kLinkTagMP = 5,              // "mp.r1", skipped
    kLinkTagLocked = 6,          // "lk.r1"
    kLinkTagNote1 = 7,           // "m1.r1"
    kLinkTagNote2 = 8,           // "m2.r1"
    kLinkTagNote3 = 9,           // "m3.r1"
    kLinkTagStyleName = 10,      // "sr.r1"
    kLinkTagAuxKeys = 11,        // "ak.r1"
    kLinkTagCN = 12,             // "cn.r1", skipped
    kLinkTagAssociateMe = 13,    // "am.r1"
    kLinkTagRuleName = 14,       // "rl.r1"
};

// Field capacities in characters; each field is a length-prefixed string of capacity + 1 bytes.
constexpr int32_t kLinkKeyCapacity = 64;
constexpr int32_t kLinkNameCapacity = 63;
constexpr int32_t kLinkNoteCapacity = 255;

struct VariableLinkInfo {
    int16_t reserved = 0;   // 6 in a freshly built record; never stored
    int16_t status = -1;    // -1 no link found, 0 the record holds a decoded link
    LinkType linkType = LinkType::kData;
    uint8_t locked = 0;
    uint8_t associateMe = 0;
    uint8_t key[kLinkKeyCapacity + 1] = {};
    uint8_t searchCriteria[kLinkNameCapacity + 1] = {};
    uint8_t linkName[kLinkNameCapacity + 1] = {};
    uint8_t styleName[kLinkNameCapacity + 1] = {};
    uint8_t note1[kLinkNoteCapacity + 1] = {};
    uint8_t note2[kLinkNoteCapacity + 1] = {};
    uint8_t note3[kLinkNoteCapacity + 1] = {};
    uint8_t ruleName[kLinkNameCapacity + 1] = {};
    // Packed length-prefixed strings of at most 64 characters each; owned by whoever built the record, the
    // codec only resizes and fills it.
    Handle auxKeys = nullptr;
};

// A new blob for the record, allocated with MemNewPtr at exactly its total length (the caller frees it with
// MemDisposePtr); *blob is set to null first. A name whose length byte claims more than its field holds is
// written cut to the field. kLinkInfoTooLarge when the aux keys would outgrow the 16,384-byte scratch area,
// kLinkInfoOutOfMemory when the block cannot be made; in both cases no blob.
int16_t EncodeLinkInfo(const VariableLinkInfo* record, Ptr* blob, int16_t status);

// Fills the record from the blob of blobSize bytes (the blob is not freed) and reports its total length and
// kind when asked. The record's link type is the stored kind's (kind / 2), so a decoded record encodes to the
// same kind again. The record's status becomes 0 on success only. A blob that cannot be read whole answers
// kLinkInfoMalformed: shorter than its header, a total length below the header or beyond the block, a
// sub-record length below the eight bytes of its length and tag (0 included) or beyond the total, a value whose
// length byte lies outside its sub-record or reaches past it. A tag not in the table answers
// kLinkInfoUnknownTag. Fields read before a failure stay filled. A stored value longer than its field is cut
// to the field.
int16_t DecodeLinkInfo(const uint8_t* blob, int32_t blobSize, VariableLinkInfo* record, uint32_t* totalLength,
                       uint16_t* kind, int16_t status);

// DecodeLinkInfo of a memory-service block (its size is the block's) without the two outputs; with the free
// flag the blob is freed afterwards whatever the result, also when a pending status skips the decoding.
int16_t DecodeLinkInfoAndFree(Ptr blob, int16_t freeBlob, VariableLinkInfo* record, int16_t status);

// The link blob (a memory-service block) that a page-item walk hands to its visitor, decoded into a fresh *record:
// 1 when it decodes; 0 without a blob, and 0 for a blob that does not decode, whose status goes to *status (the
// visitor's status word; when given).
int16_t AcceptLinkInfoData(const char* data, VariableLinkInfo* record, int16_t* status);

// Classifies the tag of the sub-record that begins at subRecord (its length word first): *number receives the
// tag's number and *found 1, or 95 and 0. The sub-record must hold at least eight bytes. Answers
// kLinkInfoUnknownTag for an unknown tag, else the status passed in.
int16_t LinkInfoTagKind(const uint8_t* subRecord, int16_t* number, int16_t* found, int16_t status);

// Writes one sub-record at destination: length, tag, value (a length-prefixed string; none writes one zero
// byte). Answers the bytes written, 0 with nothing written when the tag is null or empty or there is no
// destination. The destination must hold 8 + 1 + 255 bytes.
int32_t PutLinkInfoSubRecord(const char* tag, const uint8_t* value, uint8_t* destination);
