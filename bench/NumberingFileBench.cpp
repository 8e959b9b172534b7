// The numbering utility's file of a million numbers against seq writing the same lines to a file.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "BenchChild.h"
#include "BenchSupport.h"
#include "main/document/NumberingFile.h"

namespace {

namespace fs = std::filesystem;

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_NumberingFileAgainstSeq(benchmark::State& state)
{
    // The scratch folder is declared first, so it outlives the writing and reading of both output
    // files.
    BenchScratchFolder scratch("numbering");
    const int64_t count = BenchSize(1000000, 10000);
    NumberingFileSettings settings;
    settings.first = 1;
    settings.last = count;
    settings.prefix = "A";
    settings.suffix = "B";
    settings.width = 7;
    // These settings mirror the seq format A%07.0fB below, which writes 42 as A0000042B. The last
    // number of a full run, 1000000, fills all seven digits and needs no padding.
    settings.padding = '0';
    const std::string ours = (scratch.Path() / "ours.txt").string();
    const std::string theirs = (scratch.Path() / "theirs.txt").string();
    // Starting far above a real time makes the first round's time win the minimum. Each side keeps
    // its own best, so the ratio may pair two different rounds.
    double oursMs = 1e30, seqMs = 1e30;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (WriteNumberingFile(ours, settings, "Number", nullptr) != 0) return FailBench(state, "WriteNumberingFile");
        oursMs = std::min(oursMs, Milliseconds(start));
        start = std::chrono::steady_clock::now();
        // The redirection needs a shell, and the quotes keep a path with spaces whole. The
        // measured time therefore includes starting sh and seq.
        const ChildResult seq =
            RunBenchChild({"sh", "-c", "seq -f A%07.0fB 1 " + std::to_string(count) + " > '" + theirs + "'"});
        if (!seq.ok) return FailBench(state, "seq");
        seqMs = std::min(seqMs, Milliseconds(start));
    }
    if (fs::file_size(ours) == 0 || fs::file_size(theirs) == 0) return FailBench(state, "empty output");
    state.counters["numbers"] = static_cast<double>(count);
    state.counters["ours_ms"] = oursMs;
    state.counters["seq_ms"] = seqMs;
    state.counters["ratio"] = oursMs / seqMs;
}
BENCHMARK(BM_NumberingFileAgainstSeq)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
