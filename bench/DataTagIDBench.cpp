// Data-tag IDs in a document full of tags: IDs issued one after another while the document does not change
// (several tags made before they are applied, the distinct tags of a Tagged Text import) look at the document's
// stories once; before, every ID scanned them all. Reports microseconds per ID both ways.
//
//   build/bin/veldspinner_bench --benchmark_filter=DataTagID
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=DataTagID   (10 stories)
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kTagsPerStory = 20;
constexpr int32_t kIDsIssued = 200;

void BM_DataTagIDs(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t stories = BenchSize(300, 10);
    double cachedMicros = 0, rescannedMicros = 0;
    for (auto _ : state) {
        UIDRef document;
        if (files->NewDocument(DocumentSetup{}, document, false) != kSuccess) return FailBench(state, "new document");
        // Each story: kTagsPerStory tagged words of six characters, one ID each.
        std::u16string text;
        for (int32_t w = 0; w < kTagsPerStory; ++w) text += u"tagged";
        int32_t id = 0;
        for (int64_t s = 0; s < stories; ++s) {
            std::vector<TextRun> runs;
            for (int32_t w = 0; w < kTagsPerStory; ++w) {
                DataTagAttribute tag{kMergeTagAttributeBoss, {}, ++id, {0x00, 0x01, 0x02, 0x03}};
                FillTagLabelKey(tag.label, ProductMode::kMerge);
                runs.push_back({w * 6, 6, {tag.ToTextAttribute()}});
            }
            runs.push_back({kTagsPerStory * 6, 1, {}});
            UIDRef story;
            if (TextCmdUtils::NewStoryWithRuns(document, PMString(text), runs, {{0, kTagsPerStory * 6 + 1, {}}}, &story) != kSuccess)
                return FailBench(state, "new story");
        }
        IDataBase* db = document.GetDataBase();
        GetTagAttributeState().Reset();
        const auto cachedStart = Clock::now();
        int32_t last = 0;
        for (int32_t i = 0; i < kIDsIssued; ++i) last = IssueDataTagID(db);
        cachedMicros = std::chrono::duration<double, std::micro>(Clock::now() - cachedStart).count() / kIDsIssued;
        if (last != id + kIDsIssued) return FailBench(state, "the IDs issued do not follow the document's largest");
        // The same with the document looked at again for every ID, as every issue did before.
        const auto rescanStart = Clock::now();
        for (int32_t i = 0; i < kIDsIssued; ++i) {
            GetTagAttributeState().scannedDataTagIDs.clear();
            last = IssueDataTagID(db);
        }
        rescannedMicros = std::chrono::duration<double, std::micro>(Clock::now() - rescanStart).count() / kIDsIssued;
        if (last != id + 2 * kIDsIssued) return FailBench(state, "the rescanned IDs do not follow the last given");
        files->Close(document);
    }
    state.counters["stories"] = static_cast<double>(stories);
    state.counters["tags"] = static_cast<double>(stories * kTagsPerStory);
    state.counters["us_per_id_unchanged"] = cachedMicros;
    state.counters["us_per_id_rescanned"] = rescannedMicros;
}

}  // namespace

BENCHMARK(BM_DataTagIDs)->Iterations(1)->Unit(benchmark::kMillisecond);
