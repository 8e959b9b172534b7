/*
 * Builds the pages of a merge pass and keeps track of which records and problems fall on them. Two
 * tables carry this: one entry for each page set and one for each built page, the page entry
 * naming its set by index. Resetting the tables comes first, since it takes the template's page
 * count before any copies exist; the build then duplicates template spreads and fills both tables
 * together. While the run works, the merge steps note records, placeholder use, problems and
 * control frames in the sets, and the later functions read those notes for page removal,
 * numbering, totals and reports. A snapshot can hold a second copy of both tables, to be put back
 * later.
 */
#include "main/jobs/PageSetTables.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "host/base/HostClock.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/AssetLists.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/ProgressDialog.h"
#include "host/text/ITextModel.h"
#include "main/document/FrameStoryOps.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/PageTotals.h"
#include "main/jobs/WorkingCopies.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/GroupedPictureStrip.h"
#include "main/merge/SmartTagsVisitor.h"

namespace {

constexpr const char* kBuildingDocumentMessageKey = "0x1B9B00kORVSBuildingDocumentMessageStringKey";

int32_t PageCountOf(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    return pages ? pages->GetPageCount() : 0;
}

// Appends to a table, growing it by kPageSetTableGrowth entries when it is full; false when it cannot grow.
template <typename Entry>
bool Append(std::vector<Entry>& table, Entry entry)
{
    try {
        // Reserving by a fixed step replaces the vector's own growth, and the push that follows
        // then needs no new table memory. Growth moves the entries, so pointers to earlier entries
        // must not be kept across an append.
        if (table.size() == table.capacity()) table.reserve(table.size() + kPageSetTableGrowth);
        table.push_back(std::move(entry));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int16_t CopyTables(const std::vector<PageSetEntry>& fromSets, const std::vector<BuiltPageEntry>& fromPages,
                   std::vector<PageSetEntry>& toSets, std::vector<BuiltPageEntry>& toPages)
{
    // Each table has its own status, so the caller can tell which one ran out of memory. When the
    // page table fails, the target's sets have been replaced already.
    try {
        toSets = fromSets;
    } catch (const std::bad_alloc&) {
        return kPageSetTableFull;
    }
    try {
        toPages = fromPages;
    } catch (const std::bad_alloc&) {
        return kBuiltPageTableFull;
    }
    return 0;
}

bool HasWorkingCopy(const RunContext& ctx) { return ctx.run.workingCopy.IsValid(); }

const BuiltPageEntry* BuiltPageAt(const PageSetTableCopy& live, int32_t builtPage)
{
    const auto& pages = live.builtPages;
    // The index is checked for negative values before the cast, because -1 as an unsigned number
    // would be huge. Callers treat null as "no such page".
    if (builtPage < 0 || static_cast<size_t>(builtPage) >= pages.size()) return nullptr;
    return &pages[static_cast<size_t>(builtPage)];
}

const PageSetEntry* PageSetAt(const PageSetTableCopy& live, int32_t pageSet)
{
    const auto& sets = live.pageSets;
    if (pageSet < 0 || static_cast<size_t>(pageSet) >= sets.size()) return nullptr;
    return &sets[static_cast<size_t>(pageSet)];
}

// The page set of a built page while a run exists; null otherwise.
PageSetEntry* RunPageSetOf(const RunContext& ctx, int32_t builtPage)
{
    // Both links are checked, from page to set and from set index to table, since a page entry can
    // exist before its set does (see BuildPageSets). The pointer answered leads into the live
    // table and holds only until a set is added or the table is cleared.
    if (ctx.run.runPhase == RunPhase::kIdle) return nullptr;
    PageSetTableCopy& live = ctx.pageSets.live;
    const BuiltPageEntry* page = BuiltPageAt(live, builtPage);
    if (!page || !PageSetAt(live, page->pageSet)) return nullptr;
    return &live.pageSets[static_cast<size_t>(page->pageSet)];
}

int16_t CountProblem(const RunContext& ctx, int32_t builtPage, int32_t PageSetEntry::*count, int16_t skipSetting,
                     int16_t status)
{
    // An earlier failure passes through uncounted. A page without a set, or the absence of a run,
    // is not an error and answers 0. The member pointer selects the counter, and only the setting
    // value 1 also marks the whole set as skipped; other values just count.
    if (status != 0) return status;
    PageSetEntry* set = RunPageSetOf(ctx, builtPage);
    if (!set) return 0;
    set->*count += 1;
    if (skipSetting == 1) set->skip = 1;
    return 0;
}

// Widens the set's lowest and highest record to the record.
void Widen(PageSetEntry& set, int32_t record)
{
    set.lowestRecord = std::min(set.lowestRecord, record);
    set.highestRecord = std::max(set.highestRecord, record);
}

int32_t BeyondRangeRecordsUsed(const PageSetEntry& set)
{
    return CountJobRecordsUsed({&set.beyondRangeRecords}, 0);
}

}  // namespace

// Start-up and shutdown lie outside any run's steps: they make the run's context themselves.
int16_t CreatePageSetTables(int16_t status)
{
    if (status != 0) return status;
    RunContext& ctx = CurrentRunContext();
    ClearPageSetTables(ctx, 0);
    ctx.pageSets.snapshot = PageSetTableCopy{};
    ctx.pageSets.created = true;
    return 0;
}

// Unlike most functions here it does its work whatever the status is and hands the status back, so
// shutdown frees the tables even after a failure.
int16_t FreePageSetTables(int16_t status)
{
    RunContext& ctx = CurrentRunContext();
    ClearPageSetTables(ctx, 0);
    ctx.pageSets.snapshot = PageSetTableCopy{};
    ctx.pageSets.created = false;
    return status;
}

int16_t ResetPageSetTables(RunContext& ctx, const UIDRef& document, int16_t status)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    if (status != 0) return status;
    live.pageSets.clear();
    live.builtPages.clear();
    ctx.pageSets.steppedPages = 0;
    // Must be read while the document still holds only the template's pages. Once spreads are
    // duplicated the page count includes the copies, and every later set would come out too large.
    ctx.run.pagesPerRecord = PageCountOf(document);
    return 0;
}

// Clears on any status, where ResetPageSetTables does nothing after a failure. It leaves the pages
// per record at 0, so a build needs ResetPageSetTables or RestorePageSetTables first to get pages
// into its sets.
int16_t ClearPageSetTables(RunContext& ctx, int16_t status)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    live.pageSets.clear();
    live.builtPages.clear();
    ctx.run.pagesPerRecord = 0;
    ctx.pageSets.steppedPages = 0;
    return status;
}

