// The finishing of the output driver's job files at size:
//   - a PDF/VT job of 10,000 records (two pages each) exported through the driver's export with and without form
//     reuse: its time and the file's size (file_bytes); the fixed artwork stored once should make the file with
//     forms the smaller one;
//   - the post-processing of a 10,000-page job file against the qpdf program on the same file: the omitted pages
//     (every other one) taken out against qpdf FILE --pages . 1-z:odd --, one file per page set of 10 pages
//     against qpdf --split-pages=10, and the VDP info record embedded against qpdf --add-attachment. The goal is
//     at most 1.2 times qpdf's time (vs_qpdf); qpdf missing: only our times.
//
//   build/bin/jobfinishing_bench
//   VELDSPINNER_BENCH_QUICK=1 build/bin/jobfinishing_bench   (200 records, 1,000 pages: as CI runs it)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchChild.h"
#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRequest.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverState.h"
#include "driver/PDFExportOfJob.h"
#include "driver/PDFPostProcessing.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/InterfacePtr.h"
#include "host/output/tests/OutputTestDocument.h"
#include "host/root/Host.h"
#include "host/testing/BusDouble.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "platform/pdfkit/tests/support/PdfTestFiles.h"
#include "common/bus/ModuleRoutes.h"

namespace {

namespace fs = std::filesystem;

// Each benchmark starts its own FinishingHost, makes its input in a scratch folder, sets up the
// driver's process-wide state and then times one pass. The PDF/VT benchmark also puts the small
// step functions below in place of the export's own steps; they pass data to each other through
// gStory and gLastMerged, so the benchmarks have to run one after another. The other three time a
// single driver call by hand and run qpdf on the same job file after the loop, outside the
// measured time. Errors are gathered by Fail, and main turns their count into the exit code.
bool Quick()
{
    // Unset or exactly 0 gives the full sizes; any other value, "no" included, gives the small
    // ones.
    const char* quick = std::getenv("VELDSPINNER_BENCH_QUICK");
    return quick && std::strcmp(quick, "0") != 0;
}

int gFailures = 0;
// SkipWithError marks the benchmark as failed but does not leave it, so callers write "return
// Fail(...)" to stop at once.
void Fail(benchmark::State& state, const std::string& what)
{
    ++gFailures;
    state.SkipWithError(what.c_str());
}

// Empties the folder left by an earlier run. Two calls with one name wipe each other's files, so
// every benchmark uses a name of its own; "host" is shared and starts empty for each
// FinishingHost.
fs::path Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / "veldspinner-bench" / ("jobfinishing-" + name);
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    return folder;
}

// A host with the memory service and the driver linked in, its roaming folder in the bench's folder.
class FinishingHost {
public:
    FinishingHost()
    {
        const fs::path folder = Scratch("host");
        // Both variables have to be set before Start for the host to begin with the scratch
        // folders. They stay set for the rest of the process.
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("VELDSPINNER_APP_DIR", (folder / "app").c_str(), 1);
        HostOptions options;
        options.pluginLibraries.push_back(fs::path(VELDSPINNER_PLUGIN_DIR) / "SessionMemory.so");
        // The benchmarks call the driver's functions and set its state directly, so it is linked
        // into this program and handed over by address, while the memory service is loaded from
        // its library.
        options.linkedPlugIns.push_back(&QuorrelPlugIn());
        fHost.Start(options);
    }
    // Locals are destroyed in reverse order, so a benchmark declares its host first: the document
    // and the bus double are then gone before the host shuts down.
    ~FinishingHost() { fHost.Shutdown(); }

private:
    Host fHost;
};

