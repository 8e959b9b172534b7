// Lumenfield as it ships: the real plug-in libraries loaded by the host's plug-in manager, the plain functions
// the library exports, a module request crossing to a companion on the session, and the veldspinner program.
#include <dlfcn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/bus/OdbcRequests.h"
#include "common/bus/RulesRequests.h"
#include "common/foundation/CStringExports.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"
#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "main/foundation/LumenfieldIDs.h"
#include "platform/memory/ISessionMemoryService.h"

namespace LumenfieldIntegrationTestFile {

namespace {

// Runs the built SessionMemory and Lumenfield libraries inside a test host and checks what they
// bring with them: their plug-in records, registered implementations, exported C functions and
// session services. The fixture names the libraries for the host, and tests that need a library's
// record or handle get it by plug-in ID through Loaded. The module request test puts a bus double
// in the companion's place, so the reply and the recorded request can both be examined. The last
// test does without the fixture and reads the output of the separate veldspinner program.
class LumenfieldIntegrationTest : public HostFixture {
protected:
    // The first test expects exactly two plug-ins, so another library added here also changes that
    // count.
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
    // Answers null when no plug-in has the ID, so callers assert on the result before reading it.
    // The loop variable has to stay a reference, because its address is what is handed back.
    const LoadedPlugIn* Loaded(PluginID pluginID)
    {
        for (const auto& plugIn : GetHost().GetPlugInManager().PlugIns())
            if (plugIn.pluginID == pluginID) return &plugIn;
        return nullptr;
    }
};

// Implementation IDs that Lumenfield may own: its prefixes 0x1B9B00 to 0x1B9E00 and four older IDs.
bool IsLumenfieldImplementationID(uint32_t id)
{
    // A prefix covers 256 IDs, so the range runs to the end of the last one: 0x1B9E42 passes and
    // 0x1B9F00 does not.
    if (id >= 0x1B9B00 && id <= 0x1B9EFF) return true;
    return id == 0xACE01 || id == 0xC390C || id == 0xE2B02 || id == 0xE2C05;
}

TEST_F(LumenfieldIntegrationTest, BothLibrariesAreLoadedAndRegistered)
{
    EXPECT_EQ(GetHost().GetPlugInManager().PlugIns().size(), 2u);

    const LoadedPlugIn* memory = Loaded(PluginID(0xFA500));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->name, "SessionMemory");
    EXPECT_EQ(memory->version, "1.0");
    EXPECT_EQ(memory->path, BuiltPlugIn("SessionMemory").string());
    EXPECT_NE(memory->library, nullptr);
    // Vectors compare by order and count as well as by value, so 0xFA501 must be listed first and
    // no third implementation may appear.
    const std::vector<ImplementationID> memoryImplementations = {ImplementationID(0xFA501), ImplementationID(0xFA503)};
    EXPECT_EQ(GetHost().GetObjectModel().ImplementationsOf(PluginID(0xFA500)), memoryImplementations);

    const LoadedPlugIn* lumenfield = Loaded(PluginID(0x1B9B00));
    ASSERT_NE(lumenfield, nullptr);
    EXPECT_EQ(lumenfield->name, "Lumenfield");
    EXPECT_EQ(lumenfield->version, "5.12");
    EXPECT_EQ(lumenfield->path, BuiltPlugIn("Lumenfield").string());
    EXPECT_NE(lumenfield->library, nullptr);
    // The library registered every implementation of its registry (the same sources are linked into this
    // test), each under one of Lumenfield's own IDs.
    std::set<uint32_t> registered;
    for (const auto id : GetHost().GetObjectModel().ImplementationsOf(PluginID(0x1B9B00))) {
        EXPECT_TRUE(IsLumenfieldImplementationID(id.Get())) << std::hex << id.Get();
        registered.insert(id.Get());
    }
    std::set<uint32_t> compiledIn;
    // Walks the linked list of registrations in the test's own binary. Both sides go into sets, so
    // the order of registration does not matter, but an ID found on one side only fails the
    // comparison.
    for (const auto* node = GetImplementationList(); node; node = node->next) compiledIn.insert(node->implementationID.Get());
    EXPECT_EQ(registered, compiledIn);

