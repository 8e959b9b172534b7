// Proofing at size: a document of 1,000 pages, each with a letter story of ten linked runs in a text frame and a
// linked text frame, is proofed (every link's name written where its value goes) and, as a second copy of the same
// document, merged with one record through the text merge pass. Both walk the same document the same way; the
// proof reads no data, so proof_ratio (proof time over merge time) should stay below 1.
//
//   build/bin/veldspinner_bench --benchmark_filter=Proof
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=Proof   (20 pages)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/datasource/DataFileIndexBuild.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sizes the name table and drives the loops over data, definition and text, so a new field needs
// both a higher count and a name.
constexpr int kLinks = 10;
const char* const kFieldNames[kLinks] = {"Title", "First", "Last", "Street", "Number",
                                         "Zip",   "City",  "Offer", "Amount", "Until"};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The current definition "Letters" over one record of the ten fields, each with a link of its name.
class ProofBenchSetup {
public:
    // Every early return leaves fReady false, so the caller must ask Ready() before running a
    // pass. The order matters: the preferences come first, then the engine, the set, the
    // definition inside it, and last the index, which needs both the definition and the written
    // data file.
    ProofBenchSetup() : fFolder("proofbench")
    {
        // One record and no line of names: "K1,Title value,First value" and so on to "Until
        // value", closed by CR LF.
        std::string data = "K1";
        for (int f = 0; f < kLinks; ++f) data += "," + std::string(kFieldNames[f]) + " value";
        data += "\r\n";
        const std::string dataPath = (fFolder.Path() / "records.csv").string();
        // The temporary stream closes at the end of this statement, so the record is on disk
        // before the index is built from it. Binary mode keeps the CR LF as written.
        std::ofstream(dataPath, std::ios::binary) << data;

        ResetMergePrefsToDefaults(GetMergePrefs(), PrefsReset::kAll, ProductMode::kMerge);
        GetMergePrefs().verifyDefinitionAgainstData = 0;
        GetMergePrefs().useDocumentDefinition = 0;
        // The file's first line is already the record, so it must not be taken as field names.
        GetMergePrefs().firstRecordHoldsFieldNames = 0;
        GetMergePrefs().merge.noDataForBlankRecords = 0;  // no progress bars
        if (InitDataSourceEngine(0) != 0) return;
        RecordDefinitionSet* set = nullptr;
        uint8_t name[256] = {};
        PutText(name, "Set");
        if (CreateRecordDefinitionSet(name, &GetRecordDefinitionState().sets, &set, 0) != 0) return;
        RecordDefinitionNode* node = nullptr;
        PutText(name, "Letters");
        if (NewRecordDefinitionInSet(set, name, RecordDefinitionDefaults::kProgram, &node, 0) != 0 || !node) return;
        RecordDefinition* definition = node->definition;
        // Delimiter and file type must match the line written above, which has commas between
        // values and CR LF at its end.
        definition->osType = RecordDelimiter::kCRLF;
        definition->fileType = FileType::kComma;
        uint8_t field[256] = {};
        PutText(field, "Key");
        InsertFieldName(definition, 1, field);
        PutText(definition->keyField, "Key");
        for (int f = 0; f < kLinks; ++f) {
            PutText(field, kFieldNames[f]);
            // Key holds position 1, so the fields follow from 2: Title at 2, Until at 11, the
            // order of the values in the data line.
            InsertFieldName(definition, static_cast<int16_t>(f + 2), field);
            bool outOfMemory = false;
            ExtractionRecord* link = InsertNewExtractionRecord(set, definition, field, &outOfMemory);
            if (!link) return;
            PutText(link->field, kFieldNames[f]);
        }
        const std::string index = BenchIndexPath(*definition);
        if (index.empty() || CreateBlankIndexFile(index.c_str(), dataPath.c_str(), 0) != 0) return;
        // The extra byte takes the terminating zero along.
        std::memcpy(definition->databasePath, index.data(), index.size() + 1);
        // The buffer was reused after the set was made and now holds "Letters", the definition's
        // name.
        SetCurrentRecordDefinition(name);
        // Both passes build their state from this shared context, so it has to be filled before
        // the benchmark loop starts.
        MergeRunContext& run = GetMergeRunContext();
        run.mergeData = 1;
        run.runKind = RunKind::kJob;
        run.slotRecords = {0};
        run.stepFirstRecords = {1};
        fReady = true;
    }
    // Runs after a half-finished setup too, as the constructor returns normally on failure. The
    // scratch folder is a member and so is destroyed only after this body, when the engine has
    // been shut down.
    ~ProofBenchSetup()
    {
        GetMergeRunContext().Reset();
        ShutDownDataSourceEngine(0);
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
    }
    bool Ready() const { return fReady; }

private:
    BenchScratchFolder fFolder;
    bool fReady = false;
};

