/*
 * Cuts a run into record ranges and carries each range through merging, page output and rollback.
 * The steps share the OutputRun in GetDriverState() and leave the next step in run.state:
 * TakeNextRecordRange picks a range, MergeNextRecords merges its records, CountRangePageSets sets
 * up a pass of page sets, CountExportedPage follows its pages, and EndRangePageSets chooses
 * between another pass, RollBackRange and closing the working copy. One merge may need several
 * passes, and one range several merges. A cancel is seen through bit 0 of run.cancelFlag.
 */
#include "driver/RecordRanges.h"

#include <algorithm>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/JobStatusReports.h"
#include "driver/RunChecks.h"
#include "driver/RunSteps.h"
#include "host/doc/CmdUtils.h"

// The end of a range is its start plus its number of page sets, not of records. Records 1 to 10
// (endRecord 11) with 2 records per page set and 3 page sets per job give {1, 4} and {7, 9}: three
// page sets from record 1, then two from record 7. TakeNextRecordRange turns that length back into
// records.
std::vector<OutputRecordRange> BuildRecordRanges(int32_t firstRecord, int32_t endRecord, int32_t recordsPerPageSet,
                                                 int32_t pageSetsPerJob)
{
    std::vector<OutputRecordRange> ranges;
    // endRecord is exclusive, so equal bounds mean no records. Sizes below 1 are refused here
    // because the loop divides by recordsPerPageSet and must move forward.
    if (endRecord <= firstRecord || recordsPerPageSet < 1 || pageSetsPerJob < 1) return ranges;
    // Counted in records: each range takes at most pageSetsPerJob page sets of recordsPerPageSet records, the
    // last one what is left (a partly filled page set counts as one).
    int64_t remaining = static_cast<int64_t>(endRecord) - firstRecord;
    // Widened before multiplying, since the product of two int32 values may not fit in 32 bits.
    const int64_t recordsPerRange = static_cast<int64_t>(recordsPerPageSet) * pageSetsPerJob;
    int64_t start = firstRecord;
    while (remaining > 0) {
        // Rounds up: 7 records at 2 per page set need 4 page sets.
        const int64_t pageSetsLeft = (remaining + recordsPerPageSet - 1) / recordsPerPageSet;
        const int64_t count = std::min<int64_t>(pageSetsPerJob, pageSetsLeft);
        ranges.push_back({static_cast<int32_t>(start), static_cast<int32_t>(start + count)});
        // The last page set may be partly filled, so the subtraction stops at zero.
        remaining -= std::min(remaining, count * recordsPerPageSet);
        start += recordsPerRange;
    }
    return ranges;
}

// Builds the report line for one page set. Records 5 and 8 give "Record 5 to 8, in job ..."; equal
// numbers leave out the "to" part. The numbers are printed as given, so SkippedPageSetLine
// translates them first.
std::string FormatSkippedPageSetLine(int32_t firstRecord, int32_t lastRecord, const std::string& jobName,
                                     int32_t oversetBoxes, int32_t missingPictures, int32_t damagedPictures,
                                     bool skipped)
{
    std::string line = "Record " + std::to_string(firstRecord);
    if (lastRecord != firstRecord) line += " to " + std::to_string(lastRecord);
    line += ", in job " + jobName + ", contained " + std::to_string(oversetBoxes) + " overset text boxes, " +
            std::to_string(missingPictures) + " missing variable pictures, and " + std::to_string(damagedPictures) +
            " damaged variable pictures.";
    line += skipped ? " Document was skipped." : " Document was processed anyway.";
    return line;
}

// Expects the page number counted from 1; ListPassPages adds 1 to its zero-based index.
std::string FormatOmittedPageLine(int32_t pageNumber, const std::string& jobName)
{
    return "Page " + std::to_string(pageNumber) + ", in job " + jobName + " was omitted.";
}

