/*
 * Puts a finished index file together from sections that were written before, and makes blank
 * index files. WriteIndexFile checks that the result stays addressable, fills a header in memory,
 * writes it at the start of the file, then brings sections 1 to 3 directly behind it, either by
 * appending temporary files or by moving data down inside the index file. The header's section
 * table and the bytes on disk are derived from the same three lengths, so a change to section
 * order must be made in both. CreateBlankIndexFile works apart from this and needs no build state.
 */
#include "main/datasource/DataFileIndexBuild_IndexWriter.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "common/foundation/FileLayer.h"
#include "common/foundation/TimeUtils.h"
#include "main/datasource/DataFileIndexBuild.h"

namespace indexbuild {

namespace {

constexpr uint32_t kIndexFileType = 0x42494E41;  // 'BINA'
constexpr uint32_t kIndexCreator = 0x4F725874;   // 'OrXt'

// Copies a zero-terminated path into a zero-filled slot of the index header, cut to fit.
void CopyPath(char* slot, const char* path)
{
    const size_t length = std::min<size_t>(std::strlen(path), kDataFileIndexPathSize - 1);
    std::memcpy(slot, path, length);
    slot[length] = 0;
}

// Copies a whole file to the end of the output in chunks.
int16_t AppendFile(const std::string& path, int output, int32_t chunk)
{
    int input = -1;
    if (OpenTemporary(path, false, &input) != 0) return kBuildStatusCopyRead;
    BuildBuffer<uint8_t> buffer;
    // The exception is caught here, not left to WithoutMemoryFailure, because the input opened
    // above must be closed first. The floor of 4096 keeps the buffer from being empty: a read of
    // zero bytes would pass for the end of the file.
    try {
        buffer.resize(static_cast<size_t>(std::max(chunk, 4096)));
    } catch (...) {
        CloseFileHandle(input);
        return kBuildStatusCopyNoMemory;
    }
    int16_t status = 0;
    for (;;) {
        // The read replaces count with what it got, so it is set anew each round. With chunks of
        // 262,144 bytes a file of 600,000 is copied as 262,144, 262,144 and 75,712, and the next
        // read gets 0 and ends the loop.
        int32_t count = static_cast<int32_t>(buffer.size());
        if (ReadFileBytes(input, buffer.data(), &count, nullptr, 0) != 0) {
            status = kBuildStatusCopyRead;
            break;
        }
        if (count == 0) break;
        int32_t wrote = count;
        if (WriteFileBytes(output, buffer.data(), &wrote, nullptr, 0) != 0) {
            status = kBuildStatusCopyWrite;
            break;
        }
    }
    CloseFileHandle(input);
    return status;
}

// The header of the new index: the data file, its date and kind, and the definition without its data-file path
// and passwords, with the text qualifier the scan used; sections 1 to 3 follow the header in order.
void FillIndexHeader(const BuildPasses& build, const DataFileFacts& facts, uint32_t date,
                     const int32_t sectionLengths[3], DataFileIndexHeader* header)
{
    std::memcpy(header->tag, kDataFileIndexTag, sizeof(kDataFileIndexTag));
    CopyPath(header->dataFilePath, build.dataFilePath);
    header->dataFileDate = date;
    header->dataKind = facts.dataKind;
    std::memcpy(static_cast<void*>(&header->definition), build.definition, sizeof(RecordDefinition));
    RecordDefinition& copy = header->definition;
    // Only the header's copy is changed; the build's own definition keeps its path and passwords.
    copy.databasePath[0] = 0;
    std::memset(copy.odbcPassword, 0, sizeof(copy.odbcPassword));
    std::memset(copy.httpPassword, 0, sizeof(copy.httpPassword));
    std::memcpy(copy.textQualifier, facts.qualifier, sizeof(copy.textQualifier));
    // The first byte holds the text's length, so it is held to what the array has room for after
    // it.
    if (copy.textQualifier[0] > sizeof(copy.textQualifier) - 1) copy.textQualifier[0] = sizeof(copy.textQualifier) - 1;
    // Each section starts where the one before ends: lengths 100, 40 and 60 give offsets of the
    // header size plus 0, 100 and 140.
    int32_t at = kDataFileIndexHeaderSize;
    for (int s = 0; s < 3; ++s) {
        header->sections[s] = {at, sectionLengths[s]};
        at += sectionLengths[s];
    }
}

// Moves length bytes of a file from `from` down to `to` (to < from) in chunks: each chunk is read before any
// write can reach it.
int16_t MoveDown(int file, int32_t from, int32_t to, int32_t length, int32_t chunk)
{
    BuildBuffer<uint8_t> buffer;
    try {
        buffer.resize(static_cast<size_t>(std::max(chunk, 4096)));
    } catch (...) {
        return kBuildStatusCopyNoMemory;
    }
    // Going upwards is what makes overlapping ranges work. Moving 6,000 bytes from 10,000 to 9,000
    // in chunks of 4,096 writes up to 13,095 first, below 14,096 where the next read starts.
    for (int32_t done = 0; done < length;) {
        const int32_t n = std::min<int32_t>(static_cast<int32_t>(buffer.size()), length - done);
        int32_t count = n;
        if (SeekFile(file, 0, from + done, nullptr, 0) != 0 ||
            ReadFileBytes(file, buffer.data(), &count, nullptr, 0) != 0 || count != n) {
            return kBuildStatusCopyRead;
        }
        if (SeekFile(file, 0, to + done, nullptr, 0) != 0 ||
            WriteFileBytes(file, buffer.data(), &count, nullptr, 0) != 0 || count != n) {
            return kBuildStatusCopyWrite;
        }
        done += n;
    }
    return 0;
}

}  // namespace

// Writes at the file's current position, so the caller seeks first. The failure argument is
// answered only for a failed write; a lack of memory has its own status.
int16_t WriteIndexHeader(int file, const DataFileIndexHeader& header, int16_t failure)
{
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(kDataFileIndexHeaderSize));
    if (!bytes) return kBuildStatusCopyNoMemory;
    EncodeDataFileIndexHeader(header, reinterpret_cast<uint8_t*>(bytes));
    int32_t count = kDataFileIndexHeaderSize;
    const bool written = WriteFileBytes(file, bytes, &count, nullptr, 0) == 0;
    MemDisposePtr(bytes);
    return written ? 0 : failure;
}

