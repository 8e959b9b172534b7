/*
 * Converts a symbol's options between the in-memory record and the stored byte form. The two
 * directions mirror each other: both leave the field walk to the codec in big-endian order and
 * handle the four version bytes in front of it themselves. Reading also checks the size against
 * the version and upgrades the data text of old versions.
 */
#include "matrixcodes/StoredSymbolParams.h"

#include <cstring>
#include <string>

#include "host/base/PMString.h"
#include "matrixcodes/SymbolParamsCodec.h"

namespace {

// The UTF-8 form of a Windows-1252 text, cut to at most `limit` bytes without splitting a character.
std::string CodePageTextToUTF8(std::string_view text, size_t limit)
{
    PMString converted;
    converted.SetPlatformString(text);
    std::string utf8 = converted.GetUTF8String();
    if (utf8.size() > limit) {
        // utf8[cut] is the first byte to be dropped; while it is a continuation byte (10xxxxxx)
        // the cut would split a character, so it moves back to that character's lead byte.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.resize(cut);
    }
    return utf8;
}

}  // namespace

std::vector<uint8_t> EncodeStoredSymbolParams(const SymbolParamsRecord& record)
{
    std::vector<uint8_t> bytes(kStoredSymbolParamsSize, 0);
    // Version 4 fits the lowest byte of the big-endian integer, so bytes 0 to 2 stay zero.
    bytes[3] = kStoredSymbolParamsVersion;
    WriteSymbolParamsFields(record, bytes.data() + 4, FieldByteOrder::kBigEndian);
    return bytes;
}

bool DecodeStoredSymbolParams(const uint8_t* bytes, size_t size, SymbolParamsRecord* record, int32_t* version)
{
    if (!bytes || size < 4) return false;
    const auto stored = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                                             static_cast<uint32_t>(bytes[2]) << 8 | bytes[3]);
    if (stored < 1) return false;
    const size_t needed = stored > 3 ? kStoredSymbolParamsSize : kStoredSymbolParamsSizeBefore4;
    if (size < needed) return false;

    if (record) {
        // Versions before 4 end before the line-end mode: the field walk reads it from zero bytes.
        std::vector<uint8_t> fields(kSymbolParamsFieldBytes, 0);
        std::memcpy(fields.data(), bytes + 4, needed - 4);
        SymbolParamsRecord read;
        ReadSymbolParamsFields(fields.data(), read, FieldByteOrder::kBigEndian);
        // Conversion can lengthen the text, since the euro sign takes one byte in Windows-1252 and
        // three in UTF-8, hence the limit.
        if (stored <= 2) SetSymbolTextField(read.data, CodePageTextToUTF8(SymbolTextField(read.data), sizeof read.data - 1));
        *record = read;
    }
    if (version) *version = stored;
    return true;
}
