#include "main/datasource/DataFileIndex.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/base/FileSystem.h"
#include "host/base/IDFile.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/FieldNumberTable.h"
#include "main/datasource/IndexKeySample.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/SystemServices.h"
#include "common/foundation/TimeUtils.h"
#include "common/foundation/WorkingFolders.h"

namespace {

// Clears the reference slots of a stored definition copy: their content means nothing outside the process
// that made them, and a copy read from disk must never be followed through them.
void ClearReferenceSlots(RecordDefinition* definition)
{
    definition->signature = nullptr;
    definition->rulesStore = nullptr;
    std::memset(definition->searchCriteria, 0, sizeof(definition->searchCriteria));
    std::memset(definition->extractionRecords, 0, sizeof(definition->extractionRecords));
    std::memset(definition->styleRecords, 0, sizeof(definition->styleRecords));
    definition->secondRulesStore = nullptr;
}

// Keeps a length-prefixed text inside its slot.
void BoundSlot(uint8_t* slot, size_t slotSize)
{
    if (slot[0] > slotSize - 1) slot[0] = static_cast<uint8_t>(slotSize - 1);
}

// The position (1-based field number) the key field has in a definition's field table, -1 when absent.
int32_t KeyFieldNumber(const RecordDefinition* definition)
{
    if (definition->keyField[0] == 0) return -1;
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        const FieldNameEntry& entry = definition->fieldNames[i];
        if (entry.name[0] == 0) break;
        if (EqualPStringsNoCase(entry.name, definition->keyField) == 0) return entry.fieldNumber;
    }
    return -1;
}

bool SameText(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// Where an empty section or data text points: a range of length 0 at offset 0 is inside it.
const uint8_t kNoBytes[1] = {0};

// Maps length bytes of the file from offset, read-only and private. Answers the range's first byte, or null
// with the errno of the failed mapping. A length of 0 maps nothing and answers kNoBytes.
const uint8_t* MapRange(int descriptor, int64_t offset, int32_t length, DataFileMapping* mapping, int* error)
{
    *mapping = DataFileMapping{};
    *error = 0;
    if (length <= 0) return kNoBytes;
    const long pageSize = sysconf(_SC_PAGESIZE);
    const int64_t page = pageSize > 0 ? pageSize : 4096;
    const int64_t base = offset - offset % page;
    const size_t span = static_cast<size_t>(offset - base) + static_cast<size_t>(length);
    errno = 0;
    void* address = GetDataFileMapFunction()(span, descriptor, base);
    if (address == MAP_FAILED || address == nullptr) {
        *error = errno != 0 ? errno : EINVAL;
        return nullptr;
    }
    mapping->address = address;
    mapping->length = span;
    mapping->guard = GuardMapping(address, span);
    return static_cast<const uint8_t*>(address) + (offset - base);
}

// Anonymous pages holding a copy of the bytes, released by Unmap like a mapping of a file.
const uint8_t* MapCopy(const std::string& bytes, DataFileMapping* mapping, int* error)
{
    *mapping = DataFileMapping{};
    *error = 0;
    if (bytes.empty()) return kNoBytes;
    void* address = mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED || address == nullptr) {
        *error = errno != 0 ? errno : ENOMEM;
        return nullptr;
    }
    std::memcpy(address, bytes.data(), bytes.size());
    mapping->address = address;
    mapping->length = bytes.size();
    return static_cast<const uint8_t*>(address);
}

void Unmap(DataFileMapping& mapping)
{
    UnguardMapping(mapping.guard);
    if (mapping.address) munmap(mapping.address, mapping.length);
    mapping = DataFileMapping{};
}

void FreeSection(DataFileSectionReader& reader)
{
    Unmap(reader.mapping);
    reader = DataFileSectionReader{};
}

// Maps a whole section into its reader. noMemory and readFailure are the section's statuses.
int16_t LoadSection(int file, int section, LoadedDataFileIndex* index, int16_t noMemory, int16_t readFailure)
{
    DataFileSectionReader& reader = index->sections[section];
    const DataFileIndexSection& place = index->header.sections[section];
    reader = DataFileSectionReader{};
    int error = 0;
    const uint8_t* bytes = MapRange(file, place.offset, place.length, &reader.mapping, &error);
    if (!bytes) {
        reader = DataFileSectionReader{};
        return error == ENOMEM ? noMemory : readFailure;
    }
    reader.offset = place.offset;
    reader.length = place.length;
    reader.bytes = bytes;
    reader.start = 0;
    reader.end = place.length;
    return 0;
}

