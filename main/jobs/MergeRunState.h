// The state of the current merge run (build document, merge into the current document, output run, preflight,
// previews): the record-range block, the run's counters and phase, the page totals of a build, the work folders
// and output file names, and the small accessors through which the run's steps, the requests of the output
// drivers, the link passes and the dialogs read and write it. One run exists at a time; its steps are spread
// over idle ticks, menu actions and requests, so the state lives here and not on a stack. Nothing here is saved.
//
// The run's first and last record and its record-number list are the RunRecordRange of the foundation; the run's
// result code is the foundation's MergeRunResultState (SetMergeResultCode).
//
// Accessors never fail: getters take an out pointer (null is allowed and writes nothing) and answer 1 unless a
// result is named; setters that take a record number refuse values outside the run's range with 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/JobStatus.h"

// The phases of a merge run, in the order a run moves through them (int32, as the run state kept them).
enum class RunPhase : int32_t {
    kIdle = 0,
    kPrepared = 1,
    kRunning = 2,
    kFinishing = 3,
};

// The record positions of the current run. Positions are 0-based indexes into the data records; record numbers
// are positions + 1. The field order is the order of the words that the accessors name.
struct MergeRangeBlock {
    int32_t RecordsToRun = 0;   // 0: records to run
    int32_t Position = 0;       // 1: current record position
    int32_t TotalUnits = 0;     // 2: units to run (records, or record sets / stacks)
    int32_t DoneUnits = 0;      // 3: units done
    int32_t SkipCount = 0;      // 4: 1 when the data file's first record holds the field names
    int32_t RangeFrom = 0;      // 5: first record number of the range
    int32_t RangeTo = 0;        // 6: last record number of the range (the last stack for methods 3 and 5)
    int32_t FirstOffset = 0;    // 7: RangeFrom - 1
    int32_t RangeStart = 0;     // 8: start of the record window the method draws from (0-based)
    int32_t RangeEnd = 0;       // 9: end of that window
    int16_t OpenedByRun = 0;    // 10: the run opened the data source itself
    int32_t RecordsPerSet = 0;  // 11: records per set (step)
    ::MergeMethod MergeMethod{};  // 12: the run's merge method
    int16_t NoDataInSet = 0;    // 13: a page set without data occurred
    int16_t FillWarning = 0;    // 14: method 1 warns of unfilled sets at the end of the run
    int16_t PreviewRun = 0;     // the data preview drives the run: the position does not advance
    int16_t MergesOpenDocument = 0;
};

// The five host settings saved around the collection of output files.
constexpr int kSavedHostPrefCount = 5;

struct MergeRunState {
    MergeRangeBlock range;
    RunPhase runPhase = RunPhase::kIdle;
    int32_t recordsPerPass = 0;   // record sets merged per pass (request 573, the output run request)
    int32_t pagesPerRecord = 0;   // pages of one record's page set in the build
    int16_t allRecords = 0;       // the run takes every record of the data
    int32_t progressPercent = 0;
    UIDRef mergeDocument;
    UIDRef workingCopy;
    int32_t pageRuleCount = 0;        // pages of the document with page rules, counted at the start
    int32_t mergePassRepeatCount = 0; // repeat passes still to run of the current frame-and-story pass
    // Running page offsets: of the current job file and of the whole run.
    int32_t jobFilePageOffset = 0;
    int32_t runPageOffset = 0;
    // The copies of each page set (record set) of the run, in page-set order (the copies list).
    std::vector<int32_t> copiesPerPageSet;
    int32_t savedHostPrefs[kSavedHostPrefCount] = {};
    int16_t hostPrefsSaved = 0;
    // Statistics that the output driver and the build report.
    int32_t pageSetsOmitted = 0;
    int32_t pageSetsPrinted = 0;
    int32_t pagesOmittedByRule = 0;
    uint8_t cancelRequest = 0;  // sent to the output driver with the next run-status query

