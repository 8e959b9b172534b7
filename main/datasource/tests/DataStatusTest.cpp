// The data side's status table: each status's text key is the one the error alert shows for its number, and
// the look-ups by number.
#include "main/datasource/DataStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "main/foundation/Alerts.h"

namespace DataStatusTestFile {

namespace {

TEST(DataStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    size_t count = 0;
    const DataStatusEntry* table = GetDataStatusTable(&count);
    ASSERT_GT(count, 0u);
    std::map<int16_t, std::string> keyOfNumber;
    for (size_t i = 0; i < count; ++i) {
        const DataStatusEntry& entry = table[i];
        const int16_t number = static_cast<int16_t>(entry.status);
        SCOPED_TRACE(entry.name);
        const std::string key = entry.messageKey ? entry.messageKey : "";
        EXPECT_EQ(key, ErrorStringKey(number).GetPlatformString());
        // Two names of one number show one text.
        const auto [at, added] = keyOfNumber.emplace(number, key);
        EXPECT_EQ(at->second, key);
        (void)added;
    }
}

TEST(DataStatusTest, LookUpByNumber)
{
    struct Case {
        int16_t number;
        const char* name;  // null: no data status
        const char* key;
    };
    const Case cases[] = {
        {kRDStatusSetNoMemory, "kRDStatusSetNoMemory", "0x1B9B00kORVSErrStr38Key"},
        {kIndexStatusKeyMapRead, "kIndexStatusKeyMapRead", "0x1B9B00kORVSErrStr1Key"},
        // A number with two names: the first row's name, the one text.
        {kBuildStatusPathFailed, "kIndexStatusPathFailed", "0x1B9B00kORVSErrStr12Key"},
        {kSessionStatusHTTPEnvironment, "kChoiceStatusHTTPEnvironment", "0x1B9B00kORVSErrStr363Keyy"},
        // A status without a text.
        {kRDStatusPathTooLong, "kRDStatusPathTooLong", nullptr},
        // No status, a file-layer status, a number of no data status.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {377, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const DataStatusEntry* entry = FindDataStatus(c.number);
        EXPECT_EQ(entry ? std::string(entry->name) : "", c.name ? c.name : "");
        EXPECT_STREQ(DataStatusMessageKey(c.number), c.key);
    }
}

}  // namespace

}  // namespace DataStatusTestFile
