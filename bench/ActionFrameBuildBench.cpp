// What one action frame costs a build: `vsmerge build` of the same job, N records of an address file merged into
// the example one-page letter (a page set per record), once as the letter comes and once with its text frame made
// an action frame whose rule ("the frame contains \"Skipton\"", then leave the page out) matches every third
// record. Both letters are opened and saved by this process the same way, so the action frame is all that differs.
// Each build runs as a child process, as a person runs it; the index of the data file is made before the clock.
//
// The goal: the build with the action frame takes at most 1.5 times as long as the build without it. Testing one
// frame's text and flagging its page is a small, fixed piece of work per record, next to merging and composing
// the record's page set, so it should hardly show (the ratio comes out near 1). Work that grows with the document
// at each step instead (composing or walking every story built so far once per record) makes the cost per record
// grow with the record's position, so at 1,000 records it adds on average 500 pages' worth of work to every
// record: far over half a build's time, and the ratio goes well past 1.5. The goal is met when ratio <= goal.
//
//   build/bin/veldspinner_bench --benchmark_filter=ActionFrameBuild
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=ActionFrameBuild   (30 records)
//   VELDSPINNER_BENCH_ACTIONFRAME_RECORDS=10000 build/bin/veldspinner_bench --benchmark_filter=ActionFrameBuild
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/output/tests/support/PdfFacts.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/merge/AttrRecords.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

namespace fs = std::filesystem;

constexpr double kRatioGoal = 1.5;  // the build's time with the action frame over its time without, at most
constexpr int32_t kLetterFrame = 16;  // the example letter's text frame (the greeting and the town)

std::string Example(const std::string& name) { return std::string(VELDSPINNER_BENCH_EXAMPLES) + "/" + name; }

// Addresses of the mailing definition; every third record lives in Skipton, the others in towns of other names.
bool WriteTowns(const fs::path& path, int64_t records)
{
    std::ofstream out(path, std::ios::binary);
    out << "FirstName,LastName,Street,City,Zip\r\n";
    for (int64_t r = 1; r <= records; ++r) {
        out << "Name" << r << ",Family" << r % 97 << "," << r % 300 << " Quay St,";
        if (r % 3 == 0)
            out << "Skipton";
        else
            out << "Town" << r % 40;
        out << ",Z" << r << "\r\n";
    }
    return static_cast<bool>(out);
}

// The example letter opened and saved under the path; with the action frame, its text frame carries the rule.
bool SaveLetter(const fs::path& path, bool withActionFrame)
{
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return false;
    UIDRef document;
    if (files->OpenDocument(IDFile(Example("documents/greeting.indd")), document, false) != kSuccess) return false;
    bool done = true;
    if (withActionFrame) {
        const UIDRef frame(document.GetDataBase(), kLetterFrame);
        InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
        ActionFrameAttrRec record;
        record.criteria = {{2, PMString("Skipton"), 0}};  // the frame contains "Skipton"
        record.actions = {{1, PMString(), 0}};            // leaves the page out
        done = data && data->IsTextFrame() && WriteActionFrameAttrRec(frame, &record) == 0;
    }
    done = done && files->SaveAs(document, IDFile(path.string())) == kSuccess;
    files->Close(document);
    return done;
}

void BM_ActionFrameBuild(benchmark::State& state)
{
    const int64_t records = state.range(0);
    BenchScratchFolder folder("actionframe-" + std::to_string(records));
    const fs::path data = folder.Path() / "towns.csv";
    const fs::path plain = folder.Path() / "plain.indd";
    const fs::path framed = folder.Path() / "framed.indd";
    if (!WriteTowns(data, records)) return FailBench(state, "the address file could not be written");
    {
        BenchHost host(folder.Path() / "maker", &LumenfieldPlugIn());
        if (!SaveLetter(plain, false) || !SaveLetter(framed, true))
            return FailBench(state, "the letters could not be made");
    }
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const std::string builtPdf = (folder.Path() / "built.pdf").string();
    const auto build = [&](const fs::path& letter) {
        return RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "build", "--quiet", "--pdf", builtPdf, letter.string(),
                              Example("ddf/mailing.ddf"), "Mailing", data.string(), "all",
                              (folder.Path() / "built.indd").string()},
                             environment);
    };
    // The index of the data file is made once, outside the measured runs.
    if (!build(plain).ok) return FailBench(state, "vsmerge build failed");
    ChildResult without, with;
    for (auto _ : state) {
        without = build(plain);
        if (!without.ok) return FailBench(state, "vsmerge build of the plain letter failed");
        with = build(framed);
        if (!with.ok) return FailBench(state, "vsmerge build of the letter with the action frame failed");
        state.SetIterationTime(with.seconds);
    }
    // The rule took effect: the PDF of the last build (with the frame) lacks the pages of every third record.
    if (ReadPdfFacts(builtPdf).pageCount != records - records / 3)
        return FailBench(state, "the build with the action frame did not leave every third page out");
    const double n = static_cast<double>(records);
    const double ratio = with.seconds / without.seconds;
    state.counters["without_records_per_s"] = n / without.seconds;
    state.counters["with_records_per_s"] = n / with.seconds;
    state.counters["ratio"] = ratio;
    state.counters["ratio_goal"] = kRatioGoal;
    state.counters["goal_met"] = ratio <= kRatioGoal ? 1 : 0;
    std::printf("action frame build, %lld records: %.1f records/s without, %.1f with; ratio %.2f, goal <= %.1f: %s\n",
                static_cast<long long>(records), n / without.seconds, n / with.seconds, ratio, kRatioGoal,
                ratio <= kRatioGoal ? "met" : "NOT met");
}
// 1,000 records (30 in quick mode), or the one size that VELDSPINNER_BENCH_ACTIONFRAME_RECORDS names, so that
// the ratio can be looked at for larger builds too (it should not grow with the size).
void ActionFrameBuildSizes(benchmark::internal::Benchmark* registered)
{
    const char* asked = std::getenv("VELDSPINNER_BENCH_ACTIONFRAME_RECORDS");
    const long records = asked ? std::strtol(asked, nullptr, 10) : 0;
    registered->Arg(records > 0 ? records : BenchQuick() ? 30 : 1000);
}
BENCHMARK(BM_ActionFrameBuild)
    ->Apply(ActionFrameBuildSizes)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace
