/*
 * Answers page-set and record questions for the keyword values and the frame merge. Each query
 * looks the run's context up again on every call, so its answer follows the run that is current
 * then. The two install functions store the functions as hooks in the context current at start-up.
 */
#include "main/jobs/KeywordRunQueries.h"

#include "main/jobs/BuiltPageSections.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/KeywordLinkValues.h"

namespace {

// The queries are hooks of the keyword links: each takes the run's context once and reads the built pages of it.
bool InTable(const PageSetTableCopy& live, int32_t pageIndex)
{
    // With three built pages the indexes 0 to 2 pass, while -1 and 3 do not.
    return pageIndex >= 0 && static_cast<size_t>(pageIndex) < live.builtPages.size();
}

int32_t FirstRecordOffset()
{
    // The call's result is not looked at; the offset stays 0 if nothing is written to it.
    int32_t offset = 0;
    GetFirstRecordOffset(&offset);
    return offset;
}

}  // namespace

bool GetPageSetPagePosition(int32_t pageIndex, int32_t* position, int32_t* raw)
{
    const RunContext& ctx = CurrentRunContext();
    const PageSetTableCopy& live = ctx.pageSets.live;
    if (live.builtPages.empty()) return false;
    int32_t inSet = -1;
    const int32_t number = GetSetPageNumber(ctx, pageIndex, &inSet);
    if (position) *position = number;
    // An index outside the table still answers true, with raw forced to -1 whatever inSet holds.
    if (raw) *raw = InTable(live, pageIndex) ? inSet : -1;
    return true;
}

bool CountPageSetKeptPages(int32_t pageIndex, int32_t* count)
{
    const RunContext& ctx = CurrentRunContext();
    const PageSetTableCopy& live = ctx.pageSets.live;
    if (live.builtPages.empty() || !InTable(live, pageIndex)) return false;
    if (count) *count = CountUnomittedPagesInSet(ctx, pageIndex);
    return true;
}

int32_t CountRunSheetImpressions(int32_t pageIndex) { return GetPageOffsetInRun(CurrentRunContext(), pageIndex); }

int32_t CountJobSheetImpressions(int32_t pageIndex) { return GetPageOffsetInJobFile(CurrentRunContext(), pageIndex); }

int32_t GetRunFirstRecordIndex()
{
    int32_t first = 0;
    GetFirstDataRecordNumber(&first);
    return first;
}

void InstallKeywordRunQueries()
{
    KeywordRunQueries& run = CurrentRunContext().keywordLinks.run;
    run.pageSetPagePosition = &GetPageSetPagePosition;
    run.pageSetKeptPages = &CountPageSetKeptPages;
    run.runSheetImpressions = &CountRunSheetImpressions;
    run.jobSheetImpressions = &CountJobSheetImpressions;
    run.runFirstRecordIndex = &GetRunFirstRecordIndex;
    run.firstRecordOffset = &FirstRecordOffset;
}

int16_t SetPageNumberingFrame(int32_t pageIndex, const UIDRef& item, int16_t kind, int16_t status)
{
    // A pending status wins over the kind: kind 0 with status 5 answers 5, not 0.
    if (status != 0) return status;
    if (kind != 1) return 0;
    return SetPageSetControlFrame(CurrentRunContext(), pageIndex, item, 0, status);
}

void InstallPageNumberingFrames()
{
    CurrentRunContext().frames.setPageNumberingFrame = &SetPageNumberingFrame;
    // The lambda captures nothing and finds the context when it is called, not when it is
    // installed.
    CurrentRunContext().frames.omitBuiltPage = [](const UIDRef& document, int32_t page) -> int32_t {
        return SetBuiltPageFlags(CurrentRunContext(), document, page, 1, true);
    };
}
