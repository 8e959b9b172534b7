// The index file of a data file: its byte layout, the order of its keys, the in-memory form a session holds,
// the test that decides whether an index still fits its data file and definition, the naming and pruning of
// index files, and the loading of an index.
//
// Index file (all integers little-endian, no padding between entries):
//
//   offset   size     meaning
//   0        124352   DataFileIndexHeader (below)
//   124352   s1       section 1, key map: per distinct key, in key order, 8 bytes {int32 offset of its group
//                     entry from the start of section 2, int32 length of that entry (9 + key length)}
//   ...      s2       section 2, key groups: per distinct key, in key order, {int32 offset of the group's first
//                     record information from the start of section 3, int32 total length of the group's record
//                     informations, the key as a length-prefixed text of at most 64 bytes}
//   ...      s3       section 3, record informations, grouped by key in key order, within a group in file
//                     order: {int32 entry length (28 + 4 * field count), uint32 flags (bit 0: has content),
//                     int32 record offset in the data file, int32 record length, int32 record number (0 first),
//                     int32 field count, int32 field delimiter length, int32 length of each field}
//   ...      s4       section 4, record numbers (optional): entry n for record n, 8 bytes {int32 key index,
//                     int32 offset of the record's information from the start of its group in section 3}
//
// Each section starts where the one before it ends. The header's tag ("r15") is the version of the format: a
// file with another tag, or shorter than its header, or whose sections do not fit the file, is treated as
// missing, so the index is built again rather than trusted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bytes/LittleEndianFields.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataStatus.h"
#include "main/datasource/GuardedMapping.h"
#include "main/datasource/RecordDefinition.h"

constexpr int32_t kDataFileIndexHeaderSize = 124352;
constexpr int32_t kDataFileIndexPathSize = 1024;
constexpr int32_t kDataFileIndexSectionCount = 4;
// The length-prefixed tag of the current format.
constexpr uint8_t kDataFileIndexTag[4] = {3, 'r', '1', '5'};

// Sizes of the fixed parts of the section entries.
constexpr int32_t kKeyMapEntrySize = 8;
constexpr int32_t kKeyGroupFixedSize = 8;     // before the key's length byte
constexpr int32_t kRecordInfoFixedSize = 28;  // before the field lengths
constexpr int32_t kRecordNumberEntrySize = 8;


// Offset and length of one section in the file.
struct DataFileIndexSection {
    int32_t offset;
    int32_t length;
};

// The header at offset 0 of an index file (124,352 bytes):
//
//   offset  size     field
//   0       256      tag: length-prefixed "r15"; the remaining bytes are zero in a new file
//   256     1024     data file path, zero-terminated UTF-8, zero-filled
//   1280    4        uint32 modification date of the data file when the index was built
//   1284    2        int16 data kind: 0 not UTF-8, 1 UTF-8
//   1286    2        reserved, zero
//   1288    8 x 4    sections 1 to 4: int32 offset, int32 length (section 4: 0 and 0 when there is none)
//   1320    123032   the RecordDefinition used for the build (its own fixed layout, little-endian), with its
//                    index path emptied, both passwords zero-filled, the qualifier in force as its qualifier
//                    text and its reference slots zero (they mean nothing in a stored copy)
//
// The struct is the in-memory form; EncodeDataFileIndexHeader and DecodeDataFileIndexHeader convert it.
struct DataFileIndexHeader {
    uint8_t tag[256];
    char dataFilePath[kDataFileIndexPathSize];
    uint32_t dataFileDate;
    DataKind dataKind;
    int16_t reserved;
    DataFileIndexSection sections[kDataFileIndexSectionCount];
    RecordDefinition definition;
};
static_assert(offsetof(DataFileIndexHeader, tag) == 0);
static_assert(offsetof(DataFileIndexHeader, dataFilePath) == 256);
static_assert(offsetof(DataFileIndexHeader, dataFileDate) == 1280);
static_assert(offsetof(DataFileIndexHeader, dataKind) == 1284);
static_assert(offsetof(DataFileIndexHeader, reserved) == 1286);
static_assert(offsetof(DataFileIndexHeader, sections) == 1288);
static_assert(offsetof(DataFileIndexHeader, definition) == 1320);
static_assert(sizeof(DataFileIndexHeader) == kDataFileIndexHeaderSize);

// Writes the header's 124,352 bytes. Reference slots of the definition copy are written as zeros.
void EncodeDataFileIndexHeader(const DataFileIndexHeader& header, uint8_t* bytes);
// Reads 124,352 bytes into the header; the definition copy's reference slots are left null, and its texts
// are cut to their slots so a damaged copy cannot make a lookup read past them.
void DecodeDataFileIndexHeader(const uint8_t* bytes, DataFileIndexHeader* header);