int16_t AddPageSetEntry(RunContext& ctx, int16_t status)
{
    if (status != 0) return status;
    auto& sets = ctx.pageSets.live.pageSets;
    PageSetEntry entry;
    // The index equals the entry's position in the table, and the built pages refer to their set
    // by that same number.
    entry.index = static_cast<int32_t>(sets.size());
    try {
        // The value -1 marks a free slot. The number of slots is fixed here, as
        // UsePageSetRecordSlot only fills slots and adds none, so slotCount has to be set before
        // the sets are built. A negative count gives no slots.
        entry.beyondRangeRecords.assign(static_cast<size_t>(std::max(ctx.pageSets.slotCount, 0)), -1);
    } catch (const std::bad_alloc&) {
        return kPageSetTableFull;
    }
    return Append(sets, std::move(entry)) ? 0 : kPageSetTableFull;
}

int16_t SnapshotPageSetTables(RunContext& ctx, int16_t status)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    if (status != 0) return status;
    PageSetTableCopy& snapshot = ctx.pageSets.snapshot;
    status = CopyTables(live.pageSets, live.builtPages, snapshot.pageSets, snapshot.builtPages);
    // The page count is taken over only after both tables were copied, so it is not changed by a
    // failed copy.
    if (status == 0) snapshot.pagesPerSet = ctx.run.pagesPerRecord;
    return status;
}

int16_t RestorePageSetTables(RunContext& ctx, int16_t status)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    if (status != 0) return status;
    const PageSetTableCopy& snapshot = ctx.pageSets.snapshot;
    status = CopyTables(snapshot.pageSets, snapshot.builtPages, live.pageSets, live.builtPages);
    if (status == 0) ctx.run.pagesPerRecord = snapshot.pagesPerSet;
    return status;
}

