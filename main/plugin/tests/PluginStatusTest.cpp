// The plugin status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/plugin/PluginStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace PluginStatusTestFile {

namespace {

TEST(PluginStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetPluginStatusTable());
}

TEST(PluginStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetPluginStatusTable(), {
        {-6026, "kRunSetupArgumentOutOfRange", nullptr},
        {-6002, "kSearchNoDefinition", nullptr},
        {-6018, "kSearchNoDataSource", nullptr},
        {-6072, "kSearchNoLinkName", nullptr},
        {-6076, "kSearchResultUnreadable", nullptr},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace PluginStatusTestFile
