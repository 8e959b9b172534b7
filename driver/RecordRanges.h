// Record ranges and page-set passes: the record ranges of job split mode 3, the progress text of a merge, and
// the page bookkeeping of a page-set pass that the export provider uses while the host exports a job
// (PreparePageSetPages, CountExportedPage, EndPageSetPages), with the report lines of skipped page sets and
// omitted pages. The pass's requests go through the export's request table (PDFJobExportValues.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/DriverRequests.h"
#include "driver/OutputRun.h"

// Flag bits of a page in a pass's page lists: either bit set means the page is not output; bit 1 alone means a
// page rule omitted it.
constexpr int32_t kPageOmittedByRuleBit = 0x2;
constexpr int32_t kPageLeftOutBit = 0x4;

// The record ranges of job split mode 3 over records first to end - 1: each range holds at most
// pageSetsPerJob page sets of recordsPerPageSet records. Empty when there is nothing to split (end <= first)
// or when either count is below 1, so the caller never loops on a range that does not advance.
std::vector<OutputRecordRange> BuildRecordRanges(int32_t firstRecord, int32_t endRecord, int32_t recordsPerPageSet,
                                                 int32_t pageSetsPerJob);

// The progress text of a merge of records firstRecord to lastRecord (run records, shown as data-file records).
std::string MergingRecordsText(int32_t firstRecord, int32_t lastRecord);

// Opens a page-set pass: the pass's page lists, the omitted pages reported, the control box of the first kept
// page taken in the job's first pass (and in job split mode 5), the page counters cleared and the second-level
// progress opened.
void PreparePageSetPages();
// One page of the pass has gone out. True when the pass is done (the page-export sub-machine then takes its
// resume state) or cancelled (its cancel state).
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
