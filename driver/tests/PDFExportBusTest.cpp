// The export's requests over the bus to the real main merge plug-in (Lumenfield loaded from the build's plug-in
// folder): each reaches its receiver and is answered.
#include <gtest/gtest.h>

#include "driver/DriverRequests.h"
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
    EXPECT_EQ(SetRecordRange(1, 10), 0);
    EXPECT_EQ(SendJobConditionCode(3), 0);
    EXPECT_NE(NotifyRangeRolledBack(builder.Document()), kDriverRequestNotAnswered);
    int32_t total = -1, count = -1, pages = -1;
    EXPECT_NE(CountPageSets(builder.Document(), 0, 5, &total, &count, &pages), kDriverRequestNotAnswered);
    EXPECT_GE(count, 0);
}

}  // namespace PDFExportBusTestFile
