// The frame-tag data block: the one container in which every plug-in of the suite keeps its data with page
// items and documents, each piece under a four-letter key of its owner.
//
// Layout (all integers big-endian, no padding):
//
//   offset  size  field
//   0       4     T: the total length of the entries that follow the header (the block is T + 8 bytes long)
//   4       4     version: written as 1 when a block is made; never checked on reading (a reader of any
//                 version walks the entries the same way)
//   8       T     the entries, one after another:
//
//   entry offset  size  field
//   E + 0         4     L: the length of the data
//   E + 4         4     key: four ASCII letters as the big-endian number of the four characters ('AQMp')
//   E + 8         L     the data, opaque to the block: its layout and byte order belong to the key's owner
//
// The block is a pointer block of the memory service, and its size is the only length check: a block whose size
// is not T + 8 is invalid and holds no entries. Each key occurs once; writing a key removes its old entry and
// appends the new one, so entries stand in the order of their last write. An entry is found only when its head
// and its L data bytes lie inside the entries region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/foundation/MemoryLayer.h"

// The key of four letters in reading order, as stored: FrameTagKey("AQMp"). Letters past the fourth are not
// looked at; missing ones count as zero bytes.
constexpr int32_t FrameTagKey(std::string_view letters)
{
    uint32_t key = 0;
    for (size_t i = 0; i < 4; ++i) key = (key << 8) | (i < letters.size() ? uint8_t(letters[i]) : 0u);
    return static_cast<int32_t>(key);
}

constexpr uint32_t kFrameTagBlockVersion = 1;
constexpr int32_t kFrameTagBlockHeaderSize = 8;
constexpr int32_t kFrameTagEntryHeaderSize = 8;

// 1 when the block holds the key: copy (when asked for) receives a new block of exactly L bytes that the caller
// frees, length (when asked for) receives L. 0 for none or an invalid block, a missing key, or no memory for the
// copy; the outputs are then left alone.
int16_t FindFrameTagDataEntry(Ptr block, int32_t key, Ptr* copy, int32_t* length);

// Puts the entry into the caller's block, replacing the block as needed (an invalid block is dropped first and a
// new empty one made; entries of a valid block that reach past its end are cut off first, with everything
// after them, and a key held twice goes twice, so that the new entry is the one found). Data none removes the
// key. The data is copied. 1 when the block now holds the new entry
// (or no longer holds the key); 0 when memory runs out, the block then holding the old entries without the
// removed one.
int16_t PutFrameTagDataEntry(Ptr* block, int32_t key, const void* data, int32_t length);

// Whether the block is valid: a block of the memory service whose size is T + 8.
bool IsValidFrameTagDataBlock(Ptr block);