namespace {

// The sections of the template spread's pages given to the pages of its copy (the copy's pages in the same order).
int16_t CopyTemplateSections(const UIDRef& document, const UIDRef& templateSpread, const UIDRef& copy)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    InterfacePtr<ISpread> from(templateSpread, IID_ISPREAD);
    InterfacePtr<ISpread> to(copy, IID_ISPREAD);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    // A template numbered only by the section every document starts with keeps numbering on over its copies.
    if (!pages || !sections || !from || !to || !spreads || !sections->HasMadeSections()) return 0;
    // Only copies of the document's first spread have autoNumber switched off on their sections;
    // copies of other spreads keep the template's value.
    const bool firstSpread = spreads->Count() > 0 && spreads->GetNthUID(0) == templateSpread.GetUID();
    const std::vector<PageSection> all = sections->GetSections();
    for (int32_t i = 0; i < from->GetNumPages() && i < to->GetNumPages(); ++i) {
        const int32_t page = pages->GetPageIndex(from->GetNthPageUID(i));
        const int32_t section = sections->GetSectionOfPage(page);
        // A section is repeated only from the page on which it starts. Pages further inside a
        // section are passed over, otherwise each of them would begin a section of its own in the
        // copy.
        if (section < 0 || static_cast<size_t>(section) >= all.size() || sections->GetSectionFirstPage(section) != page)
            continue;
        PageSection copied = all[static_cast<size_t>(section)];
        copied.firstPage = to->GetNthPageUID(i);
        if (firstSpread) copied.autoNumber = false;
        if (LayoutCmdUtils::NewSection(UIDRef(document.GetDataBase(), copied.firstPage), copied) != kSuccess)
            return kBuiltPageTableFull;
    }
    return 0;
}

}  // namespace

int16_t DuplicateTemplateSpread(RunContext& ctx, const UIDRef& document, bool copySections, int16_t status)
{
    if (status != 0) return status;
    PageSetTablesState& state = ctx.pageSets;
    // Counts the calls since the last reset, one call for each page of each set, whether or not a
    // spread is copied.
    const int32_t stepped = state.steppedPages;
    state.steppedPages += 1;
    const int32_t pagesPerSet = ctx.run.pagesPerRecord;
    // One copied spread can serve several steps, so a copy is made only when the document has no
    // page for this step yet. With a two-page template in one spread, steps 0 and 1 find 2 pages
    // and copy nothing: the template itself is the first set. Step 2 meets a count of 2 and copies
    // the spread, giving 4 pages; step 3 copies nothing, and step 4 copies again.
    if (PageCountOf(document) != stepped || pagesPerSet <= 0) return 0;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    // The remainder leads back to the matching template page: with 4 pages per set, step 9 takes
    // the spread of template page 1.
    const UID templatePage = pages->GetNthPageUID(stepped % pagesPerSet);
    const UIDRef spread(document.GetDataBase(), LayoutUtils::GetSpreadUID(UIDRef(document.GetDataBase(), templatePage)));
    if (spread.GetUID() == kInvalidUID) return kBuiltPageTableFull;
    UIDRef copy;
    if (LayoutCmdUtils::DuplicateSpread(spread, -1, &copy) != kSuccess) return kBuiltPageTableFull;
    if (!copySections || ctx.prefs.linkAndRun.pageSetNumbering == 0) return 0;
    return CopyTemplateSections(document, spread, copy);
}

