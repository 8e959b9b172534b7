// The PPML writer at size:
//   - Base64 of a 64 MiB object file (internal data) into a job file, against coreutils' base64 -w 64 writing
//     the same file; the goal is at most 1.5 times base64's time (vs_base64); base64 missing: only our time.
//   - The object table's lookups: one lookup per item over tables of 1,000 and 100,000 distinct pictures. The
//     table is indexed by source file, so a lookup should not grow with the table: the goal is that the time per
//     lookup at 100,000 pictures is at most 3 times that at 1,000 (growth, printed by the larger case).
//   - A PPML output run of 1,000 records of the showcase job (`vsmerge output --ppml`, its pages exported item
//     by item into EPS objects) against the PDF output run of the same merge (`vsmerge output`), each a child
//     process, jobs of 500 page sets; the goal is the PPML run within 1.5 times the PDF run's time (printed with
//     the ratio, never failed on).
//
//   build/bin/ppml_bench
//   VELDSPINNER_BENCH_QUICK=1 build/bin/ppml_bench   (a 4 MiB object, tables of 1,000 and 10,000, 25 records:
//                                                      as CI runs it)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/ShowcaseRecords.h"
#include "driver/PPMLByteSink.h"
#include "driver/PPMLTables.h"
#include "driver/PPMLWriter.h"

namespace {

namespace fs = std::filesystem;

bool Quick()
{
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick && std::strcmp(quick, "0") != 0;
}

fs::path Scratch()
{
    const fs::path folder = fs::temp_directory_path() / "veldspinner-bench" / "ppml";
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    return folder;
}

// The PPML run's time against the PDF run's that it should stay within.
constexpr double kPPMLGoalRatio = 1.5;

ChildResult OutputRun(const fs::path& folder, const fs::path& data, bool ppml, const fs::path& jobs)
{
    std::error_code error;
    fs::remove_all(jobs, error);
    std::vector<std::string> arguments{
        VELDSPINNER_BENCH_VSMERGE, "--plugins", VELDSPINNER_PLUGIN_DIR, "output", "--quiet", "--split", "500"};
    if (ppml) arguments.push_back("--ppml");
    arguments.insert(arguments.end(),
                     {(folder / "showcase/members.indd").string(), (folder / "showcase/members.ddf").string(),
                      "Members", data.string(), "-o", jobs.string()});
    return RunBenchChild(arguments, {"XDG_CONFIG_HOME=" + (folder / "roaming").string(),
                                     "VELDSPINNER_APP_DIR=" + (folder / "app").string()});
}

size_t FilesWithExtension(const fs::path& folder, const std::string& extension)
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        count += entry.path().extension() == extension ? 1 : 0;
    return count;
}

