// The output run at size, as a person runs it: `vsmerge output` sends N records of the showcase job (the member
// rows of examples/showcase/members.csv, repeated) through the PDF output driver as job files of 500 page sets,
// against `vsmerge build --pdf` of the same records, which merges them into one built document and exports it.
// Each runs as a child process, so its peak resident memory (ru_maxrss) is its own. Run at 1,000 and at 10,000
// records: the output run merges and exports page set by page set, so its peak memory should stay flat as the
// records grow (compare output_peak_kB at both sizes). Each size prints a line with both rates in records per
// second, their ratio and whether the output run is within 1.5 times the time of the build (the goal; the
// benchmark reports it and never fails on it); the processor times are counters too, as a busy machine stretches
// wall times. A second benchmark counts jobs per second in split mode 7 (one page set a job).
//
//   build/bin/veldspinner_bench --benchmark_filter=OutputRun
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=OutputRun   (25 and 50 records)
//   VELDSPINNER_BENCH_OUTPUTRUN_RECORDS=2000 build/bin/veldspinner_bench --benchmark_filter=OutputRun   (that size)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "bench/ShowcaseRecords.h"

namespace {

namespace fs = std::filesystem;

// The output run's time against that of `vsmerge build --pdf` of the same records that the run should stay within.
constexpr double kOutputGoalRatio = 1.5;

bool WriteMembers(const fs::path& path, int64_t records)
{
    return WriteShowcaseMembers(VELDSPINNER_BENCH_EXAMPLES, path, records);
}

bool CopyShowcase(const fs::path& folder) { return CopyShowcaseInto(VELDSPINNER_BENCH_EXAMPLES, folder); }

std::vector<std::string> Environment(const fs::path& folder)
{
    return {"XDG_CONFIG_HOME=" + (folder / "roaming").string(), "VELDSPINNER_APP_DIR=" + (folder / "app").string()};
}

ChildResult Output(const fs::path& folder, const fs::path& data, const std::string& split, const fs::path& jobs)
{
    std::error_code error;
    fs::remove_all(jobs, error);
    return RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output", "--quiet",
                          "--split", split, (folder / "showcase/members.indd").string(),
                          (folder / "showcase/members.ddf").string(), "Members", data.string(), "-o", jobs.string()},
                         Environment(folder));
}

size_t CountJobs(const fs::path& jobs)
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(jobs, error)) count += entry.path().extension() == ".pdf" ? 1 : 0;
    return count;
}

void BM_OutputRunAgainstBuild(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder scratch("outputrun-" + std::to_string(records));
    const fs::path folder = scratch.Path();
    const fs::path data = folder / "showcase" / "members-many.csv";
    if (!CopyShowcase(folder) || !WriteMembers(data, records))
        return FailBench(state, "the showcase could not be copied with its records");
    const fs::path jobs = folder / "jobs";
    const std::string built = (folder / "built.indd").string();
    const std::string builtPdf = (folder / "built.pdf").string();
    // The index of the data file is made once, outside the measured runs.
    if (!Output(folder, data, "500", jobs).ok) return FailBench(state, "vsmerge output failed");
    ChildResult output, build;
    for (auto _ : state) {
        output = Output(folder, data, "500", jobs);
        build = RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "build", "--quiet",
                               "--pdf", builtPdf, (folder / "showcase/members.indd").string(),
                               (folder / "showcase/members.ddf").string(), "Members", data.string(), "all", built},
                              Environment(folder));
        if (!output.ok) return FailBench(state, "vsmerge output failed");
        if (!build.ok) return FailBench(state, "vsmerge build --pdf failed");
        state.SetIterationTime(output.seconds);
    }
    const double n = static_cast<double>(records);
    const double ratio = output.seconds / build.seconds;
    state.counters["output_records_per_s"] = n / output.seconds;
    state.counters["build_pdf_records_per_s"] = n / build.seconds;
    // Above 1: the output run costs that much more than building and exporting the same records.
    state.counters["output_vs_build_pdf"] = ratio;
    // The processor time of each, which a busy machine does not stretch as it stretches the wall time.
    state.counters["output_cpu_s"] = output.cpuSeconds;
    state.counters["build_pdf_cpu_s"] = build.cpuSeconds;
    state.counters["output_peak_kB"] = static_cast<double>(output.peakKilobytes);
    state.counters["build_pdf_peak_kB"] = static_cast<double>(build.peakKilobytes);
    state.counters["jobs"] = static_cast<double>(CountJobs(jobs));
    // The goal: an output run within 1.5 times the time of `vsmerge build --pdf`. Printed, never failed on: a
    // benchmark reports, the tests judge.
    const bool within = ratio <= kOutputGoalRatio;
    state.counters["output_within_goal"] = within ? 1 : 0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%lld records: output %.1f records/s, build --pdf %.1f records/s, output/build %.2f: %s 1.5x",
                  static_cast<long long>(records), n / output.seconds, n / build.seconds, ratio,
                  within ? "within" : "NOT within");
    state.SetLabel(line);
    std::fprintf(stderr, "OutputRunAgainstBuild: %s\n", line);
}