// The count is both input and output: an adaptive build may lower it to the number of sets it
// really made. After a failure the tables keep what was added up to then.
int16_t BuildPageSets(RunContext& ctx, const UIDRef& document, int32_t& recordsPerPass,
                      const PageSetBuildOptions& options, int16_t status)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    if (status != 0) return status;
    if (!document.IsValid()) return 0;
    const MergeRunState& run = ctx.run;
    // No progress is shown for a single set, whatever the option says.
    const bool showProgress = options.progress && recordsPerPass != 1;
    status = UpdateMergeProgressDialogByKey(kBuildingDocumentMessageKey, 0, showProgress ? 1 : 0, 0, status, 0);
    int32_t shownPercent = 0;
    uint32_t baseline = 0, running = 0;
    bool runningStarted = false;
    int32_t slowSets = 0;
    // Up to the count asked for, never past it: tables that already hold as many sets (or more) get none.
    while (status == 0 && static_cast<int32_t>(live.pageSets.size()) < recordsPerPass) {
        const uint32_t start = GetHostClock().Ticks();
        const int32_t setIndex = static_cast<int32_t>(live.pageSets.size());
        // The page entries are added before their set and already carry its index. If a step fails
        // in between, they point to a set that does not exist, which PageSetAt answers with null.
        for (int32_t j = 0; j < run.pagesPerRecord && status == 0; ++j) {
            status = DuplicateTemplateSpread(ctx, document, options.copySections, status);
            if (status == 0 && !Append(live.builtPages, BuiltPageEntry{setIndex, j, 0, 0, 0})) status = kBuiltPageTableFull;
        }
        status = AddPageSetEntry(ctx, status);
        if (status != 0) break;
        const int32_t sets = setIndex + 1;
        // Watches whether duplicating gets slower as the document grows. The first five sets form
        // the baseline time, and each later set goes into a running average that gives the newest
        // set half the weight. With a baseline of 10 ticks an average of 12 is not slow (60
        // against 60), but 13 is (65 against 60). The tenth slow set, in a row or not, lowers the
        // count to the sets built so far, which ends the loop. Set 15 is the earliest at which
        // this can happen.
        if (options.adaptive) {
            const uint32_t took = GetHostClock().Ticks() - start;
            if (sets == 1) {
                baseline = took;
            } else if (sets <= 5) {
                baseline = (baseline + took) / 2;
            } else {
                running = runningStarted ? (running + took) / 2 : took;
                runningStarted = true;
                // running > 1.2 x baseline, in integers.
                if (static_cast<uint64_t>(running) * 5 > static_cast<uint64_t>(baseline) * 6 && ++slowSets == 10)
                    recordsPerPass = sets;
            }
        }
        if (recordsPerPass > 0) {
            const int32_t percent = static_cast<int32_t>(static_cast<int64_t>(sets) * 100 / recordsPerPass);
            // Updates the dialog only after a gain of at least 10 points: with 250 sets the first
            // update comes at set 25, the next at set 50. The answer of the update is not looked
            // at here.
            if (percent - shownPercent >= 10) {
                shownPercent = percent;
                UpdateMergeProgressDialogByKey(kBuildingDocumentMessageKey, static_cast<int16_t>(percent),
                                               showProgress ? 1 : 0, 0, 0, 0);
            }
        }
    }
    // Runs after a failure too, so the dialog is closed on either way out of the loop.
    UpdateMergeProgressDialogByKey(kBuildingDocumentMessageKey, kProgressClose, showProgress ? 1 : 0, 0, 0, 0);
    // During an asset collection (a preflight or package run) the table lists only the items that place assets.
    if (status == 0 && ctx.prefs.layerTableEnabled != 0)
        StartSpreadLayerRun(document, IsAssetCollectionActive() != 0 ? 1 : 0);
    return status;
}

int16_t RemoveEmptyPageSetPages(const RunContext& ctx, const UIDRef& document, int16_t status)
{
    if (status != 0) return status;
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!pageList) return 0;
    const PageSetTableCopy& live = ctx.pageSets.live;
    const auto& builtPages = live.builtPages;
    // The pages are collected first and deleted in one command. Deleting inside the loop would
    // shift the page indexes, and the table index would no longer lead to the right page.
    UIDList doomed(document.GetDataBase());
    for (size_t i = 0; i < builtPages.size(); ++i) {
        const BuiltPageEntry& page = builtPages[i];
        const PageSetEntry* set = PageSetAt(live, page.pageSet);
        // Set 0 is kept even when it is empty: it lies on the template's own pages, and without
        // this test a pass with no range record could delete every page of the document. Sets
        // marked as skipped, and pages with omit flags or already marked deleted, are left alone
        // as well.
        if (!set || set->hasRangeRecord || page.pageSet == 0 || set->skip || page.omitFlags != 0 ||
            page.deleted != 0)
            continue;
        // The table may list more pages than the document has; from there on no entry has a page
        // to delete.
        if (static_cast<int32_t>(i) >= pageList->GetPageCount()) break;
        doomed.Append(pageList->GetNthPageUID(static_cast<int32_t>(i)));
    }
    if (doomed.IsEmpty()) return 0;
    return LayoutCmdUtils::DeletePages(doomed) == kSuccess ? 0 : kEmptyPageSetDeleteFailed;
}

