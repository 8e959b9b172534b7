// The memory of a long PDF export: a one-page document with a text frame and a filled frame is exported as a job
// of many pages (the page repeated, as an output driver repeats its template pages once per page set), with a
// document part per page carrying the record's metadata and job metadata on the root part, the way a PDF/VT job
// is written. Each export runs in a forked child, so that its peak resident set (ru_maxrss) is its own, at two
// sizes; what the larger job adds to the peak, divided by the pages it adds, is bytes_per_page. The export
// streams to its file, so that number stays small against the file's own bytes per page (file_bytes_per_page):
// the file is never held in memory.
//
//   build/bin/veldspinner_bench --benchmark_filter=StreamedExport                (2,000 and 20,000 pages)
//   VELDSPINNER_BENCH_QUICK=1 build/bin/veldspinner_bench --benchmark_filter=StreamedExport   (200 and 2,000)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/BenchChild.h"
#include "bench/BenchSupport.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/output/DocumentExport.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"

namespace {

// One "Record" part per page, and the job's metadata on the root, as the PDF driver builds them.
class PartPerPage : public IPDFExportSetupProvider {
public:
    IPMUnknown* QueryInterface(InterfaceID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void StartExport(PDFExportRecord& record) override
    {
        record.documentPartsOn = true;
        PDFMetadataValue metadata = PDFMetadataValue::Dictionary();
        metadata.Set("Conformance", "base");
        metadata.Set("ModificationDate", kModificationDatePlaceholder);
        metadata.Set("JobID", kJobIDPlaceholder);
        PDFMetadataValue root = PDFMetadataValue::Dictionary();
        root.Set("Metadata", metadata);
        record.partRoot.metadata = {{"CIP4:Root", root}};
    }
    bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef&) override
    {
        record.partRoot.children.push_back({"Record", {{"RecordNumber", std::to_string(pageNumber + 1)}}, {pageNumber}, {}});
        return true;
    }
    void EndExport(PDFExportRecord&) override {}
};

// Exports the job of `pages` pages in this process; answers the exit status of the child.
int ExportJob(int32_t pages, const std::string& path, bool parts)
{
    BenchHost host;
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    DocumentSetup setup;
    setup.pageCount = 1;
    setup.withMaster = false;
    UIDRef document;
    if (files->NewDocument(setup, document, false) != kSuccess) return 2;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    const UIDRef page(document.GetDataBase(), pageList->GetNthPageUID(0));
    UIDRef filled, text, story;
    LayoutCmdUtils::NewPageItem(page, {36, 36, 576, 300}, IGraphicFrameData::FrameType::kGraphicFrame, &filled);
    LayoutCmdUtils::NewPageItem(page, {36, 320, 576, 756}, IGraphicFrameData::FrameType::kTextFrame, &text);
    if (!filled.IsValid() || !text.IsValid()) return 3;
    InterfacePtr<IGraphicAttributes> look(filled, IID_IGRAPHICATTRIBUTES);
    InterfacePtr<ISwatchList> swatches(document, IID_ISWATCHLIST);
    look->SetFillSwatch(swatches->GetBlackSwatchUID());
    look->SetFillTint(20);
    TextCmdUtils::NewStory(document, PMString("Dear reader, this page greets you by name and carries an offer."), &story);
    TextCmdUtils::ThreadFrames(story, {text.GetUID()});
    PDFExportSettings settings;
    settings.pageList.assign(static_cast<size_t>(pages), 0);
    PartPerPage provider;
    OutputHooks hooks;
    if (parts) hooks.exportProviders = {&provider};
    return ExportPDF(document, settings, path, hooks) == kSuccess ? 0 : 4;
}

struct JobResult {
    ChildResult child;
    uintmax_t fileBytes = 0;
};

JobResult ExportInChild(int32_t pages, const std::string& path, bool parts)
{
    JobResult result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(ExportJob(pages, path, parts));
    if (pid < 0) return result;
    int status = 0;
    struct rusage usage {};
    const bool waited = wait4(pid, &status, 0, &usage) == pid;
    result.child.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.child.ok = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.child.cpuSeconds = CpuSeconds(usage);
    result.child.peakKilobytes = usage.ru_maxrss;
    std::error_code ignored;
    result.fileBytes = std::filesystem::file_size(path, ignored);
    return result;
}

void BM_StreamedExportMemory(benchmark::State& state)
{
    const bool parts = state.range(0) != 0;
    const int32_t small = static_cast<int32_t>(BenchSize(2000, 200));
    const int32_t large = small * 10;
    BenchScratchFolder folder("streamed-export");
    JobResult first, second;
    for (auto _ : state) {
        first = ExportInChild(small, (folder.Path() / "small.pdf").string(), parts);
        second = ExportInChild(large, (folder.Path() / "large.pdf").string(), parts);
        if (!first.child.ok || !second.child.ok) return FailBench(state, "the export of a job failed");
        state.SetIterationTime(first.child.seconds + second.child.seconds);
    }
    const double addedBytes = (second.child.peakKilobytes - first.child.peakKilobytes) * 1024.0;
    state.counters["small_pages"] = small;
    state.counters["large_pages"] = large;
    state.counters["small_peak_MB"] = first.child.peakKilobytes / 1024.0;
    state.counters["large_peak_MB"] = second.child.peakKilobytes / 1024.0;
    state.counters["bytes_per_page"] = addedBytes / (large - small);
    state.counters["file_bytes_per_page"] = static_cast<double>(second.fileBytes) / large;
    state.counters["large_pages_per_s"] = large / second.child.seconds;
}
BENCHMARK(BM_StreamedExportMemory)->ArgName("parts")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
