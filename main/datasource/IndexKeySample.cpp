#include "main/datasource/IndexKeySample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int32_t kPrefixBytes = 8;

// A key as the comparison sees it: its bytes up to its end or its first zero byte, a to z folded into A to Z
// unless case counts. Answers the length written to out (at most 255 bytes).
int32_t FoldKey(const uint8_t* key, bool useCase, uint8_t* out)
{
    const int32_t stored = key[0];
    int32_t length = 0;
    for (; length < stored && key[1 + length] != 0; ++length) out[length] = FoldIndexKeyByte(key[1 + length], useCase);
    return length;
}

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t LoadBytes(const uint8_t* at)
{
    uint64_t bytes = 0;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// The first 8 bytes of a folded key (in a buffer of at least 8 bytes, whose bytes past the key are cleared) as
// a number that orders as the bytes do; a shorter key is padded with zeros, which no folded key holds, so it
// orders before every longer key it begins.
uint64_t PrefixOf(uint8_t* folded, int32_t length)
{
    if (length < kPrefixBytes) std::memset(folded + length, 0, static_cast<size_t>(kPrefixBytes - length));
    return __builtin_bswap64(LoadBytes(folded));
}

// PrefixOf(FoldKey(key)) of a stored key (length-prefixed) whose first 8 bytes after its length byte may be
// read, 8 bytes at a time: the bytes from its end or its first zero byte on are cleared, a to z folded unless
// case counts. *cut is the folded key's length when it is 8 bytes or less, else 8 or more.
[[gnu::always_inline]] inline uint64_t PrefixOfStoredKey(const uint8_t* key, bool useCase, int32_t* cut)
{
    uint64_t bytes = LoadBytes(key + 1);  // the first byte of the key lowest
    // The first zero byte: the lowest byte whose high bit survives (later ones may be marked wrongly).
    const uint64_t zeros = (bytes - kEveryByte) & ~bytes & kHighBits;
    int32_t length = key[0];
    if (zeros != 0) length = std::min(length, __builtin_ctzll(zeros) / 8);
    if (length < kPrefixBytes) bytes &= (uint64_t{1} << (8 * length)) - 1;
    if (!useCase) {
        // A byte of a to z (and under 0x80) loses 0x20; no byte carries into the next.
        const uint64_t low = bytes & ~kHighBits;
        const uint64_t fromA = low + kEveryByte * (0x80 - 'a');
        const uint64_t pastZ = low + kEveryByte * (0x80 - 'z' - 1);
        const uint64_t lower = fromA & ~pastZ & ~bytes & kHighBits;
        bytes -= lower >> 2;
    }
    *cut = length;
    return __builtin_bswap64(bytes);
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

// CompareIndexKeys of a folded key and the bytes of a key as stored, folding them as it goes.
int CompareFoldedToStored(const uint8_t* folded, int32_t length, const uint8_t* bytes, int32_t stored, bool useCase)
{
    int32_t i = 0;
    for (; i < stored && bytes[i] != 0; ++i) {
        if (i == length) return -1;
        const uint8_t c = FoldIndexKeyByte(bytes[i], useCase);
        if (folded[i] != c) return folded[i] < c ? -1 : 1;
    }
    return i == length ? 0 : 1;
}

// The same for a folded key given as its prefix (PrefixOf) and the folded bytes after its first 8.
int CompareFoldedToStored(uint64_t prefix, const uint8_t* rest, int32_t length, const uint8_t* bytes, int32_t stored,
                          bool useCase)
{
    uint8_t folded[kPStringBufferSize];
    const uint64_t first = __builtin_bswap64(prefix);
    std::memcpy(folded, &first, sizeof first);
    if (length > kPrefixBytes) std::memcpy(folded + kPrefixBytes, rest, static_cast<size_t>(length - kPrefixBytes));
    return CompareFoldedToStored(folded, length, bytes, stored, useCase);
}

// The middle of a part [low, high) of the key map, as low + (high - low) / 2.
int32_t Middle(int32_t low, int32_t high)
{
    return low + static_cast<int32_t>(static_cast<uint32_t>(high - low) >> 1);
}

// The byte bound of the sample of an index of that many keys.
size_t SampleByteBound(int32_t keyCount)
{
    return std::min(static_cast<size_t>(std::max(keyCount, 0)) * kIndexKeySampleBytesPerKey, kIndexKeySampleMostBytes);
}

// What a node holds besides the bytes of its key after the first 8.
constexpr size_t kNodeBytes = sizeof(uint64_t) + sizeof(uint32_t) + sizeof(IndexKeySamplePlace);

size_t HeldBytes(const IndexKeySample& sample)
{
    return sample.prefixes.size() * kNodeBytes + sample.rests.size();
}

// Fills the sample with the keys of the search's first levels, level by level, until the levels of the count
// are held or the next level would pass the byte bound. False when a sampled key cannot be read.
bool FillSample(const LoadedDataFileIndex* index, bool useCase, IndexKeySample* sample)
{
    const int32_t count = CountIndexKeys(index);
    const int32_t most = IndexKeySampleLevels(count);
    const size_t bound = SampleByteBound(count);
    // Room for the levels of the count, or for as many nodes as the bound holds when that is fewer.
    const size_t nodes = std::min((size_t{1} << most) - 1, bound / kNodeBytes);
    // The part of the key map each node of the level being filled searches: [low, high).
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, count}};
    std::vector<std::pair<int32_t, int32_t>> next;
    sample->prefixes.reserve(nodes);
    sample->restEnds.reserve(nodes);
    sample->places.reserve(nodes);
    uint8_t folded[kPStringBufferSize];
    const DataFileSectionReader& groups = index->sections[1];
    for (int32_t level = 0; level < most; ++level) {
        const size_t restsBefore = sample->rests.size();
        next.clear();
        for (const auto& [low, high] : ranges) {
            int32_t length = 0;
            uint64_t prefix = 0;
            IndexKeySamplePlace place{0, 0};
            if (low < high) {
                const int32_t middle = Middle(low, high);
                const uint8_t* key = nullptr;
                int32_t infoOffset = 0;
                if (PeekIndexKeyGroup(index, middle, &key, &infoOffset, nullptr) != 0) return false;
                place.groupOffset = static_cast<uint32_t>(key - kKeyGroupFixedSize - groups.bytes);
                place.infoOffset = static_cast<uint32_t>(infoOffset);
                // A key whose first 8 bytes can be read is folded whole only when it is longer.
                if (key + 1 + kPrefixBytes <= groups.bytes + groups.end) {
                    prefix = PrefixOfStoredKey(key, useCase, &length);
                    if (length > kPrefixBytes) length = FoldKey(key, useCase, folded);
                } else {
                    length = FoldKey(key, useCase, folded);
                    prefix = PrefixOf(folded, length);
                }
                next.emplace_back(low, middle);
                next.emplace_back(middle + 1, high);
            } else {
                // The search has stopped before this node: it is never read.
                next.emplace_back(low, low);
                next.emplace_back(low, low);
            }
            sample->prefixes.push_back(prefix);
            sample->places.push_back(place);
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
            sample->places.resize(sample->places.size() - ranges.size());
            break;
        }
        sample->levels = level + 1;
        ranges.swap(next);
    }
    sample->prefixes.shrink_to_fit();
    sample->restEnds.shrink_to_fit();
    sample->rests.shrink_to_fit();
    sample->places.shrink_to_fit();
    return true;
}

