// The table of output drivers as the drivers' registrations fill it (302, 305), and the lookups by kind and by
// name.
#include "main/jobs/OutputDriverRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeRun.h"
#include "main/plugin/StartupShutdown.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace OutputDriverRunsTestFile {

namespace {

// The table as the plug-in's start-up leaves it: the placeholder of the host's PostScript output in slot 0.
class OutputDriverRunsTest : public LumenfieldHostTest {
protected:
    // gtest runs this before each test, so the fixed slot numbers below can count on a rebuilt
    // table in which slot 0 is taken and the first appended driver lands in slot 1.
    void SetUp() override
    {
        LumenfieldHostTest::SetUp();
        RebuildOutputDriverTable();
    }
};

OutputDriverRegistration Registration(int32_t kind, const char* name, ModuleCode code)
{
    // Value-initialised, so a field that is not assigned below does not hold stack garbage when
    // the registration is read.
    OutputDriverRegistration r{};
    r.outputKind = kind;
    r.driverValue1 = 4;
    r.driverValue3 = 2;
    // The name is a Pascal string: the length goes in byte 0 and the text follows without a
    // terminator. "Quorrel PDF" gives 11 in byte 0 and its characters in bytes 1 to 11. The name
    // must fit in displayName after the length byte, since nothing here checks it.
    r.displayName[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(r.displayName + 1, name, std::strlen(name));
    r.moduleCode = code;
    return r;
}

// Takes the length from byte 0, so stale bytes after the name cannot enter the comparison.
std::string NameOf(const OutputDriverEntry& entry)
{
    return std::string(reinterpret_cast<const char*>(entry.displayName + 1), entry.displayName[0]);
}

// Returns a reference into the live preferences, so each call sees what the latest registration
// wrote. The index is not checked and must stay below kOutputDriverCount.
const OutputDriverEntry& Slot(int i) { return GetMergePrefs().outputDrivers[i]; }

// Builds the length-prefixed form the name lookup takes. The vector owns the bytes, so
// P(...).data() is valid only until the end of the full expression that calls it.
std::vector<uint8_t> P(const std::string& text)
{
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

}  // namespace

TEST_F(OutputDriverRunsTest, AFreshSessionHoldsThePlaceholderThenTheDriversRegister)
{
    EXPECT_EQ(Slot(0).outputKind.Get(), kHostPostScriptOutputKind);
    EXPECT_EQ(Slot(0).moduleCode.Get(), 0);

    const auto pdf = Registration(kPdfOutputKind, "Quorrel PDF", kPdfDriverModuleCode);
    EXPECT_EQ(RegisterOutputDriver(&pdf), kPdfOutputKind) << "merge mode: the output menu gets the kind";
    EXPECT_EQ(Slot(1).outputKind.Get(), kPdfOutputKind);
    EXPECT_EQ(NameOf(Slot(1)), "Quorrel PDF");
    EXPECT_EQ(Slot(1).moduleCode.Get(), kPdfDriverModuleCode);
    // 4 and 2 are the fixed driverValue1 and driverValue3 that Registration puts in each record.
    EXPECT_EQ(Slot(1).registeredValue1.Get(), 4);
    EXPECT_EQ(Slot(1).registeredValue3.Get(), 2);

    // The optimized PostScript driver takes the placeholder's entry, also when it registers again.
    const auto ps = Registration(kOptimizedPostScriptOutputKind, "Fennick", MakeModuleCode("RozD"));
    RegisterOutputDriver(&ps);
    RegisterOutputDriver(&ps);
    EXPECT_EQ(Slot(0).outputKind.Get(), kOptimizedPostScriptOutputKind);
    // The PDF driver holds slot 1, so an empty slot 2 shows that neither PostScript registration
    // was appended.
    EXPECT_EQ(Slot(2).outputKind.Get(), 0);
    int entries = 0;
    for (const OutputDriverEntry& e : GetMergePrefs().outputDrivers)
        entries += e.outputKind.Get() == kOptimizedPostScriptOutputKind ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(OutputDriverRunsTest, OutsideDriversAreKeptUnderTheirOwnNames)
{
    // Slots 1 and 2 taken, so that 11005 lands in slot 3.
    const auto a = Registration(kPdfOutputKind, "A", kPdfDriverModuleCode);
    const auto b = Registration(kPpmlOutputKind, "B", kPpmlDriverModuleCode);
    RegisterOutputDriver(&a);
    RegisterOutputDriver(&b);
    const auto vipp = Registration(11005, "VIPP partner", MakeModuleCode("XXXX"));
    RegisterOutputDriver(&vipp);
    EXPECT_EQ(Slot(3).outputKind.Get(), 11005);
    // One registration of 11005 fills two slots: its own kind in slot 3, then kind 1003 in slot 4
    // with a fixed name and module code 0.
    EXPECT_EQ(Slot(4).outputKind.Get(), 1003);
    EXPECT_EQ(NameOf(Slot(4)), kVippDriverName);
    EXPECT_EQ(Slot(4).moduleCode.Get(), 0);

    const auto streamer = Registration(3000, "ignored", MakeModuleCode("YYYY"));
    // Kind 3000 returns 0 instead of its kind, and its entry is stored as 1009 under the fixed
    // streamer name, not the "ignored" passed in.
    EXPECT_EQ(RegisterOutputDriver(&streamer), 0);
    EXPECT_EQ(Slot(5).outputKind.Get(), 1009);
    EXPECT_EQ(NameOf(Slot(5)), kPrintStreamerDriverName);
    EXPECT_EQ(Slot(5).moduleCode.Get(), 0);
}

TEST_F(OutputDriverRunsTest, AFullTableDropsTheRegistration)
{
    // Starts at 1 because the placeholder already occupies slot 0. The kinds differ from each
    // other, so each registration needs a slot of its own.
    for (int i = 1; i < kOutputDriverCount; ++i) {
        const auto r = Registration(20000 + i, "D", MakeModuleCode("ZZZZ"));
        RegisterOutputDriver(&r);
    }
    const auto late = Registration(kPdfOutputKind, "Late", kPdfDriverModuleCode);
    RegisterOutputDriver(&late);
    EXPECT_FALSE(IsOutputKindRegistered(kPdfOutputKind));
    EXPECT_EQ(RegisterOutputDriver(nullptr), 0);
}

TEST_F(OutputDriverRunsTest, LookupsByKindAndByName)
{
    const auto pdf = Registration(kPdfOutputKind, "Quorrel PDF", kPdfDriverModuleCode);
    RegisterOutputDriver(&pdf);
    EXPECT_TRUE(IsOutputKindRegistered(kPdfOutputKind));
    EXPECT_TRUE(IsOutputKindRegistered(kHostPostScriptOutputKind));
    EXPECT_EQ(FindRegisteredOutputDriver(GetMergePrefs(), kPdfOutputKind), 1);
    // The two lookups differ on the placeholder: its kind counts as registered, yet the search for
    // a driver does not return slot 0.
    EXPECT_EQ(FindRegisteredOutputDriver(GetMergePrefs(), kHostPostScriptOutputKind), -1)
        << "the placeholder names no driver";
    EXPECT_EQ(FindOutputKindByName(P("Quorrel PDF").data()), kPdfOutputKind);
    // Names must match exactly: a difference in case or a mere prefix yields 0, the result for no
    // match.
    EXPECT_EQ(FindOutputKindByName(P("quorrel pdf").data()), 0);
    EXPECT_EQ(FindOutputKindByName(P("Quorrel").data()), 0);
    const RunContext& ctx = CurrentRunContext();
    EXPECT_EQ(StartOutputRun(ctx, kHostPostScriptOutputKind), -1);
    EXPECT_EQ(StartOutputRun(ctx, kPdfOutputKind), -1) << "registered, but no driver plug-in answers";
}

}  // namespace OutputDriverRunsTestFile