// Whether the sections of a header fit a file of the given length: section 1 right after the header, each
// one where the one before it ends, lengths not negative, entry tables of whole entries.
bool SectionsFit(const DataFileIndexHeader& header, int32_t fileLength)
{
    int64_t at = kDataFileIndexHeaderSize;
    for (int s = 0; s < kDataFileIndexSectionCount; ++s) {
        const DataFileIndexSection& section = header.sections[s];
        if (s == 3 && section.offset == 0 && section.length == 0) continue;
        if (section.length < 0 || section.offset != at) return false;
        at += section.length;
    }
    if (at > fileLength) return false;
    if (header.sections[0].length % kKeyMapEntrySize != 0) return false;
    if (header.sections[3].length % kRecordNumberEntrySize != 0) return false;
    return true;
}

// Milliseconds since 1970 in decimal (at most 20 digits and the zero in 21 bytes).
uint64_t NowInMilliseconds()
{
    TimeOfDayRecord now{};
    GetTimeOfDay(&now);
    return static_cast<uint64_t>(static_cast<uint32_t>(now.seconds)) * 1000u +
           static_cast<uint64_t>(now.microseconds) / 1000u;
}

int32_t FormatMilliseconds(char* buffer, uint64_t ms)
{
    return std::snprintf(buffer, 21, "%" PRIu64, ms);
}

// Whether the file could be made new at the path: two hosts that name an index in the same millisecond must not
// both take one name, so the name is held by making its file before the blank index replaces it.
bool ReserveNewFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0) return errno != EEXIST;  // another failure is reported when the blank index is made
    ::close(file);
    return true;
}

}  // namespace

void EncodeDataFileIndexHeader(const DataFileIndexHeader& header, uint8_t* bytes)
{
    std::memset(bytes, 0, kDataFileIndexHeaderSize);
    std::memcpy(bytes, header.tag, sizeof(header.tag));
    std::memcpy(bytes + 256, header.dataFilePath, sizeof(header.dataFilePath));
    bytes[256 + kDataFileIndexPathSize - 1] = 0;
    LittleEndian::Put32(bytes + 1280, header.dataFileDate);
    const int16_t dataKind = DataKindNumber(header.dataKind);
    bytes[1284] = static_cast<uint8_t>(dataKind);
    bytes[1285] = static_cast<uint8_t>(static_cast<uint16_t>(dataKind) >> 8);
    for (int s = 0; s < kDataFileIndexSectionCount; ++s) {
        LittleEndian::Put32(bytes + 1288 + 8 * s, static_cast<uint32_t>(header.sections[s].offset));
        LittleEndian::Put32(bytes + 1292 + 8 * s, static_cast<uint32_t>(header.sections[s].length));
    }
    // The definition's layout is little-endian on this platform; its reference slots are written as zeros.
    RecordDefinition* copy = reinterpret_cast<RecordDefinition*>(bytes + 1320);
    std::memcpy(static_cast<void*>(copy), &header.definition, sizeof(RecordDefinition));
    ClearReferenceSlots(copy);
}

void DecodeDataFileIndexHeader(const uint8_t* bytes, DataFileIndexHeader* header)
{
    std::memcpy(header->tag, bytes, sizeof(header->tag));
    std::memcpy(header->dataFilePath, bytes + 256, sizeof(header->dataFilePath));
    header->dataFilePath[kDataFileIndexPathSize - 1] = 0;
    header->dataFileDate = LittleEndian::Get32(bytes + 1280);
    header->dataKind = DataKindFromNumber(static_cast<int16_t>(bytes[1284] | (bytes[1285] << 8)));
    header->reserved = static_cast<int16_t>(bytes[1286] | (bytes[1287] << 8));
    for (int s = 0; s < kDataFileIndexSectionCount; ++s) {
        header->sections[s].offset = LittleEndian::GetSigned32(bytes + 1288 + 8 * s);
        header->sections[s].length = LittleEndian::GetSigned32(bytes + 1292 + 8 * s);
    }
    RecordDefinition& definition = header->definition;
    std::memcpy(static_cast<void*>(&definition), bytes + 1320, sizeof(RecordDefinition));
    ClearReferenceSlots(&definition);
    definition.databasePath[kRecordDefinitionPathSize - 1] = 0;
    definition.databaseFullPath[kRecordDefinitionPathSize - 1] = 0;
    BoundSlot(definition.name, kNameSlotSize);
    BoundSlot(definition.keyField, kNameSlotSize);
    BoundSlot(definition.fDelimiter, kNameSlotSize);
    BoundSlot(definition.textQualifier, kNameSlotSize);
    BoundSlot(definition.vtTranslation, kNameSlotSize);
    for (FieldNameEntry& entry : definition.fieldNames) BoundSlot(entry.name, sizeof(entry.name));
}

