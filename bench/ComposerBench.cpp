// The text composer at book length: a story of about 1 MB threaded through a text frame on each of 200 pages is
// composed, then composed again after a word is typed on its first page. pages_per_s is the pages set per
// second by the first composition (shaping included); recompose_pages_per_s the same after the edit (the
// paragraphs that did not change keep their shaping). hb_shape_ms is HarfBuzz alone shaping the same paragraphs
// in the same face; compose_over_hb is the composer's whole time (reading the story, shaping, breaking, fitting,
// making the glyph runs) over that. HarfBuzz shapes the text once before the composer starts, so that both find
// the face loaded and its tables read.
//
//   build/bin/veldspinner_bench --benchmark_filter=Compose
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=Compose   (10 pages)
#include <benchmark/benchmark.h>

#include <hb.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ComposerFonts.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr const char* kFamily = "Liberation Serif";
constexpr double kSize = 10;

// Text of plain words in paragraphs of about 600 characters, about bytes long.
std::string BookText(size_t bytes)
{
    static const char* const kWords[] = {"the", "composer", "sets", "each", "line", "of", "variable", "data",
                                         "into", "frames", "with", "real", "metrics", "and", "threads", "on",
                                         "through", "every", "page", "until", "nothing", "is", "left", "over"};
    std::string text;
    text.reserve(bytes + 64);
    uint32_t seed = 12345;
    size_t paragraph = 0;
    while (text.size() < bytes) {
        seed = seed * 1103515245 + 12345;
        text += kWords[(seed >> 16) % std::size(kWords)];
        if (text.size() - paragraph > 600) {
            text += ".\r";
            paragraph = text.size();
        } else {
            text += ' ';
        }
    }
    return text;
}

// Shapes each paragraph of the text into one buffer, as the composer's shaping does; answers the glyph count.
size_t ShapeAlone(const ComposerFace* face, const std::u16string& all)
{
    hb_buffer_t* buffer = hb_buffer_create();
    size_t glyphs = 0;
    for (size_t from = 0; from < all.size();) {
        size_t to = all.find(u'\r', from);
        to = to == std::u16string::npos ? all.size() : to + 1;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(all.data()), static_cast<int>(all.size()),
                            static_cast<unsigned>(from), static_cast<int>(to - from));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hbFont, buffer, nullptr, 0);
        glyphs += hb_buffer_get_length(buffer);
        from = to;
    }
    hb_buffer_destroy(buffer);
    return glyphs;
}

void BM_ComposeThreadedStory(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    const int32_t pages = static_cast<int32_t>(BenchSize(200, 10));
    // About 5,000 characters a page: 200 pages hold about 1 MB.
    const std::string text = BookText(static_cast<size_t>(pages) * 5000);

    for (auto _ : state) {
        DocumentSetup setup;
        setup.pageCount = pages;
        UIDRef document;
        if (files->NewDocument(setup, document, false) != kSuccess) return FailBench(state, "new document");
        InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
        std::vector<UID> frames;
        for (int32_t p = 0; p < pages; ++p) {
            UIDRef frame;
            LayoutCmdUtils::NewPageItem(UIDRef(document.GetDataBase(), pageList->GetNthPageUID(p)), {36, 36, 576, 540},
                                        IGraphicFrameData::FrameType::kTextFrame, &frame);
            frames.push_back(frame.GetUID());
        }
        UIDRef story;
        if (TextCmdUtils::NewStory(document, PMString(text.c_str()), &story) != kSuccess) return FailBench(state, "new story");
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        TextCmdUtils::ApplyParagraphAttributes(story, 0, model->TotalLength(),
                                               {{kTextAttrFontFamily, PMString(kFamily)},
                                                {kTextAttrPointSize, PMString(std::to_string(kSize).c_str())},
                                                {kTextAttrLeading, PMString("12")}});
        TextCmdUtils::ThreadFrames(story, frames);

        // HarfBuzz alone on the same paragraphs in the same face, once before the composer so that both find the
        // face loaded and its tables read.
        const ComposerFace* face = ComposerFonts::Shared().Resolve(PMString(kFamily), PMString("")).face;
        if (!face) return FailBench(state, "no face");
        const std::u16string all = model->GetAllText().GetUTF16();
        ShapeAlone(face, all);

        auto start = Clock::now();
        const StoryComposition* composition = TextComposer::GetComposition(story);
        const double composeMs = MillisecondsSince(start);
        if (!composition || composition->frames.empty() || composition->frames[0].lines.empty())
            return FailBench(state, "nothing composed");
        int32_t filled = 0;
        size_t lines = 0;
        for (const ComposedFrame& frame : composition->frames) {
            if (!frame.lines.empty()) ++filled;
            lines += frame.lines.size();
        }

        // A word typed on the first page reflows everything after it.
        TextCmdUtils::InsertText(story, 100, PMString("inserted "));
        start = Clock::now();
        composition = TextComposer::GetComposition(story);
        const double recomposeMs = MillisecondsSince(start);
        if (!composition || composition->frames[0].lines.empty()) return FailBench(state, "nothing recomposed");

        start = Clock::now();
        benchmark::DoNotOptimize(ShapeAlone(face, all));
        const double shapeMs = MillisecondsSince(start);

        files->Close(document);

        state.counters["pages"] = filled;
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["text_MB"] = static_cast<double>(all.size()) / 1e6;
        state.counters["overset"] = composition->overset ? 1 : 0;
        state.counters["compose_ms"] = composeMs;
        state.counters["recompose_ms"] = recomposeMs;
        state.counters["hb_shape_ms"] = shapeMs;
        state.counters["pages_per_s"] = filled / (composeMs / 1000);
        state.counters["recompose_pages_per_s"] = filled / (recomposeMs / 1000);
        state.counters["compose_over_hb"] = composeMs / shapeMs;
    }
}
BENCHMARK(BM_ComposeThreadedStory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
