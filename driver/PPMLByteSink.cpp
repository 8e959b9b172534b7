#include "driver/PPMLByteSink.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "host/base/FileSystem.h"

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int32_t kGroupsPerLine = 16;
constexpr size_t kDescriptorBufferSize = 64 * 1024;

}  // namespace

int16_t StringByteSink::Write(const void* bytes, size_t count)
{
    try {
        fBytes.append(static_cast<const char*>(bytes), count);
    } catch (const std::bad_alloc&) {
        return kSinkOutOfMemory;
    }
    return 0;
}

int16_t DescriptorByteSink::WriteThrough(const char* bytes, size_t count)
{
    FileSystem& files = GetFileSystem();
    while (count > 0) {
        const ssize_t written = files.Write(fDescriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return static_cast<int16_t>(errno != 0 ? errno : -1);
        }
        if (written == 0) return static_cast<int16_t>(ENOSPC);
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

int16_t DescriptorByteSink::Write(const void* bytes, size_t count)
{
    if (fStatus != 0) return fStatus;
    const char* data = static_cast<const char*>(bytes);
    if (fBuffer.size() + count <= kDescriptorBufferSize) {
        fBuffer.append(data, count);
        return 0;
    }
    if ((fStatus = Flush()) != 0) return fStatus;
    if (count >= kDescriptorBufferSize) return fStatus = WriteThrough(data, count);
    fBuffer.append(data, count);
    return 0;
}

int16_t DescriptorByteSink::Flush()
{
    if (fStatus != 0 || fBuffer.empty()) return fStatus;
    fStatus = WriteThrough(fBuffer.data(), fBuffer.size());
    fBuffer.clear();
    return fStatus;
}

int16_t CountingByteSink::Write(const void* bytes, size_t count)
{
    const int16_t status = fNext.Write(bytes, count);
    if (status == 0) fCount += count;
    return status;
}

namespace {

// The two characters of each 12 bits: a group of three bytes is two lookups.
struct Base64Pairs {
    char pairs[4096][2];
};

constexpr Base64Pairs MakeBase64Pairs()
{
    Base64Pairs table{};
    for (int i = 0; i < 4096; ++i) {
        table.pairs[i][0] = kBase64Alphabet[i >> 6];
        table.pairs[i][1] = kBase64Alphabet[i & 63];
    }
    return table;
}

constexpr Base64Pairs kBase64Pairs = MakeBase64Pairs();

inline char* EncodeGroup(const uint8_t* bytes, char* to)
{
    const uint32_t value = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
    std::memcpy(to, kBase64Pairs.pairs[value >> 12], 2);
    std::memcpy(to + 2, kBase64Pairs.pairs[value & 0xFFF], 2);
    return to + 4;
}

// The characters that `whole` groups take after `groups` groups of the current line: four a group and a line end
// for each line they complete.
inline size_t EncodedSize(size_t whole, int32_t groups)
{
    return whole * 4 + (static_cast<size_t>(groups) + whole) / kGroupsPerLine;
}

// Encodes `whole` groups of three bytes to `to`: the current line is completed group by group, then whole lines
// of 16 groups, then the groups of a last, open line. Returns the end of what was written.
char* EncodeGroups(const uint8_t* bytes, size_t whole, int32_t& groups, char* to)
{
    for (; whole > 0 && groups > 0; --whole, bytes += 3) {
        to = EncodeGroup(bytes, to);
        if (++groups == kGroupsPerLine) {
            *to++ = '\r';
            groups = 0;
        }
    }
    for (; whole >= kGroupsPerLine; whole -= kGroupsPerLine) {
        for (int32_t i = 0; i < kGroupsPerLine; ++i, bytes += 3) to = EncodeGroup(bytes, to);
        *to++ = '\r';
    }
    for (; whole > 0; --whole, bytes += 3) {
        to = EncodeGroup(bytes, to);
        ++groups;
    }
    return to;
}

// The padded group of a tail of one or two bytes, and the end of the last line when it holds any characters.
char* EncodeTail(const uint8_t* bytes, size_t tail, int32_t& groups, char* to)
{
    if (tail > 0) {
        const uint32_t value = (uint32_t{bytes[0]} << 16) | (tail == 2 ? uint32_t{bytes[1]} << 8 : 0);
        to[0] = kBase64Alphabet[(value >> 18) & 63];
        to[1] = kBase64Alphabet[(value >> 12) & 63];
        to[2] = tail == 2 ? kBase64Alphabet[(value >> 6) & 63] : '=';
        to[3] = '=';
        to += 4;
        ++groups;
    }
    if (groups > 0) {
        *to++ = '\r';
        groups = 0;
    }
    return to;
}

// The groups a Base64 sink encodes at a time into its buffer, which stays in the processor's cache: 4,096 lines.
constexpr size_t kSliceGroups = size_t{4096} * kGroupsPerLine;
// The slice's characters, a line end more for a line the previous write left open, and a padded tail with its
// line end.
constexpr size_t kSliceCapacity = kSliceGroups * 4 + kSliceGroups / kGroupsPerLine + 1 + 5;

}  // namespace

bool EncodeBase64Chunk(const uint8_t* bytes, size_t& count, int32_t& groups, bool final, std::string& out)
{
    const size_t whole = count / 3;
    const size_t tail = count % 3;
    const size_t before = out.size();
    try {
        out.resize(before + EncodedSize(whole, groups) + (final ? 5 : 0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* to = EncodeGroups(bytes, whole, groups, out.data() + before);
    if (!final) {
        count = tail;
        return true;
    }
    to = EncodeTail(bytes + whole * 3, tail, groups, to);
    out.resize(static_cast<size_t>(to - out.data()));
    count = 0;
    return true;
}

bool Base64ByteSink::Reserve()
{
    if (fBuffer) return true;
    fBuffer.reset(new (std::nothrow) char[kSliceCapacity]);
    return fBuffer != nullptr;
}

int16_t Base64ByteSink::Write(const void* bytes, size_t count)
{
    if (fStatus != 0) return fStatus;
    if (count == 0) return 0;
    if (!Reserve()) return fStatus = kSinkOutOfMemory;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    char* to = fBuffer.get();
    // First complete the group that the previous write left open.
    if (fCarried > 0) {
        uint8_t group[3] = {fCarry[0], fCarry[1], 0};
        size_t inGroup = fCarried;
        while (inGroup < 3 && count > 0) {
            group[inGroup++] = *data++;
            --count;
        }
        if (inGroup < 3) {
            std::memcpy(fCarry, group, inGroup);
            fCarried = inGroup;
            return 0;
        }
        to = EncodeGroups(group, 1, fGroups, to);
        fCarried = 0;
    }
    // Then slice by slice, each written on before the next is encoded.
    size_t whole = count / 3;
    while (whole > 0) {
        const size_t slice = std::min(whole, kSliceGroups);
        to = EncodeGroups(data, slice, fGroups, to);
        data += slice * 3;
        whole -= slice;
        if ((fStatus = fNext.Write(fBuffer.get(), static_cast<size_t>(to - fBuffer.get()))) != 0) return fStatus;
        to = fBuffer.get();
    }
    if (to != fBuffer.get()) fStatus = fNext.Write(fBuffer.get(), static_cast<size_t>(to - fBuffer.get()));
    fCarried = count % 3;
    std::memcpy(fCarry, data, fCarried);
    return fStatus;
}

int16_t Base64ByteSink::Finish()
{
    if (fStatus != 0) return fStatus;
    char tail[8];
    char* end = EncodeTail(fCarry, fCarried, fGroups, tail);
    fCarried = 0;
    if (end != tail) fStatus = fNext.Write(tail, static_cast<size_t>(end - tail));
    return fStatus;
}
