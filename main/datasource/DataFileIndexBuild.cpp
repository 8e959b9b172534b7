#include "main/datasource/DataFileIndexBuild.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <csignal>
#include <cerrno>
#include <climits>
#include <ctime>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/base/FileSystem.h"
#include "host/base/StringTables.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "main/foundation/ProgressDialog.h"
#include "common/foundation/TimeUtils.h"

namespace {

constexpr const char* kBuildProgressKey = "0x1B9B00kORVSMsgStr16Key";
// The start of the names of a build's temporary files: hidden, so that the pruning of the folder passes them by.
constexpr const char* kBuildFilePrefix = ".index-build-";
constexpr const char* kUnclosedQualifierNoteKey = "0x1B9E00kORVSNoteQualifierNotClosed";
constexpr uint32_t kIndexFileType = 0x42494E41;  // 'BINA'
constexpr uint32_t kIndexCreator = 0x4F725874;   // 'OrXt'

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

}  // namespace

int64_t DataFileIndexBuildMemoryBound(const DataFileIndexBuildLimits& limits)
{
    const int64_t batch = std::max<int64_t>(limits.batchBytes, kEntryMaxSize) +
                          int64_t{std::max(limits.batchEntries, 1)} * (4 + 2 * kSortKeyBytes);  // starts, sort keys
    const int64_t numbers = int64_t{std::max(limits.numberBatchEntries, 1)} * kNumberRangeBytesPerEntry;  // range
    const int64_t readers = int64_t{std::max(limits.mergeFanIn, 2)} *
                            std::max<int64_t>(limits.runReaderBytes, 2 * kEntryMaxSize);
    // The write buffers open at once (at most five: the section writers with the record-number runs), the
    // scanner's buffers with its batch of records, and the pages of the data file mapped while it is read in
    // place: those the scanner keeps behind it, its window, and what the system maps ahead at a fault (a whole
    // folio of its file cache, 2 MB at most).
    const int64_t writes = 5 * std::max<int64_t>(limits.copyBytes, 2 * kEntryMaxSize);
    const int64_t mapped = int64_t{kMappedBytesHeld} + kScannerReadBufferSize + (2 << 20);
    const int64_t scan = 2 * int64_t{kScannerReadBufferSize} + 256 * 1024 + mapped;
    return std::max(batch, numbers) + readers + writes + scan;
}

