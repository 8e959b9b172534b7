// The text merge at size: a one-page letter story with ten linked runs is merged record after record from a data
// file of 10,000 records (one visitor a record, as each merge step makes one), against the bare edit of the same
// stories: ten plain replacements a record with the same values (the goal: the merge takes at most three times
// their time, printed with whether it is met when both run). Both sides run as the product's merge run does: all
// their edits in one command sequence, one undo step for the run. Each side first makes one whole run untimed
// (into a document it then closes), so that both time a run in a process whose heap already grew to hold a run's
// undo step: the first run of a process pays for the pages of that memory, and the side that ran second would
// otherwise reuse the pages of the first. Both report records per second, the resident memory after 1,000
// records and after the last one (the run's undo step holds every edit's command), and what stays once the
// letter is closed.
//
//   build/bin/veldspinner_bench --benchmark_filter=TextMerge
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=TextMerge   (200 records)
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDocFileHandler.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/TextMergeVisitor.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

constexpr int kLinks = 10;
// The goal: merging a record costs at most this many times the plain replacements of its values.
constexpr double kMergeGoal = 3.0;
// The merge's rate, kept by the merge benchmark for the plain replacements', which runs after it and prints the
// comparison (0 when the merge did not run).
double gMergeRecordsPerSecond = 0;
const char* const kFieldNames[kLinks] = {"Title", "First", "Last", "Street", "Number",
                                         "Zip",   "City",  "Offer", "Amount", "Until"};

// The resident set of this process in kilobytes (0 when it cannot be read).
double ResidentKilobytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// The heap in use by this process in kilobytes (freed memory that the allocator keeps does not count).
double HeapInUseKilobytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// A document with the letter story.
struct Letter {
    UIDRef document;
    UIDRef story;
};

class TextMergeSetup {
public:
    explicit TextMergeSetup(int64_t records) : fFolder("textmerge")
    {
        std::string data;
        for (int64_t r = 0; r < records; ++r) {
            data += "K" + std::to_string(r);
            for (int f = 0; f < kLinks; ++f) data += "," + std::string(kFieldNames[f]) + " " + std::to_string(r * 7 + f);
            data += "\r\n";
        }
        const std::string dataPath = (fFolder.Path() / "records.csv").string();
        std::ofstream(dataPath, std::ios::binary) << data;

        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().buildRecordNumberSection = 1;
        GetMergePrefs().useDocumentDefinition = 0;
        GetMergePrefs().firstRecordHoldsFieldNames = 0;
        if (InitDataSourceEngine(0) != 0) return;
        RecordDefinitionSet* set = nullptr;
        uint8_t name[256] = {};
        PutText(name, "Set");
        if (CreateRecordDefinitionSet(name, &GetRecordDefinitionState().sets, &set, 0) != 0) return;
        RecordDefinitionNode* node = nullptr;
        PutText(name, "Letters");
        if (NewRecordDefinitionInSet(set, name, RecordDefinitionDefaults::kProgram, &node, 0) != 0 || !node) return;
        RecordDefinition* definition = node->definition;
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        uint8_t field[256] = {};
        PutText(field, "Key");
        InsertFieldName(definition, 1, field);
        PutText(definition->keyField, "Key");
        for (int f = 0; f < kLinks; ++f) {
            PutText(field, kFieldNames[f]);
            InsertFieldName(definition, static_cast<int16_t>(f + 2), field);
            bool outOfMemory = false;
            ExtractionRecord* link = InsertNewExtractionRecord(set, definition, field, &outOfMemory);
            if (!link) return;
            PutText(link->field, kFieldNames[f]);
        }
        const std::string index = BenchIndexPath(*definition);
        if (index.empty() || CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0) != 0) return;
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        SetCurrentRecordDefinition(name);
        MergeRunContext& run = GetMergeRunContext();
        run.mergeData = 1;
        run.runKind = RunKind::kJob;
        run.slotRecords = {0};
        run.stepFirstRecords = {1};
        fReady = true;
    }
    ~TextMergeSetup()
    {
        GetMergeRunContext().Reset();
        ShutDownDataSourceEngine(0);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    }
    bool Ready() const { return fReady; }

    // A new document holding the letter: ten linked runs among plain text, each link tagged with step key "1";
    // an invalid story when it cannot be made.
    static Letter NewLetter(IDocFileHandler* files)
    {
        Letter letter;
        files->NewDocument(DocumentSetup{}, letter.document, false);
        std::string text;
        std::vector<std::pair<int32_t, int32_t>> runs;
        for (int f = 0; f < kLinks; ++f) {
            text += f % 3 == 0 ? "\r" : " Dear reader, ";
            const std::string placeholder = "<<" + std::string(kFieldNames[f]) + ">>";
            runs.emplace_back(static_cast<int32_t>(text.size()), static_cast<int32_t>(placeholder.size()));
            text += placeholder;
        }
        text += "\rWith kind regards.";
        if (TextCmdUtils::NewStory(letter.document, PMString(text), &letter.story) != kSuccess) return letter;
        TagLabelKey label;
        FillTagLabelKey(label, ProductMode::kMerge);
        for (int f = 0; f < kLinks; ++f) {
            VariableLinkInfo info;
            PutText(info.linkName, kFieldNames[f]);
            PutText(info.key, "1");
            Ptr blob = nullptr;
            if (EncodeLinkInfo(&info, &blob, 0) != 0) return Letter{};
            const auto tag = CreateDataTagAttribute(label.table, label.key, label.field, label.value,
                                                    reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                                    letter.story.GetDataBase(), ProductMode::kMerge);
            MemDisposePtr(blob);
            if (!tag) return Letter{};
            TextCmdUtils::ApplyCharacterAttributes(letter.story, runs[static_cast<size_t>(f)].first,
                                                   runs[static_cast<size_t>(f)].second, {tag->ToTextAttribute()});
        }
        return letter;
    }

