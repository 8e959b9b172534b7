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

#include "common/bus/OutputDriverWire.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/HostFixture.h"

namespace BrindelRegistrationTestFile {

namespace {

// The driver table inside Lumenfield's preferences record: ten entries of 84 bytes from byte 23,860 (kind at 0,
// length-prefixed name at 14, module code at 80).
constexpr size_t kDriverTableOffset = 23860;
constexpr size_t kDriverEntrySize = 84;

int32_t Int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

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
    std::ifstream in(RoamingFolder() / "Talvern" / "Config" / "Lumenfield.prf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), kDriverTableOffset + 10 * kDriverEntrySize);
    int pdf = 0, ppml = 0;
    for (size_t i = 0; i < 10; ++i) {
        const size_t at = kDriverTableOffset + i * kDriverEntrySize;
        const int32_t kind = Int32At(bytes, at);
        const std::string name(reinterpret_cast<const char*>(bytes.data() + at + 15), bytes[at + 14]);
        const int32_t code = Int32At(bytes, at + 80);
        if (kind == kPdfOutputKind) {
            ++pdf;
            EXPECT_EQ(name, "Quorrel PDF");
            EXPECT_EQ(code, kPdfDriverModuleCode);
        }
        if (kind == kPpmlOutputKind) {
            ++ppml;
            EXPECT_EQ(name, "Brindel PPML");
            EXPECT_EQ(code, kPpmlDriverModuleCode);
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
    // The scripted PPML parameters (1215) with only the reusable-objects folder given: the receiver stores it in
    // its settings and writes its preferences file.
    const char folder[] = "/srv/reusable-objects";
    ShortModuleRequestWithArguments<> request;
    request.Prepare(1215);
    SetAreaPointer(request.argument, PointerSlotOffset(11), folder);
    EXPECT_EQ(SendModuleRequest(kPpmlDriverModuleCode, &request.block), 0);
    auto holds = [&](const char* file) {
        std::ifstream in(RoamingFolder() / "Talvern" / "Config" / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(folder) != std::string::npos;
    };
    EXPECT_TRUE(holds("Brindel.prf"));
    EXPECT_FALSE(holds("Quorrel.prf"));
}

TEST_F(BrindelRegistrationTest, ARunStartIsRefusedUntilThePPMLRunIsBuilt)
{
    GetHost().RunIdleTasks(2000);
    OutputRunRequest run{};
    run.firstRecord = 1;
    run.endRecord = 3;
    run.recordsPerPageSet = 1;
    run.scriptedRun = 1;
    std::vector<uint8_t> record(kOutputRunRecordSize);
    WriteWireRecord(record.data(), run);
    std::vector<uint8_t> argument(kArgumentAreaSize);
    ModuleRequestBlock block{-1, kStartOutputRunSelector, record.data(), argument.data()};
    (void)RouteModuleRequest(kPpmlDriverModuleCode, 0, &block);
    EXPECT_EQ(block.status, RequestNotHandled);
}

}  // namespace BrindelRegistrationTestFile
