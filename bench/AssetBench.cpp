// The asset work of a preflight against the plain tools that do its core: resolving 10,000 distinct picture names
// over a 10,000-file tree (the run walks each folder tree once, then looks names up in its index) against one
// `find` over the same tree; and packaging 2,000 found assets with their log against `cp` of the same files.
// Each prints its goal and whether it was met.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchChild.h"
#include "BenchSupport.h"
#include "main/document/AssetLists.h"
#include "main/document/PictureResolution.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/reports/AssetPackaging.h"

namespace {

namespace fs = std::filesystem;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A tree of files in folders of 100: root/dNN/fNNNNN.png.
void MakeTree(const fs::path& root, int64_t files, size_t bytes)
{
    const std::string body(bytes, 'x');
    for (int64_t i = 0; i < files; ++i) {
        const fs::path folder = root / ("d" + std::to_string(i / 100));
        if (i % 100 == 0) fs::create_directories(folder);
        std::ofstream(folder / ("f" + std::to_string(i) + ".png"), std::ios::binary) << body;
    }
}

// Goal: resolving every name of the tree takes at most this many times one find over it (a walk of the tree
// per name would take about as many times as there are names).
constexpr double kResolveGoal = 10.0;

void BM_ResolveNamesAgainstFind(benchmark::State& state)
{
    BenchScratchFolder scratch("asset-resolve");
    BenchHost host(scratch.Path() / "roaming", &LumenfieldPlugIn());
    const int64_t count = BenchSize(10000, 500);
    const fs::path root = scratch.Path() / "pictures";
    MakeTree(root, count, 16);
    LinkedFileSearch search;
    search.definitionFolder = root;
    search.definitionSubfolders = true;
    search.searchDocumentFolder = search.searchDataFileFolder = false;
    double oursMs = 1e30, findMs = 1e30;
    for (auto _ : state) {
        ClearAssetFileList();
        auto start = std::chrono::steady_clock::now();
        int64_t found = 0;
        for (int64_t i = 0; i < count; ++i) {
            PictureReference request;
            request.reference = "f" + std::to_string(i) + ".png";
            request.search = &search;
            request.record = 1;
            PictureAnswer answer;
            ResolvePictureFilePath(request, answer, 0);
            found += answer.found;
        }
        oursMs = std::min(oursMs, Milliseconds(start));
        if (found != count) return FailBench(state, "not every name was found");
        start = std::chrono::steady_clock::now();
        const ChildResult find = RunBenchChild({"sh", "-c", "find '" + root.string() + "' -type f > /dev/null"});
        if (!find.ok) return FailBench(state, "find");
        findMs = std::min(findMs, Milliseconds(start));
    }
    ClearAssetFileList();
    const double ratio = oursMs / findMs;
    state.counters["names"] = static_cast<double>(count);
    state.counters["ours_ms"] = oursMs;
    state.counters["find_ms"] = findMs;
    state.counters["ratio"] = ratio;
    std::printf("  resolve goal: %lld names within %.1f times one find: %s (%.2f)\n", static_cast<long long>(count),
                kResolveGoal, ratio <= kResolveGoal ? "met" : "not met", ratio);
}
BENCHMARK(BM_ResolveNamesAgainstFind)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: packaging (copies and log) takes at most this many times cp of the same files.
constexpr double kPackageGoal = 2.0;

void BM_PackageAgainstCp(benchmark::State& state)
{
    BenchScratchFolder scratch("asset-package");
    BenchHost host(scratch.Path() / "roaming", &LumenfieldPlugIn());
    const int64_t count = BenchSize(2000, 100);
    const fs::path root = scratch.Path() / "assets";
    MakeTree(root, count, 64 * 1024);
    double oursMs = 1e30, cpMs = 1e30;
    for (auto _ : state) {
        ClearAssetFileList();
        for (int64_t i = 0; i < count; ++i) {
            const fs::path file = root / ("d" + std::to_string(i / 100)) / ("f" + std::to_string(i) + ".png");
            AddAssetFile(file.filename().string(), file.string(), 1, 0, 0, nullptr, nullptr, nullptr);
        }
        fs::remove_all(scratch.Path() / "package");
        fs::remove_all(scratch.Path() / "copied");
        fs::create_directories(scratch.Path() / "copied");
        const std::string log = (scratch.Path() / "package" / "Assets.xml").string();
        auto start = std::chrono::steady_clock::now();
        if (CopyAssetsAndWriteLog(log.c_str(), 1, 0, 0) != 0) return FailBench(state, "CopyAssetsAndWriteLog");
        oursMs = std::min(oursMs, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        const ChildResult cp =
            RunBenchChild({"sh", "-c", "cp '" + root.string() + "'/d*/*.png '" + (scratch.Path() / "copied").string() + "'"});
        if (!cp.ok) return FailBench(state, "cp");
        cpMs = std::min(cpMs, Milliseconds(start));
    }
    size_t copies = 0;
    for (const auto& entry : fs::directory_iterator(scratch.Path() / "package")) copies += entry.is_regular_file();
    if (copies != static_cast<size_t>(count) + 1) return FailBench(state, "the package misses files");
    ClearAssetFileList();
    const double ratio = oursMs / cpMs;
    state.counters["files"] = static_cast<double>(count);
    state.counters["ours_ms"] = oursMs;
    state.counters["cp_ms"] = cpMs;
    state.counters["ratio"] = ratio;
    std::printf("  package goal: %lld files within %.1f times cp: %s (%.2f)\n", static_cast<long long>(count),
                kPackageGoal, ratio <= kPackageGoal ? "met" : "not met", ratio);
}
BENCHMARK(BM_PackageAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
