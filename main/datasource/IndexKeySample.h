// The search of a loaded index's key map, and the in-memory sample of the key map that serves its first steps.
//
// A lookup by key is a binary search over the key map: every step reads one key-map entry and one key group
// of the mapped index, two pages that are rarely the ones the step before touched. The sample holds the keys
// of the first levels of that very search (the key at the middle of the map, then the keys at the middles of
// both halves, and so on), folded as the comparison folds them, in memory: a search runs those levels without
// touching the mapped index and finishes in the few neighbouring keys left, which lie in one or two pages of
// each section. Since the sample answers exactly the comparisons the plain search would make at the same
// steps, a search with the sample finds what the plain search finds, on any index.
//
// Each node also holds where its key's group and the group's record informations lie. A search that leaves the
// sample between two of its keys reads the parts of the key map, the key groups and the record informations that
// lie between theirs all at once (a byte of each cache line, a few dozen lines at most), before its last levels
// and the record information of the group found read them one after the other: each of those reads would
// otherwise wait for the memory (and the page-table walk) of the one before.
//
// The sample is built at the first search of a loaded index, holds at most one key in 8 and at most
// kIndexKeySampleBytesPerKey bytes per key of the index (about 1.3 MB for a million keys of 8 bytes, never more
// than kIndexKeySampleMostBytes), and is freed with the index. An index too small for one
// level, or one whose sampled keys cannot be read (a damaged index: the plain search reports what it finds
// there), or a sample that finds no memory, leaves the searches plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "main/datasource/DataFileIndex.h"

constexpr size_t kIndexKeySampleMostBytes = 16u << 20;
constexpr size_t kIndexKeySampleBytesPerKey = 4;

struct IndexKeySamplePlace {
    uint32_t groupOffset;
    uint32_t infoOffset;
};

struct IndexKeySample {
    bool useCase = false;  // the folding of the held keys: the key case setting they were built for
    int32_t levels = 0;    // the levels of the search the sample answers; 0 when searches stay plain
    // Node i of the search (the root 0, the children of node i at 2i + 1 and 2i + 2) holds its key cut at its
    // first zero byte and folded: the first 8 bytes in prefixes[i] (the first byte highest, zeros after a
    // shorter key), so that most steps compare one number, and the bytes after them as bytes
    // [restEnds[i - 1] (0 for the root), restEnds[i]) of rests.
    std::vector<uint64_t> prefixes;
    std::vector<uint32_t> restEnds;
    std::vector<uint8_t> rests;
    // Where node i's key group lies in section 2 and where the group's record informations begin in section 3.
    std::vector<IndexKeySamplePlace> places;
};

// Where a search of the key map stops.
struct IndexKeyMatch {
    bool found = false;
    int32_t keyIndex = -1;   // the group found
    int32_t infoOffset = 0;  // where its record informations lie in section 3
    int32_t infoLength = 0;
};

enum class IndexKeySearch { kWithSample, kPlain };

// Finds the group whose key equals the search text (length-prefixed) in the index's key order, comparing as
// CompareIndexKeys does. kWithSample builds the index's sample at its first use (or again when the key case
// setting changed since). 0, with match->found false when no group has the key; a section's status when the
// index is damaged.
int16_t FindIndexKeyGroup(const LoadedDataFileIndex* index, const uint8_t* searchText, bool useCase,
                          IndexKeySearch search, IndexKeyMatch* match);

// The levels a sample holds for an index of that many keys before its byte bound is counted.
int32_t IndexKeySampleLevels(int32_t keyCount);
// The bytes a sample holds in memory.
size_t IndexKeySampleBytes(const IndexKeySample* sample);
void FreeIndexKeySample(IndexKeySample** sample);