// A key byte as key comparisons see it: a to z folded into A to Z unless case counts.
inline uint8_t FoldIndexKeyByte(uint8_t c, bool useCase)
{
    return (!useCase && c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
}

// Compares two keys (length-prefixed) as unsigned bytes up to their end or a zero byte, after folding a to z
// into A to Z unless case counts. Negative, 0 or positive.
int CompareIndexKeys(const uint8_t* a, const uint8_t* b, bool useKeyfieldCase);

// A read-only, private mapping of a range of a file. A range of length 0 maps nothing.
struct DataFileMapping {
    void* address;  // page-aligned start of the mapping, null when nothing is mapped
    size_t length;  // bytes mapped from the page boundary at or before the range's start
    int guard;      // its guard against the file being cut short (GuardMapping), 0 for none
};

// A reader of one section: the section lies whole inside its mapping of the index file.
struct DataFileSectionReader {
    int32_t offset;  // in the index file
    int32_t length;
    const uint8_t* bytes;  // the section's first byte; null while the section is not loaded
    DataFileMapping mapping;
    int32_t start;  // part of the section held: [start, end)
    int32_t end;
};

// The data text: the whole data file, mapped (an empty file maps nothing and holds no bytes).
struct DataTextReader {
    int32_t length;
    const uint8_t* bytes;  // the first byte of the data file; null while no data text is loaded
    DataFileMapping mapping;
    int32_t start;
    int32_t end;
};

struct IndexKeySample;  // IndexKeySample.h
struct FieldNumberTable;  // FieldNumberTable.h

// One record information at an offset of section 3, checked against its section and the data text.
struct IndexRecordInfo {
    uint32_t flags;
    int32_t offset;
    int32_t length;
    int32_t recordNumber;
    int32_t fieldCount;
    int32_t fieldDelimiterLength;
    const uint8_t* fieldLengths;  // fieldCount little-endian int32 values inside the section buffer
    int32_t entryLength;
};

// The record a lookup located last, by number or by key: the merge asks for every link of a record in turn, and
// a lookup by key is followed by the reads of the record's fields. A record located by number is held as that
// lookup located it; one located by key is taken for a lookup by its number only once its record-number entry
// is found to lead to the same record information (checked then, not when it is found: a lookup by key that is
// not followed by one by number never reads that entry).
struct LocatedRecord {
    bool held;  // false until a record was located
    bool byKey;  // located by key: its record-number entry is not checked yet
    int32_t recordNumber;
    int32_t keyIndex;       // its group
    int32_t offsetInGroup;  // of its record information, in its group
    IndexRecordInfo info;
};

// The loaded form of an index that a session holds.
struct LoadedDataFileIndex {
    DataFileIndexHeader header;   // as read
    RecordDefinition definition;  // the current definition, refreshed whenever the session is found current
    int indexFile;                // the index file, kept open while loaded; -1 when none
    DataFileSectionReader sections[kDataFileIndexSectionCount];
    DataTextReader dataText;
    bool dataTextLoaded;
    // The in-memory sample of the key map, made by the first lookup by key (IndexKeySample.h); null before.
    mutable IndexKeySample* keySample;
    // The field numbers of the definition's field table by name, made by the first lookup of a field value and
    // dropped whenever the definition is replaced (SetLoadedIndexDefinition); null before.
    mutable FieldNumberTable* fieldNumbers;
    mutable LocatedRecord lastLocated;
};

// Replaces the index's current definition, dropping what was derived from the one before (its field numbers)
// unless the field tables of both are the same. A definition that holds what the index's copy holds (the same
// bytes outside the field table, the same entries up to the table's first empty name: all that lookups read) is
// not copied again. Given the index's own definition, changed in place, it drops the field numbers.
void SetLoadedIndexDefinition(LoadedDataFileIndex* index, const RecordDefinition* definition);

// Loading maps the sections and the data text read-only and private instead of reading them into blocks of
// their own, and has the system bring every page of them into the mappings at once (from its file cache when
// the files were read or written lately): the loaded index holds its files whole in memory, as blocks would,
// its lookups take no page faults, and the pages stay the system's file cache, shared and never copied. The
// readers below point into the mappings. The section readers still check every range against their section, so
// a damaged index cannot read outside it. A mapping that fails for lack of memory (ENOMEM) gives the section's or
// the data text's no-memory status; any other failure its read status.
//
// A data file (or index file) that is truncated in place while it is mapped leaves mapped pages past its new
// end: touching them would raise SIGBUS, which ends the process. The engine never writes a data file; an editor
// or an export that rewrites the file in place while a session holds it open can. Every mapping of a loaded
// index is therefore guarded (GuardedMapping.h): a read past the new end reads zeros, and the lookup that made it
// answers the read status of that section or of the data text (CheckLoadedIndexMappings), as every lookup after
// it does. A file replaced by a new one (written elsewhere and renamed over the old name, as most programs save)
// is harmless: the mapping keeps the old file's bytes. A rewrite changes the file's date, so the currency test at
// the next acquisition finds the index not current and the session is built and loaded again.
//
// With a non-zero status answers it. When *index is already loaded answers 0. Otherwise opens the index file
// and loads it: a file that cannot be opened, is shorter than its header, carries another tag or whose
// sections do not fit in it gives no index and 0 (the caller builds it again); 10 no memory, 9 header read,
// 2/1 key map, 4/3 key groups, 6/5 record informations, 181/180 record numbers, 7/8 data text. A failed
// step frees what it made; the steps before it stay loaded. A data file that cannot be opened leaves the index
// without data text. definition may be null; it is copied into the index otherwise.
int16_t LoadDataFileIndex(const char* indexPath, const RecordDefinition* definition, LoadedDataFileIndex** index,
                          int16_t status);
// Frees the index and everything it holds (its key sample too), unmaps its sections and data text, closes its
// file and sets *index to null.
void FreeDataFileIndex(LoadedDataFileIndex** index);

// The mapping of file ranges, which tests replace to make a mapping fail: answers the address of length bytes of
// the file from offset (a multiple of the page size), or MAP_FAILED with errno set, as mmap does. The function in
// use is a member of LumenfieldState; MapDataFileWithSystem (a private read-only mmap) is its default.
using DataFileMapFunction = void* (*)(size_t length, int descriptor, int64_t offset);
DataFileMapFunction& GetDataFileMapFunction();
void* MapDataFileWithSystem(size_t length, int descriptor, int64_t offset);

// 0 while every mapping of the index holds its file's bytes; otherwise the read status of the first one found cut
// short while the index was loaded: 1, 3, 5 or 179 for sections 1 to 4, 7 for the data text. Called at the end of
// a lookup, after its reads: what it read from a cut mapping was zeros, not the file's bytes.
int16_t CheckLoadedIndexMappings(const LoadedDataFileIndex* index);
inline int16_t CheckLoadedIndexMappings(const LoadedDataFileIndex* index, int16_t status)
{
    // No guarded mapping was ever found cut short: nothing to look at.
    if (status != 0 || GuardedMappingCuts() == 0) return status;
    return CheckLoadedIndexMappings(index);
}

// Whether the index still fits its data file and the current definition. *status gets 11 when the data file's
// date cannot be read (the index is then not current), else it is left alone. The data file must not be newer
// than the date the index holds, and must have been changed before the index file was written: a data file
// rewritten in the second its index was written makes the index stale too.
bool IsDataFileIndexCurrent(const LoadedDataFileIndex* index, const RecordDefinition* definition, int16_t* status);

// Pointers into the held sections. Null with the section's status (1, 3, 5, 179; 7 for the data text) when
// the range does not lie inside the section, which only a damaged index asks for.
const uint8_t* ReadIndexSection(const LoadedDataFileIndex* index, int section, int32_t offset, int32_t length,
                                int16_t* status);
// ReadIndexSection of one section known where it is called, inline: the key search reads two sections at every
// step.
template <int kSection>
inline const uint8_t* ReadIndexSectionAt(const LoadedDataFileIndex* index, int32_t offset, int32_t length,
                                         int16_t* status)
{
    static_assert(kSection >= 0 && kSection < kDataFileIndexSectionCount);
    constexpr int16_t kStatuses[kDataFileIndexSectionCount] = {
        kIndexStatusKeyMapRead, kIndexStatusKeyGroupsRead, kIndexStatusRecordInfoRead, kIndexStatusRecordNumbersRange};
    const DataFileSectionReader& reader = index->sections[kSection];
    if (!reader.bytes || offset < 0 || length < 0 || offset < reader.start ||
        static_cast<int64_t>(offset) + length > reader.end) {
        if (status) *status = kStatuses[kSection];
        return nullptr;
    }
    return reader.bytes + offset;
}
const uint8_t* ReadIndexDataText(const LoadedDataFileIndex* index, int32_t offset, int32_t length, int16_t* status);

// The number of distinct keys of a loaded index.
inline int32_t CountIndexKeys(const LoadedDataFileIndex* index)
{
    return index ? index->sections[0].length / kKeyMapEntrySize : 0;
}
// Group n (0 first): its key (length-prefixed, into 65 bytes) and where its record informations lie in
// section 3. 0, or the section's status when the index is damaged.
int16_t GetIndexKeyGroup(const LoadedDataFileIndex* index, int32_t n, uint8_t* key, int32_t* infoOffset,
                         int32_t* infoLength);
// The key of group n alone (length-prefixed, checked to lie in its group), for the steps of a key search that
// only compare it; the group's first bytes in *group. 0, or the status of the key map or key groups.
[[gnu::always_inline]] inline int16_t PeekIndexKey(const LoadedDataFileIndex* index, int32_t n, const uint8_t** key,
                                                   const uint8_t** group = nullptr)
{
    int16_t status = 0;
    if (n < 0 || n >= CountIndexKeys(index)) return kIndexStatusKeyMapRead;
    const uint8_t* map = ReadIndexSectionAt<0>(index, n * kKeyMapEntrySize, kKeyMapEntrySize, &status);
    if (!map) return status;
    const int32_t groupOffset = LittleEndian::GetSigned32(map);
    const int32_t groupLength = LittleEndian::GetSigned32(map + 4);
    if (groupLength < kKeyGroupFixedSize + 1) return kIndexStatusKeyGroupsRead;
    const uint8_t* bytes = ReadIndexSectionAt<1>(index, groupOffset, groupLength, &status);
    if (!bytes) return status;
    const uint8_t keyLength = bytes[kKeyGroupFixedSize];
    if (keyLength > kMaxRecordKeyLength || kKeyGroupFixedSize + 1 + keyLength > groupLength) {
        return kIndexStatusKeyGroupsRead;
    }
    *key = bytes + kKeyGroupFixedSize;
    if (group) *group = bytes;
    return 0;
}

// Where the record informations of a group (as PeekIndexKey gave it) lie in section 3, checked to lie inside it.
// 0, or the record informations' status.
inline int16_t GetIndexGroupInfoRange(const LoadedDataFileIndex* index, const uint8_t* group, int32_t* infoOffset,
                                      int32_t* infoLength)
{
    int16_t status = 0;
    const int32_t offset = LittleEndian::GetSigned32(group);
    const int32_t length = LittleEndian::GetSigned32(group + 4);
    if (!ReadIndexSectionAt<2>(index, offset, length, &status)) return status;
    if (infoOffset) *infoOffset = offset;
    if (infoLength) *infoLength = length;
    return 0;
}

// The same with *key pointing at the group's key (length-prefixed, checked to lie in the group) in the mapped
// section instead of copying it, and the group's record informations checked to lie in their section.
inline int16_t PeekIndexKeyGroup(const LoadedDataFileIndex* index, int32_t n, const uint8_t** key,
                                 int32_t* infoOffset, int32_t* infoLength)
{
    const uint8_t* group = nullptr;
    const int16_t status = PeekIndexKey(index, n, key, &group);
    if (status != 0) return status;
    return GetIndexGroupInfoRange(index, group, infoOffset, infoLength);
}
int16_t GetIndexRecordInfo(const LoadedDataFileIndex* index, int32_t offset, IndexRecordInfo* info);

// The path of a new index file in the index-files folder (at least 1,024 bytes). A definition name that would
// leave the folder or hide the file is made safe for the file name only (NeutraliseDefinitionName, and a leading
// '.' becomes '_'). 0, or 12.
int16_t NameNewIndexFile(const uint8_t* definitionName, char* path);
// Whether the path names an entry directly inside the index-files folder, with links and ".." resolved in its
// folder part (the entry itself is not followed). The engine writes and deletes index files only there: index paths
// also come from DDF text and documents, and must never make it overwrite or delete another file.
bool IsInIndexFilesFolder(const char* path);
// Deletes the oldest index files until no more remain than the preferences allow.
void PruneIndexFilesFolder();
// The index file of the index-files folder that was built from the data file (its header names that path), for
// a program that opens a data file without a stored index path, as the merge keeps one in its definition: the one
// built for the named definition (length-prefixed, or null) first, then the newest. 0 with its path in indexPath
// (1,024 bytes), which is empty when there is none; 12 without a buffer. Whether the index is still current is the
// acquisition's question: it rebuilds the file in place when it is not.
int16_t FindIndexFileOfDataFile(const char* dataFilePath, const uint8_t* definitionName, char* indexPath);
