// The document status table: each status's text key is the one the error alert shows for its number, names of
// one number share one text, and the look-ups by number.
#include "main/document/DocumentStatus.h"

#include <gtest/gtest.h>

#include "main/foundation/tests/StatusTableChecks.h"

namespace DocumentStatusTestFile {

namespace {

TEST(DocumentStatusTest, EveryKeyIsTheTextTheErrorAlertShowsForItsNumber)
{
    ExpectEveryKeyIsTheErrorText(GetDocumentStatusTable());
}

TEST(DocumentStatusTest, LookUpByNumber)
{
    ExpectLookUps(GetDocumentStatusTable(), {
        {64, "kMissingDocumentDefinitionStatus", "0x1B9B00kORVSErrStr64Key"},
        {334, "kDuplicateControlBoxesError", "0x1B9B00kORVSErrStr334Key"},
        {-1, "kDefinitionNotInstalled", nullptr},
        // No status, and numbers of no status of this table.
        {0, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {378, nullptr, nullptr},
    });
}

}  // namespace

}  // namespace DocumentStatusTestFile