double Seconds(const std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- The PDF/VT job with and without form reuse.

// The main merge plug-in as the export sees it: each merge takes one record and writes its number into the
// variable frame's story.
UIDRef gStory;
// Records taken by the last real merge, 0 or 1. Merge sets it and CountSets answers from it.
int32_t gLastMerged = 0;

int16_t SetRange(int32_t, int32_t) { return 0; }
// The record range is half open. With endRecord 201, firstRecord 200 gives a count of 1 and
// firstRecord 201 gives 0; a range that runs backwards is held at 0 too.
int16_t Merge(const UIDRef&, const MergeRecordsArguments& arguments, int32_t* count)
{
    *count = std::max(std::min(1, arguments.endRecord - arguments.firstRecord), 0);
    // Pass 0 only reports the count: the story and gLastMerged stay as they were.
    if (arguments.pass == 0) return 0;
    gLastMerged = *count;
    InterfacePtr<ITextModel> model(gStory, IID_ITEXTMODEL);
    if (!model) return -1;
    const PMString text(("Record " + std::to_string(arguments.firstRecord)).c_str());
    // The length less one keeps the story's last character out of the replacement.
    return TextCmdUtils::ReplaceText(gStory, 0, model->TotalLength() - 1, text) == kSuccess ? 0 : -1;
}
int16_t RollBack(const UIDRef&) { return 0; }
// A merge that took a record makes one page set, otherwise none, and never more than maximum.
// After a merged record with maximum 5, all three results are 1.
int16_t CountSets(const UIDRef&, int32_t, int32_t maximum, int32_t* total, int32_t* count, int32_t* pages)
{
    *count = std::min(gLastMerged > 0 ? 1 : 0, maximum);
    *total = *pages = *count;
    return 0;
}
int16_t SetInfo(const UIDRef&, int32_t, PageSetInfoOut* info)
{
    info->skip = 0;
    return 0;
}
// Copies the list into a block from the host's memory service, so a host must be running. The
// block is not freed here: it passes to whoever asked for the list.
int32_t* ListBlock(const std::vector<int32_t>& values)
{
    Ptr block = MemNewPtrClear(static_cast<uint32_t>(values.size() * sizeof(int32_t)));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!values.empty()) std::memcpy(block, values.data(), values.size() * sizeof(int32_t));
    return reinterpret_cast<int32_t*>(block);
}
// Each page set has the same two pages, counted from 0, with all flags clear. A count of 3 gives
// the pages 0,1,0,1,0,1 and six zeros.
int16_t PageLists(const UIDRef&, int32_t, int32_t count, int32_t** pages, int32_t** flags)
{
    std::vector<int32_t> list;
    for (int32_t s = 0; s < count; ++s) list.insert(list.end(), {0, 1});
    *pages = ListBlock(list);
    *flags = ListBlock(std::vector<int32_t>(list.size(), 0));
    return 0;
}
int16_t Condition(int32_t) { return 0; }

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;
constexpr const char* kFixedText =
    "Harbourside Mutual sends this statement once a year to every member. The figures below are those of the "
    "closing date; questions go to the member desk, open every weekday from nine to five, or to the address on "
    "the back of this page. Keep this letter with your papers.";

