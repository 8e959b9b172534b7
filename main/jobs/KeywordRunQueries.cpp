#include "main/jobs/KeywordRunQueries.h"

#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PageSetTables.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/KeywordLinkValues.h"

namespace {

const PageSetTableCopy& Live() { return CurrentRunContext().pageSets.live; }

bool HasBuiltPages() { return !Live().builtPages.empty(); }

bool InTable(int32_t pageIndex)
{
    return pageIndex >= 0 && static_cast<size_t>(pageIndex) < Live().builtPages.size();
}

int32_t FirstRecordOffset()
{
    int32_t offset = 0;
    GetFirstRecordOffset(&offset);
    return offset;
}

}  // namespace

bool GetPageSetPagePosition(int32_t pageIndex, int32_t* position, int32_t* raw)
{
    if (!HasBuiltPages()) return false;
    int32_t inSet = -1;
    const int32_t number = GetSetPageNumber(CurrentRunContext(), pageIndex, &inSet);
    if (position) *position = number;
    if (raw) *raw = InTable(pageIndex) ? inSet : -1;
    return true;
}

bool CountPageSetKeptPages(int32_t pageIndex, int32_t* count)
{
    if (!HasBuiltPages() || !InTable(pageIndex)) return false;
    if (count) *count = CountUnomittedPagesInSet(CurrentRunContext(), pageIndex);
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
    if (status != 0) return status;
    if (kind != 1) return 0;
    return SetPageSetControlFrame(CurrentRunContext(), pageIndex, item, 0, status);
}

void InstallPageNumberingFrames() { CurrentRunContext().frames.setPageNumberingFrame = &SetPageNumberingFrame; }
