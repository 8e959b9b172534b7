// The jobs status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/jobs/JobStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "main/foundation/Alerts.h"

namespace JobStatusTestFile {

namespace {

TEST(JobStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    size_t count = 0;
    const JobStatusEntry* table = GetJobStatusTable(&count);
    ASSERT_GT(count, 0u);
    std::map<int16_t, std::string> keyOfNumber;
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const JobStatusEntry& entry = table[i];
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

TEST(JobStatusTest, LookUpByNumber)
{
    struct Case {
        int16_t number;  // as scripts, drivers and requests are answered it
        const char* name;  // null: none of this table
        const char* key;
    };
    const Case cases[] = {
        {196, "kMissingLinkValueError", "0x1B9B00kORVSErrStr196Key"},
        {324, "kTempCopyCloseFailed", "0x1B9B00kORVSErrStr324Key"},
        // Numbers with several names: the first row's name; a negative status has no text.
        {-1018, "kMergeRunAbsent", nullptr},
        {-6026, "kInvalidRecordRange", nullptr},
        {-6022, "kRunParametersBusy", nullptr},
        {-2000, "kRulesStoppedMerge", nullptr},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const JobStatusEntry* entry = FindJobStatus(c.number);
        EXPECT_EQ(entry ? std::string(entry->name) : "", c.name ? c.name : "");
        EXPECT_STREQ(JobStatusMessageKey(c.number), c.key);
    }
}

}  // namespace

}  // namespace JobStatusTestFile