    // The session answers the shared memory service, and it works.
    InterfacePtr<ISessionMemoryService> service(Session(), IID_ISESSIONMEMORYSERVICE);
    ASSERT_TRUE(service);
    void* block = service->AllocateClear(40);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(service->GetSize(block), 40);
    // Byte 39 is the last of the 40, so this shows that the clearing reaches the end of the block.
    // It has to be read before the block is freed.
    EXPECT_EQ(static_cast<const uint8_t*>(block)[39], 0);
    service->Free(block);
    EXPECT_TRUE(InterfacePtr<IPMUnknown>(Session(), IID_ISESSIONMEMORYFAULTS));
}

TEST_F(LumenfieldIntegrationTest, TheLibraryExportsStrrevAndStrupr)
{
    const LoadedPlugIn* lumenfield = Loaded(PluginID(0x1B9B00));
    ASSERT_NE(lumenfield, nullptr);
    using StringProc = char* (*)(char*);
    // The lookup goes through this library's own handle, because the test binary has functions of
    // the same names linked in.
    auto reverse = reinterpret_cast<StringProc>(dlsym(lumenfield->library, "strrev"));
    auto upper = reinterpret_cast<StringProc>(dlsym(lumenfield->library, "strupr"));
    ASSERT_NE(reverse, nullptr);
    ASSERT_NE(upper, nullptr);
    // The library's own functions, not the copies linked into this test.
    EXPECT_NE(reverse, &strrev);
    Dl_info info{};
    // dladdr answers 0 when it cannot place an address, and info.dli_fname is only usable after a
    // success, hence the assertion. Only the file name is compared, so the build folder may be
    // anywhere.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(reverse), &info), 0);
    EXPECT_EQ(std::filesystem::path(info.dli_fname).filename(), "Lumenfield.so");

    struct Case {
        StringProc function;
        const char* why;
        const char* text;
        const char* want;
    };
    const Case kCases[] = {
        {reverse, "reversed in place", "abc", "cba"},
        {reverse, "even length", "abcdef", "fedcba"},
        {reverse, "two characters are not exchanged", "ab", "ab"},
        {reverse, "empty", "", ""},
        {upper, "letters only change", "abc-xyz 09 ABC", "ABC-XYZ 09 ABC"},
        {upper, "bytes above 127 stay", "caf\xC3\xA9", "CAF\xC3\xA9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The functions change the text in place, so each literal is first copied into a writable
        // buffer. A new case must fit 32 bytes with its terminator; the longest now has 14
        // characters.
        std::array<char, 32> text{};
        std::strcpy(text.data(), c.text);
        // The result must be the very pointer passed in, not a new string.
        EXPECT_EQ(c.function(text.data()), text.data());
        EXPECT_STREQ(text.data(), c.want);
    }
    EXPECT_EQ(reverse(nullptr), nullptr);
    EXPECT_EQ(upper(nullptr), nullptr);
}

TEST_F(LumenfieldIntegrationTest, AModuleRequestReachesACompanionOnTheSession)
{
    BusDouble rules(kRulesModuleInterface);
    rules.RecordAreaBytes(kShortReplyAreaSize, 0);
    // The reply is a length-prefixed name: the byte 4, then the four letters.
    rules.AnswerSelector(RulesSelector::kGetRuleSetNameAt, RequestHandled, {4, 'B', 'a', 's', 'e'});
    ShortModuleRequest<> request;
    request.Prepare(SelectorNumber(RulesSelector::kGetRuleSetNameAt));
    EXPECT_EQ(RouteModuleRequest(kRulesModuleCode, 0, &request.block), 0);
    EXPECT_EQ(request.block.status, RequestHandled);
    // Five bytes are compared, the length and the four letters. The expected literal is split
    // because B and a are hex digits, and an unbroken literal would draw them into the \x04
    // escape.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.reply), 5), std::string("\x04" "Base"));
    ASSERT_EQ(rules.Requests().size(), 1u);
    // The double recorded the block as it arrived, still with the status Prepare had set;
    // RequestHandled on the sender's block came with the answer.
    EXPECT_EQ(rules.Requests().front().status, RequestNotHandled);

    // Nobody serves the ODBC companion's code: the router answers -1 and the preset stays.
    ShortModuleRequest<kOdbcReplyAreaSize> odbc;
    odbc.Prepare(SelectorNumber(OdbcSelector::kRequestOdbcLogin));
    EXPECT_EQ(RouteModuleRequest(kOdbcModuleCode, 0, &odbc.block), NoModuleForCode);
    EXPECT_EQ(odbc.block.status, RequestNotHandled);
    // The two calls report an unserved code differently: the router answers NoModuleForCode, while
    // SendModuleRequest answers 64518. A caller has to test for the value of the call it uses.
    EXPECT_EQ(SendModuleRequest(kOdbcModuleCode, &odbc.block), 64518);
}

TEST(VeldspinnerProgramTest, ListsBothPlugInsOfTheBuildFolder)
{
    const ScratchFolder temp("veldspinner-list");
    const std::string plugins = VELDSPINNER_PLUGIN_DIR;
    // Both folder variables point into the scratch folder, so the run works on fresh folders and
    // not on the settings of whoever runs the test.
    const ProgramRun run = RunProgram({VELDSPINNER_PROGRAM, "--plugins", plugins, "--verbose", "list"},
                                      {{"XDG_CONFIG_HOME", temp / "roaming"}, {"VELDSPINNER_APP_DIR", temp / "app"}});
    const std::string& output = run.output;
    EXPECT_EQ(run.exitCode, 0) << output;
    const std::string lumenfieldLine = "Lumenfield 0x1B9B00 version 5.12 " + (std::filesystem::path(plugins) / "Lumenfield.so").string() + "\n";
    // The program pads IDs to six hex digits, so 0xFA500 is printed as 0x0FA500. The text spans
    // three lines and ties the path, the count and the first ID together in that order; the second
    // ID is looked for separately.
    const std::string memoryLine = "SessionMemory 0x0FA500 version 1.0 " + (std::filesystem::path(plugins) / "SessionMemory.so").string() +
                                   "\n  2 implementations\n    0x0FA501";
    EXPECT_NE(output.find(lumenfieldLine), std::string::npos) << output;
    EXPECT_NE(output.find(memoryLine), std::string::npos) << output;
    EXPECT_NE(output.find("    0x0FA503"), std::string::npos) << output;
    // The run kept its session workspace in the roaming folder it was given.
    EXPECT_TRUE(std::filesystem::exists(temp / "roaming/Veldspinner/Workspace"));

    // Without --verbose the list names the plug-ins and counts their implementations, without IDs.
    const ProgramRun plain = RunProgram({VELDSPINNER_PROGRAM, "--plugins", plugins, "list"},
                                        {{"XDG_CONFIG_HOME", temp / "roaming"}, {"VELDSPINNER_APP_DIR", temp / "app"}});
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("SessionMemory version 1.0, " + (std::filesystem::path(plugins) / "SessionMemory.so").string() +
                                "\n  2 implementations, "),
              std::string::npos)
        << plain.output;
    // The search covers the whole output, so neither plug-in IDs nor implementation IDs may appear
    // anywhere in the plain list.
    EXPECT_EQ(plain.output.find("0x"), std::string::npos) << plain.output;
}

}  // namespace

}  // namespace LumenfieldIntegrationTestFile