namespace {

OutputRun& RangeRun() { return GetDriverState().run; }

// Numbers for GetDriverMessage, mixed with the codes that go to sendJobConditionCode; the two sets
// are unrelated.
constexpr int kRangeMergingMessage = 15;
constexpr int kRangePreparingMessage = 17;
constexpr int kRangeDoneMessage = 18;
constexpr int32_t kJobConditionPageSetSkipped = 3;
constexpr int kRangeMergingToMessage = 16;
constexpr int kPageSetPassMessage = 34;
constexpr int32_t kJobConditionPageOmitted = 2;

std::string RangeJobName()
{
    // A Pascal string: byte 0 holds the length and the text starts at byte 1.
    const uint8_t* name = GetDriverState().jobFiles.baseJobName;
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The data file's record number of a run record, for texts.
int32_t DataFileRecord(int32_t record)
{
    // Both ends start at the record itself, so it is returned unchanged if the translation writes
    // nothing. The other outputs are required by the call and ignored.
    int32_t first = record;
    int32_t last = record;
    int32_t runFirst = 0;
    int32_t runLast = 0;
    int32_t method = 0;
    int16_t labelSort = 0;
    TranslateRecordRange(&first, &last, &runFirst, &runLast, &method, &labelSort);
    return first;
}

// Puts the page walk of CountExportedPage back at the start of a pass. It reads passStart, so that
// must be set before; the page lists are not touched.
void ClearPageCounters(OutputRun& run)
{
    run.passPosition = 0;
    run.pageInPageSet = 0;
    // Matches no page set, so the first counted page asks for its copies.
    run.copiesPageSet = -1;
    run.copiesLeft = 0;
    run.copiesRepeat = 0;
    run.passPageSet = run.passStart;
    run.pageOutput = 0;
}

}  // namespace

std::string SkippedPageSetLine(const PageSetInfoOut& info)
{
    return FormatSkippedPageSetLine(DataFileRecord(info.firstRecord), DataFileRecord(info.lastRecord), RangeJobName(),
                                    info.oversetBoxes, info.missingPictures, info.damagedPictures, info.skip != 0);
}

bool PageSetHasProblems(const PageSetInfoOut& info)
{
    return info.oversetBoxes > 0 || info.missingPictures > 0 || info.damagedPictures > 0;
}

// Joins message 15, the first record, message 16 and the last record, with both records as the
// data file numbers them. lastRecord is inclusive.
std::string MergingRecordsText(int32_t firstRecord, int32_t lastRecord)
{
    uint8_t word[256];
    GetDriverMessage(word, kRangeMergingMessage);
    std::string message(reinterpret_cast<const char*>(word + 1), word[0]);
    message += std::to_string(DataFileRecord(firstRecord));
    // Reuses the buffer, so the first message must already have been copied into the string.
    GetDriverMessage(word, kRangeMergingToMessage);
    message.append(reinterpret_cast<const char*>(word + 1), word[0]);
    message += std::to_string(DataFileRecord(lastRecord));
    return message;
}

// Fills passPages and passPageFlags, which run in parallel, for the page sets passStart and
// passCount describe. It then reports pages omitted by rule, finds the first page that goes out
// and may fetch the job's control box text from it. CountExportedPage relies on both lists having
// the same length.
void ListPassPages()
{
    OutputRun& run = RangeRun();
    DriverState& state = GetDriverState();
    run.passPages.clear();
    run.passPageFlags.clear();
    const PDFExportRunSteps& steps = state.pdfExport.steps;
    int32_t* pages = nullptr;
    int32_t* flags = nullptr;
    // Both lists must have come; one without the other counts as none.
    const bool listed = steps.getPageSetPageLists(run.request.document, run.passStart, run.passCount, &pages, &flags) == 0 &&
                        pages && flags;
    if (listed) {
        // The sizes are in bytes and the shorter list decides, so each page has a flag: blocks of
        // 40 and 36 bytes give 9 entries.
        const int32_t count = std::min(MemGetPtrSize(reinterpret_cast<Ptr>(pages)),
                                       MemGetPtrSize(reinterpret_cast<Ptr>(flags))) /
                              static_cast<int32_t>(sizeof(int32_t));
        run.passPages.assign(pages, pages + std::max(count, 0));
        run.passPageFlags.assign(flags, flags + std::max(count, 0));
    }
    // The blocks belong to this function once the call returns, and are freed even if it failed or
    // gave only one of them.
    if (pages) MemDisposePtr(reinterpret_cast<Ptr>(pages));
    if (flags) MemDisposePtr(reinterpret_cast<Ptr>(flags));
    if (!listed) {
        // Without the main merge plug-in's lists every page of the pass's page sets goes out: pages are never
        // lost because a list did not come.
        const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
        for (int32_t i = 0; i < std::max(run.passCount, 0) * perPageSet; ++i) run.passPages.push_back(i);
        // Zero flags mean neither omitted nor left out, so these pages all go out.
        run.passPageFlags.assign(run.passPages.size(), 0);
    }

    run.firstKeptPage = -1;
    for (size_t i = 0; i < run.passPages.size(); ++i) {
        const int32_t flag = run.passPageFlags[i];
        // Either bit keeps the page out, but only an omission by rule is reported. A page with
        // both bits counts as left out and gives no warning, count or condition code.
        if (flag & (kPageOmittedByRuleBit | kPageLeftOutBit)) {
            if (!(flag & kPageLeftOutBit)) {
                AddRunWarning(FormatOmittedPageLine(run.passPages[i] + 1, RangeJobName()).c_str());
                ++run.pagesOmittedByRule;
                steps.sendJobConditionCode(kJobConditionPageOmitted);
            }
            continue;
        }
        if (run.firstKeptPage < 0) run.firstKeptPage = run.passPages[i];
    }
    const bool firstPassOfJob = run.pageSetsInJob == 0;
    // The text is read at a job's first pass, or at each pass when every page set gets its own
    // file. With firstKeptPage still -1 there is no page to read it from, and the earlier text
    // stays.
    if ((firstPassOfJob || JobSplitModeSetting(GetDriverPrefs().general) == JobSplitMode::kFilePerPageSet) &&
        run.firstKeptPage >= 0) {
        Ptr text = nullptr;
        int16_t duplicatesByList = 0;
        if (GetControlBoxText(run.request.document, run.firstKeptPage, 0, &text, &duplicatesByList) == 0) {
            run.controlBoxText = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
            // The block passes to jobFiles, which frees its previous one first. Clearing text
            // keeps the disposal below from freeing the block now in use; that disposal handles a
            // block returned by a failed call.
            Ptr& name = state.jobFiles.controlBoxFileName;
            if (name) MemDisposePtr(name);
            name = text;
            text = nullptr;
        }
        if (text) MemDisposePtr(text);
    }
    ClearPageCounters(run);
}

// The lists come first, because CountExportedPage needs them from the first page on. The progress
// line then starts at 0 percent.
void PreparePageSetPages()
{
    OutputRun& run = RangeRun();
    ListPassPages();
    uint8_t message[256];
    GetDriverMessage(message, kPageSetPassMessage);
    UpdateProgressDialogPString(1, message, 0, 10, run.request.showSubProgress, 1, &run.cancelFlag, 0);
}

// Called for each page of a pass. It notes in the run which page this is and whether it goes out,
// moves the position on, and returns true when the pass is over or cancelled, having set the
// sub-machine's next state.
bool CountExportedPage()
{
    OutputRun& run = RangeRun();
    const int32_t pageCount = static_cast<int32_t>(run.passPages.size());
    const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
    if (run.passPosition < pageCount) {
        run.pageOutput = (run.passPageFlags[run.passPosition] & (kPageOmittedByRuleBit | kPageLeftOutBit)) ? 0 : 1;
        run.pageLeftOut = (run.passPageFlags[run.passPosition] & kPageLeftOutBit) ? 1 : 0;
        run.countedPage = run.passPages[run.passPosition];
        // The copies of a page set are asked once, at its first page.
        if (run.copiesPageSet != run.passPageSet) {
            run.copiesPageSet = run.passPageSet;
            int32_t copies = 1;
            // The return value says whether the page set is repeated and copies says how often;
            // copies stays 1 if the call does not set it.
            run.copiesRepeat =
                CheckControlBoxCopies(run.passPageSet, run.passPages[run.passPosition], &copies, &run.cancelFlag) ? 1
                                                                                                                  : 0;
            run.copiesLeft = copies;
            run.pageInPageSet = 0;
        }
        // passPosition stays on the page set's first page while copies are counted. With 2 pages
        // per page set and 3 copies from position 0, six calls count pages 0, 1, 0, 1, 0, 1, and
        // then the position jumps to 2. A repeat with no copies takes the other branch and counts
        // the pages once.
        if (run.copiesRepeat && run.copiesLeft > 0) {
            // A copy of the page set counts its pages in turn.
            const int32_t at = std::min(run.passPosition + run.pageInPageSet, pageCount - 1);
            run.countedPage = run.passPages[at];
            run.pageOutput = (run.passPageFlags[at] & (kPageOmittedByRuleBit | kPageLeftOutBit)) ? 0 : 1;
            run.pageLeftOut = (run.passPageFlags[at] & kPageLeftOutBit) ? 1 : 0;
            if (++run.pageInPageSet >= perPageSet) {
                run.pageInPageSet = 0;
                if (--run.copiesLeft <= 0) {
                    run.passPosition += perPageSet;
                    ++run.passPageSet;
                }
            }
        } else {
            ++run.passPosition;
            // Moves to the next page set at each multiple of perPageSet, which makes the next call
            // ask for copies again.
            if (run.passPosition % perPageSet == 0) ++run.passPageSet;
        }
        if (pageCount > 0)
            UpdateProgressDialogPString(1, nullptr, static_cast<int32_t>(static_cast<int64_t>(run.passPosition) * 100 /
                                                                         pageCount),
                                        10, run.request.showSubProgress, 1, &run.cancelFlag, 0);
    }
    // The PostScript sub-machine is used only when it is active and the page export is not.
    OutputSubMachine& machine = run.postScript.active && !run.pageExport.active ? run.postScript : run.pageExport;
    // Tested before the end of the pass, so a cancel on the last page is still a cancel and adds
    // nothing to passFinished.
    if (run.cancelFlag & 1) {
        machine.state = kSubMachineCancelState;
        return true;
    }
    // An empty list ends the pass at the first call. passPageValue, set by CountRangePageSets, is
    // added once here, and EndRangePageSets adds the sum to the run's and the job's totals.
    if (run.passPosition >= pageCount) {
        run.passFinished += run.passPageValue;
        machine.state = machine.resumeState;
        return true;
    }
    return false;
}

// Drops the pass's lists and resets the walk; ListPassPages builds them anew for the next pass.
void EndPageSetPages()
{
    OutputRun& run = RangeRun();
    run.passPages.clear();
    run.passPageFlags.clear();
    ClearPageCounters(run);
    UpdateProgressDialogPString(1, nullptr, -1, 0, run.request.showSubProgress, 0, &run.cancelFlag, 0);
}

// Calls mergeRecords twice: pass 0 supplies the count given to beforeMerge, and pass 1 supplies
// the result and the number reported in merged. The arguments are taken by value, so changing the
// pass number does not reach the caller.
int16_t MergeRecordsInTwoPasses(const PDFExportRunSteps& steps, const UIDRef& document, MergeRecordsArguments arguments,
                                const std::function<bool(int32_t counted)>& beforeMerge, int32_t* merged)
{
    int32_t counted = 0;
    arguments.pass = 0;
    (void)steps.mergeRecords(document, arguments, &counted);
    // A refusal returns -1 without the second pass and leaves merged as the caller set it.
    if (beforeMerge && !beforeMerge(counted)) return -1;
    int32_t took = 0;
    arguments.pass = 1;
    const int16_t result = steps.mergeRecords(document, arguments, &took);
    if (merged) *merged = took;
    return result;
}

// Adds to the tally without clearing it, so the caller passes a fresh one for each pass.
void TallyPassPageSets(const PDFExportRunSteps& steps, const UIDRef& document, int32_t firstPageSet, int32_t count,
                       PassPageSetTally& tally)
{
    for (int32_t i = 0; i < count; ++i) {
        PageSetInfoOut info;
        // A page set whose information cannot be read still counts as output, but adds no copies
        // and no report line.
        const bool known = steps.getPageSetInfo(document, firstPageSet + i, &info) == 0;
        if (known && info.skip != 0) {
            ++tally.skipped;
            steps.sendJobConditionCode(kJobConditionPageSetSkipped);
            tally.errors.push_back(SkippedPageSetLine(info));
            // A skipped page set counts neither as output nor toward the copies.
            continue;
        }
        // A page set that goes out with overset text or missing or damaged pictures is reported as well
        // ("processed anyway"): the job lacks what the record named.
        if (known && PageSetHasProblems(info)) tally.errors.push_back(SkippedPageSetLine(info));
        ++tally.output;
        // A negative noDataRecords adds nothing instead of lowering the sum.
        if (known) tally.copies += std::max(info.noDataRecords, 0);
    }
}

int32_t PercentOfRecords(const OutputRun& run)
{
    if (run.totalRecords <= 0) return 0;
    // Widened because recordsDone * 100 no longer fits in an int32 above 21,474,836 records. The
    // division rounds down: 2 of 3 records give 66.
    return static_cast<int32_t>(static_cast<int64_t>(run.recordsDone) * 100 / run.totalRecords);
}

// The update gets the address of run.cancelFlag, the flag the run's steps test for a cancel.
void ShowRunProgress(int message, int32_t percent)
{
    OutputRun& run = RangeRun();
    uint8_t text[256];
    GetDriverMessage(text, message);
    UpdateProgressDialogPString(0, text, percent, 0, run.showMainProgress, 1, &run.cancelFlag, 0);
}

namespace {

// The counterpart of ShowRunProgress for composed text, which must first become a Pascal string
// and so can show at most 255 characters.
void ShowRangeProgressText(const std::string& message, int32_t percent)
{
    OutputRun& run = RangeRun();
    uint8_t text[256];
    (void)CStringToPString(text, message.c_str());
    UpdateProgressDialogPString(0, text, percent, 0, run.showMainProgress, 1, &run.cancelFlag, 0);
}

// The merge of the range's next records: what the run hands the main merge plug-in.
MergeRecordsArguments RangeMergeArguments(const OutputRun& run)
{
    MergeRecordsArguments arguments;
    arguments.option1 = run.mergeOption1;
    arguments.option2 = run.mergeOption2;
    arguments.showSecondProgress = run.request.showSubProgress;
    // firstRecord is where the last merge stopped, not the start of the range, so repeated merges
    // work through the range; endRecord is exclusive.
    arguments.firstRecord = run.firstRecord;
    arguments.endRecord = run.endRecord;
    arguments.recordsPerPageSet = run.request.recordsPerPageSet;
    arguments.mergeMethod = run.request.mergeMethod;
    arguments.values.customPaperWidth = run.customPaperWidth;
    arguments.values.customPaperHeight = run.customPaperHeight;
    std::copy(std::begin(run.bleeds), std::end(run.bleeds), arguments.values.bleed);
    arguments.values.filesWritten = GetDriverState().jobFiles.filesWritten;
    arguments.values.jobNumber = run.jobNumber;
    arguments.values.jobCount = run.jobCount;
    return arguments;
}

// Copies the figures as they stand, so percentComplete must be brought up to date before the call.
JobStatusFigures RangeStatusFigures(const OutputRun& run)
{
    JobStatusFigures figures;
    figures.percentComplete = run.percentComplete;
    figures.pageSetsOmitted = run.pageSetsSkipped;
    figures.pageSetsPrinted = run.pageSetsOutput;
    figures.pagesOmittedByRule = run.pagesOmittedByRule;
    return figures;
}

}  // namespace

PreprocessingArguments RunPreprocessingArguments()
{
    const OutputRun& run = RangeRun();
    const bool preflightAsked = GetDriverPrefs().pdfCurrent.preflightBeforeRun != 0;
    PreprocessingArguments preprocessing;
    preprocessing.mergeOption = run.preprocessOption;
    preprocessing.showSecondProgress = run.request.showSubProgress;
    // Is 0 only while a preflight is asked for and not yet done. Without the setting, or once
    // preflightDone is set, it is 1.
    preprocessing.preflightAllowed = !preflightAsked || run.preflightDone ? 1 : 0;
    preprocessing.pageSetsOfRun = run.request.runPageSets;
    return preprocessing;
}

// Goes on with the current range while it has records left, otherwise takes the next one from
// recordRanges, and completes the run when there is none. It sends the merge either to the open
// working copy or to the state that opens one.
void TakeNextRecordRange()
{
    OutputRun& run = RangeRun();
    const PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
    const bool usedUp = run.firstRecord >= run.endRecord;
    if (usedUp) {
        // Ranges that hold no record are passed over; after the last one the run is complete.
        while (run.rangePosition < run.recordRanges.size() &&
               run.recordRanges[run.rangePosition].end <= run.recordRanges[run.rangePosition].start)
            ++run.rangePosition;
        if (run.rangePosition >= run.recordRanges.size()) {
            run.percentComplete = PercentOfRecords(run);
            ShowRunProgress(kRangeDoneMessage, run.percentComplete);
            run.state = kJobRunComplete;
            return;
        }
        // The position moves on as the range is taken, so the next call that finds this range used
        // up starts from the following one.
        const OutputRecordRange range = run.recordRanges[run.rangePosition++];
        run.firstRecord = range.start;
        run.endRecord = range.end;
        run.jobRecordPosition = range.start;
        // A job that starts with the range takes its first record from it.
        if (run.pageSetsInJob == 0) GetDriverState().jobFiles.jobFirstRecord = range.start;
        // Turns the range's page sets back into its last record, inclusive. Range {1, 4} with 2
        // records per page set gives 3 * 2 + 1 - 1 = 6; done in 64 bits, since the product may
        // pass the int32 limit.
        const int64_t last =
            int64_t{range.end - range.start} * std::max(run.request.recordsPerPageSet, 1) + range.start - 1;
        // A recordBound of 0 or less means no bound. INT32_MAX then stands in for it and keeps the
        // cast below in range.
        const int32_t bound = run.request.recordBound > 0 ? run.request.recordBound : INT32_MAX;
        (void)steps.setRecordRange(range.start, static_cast<int32_t>(std::min<int64_t>(last, bound)));
    }
    run.state = run.workingCopyOpen ? kJobMergeRecords : kJobOpenCopyForRange;
    run.percentComplete = PercentOfRecords(run);
    // Between two merges of the same range the main progress text is left as it is; only the job
    // status is reported.
    if (run.recordsDone == 0 || usedUp)
        ShowRunProgress(usedUp ? kRangeDoneMessage : kRangePreparingMessage, run.percentComplete);
    ReportJobStatus(RangeStatusFigures(run), &run.cancelFlag);
}

// Merges the next records inside an abortable command sequence, which is left open on success:
// RollBackRange aborts it later to undo the merge. A failure aborts it here and turns the run to
// cancel.
void MergeNextRecords()
{
    OutputRun& run = RangeRun();
    const PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
    // A sequence still open from an earlier merge is ended before its handle is overwritten.
    if (run.mergeSequence) CmdUtils::AbortCommandSequence(run.mergeSequence);
    run.mergeSequence = CmdUtils::BeginAbortableCmdSeq();
    auto fail = [&run] {
        if (run.mergeSequence) CmdUtils::AbortCommandSequence(run.mergeSequence);
        // Cleared so that the handle is not aborted a second time.
        run.mergeSequence = nullptr;
        run.state = kJobCancel;
    };
    // With preprocessOnce at 0 the script runs before each merge, inside the sequence, and a
    // non-zero result fails the merge.
    if (run.request.preprocessOnce == 0 &&
        RunPreprocessingScript(run.request.document, RunPreprocessingArguments()) != 0)
        return fail();
    int32_t merged = 0;
    const int16_t result = MergeRecordsInTwoPasses(
        steps, run.request.document, RangeMergeArguments(run),
        [&run](int32_t counted) {
            // Uses the count of pass 0: from record 21 with 10 counted, the text names 21 to 30.
            // Taking at least 1 keeps the last record from falling below the first.
            ShowRangeProgressText(MergingRecordsText(run.firstRecord, run.firstRecord + std::max(counted, 1) - 1),
                                  PercentOfRecords(run));
            // A cancel seen here stops the merge before pass 1; the result is then -1, so the run
            // is cancelled without an error line.
            return (run.cancelFlag & 1) == 0;
        },
        &merged);
    // A merge that took no record would be asked for the same records again and again.
    if (result != 0 || merged <= 0) {
        if (result == 0)
            AddRunError((MergingRecordsText(run.firstRecord, run.endRecord - 1) + ": no records were merged.").c_str());
        return fail();
    }
    // Advances by what was really merged, which may be less than the range. TakeNextRecordRange
    // compares firstRecord with endRecord to see whether more is left.
    run.firstRecord += merged;
    run.recordsDone += merged;
    // The first pass over a new merge starts at its first page set.
    run.passStart = 0;
    run.state = run.collectRangeFiles ? kJobCollectRangeFiles : kJobCountPageSets;
}

// Sets up one pass: which of the merge's page sets go out next, what they add to the run's figures
// and which lines go to the errors. The run then moves to page output, with kJobPageSetsDone as
// the state to resume at.
void CountRangePageSets(const std::function<void()>& preparePass)
{
    OutputRun& run = RangeRun();
    const PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
    // Asks for no more page sets than the current job has room for: with 10 per job and 7 already
    // in it, the limit is 3.
    int32_t total = 0, count = 0, pages = 0;
    (void)steps.countPageSets(run.request.document, run.passStart, run.pageSetsPerJob - run.pageSetsInJob, &total,
                              &count, &pages);
    // In automatic mode the job size follows the merge's total; a total of 0 leaves the size as it
    // was.
    if (JobSplitModeSetting(GetDriverPrefs().general) == JobSplitMode::kAutomatic && total > 0)
        run.pageSetsPerJob = total;
    run.passTotal = total;
    run.passCount = std::max(count, 0);
    run.passPageValue = pages;
    PassPageSetTally tally;
    TallyPassPageSets(steps, run.request.document, run.passStart, run.passCount, tally);
    run.pageSetsSkipped += tally.skipped;
    run.pageSetsOutput += tally.output;
    run.jobCopies += tally.copies;
    for (const std::string& line : tally.errors) AddRunError(line.c_str());
    // Only the step-by method moves the position by several records per page set; other methods
    // move it by one.
    const int32_t perPageSet = run.request.mergeMethod == MergeMethod::kStepBy ? std::max(run.request.recordsPerPageSet, 1) : 1;
    // Never goes beyond firstRecord, where the merged records end. From position 1, three page
    // sets of 2 records lead to 7, or to firstRecord if that is lower.
    run.jobRecordPosition =
        static_cast<int32_t>(std::min<int64_t>(int64_t{run.jobRecordPosition} + int64_t{run.passCount} * perPageSet,
                                               run.firstRecord));
    // Starts at zero for each pass, because CountExportedPage adds to it and EndRangePageSets adds
    // it to the totals.
    run.passFinished = 0;
    run.state = kJobOutputPages;
    run.resumeState = kJobPageSetsDone;
    // Runs last, so it finds passStart, passCount and both states already set.
    if (preparePass) preparePass();
}

// Closes a pass, finishes the output job when it is full or the range is done, and picks the next
// state. Page sets left in the merge lead to another pass, with no new merge.
void EndRangePageSets(const std::function<void()>& endPass, const std::function<void()>& finishJob)
{
    OutputRun& run = RangeRun();
    const DriverGeneralSettings& general = GetDriverPrefs().general;
    // Comes before the totals are raised, so the callback still sees the figures from before this
    // pass.
    if (endPass) endPass();
    run.pageSetsDone += run.passFinished;
    run.pageSetsInJob += run.passFinished;
    // A pass that took nothing ends its merge: the loop never stands still.
    const bool passReachedTotal = run.passCount <= 0 || run.passStart + run.passCount >= run.passTotal;
    // The range is done only when this merge's page sets are all out and no records are left to
    // merge.
    const bool rangeFinished = passReachedTotal && run.firstRecord >= run.endRecord;
    const bool jobFull = run.pageSetsInJob >= run.pageSetsPerJob;
    if (jobFull || rangeFinished) {
        if (finishJob) finishJob();
        // Checked right after finishJob, so a cancel during it stops the run before the job's
        // counters are reset.
        if (run.cancelFlag & 1) {
            run.state = kJobCancel;
            return;
        }
        // Page sets count toward the reopen limit only when their job is finished.
        run.pageSetsSinceReopen += run.pageSetsInJob;
        run.pageSetsInJob = 0;
        run.jobPageSets = 0;
    }
    if (!passReachedTotal) {
        // With passTotal 10 and a pass of 4 from 0, the next pass starts at 4.
        run.passStart += run.passCount;
        run.state = kJobCountPageSets;
        return;
    }
    // The merge's page sets are all out: the working copy is rolled back, or closed and reopened from its saved
    // state, before the next records.
    run.passStart = 0;
    run.resumeState = kJobNextRecordRange;
    // A reopenAfter of 0 turns the limit off. With 100, the first merge that ends with at least
    // 100 page sets since the last reopening closes the copy instead of rolling it back.
    const bool reopenReached = run.request.reopenAfter != 0 && run.pageSetsSinceReopen >= run.request.reopenAfter;
    if (general.rollBackAfterRange != 0 && !reopenReached) {
        run.state = kJobRollBackRange;
        return;
    }
    // Reset only when the limit was reached; a close caused by the rollBackAfterRange setting
    // keeps the count.
    if (reopenReached) run.pageSetsSinceReopen = 0;
    run.state = kJobKeepRangeAndCloseCopy;
}

// Undoes the merge by aborting the sequence MergeNextRecords left open, and only then sends the
// notice, so the document is already back when it goes out. The handle is cleared so the next
// merge does not abort it again.
void RollBackRange()
{
    OutputRun& run = RangeRun();
    if (run.mergeSequence) {
        CmdUtils::AbortCommandSequence(run.mergeSequence);
        run.mergeSequence = nullptr;
    }
    (void)GetDriverState().pdfExport.steps.notifyRangeRolledBack(run.request.document);
    // After EndRangePageSets this is kJobNextRecordRange, which closes the loop.
    run.state = run.resumeState;
}
