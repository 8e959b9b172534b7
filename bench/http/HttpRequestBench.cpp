// Record fetches from the local test server: through the bus (a selector-860 query to Nettick, which fills its
// REQ fragment, sends it through Ostrevin's URL transfer service and reads the JSON answer), against the same
// requests made with plain libcurl on one reused handle. Both keep their connection open between requests. The
// table at the end gives requests per second and the ratio (bus road against plain libcurl: above 1 the bus road
// is faster; the difference is the cost of the bus, the fragment and placeholder work, the JSON reading and the
// transfer set up afresh for each request). A third row sets a plain handle up afresh for each request, as the
// service does, to show how much of the difference that setting up is.
//
// The goal: the bus road at least 0.7 of plain libcurl's rate, printed with whether it is met (never failed on:
// both roads share the machine with the server thread, and wall times on a loaded machine are noisy).
//
// 10,000 fetches each; VELDSPINNER_BENCH_QUICK=1 makes it 500.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/root/Host.h"
#include "http/tests/support/TestHttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kGoalRatio = 0.7;

int FetchCount()
{
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick && std::strcmp(quick, "1") == 0 ? 500 : 10'000;
}

TestHttpResponse Answer(const TestHttpRequest& request)
{
    return TestHttpResponse::Json("{\"data\":\"record " + request.Parameter("key") + "\"}");
}

size_t Collect(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

struct Measure {
    double seconds = 0;
    int failures = 0;
};

// Selector 860 as the main merge plug-in sends it, the handles from 852, the reply block freed.
Measure FetchThroughBus(int count)
{
    ShortModuleRequest<kHttpDataRequestAreaSize> request;
    void* environment = nullptr;
    void* connection = nullptr;
    request.Prepare(SelectorNumber(HttpDataSelector::kAllocateHTTPHandles), -1);
    HttpHandlePairRequest{.environment = &environment, .connection = &connection, .details = {}}.Encode(request.reply);
    RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
    const std::string source = "bench";
    request.Prepare(SelectorNumber(HttpDataSelector::kConnectHTTPSource), -1);
    ConnectHTTPSourceRequest{.environment = environment,
                             .connection = connection,
                             .source = source.data(),
                             .sourceLength = static_cast<int32_t>(source.size()),
                             .details = {}}
        .Encode(request.reply);
    RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);

    Measure measure;
    const std::string fragment = "Lookup";
    const std::string keyName = "<SEARCH_KEY>";
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const std::string key = "K" + std::to_string(i);
        HTTPReplacementPair pair;
        pair.name = keyName.data();
        pair.nameLength = static_cast<int32_t>(keyName.size());
        pair.value = key.data();
        pair.valueLength = static_cast<int32_t>(key.size());
        char* data = nullptr;
        int32_t length = 0;
        request.Prepare(SelectorNumber(HttpDataSelector::kRunREQQuery), -1);
        SetAreaInt16(request.reply, kHttpDataVersionOffset, 1);
        RunREQQueryRequest{.environment = environment,
                           .connection = connection,
                           .source = source.data(),
                           .sourceLength = static_cast<int32_t>(source.size()),
                           .firstFragment = fragment.data(),
                           .firstLength = static_cast<int32_t>(fragment.size()),
                           .pairs = &pair,
                           .pairCount = 1,
                           .outputs = {.data = &data, .dataLength = &length, .details = {}}}
            .Encode(request.reply);
        RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
        if (GetAreaInt16(request.reply, kHttpDataResultOffset) != 0 || length != static_cast<int32_t>(7 + key.size()))
            ++measure.failures;
        MemDisposePtr(data);
    }
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();

    request.Prepare(SelectorNumber(HttpDataSelector::kFreeHTTPHandles), -1);
    HttpHandlePairRequest{.environment = &environment, .connection = &connection, .details = {}}.Encode(request.reply);
    RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
    return measure;
}

// Plain libcurl on one handle. With resetEach, the handle's options are reset and set again for every request,
// as the URL transfer service does so that each transfer starts from its own settings.
Measure FetchWithLibcurl(const std::string& base, int count, bool resetEach)
{
    Measure measure;
    CURL* handle = curl_easy_init();
    std::string body;
    auto setUp = [&] {
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        if (!resetEach) return;
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 120000L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(64 * 1024 * 1024));
    };
    setUp();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        body.clear();
        const std::string url = base + "/record?key=K" + std::to_string(i);
        if (resetEach) {
            curl_easy_reset(handle);
            setUp();
        }
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        if (curl_easy_perform(handle) != CURLE_OK || body.find("record K") == std::string::npos) ++measure.failures;
    }
    measure.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    curl_easy_cleanup(handle);
    return measure;
}

void BM_HttpRecordFetches(benchmark::State& state)
{
    const int count = FetchCount();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veldspinner-http-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "roaming" / "Talvern" / "HTTP");
    std::filesystem::create_directories(folder / "app");
    setenv("XDG_CONFIG_HOME", (folder / "roaming").c_str(), 1);
    setenv("VELDSPINNER_APP_DIR", (folder / "app").c_str(), 1);

    TestHttpServer server(&Answer);
    if (server.Port() == 0) {
        state.SkipWithError("the local test server could not listen");
        return;
    }
    std::ofstream(folder / "roaming" / "Talvern" / "HTTP" / "Lookup")
        << server.BaseURL() << "/record?key=<SEARCH_KEY>\r\n";

    curl_global_init(CURL_GLOBAL_ALL);
    Host host;
    HostOptions options;
    const std::filesystem::path plugins(VELDSPINNER_PLUGIN_DIR);
    options.pluginLibraries = {plugins / "SessionMemory.so", plugins / "Nettick.so", plugins / "Ostrevin.so"};
    options.workspaceFile = folder / "Workspace";
    if (!host.Start(options)) {
        state.SkipWithError("the host did not start with the HTTP plug-ins");
        curl_global_cleanup();
        return;
    }
    Measure bus;
    Measure plain;
    Measure reset;
    for (auto _ : state) {
        bus = FetchThroughBus(count);
        plain = FetchWithLibcurl(server.BaseURL(), count, false);
        reset = FetchWithLibcurl(server.BaseURL(), count, true);
    }
    host.Shutdown();
    curl_global_cleanup();

    const double busRate = count / bus.seconds;
    const double plainRate = count / plain.seconds;
    state.counters["bus_requests_per_second"] = busRate;
    state.counters["libcurl_requests_per_second"] = plainRate;
    state.counters["failures"] = bus.failures + plain.failures + reset.failures;
    std::printf("\n%-44s %14s %10s\n", "fetches of one record (local server)", "requests/s", "failures");
    std::printf("%-44s %14.0f %10d\n", "Nettick -> Ostrevin over the bus", busRate, bus.failures);
    std::printf("%-44s %14.0f %10d\n", "plain libcurl, one reused handle", plainRate, plain.failures);
    std::printf("%-44s %14.0f %10d\n", "plain libcurl, handle set up for each request", count / reset.seconds,
                reset.failures);
    const double ratio = busRate / plainRate;
    std::printf("%-44s %14.2f   goal %.2f: %s\n", "ratio (bus road / plain libcurl)", ratio, kGoalRatio,
                ratio >= kGoalRatio ? "met" : "not met");
    state.counters["ratio"] = ratio;
    state.counters["goal_met"] = ratio >= kGoalRatio ? 1 : 0;
    std::printf("%-44s %14d\n", "connections the server accepted", server.ConnectionCount());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_HttpRecordFetches)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
