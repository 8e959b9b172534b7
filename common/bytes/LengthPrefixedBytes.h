// The stream form of a block of bytes that may be absent: its length as an int32 (-1 for none), then the
// bytes. Preferences and workspace objects of several plug-ins keep their blocks so. Reading never trusts the
// length beyond what the stream still holds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/StreamUtil.h"

namespace LengthPrefixedBytes {

// Writes the length as given (-1 for none) and, when there are bytes, the bytes.
inline void Write(IPMStream* stream, const uint8_t* bytes, int32_t length)
{
    stream->XferInt32(length);
    if (bytes && length > 0) stream->XferByte(const_cast<uint8_t*>(bytes), static_cast<size_t>(length));
}

// Reads the form: the bytes (empty for length 0), or none for -1 or any other negative length, for a stream that
// fails, and for a length past what the stream holds (which marks the stream with onDamage).
inline std::optional<std::vector<uint8_t>> Read(IPMStream* stream,
                                                IPMStream::StreamState onDamage = IPMStream::StreamState::kFailure)
{
    int32_t length = -1;
    stream->XferInt32(length);
    if (!StreamUtil::Holds(stream, length, onDamage)) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (length > 0 && stream->XferByte(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    return bytes;
}

}  // namespace LengthPrefixedBytes
