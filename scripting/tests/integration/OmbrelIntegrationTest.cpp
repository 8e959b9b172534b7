// Ombrel as it ships: the real library loaded by the host with the memory service and the URL transfer
// service, its start-up run; its module service reached under 'AQMS' through a router as the other plug-ins
// reach it, and its script methods called through the host's dispatch, the URL methods against the local
// record service of the demo (tools/http-record-service.py on 127.0.0.1).
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/ScriptingRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/script/ScriptProvider.h"
#include "host/testing/HostFixture.h"
#include "host/testing/LocalRecordService.h"
#include "host/testing/ProgramRun.h"

namespace OmbrelIntegrationTestFile {

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using RecordService = LocalRecordService;

class OmbrelIntegrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Ostrevin"));
        options.pluginLibraries.push_back(BuiltPlugIn("Ombrel"));
    }

    // The method's one answer as text; the method's error when it failed.
    static std::string Call(const char* method, std::vector<std::pair<const char*, ScriptData>> parameters,
                            ErrorCode* error = nullptr)
    {
        ScriptRequestData data = ScriptRequestData::Method();
        for (const auto& [id, value] : parameters)
            data.AddParameter(MakeScriptID(*reinterpret_cast<const char(*)[5]>(id)), value);
        const ErrorCode result =
            ScriptUtils::CallMethod(ScriptObject::Application(), MakeScriptID(*reinterpret_cast<const char(*)[5]>(method)), data);
        if (error) *error = result;
        if (result != kSuccess || data.GetReturnData().size() != 1) return "error " + std::to_string(result);
        return data.GetReturnData()[0].value.ToText();
    }
    static ScriptData Text(const std::string& text) { return ScriptData::Text(PMString(text)); }
};

TEST_F(OmbrelIntegrationTest, StartUpWritesThePreferencesAndTheModuleServiceAnswers)
{
    const fs::path prefs = RoamingFolder() / "Talvern" / "Config" / "Ombrel.prf";
    ASSERT_TRUE(fs::exists(prefs));
    EXPECT_EQ(fs::file_size(prefs), 320u);
    for (const auto& [selector, want] : {std::pair{SelectorNumber(ScriptingSelector::kPresence), 0}, std::pair{999, -1018}}) {
        ModuleRequestBlock block{};
        uint8_t reply[kLongReplyAreaSize]{};
        uint8_t argument[kArgumentAreaSize]{};
        block.status = -1;
        block.selector = selector;
        block.replyArea = reply;
        block.argumentArea = argument;
        EXPECT_EQ(RouteModuleRequest(kScriptingModuleCode, 0, &block), 0);
        EXPECT_EQ(block.status, want);
    }
}

TEST_F(OmbrelIntegrationTest, TheScriptMethodsAreServedThroughTheHost)
{
    EXPECT_EQ(Call("QVSt", {{"Btst", ScriptData::Boolean(true)}, {"Itst", ScriptData::Integer(7)}, {"Stst", Text("abc")}}),
              "true,7,abc");
    ErrorCode error = kSuccess;
    Call("QVSt", {{"Btst", ScriptData::Boolean(true)}}, &error);
    EXPECT_EQ(error, kScriptMissingParameterError);
    EXPECT_EQ(Call("sndm", {{"QVxt", Text("AQMl")}, {"msgs", Text("hello")}}), "-1708,")
        << "the URL service does not know selector 1276";
}

TEST_F(OmbrelIntegrationTest, URLMethodsFetchFromTheLocalRecordService)
{
    REQUIRE_TOOL("python3");
    const fs::path scratch = TempFolder() / "service";
    fs::create_directories(scratch);
    RecordService service(scratch);
    ASSERT_TRUE(service.Running()) << "the record service did not start";

    // Blanks in the URL are sent as %20 (the service decodes them back into the key); the values come from
    // examples/data/shops.csv.
    EXPECT_EQ(Call("scgr", {{"pURL", Text(service.URL("/record?key=Ash %26 Oak&field=City"))}}),
              "0,{\"data\": \"Leeds\"},0");
    EXPECT_EQ(Call("scgr", {{"pURL", Text(service.URL("/nowhere"))}}).substr(0, 2), "0,")
        << "an HTTP error is not a transfer failure";
    EXPECT_EQ(Call("scgr", {{"pURL", Text("ftp://127.0.0.1/x")}}).substr(0, 6), "-6080,");

    const fs::path target = scratch / "record.json";
    const std::string downloaded = Call("scdr", {{"pURL", Text(service.URL("/record?number=2&field=Owner"))},
                                                 {"Mdpt", ScriptData::File(IDFile(target.string()))},
                                                 {"pTim", ScriptData::Integer(0)}});
    EXPECT_EQ(downloaded.substr(0, 2), "0,") << downloaded;
    EXPECT_EQ(downloaded.substr(downloaded.size() - 4), ",200") << downloaded;
    EXPECT_EQ(ReadFile(target), "{\"data\": \"Cara O'Neill\"}") << "record 2 counts from 0";
}

}  // namespace

}  // namespace OmbrelIntegrationTestFile
