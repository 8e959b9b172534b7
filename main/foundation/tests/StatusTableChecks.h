// Checks every area's status table makes: each key is the text the error alert shows for the row's number (so
// names of one number share one text), no name repeats, no row is 0; and look-ups by number.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "main/foundation/Alerts.h"
#include "main/foundation/StatusTable.h"

inline void ExpectEveryKeyIsTheErrorText(const StatusTable& table)
{
    ASSERT_GT(table.size(), 0u);
    std::map<int16_t, std::string> keyOfNumber;
    std::set<std::string> names;
    for (const StatusEntry& entry : table) {
        SCOPED_TRACE(entry.name);
        EXPECT_NE(entry.number, 0);  // 0 is no status
        EXPECT_TRUE(names.insert(entry.name).second);
        const std::string key = entry.messageKey ? entry.messageKey : "";
        EXPECT_EQ(key, ErrorStringKey(entry.number).GetPlatformString());
        const auto [at, added] = keyOfNumber.emplace(entry.number, key);
        EXPECT_EQ(at->second, key);
        (void)added;
    }
}

struct StatusLookUp {
    int16_t number;    // as scripts, drivers and requests are answered it
    const char* name;  // null: none of the table
    const char* key;   // null: no text
};

inline void ExpectLookUps(const StatusTable& table, std::initializer_list<StatusLookUp> cases)
{
    for (const StatusLookUp& c : cases) {
        SCOPED_TRACE(c.number);
        const StatusEntry* entry = table.Find(c.number);
        EXPECT_EQ(entry ? std::string(entry->name) : "", c.name ? c.name : "");
        EXPECT_STREQ(table.MessageKey(c.number), c.key);
    }
}
