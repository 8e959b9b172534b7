/*
 * Moves bytes between callers and files through a 64 KB buffer and reports trouble through a
 * stream state. The reader refills its buffer when it runs empty and lets large requests bypass
 * it; the writer gathers bytes and passes them to a ReplacementFile, which takes the target's
 * place only when Close succeeds. Both keep the file offset of the buffer's first byte, from which
 * the current position is worked out. Once a stream has failed, transfers move nothing, and
 * closing the writer discards its new file.
 */
#include "host/base/FileStream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <new>

#include "host/base/FileSystem.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

}  // namespace

// ---- FileStreamRead

std::unique_ptr<FileStreamRead> FileStreamRead::Open(const IDFile& file)
{
    if (file.IsEmpty()) return nullptr;
    FileSystem& fs = GetFileSystem();
    const int fd = fs.Open(file.GetPath().c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Opening a folder for reading can succeed, so the type is checked here, on the descriptor,
    // which describes the very file that was opened.
    if (fs.FileStat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        fs.Close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileStreamRead>(new FileStreamRead(fd));
}

FileStreamRead::~FileStreamRead()
{
    Close();
}

bool FileStreamRead::Close()
{
    if (fFD >= 0) {
        GetFileSystem().Close(fFD);
        // Forgetting the descriptor keeps the destructor from closing the number again after an
        // explicit Close, when it may belong to another file. The state leaves kGood so that later
        // transfers stop before reading.
        fFD = -1;
        if (fState == StreamState::kGood) fState = StreamState::kEndOfStream;
    }
    return fState != StreamState::kFailure;
}

size_t FileStreamRead::XferByte(uint8_t* buffer, size_t count)
{
    size_t moved = 0;
    // The end is noticed only by a read that brings nothing. In a 10-byte file, asking for 10
    // bytes returns 10 and leaves the state good; asking for 11 returns 10 and sets kEndOfStream.
    while (moved < count && fState == StreamState::kGood) {
        if (fBufferPos == fBuffer.size()) {
            // The used-up buffer is added to the start as the position in it goes back to 0, so
            // GetPosition gives the same value before and after.
            fBufferStart += static_cast<int64_t>(fBuffer.size());
            fBufferPos = 0;
            // What is left to move and fills the buffer at least once is read straight into the caller's
            // bytes, not copied through the buffer.
            const bool direct = count - moved >= kBufferSize;
            // With 100000 bytes wanted, the first read goes straight to the caller; if it brings
            // 60000, the remaining 40000 are below the buffer size and go through the buffer.
            uint8_t* const into = direct ? buffer + moved : (fBuffer.resize(kBufferSize), fBuffer.data());
            const size_t want = direct ? count - moved : kBufferSize;
            ssize_t got;
            // A read that a signal interrupted before it moved anything is tried again, not taken
            // as a failure.
            do {
                got = GetFileSystem().Read(fFD, into, want);
            } while (got < 0 && errno == EINTR);
            // The buffer keeps what was read into it, and nothing after a read into the caller's bytes.
            fBuffer.resize(got > 0 && !direct ? static_cast<size_t>(got) : 0);
            if (got < 0) fState = StreamState::kFailure;
            else if (got == 0) fState = StreamState::kEndOfStream;
            else if (direct) {
                moved += static_cast<size_t>(got);
                fBufferStart += got;
            }
            continue;
        }
        const size_t take = std::min(count - moved, fBuffer.size() - fBufferPos);
        std::memcpy(buffer + moved, fBuffer.data() + fBufferPos, take);
        fBufferPos += take;
        moved += take;
    }
    return moved;
}

int64_t FileStreamRead::Seek(int64_t offset, SeekFrom from)
{
    if (fFD < 0 || fState == StreamState::kFailure) return -1;
    FileSystem& fs = GetFileSystem();
    struct stat info {};
    if (fs.FileStat(fFD, &info) != 0) return -1;
    const int64_t size = info.st_size;
    int64_t base = 0;
    if (from == SeekFrom::kCurrent) base = GetPosition();
    else if (from == SeekFrom::kEnd) base = size;
    // The first test refuses a sum past the end without computing it, so a huge offset cannot
    // overflow: with size 100, base 90 and offset 20, 90 > 80 is refused. The end itself is a
    // valid target.
    if ((offset > 0 && base > size - offset) || base + offset < 0 || base + offset > size) return -1;
    const int64_t target = base + offset;
    if (fs.Seek(fFD, static_cast<off_t>(target), SEEK_SET) < 0) return -1;
    // The buffer is dropped only after the seek worked, so a refused seek leaves position and
    // buffered bytes as they were.
    fBuffer.clear();
    fBufferPos = 0;
    fBufferStart = target;
    fState = StreamState::kGood;
    return target;
}

// ---- FileStreamWrite

std::unique_ptr<FileStreamWrite> FileStreamWrite::Open(const IDFile& target)
{
    if (target.IsEmpty() || target.GetName().empty()) return nullptr;
    ReplacementFile file;
    if (!file.Open(target.GetPath())) return nullptr;
    return std::unique_ptr<FileStreamWrite>(new FileStreamWrite(std::move(file), target));
}

FileStreamWrite::~FileStreamWrite()
{
    // A stream dropped while an exception unwinds (memory running out half-way) was not finished: its file goes
    // and the target stays as it was.
    if (!fClosed && std::uncaught_exceptions() > fUncaughtAtOpen) {
        fClosed = true;
        fState = StreamState::kFailure;
        fFile.Discard();
        return;
    }
    Close();
}

bool FileStreamWrite::WriteBuffer()
{
    // An empty buffer succeeds without writing, so callers need not test for it. After a failure
    // the start offset does not advance.
    if (!fFile.Write(fBuffer.data(), fBuffer.size())) {
        fState = StreamState::kFailure;
        return false;
    }
    fBufferStart += static_cast<int64_t>(fBuffer.size());
    fBuffer.clear();
    return true;
}

size_t FileStreamWrite::XferByte(uint8_t* buffer, size_t count)
{
    if (fClosed || fState != StreamState::kGood) return 0;
    size_t moved = 0;
    while (moved < count) {
        // A full buffer is written only when more bytes arrive. Of 70000 bytes, 65536 are written
        // out and 4464 wait for the next call, Flush, Seek or Close.
        if (fBuffer.size() == kBufferSize && !WriteBuffer()) return moved;
        const size_t take = std::min(count - moved, kBufferSize - fBuffer.size());
        try {
            fBuffer.insert(fBuffer.end(), buffer + moved, buffer + moved + take);
        } catch (const std::bad_alloc&) {
            // Out of memory: the stream fails, so that closing it (also while unwinding) leaves the target.
            fState = StreamState::kFailure;
            return moved;
        }
        moved += take;
    }
    return moved;
}

void FileStreamWrite::Flush()
{
    // The bytes reach the new file only; the target does not show them before Close.
    if (!fClosed && fState == StreamState::kGood) WriteBuffer();
}

int64_t FileStreamWrite::Seek(int64_t offset, SeekFrom from)
{
    // Buffered bytes belong at the old offset, so they go out before the descriptor moves; this
    // also makes offsets from the current position or the end count them.
    if (fClosed || fState != StreamState::kGood || !WriteBuffer()) return -1;
    const int whence = from == SeekFrom::kStart ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
    const off_t at = GetFileSystem().Seek(fFile.Descriptor(), static_cast<off_t>(offset), whence);
    if (at < 0) return -1;
    fBufferStart = at;
    return at;
}

bool FileStreamWrite::Close()
{
    if (fClosed) return fCloseResult;
    fClosed = true;
    // The order matters: Commit is reached only when the state is good and the last bytes are
    // written.
    const bool ok = fState == StreamState::kGood && WriteBuffer() && fFile.Commit();
    if (!ok) {
        fState = StreamState::kFailure;
        // Does nothing when Commit itself failed, since that has already removed the file.
        fFile.Discard();
    }
    fCloseResult = ok;
    return ok;
}
