// Private to the index build's sources: the external merge sort of the build's entries. A batch of entries is
// sorted by a radix sort of the first sixteen bytes of their keys as compared (RunCollector, SortInBatch) and
// written as a run; the runs are merged through a tree of losers (RunMerger), by passes (MergeRuns) until no more
// are left than one merge takes at once, and the last merge hands its entries over in order (ForEachSortedEntry).
// The classes are defined here, whole, so that the passes' loops have them built in.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuildSupport.h"
#include "main/datasource/DataFileIndexBuild_TempFiles.h"

namespace indexbuild {

// The two kinds of entries the external sort handles.
enum class EntryKind { kRecord, kNumber };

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

// Sorts the n sort keys of a batch by their numbers, ties by where their entries start in the batch (their offset,
// which the batch's entries hold in place of their record offsets); spare has room for n.
void SortInBatch(SortKey* keys, SortKey* spare, size_t n);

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
                  bool lastPassLeft);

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

}  // namespace indexbuild
