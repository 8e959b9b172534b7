// The index file of a data file and its build: the exact bytes of small indexes, the same bytes whatever the
// batch sizes, loading (and refusing damaged files), the currency test, naming, pruning, and builds that fail
// part way leaving the old index in place.
#include "main/datasource/DataFileIndex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/base/FileSystem.h"
#include "host/testing/FileFaults.h"
#include "host/testing/ForwardingFileSystem.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataFileReader.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "common/foundation/FileLayer.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/WorkingFolders.h"

namespace DataFileIndexTestFile {

namespace fs = std::filesystem;

namespace {

// A record information of a record with two one-byte fields and a comma.
std::string Info2(int32_t offset, int32_t length, int32_t number)
{
    return LE({36, 1, offset, length, number, 2, 1, 1, 1});
}

std::string Group(int32_t offset, int32_t length, const std::string& key)
{
    return LE({offset, length}) + std::string(1, static_cast<char>(key.size())) + key;
}

// Build limits of one-byte batches, reads and copies with batches of batchEntries record entries and two
// record-number entries: every step of the build runs many times even on a small file.
DataFileIndexBuildLimits TinyLimits(int32_t batchEntries)
{
    DataFileIndexBuildLimits tiny;
    tiny.batchBytes = 1;
    tiny.batchEntries = batchEntries;
    tiny.numberBatchEntries = 2;
    tiny.runReaderBytes = 1;
    tiny.copyBytes = 1;
    return tiny;
}

// The record numbers of the record informations of a key group, in their order.
std::vector<int32_t> GroupRecordNumbers(const LoadedDataFileIndex* index, int32_t offset, int32_t length)
{
    std::vector<int32_t> numbers;
    for (int32_t at = offset; at < offset + length;) {
        IndexRecordInfo info{};
        const int16_t status = GetIndexRecordInfo(index, at, &info);
        EXPECT_EQ(status, 0);
        if (status != 0) break;
        numbers.push_back(info.recordNumber);
        at += info.entryLength;
    }
    return numbers;
}

}  // namespace

class DataFileIndexTest : public KeyValueIndexTest {
protected:
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(fFolder)) {
            if (entry.path().extension() == ".tmp") names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

// Three records with keys B, a, A. Expected sections worked out by hand from the format: record informations
// of 28 + 2 * 4 = 36 bytes; key order folds case unless the definition's key case setting is on, equal keys
// keep file order and carry the key of their first record.
TEST_F(DataFileIndexTest, SmallIndexHasExactBytes)
{
    struct Case {
        const char* why;
        uint8_t useCase;
        uint8_t numbers;
        std::string sections;  // everything after the header
        int32_t lengths[4];
    };
    const std::string a = Info2(5, 5, 1), A = Info2(10, 3, 2), B = Info2(0, 5, 0);
    const Case kCases[] = {
        {"case folded: groups a (a, A) and B",
         0,
         1,
         LE({0, 10, 10, 10}) + Group(0, 72, "a") + Group(72, 36, "B") + a + A + B + LE({1, 0, 0, 0, 0, 36}),
         {16, 20, 108, 24}},
        {"case kept: groups A, B, a",
         1,
         1,
         LE({0, 10, 10, 10, 20, 10}) + Group(0, 36, "A") + Group(36, 36, "B") + Group(72, 36, "a") + A + B + a +
             LE({1, 0, 2, 0, 0, 0}),
         {24, 30, 108, 24}},
        {"no record-number section",
         0,
         0,
         LE({0, 10, 10, 10}) + Group(0, 72, "a") + Group(72, 36, "B") + a + A + B,
         {16, 20, 108, 0}},
    };
    const std::string dataPath = Data("B,1\r\na,2\r\nA,3");
    SetDate(dataPath, 1'700'000'000);
    Put(fDefinition->odbcPassword, "secret");
    std::strcpy(fDefinition->databasePath, fIndexPath.c_str());
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fDefinition->useKeyfieldCase = c.useCase;
        GetMergePrefs().buildRecordNumberSection = c.numbers;
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        ASSERT_EQ(Build(dataPath, &result), 0);
        EXPECT_EQ(result, AcquireResult::kReady);
        const std::string bytes = ReadWholeFile(fIndexPath);
        ASSERT_EQ(bytes.size(), 124352 + c.sections.size());
        EXPECT_EQ(bytes.substr(124352), c.sections);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x03r15", 4));
        EXPECT_EQ(bytes.find_first_not_of('\0', 4), 256u) << "the tag's remaining bytes are zero";
        EXPECT_EQ(std::string(bytes.c_str() + 256), dataPath);
        EXPECT_EQ(static_cast<uint32_t>(ReadLE(bytes, 1280)), 1'700'000'000u);
        EXPECT_EQ(ReadLE(bytes, 1284), 0) << "data kind and reserved";
        int32_t at = 124352;
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(ReadLE(bytes, 1288 + 8 * s), at);
            EXPECT_EQ(ReadLE(bytes, 1292 + 8 * s), c.lengths[s]);
            at += c.lengths[s];
        }
        EXPECT_EQ(ReadLE(bytes, 1312), c.numbers ? at : 0);
        EXPECT_EQ(ReadLE(bytes, 1316), c.lengths[3]);
        // The definition copy: index path emptied, passwords zero, reference slots zero.
        const size_t copy = 1320;
        EXPECT_EQ(bytes[copy + offsetof(RecordDefinition, databasePath)], '\0');
        EXPECT_EQ(bytes.substr(copy + offsetof(RecordDefinition, odbcPassword), 256), std::string(256, '\0'));
        EXPECT_EQ(bytes.substr(copy + offsetof(RecordDefinition, searchCriteria), 123032 - 106224),
                  std::string(123032 - 106224, '\0'));
        EXPECT_EQ(bytes[copy + offsetof(RecordDefinition, useKeyfieldCase)], static_cast<char>(c.useCase));
        EXPECT_TRUE(Leftovers().empty());
    }
}

// The data kind at 1284 goes through the header codec as its number: the two kinds and numbers of neither (a
// damaged or newer file) come back unchanged, and the data source answers that number as the records' encoding.
TEST(DataFileIndexHeaderCodec, TheDataKindKeepsItsStoredNumber)
{
    for (const int16_t number : {int16_t{0}, int16_t{1}, int16_t{7}, int16_t{-1}}) {
        SCOPED_TRACE(number);
        auto header = std::make_unique<DataFileIndexHeader>();
        std::memset(header.get(), 0, sizeof *header);
        header->dataKind = DataKindFromNumber(number);
        std::vector<uint8_t> bytes(kDataFileIndexHeaderSize);
        EncodeDataFileIndexHeader(*header, bytes.data());
        EXPECT_EQ(bytes[1284] | (bytes[1285] << 8), static_cast<uint16_t>(number));
        auto read = std::make_unique<DataFileIndexHeader>();
        DecodeDataFileIndexHeader(bytes.data(), read.get());
        EXPECT_EQ(DataKindNumber(read->dataKind), number);
    }
}

TEST_F(DataFileIndexTest, EdgeFilesGiveTheirGroups)
{
    struct Case {
        const char* why;
        std::string data;
        std::string keyField;
        std::vector<std::string> keys;              // group keys in order
        std::vector<std::vector<int32_t>> records;  // record numbers of each group
    };
    const Case kCases[] = {
        {"an empty file is one empty record with an empty key", "", "Key", {""}, {{0}}},
        {"a key field not in the field table gives one group in file order",
         "b,1\r\na,2\r\nc,3",
         "Nope",
         {""},
         {{0, 1, 2}}},
        {"a trailing record delimiter gives an empty last record", "b,1\r\n", "Key", {"", "b"}, {{1}, {0}}},
        {"equal keys in any case are one group carrying the first record's key",
         "x,1\r\nX,2\r\nx,3",
         "Key",
         {"x"},
         {{0, 1, 2}}},
        {"keys compare up to a zero byte",
         std::string("a\0b,1\r\na\0c,2\r\na,3", 17),
         "Key",
         {std::string("a\0b", 3)},
         {{0, 1, 2}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        Put(fDefinition->keyField, c.keyField);
        const std::string dataPath = Data(c.data);
        ASSERT_EQ(Build(dataPath), 0);
        FreeDataFileIndex(&fIndex);
        ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
        ASSERT_NE(fIndex, nullptr);
        ASSERT_EQ(CountIndexKeys(fIndex), static_cast<int32_t>(c.keys.size()));
        for (int32_t g = 0; g < CountIndexKeys(fIndex); ++g) {
            uint8_t key[65];
            int32_t offset = 0, length = 0;
            ASSERT_EQ(GetIndexKeyGroup(fIndex, g, key, &offset, &length), 0);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 1), key[0]), c.keys[g]);
            EXPECT_EQ(GroupRecordNumbers(fIndex, offset, length), c.records[g]);
        }
    }
}

// Generated files built with tiny and with large buffers, pairwise and many-way merges: the same bytes, and
// an index whose groups are in key order and whose record-number section leads to every record.
TEST_F(DataFileIndexTest, BatchSizesDoNotChangeTheBytes)
{
    std::mt19937 random(5);
    struct Shape {
        const char* why;
        int order;  // 0 random, 1 ascending, 2 descending
    };
    const Shape kShapes[] = {{"random keys", 0}, {"keys in order", 1}, {"keys in reverse order", 2}};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.why);
        const int kRecords = 1500;
        std::vector<int> keys(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            keys[i] = shape.order == 0 ? static_cast<int>(random() % 300) : (shape.order == 1 ? i : kRecords - i);
        }
        std::string data;
        for (int i = 0; i < kRecords; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%s%05d,%d,\"q\"\r\n", (keys[i] & 1) ? "k" : "K", keys[i], i);
            data += line;
        }
        const std::string dataPath = Data(data);
        AddField(3, "Third");

        struct Limits {
            const char* why;
            DataFileIndexBuildLimits limits;
        };
        const DataFileIndexBuildLimits tiny = TinyLimits(3);
        DataFileIndexBuildLimits wide = tiny;
        wide.mergeFanIn = 7;
        DataFileIndexBuildLimits large;
        large.batchBytes = 1 << 22;
        large.batchEntries = 1 << 20;
        large.numberBatchEntries = 1 << 20;
        large.mergeFanIn = 64;
        const Limits kLimits[] = {{"defaults", DataFileIndexBuildLimits{}},
                                  {"tiny, pairwise", tiny},
                                  {"tiny, seven-way", wide},
                                  {"large", large}};
        std::string first;
        for (const Limits& l : kLimits) {
            SCOPED_TRACE(l.why);
            GetDataFileIndexBuildLimits() = l.limits;
            ASSERT_EQ(Build(dataPath), 0);
            const std::string bytes = ReadWholeFile(fIndexPath);
            if (first.empty()) first = bytes;
            EXPECT_TRUE(bytes == first) << "the index bytes differ from the first build's";
            EXPECT_TRUE(Leftovers().empty());
        }

        // The index itself: keys ascending (folded), every record once, section 4 pointing at each record.
        FreeDataFileIndex(&fIndex);
        ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
        ASSERT_NE(fIndex, nullptr);
        std::vector<int> seen(kRecords + 1, 0);
        std::vector<int32_t> groupOffsets;
        uint8_t previous[65] = {};
        for (int32_t g = 0; g < CountIndexKeys(fIndex); ++g) {
            uint8_t key[65];
            int32_t offset = 0, length = 0;
            ASSERT_EQ(GetIndexKeyGroup(fIndex, g, key, &offset, &length), 0);
            if (g > 0) {
                EXPECT_LT(CompareIndexKeys(previous, key, false), 0);
            }
            std::memcpy(previous, key, sizeof key);
            groupOffsets.push_back(offset);
            int32_t lastOffset = -1;
            for (int32_t at = offset; at < offset + length;) {
                IndexRecordInfo info{};
                ASSERT_EQ(GetIndexRecordInfo(fIndex, at, &info), 0);
                ASSERT_GE(info.recordNumber, 0);
                ASSERT_LE(info.recordNumber, kRecords);
                ++seen[info.recordNumber];
                EXPECT_GT(info.offset, lastOffset) << "file order within a group";
                lastOffset = info.offset;
                // The key cut from the data text is the group's key, ignoring case.
                if (info.recordNumber < kRecords) {
                    const uint8_t* text = ReadIndexDataText(fIndex, info.offset, 6, nullptr);
                    ASSERT_NE(text, nullptr);
                    uint8_t fromData[7] = {6};
                    std::memcpy(fromData + 1, text, 6);
                    EXPECT_EQ(CompareIndexKeys(fromData, key, false), 0);
                }
                // Section 4 leads back to this record information.
                const uint8_t* entry = ReadIndexSection(fIndex, 3, info.recordNumber * 8, 8, nullptr);
                ASSERT_NE(entry, nullptr);
                std::string e(reinterpret_cast<const char*>(entry), 8);
                EXPECT_EQ(ReadLE(e, 0), g);
                EXPECT_EQ(ReadLE(e, 4), at - offset);
                at += info.entryLength;
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kRecords + 1) << "every record exactly once";
        FreeDataFileIndex(&fIndex);
        fDefinition->fieldNames[2] = FieldNameEntry{};
    }
}

