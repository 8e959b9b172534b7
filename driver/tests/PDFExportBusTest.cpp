// The export's requests over the bus to the real main merge plug-in (Lumenfield loaded from the build's plug-in
// folder): each reaches its receiver and is answered.
#include <gtest/gtest.h>

#include "driver/PDFExportRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/testing/DocumentBuilder.h"

namespace PDFExportBusTestFile {

class PDFExportBusTest : public QuorrelStateFixture<> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
    }
};

TEST_F(PDFExportBusTest, TheMainMergePlugInAnswersTheExportsRequests)
{
    DocumentBuilder builder;
    EXPECT_EQ(SendSetRecordRange(0, 10), 0);
    EXPECT_EQ(SendExportJobCondition(3), 0);
    EXPECT_NE(SendNotifyRangeRolledBack(builder.Document()), kExportRequestNotAnswered);
    int32_t total = -1, count = -1, pages = -1;
    EXPECT_NE(SendCountPageSets(0, 5, total, count, pages), kExportRequestNotAnswered);
    EXPECT_GE(count, 0);
}

}  // namespace PDFExportBusTestFile
