#include "common/frametag/FrameTagDataBlock.h"

#include <cstring>

namespace {

uint32_t ReadU32(const char* at)
{
    const auto* b = reinterpret_cast<const uint8_t*>(at);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

void WriteU32(char* at, uint32_t value)
{
    auto* b = reinterpret_cast<uint8_t*>(at);
    b[0] = static_cast<uint8_t>(value >> 24);
    b[1] = static_cast<uint8_t>(value >> 16);
    b[2] = static_cast<uint8_t>(value >> 8);
    b[3] = static_cast<uint8_t>(value);
}

// The offset of the key's entry in a valid block, or -1. The walk stops at the end of the entries region; an
// entry whose head or data would reach past it is not taken.
int64_t Locate(Ptr block, int32_t key, uint32_t* length)
{
    const uint64_t end = uint64_t(ReadU32(block)) + kFrameTagBlockHeaderSize;
    uint64_t at = kFrameTagBlockHeaderSize;
    while (at + kFrameTagEntryHeaderSize <= end) {
        const uint32_t dataLength = ReadU32(block + at);
        const uint64_t next = at + kFrameTagEntryHeaderSize + dataLength;
        if (next > end) return -1;
        if (static_cast<int32_t>(ReadU32(block + at + 4)) == key) {
            if (length) *length = dataLength;
            return static_cast<int64_t>(at);
        }
        at = next;
    }
    return -1;
}

// The end of the entries that lie whole inside a valid block: the end of the entries region, or the start of
// the first entry (or stray bytes) that would reach past it.
uint64_t WholeEntriesEnd(Ptr block)
{
    const uint64_t end = uint64_t(ReadU32(block)) + kFrameTagBlockHeaderSize;
    uint64_t at = kFrameTagBlockHeaderSize;
    while (at + kFrameTagEntryHeaderSize <= end) {
        const uint64_t next = at + kFrameTagEntryHeaderSize + ReadU32(block + at);
        if (next > end) break;
        at = next;
    }
    return at;
}

}  // namespace

bool IsValidFrameTagDataBlock(Ptr block)
{
    if (!block) return false;
    const int32_t size = MemGetPtrSize(block);
    return size >= kFrameTagBlockHeaderSize && uint64_t(ReadU32(block)) + kFrameTagBlockHeaderSize == uint64_t(size);
}

int16_t FindFrameTagDataEntry(Ptr block, int32_t key, Ptr* copy, int32_t* length)
{
    if (!IsValidFrameTagDataBlock(block)) return 0;
    uint32_t dataLength = 0;
    const int64_t at = Locate(block, key, &dataLength);
    if (at < 0) return 0;
    if (copy) {
        Ptr made = MemNewPtr(dataLength);
        if (!made) return 0;
        std::memcpy(made, block + at + kFrameTagEntryHeaderSize, dataLength);
        *copy = made;
    }
    if (length) *length = static_cast<int32_t>(dataLength);
    return 1;
}

int16_t PutFrameTagDataEntry(Ptr* block, int32_t key, const void* data, int32_t length)
{
    if (!block || length < 0) return 0;
    if (*block && !IsValidFrameTagDataBlock(*block)) {
        MemDisposePtr(*block);
        *block = nullptr;
    }
    if (!*block) {
        Ptr fresh = MemNewPtr(kFrameTagBlockHeaderSize);
        if (!fresh) return 0;
        WriteU32(fresh, 0);
        WriteU32(fresh + 4, kFrameTagBlockVersion);
        *block = fresh;
    }
    // A block whose last entries reach past its end keeps the entries before them: an entry appended after
    // damage could never be found again, so the damage goes first.
    if (const uint64_t whole = WholeEntriesEnd(*block); whole != uint64_t(ReadU32(*block)) + kFrameTagBlockHeaderSize) {
        WriteU32(*block, static_cast<uint32_t>(whole - kFrameTagBlockHeaderSize));
        MemSetPtrSize(*block, static_cast<uint32_t>(whole));
    }
    uint32_t total = ReadU32(*block);
    // Every entry of the key goes (a block written elsewhere may hold one twice: the one left would hide the new).
    uint32_t oldLength = 0;
    for (int64_t at = Locate(*block, key, &oldLength); at >= 0; at = Locate(*block, key, &oldLength)) {
        // The entries after the old one move down over it, and the block shrinks in place.
        const uint64_t entryEnd = uint64_t(at) + kFrameTagEntryHeaderSize + oldLength;
        const uint64_t blockEnd = uint64_t(total) + kFrameTagBlockHeaderSize;
        std::memmove(*block + at, *block + entryEnd, blockEnd - entryEnd);
        total -= oldLength + kFrameTagEntryHeaderSize;
        WriteU32(*block, total);
        MemSetPtrSize(*block, total + kFrameTagBlockHeaderSize);
    }
    if (!data) return 1;
    const uint64_t newSize = uint64_t(total) + kFrameTagBlockHeaderSize + kFrameTagEntryHeaderSize + uint64_t(length);
    if (newSize > 0x7FFFFFFF) return 0;
    Ptr grown = MemNewPtr(static_cast<uint32_t>(newSize));
    if (!grown) return 0;
    std::memcpy(grown, *block, total + kFrameTagBlockHeaderSize);
    MemDisposePtr(*block);
    *block = grown;
    char* entry = grown + total + kFrameTagBlockHeaderSize;
    WriteU32(entry, static_cast<uint32_t>(length));
    WriteU32(entry + 4, static_cast<uint32_t>(key));
    std::memcpy(entry + kFrameTagEntryHeaderSize, data, static_cast<size_t>(length));
    WriteU32(grown, total + kFrameTagEntryHeaderSize + static_cast<uint32_t>(length));
    return 1;
}
