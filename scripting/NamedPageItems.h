// Script names of page items: a name that a script gives any page item (QVan, request 1259) and finds it by
// again (Mfno), with a label text, a show flag, an icon and the label's size and position. The name lives with
// the item as the entry 'rozJ' of Ombrel's frame-tag data.
//
// ScriptNameRecord, the entry's bytes; the version is big-endian, every other integer little-endian:
//
//   offset  size   field                                        versions
//        0     4   version (written: 3)                         1, 2, 3
//        4   256   script name, length-prefixed                 1, 2, 3
//      260     4   show flag (0 or 1)                           2, 3
//      264     4   label size in points                         3
//      268     4   label position, 0 to 7                       3
//      272     4   icon resource ID (0: no icon)                2, 3
//      276     4   label text length L in bytes                 2, 3
//      280   L+1   label text, zero-terminated                  2, 3
//
// A written record is L + 284 bytes (three spare bytes after the terminator). A record of another version gives
// an empty name. Lengths are read only as far as the entry's bytes go: a name or a label that would run past the
// entry is cut at its end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/doc/UIDRef.h"

constexpr int32_t kScriptNameKey = 0x726F7A4A;  // 'rozJ'
constexpr int32_t kScriptNameRecordVersion = 3;
constexpr int32_t kDefaultLabelSize = 18;

struct ScriptNameFields {
    std::string name;   // bytes as stored (at most 255)
    std::string label;  // bytes as stored
    bool hasLabel = false;  // a version 2 or 3 record carries a label (possibly empty)
    bool show = false;
    int32_t iconID = 0;
    int32_t labelSize = kDefaultLabelSize;
    int32_t labelPosition = 0;
};

// The record's bytes for the fields (version 3). The name is cut at 255 bytes.
std::vector<uint8_t> EncodeScriptNameRecord(const ScriptNameFields& fields);
// Reads the record into the fields; size and position keep the caller's values unless a version 3 record sets
// them. False when the bytes are too short to hold a version.
bool DecodeScriptNameRecord(std::span<const uint8_t> bytes, ScriptNameFields& fields);

// Writes the item's record (an empty name removes it). 0 done, 1 for an invalid item or a failed write.
int16_t SetItemScriptName(const UIDRef& item, const ScriptNameFields& fields);
// Reads the item's record. 0 read, 1 for an invalid item or no record.
int16_t GetItemScriptName(const UIDRef& item, ScriptNameFields& fields);

// The first item of the document (invalid: the front document) whose script name equals the name, the ASCII
// letters A to Z compared without regard to case, in the order of the shared page-item walk; page 1-based, 0 for
// every page. 0 found, 1 nothing found, no document or an empty name.
int16_t FindNamedObjects(const UIDRef& document, const std::string& name, int32_t page, UIDRef& found);
