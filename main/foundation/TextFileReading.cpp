/*
 * Reads a file's bytes in 64 KiB chunks under a size limit, lets the encoding detector judge them
 * and fills the host string through the setter that fits the verdict. ReadTextFile resets its
 * outputs first, so a failed or empty read leaves an empty text with the platform encoding
 * reported. Byte-order marks are cut off before the string sees the bytes, by DecodeUTF16 or in
 * the UTF-8 branch.
 */
#include "main/foundation/TextFileReading.h"

#include <string>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/StreamUtil.h"
#include "common/foundation/TextEncodingDetector.h"

namespace {

// The whole file, or false when it cannot be opened or holds more than maxBytes bytes (tooLarge set).
bool ReadAllBytes(const IDFile& file, size_t maxBytes, std::vector<uint8_t>& bytes, bool& tooLarge)
{
    auto stream = StreamUtil::CreateFileStreamRead(file);
    if (!stream) return false;
    uint8_t chunk[64 * 1024];
    for (;;) {
        // A transfer shorter than the chunk marks the end, so a file of exactly 65536 bytes takes
        // a second pass that gets 0.
        const size_t got = stream->XferByte(chunk, sizeof chunk);
        // Tested before the append, so the vector stays within the limit: with maxBytes 10, a file
        // of 10 bytes passes and one of 11 is refused.
        if (bytes.size() + got > maxBytes) {
            tooLarge = true;
            bytes.clear();
            stream->Close();
            return false;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    stream->Close();
    return true;
}

std::u16string DecodeUTF16(const std::vector<uint8_t>& bytes, bool bigEndian)
{
    size_t start = 0;
    if (bytes.size() >= 2 && ((bigEndian && bytes[0] == 0xFE && bytes[1] == 0xFF) ||
                              (!bigEndian && bytes[0] == 0xFF && bytes[1] == 0xFE)))
        start = 2;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is no character and is left out.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
        const uint16_t unit = bigEndian ? static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1])
                                        : static_cast<uint16_t>(bytes[i + 1] << 8 | bytes[i]);
        text.push_back(static_cast<char16_t>(unit));
    }
    return text;
}

}  // namespace

PMString& ReadTextFile(PMString& text, const IDFile& file, int16_t* encoding, size_t maxBytes, bool* tooLarge)
{
    text.Clear();
    text.SetTranslatable(false);
    if (encoding) *encoding = kTextFilePlatform;
    bool large = false;
    std::vector<uint8_t> bytes;
    const bool read = ReadAllBytes(file, maxBytes, bytes, large);
    if (tooLarge) *tooLarge = large;
    if (!read || bytes.empty()) return text;
    const TextEncodingKind kind = DetectTextEncoding(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()));
    switch (kind) {
    case kTextEncodingUTF16LEWithBOM:
    case kTextEncodingUTF16LE:
    case kTextEncodingUTF16BEWithBOM:
    case kTextEncodingUTF16BE: {
        const bool bigEndian = kind == kTextEncodingUTF16BEWithBOM || kind == kTextEncodingUTF16BE;
        text.SetUTF16(DecodeUTF16(bytes, bigEndian));
        if (encoding) *encoding = kTextFileUTF16;
        break;
    }
    case kTextEncodingUTF8WithBOM:
    case kTextEncodingUTF8: {
        // The mark is looked for in the bytes themselves, so both verdicts share this branch; a
        // file of just the mark gives an empty text.
        const size_t start = bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        text.SetCString(std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start));
        if (encoding) *encoding = kTextFileUTF8;
        break;
    }
    default:
        text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        break;
    }
    text.SetTranslatable(false);
    return text;
}