// Reads a byte of every cache line of the parts of the mapped sections that the last levels of a search over
// key-map entries [low, high) read, and of the record informations of their groups, all at once: read one after
// the other by those levels, each would wait for the one before. In an index as it is built, the groups and
// record informations of those keys lie between those of the keys before and past the part (nodes of the
// sample, SIZE_MAX for none). Only the memory is read ahead: the levels read through their checks as before, and
// a part that is too long or out of order is left to them.
void ReadSearchedPart(const LoadedDataFileIndex* index, const IndexKeySamplePlace* places, size_t before,
                      size_t past, int32_t low, int32_t high)
{
    constexpr int64_t kLine = 64;
    constexpr int64_t kMostLines = 32;
    const auto read = [](const uint8_t* bytes, int64_t from, int64_t to, int64_t length) {
        from = std::max<int64_t>(from, 0);
        to = std::min(to, length);
        if (to <= from || to - from > kMostLines * kLine) return;
        // The reads wait for nothing and nothing waits for them but the levels that follow.
        const volatile uint8_t* at = bytes;
        (void)at[from];
        for (int64_t line = (from & ~(kLine - 1)) + kLine; line < to; line += kLine) (void)at[line];
    };
    const DataFileSectionReader& map = index->sections[0];
    read(map.bytes, int64_t{low} * kKeyMapEntrySize, int64_t{high} * kKeyMapEntrySize, map.length);
    const DataFileSectionReader& groups = index->sections[1];
    read(groups.bytes, before == SIZE_MAX ? 0 : places[before].groupOffset,
         past == SIZE_MAX ? groups.length : places[past].groupOffset, groups.length);
    const DataFileSectionReader& infos = index->sections[2];
    read(infos.bytes, before == SIZE_MAX ? 0 : places[before].infoOffset,
         past == SIZE_MAX ? infos.length : places[past].infoOffset, infos.length);
}

