#include "driver/PDFExportProvider.h"

#include "driver/DriverBuild.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/JobStatusReports.h"
#include "driver/RecordRanges.h"
#include "host/base/CAlert.h"
#include "host/base/PMString.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/IDocument.h"
#include "host/om/CPMUnknown.h"
#include "host/om/IServices.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/TaskProgressBar.h"

namespace {

PDFJobExportValues& ProviderValues() { return GetDriverState().pdfExport; }

constexpr const char* kNullUIDRefAlertKey = VSPD_KEY_PREFIX "kVSPDPDFNullUIDRefErrorMessageKey";

// The page events of an export that the provider does not track: the alert, shown with alerts switched on for
// the call and as they were after.
void ShowNullUIDRefAlert()
{
    const bool shown = CAlert::GetShowAlerts();
    CAlert::SetShowAlerts(true);
    CAlert::ErrorAlert(PMString(kNullUIDRefAlertKey, PMString::kTranslateDuringCall));
    CAlert::SetShowAlerts(shown);
}

bool PartsWanted(const PDFJobExportValues& values) { return values.partsOn != 0 && values.recordPartsOn != 0; }

// Whether a page left out of the job's content stays in the file (and is taken out afterwards): the pages of a
// job split per page set, and optimised page sets of several pages.
bool OmittedPagesStayInFile(const PDFJobExportValues& values)
{
    return values.run.jobSplitMode == JobSplitMode::kFilePerPageSet ||
           (values.run.optimizerActive && values.run.pagesPerPageSet > 1);
}

// The page before p went into the file (and so into the pending pages of the next "Record" part).
bool PreviousPageInFile(const PDFJobExportValues& values)
{
    return values.pagePrinted != 0 || OmittedPagesStayInFile(values);
}

// A "Record" part under the root with a "Page" part holding the pending pages.
void AttachPendingPages(PDFExportRecord& record, PDFJobExportValues& values)
{
    PDFDocumentPart page{"Page", {}, values.pendingPages, {}};
    record.partRoot.children.push_back({"Record", {}, {}, {std::move(page)}});
    values.pendingPages.clear();
}

// Rolls the merged chunk back (the working copy returns to its template state) and tells the main merge plug-in.
void RollBackChunk(PDFJobExportValues& values)
{
    if (values.chunkSequence) {
        CmdUtils::AbortCommandSequence(values.chunkSequence);
        values.chunkSequence = nullptr;
    }
    values.steps.notifyRangeRolledBack(values.run.document);
}

int32_t Percent(int64_t part, int64_t whole) { return whole > 0 ? static_cast<int32_t>(part * 100 / whole) : 0; }

// Driver message of the pages that go out after the records: "Exporting pages...".
constexpr int kExportingPagesMessage = 58;

// The run's main progress shows the provider's text at the percent (a negative percent closes it).
void ShowExportProgress(const PDFJobExportValues& values, int32_t percent)
{
    OutputRun& run = GetDriverState().run;
    PMString text(values.progressText.c_str(), PMString::kDontTranslateDuringCall);
    text.SetTranslatable(false);
    (void)UpdateProgressDialog(0, text, percent, 0, run.showMainProgress, 1, &run.cancelFlag, 0);
}

// The records are used up, the merge failed or the export was cancelled: the remaining pages go out unchanged,
// under the driver's message for them (shown by the exhausted state, which follows at once).
void EnterExhausted(PDFJobExportValues& values)
{
    uint8_t message[256];
    (void)GetDriverMessage(message, kExportingPagesMessage);
    values.progressText.assign(reinterpret_cast<const char*>(message + 1), message[0]);
    values.pageExportState = kPageExportExhausted;
}

// Merges the next chunk of records into the working copy; moves the machine on.
void MergeNextRecordChunk(PDFJobExportValues& values)
{
    PDFExportRunValues& run = values.run;
    // A range that is used up gives way to the next one.
    while (run.currentRecord >= run.endRecord && run.nextRange < run.recordRanges.size()) {
        const PDFExportRecordRange range = run.recordRanges[run.nextRange++];
        if (range.end <= range.first) continue;
        run.currentRecord = range.first;
        run.endRecord = range.end;
        const int64_t last = int64_t{range.end - range.first} * std::max(run.recordsPerPageSet, 1) + range.first - 1;
        const int32_t limit = run.lastRecordLimit > 0 ? run.lastRecordLimit : INT32_MAX;
        values.steps.setRecordRange(range.first, static_cast<int32_t>(std::min<int64_t>(last, limit)));
    }
    if (run.currentRecord >= run.endRecord) return EnterExhausted(values);
    if (values.exportCancel != 0) return EnterExhausted(values);
    // The chunk: what the job still takes. A job that is already full takes nothing more (no merge of nothing).
    const int32_t perPageSet = run.mergeMethod == MergeMethod::kStepBy ? std::max(run.recordsPerPageSet, 1) : 1;
    const int64_t chunkLimit = int64_t{perPageSet} * (run.pageSetsPerJob - run.pageSetsInJob);
    if (chunkLimit <= 0) return EnterExhausted(values);
    int32_t end = run.endRecord;
    if (end - run.currentRecord > chunkLimit) end = static_cast<int32_t>(run.currentRecord + chunkLimit);

    MergeRecordsArguments arguments;
    arguments.option1 = run.mergeOptions[0];
    arguments.option2 = run.mergeOptions[1];
    arguments.showSecondProgress = run.showSubProgress;
    arguments.firstRecord = run.currentRecord;
    arguments.endRecord = end;
    arguments.recordsPerPageSet = run.recordsPerPageSet;
    arguments.mergeMethod = run.mergeMethod;
    arguments.values.customPaperWidth = run.passValues[0];
    arguments.values.customPaperHeight = run.passValues[1];
    std::copy(run.passValues + 2, run.passValues + 6, arguments.values.bleed);
    arguments.values.filesWritten = run.passValues[6];
    arguments.values.jobNumber = run.passValues[7];
    arguments.values.jobCount = run.passValues[8];
    values.chunkSequence = CmdUtils::BeginAbortableCmdSeq();
    int32_t merged = 0;
    const int16_t result = MergeRecordsInTwoPasses(
        values.steps, run.document, arguments,
        [&values, &run](int32_t counted) {
            values.progressText = MergingRecordsText(run.currentRecord, run.currentRecord + std::max(counted, 1) - 1);
            run.percentComplete = Percent(run.recordsDone, run.recordsTotal);
            ShowExportProgress(values, run.percentComplete);
            // An outside job controller follows the export and may cancel it.
            JobStatusFigures figures;
            figures.percentComplete = run.percentComplete;
            figures.pageSetsOmitted = run.pageSetsOmitted;
            figures.pageSetsPrinted = run.pageSetsPrinted;
            figures.pagesOmittedByRule = GetDriverState().run.pagesOmittedByRule;
            ReportJobStatus(figures, &values.exportCancel);
            return true;
        },
        &merged);
    if (result != 0 || values.exportCancel != 0 || merged <= 0) {
        // Nothing merged (or a failure): the chunk's sequence goes, and the pages go out unchanged.
        if (values.chunkSequence) {
            CmdUtils::AbortCommandSequence(values.chunkSequence);
            values.chunkSequence = nullptr;
        }
        return EnterExhausted(values);
    }
    run.currentRecord += merged;
    run.recordsDone += merged;
    run.chunkPageSetIndex = 0;
    values.chunkDone = 0;
    values.pageExportState = kPageExportCountPageSets;
}

// Counts the page sets of the merged chunk and opens its page-set pass (the run's page-set pass, RecordRanges.h,
// over the chunk's page sets).
void CountChunkPageSets(PDFJobExportValues& values)
{
    PDFExportRunValues& run = values.run;
    const int32_t first = run.chunkFirstPageSet + run.chunkPageSetIndex;
    int32_t total = 0, count = 0, pages = 0;
    values.steps.countPageSets(run.document, first, run.pageSetsPerJob - run.pageSetsInJob, &total, &count, &pages);
    if (run.jobSplitMode == JobSplitMode::kAutomatic && total > 0) run.pageSetsPerJob = total;
    count = std::max(count, 0);
    PassPageSetTally tally;
    TallyPassPageSets(values.steps, run.document, first, count, tally);
    run.pageSetsOmitted += tally.skipped;
    run.pageSetsPrinted += tally.output;
    run.pageSetsKept += tally.output;
    run.pageTotal += tally.output * run.pagesPerPageSet;
    run.errors.insert(run.errors.end(), tally.errors.begin(), tally.errors.end());
    run.chunkPageSets = count;

    OutputRun& pass = GetDriverState().run;
    pass.request.document = run.document;
    pass.passStart = first;
    pass.passCount = count;
    pass.passPageValue = pages;
    pass.passFinished = 0;
    pass.pagesPerPageSet = std::max(run.pagesPerPageSet, 1);
    pass.pageSetsInJob = run.pageSetsInJob;
    pass.pageExport.state = kPageExportPage;
    pass.pageExport.resumeState = kPageExportEndPageSets;
    values.pageExportState = kPageExportPage;
    values.pageExportNextState = kPageExportEndPageSets;
    PreparePageSetPages();
    // The pass's control box (the first kept page's, read by the pass) names the page sets' files.
    run.controlBoxText = pass.controlBoxText;
}

// One page of the pass (CountExportedPage): whether it goes out; true when the pass is done or cancelled, with
// the machine moved to the pass's next state or to the exhausted state.
bool CountPassPage(PDFJobExportValues& values)
{
    OutputRun& pass = GetDriverState().run;
    const bool ended = CountExportedPage();
    values.pagePrinted = pass.pageOutput;
    if (values.exportCancel != 0) {
        values.pageExportState = kPageExportExhausted;
        return true;
    }
    if (!ended) return false;
    values.pageExportState =
        pass.pageExport.state == kSubMachineCancelState ? kPageExportExhausted : values.pageExportNextState;
    return true;
}

void EndChunkPass(PDFJobExportValues& values)
{
    PDFExportRunValues& run = values.run;
    EndPageSetPages();
    run.pageSetsOutputInJob += run.chunkPageSets;
    run.pageSetsInJob += run.chunkPageSets;
    run.pageSetsTotal += run.chunkPageSets;
    // The next chunk is merged into the rolled-back working copy: its page sets count from the start again.
    run.chunkPageSetIndex = 0;
    values.chunkDone = 1;
    values.pageExportState = kPageExportStart;
}

}  // namespace

