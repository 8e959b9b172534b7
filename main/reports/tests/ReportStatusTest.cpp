// The reports status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/reports/ReportStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "main/foundation/Alerts.h"

namespace ReportStatusTestFile {

namespace {

TEST(ReportStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    size_t count = 0;
    const ReportStatusEntry* table = GetReportStatusTable(&count);
    ASSERT_GT(count, 0u);
    std::map<int16_t, std::string> keyOfNumber;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const ReportStatusEntry& entry = table[i];
        const int16_t number = static_cast<int16_t>(entry.status);
        SCOPED_TRACE(entry.name);
        EXPECT_NE(number, 0);  // 0 is no status
        EXPECT_TRUE(names.insert(entry.name).second);
        const std::string key = entry.messageKey ? entry.messageKey : "";
        EXPECT_EQ(key, ErrorStringKey(number).GetPlatformString());
        const auto [at, added] = keyOfNumber.emplace(number, key);
        EXPECT_EQ(at->second, key);
        (void)added;
    }
}

TEST(ReportStatusTest, LookUpByNumber)
{
    struct Case {
        int16_t number;  // as scripts, drivers and requests are answered it
        const char* name;  // null: none of this table
        const char* key;
    };
    const Case cases[] = {
        {72, "kReportStatusCreateFailed", "0x1B9B00kORVSErrStr72Key"},
        {142, "kReportStatusUnassignedKeysWriteFailed", "0x1B9B00kORVSErrStr142Key"},
        {132, "kExportStatusNoDefinition", "0x1B9B00kORVSErrStr132Key"},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ReportStatusEntry* entry = FindReportStatus(c.number);
        EXPECT_EQ(entry ? std::string(entry->name) : "", c.name ? c.name : "");
        EXPECT_STREQ(ReportStatusMessageKey(c.number), c.key);
    }
}

}  // namespace

}  // namespace ReportStatusTestFile