private:
    BenchScratchFolder fFolder;
    bool fReady = false;
};

// Merges the record into the story with a visitor of its own; false when the merge failed.
bool MergeRecord(const Letter& letter, int32_t record, MergeSessionData& session)
{
    GetMergeRunContext().slotRecords[0] = record;
    int16_t merged = 0;
    int16_t answers[3] = {1, 1, 0};
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    PullVisitorArguments args(state);
    args.processedOut = &merged;
    for (int i = 0; i < 3; ++i) args.answers[i] = &answers[i];
    args.definition = session.definition;
    args.session = session.session;
    args.fieldCount = session.fieldCount;
    args.dataFileName = session.dataFileName;
    args.utf8 = session.utf8;
    ORVSPullStoryCallback visitor(args);
    if (visitor.GetResult() != 0) return false;
    if (!session.session) session = visitor.SessionData();
    InterfacePtr<ITextModel> model(letter.story, IID_ITEXTMODEL);
    int32_t start = 0;
    int32_t length = model->TotalLength();
    int16_t abort = 0;
    visitor.VisitStory(letter.story, start, length, UIDRef(), &abort);
    return merged == 1 && abort == 0 && GetEngineGlobals().engineStatus == 0;
}

// The rate and the memory figures both benchmarks print. The document's undo history holds every edit until the
// document closes; what stays after the close is what the run itself kept.
void ReportMemoryAndRate(benchmark::State& state, int64_t records, double rssAtThousand, double rssAtEnd,
                         double heapKeptAfterClose)
{
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (rssAtThousand > 0) state.counters["rss_kB_at_1000"] = rssAtThousand;
    state.counters["rss_kB_at_end"] = rssAtEnd;
    state.counters["heap_kB_kept_after_close"] = heapKeptAfterClose;
}

