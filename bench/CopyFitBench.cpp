// Copy fitting at size. BM_CopyFitThreadedStory: one story threaded through a text frame on each of 50 pages, about 10 % longer than the
// frames hold, fitted by Dravel's engine with its default set (shrink; tracking, then horizontal scale, then
// point size, cumulative). A fit costs steps x composition: every step changes the attribute over the whole
// story (from its first character, so every frame changes) and the next overset question recomposes it; the
// composer keeps the story's glyphs by text and face, so a step sizes and sets them again without shaping. fit_ms
// is the whole fit, steps the attribute steps it took, ms_per_step their average, compose_ms one composition of
// the story before the fit (which shapes it) for comparison.
// BM_MergeRunCopyFit: a 1,000-record `vsmerge build` of the example letter whose text frames carry fit tags, every
// fifth record with a name too long for its line, with copy fitting and without (fit_vs_nofit).
//
//   build/bin/veldspinner_bench --benchmark_filter=CopyFit
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=CopyFit   (5 pages, 25 records)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "textfit/DravelFacade.h"
#include "textfit/DravelPlugIn.h"
#include "textfit/FitEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Words in paragraphs of about 600 characters, about bytes long.
std::string FitText(size_t bytes)
{
    static const char* const kWords[] = {"overset", "text", "is", "the", "most", "common", "fault", "of",
                                         "variable", "data", "a", "long", "name", "does", "not", "fit"};
    std::string text;
    uint32_t seed = 777;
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

void BM_CopyFitThreadedStory(benchmark::State& state)
{
    BenchHost host(BenchFolder(), &DravelPlugIn());
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    const int32_t pages = static_cast<int32_t>(BenchSize(50, 5));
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
        // A 10-point Liberation Serif page of this frame holds a little over 5,000 characters.
        UIDRef story;
        if (TextCmdUtils::NewStory(document, PMString(FitText(static_cast<size_t>(pages) * 5600).c_str()), &story) != kSuccess)
            return FailBench(state, "new story");
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        TextCmdUtils::ApplyCharacterAttributes(story, 0, model->TotalLength(),
                                               {{kTextAttrFontFamily, PMString("Liberation Serif")},
                                                {kTextAttrPointSize, PMString("10")}});
        TextCmdUtils::ThreadFrames(story, frames);
        auto start = Clock::now();
        const bool overset = TextComposer::IsOverset(story);
        const double composeMs = MillisecondsSince(start);
        if (!overset) return FailBench(state, "the story is not overset");

        prm parameters = DefaultFitParameters();
        FitStatus status = 0;
        start = Clock::now();
        const bool fits = RunFitSequence(story, parameters, false, status);
        const double fitMs = MillisecondsSince(start);
        if (!fits) return FailBench(state, "the story was not fitted");
        // The steps taken: tracking from 0 and scale from 1 in 0.01 steps, size from 10 in 0.5 steps.
        const double tracking = ReadFitAttributeRuns(story, kFitTracking).front().value;
        const double scale = ReadFitAttributeRuns(story, kFitHorizontalScale).front().value;
        const double size = ReadFitAttributeRuns(story, kFitPointSize).front().value;
        const double steps = -tracking / 0.01 + (1 - scale) / 0.01 + (10 - size) / 0.5;
        files->Close(document);
        state.counters["pages"] = pages;
        state.counters["compose_ms"] = composeMs;
        state.counters["fit_ms"] = fitMs;
        state.counters["steps"] = steps;
        state.counters["ms_per_step"] = fitMs / std::max(steps, 1.0);
    }
}
BENCHMARK(BM_CopyFitThreadedStory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

namespace fs = std::filesystem;

// The data of the example definition "Mailing": the field-name line and `records` addresses, every fifth with
// a first name too long for the greeting's line.
bool WriteLongAddresses(const fs::path& path, int64_t records)
{
    std::ofstream out(path, std::ios::binary);
    out << "FirstName,LastName,Street,City,Zip\r\n";
    for (int64_t r = 1; r <= records; ++r)
        out << (r % 5 ? "Name" : "Maximiliane-Konstantina-Wilhelmina") << r << ",Family" << r % 97 << "," << r % 300
            << " Quay St,Town" << r % 40 << ",Z" << r << "\r\n";
    return static_cast<bool>(out);
}

// The example letter with every text frame tagged with Dravel's default set, saved as a copy.
bool WriteTaggedLetter(const fs::path& source, const fs::path& target)
{
    BenchHost host(BenchFolder(), &DravelPlugIn());
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    UIDRef document;
    if (!files || files->OpenDocument(IDFile(source.string()), document, false) != kSuccess) return false;
    const UIDList frames = DravelFit::CollectDocumentTextFrames(document, 0, 0);
    const dravelslug slug = MakeDravelSlug(DefaultFitParameters(), 0);
    const bool tagged = !frames.IsEmpty() && DravelFit::WriteTags(frames, &slug) == kSuccess &&
                        files->SaveACopy(document, IDFile(target.string())) == kSuccess;
    files->Close(document);
    return tagged;
}

// A `vsmerge build` of the example letter with its text frames tagged, with copy fitting (every plug-in) and
// without it (a plug-in folder without Dravel), each in a child process: the merge asks Dravel for each frame's
// tag and fits the frames of long names.
void BM_MergeRunCopyFit(benchmark::State& state)
{
    const int64_t records = BenchSize(1000, 25);
    BenchScratchFolder folder("copyfit-merge");
    const fs::path data = folder.Path() / "addresses.csv";
    const fs::path letter = folder.Path() / "tagged.indd";
    if (!WriteLongAddresses(data, records)) return FailBench(state, "the address file could not be written");
    if (!WriteTaggedLetter(fs::path(VELDSPINNER_BENCH_EXAMPLES) / "documents/greeting.indd", letter))
        return FailBench(state, "the tagged letter could not be made");
    // The plug-in folder without the copy-fitting companion.
    const fs::path without = folder.Path() / "plugins-without-dravel";
    fs::create_directories(without);
    for (const auto& entry : fs::directory_iterator(VELDSPINNER_PLUGIN_DIR))
        if (entry.path().filename() != "Dravel.so") fs::create_symlink(entry.path(), without / entry.path().filename());
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (folder.Path() / "roaming").string(),
                                                  "VELDSPINNER_APP_DIR=" + (folder.Path() / "app").string()};
    const auto build = [&](const std::string& plugins) {
        return RunBenchChild({VELDSPINNER_BENCH_VSMERGE, "--plugins", plugins, "build", "--quiet", letter.string(),
                              std::string(VELDSPINNER_BENCH_EXAMPLES) + "/ddf/mailing.ddf", "Mailing", data.string(),
                              "all", (folder.Path() / "built.indd").string()},
                             environment);
    };
    if (!build(without.string()).ok) return FailBench(state, "vsmerge build failed");  // the data file's index
    ChildResult on, off;
    for (auto _ : state) {
        on = build(VELDSPINNER_PLUGIN_DIR);
        off = build(without.string());
        if (!on.ok || !off.ok) return FailBench(state, "vsmerge build failed");
        state.SetIterationTime(on.seconds);
    }
    const double n = static_cast<double>(records);
    state.counters["records"] = n;
    state.counters["fit_records_per_s"] = n / on.seconds;
    state.counters["nofit_records_per_s"] = n / off.seconds;
    // Above 1: fitting makes the build that much slower.
    state.counters["fit_vs_nofit"] = on.seconds / off.seconds;
}
BENCHMARK(BM_MergeRunCopyFit)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace
