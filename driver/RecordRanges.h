// Record ranges and page-set passes: the record ranges of job split mode 3, the progress text of a merge, and
// the page bookkeeping of a page-set pass that the export provider uses while the host exports a job
// (PreparePageSetPages, CountExportedPage, EndPageSetPages), with the report lines of skipped page sets and
// omitted pages. The pass's requests go through the export's request table (PDFJobExportValues.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "driver/DriverRequests.h"
#include "driver/OutputRun.h"
#include "driver/PDFJobExportValues.h"

// Flag bits of a page in a pass's page lists, as the main merge plug-in sets them: either bit set means the page is
// not output; the first alone means a page rule omitted it, the second that its page set is skipped. (Its third
// bit, 4, marks a page with overset frames, which goes out.)
constexpr int32_t kPageOmittedByRuleBit = 0x1;
constexpr int32_t kPageLeftOutBit = 0x2;

// The record ranges of job split mode 3 over records first to end - 1: each range holds at most
// pageSetsPerJob page sets of recordsPerPageSet records. Empty when there is nothing to split (end <= first)
// or when either count is below 1, so the caller never loops on a range that does not advance.
std::vector<OutputRecordRange> BuildRecordRanges(int32_t firstRecord, int32_t endRecord, int32_t recordsPerPageSet,
                                                 int32_t pageSetsPerJob);

// The progress text of a merge of records firstRecord to lastRecord (run records, shown as data-file records).
std::string MergingRecordsText(int32_t firstRecord, int32_t lastRecord);

// The merge of request 504 in its two passes over the arguments' records: the count pass (what the merge will
// take), then beforeMerge with that count (progress, an outside job controller; false stops before the merge),
// then the merge pass. Answers the merge pass's status, -1 when stopped; merged is what the merge took. The
// caller keeps the merge inside its own command sequence.
int16_t MergeRecordsInTwoPasses(const PDFExportRunSteps& steps, const UIDRef& document, MergeRecordsArguments arguments,
                                const std::function<bool(int32_t counted)>& beforeMerge, int32_t* merged);

// The page sets of a pass as the main merge plug-in tells them (request 542): those marked to be skipped for
// overset, missing or damaged content are left out (job condition 3 and their report line), the others go out,
// with a report line when they have such content all the same.
struct PassPageSetTally {
    int32_t skipped = 0;
    int32_t output = 0;
    int32_t copies = 0;  // the copies of the page sets that go out
    std::vector<std::string> errors;
};
void TallyPassPageSets(const PDFExportRunSteps& steps, const UIDRef& document, int32_t firstPageSet, int32_t count,
                       PassPageSetTally& tally);

// The run's records done as a percentage of its records, and the main progress with the driver's message there.
int32_t PercentOfRecords(const OutputRun& run);
void ShowRunProgress(int message, int32_t percent);

// The preprocessing script's arguments of this run (request 573), once for the run or before each range.
PreprocessingArguments RunPreprocessingArguments();

// The record-range loop of a build that outputs the merged page sets itself (states 28 to 37): each state's step
// sets the run's next state.
// State 28: the next record range when the current one is used up (576 limits the merge to it), else the rest of
// the current one; to 31, or 29 while the working copy is closed; 42 when every range is done. Then the progress
// and the status channels (which may cancel the run).
void TakeNextRecordRange();
// State 31: the next records merged into the working copy inside the run's merge command sequence (with the
// preprocessing first when it runs per range); to 32 when the files of each range are collected, else 33; 43 on a
// failure.
void MergeNextRecords();
// State 33: the page sets of the pass counted (539, at most what the job still takes) and told (542); the job's
// record position moves on; then preparePass opens the pass and the run goes on to 34.
void CountRangePageSets(const std::function<void()>& preparePass);
// State 35: the pass closed (endPass); a full job, or the last pass of a finished range, is finished (finishJob);
// then the next pass (33), or the range's end: 36 (roll back) or 37 (close the working copy) with 28 to resume.
void EndRangePageSets(const std::function<void()>& endPass, const std::function<void()>& finishJob);
// State 36: the merge command sequence rolled back (the working copy returns to its unmerged pages) and 586 sent;
// then the resume state.
void RollBackRange();

// Opens a page-set pass: the pass's page lists, the omitted pages reported, the control box of the first kept
// page taken in the job's first pass (and in job split mode 5), the page counters cleared and the second-level
// progress opened.
void PreparePageSetPages();
// The page lists of the pass: fetched (540), the pages omitted by a page rule reported, the first kept page found
// and, in the job's first pass (and in job split mode 5), the control box of that page taken as the job's name;
// the pass's page counters cleared.
void ListPassPages();
// One page of the pass has gone out (the page it counted is the run's countedPage). True when the pass is done
// (the page-export sub-machine then takes its resume state) or cancelled (its cancel state).
bool CountExportedPage();
// Closes the pass: frees its page lists, clears its counters and closes the second-level progress.
void EndPageSetPages();

// "Record 3 to 4, in job Job, contained 1 overset text boxes, 0 missing variable pictures, and 0 damaged
// variable pictures. Document was skipped."
std::string FormatSkippedPageSetLine(int32_t firstRecord, int32_t lastRecord, const std::string& jobName,
                                     int32_t oversetBoxes, int32_t missingPictures, int32_t damagedPictures,
                                     bool skipped);
// The report line of a page set of the run's current job (records translated to data-file records).
std::string SkippedPageSetLine(const PageSetInfoOut& info);
// The page set met overset text frames, missing or damaged pictures.
bool PageSetHasProblems(const PageSetInfoOut& info);
// "Page 7, in job Job was omitted."
std::string FormatOmittedPageLine(int32_t pageNumber, const std::string& jobName);
