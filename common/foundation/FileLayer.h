// The portable file layer of the engine: descriptor operations that report failure as 16-bit status words,
// queries on paths, path texts kept in memory blocks, and the conversions between native paths and
// '/'-style paths. Paths are UTF-8 zero-terminated strings; the platform separator is '/'.
//
// Status chaining: every descriptor operation takes the caller's current status as its last argument and,
// when that is not 0, answers it unchanged without doing anything, so that a chain of steps is tested once
// at its end. DeleteFileAtPath is the one exception: it always runs, so that failure paths can remove their
// temporary files.
//
// System error: the errno of the failed step, 0 when the step succeeded; every address may be null.
// Open, create, delete and exchange refuse a path that is not well-formed UTF-8 (system error EILSEQ).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/foundation/MemoryLayer.h"

using FileLayerStatus = int16_t;

constexpr FileLayerStatus kFileLayerNoError = 0;
constexpr FileLayerStatus kFileLayerOpenError = -2;       // the file could not be opened
constexpr FileLayerStatus kFileLayerLengthError = -3;     // the length of an open file could not be read
constexpr FileLayerStatus kFileLayerSetLengthError = -4;  // the length of an open file could not be set
constexpr FileLayerStatus kFileLayerReadError = -5;       // a read failed
constexpr FileLayerStatus kFileLayerWriteError = -6;      // a write failed or wrote less than asked
constexpr FileLayerStatus kFileLayerPositionError = -7;   // the current position could not be read
constexpr FileLayerStatus kFileLayerSeekError = -8;       // a seek failed, or the seek mode is unknown
constexpr FileLayerStatus kFileLayerDeleteError = -9;     // the file could not be deleted (it was there)
constexpr FileLayerStatus kFileLayerCreateError = -11;    // the file could not be created
constexpr FileLayerStatus kFileLayerExchangeError = -12;  // two files could not be exchanged

// The answer of the path helpers and of GetFileModificationDate: 0, or this word for a null address, no
// memory or nothing to report.
constexpr uint16_t kPathHelperFailed = 0xFFFF;

// The system error of a read that reached the end of the file.
constexpr int16_t kFileLayerEndOfFile = -1;

// Reads and writes move at most this many bytes per system call, so that 65,535 (the system's failure
// value seen as an unsigned 16-bit word) never stands for data.
constexpr int32_t kFileLayerChunkSize = 65534;

// ---- Descriptor operations

// Opens an existing file: mode 0 or 3 read-write, 2 write-only, anything else read-only. On failure the
// descriptor is -1 and -2 is answered; a folder cannot be opened. A null path or descriptor address does
// nothing.
FileLayerStatus OpenFileAtPath(const char* path, int16_t mode, int* descriptor, int16_t* systemError,
                               FileLayerStatus status);
// Creates a new, empty file readable and writable by the user, and closes it again; -11 when that fails,
// also when the file exists (system error EEXIST, which callers treat as success). The file type and
// creator are not used on this platform.
FileLayerStatus CreateEmptyFile(const char* path, uint32_t fileType, uint32_t creator, int16_t* systemError,
                                FileLayerStatus status);
// Always runs. A missing file is no failure (system error ENOENT); any other failure answers -9; otherwise
// the incoming status is answered.
FileLayerStatus DeleteFileAtPath(const char* path, int16_t* systemError, FileLayerStatus status);
// Closes the descriptor when it is greater than 0.
void CloseFileHandle(int descriptor);
// Nothing to do on this platform.
FileLayerStatus FlushFileHandle(int descriptor, int16_t unused, int16_t* systemError, FileLayerStatus status);
// Reads until *count bytes have arrived or the file ends, in chunks; *count receives the number read.
// Reaching the end sets the system error to -1 and is no failure; a failed read answers -5.
FileLayerStatus ReadFileBytes(int descriptor, void* buffer, int32_t* count, int16_t* systemError,
                              FileLayerStatus status);
// Writes *count bytes in chunks; a failed or short write answers -6 with *count set to the bytes written
// before that chunk.
FileLayerStatus WriteFileBytes(int descriptor, const void* data, int32_t* count, int16_t* systemError,
                               FileLayerStatus status);
