

#include "main/datasource/ByteClassifier.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#define VELDSPINNER_X86_64 1
#include <immintrin.h>
#else
#define VELDSPINNER_X86_64 0
#endif

namespace {

constexpr int32_t kWordBytes = 64;
// Positions written past the last one of `first` (its positions are written eight at a time).
constexpr int32_t kFirstSlack = 8;
constexpr uint64_t kTopBit = uint64_t{1} << 63;

// The positions of a word are stored one by one: GCC's vectorizer would otherwise gather them into vector registers
// first, which costs more than it saves.
#if defined(__GNUC__) && !defined(__clang__)
#define VELDSPINNER_SCALAR_STORES __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define VELDSPINNER_SCALAR_STORES
#endif

// The marks of one block of 64 bytes (bit i for byte i): of any chosen byte, and of the first chosen byte.
struct WordMarks {
    uint64_t any = 0;
    uint64_t first = 0;
};

WordMarks PlainWord(const ChosenBytes& chosen, const uint8_t* bytes)
{
    WordMarks word;
    for (int32_t i = 0; i < kWordBytes; ++i) {
        const uint8_t b = bytes[i];
        bool marked = false;
        for (int32_t c = 0; c < chosen.count; ++c) marked = marked || b == chosen.bytes[c];
        word.any |= static_cast<uint64_t>(marked) << i;
        word.first |= static_cast<uint64_t>(b == chosen.bytes[0]) << i;
    }
    return word;
}

// The number of set bits without the processor's population count, which not every x86-64 processor has.
inline int32_t PortableBitCount(uint64_t bits)
{
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int32_t>((bits * 0x0101010101010101u) >> 56);
}

// Where the marks of one word go: a sink of positions for one whole block. Each classifier's loop works on a copy
// of its own, whose counts then stay in registers while the positions are stored.
struct Sink {
    int32_t* first;
    int32_t* others;
    int32_t* firstBefore;
    int32_t firstCount;
    int32_t otherCount;
};

// The position of the lowest set bit of a word of marks. AddWord asks it of no bit too (past the last, as it
// writes eight at a time), where any value will do: without the processor's bit instructions the top bit is set
// first, as the count of no bit is undefined.
inline int32_t PortableLowestBit(uint64_t bits)
{
    return __builtin_ctzll(bits | kTopBit);
}

// Appends the positions of one word's marks (the word begins at `base`). BitCount and LowestBit are the population
// count and the lowest bit's position to use: inlined into each classifier's own loop, with that classifier's
// instructions.
template <int32_t (*BitCount)(uint64_t), int32_t (*LowestBit)(uint64_t) = PortableLowestBit>
inline __attribute__((always_inline)) void AddWord(const WordMarks& marks, bool keepFirstApart, int32_t base, Sink& sink)
{
    const uint64_t first = keepFirstApart ? marks.first : 0;
    uint64_t others = keepFirstApart ? marks.any & ~marks.first : marks.any;
    while (others != 0) {
        const int32_t bit = __builtin_ctzll(others);
        sink.others[sink.otherCount] = base + bit;
        sink.firstBefore[sink.otherCount] = sink.firstCount + BitCount(first & ((uint64_t{1} << bit) - 1));
        ++sink.otherCount;
        others &= others - 1;
    }
    if (first == 0) return;
    // Eight at a time: past the last one the positions (of no bit) are written where the next word's go.
    int32_t* out = sink.first + sink.firstCount;
    uint64_t rest = first;
    do {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) {
            out[k] = base + LowestBit(rest);
            rest &= rest - 1;
        }
        out += 8;
    } while (rest != 0);
    sink.firstCount += BitCount(first);
}

// The whole blocks of 64 bytes, one byte at a time.
VELDSPINNER_SCALAR_STORES void PlainWords(const ChosenBytes& chosen, bool keepFirstApart, const uint8_t* bytes, int32_t words, Sink& sinkOut)
{
    Sink sink = sinkOut;
    for (int32_t w = 0; w < words; ++w) {
        const WordMarks marks = PlainWord(chosen, bytes + static_cast<size_t>(w) * kWordBytes);
        AddWord<PortableBitCount>(marks, keepFirstApart, w * kWordBytes, sink);
    }
    sinkOut = sink;
}

