// Grouped-picture links at size: a 1,000-record `vsmerge build` of the showcase letter whose portrait frame takes
// a grouped-picture file per member (three files in turn, placed by Plexifig), against the same build with the
// PNG portraits of the showcase. Each build runs in a child process, as a person runs it. px_vs_png above 1 is
// how much slower the grouped pictures make the build. Plexifig keeps each grouped-picture file open for the run
// (read once, not once per record).
//
//   build/bin/veldspinner_bench --benchmark_filter=GroupedPicture
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=GroupedPicture   (20 records)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"

namespace {

namespace fs = std::filesystem;

// The showcase's field-name line and `records` members, their portrait column naming the files in turn.
bool WriteMembers(const fs::path& path, int64_t records, const std::vector<std::string>& portraits)
{
    std::ofstream out(path, std::ios::binary);
    out << "MemberNo,FirstName,LastName,Street,City,Zip,Plan,Since,Portrait,Statement,Note,Card\r\n";
    for (int64_t r = 1; r <= records; ++r)
        out << "VS" << 100000 + r << ",Name" << r << ",Family" << r % 97 << "," << r % 300 << " Quay St,Town" << r % 40
            << "," << 10000 + r << "," << (r % 3 ? "Standard" : "Gold") << "," << 1990 + r % 30 << ","
            << portraits[static_cast<size_t>(r) % portraits.size()] << ",,,MEMBER:VS" << 100000 + r << "\r\n";
    return static_cast<bool>(out);
}

void BM_MergeRunGroupedPictures(benchmark::State& state)
{
    const int64_t records = BenchSize(1000, 20);
    BenchScratchFolder folder("grouped-picture-merge");
    const fs::path showcase = fs::path(VELDSPINNER_BENCH_EXAMPLES) / "showcase";
    const fs::path groupsData = folder.Path() / "groups.csv";
    const fs::path picturesData = folder.Path() / "pictures.csv";
    if (!WriteMembers(groupsData, records,
                      {(showcase / "groups/gull.px").string(), (showcase / "groups/sail.px").string(),
                       (showcase / "groups/anchor.px").string()}) ||
        !WriteMembers(picturesData, records,
                      {(showcase / "pictures/portrait-gull.png").string(), (showcase / "pictures/portrait-anchor.png").string()}))
        return FailBench(state, "the member files could not be written");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const auto build = [&](const char* ddf, const char* definition, const fs::path& data) {
        return RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build", "--quiet",
                              (showcase / "members.indd").string(), (showcase / ddf).string(), definition, data.string(),
                              "all", (folder.Path() / "built.indd").string()},
                             environment);
    };
    // The data files' indexes are made by a first build of each.
    if (!build("members-groups.ddf", "MemberGroups", groupsData).ok || !build("members.ddf", "Members", picturesData).ok)
        return FailBench(state, "vsmerge build failed");
    ChildResult groups, pictures;
    for (auto _ : state) {
        groups = build("members-groups.ddf", "MemberGroups", groupsData);
        pictures = build("members.ddf", "Members", picturesData);
        if (!groups.ok || !pictures.ok) return FailBench(state, "vsmerge build failed");
        state.SetIterationTime(groups.seconds);
    }
    const double n = static_cast<double>(records);
    state.counters["records"] = n;
    state.counters["px_records_per_s"] = n / groups.seconds;
    state.counters["png_records_per_s"] = n / pictures.seconds;
    state.counters["px_vs_png"] = groups.seconds / pictures.seconds;
}
BENCHMARK(BM_MergeRunGroupedPictures)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace
