// ZIP archives of finished files: a job file delivered as an archive, or any set of files sent on as one.
//
// An archive is written the way the suite rewrites every file (host/base/FileSystem.h, ReplacementFile): into a
// new file of a unique name in the archive's folder, renamed over the archive only once it is complete. A failure
// at any step (a source that cannot be read, a full disk, a folder that cannot be written) leaves an archive that
// was already there byte for byte as it was, and no partial or temporary file behind. Every file operation goes
// through the FileSystem seam, so the test kit can fail chosen calls.
//
// The header names no outside library; minizip stays inside ZipArchive.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every archive call answers one of these; kOk is 0.
enum class ZipStatus : int16_t {
    kOk = 0,
    kBadArgument,       // no archive path, or no files to archive
    kBadName,           // a name inside the archive that an unpacker could not use or would place outside its folder
    kDuplicateName,     // two files under the same name inside the archive
    kCannotReadSource,  // a file to archive is missing, is not a regular file, or cannot be read
    kCannotCreate,      // the new archive cannot be made in the target's folder (missing, not writable, a folder)
    kCannotWrite,       // the archive cannot be written, synced, closed or renamed over the target
    kFailed,            // the archive library refused for another reason
    kNoDestination,     // the folder to unpack into does not exist or is not a folder
    kNotAnArchive,      // the file cannot be opened or is not a readable ZIP archive
    kUnsafeEntry,       // an entry would land outside the destination (absolute, "..") or is a symbolic link
    kTooLarge,          // the entries hold more bytes, or there are more entries, than the unpacking allows
};

// The status's text as messages show it ("the file to archive cannot be read" ...).
const char* ZipStatusText(ZipStatus status);

// One file of an archive: where it is read from, and the name it takes inside the archive. The name is a relative
// path with "/" between folders; it must not be empty, start with "/", or hold an empty, "." or ".." part.
// A folder entry (isFolder) holds no bytes and is stored under its name and "/"; its source (a folder, or empty)
// only gives its date.
struct ZipEntry {
    std::string sourcePath;
    std::string nameInArchive;
    bool isFolder = false;
};

// What a write answers: the status and, on failure, a reason naming the file and the system's error.
struct ZipResult {
    ZipStatus status = ZipStatus::kOk;
    std::string reason;

    bool Ok() const { return status == ZipStatus::kOk; }
};

// Writes the archive at archivePath holding the entries in their order, deflated, each dated with its source's
// modification time; replaces a file already at archivePath only when the new archive is complete.
ZipResult WriteZipArchive(std::string_view archivePath, const std::vector<ZipEntry>& entries);

// The name a file takes when it is archived under its own name: the last part of its path.
std::string ZipNameOfFile(std::string_view path);