int CompareIndexKeys(const uint8_t* a, const uint8_t* b, bool useKeyfieldCase)
{
    const uint8_t* endA = static_cast<const uint8_t*>(std::memchr(a + 1, 0, a[0]));
    const uint8_t* endB = static_cast<const uint8_t*>(std::memchr(b + 1, 0, b[0]));
    const int32_t lengthA = endA ? static_cast<int32_t>(endA - (a + 1)) : a[0];
    const int32_t lengthB = endB ? static_cast<int32_t>(endB - (b + 1)) : b[0];
    const int32_t common = std::min(lengthA, lengthB);
    for (int32_t i = 1; i <= common; ++i) {
        const uint8_t x = FoldIndexKeyByte(a[i], useKeyfieldCase);
        const uint8_t y = FoldIndexKeyByte(b[i], useKeyfieldCase);
        if (x != y) return x < y ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

void* MapDataFileWithSystem(size_t length, int descriptor, int64_t offset)
{
    return mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, static_cast<off_t>(offset));
}

int16_t LoadDataFileIndex(const char* indexPath, const RecordDefinition* definition, LoadedDataFileIndex** index,
                          int16_t status)
{
    if (status != 0) return status;
    if (!index) return 0;
    if (*index) return 0;
    int file = -1;
    if (OpenFileAtPath(indexPath, 1, &file, nullptr, 0) != 0) return 0;

    auto* loaded = reinterpret_cast<LoadedDataFileIndex*>(MemNewPtrClear(sizeof(LoadedDataFileIndex)));
    if (!loaded) {
        CloseFileHandle(file);
        return kIndexStatusNoMemory;
    }
    loaded->indexFile = -1;

    int32_t fileLength = 0;
    Ptr headerBytes = MemNewPtr(kDataFileIndexHeaderSize);
    if (!headerBytes) {
        CloseFileHandle(file);
        MemDisposePtr(reinterpret_cast<Ptr>(loaded));
        return kIndexStatusNoMemory;
    }
    int32_t count = kDataFileIndexHeaderSize;
    int16_t step = GetFileLength(file, &fileLength, nullptr, 0);
    step = ReadFileBytes(file, headerBytes, &count, nullptr, step);
    if (step != 0) {
        MemDisposePtr(headerBytes);
        CloseFileHandle(file);
        MemDisposePtr(reinterpret_cast<Ptr>(loaded));
        return kIndexStatusHeaderRead;
    }
    bool usable = count == kDataFileIndexHeaderSize &&
                  std::memcmp(headerBytes, kDataFileIndexTag, sizeof(kDataFileIndexTag)) == 0;
    if (usable) {
        DecodeDataFileIndexHeader(reinterpret_cast<const uint8_t*>(headerBytes), &loaded->header);
        usable = SectionsFit(loaded->header, fileLength);
    }
    MemDisposePtr(headerBytes);
    if (!usable) {
        // Missing, short, of another version or damaged: the caller builds it again.
        CloseFileHandle(file);
        MemDisposePtr(reinterpret_cast<Ptr>(loaded));
        return 0;
    }
    SetLoadedIndexDefinition(loaded, definition);
    loaded->indexFile = file;
    *index = loaded;

    status = LoadSection(file, 0, loaded, kIndexStatusKeyMapNoMemory, kIndexStatusKeyMapRead);
    if (status == 0) status = LoadSection(file, 1, loaded, kIndexStatusKeyGroupsNoMemory, kIndexStatusKeyGroupsRead);
    if (status == 0) {
        status = LoadSection(file, 2, loaded, kIndexStatusRecordInfoNoMemory, kIndexStatusRecordInfoRead);
    }
    if (status == 0 && loaded->header.sections[3].length != 0) {
        status = LoadSection(file, 3, loaded, kIndexStatusRecordNumbersNoMemory, kIndexStatusRecordNumbersRead);
    }
    if (status != 0) return status;

    // The data text, mapped whole; the mapping outlives the descriptor, which is closed again.
    int dataFile = -1;
    if (OpenFileAtPath(loaded->header.dataFilePath, 1, &dataFile, nullptr, 0) != 0) return 0;
    DataTextReader& text = loaded->dataText;
    int32_t length = 0;
    if (GetFileLength(dataFile, &length, nullptr, 0) != 0) {
        CloseFileHandle(dataFile);
        return kIndexStatusDataTextRead;
    }
    int error = 0;
    const uint8_t* bytes = nullptr;
    if (IsUTF16DataFile(loaded->header.dataFilePath)) {
        // The records of a UTF-16 file were found in its UTF-8 text: that text is what the session reads.
        CloseFileHandle(dataFile);
        std::string utf8;
        if (ReadUTF16DataFileAsUTF8(loaded->header.dataFilePath, &utf8) != 0) return kIndexStatusDataTextRead;
        length = static_cast<int32_t>(utf8.size());
        bytes = MapCopy(utf8, &text.mapping, &error);
    } else {
        bytes = MapRange(dataFile, 0, length, &text.mapping, &error);
        CloseFileHandle(dataFile);
    }
    if (!bytes) {
        text = DataTextReader{};
        return error == ENOMEM ? kIndexStatusDataTextNoMemory : kIndexStatusDataTextRead;
    }
    text.bytes = bytes;
    text.length = length;
    text.start = 0;
    text.end = length;
    loaded->dataTextLoaded = true;
    return 0;
}

void FreeDataFileIndex(LoadedDataFileIndex** index)
{
    if (!index || !*index) return;
    LoadedDataFileIndex* loaded = *index;
    FreeIndexKeySample(&loaded->keySample);
    FreeFieldNumberTable(&loaded->fieldNumbers);
    for (DataFileSectionReader& reader : loaded->sections) FreeSection(reader);
    Unmap(loaded->dataText.mapping);
    if (loaded->indexFile > 0) CloseFileHandle(loaded->indexFile);
    MemDisposePtr(reinterpret_cast<Ptr>(loaded));
    *index = nullptr;
}

namespace {

// Whether two field tables hold the same entries up to and with the first empty name (or all 1,500): all that
// their lookups read.
bool SameFieldNames(const FieldNameEntry* a, const FieldNameEntry* b)
{
    for (int32_t i = 0; i < kMaxFieldNames; ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(FieldNameEntry)) != 0) return false;
        if (a[i].name[0] == 0) return true;
    }
    return true;
}

