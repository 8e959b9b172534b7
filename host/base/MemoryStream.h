// Streams over bytes in memory: a read stream over its own copy of some bytes, and a write stream that
// collects what is written. Both seek only within the bytes they hold (a write stream may seek to its end).
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "host/base/IPMStream.h"

class MemoryStreamRead : public IPMStream {
public:
    explicit MemoryStreamRead(std::vector<uint8_t> bytes) : fBytes(std::move(bytes)) {}
    explicit MemoryStreamRead(std::span<const uint8_t> bytes) : fBytes(bytes.begin(), bytes.end()) {}

    bool IsReading() const override { return true; }
    bool IsWriting() const override { return false; }
    using IPMStream::XferByte;
    size_t XferByte(uint8_t* buffer, size_t count) override;
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }
    // A successful seek ends an end-of-stream state.
    int64_t Seek(int64_t offset, SeekFrom from) override;
    int64_t GetPosition() const override { return static_cast<int64_t>(fPosition); }
    void Flush() override {}

private:
    std::vector<uint8_t> fBytes;
    size_t fPosition = 0;
    StreamState fState = StreamState::kGood;
};

class MemoryStreamWrite : public IPMStream {
public:
    MemoryStreamWrite() = default;
    // Writes into the buffer given, emptied first: its room is used again (a writer of many small records keeps
    // one buffer rather than growing a new one for each).
    explicit MemoryStreamWrite(std::vector<uint8_t> buffer) : fBytes(std::move(buffer)) { fBytes.clear(); }

    bool IsReading() const override { return false; }
    bool IsWriting() const override { return true; }
    using IPMStream::XferByte;
    // Writes at the position, overwriting and then extending; kFailure when memory runs out.
    size_t XferByte(uint8_t* buffer, size_t count) override;
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }
    int64_t Seek(int64_t offset, SeekFrom from) override;
    int64_t GetPosition() const override { return static_cast<int64_t>(fPosition); }
    void Flush() override {}

    const std::vector<uint8_t>& GetBytes() const { return fBytes; }
    // The bytes written, taken out without a copy: the stream is empty after.
    std::vector<uint8_t> TakeBytes()
    {
        fPosition = 0;
        return std::exchange(fBytes, {});
    }

private:
    std::vector<uint8_t> fBytes;
    size_t fPosition = 0;
    StreamState fState = StreamState::kGood;
};
