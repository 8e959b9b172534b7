#include "main/datasource/IndexKeySample.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// A key as the comparison sees it: its bytes up to its end or its first zero byte, a to z folded into A to Z
// unless case counts. Answers the length written to out (at most 255 bytes).
int32_t FoldKey(const uint8_t* key, bool useCase, uint8_t* out)
{
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(key + 1, 0, key[0]));
    const int32_t length = end ? static_cast<int32_t>(end - (key + 1)) : key[0];
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = key[1 + i];
        out[i] = (!useCase && c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
    }
    return length;
}

// CompareIndexKeys of two folded keys.
int CompareFolded(const uint8_t* a, int32_t lengthA, const uint8_t* b, int32_t lengthB)
{
    const int order = std::memcmp(a, b, static_cast<size_t>(std::min(lengthA, lengthB)));
    if (order != 0) return order;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// The byte bound of the sample of an index of that many keys.
size_t SampleByteBound(int32_t keyCount)
{
    return std::min(static_cast<size_t>(std::max(keyCount, 0)), kIndexKeySampleMostBytes);
}

// Fills the sample with the keys of the search's first levels, level by level, until the levels of the count
// are held or the next level would pass the byte bound. False when a sampled key cannot be read.
bool FillSample(const LoadedDataFileIndex* index, bool useCase, IndexKeySample* sample)
{
    const int32_t count = CountIndexKeys(index);
    const int32_t most = IndexKeySampleLevels(count);
    const size_t bound = SampleByteBound(count);
    const size_t nodes = (size_t{1} << most) - 1;
    // The part of the key map each node of the level being filled searches: [low, high).
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, count}};
    std::vector<std::pair<int32_t, int32_t>> next;
    sample->keyEnds.reserve(nodes);
    uint8_t key[kMaxRecordKeyLength + 1];
    uint8_t folded[kPStringBufferSize];
    for (int32_t level = 0; level < most; ++level) {
        const size_t keysBefore = sample->keys.size();
        next.clear();
        for (const auto& [low, high] : ranges) {
            if (low < high) {
                const int32_t middle = low + (high - low) / 2;
                if (GetIndexKeyGroup(index, middle, key, nullptr, nullptr) != 0) return false;
                const int32_t length = FoldKey(key, useCase, folded);
                sample->keys.insert(sample->keys.end(), folded, folded + length);
                next.emplace_back(low, middle);
                next.emplace_back(middle + 1, high);
            } else {
                // The search has stopped before this node: it is never read.
                next.emplace_back(low, low);
                next.emplace_back(low, low);
            }
            sample->keyEnds.push_back(static_cast<uint32_t>(sample->keys.size()));
        }
        if (sample->keys.size() + sample->keyEnds.size() * sizeof(uint32_t) > bound) {
            // This level passes the bound: the sample keeps the levels before it.
            sample->keys.resize(keysBefore);
            sample->keyEnds.resize(sample->keyEnds.size() - ranges.size());
            break;
        }
        sample->levels = level + 1;
        ranges.swap(next);
    }
    sample->keys.shrink_to_fit();
    sample->keyEnds.shrink_to_fit();
    return true;
}

// A sample that leaves the searches plain: it is kept, so that they do not try to build it again.
void ClearSample(IndexKeySample* sample)
{
    sample->levels = 0;
    std::vector<uint32_t>().swap(sample->keyEnds);
    std::vector<uint8_t>().swap(sample->keys);
}

// The index's sample for the key case setting, built (or built again) when needed; null when searches stay
// plain.
const IndexKeySample* SampleFor(const LoadedDataFileIndex* index, bool useCase)
{
    IndexKeySample*& sample = index->keySample;
    if (sample && sample->useCase != useCase) FreeIndexKeySample(&sample);
    if (!sample) {
        sample = new (std::nothrow) IndexKeySample;
        if (!sample) return nullptr;
        sample->useCase = useCase;
        try {
            if (!FillSample(index, useCase, sample)) ClearSample(sample);
        } catch (const std::bad_alloc&) {
            ClearSample(sample);
        }
    }
    return sample->levels > 0 ? sample : nullptr;
}

}  // namespace

int32_t IndexKeySampleLevels(int32_t keyCount)
{
    // Full levels of at most one key in 8.
    int32_t levels = 0;
    while (levels < 30 && ((int64_t{1} << (levels + 1)) - 1) * 8 <= keyCount) ++levels;
    return levels;
}

size_t IndexKeySampleBytes(const IndexKeySample* sample)
{
    return sample ? sample->keys.capacity() + sample->keyEnds.capacity() * sizeof(uint32_t) : 0;
}

void FreeIndexKeySample(IndexKeySample** sample)
{
    if (!sample) return;
    delete *sample;
    *sample = nullptr;
}

int16_t FindIndexKeyGroup(const LoadedDataFileIndex* index, const uint8_t* searchText, bool useCase,
                          IndexKeySearch search, IndexKeyMatch* match)
{
    *match = IndexKeyMatch{};
    int32_t low = 0;
    int32_t high = CountIndexKeys(index);
    if (low == high) return 0;
    const IndexKeySample* sample = search == IndexKeySearch::kWithSample ? SampleFor(index, useCase) : nullptr;
    if (sample) {
        // The first levels from memory: the same steps as below, against the same keys.
        uint8_t folded[kPStringBufferSize];
        const int32_t length = FoldKey(searchText, useCase, folded);
        const uint32_t* ends = sample->keyEnds.data();
        const uint8_t* keys = sample->keys.data();
        size_t node = 0;
        for (int32_t level = 0; low != high && level < sample->levels; ++level) {
            const int32_t middle = low + (high - low) / 2;
            const uint32_t from = node == 0 ? 0 : ends[node - 1];
            const int order = CompareFolded(folded, length, keys + from, static_cast<int32_t>(ends[node] - from));
            if (order < 0) {
                high = middle;
                node = 2 * node + 1;
            } else if (order > 0) {
                low = middle + 1;
                node = 2 * node + 2;
            } else {
                const int16_t status =
                    GetIndexKeyGroup(index, middle, nullptr, &match->infoOffset, &match->infoLength);
                if (status != 0) return status;
                match->found = true;
                match->keyIndex = middle;
                return 0;
            }
        }
    }
    uint8_t groupKey[kMaxRecordKeyLength + 1];
    while (low != high) {
        const int32_t middle = low + (high - low) / 2;
        int32_t start = 0;
        int32_t length = 0;
        const int16_t status = GetIndexKeyGroup(index, middle, groupKey, &start, &length);
        if (status != 0) return status;
        const int order = CompareIndexKeys(searchText, groupKey, useCase);
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            match->found = true;
            match->keyIndex = middle;
            match->infoOffset = start;
            match->infoLength = length;
            return 0;
        }
    }
    return 0;
}