    // Kept from run to run (a new run does not reset them): what the requests set up for the next run (its
    // records-per-step value, the pricing run's pages: 0 and 0 the whole document), the session states of the
    // merge and the pricing session, whether a pricing run is active, the refresh flag the statistics requests
    // remember, and the step that refresh runs (one step of the idle task, installed by the plug-in; none:
    // nothing runs).
    int32_t recordsPerStep = 1;
    int32_t pricingFirstPage = 0;
    int32_t pricingLastPage = 0;
    int32_t mergeSessionState = 0;
    int32_t pricingSessionState = 0;
    UIDRef sessionDocument;          // the merge session's document, when it has one
    UIDRef savedDocument;            // the document a build saved last, and the file it was saved to
    std::string savedDocumentPath;
    int16_t processActive = 0;
    uint8_t statisticsRefresh = 0;
    void (*refreshStep)() = nullptr;
    // Asks the plug-in's idle task to run at once (a run was started or a job queued); nothing when none is set.
    void (*wakeIdleTask)() = nullptr;

    void Reset() { *this = MergeRunState{}; }
};
MergeRunState& GetMergeRunState();

// Back to a fresh run: everything of the state above but what is kept from run to run. The run's record range
// (RunRecordRange) is the requests' and the start's to set and stays.
void ResetMergeRunState();

// ---- Accessors of the record-range block

int16_t GetMergeRecordCount(int32_t* count);          // RecordsToRun
int16_t GetCurrentRecordNumber(int32_t* number);      // Position + 1
int16_t GetUnitsToRun(int32_t* units);                // TotalUnits
int16_t GetUnitsDone(int32_t* units);                 // DoneUnits
int16_t GetFirstRecordOffset(int32_t* offset);        // SkipCount
int16_t GetRangeFrom(int32_t* from);                  // RangeFrom
int16_t GetLastDataRecord(int32_t* last);             // RangeTo
int16_t GetRangeStartRecord(int32_t* start);          // RangeStart
int16_t GetRangeEndRecord(int32_t* end);              // RangeEnd
int16_t GetRecordsPerSet(int32_t* records);           // RecordsPerSet
int16_t GetMergeMode(int32_t* method);                // MergeMethod
int16_t GetFirstDataRecordNumber(int32_t* number);    // FirstOffset + SkipCount
// RecordsPerSet with method 1, else 1.
void GetRecordsPerPass(int32_t* records);
int16_t GetNoDataInSet(int16_t* flag);
int16_t GetFillWarning(int16_t* flag);
int16_t SetFillWarning(int16_t flag);
int16_t SetUnitsDone(int32_t units);
// TotalUnits := min(units, RecordsToRun).
int16_t SetUnitsToRun(int32_t units);
int16_t SetRecordsPerSet(int32_t records);
int16_t SetMergeMode(int32_t method);
int16_t SetRangeStartRecord(int32_t start);
int16_t SetRangeEndRecord(int32_t end);
// Record number n: 1 and Position := n - 1 when 0 <= n - 1 < RecordsToRun; else 0 and nothing changes.
int16_t SetCurrentRecordNumber(int32_t number);
// Record number n: 1 and Position := n - 1 when RangeFrom - 1 <= n - 1 < RangeTo; else 0.
int16_t SetCurrentRecordInRange(int32_t number);
// 1 and Position -= k when RangeFrom - 1 <= Position - k < RangeTo; else 0.
int16_t StepCurrentRecordBack(int32_t k);

// ---- Further run values

int16_t GetRecordsPerPassValue(int32_t* records);
int16_t SetRecordsPerPass(MergeRunState& run, int32_t records);
int16_t GetPagesPerRecord(int32_t* pages);
int16_t GetMergeDocumentRef(UIDRef* document);
int16_t GetWorkingCopyRef(UIDRef* copy);
RunPhase GetRunPhase();
// The link counters (lookup failed; empty without replacement text; link skipped) are the merge visitors': see
// CountLinkLookupFailure and its kin in main/foundation/MergeRunContext.h.
int32_t GetPageRuleCount();
int32_t GetMergePassRepeatCount();

