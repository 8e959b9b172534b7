// The whole road of an HTTP record definition as a person runs it: ddftool reads the example definition "Shops",
// the main merge plug-in's engine opens its HTTP source through Nettick and Ostrevin (loaded from the build's
// plug-in folder), runs the request prologue and asks for each link's value of the records queried; the tests'
// local server answers.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/testing/ProgramRun.h"
#include "host/testing/ScratchFolder.h"
#include "http/tests/support/TestHttpServer.h"

namespace DdftoolHTTPTestFile {

namespace {

const std::map<std::string, std::map<std::string, std::string>> kShops = {
    {"Ash & Oak", {{"Owner", "Ann Marsh"}, {"City", "Leeds"}, {"Street", "12 Quay St"}, {"Phone", "0113"}}},
    {"Eve@Home", {{"Owner", "Eve Stone"}, {"City", "Bath"}, {"Street", "1 High St"}, {"Phone", ""}}},
};

class DdftoolHTTPTest : public ::testing::Test {
protected:
    // The example's fragments, pointing at the server, in a roaming folder of the test.
    void WriteFragments(const TestHttpServer& server)
    {
        const std::filesystem::path folder = std::filesystem::path(fRoaming.Path()) / "Talvern" / "HTTP";
        std::filesystem::create_directories(folder);
        for (const char* name : {"ShopField", "Ping"}) {
            std::ifstream in(std::string(VELDSPINNER_SOURCE_DIR) + "/examples/http/" + name + ".req");
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            text.replace(text.find("@SERVICE@"), 9, server.BaseURL());
            std::ofstream(folder / name) << text;
        }
    }
    ProgramRun Run(const std::vector<std::string>& queries,
                   std::vector<std::pair<std::string, std::string>> environment = {})
    {
        std::vector<std::string> arguments = {DDFTOOL_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "data",
                                              std::string(VELDSPINNER_SOURCE_DIR) + "/examples/ddf/shops-http.ddf",
                                              "Shops"};
        arguments.insert(arguments.end(), queries.begin(), queries.end());
        environment.emplace_back("XDG_CONFIG_HOME", fRoaming.Path());
        environment.emplace_back("VELDSPINNER_APP_DIR", fApp.Path());
        return RunProgram(arguments, environment);
    }

