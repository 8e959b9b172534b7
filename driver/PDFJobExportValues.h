// The PDF export of the current job: the flags of the export calls, the export provider's values with its
// page-export machine, the exported-page list of the last export, and the run values that the provider reads and
// moves on while it merges the job's records page set by page set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/bus/MergeMethod.h"
#include "common/bus/OutputDriverRequests.h"
#include "driver/DriverRequests.h"
#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

class ICommandSequence;
class TaskProgressBar;

// One page of the last export, in the order the host asked for them; read after the export by the
// post-processing and the VDP info record.
struct ExportedPageEntry {
    int32_t pageNumber = 0;     // 1-based place of the page in the file (pages left out take no place)
    int16_t omitted = 0;        // 1: omitted by page rules (not printed)
    int32_t pageSetNumber = 0;  // page sets kept so far in the run when the page was handled
    int32_t pageSetBase = 0;    // page sets already output in the job when the page was handled
    std::string controlBoxText;
};

// One record range of the run: records first to end - 1.
struct PDFExportRecordRange {
    int32_t first = 0;
    int32_t end = 0;
};

// The run values that the export provider reads and advances. The run machine sets them before a job's export
// and reads the counters after it; they are kept here, apart from the run's own values, until the two are one.
struct PDFExportRunValues {
    UIDRef document;                 // the working copy that the export draws and the merges fill
    int32_t currentRecord = 0;       // the next record to merge (1-based)
    int32_t endRecord = 0;           // one past the last record of the current range
    int32_t lastRecordLimit = 0;     // the last record any range may reach
    std::vector<PDFExportRecordRange> recordRanges;  // further ranges, taken in turn when one is exhausted
    size_t nextRange = 0;
    int32_t recordsPerPageSet = 1;
    MergeMethod mergeMethod = MergeMethod::kStepBy;  // step by: a page set holds recordsPerPageSet records; otherwise one
    int32_t pageSetsPerJob = 1;
    int32_t pageSetsInJob = 0;       // page sets already in the job
    int32_t pagesPerPageSet = 1;
    int32_t recordsDone = 0;
    int32_t recordsTotal = 0;
    int32_t percentComplete = 0;
    JobSplitMode jobSplitMode = JobSplitMode::kAllInOneJob;
    bool optimizerActive = false;
    bool pdfVTOutput = false;        // document parts wanted (the PDF settings' PDF/VT output)
    bool pdfDocumentParts = false;   // one "Record" part per page set
    uint8_t mergeOptions[2] = {0, 0};
    uint8_t showSubProgress = 0;
    // The nine values the merge step hands on: custom paper width and height, the four bleed distances, files
    // written, job number, job count.
    int32_t passValues[9] = {};

    // Counters of the run and of the job.
    int32_t pageSetsKept = 0;        // page sets kept so far in the run
    int32_t pageSetsPrinted = 0;
    int32_t pageSetsOmitted = 0;
    int32_t pageTotal = 0;
    int32_t pageSetsOutputInJob = 0;
    int32_t pageSetsTotal = 0;
    std::string controlBoxText;
    std::vector<std::string> errors;  // report lines of skipped page sets

    // The merged chunk and its page-set pass. The chunk's page sets are counted in the working copy from
    // chunkFirstPageSet on (the working copy is rolled back before each chunk).
    int32_t chunkFirstPageSet = 0;
    int32_t chunkPageSets = 0;
    int32_t chunkPageSetIndex = 0;
};

// What the export provider and its page-set pass ask of the main merge plug-in while a job is exported: the
// driver's request wrappers (DriverRequests.h). Tests put their own in place to drive the provider without a
// main merge plug-in.
struct PDFExportRunSteps {
    int16_t (*setRecordRange)(int32_t firstRecord, int32_t lastRecord) = SetRecordRange;
    int16_t (*mergeRecords)(const UIDRef& document, const MergeRecordsArguments& arguments,
                            int32_t* recordCount) = MergeRecordsIntoCopy;
    int16_t (*notifyRangeRolledBack)(const UIDRef& document) = NotifyRangeRolledBack;
    int16_t (*countPageSets)(const UIDRef& document, int32_t firstPageSet, int32_t maximum, int32_t* total,
                             int32_t* count, int32_t* pages) = CountPageSets;
    int16_t (*getPageSetInfo)(const UIDRef& document, int32_t pageSetIndex, PageSetInfoOut* info) = GetPageSetInfo;
    int16_t (*getPageSetPageLists)(const UIDRef& document, int32_t firstPageSet, int32_t count, int32_t** pages,
                                   int32_t** flags) = GetPageSetPageLists;
    int16_t (*sendJobConditionCode)(int32_t code) = SendJobConditionCode;
};

// States of the page-export machine.
enum PageExportState : int32_t {
    kPageExportStart = 0,
    kPageExportRollBack = 1,
    kPageExportMerge = 2,
    kPageExportCountPageSets = 5,
    kPageExportPage = 6,
    kPageExportEndPageSets = 7,
    kPageExportExhausted = 8,
};

struct PDFJobExportValues {
    // The export calls.
    int16_t exportActive = 0;
    int16_t exportFailed = 0;
    int16_t firstExportPending = 0;
    int16_t formReuseActive = 0;
    IDFile exportOutputFile;
    const std::vector<int32_t>* exportPageList = nullptr;
    int16_t exportOptionValue = 0;
    std::string scriptedPresetName;  // the host PDF preset a scripted run names; empty: the last used one
    TaskProgressBar* exportProgress = nullptr;  // the "Exporting PDF" bar while the export of a job runs
    // The tagged text items of the output document that the main merge plug-in collected for the print hooks
    // (AppendTaggedItemTexts, RunChecks.h); kept between calls, absent until collected.
    std::optional<UIDList> taggedItems;

    // The export provider.
    int32_t pagesPerPageSet = 1;
    UIDRef exportDocument;           // the document whose export is tracked; invalid between exports
    ICommandSequence* chunkSequence = nullptr;
    int16_t partsOn = 0;
    int16_t recordPartsOn = 0;
    std::vector<int32_t> pendingPages;
    int16_t chunkDone = 0;
    std::string progressText;

    // The page-export machine.
    int32_t pageExportState = kPageExportStart;
    int32_t pageExportNextState = kPageExportEndPageSets;
    uint8_t exportCancel = 0;
    uint8_t pagePrinted = 0;
    // Whether the last planned page goes out when the records ran out before it (the PDF job file is never
    // empty); the optimized PostScript print skips it, as it would go out without a record.
    uint8_t lastExhaustedPageOut = 1;
    int32_t exportedPageCount = 0;
    int32_t plannedPageCount = 0;
    int32_t printedPageCount = 0;
    int32_t currentPageIndex = -1;
    std::vector<ExportedPageEntry> exportedPages;

    PDFExportRunValues run;
    PDFExportRunSteps steps;
};
