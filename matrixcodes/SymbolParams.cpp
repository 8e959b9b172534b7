/*
 * Fills a symbol record with its defaults and moves text in and out of its fixed-size, zero-padded
 * character fields.
 */
#include "matrixcodes/SymbolParams.h"

#include <algorithm>
#include <cstring>

void SetDefaultSymbolParams(SymbolParamsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.symbology = kSymbologyQRCode;
    record.sizeMode = kSizeMatchPrevious;
    record.pointSize = 8 * kFixedOne;
    record.alignment = 4;
}

std::string_view SymbolTextField(const char* field, size_t fieldSize)
{
    const void* end = std::memchr(field, 0, fieldSize);
    return {field, end ? static_cast<size_t>(static_cast<const char*>(end) - field) : fieldSize};
}

void SetSymbolTextField(char* field, size_t fieldSize, std::string_view text)
{
    if (fieldSize == 0) return;
    // One byte is held back for the terminator: 5,000 bytes offered to a 4,096-byte field leave
    // 4,095 and a zero.
    const size_t count = std::min(text.size(), fieldSize - 1);
    if (count > 0) std::memcpy(field, text.data(), count);
    std::memset(field + count, 0, fieldSize - count);
}