// Keys that share their first eight bytes, keys that are prefixes of others, an empty key, a byte above 127 and
// a key cut by a zero byte: the sort settles most comparisons by the keys' first bytes, and must still give the
// order of the key comparison. Expected groups worked out by hand from the key order (unsigned bytes up to the
// end or a zero byte, a to z folded unless case counts; a group carries its first record's key).
TEST_F(DataFileIndexTest, AQualifierLeftOpenIsNotedAndTheIndexStillMade)
{
    fDefinition->textQualifierOn = 1;
    Put(fDefinition->textQualifier, "\"");
    Put(fDefinition->keyField, "K");
    AddField(1, "K");
    uint8_t log[256] = {};
    AcquireResult result = static_cast<AcquireResult>(-99);  // an answer none gives
    ASSERT_EQ(Build(Data("a,1\r\nb,\"2\r\nc,3\r\n"), &result, log), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    const std::string note(reinterpret_cast<const char*>(log + 1), log[0]);
    EXPECT_NE(note.find("record 1 is never closed"), std::string::npos) << note;
    LoadedDataFileIndex* index = nullptr;
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &index, 0), 0);
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(CountIndexKeys(index), 2) << "the open qualifier swallows the rest: records a and b";
    FreeDataFileIndex(&index);

    // A file whose qualifiers all close leaves the log alone.
    log[0] = 0;
    ASSERT_EQ(Build(Data("a,1\r\nb,\"2\"\r\n", "closed.txt"), &result, log), 0);
    EXPECT_EQ(log[0], 0);
}