// Once allocated, *header stays set even when a later step fails, and it is not released here.
int16_t WriteIndexFile(const BuildPasses& build, const DataFileFacts& facts, const int32_t sectionLengths[3],
                       const RecordInfosPlace& place, DataFileIndexHeader** header, int ix)
{
    // Summed in 64 bits, since the lengths together may pass INT32_MAX. The check comes before
    // anything is written, and the 32-bit offsets computed further down rely on it.
    const int64_t infosAt = int64_t{kDataFileIndexHeaderSize} + sectionLengths[0] + sectionLengths[1];
    if (infosAt + sectionLengths[2] > INT32_MAX) return kIndexStatusRecordInfoRead;
    uint32_t date = 0;
    if (GetFileModificationDate(build.dataFilePath, &date) != 0) return kIndexStatusDateUnreadable;
    *header = reinterpret_cast<DataFileIndexHeader*>(MemNewPtrClear(sizeof(DataFileIndexHeader)));
    if (!*header) return kBuildStatusCopyNoMemory;
    FillIndexHeader(build, facts, date, sectionLengths, *header);
    const TempFiles& temp = build.temp;
    int16_t status = SeekFile(ix, 0, 0, nullptr, 0) != 0 ? kBuildStatusHeaderWrite : 0;
    if (status == 0) status = WriteIndexHeader(ix, **header, kBuildStatusHeaderWrite);
    if (status != 0) return status;
    if (!place.inIndexFile) {
        // Appending continues right after the header just written, so the order of these three
        // calls must match the section table.
        status = AppendFile(temp.km, ix, build.limits.copyBytes);
        if (status == 0) status = AppendFile(temp.kg, ix, build.limits.copyBytes);
        if (status == 0) status = AppendFile(temp.ri, ix, build.limits.copyBytes);
        return status;
    }
    // Keys shared by records leave the key sections short of their bound: the key groups and the record
    // informations move down to meet the sections before them.
    const int32_t groupsTo = kDataFileIndexHeaderSize + sectionLengths[0];
    // The key groups move first. Say that, counted from the header's end, 300 bytes of groups lie
    // at 1,000 and belong at 800, and 900 bytes of informations lie at 1,500 and belong at 1,100:
    // moved first, the informations would overwrite groups still waiting at 1,100 to 1,299.
    if (groupsTo != place.keyGroupsOffset) {
        status = MoveDown(ix, place.keyGroupsOffset, groupsTo, sectionLengths[1], build.limits.copyBytes);
    }
    const int32_t to = static_cast<int32_t>(infosAt);
    if (status == 0 && to != place.recordInfosOffset) {
        status = MoveDown(ix, place.recordInfosOffset, to, sectionLengths[2], build.limits.copyBytes);
        // After the move the old tail still follows the section, so the file is cut where section
        // 3 now ends.
        if (status == 0 && SetFileLength(ix, to + sectionLengths[2], nullptr, 0) != 0) status = kBuildStatusCopyWrite;
    }
    return status;
}

}  // namespace indexbuild

int16_t CreateBlankIndexFile(const char* indexPath, const char* dataFilePath, int16_t status)
{
    if (status != 0) return status;
    status = DeleteFileAtPath(indexPath, nullptr, 0);
    if (status != 0) return status;
    status = CreateEmptyFile(indexPath, indexbuild::kIndexFileType, indexbuild::kIndexCreator, nullptr, 0);
    if (status != 0) return status;
    // Without a data file the index file stays empty. BuildDataFileIndex finds less than a whole
    // header in such a file and treats it as naming no data file.
    if (!dataFilePath) return 0;
    DataFileIndexHeader* header = reinterpret_cast<DataFileIndexHeader*>(MemNewPtrClear(sizeof(DataFileIndexHeader)));
    if (!header) return kIndexStatusNoMemory;
    indexbuild::CopyPath(header->dataFilePath, dataFilePath);
    Ptr bytes = MemNewPtr(static_cast<uint32_t>(kDataFileIndexHeaderSize));
    if (!bytes) {
        MemDisposePtr(reinterpret_cast<Ptr>(header));
        return kIndexStatusNoMemory;
    }
    EncodeDataFileIndexHeader(*header, reinterpret_cast<uint8_t*>(bytes));
    MemDisposePtr(reinterpret_cast<Ptr>(header));
    int file = -1;
    int32_t count = kDataFileIndexHeaderSize;
    status = OpenFileAtPath(indexPath, 0, &file, nullptr, 0);
    status = WriteFileBytes(file, bytes, &count, nullptr, status);
    CloseFileHandle(file);
    MemDisposePtr(bytes);
    return status;
}
