// The key sample of a loaded index: searches with it find exactly what the plain search of the mapped key map
// finds (keys first and last, absent before, after and between keys, keys of many records, keys held by the
// sample and keys between its keys, keys past 8 bytes, other cases, a zero byte), and a key map it cannot read
// leaves the searches plain with the plain search's status. It is made at the first search, not at load, and
// stays inside its bound.
#include "main/datasource/IndexKeySample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/RecordLookup.h"
#include "main/datasource/tests/DataSourceTestSupport.h"

namespace IndexKeySampleTestFile {

namespace {

std::string Text(const uint8_t* key) { return std::string(reinterpret_cast<const char*>(key + 1), key[0]); }

void PutKey(uint8_t* text, const std::string& key)
{
    text[0] = static_cast<uint8_t>(key.size());
    std::memcpy(text + 1, key.data(), key.size());
}

// The data file: a few chosen keys and many generated ones (1 to 14 letters, digits and dashes, in both
// cases), some of them on several records, in shuffled order.
std::string DataText()
{
    std::vector<std::string> keys = {"AB", "ab", "ABC", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "abcdefghij", "0", "zzzz"};
    std::mt19937 random(41);
    const std::string letters = "abcxyzABCXYZ0129-";
    for (int i = 0; i < 3000; ++i) {
        std::string key;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int c = 0; c < length; ++c) key.push_back(letters[random() % letters.size()]);
        keys.push_back(key);
        if (i % 7 == 0) keys.push_back(key);  // a key of several records
    }
    std::shuffle(keys.begin(), keys.end(), random);
    std::string data;
    for (size_t i = 0; i < keys.size(); ++i) data += keys[i] + "," + std::to_string(i) + "\r\n";
    data.pop_back();
    data.pop_back();
    return data;
}

// A key as key order sees it: up to its first zero byte, a to z as A to Z unless case counts.
std::string Folded(const std::string& key, bool useCase)
{
    std::string folded = key.substr(0, key.find('\0'));
    if (!useCase) {
        for (char& c : folded) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return folded;
}

}  // namespace

class IndexKeySampleTest : public KeyValueIndexTest {
protected:
    void BuildAndLoad(uint8_t useCase)
    {
        fDefinition->useKeyfieldCase = useCase;
        ASSERT_EQ(Build(Data(DataText())), 0);
        FreeDataFileIndex(&fIndex);
        ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
        ASSERT_NE(fIndex, nullptr);
    }
    std::vector<std::string> IndexKeys() const
    {
        std::vector<std::string> keys;
        for (int32_t n = 0; n < CountIndexKeys(fIndex); ++n) {
            uint8_t key[kMaxRecordKeyLength + 1];
            EXPECT_EQ(GetIndexKeyGroup(fIndex, n, key, nullptr, nullptr), 0);
            keys.push_back(Text(key));
        }
        return keys;
    }
    // The search texts: every key of the index as it stands, in the other case, cut after 7, 8 and 9 bytes,
    // with a byte before and after its last one, and followed by a zero byte; and keys before and after all.
    std::vector<std::string> SearchTexts() const
    {
        std::vector<std::string> texts = {"", std::string(1, '\x01'), " ", "~~~~",
                                          "\xff\xff\xff\xff\xff\xff\xff\xff\xff"};
        for (const std::string& key : IndexKeys()) {
            std::string other = key;
            for (char& c : other)
                c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
            texts.insert(texts.end(),
                         {key, other, key.substr(0, 7), key.substr(0, 8), key.substr(0, 9),
                          key + std::string(1, '\x01'), key + " ", key + "~", key + std::string(1, '\0') + "Q"});
        }
        return texts;
    }
};

TEST_F(IndexKeySampleTest, SearchesWithTheSampleFindWhatThePlainSearchFinds)
{
    for (const uint8_t useCase : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(useCase ? "case counts" : "case folded");
        BuildAndLoad(useCase);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(fIndex->keySample, nullptr) << "an index that is only loaded holds no sample";
        const std::vector<std::string> keys = IndexKeys();
        ASSERT_GT(keys.size(), 2000u);
        std::map<std::string, int32_t> groups;
        for (size_t n = 0; n < keys.size(); ++n) {
            EXPECT_TRUE(groups.emplace(Folded(keys[n], useCase != 0), static_cast<int32_t>(n)).second);
        }
        int found = 0;
        for (const std::string& text : SearchTexts()) {
            SCOPED_TRACE(text);
            uint8_t search[kPStringBufferSize];
            PutKey(search, text);
            IndexKeyMatch sampled;
            IndexKeyMatch plain;
            ASSERT_EQ(FindIndexKeyGroup(fIndex, search, useCase != 0, IndexKeySearch::kWithSample, &sampled), 0);
            ASSERT_EQ(FindIndexKeyGroup(fIndex, search, useCase != 0, IndexKeySearch::kPlain, &plain), 0);
            EXPECT_EQ(sampled.found, plain.found);
            EXPECT_EQ(sampled.keyIndex, plain.keyIndex);
            EXPECT_EQ(sampled.infoOffset, plain.infoOffset);
            EXPECT_EQ(sampled.infoLength, plain.infoLength);
            // Both against the group whose key is the same text in key order, if any.
            const auto same = groups.find(Folded(text, useCase != 0));
            const int32_t expected = same == groups.end() ? -1 : same->second;
            EXPECT_EQ(plain.keyIndex, expected);
            EXPECT_EQ(plain.found, expected >= 0);
            found += sampled.found ? 1 : 0;
        }
        EXPECT_GT(found, static_cast<int>(keys.size()));  // every key, and other forms of many
        const IndexKeySample* sample = fIndex->keySample;
        ASSERT_NE(sample, nullptr) << "the first search makes the sample";
        EXPECT_EQ(sample->useCase, useCase != 0);
        EXPECT_GT(sample->levels, 3);
        EXPECT_LE(sample->levels, IndexKeySampleLevels(CountIndexKeys(fIndex)));
        EXPECT_LE(IndexKeySampleBytes(sample), keys.size() * kIndexKeySampleBytesPerKey) << "within its bound";
        EXPECT_EQ(sample->places.size(), sample->prefixes.size()) << "a place for every node";
        EXPECT_GT(IndexKeySampleBytes(sample), 0u);
    }
}

// Lookups through the session's functions keep their answers: a key of several records finds the first of them
// in file order, and the sample is made again when the key case setting changes.
TEST_F(IndexKeySampleTest, LookupsByKeyAnswerTheFirstRecordOfTheKeyInFileOrder)
{
    BuildAndLoad(0);
    ASSERT_FALSE(HasFatalFailure());
    auto session = std::make_unique<DataSourceSession>();
    std::memset(static_cast<void*>(session.get()), 0, sizeof(DataSourceSession));
    session->index = fIndex;
    // The first record of every key in file order.
    std::set<std::string> seen;
    const std::string data = DataText();
    std::vector<std::pair<std::string, int32_t>> expected;
    int32_t number = 0;
    for (size_t at = 0; at < data.size(); ++number) {
        size_t end = data.find("\r\n", at);
        if (end == std::string::npos) end = data.size();
        std::string key = data.substr(at, data.find(',', at) - at);
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (seen.insert(key).second) expected.emplace_back(key, number);
        at = end + 2;
    }
    for (const auto& [key, first] : expected) {
        SCOPED_TRACE(key);
        uint8_t text[kPStringBufferSize];
        PutKey(text, key);
        int32_t got = -1;
        bool found = false;
        ASSERT_EQ(FindRecordByKey(session.get(), text, nullptr, &got, &found, 0), 0);
        EXPECT_TRUE(found);
        EXPECT_EQ(got, first);
    }
    ASSERT_NE(fIndex->keySample, nullptr);
    fIndex->definition.useKeyfieldCase = 1;
    uint8_t text[kPStringBufferSize];
    PutKey(text, "zzzz");
    int32_t got = -1;
    bool found = false;
    ASSERT_EQ(FindRecordByKey(session.get(), text, nullptr, &got, &found, 0), 0);
    EXPECT_TRUE(found);
    EXPECT_TRUE(fIndex->keySample->useCase) << "made again for the setting in force";
}

// A key map whose middle entry is damaged: the sample cannot hold it, so searches stay plain and answer the
// plain search's status, and the sample is not tried again at each search.
TEST_F(IndexKeySampleTest, ADamagedKeyMapLeavesTheSearchesPlain)
{
    BuildAndLoad(0);
    ASSERT_FALSE(HasFatalFailure());
    const int32_t count = CountIndexKeys(fIndex);
    const int32_t keyMapAt = fIndex->header.sections[0].offset;
    FreeDataFileIndex(&fIndex);
    {
        // The group length of the middle key-map entry, where every search starts, made too short.
        std::fstream file(fIndexPath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(keyMapAt + (count / 2) * kKeyMapEntrySize + 4);
        const char zero[4] = {};
        file.write(zero, sizeof zero);
        ASSERT_TRUE(file.good());
    }
    ASSERT_EQ(LoadDataFileIndex(fIndexPath.c_str(), fDefinition.get(), &fIndex, 0), 0);
    ASSERT_NE(fIndex, nullptr);
    for (const char* key : {"AB", "zzzz", "absent"}) {
        SCOPED_TRACE(key);
        uint8_t search[kPStringBufferSize];
        PutKey(search, key);
        IndexKeyMatch sampled;
        IndexKeyMatch plain;
        const int16_t withSample = FindIndexKeyGroup(fIndex, search, false, IndexKeySearch::kWithSample, &sampled);
        EXPECT_EQ(withSample, kIndexStatusKeyGroupsRead);
        EXPECT_EQ(FindIndexKeyGroup(fIndex, search, false, IndexKeySearch::kPlain, &plain), withSample);
        EXPECT_FALSE(sampled.found);
        ASSERT_NE(fIndex->keySample, nullptr);
        EXPECT_EQ(fIndex->keySample->levels, 0);
    }
}

}  // namespace IndexKeySampleTestFile
