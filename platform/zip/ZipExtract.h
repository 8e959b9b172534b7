// Unpacking ZIP archives into a folder. An archive is outside input: before anything is written every entry is
// checked, and the archive is refused whole (nothing unpacked) when an entry's name is absolute ("/x", "C:x"),
// holds a ".." part (with "/" or "\" between parts), holds a zero byte, or when an entry is a symbolic link, or
// when the entries together declare more bytes than the limit allows. While unpacking, each entry's bytes are
// counted as they come, so an entry that holds more than it declares is cut off at the limit, its partial file
// removed and the unpacking ended. Files are written only below the destination, by path from it: the
// process's current folder is never changed, and a symbolic link already lying in the destination's tree is not
// followed.
//
// The header names no outside library; minizip stays inside ZipExtract.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/ZipArchive.h"

struct ZipExtractLimits {
    uint64_t maxTotalBytes = uint64_t{4} * 1024 * 1024 * 1024;  // the bytes of all entries together
    uint32_t maxEntries = 100'000;
};

struct ZipExtractResult {
    ZipStatus status = ZipStatus::kOk;
    std::string reason;
    // The entries' names as stored ("/" between folders; a folder's name ends with "/"), in archive order.
    std::vector<std::string> names;
    // Entries that could not be written (a file where a folder should go, a full disk): they are skipped and the
    // others unpacked.
    std::vector<std::string> skipped;

    bool Ok() const { return status == ZipStatus::kOk; }
};

// Unpacks every entry of the archive under the destination folder, which must exist.
ZipExtractResult ExtractZipArchive(std::string_view archivePath, std::string_view destinationFolder,
                                   const ZipExtractLimits& limits = {});

// Why an entry's stored name cannot be unpacked safely, or empty when it can.
std::string UnsafeEntryName(std::string_view name);