void StepPageExportMachine()
{
    PDFJobExportValues& values = ProviderValues();
    // Each state either moves on (and the loop goes on) or leaves the page ready; a bound keeps a machine that
    // would not settle from looping.
    for (int guard = 0; guard < 64; ++guard) {
        switch (values.pageExportState) {
        case kPageExportStart:
            values.exportCancel = 0;
            values.pageExportState = kPageExportRollBack;
            break;
        case kPageExportRollBack:
            if (values.chunkSequence) RollBackChunk(values);
            values.pageExportState = kPageExportMerge;
            break;
        case kPageExportMerge:
            MergeNextRecordChunk(values);
            break;
        case kPageExportCountPageSets:
            CountChunkPageSets(values);
            break;
        case kPageExportPage:
            if (!CountPassPage(values)) return;
            break;
        case kPageExportEndPageSets:
            EndChunkPass(values);
            return;
        case kPageExportExhausted:
        default:
            values.pagePrinted = 0;
            values.run.percentComplete = Percent(values.exportedPageCount, values.plannedPageCount);
            ShowExportProgress(values, values.run.percentComplete);
            if (values.exportedPageCount < values.plannedPageCount) return;
            // The last planned page: the job is reported failed, and this page counts as printed; the
            // display closes.
            ShowExportProgress(values, -1);
            values.exportFailed = 1;
            values.chunkDone = 1;
            values.pagePrinted = values.lastExhaustedPageOut;
            values.pageExportState = kPageExportStart;
            return;
        }
    }
    values.pagePrinted = 0;
    values.pageExportState = kPageExportExhausted;
}

