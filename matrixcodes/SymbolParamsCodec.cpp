/*
 * Turns a symbol record into a packed run of bytes and back, with the integers in the byte order
 * the caller picks. Writing and reading share one field walk and differ only in the callbacks they
 * hand to it, so both agree on field order and widths. Each callback moves a running offset on by
 * its field's width; a full walk covers 10,328 bytes, which the caller's buffer must hold.
 */
#include "matrixcodes/SymbolParamsCodec.h"

#include <cstring>

namespace {

// One walk over the fields in table order, for reading and writing alike.
template <typename Integer32, typename Integer16, typename Text>
void ForEachField(SymbolParamsRecord& r, Integer32&& int32, Integer16&& int16, Text&& text)
{
    int32(reinterpret_cast<uint32_t&>(r.symbology));
    int32(reinterpret_cast<uint32_t&>(r.sizeMode));
    int32(r.symbolWidth);
    int32(r.symbolHeight);
    int32(reinterpret_cast<uint32_t&>(r.pointSize));
    text(r.data, sizeof r.data);
    int32(r.qrFormat);
    int32(reinterpret_cast<uint32_t&>(r.qrCorrection));
    int32(r.qrVersion);
    int32(r.qrMicroVersion);
    text(r.qrExtraParams, sizeof r.qrExtraParams);
    int32(reinterpret_cast<uint32_t&>(r.qrEncoding));
    int32(reinterpret_cast<uint32_t&>(r.dmEncoding));
    int32(r.dmColumns);
    int32(r.dmRows);
    text(r.dmExtraParams, sizeof r.dmExtraParams);
    int32(reinterpret_cast<uint32_t&>(r.dmSize));
    text(r.pdfExtraParams, sizeof r.pdfExtraParams);
    int32(reinterpret_cast<uint32_t&>(r.pdfEncoding));
    int32(r.pdfCorrection);
    int32(r.pdfTruncated);
    int32(r.pdfRows);
    int32(r.pdfColumns);
    int16(reinterpret_cast<uint16_t&>(r.tildeProcessing));
    // The padding is walked too: it takes the offset from 10,318 to 10,320, where alignment sits
    // in memory.
    text(reinterpret_cast<char*>(r.padding), sizeof r.padding);
    int32(r.alignment);
    int32(reinterpret_cast<uint32_t&>(r.lineEndMode));
}

void PutInteger(uint8_t* at, uint32_t value, size_t width, FieldByteOrder order)
{
    for (size_t i = 0; i < width; ++i) {
        // With width 4, big-endian gives byte 0 a shift of 24 and byte 3 a shift of 0;
        // little-endian runs the other way.
        const size_t shift = 8 * (order == FieldByteOrder::kBigEndian ? width - 1 - i : i);
        at[i] = static_cast<uint8_t>(value >> shift);
    }
}

uint32_t GetInteger(const uint8_t* at, size_t width, FieldByteOrder order)
{
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t shift = 8 * (order == FieldByteOrder::kBigEndian ? width - 1 - i : i);
        value |= static_cast<uint32_t>(at[i]) << shift;
    }
    return value;
}

}  // namespace

void WriteSymbolParamsFields(const SymbolParamsRecord& record, uint8_t* bytes, FieldByteOrder order)
{
    // The walk needs a mutable record, so a copy is walked, and its padding can be cleared without
    // touching the caller's.
    SymbolParamsRecord copy = record;
    std::memset(copy.padding, 0, sizeof copy.padding);
    size_t at = 0;
    ForEachField(
        copy, [&](uint32_t& value) { PutInteger(bytes + at, value, 4, order), at += 4; },
        [&](uint16_t& value) { PutInteger(bytes + at, value, 2, order), at += 2; },
        [&](char* field, size_t size) { std::memcpy(bytes + at, field, size), at += size; });
}

void ReadSymbolParamsFields(const uint8_t* bytes, SymbolParamsRecord& record, FieldByteOrder order)
{
    size_t at = 0;
    ForEachField(
        record, [&](uint32_t& value) { value = GetInteger(bytes + at, 4, order), at += 4; },
        [&](uint16_t& value) { value = static_cast<uint16_t>(GetInteger(bytes + at, 2, order)), at += 2; },
        [&](char* field, size_t size) {
            std::memcpy(field, bytes + at, size);
            // Text that arrives without a zero loses its last byte to a terminator; the size test
            // passes over the two padding bytes.
            if (size > 2 && !std::memchr(field, 0, size)) field[size - 1] = 0;
            at += size;
        });
    std::memset(record.padding, 0, sizeof record.padding);
}