// Whether two definitions hold the same bytes before and after their field tables.
bool SameOutsideFieldNames(const RecordDefinition& a, const RecordDefinition& b)
{
    constexpr size_t kTableStart = offsetof(RecordDefinition, fieldNames);
    constexpr size_t kTableEnd = kTableStart + sizeof(RecordDefinition::fieldNames);
    const auto* left = reinterpret_cast<const uint8_t*>(&a);
    const auto* right = reinterpret_cast<const uint8_t*>(&b);
    return std::memcmp(left, right, kTableStart) == 0 &&
           std::memcmp(left + kTableEnd, right + kTableEnd, sizeof(RecordDefinition) - kTableEnd) == 0;
}

// Whether the data file was last changed strictly before its loaded index file was last written (both times to
// the nanosecond the file system keeps); false when either time cannot be read.
bool DataFileChangedBeforeIndex(const LoadedDataFileIndex* index)
{
    FileSystem& fileSystem = GetFileSystem();
    struct stat data {};
    struct stat written {};
    if (fileSystem.Stat(index->header.dataFilePath, &data) != 0 || fileSystem.FileStat(index->indexFile, &written) != 0)
        return false;
    if (data.st_mtim.tv_sec != written.st_mtim.tv_sec) return data.st_mtim.tv_sec < written.st_mtim.tv_sec;
    return data.st_mtim.tv_nsec < written.st_mtim.tv_nsec;
}

}  // namespace