TEST_F(DataFileIndexTest, OnlyIndexFilesOfTheIndexFolderAreRebuilt)
{
    // A blank index header naming a real data file, as the data-file choice writes it, but in another folder (a
    // DDF file can name any path as its index): the build must not replace it, nor choose a data file for it.
    const std::string data = Data("a,1\r\nb,2\r\n");
    Put(fDefinition->keyField, "K");
    AddField(1, "K");
    std::filesystem::create_directories(TempFolder() / "elsewhere");
    const std::string outside = (TempFolder() / "elsewhere" / "report.doc").string();
    ASSERT_EQ(CreateBlankIndexFile(outside.c_str(), data.c_str(), 0), 0);
    const std::string before = ReadWholeFile(outside);
    GetDataFileIndexBuildHooks().chooseDataFile = [](RecordDefinition*, const char*, char*, AcquireResult*) -> int16_t {
        ADD_FAILURE() << "no data file is chosen for a path outside the index folder";
        return 1;
    };
    for (const std::string& path : {outside, IndexFolder() + "/../../elsewhere/report.doc"}) {
        SCOPED_TRACE(path);
        AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
        EXPECT_EQ(BuildDataFileIndex(fDefinition.get(), path.c_str(), false, false, false, &result, nullptr, 0), 0);
        EXPECT_EQ(result, AcquireResult::kNoIndexFile);
        EXPECT_EQ(ReadWholeFile(outside), before);
        EXPECT_FALSE(std::filesystem::exists(TempFolder() / "elsewhere" / "ix.tmp"));
    }
    // The same header in the index folder is built.
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(Build(data, &result), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
}

TEST_F(DataFileIndexTest, KeysSortInKeyOrderBeyondTheirFirstBytes)
{
    const std::string keys[] = {"ABCDEFGHx", "abcdefgha", "ABCDEFGH", "ABCDEFGHI", "",
                                "\xE9t\xE9",  "Zed",       "AB",       std::string("A\0B", 3), "A"};
    std::string data;
    for (size_t i = 0; i < std::size(keys); ++i) data += keys[i] + ",v" + (i + 1 < std::size(keys) ? "\r\n" : "");
    const std::string dataPath = Data(data);
    struct Case {
        const char* why;
        uint8_t useCase;
        std::vector<std::string> groupKeys;
        std::vector<std::vector<int32_t>> records;  // record numbers of each group, in order
    };
    const Case kCases[] = {
        {"case folded",
         0,
         {"", std::string("A\0B", 3), "AB", "ABCDEFGH", "abcdefgha", "ABCDEFGHI", "ABCDEFGHx", "Zed", "\xE9t\xE9"},
         {{4}, {8, 9}, {7}, {2}, {1}, {3}, {0}, {6}, {5}}},
        {"case kept",
         1,
         {"", std::string("A\0B", 3), "AB", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHx", "Zed", "abcdefgha", "\xE9t\xE9"},
         {{4}, {8, 9}, {7}, {2}, {3}, {0}, {6}, {1}, {5}}},
    };
    DataFileIndexBuildLimits tiny = TinyLimits(2);
    tiny.mergeFanIn = 3;
    const DataFileIndexBuildLimits kLimits[] = {DataFileIndexBuildLimits{}, tiny};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fDefinition->useKeyfieldCase = c.useCase;
        for (const DataFileIndexBuildLimits& limits : kLimits) {
            SCOPED_TRACE(limits.batchEntries);
            GetDataFileIndexBuildLimits() = limits;
            ASSERT_EQ(Build(dataPath), 0);
            FreeDataFileIndex(&fIndex);
            ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
            ASSERT_NE(fIndex, nullptr);
            ASSERT_EQ(CountIndexKeys(fIndex), static_cast<int32_t>(c.groupKeys.size()));
            for (int32_t g = 0; g < CountIndexKeys(fIndex); ++g) {
                SCOPED_TRACE(g);
                uint8_t key[65];
                int32_t offset = 0, length = 0;
                ASSERT_EQ(GetIndexKeyGroup(fIndex, g, key, &offset, &length), 0);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(key + 1), key[0]), c.groupKeys[static_cast<size_t>(g)]);
                EXPECT_EQ(GroupRecordNumbers(fIndex, offset, length), c.records[static_cast<size_t>(g)]);
            }
            FreeDataFileIndex(&fIndex);
        }
    }
}