// Damaged and missing pictures are counted apart but share one setting, missingPictureHandling,
// which decides whether the set is skipped. Overset text has a setting of its own.
int16_t CountPageSetDamaged(const RunContext& ctx, int32_t builtPage, int16_t status)
{
    return CountProblem(ctx, builtPage, &PageSetEntry::damaged, ctx.prefs.missingPictureHandling.Get(), status);
}

int16_t CountPageSetMissing(const RunContext& ctx, int32_t builtPage, int16_t status)
{
    return CountProblem(ctx, builtPage, &PageSetEntry::missing, ctx.prefs.missingPictureHandling.Get(), status);
}

int16_t CountPageSetOverset(const RunContext& ctx, int32_t builtPage, int16_t status)
{
    return CountProblem(ctx, builtPage, &PageSetEntry::overset, ctx.prefs.oversetHandling.Get(), status);
}

int16_t SetPageSetControlFrame(const RunContext& ctx, int32_t builtPage, const UIDRef& frame, int16_t which,
                               int16_t status)
{
    if (status != 0) return status;
    PageSetEntry* set = RunPageSetOf(ctx, builtPage);
    // A value of which other than 0 (copies) and 1 (duplication) is ignored with status 0, as is a
    // page without a set.
    if (!set || (which != 0 && which != 1)) return 0;
    (which == 0 ? set->copiesFrame : set->duplicationFrame) = frame;
    return 0;
}

// For callers that have no run context at hand: it takes the current one and passes everything on.
int16_t UsePageSetRecordSlot(int32_t builtPage, int32_t record, Ptr* text, int32_t* length, int16_t* flag, int16_t status)
{
    RunContext& ctx = CurrentRunContext();
    return UsePageSetRecordSlot(ctx, builtPage, record, text, length, flag, status);
}

int16_t UsePageSetRecordSlot(RunContext& ctx, int32_t builtPage, int32_t record, Ptr* text, int32_t* length,
                             int16_t* flag, int16_t status)
{
    // Sorts a record into one of two cases. Inside the range it only marks and widens the page
    // set. Beyond the range it sets the flag, may answer a marker text in place of data, and books
    // the record in one of the set's slots.
    if (status != 0) return status;
    if (flag) *flag = 0;
    if (ctx.run.runPhase == RunPhase::kIdle) return 0;
    const MergeRangeBlock& range = ctx.range;
    // With built page -1 no set is touched, but the flag and the marker text are still answered.
    PageSetEntry* set = builtPage == -1 ? nullptr : RunPageSetOf(ctx, builtPage);
    const int64_t dataEnd = static_cast<int64_t>(range.SkipCount) + range.RecordsToRun;
    // The record counts from 0 with the skipped records included, so both limits are moved up by
    // SkipCount. With SkipCount 2, RecordsToRun 10 and RangeEnd 8, record 9 is inside, 10 and 11
    // are past the range but within the data, and 12 is past the data. The sums are made in 64
    // bits to avoid overflow.
    if (record >= 0 && record < dataEnd && record < static_cast<int64_t>(range.SkipCount) + range.RangeEnd) {
        if (set) {
            set->hasRangeRecord = 1;
            Widen(*set, record);
        }
        return 0;
    }
    if (flag) *flag = kBeyondRangeRecord;
    const MergePrefsRecord& prefs = ctx.prefs;
    // In the example above, with the step-by method, record 12 gets the end-of-file marker and
    // record 10 the stack-pad marker. The other methods use the stack-pad marker for both.
    const bool pastData = range.MergeMethod == MergeMethod::kStepBy && record >= dataEnd;
    const MarkerStringEntry& marker = prefs.textMarkers[pastData ? kMarkerEndOfFile : kMarkerStackPad];
    if (text && marker.enabled) {
        // The new block is made before the old one is given up, so a failed allocation leaves the
        // caller's text as it was. The caller owns the result and needs the length with it, as the
        // block has no terminator.
        Ptr block = MemNewPtr(marker.text[0]);
        if (!block) return kNoDataTextCopyFailed;
        std::memcpy(block, marker.text + 1, marker.text[0]);
        if (*text) MemDisposePtr(*text);
        *text = block;
        if (length) *length = marker.text[0];
    }
    // A negative record may get a marker text but takes no slot and does not widen the set.
    if (!set || record < 0) return 0;
    if (prefs.merge.noDataForBlankRecords != 0) set->usedNoDataRecord = 1;
    auto& slots = set->beyondRangeRecords;
    // A record takes one slot in a set however often it is asked for, so several fields on a page
    // showing the same record do not use up the slots. When a new record finds none free, the call
    // fails before the set is widened.
    if (std::find(slots.begin(), slots.end(), record) == slots.end()) {
        const auto free = std::find(slots.begin(), slots.end(), -1);
        if (free == slots.end()) return kPageSetSlotsFull;
        *free = record;
    }
    Widen(*set, record);
    return 0;
}

