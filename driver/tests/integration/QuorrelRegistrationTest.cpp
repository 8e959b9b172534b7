// Quorrel as it ships, loaded beside Lumenfield and the memory service: on its first idle tick after start-up the
// driver shakes hands with Lumenfield and registers its output kind, and Lumenfield keeps it in the driver table
// of its preferences (written to its preferences file with every registration), under the driver's own module
// code, which is where Lumenfield sends the output runs of that kind. Its start-up empties Lumenfield's TempFiles
// folder, which Lumenfield names when asked (537).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/bus/OutputDriverWire.h"
#include "common/foundation/ModuleRequestBus.h"
#include "driver/tests/integration/DriverTable.h"
#include "host/testing/HostFixture.h"

namespace QuorrelRegistrationTestFile {

namespace {

class QuorrelRegistrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
        options.pluginLibraries.push_back(BuiltPlugIn("Quorrel"));
        // A working copy left in Lumenfield's TempFiles folder by an earlier session.
        std::filesystem::create_directories(TempFilesFolder());
        std::ofstream(TempFilesFolder() / "left from before.indd") << "old";
    }

    std::filesystem::path TempFilesFolder() const { return RoamingFolder() / "Talvern" / "Lumenfield" / "TempFiles"; }

    std::vector<RegisteredDriverEntry> DriverTable()
    {
        return ReadRegisteredDrivers(RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf");
    }
};

}  // namespace

TEST_F(QuorrelRegistrationTest, TheDriverRegistersOnItsFirstIdleTickAndLumenfieldListsIt)
{
    GetHost().RunIdleTasks(2000);  // several ticks of both plug-ins
    const std::vector<RegisteredDriverEntry> table = DriverTable();
    ASSERT_EQ(table.size(), 10u);
    int found = 0;
    for (const RegisteredDriverEntry& entry : table) {
        if (entry.kind != kPdfOutputKind) continue;
        ++found;
        EXPECT_EQ(entry.name, "Quorrel PDF");
        EXPECT_EQ(entry.code, kPdfDriverModuleCode);
    }
    EXPECT_EQ(found, 1) << "registered once, whatever the number of idle ticks";
    // The host's own PostScript output keeps its placeholder entry.
    EXPECT_EQ(table[0].kind, 1000);
    EXPECT_TRUE(UI().Alerts().empty()) << "the handshake found Lumenfield 5.12 or later";
}

TEST_F(QuorrelRegistrationTest, StartUpEmptiesLumenfieldsTempFilesFolder)
{
    ASSERT_TRUE(std::filesystem::is_directory(TempFilesFolder()));
    EXPECT_FALSE(std::filesystem::exists(TempFilesFolder() / "left from before.indd"));
}

}  // namespace QuorrelRegistrationTestFile
