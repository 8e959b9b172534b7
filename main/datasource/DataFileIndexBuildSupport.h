// Private to the index build's sources (DataFileIndexBuild.cpp and DataFileIndexBuild_<part>.cpp): the layout of
// the entries the build sorts (see DataFileIndexBuild.h), the build's memory, and the buffered writing that the
// sort and the index writer share. The build's parts are in namespace indexbuild: the external sort
// (DataFileIndexBuild_Sort), its temporary files (DataFileIndexBuild_TempFiles), the index writer
// (DataFileIndexBuild_IndexWriter) and the passes (DataFileIndexBuild_Passes).
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "host/base/FileSystem.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"

namespace indexbuild {

// Fixed parts of a record entry: length, flags, offset, length, number, then the key; after the key the field
// count and the field delimiter length, then the field lengths.
constexpr int32_t kEntryKeyOffset = 20;
constexpr int32_t kEntryFixedSize = 29;
constexpr int32_t kEntryMaxSize = kEntryFixedSize + kMaxRecordKeyLength + 4 * kMaxRecordFields;
constexpr int32_t kNumberEntrySize = 12;
// The batch sort's key of an entry: its prefix of two 64-bit numbers and where it starts (RunCollector).
constexpr int32_t kSortKeyBytes = 24;
// The record-number section's range takes this many bytes for each of the limits' numberBatchEntries, 8 a record.
constexpr int32_t kNumberRangeBytesPerEntry = kNumberEntrySize + 4 + kSortKeyBytes;

// The build's working memory comes from the memory service (its failures can be injected); a block it cannot
// give throws std::bad_alloc, which each pass turns into the build's no-memory status (WithoutMemoryFailure).
template <typename T>
using BuildBuffer = std::vector<T, ServiceAllocator<T>>;

// Runs a step of a pass whose buffers come from the memory service: the step's status, or noMemory when a block
// could not be had. What the step opened is closed by its caller, which the exception does not pass.
template <typename Step>
int16_t WithoutMemoryFailure(int16_t noMemory, Step step)
{
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return noMemory;
    }
}

// Bytes readable and writable past the end of an entry in the build's buffers: a record entry's sort key is read
// as sixteen key bytes at once, and entries and their parts are copied sixteen bytes at a time (CopyInSteps).
constexpr int32_t kEntrySlack = 16;

// Copies count bytes sixteen at a time: up to 15 bytes past the end of both are read and written, for which the
// buffers keep kEntrySlack bytes. Copies of a few dozen bytes of varying length cost less so than as one memcpy,
// which the compiler makes a string move that is slow to start.
inline void CopyInSteps(uint8_t* to, const uint8_t* from, size_t count)
{
    for (size_t i = 0; i < count; i += 16) std::memcpy(to + i, from + i, 16);
}

// Appends to a file through a bounded buffer, from the start of a new file or, given a place, from there on (so
// that several writers can fill parts of one file). The buffer holds at least two whole entries.
class BufferedWriter {
public:
    BufferedWriter(int descriptor, int32_t size, int16_t failure, int64_t at = -1)
        : fDescriptor(descriptor),
          fSize(std::max(size, 2 * kEntryMaxSize)),
          fBuffer(static_cast<size_t>(fSize) + kEntrySlack),
          fFailure(failure),
          fAt(at)
    {
    }
    int16_t Append(const uint8_t* bytes, int32_t count)
    {
        while (count > 0) {
            const int32_t room = fSize - fUsed;
            const int32_t part = std::min(room, count);
            std::memcpy(fBuffer.data() + fUsed, bytes, static_cast<size_t>(part));
            fUsed += part;
            bytes += part;
            count -= part;
            fWritten += part;
            if (fUsed == fSize) {
                const int16_t status = Flush();
                if (status != 0) return status;
            }
        }
        return 0;
    }
    // Room for count bytes (at most an entry's) at the end, for the caller to fill at once (kEntrySlack bytes
    // after them may be written too): 0 with *at set, or the failure of writing out what was buffered first.
    int16_t Reserve(int32_t count, uint8_t** at)
    {
        if (fUsed + count > fSize) {
            const int16_t status = Write(false);
            if (status != 0) return status;
        }
        *at = fBuffer.data() + fUsed;
        fUsed += count;
        fWritten += count;
        return 0;
    }
    // Writes out everything buffered.
    int16_t Flush() { return Write(true); }
    int64_t Written() const { return fWritten; }

private:
    // Writes out the buffered bytes in one write: all of them, or (not all) those up to the last page boundary of
    // the file among them, the rest moving to the buffer's front. Writes that begin and end on page boundaries
    // fill whole pages of the system's file cache, which costs it less than pages filled in parts.
    int16_t Write(bool all)
    {
        if (fUsed == 0) return 0;
        const int64_t start = std::max<int64_t>(fAt, 0) + fWritten - fUsed;  // the file offset of the first byte
        int32_t count = fUsed;
        if (!all) {
            const int64_t pageEnd = (start + fUsed) / kWritePage * kWritePage;
            if (pageEnd > start) count = static_cast<int32_t>(pageEnd - start);
        }
        if (fAt >= 0 && (start > INT32_MAX || SeekFile(fDescriptor, 0, static_cast<int32_t>(start), nullptr, 0) != 0))
            return fFailure;
        for (int32_t done = 0; done < count;) {
            const ssize_t wrote =
                GetFileSystem().Write(fDescriptor, fBuffer.data() + done, static_cast<size_t>(count - done));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return fFailure;
            done += static_cast<int32_t>(wrote);
        }
        std::memmove(fBuffer.data(), fBuffer.data() + count, static_cast<size_t>(fUsed - count));
        fUsed -= count;
        return 0;
    }

    static constexpr int32_t kWritePage = 4096;
    int fDescriptor;
    int32_t fSize;                 // of the buffer's part that is written out
    BuildBuffer<uint8_t> fBuffer;  // with kEntrySlack bytes after it
    int32_t fUsed = 0;
    int64_t fWritten = 0;
    int16_t fFailure;
    int64_t fAt;  // where the first byte goes, -1 for the file's current place
};

}  // namespace indexbuild
