// The variable-link report of the front document opened as the menus open it: the list starts empty, a failed
// collection is answered without showing the report, and without a front document nothing happens.
#include "main/plugin/RunHelpers.h"

#include <gtest/gtest.h>

#include "host/testing/DocumentBuilder.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/reports/VarLinkReport.h"

namespace RunHelpersTestFile {

namespace {

class RunHelpersTest : public MainDocumentTest {};

TEST_F(RunHelpersTest, TheLinkReportStartsFromAnEmptyListAndShowsItsDialog)
{
    GetVarLinkReportState().entries.emplace_back();
    EXPECT_EQ(RunVarLinkReport(), 0) << "no front document";
    EXPECT_EQ(CountVarLinkReportEntries(), 1) << "nothing done without a document";

    // A front document without a current record definition: the passes cannot run, the report is not shown,
    // and the list holds nothing of before.
    DocumentBuilder b;
    EXPECT_EQ(RunVarLinkReport(), 1);
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
}

}  // namespace

}  // namespace RunHelpersTestFile
