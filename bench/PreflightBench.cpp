// The asset recording of a preflight: 100,000 records (5,000 in quick mode), each naming a distinct picture, go
// through what the preflight does per placed picture (the reference resolved through the run's asset file list
// and its use added to the usage lists) against a plain hash-set insert of the same names. The lists are indexed,
// so the cost per record stays flat however many assets the run has met; prints its goal and whether it was met.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "BenchSupport.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/AssetLists.h"
#include "main/document/PictureResolution.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

namespace fs = std::filesystem;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Goal: recording the records' assets takes at most this many times the hash-set insert of their names (a list
// searched along for each record would grow with the square of the records).
constexpr double kPreflightGoal = 20.0;

void BM_PreflightRecordingAgainstHashSet(benchmark::State& state)
{
    BenchScratchFolder scratch("preflight-recording");
    BenchHost host(scratch.Path() / "roaming", &LumenfieldPlugIn());
    const int64_t count = BenchSize(100000, 5000);
    const fs::path pictures = scratch.Path() / "pictures";
    fs::create_directories(pictures);
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) names.push_back("portrait-" + std::to_string(i) + ".png");
    LinkedFileSearch search;
    search.definitionFolder = pictures;
    search.searchDocumentFolder = search.searchDataFileFolder = false;
    ExtractionRecord link{};
    std::memcpy(link.name, "\x08Portrait", 9);
    link.type = VariableLinkType::kPicture;
    double oursMs = 1e30, setMs = 1e30;
    for (auto _ : state) {
        ClearAssetFileList();
        int16_t outOfMemory = 0;
        if (StartAssetCollection(outOfMemory, 0) != 0) return FailBench(state, "StartAssetCollection");
        auto start = std::chrono::steady_clock::now();
        int64_t recorded = 0;
        for (const std::string& name : names) {
            PictureReference request;
            request.reference = name;
            request.search = &search;
            request.record = 1;
            request.download = 0;
            PictureAnswer answer;
            ResolvePictureFilePath(request, answer, 0);
            int16_t collecting = 0;
            if (AddCollectedAsset(&link, 1, name.data(), static_cast<int32_t>(name.size()), 1, answer.index, &collecting,
                                  0) != 0)
                return FailBench(state, "AddCollectedAsset");
            recorded += collecting;
        }
        oursMs = std::min(oursMs, Milliseconds(start));
        if (recorded != count || GetAssetFileCount() != count) return FailBench(state, "not every asset was recorded");
        (void)EndAssetCollection(0);
        start = std::chrono::steady_clock::now();
        std::unordered_set<std::string> set;
        for (const std::string& name : names) set.insert(name);
        setMs = std::min(setMs, Milliseconds(start));
        if (set.size() != names.size()) return FailBench(state, "hash set");
    }
    ClearAssetFileList();
    const double ratio = oursMs / std::max(setMs, 1e-3);
    state.counters["records"] = static_cast<double>(count);
    state.counters["ours_ms"] = oursMs;
    state.counters["set_ms"] = setMs;
    state.counters["ratio"] = ratio;
    std::printf("  preflight goal: %lld records' assets within %.0f times a hash-set insert of the names: %s (%.1f)\n",
                static_cast<long long>(count), kPreflightGoal, ratio <= kPreflightGoal ? "met" : "not met", ratio);
}
BENCHMARK(BM_PreflightRecordingAgainstHashSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
