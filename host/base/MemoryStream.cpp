/*
 * Reads from and writes to bytes held in memory, with one position that transfers and seeks share.
 * Seeks stay within 0 and the size, so the position never passes the end and writing leaves no
 * gaps. A failed stream moves nothing and refuses to seek.
 */
#include "host/base/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// The position a seek asks for, or -1 when it lies before the start or after `size`.
int64_t SeekTarget(int64_t offset, IPMStream::SeekFrom from, size_t position, size_t size)
{
    int64_t base = 0;
    if (from == IPMStream::SeekFrom::kCurrent) base = static_cast<int64_t>(position);
    else if (from == IPMStream::SeekFrom::kEnd) base = static_cast<int64_t>(size);
    const auto end = static_cast<int64_t>(size);
    // Compared before adding, so a huge offset cannot overflow. At position 4 of 10 bytes,
    // kCurrent accepts offsets from -4 to 6.
    if (offset < -base || offset > end - base) return -1;
    return base + offset;
}

}  // namespace

size_t MemoryStreamRead::XferByte(uint8_t* buffer, size_t count)
{
    if (fState != StreamState::kGood) return 0;
    const size_t take = std::min(count, fBytes.size() - fPosition);
    if (take > 0) std::memcpy(buffer, fBytes.data() + fPosition, take);
    fPosition += take;
    // Reading exactly up to the end keeps kGood; only asking for more than is left ends the
    // stream.
    if (take < count) fState = StreamState::kEndOfStream;
    return take;
}

int64_t MemoryStreamRead::Seek(int64_t offset, SeekFrom from)
{
    if (fState == StreamState::kFailure) return -1;
    const int64_t target = SeekTarget(offset, from, fPosition, fBytes.size());
    if (target < 0) return -1;
    fPosition = static_cast<size_t>(target);
    // A successful seek lifts the end of the stream, so reading can go on.
    fState = StreamState::kGood;
    return target;
}

size_t MemoryStreamWrite::XferByte(uint8_t* buffer, size_t count)
{
    if (fState != StreamState::kGood || count == 0) return 0;
    try {
        if (fPosition == fBytes.size()) {
            // Appending, the usual case: the bytes go straight to the end.
            fBytes.insert(fBytes.end(), buffer, buffer + count);
            fPosition += count;
            return count;
        }
        // Writing 5 bytes at position 8 of 10 grows the buffer to 13. Growing comes before
        // copying, so running out of memory leaves the old bytes intact.
        if (count > fBytes.size() - fPosition) fBytes.resize(fPosition + count);
    } catch (const std::bad_alloc&) {
        fState = StreamState::kFailure;
        return 0;
    } catch (const std::length_error&) {
        fState = StreamState::kFailure;
        return 0;
    }
    std::memcpy(fBytes.data() + fPosition, buffer, count);
    fPosition += count;
    return count;
}

int64_t MemoryStreamWrite::Seek(int64_t offset, SeekFrom from)
{
    if (fState == StreamState::kFailure) return -1;
    const int64_t target = SeekTarget(offset, from, fPosition, fBytes.size());
    if (target < 0) return -1;
    fPosition = static_cast<size_t>(target);
    return target;
}
