#include "driver/RecordRanges.h"

#include <algorithm>

#include "common/foundation/MemoryLayer.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/JobFiles.h"
#include "driver/RunChecks.h"
#include "driver/RunSteps.h"

std::vector<OutputRecordRange> BuildRecordRanges(int32_t firstRecord, int32_t endRecord, int32_t recordsPerPageSet,
                                                 int32_t pageSetsPerJob)
{
    std::vector<OutputRecordRange> ranges;
    if (endRecord <= firstRecord || recordsPerPageSet < 1 || pageSetsPerJob < 1) return ranges;
    // Counted in records: each range takes at most pageSetsPerJob page sets of recordsPerPageSet records, the
    // last one what is left (a partly filled page set counts as one).
    int64_t remaining = static_cast<int64_t>(endRecord) - firstRecord;
    const int64_t recordsPerRange = static_cast<int64_t>(recordsPerPageSet) * pageSetsPerJob;
    int64_t start = firstRecord;
    while (remaining > 0) {
        const int64_t pageSetsLeft = (remaining + recordsPerPageSet - 1) / recordsPerPageSet;
        const int64_t count = std::min<int64_t>(pageSetsPerJob, pageSetsLeft);
        ranges.push_back({static_cast<int32_t>(start), static_cast<int32_t>(start + count)});
        remaining -= std::min(remaining, count * recordsPerPageSet);
        start += recordsPerRange;
    }
    return ranges;
}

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

std::string FormatOmittedPageLine(int32_t pageNumber, const std::string& jobName)
{
    return "Page " + std::to_string(pageNumber) + ", in job " + jobName + " was omitted.";
}

