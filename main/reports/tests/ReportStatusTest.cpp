// The reports status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/reports/ReportStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace ReportStatusTestFile {

namespace {

TEST(ReportStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetReportStatusTable());
}

TEST(ReportStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetReportStatusTable(), {
        {72, "kReportStatusCreateFailed", "0x1B9B00kORVSErrStr72Key"},
        {142, "kReportStatusUnassignedKeysWriteFailed", "0x1B9B00kORVSErrStr142Key"},
        {132, "kExportStatusNoDefinition", "0x1B9B00kORVSErrStr132Key"},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace ReportStatusTestFile
