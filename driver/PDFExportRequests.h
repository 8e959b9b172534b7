// The requests that the PDF export of a job sends to the main merge plug-in while it merges the job's records,
// each through one small sending function (long form to 'RozM': status preset -1, the driver's own module code
// in the block, small values at their argument offsets, pointers in their slots). Each answers the reply's first
// int16 when the request was answered, else kExportRequestNotAnswered.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"

constexpr int16_t kExportRequestNotAnswered = -1708;

// 576: the next merge covers records firstMinusOne + 1 to last.
int16_t SendSetRecordRange(int32_t firstMinusOne, int32_t last);
// 504: counts (pass 0) or merges (pass 1) records first to end - 1 into the working copy; count receives the
// records the pass takes or took. values: the nine int32 the step hands on (custom paper width and height, four
// bleed distances, files written, job number, job count).
struct ExportMergeArguments {
    uint8_t pass = 0;
    uint8_t options[2] = {0, 0};
    uint8_t showSubProgress = 0;
    int32_t first = 0;
    int32_t end = 0;
    int32_t recordsPerPageSet = 1;
    int32_t mergeMode = 0;
    int32_t values[9] = {};
};
int16_t SendMergeRecordsIntoCopy(const UIDRef& document, const ExportMergeArguments& arguments, int32_t& count);
// 586: the merge of the working copy was rolled back.
int16_t SendNotifyRangeRolledBack(const UIDRef& document);
// 539: page sets from first on, at most maximum: total counted, count taken, pages (taken and not skipped).
int16_t SendCountPageSets(int32_t first, int32_t maximum, int32_t& total, int32_t& count, int32_t& pages);
// 542: one page set of the working copy.
struct PageSetReport {
    uint8_t skip = 0;
    int32_t firstRecord = 0;
    int32_t lastRecord = 0;
    int32_t overset = 0;
    int32_t missing = 0;
    int32_t noDataRecords = 0;
    int32_t damaged = 0;
};
int16_t SendGetPageSetInfo(int32_t pageSet, PageSetReport& report);
// 540: the working-copy page index and the flag word of each page of count page sets from first on (flag bits
// 0x2 and 0x4: the page is not output; 0x2 alone: a page rule omitted it). The receiver's blocks are freed here.
int16_t SendGetPageSetPageLists(int32_t first, int32_t count, std::vector<int32_t>& pages, std::vector<int32_t>& flags);
// 1223: a job condition code (3: a page set was skipped).
int16_t SendExportJobCondition(int32_t code);
