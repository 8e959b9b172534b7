// The line test over a data file of 100,000 records and 5 variable links (2,000 records in quick mode): the scan
// that measures every value set in Helvetica at 9 points, against the same lookups of every link's value for
// every record without measuring them. The goal: measuring adds at most 2 microseconds a value to the lookups (a
// second for the 500,000 values; shaping a value with its kerning costs several lookups of the memory-mapped
// index, so the ratio of the two is printed but is no goal). The data source is opened and its index built
// before the clock starts; both sides must see the same values.
//
//   build/bin/veldspinner_bench --benchmark_filter=LineTest
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/BenchSupport.h"
#include "common/foundation/MemoryLayer.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/LineTestResults.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/LineTestScan.h"
#include "main/jobs/MergeRun.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLinks = 5;
constexpr double kGoalMicrosecondsPerValue = 2.0;  // the scan's time beyond the lookups', per value

int Records() { return static_cast<int>(BenchSize(100'000, 2'000)); }

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Record n: a key and five texts of varying length and letters (names, streets, towns as a mailing has them).
bool WritePeople(const std::string& path, int records)
{
    static const char* const kWords[] = {"Wilhelmina", "Bo", "Harbour", "Mill", "Ulaanbaatar", "Ivy", "Lane",
                                         "Quay", "Oslo", "Marchmont", "Fairweather", "Li", "Ostrevin", "Kettle"};
    constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool written = true;
    std::string line;
    for (int r = 1; r <= records; ++r) {
        line = "K" + std::to_string(r);
        for (int f = 0; f < kLinks; ++f) {
            const uint32_t hash = static_cast<uint32_t>(r) * 2654435761u + static_cast<uint32_t>(f) * 40503u;
            line += ',';
            line += kWords[hash % kWordCount];
            if (hash & 0x100) line += std::string(" ") + kWords[(hash >> 9) % kWordCount];
            if (hash & 0x200) line += " " + std::to_string(hash % 997);
        }
        line += '\n';
        written = std::fwrite(line.data(), 1, line.size(), out) == line.size() && written;
    }
    return std::fclose(out) == 0 && written;
}

// The definition "People" over the data file with the links L1 to L5 of the fields F2 to F6.
class LineTestSetup {
public:
    explicit LineTestSetup(const std::string& dataPath)
    {
        std::vector<std::string> fields;
        std::vector<std::pair<std::string, std::string>> links;
        for (int f = 1; f <= kLinks + 1; ++f) fields.push_back("F" + std::to_string(f));
        for (int l = 1; l <= kLinks; ++l) links.emplace_back("L" + std::to_string(l), "F" + std::to_string(l + 1));
        fDefinition = StartEngineWithCurrentDefinition("People", RecordDelimiter::kLF, fields, links, dataPath);
        if (!fDefinition) return;
        if (AcquireDataSource({.definition = fDefinition, .noPrompt = true, .session = &fSession}, 0) != 0) return;
        fReady = fSession != nullptr;
    }
    ~LineTestSetup()
    {
        CloseAllDataSources(0);
        ShutDownDataSourceEngine(0);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    }
    bool Ready() const { return fReady; }
    RecordDefinition* Definition() const { return fDefinition; }
    DataSourceSession* Session() const { return fSession; }

private:
    RecordDefinition* fDefinition = nullptr;
    DataSourceSession* fSession = nullptr;
    bool fReady = false;
};

struct Pass {
    bool ok = false;
    double seconds = 0;
    int64_t valueBytes = 0;
};

// Every link's value for every record, fetched and prepared as the scan does, and freed.
Pass LookUpEverything(const LineTestSetup& setup, int records)
{
    Pass pass;
    const auto start = Clock::now();
    for (int32_t k = 0; k < kLinks; ++k) {
        ExtractionRecord* link = nullptr;
        if (GetExtractionRecordAt(setup.Definition(), k, &link, 0) != 0 || !link) return pass;
        for (int32_t r = 0; r < records; ++r) {
            int32_t record = r;
            Ptr value = nullptr;
            int32_t length = 0;
            int16_t code = 0;
            const int16_t status =
                FetchPreparedLinkValue(setup.Definition(), setup.Session(), link, 0, &record, &value, &length, &code);
            if (value) MemDisposePtr(value);
            if (status != 0 || code != 0) return pass;
            pass.valueBytes += length;
        }
    }
    pass.seconds = SecondsSince(start);
    pass.ok = true;
    return pass;
}