    ScratchFolder fRoaming{"ddftool-http-roaming"};
    ScratchFolder fApp{"ddftool-http-app"};
};

TestHttpResponse Shops(const TestHttpRequest& request)
{
    if (request.path == "/ping") return TestHttpResponse::Json(R"({"data":"ok"})");
    const auto shop = kShops.find(request.Parameter("key"));
    if (shop == kShops.end()) return TestHttpResponse::Json(R"({"error":{"code":-2}})");
    const auto field = shop->second.find(request.Parameter("field"));
    if (field == shop->second.end()) return TestHttpResponse::Json(R"({"error":{"code":-1,"message":"no field"}})");
    return TestHttpResponse::Json("{\"data\":\"" + field->second + "\"}");
}

TEST_F(DdftoolHTTPTest, RecordsOfTheExampleComeFromTheHTTPSource)
{
    TestHttpServer server(&Shops);
    ASSERT_NE(server.Port(), 0);
    WriteFragments(server);
    const ProgramRun run = Run({"--key", "Ash & Oak", "--key", "Eve@Home", "--key", "Nobody"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("definition \"Shops\", HTTP source \"shops\"\n"
                              "record (key \"Ash & Oak\"):\n"
                              "  City = \"Leeds\"\n"
                              "  Owner = \"Ann Marsh\"\n"
                              "  Phone = \"0113\"\n"
                              "  Street = \"12 Quay St\"\n"
                              "record (key \"Eve@Home\"):\n"
                              "  City = \"Bath\"\n"
                              "  Owner = \"Eve Stone\"\n"
                              "  Phone: no data\n"
                              "  Street = \"1 High St\"\n"
                              "record (key \"Nobody\"):\n"
                              "  City: no data\n"),
              std::string::npos)
        << run.output;

    const std::vector<TestHttpRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 13u) << "the prologue, then four links of three records";
    EXPECT_EQ(seen[0].target, "/ping");
    EXPECT_EQ(seen[1].target, "/record?key=Ash%20%26%20Oak&number=-1&field=City");
    EXPECT_EQ(seen[5].target, "/record?key=Eve%40Home&number=-1&field=City");
}

TEST_F(DdftoolHTTPTest, AFailingPrologueIsAskedAboutAndAnUnreadableAnswerShown)
{
    TestHttpServer server([](const TestHttpRequest& request) {
        if (request.path == "/ping") return TestHttpResponse::Text(503, "down for maintenance");
        return TestHttpResponse::Text(200, "<html>not JSON</html>", "text/html");
    });
    ASSERT_NE(server.Port(), 0);
    WriteFragments(server);
    const ProgramRun run = Run({"--record", "0"});
    // The console answers the question with its default, yes: the session opens and the prologue is tried again
    // next time.
    EXPECT_NE(run.output.find("The request prologue \"Ping\" failed. Continue anyway?"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("JSON ERROR: 3 - Invalid value - offset 0, data: <html>not JSON</html>"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("record 0:\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  City: no data\n"), std::string::npos) << run.output;
    // Every request of the record failed: the run did not read what it was asked for.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("ddftool: 4 of 4 HTTP requests failed"), std::string::npos) << run.output;
}

TEST_F(DdftoolHTTPTest, RequestsThatFailOrFindNothingAreToldApart)
{
    struct Case {
        const char* why;
        std::function<TestHttpResponse(const TestHttpRequest&)> handler;
        std::vector<std::string> queries;
        int exitCode;
        const char* said;  // on the output, or null
    };
    const Case kCases[] = {
        {"keys that are not there are answers, not failures", &Shops, {"--key", "Nobody", "--key", "Nor this"}, 0,
         nullptr},
        {"a server that fails every request",
         [](const TestHttpRequest& request) {
             if (request.path == "/ping") return TestHttpResponse::Json(R"({"data":"ok"})");
             return TestHttpResponse::Text(503, "busy");
         },
         {"--key", "Ash & Oak", "--key", "Eve@Home"}, 1, "ddftool: 8 of 8 HTTP requests failed"},
        {"a server that fails one field",
         [](const TestHttpRequest& request) {
             if (request.Parameter("field") == "Phone") return TestHttpResponse::Text(500, "broken");
             return Shops(request);
         },
         {"--key", "Ash & Oak"}, 1, "ddftool: 1 of 4 HTTP requests failed"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestHttpServer server(c.handler);
        ASSERT_NE(server.Port(), 0);
        WriteFragments(server);
        const ProgramRun run = Run(c.queries);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (c.said) EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        else EXPECT_EQ(run.output.find("HTTP requests failed"), std::string::npos) << run.output;
    }
}

TEST_F(DdftoolHTTPTest, AServerThatDripsItsAnswersCannotHoldTheRun)
{
    // Every field's answer comes one byte a second (about 15 seconds each: 8 of them would take two minutes).
    // Each request ends at its deadline (2 s here), and once the run's time (5 s here) is used up the requests
    // left are not sent at all.
    TestHttpServer server([](const TestHttpRequest& request) {
        if (request.path == "/ping") return TestHttpResponse::Json(R"({"data":"ok"})");
        TestHttpResponse response = TestHttpResponse::Json(R"({"data":"slow"})");
        response.dripIntervalMs = 1000;
        return response;
    });
    ASSERT_NE(server.Port(), 0);
    WriteFragments(server);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Run({"--key", "Ash & Oak", "--key", "Eve@Home"},
                               {{"VELDSPINNER_HTTP_TIMEOUT", "2"}, {"VELDSPINNER_HTTP_RUN_TIMEOUT", "5"}});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_LT(took, std::chrono::seconds(15)) << run.output;
    EXPECT_NE(run.output.find("ddftool: 8 of 8 HTTP requests failed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Timeout was reached"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("the HTTP source's time for this run (5 s) is used up"), std::string::npos) << run.output;
    // The prologue, then at most the requests that fit into the run's time.
    EXPECT_LE(server.RequestCount(), 1 + 4) << run.output;
}

TEST_F(DdftoolHTTPTest, WithoutTheCompanionsTheSourceCannotBeRead)
{
    // A plug-in folder with the memory service alone.
    const std::filesystem::path plugins = std::filesystem::path(fApp.Path()) / "plugins";
    std::filesystem::create_directories(plugins);
    std::filesystem::create_symlink(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so",
                                    plugins / "SessionMemory.so");
    const ProgramRun run = RunProgram(
        {DDFTOOL_PROGRAM, "--plugins", plugins.string(), "data",
         std::string(VELDSPINNER_SOURCE_DIR) + "/examples/ddf/shops-http.ddf", "Shops", "--key", "Ash & Oak"},
        {{"XDG_CONFIG_HOME", fRoaming.Path()}, {"VELDSPINNER_APP_DIR", fApp.Path()}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("the HTTP data companion (Nettick) is not installed"), std::string::npos) << run.output;
}

}  // namespace

}  // namespace DdftoolHTTPTestFile
