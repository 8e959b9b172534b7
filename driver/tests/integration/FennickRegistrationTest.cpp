// Fennick, the driver's optimized PostScript build, as it ships beside Quorrel, Brindel, Lumenfield and the
// memory service: the three builds load into one host, Fennick registers the optimized PostScript output kind
// under its own router code, and its scripted settings (1249) reach Fennick alone.
#include <gtest/gtest.h>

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

namespace FennickRegistrationTestFile {

namespace {

class FennickRegistrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        for (const char* name : {"SessionMemory", "Lumenfield", "Quorrel", "Brindel", "Fennick"})
            options.pluginLibraries.push_back(BuiltPlugIn(name));
    }
    std::string Prefs(const char* file)
    {
        std::ifstream in(RoamingFolder() / "Talvern" / "Config" / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST_F(FennickRegistrationTest, EachBuildRegistersItsOwnKindUnderItsOwnCode)
{
    GetHost().RunIdleTasks(2000);
    const std::vector<RegisteredDriverEntry> table =
        ReadRegisteredDrivers(RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf");
    int postScript = 0, others = 0;
    for (const RegisteredDriverEntry& entry : table) {
        if (entry.kind == kOptimizedPostScriptOutputKind) {
            ++postScript;
            EXPECT_EQ(entry.name, "Fennick Optimized PostScript");
            EXPECT_EQ(entry.code, kPostScriptDriverModuleCode);
        } else if (entry.kind == kPdfOutputKind || entry.kind == kPpmlOutputKind) {
            ++others;
        }
    }
    EXPECT_EQ(postScript, 1);
    EXPECT_EQ(others, 2);
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_TRUE(std::filesystem::exists(RoamingFolder() / "Talvern" / "Config" / "Fennick.prf"));
}

TEST_F(FennickRegistrationTest, TheScriptedPostScriptSettingsReachFennickAlone)
{
    GetHost().RunIdleTasks(2000);
    // The flattener preset (3 is "[High Resolution]") is kept in the build's preferences file.
    const char preset[] = "[High Resolution]";
    const int32_t flattener = 3;
    ShortModuleRequestWithArguments<> request;
    request.Prepare(SelectorNumber(OutputDriverSelector::kSetScriptedOptPSParams));
    ScriptedOptPSParams params;
    params.optPSResolutionPreset = &flattener;
    EncodeScriptedOptPSParams(params, request.argument);
    EXPECT_EQ(SendModuleRequest(kPostScriptDriverModuleCode, &request.block), 0);
    EXPECT_NE(Prefs("Fennick.prf").find(preset), std::string::npos);
    EXPECT_EQ(Prefs("Quorrel.prf").find(preset), std::string::npos);
    EXPECT_EQ(Prefs("Brindel.prf").find(preset), std::string::npos);
}

}  // namespace FennickRegistrationTestFile