namespace {

// Copies a zero-terminated path into a zero-filled slot of the index header, cut to fit.
void CopyPath(char* slot, const char* path)
{
    const size_t length = std::min<size_t>(std::strlen(path), kDataFileIndexPathSize - 1);
    std::memcpy(slot, path, length);
    slot[length] = 0;
}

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

// The two kinds of entries the external sort handles.
enum class EntryKind { kRecord, kNumber };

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

// Where an entry stands in the sort order, as the batch sort and the merge hold it: the first sixteen bytes of
// its key as compared (folded unless case counts, up to the key's end or a zero byte, then zeros, which sort
// before any byte of a longer key) as two big-endian numbers, whether the key is longer than that (only then can
// two entries with equal numbers have different keys), and the record offset, which breaks ties.
struct SortKey {
    uint64_t high;
    uint64_t low;
    int32_t offset;
    uint32_t longKey;  // 1 when the key has more than 16 bytes
};
static_assert(sizeof(SortKey) == kSortKeyBytes);

// A to z into A to Z in each byte of a word, other bytes unchanged: the bytes of 'a' to 'z' (high bit clear, low
// seven bits from 0x61 to 0x7A) lose 0x20. The sums never carry from one byte into the next.
inline uint64_t FoldWord(uint64_t word)
{
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t low7 = word & (0x7F * kOnes);
    const uint64_t fromA = low7 + (0x80 - 'a') * kOnes;      // high bit set where the low seven bits >= 'a'
    const uint64_t pastZ = low7 + (0x80 - 'z' - 1) * kOnes;  // high bit set where they are > 'z'
    const uint64_t lower = fromA & ~pastZ & ~word & (0x80 * kOnes);
    return word - (lower >> 2);
}

struct SortOrder {
    EntryKind kind;
    bool useKeyfieldCase;
    // Negative when a sorts before b. Record entries by key, ties by record offset; number entries by number.
    int Compare(const uint8_t* a, const uint8_t* b) const
    {
        if (kind == EntryKind::kNumber) {
            const int32_t x = LittleEndian::GetSigned32(a);
            const int32_t y = LittleEndian::GetSigned32(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const int byKey = CompareIndexKeys(a + kEntryKeyOffset, b + kEntryKeyOffset, useKeyfieldCase);
        if (byKey != 0) return byKey;
        const int32_t x = LittleEndian::GetSigned32(a + 8);
        const int32_t y = LittleEndian::GetSigned32(b + 8);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // The sort key of a record entry, whose buffer holds kEntrySlack readable bytes after it.
    SortKey Key(const uint8_t* entry) const
    {
        const uint8_t* key = entry + kEntryKeyOffset;
        uint64_t words[2];
        std::memcpy(words, key + 1, sizeof words);
        if constexpr (std::endian::native == std::endian::big) {
            words[0] = __builtin_bswap64(words[0]);
            words[1] = __builtin_bswap64(words[1]);
        }
        // The bytes that count: at most sixteen, up to the key's end, then up to its first zero byte. The lowest
        // bit of the usual zero-byte test marks the first zero byte exactly (later ones may be marked wrongly).
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHighs = 0x80 * kOnes;
        const uint32_t length = key[0];
        words[0] &= length >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * length)) - 1;
        words[1] &= length >= 16 ? ~uint64_t{0} : (length <= 8 ? 0 : (uint64_t{1} << (8 * (length - 8))) - 1);
        const uint64_t zeros0 = (words[0] - kOnes) & ~words[0] & kHighs;
        const uint64_t zeros1 = (words[1] - kOnes) & ~words[1] & kHighs;
        if (zeros0 != 0) {
            words[0] &= ((zeros0 & (~zeros0 + 1)) >> 7) - 1;
            words[1] = 0;
        } else if (zeros1 != 0) {
            words[1] &= ((zeros1 & (~zeros1 + 1)) >> 7) - 1;
        }
        if (!useKeyfieldCase) {
            words[0] = FoldWord(words[0]);
            words[1] = FoldWord(words[1]);
        }
        return {__builtin_bswap64(words[0]), __builtin_bswap64(words[1]), LittleEndian::GetSigned32(entry + 8),
                key[0] > 16 ? 1u : 0u};
    }
    // Whether the entry of key a (at entry ea) sorts before the entry of key b: as Compare, settled by the
    // sort keys unless they are equal and one of the keys is longer than sixteen bytes.
    bool Less(const SortKey& a, const uint8_t* ea, const SortKey& b, const uint8_t* eb) const
    {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        if ((a.longKey | b.longKey) != 0) {
            const int byKey = CompareIndexKeys(ea + kEntryKeyOffset, eb + kEntryKeyOffset, useKeyfieldCase);
            if (byKey != 0) return byKey < 0;
        }
        return a.offset < b.offset;
    }
    // Whether two record entries have equal keys, by their sort keys (and their keys when those cannot say).
    bool SameKey(const SortKey& a, const uint8_t* ea, const SortKey& b, const uint8_t* eb) const
    {
        if (a.high != b.high || a.low != b.low) return false;
        return (a.longKey | b.longKey) == 0 ||
               CompareIndexKeys(ea + kEntryKeyOffset, eb + kEntryKeyOffset, useKeyfieldCase) == 0;
    }
    // The length of the entry at the bytes, or -1 when it cannot be one.
    int32_t EntryLength(const uint8_t* bytes) const
    {
        if (kind == EntryKind::kNumber) return kNumberEntrySize;
        const int32_t length = LittleEndian::GetSigned32(bytes);
        return length >= kEntryFixedSize && length <= kEntryMaxSize ? length : -1;
    }
    int32_t HeadSize() const { return kind == EntryKind::kNumber ? kNumberEntrySize : 4; }
};

// Whether sort key a comes before b by their numbers, ties by where their entries start in the batch (offset):
// the entries of a batch come in file order, so that is the order of equal numbers.
inline bool BeforeInBatch(const SortKey& a, const SortKey& b)
{
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.offset < b.offset;
}

// The byte of a sort key's numbers at a place: 0 the top byte of high, 15 the last byte of low.
inline uint32_t SortKeyByte(const SortKey& key, int place)
{
    return static_cast<uint32_t>((place < 8 ? key.high >> (56 - 8 * place) : key.low >> (56 - 8 * (place - 8))) & 0xFF);
}

// Sorts the sort keys of a group of a batch as BeforeInBatch orders them, by their bytes from `place` on: a radix
// sort from the first byte, each step spreading the group by one byte between keys and spare (both with room for
// the group; the group lies in spare when inSpare), keeping the order of keys with the same byte, then sorting on
// each part that shares the byte by the next. Places in which no key of the batch differs (not in `varying`, a
// bit a place) are passed over without a look, and so is a byte that the whole group shares. A small part is
// sorted by insertion; a part that shares all sixteen bytes is in entry order already. The sorted group ends in
// keys.
void SortGroupInBatch(SortKey* keys, SortKey* spare, size_t n, int place, bool inSpare, uint32_t varying)
{
    constexpr size_t kSmall = 32;
    SortKey* from = inSpare ? spare : keys;
    for (;; ++place) {
        while (place < 16 && (varying & (1u << place)) == 0) ++place;
        if (place == 16 || n <= kSmall) break;
        uint32_t count[256] = {};
        for (size_t i = 0; i < n; ++i) ++count[SortKeyByte(from[i], place)];
        if (count[SortKeyByte(from[0], place)] == n) continue;  // the whole group shares this byte
        uint32_t next[256];
        uint32_t at = 0;
        for (int d = 0; d < 256; ++d) {
            next[d] = at;
            at += count[d];
        }
        SortKey* to = inSpare ? keys : spare;
        for (size_t i = 0; i < n; ++i) to[next[SortKeyByte(from[i], place)]++] = from[i];
        for (int d = 0, start = 0; d < 256; start += static_cast<int>(count[d]), ++d) {
            if (count[d] == 1 && !inSpare) keys[start] = spare[start];  // a part of one key, spread into spare
            if (count[d] > 1) SortGroupInBatch(keys + start, spare + start, count[d], place + 1, !inSpare, varying);
        }
        return;
    }
    if (inSpare) std::memcpy(keys, spare, n * sizeof(SortKey));
    if (place == 16) return;  // equal numbers: in entry order already
    for (size_t i = 1; i < n; ++i) {
        const SortKey key = keys[i];
        size_t j = i;
        for (; j > 0 && BeforeInBatch(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
        keys[j] = key;
    }
}

// Sorts the n sort keys of a batch as BeforeInBatch orders them; spare has room for n.
void SortInBatch(SortKey* keys, SortKey* spare, size_t n)
{
    if (n < 2) return;
    // The places in which some keys differ: where all keys have the same bits their AND and OR agree.
    uint64_t highAnd = ~uint64_t{0}, highOr = 0, lowAnd = ~uint64_t{0}, lowOr = 0;
    for (size_t i = 0; i < n; ++i) {
        highAnd &= keys[i].high;
        highOr |= keys[i].high;
        lowAnd &= keys[i].low;
        lowOr |= keys[i].low;
    }
    uint32_t varying = 0;
    for (int place = 0; place < 16; ++place) {
        const uint64_t differ = place < 8 ? (highAnd ^ highOr) >> (56 - 8 * place) : (lowAnd ^ lowOr) >> (56 - 8 * (place - 8));
        if ((differ & 0xFF) != 0) varying |= 1u << place;
    }
    SortGroupInBatch(keys, spare, n, 0, false, varying);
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

// Reads the entries of one run, [offset, offset + length) of a file, through a bounded buffer. Each refill
// seeks, so several readers can share one descriptor.
class RunReader {
public:
    RunReader(int descriptor, int32_t offset, int32_t length, int32_t bufferSize, const SortOrder& order,
              int16_t readFailure)
        : fDescriptor(descriptor),
          fNext(offset),
          fEnd(static_cast<int64_t>(offset) + length),
          fSize(std::max(bufferSize, 2 * kEntryMaxSize)),
          fBuffer(static_cast<size_t>(fSize) + kEntrySlack),
          fOrder(order),
          fFailure(readFailure)
    {
    }
    // 0 with *entry at the next entry (null at the end of the run), or the read failure.
    int16_t Next(const uint8_t** entry)
    {
        *entry = nullptr;
        fStart += fCurrentLength;
        fCurrentLength = 0;
        if (fStart == fHeld && fNext >= fEnd) return 0;
        int16_t status = Ensure(fOrder.HeadSize());
        if (status != 0) return status;
        const int32_t length = fOrder.EntryLength(fBuffer.data() + fStart);
        if (length < 0) return fFailure;
        status = Ensure(length);
        if (status != 0) return status;
        fCurrentLength = length;
        *entry = fBuffer.data() + fStart;
        return 0;
    }

private:
    // Makes at least count bytes of the run available from fStart.
    int16_t Ensure(int32_t count)
    {
        if (fHeld - fStart >= count) return 0;
        std::memmove(fBuffer.data(), fBuffer.data() + fStart, static_cast<size_t>(fHeld - fStart));
        fHeld -= fStart;
        fStart = 0;
        const int64_t want = std::min<int64_t>(fSize - fHeld, fEnd - fNext);
        if (want > 0) {
            int32_t got = static_cast<int32_t>(want);
            int16_t status = SeekFile(fDescriptor, 0, static_cast<int32_t>(fNext), nullptr, 0);
            status = ReadFileBytes(fDescriptor, fBuffer.data() + fHeld, &got, nullptr, status);
            if (status != 0 || got != want) return fFailure;
            fHeld += got;
            fNext += got;
        }
        return fHeld - fStart >= count ? 0 : fFailure;
    }

    int fDescriptor;
    int64_t fNext;
    int64_t fEnd;
    int32_t fSize;                 // of the buffer's part that is read into
    BuildBuffer<uint8_t> fBuffer;  // with kEntrySlack bytes after it
    int32_t fStart = 0;
    int32_t fHeld = 0;
    int32_t fCurrentLength = 0;
    const SortOrder& fOrder;
    int16_t fFailure;
};

// Statuses of one external sort.
struct SortStatuses {
    int16_t batchWrite;
    int16_t directoryWrite;
    int16_t seek;
    int16_t noMemory;
    int16_t read;
    int16_t directoryRead;
    int16_t write;
    int16_t mergedDirectoryWrite;
};

// Collects entries into sorted batches that extend the open run or open a new one, writing the runs to the
// entry file and their directory entries to the directory file.
class RunCollector {
public:
    RunCollector(int entries, int directory, const SortOrder& order, int32_t batchBytes, int32_t batchEntries,
                 int32_t writeBytes, const SortStatuses& statuses)
        : fEntries(entries, writeBytes, statuses.batchWrite),
          fDirectory(directory),
          fOrder(order),
          fBatchBytes(std::max(batchBytes, kEntryMaxSize)),
          fBatchEntries(std::max(batchEntries, 1)),
          fStatuses(statuses)
    {
    }
    int16_t Add(const uint8_t* entry, int32_t length)
    {
        uint8_t* at = nullptr;
        const int16_t status = Place(length, &at);
        if (status == 0) std::memcpy(at, entry, static_cast<size_t>(length));
        return status;
    }
    // Room for an entry of `length` bytes at the batch's end, for the caller to write it there: 0 with *at set,
    // or the status of writing the full batch out first.
    int16_t Place(int32_t length, uint8_t** at)
    {
        if (!fStarts.empty() && (static_cast<int32_t>(fStarts.size()) >= fBatchEntries ||
                                 fUsed + length > fBatchBytes)) {
            const int16_t status = WriteBatch();
            if (status != 0) return status;
        }
        // The buffer grows to the batch's size at most (and the slack the sort keys read past the last entry),
        // and is kept from one batch to the next.
        if (static_cast<size_t>(fUsed + length + kEntrySlack) > fBatch.size())
            fBatch.resize(std::min(std::max(2 * fBatch.size(), static_cast<size_t>(fUsed + length + kEntrySlack)),
                                   static_cast<size_t>(fBatchBytes + kEntrySlack)));
        fStarts.push_back(static_cast<uint32_t>(fUsed));
        *at = fBatch.data() + fUsed;
        fUsed += length;
        return 0;
    }
    // Writes the last batch and closes the last run.
    int16_t Finish()
    {
        int16_t status = WriteBatch();
        if (status == 0 && fRunOpen) status = CloseRun();
        if (status == 0) status = fEntries.Flush();
        return status;
    }
    int32_t RunCount() const { return fRuns; }

private:
    int16_t WriteBatch()
    {
        if (fStarts.empty()) return 0;
        const uint8_t* base = fBatch.data();
        // Sorted by the sort keys' numbers, which settle the order unless two are equal: the entries come in file
        // order and the sort keeps the order of equal numbers, so only equal numbers of keys longer than the
        // numbers hold are sorted again by their keys (the order of equal keys, file order, staying).
        const size_t n = fStarts.size();
        fSortKeys.resize(n);
        fSpareKeys.resize(n);
        for (size_t i = 0; i < n; ++i) {
            fSortKeys[i] = fOrder.Key(base + fStarts[i]);
            fSortKeys[i].offset = static_cast<int32_t>(fStarts[i]);  // the key's entry, in place of its offset
        }
        SortInBatch(fSortKeys.data(), fSpareKeys.data(), n);
        const SortKey* sorted = fSortKeys.data();
        for (size_t i = 0; i < n;) {
            size_t end = i + 1;
            uint32_t longKeys = sorted[i].longKey;
            while (end < n && sorted[end].high == sorted[i].high && sorted[end].low == sorted[i].low)
                longKeys |= sorted[end++].longKey;
            if (end - i > 1 && longKeys != 0) {
                std::stable_sort(fSortKeys.data() + i, fSortKeys.data() + end, [&](const SortKey& a, const SortKey& b) {
                    return CompareIndexKeys(base + a.offset + kEntryKeyOffset, base + b.offset + kEntryKeyOffset,
                                            fOrder.useKeyfieldCase) < 0;
                });
            }
            i = end;
        }
        // A batch whose first entry does not sort after the open run's last entry starts a new run.
        if (fRunOpen && fOrder.Compare(base + sorted[0].offset, fLast.data()) <= 0) {
            const int16_t status = CloseRun();
            if (status != 0) return status;
        }
        if (!fRunOpen) {
            fRunOpen = true;
            fRunOffset = fEntries.Written();
        }
        for (size_t i = 0; i < n; ++i) {
            // The entries are read in their new order, from all over the batch: the ones a few places on are
            // asked into the cache ahead.
            if (i + 8 < n) __builtin_prefetch(base + sorted[i + 8].offset);
            const uint8_t* entry = base + sorted[i].offset;
            const int32_t length = fOrder.EntryLength(entry);
            uint8_t* to = nullptr;
            const int16_t status = fEntries.Reserve(length, &to);
            if (status != 0) return status;
            CopyInSteps(to, entry, static_cast<size_t>(length));
        }
        const uint8_t* last = base + sorted[n - 1].offset;
        fLast.assign(last, last + fOrder.EntryLength(last));
        fStarts.clear();
        fUsed = 0;
        return 0;
    }
    int16_t CloseRun()
    {
        const int64_t length = fEntries.Written() - fRunOffset;
        if (fEntries.Written() > INT32_MAX) return fStatuses.batchWrite;
        uint8_t entry[8];
        LittleEndian::Put32(entry, static_cast<uint32_t>(fRunOffset));
        LittleEndian::Put32(entry + 4, static_cast<uint32_t>(length));
        int32_t count = 8;
        fRunOpen = false;
        ++fRuns;
        return WriteFileBytes(fDirectory, entry, &count, nullptr, 0) != 0 ? fStatuses.directoryWrite : 0;
    }

    BufferedWriter fEntries;
    int fDirectory;
    const SortOrder& fOrder;
    int32_t fBatchBytes;
    int32_t fBatchEntries;
    SortStatuses fStatuses;
    BuildBuffer<uint8_t> fBatch;
    int32_t fUsed = 0;  // bytes of the batch's entries in fBatch
    BuildBuffer<uint32_t> fStarts;
    BuildBuffer<SortKey> fSortKeys;
    BuildBuffer<SortKey> fSpareKeys;  // the radix sort's other half
    BuildBuffer<uint8_t> fLast;
    bool fRunOpen = false;
    int64_t fRunOffset = 0;
    int32_t fRuns = 0;
};

// Opens one of the build's own temporary files again by its name: never through a symbolic link put at its place
// since it was made, and only a plain file. 0, or non-zero with the descriptor -1.
int16_t OpenTemporary(const std::string& path, bool write, int* descriptor)
{
    FileSystem& fs = GetFileSystem();
    *descriptor = fs.Open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC, 0);
    if (*descriptor < 0) {
        *descriptor = -1;
        return 1;
    }
    struct stat info {};
    if (fs.FileStat(*descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        fs.Close(*descriptor);
        *descriptor = -1;
        return 1;
    }
    return 0;
}

int16_t OpenReadWrite(const std::string& path, int* descriptor)
{
    return OpenTemporary(path, true, descriptor);
}

// Merges up to fan-in runs of record entries of one file entry by entry in the sort order, through a tree of
// losers over the runs' current entries: each node holds the run that lost the match there, the root's winner is
// the next entry, and the run that gave it replays its matches up the tree with its next entry, one comparison a
// level. The runs' current entries are compared by their sort keys, kept beside them.
class RunMerger {
public:
    // runs: n directory entries of 8 bytes {offset, length}.
    RunMerger(int descriptor, const uint8_t* runs, int32_t n, const DataFileIndexBuildLimits& limits,
              const SortOrder& order, int16_t readFailure, int16_t directoryFailure)
        : fOrder(order),
          fHeads(static_cast<size_t>(n)),
          fTree(static_cast<size_t>(std::max(n, 1)), 0),
          fReadFailure(readFailure),
          fDirectoryFailure(directoryFailure)
    {
        fReaders.reserve(static_cast<size_t>(n));
        for (int32_t r = 0; r < n; ++r) {
            const int32_t offset = LittleEndian::GetSigned32(runs + 8 * r);
            const int32_t length = LittleEndian::GetSigned32(runs + 8 * r + 4);
            if (offset < 0 || length < 0) fDamaged = true;
            fTotal += length;
            fReaders.emplace_back(descriptor, offset, length, limits.runReaderBytes, order, readFailure);
        }
    }
    // The bytes of the runs together.
    int64_t Total() const { return fTotal; }
    // 0 with *entry at the next entry in order (null after the last), which stays in place until the next call;
    // or the read failure.
    int16_t Next(const uint8_t** entry)
    {
        *entry = nullptr;
        const int32_t n = static_cast<int32_t>(fReaders.size());
        if (n == 0) return 0;
        if (!fStarted) {
            fStarted = true;
            if (fDamaged) return fDirectoryFailure;
            for (int32_t r = 0; r < n; ++r) {
                const int16_t status = Advance(r);
                if (status != 0) return status;
            }
            fTree[0] = Build(1);
        } else {
            // The run whose entry was given last moves on now, when that entry is no longer needed.
            int32_t winner = fTree[0];
            const int16_t status = Advance(winner);
            if (status != 0) return status;
            // The outcome of a match is as likely either way: it selects without a branch.
            for (int32_t node = (winner + n) / 2; node >= 1; node /= 2) {
                const int32_t other = fTree[static_cast<size_t>(node)];
                const bool otherWins = Less(other, winner);
                fTree[static_cast<size_t>(node)] = otherWins ? winner : other;
                winner = otherWins ? other : winner;
            }
            fTree[0] = winner;
        }
        const Head& head = fHeads[static_cast<size_t>(fTree[0])];
        *entry = head.entry;
        return 0;
    }
    // The sort key of the entry Next gave last.
    const SortKey& CurrentKey() const { return fHeads[static_cast<size_t>(fTree[0])].key; }

private:
    struct Head {
        SortKey key;
        const uint8_t* entry = nullptr;  // null once the run is done: it sorts after every entry
    };
    bool Less(int32_t a, int32_t b) const
    {
        const Head& x = fHeads[static_cast<size_t>(a)];
        const Head& y = fHeads[static_cast<size_t>(b)];
        // Mostly the first numbers of two live runs' keys differ and settle it.
        if (x.entry && y.entry && x.key.high != y.key.high) [[likely]]
            return x.key.high < y.key.high;
        if (!x.entry || !y.entry) return x.entry != nullptr;
        return fOrder.Less(x.key, x.entry, y.key, y.entry);
    }
    // The winner of the subtree at node (leaves, from n on, are the runs), its losers noted in the tree.
    int32_t Build(int32_t node)
    {
        const int32_t n = static_cast<int32_t>(fReaders.size());
        if (node >= n) return node - n;
        const int32_t left = Build(2 * node);
        const int32_t right = Build(2 * node + 1);
        const bool rightWins = Less(right, left);
        fTree[static_cast<size_t>(node)] = rightWins ? left : right;
        return rightWins ? right : left;
    }
    // Run r's next entry into its head.
    int16_t Advance(int32_t r)
    {
        Head& head = fHeads[static_cast<size_t>(r)];
        const int16_t status = fReaders[static_cast<size_t>(r)].Next(&head.entry);
        if (status != 0) {
            head.entry = nullptr;
            return status;
        }
        if (head.entry) head.key = fOrder.Key(head.entry);
        return 0;
    }

    const SortOrder& fOrder;
    BuildBuffer<RunReader> fReaders;
    BuildBuffer<Head> fHeads;
    BuildBuffer<int32_t> fTree;  // [0] the winner, [1, n) the losers of the matches
    int64_t fTotal = 0;
    bool fStarted = false;
    bool fDamaged = false;
    int16_t fReadFailure;
    int16_t fDirectoryFailure;
};

// Merge passes until the directory holds no more runs than the fan-in (with lastPassLeft; else one): each pass
// merges up to fan-in runs at a time into the output file, rewriting the directory in place, then exchanges the
// output file with the entry file. The runs left for the last pass are merged by their reader
// (ForEachSortedEntry), which takes the entries in order without writing them out and reading them again.
int16_t MergeRuns(const std::string& entriesPath, const std::string& directoryPath, const std::string& outputPath,
                  const SortOrder& order, const DataFileIndexBuildLimits& limits, const SortStatuses& statuses,
                  bool lastPassLeft)
{
    const int32_t fanIn = std::max(limits.mergeFanIn, 2);
    for (;;) {
        int directory = -1;
        int entries = -1;
        int output = -1;
        int32_t directoryLength = 0;
        if (OpenReadWrite(directoryPath, &directory) != 0) return statuses.directoryRead;
        if (GetFileLength(directory, &directoryLength, nullptr, 0) != 0) {
            CloseFileHandle(directory);
            return statuses.seek;
        }
        const int32_t runCount = directoryLength / 8;
        if (runCount <= (lastPassLeft ? fanIn : 1)) {
            CloseFileHandle(directory);
            return 0;
        }
        int16_t status = OpenReadWrite(entriesPath, &entries) != 0 ? statuses.read : 0;
        if (status == 0) {
            // The output is one of the build's files (made at its start, or the entries of the pass before):
            // it is emptied, never deleted and made again under its name.
            if (OpenReadWrite(outputPath, &output) != 0 || SetFileLength(output, 0, nullptr, 0) != 0) {
                status = statuses.write;
            }
        }
        int32_t written = 0;  // directory entries of this pass
        if (status == 0) status = WithoutMemoryFailure(statuses.noMemory, [&]() -> int16_t {
            int16_t status = 0;
            BufferedWriter writer(output, limits.copyBytes, statuses.write);
            int64_t outputOffset = 0;
            for (int32_t first = 0; first < runCount && status == 0; first += fanIn) {
                const int32_t n = std::min(fanIn, runCount - first);
                BuildBuffer<uint8_t> runs(static_cast<size_t>(n) * 8);
                int32_t count = n * 8;
                if (SeekFile(directory, 0, first * 8, nullptr, 0) != 0 ||
                    ReadFileBytes(directory, runs.data(), &count, nullptr, 0) != 0 || count != n * 8) {
                    status = statuses.directoryRead;
                    break;
                }
                RunMerger merger(entries, runs.data(), n, limits, order, statuses.read, statuses.directoryRead);
                for (;;) {
                    const uint8_t* entry = nullptr;
                    status = merger.Next(&entry);
                    if (status != 0 || !entry) break;
                    status = writer.Append(entry, order.EntryLength(entry));
                    if (status != 0) break;
                }
                if (status != 0) break;
                uint8_t merged[8];
                LittleEndian::Put32(merged, static_cast<uint32_t>(outputOffset));
                LittleEndian::Put32(merged + 4, static_cast<uint32_t>(merger.Total()));
                outputOffset += merger.Total();
                count = 8;
                // One merged entry replaces n read ones, so the directory is rewritten in place.
                if (SeekFile(directory, 0, written * 8, nullptr, 0) != 0 ||
                    WriteFileBytes(directory, merged, &count, nullptr, 0) != 0) {
                    status = statuses.mergedDirectoryWrite;
                }
                ++written;
            }
            if (status == 0) status = writer.Flush();
            if (status == 0 && SetFileLength(directory, written * 8, nullptr, 0) != 0) {
                status = statuses.mergedDirectoryWrite;
            }
            return status;
        });
        CloseFileHandle(directory);
        CloseFileHandle(entries);
        CloseFileHandle(output);
        if (status != 0) return status;
        if (ExchangeFiles(outputPath.c_str(), entriesPath.c_str(), 0) != 0) return kBuildStatusExchange;
    }
}

// The last merge of a sort: the entries of the runs that MergeRuns left (at most the fan-in), in order, each to
// take(entry, its sort key), which answers 0 to go on or a status that ends the merge. 0, readFailure, noMemory, or take's
// status.
template <typename Take>
int16_t ForEachSortedEntry(const std::string& entriesPath, const std::string& directoryPath, const SortOrder& order,
                           const DataFileIndexBuildLimits& limits, int16_t readFailure, int16_t noMemory, Take take)
{
    int directory = -1;
    int entries = -1;
    int32_t directoryLength = 0;
    int16_t status = OpenTemporary(directoryPath, false, &directory) != 0 ? readFailure : 0;
    if (status == 0 && GetFileLength(directory, &directoryLength, nullptr, 0) != 0) status = readFailure;
    if (status == 0 && OpenTemporary(entriesPath, false, &entries) != 0) status = readFailure;
    const int32_t runCount = directoryLength / 8;
    if (status == 0 && runCount > std::max(limits.mergeFanIn, 2)) status = readFailure;
    if (status == 0) status = WithoutMemoryFailure(noMemory, [&]() -> int16_t {
        BuildBuffer<uint8_t> runs(static_cast<size_t>(runCount) * 8 + 8);
        int32_t count = runCount * 8;
        if (count > 0 && (ReadFileBytes(directory, runs.data(), &count, nullptr, 0) != 0 || count != runCount * 8))
            return readFailure;
        RunMerger merger(entries, runs.data(), runCount, limits, order, readFailure, readFailure);
        for (;;) {
            const uint8_t* entry = nullptr;
            int16_t status = merger.Next(&entry);
            if (status != 0 || !entry) return status;
            status = take(entry, merger.CurrentKey());
            if (status != 0) return status;
        }
    });
    CloseFileHandle(directory);
    CloseFileHandle(entries);
    return status;
}

// Copies a whole file to the end of the output in chunks.
int16_t AppendFile(const std::string& path, int output, int32_t chunk)
{
    int input = -1;
    if (OpenTemporary(path, false, &input) != 0) return kBuildStatusCopyRead;
    BuildBuffer<uint8_t> buffer;
    try {
        buffer.resize(static_cast<size_t>(std::max(chunk, 4096)));
    } catch (...) {
        CloseFileHandle(input);
        return kBuildStatusCopyNoMemory;
    }
    int16_t status = 0;
    for (;;) {
        int32_t count = static_cast<int32_t>(buffer.size());
        if (ReadFileBytes(input, buffer.data(), &count, nullptr, 0) != 0) {
            status = kBuildStatusCopyRead;
            break;
        }
        if (count == 0) break;
        int32_t wrote = count;
        if (WriteFileBytes(output, buffer.data(), &wrote, nullptr, 0) != 0) {
            status = kBuildStatusCopyWrite;
            break;
        }
    }
    CloseFileHandle(input);
    return status;
}

struct TempFiles {
    std::string idx1, idx2, idxout, km, kg, ri, ix, idx4;
    std::vector<const std::string*> All() const
    {
        return {&idx1, &idx2, &idxout, &km, &kg, &ri, &ix, &idx4};
    }
    // Deletes every file; false when one that exists could not be deleted.
    bool DeleteAll() const
    {
        bool all = true;
        for (const std::string* path : All()) {
            if (!path->empty() && DeleteFileAtPath(path->c_str(), nullptr, 0) != 0) all = false;
        }
        return all;
    }
};

// Deletes the files of builds that ended without deleting them (a deletion that failed). A running build holds its
// lock file (".index-build-XXXXXX.tmp") locked; one that is unlocked and was made more than a few seconds ago (a
// build takes its lock at once after making the file) belongs to no running build, and it and the files named from
// it go. Failures are no concern of the build that looks: the files are looked for again by the next one.
void DeleteOrphanedBuildFiles(const char* folder)
{
    FileSystem& fileSystem = GetFileSystem();
    std::vector<std::string> names;
    if (fileSystem.ListFolder(folder, names) != 0) return;
    const std::string base = folder;
    const size_t prefixLength = std::strlen(kBuildFilePrefix);
    const time_t oldEnough = time(nullptr) - 10;
    for (const std::string& name : names) {
        if (name.size() != prefixLength + 6 + 4 || name.compare(0, prefixLength, kBuildFilePrefix) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0) {
            continue;
        }
        const std::string lockPath = base + name;
        struct stat info {};
        if (fileSystem.Stat(lockPath.c_str(), &info) != 0 || info.st_mtime > oldEnough) continue;
        const int lock = fileSystem.Open(lockPath.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (lock < 0) continue;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
            const std::string stem = name.substr(0, name.size() - 4) + "-";
            bool all = true;
            for (const std::string& other : names) {
                if (other.compare(0, stem.size(), stem) == 0 &&
                    DeleteFileAtPath((base + other).c_str(), nullptr, 0) != 0) {
                    all = false;
                }
            }
            if (all) DeleteFileAtPath(lockPath.c_str(), nullptr, 0);
        }
        fileSystem.Close(lock);
    }
}

// Makes a new file of the build in the folder (none: the prefix holds it), named from the prefix, random
// characters and the suffix (never a file or a link that is already there), and notes it for deletion at once, with
// SIGINT and SIGTERM held back so that no signal comes between the two: a signal in between would end the process
// with the file made but not yet noted, and leave it behind. The open file (and its path), or -1.
int OpenNotedUniqueFile(std::string_view folder, const std::string& prefix, const char* suffix, std::string& path)
{
    sigset_t ending;
    sigset_t previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const int file = OpenUniqueFile(folder, prefix, suffix, path);
    if (file >= 0) NoteUnfinishedFile(path.c_str());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return file;
}

// Makes a new temporary file of the build, named from the build's stem, a part name and random characters.
// 0 (and its path), or kBuildStatusTempCreate.
int16_t MakeTempFile(const std::string& stem, const char* part, std::string* path)
{
    std::string made;
    const int file = OpenNotedUniqueFile({}, stem + "-" + part + "-", ".tmp", made);
    if (file < 0) return kBuildStatusTempCreate;
    GetFileSystem().Close(file);
    *path = std::move(made);
    return 0;
}

// What every pass of one build works with.
struct BuildPasses {
    RecordDefinition* definition;
    const char* dataFilePath;
    const TempFiles& temp;
    bool numbers;  // the index gets a record-number section
    const DataFileIndexBuildLimits& limits;
    SortOrder keyOrder;
    SortOrder numberOrder;
    SortStatuses keyStatuses;
    SortStatuses numberStatuses;
};

// What the key pass learns of the data file, for the index header.
struct DataFileFacts {
    DataKind dataKind = DataKind::k8Bit;
    uint8_t qualifier[kMaxDelimiterLength + 1] = {};
    // The key map and key groups together when every record's key is a group of its own: the most they can take.
    int64_t keySectionsBound = 0;
    int64_t recordInfosLength = 0;  // section 3
    int64_t records = 0;
};

// The bytes of the key map entry and the key group of a group whose key has keyLength bytes.
constexpr int32_t KeySectionBytes(int32_t keyLength)
{
    return 8 + kKeyGroupFixedSize + 1 + keyLength;
}

// The length of the record entry of record i of a batch.
int32_t RecordEntryLength(const RecordBatch& batch, int32_t i)
{
    return kEntryFixedSize + batch.KeyLength(i) + 4 * batch.FieldCount(i);
}

// The record entry of record i of a batch (see the layout in the header), into its RecordEntryLength bytes.
void EncodeRecordEntry(const RecordBatch& batch, int32_t i, uint8_t* at)
{
    const int32_t fields = batch.FieldCount(i);
    const int32_t keyLength = batch.KeyLength(i);
    const int32_t length = kEntryFixedSize + keyLength + 4 * fields;
    LittleEndian::Put32(at, static_cast<uint32_t>(length));
    LittleEndian::Put32(at + 4, batch.Flags(i));
    LittleEndian::Put32(at + 8, static_cast<uint32_t>(batch.Offset(i)));
    LittleEndian::Put32(at + 12, static_cast<uint32_t>(batch.Length(i)));
    LittleEndian::Put32(at + 16, static_cast<uint32_t>(batch.FirstNumber() + i));
    at[20] = static_cast<uint8_t>(keyLength);
    std::memcpy(at + 21, batch.Key(i), static_cast<size_t>(keyLength));
    at += 21 + keyLength;
    LittleEndian::Put32(at, static_cast<uint32_t>(fields));
    LittleEndian::Put32(at + 4, static_cast<uint32_t>(batch.FieldDelimiterLength(i)));
    const int32_t* lengths = batch.FieldLengths(i);
    // The field lengths are little-endian numbers in a row: on a little-endian machine the array's own bytes.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at + 8, lengths, 4 * static_cast<size_t>(fields));
    } else {
        for (int32_t f = 0; f < fields; ++f) LittleEndian::Put32(at + 8 + 4 * f, static_cast<uint32_t>(lengths[f]));
    }
}

// A qualifier left open swallows every record after it: the index is still made, and the log says where.
void NoteUnclosedQualifier(const RecordScanner& scanner, uint8_t* messageLog)
{
    if (!messageLog || scanner.UnclosedQualifierRecord() < 0) return;
    const PMString note = TranslateKey(kUnclosedQualifierNoteKey, std::to_string(scanner.UnclosedQualifierRecord()));
    uint8_t text[kPStringBufferSize];
    CStringToPString(text, note.GetPlatformString().c_str());
    AppendPString(messageLog, text);
}

// Key pass: one scan of the data file, its record entries in sorted batches as runs of "idx2" with their
// directory in "idx1".
int16_t RunKeyPass(const BuildPasses& build, uint8_t* messageLog, DataFileFacts* facts)
{
    ScannerSetup setup{};
    int16_t status =
        PrepareRecordScanner(build.definition, build.dataFilePath, &setup, &facts->dataKind, facts->qualifier, 0);
    if (status != 0) return status;
    // The data file is read in place, through a mapping whose pages behind the scan are let go as it moves on
    // (the bound counts what stays mapped): no copy of the file out of the system's file cache.
    DataFileByteSource source(true);
    status = source.Open(build.dataFilePath, 0);
    if (status != 0) return status;
    int entries = -1;
    int directory = -1;
    if (OpenReadWrite(build.temp.idx2, &entries) != 0 || OpenReadWrite(build.temp.idx1, &directory) != 0) {
        CloseFileHandle(entries);
        return kBuildStatusBatchWrite;
    }
    status = WithoutMemoryFailure(build.keyStatuses.noMemory, [&]() -> int16_t {
        RunCollector runs(entries, directory, build.keyOrder, build.limits.batchBytes, build.limits.batchEntries,
                          build.limits.copyBytes, build.keyStatuses);
        RecordScanner scanner(setup, source);
        RecordBatch batch;
        int16_t status = 0;
        for (;;) {
            // The records found before a failing one are added before the failure ends the pass. Each entry is
            // encoded straight into the run batch.
            const int16_t scanned = scanner.ScanRecords(batch, 0);
            for (int32_t i = 0; i < batch.Count() && status == 0; ++i) {
                uint8_t* at = nullptr;
                status = runs.Place(RecordEntryLength(batch, i), &at);
                if (status == 0) EncodeRecordEntry(batch, i, at);
                facts->keySectionsBound += KeySectionBytes(batch.KeyLength(i));
                ++facts->records;
                facts->recordInfosLength += kRecordInfoFixedSize + 4 * batch.FieldCount(i);
            }
            if (status == 0) status = scanned;
            if (status != 0 || batch.Count() == 0) break;
        }
        if (status == 0) status = runs.Finish();
        if (status == 0) NoteUnclosedQualifier(scanner, messageLog);
        return status;
    });
    CloseFileHandle(entries);
    CloseFileHandle(directory);
    return status;
}

// Sort pass: the key runs merged until the grouping pass can merge the rest as it reads them, in "idx2".
int16_t RunSortPass(const BuildPasses& build)
{
    const TempFiles& temp = build.temp;
    const int16_t status =
        MergeRuns(temp.idx2, temp.idx1, temp.idxout, build.keyOrder, build.limits, build.keyStatuses, true);
    DeleteFileAtPath(temp.idxout.c_str(), nullptr, 0);
    return status;
}

// Writes sections 1 to 3 from the record entries in key order: per distinct key an entry of the key map and a
// key group, per record its record information (the entry without its key); and, when record numbers are
// indexed, per record its record-number entry, to the record-number runs.
class SectionWriter {
public:
    // Each section from its place in its file on (see BufferedWriter).
    SectionWriter(const int descriptors[3], const int64_t places[3], BufferedWriter* numberEntries,
                  const SortOrder& keyOrder, int32_t writeBytes)
        : fKeyMap(descriptors[0], writeBytes, kBuildStatusGroupWrite + 2, places[0]),
          fKeyGroups(descriptors[1], writeBytes, kBuildStatusGroupWrite + 1, places[1]),
          fRecordInfos(descriptors[2], writeBytes, kBuildStatusGroupWrite, places[2]),
          fNumberEntries(numberEntries),
          fKeyOrder(keyOrder)
    {
    }
    // The record numbers seen: the smallest, the largest and how many (the number pass's ranges).
    int32_t FirstNumber() const { return fFirstNumber; }
    int32_t LastNumber() const { return fLastNumber; }
    int64_t NumberCount() const { return fNumberCount; }
    int64_t KeyMapLength() const { return fKeyMap.Written(); }
    int64_t KeyGroupsLength() const { return fKeyGroups.Written(); }
    int64_t RecordInfosLength() const { return fRecordInfos.Written(); }
    // The entry of the given sort key (as SortOrder::Key makes it).
    int16_t Add(const uint8_t* entry, const SortKey& sortKey)
    {
        const uint8_t* key = entry + kEntryKeyOffset;
        if (!fInGroup || !fKeyOrder.SameKey(sortKey, entry, fGroupSortKey, fGroupEntry.data())) {
            if (fInGroup) {
                const int16_t status = EndGroup();
                if (status != 0) return status;
            }
            fInGroup = true;
            // The group's first entry up to its key's end stands for the group's key.
            CopyInSteps(fGroupEntry.data(), entry, static_cast<size_t>(kEntryKeyOffset + 1 + key[0]));
            fGroupSortKey = sortKey;
            fGroupStart = fRecordInfos.Written();
            ++fGroupIndex;
        }
        if (fRecordInfos.Written() > INT32_MAX) return kIndexStatusRecordInfoRead;
        const int32_t inGroupOffset = static_cast<int32_t>(fRecordInfos.Written() - fGroupStart);
        const uint8_t* afterKey = key + 1 + key[0];
        const int32_t fields = LittleEndian::GetSigned32(afterKey);
        if (fields < 0 || fields > kMaxRecordFields) return kBuildStatusGroupRead;
        const int32_t infoLength = kRecordInfoFixedSize + 4 * fields;
        // The record information is the entry without its key: its length, then flags, offset, length and
        // number, then what follows the key.
        uint8_t* info = nullptr;
        int16_t status = fRecordInfos.Reserve(infoLength, &info);
        if (status != 0) return status;
        LittleEndian::Put32(info, static_cast<uint32_t>(infoLength));
        std::memcpy(info + 4, entry + 4, 16);
        CopyInSteps(info + 20, afterKey, 8 + 4 * static_cast<size_t>(fields));
        if (fNumberEntries) {
            uint8_t* number = nullptr;
            status = fNumberEntries->Reserve(kNumberEntrySize, &number);
            if (status != 0) return status;
            std::memcpy(number, entry + 16, 4);
            LittleEndian::Put32(number + 4, static_cast<uint32_t>(fGroupIndex));
            LittleEndian::Put32(number + 8, static_cast<uint32_t>(inGroupOffset));
            const int32_t recordNumber = LittleEndian::GetSigned32(number);
            if (fNumberCount == 0 || recordNumber < fFirstNumber) fFirstNumber = recordNumber;
            if (fNumberCount == 0 || recordNumber > fLastNumber) fLastNumber = recordNumber;
            ++fNumberCount;
        }
        return 0;
    }
    // Ends the last group and writes out what is buffered.
    int16_t Finish()
    {
        int16_t status = fInGroup ? EndGroup() : 0;
        if (status == 0) status = fKeyMap.Flush();
        if (status == 0) status = fKeyGroups.Flush();
        if (status == 0) status = fRecordInfos.Flush();
        if (status == 0 && fNumberEntries) status = fNumberEntries->Flush();
        return status;
    }

private:
    // The key group of the open group, and its entry in the key map.
    int16_t EndGroup()
    {
        const uint8_t* groupKey = fGroupEntry.data() + kEntryKeyOffset;
        const int32_t groupLength = kKeyGroupFixedSize + 1 + groupKey[0];
        const int64_t groupAt = fKeyGroups.Written();
        uint8_t* at = nullptr;
        int16_t status = fKeyGroups.Reserve(groupLength, &at);
        if (status != 0) return status;
        LittleEndian::Put32(at, static_cast<uint32_t>(fGroupStart));
        LittleEndian::Put32(at + 4, static_cast<uint32_t>(fRecordInfos.Written() - fGroupStart));
        CopyInSteps(at + 8, groupKey, static_cast<size_t>(groupKey[0]) + 1);
        status = fKeyMap.Reserve(8, &at);
        if (status != 0) return status;
        LittleEndian::Put32(at, static_cast<uint32_t>(groupAt));
        LittleEndian::Put32(at + 4, static_cast<uint32_t>(groupLength));
        return 0;
    }

    BufferedWriter fKeyMap;
    BufferedWriter fKeyGroups;
    BufferedWriter fRecordInfos;
    BufferedWriter* fNumberEntries;  // null without record numbers
    const SortOrder& fKeyOrder;
    int32_t fFirstNumber = 0;
    int32_t fLastNumber = 0;
    int64_t fNumberCount = 0;
    // The start of the group's first entry, through its key (and the slack of CopyInSteps).
    std::array<uint8_t, kEntryKeyOffset + 1 + kMaxRecordKeyLength + kEntrySlack> fGroupEntry{};
    SortKey fGroupSortKey{};
    bool fInGroup = false;
    int64_t fGroupStart = 0;
    int32_t fGroupIndex = -1;
};

// The record numbers the grouping pass wrote record-number entries for: the smallest, the largest, how many.
struct NumberFacts {
    int32_t first = 0;
    int32_t last = 0;
    int64_t count = 0;
};

// Where the grouping pass wrote sections 1 to 3: straight into "ix", each at the place it has when every key is a
// group of its own (the key map after the header, the key groups after the most the key map can take, the record
// informations after the most both can take), where they stay when that is so and from where the key groups and
// record informations move down otherwise; or, when those places would put them past what an index file can
// address, into "km", "kg" and "ri".
struct RecordInfosPlace {
    bool inIndexFile = false;
    int32_t keyGroupsOffset = 0;
    int32_t recordInfosOffset = 0;
};

// Grouping pass: the record entries of the runs of "idx2", merged in key order, into sections 1 and 2 ("km", "kg"),
// section 3 where *place says, and, with record numbers, the record-number entries in key order into "idx4"
// (*numberFacts says which numbers). sectionLengths: the lengths of the three sections.
int16_t RunGroupingPass(const BuildPasses& build, const DataFileFacts& facts, int ix, RecordInfosPlace* place,
                        int32_t sectionLengths[3], NumberFacts* numberFacts)
{
    const TempFiles& temp = build.temp;
    const DataFileIndexBuildLimits& limits = build.limits;
    int km = -1, kg = -1, ri = -1, numberEntries = -1;
    int16_t status = 0;
    if (status == 0 &&
        (OpenReadWrite(temp.km, &km) != 0 || OpenReadWrite(temp.kg, &kg) != 0 || OpenReadWrite(temp.ri, &ri) != 0)) {
        status = kBuildStatusGroupWrite;
    }
    const int64_t infosOffset = int64_t{kDataFileIndexHeaderSize} + facts.keySectionsBound;
    place->inIndexFile = infosOffset + facts.recordInfosLength <= INT32_MAX;
    place->keyGroupsOffset = place->inIndexFile ? static_cast<int32_t>(kDataFileIndexHeaderSize + 8 * facts.records) : 0;
    place->recordInfosOffset = place->inIndexFile ? static_cast<int32_t>(infosOffset) : 0;
    const int descriptors[3] = {place->inIndexFile ? ix : km, place->inIndexFile ? ix : kg,
                                place->inIndexFile ? ix : ri};
    const int64_t places[3] = {place->inIndexFile ? kDataFileIndexHeaderSize : 0, place->keyGroupsOffset,
                               place->recordInfosOffset};
    if (status == 0 && build.numbers && OpenReadWrite(temp.idx4, &numberEntries) != 0) {
        status = kBuildStatusNumberRunWrite;
    }
    if (status == 0) status = WithoutMemoryFailure(build.keyStatuses.noMemory, [&]() -> int16_t {
        BufferedWriter numberWriter(numberEntries, build.numbers ? limits.copyBytes : 64, kBuildStatusNumberRunWrite);
        SectionWriter sections(descriptors, places, build.numbers ? &numberWriter : nullptr, build.keyOrder,
                               limits.copyBytes);
        int16_t status = ForEachSortedEntry(temp.idx2, temp.idx1, build.keyOrder, limits, kBuildStatusGroupRead,
                                            build.keyStatuses.noMemory,
                                            [&](const uint8_t* entry, const SortKey& key) { return sections.Add(entry, key); });
        if (status == 0) status = sections.Finish();
        *numberFacts = {sections.FirstNumber(), sections.LastNumber(), sections.NumberCount()};
        const int64_t lengths[3] = {sections.KeyMapLength(), sections.KeyGroupsLength(), sections.RecordInfosLength()};
        for (int s = 0; s < 3; ++s) {
            if (status == 0 && lengths[s] > INT32_MAX) status = static_cast<int16_t>(1 + 2 * s);
            sectionLengths[s] = static_cast<int32_t>(lengths[s]);
        }
        return status;
    });
    CloseFileHandle(numberEntries);
    CloseFileHandle(km);
    CloseFileHandle(kg);
    CloseFileHandle(ri);
    return status;
}

// The header of the new index: the data file, its date and kind, and the definition without its data-file path
// and passwords, with the text qualifier the scan used; sections 1 to 3 follow the header in order.
void FillIndexHeader(const BuildPasses& build, const DataFileFacts& facts, uint32_t date,
                     const int32_t sectionLengths[3], DataFileIndexHeader* header)
{
    std::memcpy(header->tag, kDataFileIndexTag, sizeof(kDataFileIndexTag));
    CopyPath(header->dataFilePath, build.dataFilePath);
    header->dataFileDate = date;
    header->dataKind = facts.dataKind;
    std::memcpy(static_cast<void*>(&header->definition), build.definition, sizeof(RecordDefinition));
    RecordDefinition& copy = header->definition;
    copy.databasePath[0] = 0;
    std::memset(copy.odbcPassword, 0, sizeof(copy.odbcPassword));
    std::memset(copy.httpPassword, 0, sizeof(copy.httpPassword));
    std::memcpy(copy.textQualifier, facts.qualifier, sizeof(copy.textQualifier));
    if (copy.textQualifier[0] > sizeof(copy.textQualifier) - 1) copy.textQualifier[0] = sizeof(copy.textQualifier) - 1;
    int32_t at = kDataFileIndexHeaderSize;
    for (int s = 0; s < 3; ++s) {
        header->sections[s] = {at, sectionLengths[s]};
        at += sectionLengths[s];
    }
}

// Writes the encoded header at the file's current place: 0, the failure when it was not written whole, or the
// copy's no-memory status when no block holds its bytes.
int16_t WriteIndexHeader(int file, const DataFileIndexHeader& header, int16_t failure)
{
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(kDataFileIndexHeaderSize));
    if (!bytes) return kBuildStatusCopyNoMemory;
    EncodeDataFileIndexHeader(header, reinterpret_cast<uint8_t*>(bytes));
    int32_t count = kDataFileIndexHeaderSize;
    const bool written = WriteFileBytes(file, bytes, &count, nullptr, 0) == 0;
    MemDisposePtr(bytes);
    return written ? 0 : failure;
}

// Moves length bytes of a file from `from` down to `to` (to < from) in chunks: each chunk is read before any
// write can reach it.
int16_t MoveDown(int file, int32_t from, int32_t to, int32_t length, int32_t chunk)
{
    BuildBuffer<uint8_t> buffer;
    try {
        buffer.resize(static_cast<size_t>(std::max(chunk, 4096)));
    } catch (...) {
        return kBuildStatusCopyNoMemory;
    }
    for (int32_t done = 0; done < length;) {
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(buffer.size()), length - done);
        int32_t count = n;
        if (SeekFile(file, 0, from + done, nullptr, 0) != 0 ||
            ReadFileBytes(file, buffer.data(), &count, nullptr, 0) != 0 || count != n) {
            return kBuildStatusCopyRead;
        }
        if (SeekFile(file, 0, to + done, nullptr, 0) != 0 ||
            WriteFileBytes(file, buffer.data(), &count, nullptr, 0) != 0 || count != n) {
            return kBuildStatusCopyWrite;
        }
        done += n;
    }
    return 0;
}

// The header and sections 1 to 3 into "ix" (open), where the grouping pass may have written section 3 already
// (place). *header (the header written) is the caller's to release, also on failure; the record-number pass
// completes it.
int16_t WriteIndexFile(const BuildPasses& build, const DataFileFacts& facts, const int32_t sectionLengths[3],
                       const RecordInfosPlace& place, DataFileIndexHeader** header, int ix)
{
    const int64_t infosAt = int64_t{kDataFileIndexHeaderSize} + sectionLengths[0] + sectionLengths[1];
    if (infosAt + sectionLengths[2] > INT32_MAX) return kIndexStatusRecordInfoRead;
    uint32_t date = 0;
    if (GetFileModificationDate(build.dataFilePath, &date) != 0) return kIndexStatusDateUnreadable;
    *header = reinterpret_cast<DataFileIndexHeader*>(MemNewPtrClear(sizeof(DataFileIndexHeader)));
    if (!*header) return kBuildStatusCopyNoMemory;
    FillIndexHeader(build, facts, date, sectionLengths, *header);
    const TempFiles& temp = build.temp;
    int16_t status = SeekFile(ix, 0, 0, nullptr, 0) != 0 ? kBuildStatusHeaderWrite : 0;
    if (status == 0) status = WriteIndexHeader(ix, **header, kBuildStatusHeaderWrite);
    if (status != 0) return status;
    if (!place.inIndexFile) {
        status = AppendFile(temp.km, ix, build.limits.copyBytes);
        if (status == 0) status = AppendFile(temp.kg, ix, build.limits.copyBytes);
        if (status == 0) status = AppendFile(temp.ri, ix, build.limits.copyBytes);
        return status;
    }
    // Keys shared by records leave the key sections short of their bound: the key groups and the record
    // informations move down to meet the sections before them.
    const int32_t groupsTo = kDataFileIndexHeaderSize + sectionLengths[0];
    if (groupsTo != place.keyGroupsOffset) {
        status = MoveDown(ix, place.keyGroupsOffset, groupsTo, sectionLengths[1], build.limits.copyBytes);
    }
    const int32_t to = static_cast<int32_t>(infosAt);
    if (status == 0 && to != place.recordInfosOffset) {
        status = MoveDown(ix, place.recordInfosOffset, to, sectionLengths[2], build.limits.copyBytes);
        if (status == 0 && SetFileLength(ix, to + sectionLengths[2], nullptr, 0) != 0) status = kBuildStatusCopyWrite;
    }
    return status;
}

// Record-number pass: section 4 (record number's key index and offset, 8 bytes a record) at the end of "ix",
// and the header rewritten with its place. The record numbers run without a gap from the first, so each one has its
// slot: the section is made a range of record numbers at a time, each range filled in memory from one read of the
// record-number entries of "idx4" (in key order) and written out, with no sort.
int16_t RunNumberPass(const BuildPasses& build, const NumberFacts& numberFacts, DataFileIndexHeader* header, int ix)
{
    const TempFiles& temp = build.temp;
    const DataFileIndexBuildLimits& limits = build.limits;
    const int64_t count = numberFacts.count;
    int16_t status = 0;
    if (count != 0 && int64_t{numberFacts.last} - numberFacts.first + 1 != count) status = kBuildStatusNumberRead;
    int numberEntries = -1;
    int32_t numbersLength = 0;
    int32_t end = 0;
    if (status == 0) {
        status = OpenTemporary(temp.idx4, false, &numberEntries) != 0 ? kBuildStatusNumberRead : 0;
        status = GetFileLength(numberEntries, &numbersLength, nullptr, status);
        if (status != 0 || numbersLength != count * kNumberEntrySize) status = kBuildStatusNumberRead;
    }
    if (status == 0 && GetFileLength(ix, &end, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0 && static_cast<int64_t>(end) + count * 8 > INT32_MAX) status = kBuildStatusNumberLength;
    if (status == 0 && SeekFile(ix, 2, 0, nullptr, 0) != 0) status = kBuildStatusNumberWrite;
    if (status == 0) UpdateMergeProgressDialogByKey(kBuildProgressKey, 80, 1, 0, 0, 1);
    if (status == 0) status = WithoutMemoryFailure(build.numberStatuses.noMemory, [&]() -> int16_t {
        // The range's memory is the bound's share for record numbers (DataFileIndexBuildMemoryBound).
        const int64_t rangeSize = std::max<int64_t>(
            1, int64_t{std::max(limits.numberBatchEntries, 1)} * kNumberRangeBytesPerEntry / 8);
        BuildBuffer<uint8_t> range(static_cast<size_t>(std::min(rangeSize, count) * 8));
        for (int64_t low = 0; low < count; low += rangeSize) {
            const int64_t n = std::min(rangeSize, count - low);
            RunReader reader(numberEntries, 0, numbersLength, limits.runReaderBytes, build.numberOrder,
                             kBuildStatusNumberRead);
            for (;;) {
                const uint8_t* entry = nullptr;
                const int16_t status = reader.Next(&entry);
                if (status != 0) return status;
                if (!entry) break;
                const int64_t slot = int64_t{LittleEndian::GetSigned32(entry)} - numberFacts.first - low;
                if (slot >= 0 && slot < n) std::memcpy(range.data() + 8 * slot, entry + 4, 8);
            }
            int32_t bytes = static_cast<int32_t>(8 * n);
            if (WriteFileBytes(ix, range.data(), &bytes, nullptr, 0) != 0 || bytes != 8 * n) {
                return kBuildStatusNumberWrite;
            }
        }
        return 0;
    });
    CloseFileHandle(numberEntries);
    int32_t total = 0;
    if (status == 0 && GetFileLength(ix, &total, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0 && SetFileLength(ix, total, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0) {
        header->sections[3] = {end, total - end};
        status = SeekFile(ix, 0, 0, nullptr, 0) != 0 ? kBuildStatusNumberHeaderWrite
                                                     : WriteIndexHeader(ix, *header, kBuildStatusNumberHeaderWrite);
    }
    return status;
}

// The passes of a build after the temporary files exist and the definition was verified: key pass, sort pass,
// grouping pass, the index file's header and sections, the record-number pass, and the exchange of the new index
// file with the old one. Each pass answers 0 or the status that ends the build.
int16_t RunBuildPasses(RecordDefinition* definition, const char* indexPath, const char* dataFilePath,
                       const TempFiles& temp, bool numbers, uint8_t* messageLog)
{
    const BuildPasses build{
        definition,
        dataFilePath,
        temp,
        numbers,
        GetDataFileIndexBuildLimits(),
        {EntryKind::kRecord, definition->useKeyfieldCase != 0},
        {EntryKind::kNumber, false},
        {kBuildStatusBatchWrite, kBuildStatusFinalWrite, kBuildStatusSortSeek, kBuildStatusSortNoMemory,
         kBuildStatusSortRead, kBuildStatusSortDirectoryRead, kBuildStatusSortWrite, kBuildStatusSortDirectoryWrite},
        {kBuildStatusNumberRunWrite, kBuildStatusNumberRunWrite + 1, kBuildStatusNumberSort, kBuildStatusNumberSort,
         kBuildStatusNumberSortRead, kBuildStatusNumberSortRead, kBuildStatusNumberSortWrite,
         kBuildStatusNumberSortWrite},
    };

    DataFileFacts facts;
    int16_t status = RunKeyPass(build, messageLog, &facts);
    if (status != 0) return status;
    UpdateMergeProgressDialogByKey(kBuildProgressKey, 20, 1, 0, 0, 1);

    status = RunSortPass(build);
    if (status != 0) return status;
    UpdateMergeProgressDialogByKey(kBuildProgressKey, 40, 1, 0, 0, 1);

    int32_t sectionLengths[3] = {};
    NumberFacts numberFacts;
    RecordInfosPlace place;
    DataFileIndexHeader* header = nullptr;
    int ix = -1;
    if (OpenReadWrite(temp.ix, &ix) != 0) status = kBuildStatusHeaderWrite;
    if (status == 0) status = RunGroupingPass(build, facts, ix, &place, sectionLengths, &numberFacts);
    if (status == 0) status = WriteIndexFile(build, facts, sectionLengths, place, &header, ix);
    if (status == 0) {
        UpdateMergeProgressDialogByKey(kBuildProgressKey, 60, 1, 0, 0, 1);
        if (numbers) status = RunNumberPass(build, numberFacts, header, ix);
    }
    if (header) MemDisposePtr(reinterpret_cast<Ptr>(header));
    CloseFileHandle(ix);
    if (status != 0) return status;

    UpdateMergeProgressDialogByKey(kBuildProgressKey, 100, 1, 0, 0, 1);
    if (ExchangeFiles(temp.ix.c_str(), indexPath, 0) != 0) return kBuildStatusExchange;
    return 0;
}

}  // namespace

int16_t CreateBlankIndexFile(const char* indexPath, const char* dataFilePath, int16_t status)
{
    if (status != 0) return status;
    status = DeleteFileAtPath(indexPath, nullptr, 0);
    if (status != 0) return status;
    status = CreateEmptyFile(indexPath, kIndexFileType, kIndexCreator, nullptr, 0);
    if (status != 0) return status;
    if (!dataFilePath) return 0;
    DataFileIndexHeader* header = reinterpret_cast<DataFileIndexHeader*>(MemNewPtrClear(sizeof(DataFileIndexHeader)));
    if (!header) return kIndexStatusNoMemory;
    CopyPath(header->dataFilePath, dataFilePath);
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(kDataFileIndexHeaderSize));
    if (!bytes) {
        MemDisposePtr(reinterpret_cast<Ptr>(header));
        return kIndexStatusNoMemory;
    }
    EncodeDataFileIndexHeader(*header, reinterpret_cast<uint8_t*>(bytes));
    MemDisposePtr(reinterpret_cast<Ptr>(header));
    int file = -1;
    int32_t count = kDataFileIndexHeaderSize;
    status = OpenFileAtPath(indexPath, 0, &file, nullptr, 0);
    status = WriteFileBytes(file, bytes, &count, nullptr, status);
    CloseFileHandle(file);
    MemDisposePtr(bytes);
    return status;
}

int16_t BuildDataFileIndex(RecordDefinition* definition, const char* indexPath, bool noPrompt, bool ask, bool recheck,
                           AcquireResult* resultCode, uint8_t* messageLog, int16_t status)
{
    if (status != 0) return status;
    AcquireResult localResult = AcquireResult::kReady;
    if (!resultCode) resultCode = &localResult;
    *resultCode = AcquireResult::kReady;
    if (!definition || !indexPath) return kBuildStatusPathFailed;
    // Only index files of the index-files folder are rewritten: any other path may name a file of the user's.
    if (!IsInIndexFilesFolder(indexPath)) {
        *resultCode = AcquireResult::kNoIndexFile;
        return 0;
    }

    // Find the data file through the index file's header, read into the shared header buffer.
    status = InitDataSourceEngine(0);
    if (status != 0) return status;
    uint8_t* headerBuffer = reinterpret_cast<uint8_t*>(GetDataSourceEngineState().indexHeaderBuffer);
    char dataFilePath[kDataFileIndexPathSize] = {};
    bool fromHeader = true;
    {
        int file = -1;
        if (OpenFileAtPath(indexPath, 1, &file, nullptr, 0) != 0) {
            *resultCode = AcquireResult::kNoIndexFile;
        } else {
            int32_t count = kDataFileIndexHeaderSize;
            const int16_t read = ReadFileBytes(file, headerBuffer, &count, nullptr, 0);
            CloseFileHandle(file);
            uint32_t date = 0;
            if (read != 0 || count != kDataFileIndexHeaderSize) {
                *resultCode = AcquireResult::kNoDataFile;
            } else {
                std::memcpy(dataFilePath, headerBuffer + 256, kDataFileIndexPathSize - 1);
                if (GetFileModificationDate(dataFilePath, &date) != 0) *resultCode = AcquireResult::kNoDataFile;
            }
        }
    }
    if (*resultCode != AcquireResult::kReady) {
        const DataFileIndexBuildHooks& hooks = GetDataFileIndexBuildHooks();
        if (noPrompt || !hooks.chooseDataFile) return 0;
        AcquireResult chosen = AcquireResult::kReady;
        if (hooks.chooseDataFile(definition, indexPath, dataFilePath, &chosen) != 0) {
            *resultCode = chosen != AcquireResult::kReady ? chosen : *resultCode;
            return 0;
        }
        dataFilePath[kDataFileIndexPathSize - 1] = 0;
        if (CreateBlankIndexFile(indexPath, nullptr, 0) != 0) return kBuildStatusRecreateIndex;
        *resultCode = AcquireResult::kReady;
        fromHeader = false;
    }
    if (fromHeader && recheck && GetDataFileIndexBuildHooks().checkDataFileEncoding) {
        const AcquireResult declined = GetDataFileIndexBuildHooks().checkDataFileEncoding(definition, dataFilePath);
        if (declined != AcquireResult::kReady) {
            *resultCode = declined;
            return 0;
        }
    }

    // Offsets in an index file are 32-bit numbers: a larger data file is refused before anything is made.
    {
        struct stat info {};
        if (GetFileSystem().Stat(dataFilePath, &info) == 0 && info.st_size > kMaxDataFileSize) {
            return kBuildStatusDataFileTooLarge;
        }
    }

    // The temporary files, beside the index file, under names of this build's own (see the header): builds that
    // run at the same time in one folder never share a file, and an interrupted build deletes its own.
    const bool numbers = GetMergePrefs().buildRecordNumberSection != 0;
    char folder[kDataFileIndexPathSize] = {};
    GetFolderPathOfFile(indexPath, folder, kDataFileIndexPathSize);
    if (std::strlen(folder) + 48 >= static_cast<size_t>(kDataFileIndexPathSize)) return kBuildStatusPathFailed;
    DeleteOrphanedBuildFiles(folder);
    UnfinishedFilesGuard interrupted;
    std::string lockPath;
    const int lock = OpenNotedUniqueFile(folder, kBuildFilePrefix, ".tmp", lockPath);
    if (lock < 0) return kBuildStatusTempCreate;
    flock(lock, LOCK_EX | LOCK_NB);  // made just now: nobody else holds it
    TempFiles temp;
    const std::string stem = lockPath.substr(0, lockPath.size() - 4);
    const std::pair<std::string*, const char*> parts[] = {
        {&temp.ix, "ix"}, {&temp.idx1, "idx1"}, {&temp.idx2, "idx2"}, {&temp.idxout, "idxout"},
        {&temp.km, "km"}, {&temp.kg, "kg"},     {&temp.ri, "ri"},     {&temp.idx4, "idx4"}};
    for (const auto& [path, part] : parts) {
        const bool numberFile = path == &temp.idx4;
        if (status == 0 && (numbers || !numberFile)) status = MakeTempFile(stem, part, path);
    }

    if (status == 0) {
        UpdateMergeProgressDialogByKey(kBuildProgressKey, 0, 1, 0, 0, 1);
        bool proceed = true;
        AcquireResult verifyResult = AcquireResult::kReady;
        status = VerifyDefinitionAgainstDataFile(definition, dataFilePath, ask, &proceed, &verifyResult, messageLog, 0);
        if (status == 0 && verifyResult != AcquireResult::kReady) *resultCode = verifyResult;
        // A block that a pass could not have, wherever it was asked for, ends the build with its no-memory status.
        if (status == 0 && proceed) {
            status = WithoutMemoryFailure(kBuildStatusSortNoMemory, [&] {
                return RunBuildPasses(definition, indexPath, dataFilePath, temp, numbers, messageLog);
            });
        }
    }

    // The lock file goes last, and only when every other file went: files left behind by a deletion that failed
    // keep their lock file, through which a later build finds and deletes them.
    if (temp.DeleteAll()) DeleteFileAtPath(lockPath.c_str(), nullptr, 0);
    GetFileSystem().Close(lock);
    // The finished bar stays in view a moment before the dialog closes; without a dialog there is nothing to see.
    if (GetOpenProgressDialog()) DelayTicks(8, nullptr);
    UpdateMergeProgressDialogByKey(kBuildProgressKey, kProgressClose, 1, 0, 0, 1);
    return status;
}
