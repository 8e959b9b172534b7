// The hashed field numbers of a field table answer what the walk of FindFieldNumberInTable answers: the first
// entry in order whose name equals the asked name ignoring ASCII case, nothing behind the first empty name or
// past the table's 1,500 entries, on tables of chosen and of random names with repeats in other cases.
#include "main/datasource/FieldNumberTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/datasource/RecordLookup.h"
#include "main/datasource/tests/DDFTestSupport.h"

namespace FieldNumberTableTestFile {

namespace {

void PutName(uint8_t* slot, const std::string& name)
{
    slot[0] = static_cast<uint8_t>(name.size());
    std::memcpy(slot + 1, name.data(), name.size());
}

int16_t Walked(const FieldNameEntry* table, const std::string& name)
{
    uint8_t text[256];
    PutName(text, name);
    int16_t number = -7;
    EXPECT_EQ(FindFieldNumberInTable(table, text, &number, 0), 0);
    return number;
}

int16_t Hashed(FieldNumberTable& table, const std::string& name)
{
    uint8_t text[256];
    PutName(text, name);
    return LookUpFieldNumber(table, text);
}

}  // namespace

TEST(FieldNumberTable, ChosenNamesAnswerAsTheWalk)
{
    std::vector<FieldNameEntry> table(kMaxFieldNames);
    const std::vector<std::pair<std::string, int16_t>> names = {
        {"City", 4}, {"Name", 1}, {"CITY", 9}, {"Note", 2}, {"N\xC9", 5}, {"n\xE9", 6}, {"Zip Code", 3}};
    for (size_t i = 0; i < names.size(); ++i) {
        PutName(table[i].name, names[i].first);
        table[i].fieldNumber = names[i].second;
    }
    // Behind the first empty entry nothing counts.
    PutName(table[names.size() + 1].name, "Hidden");
    table[names.size() + 1].fieldNumber = 8;
    FieldNumberTable* hashed = MakeFieldNumberTable(table.data());
    ASSERT_NE(hashed, nullptr);
    const struct {
        const char* why;
        std::string name;
        int16_t want;
    } kCases[] = {
        {"exact", "City", 4},
        {"another case of an earlier name finds the earlier entry", "CITY", 4},
        {"mixed case", "cItY", 4},
        {"bytes above ASCII are compared as they are", "N\xC9", 5},
        {"their other case is another name", "n\xE9", 6},
        {"a name with a space", "zip code", 3},
        {"a prefix is not the name", "Cit", -1},
        {"a longer name is not the name", "Cities", -1},
        {"empty", "", -1},
        {"behind the first empty entry", "Hidden", -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Walked(table.data(), c.name), c.want);
        EXPECT_EQ(Hashed(*hashed, c.name), c.want);
    }
    FreeFieldNumberTable(&hashed);
    EXPECT_EQ(hashed, nullptr);
    EXPECT_EQ(MakeFieldNumberTable(nullptr), nullptr);
}

// Random tables of short names over a few letters, so that names repeat in other cases and collide in the
// hash; some tables full to the 1,500th entry, some cut by an empty name. Each name is asked twice in a row, in
// turn with its other case.
TEST(FieldNumberTable, RandomTablesAnswerAsTheWalk)
{
    std::mt19937 random(4141);
    const std::string letters = "abAB_1";
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        std::vector<FieldNameEntry> table(kMaxFieldNames + 1);  // one entry past the table, which must not count
        const bool full = round % 2 == 0;
        const int32_t count = full ? kMaxFieldNames + 1 : 1 + static_cast<int32_t>(random() % 300);
        std::vector<std::string> asked = {"", "zz", "abababab"};
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            const int length = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k) name.push_back(letters[random() % letters.size()]);
            PutName(table[static_cast<size_t>(i)].name, name);
            table[static_cast<size_t>(i)].fieldNumber = static_cast<int16_t>(1 + random() % 2000);
            asked.push_back(name);
            asked.push_back(OtherASCIICase(name));
        }
        FieldNumberTable* hashed = MakeFieldNumberTable(table.data());
        ASSERT_NE(hashed, nullptr);
        int foundCount = 0;
        for (const std::string& name : asked) {
            SCOPED_TRACE(name);
            const int16_t want = Walked(table.data(), name);
            EXPECT_EQ(Hashed(*hashed, name), want);
            EXPECT_EQ(Hashed(*hashed, name), want) << "asked again, from the answer it remembers";
            foundCount += want >= 0 ? 1 : 0;
        }
        EXPECT_GT(foundCount, count / 2);
        FreeFieldNumberTable(&hashed);
    }
}

}  // namespace FieldNumberTableTestFile