TEST_F(DataFileIndexTest, KeysThatShareTheirFirstSixteenBytesSortAsAMapOfThemDoes)
{
    // Keys of 14 to 19 bytes on a common start of 15, in both cases and with a zero byte here and there (which
    // ends a key), in random order: the groups come in the order and with the records that an ordered map of the
    // keys as compared (folded, cut at a zero byte) gives, the records of a group in file order.
    std::mt19937 random(1616);
    const std::string stem = "Customer-00042-";
    std::vector<std::string> keys;
    std::string data;
    for (int i = 0; i < 400; ++i) {
        std::string key = stem.substr(0, 14 + random() % 2);
        for (uint32_t extra = random() % 5; extra > 0; --extra) {
            const uint32_t r = random() % 8;
            key += r == 0 ? '\0' : static_cast<char>((r % 2 ? 'a' : 'A') + static_cast<char>(random() % 3));
        }
        keys.push_back(key);
        data += (i > 0 ? "\r\n" : "") + key + "," + std::to_string(i);
    }
    const std::string dataPath = Data(data);
    const auto compared = [](std::string key, bool useCase) {
        key = key.substr(0, key.find('\0'));
        for (char& c : key) c = static_cast<char>(FoldIndexKeyByte(static_cast<uint8_t>(c), useCase));
        return key;
    };
    DataFileIndexBuildLimits tiny = TinyLimits(3);
    tiny.mergeFanIn = 2;
    for (uint8_t useCase : {0, 1}) {
        SCOPED_TRACE(useCase ? "case kept" : "case folded");
        fDefinition->useKeyfieldCase = useCase;
        std::map<std::string, std::vector<int32_t>> groups;
        for (size_t i = 0; i < keys.size(); ++i) groups[compared(keys[i], useCase)].push_back(static_cast<int32_t>(i));
        for (const DataFileIndexBuildLimits& limits : {DataFileIndexBuildLimits{}, tiny}) {
            GetDataFileIndexBuildLimits() = limits;
            ASSERT_EQ(Build(dataPath), 0);
            FreeDataFileIndex(&fIndex);
            ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
            ASSERT_NE(fIndex, nullptr);
            ASSERT_EQ(CountIndexKeys(fIndex), static_cast<int32_t>(groups.size()));
            int32_t g = 0;
            for (const auto& [key, records] : groups) {
                SCOPED_TRACE(key);
                uint8_t groupKey[65];
                int32_t offset = 0, length = 0;
                ASSERT_EQ(GetIndexKeyGroup(fIndex, g++, groupKey, &offset, &length), 0);
                EXPECT_EQ(compared(std::string(reinterpret_cast<char*>(groupKey + 1), groupKey[0]), useCase), key);
                EXPECT_EQ(GroupRecordNumbers(fIndex, offset, length), records);
            }
            FreeDataFileIndex(&fIndex);
        }
    }
}

TEST_F(DataFileIndexTest, LoadRefusesDamagedFilesAndReportsFailures)
{
    const std::string dataPath = Data("B,1\r\na,2\r\nA,3");
    ASSERT_EQ(Build(dataPath), 0);
    const std::string good = ReadWholeFile(fIndexPath);
    auto with = [&](size_t at, const std::string& bytes) {
        std::string copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    struct Case {
        const char* why;
        std::string bytes;
        bool loaded;
        int16_t status;
    };
    const Case kCases[] = {
        {"the index as built", good, true, 0},
        {"another tag (version)", with(0, "\x03r14"), false, 0},
        {"shorter than its header", good.substr(0, 124351), false, 0},
        {"section 1 not right after the header", with(1288, LE({124353})), false, 0},
        {"a section longer than the file", with(1300, LE({0x7FFFFFF0})), false, 0},
        {"a negative length", with(1292, LE({-8})), false, 0},
        {"sections beyond the end", good.substr(0, good.size() - 1), false, 0},
        {"a key map of partial entries", with(1292, LE({15})), false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        WriteWholeFile(fIndexPath, c.bytes);
        FreeDataFileIndex(&fIndex);
        EXPECT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), c.status);
        EXPECT_EQ(fIndex != nullptr, c.loaded);
    }
    FreeDataFileIndex(&fIndex);

    // Missing file: no index, no failure. A status already set passes through.
    EXPECT_EQ(LoadDataFileIndex((fFolder + "/missing").c_str(), fDefinition.get(), &fIndex, 0), 0);
    EXPECT_EQ(fIndex, nullptr);
    EXPECT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 42), 42);
    EXPECT_EQ(fIndex, nullptr);

    // A damaged entry inside a section is caught by the readers, not followed.
    std::string damaged = good;
    damaged.replace(124352, 8, LE({1000, 10}));  // key map entry 0 points past section 2
    WriteWholeFile(fIndexPath, damaged);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    EXPECT_EQ(GetIndexKeyGroup(fIndex, 0, nullptr, nullptr, nullptr), kIndexStatusKeyGroupsRead);
    EXPECT_EQ(GetIndexKeyGroup(fIndex, 2, nullptr, nullptr, nullptr), kIndexStatusKeyMapRead);
    int16_t status = 0;
    EXPECT_EQ(ReadIndexSection(fIndex, 2, 100, 9, &status), nullptr);
    EXPECT_EQ(status, kIndexStatusRecordInfoRead);
    EXPECT_EQ(ReadIndexDataText(fIndex, 10, 4, &status), nullptr);
    EXPECT_EQ(status, kIndexStatusDataTextRead);
    FreeDataFileIndex(&fIndex);

    // A data file that is gone: the index loads without data text, and is not current.
    WriteWholeFile(fIndexPath, good);
    fs::remove(dataPath);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    EXPECT_FALSE(fIndex->dataTextLoaded);
    status = 0;
    EXPECT_FALSE(IsDataFileIndexCurrent(fIndex, fDefinition.get(), &status));
}