#if VELDSPINNER_X86_64

// The three bytes compared with (the first repeated when fewer are chosen, which marks nothing more).
struct Targets {
    uint8_t a, b, c;
};

Targets TargetsOf(const ChosenBytes& chosen)
{
    const uint8_t a = chosen.bytes[0];
    const uint8_t b = chosen.count > 1 ? chosen.bytes[1] : a;
    const uint8_t c = chosen.count > 2 ? chosen.bytes[2] : a;
    return {a, b, c};
}

// How far ahead of the block being classified its bytes are asked into the cache. A block read in place from a
// mapped file comes from memory, and the processor's own prefetching stops at each 4 KB page: without this the
// loop waits on memory for about half its time.
constexpr int32_t kPrefetchAhead = 2048;

// The whole blocks of 64 bytes, 16 bytes at a time.
VELDSPINNER_SCALAR_STORES void SSE2Words(const ChosenBytes& chosen, bool keepFirstApart, const uint8_t* bytes, int32_t words, Sink& sinkOut)
{
    Sink sink = sinkOut;
    const Targets t = TargetsOf(chosen);
    const __m128i a = _mm_set1_epi8(static_cast<char>(t.a));
    const __m128i b = _mm_set1_epi8(static_cast<char>(t.b));
    const __m128i c = _mm_set1_epi8(static_cast<char>(t.c));
    for (int32_t w = 0; w < words; ++w) {
        const uint8_t* block = bytes + static_cast<size_t>(w) * kWordBytes;
        _mm_prefetch(reinterpret_cast<const char*>(block) + kPrefetchAhead, _MM_HINT_T0);
        WordMarks marks;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
            const __m128i isA = _mm_cmpeq_epi8(v, a);
            const __m128i hit = _mm_or_si128(_mm_or_si128(isA, _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
            marks.any |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(hit))) << (16 * k);
            marks.first |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(isA))) << (16 * k);
        }
        AddWord<PortableBitCount>(marks, keepFirstApart, w * kWordBytes, sink);
    }
    sinkOut = sink;
}

__attribute__((target("popcnt"))) inline int32_t HardwareBitCount(uint64_t bits)
{
    return static_cast<int32_t>(__builtin_popcountll(bits));
}

// The processor's count of trailing zeros gives 64 for no bit: nothing need be set first.
__attribute__((target("bmi"))) inline int32_t HardwareLowestBit(uint64_t bits)
{
    return static_cast<int32_t>(_tzcnt_u64(bits));
}

// The whole blocks of 64 bytes, 32 bytes at a time, with the processor's bit instructions; kThree: a third byte
// is chosen (with two, one comparison less a half).
template <bool kThree>
VELDSPINNER_SCALAR_STORES __attribute__((target("avx2,bmi,popcnt"))) void AVX2WordsOf(const ChosenBytes& chosen,
                                                                                     bool keepFirstApart,
                                                                                     const uint8_t* bytes,
                                                                                     int32_t words, Sink& sinkOut)
{
    Sink sink = sinkOut;
    const Targets t = TargetsOf(chosen);
    const __m256i a = _mm256_set1_epi8(static_cast<char>(t.a));
    const __m256i b = _mm256_set1_epi8(static_cast<char>(t.b));
    const __m256i c = _mm256_set1_epi8(static_cast<char>(t.c));
    for (int32_t w = 0; w < words; ++w) {
        const uint8_t* block = bytes + static_cast<size_t>(w) * kWordBytes;
        _mm_prefetch(reinterpret_cast<const char*>(block) + kPrefetchAhead, _MM_HINT_T0);
        WordMarks marks;
        for (int k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * k));
            const __m256i isA = _mm256_cmpeq_epi8(v, a);
            __m256i hit = _mm256_or_si256(isA, _mm256_cmpeq_epi8(v, b));
            if constexpr (kThree) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(v, c));
            marks.any |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hit))) << (32 * k);
            marks.first |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(isA))) << (32 * k);
        }
        AddWord<HardwareBitCount, HardwareLowestBit>(marks, keepFirstApart, w * kWordBytes, sink);
    }
    sinkOut = sink;
}

