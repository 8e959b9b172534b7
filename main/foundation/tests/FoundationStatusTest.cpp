// The foundation status table: each status's text key is the one the error alert shows for its number, and the
// look-ups by number.
#include "main/foundation/FoundationStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace FoundationStatusTestFile {

namespace {

TEST(FoundationStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetFoundationStatusTable());
}

TEST(FoundationStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetFoundationStatusTable(), {
        {kRulesFrameTagNotFound, "kRulesFrameTagNotFound", nullptr},
        {-1024, "kRulesStoreVersionTooNew", nullptr},
        {kRuleErrorStopsMerge, "kRuleErrorStopsMerge", nullptr},
        {-6022, "kNoMergeRunInProgress", nullptr},
        // No status, and numbers of no status of this table (the companion's other answers among them).
        {0, nullptr, nullptr},
        {-1018, nullptr, nullptr},
        {-1007, nullptr, nullptr},
        {1, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace FoundationStatusTestFile
