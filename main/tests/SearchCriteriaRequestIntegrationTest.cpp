// Request 623 as the rules companion sends it before it refills its list of search criteria: Lumenfield, loaded
// by the host, opens its search-criteria dialog (259) and answers 0 once the dialog has closed.
#include <gtest/gtest.h>

#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/HostFixture.h"
#include "host/testing/TestUIDriver.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace SearchCriteriaRequestIntegrationTestFile {

namespace {

class SearchCriteriaRequestIntegrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
};

// The rules companion's router knows Lumenfield's merge code.
constexpr ModuleRoute kRoutes[] = {{kMergeModuleCode, kMergeModuleInterface}};

TEST_F(SearchCriteriaRequestIntegrationTest, TheRequestOpensTheSearchCriteriaDialog)
{
    TestUIDriver ui;
    bool shown = false;
    ui.ExpectDialog(kSearchCriteriaDialogRsrc, DialogScript().Inspect([&](IDialog&) { shown = true; }).PressCancel());
    MergeModuleTestRequest request(LumenfieldSelector::kOpenSearchCriteriaDialogForRequest);
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &request.block), 0);
    EXPECT_EQ(request.block.status, 0) << "the request is answered";
    EXPECT_EQ(request.Result(), 0);
    EXPECT_TRUE(shown);
}

}  // namespace

}  // namespace SearchCriteriaRequestIntegrationTestFile