void AVX2Words(const ChosenBytes& chosen, bool keepFirstApart, const uint8_t* bytes, int32_t words, Sink& sink)
{
    if (chosen.count > 2) AVX2WordsOf<true>(chosen, keepFirstApart, bytes, words, sink);
    else AVX2WordsOf<false>(chosen, keepFirstApart, bytes, words, sink);
}

bool ProcessorHasAVX2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
    }();
    return has;
}

#endif

}  // namespace

MarkedBytes::MarkedBytes(int32_t bytes)
    : fSize(std::max(bytes, 0)),
      fFirst(new int32_t[static_cast<size_t>(fSize) + 1 + kFirstSlack + kWordBytes]),
      fOthers(new int32_t[static_cast<size_t>(fSize) + 1]),
      fFirstBefore(new int32_t[static_cast<size_t>(fSize) + 1])
{
    fFirst[0] = kNoMarkedByte;
    fOthers[0] = kNoMarkedByte;
    fFirstBefore[0] = 0;
}

bool IsByteClassifierAvailable(ByteClassifier classifier)
{
    switch (classifier) {
    case ByteClassifier::kPlain: return true;
#if VELDSPINNER_X86_64
    case ByteClassifier::kSSE2: return true;
    case ByteClassifier::kAVX2: return ProcessorHasAVX2();
#endif
    default: return false;
    }
}

ByteClassifier BestByteClassifier()
{
    if (IsByteClassifierAvailable(ByteClassifier::kAVX2)) return ByteClassifier::kAVX2;
    if (IsByteClassifierAvailable(ByteClassifier::kSSE2)) return ByteClassifier::kSSE2;
    return ByteClassifier::kPlain;
}

const char* ByteClassifierName(ByteClassifier classifier)
{
    switch (classifier) {
    case ByteClassifier::kPlain: return "plain";
    case ByteClassifier::kSSE2: return "SSE2";
    case ByteClassifier::kAVX2: return "AVX2";
    }
    return "unknown";
}

void FindMarkedBytes(ByteClassifier classifier, const ChosenBytes& chosen, bool keepFirstApart, const uint8_t* bytes,
                     int32_t count, MarkedBytes& marked)
{
    count = std::clamp<int32_t>(count, 0, marked.fSize);
    Sink sink{marked.fFirst.get(), marked.fOthers.get(), marked.fFirstBefore.get(), 0, 0};
    if (chosen.count > 0) {
        const int32_t whole = count / kWordBytes;
        if (!IsByteClassifierAvailable(classifier)) classifier = ByteClassifier::kPlain;
        switch (classifier) {
#if VELDSPINNER_X86_64
        case ByteClassifier::kAVX2: AVX2Words(chosen, keepFirstApart, bytes, whole, sink); break;
        case ByteClassifier::kSSE2: SSE2Words(chosen, keepFirstApart, bytes, whole, sink); break;
#endif
        default: PlainWords(chosen, keepFirstApart, bytes, whole, sink); break;
        }
        const int32_t rest = count - whole * kWordBytes;
        if (rest > 0) {
            // The last part-block, copied so that no byte past count is read; its marks past count are dropped.
            uint8_t block[kWordBytes] = {};
            std::memcpy(block, bytes + static_cast<size_t>(whole) * kWordBytes, static_cast<size_t>(rest));
            WordMarks marks = PlainWord(chosen, block);
            const uint64_t kept = (uint64_t{1} << rest) - 1;
            marks.any &= kept;
            marks.first &= kept;
            AddWord<PortableBitCount>(marks, keepFirstApart, whole * kWordBytes, sink);
        }
    }
    sink.first[sink.firstCount] = kNoMarkedByte;
    sink.others[sink.otherCount] = kNoMarkedByte;
    sink.firstBefore[sink.otherCount] = sink.firstCount;
    marked.fFirstCount = sink.firstCount;
    marked.fOtherCount = sink.otherCount;
}
