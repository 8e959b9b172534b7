#include "main/datasource/DataFileIndexBuild_Sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"

namespace indexbuild {

namespace {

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

}  // namespace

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

}  // namespace indexbuild
