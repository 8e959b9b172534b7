// The data side's status table: each status's text key is the one the error alert shows for its number, every
// status with a key has an English text, and the look-ups by number.
#include "main/datasource/DataStatus.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/base/StringTables.h"
#include "main/foundation/tests/StatusTableChecks.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace DataStatusTestFile {

namespace {

TEST(DataStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetDataStatusTable());
}

// The alert of a status shows its key itself when the plug-in's string tables have no English text for it.
using DataStatusTextTest = LumenfieldHostTest;

TEST_F(DataStatusTextTest, EveryStatusWithAKeyHasEnglishText)
{
    for (const StatusEntry& entry : GetDataStatusTable()) {
        if (!entry.messageKey) continue;
        SCOPED_TRACE(entry.name);
        const std::optional<PMString> text = StringTables::Get().Lookup(PMString(entry.messageKey));
        ASSERT_TRUE(text.has_value()) << entry.messageKey;
        EXPECT_FALSE(text->IsEmpty());
        EXPECT_NE(text->GetUTF8String(), entry.messageKey);
    }
}

TEST(DataStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetDataStatusTable(), {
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
    });
}

}  // namespace

}  // namespace DataStatusTestFile
