// Fuzz target of the index build over any data: the scan, the external sort with its merge passes (buffers small
// enough that a few records make many runs), the grouping into key groups and the record-number section. A build
// ends with a listed status; a built index loads, its keys come in strictly ascending key order, every record
// appears once in the record-number section and once in a key group, and the folder keeps no file of the build.
//
// Input: byte 0 the field delimiter (its value modulo 6: tab, comma, space, semicolon, caret, custom ";;"),
// byte 1 the record delimiter (modulo 4: CR, CR LF, LF, detect), byte 2 flags (1 qualifier on, 2 qualifier
// detection, 4 key case counts, 8 record-number section, 16 UTF-8 data), byte 3 the key field (1 to 4), byte 4 the
// qualifier; the rest is the data file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/base/FileSystem.h"
#include "host/testing/FuzzHost.h"
#include "main/datasource/tests/fuzz/DataEngineFuzzSupport.h"
#include "platform/memory/ISessionMemoryService.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"

namespace {

bool IsBuildStatus(int16_t status)
{
    return status == 0 || (status >= 1 && status <= 29) || status == kDataFileStatusTooManyFields ||
           status == kDataFileStatusNoCustomDelimiter || status == kDataFileStatusAnalysisNoMemory ||
           (status >= 170 && status <= 181) || status == kBuildStatusExchange ||
           (status >= kBuildStatusTempCreate && status <= kBuildStatusDataFileTooLarge) || status < 0;
}

int32_t LE32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24));
}

void SetName(uint8_t* slot, const char* name)
{
    slot[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(slot + 1, name, slot[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 16384) return 0;
    FuzzHost& host = StartDataEngineForFuzzing();
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    static const bool limited = [] {
        DataFileIndexBuildLimits& limits = GetDataFileIndexBuildLimits();
        limits.batchEntries = 4;
        limits.numberBatchEntries = 4;
        limits.batchBytes = 1;  // held to the size of one entry
        limits.runReaderBytes = 1;
        limits.copyBytes = 64;
        limits.mergeFanIn = 2;
        return true;
    }();
    (void)limited;
    const int64_t live = faults->GetLiveBlockCount();

    static const FileType kFileTypes[] = {FileType::kTab, FileType::kComma, FileType::kSpace, FileType::kSemicolon,
                                         FileType::kCaret, FileType::kCustom};
    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    SetName(definition->name, "Fuzz");
    definition->fileType = kFileTypes[data[0] % 6];
    if (definition->fileType == FileType::kCustom) SetName(definition->fDelimiter, ";;");
    definition->osType = RecordDelimiterFromNumber(static_cast<int16_t>(data[1] % 4));
    definition->textQualifierOn = data[2] & 1;
    definition->autoDetectTextQualifier = (data[2] >> 1) & 1;
    definition->useKeyfieldCase = (data[2] >> 2) & 1;
    definition->dataType = (data[2] & 16) ? DataType::kUTF8 : DataType::k8Bit;
    definition->textQualifier[0] = 1;
    definition->textQualifier[1] = data[4];
    static const char* const kFields[] = {"A", "B", "C", "D"};
    for (int16_t f = 0; f < 4; ++f) {
        definition->fieldNames[f].fieldNumber = static_cast<int16_t>(f + 1);
        SetName(definition->fieldNames[f].name, kFields[f]);
    }
    SetName(definition->keyField, kFields[data[3] % 4]);
    GetMergePrefs().buildRecordNumberSection = (data[2] >> 3) & 1;

    IDFile folder;
    GetIndexFilesFolder(folder);
    const std::string dataPath = (host.Folder() / "data.txt").string();
    const std::string indexPath = folder.GetPath() + "/Fuzz";
    std::ofstream(dataPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 5), static_cast<std::streamsize>(size - 5));
    FuzzHost::Require(CreateBlankIndexFile(indexPath.c_str(), dataPath.c_str(), 0) == 0, "a blank index file");
    AcquireResult result = AcquireResult::kReady;
    const int16_t status = BuildDataFileIndex(definition.get(), indexPath.c_str(), true, false, false, &result,
                                              nullptr, 0);
    FuzzHost::Require(IsBuildStatus(status), "a listed build status");
    std::vector<std::string> names;
    GetFileSystem().ListFolder(folder.GetPath().c_str(), names);
    for (const std::string& name : names) FuzzHost::Require(name == "Fuzz", "no file of the build is left");

    if (status == 0 && result == AcquireResult::kReady) {
        LoadedDataFileIndex* index = nullptr;
        FuzzHost::Require(LoadDataFileIndex(indexPath.c_str(), definition.get(), &index, 0) == 0, "the index loads");
        FuzzHost::Require(index != nullptr, "a built index is an index");
        const int32_t records = index->sections[3].length / kRecordNumberEntrySize;
        const int32_t keys = CountIndexKeys(index);
        uint8_t previous[kMaxRecordKeyLength + 1] = {};
        std::set<int32_t> numbers;
        for (int32_t g = 0; g < keys; ++g) {
            uint8_t key[kMaxRecordKeyLength + 1];
            int32_t offset = 0, length = 0;
            FuzzHost::Require(GetIndexKeyGroup(index, g, key, &offset, &length) == 0, "a built group reads");
            if (g > 0) {
                FuzzHost::Require(CompareIndexKeys(previous, key, definition->useKeyfieldCase != 0) < 0,
                                  "keys in strictly ascending order");
            }
            std::memcpy(previous, key, static_cast<size_t>(key[0]) + 1);
            for (int32_t at = offset; at < offset + length;) {
                IndexRecordInfo info{};
                FuzzHost::Require(GetIndexRecordInfo(index, at, &info) == 0, "a built record information reads");
                FuzzHost::Require(numbers.insert(info.recordNumber).second, "a record in one group only");
                at += info.entryLength;
            }
        }
        FuzzHost::Require(numbers.empty() || (*numbers.begin() == 0 && *numbers.rbegin() == static_cast<int32_t>(numbers.size()) - 1),
                          "records numbered from 0 without a gap");
        if (GetMergePrefs().buildRecordNumberSection) {
            FuzzHost::Require(records == static_cast<int32_t>(numbers.size()), "one record-number entry a record");
            for (int32_t n = 0; n < records; ++n) {
                const uint8_t* entry = ReadIndexSection(index, 3, n * kRecordNumberEntrySize, kRecordNumberEntrySize, nullptr);
                FuzzHost::Require(entry && LE32(entry) >= 0 && LE32(entry) < keys, "a record number names its group");
            }
        }
        FreeDataFileIndex(&index);
    }
    FuzzHost::Require(faults->GetLiveBlockCount() == live, "every block is freed");
    return 0;
}