// The longest test over the same records, each value's bytes counted through the fetch as well.
Pass ScanLongest(const LineTestSetup& setup, int records)
{
    Pass pass;
    LineTestRun run;
    run.definition = setup.Definition();
    run.session = setup.Session();
    run.firstRecord = 0;
    run.recordCount = records;
    run.longest = true;
    int16_t cancelled = 0;
    run.cancelled = &cancelled;
    int64_t bytes = 0;
    run.fetch = [&bytes](const RecordDefinition* definition, DataSourceSession* session, const ExtractionRecord* link,
                         int16_t utf8, int32_t* record, Ptr* value, int32_t* length, int16_t* code) {
        const int16_t status = FetchPreparedLinkValue(definition, session, link, utf8, record, value, length, code);
        bytes += *length;
        return status;
    };
    const auto start = Clock::now();
    const int16_t status = RunLineTest(CurrentRunContext(), run, 0);
    pass.seconds = SecondsSince(start);
    pass.valueBytes = bytes;
    pass.ok = status == 0 && cancelled == 0 && GetLineTestState().results.size() == kLinks;
    for (const LineTestEntry& entry : GetLineTestState().results) pass.ok = pass.ok && entry.width > 0;
    ClearLineTestResults();
    return pass;
}

void BM_LineTestAgainstLookupsAlone(benchmark::State& state)
{
    const BenchScratchFolder scratch("linetest");
    BenchHost host(scratch.Path(), &LumenfieldPlugIn());
    const int records = Records();
    const std::string dataPath = (scratch.Path() / "people.txt").string();
    if (!WritePeople(dataPath, records)) return FailBench(state, "the data file could not be written");
    LineTestSetup setup(dataPath);
    if (!setup.Ready()) return FailBench(state, "the record definition or its data source could not be set up");
    // The faces are found and loaded once, before the clock: the first measure of a session loads them.
    (void)MeasureTextWidth("W", 1, 0);

    for (auto _ : state) {
        const Pass lookups = LookUpEverything(setup, records);
        const Pass scan = ScanLongest(setup, records);
        const int64_t values = int64_t{records} * kLinks;
        const double ratio = lookups.ok && scan.ok && lookups.seconds > 0 ? scan.seconds / lookups.seconds : 0;
        const double added = (scan.seconds - lookups.seconds) * 1e6 / static_cast<double>(values);
        std::printf("\nLine test over %d records x %d links (%lld values)\n", records, kLinks,
                    static_cast<long long>(values));
        std::printf("  lookups without measuring: %.3f s (%.0f values/s)\n", lookups.seconds,
                    lookups.seconds > 0 ? static_cast<double>(values) / lookups.seconds : 0.0);
        std::printf("  longest line test (lookups and widths): %.3f s (%.0f values/s)\n", scan.seconds,
                    scan.seconds > 0 ? static_cast<double>(values) / scan.seconds : 0.0);
        std::printf("  the line test takes %.2f times the lookups alone\n", ratio);
        std::printf("  goal: measuring adds at most %.1f us a value; %.2f us: %s\n\n", kGoalMicrosecondsPerValue,
                    added, lookups.ok && scan.ok && added <= kGoalMicrosecondsPerValue ? "met" : "NOT met");
        std::fflush(stdout);
        if (!lookups.ok) FailBench(state, "a lookup failed or found no value");
        else if (!scan.ok) FailBench(state, "the line test failed or measured no link");
        else if (scan.valueBytes != lookups.valueBytes) FailBench(state, "the line test saw other values than the lookups");
        state.counters["lookup_values_per_s"] = lookups.seconds > 0 ? static_cast<double>(values) / lookups.seconds : 0;
        state.counters["line_test_values_per_s"] = scan.seconds > 0 ? static_cast<double>(values) / scan.seconds : 0;
        state.counters["ratio"] = ratio;
        state.counters["measure_us_per_value"] = added;
    }
}
BENCHMARK(BM_LineTestAgainstLookupsAlone)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