void BM_OutputRunOnePageSetAJob(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder scratch("outputrun-mode7-" + std::to_string(records));
    const fs::path folder = scratch.Path();
    const fs::path data = folder / "showcase" / "members-many.csv";
    if (!CopyShowcase(folder) || !WriteMembers(data, records))
        return FailBench(state, "the showcase could not be copied with its records");
    const fs::path jobs = folder / "jobs";
    if (!Output(folder, data, "-3", jobs).ok) return FailBench(state, "vsmerge output failed");
    ChildResult output;
    for (auto _ : state) {
        output = Output(folder, data, "-3", jobs);
        if (!output.ok) return FailBench(state, "vsmerge output failed");
        state.SetIterationTime(output.seconds);
    }
    const size_t count = CountJobs(jobs);
    if (count != static_cast<size_t>(records)) return FailBench(state, "not one job file a record");
    state.counters["jobs_per_s"] = static_cast<double>(count) / output.seconds;
    state.counters["peak_kB"] = static_cast<double>(output.peakKilobytes);
}

// Optimized PostScript with the image cache on and off over 1,000 pages (500 members of two pages; 50 pages in
// quick mode): `vsmerge output --postscript` writes one job file each way, and Ghostscript renders each (72 dpi, to
// no file). Prints the sizes, the render times and the goal: the cached file smaller than the plain one (printed,
// never failed on). This host's PostScript already holds each picture once per file (a form of the document
// setup that every page runs), so the cache has little to take away here.
void BM_PostScriptImageCache(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder scratch("postscript-cache-" + std::to_string(records));
    const fs::path folder = scratch.Path();
    const fs::path data = folder / "showcase" / "members-many.csv";
    if (!CopyShowcase(folder) || !WriteMembers(data, records))
        return FailBench(state, "the showcase could not be copied with its records");
    struct Way {
        const char* name;
        bool cache;
        uintmax_t bytes = 0;
        double outputSeconds = 0;
        double renderSeconds = 0;
    } ways[] = {{"cached", true}, {"plain", false}};
    for (auto _ : state) {
        for (Way& way : ways) {
            const fs::path jobs = folder / way.name;
            std::error_code error;
            fs::remove_all(jobs, error);
            std::vector<std::string> arguments{VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output",
                                               "--quiet", "--postscript", "--split", "0"};
            if (!way.cache) arguments.push_back("--no-image-cache");
            arguments.insert(arguments.end(), {(folder / "showcase/members.indd").string(),
                                               (folder / "showcase/members.ddf").string(), "Members", data.string(),
                                               "-o", jobs.string()});
            const ChildResult output = RunBenchChild(arguments, Environment(folder));
            if (!output.ok) return FailBench(state, "vsmerge output --postscript failed");
            way.outputSeconds = output.seconds;
            fs::path job;
            for (const auto& entry : fs::directory_iterator(jobs, error))
                if (entry.path().extension() == ".ps") job = entry.path();
            if (job.empty()) return FailBench(state, "no PostScript job file was written");
            way.bytes = fs::file_size(job, error);
            const ChildResult render = RunBenchChild({"gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=ppmraw",
                                                      "-r72", "-sOutputFile=/dev/null", job.string()});
            if (!render.ok) return FailBench(state, "Ghostscript could not render the job (is it installed?)");
            way.renderSeconds = render.seconds;
        }
        state.SetIterationTime(ways[0].renderSeconds);
    }
    const double pages = 2.0 * static_cast<double>(records);
    state.counters["cached_MB"] = static_cast<double>(ways[0].bytes) / 1e6;
    state.counters["plain_MB"] = static_cast<double>(ways[1].bytes) / 1e6;
    state.counters["cached_render_pages_per_s"] = pages / ways[0].renderSeconds;
    state.counters["plain_render_pages_per_s"] = pages / ways[1].renderSeconds;
    state.counters["cached_output_s"] = ways[0].outputSeconds;
    state.counters["plain_output_s"] = ways[1].outputSeconds;
    const bool smaller = ways[0].bytes < ways[1].bytes;
    state.counters["cached_smaller"] = smaller ? 1 : 0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%.0f pages: cache on %.2f MB, %.1f s to render; off %.2f MB, %.1f s; goal (cached smaller): %s",
                  pages, static_cast<double>(ways[0].bytes) / 1e6, ways[0].renderSeconds,
                  static_cast<double>(ways[1].bytes) / 1e6, ways[1].renderSeconds, smaller ? "met" : "NOT met");
    state.SetLabel(line);
    std::fprintf(stderr, "PostScriptImageCache: %s\n", line);
}
BENCHMARK(BM_PostScriptImageCache)->Arg(BenchQuick() ? 25 : 500)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// 1,000 and 10,000 records (25 and 50 in quick mode), or the one size VELDSPINNER_BENCH_OUTPUTRUN_RECORDS names.
void OutputRunSizes(benchmark::internal::Benchmark* registered)
{
    const char* asked = std::getenv("VELDSPINNER_BENCH_OUTPUTRUN_RECORDS");
    const long records = asked ? std::strtol(asked, nullptr, 10) : 0;
    if (records > 0) {
        registered->Arg(records);
        return;
    }
    registered->Arg(BenchQuick() ? 25 : 1000)->Arg(BenchQuick() ? 50 : 10000);
}
BENCHMARK(BM_OutputRunAgainstBuild)->Apply(OutputRunSizes)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
// Mode 7 at 200 records (20 in quick mode): a job file per record.
BENCHMARK(BM_OutputRunOnePageSetAJob)
    ->Arg(BenchQuick() ? 20 : 200)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