// A mapping that fails call `failAt` (1 first) with `failError`; every other call maps as the system does.
struct MapFaults {
    static inline int calls = 0;
    static inline int failAt = 0;
    static inline int failError = 0;
    static void* Map(size_t length, int descriptor, int64_t offset)
    {
        if (++calls == failAt) {
            errno = failError;
            return MAP_FAILED;
        }
        return mmap(nullptr, length, PROT_READ, MAP_PRIVATE, descriptor, static_cast<off_t>(offset));
    }
};

TEST_F(DataFileIndexTest, LoadFailsCleanlyWhenMemoryRunsOut)
{
    const std::string dataPath = Data("B,1\r\na,2\r\nA,3");
    ASSERT_EQ(Build(dataPath), 0);
    // Allocations in order: the index, the header bytes. The sections and the data text are mapped.
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        Faults().Clear();
        Faults().FailAllocation(n, false);
        EXPECT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), kIndexStatusNoMemory);
        Faults().Clear();
        FreeDataFileIndex(&fIndex);
    }
    // Mappings in order: sections 1 to 4, the data text. Lack of memory gives the no-memory status of what was
    // being mapped, any other failure its read status; what was loaded before stays loaded.
    struct Case {
        int mapping;
        int error;
        int16_t want;
    };
    const Case kCases[] = {
        {1, ENOMEM, kIndexStatusKeyMapNoMemory},         {1, EACCES, kIndexStatusKeyMapRead},
        {2, ENOMEM, kIndexStatusKeyGroupsNoMemory},      {2, ENODEV, kIndexStatusKeyGroupsRead},
        {3, ENOMEM, kIndexStatusRecordInfoNoMemory},     {3, EAGAIN, kIndexStatusRecordInfoRead},
        {4, ENOMEM, kIndexStatusRecordNumbersNoMemory},  {4, EACCES, kIndexStatusRecordNumbersRead},
        {5, ENOMEM, kIndexStatusDataTextNoMemory},       {5, EACCES, kIndexStatusDataTextRead},
    };
    const DataFileMapFunction system = GetDataFileMapFunction();
    GetDataFileMapFunction() = MapFaults::Map;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.mapping) + " " + std::strerror(c.error));
        MapFaults::calls = 0;
        MapFaults::failAt = c.mapping;
        MapFaults::failError = c.error;
        EXPECT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), c.want);
        ASSERT_NE(fIndex, nullptr);
        EXPECT_FALSE(fIndex->dataTextLoaded);
        int16_t status = 0;
        EXPECT_EQ(ReadIndexSection(fIndex, 0, 0, 8, &status) != nullptr, c.mapping > 1);
        EXPECT_EQ(ReadIndexDataText(fIndex, 0, 1, &status), nullptr);
        FreeDataFileIndex(&fIndex);
    }
    GetDataFileMapFunction() = system;
}