// Registered first: a child's peak memory counts the memory this process had taken when it started the child (the
// spawn shares it until the child's program is loaded), and the object table of 100,000 pictures takes some 110 MB.
void PPMLRunAgainstPDFRun(benchmark::State& state)
{
    const int64_t records = state.range(0);
    const fs::path folder = Scratch();
    const fs::path data = folder / "showcase" / "members-many.csv";
    if (!CopyShowcaseInto(VELDSPINNER_BENCH_EXAMPLES, folder) ||
        !WriteShowcaseMembers(VELDSPINNER_BENCH_EXAMPLES, data, records))
        return state.SkipWithError("the showcase could not be copied with its records");
    const fs::path ppmlJobs = folder / "ppml", pdfJobs = folder / "pdf";
    // The data file's index is made once, outside the measured runs.
    if (!OutputRun(folder, data, false, pdfJobs).ok) return state.SkipWithError("vsmerge output failed");
    ChildResult ppml, pdf;
    for (auto _ : state) {
        ppml = OutputRun(folder, data, true, ppmlJobs);
        pdf = OutputRun(folder, data, false, pdfJobs);
        if (!ppml.ok) return state.SkipWithError("vsmerge output --ppml failed");
        if (!pdf.ok) return state.SkipWithError("vsmerge output failed");
        state.SetIterationTime(ppml.seconds);
    }
    const size_t expectedJobs = static_cast<size_t>((records + 499) / 500);
    if (FilesWithExtension(ppmlJobs, ".ppml") != expectedJobs || FilesWithExtension(pdfJobs, ".pdf") != expectedJobs)
        return state.SkipWithError("the runs did not write one job file for each 500 records");
    const double n = static_cast<double>(records);
    const double ratio = ppml.seconds / pdf.seconds;
    state.counters["ppml_records_per_s"] = n / ppml.seconds;
    state.counters["pdf_records_per_s"] = n / pdf.seconds;
    state.counters["ppml_vs_pdf"] = ratio;  // the goal: at most 1.5
    state.counters["ppml_cpu_s"] = ppml.cpuSeconds;
    state.counters["pdf_cpu_s"] = pdf.cpuSeconds;
    state.counters["ppml_peak_kB"] = static_cast<double>(ppml.peakKilobytes);
    state.counters["pdf_peak_kB"] = static_cast<double>(pdf.peakKilobytes);
    state.counters["ppml_objects"] = static_cast<double>(FilesWithExtension(ppmlJobs, ".eps"));
    char line[256];
    std::snprintf(line, sizeof line, "%lld records: PPML %.1f records/s, PDF %.1f records/s, PPML/PDF %.2f: %s %.1fx",
                  static_cast<long long>(records), n / ppml.seconds, n / pdf.seconds, ratio,
                  ratio <= kPPMLGoalRatio ? "within" : "NOT within", kPPMLGoalRatio);
    state.SetLabel(line);
    std::fprintf(stderr, "PPMLRunAgainstPDFRun: %s\n", line);
}
BENCHMARK(PPMLRunAgainstPDFRun)->Arg(Quick() ? 25 : 1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void Base64OfALargeObject(benchmark::State& state)
{
    const fs::path folder = Scratch();
    const size_t size = Quick() ? size_t{4} << 20 : size_t{64} << 20;
    const fs::path object = folder / "object.eps";
    {
        std::ofstream out(object, std::ios::binary);
        std::string block(1 << 16, '\0');
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131) ^ (i >> 7));
        for (size_t written = 0; written < size; written += block.size()) out.write(block.data(), block.size());
    }
    const fs::path job = folder / "job.ppml";
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int descriptor = ::open(job.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int16_t status = 0;
        {
            DescriptorByteSink sink(descriptor);
            status = CopyFileDataToOutput(sink, object, true, -1);
            if (status == 0) status = sink.Flush();
        }
        ::close(descriptor);
        ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 0) state.SkipWithError("the copy failed");
        state.SetIterationTime(ours);
    }
    state.counters["ours_s"] = ours;
    state.counters["MiB_per_s"] = static_cast<double>(size) / (1 << 20) / ours;
    const ChildResult base64 =
        RunBenchChild({"sh", "-c", "base64 -w 64 \"$0\" > \"$1\"", object.string(), (folder / "base64.txt").string()});
    if (base64.ok && base64.seconds > 0) {
        state.counters["base64_s"] = base64.seconds;
        state.counters["vs_base64"] = ours / base64.seconds;  // the goal: at most 1.5
    }
}
BENCHMARK(Base64OfALargeObject)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double gSmallTableLookup = 0;

// Seconds per lookup over a table of that many distinct pictures (the table's making not counted).
double ObjectTableLookups(benchmark::State& state)
{
    const int32_t pictures = static_cast<int32_t>(state.range(0));
    PPMLObjectTable table;
    for (int32_t i = 0; i < pictures; ++i) {
        PPMLObjectEntry entry;
        entry.sourcePath = "/pictures/record" + std::to_string(i) + ".tif";
        entry.spreadBounds = {100, 100, 300, 200};
        table.Add(entry);
    }
    std::vector<PPMLItemIdentity> items(1024);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].spreadBounds = {100, 100, 300, 200};
        items[i].sourcePath = "/pictures/record" + std::to_string((i * 7919) % static_cast<size_t>(pictures)) + ".tif";
    }
    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.FindMatching(items[next], false, 1));
        next = (next + 1) % items.size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetItemsProcessed(state.iterations());
    return state.iterations() > 0 ? seconds / static_cast<double>(state.iterations()) : 0;
}

void ObjectTableSmall(benchmark::State& state) { gSmallTableLookup = ObjectTableLookups(state); }

void ObjectTableLarge(benchmark::State& state)
{
    const double perLookup = ObjectTableLookups(state);
    if (gSmallTableLookup > 0) state.counters["growth"] = perLookup / gSmallTableLookup;  // the goal: at most 3
}

BENCHMARK(ObjectTableSmall)->Arg(1000);
BENCHMARK(ObjectTableLarge)->Arg(Quick() ? 10000 : 100000);


}  // namespace

BENCHMARK_MAIN();
