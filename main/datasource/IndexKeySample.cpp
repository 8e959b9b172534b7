#include "main/datasource/IndexKeySample.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int32_t kPrefixBytes = 8;

// A key as the comparison sees it: its bytes up to its end or its first zero byte, a to z folded into A to Z
// unless case counts. Answers the length written to out (at most 255 bytes).
int32_t FoldKey(const uint8_t* key, bool useCase, uint8_t* out)
{
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(key + 1, 0, key[0]));
    const int32_t length = end ? static_cast<int32_t>(end - (key + 1)) : key[0];
    for (int32_t i = 0; i < length; ++i) out[i] = FoldIndexKeyByte(key[1 + i], useCase);
    return length;
}

// The first 8 bytes of a folded key as a number that orders as the bytes do; a shorter key is padded with
// zeros, which no folded key holds, so it orders before every longer key it begins.
uint64_t PrefixOf(const uint8_t* folded, int32_t length)
{
    uint64_t prefix = 0;
    for (int32_t i = 0; i < kPrefixBytes; ++i) prefix = (prefix << 8) | (i < length ? folded[i] : 0u);
    return prefix;
}

// CompareIndexKeys of two folded keys.
int CompareFolded(const uint8_t* a, int32_t lengthA, const uint8_t* b, int32_t lengthB)
{
    const int32_t common = std::min(lengthA, lengthB);
    // An empty key's bytes may be no pointer at all, which memcmp must not be given even for no bytes.
    const int order = common > 0 ? std::memcmp(a, b, static_cast<size_t>(common)) : 0;
    if (order != 0) return order;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// CompareIndexKeys of a folded key and a key as stored (length-prefixed), folding the stored key as it goes.
int CompareFoldedToKey(const uint8_t* folded, int32_t length, const uint8_t* key, bool useCase)
{
    const int32_t stored = key[0];
    int32_t i = 0;
    for (; i < stored && key[1 + i] != 0; ++i) {
        if (i == length) return -1;
        const uint8_t c = FoldIndexKeyByte(key[1 + i], useCase);
        if (folded[i] != c) return folded[i] < c ? -1 : 1;
    }
    return i == length ? 0 : 1;
}

// The byte bound of the sample of an index of that many keys.
size_t SampleByteBound(int32_t keyCount)
{
    return std::min(static_cast<size_t>(std::max(keyCount, 0)), kIndexKeySampleMostBytes);
}

size_t HeldBytes(const IndexKeySample& sample)
{
    return sample.prefixes.size() * sizeof(uint64_t) + sample.restEnds.size() * sizeof(uint32_t) + sample.rests.size();
}

// Fills the sample with the keys of the search's first levels, level by level, until the levels of the count
// are held or the next level would pass the byte bound. False when a sampled key cannot be read.
bool FillSample(const LoadedDataFileIndex* index, bool useCase, IndexKeySample* sample)
{
    const int32_t count = CountIndexKeys(index);
    const int32_t most = IndexKeySampleLevels(count);
    const size_t bound = SampleByteBound(count);
    // Room for the levels of the count, or for as many nodes as the bound holds when that is fewer.
    const size_t nodes = std::min((size_t{1} << most) - 1, bound / (sizeof(uint64_t) + sizeof(uint32_t)));
    // The part of the key map each node of the level being filled searches: [low, high).
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, count}};
    std::vector<std::pair<int32_t, int32_t>> next;
    sample->prefixes.reserve(nodes);
    sample->restEnds.reserve(nodes);
    uint8_t folded[kPStringBufferSize];
    for (int32_t level = 0; level < most; ++level) {
        const size_t restsBefore = sample->rests.size();
        next.clear();
        for (const auto& [low, high] : ranges) {
            int32_t length = 0;
            if (low < high) {
                const int32_t middle = low + (high - low) / 2;
                const uint8_t* key = nullptr;
                if (PeekIndexKeyGroup(index, middle, &key, nullptr, nullptr) != 0) return false;
                length = FoldKey(key, useCase, folded);
                next.emplace_back(low, middle);
                next.emplace_back(middle + 1, high);
            } else {
                // The search has stopped before this node: it is never read.
                next.emplace_back(low, low);
                next.emplace_back(low, low);
            }
            sample->prefixes.push_back(PrefixOf(folded, length));
            if (length > kPrefixBytes) {
                sample->rests.insert(sample->rests.end(), folded + kPrefixBytes, folded + length);
            }
            sample->restEnds.push_back(static_cast<uint32_t>(sample->rests.size()));
        }
        if (HeldBytes(*sample) > bound) {
            // This level passes the bound: the sample keeps the levels before it.
            sample->rests.resize(restsBefore);
            sample->prefixes.resize(sample->prefixes.size() - ranges.size());
            sample->restEnds.resize(sample->restEnds.size() - ranges.size());
            break;
        }
        sample->levels = level + 1;
        ranges.swap(next);
    }
    sample->prefixes.shrink_to_fit();
    sample->restEnds.shrink_to_fit();
    sample->rests.shrink_to_fit();
    return true;
}

