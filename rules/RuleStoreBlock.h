// The rules store block: one rule collection as bytes, the form in which the main merge plug-in keeps the rules
// of a record definition (in the definition and, as hexadecimal text, in the DDF file) and exchanges them with
// Corvale. Fields follow each other without padding or alignment; names are a length byte and the bytes.
//
//   field                          size       notes
//   version                        4  int32   4 is written
//   collection name                1+n
//   set count                      2  int16
//   each set:   name               1+n
//               chain              2  int16
//               kind               2  int16
//               rule count         2  int16   then the rules
//   each rule:  criteria count     2  int16   0 to 100
//               logic              2  int16
//               name               1+n
//               the criteria
//               action count       2  int16   0 to 5
//               the actions
//   each criterion: source 2, operator 2, open 2, close 2 (int16), caseSensitive 1, reserved 4 (int32),
//               link name 1+n, values length 4 (int32, L), then the L bytes of the values as they are
//   each action: code 2, status 2 (int16), then the data: in version 4 the text bytes and one zero byte; in
//               versions up to 3 a length byte and the bytes
//
// Byte order: blocks written here are big-endian. A reader takes the first four bytes little-endian first;
// when that value is 2 the whole block is a little-endian version 2 block. Otherwise every integer is
// big-endian, and the version, a signed number, must not exceed 4 (a newer block is refused). The values
// bytes are never swapped.
//
// The reader trusts nothing: every count and length is checked against what the block holds and against the
// fixed capacities of the records (names of 63 bytes, 67 for a rule's name; 100 criteria; 5 actions; action
// text of 2,049 bytes). A block that breaks any of them is damaged and nothing of it is taken. Bytes after the
// collection's end are not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/RuleRecords.h"

constexpr int32_t kRuleStoreBlockVersion = 4;

// Statuses of the reader.
constexpr int16_t kRuleStoreVersionTooNew = -1024;
constexpr int16_t kRuleStoreBlockDamaged = -1011;
constexpr int16_t kRuleStoreNoMemory = -108;

// The exact length of the block of a collection.
size_t RuleCollectionBlockLength(const RuleCollection& collection);
// Writes the version 4 block of the collection into exactly RuleCollectionBlockLength bytes at out.
void WriteRuleCollectionBlock(const RuleCollection& collection, uint8_t* out);
// The same into a new vector.
std::vector<uint8_t> EncodeRuleCollection(const RuleCollection& collection);

// Reads a block of any version the format had into the collection: 0, kRuleStoreVersionTooNew,
// kRuleStoreBlockDamaged, or kRuleStoreNoMemory. On failure the collection is left empty.
int16_t ReadRuleCollectionBlock(const uint8_t* bytes, size_t length, RuleCollection& collection);
