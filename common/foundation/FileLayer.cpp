/*
 * Offers C-style file calls over the host's file system object and builds path texts in memory
 * blocks and caller buffers. Most descriptor operations take the status of the call before and
 * hand a failure straight back, so a run of calls can be checked once at its end. The helpers
 * leave the cause of a failure in errno, and the operation copies it to the optional system error.
 * A descriptor goes from OpenFileAtPath through reads, writes and seeks to CloseFileHandle, which
 * is up to the caller.
 */
#include "common/foundation/FileLayer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "host/base/FileSystem.h"
#include "host/base/FileUtils.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/base/UIDriver.h"
#include "common/foundation/PStringUtils.h"

namespace {

// Null means the caller does not want the code. errno itself is left alone, as DeleteFileAtPath
// tests it after this call.
void SetSystemError(int16_t* systemError, int value)
{
    if (systemError != nullptr) *systemError = static_cast<int16_t>(value);
}

// Paths reach the system as well-formed text only: a path that is not valid UTF-8 cannot be converted, and
// the operation that needed it fails (EILSEQ).
bool UsablePath(const char* path)
{
    if (IsValidUTF8(path)) return true;
    errno = EILSEQ;
    return false;
}

// Opens a file that is not a folder; -1 with errno otherwise.
int OpenNotFolder(const char* path, int flags)
{
    if (!UsablePath(path)) return -1;
    FileSystem& fs = GetFileSystem();
    const int fd = fs.Open(path, flags | O_CLOEXEC, 0);
    if (fd < 0) return -1;
    struct stat info {};
    int error = 0;
    // The check uses the open descriptor, not the path, so it concerns the very file opened. A
    // folder can be opened read-only without an error.
    if (fs.FileStat(fd, &info) != 0) error = errno;
    else if (S_ISDIR(info.st_mode)) error = EISDIR;
    if (error == 0) return fd;
    fs.Close(fd);
    // Close may change errno, so the cause found above is put back after it.
    errno = error;
    return -1;
}

// Seeks to the end and back; the length, or -1 with errno (EOVERFLOW past 32 bits).
int64_t LengthOf(int fd)
{
    FileSystem& fs = GetFileSystem();
    const off_t here = fs.Seek(fd, 0, SEEK_CUR);
    if (here < 0) return -1;
    const off_t end = fs.Seek(fd, 0, SEEK_END);
    if (end < 0) return -1;
    // The position goes back before the length is judged, so a file too long for 32 bits keeps its
    // position too.
    if (fs.Seek(fd, here, SEEK_SET) < 0) return -1;
    if (end > INT32_MAX) {
        errno = EOVERFLOW;
        return -1;
    }
    return end;
}

// The view ends at the first zero or at the block's size, so a block without a zero is not read
// past its end. It must not be used once the block is disposed.
std::string_view TextOfBlock(Ptr block)
{
    if (block == nullptr) return {};
    const int32_t size = MemGetPtrSize(block);
    return std::string_view(block, strnlen(block, static_cast<size_t>(std::max(size, 0))));
}

// Copies text and its terminating zero into the buffer; false (and an empty text when there is room for
// one) when it does not fit.
bool CopyOut(std::string_view text, char* buffer, size_t bufferSize)
{
    // Equal sizes fail too, because the zero needs a byte: four characters need five.
    if (text.size() >= bufferSize) {
        if (bufferSize > 0) buffer[0] = '\0';
        return false;
    }
    std::memmove(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

}  // namespace

// ---- Descriptor operations

FileLayerStatus OpenFileAtPath(const char* path, int16_t mode, int* descriptor, int16_t* systemError,
                               FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (path == nullptr || descriptor == nullptr) return kFileLayerNoError;
    // 0 and 3 open for reading and writing, 2 for writing only, 1 and any other value for reading
    // only.
    const int access = (mode == 0 || mode == 3) ? O_RDWR : mode == 2 ? O_WRONLY : O_RDONLY;
    *descriptor = OpenNotFolder(path, access);
    if (*descriptor < 0) {
        *descriptor = -1;
        SetSystemError(systemError, errno);
        return kFileLayerOpenError;
    }
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

FileLayerStatus CreateEmptyFile(const char* path, uint32_t /*fileType*/, uint32_t /*creator*/,
                                int16_t* systemError, FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (path == nullptr) return kFileLayerNoError;
    FileSystem& fs = GetFileSystem();
    // O_EXCL makes an existing file a failure instead of opening it. For an unusable path -1 takes
    // the place of the descriptor, with errno already set to EILSEQ.
    const int fd = UsablePath(path) ? fs.Open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR) : -1;
    if (fd < 0) {
        SetSystemError(systemError, errno);
        return kFileLayerCreateError;
    }
    fs.Close(fd);
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

// Unlike its neighbours it deletes even when the given status is a failure, and then hands that
// status back.
FileLayerStatus DeleteFileAtPath(const char* path, int16_t* systemError, FileLayerStatus status)
{
    if (path == nullptr) return status;
    if (!UsablePath(path) || GetFileSystem().Unlink(path) != 0) {
        SetSystemError(systemError, errno);
        // A file already gone counts as deleted: the status passes through, while the system error
        // still says ENOENT. Other causes replace even an earlier failure.
        return errno == ENOENT ? status : kFileLayerDeleteError;
    }
    SetSystemError(systemError, 0);
    return status;
}

// 0 stands for no file, as in SetFileLength, and -1 is what a failed OpenFileAtPath leaves; both
// are ignored.
void CloseFileHandle(int descriptor)
{
    if (descriptor > 0) GetFileSystem().Close(descriptor);
}

// Asks nothing of the system: this layer keeps no buffer of its own, so only the status is
// honoured and the system error cleared.
FileLayerStatus FlushFileHandle(int /*descriptor*/, int16_t /*unused*/, int16_t* systemError,
                                FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

// The count goes in as bytes wanted and comes out as bytes read. An early end of file shows only
// in the system error: wanting 10 with 4 left gives count 4 and kFileLayerEndOfFile, while wanting
// exactly 4 leaves the system error at 0.
FileLayerStatus ReadFileBytes(int descriptor, void* buffer, int32_t* count, int16_t* systemError,
                              FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (count == nullptr) return kFileLayerNoError;
    const int32_t wanted = buffer != nullptr ? std::max(*count, int32_t{0}) : 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t done = 0;
    SetSystemError(systemError, 0);
    while (done < wanted) {
        const int32_t chunk = std::min(wanted - done, kFileLayerChunkSize);
        const ssize_t got = GetFileSystem().Read(descriptor, bytes + done, static_cast<size_t>(chunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            *count = done;
            SetSystemError(systemError, errno);
            return kFileLayerReadError;
        }
        if (got == 0) {
            SetSystemError(systemError, kFileLayerEndOfFile);
            break;
        }
        done += static_cast<int32_t>(got);
    }
    *count = done;
    return kFileLayerNoError;
}

FileLayerStatus WriteFileBytes(int descriptor, const void* data, int32_t* count, int16_t* systemError,
                               FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (count == nullptr) return kFileLayerNoError;
    const int32_t wanted = data != nullptr ? std::max(*count, int32_t{0}) : 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    int32_t done = 0;
    SetSystemError(systemError, 0);
    while (done < wanted) {
        const int32_t chunk = std::min(wanted - done, kFileLayerChunkSize);
        const ssize_t wrote = GetFileSystem().Write(descriptor, bytes + done, static_cast<size_t>(chunk));
        if (wrote < 0 && errno == EINTR) continue;
        // Unlike in reading, a chunk written only in part ends the call. The count then covers the
        // whole chunks before it, and the system error stays 0 unless Write itself failed.
        if (wrote != chunk) {
            if (wrote < 0) SetSystemError(systemError, errno);
            *count = done;
            return kFileLayerWriteError;
        }
        done += chunk;
    }
    *count = done;
    return kFileLayerNoError;
}

// Modes 0 and 1 measure from the start, 2 from the end, 3 from the current position: mode 2 with
// offset -4 lands four bytes before the end. An unknown mode leaves the system error untouched.
FileLayerStatus SeekFile(int descriptor, int16_t mode, int32_t offset, int16_t* systemError,
                         FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    int whence;
    switch (mode) {
    case 0:
    case 1: whence = SEEK_SET; break;
    case 2: whence = SEEK_END; break;
    case 3: whence = SEEK_CUR; break;
    default: return kFileLayerSeekError;
    }
    if (GetFileSystem().Seek(descriptor, offset, whence) < 0) {
        SetSystemError(systemError, errno);
        return kFileLayerSeekError;
    }
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

FileLayerStatus GetFilePosition(int descriptor, int32_t* position, int16_t* systemError, FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (position == nullptr) return kFileLayerNoError;
    const off_t here = GetFileSystem().Seek(descriptor, 0, SEEK_CUR);
    // The answer has 32 bits, so a position past INT32_MAX is a failure and the caller's value
    // stays as it was.
    if (here < 0 || here > INT32_MAX) {
        SetSystemError(systemError, here < 0 ? errno : EOVERFLOW);
        return kFileLayerPositionError;
    }
    *position = static_cast<int32_t>(here);
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

// LengthOf returns to where it was, so asking between two reads does not disturb them.
FileLayerStatus GetFileLength(int descriptor, int32_t* length, int16_t* systemError, FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (length == nullptr) return kFileLayerNoError;
    const int64_t end = LengthOf(descriptor);
    if (end < 0) {
        SetSystemError(systemError, errno);
        return kFileLayerLengthError;
    }
    *length = static_cast<int32_t>(end);
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

FileLayerStatus SetFileLength(int descriptor, int32_t length, int16_t* systemError, FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (descriptor == 0) return kFileLayerNoError;
    if (GetFileSystem().Truncate(descriptor, length) != 0) {
        SetSystemError(systemError, errno);
        return kFileLayerSetLengthError;
    }
    SetSystemError(systemError, 0);
    return kFileLayerNoError;
}

// Swaps names, not contents, in three renames. With X at path 1 and Y at path 2, Y moves to the
// temporary name, X to path 2, then Y to path 1. Both files must be on one file system, since
// rename does not cross them.
FileLayerStatus ExchangeFiles(const char* path1, const char* path2, FileLayerStatus status)
{
    if (status != kFileLayerNoError) return status;
    if (path1 == nullptr || path2 == nullptr) return kFileLayerNoError;
    if (!UsablePath(path1) || !UsablePath(path2)) return kFileLayerExchangeError;
    FileSystem& fs = GetFileSystem();
    // A new file of our own in path 1's folder holds path 2 while path 1 moves: it never takes over a
    // file that is already there, and renaming path 2 onto it replaces only what we made. Path 2 is the one
    // renamed onto an existing name because callers pass the file they have just written as path 1: a file
    // renamed onto an existing one has the blocks it has not been given yet allocated at once by some file
    // systems (ext4), which costs nothing for an older file and much for one just written.
    const std::string_view first(path1);
    const size_t slash = first.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : first.substr(0, slash + 1);
    std::string temp;
    const int fd = OpenUniqueFile(folder, ".exchange-", ".tmp", temp);
    if (fd < 0) return kFileLayerExchangeError;
    fs.Close(fd);
    if (fs.Rename(path2, temp.c_str()) != 0) {
        fs.Unlink(temp.c_str());
        return kFileLayerExchangeError;
    }
    if (fs.Rename(path1, path2) != 0) {
        fs.Rename(temp.c_str(), path2);
        return kFileLayerExchangeError;
    }
    if (fs.Rename(temp.c_str(), path1) != 0) {
        // The order matters: path 2 now holds the first file, which must leave before the second
        // returns there, or that rename would replace it.
        fs.Rename(path2, path1);
        fs.Rename(temp.c_str(), path2);
        return kFileLayerExchangeError;
    }
    return kFileLayerNoError;
}

// ---- Queries on paths

int16_t FileExistsAtPath(const char* path)
{
    if (path == nullptr || *path == '\0') return 0;
    const IDFile file{PMString(path)};
    return file.Exists() && !file.IsFolder() ? 1 : 0;
}

uint16_t GetFileModificationDate(const char* path, uint32_t* date)
{
    if (path == nullptr || *path == '\0' || date == nullptr) return kPathHelperFailed;
    // One look at the file: a data file's date is read at every acquisition of its session.
    const IDFile file{std::string_view(path)};
    struct stat info {};
    if (GetFileSystem().Stat(file.GetPath().c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return kPathHelperFailed;
    *date = static_cast<uint32_t>(info.st_mtim.tv_sec);
    return 0;
}

// Answers 0 when the file cannot be opened and -1 when it opens but its length cannot be taken. An
// empty file also gives 0, so the system error tells the cases apart.
int32_t GetFileSizeAtPath(const char* path, int16_t* systemError)
{
    if (path == nullptr) {
        SetSystemError(systemError, EINVAL);
        return 0;
    }
    const int fd = OpenNotFolder(path, O_RDONLY);
    if (fd < 0) {
        SetSystemError(systemError, errno);
        return 0;
    }
    const int64_t end = LengthOf(fd);
    const int error = errno;
    GetFileSystem().Close(fd);
    if (end < 0) {
        SetSystemError(systemError, error);
        return -1;
    }
    SetSystemError(systemError, 0);
    return static_cast<int32_t>(end);
}

// ---- Path texts in memory blocks

uint16_t AppendPathComponent(Ptr* pathBlock, const char* name)
{
    if (pathBlock == nullptr) return kPathHelperFailed;
    const std::string_view path = TextOfBlock(*pathBlock);
    const std::string_view added = name != nullptr ? std::string_view(name) : std::string_view();
    const char separator = GetPathSeparatorChar();
    // An empty path gets no separator in front, and a trailing one is not doubled.
    const bool withSeparator = !path.empty() && path.back() != separator;
    const size_t length = path.size() + (withSeparator ? 1 : 0) + added.size();
    if (length >= UINT32_MAX) return kPathHelperFailed;
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(length + 1));
    if (block == nullptr) return kPathHelperFailed;
    char* at = std::copy(path.begin(), path.end(), block);
    if (withSeparator) *at++ = separator;
    std::copy(added.begin(), added.end(), at);
    // Freed only now because path points into it; an earlier failure leaves the caller's block as
    // it was. With ':' as separator, "A:B" and "C" have become "A:B:C" in 6 bytes.
    MemDisposePtr(*pathBlock);
    *pathBlock = block;
    return 0;
}

// The old block is freed first, so the text must not lie in it, and after a failed allocation the
// caller's pointer is null. A null text gives an empty text.
uint16_t CopyTextToBlock(Ptr* block, const char* text)
{
    if (block == nullptr) return kPathHelperFailed;
    MemDisposePtr(*block);
    *block = nullptr;
    const std::string_view copied = text != nullptr ? std::string_view(text) : std::string_view();
    if (copied.size() >= UINT32_MAX) return kPathHelperFailed;
    Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(copied.size() + 1));
    if (fresh == nullptr) return kPathHelperFailed;
    std::copy(copied.begin(), copied.end(), fresh);
    *block = fresh;
    return 0;
}

// Keeps everything up to and including the last separator: with '/', "/a/b.txt" gives "/a/" and
// "b.txt" an empty text. The old block is freed last, so path may point into it.
uint16_t CopyFolderPart(Ptr* block, const char* path)
{
    if (block == nullptr) return kPathHelperFailed;
    std::string_view folder;
    if (path != nullptr) {
        const std::string_view whole(path);
        const size_t last = whole.rfind(GetPathSeparatorChar());
        if (last != std::string_view::npos) folder = whole.substr(0, last + 1);
    }
    if (folder.size() >= UINT32_MAX) return kPathHelperFailed;
    Ptr fresh = MemNewPtrClear(static_cast<uint32_t>(folder.size() + 1));
    if (fresh == nullptr) return kPathHelperFailed;
    std::copy(folder.begin(), folder.end(), fresh);
    MemDisposePtr(*block);
    *block = fresh;
    return 0;
}

int FreeBlockAndClear(Ptr* block)
{
    if (block == nullptr) return -1;
    if (*block != nullptr) MemDisposePtr(*block);
    *block = nullptr;
    return 0;
}

// ---- Other path helpers

void GetPathExtension(const char* path, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0) return;
    buffer[0] = '\0';
    if (path == nullptr) return;
    const std::string_view whole(path);
    const size_t dot = whole.rfind('.');
    // A dot at the very front belongs to the name, so ".profile" has no extension.
    if (dot == std::string_view::npos || dot == 0) return;
    // A dot in a folder's name is no extension of the file.
    const size_t lastSeparator = whole.rfind(GetPathSeparatorChar());
    if (lastSeparator != std::string_view::npos && lastSeparator > dot) return;
    // The dot is kept: "a.tar.gz" gives ".gz". An extension that does not fit leaves the buffer
    // empty.
    CopyOut(whole.substr(dot), buffer, bufferSize);
}

void GetFolderPathOfFile(const char* path, char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = '\0';
    if (path == nullptr) return;
    PMStringToUTF8CString(FileUtils::GetPathOnly(PMString(path), true), buffer, size);
}

char GetPathSeparatorChar()
{
    return GetPathSeparatorString()[0];
}

const char* GetPathSeparatorString()
{
    // Asked once from the host and kept for the life of the plug-in.
    static const char separator[2] = {FileUtils::GetPathSeparator(), '\0'};
    return separator;
}

// A path starting with '/' is copied as it stands. Otherwise flag 0 keeps the volume name and any
// other flag drops it: with ':' as separator "Disk:Folder:f" becomes "/Volumes/Disk/Folder/f" or
// "/Folder/f".
uint16_t NativePathToPosixPath(char* buffer, size_t bufferSize, const char* path, int16_t flag)
{
    if (buffer == nullptr || path == nullptr || *path == '\0') return kPathHelperFailed;
    const std::string_view native(path);
    if (native.front() == '/') return CopyOut(native, buffer, bufferSize) ? 0 : kPathHelperFailed;
    const char separator = GetPathSeparatorChar();
    std::string result;
    std::string_view part = native;
    if (flag == 0) {
        result = "/Volumes/";
    } else {
        // Without a drive in front (no separator at all) the whole path is kept.
        result = "/";
        const size_t first = native.find(separator);
        if (first != std::string_view::npos) part = native.substr(first + 1);
    }
    // The separator is tested first, so where it is '/' the slashes stay. Where it is ':', a '/'
    // inside a name becomes ':' and is not taken for a folder boundary.
    for (const char c : part) result.push_back(c == separator ? '/' : c == '/' ? ':' : c);
    return CopyOut(result, buffer, bufferSize) ? 0 : kPathHelperFailed;
}

// The first part after "/" or "/Volumes/" becomes the drive: with '\' as separator "/C/Data/f" and
// "/Volumes/C/Data/f" both give "C:\Data\f". A path without a leading '/' is copied unchanged.
uint16_t PosixPathToNativePath(const char* path, char* buffer, size_t bufferSize)
{
    if (path == nullptr || buffer == nullptr) return kPathHelperFailed;
    const std::string_view posix(path);
    std::string result;
    if (!posix.empty() && posix.front() == '/') {
        std::string_view rest = posix.substr(1);
        constexpr std::string_view kVolumes = "/Volumes/";
        if (posix.size() >= kVolumes.size()) {
            const std::string_view head = posix.substr(0, kVolumes.size());
            const bool volumes = std::equal(head.begin(), head.end(), kVolumes.begin(), [](char a, char b) {
                const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
                return lower(a) == lower(b);
            });
            if (volumes) rest = posix.substr(kVolumes.size());
        }
        const size_t next = rest.find('/');
        result.append(rest.substr(0, next));
        result.push_back(':');
        if (next != std::string_view::npos) result.append(rest.substr(next));
        const char separator = GetPathSeparatorChar();
        std::replace(result.begin(), result.end(), '/', separator);
    } else {
        result.assign(posix);
    }
    return CopyOut(result, buffer, bufferSize) ? 0 : kPathHelperFailed;
}

int16_t ChooseFolderPath(const unsigned char* title, char* buffer, int32_t size)
{
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    PMString shownTitle;
    // The title is a Pascal string: its first byte holds the length and the text starts at title +
    // 1.
    if (title != nullptr)
        shownTitle.SetPlatformString(std::string_view(reinterpret_cast<const char*>(title + 1), title[0]));
    shownTitle.SetTranslatable(false);
    const std::optional<std::string> chosen = GetUIDriver().ChooseFolder(shownTitle, std::string());
    if (!chosen) return 0;
    // A path cut short would name another folder: a path that does not fit counts as no choice.
    return CopyOut(*chosen, buffer, static_cast<size_t>(size)) ? 1 : 0;
}
