// The values of an output run: its state and resume state, the two sub-machines that run inside an export or a
// print, the cancel flags, what the run request (306) gave, the record and page-set counters, the record ranges
// of job split mode 3, the page lists of a page-set pass and the export plan of the current job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bus/MergeMethod.h"
#include "common/bus/OptimizerRequests.h"
#include "driver/DriverBuild.h"
#include "driver/DriverProgressDialog.h"
#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

class ICommandSequence;

// The 45 states of an output run.
enum OutputJobState : int32_t {
    kJobIdle = 0,
    kJobCheckingResources = 1,
    kJobOutputDialog = 2,
    kJobRememberSource = 3,
    kJobAwaitRememberSource = 4,
    kJobPrepareRun = 5,
    kJobSaveCopyWithFonts = 6,
    kJobCloseCopy = 7,
    kJobOpenCopy = 8,
    kJobCollectFiles = 9,
    kJobAwaitCollectFiles = 10,
    kJobOptimizeAndPreprocess = 11,
    kJobOptimizerBusy = 12,
    kJobSaveCopyThenCancel = 13,
    kJobSaveCopy = 14,
    kJobAwaitSaveCopy = 15,
    kJobCloseCopyAgain = 16,
    kJobAwaitCloseCopy = 17,
    kJobReopenCopy = 18,
    kJobExportNextJob = 19,
    kJobJobExported = 20,
    kJobFinishJob = 21,
    kJobExportDone = 22,
    kJobReopenCopyPS = 23,
    kJobPrintNextJobPS = 24,
    kJobJobPrintedPS = 25,
    kJobFinishJobPS = 26,
    kJobPrintDonePS = 27,
    kJobNextRecordRange = 28,
    kJobOpenCopyForRange = 29,
    kJobAwaitOpenCopy = 30,
    kJobMergeRecords = 31,
    kJobCollectRangeFiles = 32,
    kJobCountPageSets = 33,
    kJobOutputPages = 34,
    kJobPageSetsDone = 35,
    kJobRollBackRange = 36,
    kJobKeepRangeAndCloseCopy = 37,
    kJobAwaitCloseCopyLate = 38,
    kJobReopenSource = 39,
    kJobAwaitReopenSource = 40,
    kJobShowReport = 41,
    kJobRunComplete = 42,
    kJobCancel = 43,
    kJobEnd = 44,
};

// A machine that runs inside one export (the page-export sub-machine) or one print (the PostScript
// sub-machine); its completions come through 402 like the main machine's while its active flag is set.
constexpr int32_t kSubMachineCancelState = 8;
struct OutputSubMachine {
    int32_t state = 0;
    int32_t resumeState = 0;
    uint8_t active = 0;
    int32_t awaitedSelector = 0;  // the step whose 402 it waits for; 0: any of the asynchronous steps
};

// One record range of job split mode 3: records start to end - 1 (end - start page sets).
struct OutputRecordRange {
    int32_t start = 0;
    int32_t end = 0;
};

// What the run request (306) carries, copied when the run starts.
struct OutputRunRequestValues {
    UIDRef document;                // the document to output; the working-copy requests replace it
    int32_t firstRecord = 0;        // 1-based
    int32_t endRecord = 0;          // one past the last record
    int32_t recordsPerPageSet = 1;
    MergeMethod mergeMethod{};      // as the main merge plug-in stored it, 0 when none was sent
    uint8_t firstRecordOffset = 0;  // 1 when the data file starts with a header line
    int32_t recordBound = 0;        // the last record a range may reach
    int32_t dataFileRecordCount = 0;
    int32_t runPageSets = 0;        // page sets of the run
    uint8_t preprocessOnce = 0;     // 1: the preprocessing script runs once, 0: before each record range
    uint8_t scripted = 0;
    uint8_t scriptedWithUI = 0;
    uint8_t showProgress = 0;
    uint8_t showSubProgress = 0;
    bool hasStateFile = false;
    IDFile stateFile;
    int32_t stateFileStep = 0;
    bool hasResponseFile = false;
    IDFile responseFile;
    int32_t responseFileStep = 0;
    std::string statusURL;          // empty when none
    int32_t statusURLStep = 0;
    int32_t reopenAfter = 0;        // page sets after which the working copy is closed and reopened; 0 never
    std::string dataFilePath;       // UTF-8
    std::string sourceDocumentName; // the user's document as the host names it when the run starts (UTF-8)
};

