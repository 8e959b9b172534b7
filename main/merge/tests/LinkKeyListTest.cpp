/*
 * Feeds keys one after another to AppendLinkKey and checks the joined string they build up. The
 * result string is itself the record of what was collected, so each new key is compared with the
 * entries already in it, whole and with case, unless duplicates are kept.
 */
#include "main/merge/LinkKeyList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace LinkKeyListTestFile {

namespace {

std::string Collect(const std::vector<std::string>& keys, const char* separator, int32_t keep)
{
    PMString result;
    for (const std::string& k : keys) {
        uint8_t key[256] = {};
        // The length goes into one byte ahead of the characters, so a test key may have at most
        // 255 of them.
        key[0] = static_cast<uint8_t>(k.size());
        std::memcpy(key + 1, k.data(), k.size());
        AppendLinkKey(&result, key, PMString(separator), keep);
    }
    return result.GetUTF8String();
}

TEST(LinkKeyListTest, KeysAreComparedWhole)
{
    struct Case {
        std::vector<std::string> keys;
        const char* separator;
        int32_t keep;
        const char* result;
    };
    // In the fourth case 23 is added although 123 ends in it, and only the second 12 is dropped.
    const Case kCases[] = {
        {{"A", "B", "A"}, ", ", 0, "A, B"},
        {{"A", "B", "A"}, ", ", 1, "A, B, A"},
        {{"123", "12"}, ", ", 0, "123, 12"},
        {{"12", "123", "23", "12"}, ", ", 0, "12, 123, 23"},
        {{"x;y", "x", "y"}, ";", 0, "x;y"},  // a key holding the separator reads as its parts
        {{"A", "a"}, "|", 0, "A|a"},
        {{"A", "A"}, "", 0, "A"},
    };
    for (const Case& c : kCases) EXPECT_EQ(Collect(c.keys, c.separator, c.keep), c.result) << c.result;
    // A null result must be accepted; the check is that the call returns.
    AppendLinkKey(nullptr, reinterpret_cast<const uint8_t*>("\x01" "A"), PMString(","), 0);
}

}  // namespace

}  // namespace LinkKeyListTestFile
