// The data side's status table: each status's text key is the one the error alert shows for its number, and
// the look-ups by number.
#include "main/datasource/DataStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace DataStatusTestFile {

namespace {

TEST(DataStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetDataStatusTable());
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