void BM_TextMergeRecords(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t records = BenchSize(10000, 200);
    TextMergeSetup setup(records);
    if (!setup.Ready()) return FailBench(state, "the record definition or its data file could not be set up");
    // The records merged into the letter in one undo step; false when a record did not merge.
    MergeSessionData session;
    double afterThousand = 0;
    const auto mergeRun = [&](const Letter& letter) {
        ICommandSequence* runStep = CmdUtils::BeginCommandSequence();
        for (int32_t r = 0; r < records; ++r) {
            if (!MergeRecord(letter, r, session)) return false;
            if (r + 1 == 1000) afterThousand = ResidentKilobytes();
        }
        return CmdUtils::EndCommandSequence(runStep) == kSuccess;
    };
    // The untimed run opens the data source, which stays open.
    const Letter warmUp = TextMergeSetup::NewLetter(files);
    if (!warmUp.story.IsValid() || !mergeRun(warmUp)) return FailBench(state, "the untimed run did not merge");
    files->Close(warmUp.document);
    double afterAll = 0, before = 0, afterClose = 0, mergeSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before = HeapInUseKilobytes();
        const Letter letter = TextMergeSetup::NewLetter(files);
        if (!letter.story.IsValid()) return FailBench(state, "the letter could not be made");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!mergeRun(letter)) return FailBench(state, "the run did not merge");
        mergeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        afterAll = ResidentKilobytes();
        const std::string text = InterfacePtr<ITextModel>(letter.story, IID_ITEXTMODEL)->GetAllText().GetUTF8String();
        const std::string last = "Title " + std::to_string((records - 1) * 7);
        if (text.find(last) == std::string::npos) return FailBench(state, "the last record's values are not in the letter");
        files->Close(letter.document);
        afterClose = HeapInUseKilobytes();
        state.ResumeTiming();
    }
    ReportMemoryAndRate(state, records, afterThousand, afterAll, afterClose - before);
    gMergeRecordsPerSecond = mergeSeconds > 0 ? static_cast<double>(records) / mergeSeconds : 0;
}
BENCHMARK(BM_TextMergeRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

// The bare edit: the same ten runs of the same letter replaced by texts of the values' length, record after
// record, through the same text command.
void BM_TextMergePlainReplacements(benchmark::State& state)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    if (!files) return FailBench(state, "no document file handler");
    const int64_t records = BenchSize(10000, 200);
    // A new letter, its runs' starts and lengths, and the replacements of every record made in one undo step.
    std::vector<std::pair<int32_t, int32_t>> runs;
    const auto newLetter = [&](UIDRef& document, UIDRef& story) {
        files->NewDocument(DocumentSetup{}, document, false);
        std::string text;
        runs.clear();
        for (int f = 0; f < kLinks; ++f) {
            text += f % 3 == 0 ? "\r" : " Dear reader, ";
            const std::string placeholder = "<<" + std::string(kFieldNames[f]) + ">>";
            runs.emplace_back(static_cast<int32_t>(text.size()), static_cast<int32_t>(placeholder.size()));
            text += placeholder;
        }
        text += "\rWith kind regards.";
        return TextCmdUtils::NewStory(document, PMString(text), &story) == kSuccess;
    };
    double afterThousand = 0;
    const auto replacementRun = [&](const UIDRef& story) {
        ICommandSequence* runStep = CmdUtils::BeginCommandSequence();
        for (int32_t r = 0; r < records; ++r) {
            if (r == 1000) afterThousand = ResidentKilobytes();
            int32_t shift = 0;
            for (int f = 0; f < kLinks; ++f) {
                auto& run = runs[static_cast<size_t>(f)];
                run.first += shift;
                const std::string value = std::string(kFieldNames[f]) + " " + std::to_string(r * 7 + f);
                if (TextCmdUtils::ReplaceText(story, run.first, run.second, PMString(value)) != kSuccess) return false;
                shift += static_cast<int32_t>(value.size()) - run.second;
                run.second = static_cast<int32_t>(value.size());
            }
        }
        return CmdUtils::EndCommandSequence(runStep) == kSuccess;
    };
    UIDRef document, story;
    if (!newLetter(document, story) || !replacementRun(story)) return FailBench(state, "the untimed run failed");
    files->Close(document);
    double afterAll = 0, before = 0, afterClose = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before = HeapInUseKilobytes();
        if (!newLetter(document, story)) return FailBench(state, "the letter could not be made");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!replacementRun(story)) return FailBench(state, "a replacement failed");
        plainSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        afterAll = ResidentKilobytes();
        files->Close(document);
        afterClose = HeapInUseKilobytes();
        state.ResumeTiming();
    }
    ReportMemoryAndRate(state, records, afterThousand, afterAll, afterClose - before);
    // The goal, when the merge ran before in this process.
    const double plainRate = plainSeconds > 0 ? static_cast<double>(records) / plainSeconds : 0;
    if (gMergeRecordsPerSecond > 0 && plainRate > 0) {
        const double times = plainRate / gMergeRecordsPerSecond;
        std::printf("\n  text merge against plain replacements: %.0f against %.0f records/s, %.2f times their time; "
                    "goal at most %.1f times: %s\n\n",
                    gMergeRecordsPerSecond, plainRate, times, kMergeGoal, times <= kMergeGoal ? "met" : "not met");
        std::fflush(stdout);
        state.counters["merge_times_plain"] = times;
    }
}
BENCHMARK(BM_TextMergePlainReplacements)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
