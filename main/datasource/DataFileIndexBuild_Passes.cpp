#include "main/datasource/DataFileIndexBuild_Passes.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "common/bytes/LittleEndianFields.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/PStringUtils.h"
#include "host/base/StringTables.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild_IndexWriter.h"
#include "main/foundation/ProgressDialog.h"

namespace indexbuild {

namespace {

constexpr const char* kUnclosedQualifierNoteKey = "0x1B9E00kORVSNoteQualifierNotClosed";

// The bytes of the key map entry and the key group of a group whose key has keyLength bytes.
constexpr int32_t KeySectionBytes(int32_t keyLength)
{
    return 8 + kKeyGroupFixedSize + 1 + keyLength;
}

// The length of the record entry of record i of a batch.
int32_t RecordEntryLength(const RecordBatch& batch, int32_t i)
{
    return kEntryFixedSize + batch.KeyLength(i) + 4 * batch.FieldCount(i);
}

// The record entry of record i of a batch (see the layout in the header), into its RecordEntryLength bytes.
void EncodeRecordEntry(const RecordBatch& batch, int32_t i, uint8_t* at)
{
    const int32_t fields = batch.FieldCount(i);
    const int32_t keyLength = batch.KeyLength(i);
    const int32_t length = kEntryFixedSize + keyLength + 4 * fields;
    LittleEndian::Put32(at, static_cast<uint32_t>(length));
    LittleEndian::Put32(at + 4, batch.Flags(i));
    LittleEndian::Put32(at + 8, static_cast<uint32_t>(batch.Offset(i)));
    LittleEndian::Put32(at + 12, static_cast<uint32_t>(batch.Length(i)));
    LittleEndian::Put32(at + 16, static_cast<uint32_t>(batch.FirstNumber() + i));
    at[20] = static_cast<uint8_t>(keyLength);
    std::memcpy(at + 21, batch.Key(i), static_cast<size_t>(keyLength));
    at += 21 + keyLength;
    LittleEndian::Put32(at, static_cast<uint32_t>(fields));
    LittleEndian::Put32(at + 4, static_cast<uint32_t>(batch.FieldDelimiterLength(i)));
    const int32_t* lengths = batch.FieldLengths(i);
    // The field lengths are little-endian numbers in a row: on a little-endian machine the array's own bytes.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at + 8, lengths, 4 * static_cast<size_t>(fields));
    } else {
        for (int32_t f = 0; f < fields; ++f) LittleEndian::Put32(at + 8 + 4 * f, static_cast<uint32_t>(lengths[f]));
    }
}

// A qualifier left open swallows every record after it: the index is still made, and the log says where.
void NoteUnclosedQualifier(const RecordScanner& scanner, uint8_t* messageLog)
{
    if (!messageLog || scanner.UnclosedQualifierRecord() < 0) return;
    const PMString note = TranslateKey(kUnclosedQualifierNoteKey, std::to_string(scanner.UnclosedQualifierRecord()));
    uint8_t text[kPStringBufferSize];
    CStringToPString(text, note.GetPlatformString().c_str());
    AppendPString(messageLog, text);
}

// Key pass: one scan of the data file, its record entries in sorted batches as runs of "idx2" with their
// directory in "idx1".
int16_t RunKeyPass(const BuildPasses& build, uint8_t* messageLog, DataFileFacts* facts)
{
    ScannerSetup setup{};
    int16_t status =
        PrepareRecordScanner(build.definition, build.dataFilePath, &setup, &facts->dataKind, facts->qualifier, 0);
    if (status != 0) return status;
    // The data file is read in place, through a mapping whose pages behind the scan are let go as it moves on
    // (the bound counts what stays mapped): no copy of the file out of the system's file cache.
    DataFileByteSource source(true);
    status = source.Open(build.dataFilePath, 0);
    if (status != 0) return status;
    int entries = -1;
    int directory = -1;
    if (OpenReadWrite(build.temp.idx2, &entries) != 0 || OpenReadWrite(build.temp.idx1, &directory) != 0) {
        CloseFileHandle(entries);
        return kBuildStatusBatchWrite;
    }
    status = WithoutMemoryFailure(build.keyStatuses.noMemory, [&]() -> int16_t {
        RunCollector runs(entries, directory, build.keyOrder, build.limits.batchBytes, build.limits.batchEntries,
                          build.limits.copyBytes, build.keyStatuses);
        RecordScanner scanner(setup, source);
        RecordBatch batch;
        int16_t status = 0;
        for (;;) {
            // The records found before a failing one are added before the failure ends the pass. Each entry is
            // encoded straight into the run batch.
            const int16_t scanned = scanner.ScanRecords(batch, 0);
            for (int32_t i = 0; i < batch.Count() && status == 0; ++i) {
                uint8_t* at = nullptr;
                status = runs.Place(RecordEntryLength(batch, i), &at);
                if (status == 0) EncodeRecordEntry(batch, i, at);
                facts->keySectionsBound += KeySectionBytes(batch.KeyLength(i));
                ++facts->records;
                facts->recordInfosLength += kRecordInfoFixedSize + 4 * batch.FieldCount(i);
            }
            if (status == 0) status = scanned;
            if (status != 0 || batch.Count() == 0) break;
        }
        if (status == 0) status = runs.Finish();
        if (status == 0) NoteUnclosedQualifier(scanner, messageLog);
        return status;
    });
    CloseFileHandle(entries);
    CloseFileHandle(directory);
    return status;
}

// Sort pass: the key runs merged until the grouping pass can merge the rest as it reads them, in "idx2".
int16_t RunSortPass(const BuildPasses& build)
{
    const TempFiles& temp = build.temp;
    const int16_t status =
        MergeRuns(temp.idx2, temp.idx1, temp.idxout, build.keyOrder, build.limits, build.keyStatuses, true);
    DeleteFileAtPath(temp.idxout.c_str(), nullptr, 0);
    return status;
}

// Grouping pass: the record entries of the runs of "idx2", merged in key order, into sections 1 and 2 ("km", "kg"),
// section 3 where *place says, and, with record numbers, the record-number entries in key order into "idx4"
// (*numberFacts says which numbers). sectionLengths: the lengths of the three sections.
int16_t RunGroupingPass(const BuildPasses& build, const DataFileFacts& facts, int ix, RecordInfosPlace* place,
                        int32_t sectionLengths[3], NumberFacts* numberFacts)
{
    const TempFiles& temp = build.temp;
    const DataFileIndexBuildLimits& limits = build.limits;
    int km = -1, kg = -1, ri = -1, numberEntries = -1;
    int16_t status = 0;
    if (status == 0 &&
        (OpenReadWrite(temp.km, &km) != 0 || OpenReadWrite(temp.kg, &kg) != 0 || OpenReadWrite(temp.ri, &ri) != 0)) {
        status = kBuildStatusGroupWrite;
    }
    const int64_t infosOffset = int64_t{kDataFileIndexHeaderSize} + facts.keySectionsBound;
    place->inIndexFile = infosOffset + facts.recordInfosLength <= INT32_MAX;
    place->keyGroupsOffset = place->inIndexFile ? static_cast<int32_t>(kDataFileIndexHeaderSize + 8 * facts.records) : 0;
    place->recordInfosOffset = place->inIndexFile ? static_cast<int32_t>(infosOffset) : 0;
    const int descriptors[3] = {place->inIndexFile ? ix : km, place->inIndexFile ? ix : kg,
                                place->inIndexFile ? ix : ri};
    const int64_t places[3] = {place->inIndexFile ? kDataFileIndexHeaderSize : 0, place->keyGroupsOffset,
                               place->recordInfosOffset};
    if (status == 0 && build.numbers && OpenReadWrite(temp.idx4, &numberEntries) != 0) {
        status = kBuildStatusNumberRunWrite;
    }
    if (status == 0) status = WithoutMemoryFailure(build.keyStatuses.noMemory, [&]() -> int16_t {
        BufferedWriter numberWriter(numberEntries, build.numbers ? limits.copyBytes : 64, kBuildStatusNumberRunWrite);
        SectionWriter sections(descriptors, places, build.numbers ? &numberWriter : nullptr, build.keyOrder,
                               limits.copyBytes);
        int16_t status = ForEachSortedEntry(temp.idx2, temp.idx1, build.keyOrder, limits, kBuildStatusGroupRead,
                                            build.keyStatuses.noMemory,
                                            [&](const uint8_t* entry, const SortKey& key) { return sections.Add(entry, key); });
        if (status == 0) status = sections.Finish();
        *numberFacts = {sections.FirstNumber(), sections.LastNumber(), sections.NumberCount()};
        const int64_t lengths[3] = {sections.KeyMapLength(), sections.KeyGroupsLength(), sections.RecordInfosLength()};
        for (int s = 0; s < 3; ++s) {
            if (status == 0 && lengths[s] > INT32_MAX) status = static_cast<int16_t>(1 + 2 * s);
            sectionLengths[s] = static_cast<int32_t>(lengths[s]);
        }
        return status;
    });
    CloseFileHandle(numberEntries);
    CloseFileHandle(km);
    CloseFileHandle(kg);
    CloseFileHandle(ri);
    return status;
}

// Record-number pass: section 4 (record number's key index and offset, 8 bytes a record) at the end of "ix",
// and the header rewritten with its place. The record numbers run without a gap from the first, so each one has its
// slot: the section is made a range of record numbers at a time, each range filled in memory from one read of the
// record-number entries of "idx4" (in key order) and written out, with no sort.
int16_t RunNumberPass(const BuildPasses& build, const NumberFacts& numberFacts, DataFileIndexHeader* header, int ix)
{
    const TempFiles& temp = build.temp;
    const DataFileIndexBuildLimits& limits = build.limits;
    const int64_t count = numberFacts.count;
    int16_t status = 0;
    if (count != 0 && int64_t{numberFacts.last} - numberFacts.first + 1 != count) status = kBuildStatusNumberRead;
    int numberEntries = -1;
    int32_t numbersLength = 0;
    int32_t end = 0;
    if (status == 0) {
        status = OpenTemporary(temp.idx4, false, &numberEntries) != 0 ? kBuildStatusNumberRead : 0;
        status = GetFileLength(numberEntries, &numbersLength, nullptr, status);
        if (status != 0 || numbersLength != count * kNumberEntrySize) status = kBuildStatusNumberRead;
    }
    if (status == 0 && GetFileLength(ix, &end, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0 && static_cast<int64_t>(end) + count * 8 > INT32_MAX) status = kBuildStatusNumberLength;
    if (status == 0 && SeekFile(ix, 2, 0, nullptr, 0) != 0) status = kBuildStatusNumberWrite;
    if (status == 0) UpdateMergeProgressDialogByKey(kBuildProgressKey, 80, 1, 0, 0, 1);
    if (status == 0) status = WithoutMemoryFailure(build.numberStatuses.noMemory, [&]() -> int16_t {
        // The range's memory is the bound's share for record numbers (DataFileIndexBuildMemoryBound).
        const int64_t rangeSize = std::max<int64_t>(
            1, int64_t{std::max(limits.numberBatchEntries, 1)} * kNumberRangeBytesPerEntry / 8);
        BuildBuffer<uint8_t> range(static_cast<size_t>(std::min(rangeSize, count) * 8));
        for (int64_t low = 0; low < count; low += rangeSize) {
            const int64_t n = std::min(rangeSize, count - low);
            RunReader reader(numberEntries, 0, numbersLength, limits.runReaderBytes, build.numberOrder,
                             kBuildStatusNumberRead);
            for (;;) {
                const uint8_t* entry = nullptr;
                const int16_t status = reader.Next(&entry);
                if (status != 0) return status;
                if (!entry) break;
                const int64_t slot = int64_t{LittleEndian::GetSigned32(entry)} - numberFacts.first - low;
                if (slot >= 0 && slot < n) std::memcpy(range.data() + 8 * slot, entry + 4, 8);
            }
            int32_t bytes = static_cast<int32_t>(8 * n);
            if (WriteFileBytes(ix, range.data(), &bytes, nullptr, 0) != 0 || bytes != 8 * n) {
                return kBuildStatusNumberWrite;
            }
        }
        return 0;
    });
    CloseFileHandle(numberEntries);
    int32_t total = 0;
    if (status == 0 && GetFileLength(ix, &total, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0 && SetFileLength(ix, total, nullptr, 0) != 0) status = kBuildStatusNumberLength;
    if (status == 0) {
        header->sections[3] = {end, total - end};
        status = SeekFile(ix, 0, 0, nullptr, 0) != 0 ? kBuildStatusNumberHeaderWrite
                                                     : WriteIndexHeader(ix, *header, kBuildStatusNumberHeaderWrite);
    }
    return status;
}

}  // namespace

int16_t RunBuildPasses(RecordDefinition* definition, const char* indexPath, const char* dataFilePath,
                       const TempFiles& temp, bool numbers, uint8_t* messageLog)
{
    const BuildPasses build{
        definition,
        dataFilePath,
        temp,
        numbers,
        GetDataFileIndexBuildLimits(),
        {EntryKind::kRecord, definition->useKeyfieldCase != 0},
        {EntryKind::kNumber, false},
        {kBuildStatusBatchWrite, kBuildStatusFinalWrite, kBuildStatusSortSeek, kBuildStatusSortNoMemory,
         kBuildStatusSortRead, kBuildStatusSortDirectoryRead, kBuildStatusSortWrite, kBuildStatusSortDirectoryWrite},
        {kBuildStatusNumberRunWrite, kBuildStatusNumberRunWrite + 1, kBuildStatusNumberSort, kBuildStatusNumberSort,
         kBuildStatusNumberSortRead, kBuildStatusNumberSortRead, kBuildStatusNumberSortWrite,
         kBuildStatusNumberSortWrite},
    };

    DataFileFacts facts;
    int16_t status = RunKeyPass(build, messageLog, &facts);
    if (status != 0) return status;
    UpdateMergeProgressDialogByKey(kBuildProgressKey, 20, 1, 0, 0, 1);

    status = RunSortPass(build);
    if (status != 0) return status;
    UpdateMergeProgressDialogByKey(kBuildProgressKey, 40, 1, 0, 0, 1);

    int32_t sectionLengths[3] = {};
    NumberFacts numberFacts;
    RecordInfosPlace place;
    DataFileIndexHeader* header = nullptr;
    int ix = -1;
    if (OpenReadWrite(temp.ix, &ix) != 0) status = kBuildStatusHeaderWrite;
    if (status == 0) status = RunGroupingPass(build, facts, ix, &place, sectionLengths, &numberFacts);
    if (status == 0) status = WriteIndexFile(build, facts, sectionLengths, place, &header, ix);
    if (status == 0) {
        UpdateMergeProgressDialogByKey(kBuildProgressKey, 60, 1, 0, 0, 1);
        if (numbers) status = RunNumberPass(build, numberFacts, header, ix);
    }
    if (header) MemDisposePtr(reinterpret_cast<Ptr>(header));
    CloseFileHandle(ix);
    if (status != 0) return status;

    UpdateMergeProgressDialogByKey(kBuildProgressKey, 100, 1, 0, 0, 1);
    if (ExchangeFiles(temp.ix.c_str(), indexPath, 0) != 0) return kBuildStatusExchange;
    return 0;
}

}  // namespace indexbuild
