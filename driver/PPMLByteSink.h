// The small byte sinks the PPML job writer writes through: one job per class. A sink answers 0 when it took the
// bytes, or a status of its own (a file error, -108 when memory runs out); once a write failed a sink keeps its
// status and takes nothing more.
//
//   DescriptorByteSink  buffered writes to an open file descriptor, through the FileSystem seam
//   StringByteSink      bytes collected in memory (tests, the writer's own buffers)
//   CountingByteSink    passes bytes on and counts them, so a writer knows the offset it has reached
//   Base64ByteSink      Base64 of the bytes, 16 groups (64 characters) to a line, each line ended by "\r";
//                       encoded a slice of 4,096 lines at a time into a buffer of its own, each slice written on
//                       in one write
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr int16_t kSinkOutOfMemory = -108;

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // 0, or the sink's status.
    virtual int16_t Write(const void* bytes, size_t count) = 0;
    int16_t Write(std::string_view text) { return Write(text.data(), text.size()); }
};

class StringByteSink final : public ByteSink {
public:
    int16_t Write(const void* bytes, size_t count) override;
    using ByteSink::Write;
    const std::string& Bytes() const { return fBytes; }
    void Clear() { fBytes.clear(); }

private:
    std::string fBytes;
};

class DescriptorByteSink final : public ByteSink {
public:
    explicit DescriptorByteSink(int descriptor) : fDescriptor(descriptor) {}
    ~DescriptorByteSink() override { (void)Flush(); }
    int16_t Write(const void* bytes, size_t count) override;
    using ByteSink::Write;
    // Writes what is buffered; 0 or the status (errno of the failed write, or -1 when errno is 0).
    int16_t Flush();

private:
    int16_t WriteThrough(const char* bytes, size_t count);

    int fDescriptor;
    int16_t fStatus = 0;
    std::string fBuffer;
};

class CountingByteSink final : public ByteSink {
public:
    explicit CountingByteSink(ByteSink& next) : fNext(next) {}
    int16_t Write(const void* bytes, size_t count) override;
    using ByteSink::Write;
    uint64_t Count() const { return fCount; }

private:
    ByteSink& fNext;
    uint64_t fCount = 0;
};

// Encodes a chunk of bytes in standard Base64 (RFC 4648 alphabet, "=" padding), appending to out. Each three bytes
// give four characters; after the 16th group of a line "\r" is appended and groups (the groups on the current
// line, carried from chunk to chunk) starts again at 0. Only a final chunk encodes a tail of one or two bytes
// (padded), and then ends a line that holds any characters with "\r". On return count holds the bytes left
// unencoded: 0, 1 or 2 (always 0 after a final chunk). False when memory runs out (out as it was).
bool EncodeBase64Chunk(const uint8_t* bytes, size_t& count, int32_t& groups, bool final, std::string& out);

class Base64ByteSink final : public ByteSink {
public:
    explicit Base64ByteSink(ByteSink& next) : fNext(next) {}
    int16_t Write(const void* bytes, size_t count) override;
    using ByteSink::Write;
    // Encodes the tail and ends the last line; 0 or the status.
    int16_t Finish();

private:
    // The slice buffer, made at the first write; false when memory runs out.
    bool Reserve();

    ByteSink& fNext;
    int16_t fStatus = 0;
    int32_t fGroups = 0;
    uint8_t fCarry[2] = {};
    size_t fCarried = 0;
    std::unique_ptr<char[]> fBuffer;
};