namespace {

OutputRun& RangeRun() { return GetDriverState().run; }

constexpr int kRangeMergingMessage = 15;
constexpr int kRangeMergingToMessage = 16;
constexpr int kPageSetPassMessage = 34;
constexpr int32_t kJobConditionPageOmitted = 2;

std::string RangeJobName()
{
    const uint8_t* name = GetDriverState().jobFiles.baseJobName;
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The data file's record number of a run record, for texts.
int32_t DataFileRecord(int32_t record)
{
    int32_t first = record;
    int32_t last = record;
    int32_t runFirst = 0;
    int32_t runLast = 0;
    int32_t method = 0;
    int16_t labelSort = 0;
    TranslateRecordRange(&first, &last, &runFirst, &runLast, &method, &labelSort);
    return first;
}

void ClearPageCounters(OutputRun& run)
{
    run.passPosition = 0;
    run.pageInPageSet = 0;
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

std::string MergingRecordsText(int32_t firstRecord, int32_t lastRecord)
{
    uint8_t word[256];
    GetDriverMessage(word, kRangeMergingMessage);
    std::string message(reinterpret_cast<const char*>(word + 1), word[0]);
    message += std::to_string(DataFileRecord(firstRecord));
    GetDriverMessage(word, kRangeMergingToMessage);
    message.append(reinterpret_cast<const char*>(word + 1), word[0]);
    message += std::to_string(DataFileRecord(lastRecord));
    return message;
}

void PreparePageSetPages()
{
    OutputRun& run = RangeRun();
    DriverState& state = GetDriverState();
    run.passPages.clear();
    run.passPageFlags.clear();
    const PDFExportRunSteps& steps = state.pdfExport.steps;
    int32_t* pages = nullptr;
    int32_t* flags = nullptr;
    const bool listed = steps.getPageSetPageLists(run.request.document, run.passStart, run.passCount, &pages, &flags) == 0 &&
                        pages && flags;
    if (listed) {
        const int32_t count = std::min(MemGetPtrSize(reinterpret_cast<Ptr>(pages)),
                                       MemGetPtrSize(reinterpret_cast<Ptr>(flags))) /
                              static_cast<int32_t>(sizeof(int32_t));
        run.passPages.assign(pages, pages + std::max(count, 0));
        run.passPageFlags.assign(flags, flags + std::max(count, 0));
    }
    if (pages) MemDisposePtr(reinterpret_cast<Ptr>(pages));
    if (flags) MemDisposePtr(reinterpret_cast<Ptr>(flags));
    if (!listed) {
        // Without the main merge plug-in's lists every page of the pass's page sets goes out: pages are never
        // lost because a list did not come.
        const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
        for (int32_t i = 0; i < std::max(run.passCount, 0) * perPageSet; ++i) run.passPages.push_back(i);
        run.passPageFlags.assign(run.passPages.size(), 0);
    }

    run.firstKeptPage = -1;
    for (size_t i = 0; i < run.passPages.size(); ++i) {
        const int32_t flag = run.passPageFlags[i];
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
    if ((firstPassOfJob || GetDriverPrefs().general.jobSplitMode.Get() == 5) && run.firstKeptPage >= 0) {
        Ptr text = nullptr;
        int16_t duplicatesByList = 0;
        if (GetControlBoxText(run.request.document, run.firstKeptPage, 0, &text, &duplicatesByList) == 0) {
            run.controlBoxText = text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
            Ptr& name = state.jobFiles.controlBoxFileName;
            if (name) MemDisposePtr(name);
            name = text;
            text = nullptr;
        }
        if (text) MemDisposePtr(text);
    }
    ClearPageCounters(run);
    uint8_t message[256];
    GetDriverMessage(message, kPageSetPassMessage);
    UpdateProgressDialogPString(1, message, 0, 10, run.request.showSubProgress, 1, &run.cancelFlag, 0);
}

bool CountExportedPage()
{
    OutputRun& run = RangeRun();
    const int32_t pageCount = static_cast<int32_t>(run.passPages.size());
    const int32_t perPageSet = std::max(run.pagesPerPageSet, 1);
    if (run.passPosition < pageCount) {
        run.pageOutput = (run.passPageFlags[run.passPosition] & (kPageOmittedByRuleBit | kPageLeftOutBit)) ? 0 : 1;
        run.pageLeftOut = (run.passPageFlags[run.passPosition] & kPageLeftOutBit) ? 1 : 0;
        // The copies of a page set are asked once, at its first page.
        if (run.copiesPageSet != run.passPageSet) {
            run.copiesPageSet = run.passPageSet;
            int32_t copies = 1;
            run.copiesRepeat =
                CheckControlBoxCopies(run.passPageSet, run.passPages[run.passPosition], &copies, &run.cancelFlag) ? 1
                                                                                                                  : 0;
            run.copiesLeft = copies;
            run.pageInPageSet = 0;
        }
        if (run.copiesRepeat && run.copiesLeft > 0) {
            if (++run.pageInPageSet >= perPageSet) {
                run.pageInPageSet = 0;
                if (--run.copiesLeft <= 0) {
                    run.passPosition += perPageSet;
                    ++run.passPageSet;
                }
            }
        } else {
            ++run.passPosition;
            if (run.passPosition % perPageSet == 0) ++run.passPageSet;
        }
        if (pageCount > 0)
            UpdateProgressDialogPString(1, nullptr, static_cast<int32_t>(static_cast<int64_t>(run.passPosition) * 100 /
                                                                         pageCount),
                                        10, run.request.showSubProgress, 1, &run.cancelFlag, 0);
    }
    OutputSubMachine& machine = run.postScript.active && !run.pageExport.active ? run.postScript : run.pageExport;
    if (run.cancelFlag & 1) {
        machine.state = kSubMachineCancelState;
        return true;
    }
    if (run.passPosition >= pageCount) {
        run.passFinished += run.passPageValue;
        machine.state = machine.resumeState;
        return true;
    }
    return false;
}

void EndPageSetPages()
{
    OutputRun& run = RangeRun();
    run.passPages.clear();
    run.passPageFlags.clear();
    ClearPageCounters(run);
    UpdateProgressDialogPString(1, nullptr, -1, 0, run.request.showSubProgress, 0, &run.cancelFlag, 0);
}
