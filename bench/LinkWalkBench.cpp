// Stepping through the text links of a long story by request 597, as a script does: each call passes the end of
// the link found before as the next position. A call must cost the distance to the next link, not the story: a
// call near the start of a story of 10,000 links and one near its end cost alike, and a call of the walk through
// all links costs what a call of the walk through a story of a tenth of the links costs. Reports microseconds per
// call near the start, near the end, over the walk and over the walk of the tenth, and the last two's ratio (about
// 1; it was about 10 when every call read the whole story, at some 120 microseconds a call for 10,000 links).
//
//   build/bin/veldspinner_bench --benchmark_filter=LinkWalk
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=LinkWalk   (200 links)
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/bus/ModuleRequest.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/text/TextCmdUtils.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/plugin/MergeModuleRequests.h"

namespace {

using Clock = std::chrono::steady_clock;

// A story of the given number of links: "Name " words, each word but its blank tagged with a link of its own.
bool NewLinkStory(const UIDRef& document, int64_t links, UIDRef& story)
{
    VariableLinkInfo link;
    link.linkName[0] = 4;
    std::memcpy(link.linkName + 1, "Name", 4);
    link.key[0] = 1;
    link.key[1] = '1';
    Ptr blob = nullptr;
    if (EncodeLinkInfo(&link, &blob, 0) != 0 || !blob) return false;
    const std::vector<uint8_t> data(blob, blob + MemGetPtrSize(blob));
    MemDisposePtr(blob);
    std::u16string text;
    std::vector<TextRun> runs;
    for (int64_t n = 0; n < links; ++n) {
        DataTagAttribute tag{kMergeTagAttributeBoss, {}, static_cast<int32_t>(n + 1), data};
        FillTagLabelKey(tag.label, ProductMode::kMerge);
        runs.push_back({static_cast<int32_t>(n * 5), 4, {tag.ToTextAttribute()}});
        runs.push_back({static_cast<int32_t>(n * 5 + 4), 1, {}});
        text += u"Name ";
    }
    runs.push_back({static_cast<int32_t>(links * 5), 1, {}});
    return TextCmdUtils::NewStoryWithRuns(document, PMString(text), runs,
                                          {{0, static_cast<int32_t>(links * 5 + 1), {}}}, &story) == kSuccess;
}

// Request 597 forwards from the position, the selection left alone: the link's end, or -1 without a link.
int32_t NextLinkEnd(const UIDRef& story, int32_t position)
{
    std::array<uint8_t, kLongReplyAreaSize> reply{};
    std::array<uint8_t, kArgumentAreaSize> arguments{};
    int32_t start = -1, end = -1;
    const uint8_t forwards = 0, useSelection = 0;
    const GetObjectLinkValuesRequest request{.item = &story,
                                             .position = &position,
                                             .backwards = &forwards,
                                             .names = {},
                                             .linkStart = &start,
                                             .linkEnd = &end,
                                             .useSelection = &useSelection};
    EncodeLumenfieldArguments(request, arguments.data());
    ModuleRequestBlock block{};
    block.selector = SelectorNumber(GetObjectLinkValuesRequest::kSelector);
    block.replyArea = reply.data();
    block.argumentArea = arguments.data();
    HandleMergeModuleMessage(&block);
    return GetAreaInt32(reply.data(), kMergeReplyResultOffset) == 0 ? end : -1;
}

// Microseconds per call of request 597 in a new story of the given number of links: near its start, near its end,
// and over a walk through all its links. False, with the step that failed, when a call misses its link.
struct LinkWalkTimes {
    double nearStart = 0, nearEnd = 0, walk = 0;
};
bool TimeLinkWalk(IDocFileHandler& files, int64_t links, LinkWalkTimes& times, std::string& failure)
{
    constexpr int32_t kCalls = 200;
    UIDRef document, story;
    if (files.NewDocument(DocumentSetup{}, document, false) != kSuccess) return failure = "new document", false;
    if (!NewLinkStory(document, links, story)) return failure = "new story", false;
    bool found = true;
    // The first link, asked again and again; then the last one.
    const auto startBegin = Clock::now();
    for (int32_t i = 0; i < kCalls; ++i) found = found && NextLinkEnd(story, 0) == 4;
    times.nearStart = std::chrono::duration<double, std::micro>(Clock::now() - startBegin).count() / kCalls;
    const int32_t beforeLast = static_cast<int32_t>((links - 1) * 5 - 1);
    const auto endBegin = Clock::now();
    for (int32_t i = 0; i < kCalls; ++i) found = found && NextLinkEnd(story, beforeLast) == beforeLast + 5;
    times.nearEnd = std::chrono::duration<double, std::micro>(Clock::now() - endBegin).count() / kCalls;
    // Every link once, each call from the end of the one before.
    const auto walkBegin = Clock::now();
    int64_t visited = 0;
    for (int32_t position = 0; (position = NextLinkEnd(story, position)) >= 0;) ++visited;
    times.walk =
        std::chrono::duration<double, std::micro>(Clock::now() - walkBegin).count() / static_cast<double>(links);
    files.Close(document);
    if (!found) return failure = "the first or the last link was not found", false;
    if (visited != links) return failure = "the walk visited " + std::to_string(visited) + " links", false;
    return true;
}

void BM_LinkWalk10000Links(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &LumenfieldPlugIn());
    GetMergePrefsState().productMode = ProductMode::kMerge;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t links = BenchSize(10000, 200);
    LinkWalkTimes large, small;
    std::string failure;
    for (auto _ : state) {
        if (!TimeLinkWalk(*files, links, large, failure) || !TimeLinkWalk(*files, links / 10, small, failure))
            return FailBench(state, failure);
    }
    state.counters["links"] = static_cast<double>(links);
    state.counters["us_per_call_near_start"] = large.nearStart;
    state.counters["us_per_call_near_end"] = large.nearEnd;
    state.counters["us_per_call_walk"] = large.walk;
    state.counters["us_per_call_walk_tenth"] = small.walk;
    // About 1 when a call costs the distance to the next link; about 10 when it costs the story.
    state.counters["walk_over_tenth"] = small.walk > 0 ? large.walk / small.walk : 0;
}

}  // namespace

BENCHMARK(BM_LinkWalk10000Links)->Iterations(1)->Unit(benchmark::kMillisecond);
