// The jobs status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/jobs/JobStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace JobStatusTestFile {

namespace {

TEST(JobStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetJobStatusTable());
}

TEST(JobStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetJobStatusTable(), {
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
    });
}

}  // namespace

}  // namespace JobStatusTestFile
