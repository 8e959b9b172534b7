// Fuzz target of the index loader, the readers of a loaded index and the lookups over it. An index file is mostly its fixed header,
// so the input carries only what varies: bytes 0-39 are the header's bytes from offset 1280 (data-file date,
// data kind, reserved, the section table), then a little-endian 16-bit length and that many bytes of data
// text, then the bytes that follow the header. The target writes the data text and the index file (tag "r15",
// the data file's path, a zero definition copy) and loads it: loading ends in a listed status, and walking
// every key group, record information and record-number entry stays inside what was read; then the lookups
// (count, keys by position, records by key with and without criteria, field values by number and by key) answer
// listed statuses and result codes, with every value inside its block and no leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>


#include "host/testing/FuzzHost.h"
#include "main/datasource/DataFileIndex.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordLookup.h"
#include "common/foundation/MemoryLayer.h"
#include "platform/memory/ISessionMemoryService.h"

namespace {

void Require(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "DataFileIndexFuzz: %s\n", what);
    std::abort();
}

bool IsLoadStatus(int16_t status)
{
    return (status >= 0 && status <= 10) || (status >= 179 && status <= 181);
}

int32_t LE32(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 42 || size > 65536) return 0;
    // The host and the files live in a scratch folder that goes when the process ends.
    FuzzHost& host = FuzzHost::Get();
    const auto faults = host.Query<ISessionMemoryFaults>();
    FuzzHost::Require(static_cast<bool>(faults), "the memory service's fault interface");
    const int64_t liveAtStart = faults->GetLiveBlockCount();

    const size_t textLength = std::min<size_t>(data[40] | (data[41] << 8), size - 42);
    const std::string dataPath = (host.Folder() / "data.txt").string();
    const std::string indexPath = (host.Folder() / "index").string();
    std::ofstream(dataPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 42), static_cast<std::streamsize>(textLength));
    std::vector<uint8_t> file(static_cast<size_t>(kDataFileIndexHeaderSize), 0);
    std::memcpy(file.data(), kDataFileIndexTag, sizeof(kDataFileIndexTag));
    std::memcpy(file.data() + 256, dataPath.c_str(), dataPath.size());
    std::memcpy(file.data() + 1280, data, 40);
    file.insert(file.end(), data + 42 + textLength, data + size);
    std::ofstream(indexPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    LoadedDataFileIndex* index = nullptr;
    const int16_t status = LoadDataFileIndex(indexPath.c_str(), nullptr, &index, 0);
    Require(IsLoadStatus(status), "an unlisted load status");
    if (index) {
        const int32_t keys = CountIndexKeys(index);
        for (int32_t g = 0; g < keys; ++g) {
            uint8_t key[kMaxRecordKeyLength + 1];
            int32_t offset = 0, length = 0;
            if (GetIndexKeyGroup(index, g, key, &offset, &length) != 0) continue;
            Require(key[0] <= kMaxRecordKeyLength, "a key longer than its slot");
            for (int32_t at = offset; at < offset + length;) {
                IndexRecordInfo info{};
                if (GetIndexRecordInfo(index, at, &info) != 0) break;
                Require(info.entryLength > 0, "an empty record information");
                for (int32_t f = 0; f < info.fieldCount; ++f) {
                    int32_t start = 0, fieldLength = 0;
                    std::vector<int32_t> lengths(static_cast<size_t>(info.fieldCount));
                    for (int32_t i = 0; i < info.fieldCount; ++i) lengths[i] = LE32(info.fieldLengths + 4 * i);
                    if (!LocateField(lengths.data(), info.fieldCount, info.fieldDelimiterLength, info.length, f, &start,
                                     &fieldLength)) {
                        continue;
                    }
                    if (index->dataTextLoaded) {
                        const uint8_t* text = ReadIndexDataText(index, info.offset + start, fieldLength, nullptr);
                        Require(text != nullptr, "a located field outside the data text");
                    }
                    break;  // one field a record is enough to check the bounds
                }
                at += info.entryLength;
            }
        }
        for (int32_t n = 0; n < index->sections[3].length / kRecordNumberEntrySize; ++n) {
            Require(ReadIndexSection(index, 3, n * kRecordNumberEntrySize, kRecordNumberEntrySize, nullptr) != nullptr,
                    "a record-number entry inside its section");
        }
        // The lookups over the same index: every answer is a listed status, and a value lies in its block.
        for (int16_t f = 1; f <= 3; ++f) {
            index->definition.fieldNames[f - 1].fieldNumber = f;
            index->definition.fieldNames[f - 1].name[0] = 2;
            index->definition.fieldNames[f - 1].name[1] = 'F';
            index->definition.fieldNames[f - 1].name[2] = static_cast<uint8_t>('0' + f);
        }
        index->definition.textQualifierOn = data[0] & 1;
        index->definition.useKeyfieldCase = data[1] & 1;
        auto session = std::make_unique<DataSourceSession>();
        std::memset(session.get(), 0, sizeof(DataSourceSession));
        session->index = index;
        auto link = std::make_unique<ExtractionRecord>();
        std::memset(link.get(), 0, sizeof(ExtractionRecord));
        auto criteria = std::make_unique<SearchCriteria>();
        std::memset(criteria.get(), 0, sizeof(SearchCriteria));
        criteria->context = SearchContext::kOr;
        for (int i = 0; i < 2; ++i) {
            criteria->fieldSearches[i].enable = 1;
            criteria->fieldSearches[i].fieldName[0] = 2;
            criteria->fieldSearches[i].fieldName[1] = 'F';
            criteria->fieldSearches[i].fieldName[2] = static_cast<uint8_t>('2' + i);
            criteria->fieldSearches[i].searchText[0] = 1;
            criteria->fieldSearches[i].searchText[1] = data[2 + i];
        }
        FieldValueBuffer buffer;
        auto isLookupStatus = [](int16_t s) { return s == 0 || s == 1 || s == 3 || s == 5 || s == 7 || s == 179; };
        int32_t count = 0;
        Require(isLookupStatus(GetRecordCount(session.get(), true, &count, 0)), "an unlisted count status");
        for (int32_t n = -1; n < 48; ++n) {
            uint8_t key[256] = {};
            bool found = false;
            if (n >= 0) {
                const int16_t s = GetKeyAtIndex(session.get(), n, key, &found, 0);
                Require(isLookupStatus(s), "an unlisted key status");
                Require(key[0] <= kMaxRecordKeyLength, "a key longer than its slot");
                int32_t number = -1;
                Require(isLookupStatus(FindRecordByKey(session.get(), key, n % 2 ? criteria.get() : nullptr, &number,
                                                       &found, 0)),
                        "an unlisted key lookup status");
            }
            RecordRequest request;
            request.recordNumber = n;
            request.key = key;
            request.link = link.get();
            request.criteriaWanted = n % 3 == 0;
            request.criteria = criteria.get();
            link->field[0] = 2;
            link->field[1] = 'F';
            link->field[2] = static_cast<uint8_t>('1' + (n + 1) % 4);
            Ptr bytes = nullptr;
            int32_t length = 0;
            int16_t result = 0;
            const int16_t s = GetRecordFieldValue(session.get(), &request, (n & 1) != 0, &bytes, &length, &result, 0);
            Require(isLookupStatus(s), "an unlisted value status");
            Require(result == 0 || result == -1 || result == -2 || result == -3, "an unlisted result code");
            Require((bytes == nullptr) == (length == 0), "a value's block and length agree");
            // The same value read as a view, of the same record as the block's.
            request.recordNumber = n;
            FieldValueView view;
            int16_t viewResult = 0;
            const int16_t viewStatus =
                ReadRecordFieldValue(session.get(), &request, (n & 1) != 0, buffer, &view, &viewResult, 0);
            Require(viewStatus == s && viewResult == result, "the view answers as the block");
            Require(view.length == length && (length == 0 || std::memcmp(view.bytes, bytes, static_cast<size_t>(length)) == 0),
                    "the view holds the block's bytes");
            if (bytes) {
                Require(length <= MemGetPtrSize(bytes), "a value inside its block");
                MemDisposePtr(bytes);
            }
        }
        session->index = nullptr;
        FreeDataFileIndex(&index);
    }
    Require(faults->GetLiveBlockCount() == liveAtStart, "every block is freed");
    return 0;
}
