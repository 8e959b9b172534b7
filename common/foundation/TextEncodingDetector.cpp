#include "common/foundation/TextEncodingDetector.h"

namespace {

enum class UTF8Walk { sevenBit, multiByte, failed };

// Walks the bytes as UTF-8 from the first one. Only lead and continuation bytes are checked (overlong forms and
// surrogates pass); a sequence cut off by the end of the text counts as complete, since the text may be the
// first block of a longer file.
UTF8Walk WalkUTF8(const uint8_t* bytes, int32_t length, bool nullSuggestsBinary)
{
    bool sevenBit = true;
    int32_t i = 0;
    while (i < length) {
        const uint8_t lead = bytes[i++];
        int expected = 0;
        if (lead == 0) {
            if (nullSuggestsBinary) return UTF8Walk::failed;
        } else if (lead <= 0x7F) {
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            expected = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            expected = 2;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            expected = 3;
        } else {
            return UTF8Walk::failed;
        }
        for (; expected > 0 && i < length; --expected, ++i) {
            if (bytes[i] < 0x80 || bytes[i] > 0xBF) return UTF8Walk::failed;
            sevenBit = false;
        }
    }
    return sevenBit ? UTF8Walk::sevenBit : UTF8Walk::multiByte;
}

bool IsLineEnd(uint8_t b) { return b == 0x0D || b == 0x0A; }

}  // namespace

void InitTextEncodingDetector(TextEncodingDetector* settings)
{
    if (!settings) return;
    settings->nullSuggestsBinary = 1;
    settings->expectedNullPercent = 70;
    settings->unexpectedNullPercent = 10;
}

TextEncodingKind DetectTextEncoding(const TextEncodingDetector* settings, const uint8_t* bytes, int32_t length)
{
    TextEncodingDetector defaults;
    if (!settings) {
        InitTextEncodingDetector(&defaults);
        settings = &defaults;
    }
    if (!bytes || length < 1) return kTextEncodingASCII;

    // Byte-order marks.
    if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return kTextEncodingUTF16LEWithBOM;
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return kTextEncodingUTF16BEWithBOM;
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return kTextEncodingUTF8WithBOM;

    const bool nullSuggestsBinary = settings->nullSuggestsBinary != 0;
    switch (WalkUTF8(bytes, length, nullSuggestsBinary)) {
        case UTF8Walk::sevenBit: return kTextEncodingASCII;
        case UTF8Walk::multiByte: return kTextEncodingUTF8;
        case UTF8Walk::failed: break;
    }

    // UTF-16 line ends: CR or LF beside a zero byte, in the byte pairs (0,1), (2,3) ... Text whose pairs show
    // both orders is not taken for UTF-16 by this test.
    int32_t littleEndianLineEnds = 0;
    int32_t bigEndianLineEnds = 0;
    for (int32_t k = 0; k + 1 < length; k += 2) {
        if (IsLineEnd(bytes[k]) && bytes[k + 1] == 0) ++littleEndianLineEnds;
        else if (bytes[k] == 0 && IsLineEnd(bytes[k + 1])) ++bigEndianLineEnds;
        if (littleEndianLineEnds > 0 && bigEndianLineEnds > 0) break;
    }
    if (littleEndianLineEnds == 0 || bigEndianLineEnds == 0) {
        if (littleEndianLineEnds > 0) return kTextEncodingUTF16LE;
        if (bigEndianLineEnds > 0) return kTextEncodingUTF16BE;
    }

    // Shares of zero bytes among the bytes of each parity (count * 2 / length), compared exactly in percent:
    // ASCII text in UTF-16 has zeros in every high byte.
    int64_t evenZeros = 0;
    int64_t oddZeros = 0;
    for (int32_t k = 0; k < length; ++k) {
        if (bytes[k] != 0) continue;
        if (k % 2 == 0) ++evenZeros;
        else ++oddZeros;
    }
    const int64_t n = length;
    const auto below = [n](int64_t zeros, int32_t percent) { return zeros * 2 * 100 < int64_t{percent} * n; };
    const auto above = [n](int64_t zeros, int32_t percent) { return zeros * 2 * 100 > int64_t{percent} * n; };
    if (below(evenZeros, settings->unexpectedNullPercent) && above(oddZeros, settings->expectedNullPercent))
        return kTextEncodingUTF16LE;
    if (below(oddZeros, settings->unexpectedNullPercent) && above(evenZeros, settings->expectedNullPercent))
        return kTextEncodingUTF16BE;

    if (evenZeros + oddZeros == 0) return kTextEncoding8Bit;
    return nullSuggestsBinary ? kTextEncodingBinary : kTextEncoding8Bit;
}