int32_t GetBuiltPageRecordNumber(const RunContext& ctx, int32_t builtPage)
{
    const PageSetTableCopy& live = ctx.pageSets.live;
    const BuiltPageEntry* page = BuiltPageAt(live, builtPage);
    const PageSetEntry* set = page ? PageSetAt(live, page->pageSet) : nullptr;
    if (!set) return -1;
    const MergeRangeBlock& range = ctx.range;
    // Only the step-by method moves on by several records from set to set. With 4 records per set,
    // page set 2, base offset 1, skip count 0 and position 10 the answer is 8 + 1 + 0 + 10 = 19;
    // with another method it is 2 + 1 + 0 + 10 = 13.
    const int64_t perSet = range.MergeMethod == MergeMethod::kStepBy ? range.RecordsPerSet : 1;
    return static_cast<int32_t>(perSet * page->pageSet + set->baseOffset + range.SkipCount + range.Position);
}

int32_t GetStackFirstRecordOfStep(const RunContext& ctx, int32_t sequenceNumber)
{
    const MergeMethod method = ctx.range.MergeMethod;
    if (method == MergeMethod::kStepBy) return sequenceNumber;
    if (method != MergeMethod::kCutAndStack && method != MergeMethod::kStackRange &&
        method != MergeMethod::kStackSubset)
        return -1;
    // Sequence numbers count from 1, and so do the records answered: with a stack height of 50,
    // number 3 begins at 50 x 2 + 1 = 101.
    return static_cast<int32_t>(static_cast<int64_t>(StackHeightOf(ctx.range)) * (sequenceNumber - 1) + 1);
}

// Looks for sets that mix range records with blank ones; sets holding blanks alone do not count.
// The bit is only added here, so a value set by an earlier pass stays.
int16_t FlagPageSetsWithNoData(RunContext& ctx, int16_t status)
{
    const PageSetTableCopy& live = ctx.pageSets.live;
    if (status != 0) return status;
    for (const PageSetEntry& set : live.pageSets)
        if (set.hasRangeRecord && set.usedNoDataRecord) ctx.range.NoDataInSet |= 1;
    return 0;
}

int16_t GetPageSetInfo(const RunContext& ctx, int32_t pageSet, PageSetInfo& info)
{
    const PageSetEntry* set = PageSetAt(ctx.pageSets.live, pageSet);
    if (!HasWorkingCopy(ctx) || !set) return 1;
    const int32_t skipCount = ctx.range.SkipCount;
    info.skip = set->skip != 0 ? 1 : 0;
    // Turns the stored numbers into ones that count from 1 without the skipped records: a lowest
    // record of 7 with a skip count of 2 is shown as 6. Without a working copy or a set, info is
    // left untouched and the answer is 1.
    info.first = set->lowestRecord - skipCount + 1;
    info.last = set->highestRecord - skipCount + 1;
    info.overset = set->overset;
    info.missing = set->missing;
    info.damaged = set->damaged;
    info.noDataRecords = BeyondRangeRecordsUsed(*set);
    return 0;
}

