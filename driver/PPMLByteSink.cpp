#include "driver/PPMLByteSink.h"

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

bool EncodeBase64Chunk(const uint8_t* bytes, size_t& count, int32_t& groups, bool final, std::string& out)
{
    const size_t whole = count / 3;
    const size_t tail = count % 3;
    const size_t before = out.size();
    // Four characters a group and a line end for every 16 groups, plus the padded tail and its line end.
    const size_t lineEnds = (static_cast<size_t>(groups) + whole) / kGroupsPerLine;
    try {
        out.resize(before + whole * 4 + lineEnds + (final ? 6 : 0));
    } catch (const std::bad_alloc&) {
        return false;
    }
    char* to = out.data() + before;
    for (size_t i = 0; i < whole; ++i, bytes += 3) {
        const uint32_t value = (uint32_t{bytes[0]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[2];
        to[0] = kBase64Alphabet[(value >> 18) & 63];
        to[1] = kBase64Alphabet[(value >> 12) & 63];
        to[2] = kBase64Alphabet[(value >> 6) & 63];
        to[3] = kBase64Alphabet[value & 63];
        to += 4;
        if (++groups == kGroupsPerLine) {
            *to++ = '\r';
            groups = 0;
        }
    }
    if (!final) {
        count = tail;
        return true;
    }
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
    out.resize(static_cast<size_t>(to - out.data()));
    count = 0;
    return true;
}

int16_t Base64ByteSink::Write(const void* bytes, size_t count)
{
    if (fStatus != 0) return fStatus;
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    fEncoded.clear();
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
        size_t three = 3;
        if (!EncodeBase64Chunk(group, three, fGroups, false, fEncoded)) return fStatus = kSinkOutOfMemory;
        fCarried = 0;
    }
    size_t left = count;
    if (!EncodeBase64Chunk(data, left, fGroups, false, fEncoded)) return fStatus = kSinkOutOfMemory;
    std::memcpy(fCarry, data + count - left, left);
    fCarried = left;
    if (!fEncoded.empty()) fStatus = fNext.Write(fEncoded);
    return fStatus;
}

int16_t Base64ByteSink::Finish()
{
    if (fStatus != 0) return fStatus;
    fEncoded.clear();
    size_t left = fCarried;
    if (!EncodeBase64Chunk(fCarry, left, fGroups, true, fEncoded)) return fStatus = kSinkOutOfMemory;
    fCarried = 0;
    if (!fEncoded.empty()) fStatus = fNext.Write(fEncoded);
    return fStatus;
}