void BM_PDFVTJobFormReuse(benchmark::State& state)
{
    const auto records = static_cast<int32_t>(state.range(0));
    const bool reuse = state.range(1) != 0;
    FinishingHost host;
    OutputTestDocument document(2);
    // Both pages get a frame with its own story of the same fixed text. This is the artwork that
    // repeats for every record.
    for (int32_t page = 0; page < 2; ++page) {
        const UIDRef frame = document.builder.Frame(document.builder.Page(page), PMRect{60, 600, 550, 700},
                                                    IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        // The order matters: the story must exist before it can be given attributes or a frame,
        // and the first failure stops the chain. strlen serves as the character count because the
        // text is plain ASCII.
        if (TextCmdUtils::NewStory(document.Document(), PMString(kFixedText), &story) != kSuccess ||
            TextCmdUtils::ApplyParagraphAttributes(story, 0, static_cast<int32_t>(std::strlen(kFixedText)),
                                                   {{kTextAttrFontFamily, PMString("DejaVu Sans")},
                                                    {kTextAttrPointSize, PMString("11")}}) != kSuccess ||
            TextCmdUtils::ThreadFrames(story, {frame.GetUID()}) != kSuccess)
            return Fail(state, "the job's document could not be made");
    }
    // Merge writes into this story, so the document has to outlive the export.
    gStory = document.story;
    BusDouble main(kMergeInterface);
    const UID variable = document.text.GetUID();
    // Answers the export's question whether a page item is variable: 1 for the document's text
    // frame alone, 0 for everything else, the two fixed frames included.
    main.OnSelector(SelectorNumber(LumenfieldSelector::kIsVariablePageItem), [variable](ModuleRequestBlock& block) {
        const auto request = DecodeLumenfieldArguments<IsVariablePageItemRequest>(block.argumentArea);
        if (request.variable) *request.variable = request.item && request.item->GetUID() == variable ? 1 : 0;
        if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    });
    PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
    // The functions are matched to the fields by position, so their order must follow the
    // declaration of PDFExportRunSteps.
    steps = {SetRange, Merge, RollBack, CountSets, SetInfo, PageLists, Condition};
    // The same preference is set for both rows; what differs between them is the reuse argument of
    // ExportJobToPDF.
    GetDriverPrefs().pdfCurrent.formXObjectReuse.Set(2);
    const fs::path path = Scratch(reuse ? "with-forms" : "without-forms") / "job.pdf";
    std::vector<int32_t> plan;
    // Two entries for each record, pages 0 and 1: 200 records make a plan of 400 entries.
    for (int32_t r = 0; r < records; ++r) plan.insert(plan.end(), {0, 1});
    for (auto _ : state) {
        PDFExportRunValues& run = GetDriverState().pdfExport.run;
        // Starts from default values so that nothing of an earlier run carries over.
        run = PDFExportRunValues{};
        run.document = document.Document();
        run.currentRecord = 1;
        // One past the last record, as Merge reads it: 10,000 records end at 10,001.
        run.endRecord = records + 1;
        run.recordsTotal = records;
        // As many page sets in a job as there are records, which keeps the whole run in one file.
        run.pageSetsPerJob = records;
        run.pagesPerPageSet = 2;
        run.pdfVTOutput = run.pdfDocumentParts = true;
        // Otherwise the last merge of an earlier run would let CountSets report a page set before
        // this run has merged anything.
        gLastMerged = 0;
        std::string message;
        if (ExportJobToPDF(plan, path.string(), reuse, &message) != kSuccess) return Fail(state, "export: " + message);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(path));
    // The library divides this by the run's time. The value counts the records of one pass, which
    // fits the single iteration registered below.
    state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

// ---- Post-processing against qpdf.

bool QpdfInstalled() { return std::system("qpdf --version > /dev/null 2>&1") == 0; }

// The job file: `pages` pages in page sets of 10, its exported-page list with every other page omitted, or none.
struct JobFile {
    fs::path path;
    std::vector<ExportedPageEntry> pages;
};
// Pages count from 1 and page sets from 0. Page 10 falls in set 0 and page 11 in set 1, since (11
// - 1) / 10 is 1. With omitEveryOther the even pages carry the flag 1.
JobFile MakeJobFile(const fs::path& folder, int32_t pages, bool omitEveryOther)
{
    JobFile job{folder / "job.pdf", {}};
    WriteTestPdf(job.path.string(), NumberedPdf(pages, 300, 200));
    for (int32_t p = 1; p <= pages; ++p)
        job.pages.push_back({p, static_cast<int16_t>(omitEveryOther && p % 2 == 0 ? 1 : 0), (p - 1) / 10, 0, {}});
    return job;
}

// If qpdf is missing or fails, its counters are left out and the benchmark still succeeds. A ratio
// above the goal is only shown, not counted as a failure.
void Report(benchmark::State& state, double ours, const ChildResult& qpdf)
{
    state.counters["ours_s"] = ours;
    if (qpdf.ok && qpdf.seconds > 0) {
        state.counters["qpdf_s"] = qpdf.seconds;
        state.counters["vs_qpdf"] = ours / qpdf.seconds;  // the goal: at most 1.2
    }
}

void BM_RemoveOmittedPagesAgainstQpdf(benchmark::State& state)
{
    FinishingHost host;
    const fs::path folder = Scratch("omitted");
    const JobFile job = MakeJobFile(folder, static_cast<int32_t>(state.range(0)), true);
    // Must agree with the sets of 10 that MakeJobFile numbers.
    GetDriverState().run.pagesPerPageSet = 10;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (RemoveOmittedPages(job.path.string(), job.pages, (folder / "final.pdf").string()) != 0)
            return Fail(state, "RemoveOmittedPages failed");
        ours = Seconds(start);
        // Only the driver call counts; making the job file and running qpdf stay out of the
        // reported time.
        state.SetIterationTime(ours);
    }
    const ChildResult qpdf = QpdfInstalled()
                                 ? RunBenchChild({"qpdf", job.path.string(), "--pages", ".", "1-z:odd", "--",
                                                  (folder / "qpdf.pdf").string()})
                                 : ChildResult{};
    Report(state, ours, qpdf);
}

void BM_ExtractPageSetFilesAgainstQpdf(benchmark::State& state)
{
    FinishingHost host;
    const fs::path folder = Scratch("extract");
    const JobFile job = MakeJobFile(folder, static_cast<int32_t>(state.range(0)), false);
    // Both programs write one file per page set, so each gets a folder of its own.
    fs::create_directories(folder / "ours");
    fs::create_directories(folder / "qpdf");
    JobFileValues& files = GetDriverState().jobFiles;
    (void)CopyTextToBlock(&files.outputFolder, (folder / "ours").c_str());
    const std::string base = "Job";
    // A length byte followed by the characters, without a closing zero: "Job" is stored as 3, J,
    // o, b. The length has to fit in one byte.
    files.baseJobName[0] = static_cast<uint8_t>(base.size());
    std::memcpy(files.baseJobName + 1, base.data(), base.size());
    GetDriverState().run.pagesPerPageSet = 10;
    // Each page set names its file, as a control box would (no main merge plug-in builds names here).
    std::vector<ExportedPageEntry> pages = job.pages;
    // All ten pages of a set carry the same name: pages 11 to 20 belong to set 1 and name
    // set-1.pdf.
    for (ExportedPageEntry& entry : pages) entry.controlBoxText = "set-" + std::to_string(entry.pageSetNumber) + ".pdf";
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (ExtractPageSetFiles(job.path.string(), pages) != 0) return Fail(state, "ExtractPageSetFiles failed");
        ours = Seconds(start);
        state.SetIterationTime(ours);
    }
    (void)FreeBlockAndClear(&files.outputFolder);
    const ChildResult qpdf = QpdfInstalled() ? RunBenchChild({"qpdf", "--split-pages=10", job.path.string(),
                                                              (folder / "qpdf" / "set-%d.pdf").string()})
                                             : ChildResult{};
    Report(state, ours, qpdf);
}

