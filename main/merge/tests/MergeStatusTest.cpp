// The merge status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/merge/MergeStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace MergeStatusTestFile {

namespace {

TEST(MergeStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetMergeStatusTable());
}

TEST(MergeStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetMergeStatusTable(), {
        {264, "kTranslationTableExportFailed", "0x1B9B00kORVSErrStr264Key"},
        {96, "kLinkInfoMalformed", "0x1B9B00kORVSErrStr96Key"},
        {6, "kTagTextNoMemory", "0x1B9B00kORVSErrStr6Key"},
        // Negative statuses have no text.
        {-1018, "kImageCompanionAbsent", nullptr},
        {-6, "kLinkLookupStopMerge", nullptr},
        {-6302, "kBarcodeProcessError", nullptr},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace MergeStatusTestFile
