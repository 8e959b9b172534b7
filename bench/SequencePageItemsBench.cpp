// Sequence page items at size: a spread of 5,000 linked frames scattered over a grid of 50 rows and 100 columns
// (made in a shuffled order) is put into row order, and then numbered as the menu's run does (collected, filtered,
// ordered and given their keys). The reference is reading every frame's box once, which the ordering must do
// anyway: the goal is an ordering within three times that time (the reading, then the two sorts over the boxes
// in memory), which it meets only when the sorts compare boxes read once per item: reading both boxes at each of
// the sorts' comparisons (some 130,000 for 5,000 items) would take about fifty times the reference.
//
//   build/bin/veldspinner_bench --benchmark_filter=SequencePageItems
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=SequencePageItems   (500 frames)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/base/PMRect.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageInfo.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableItemChecks.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/suites/SequencePageItems.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kOrderGoalRatio = 3.0;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The frames of one page, linked, scattered over rows x columns grid cells in a shuffled order; empty on failure.
UIDList ScatteredFrames(IDocFileHandler* files, int32_t rows, int32_t columns, UIDRef& document)
{
    DocumentSetup setup;
    setup.pageWidth = columns * 40.0 + 60;
    setup.pageHeight = rows * 72.0 + 60;
    if (files->NewDocument(setup, document, false) != kSuccess) return UIDList();
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(0));
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) cells.emplace_back(r, c);
    std::mt19937 random(127);
    std::shuffle(cells.begin(), cells.end(), random);
    std::uniform_int_distribution<int> down(0, 30);
    std::uniform_int_distribution<int> right(0, 3);
    VariableLinkInfo link;
    PutText(link.linkName, "Seat");
    PutText(link.key, "0");
    UIDList frames(document.GetDataBase());
    for (const auto& [r, c] : cells) {
        const double left = 20 + c * 40.0 + right(random);
        const double top = 20 + r * 72.0 + down(random);
        UIDRef frame;
        if (LayoutCmdUtils::NewPageItem(page, {left, top, left + 20, top + 20}, IGraphicFrameData::FrameType::kGraphicFrame,
                                        &frame) != kSuccess ||
            SetFrameLinkInfo(frame, &link) != 0)
            return UIDList();
        frames.Append(frame.GetUID());
    }
    return frames;
}

void BM_SequencePageItemsAgainstBoundsReadOnce(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &LumenfieldPlugIn());
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!GetPageInfoState().variableItemTest) GetPageInfoState().variableItemTest = &VariablePageItemTest;
    const int32_t columns = static_cast<int32_t>(BenchSize(100, 10));
    const int32_t rows = 50;
    UIDRef document;
    const UIDList frames = ScatteredFrames(files, rows, columns, document);
    if (frames.Length() != rows * columns) return FailBench(state, "the frames could not be made");

    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.sequenceModes.order.Set(1);
    prefs.sequenceModes.itemFilter.Set(1);
    prefs.sequenceModes.scope.Set(3);
    prefs.sequenceNumbers.first.Set(1);
    prefs.sequenceNumbers.increment.Set(1);
    prefs.sequenceNumbers.gridSize.Set(72);
    prefs.sequence.proofEachItem = 0;
    prefs.sequence.keepGroupsWhole = 0;

    double readSeconds = 0, orderSeconds = 0, numberSeconds = 0;
    int32_t numbered = 0;
    auto readAll = [&] {
        double sum = 0;
        for (int32_t i = 0; i < frames.Length(); ++i) {
            PMRect box;
            GetItemSpreadBounds(box, frames.GetRef(i));
            sum += box.top + box.left;
        }
        benchmark::DoNotOptimize(sum);
    };
    // Once before the rounds, so that the reference and the ordering both find the frames in the caches.
    readAll();
    for (auto _ : state) {
        auto start = Clock::now();
        readAll();
        readSeconds = SecondsSince(start);

        UIDList ordered = frames;
        start = Clock::now();
        OrderItemsInGrid(1, 72, ordered);
        orderSeconds = SecondsSince(start);
        if (ordered.Length() != frames.Length()) return FailBench(state, "the ordering lost frames");

        InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
        start = Clock::now();
        numbered = SequencePageItems(document, selection.get());
        numberSeconds = SecondsSince(start);
        if (numbered != frames.Length()) return FailBench(state, "not every frame was numbered");
        state.SetIterationTime(orderSeconds);
    }
    const double ratio = orderSeconds / readSeconds;
    const bool within = ratio <= kOrderGoalRatio;
    state.counters["items"] = frames.Length();
    state.counters["bounds_read_ms"] = readSeconds * 1000;
    state.counters["order_ms"] = orderSeconds * 1000;
    state.counters["number_ms"] = numberSeconds * 1000;
    state.counters["items_numbered_per_s"] = numbered / numberSeconds;
    state.counters["order_vs_bounds_read"] = ratio;
    state.counters["order_within_goal"] = within ? 1 : 0;
    char line[256];
    std::snprintf(line, sizeof line,
                  "%d items: boxes read once %.2f ms, grid order %.2f ms (%.2fx: %s the goal of 3x), whole numbering "
                  "%.1f ms",
                  frames.Length(), readSeconds * 1000, orderSeconds * 1000, ratio, within ? "within" : "NOT within",
                  numberSeconds * 1000);
    state.SetLabel(line);
    std::fprintf(stderr, "SequencePageItemsAgainstBoundsReadOnce: %s\n", line);
    files->Close(document);
}
BENCHMARK(BM_SequencePageItemsAgainstBoundsReadOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