struct OutputRun {
    int32_t state = kJobIdle;
    int32_t resumeState = kJobIdle;
    OutputSubMachine pageExport;
    OutputSubMachine postScript;

    uint8_t cancelFlag = 0;     // bit 0: cancel requested (ORed by 307, the progress Cancel, failing steps)
    uint8_t cancelHandled = 0;  // the cancel step ran in this run
    uint8_t workingCopyOpen = 0;
    uint8_t sourceStillOpen = 0;
    uint8_t resetRequested = 0;  // the reset request of the latest 307

    OutputRunRequestValues request;
    // The result bytes of the resource check (570) that the output dialog reads.
    uint8_t resourceCheckResults[5] = {};

    // Record counters.
    int32_t firstRecord = 0;
    int32_t endRecord = 0;
    int32_t totalRecords = 0;
    int32_t recordsDone = 0;
    int32_t percentComplete = 0;
    std::vector<OutputRecordRange> recordRanges;  // job split mode 3 only
    size_t rangePosition = 0;

    // Page-set counters.
    int32_t pageSetsPerJob = 0;
    int32_t jobNumber = 0;
    int32_t jobCount = 0;
    int32_t pagesPerPageSet = 0;
    int32_t pageSetsDone = 0;
    int32_t pageSetsInJob = 0;
    int32_t jobPageSets = 0;        // page sets that the current job exports
    int32_t jobPageCount = 0;
    int32_t passStart = 0;
    int32_t passCount = 0;
    int32_t passTotal = 0;
    int32_t passPageValue = 0;
    int32_t pageSetsSinceReopen = 0;
    int32_t pageSetsSkipped = 0;
    int32_t pageSetsOutput = 0;
    int32_t pagesOmittedByRule = 0;
    uint8_t layerRuleWarningAccepted = 0;  // the PPML dialog's question on layer rule actions answered Yes
    int32_t jobCopies = 0;
    int32_t jobRecordPosition = 0;  // the record after the page sets that the current job holds (record-range loop)

    // The export plan: the output document's next page-set slot and the pages listed for the current pass.
    int32_t nextSlot = 0;
    int32_t plannedPageCount = 0;
    int32_t plannedPageCountPS = 0;

    // The page lists of a page-set pass (GetPageSetPageLists) and their counters.
    std::vector<int32_t> passPages;
    std::vector<int32_t> passPageFlags;
    int32_t passPosition = 0;
    int32_t pageInPageSet = 0;
    int32_t copiesPageSet = -1;  // the page set whose copies were asked for
    int32_t copiesLeft = 0;
    uint8_t copiesRepeat = 0;
    int32_t passFinished = 0;
    int32_t passPageSet = 0;     // the page set (of the run) whose pages the pass is at
    uint8_t pageOutput = 0;      // whether the page last counted is output (its flag bits clear)
    uint8_t pageLeftOut = 0;     // whether the page last counted carries the left-out flag (bit 2)
    int32_t countedPage = -1;    // the page (index in the working copy) last counted
    int32_t firstKeptPage = -1;
    std::string controlBoxText;  // the control box of the first kept page of a pass

    // Run settings taken at preparation.
    uint8_t showMainProgress = 1;   // not hideProgress of the PDF settings
    uint8_t collectFiles = 1;
    uint8_t collectRangeFiles = 0;  // the files of the merged records are collected after each merge (state 32)
    uint8_t mergeOption1 = 0;
    uint8_t mergeOption2 = 0;
    uint8_t preprocessOption = 1;
    uint8_t optimizerFurther = 1;
    OptimizeMode optimizerMode = OptimizeMode::kNothing;
    uint8_t preflightDone = 0;
    uint8_t exportFlag = 0;         // SetUpPDFExport's first flag, handed to each job's export
    int32_t bleeds[4] = {};         // 16.16 fixed point
    int32_t customPaperWidth = 0;
    int32_t customPaperHeight = 0;
    std::string presetName;
    int32_t pageWidth = 0;          // 16.16 fixed point
    int32_t pageHeight = 0;

    ICommandSequence* mergeSequence = nullptr;  // open around the merge of a record range

    DriverProgressValues progress;  // the two progress levels

    std::string versionText;
};

// Progress messages and texts of the run that other parts read.
constexpr const char* kDriverVersionText = kThisDriverBuild.versionText;
