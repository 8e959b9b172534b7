// The sniffer that decides how a text file is encoded before the data-file engine or the plain text reader
// turns its bytes into text.
#pragma once

#include <cstdint>

// The sniffer's settings. InitTextEncodingDetector sets the only values the plug-in uses.
struct TextEncodingDetector {
    uint8_t nullSuggestsBinary;      // 1: a zero byte is not UTF-8 and, failing the UTF-16 tests, means binary
    int32_t expectedNullPercent;     // 70: share of zero bytes that one byte parity must exceed for UTF-16
    int32_t unexpectedNullPercent;   // 10: share of zero bytes that the other parity must stay below
};

enum TextEncodingKind : int32_t {
    kTextEncodingBinary = 0,
    kTextEncoding8Bit = 1,            // 8-bit text that is not UTF-8
    kTextEncodingASCII = 2,           // 7-bit ASCII, also an empty text
    kTextEncodingUTF8WithBOM = 3,
    kTextEncodingUTF8 = 4,
    kTextEncodingUTF16LEWithBOM = 5,
    kTextEncodingUTF16LE = 6,
    kTextEncodingUTF16BEWithBOM = 7,
    kTextEncodingUTF16BE = 8,
};

void InitTextEncodingDetector(TextEncodingDetector* settings);

// Classifies length bytes. A null settings pointer means the values of InitTextEncodingDetector; null bytes
// or a length below 1 count as an empty text.
TextEncodingKind DetectTextEncoding(const TextEncodingDetector* settings, const uint8_t* bytes, int32_t length);
