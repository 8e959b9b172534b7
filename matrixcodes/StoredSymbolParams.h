// The stored form of SymbolParamsRecord, the data of a symbol frame's item-data entry: an int32 version, then
// the record's fields in table order, every integer big-endian, the text fields as raw bytes.
//
//   version  size           what a reader does
//   4        10,332 bytes   the whole record (written by this plug-in)
//   above 4  10,332 bytes   read as version 4
//   3        10,328 bytes   no line-end mode: it reads as 0
//   1, 2     10,328 bytes   as 3, and the data text is in the system code page (Windows-1252): it is
//                           converted to UTF-8, cut to 4,095 bytes at a character boundary
//   0, <0    -              not a record
//
// An entry shorter than its version's size, or of an unknown version, is not read: nothing of it is taken. A
// text field without its terminator is ended inside its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "matrixcodes/SymbolParams.h"

constexpr int32_t kStoredSymbolParamsVersion = 4;
constexpr size_t kStoredSymbolParamsSize = 10332;        // version 4
constexpr size_t kStoredSymbolParamsSizeBefore4 = 10328; // versions 1 to 3

// The stored form, version 4.
std::vector<uint8_t> EncodeStoredSymbolParams(const SymbolParamsRecord& record);
// Reads a stored form of `size` bytes into the record and its version (either output may be null). False, with
// the outputs untouched, when the bytes are not a record.
bool DecodeStoredSymbolParams(const uint8_t* bytes, size_t size, SymbolParamsRecord* record, int32_t* version);