// A sample that leaves the searches plain: it is kept, so that they do not try to build it again.
void ClearSample(IndexKeySample* sample)
{
    sample->levels = 0;
    std::vector<uint64_t>().swap(sample->prefixes);
    std::vector<uint32_t>().swap(sample->restEnds);
    std::vector<uint8_t>().swap(sample->rests);
    std::vector<IndexKeySamplePlace>().swap(sample->places);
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
           sample->places.capacity() * sizeof(IndexKeySamplePlace) + sample->rests.capacity();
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
    // The search text folded: its first 8 bytes as one number, and the bytes after them (copied first into a
    // buffer of its whole size, so that 8 bytes can be read whatever its length).
    uint8_t text[kPStringBufferSize];
    std::memcpy(text, searchText, static_cast<size_t>(searchText[0]) + 1);
    std::memset(text + 1 + searchText[0], 0, std::min<size_t>(kPrefixBytes, kPStringBufferSize - 1u - searchText[0]));
    int32_t length = 0;
    const uint64_t prefix = PrefixOfStoredKey(text, useCase, &length);
    uint8_t rest[kPStringBufferSize];
    int32_t restLength = 0;
    if (length > kPrefixBytes) {
        text[kPrefixBytes] = static_cast<uint8_t>(text[0] - kPrefixBytes);
        restLength = FoldKey(text + kPrefixBytes, useCase, rest);
        length = kPrefixBytes + restLength;
    }
    const IndexKeySample* sample = search == IndexKeySearch::kWithSample ? SampleFor(index, useCase) : nullptr;
    if (sample) {
        // The first levels from memory: the same steps as below, against the same keys.
        const uint64_t* prefixes = sample->prefixes.data();
        const uint32_t* ends = sample->restEnds.data();
        const uint8_t* rests = sample->rests.data();
        const IndexKeySamplePlace* places = sample->places.data();
        size_t node = 0;
        // The nodes of the keys just before and just past the part searched, none at first.
        size_t before = SIZE_MAX;
        size_t past = SIZE_MAX;
        const int32_t levels = sample->levels;
        // The part of the key map searched is [low, low + size); its middle is the key of the node.
        uint32_t size = static_cast<uint32_t>(high - low);
        for (int32_t level = 0; size != 0 && level < levels; ++level) {
            const uint32_t half = size >> 1;
            const uint64_t held = prefixes[node];
            bool after = prefix > held;
            if (__builtin_expect(prefix == held, 0)) {
                // Equal prefixes: both keys are one key of at most 8 bytes, or both go on past them.
                const uint32_t from = node == 0 ? 0 : ends[node - 1];
                const int order = CompareFolded(rest, restLength, rests + from, static_cast<int32_t>(ends[node] - from));
                if (order == 0) {
                    const int32_t middle = low + static_cast<int32_t>(half);
                    const uint8_t* key = nullptr;
                    const int16_t status =
                        PeekIndexKeyGroup(index, middle, &key, &match->infoOffset, &match->infoLength);
                    if (status != 0) return status;
                    match->found = true;
                    match->keyIndex = middle;
                    return 0;
                }
                after = order > 0;
            }
            (after ? before : past) = node;
            low += after ? static_cast<int32_t>(half + 1) : 0;
            size = after ? size - half - 1 : half;
            node = 2 * node + 1 + (after ? 1 : 0);
        }
        high = low + static_cast<int32_t>(size);
        if (low < high) ReadSearchedPart(index, places, before, past, low, high);
    }
    // The plain search, or its last levels: neighbouring keys of the mapped index, compared by the first 8 bytes
    // first where they lie inside the section. Only the group found has its record informations checked.
    const DataFileSectionReader& groups = index->sections[1];
    while (low != high) {
        const int32_t middle = Middle(low, high);
        const uint8_t* key = nullptr;
        const uint8_t* group = nullptr;
        const int16_t status = PeekIndexKey(index, middle, &key, &group);
        if (status != 0) return status;
        int order = 0;
        if (key + 1 + kPrefixBytes <= groups.bytes + groups.end) {
            int32_t cut = 0;
            const uint64_t stored = PrefixOfStoredKey(key, useCase, &cut);
            if (prefix != stored) {
                order = prefix < stored ? -1 : 1;
            } else if (cut > kPrefixBytes || length > kPrefixBytes) {
                // Both go on past their first 8 bytes: the rest of the stored key is compared as bytes.
                order = CompareFoldedToStored(rest, restLength, key + 1 + kPrefixBytes, key[0] - kPrefixBytes, useCase);
            }
            // Otherwise equal prefixes with one key of at most 8 bytes: the keys are equal.
        } else {
            order = CompareFoldedToStored(prefix, rest, length, key + 1, key[0], useCase);
        }
        if (order < 0) {
            high = middle;
        } else if (order > 0) {
            low = middle + 1;
        } else {
            const int16_t found = GetIndexGroupInfoRange(index, group, &match->infoOffset, &match->infoLength);
            if (found != 0) return found;
            match->found = true;
            match->keyIndex = middle;
            return 0;
        }
    }
    return 0;
}
