/*
 * Builds the typed transfers on the raw XferByte, so a stream class supplies only byte movement.
 * Numbers pass through XferBits as unsigned bit patterns, and each caller stores the result back,
 * in both directions.
 */
#include "host/base/IPMStream.h"

#include <bit>
#include <limits>

namespace {

// Moves the low `size` bytes of `bits` through the stream in its byte order. Reading answers the assembled
// value, or 0 when fewer than `size` bytes arrived.
uint64_t XferBits(IPMStream& stream, uint64_t bits, size_t size)
{
    uint8_t bytes[8] = {};
    const bool bigEndian = stream.GetByteOrder() == IPMStream::ByteOrder::kBigEndian;
    if (stream.IsWriting()) {
        for (size_t i = 0; i < size; ++i) {
            // With size 2 and 0x1234, big-endian shifts by 8 and then 0, sending 0x12, 0x34;
            // little-endian sends them the other way round.
            const size_t shift = 8 * (bigEndian ? size - 1 - i : i);
            bytes[i] = static_cast<uint8_t>(bits >> shift);
        }
        stream.XferByte(bytes, size);
        // Callers assign the result, so writing must hand back the same bits to leave their value
        // unchanged.
        return bits;
    }
    if (stream.XferByte(bytes, size) != size) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        const size_t shift = 8 * (bigEndian ? size - 1 - i : i);
        value |= static_cast<uint64_t>(bytes[i]) << shift;
    }
    return value;
}

}  // namespace

void IPMStream::XferBool(bool& value)
{
    uint8_t byte = value ? 1 : 0;
    if (IsWriting()) {
        XferByte(&byte, 1);
        return;
    }
    // The byte still holds the old value, which a short read must not let through.
    if (XferByte(&byte, 1) != 1) byte = 0;
    value = byte != 0;
}

void IPMStream::XferInt16(int16_t& value)
{
    value = static_cast<int16_t>(XferBits(*this, static_cast<uint16_t>(value), 2));
}

void IPMStream::XferInt32(int32_t& value)
{
    value = static_cast<int32_t>(XferBits(*this, static_cast<uint32_t>(value), 4));
}

void IPMStream::XferInt64(int64_t& value)
{
    value = static_cast<int64_t>(XferBits(*this, static_cast<uint64_t>(value), 8));
}

void IPMStream::XferUInt16(uint16_t& value)
{
    value = static_cast<uint16_t>(XferBits(*this, value, 2));
}

void IPMStream::XferUInt32(uint32_t& value)
{
    value = static_cast<uint32_t>(XferBits(*this, value, 4));
}

void IPMStream::XferReal(double& value)
{
    // The stored form is the double's own bit pattern, so the platform's double must have that
    // format.
    static_assert(sizeof(double) == 8 && std::numeric_limits<double>::is_iec559);
    value = std::bit_cast<double>(XferBits(*this, std::bit_cast<uint64_t>(value), 8));
}
