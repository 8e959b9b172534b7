// Fuzz target of the encoding sniffer: any bytes give an answer from 0 to 8, the same answer twice, and the
// answers that a byte-order mark fixes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "common/foundation/TextEncodingDetector.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()) - 3) return 0;
    const auto length = static_cast<int32_t>(size);

    TextEncodingDetector settings;
    InitTextEncodingDetector(&settings);
    const TextEncodingKind kind = DetectTextEncoding(&settings, data, length);
    Require(kind >= kTextEncodingBinary && kind <= kTextEncodingUTF16BE);
    Require(DetectTextEncoding(nullptr, data, length) == kind);

    // Marks decide before anything else.
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) Require(kind == kTextEncodingUTF16LEWithBOM);
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) Require(kind == kTextEncodingUTF16BEWithBOM);
    if (size == 0) Require(kind == kTextEncodingASCII);

    // Without a zero byte nothing is binary; 7-bit bytes without a zero are ASCII.
    const bool hasZero = size > 0 && std::memchr(data, 0, size) != nullptr;
    if (!hasZero) Require(kind != kTextEncodingBinary);
    bool sevenBit = true;
    for (size_t i = 0; i < size; ++i) sevenBit = sevenBit && data[i] < 0x80;
    if (sevenBit && !hasZero) Require(kind == kTextEncodingASCII);

    // The same bytes behind a UTF-8 mark answer 3.
    std::vector<uint8_t> marked{0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), data, data + size);
    Require(DetectTextEncoding(&settings, marked.data(), length + 3) == kTextEncodingUTF8WithBOM);

    // With the binary flag clear no text is binary.
    settings.nullSuggestsBinary = 0;
    Require(DetectTextEncoding(&settings, data, length) != kTextEncodingBinary);
    return 0;
}
