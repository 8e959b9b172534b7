// Documents at scale: a document of 1,000 pages with 20 frames each is made through commands, saved, opened
// again, and a command that moves every frame is undone. The document file is JSON; saving and opening are set
// against RapidJSON alone writing and parsing the same text (save_ratio and open_ratio: our time over theirs; the
// goals, printed with whether they are met: at least half its rate for each).
// The undo of the move should cost about what the move cost (undo_ratio).
//
//   build/bin/veldspinner_bench --benchmark_filter=Document
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=Document   (20 pages)
//   VELDSPINNER_BENCH_ROUNDS=20 ...   (saving, opening and RapidJSON's parse and write are timed over this many
//   rounds, 5 unless told, and the best of each counts: the machine may be shared)
//   VELDSPINNER_BENCH_PAGES=200 VELDSPINNER_BENCH_KEEP=1 ...   (another size; the files are left in the bench
//   folder, for a profiler's run over the opening alone)
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/BenchSupport.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

using Clock = std::chrono::steady_clock;

// The goal of opening and of saving: at least this share of RapidJSON's rate on the same text.
constexpr double kRateGoal = 0.5;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rounds of saving, opening and RapidJSON's parse and write, of which the best counts (VELDSPINNER_BENCH_ROUNDS).
int Rounds()
{
    const char* rounds = std::getenv("VELDSPINNER_BENCH_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 5;
}

double BestOf(double best, double measured, int round) { return round == 0 ? measured : std::min(best, measured); }

int32_t PageCount()
{
    if (const char* pages = std::getenv("VELDSPINNER_BENCH_PAGES")) return std::atoi(pages);
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick && std::string(quick) == "1" ? 20 : 1000;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_DocumentMakeSaveOpenUndo(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t pages = PageCount();
    const int rounds = Rounds();
    constexpr int kItemsPerPage = 20;
    const std::filesystem::path path = BenchFolder() / "document-bench.indd";

    for (auto _ : state) {
        // Made through commands, as a merge would, in one command sequence.
        auto start = Clock::now();
        DocumentSetup setup;
        setup.pageCount = pages;
        UIDRef document;
        files->NewDocument(setup, document, false);
        InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        UIDList items(document.GetDataBase());
        for (int32_t p = 0; p < pages; ++p) {
            const UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(p));
            for (int i = 0; i < kItemsPerPage; ++i) {
                UIDRef item;
                const double x = 20 + (i % 5) * 110, y = 20 + (i / 5) * 180;
                LayoutCmdUtils::NewPageItem(page, {x, y, x + 100, y + 170},
                                            i % 4 == 0 ? IGraphicFrameData::FrameType::kTextFrame
                                                       : IGraphicFrameData::FrameType::kGraphicFrame,
                                            &item);
                items.Append(item.GetUID());
            }
        }
        CmdUtils::EndCommandSequence(sequence);
        const double makeMs = MillisecondsSince(start);

        // Saving and opening are timed over several rounds, the best kept: the machine is shared.
        double saveMs = 0;
        for (int round = 0; round < rounds; ++round) {
            start = Clock::now();
            files->SaveAs(document, IDFile(path.string()));
            saveMs = BestOf(saveMs, MillisecondsSince(start), round);
        }
        files->Close(document);

        UIDRef reopened;
        double openMs = 0;
        for (int round = 0; round < rounds; ++round) {
            if (round > 0) files->Close(reopened);
            start = Clock::now();
            files->OpenDocument(IDFile(path.string()), reopened, false);
            openMs = BestOf(openMs, MillisecondsSince(start), round);
        }

        UIDList moved(reopened.GetDataBase(), std::vector<UID>(items.begin(), items.end()));
        start = Clock::now();
        LayoutCmdUtils::MoveItems(moved, {1.5, -2.25});
        const double moveMs = MillisecondsSince(start);
        start = Clock::now();
        processor->Undo();
        const double undoMs = MillisecondsSince(start);
        files->Close(reopened);

        // RapidJSON alone over the same text: parse it (in place, as the host does) and write it back.
        double bytes = 0, parseMs = 0, writeMs = 0;
        for (int round = 0; round < rounds; ++round) {
            std::string text = ReadFile(path);
            bytes = static_cast<double>(text.size());
            start = Clock::now();
            rapidjson::Document json;
            json.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
            parseMs = BestOf(parseMs, MillisecondsSince(start), round);
            start = Clock::now();
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            json.Accept(writer);
            std::ofstream(BenchFolder() / "document-bench-rapidjson.json", std::ios::binary)
                .write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
            writeMs = BestOf(writeMs, MillisecondsSince(start), round);
        }

        state.counters["pages"] = pages;
        state.counters["rounds"] = rounds;
        state.counters["items"] = static_cast<double>(items.Length());
        state.counters["file_MB"] = bytes / 1e6;
        state.counters["make_ms"] = makeMs;
        state.counters["save_ms"] = saveMs;
        state.counters["open_ms"] = openMs;
        state.counters["move_ms"] = moveMs;
        state.counters["undo_ms"] = undoMs;
        state.counters["rj_write_ms"] = writeMs;
        state.counters["rj_parse_ms"] = parseMs;
        state.counters["save_ratio"] = saveMs / writeMs;
        state.counters["open_ratio"] = openMs / parseMs;
        state.counters["undo_ratio"] = undoMs / moveMs;
        // The goals: opening at least half RapidJSON's parsing rate, saving at least half its writing rate.
        const double openRate = openMs > 0 ? parseMs / openMs : 0;
        const double saveRate = saveMs > 0 ? writeMs / saveMs : 0;
        std::printf("\n  document of %d pages, %.1f MB, best of %d rounds: open %.1f ms against RapidJSON's parse %.1f ms, %.2f of its rate "
                    "(goal at least %.2f: %s); save %.1f ms against its write %.1f ms, %.2f of its rate (goal at least "
                    "%.2f: %s)\n\n",
                    pages, bytes / 1e6, rounds, openMs, parseMs, openRate, kRateGoal, openRate >= kRateGoal ? "met" : "not met",
                    saveMs, writeMs, saveRate, kRateGoal, saveRate >= kRateGoal ? "met" : "not met");
        std::fflush(stdout);
    }
    if (std::getenv("VELDSPINNER_BENCH_KEEP")) return;
    std::filesystem::remove(path);
    std::filesystem::remove(BenchFolder() / "document-bench-rapidjson.json");
}
BENCHMARK(BM_DocumentMakeSaveOpenUndo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