int16_t BuildDocumentPages(RunContext& ctx, const UIDRef& document, const DocumentPagesBuild& build, int16_t status)
{
    if (status != 0) return status;
    if (!document.IsValid()) return 0;
    MergeRunContext& context = ctx.links;
    // Both passes change the template, so they have to run before BuildPageSets duplicates it;
    // later, the copies would still hold the old content. During an asset pass they are left out.
    if (context.assetPass == 0) {
        if (build.stripGroupedPictures) RunGroupedPictureStripPass(document, 1);
        const MergePrefsRecord& prefs = ctx.prefs;
        const bool previewWithoutPrompts = ctx.range.PreviewRun != 0 && prefs.missingFileQuestionSwitch != 0;
        // The smart-tag pass runs once for a run context and is then remembered. A preview run
        // with missingFileQuestionSwitch set repeats it each time.
        if (prefs.trimPlaceholderKeys != 0 && (context.smartTagsTrimmed == 0 || previewWithoutPrompts)) {
            RunSmartTagsPass(document);
            context.smartTagsTrimmed = 1;
        }
    }
    PageSetBuildOptions options;
    options.adaptive = build.adaptive;
    options.progress = build.progress;
    options.copySections = build.copySections;
    // The run's own count is passed by reference, so a count lowered by an adaptive build stays in
    // force for the rest of the run.
    return BuildPageSets(ctx, document, ctx.run.recordsPerPass, options, status);
}

// Differs from GetPageOffsetInRun only in its starting offset: here the pages already in the job
// file, there those of the whole run.
int32_t GetPageOffsetInJobFile(const RunContext& ctx, int32_t builtPage)
{
    const PageSetTableCopy& live = ctx.pageSets.live;
    return PageOffsetThrough(ctx.run.jobFilePageOffset, builtPage, live.builtPages, live.pageSets,
                             ctx.run.copiesPerPageSet);
}

int32_t GetPageOffsetInRun(const RunContext& ctx, int32_t builtPage)
{
    const PageSetTableCopy& live = ctx.pageSets.live;
    return PageOffsetThrough(ctx.run.runPageOffset, builtPage, live.builtPages, live.pageSets, ctx.run.copiesPerPageSet);
}

void AccumulatePageTotals(RunContext& ctx)
{
    PageSetTableCopy& live = ctx.pageSets.live;
    AccumulatePageTotals(ctx.run, live.builtPages, live.pageSets);
}

int32_t CountUnomittedPagesInSet(const RunContext& ctx, int32_t builtPage)
{
    return CountUnomittedPagesInSet(builtPage, ctx.pageSets.live.builtPages, ctx.run.pagesPerRecord);
}

int32_t GetSetPageNumber(const RunContext& ctx, int32_t builtPage, int32_t* indexInSet)
{
    return GetSetPageNumber(builtPage, ctx.pageSets.live.builtPages, indexInSet);
}

void CountOversetFramesPerPage(RunContext& ctx, const std::vector<int32_t>& builtPagesOfOversetFrames)
{
    CountOversetFramesPerPage(builtPagesOfOversetFrames, ctx.pageSets.live.builtPages);
}

int16_t SetBuiltPageFlags(RunContext& ctx, int32_t builtPage, int16_t flags)
{
    if (!BuiltPageAt(ctx.pageSets.live, builtPage)) return 1;
    // Flags are added to those already set, so several reasons to omit a page can stand together;
    // nothing here takes one away.
    ctx.pageSets.live.builtPages[static_cast<size_t>(builtPage)].omitFlags |= flags;
    return 0;
}

int16_t MarkBuiltPageDeleted(RunContext& ctx, int32_t builtPage)
{
    if (!BuiltPageAt(ctx.pageSets.live, builtPage)) return 1;
    // The entry stays in the table and is only marked. Removing it would shift the index of every
    // built page after it.
    ctx.pageSets.live.builtPages[static_cast<size_t>(builtPage)].deleted = 1;
    return 0;
}

int16_t GetBuiltPageInfo(const RunContext& ctx, int32_t builtPage, int32_t skipCount, int32_t& pageSet,
                         int32_t& pageInSet, int32_t& first, int32_t& last)
{
    const PageSetTableCopy& live = ctx.pageSets.live;
    const BuiltPageEntry* page = BuiltPageAt(live, builtPage);
    const PageSetEntry* set = page ? PageSetAt(live, page->pageSet) : nullptr;
    // The outputs are written only past this point, so on an answer of 1 they keep the caller's
    // values. The skip count comes from the caller here, not from the run's range as in
    // GetPageSetInfo.
    if (!HasWorkingCopy(ctx) || !set) return 1;
    pageSet = page->pageSet;
    pageInSet = page->pageInSet;
    first = set->lowestRecord - skipCount + 1;
    last = set->highestRecord - skipCount + 1;
    return 0;
}