// A document of the pages: on each a letter story of ten linked runs and a linked text frame. Invalid when it
// could not be made.
UIDRef NewLetters(IDocFileHandler* files, int32_t pages)
{
    DocumentSetup setup;
    setup.pageCount = pages;
    UIDRef document;
    if (files->NewDocument(setup, document, false) != kSuccess) return UIDRef();
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    std::string text;
    // Start and length of each placeholder within the text, kept so that the links can be laid
    // over them once the story exists.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int f = 0; f < kLinks; ++f) {
        // Title, Street, City and Until (0, 3, 6, 9) begin a new paragraph; the others follow
        // filler text. "<<Title>>" thus starts at 1 with length 9, and after 14 characters of
        // filler "<<First>>" starts at 24. The text is plain ASCII, so byte offsets equal
        // character offsets.
        text += f % 3 == 0 ? "\r" : " Dear reader, ";
        const std::string placeholder = "<<" + std::string(kFieldNames[f]) + ">>";
        runs.emplace_back(static_cast<int32_t>(text.size()), static_cast<int32_t>(placeholder.size()));
        text += placeholder;
    }
    text += "\rWith kind regards.";
    TagLabelKey label;
    FillTagLabelKey(label, ProductMode::kMerge);
    for (int32_t p = 0; p < pages; ++p) {
        const UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(p));
        UIDRef frame, box;
        LayoutCmdUtils::NewPageItem(page, {40, 40, 560, 400}, IGraphicFrameData::FrameType::kTextFrame, &frame);
        LayoutCmdUtils::NewPageItem(page, {40, 420, 560, 480}, IGraphicFrameData::FrameType::kTextFrame, &box);
        UIDRef story, boxed;
        // The calls run left to right and stop at the first failure, so a story is threaded into
        // its frame only once it has been made.
        if (TextCmdUtils::NewStory(document, PMString(text), &story) != kSuccess ||
            TextCmdUtils::ThreadFrames(story, {frame.GetUID()}) != kSuccess ||
            TextCmdUtils::NewStory(document, PMString("Offer of the month"), &boxed) != kSuccess ||
            TextCmdUtils::ThreadFrames(boxed, {box.GetUID()}) != kSuccess)
            return UIDRef();
        // Applying attributes inserts no text, so the offsets stay right for all ten links and can
        // be reused on the next page.
        for (int f = 0; f < kLinks; ++f) {
            VariableLinkInfo info;
            PutText(info.linkName, kFieldNames[f]);
            PutText(info.key, "1");
            Ptr blob = nullptr;
            if (EncodeLinkInfo(&info, &blob, 0) != 0) return UIDRef();
            const auto tag = CreateDataTagAttribute(label.table, label.key, label.field, label.value,
                                                    reinterpret_cast<const uint8_t*>(blob), MemGetPtrSize(blob),
                                                    document.GetDataBase(), ProductMode::kMerge);
            // Disposed of before the tag is tested, so the early return below does not leak the
            // blob.
            MemDisposePtr(blob);
            if (!tag) return UIDRef();
            TextCmdUtils::ApplyCharacterAttributes(story, runs[static_cast<size_t>(f)].first,
                                                   runs[static_cast<size_t>(f)].second, {tag->ToTextAttribute()});
        }
        // This link is set on the frame itself, not on characters of its story, which gives the
        // frame side of the passes something to do.
        VariableLinkInfo offer;
        PutText(offer.linkName, "Offer");
        PutText(offer.key, "1");
        SetFrameLinkInfo(box, &offer);
    }
    return document;
}

void BM_ProofPassAgainstMergePass(benchmark::State& state)
{
    // The host is declared before the setup and so destroyed after it: the setup's destructor
    // still runs with the host in place.
    BenchHost host(BenchFolder(), &LumenfieldPlugIn());
    ProofBenchSetup setup;
    if (!setup.Ready()) {
        state.SkipWithError("the definition and data could not be set up");
        return;
    }
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    // At 1,000 pages each document carries 10,000 linked runs and 1,000 linked frames; at 20
    // pages, 200 and 20.
    const int32_t pages = static_cast<int32_t>(BenchSize(1000, 20));

    for (auto _ : state) {
        state.PauseTiming();
        // Each pass changes the document it walks, so proof and merge need equal copies; a merge
        // of the proofed one would meet altered text. Building them is kept out of the benchmark's
        // own time.
        const UIDRef proofed = NewLetters(files, pages);
        const UIDRef merged = NewLetters(files, pages);
        state.ResumeTiming();
        if (!proofed.IsValid() || !merged.IsValid()) {
            state.SkipWithError("the document could not be made");
            break;
        }

        auto start = Clock::now();
        int16_t cancel = 0;
        // Each pass gets a state of its own, made afresh from the run context, instead of taking
        // over the one the other pass used.
        const ProofPassResult proof =
            RunProofPasses(proofed, MergePassRun(MakeMergePassState(GetMergeRunContext())), &cancel);
        const double proofMs = MillisecondsSince(start);

        start = Clock::now();
        int16_t status = 0;
        int16_t fieldCount = 0;
        uint8_t dataFile[256] = {};
        RunTextMergePass(merged, MergePassRun(MakeMergePassState(GetMergeRunContext())), &fieldCount, dataFile, 0,
                         &status);
        const double mergeMs = MillisecondsSince(start);

        // Marks the run as failed but does not leave the loop, so both documents are still closed
        // below.
        if (proof.status != 0 || status != 0) state.SkipWithError("a pass failed");
        state.counters["pages"] = pages;
        state.counters["proofed_runs"] = proof.runs;
        state.counters["proofed_frames"] = proof.frames;
        state.counters["proof_ms"] = proofMs;
        state.counters["merge_ms"] = mergeMs;
        // A proof of 400 ms against a merge of 500 ms gives 0.8.
        state.counters["proof_ratio"] = proofMs / mergeMs;
        state.PauseTiming();
        files->Close(proofed);
        files->Close(merged);
        state.ResumeTiming();
    }
}
// The benchmark's own time covers both passes together, so the comparison rests on the counters.
// These are assigned, not summed, and a further iteration would overwrite them.
BENCHMARK(BM_ProofPassAgainstMergePass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