// A sample that leaves the searches plain: it is kept, so that they do not try to build it again.
void ClearSample(IndexKeySample* sample)
{
    sample->levels = 0;
    std::vector<uint64_t>().swap(sample->prefixes);
    std::vector<uint32_t>().swap(sample->restEnds);
    std::vector<uint8_t>().swap(sample->rests);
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
    if (!sample) return 0;
    return sample->prefixes.capacity() * sizeof(uint64_t) + sample->restEnds.capacity() * sizeof(uint32_t) +
           sample->rests.capacity();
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
    uint8_t folded[kPStringBufferSize];
    const int32_t length = FoldKey(searchText, useCase, folded);
    const IndexKeySample* sample = search == IndexKeySearch::kWithSample ? SampleFor(index, useCase) : nullptr;
    if (sample) {
        // The first levels from memory: the same steps as below, against the same keys.
        const uint64_t prefix = PrefixOf(folded, length);
        const uint8_t* rest = folded + kPrefixBytes;
        const int32_t restLength = std::max(length - kPrefixBytes, 0);
        const uint64_t* prefixes = sample->prefixes.data();
        const uint32_t* ends = sample->restEnds.data();
        const uint8_t* rests = sample->rests.data();
        size_t node = 0;
        for (int32_t level = 0; low != high && level < sample->levels; ++level) {
            const int32_t middle = low + (high - low) / 2;
            int order = prefix < prefixes[node] ? -1 : (prefix > prefixes[node] ? 1 : 0);
            if (order == 0) {
                // Equal prefixes: both keys are one key of at most 8 bytes, or both go on past them.
                const uint32_t from = node == 0 ? 0 : ends[node - 1];
                order = CompareFolded(rest, restLength, rests + from, static_cast<int32_t>(ends[node] - from));
            }
            if (order < 0) {
                high = middle;
                node = 2 * node + 1;
            } else if (order > 0) {
                low = middle + 1;
                node = 2 * node + 2;
            } else {
                const uint8_t* key = nullptr;
                const int16_t status = PeekIndexKeyGroup(index, middle, &key, &match->infoOffset, &match->infoLength);
                if (status != 0) return status;
                match->found = true;
                match->keyIndex = middle;
                return 0;
            }
        }
    }
    // The plain search, or its last levels: neighbouring keys of the mapped index.
    while (low != high) {
        const int32_t middle = low + (high - low) / 2;
        const uint8_t* key = nullptr;
        int32_t start = 0;
        int32_t groupLength = 0;
        const int16_t status = PeekIndexKeyGroup(index, middle, &key, &start, &groupLength);
        if (status != 0) return status;
        const int order = CompareFoldedToKey(folded, length, key, useCase);
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            match->found = true;
            match->keyIndex = middle;
            match->infoOffset = start;
            match->infoLength = groupLength;
            return 0;
        }
    }
    return 0;
}