void SetLoadedIndexDefinition(LoadedDataFileIndex* index, const RecordDefinition* definition)
{
    if (!index || !definition) return;
    if (definition == &index->definition) {
        FreeFieldNumberTable(&index->fieldNumbers);
        return;
    }
    // A session acquired again for the same definition keeps its copy and its field numbers: every request of
    // a script acquires the session, and the copy is 120 KB, nearly all of it the field table's unused entries.
    const bool sameNames = SameFieldNames(index->definition.fieldNames, definition->fieldNames);
    if (sameNames && SameOutsideFieldNames(index->definition, *definition)) return;
    std::memcpy(static_cast<void*>(&index->definition), definition, sizeof(RecordDefinition));
    if (!sameNames) FreeFieldNumberTable(&index->fieldNumbers);
}

int16_t CheckLoadedIndexMappings(const LoadedDataFileIndex* index)
{
    if (!index) return 0;
    constexpr int16_t kStatuses[kDataFileIndexSectionCount] = {
        kIndexStatusKeyMapRead, kIndexStatusKeyGroupsRead, kIndexStatusRecordInfoRead, kIndexStatusRecordNumbersRange};
    for (int s = 0; s < kDataFileIndexSectionCount; ++s) {
        if (!GuardedMappingIntact(index->sections[s].mapping.guard)) return kStatuses[s];
    }
    return GuardedMappingIntact(index->dataText.mapping.guard) ? 0 : kIndexStatusDataTextRead;
}

bool IsDataFileIndexCurrent(const LoadedDataFileIndex* index, const RecordDefinition* definition, int16_t* status)
{
    if (!index || !definition || !index->dataTextLoaded || index->indexFile < 0) return false;
    uint32_t date = 0;
    if (GetFileModificationDate(index->header.dataFilePath, &date) != 0) {
        if (status) *status = kIndexStatusDateUnreadable;
        return false;
    }
    // Dates are unsigned seconds: a newer data file makes the index stale.
    if (index->header.dataFileDate < date) return false;
    // A data file rewritten within the second its index was written keeps the date the index holds. The files'
    // own times, to the finest step the file system keeps, tell the two apart: the index is built from the data
    // file before it is written, so a data file changed at or after the index's time is read again.
    if (!DataFileChangedBeforeIndex(index)) return false;
    if (index->header.sections[3].length == 0 && GetMergePrefs().buildRecordNumberSection != 0) return false;
    const RecordDefinition& copy = index->header.definition;
    if (KeyFieldNumber(&copy) != KeyFieldNumber(definition)) return false;
    if (copy.useKeyfieldCase != definition->useKeyfieldCase || copy.fileType != definition->fileType ||
        copy.osType != definition->osType || copy.dataType != definition->dataType) {
        return false;
    }
    if (copy.fileType == FileType::kCustom && !SameText(copy.fDelimiter, definition->fDelimiter)) return false;
    if ((copy.textQualifierOn != 0) != (definition->textQualifierOn != 0)) return false;
    if (copy.textQualifierOn != 0) {
        if ((copy.autoDetectTextQualifier != 0) != (definition->autoDetectTextQualifier != 0)) return false;
        if (copy.autoDetectTextQualifier == 0 && !SameText(copy.textQualifier, definition->textQualifier)) {
            return false;
        }
    }
    return true;
}

const uint8_t* ReadIndexSection(const LoadedDataFileIndex* index, int section, int32_t offset, int32_t length,
                                int16_t* status)
{
    switch (section) {
    case 0: return ReadIndexSectionAt<0>(index, offset, length, status);
    case 1: return ReadIndexSectionAt<1>(index, offset, length, status);
    case 2: return ReadIndexSectionAt<2>(index, offset, length, status);
    case 3: return ReadIndexSectionAt<3>(index, offset, length, status);
    default: return nullptr;
    }
}

const uint8_t* ReadIndexDataText(const LoadedDataFileIndex* index, int32_t offset, int32_t length, int16_t* status)
{
    const DataTextReader& text = index->dataText;
    if (!text.bytes || offset < 0 || length < 0 || offset < text.start ||
        static_cast<int64_t>(offset) + length > text.end) {
        if (status) *status = kIndexStatusDataTextRead;
        return nullptr;
    }
    return text.bytes + offset;
}

int16_t GetIndexKeyGroup(const LoadedDataFileIndex* index, int32_t n, uint8_t* key, int32_t* infoOffset,
                         int32_t* infoLength)
{
    const uint8_t* held = nullptr;
    const int16_t status = PeekIndexKeyGroup(index, n, &held, infoOffset, infoLength);
    if (status == 0 && key) std::memcpy(key, held, static_cast<size_t>(held[0]) + 1);
    return status;
}

