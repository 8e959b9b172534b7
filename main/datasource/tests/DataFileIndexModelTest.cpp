// The index build's bytes against a model written straight from the file format: data files whose records the
// test lays out itself (so every offset, length and field length is known without scanning), indexed with the
// default buffers and with small ones, must give exactly the sections that the model composes from a stable sort
// of the records by their compared keys (folded unless case counts, cut at a zero byte).
#include "main/datasource/DataFileIndexBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/datasource/DataFileIndex.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/foundation/MergePrefs.h"

namespace DataFileIndexModelTestFile {

namespace {

struct ModelRecord {
    std::vector<std::string> fields;
    int32_t offset = 0;
    int32_t length = 0;
};

// The key as the index compares it: at most 64 bytes, cut at a zero byte, a to z folded unless case counts.
std::string ComparedKey(const std::string& raw, bool useCase)
{
    std::string key = raw.substr(0, std::min<size_t>(raw.size(), 64));
    key = key.substr(0, key.find('\0'));
    if (!useCase) {
        for (char& c : key)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return key;
}

void Put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Sections 1 to 4 of the index of the records (the last one the empty record after the final line end), as the
// format describes them.
std::vector<std::string> ModelSections(const std::vector<ModelRecord>& records, bool useCase, bool numbers)
{
    std::vector<size_t> order(records.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto key = [&](size_t i) { return ComparedKey(records[i].fields[0], useCase); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::string keyMap, keyGroups, infos;
    std::vector<std::pair<int32_t, int32_t>> numberEntries(records.size());
    int32_t group = -1;
    size_t groupStart = 0;  // of the group's record informations in section 3
    size_t groupFirst = 0;  // the group's first record in the order
    std::string groupKey;
    const auto endGroup = [&] {
        const std::string raw = records[order[groupFirst]].fields[0].substr(0, 64);
        Put32(keyMap, static_cast<uint32_t>(keyGroups.size()));
        Put32(keyMap, static_cast<uint32_t>(9 + raw.size()));
        Put32(keyGroups, static_cast<uint32_t>(groupStart));
        Put32(keyGroups, static_cast<uint32_t>(infos.size() - groupStart));
        keyGroups.push_back(static_cast<char>(raw.size()));
        keyGroups += raw;
    };
    for (size_t k = 0; k < order.size(); ++k) {
        const ModelRecord& r = records[order[k]];
        if (group < 0 || key(order[k]) != groupKey) {
            if (group >= 0) endGroup();
            ++group;
            groupStart = infos.size();
            groupFirst = k;
            groupKey = key(order[k]);
        }
        numberEntries[order[k]] = {group, static_cast<int32_t>(infos.size() - groupStart)};
        // A record holds content when it has more than its delimiters.
        const bool empty = std::all_of(r.fields.begin(), r.fields.end(), [](const std::string& f) { return f.empty(); });
        Put32(infos, static_cast<uint32_t>(28 + 4 * r.fields.size()));
        Put32(infos, empty ? 0u : 1u);
        Put32(infos, static_cast<uint32_t>(r.offset));
        Put32(infos, static_cast<uint32_t>(r.length));
        Put32(infos, static_cast<uint32_t>(order[k]));
        Put32(infos, static_cast<uint32_t>(r.fields.size()));
        Put32(infos, r.fields.size() > 1 ? 1u : 0u);
        for (const std::string& field : r.fields) Put32(infos, static_cast<uint32_t>(field.size()));
    }
    if (group >= 0) endGroup();
    std::string numberSection;
    for (const auto& [g, at] : numberEntries) {
        Put32(numberSection, static_cast<uint32_t>(g));
        Put32(numberSection, static_cast<uint32_t>(at));
    }
    return {keyMap, keyGroups, infos, numbers ? numberSection : std::string()};
}

// The data file's bytes for the records (comma-delimited, each ended by CR LF), their offsets and lengths set,
// and the empty last record the final line end makes added.
std::string LayOut(std::vector<ModelRecord>& records)
{
    std::string bytes;
    for (ModelRecord& r : records) {
        r.offset = static_cast<int32_t>(bytes.size());
        for (size_t f = 0; f < r.fields.size(); ++f) bytes += (f > 0 ? "," : "") + r.fields[f];
        bytes += "\r\n";
        r.length = static_cast<int32_t>(bytes.size()) - r.offset;
    }
    ModelRecord last;
    last.fields = {""};
    last.offset = static_cast<int32_t>(bytes.size());
    records.push_back(last);
    return bytes;
}

// Text of bytes that are no delimiter: letters of both cases, digits, and bytes above 127.
std::string Text(std::mt19937& random, size_t length)
{
    static const char kBytes[] = "ABCXYZabcxyz0123456789-_ \x80\xC3\xA9\xFF";
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(kBytes[random() % (sizeof kBytes - 1)]);
    return text;
}

class DataFileIndexModelTest : public IndexedDataTest {
protected:
    void SetUp() override
    {
        IndexedDataTest::SetUp();
        if (HasFatalFailure()) return;
        for (int16_t f = 1; f <= 6; ++f) AddField(f, "F" + std::to_string(f));
        Put(fDefinition->keyField, "F1");
    }
};

struct Shape {
    const char* why;
    int records;
    // The key of record i.
    std::string (*key)(std::mt19937& random, int i, int records);
    // Every this many records one has a field of about 64 KB, its length around the largest of 16 bits (0: none).
    int hugeFieldEvery = 0;
};

const Shape kShapes[] = {
    {"unique keys in random order", 3000,
     [](std::mt19937& random, int, int) { return "K" + std::to_string(10'000'000 + random() % 90'000'000); }},
    {"few keys in both cases, many records each", 3000,
     [](std::mt19937& random, int, int) {
         std::string key = "key" + std::to_string(random() % 40);
         if (random() % 2) key[0] = 'K';
         return key;
     }},
    {"long keys sharing their first 16 bytes, zero bytes and high bytes", 2000,
     [](std::mt19937& random, int, int) {
         std::string key = "Customer-000042-" + Text(random, random() % 60);
         if (random() % 7 == 0) key[16 + random() % 4] = '\0';
         return key;
     }},
    {"short and empty keys", 2000, [](std::mt19937& random, int, int) { return Text(random, random() % 3); }},
    {"keys in order", 2500,
     [](std::mt19937&, int i, int) { return "A" + std::to_string(100'000 + i); }},
    {"keys in reverse order", 2500,
     [](std::mt19937&, int i, int records) { return "A" + std::to_string(100'000 + records - i); }},
    {"fields of 65,534 to 65,537 bytes among short ones", 240,
     [](std::mt19937& random, int, int) { return "K" + std::to_string(random() % 100); }, 4},
};

}  // namespace

TEST_F(DataFileIndexModelTest, SectionsAreTheModelsWithAnyBuffers)
{
    DataFileIndexBuildLimits small;
    small.batchBytes = 4096;
    small.batchEntries = 37;
    small.numberBatchEntries = 100;
    small.runReaderBytes = 1;
    small.copyBytes = 1000;
    small.mergeFanIn = 3;
    DataFileIndexBuildLimits pairwise = small;
    pairwise.batchEntries = 1;
    pairwise.mergeFanIn = 2;
    const DataFileIndexBuildLimits kLimits[] = {DataFileIndexBuildLimits{}, small, pairwise};
    std::mt19937 random(2026);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.why);
        std::vector<ModelRecord> records;
        for (int i = 0; i < shape.records; ++i) {
            ModelRecord r;
            r.fields.push_back(shape.key(random, i, shape.records));
            // One to six fields, some empty, some long.
            for (uint32_t f = random() % 6; f > 0; --f) r.fields.push_back(Text(random, random() % 4 == 0 ? 0 : random() % 300));
            if (shape.hugeFieldEvery != 0 && i % shape.hugeFieldEvery == 0) {
                r.fields.resize(std::max<size_t>(r.fields.size(), 2 + random() % 5));
                r.fields[1 + random() % (r.fields.size() - 1)] = Text(random, 65534 + (i / shape.hugeFieldEvery) % 4);
            }
            records.push_back(r);
        }
        const std::string dataPath = Data(LayOut(records));
        for (uint8_t useCase : {0, 1}) {
            for (uint8_t numbers : {1, 0}) {
                if (!numbers && useCase) continue;
                SCOPED_TRACE(std::string(useCase ? "case kept" : "case folded") +
                             (numbers ? "" : ", no record-number section"));
                fDefinition->useKeyfieldCase = useCase;
                GetMergePrefs().buildRecordNumberSection = numbers;
                const std::vector<std::string> model = ModelSections(records, useCase != 0, numbers != 0);
                std::string expected;
                for (const std::string& section : model) expected += section;
                for (const DataFileIndexBuildLimits& limits : kLimits) {
                    SCOPED_TRACE("batch entries " + std::to_string(limits.batchEntries));
                    GetDataFileIndexBuildLimits() = limits;
                    ASSERT_EQ(Build(dataPath), 0);
                    const std::string bytes = ReadWholeFile(fIndexPath);
                    ASSERT_GE(bytes.size(), static_cast<size_t>(kDataFileIndexHeaderSize));
                    // The section table of the header: each section where the one before ends, 4 absent without
                    // record numbers.
                    int32_t at = kDataFileIndexHeaderSize;
                    for (int s = 0; s < 4; ++s) {
                        const bool present = s < 3 || numbers;
                        EXPECT_EQ(ReadLE(bytes, 1288 + 8 * s), present ? at : 0) << "offset of section " << s + 1;
                        EXPECT_EQ(ReadLE(bytes, 1292 + 8 * s), present ? static_cast<int32_t>(model[s].size()) : 0)
                            << "length of section " << s + 1;
                        at += static_cast<int32_t>(model[s].size());
                    }
                    EXPECT_TRUE(bytes.compare(kDataFileIndexHeaderSize, std::string::npos, expected) == 0)
                        << "the sections differ from the model's";
                }
            }
        }
    }
}

}  // namespace DataFileIndexModelTestFile
