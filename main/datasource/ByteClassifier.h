// Classifying many bytes at a time: where in a block lie up to three chosen bytes. The data-file scanner indexes
// each buffer it reads this way (where the delimiters and the qualifier begin) and then goes from one such byte
// to the next without looking at the bytes between. The same index comes from a plain loop (any processor), from
// SSE2 (every x86-64 processor) and from AVX2 with the bit instructions that come with it (chosen at run time on
// the processors that have them).
#pragma once

#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

enum class ByteClassifier : uint8_t {
    kPlain,  // one byte at a time
    kSSE2,   // 16 bytes at a time
    kAVX2,   // 32 bytes at a time
};

// The bytes looked for: the first `count` of `bytes` (0 to 3; with 0 no byte is found).
struct ChosenBytes {
    uint8_t bytes[3] = {};
    int32_t count = 0;
};

// Whether the classifier is built in and this processor runs it (the plain one always is).
bool IsByteClassifierAvailable(ByteClassifier classifier);
// The fastest classifier that this processor runs.
ByteClassifier BestByteClassifier();
// "plain", "SSE2" or "AVX2".
const char* ByteClassifierName(ByteClassifier classifier);

// Past every position: ends each list of positions.
constexpr int32_t kNoMarkedByte = INT32_MAX;

// Where the chosen bytes lie in a block, in increasing order. With the first byte kept apart, its positions are
// in `first` and those of the other chosen bytes in `others`; otherwise every position is in `others` and
// `first` is empty. firstBefore[i] is the number of positions in `first` below others[i]. Each list ends with
// kNoMarkedByte (firstBefore with the whole count of `first`).
class MarkedBytes {
public:
    // Makes room for blocks of up to `bytes` bytes.
    explicit MarkedBytes(int32_t bytes);
    const int32_t* First() const { return fFirst.get(); }
    const int32_t* Others() const { return fOthers.get(); }
    const int32_t* FirstBefore() const { return fFirstBefore.get(); }
    int32_t FirstCount() const { return fFirstCount; }
    int32_t OtherCount() const { return fOtherCount; }

private:
    friend void FindMarkedBytes(ByteClassifier, const ChosenBytes&, bool, const uint8_t*, int32_t, MarkedBytes&);
    // Left uninitialised until a block is classified (they are large, and a scanner is often made for little).
    int32_t fSize;                       // positions the lists have room for, besides their ends
    std::unique_ptr<int32_t[]> fFirst;  // with room for the positions written past the last (eight at a time)
    std::unique_ptr<int32_t[]> fOthers;
    std::unique_ptr<int32_t[]> fFirstBefore;
    int32_t fFirstCount = 0;
    int32_t fOtherCount = 0;
};

// Finds the chosen bytes among the first `count` bytes of a block (at most the size `marked` was made for),
// keeping the first chosen byte apart when keepFirstApart is set. A classifier that is not available finds them
// as the plain one does; every classifier finds the same positions.
void FindMarkedBytes(ByteClassifier classifier, const ChosenBytes& chosen, bool keepFirstApart, const uint8_t* bytes,
                     int32_t count, MarkedBytes& marked);

// The bytes between consecutive positions: gaps[k] = positions[k + 1] - positions[k] - 1, for k below count - 1
// (nothing when count is below 2). Four at a time with SSE2, the last four overlapping those before when the count
// is not a multiple of four; inline, as it runs once a record.
[[gnu::always_inline]] inline void GapsBetween(const int32_t* positions, int32_t count, int32_t* gaps)
{
    int32_t k = 0;
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(1);
    const auto four = [&](int32_t at) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + at));
        const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(positions + at + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(gaps + at), _mm_sub_epi32(_mm_sub_epi32(to, from), one));
    };
    if (count >= 5) {
        for (; k + 4 < count; k += 4) four(k);
        if (k + 1 < count) four(count - 5);
        return;
    }
#endif
    for (; k + 1 < count; ++k) gaps[k] = positions[k + 1] - positions[k] - 1;
}
