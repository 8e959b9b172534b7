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
#include "host/testing/HostFixture.h"

namespace QuorrelRegistrationTestFile {

namespace {

// The driver table inside Lumenfield's preferences record: ten entries of 84 bytes from byte 23,860 (kind at 0,
// length-prefixed name at 14, module code at 80).
constexpr size_t kDriverTableOffset = 23860;
constexpr size_t kDriverEntrySize = 84;

struct DriverEntry {
    int32_t kind = 0;
    std::string name;
    int32_t code = 0;
};

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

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

    std::vector<DriverEntry> DriverTable()
    {
        std::ifstream in(RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<DriverEntry> table;
        if (bytes.size() < kDriverTableOffset + 10 * kDriverEntrySize) return table;
        for (size_t i = 0; i < 10; ++i) {
            const size_t at = kDriverTableOffset + i * kDriverEntrySize;
            DriverEntry entry;
            entry.kind = Int32At(bytes, at);
            entry.name.assign(reinterpret_cast<const char*>(bytes.data() + at + 15), bytes[at + 14]);
            entry.code = Int32At(bytes, at + 80);
            table.push_back(entry);
        }
        return table;
    }
};

}  // namespace

TEST_F(QuorrelRegistrationTest, TheDriverRegistersOnItsFirstIdleTickAndLumenfieldListsIt)
{
    GetHost().RunIdleTasks(2000);  // several ticks of both plug-ins
    const std::vector<DriverEntry> table = DriverTable();
    ASSERT_EQ(table.size(), 10u);
    int found = 0;
    for (const DriverEntry& entry : table) {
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
