// The archive work of the script methods ZipF and UnZF against Info-ZIP's zip -r and unzip on the same folder: a
// job folder of 400 files of 40 KB of text in 20 sub-folders (16 MB; 40 files in quick mode). zip_ms and
// unzip_ms are ours, info_zip_ms and info_unzip_ms the tools' (best of the runs, each tool a child process,
// which includes its start); zip_ratio and unzip_ratio are ours over theirs. Without the tools only our times are
// given.
//
//   build/bin/veldspinner_bench --benchmark_filter=Archive
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "scripting/FileFolderMethods.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Runs the tool in the folder with its output thrown away; false when it could not run or failed.
bool RunTool(const std::vector<std::string>& arguments, const fs::path& folder)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    bool ok = false;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return ok;
}

bool HaveInfoZip() { return std::system("zip -v > /dev/null 2>&1 && unzip -v > /dev/null 2>&1") == 0; }

void MakeJob(const fs::path& job, int files)
{
    std::string text;
    for (int line = 0; text.size() < 40 * 1024; ++line) text += "record " + std::to_string(line) + " of the merged job, its fields and its totals\n";
    for (int i = 0; i < files; ++i) {
        const fs::path folder = job / ("part" + std::to_string(i % 20));
        fs::create_directories(folder);
        std::ofstream(folder / ("file" + std::to_string(i) + ".txt"), std::ios::binary) << text;
    }
}

void BM_ArchiveZipAndUnzipAgainstInfoZip(benchmark::State& state)
{
    BenchScratchFolder scratch("archive");
    const fs::path root = scratch.Path();
    MakeJob(root / "Job", static_cast<int>(BenchSize(400, 40)));
    const bool infoZip = HaveInfoZip();
    double zipMs = 1e30, unzipMs = 1e30, infoZipMs = 1e30, infoUnzipMs = 1e30;
    for (auto _ : state) {
        fs::remove_all(root / "ours");
        fs::remove_all(root / "theirs");
        fs::create_directories(root / "ours");
        fs::create_directories(root / "theirs");
        auto start = std::chrono::steady_clock::now();
        if (ZipFolder((root / "Job").string(), (root / "ours.zip").string(), false) != 0) return FailBench(state, "ZipF");
        zipMs = std::min(zipMs, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        if (UnzipArchiveToFolder((root / "ours.zip").string(), (root / "ours").string(), nullptr) != 0)
            return FailBench(state, "UnZF");
        unzipMs = std::min(unzipMs, Milliseconds(start));
        if (!infoZip) continue;
        fs::remove(root / "theirs.zip");
        start = std::chrono::steady_clock::now();
        if (!RunTool({"zip", "-q", "-r", "theirs.zip", "Job"}, root)) return FailBench(state, "zip -r");
        infoZipMs = std::min(infoZipMs, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        if (!RunTool({"unzip", "-q", "-o", "../theirs.zip"}, root / "theirs")) return FailBench(state, "unzip");
        infoUnzipMs = std::min(infoUnzipMs, Milliseconds(start));
    }
    state.counters["zip_ms"] = zipMs;
    state.counters["unzip_ms"] = unzipMs;
    if (infoZip) {
        state.counters["info_zip_ms"] = infoZipMs;
        state.counters["info_unzip_ms"] = infoUnzipMs;
        state.counters["zip_ratio"] = zipMs / infoZipMs;
        state.counters["unzip_ratio"] = unzipMs / infoUnzipMs;
    }
}
BENCHMARK(BM_ArchiveZipAndUnzipAgainstInfoZip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