int16_t GetControlBoxText(const RunContext& ctx, int32_t builtPage, int16_t which, char** text,
                          int16_t* duplicationByList)
{
    // The outputs are cleared before any test, so the caller finds a null text after a failure.
    if (text) *text = nullptr;
    if (duplicationByList) *duplicationByList = 0;
    const PageSetEntry* set = RunPageSetOf(ctx, builtPage);
    if (!HasWorkingCopy(ctx) || !set || (which != 0 && which != 1)) return 1;
    // When a list gives the duplication, the box is not read at all: the answer is 0 with a null
    // text and the flag set, so callers must look at the flag before they use the text.
    if (which == 1 && ctx.job.duplicationByList != 0) {
        if (duplicationByList) *duplicationByList = 1;
        return 0;
    }
    const UIDRef& frame = which == 0 ? set->copiesFrame : set->duplicationFrame;
    if (!frame.IsValid()) return 1;
    UIDRef story;
    GetStoryRefOfFrame(story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    // The last character of a story is its closing paragraph mark and is left out; the lower bound
    // of 0 covers a story that reports no length.
    const std::string utf8 = model->GetText(0, std::max(model->TotalLength() - 1, 0)).GetUTF8String();
    // One byte more than the text, for the terminator copied with it. The caller owns the block
    // and disposes of it; when no text pointer was given, it is released here again.
    Ptr block = MemNewPtr(static_cast<uint32_t>(utf8.size() + 1));
    if (!block) return 1;
    std::memcpy(block, utf8.c_str(), utf8.size() + 1);
    if (text)
        *text = reinterpret_cast<char*>(block);
    else
        MemDisposePtr(block);
    return 0;
}

int16_t GetPageSetPageLists(const RunContext& ctx, int32_t first, int32_t count, std::vector<int32_t>& pages,
                            std::vector<int32_t>& flags)
{
    pages.clear();
    flags.clear();
    if (!HasWorkingCopy(ctx)) return 1;
    const PageSetTableCopy& live = ctx.pageSets.live;
    const auto& built = live.builtPages;
    // The sets asked for run from first up to but not including end: first 3 and count 2 take sets
    // 3 and 4. The sum is 64 bits wide, so a very large count meaning "all" does not overflow.
    const int64_t end = static_cast<int64_t>(first) + count;
    for (size_t i = 0; i < built.size(); ++i) {
        const BuiltPageEntry& page = built[i];
        const PageSetEntry* set = PageSetAt(live, page.pageSet);
        if (!set || page.pageSet < first || page.pageSet >= end || !set->hasRangeRecord) continue;
        pages.push_back(static_cast<int32_t>(i));
        // The two lists run in parallel, one flag word for each page. Bit 1 stands for an omitted
        // page, 2 for a skipped set and 4 for overset frames, so 5 is an omitted page with overset
        // text.
        flags.push_back((page.omitFlags != 0 ? 1 : 0) | (set->skip ? 2 : 0) | (page.oversetFrames > 0 ? 4 : 0));
    }
    pages.shrink_to_fit();
    flags.shrink_to_fit();
    return 0;
}

int16_t CountPageSets(const RunContext& ctx, int32_t first, int32_t limit, int32_t& counted, int32_t& taken,
                      int32_t& takenNotSkipped)
{
    counted = taken = takenNotSkipped = 0;
    if (!HasWorkingCopy(ctx)) return 1;
    const MergePrefsRecord& prefs = ctx.prefs;
    // The output runs' progress switch also decides whether page sets without a range record are counted.
    const bool countEmpty = prefs.outputRun.showProgress == 0;
    const bool skipMatters = prefs.outputRun.skipFlaggedPageSets != 0;
    for (const PageSetEntry& set : ctx.pageSets.live.pageSets) {
        if (!set.hasRangeRecord && !countEmpty) continue;
        // Counted before first and limit are applied, so this total covers all eligible sets. With
        // 10 eligible sets, first 4 and limit 3, sets 4, 5 and 6 are taken; if set 5 is marked as
        // skipped and the preference heeds that, the results are 10, 3 and 2.
        ++counted;
        if (set.index < first || taken >= limit) continue;
        ++taken;
        if (!(set.skip && skipMatters)) ++takenNotSkipped;
    }
    return 0;
}
