// Lumenfield driven by scripts through Ombrel's methods, every plug-in of the build loaded in this process (the
// host as `veldspinner run` starts it) and the scripts run by its JavaScript runner:
//   - ScriptedBuild: a build of N records of a generated address file into the example letter, started with
//     startBuildDocument and followed with one idle pass per getMergeStatistics call, against `vsmerge build` of
//     the same letter, definition and records (a child process). scripted_ms is the script's build from its start
//     to the run's end, vsmerge_ms the whole program; overhead_us_per_record what the scripted build costs per
//     record above vsmerge's (negative: the script is cheaper, having no program start).
//   - IdlePass: one getMergeStatistics call with an idle pass and no session, the loop's time per call.
//   - ScriptedSearch: searchRecords over a generated file of 1,000,000 records (10,000 in quick mode) for the
//     records of one name, against awk selecting the same records (LC_ALL=C awk -F, '$2 == "n042"'). The index is
//     built by a first search before the timing. ours_vs_awk above 1: the script's search is faster. Hits that
//     differ from awk's fail the benchmark.
//
//   build/bin/veldspinner_bench --benchmark_filter=Scripted
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter='Scripted|IdlePass'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/script/ScriptProvider.h"

namespace {

namespace fs = std::filesystem;

std::string Example(const std::string& name) { return std::string(VELDSPINNER_BENCH_EXAMPLES) + "/" + name; }

// A host with every plug-in of the build's folder, its application and user folders in the scratch folder.
class ScriptedHost {
public:
    explicit ScriptedHost(const fs::path& folder)
    {
        fs::create_directories(folder / "app");
        fs::create_directories(folder / "roaming");
        setenv("XDG_CONFIG_HOME", (folder / "roaming").c_str(), 1);
        setenv("VELDSPINNER_APP_DIR", (folder / "app").c_str(), 1);
        HostOptions options;
        options.pluginFolder = VELDSPINNER_PLUGIN_DIR;
        fStarted = fHost.Start(options);
    }
    ~ScriptedHost() { fHost.Shutdown(); }
    ScriptedHost(const ScriptedHost&) = delete;
    ScriptedHost& operator=(const ScriptedHost&) = delete;
    bool Started() const { return fStarted; }

    // Runs the source; answers its returned values as texts, or the error as the one value "error: ...".
    std::vector<std::string> Run(const std::string& source) const
    {
        InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(IDFile("bench.jsx")));
        if (!runner) return {"error: no runner"};
        ScriptRunResult result;
        RunScriptParams params;
        params.timeLimitMilliseconds = 0;
        runner->RunText(source, "bench.jsx", params, result);
        if (result.error != kSuccess) return {"error: " + result.message.GetUTF8String()};
        std::vector<std::string> values;
        for (const ScriptData& value : result.returned) values.push_back(value.ToText());
        return values;
    }

private:
    Host fHost;
    bool fStarted = false;
};

double Milliseconds(std::chrono::steady_clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

void BM_ScriptedBuild(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder folder("scriptedbuild-" + std::to_string(records));
    const fs::path data = folder.Path() / "addresses.csv";
    if (!WriteAddresses(data, records)) return FailBench(state, "the address file could not be written");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const std::string built = (folder.Path() / "vsmerge.indd").string();
    const auto vsmerge = [&] {
        return RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build", "--quiet",
                              Example("documents/greeting.indd"), Example("ddf/mailing.ddf"), "Mailing", data.string(),
                              "all", built},
                             environment);
    };
    if (!vsmerge().ok) return FailBench(state, "vsmerge build failed");  // the data file's index made once

    ScriptedHost host(folder.Path());
    if (!host.Started()) return FailBench(state, "the host did not start");
    // The script answers the build's milliseconds, from its start to the run's end, and the passes it took.
    const std::string script =
        "var letter = app.open(File('" + Example("documents/greeting.indd") + "'));\n"
        "app.importDDF('" + Example("ddf/mailing.ddf") + "');\n"
        "app.assignDocumentDDF('Mailing', false, letter);\n"
        "app.setDataFile('" + data.string() + "');\n"
        "if (app.initializeMergeSession(letter)[0] != 0) throw new Error('no session');\n"
        "var start = Date.now();\n"
        "if (app.startBuildDocument()[0] != 0) throw new Error('no start');\n"
        "var passes = 0, s = app.getMergeStatistics(false, true);\n"
        "while (s[1] != 0) { passes++; s = app.getMergeStatistics(false, true); }\n"
        "var ms = Date.now() - start;\n"
        "letter.close();\n"
        "[s[0], ms, passes];\n";
    for (auto _ : state) {
        const ChildResult merged = vsmerge();
        const std::vector<std::string> answer = host.Run(script);
        if (!merged.ok) return FailBench(state, "vsmerge build failed");
        if (answer.size() != 3 || answer[0] != "0") return FailBench(state, "the scripted build: " + answer[0]);
        const double scriptedMs = std::atof(answer[1].c_str());
        state.SetIterationTime(scriptedMs / 1000);
        state.counters["scripted_ms"] = scriptedMs;
        state.counters["vsmerge_ms"] = merged.seconds * 1000;
        state.counters["idle_passes"] = std::atof(answer[2].c_str());
        state.counters["overhead_us_per_record"] =
            (scriptedMs - merged.seconds * 1000) * 1000 / static_cast<double>(records);
    }
}
BENCHMARK(BM_ScriptedBuild)->Arg(BenchSize(1000, 20))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_IdlePass(benchmark::State& state)
{
    BenchScratchFolder folder("idlepass");
    ScriptedHost host(folder.Path());
    if (!host.Started()) return FailBench(state, "the host did not start");
    const int64_t calls = BenchSize(20000, 500);
    const std::string loop = "var n = 0; for (var i = 0; i < " + std::to_string(calls) +
                             "; i++) { n += app.getMergeStatistics(false, true)[1]; } n;";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> answer = host.Run(loop);
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        if (answer.size() != 1 || answer[0] != "0") return FailBench(state, "the idle passes answered " + answer[0]);
        state.SetIterationTime(ms / 1000);
        state.counters["idle_pass_us"] = ms * 1000 / static_cast<double>(calls);
    }
}
BENCHMARK(BM_IdlePass)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

