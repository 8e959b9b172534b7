// Page totals of a build: how many output pages the built pages up to a given one make, counting the copies of
// each page set, for the running page offsets of the job file and of the whole run, and the numbering of the
// pages inside a page set. They read the build's built-page and page-set tables, whatever table type holds them:
// a built page has pageSet, pageInSet, omitFlags and oversetFrames; a page set has skip.
//
// A page counts when it is not omitted and its page set is not skipped; its copies are those of its page set in
// the run's copies list (MergeRunState::copiesPerPageSet), 1 when the list has no entry for the set: the last
// entry given is carried forward.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "main/jobs/MergeRunState.h"

namespace PageTotals {

inline int32_t CopiesOfPageSet(const std::vector<int32_t>& copies, int32_t pageSet)
{
    if (copies.empty() || pageSet < 0) return 1;
    return copies[std::min(static_cast<size_t>(pageSet), copies.size() - 1)];
}

template <typename Page, typename Set>
int64_t CountedCopies(const Page& page, const std::vector<Set>& sets, const std::vector<int32_t>& copies)
{
    if (page.omitFlags != 0) return 0;
    if (page.pageSet >= 0 && static_cast<size_t>(page.pageSet) < sets.size() &&
        sets[static_cast<size_t>(page.pageSet)].skip != 0)
        return 0;
    return std::max<int32_t>(CopiesOfPageSet(copies, page.pageSet), 0);
}

template <typename Page>
bool InTable(const std::vector<Page>& pages, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < pages.size();
}

}  // namespace PageTotals

// The running offset plus the copies of every counted built page from 0 to a; for a < 0, a beyond the table or
// no table, the running offset alone. GetPageOffsetInJobFile and GetPageOffsetInRun pass the running offset of
// the job file and of the whole run (MergeRunState::jobFilePageOffset, runPageOffset) and the run's copies list.
template <typename Page, typename Set>
int32_t PageOffsetThrough(int32_t runningOffset, int32_t builtPage, const std::vector<Page>& pages,
                          const std::vector<Set>& sets, const std::vector<int32_t>& copiesPerPageSet)
{
    if (!PageTotals::InTable(pages, builtPage)) return runningOffset;
    int64_t total = runningOffset;
    for (int32_t i = 0; i <= builtPage; ++i)
        total += PageTotals::CountedCopies(pages[static_cast<size_t>(i)], sets, copiesPerPageSet);
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// Adds the copies of every counted page of the whole table to both running offsets of the run state it is handed.
template <typename Page, typename Set>
void AccumulatePageTotals(MergeRunState& state, const std::vector<Page>& pages, const std::vector<Set>& sets)
{
    int64_t added = 0;
    for (const Page& page : pages) added += PageTotals::CountedCopies(page, sets, state.copiesPerPageSet);
    state.jobFilePageOffset = static_cast<int32_t>(std::min<int64_t>(state.jobFilePageOffset + added, INT32_MAX));
    state.runPageOffset = static_cast<int32_t>(std::min<int64_t>(state.runPageOffset + added, INT32_MAX));
}

// The not-omitted pages of a's page set, from the set's first page over pagesPerRecord pages; 0 outside the table.
template <typename Page>
int32_t CountUnomittedPagesInSet(int32_t builtPage, const std::vector<Page>& pages, int32_t pagesPerRecord)
{
    if (!PageTotals::InTable(pages, builtPage)) return 0;
    const int32_t setFirst = builtPage - pages[static_cast<size_t>(builtPage)].pageInSet;
    int32_t count = 0;
    for (int32_t i = 0; i < pagesPerRecord; ++i)
        if (PageTotals::InTable(pages, setFirst + i) && pages[static_cast<size_t>(setFirst + i)].omitFlags == 0) ++count;
    return count;
}

// -1 outside the table; -2 when the page is omitted; otherwise the not-omitted pages of its set before it.
// *indexInSet (or null) receives its page index in the set whenever the page exists.
template <typename Page>
int32_t GetSetPageNumber(int32_t builtPage, const std::vector<Page>& pages, int32_t* indexInSet)
{
    if (!PageTotals::InTable(pages, builtPage)) return -1;
    const Page& page = pages[static_cast<size_t>(builtPage)];
    if (indexInSet) *indexInSet = page.pageInSet;
    if (page.omitFlags != 0) return -2;
    int32_t number = 0;
    for (int32_t i = std::max(builtPage - page.pageInSet, 0); i < builtPage; ++i)
        if (pages[static_cast<size_t>(i)].omitFlags == 0) ++number;
    return number;
}

// Adds 1 to the overset count of the built page of each overset frame (found through the frame's page, or its
// threaded parent's); pages outside the table are ignored.
template <typename Page>
void CountOversetFramesPerPage(const std::vector<int32_t>& builtPagesOfOversetFrames, std::vector<Page>& pages)
{
    for (int32_t index : builtPagesOfOversetFrames)
        if (PageTotals::InTable(pages, index)) ++pages[static_cast<size_t>(index)].oversetFrames;
}