int16_t GetIndexRecordInfo(const LoadedDataFileIndex* index, int32_t offset, IndexRecordInfo* info)
{
    int16_t status = 0;
    const uint8_t* head = ReadIndexSection(index, 2, offset, kRecordInfoFixedSize, &status);
    if (!head) return status;
    IndexRecordInfo got{};
    got.entryLength = LittleEndian::GetSigned32(head);
    got.flags = LittleEndian::Get32(head + 4);
    got.offset = LittleEndian::GetSigned32(head + 8);
    got.length = LittleEndian::GetSigned32(head + 12);
    got.recordNumber = LittleEndian::GetSigned32(head + 16);
    got.fieldCount = LittleEndian::GetSigned32(head + 20);
    got.fieldDelimiterLength = LittleEndian::GetSigned32(head + 24);
    if (got.fieldCount < 0 || got.fieldCount > kMaxFieldNames ||
        got.entryLength != kRecordInfoFixedSize + 4 * got.fieldCount || got.offset < 0 || got.length < 0 ||
        got.fieldDelimiterLength < 0) {
        return kIndexStatusRecordInfoRead;
    }
    const uint8_t* whole = ReadIndexSection(index, 2, offset, got.entryLength, &status);
    if (!whole) return status;
    got.fieldLengths = whole + kRecordInfoFixedSize;
    if (index->dataTextLoaded && static_cast<int64_t>(got.offset) + got.length > index->dataText.length) {
        return kIndexStatusDataTextRead;
    }
    *info = got;
    return 0;
}

int16_t NameNewIndexFile(const uint8_t* definitionName, char* path)
{
    if (!path) return kIndexStatusPathFailed;
    path[0] = 0;
    uint8_t defaultName[kNameSlotSize];
    GetMessageName(kDefaultDefinitionNameKey, defaultName);
    const uint8_t nameLength = definitionName ? std::min<uint8_t>(definitionName[0], kNameSlotSize - 1) : 0;
    const bool byDefinition =
        GetMergePrefs().useDocumentDefinition == 0 && nameLength > 0 &&
        !(nameLength == defaultName[0] && std::memcmp(definitionName + 1, defaultName + 1, nameLength) == 0);
    std::string name;
    if (byDefinition) {
        // The name is a file name inside the folder: no separator, no control character, no way up, no hidden
        // file. The definition itself keeps its name as written.
        uint8_t safe[kNameSlotSize];
        std::memcpy(safe, definitionName, static_cast<size_t>(nameLength) + 1);
        safe[0] = nameLength;
        NeutraliseDefinitionName(safe);
        name.assign(reinterpret_cast<const char*>(safe + 1), nameLength);
        if (name[0] == '.') name[0] = '_';
    } else {
        char address[18] = {};
        if (GetAdapterAddressText(address) == 0) {
            for (const char* c = address; *c; ++c) {
                if (*c != ':') name.push_back(*c);
            }
        }
    }
    IDFile folder;
    GetIndexFilesFolder(folder);
    const std::string& folderPath = folder.GetPath();
    if (folderPath.empty()) return kIndexStatusPathFailed;
    std::string full = folderPath;
    if (full.back() != '/') full.push_back('/');
    full += name;
    if (!byDefinition) {
        // The address and the time in milliseconds; a name another host took in the same millisecond is passed
        // for the next millisecond's.
        const std::string stem = full;
        uint64_t ms = NowInMilliseconds();
        for (int tries = 0;; ++tries, ++ms) {
            char milliseconds[21];
            FormatMilliseconds(milliseconds, ms);
            full = stem + milliseconds;
            if (full.size() >= static_cast<size_t>(kDataFileIndexPathSize)) return kIndexStatusPathFailed;
            if (tries >= 1000 || ReserveNewFile(full)) break;
        }
    }
    if (full.size() >= static_cast<size_t>(kDataFileIndexPathSize)) return kIndexStatusPathFailed;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return 0;
}

bool IsInIndexFilesFolder(const char* path)
{
    namespace fs = std::filesystem;
    if (!path || !*path) return false;
    IDFile folder;
    GetIndexFilesFolder(folder);
    if (folder.GetPath().empty()) return false;
    const fs::path entry(path);
    const fs::path name = entry.filename();
    if (name.empty() || name == "." || name == "..") return false;
    std::error_code error;
    const fs::path parent = fs::weakly_canonical(entry.parent_path(), error);
    if (error) return false;
    const fs::path indexFolder = fs::weakly_canonical(fs::path(folder.GetPath()), error);
    return !error && parent == indexFolder;
}