// ---- The record arithmetic of the merge methods

// Fixes the record-range block for a run over the records first to last (1-based record numbers, or positions
// in the run's record list plus one), recordsToRun records of data in the window, records per step s:
//  - method 1: window first - 1 .. recordsToRun; TotalUnits = last - first + 1; RecordsPerPass = the number of
//    sets of s records;
//  - method 4: window 0 .. recordsToRun; TotalUnits = last - first + 1, one record per unit;
//  - methods 3 and 5: RangeTo := first - 1 + the number of stacks ceil((last - first + 1) / s); TotalUnits = that
//    number of stacks; window 0 .. recordsToRun (3) or first - 1 .. last (5).
// Position := FirstOffset := first - 1, DoneUnits := 0. Answers 0; kInvalidRecordRange when first < 1,
// last < first or s < 1; kInvalidMergeMethod for any other method (its unit size would be 0, so a run over it
// would never end). Nothing changes on a failure.
int16_t SetUpMergeRange(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun, int32_t recordsPerStep);
// The same arithmetic into a block of the caller's (the rest of the block is left as it was) and the record sets
// per pass, without touching the run: what a run over these records would do, asked before it is set up.
int16_t ComputeMergeRange(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun, int32_t recordsPerStep,
                          MergeRangeBlock* block, int32_t* recordsPerPass);
// The units one pass consumes: RecordsPerPass x RecordsPerSet for method 1, RecordsPerPass for the stack
// methods, capped at the units left; 0 when no units are left or the method is not one of the four. Of the
// plug-in's run, or (the Of form) of the run given.
int32_t UnitsOfNextPass();
int32_t UnitsOfNextPassOf(const MergeRunState& run);
// The stack height of the stack methods: how many records one stack holds, (RangeEnd - RangeStart + s - 1) / s;
// 0 for a step below 1.
int32_t StackHeight();
int32_t StackHeightOf(const MergeRangeBlock& range);
// The 0-based data position of sequence number seq (1 to RecordsPerSet) of the unit at run position p:
// method 1: p + seq - 1; the stack methods (method 4 too, whose units are single records): p + (seq - 1) x
// stack height. -1 for an unknown method.
int32_t RecordPositionOfSlot(int32_t position, int32_t sequence);
int32_t RecordPositionOfSlotIn(const MergeRangeBlock& range, int32_t position, int32_t sequence);
// Marks the pass done: DoneUnits += units; unless PreviewRun, Position advances (by the units for method 1, by
// RecordsPerPass for the stack methods). The plug-in's run, or (AdvanceRunByPass) the run given.
void AdvanceByPass(int32_t units);
void AdvanceRunByPass(MergeRunState& run, int32_t units);

// ---- Folders and output names

// The product's work folder with the subfolder, as a platform path in a new block of the memory service that the
// caller frees (MemDisposePtr): 0, or -1 when the folder cannot be made or the block allocated (*path null then).
int16_t GetProductFolderPath(const char* subfolder, char** path);

// Output formats by name, compared without case: "None" 0, "Native" 1, "EPS" 2, "PDF" 3, "PostScript" 4,
// "PPML" 5, "VIPP" 6, "VPS" 7, "JDT" 8; any other name 0.
int32_t OutputFormatIndex(const PMString& name);
// The output file name: the number part (first, "-", second; either alone when the other is empty), the
// preferences' output affix before it (position 2) or after it (position 1), the whole before the base name
// (position 1) or after it (position 2), then the extension of the format's entry of the extension table. The
// name is written back into baseName (length-prefixed UTF-8, at most 255 bytes). Answers 0; 1 when the base
// name is missing (nothing changes) or no entry of the table fits the format (the name is still written).
int16_t BuildOutputFileName(int32_t formatIndex, const PMString& firstNumber, const PMString& secondNumber,
                            uint8_t* baseName);