// Mode 0 or 1 from the start, 2 from the end, 3 from the current position; any other mode answers -8 at once.
FileLayerStatus SeekFile(int descriptor, int16_t mode, int32_t offset, int16_t* systemError, FileLayerStatus status);
// -7 when the position cannot be read or does not fit in 32 bits (EOVERFLOW).
FileLayerStatus GetFilePosition(int descriptor, int32_t* position, int16_t* systemError, FileLayerStatus status);
// Seeks to the end and back to where it was; -3 when that fails or the length does not fit in 32 bits.
FileLayerStatus GetFileLength(int descriptor, int32_t* length, int16_t* systemError, FileLayerStatus status);
// Truncates or extends the file; -4 on failure; a descriptor of 0 is left alone.
FileLayerStatus SetFileLength(int descriptor, int32_t length, int16_t* systemError, FileLayerStatus status);
// Exchanges the names of two files through a new temporary file in path 1's folder; -12 when a step fails,
// after putting back what was already moved. Path 1 is best the file just written (see the definition).
FileLayerStatus ExchangeFiles(const char* path1, const char* path2, FileLayerStatus status);

// ---- Queries on paths

// 1 when something that is not a folder is at the path, else 0.
int16_t FileExistsAtPath(const char* path);
// 0 with the modification date (seconds; compare only with other such dates), or 0xFFFF for a null or
// empty path, a folder, a missing file or a date that cannot be read.
uint16_t GetFileModificationDate(const char* path, uint32_t* date);
// The size of a file: 0 with the system error when it cannot be opened, -1 with the system error when its
// end cannot be reached (or its size does not fit in 32 bits).
int32_t GetFileSizeAtPath(const char* path, int16_t* systemError);

// ---- Path texts in memory blocks (0, or 0xFFFF for a null address or no memory)

// Replaces *pathBlock by a block holding the path, the separator when the path is not empty and does not
// end with one, and the name (a null name adds nothing). A null block counts as an empty path.
uint16_t AppendPathComponent(Ptr* pathBlock, const char* name);
// Frees the old block, then stores a zero-filled block holding the text (a null text counts as empty);
// when that block cannot be made the variable is null.
uint16_t CopyTextToBlock(Ptr* block, const char* text);
// Replaces *block by a block holding the path up to and including its last separator (empty when there is
// none); on failure the old block stays.
uint16_t CopyFolderPart(Ptr* block, const char* path);
// Frees the block (when there is one) and sets the variable to null; -1 for a null address, else 0.
int FreeBlockAndClear(Ptr* block);

// ---- Other path helpers

// The text from the last '.' of the path's last component (the dot at index 1 or later of the path) to
// its end, dot included; empty when there is none, for a null path, and when it does not fit in
// bufferSize bytes with its terminating zero.
void GetPathExtension(const char* path, char* buffer, size_t bufferSize);
// The folder part of the path with its trailing separator ("" when it has none), as UTF-8 in at most size
// bytes, zero-terminated.
void GetFolderPathOfFile(const char* path, char* buffer, int32_t size);
char GetPathSeparatorChar();
const char* GetPathSeparatorString();
// A native path as a '/'-style path: one that begins with '/' is copied; otherwise "/Volumes/" and the path
// (flag 0), or '/' and the path after its first separator (flag set), with every platform separator made
// '/' and every other '/' made ':'. 0xFFFF for a null buffer, a null or empty path, or a result that does
// not fit in bufferSize bytes.
uint16_t NativePathToPosixPath(char* buffer, size_t bufferSize, const char* path, int16_t flag);
// A '/'-style path as a native path: for a path that begins with '/', a leading "/Volumes/" (any case) or
// '/' is dropped, the next component is written, then ':' and the rest; then every '/' becomes the platform
// separator. Other paths are copied. The buffer may be the path itself. 0xFFFF for a null address or a
// result that does not fit in bufferSize bytes.
uint16_t PosixPathToNativePath(const char* path, char* buffer, size_t bufferSize);
// Shows the host's folder chooser with the title (a length-prefixed string, not translated). 1 when the
// user chose a folder and its path, terminated, fits in size bytes of the buffer; else 0.
int16_t ChooseFolderPath(const unsigned char* title, char* buffer, int32_t size);
