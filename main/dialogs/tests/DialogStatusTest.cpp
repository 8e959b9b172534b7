// The dialogs status table: each status's text key is the one the error alert shows for its number, and the
// look-ups by number.
#include "main/dialogs/DialogStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace DialogStatusTestFile {

namespace {

TEST(DialogStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetDialogStatusTable());
}

TEST(DialogStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetDialogStatusTable(), {
        {kChangeKeysKeyTooLongError, "kChangeKeysKeyTooLongError", "0x1B9B00kORVSErrStr89Key"},
        {kBatchPagesError, "kBatchPagesError", "0x1B9B00kORVSErrStr325Key"},
        {kQuickSetupNoMemory, "kQuickSetupNoMemory", "0x1B9B00kORVSErrStr30Key"},
        // A cancelled quick set-up answers 0xFFFF, a status without a text.
        {static_cast<int16_t>(0xFFFF), "kQuickSetupDialogCancelled", nullptr},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {12, nullptr, nullptr},
        {378, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace DialogStatusTestFile
