// The cost of a script method: a JavaScript loop makes 100,000 calls of a provider's method (its dictionary
// entry found by the runner, the dispatch over the providers, the parameter read by ID and the answer appended)
// and, set against it, the same loop making 100,000 calls of one of the engine's own native functions
// (Math.abs), which is what a plain native call costs. overhead_ratio is the method loop's time over the plain
// loop's; method_us and native_us are the time of one call.
//
//   build/bin/veldspinner_bench --benchmark_filter=ScriptMethod
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=ScriptMethod   (1,000 calls)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/BenchSupport.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/script/ScriptProvider.h"

namespace {

constexpr uint32_t kPrefix = 0x7E3300;
constexpr ImplementationID kServiceImpl{kPrefix + 1};
constexpr ImplementationID kProviderImpl{kPrefix + 2};
constexpr ClassID kProviderBoss{kPrefix + 3};
constexpr ScriptID kNextMethod = MakeScriptID("BMnx");
constexpr ScriptID kValueParameter = MakeScriptID("BMvl");

class BenchScriptService : public CServiceProvider {
public:
    explicit BenchScriptService(IPMUnknown* boss) : CServiceProvider(boss, kScriptProviderService) {}
};
CREATE_PMINTERFACE(BenchScriptService, kServiceImpl.Get())

// app.next(value): value + 1.
class BenchScriptProvider : public CScriptProvider {
public:
    explicit BenchScriptProvider(IPMUnknown* boss) : CScriptProvider(boss)
    {
        fDictionary.AddMethod(ScriptObject::Kind::kApplication, "next", kNextMethod)
            .AddParameter(kValueParameter, "value", ScriptValueType::kInteger);
    }
    ErrorCode HandleMethod(ScriptID method, ScriptRequestData& data, IPMUnknown*) override
    {
        int32_t value = 0;
        if (const ErrorCode error = data.ExtractInt32(kValueParameter, value); error != kSuccess) return error;
        data.AppendReturnData(method, ScriptData::Integer(value + 1));
        return kSuccess;
    }
};
CREATE_PMINTERFACE(BenchScriptProvider, kProviderImpl.Get())

constexpr InterfaceEntry kInterfaces[] = {{IID_IK2SERVICEPROVIDER, kServiceImpl}, {IID_ISCRIPTPROVIDER, kProviderImpl}};
constexpr ClassDeclaration kClasses[] = {{kProviderBoss, ClassID(), kInterfaces}};
const PlugInResources kResources{PluginID(kPrefix), "ScriptBenchPlugIn", "1.0", kClasses, {}, {}};

PlugInShell& BenchScriptPlugIn()
{
    static PlugInShell plugIn(kResources);
    return plugIn;
}

// Runs the source and answers its time in milliseconds; a failed run fails the benchmark (-1).
double RunMilliseconds(benchmark::State& state, IScriptRunner& runner, const std::string& source, int64_t expected)
{
    ScriptRunResult result;
    RunScriptParams params;
    params.timeLimitMilliseconds = 0;
    const auto start = std::chrono::steady_clock::now();
    runner.RunText(source, "bench.jsx", params, result);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int32_t sum = 0;
    if (result.error != kSuccess || result.returned.size() != 1 || result.returned[0].GetInt32(sum) != kSuccess || sum != expected) {
        FailBench(state, "the script " + source + " answered " + (result.returned.empty() ? result.message.GetUTF8String()
                                                                                          : result.returned[0].ToText()));
        return -1;
    }
    return ms;
}

void BM_ScriptMethodCalls(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &BenchScriptPlugIn());
    InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("bench.jsx")));
    if (!runner) {
        FailBench(state, "no JavaScript runner");
        return;
    }
    const int64_t calls = BenchSize(100000, 1000);
    const std::string count = std::to_string(calls);
    // Both loops add up the same values: the method answers i + 1, Math.abs(i + 1) answers the same.
    const std::string methodLoop = "var s = 0; for (var i = 0; i < " + count + "; i++) { s = (s + app.next(i)) % 1000003; } s";
    const std::string nativeLoop = "var s = 0; for (var i = 0; i < " + count + "; i++) { s = (s + Math.abs(i + 1)) % 1000003; } s";
    int64_t expected = 0;
    for (int64_t i = 0; i < calls; ++i) expected = (expected + i + 1) % 1000003;
    for (auto _ : state) {
        const double methodMs = RunMilliseconds(state, *runner, methodLoop, expected);
        const double nativeMs = RunMilliseconds(state, *runner, nativeLoop, expected);
        if (methodMs < 0 || nativeMs < 0) return;
        state.counters["calls"] = static_cast<double>(calls);
        state.counters["method_ms"] = methodMs;
        state.counters["native_ms"] = nativeMs;
        state.counters["method_us"] = methodMs * 1000 / static_cast<double>(calls);
        state.counters["native_us"] = nativeMs * 1000 / static_cast<double>(calls);
        state.counters["overhead_ratio"] = methodMs / nativeMs;
    }
}

}  // namespace

BENCHMARK(BM_ScriptMethodCalls)->Iterations(1)->Unit(benchmark::kMillisecond);