void StartPageMachineJob(int32_t plannedPages)
{
    PDFJobExportValues& values = ProviderValues();
    values.plannedPageCount = plannedPages;
    values.pageExportState = kPageExportStart;
    values.exportedPageCount = 0;
    values.printedPageCount = 0;
    values.exportFailed = 0;
    values.lastExhaustedPageOut = 0;
}

void EndPageMachineJob()
{
    PDFJobExportValues& values = ProviderValues();
    if (values.chunkSequence) {
        CmdUtils::AbortCommandSequence(values.chunkSequence);
        values.chunkSequence = nullptr;
        values.steps.notifyRangeRolledBack(values.run.document);
    }
    values.chunkDone = 0;
}

PDFMetadataEntries BuildJobMetadata()
{
    PDFMetadataValue metadata = PDFMetadataValue::Dictionary();
    metadata.Set("Conformance", "base");
    metadata.Set("Creator", kDriverMetadataCreator);
    metadata.Set("ModificationDate", kModificationDatePlaceholder);
    metadata.Set("JobID", kJobIDPlaceholder);
    PDFMetadataValue root = PDFMetadataValue::Dictionary();
    root.Set("Metadata", std::move(metadata));
    return {{"CIP4:Root", std::move(root)}};
}

void PDFExportStarts(PDFExportRecord& record)
{
    PDFJobExportValues& values = ProviderValues();
    if (values.exportActive == 0) return;
    if (values.exportDocument.IsValid()) return;  // another export is tracked: this one is not
    InterfacePtr<IDocument> document(record.document, IID_IDOCUMENT);
    if (!document) return;
    values.pagesPerPageSet = std::max(values.run.pagesPerPageSet, 1);
    values.partsOn = values.run.pdfVTOutput ? 1 : 0;
    values.recordPartsOn = values.run.pdfDocumentParts ? 1 : 0;
    values.exportDocument = record.document;
    if (PartsWanted(values)) {
        record.documentPartsOn = true;
        record.partRoot.name = "Root";
        record.partRoot.metadata = BuildJobMetadata();
    }
    values.exportedPageCount = 0;
    values.printedPageCount = 0;
    values.exportedPages.clear();
    values.pendingPages.clear();
}

