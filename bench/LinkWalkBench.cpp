// Stepping through the text links of a long story by request 597, as a script does: each call passes the end of
// the link found before as the next position. A call must cost the distance to the next link, not the story:
// the microseconds of a call near the start of a story of 10,000 links and of one near its end should be alike,
// and a walk through all links should cost about as many calls. Reports microseconds per call near the start,
// near the end and over the whole walk, and the end over the start.
//
//   build/bin/veldspinner_bench --benchmark_filter=LinkWalk
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=LinkWalk   (200 links)
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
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

// A host with the memory service and Lumenfield linked in (its data-tag manager and its request entry).
class LinkWalkHost {
public:
    LinkWalkHost()
    {
        const std::filesystem::path folder = BenchFolder();
        std::filesystem::create_directories(folder);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        HostOptions options;
        options.pluginLibraries.push_back(std::filesystem::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
        fHost.Start(options);
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
    ~LinkWalkHost() { fHost.Shutdown(); }
    LinkWalkHost(const LinkWalkHost&) = delete;
    LinkWalkHost& operator=(const LinkWalkHost&) = delete;

private:
    Host fHost;
};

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
    SetAreaPointer(arguments.data(), PointerSlotOffset(0), &story);
    SetAreaPointer(arguments.data(), PointerSlotOffset(1), &position);
    SetAreaPointer(arguments.data(), PointerSlotOffset(2), &forwards);
    SetAreaPointer(arguments.data(), PointerSlotOffset(15), &start);
    SetAreaPointer(arguments.data(), PointerSlotOffset(16), &end);
    SetAreaPointer(arguments.data(), PointerSlotOffset(24), &useSelection);
    ModuleRequestBlock block{};
    block.selector = 597;
    block.replyArea = reply.data();
    block.argumentArea = arguments.data();
    HandleMergeModuleMessage(&block);
    return GetAreaInt32(reply.data(), kMergeReplyResultOffset) == 0 ? end : -1;
}

void BM_LinkWalk10000Links(benchmark::State& state)
{
    LinkWalkHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t links = BenchSize(10000, 200);
    constexpr int32_t kCalls = 200;
    double nearStart = 0, nearEnd = 0, walk = 0;
    for (auto _ : state) {
        UIDRef document, story;
        if (files->NewDocument(DocumentSetup{}, document, false) != kSuccess) return FailBench(state, "new document");
        if (!NewLinkStory(document, links, story)) return FailBench(state, "new story");

        // The first link, asked again and again; then the last one.
        const auto startBegin = Clock::now();
        for (int32_t i = 0; i < kCalls; ++i)
            if (NextLinkEnd(story, 0) != 4) return FailBench(state, "the first link was not found");
        nearStart = std::chrono::duration<double, std::micro>(Clock::now() - startBegin).count() / kCalls;
        const int32_t beforeLast = static_cast<int32_t>((links - 1) * 5 - 1);
        const auto endBegin = Clock::now();
        for (int32_t i = 0; i < kCalls; ++i)
            if (NextLinkEnd(story, beforeLast) != beforeLast + 5)
                return FailBench(state, "the last link was not found");
        nearEnd = std::chrono::duration<double, std::micro>(Clock::now() - endBegin).count() / kCalls;

        // Every link once, each call from the end of the one before.
        const auto walkBegin = Clock::now();
        int64_t visited = 0;
        for (int32_t position = 0; (position = NextLinkEnd(story, position)) >= 0;) ++visited;
        walk = std::chrono::duration<double, std::micro>(Clock::now() - walkBegin).count() / static_cast<double>(links);
        files->Close(document);
        if (visited != links) return FailBench(state, "the walk visited " + std::to_string(visited) + " links");
    }
    state.counters["links"] = static_cast<double>(links);
    state.counters["us_per_call_near_start"] = nearStart;
    state.counters["us_per_call_near_end"] = nearEnd;
    state.counters["us_per_call_walk"] = walk;
    state.counters["end_over_start"] = nearStart > 0 ? nearEnd / nearStart : 0;
}

}  // namespace

BENCHMARK(BM_LinkWalk10000Links)->Iterations(1)->Unit(benchmark::kMillisecond);
