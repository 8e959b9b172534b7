// The rules store block: the bytes written for a small collection, every version the format had read back
// to the same rules, and damaged blocks refused without reading past their end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "rules/RuleStoreBlock.h"
#include "rules/tests/CorvaleFixture.h"

namespace RuleStoreBlockTestFile {

namespace {

std::vector<uint8_t> Fixture(const char* name)
{
    const auto path = std::filesystem::path(VELDSPINNER_SOURCE_DIR) / "rules/tests/data/rulestore" / name;
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The collection of the fixtures (rules/tests/data/rulestore/make_fixtures.py).
RuleCollection SmallCollection()
{
    RuleCollection c;
    c.name = "Mailing";
    RuleCriterion country = Criterion(kSourceLinkData, 1, {2, 'D', 'E'}, "Country");
    country.reserved = 7;
    RuleAction hallo = Action(6, "Hallo");
    hallo.status = 5;
    c.sets.push_back(MakeSet("Greeting", {MakeRule({country}, {hallo}), DefaultRule({Action(1)})}));
    return c;
}

TEST(RuleStoreBlockTest, TheWrittenBlockIsTheVersion4FixtureByteForByte)
{
    // Written by hand from the format table, independently of the writer.
    const std::vector<uint8_t> expected = {
        0, 0, 0, 4,                                 // version 4, big-endian
        7, 'M', 'a', 'i', 'l', 'i', 'n', 'g',       // collection name
        0, 1,                                       // one set
        8, 'G', 'r', 'e', 'e', 't', 'i', 'n', 'g',  // set name
        0, 1, 0, 1, 0, 2,                           // chain 1, kind 1, two rules
        0, 1, 0, 0, 0,                              // rule 1: one criterion, logic 0, no name
        0, 1, 0, 1, 0, 0, 0, 0, 0,                  // source 1, operator 1, open 0, close 0, not case-sensitive
        0, 0, 0, 7,                                 // reserved word 7, kept
        7, 'C', 'o', 'u', 'n', 't', 'r', 'y',       // link name
        0, 0, 0, 3, 2, 'D', 'E',                    // values: three bytes, one value "DE"
        0, 1, 0, 6, 0, 5, 'H', 'a', 'l', 'l', 'o', 0,  // one action: code 6, status 5, "Hallo" and a zero
        0, 1, 0, 0, 0,                              // rule 2
        0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        17, 'D', 'e', 'f', 'a', 'u', 'l', 't', ' ', 'C', 'o', 'n', 'd', 'i', 't', 'i', 'o', 'n',
        0, 0, 0, 0,                                 // no values
        0, 1, 0, 1, 0, 0, 0,                        // "No Action", status 0, empty text
    };
    EXPECT_EQ(EncodeRuleCollection(SmallCollection()), expected);
    EXPECT_EQ(Fixture("small.v4.bin"), expected);
}

TEST(RuleStoreBlockTest, EveryVersionReadsTheSameRules)
{
    for (const char* name : {"small.v2.bin", "small.v3.bin", "small.v4.bin"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Fixture(name);
        ASSERT_FALSE(bytes.empty());
        RuleCollection read;
        ASSERT_EQ(ReadRuleCollectionBlock(bytes.data(), bytes.size(), read), 0);
        EXPECT_EQ(read, SmallCollection());
    }
}

TEST(RuleStoreBlockTest, ARoundTripKeepsEveryField)
{
    RuleCollection c;
    c.name = "Everything";
    RuleCriterion mixed = Criterion(kSourceMergeText, 13, MakeRuleValues({"cat", "dog"}), "", 1, 5, 2);
    mixed.reserved = -123456;
    Rule rule = MakeRule({mixed, Criterion(kSourceSpreadNumber, 26, MakeRuleValues({"1,000.5"}))},
                         {Action(31, "https://example.org/a?b=<$Code>"), Action(33, "Title Case")}, kRuleLogicMixed);
    rule.name = "Named rule";
    rule.actions[0].status = -1016;
    c.sets.push_back(MakeSet("First", {rule, DefaultRule({Action(22)})}, 0, RuleSetKind::kPage));
    c.sets.push_back(MakeSet("Empty", {}, 7, static_cast<RuleSetKind>(99)));  // a kind no set has is kept as stored
    const std::vector<uint8_t> bytes = EncodeRuleCollection(c);
    EXPECT_EQ(bytes.size(), RuleCollectionBlockLength(c));
    RuleCollection read;
    ASSERT_EQ(ReadRuleCollectionBlock(bytes.data(), bytes.size(), read), 0);
    EXPECT_EQ(read, c);
}

TEST(RuleStoreBlockTest, ACollectionWithoutSetsIsSevenBytesAndItsName)
{
    RuleCollection c;
    c.name = "Orders";
    EXPECT_EQ(EncodeRuleCollection(c).size(), 7u + 6u);
}

TEST(RuleStoreBlockTest, DamagedAndNewerBlocksAreRefused)
{
    const std::vector<uint8_t> good = Fixture("small.v4.bin");
    auto with = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<ptrdiff_t>(offset));
        return b;
    };
    // Offsets in the version 4 fixture: set count at 12, set name length at 14, rule count at 27, first rule's
    // criteria count at 29, its name length at 33, link name length at 47, values length at 55, action count at
    // 62, action text at 68.
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
        int16_t want;
    };
    std::vector<uint8_t> littleEndianV4 = good;
    std::reverse(littleEndianV4.begin(), littleEndianV4.begin() + 4);
    std::vector<uint8_t> unterminated = good;
    unterminated.resize(unterminated.size() - 1);
    std::vector<uint8_t> longText = good;
    longText.erase(longText.begin() + 68, longText.begin() + 73);
    longText.insert(longText.begin() + 68, 2050, 'x');
    std::vector<uint8_t> longestText = longText;
    longestText.erase(longestText.begin() + 68);
    const Case kCases[] = {
        {"a newer version", with(0, {0, 0, 0, 5}), kRuleStoreVersionTooNew},
        {"a little-endian block other than version 2 reads as a big version", littleEndianV4, kRuleStoreVersionTooNew},
        {"fewer than four bytes", {0, 0, 0}, kRuleStoreBlockDamaged},
        {"a negative set count", with(12, {0xFF, 0xFF}), kRuleStoreBlockDamaged},
        {"more sets than the block holds", with(12, {0x7F, 0xFF}), kRuleStoreBlockDamaged},
        {"a set name longer than its field", with(14, {64}), kRuleStoreBlockDamaged},
        {"more rules than the block holds", with(27, {0x7F, 0xFF}), kRuleStoreBlockDamaged},
        {"101 criteria", with(29, {0, 101}), kRuleStoreBlockDamaged},
        {"a negative criteria count", with(29, {0x80, 0}), kRuleStoreBlockDamaged},
        {"a rule name longer than 67", with(33, {68}), kRuleStoreBlockDamaged},
        {"a link name longer than 63", with(47, {64}), kRuleStoreBlockDamaged},
        {"values longer than the block", with(55, {0, 1, 0, 0}), kRuleStoreBlockDamaged},
        {"negative values length", with(55, {0xFF, 0xFF, 0xFF, 0xFD}), kRuleStoreBlockDamaged},
        {"six actions", with(62, {0, 6}), kRuleStoreBlockDamaged},
        {"the last action text without its zero", unterminated, kRuleStoreBlockDamaged},
        {"an action text of 2,050 bytes", longText, kRuleStoreBlockDamaged},
        {"an action text of 2,049 bytes is taken", longestText, 0},
        {"bytes after the collection are not read", [&] { auto b = good; b.push_back(0xAB); return b; }(), 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        RuleCollection read;
        read.name = "left over";
        EXPECT_EQ(ReadRuleCollectionBlock(c.bytes.data(), c.bytes.size(), read), c.want);
        if (c.want != 0) {
            EXPECT_EQ(read, RuleCollection()) << "nothing of a refused block is kept";
        }
    }
}

TEST(RuleStoreBlockTest, OlderActionTextsEndAtTheirFirstZero)
{
    std::vector<uint8_t> v3 = Fixture("small.v3.bin");
    // "Hallo" of the first action, a length-prefixed string at 68: its third byte becomes a zero.
    ASSERT_EQ(v3[68], 5);
    v3[71] = 0;
    RuleCollection read;
    ASSERT_EQ(ReadRuleCollectionBlock(v3.data(), v3.size(), read), 0);
    EXPECT_EQ(read.sets[0].rules[0].actions[0].data, "Ha");
}

}  // namespace

}  // namespace RuleStoreBlockTestFile