// The data text and the sections are mapped: they answer the file's own bytes, a range past either end is
// refused, and an empty data file loads with an empty data text.
TEST_F(DataFileIndexTest, MappedDataTextAnswersTheFileBytes)
{
    // A data file of several pages, so that ranges cross page boundaries.
    std::string bytes;
    for (int i = 0; bytes.size() < 3 * 4096 + 100; ++i) bytes += "k" + std::to_string(i) + ",v" + std::to_string(i * 7) + "\r\n";
    const std::string dataPath = Data(bytes);
    ASSERT_EQ(Build(dataPath), 0);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    ASSERT_TRUE(fIndex->dataTextLoaded);
    const auto size = static_cast<int32_t>(bytes.size());
    struct Case {
        const char* why;
        int32_t offset;
        int32_t length;
        bool inside;
    };
    const Case kCases[] = {
        {"the whole file", 0, size, true},
        {"across a page boundary", 4090, 20, true},
        {"the last byte", size - 1, 1, true},
        {"nothing at the end", size, 0, true},
        {"one byte past the end", size - 1, 2, false},
        {"negative offset", -1, 1, false},
        {"far past the end", 0x7FFFFF00, 16, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        int16_t status = 0;
        const uint8_t* text = ReadIndexDataText(fIndex, c.offset, c.length, &status);
        EXPECT_EQ(text != nullptr, c.inside);
        if (c.inside) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(c.length)),
                      bytes.substr(static_cast<size_t>(c.offset), static_cast<size_t>(c.length)));
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_EQ(status, kIndexStatusDataTextRead);
        }
    }
    // The sections answer the index file's bytes after the header.
    const std::string file = ReadWholeFile(fIndexPath);
    int32_t at = kDataFileIndexHeaderSize;
    for (int s = 0; s < kDataFileIndexSectionCount; ++s) {
        SCOPED_TRACE(s);
        const int32_t length = ReadLE(file, 1292 + 8 * static_cast<size_t>(s));
        ASSERT_GT(length, 0);
        const uint8_t* section = ReadIndexSection(fIndex, s, 0, length, nullptr);
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(section), static_cast<size_t>(length)),
                  file.substr(static_cast<size_t>(at), static_cast<size_t>(length)));
        EXPECT_EQ(ReadIndexSection(fIndex, s, 1, length, nullptr), nullptr);
        at += length;
    }
    // Every record information points at its record: the key (case folded) begins the record in the data text.
    uint8_t key[65];
    int32_t offset = 0, length = 0;
    ASSERT_EQ(GetIndexKeyGroup(fIndex, CountIndexKeys(fIndex) - 1, key, &offset, &length), 0);
    IndexRecordInfo info{};
    ASSERT_EQ(GetIndexRecordInfo(fIndex, offset, &info), 0);
    const uint8_t* record = ReadIndexDataText(fIndex, info.offset, info.length, nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record), key[0]), std::string(reinterpret_cast<char*>(key + 1), key[0]));
    FreeDataFileIndex(&fIndex);
    EXPECT_EQ(fIndex, nullptr);

    // An empty data file: one empty record, nothing to map, a data text of no bytes that is current.
    const std::string emptyPath = Data("", "empty.txt");
    ASSERT_EQ(Build(emptyPath), 0);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    EXPECT_TRUE(fIndex->dataTextLoaded);
    int16_t status = 0;
    EXPECT_NE(ReadIndexDataText(fIndex, 0, 0, &status), nullptr);
    EXPECT_EQ(ReadIndexDataText(fIndex, 0, 1, &status), nullptr);
    EXPECT_EQ(status, kIndexStatusDataTextRead);
    status = 0;
    EXPECT_TRUE(IsDataFileIndexCurrent(fIndex, fDefinition.get(), &status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(CountIndexKeys(fIndex), 1);
    ASSERT_EQ(GetIndexKeyGroup(fIndex, 0, key, &offset, &length), 0);
    EXPECT_EQ(key[0], 0);
    ASSERT_EQ(GetIndexRecordInfo(fIndex, offset, &info), 0);
    EXPECT_EQ(info.offset, 0);
    EXPECT_EQ(info.length, 0);
}

TEST_F(DataFileIndexTest, CurrencyFollowsDataFileAndDefinition)
{
    const std::string dataPath = Data("B,1\r\na,2\r\nA,3");
    SetDate(dataPath, 1'700'000'000);
    struct Case {
        const char* why;
        void (*change)(RecordDefinition&, MergePrefsRecord&, const std::string& dataPath);
        bool current;
    };
    const Case kCases[] = {
        {"unchanged", [](RecordDefinition&, MergePrefsRecord&, const std::string&) {}, true},
        {"a newer data file",
         [](RecordDefinition&, MergePrefsRecord&, const std::string& p) { SetDate(p, 1'700'000'001); }, false},
        {"an older copy of the data file",
         [](RecordDefinition&, MergePrefsRecord&, const std::string& p) { SetDate(p, 1'600'000'000); }, true},
        // Dates past 2038 are above INT32_MAX: compared as the unsigned numbers they are.
        {"a newer date past 2038",
         [](RecordDefinition&, MergePrefsRecord&, const std::string& p) { SetDate(p, 2'200'000'000); }, false},
        {"another key field",
         [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { Put(d.keyField, "Value"); }, false},
        {"key field renamed to the same number",
         [](RecordDefinition& d, MergePrefsRecord&, const std::string&) {
             Put(d.fieldNames[0].name, "Id");
             Put(d.keyField, "ID");
         },
         true},
        {"another field renamed",
         [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { Put(d.fieldNames[1].name, "Other"); }, true},
        {"key case", [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { d.useKeyfieldCase = 1; }, false},
        {"field delimiter",
         [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { d.fileType = FileType::kTab; }, false},
        {"record delimiter", [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { d.osType = RecordDelimiter::kLF; },
         false},
        {"data type", [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { d.dataType = DataType::kUTF8; },
         false},
        {"qualifier switched on",
         [](RecordDefinition& d, MergePrefsRecord&, const std::string&) { d.textQualifierOn = 1; }, false},
        {"record numbers asked for now",
         [](RecordDefinition&, MergePrefsRecord& p, const std::string&) { p.buildRecordNumberSection = 1; }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        auto definition = std::make_unique<RecordDefinition>(*fDefinition);
        SetDate(dataPath, 1'700'000'000);
        GetMergePrefs().buildRecordNumberSection = 0;
        std::unique_ptr<RecordDefinition> saved = std::move(fDefinition);
        fDefinition = std::make_unique<RecordDefinition>(*saved);
        ASSERT_EQ(Build(dataPath), 0);
        FreeDataFileIndex(&fIndex);
        ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), definition.get(), &fIndex, 0), 0);
        ASSERT_NE(fIndex, nullptr);
        c.change(*definition, GetMergePrefs(), dataPath);
        int16_t status = 0;
        EXPECT_EQ(IsDataFileIndexCurrent(fIndex, definition.get(), &status), c.current);
        EXPECT_EQ(status, 0);
        FreeDataFileIndex(&fIndex);
    }

    // Custom field delimiters and fixed qualifiers are compared by their texts.
    fDefinition->fileType = FileType::kCustom;
    Put(fDefinition->fDelimiter, ",");
    fDefinition->textQualifierOn = 1;
    Put(fDefinition->textQualifier, "'");
    ASSERT_EQ(Build(dataPath), 0);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    EXPECT_TRUE(IsDataFileIndexCurrent(fIndex, fDefinition.get(), nullptr));
    RecordDefinition other = *fDefinition;
    Put(other.fDelimiter, ";");
    EXPECT_FALSE(IsDataFileIndexCurrent(fIndex, &other, nullptr));
    other = *fDefinition;
    Put(other.textQualifier, "\"");
    EXPECT_FALSE(IsDataFileIndexCurrent(fIndex, &other, nullptr));
    other.autoDetectTextQualifier = 1;
    EXPECT_FALSE(IsDataFileIndexCurrent(fIndex, &other, nullptr)) << "auto-detect differs";
    FreeDataFileIndex(&fIndex);
}

TEST_F(DataFileIndexTest, NamesStayInsideTheIndexFolder)
{
    IDFile folder;
    GetIndexFilesFolder(folder);
    const std::string base = folder.GetPath() + "/";
    struct Case {
        const char* why;
        std::string name;
        uint8_t useDocument;
        std::string want;  // empty: a machine-and-time name
    };
    const Case kCases[] = {
        {"a plain name", "Customers", 0, "Customers"},
        {"a separator cannot lead out", "../../etc/passwd", 0, "______etc_passwd"},
        {"a dot name cannot hide or climb", "..", 0, "__"},
        {"a single leading dot would hide the file", ".profile", 0, "_profile"},
        {"control characters and backslashes of a name kept as written", "Sales/North\\\t1", 0, "Sales_North__1"},
        {"the default definition", "Default", 0, ""},
        {"the document's definition is always used", "Customers", 1, ""},
        {"an empty name", "", 0, ""},
    };
    std::set<std::string> names;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().useDocumentDefinition = c.useDocument;
        uint8_t name[64];
        Put(name, c.name);
        char path[1024];
        ASSERT_EQ(NameNewIndexFile(name, path), 0);
        const std::string got = path;
        ASSERT_EQ(got.substr(0, base.size()), base);
        const std::string leaf = got.substr(base.size());
        EXPECT_EQ(leaf.find('/'), std::string::npos);
        if (!c.want.empty()) {
            EXPECT_EQ(leaf, c.want);
        } else {
            // Twelve hex digits of the adapter (when there is one), then the host clock in milliseconds; a name
            // already taken (the clock stands still here) is passed for the next millisecond's.
            const std::string ms = std::to_string(1'767'225'600'000LL);
            ASSERT_GE(leaf.size(), ms.size());
            const std::string time = leaf.substr(leaf.size() - ms.size());
            EXPECT_GE(time, ms);
            EXPECT_LT(time, std::to_string(1'767'225'600'010LL));
            EXPECT_TRUE(leaf.size() == ms.size() || leaf.size() == ms.size() + 12);
            EXPECT_EQ(leaf.find_first_not_of("0123456789abcdef"), std::string::npos);
            EXPECT_TRUE(std::filesystem::exists(got)) << "the name is held by its file";
            EXPECT_TRUE(names.insert(leaf).second) << "two names in one millisecond differ";
        }
    }
}

TEST_F(DataFileIndexTest, PruningKeepsTheNewest)
{
    IDFile folder;
    GetIndexFilesFolder(folder);
    const std::string base = folder.GetPath() + "/";
    for (int i = 0; i < 6; ++i) {
        const std::string path = base + "index" + std::to_string(i);
        WriteWholeFile(path, "x");
        SetDate(path, 1'700'000'000 + i * 10);
    }
    WriteWholeFile(base + ".hidden", "x");
    SetDate(base + ".hidden", 1'000'000'000);
    fs::create_directories(base + "folder");
    GetMergePrefs().mostIndexFilesKept.Set(4);
    PruneIndexFilesFolder();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(base)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "folder", "index2", "index3", "index4", "index5"}));
}

TEST_F(DataFileIndexTest, BuildResultsWithoutAUsableHeader)
{
    struct Case {
        const char* why;
        std::string indexBytes;  // "<none>": no index file
        AcquireResult result;
    };
    const Case kCases[] = {
        {"no index file", "<none>", AcquireResult::kNoIndexFile},
        {"an empty index file", "", AcquireResult::kNoDataFile},
        {"a header naming a missing data file", std::string(256, '\0') + "/no/such/file" + std::string(124352, '\0'),
         AcquireResult::kNoDataFile},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fs::remove(fIndexPath);
        if (c.indexBytes != "<none>") WriteWholeFile(fIndexPath, c.indexBytes);
        AcquireResult result = AcquireResult::kReady;
        EXPECT_EQ(BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, &result, nullptr, 0),
                  0);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(Leftovers().empty());
    }

    // With prompts allowed the data file is chosen anew and the build goes on with it.
    static std::string chosen;
    chosen = Data("z,1\r\ny,2", "chosen.txt");
    GetDataFileIndexBuildHooks().chooseDataFile = [](RecordDefinition*, const char*, char* path, AcquireResult*) -> int16_t {
        std::strcpy(path, chosen.c_str());
        return 0;
    };
    fs::remove(fIndexPath);
    AcquireResult result = static_cast<AcquireResult>(99);  // an answer none gives
    ASSERT_EQ(BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), false, false, false, &result, nullptr, 0), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    EXPECT_EQ(std::string(fIndex->header.dataFilePath), chosen);
    EXPECT_EQ(CountIndexKeys(fIndex), 2);
}

// Every file operation of a build failing in turn: the build reports a failure or succeeds, the index file
// holds the old index or the new one, never a mix, and no temporary file stays behind.
TEST_F(DataFileIndexTest, FailedBuildLeavesTheOldIndex)
{
    const std::string dataPath = Data("B,1\r\na,2\r\nA,3\r\nc,4\r\nC,5");
    GetDataFileIndexBuildLimits().batchEntries = 2;  // several runs and merge passes
    GetDataFileIndexBuildLimits().numberBatchEntries = 2;
    ASSERT_EQ(Build(dataPath), 0);
    const std::string newIndex = ReadWholeFile(fIndexPath);
    const std::string oldIndex = newIndex.substr(0, 124352) + "old";
    int trials = 0;
    for (int n = 1;; ++n) {
        WriteWholeFile(fIndexPath, oldIndex);
        FileFaults faults;
        faults.FailCall(FileFaults::Op::kAny, n);
        AcquireResult result = AcquireResult::kReady;
        const int16_t status =
            BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, &result, nullptr, 0);
        const bool fired = faults.Fired();
        faults.Clear();
        SCOPED_TRACE(n);
        const std::string now = ReadWholeFile(fIndexPath);
        if (status == 0 && result == AcquireResult::kReady) {
            EXPECT_TRUE(now == newIndex || now == oldIndex);
        } else {
            EXPECT_TRUE(now == oldIndex) << "status " << status << " result " << AcquireResultNumber(result);
        }
        if (fired) {
            EXPECT_TRUE(status != 0 || result != AcquireResult::kReady || now == newIndex);
        }
        if (!Leftovers().empty()) {
            // Only the failed deletion of a temporary file leaves one behind (with the build's lock file), after
            // the work was done; the next build deletes it before it starts, once it is old enough not to belong
            // to a build that is starting.
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(now == newIndex);
            for (const std::string& name : Leftovers()) SetDate(fFolder + "/" + name, time(nullptr) - 60);
            ASSERT_EQ(
                BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, &result, nullptr, 0), 0);
            EXPECT_TRUE(Leftovers().empty());
        }
        ++trials;
        if (!fired) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(now == newIndex);
            break;
        }
        ASSERT_LT(n, 5000);
    }
    EXPECT_GT(trials, 20);
}

TEST_F(DataFileIndexTest, DeclinedVerificationLeavesTheOldIndex)
{
    const std::string dataPath = Data("B,1\r\na,2\r\n");
    fDefinition->osType = RecordDelimiter::kCR;  // the data file's records end with CR LF
    ASSERT_EQ(CreateBlankIndexFile(fIndexPath.c_str(), dataPath.c_str(), 0), 0);
    const std::string before = ReadWholeFile(fIndexPath);
    GetMergePrefs().verifyDefinitionAgainstData = 1;
    UI().ExpectAlert("records end with CR", 2);
    AcquireResult result = AcquireResult::kReady;
    EXPECT_EQ(BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, true, false, &result, nullptr, 0), 0);
    UI().ExpectAllAnswered();
    EXPECT_EQ(result, AcquireResult::kDeclined);
    EXPECT_TRUE(ReadWholeFile(fIndexPath) == before);
    EXPECT_TRUE(Leftovers().empty());
}

namespace {

// Stands in for someone else who may write in the index folder and watches it: each temporary file of a build
// whose name holds "-PART-" (or ends in "-PART.tmp") is, once made, replaced by a symbolic link to a file of their
// choosing, before the build opens it again.
class LinkPlanter : public ForwardingFileSystem {
public:
    LinkPlanter(std::string part, std::string target)
        : fPart("-" + std::move(part)), fTarget(std::move(target))
    {
    }

    int Open(const char* path, int flags, mode_t mode) override
    {
        const int fd = Previous().Open(path, flags, mode);
        const std::string name = fs::path(path).filename().string();
        if (fd >= 0 && (flags & O_EXCL) != 0 && name.rfind(".index-build-", 0) == 0 &&
            (name.find(fPart + "-") != std::string::npos || name.find(fPart + ".tmp") != std::string::npos) &&
            Previous().Unlink(path) == 0 &&
            ::symlink(fTarget.c_str(), path) == 0) {
            ++fPlanted;
        }
        return fd;
    }

    int Planted() const { return fPlanted; }

private:
    std::string fPart;
    std::string fTarget;
    int fPlanted = 0;
};

}  // namespace

TEST_F(DataFileIndexTest, ALinkPutAtATemporaryFilesPlaceIsNeverFollowed)
{
    const std::string dataPath = Data("e,1\r\nd,2\r\nc,3\r\nB,4\r\na,5");
    // Keys and record numbers in falling order give several runs, more than a merge takes at once: merge passes
    // before the last, so every temporary file is used.
    GetDataFileIndexBuildLimits().batchEntries = 2;
    GetDataFileIndexBuildLimits().numberBatchEntries = 2;
    GetDataFileIndexBuildLimits().mergeFanIn = 2;
    ASSERT_EQ(Build(dataPath), 0);
    const std::string oldIndex = ReadWholeFile(fIndexPath);
    const std::string otherFile = (TempFolder() / "someone-elses-file").string();
    const std::string otherBytes = "not the build's to write\n";
    for (const char* part : {"ix", "idx1", "idx2", "idxout", "km", "kg", "ri", "idx4"}) {
        SCOPED_TRACE(part);
        WriteWholeFile(otherFile, otherBytes);
        int16_t status = 0;
        AcquireResult result = AcquireResult::kReady;
        int planted = 0;
        {
            LinkPlanter planter(part, otherFile);
            status =
                BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, &result, nullptr, 0);
            planted = planter.Planted();
        }
        EXPECT_EQ(planted, 1);
        EXPECT_NE(status, 0) << "the build cannot go on without its own file";
        EXPECT_TRUE(ReadWholeFile(otherFile) == otherBytes) << "written through the link";
        EXPECT_TRUE(ReadWholeFile(fIndexPath) == oldIndex);
        EXPECT_FALSE(fs::is_symlink(fIndexPath));
        EXPECT_TRUE(Leftovers().empty()) << "the link is removed with the build's files";
    }
    // Without anyone in the way the same build succeeds.
    AcquireResult result = AcquireResult::kReady;
    EXPECT_EQ(BuildDataFileIndex(fDefinition.get(), fIndexPath.c_str(), true, false, false, &result, nullptr, 0), 0);
    EXPECT_EQ(result, AcquireResult::kReady);
}

}  // namespace DataFileIndexTestFile
