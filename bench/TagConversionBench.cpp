// Tag conversion at size: one story holding 10,000 typed tags (inline and block forms, text between them) is
// converted into data tags by the story conversion visitor inside one command sequence, as "Convert Text Tags to
// Variable Links" converts a story (one undo step, so that the story's old state is kept once), and the data
// tags of a story of 2,000 tags are written back as markup by the links-to-tags visitor the same way. Each
// reports tags per second and the story's size; set them against the 1 MB Tagged Text import
// (BM_TextImportTaggedText) of the same run, which reads a story of about the same size through the host's import
// filter. Every tag is several edits of the story, and each edit costs what the story holds (its runs are copied,
// its paragraphs aligned), so the time grows with the square of the tags: 10,000 take minutes where the import
// takes a fraction of a second.
//
//   build/bin/veldspinner_bench --benchmark_filter='TagConversion|TextImportTaggedText'
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=TagConversion   (200 tags)
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/root/Host.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ConversionVisitors.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// The story's text: tags in both forms, every tenth a block, with a sentence between them.
std::u16string TaggedStoryOf(int64_t tags)
{
    std::string text;
    for (int64_t n = 0; n < tags; ++n) {
        const std::string key = std::to_string(n % 50 + 1);
        if (n % 10 == 0)
            text += "<!$" + key + ";Offer;;Bold: >Offer " + std::to_string(n) + " of the month<!!>";
        else
            text += "<!$" + key + ";Field" + std::to_string(n % 7) + ": value " + std::to_string(n) + ">";
        text += " is ready for you. ";
    }
    return UTF8ToUTF16(text);
}

void BM_TagConversion10000Tags(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &LumenfieldPlugIn());
    GetMergePrefsState().productMode = ProductMode::kMerge;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t tags = BenchSize(10000, 200);
    const std::u16string text = TaggedStoryOf(tags);
    int32_t applied = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UIDRef document, story;
        files->NewDocument(DocumentSetup{}, document, false);
        TextCmdUtils::NewStory(document, PMString(text), &story);
        ORVSConvertStoryCallback convert(ProductMode::kMerge, 0, 0, nullptr, Confirmation::kAsk);
        state.ResumeTiming();
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        RunStoryCallbackOnAllStories(document, &convert);
        CmdUtils::EndCommandSequence(sequence);
        state.PauseTiming();
        applied = convert.Counts().applied;
        files->Close(document);
        state.ResumeTiming();
        if (applied != tags) {
            FailBench(state, "the story's tags did not all become data tags: " + std::to_string(applied));
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * tags);
    state.counters["tags"] = static_cast<double>(applied);
    state.counters["story_MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_TagConversion10000Tags)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

void BM_TagConversionLinksBackToTags(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &LumenfieldPlugIn());
    GetMergePrefsState().productMode = ProductMode::kMerge;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t tags = BenchSize(2000, 200);
    const std::u16string text = TaggedStoryOf(tags);
    int32_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UIDRef document, story;
        files->NewDocument(DocumentSetup{}, document, false);
        TextCmdUtils::NewStory(document, PMString(text), &story);
        {
            ORVSConvertStoryCallback toLinks(ProductMode::kMerge, 0, 0, nullptr, Confirmation::kAsk);
            ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
            RunStoryCallbackOnAllStories(document, &toLinks);
            CmdUtils::EndCommandSequence(sequence);
        }
        ORVSConvertLinksToTagsCallback toTags(ProductMode::kMerge, 0, 0, nullptr);
        state.ResumeTiming();
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        RunStoryCallbackOnAllStories(document, &toTags);
        CmdUtils::EndCommandSequence(sequence);
        state.PauseTiming();
        written = toTags.Written();
        files->Close(document);
        state.ResumeTiming();
        if (written != tags) {
            FailBench(state, "the data tags were not all written back: " + std::to_string(written));
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * tags);
    state.counters["tags"] = static_cast<double>(written);
}
BENCHMARK(BM_TagConversionLinksBackToTags)->Unit(benchmark::kMillisecond)->Apply(BenchTimed);

}  // namespace