void PruneIndexFilesFolder()
{
    IDFile folder;
    GetIndexFilesFolder(folder);
    std::string base = folder.GetPath();
    if (base.empty()) return;
    if (base.back() != '/') base.push_back('/');
    std::vector<std::string> names;
    FileSystem& fileSystem = GetFileSystem();
    if (fileSystem.ListFolder(folder.GetPath().c_str(), names) != 0) return;
    struct Entry {
        std::string path;
        int64_t seconds;
        int64_t nanoseconds;
    };
    std::vector<Entry> entries;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;
        const std::string path = base + name;
        struct stat info {};
        if (fileSystem.Stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        entries.push_back(
            {path, static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)});
    }
    const int32_t keep = std::max<int32_t>(0, GetMergePrefs().mostIndexFilesKept.Get());
    if (entries.size() <= static_cast<size_t>(keep)) return;
    // Newest first; equal dates in name order, so the choice does not depend on the listing's order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.seconds != b.seconds) return a.seconds > b.seconds;
        if (a.nanoseconds != b.nanoseconds) return a.nanoseconds > b.nanoseconds;
        return a.path < b.path;
    });
    for (size_t i = static_cast<size_t>(keep); i < entries.size(); ++i) {
        DeleteFileAtPath(entries[i].path.c_str(), nullptr, 0);
    }
}

int16_t FindIndexFileOfDataFile(const char* dataFilePath, const uint8_t* definitionName, char* indexPath)
{
    if (!indexPath) return kIndexStatusPathFailed;
    indexPath[0] = 0;
    if (!dataFilePath || dataFilePath[0] == 0) return 0;
    IDFile folder;
    GetIndexFilesFolder(folder);
    std::string base = folder.GetPath();
    if (base.empty()) return 0;
    if (base.back() != '/') base.push_back('/');
    std::vector<std::string> names;
    FileSystem& fileSystem = GetFileSystem();
    if (fileSystem.ListFolder(folder.GetPath().c_str(), names) != 0) return 0;
    // The tag, the data file's path and, from the definition copy, its name: enough of the header to choose.
    constexpr size_t kNameAt = offsetof(DataFileIndexHeader, definition) + offsetof(RecordDefinition, name);
    uint8_t head[kNameAt + kNameSlotSize];
    std::string found;
    bool foundSameName = false;
    int64_t foundDate = 0;
    for (const std::string& name : names) {
        if (name.empty() || name[0] == '.') continue;  // hidden files are not index files (a build's own files)
        const std::string path = base + name;
        struct stat info {};
        if (fileSystem.Stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        int file = -1;
        if (OpenFileAtPath(path.c_str(), 1, &file, nullptr, 0) != 0) continue;
        int32_t count = static_cast<int32_t>(sizeof head);
        const bool read = ReadFileBytes(file, head, &count, nullptr, 0) == 0 && count == static_cast<int32_t>(sizeof head);
        CloseFileHandle(file);
        if (!read || std::memcmp(head, kDataFileIndexTag, sizeof kDataFileIndexTag) != 0) continue;
        const char* named = reinterpret_cast<const char*>(head + offsetof(DataFileIndexHeader, dataFilePath));
        if (strnlen(named, kDataFileIndexPathSize) >= static_cast<size_t>(kDataFileIndexPathSize) ||
            std::strcmp(named, dataFilePath) != 0) {
            continue;
        }
        const uint8_t* builtFor = head + kNameAt;
        const bool sameName = definitionName && builtFor[0] < kNameSlotSize && builtFor[0] == definitionName[0] &&
                              std::memcmp(builtFor + 1, definitionName + 1, builtFor[0]) == 0;
        const int64_t date = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        // The index built for this definition comes first; among equals the newest.
        if (found.empty() || (sameName && !foundSameName) || (sameName == foundSameName && date > foundDate)) {
            found = path;
            foundSameName = sameName;
            foundDate = date;
        }
    }
    if (found.size() >= static_cast<size_t>(kDataFileIndexPathSize)) return 0;
    std::memcpy(indexPath, found.c_str(), found.size() + 1);
    return 0;
}
