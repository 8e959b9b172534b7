// Streams over files, through the FileSystem seam.
//
// FileStreamRead reads an existing file through a buffer. FileStreamWrite never writes into its target:
// it writes a ReplacementFile beside it (same folder, so the rename cannot cross file systems), and Close
// puts that file in the target's place with one rename after syncing it. A reader of the target therefore sees
// the old bytes or the new ones, never a mix; when anything failed, or the writer set kFailure itself,
// the new file is removed and the target keeps its old bytes.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/base/FileSystem.h"
#include "host/base/IDFile.h"
#include "host/base/IPMStream.h"

class FileStreamRead : public IPMStream {
public:
    // Null when the file cannot be opened or is a folder.
    static std::unique_ptr<FileStreamRead> Open(const IDFile& file);
    ~FileStreamRead() override;

    bool IsReading() const override { return true; }
    bool IsWriting() const override { return false; }
    using IPMStream::XferByte;
    size_t XferByte(uint8_t* buffer, size_t count) override;
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }
    // A successful seek ends an end-of-stream state; positions past the end of the file are refused.
    int64_t Seek(int64_t offset, SeekFrom from) override;
    int64_t GetPosition() const override { return fBufferStart + static_cast<int64_t>(fBufferPos); }
    void Flush() override {}
    bool Close() override;

private:
    explicit FileStreamRead(int fd) : fFD(fd) {}

    int fFD = -1;
    StreamState fState = StreamState::kGood;
    std::vector<uint8_t> fBuffer;
    size_t fBufferPos = 0;     // next byte of the buffer to hand out
    int64_t fBufferStart = 0;  // file offset of fBuffer[0]
};

class FileStreamWrite : public IPMStream {
public:
    // Null when the new file cannot be made in the target's folder.
    static std::unique_ptr<FileStreamWrite> Open(const IDFile& target);
    // Closes the stream when nobody did; while an exception unwinds, drops it instead (the target stays).
    ~FileStreamWrite() override;

    bool IsReading() const override { return false; }
    bool IsWriting() const override { return true; }
    using IPMStream::XferByte;
    size_t XferByte(uint8_t* buffer, size_t count) override;
    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = state; }
    int64_t Seek(int64_t offset, SeekFrom from) override;
    int64_t GetPosition() const override { return fBufferStart + static_cast<int64_t>(fBuffer.size()); }
    void Flush() override;
    // Writes what is buffered, syncs, and renames the new file over the target; answers false (and leaves
    // the target as it was) when any step failed or the state was kFailure already.
    bool Close() override;

    const IDFile& GetTarget() const { return fTarget; }

private:
    FileStreamWrite(ReplacementFile file, IDFile target) : fFile(std::move(file)), fTarget(std::move(target)) {}
    bool WriteBuffer();

    ReplacementFile fFile;
    IDFile fTarget;
    StreamState fState = StreamState::kGood;
    std::vector<uint8_t> fBuffer;  // bytes not yet written, to go at fBufferStart
    int64_t fBufferStart = 0;
    bool fClosed = false;
    bool fCloseResult = false;
    int fUncaughtAtOpen = std::uncaught_exceptions();
};