void BM_EmbedVDPInfoAgainstQpdf(benchmark::State& state)
{
    FinishingHost host;
    const fs::path folder = Scratch("embed");
    const JobFile job = MakeJobFile(folder, static_cast<int32_t>(state.range(0)), false);
    // Built once before the timing, so the measured time is that of embedding alone.
    const std::string record = VDPInfoRecordText(job.pages, 10);
    // The temporary stream closes at the end of this statement, so the record is fully written
    // before qpdf reads it. Both programs embed the same bytes.
    std::ofstream(folder / "record.json", std::ios::binary) << record;
    double ours = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (EmbedDataInPDF(job.path.string(), kVDPInfoName, record, true, (folder / "ours.pdf").string()) != 0)
            return Fail(state, "EmbedDataInPDF failed");
        ours = Seconds(start);
        state.SetIterationTime(ours);
    }
    const ChildResult qpdf =
        QpdfInstalled() ? RunBenchChild({"qpdf", job.path.string(), "--add-attachment", (folder / "record.json").string(),
                                         "--key=QVRVDPINFO", "--", (folder / "qpdf.pdf").string()})
                        : ChildResult{};
    Report(state, ours, qpdf);
}

// These two must stay above the BENCHMARK lines: the registrations run during static
// initialisation, in the order of the file, and read both values.
const int64_t kRecords = Quick() ? 200 : 10000;
const int64_t kPages = Quick() ? 1000 : 10000;

// The second argument is the form reuse: first the row with it, then the row without.
BENCHMARK(BM_PDFVTJobFormReuse)->Args({kRecords, 1})->Args({kRecords, 0})->Unit(benchmark::kSecond)->Iterations(1);
// UseManualTime makes the library report what SetIterationTime was given instead of its own clock.
BENCHMARK(BM_RemoveOmittedPagesAgainstQpdf)->Arg(kPages)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_ExtractPageSetFilesAgainstQpdf)->Arg(kPages)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EmbedVDPInfoAgainstQpdf)->Arg(kPages)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gFailures == 0 ? 0 : 1;
}
