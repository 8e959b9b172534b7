// Brindel, the driver's PPML build, as it ships beside Quorrel, Lumenfield and the memory service: both builds load
// into one host (their IDs do not clash), Brindel registers the PPML output kind under its own router code, and a
// request sent to that code reaches Brindel alone.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "driver/tests/integration/DriverTable.h"
#include "host/testing/HostFixture.h"

namespace BrindelRegistrationTestFile {

namespace {

class BrindelRegistrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
        options.pluginLibraries.push_back(BuiltPlugIn("Quorrel"));
        options.pluginLibraries.push_back(BuiltPlugIn("Brindel"));
    }
};

}  // namespace

TEST_F(BrindelRegistrationTest, BothBuildsRegisterTheirOwnKindsUnderTheirOwnCodes)
{
    GetHost().RunIdleTasks(2000);
    const std::vector<RegisteredDriverEntry> table =
        ReadRegisteredDrivers(RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf");
    ASSERT_EQ(table.size(), 10u);
    int pdf = 0, ppml = 0;
    for (const RegisteredDriverEntry& entry : table) {
        if (entry.kind == kPdfOutputKind) {
            ++pdf;
            EXPECT_EQ(entry.name, "Quorrel PDF");
            EXPECT_EQ(entry.code, kPdfDriverModuleCode);
        }
        if (entry.kind == kPpmlOutputKind) {
            ++ppml;
            EXPECT_EQ(entry.name, "Brindel PPML");
            EXPECT_EQ(entry.code, kPpmlDriverModuleCode);
        }
    }
    EXPECT_EQ(pdf, 1);
    EXPECT_EQ(ppml, 1);
    EXPECT_TRUE(UI().Alerts().empty());
    // Each build keeps its preferences in a file of its own.
    EXPECT_TRUE(std::filesystem::exists(RoamingFolder() / "Talvern" / "Config" / "Brindel.prf"));
    EXPECT_TRUE(std::filesystem::exists(RoamingFolder() / "Talvern" / "Config" / "Quorrel.prf"));
}

TEST_F(BrindelRegistrationTest, ARequestToThePPMLCodeReachesBrindelAlone)
{
    GetHost().RunIdleTasks(2000);
    // The scripted PPML parameters with only the reusable-objects folder given: the receiver stores it in
    // its settings and writes its preferences file.
    const char folder[] = "/srv/reusable-objects";
    ShortModuleRequestWithArguments<> request;
    request.Prepare(SelectorNumber(OutputDriverSelector::kSetScriptedPPMLParams));
    ScriptedPPMLParams params;
    params.reusableObjectsFolder = folder;
    EncodeScriptedPPMLParams(params, request.argument);
    EXPECT_EQ(SendModuleRequest(kPpmlDriverModuleCode, &request.block), 0);
    auto holds = [&](const char* file) {
        std::ifstream in(RoamingFolder() / "Talvern" / "Config" / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(folder) != std::string::npos;
    };
    EXPECT_TRUE(holds("Brindel.prf"));
    EXPECT_FALSE(holds("Quorrel.prf"));
}

// Brindel takes run starts now (the PPML run's programs test runs it end to end); a start without records is
// still refused, as every build refuses it.
TEST_F(BrindelRegistrationTest, ARunStartWithoutRecordsIsRefused)
{
    GetHost().RunIdleTasks(2000);
    OutputRunRequest run{};
    run.firstRecord = 3;
    run.endRecord = 3;
    run.recordsPerPageSet = 1;
    run.scriptedRun = 1;
    std::vector<uint8_t> record(kOutputRunRecordSize);
    WriteWireRecord(record.data(), run);
    std::vector<uint8_t> argument(kArgumentAreaSize);
    ModuleRequestBlock block{-1, SelectorNumber(OutputDriverSelector::kStartOutputRun), record.data(), argument.data()};
    (void)RouteModuleRequest(kPpmlDriverModuleCode, 0, &block);
    EXPECT_EQ(block.status, RequestNotHandled);
}

}  // namespace BrindelRegistrationTestFile