constexpr const char* kSought = "n042";

void BM_ScriptedSearch(benchmark::State& state)
{
    const int64_t records = BenchSize(1'000'000, 10'000);
    BenchScratchFolder folder("scriptedsearch");
    const fs::path data = folder.Path() / "records.csv", ddf = folder.Path() / "records.ddf";
    {
        std::ofstream out(data, std::ios::binary);
        out << "Id,Name,Value\r\n";
        char name[8];
        for (int64_t r = 1; r <= records; ++r) {
            std::snprintf(name, sizeof name, "n%03d", static_cast<int>(r % 1000));
            out << "id" << r << ',' << name << ',' << r * 7 << "\r\n";
        }
        std::ofstream(ddf) << "\"Records\" recordDefinition;\n\n\tTALVERNJNT signature;\n"
                              "\t1:\"Id\", 2:\"Name\", 3:\"Value\" fieldName;\n\t\"Id\" keyField;\n\t1 fileType;\n"
                              "\t44 fieldDelimiter;\n\t13 10 recordDelimiter;\n\n"
                              "\t\"Id\" extractionRecord;\n\t\t\"Id\" field;\n\n"
                              "\t\"Name\" extractionRecord;\n\t\t\"Name\" field;\n";
    }
    ScriptedHost host(folder.Path());
    if (!host.Started()) return FailBench(state, "the host did not start");
    const std::vector<std::string> setUp =
        host.Run("app.importDDF('" + ddf.string() + "'); app.assignDocumentDDF('Records');"
                 "var n = app.setDataFile('" + data.string() + "')[1];"
                 "[n, app.searchRecords('Name', 'none', 'Id')[0]];");
    if (setUp.size() != 2 || setUp[1] != "0") return FailBench(state, "the search could not be set up");
    const std::string search = "var hits = app.searchRecords('Name', '" + std::string(kSought) + "', 'Id');"
                               "if (hits[0] != 0) throw new Error('search ' + hits[0]); hits[1];";
    const fs::path awkOut = folder.Path() / "awk.txt";
    const std::string program = std::string("$2 == \"") + kSought + "\" { print $1 > \"" + awkOut.string() + "\" }";
    double best = 1e300, awkBest = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> hits = host.Run(search);
        const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        const ChildResult awk = RunBenchChild({"awk", "-F,", program, data.string()});
        if (hits.size() != 1 || hits[0].rfind("error", 0) == 0) return FailBench(state, "the search failed");
        if (!awk.ok) return FailBench(state, "awk failed");
        int64_t awkHits = 0;
        std::ifstream in(awkOut);
        for (std::string line; std::getline(in, line);) ++awkHits;
        if (std::atoll(hits[0].c_str()) != awkHits) return FailBench(state, "the hits differ from awk's");
        best = std::min(best, ms);
        awkBest = std::min(awkBest, awk.seconds * 1000);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["records_per_s"] = static_cast<double>(records) / (best / 1000);
    state.counters["ours_ms"] = best;
    state.counters["awk_ms"] = awkBest;
    state.counters["ours_vs_awk"] = awkBest / best;
}
BENCHMARK(BM_ScriptedSearch)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