bool PDFExportPageStarts(PDFExportRecord& record, int32_t pageNumber, const UIDRef& page)
{
    PDFJobExportValues& values = ProviderValues();
    if (values.exportActive == 0) return true;
    if (!values.exportDocument.IsValid()) {
        ShowNullUIDRefAlert();
        return true;
    }
    if (!(record.document == values.exportDocument)) return true;
    (void)page;
    if (PartsWanted(values)) {
        if (pageNumber > 0 && PreviousPageInFile(values)) values.pendingPages.push_back(pageNumber - 1);
        if (values.exportedPageCount % values.pagesPerPageSet == 0 && !values.pendingPages.empty())
            AttachPendingPages(record, values);
    }
    ++values.exportedPageCount;
    if (values.exportProgress) values.exportProgress->SetPosition(values.exportedPageCount * 10);
    values.currentPageIndex =
        record.pageList && record.listIndex >= 0 && static_cast<size_t>(record.listIndex) < record.pageList->size()
            ? (*record.pageList)[static_cast<size_t>(record.listIndex)]
            : -1;
    values.pagePrinted = 0;
    StepPageExportMachine();
    if (values.pagePrinted == 1) {
        ++values.printedPageCount;
    } else if (values.printedPageCount == 0 && values.exportedPageCount == values.plannedPageCount) {
        // The last page of a plan whose pages were all omitted still goes out, so that the job file is never
        // empty; the printed-page counter stays 0.
        values.pagePrinted = 1;
    }
    values.exportedPages.push_back({pageNumber + 1, static_cast<int16_t>(values.pagePrinted != 1 ? 1 : 0),
                                    values.run.pageSetsKept, values.run.pageSetsOutputInJob,
                                    values.run.controlBoxText});
    return values.pagePrinted == 1 || OmittedPagesStayInFile(values);
}

void PDFExportEnds(PDFExportRecord& record)
{
    PDFJobExportValues& values = ProviderValues();
    if (values.exportActive == 0) return;
    if (!values.exportDocument.IsValid()) {
        ShowNullUIDRefAlert();
        return;
    }
    if (PartsWanted(values)) {
        const int32_t p = record.writtenPages;
        if (p > 0 && PreviousPageInFile(values)) values.pendingPages.push_back(p - 1);
        if (!values.pendingPages.empty()) AttachPendingPages(record, values);
    }
    values.pagePrinted = 0;
    values.pendingPages.clear();
    values.pagesPerPageSet = 1;
    values.exportDocument = UIDRef();
    values.partsOn = 0;
    if (values.exportedPageCount < values.plannedPageCount) {
        // The host ended the export before the plan was done.
        values.exportFailed = 1;
        values.pageExportState = kPageExportStart;
        values.chunkDone = 1;
    }
    if (values.chunkDone != 0) {
        RollBackChunk(values);
        values.chunkDone = 0;
    }
}

namespace {

class VSPDPDFExportProvider : public CPMUnknown<IPDFExportSetupProvider> {
public:
    explicit VSPDPDFExportProvider(IPMUnknown* boss) : CPMUnknown(boss) {}
    void StartExport(PDFExportRecord& record) override { PDFExportStarts(record); }
    bool ExportPage(PDFExportRecord& record, int32_t pageNumber, const UIDRef& page) override
    {
        return PDFExportPageStarts(record, pageNumber, page);
    }
    void EndExport(PDFExportRecord& record) override { PDFExportEnds(record); }
};

class VSPDPDFExportService : public CServiceProvider {
public:
    explicit VSPDPDFExportService(IPMUnknown* boss) : CServiceProvider(boss, kPDFExportSetupService) {}
};

}  // namespace

CREATE_PMINTERFACE(VSPDPDFExportProvider, kVSPDPDFExportProviderImpl.Get())
CREATE_PMINTERFACE(VSPDPDFExportService, kVSPDPDFExportServiceImpl.Get())
