// The merge run at size, as a person runs it: `vsmerge build` merges N records of a generated address file into
// the example one-page letter (a page set per record) and saves the built document; the same build also exported
// to PDF (--pdf); and, as the reference, `veldspinner export` of the already-built document of the same pages to
// PDF, so the merge's cost over the export alone shows. Each runs as a child process, so its peak resident memory
// (ru_maxrss) is its own; the saved document's size stands for the output. Run at 1,000 and at 10,000 records:
// the peak memory should grow with the output only (compare peak_kB_per_page at both sizes).
//
//   build/bin/veldspinner_bench --benchmark_filter=MergeRun
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=MergeRun   (25 and 50 records)
//   VELDSPINNER_BENCH_MERGERUN_RECORDS=2000 build/bin/veldspinner_bench --benchmark_filter=MergeRun   (that size only)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Example(const std::string& name) { return std::string(VELDSPINNER_BENCH_EXAMPLES) + "/" + name; }

// The data of the example definition "Mailing": the field-name line and `records` addresses.
void BM_MergeRunBuildDocument(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder folder("mergerun-" + std::to_string(records));
    const fs::path data = folder.Path() / "addresses.csv";
    if (!WriteAddresses(data, records)) return FailBench(state, "the address file could not be written");
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const std::string built = (folder.Path() / "built.indd").string();
    const std::string builtPdf = (folder.Path() / "built.pdf").string();
    const std::string exported = (folder.Path() / "exported.pdf").string();
    const auto build = [&](bool pdf) {
        std::vector<std::string> arguments = {VELDSPINNER_BENCH_VSMERGE, "build", "--quiet"};
        if (pdf) arguments.insert(arguments.end(), {"--pdf", builtPdf});
        arguments.insert(arguments.end(), {Example("documents/greeting.indd"), Example("ddf/mailing.ddf"), "Mailing",
                                           data.string(), "all", built});
        return RunBenchChild(arguments, environment);
    };
    // The index of the data file is made once, outside the measured runs.
    if (!build(false).ok) return FailBench(state, "vsmerge build failed");
    ChildResult document, withPdf, exportOnly;
    for (auto _ : state) {
        document = build(false);
        withPdf = build(true);
        exportOnly = RunBenchChild({VELDSPINNER_BENCH_PROGRAM, "--plugins", VELDSPINNER_PLUGIN_DIR, "export", built, exported},
                                   environment);
        if (!document.ok || !withPdf.ok) return FailBench(state, "vsmerge build failed");
        if (!exportOnly.ok) return FailBench(state, "veldspinner export of the built document failed");
        state.SetIterationTime(document.seconds);
    }
    std::error_code error;
    const double outputKilobytes = static_cast<double>(fs::file_size(built, error)) / 1024.0;
    const double pdfKilobytes = static_cast<double>(fs::file_size(builtPdf, error)) / 1024.0;
    if (error || fs::file_size(exported, error) == 0) return FailBench(state, "the built document or its PDF is missing");
    const double n = static_cast<double>(records);
    state.counters["build_records_per_s"] = n / document.seconds;
    state.counters["build_pdf_records_per_s"] = n / withPdf.seconds;
    state.counters["export_pages_per_s"] = n / exportOnly.seconds;
    // Above 1: the merge with its PDF costs that much more than exporting the same pages alone.
    state.counters["build_pdf_vs_export"] = withPdf.seconds / exportOnly.seconds;
    state.counters["build_peak_kB"] = static_cast<double>(document.peakKilobytes);
    state.counters["build_pdf_peak_kB"] = static_cast<double>(withPdf.peakKilobytes);
    state.counters["export_peak_kB"] = static_cast<double>(exportOnly.peakKilobytes);
    state.counters["output_kB"] = outputKilobytes;
    state.counters["pdf_kB"] = pdfKilobytes;
    state.counters["peak_kB_per_page"] = static_cast<double>(document.peakKilobytes) / n;
}
// The sizes measured: 1,000 and 10,000 records (25 and 50 in quick mode), or the one size that
// VELDSPINNER_BENCH_MERGERUN_RECORDS names, so that the growth between them can be looked at more closely.
void MergeRunSizes(benchmark::internal::Benchmark* registered)
{
    const char* asked = std::getenv("VELDSPINNER_BENCH_MERGERUN_RECORDS");
    const long records = asked ? std::strtol(asked, nullptr, 10) : 0;
    if (records > 0) {
        registered->Arg(records);
        return;
    }
    registered->Arg(BenchQuick() ? 25 : 1000)->Arg(BenchQuick() ? 50 : 10000);
}
BENCHMARK(BM_MergeRunBuildDocument)
    ->Apply(MergeRunSizes)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
