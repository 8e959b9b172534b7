// The memory a long story takes: a document whose story holds many text runs (see longstory/LongStoryDocument.h)
// is dumped and exported to PDF by the veldspinner program, each as a child process, and the peak resident set
// of each is set against the same program on the template the document was made from. What the story adds,
// divided by its runs, is the cost of a run (dump_bytes_per_run, export_bytes_per_run); file_bytes_per_run is
// what a run takes in the file, and dump_peak_over_file and export_peak_over_file compare the peaks with the
// file's size.
//
//   build/bin/veldspinner_bench --benchmark_filter=LongStory                 (500,000 runs)
//   VELDSPINNER_BENCH_STORY_RUNS=5000000 build/bin/veldspinner_bench --benchmark_filter=LongStory
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=LongStory   (20,000 runs)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "bench/longstory/LongStoryDocument.h"

namespace {

namespace fs = std::filesystem;

int64_t StoryRuns()
{
    if (const char* asked = std::getenv("VELDSPINNER_BENCH_STORY_RUNS"); asked && std::atoll(asked) > 0)
        return std::atoll(asked);
    return BenchSize(500000, 20000);
}

void BM_LongStoryMemory(benchmark::State& state)
{
    const int64_t runs = StoryRuns();
    BenchScratchFolder folder("longstory");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const std::string templatePath = std::string(VELDSPINNER_BENCH_EXAMPLES) + "/documents/postcard.indd";
    const std::string document = (folder.Path() / "long-story.indd").string();
    const std::string pdf = (folder.Path() / "long-story.pdf").string();
    const std::string templatePdf = (folder.Path() / "template.pdf").string();
    std::string problem;
    if (!LongStory::Write(templatePath, document, runs, problem)) return FailBench(state, problem);
    const auto program = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {VELDSPINNER_BENCH_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR});
        // The template links its pictures by paths from the repository's folder.
        return RunBenchChild(arguments, environment, std::string(VELDSPINNER_BENCH_EXAMPLES) + "/..");
    };
    ChildResult dump, exported, templateDump, templateExport;
    for (auto _ : state) {
        templateDump = program({"dump", templatePath});
        templateExport = program({"export", templatePath, templatePdf});
        dump = program({"dump", document});
        exported = program({"export", document, pdf});
        if (!templateDump.ok || !templateExport.ok) return FailBench(state, "veldspinner could not dump or export the template");
        if (!dump.ok) return FailBench(state, "veldspinner dump of the long story failed");
        if (!exported.ok) return FailBench(state, "veldspinner export of the long story failed");
        state.SetIterationTime(dump.seconds + exported.seconds);
    }
    std::error_code error;
    const double fileBytes = static_cast<double>(fs::file_size(document, error));
    if (error || fs::file_size(pdf, error) == 0) return FailBench(state, "the long story's PDF is missing");
    const double n = static_cast<double>(runs);
    const auto perRun = [n](const ChildResult& measured, const ChildResult& base) {
        return static_cast<double>(measured.peakKilobytes - base.peakKilobytes) * 1024.0 / n;
    };
    state.counters["runs"] = n;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["file_bytes_per_run"] = fileBytes / n;
    state.counters["dump_peak_MB"] = static_cast<double>(dump.peakKilobytes) / 1024.0;
    state.counters["export_peak_MB"] = static_cast<double>(exported.peakKilobytes) / 1024.0;
    state.counters["dump_bytes_per_run"] = perRun(dump, templateDump);
    state.counters["export_bytes_per_run"] = perRun(exported, templateExport);
    state.counters["dump_peak_over_file"] = static_cast<double>(dump.peakKilobytes) * 1024.0 / fileBytes;
    state.counters["export_peak_over_file"] = static_cast<double>(exported.peakKilobytes) * 1024.0 / fileBytes;
    state.counters["dump_s"] = dump.seconds;
    state.counters["export_s"] = exported.seconds;
}
BENCHMARK(BM_LongStoryMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
