/*
 * Holds the arithmetic and accessors that steer a merge run through its records, plus helpers for
 * the work folder path and output file names. Most functions work on the run inside
 * CurrentRunContext(), so a change made by one is seen at once by the next. A run is first fixed
 * by SetUpMergeRange; each pass then asks UnitsOfNextPass for its size, maps slots to data
 * positions with RecordPositionOfSlot, and reports back through AdvanceByPass. The forms that take
 * a run or block as a parameter do the same sums on the caller's data, and the short forms forward
 * to them.
 */
#include "main/jobs/MergeRunState.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"

namespace {

MergeRangeBlock& Range() { return CurrentRunContext().run.range; }

// The null check for the getters below sits here, so they can pass their out pointer on untested.
template <typename T>
int16_t Put(T* out, T value)
{
    if (out) *out = value;
    return 1;
}

bool IsStackMethod(MergeMethod method)
{
    return method == MergeMethod::kCutAndStack || method == MergeMethod::kStackRange ||
           method == MergeMethod::kStackSubset;
}

// ComputeMergeRange admits just these methods. A new method must be added here and also given a
// branch in the pass, slot and advance functions, which otherwise treat it as unknown.
bool IsKnownMethod(MergeMethod method) { return method == MergeMethod::kStepBy || IsStackMethod(method); }

}  // namespace

void ResetMergeRunState()
{
    MergeRunState& state = CurrentRunContext().run;
    // Reset replaces the whole struct, so the values to keep are copied out first and put back one
    // by one. A new field that must outlive a run needs its own line below, or it falls back to
    // its default.
    const MergeRunState kept = state;
    state.Reset();
    state.recordsPerStep = kept.recordsPerStep;
    state.pricingFirstPage = kept.pricingFirstPage;
    state.pricingLastPage = kept.pricingLastPage;
    state.mergeSessionState = kept.mergeSessionState;
    state.pricingSessionState = kept.pricingSessionState;
    state.sessionDocument = kept.sessionDocument;
    state.savedDocument = kept.savedDocument;
    state.savedDocumentPath = kept.savedDocumentPath;
    state.processActive = kept.processActive;
    state.statisticsRefresh = kept.statisticsRefresh;
    state.refreshStep = kept.refreshStep;
    state.wakeIdleTask = kept.wakeIdleTask;
}

// ---- The record-range block

int16_t GetMergeRecordCount(int32_t* count) { return Put(count, Range().RecordsToRun); }
int16_t GetCurrentRecordNumber(int32_t* number) { return Put(number, Range().Position + 1); }
int16_t GetUnitsToRun(int32_t* units) { return Put(units, Range().TotalUnits); }
int16_t GetUnitsDone(int32_t* units) { return Put(units, Range().DoneUnits); }
int16_t GetFirstRecordOffset(int32_t* offset) { return Put(offset, Range().SkipCount); }
int16_t GetRangeFrom(int32_t* from) { return Put(from, Range().RangeFrom); }
int16_t GetLastDataRecord(int32_t* last) { return Put(last, Range().RangeTo); }
int16_t GetRangeStartRecord(int32_t* start) { return Put(start, Range().RangeStart); }
int16_t GetRangeEndRecord(int32_t* end) { return Put(end, Range().RangeEnd); }
int16_t GetRecordsPerSet(int32_t* records) { return Put(records, Range().RecordsPerSet); }
int16_t GetMergeMode(int32_t* method) { return Put(method, static_cast<int32_t>(Range().MergeMethod)); }
// With a range starting at record 5, FirstOffset is 4: the answer is 5 when SkipCount is 1 and 4
// when it is 0.
int16_t GetFirstDataRecordNumber(int32_t* number) { return Put(number, Range().FirstOffset + Range().SkipCount); }

// Derived from the method and RecordsPerSet, not read from the run's recordsPerPass field;
// GetRecordsPerPassValue returns that one.
void GetRecordsPerPass(int32_t* records)
{
    Put(records, Range().MergeMethod == MergeMethod::kStepBy ? Range().RecordsPerSet : 1);
}

int16_t GetNoDataInSet(int16_t* flag) { return Put(flag, Range().NoDataInSet); }
int16_t GetFillWarning(int16_t* flag) { return Put(flag, Range().FillWarning); }

int16_t SetFillWarning(int16_t flag)
{
    Range().FillWarning = flag;
    return 1;
}

int16_t SetUnitsDone(int32_t units)
{
    Range().DoneUnits = units;
    return 1;
}

int16_t SetUnitsToRun(int32_t units)
{
    // The cap uses RecordsToRun as it stands now, so that must be set first; a later change to it
    // does not adjust TotalUnits.
    Range().TotalUnits = std::min(units, Range().RecordsToRun);
    return 1;
}

int16_t SetRecordsPerSet(int32_t records)
{
    Range().RecordsPerSet = records;
    return 1;
}

int16_t SetMergeMode(int32_t method)
{
    Range().MergeMethod = static_cast<MergeMethod>(method);
    return 1;
}

int16_t SetRangeStartRecord(int32_t start)
{
    Range().RangeStart = start;
    return 1;
}

int16_t SetRangeEndRecord(int32_t end)
{
    Range().RangeEnd = end;
    return 1;
}

int16_t SetCurrentRecordNumber(int32_t number)
{
    // Widened to 64 bits so that subtracting 1 from the lowest int32 value cannot overflow before
    // the bounds test.
    const int64_t position = int64_t{number} - 1;
    if (position < 0 || position >= Range().RecordsToRun) return 0;
    Range().Position = static_cast<int32_t>(position);
    return 1;
}

namespace {

// A target position inside the range: RangeFrom - 1 <= t < RangeTo.
bool InRange(int64_t target) { return target >= int64_t{Range().RangeFrom} - 1 && target < Range().RangeTo; }

}  // namespace

int16_t SetCurrentRecordInRange(int32_t number)
{
    const int64_t target = int64_t{number} - 1;
    // Tighter than SetCurrentRecordNumber, which tests against RecordsToRun. For methods that
    // count stacks, RangeTo is the last stack, so positions beyond it are refused even where data
    // records exist.
    if (!InRange(target)) return 0;
    Range().Position = static_cast<int32_t>(target);
    return 1;
}

int16_t StepCurrentRecordBack(int32_t k)
{
    // With RangeFrom 5 and Position 6, k = 2 lands on 4 and is accepted, while k = 3 lands on 3
    // and is refused. A negative k moves forward under the same bounds.
    const int64_t target = int64_t{Range().Position} - k;
    if (!InRange(target)) return 0;
    Range().Position = static_cast<int32_t>(target);
    return 1;
}

// ---- Further run values

int16_t GetRecordsPerPassValue(int32_t* records) { return Put(records, CurrentRunContext().run.recordsPerPass); }

// Call this after SetUpMergeRange, which stores its own pass size over whatever was set before.
int16_t SetRecordsPerPass(MergeRunState& run, int32_t records)
{
    run.recordsPerPass = records;
    return 1;
}

int16_t GetPagesPerRecord(int32_t* pages) { return Put(pages, CurrentRunContext().run.pagesPerRecord); }
int16_t GetMergeDocumentRef(UIDRef* document) { return Put(document, CurrentRunContext().run.mergeDocument); }
int16_t GetWorkingCopyRef(UIDRef* copy) { return Put(copy, CurrentRunContext().run.workingCopy); }
RunPhase GetRunPhase() { return CurrentRunContext().run.runPhase; }

int32_t GetPageRuleCount() { return CurrentRunContext().run.pageRuleCount; }
int32_t GetMergePassRepeatCount() { return CurrentRunContext().run.mergePassRepeatCount; }

// ---- Record arithmetic

int16_t ComputeMergeRange(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun, int32_t recordsPerStep,
                          MergeRangeBlock* block, int32_t* recordsPerPass)
{
    // Both checks come before the first write, so a failure leaves block and recordsPerPass
    // untouched. A negative recordsToRun also counts as an invalid range.
    if (!IsKnownMethod(method)) return kInvalidMergeMethod;
    if (first < 1 || last < first || recordsPerStep < 1 || recordsToRun < 0) return kInvalidRecordRange;
    MergeRangeBlock& range = *block;
    // 64-bit operands keep the rounding sum n + s - 1 from overflowing when the range or the step
    // is very large.
    const int64_t s = recordsPerStep;
    const int64_t n = int64_t{last} - first + 1;
    range.RecordsToRun = recordsToRun;
    range.MergeMethod = method;
    range.RecordsPerSet = recordsPerStep;
    switch (method) {
    case MergeMethod::kStepBy:
        range.RangeStart = first - 1;
        range.RangeEnd = recordsToRun;
        break;
    case MergeMethod::kCutAndStack:
    case MergeMethod::kStackRange:
        range.RangeStart = 0;
        range.RangeEnd = recordsToRun;
        break;
    default:  // stack subset
        range.RangeStart = first - 1;
        range.RangeEnd = last;
        break;
    }
    range.RangeFrom = first;
    range.RangeTo = last;
    // Here the units are stacks, so RangeTo is pulled in to the last stack. Records 11 to 20 with
    // step 4 give n = 10, (10 + 3) / 4 = 3 stacks and RangeTo = 10 + 3 = 13.
    if (method == MergeMethod::kCutAndStack || method == MergeMethod::kStackSubset)
        range.RangeTo = static_cast<int32_t>(first - 1 + (n + s - 1) / s);
    range.Position = range.FirstOffset = first - 1;
    // Must follow the RangeTo adjustment above, since it counts stacks or records from the final
    // value: 13 - 11 + 1 = 3 in that example.
    range.TotalUnits = range.RangeTo - first + 1;
    // The pass size computed next covers the entire run in one pass. For step-by, 10 units with
    // step 4 give (9 + 4) / 4 = 3 sets; for the stack methods it is the unit count itself.
    range.DoneUnits = 0;
    *recordsPerPass =
        method == MergeMethod::kStepBy ? static_cast<int32_t>((range.TotalUnits - 1 + s) / s) : range.TotalUnits;
    return 0;
}

int16_t SetUpMergeRange(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun, int32_t recordsPerStep)
{
    // Works on a copy of the live block, so fields the arithmetic does not write, such as
    // SkipCount and PreviewRun, carry over, and block and pass size are stored together only on
    // success.
    MergeRangeBlock range = Range();
    int32_t recordsPerPass = 0;
    const int16_t status = ComputeMergeRange(method, first, last, recordsToRun, recordsPerStep, &range, &recordsPerPass);
    if (status != 0) return status;
    Range() = range;
    CurrentRunContext().run.recordsPerPass = recordsPerPass;
    return 0;
}

int32_t UnitsOfNextPass() { return UnitsOfNextPassOf(CurrentRunContext().run); }

int32_t UnitsOfNextPassOf(const MergeRunState& run)
{
    const MergeRangeBlock& range = run.range;
    const int64_t left = int64_t{range.TotalUnits} - range.DoneUnits;
    if (left <= 0) return 0;
    const int64_t perPass = run.recordsPerPass;
    int64_t units = 0;
    if (range.MergeMethod == MergeMethod::kStepBy) units = perPass * range.RecordsPerSet;
    else if (IsStackMethod(range.MergeMethod)) units = perPass;
    // The last pass may be short: with 10 units, 8 done, one set per pass and 4 records per set, 4
    // is cut to the 2 left.
    return static_cast<int32_t>(std::clamp<int64_t>(units, 0, left));
}

int32_t StackHeightOf(const MergeRangeBlock& range)
{
    if (range.RecordsPerSet < 1) return 0;
    // Division rounding up: a window of 10 to 20 with step 4 gives (20 + 4 - 10 - 1) / 4 = 3. An
    // inverted window could turn negative, hence the floor of 0 below.
    const int64_t height = (int64_t{range.RangeEnd} + range.RecordsPerSet - range.RangeStart - 1) / range.RecordsPerSet;
    return static_cast<int32_t>(std::max<int64_t>(height, 0));
}

int32_t StackHeight() { return StackHeightOf(Range()); }

int32_t RecordPositionOfSlotIn(const MergeRangeBlock& range, int32_t position, int32_t sequence)
{
    const MergeMethod method = range.MergeMethod;
    if (method == MergeMethod::kStepBy) return position + sequence - 1;
    // Neighbouring slots lie one stack height apart. With height 3, position 10 and sequences 1 to
    // 4 give 10, 13, 16 and 19. The result is not compared with RangeEnd: position 12, sequence 4
    // gives 21 although that window ends at 20.
    if (IsStackMethod(method)) return position + (sequence - 1) * StackHeightOf(range);
    return -1;
}

int32_t RecordPositionOfSlot(int32_t position, int32_t sequence) { return RecordPositionOfSlotIn(Range(), position, sequence); }

void AdvanceByPass(int32_t units) { AdvanceRunByPass(CurrentRunContext().run, units); }

// Pass in the count obtained from UnitsOfNextPassOf before this call, because changing DoneUnits
// changes its answer.
void AdvanceRunByPass(MergeRunState& run, int32_t units)
{
    MergeRangeBlock& range = run.range;
    range.DoneUnits += units;
    // DoneUnits has already been counted, so a preview run still uses up its units while Position
    // stays put.
    if (range.PreviewRun) return;
    if (range.MergeMethod == MergeMethod::kStepBy) range.Position += units;
    else if (IsStackMethod(range.MergeMethod)) range.Position += run.recordsPerPass;
}

// ---- Folders and output names

int16_t GetProductFolderPath(const char* subfolder, char** path)
{
    // Without an out pointer nothing can be returned, so no folder is requested; otherwise the
    // pointer is nulled before any step that can fail.
    if (!path) return -1;
    *path = nullptr;
    IDFile folder;
    if (!GetProductWorkFolder(folder, subfolder)) return -1;
    const std::string& text = folder.GetPath();
    // The extra byte holds the terminating zero, which the copy below takes along from c_str().
    Ptr block = MemNewPtr(static_cast<uint32_t>(text.size() + 1));
    if (!block) return -1;
    std::memcpy(block, text.c_str(), text.size() + 1);
    *path = block;
    return 0;
}

int32_t OutputFormatIndex(const PMString& name)
{
    // The order is the result: the index in this table is the format number, so entries must not
    // be moved. An unlisted name cannot be told apart from "None".
    static const char* const kNames[] = {"None", "Native", "EPS", "PDF", "PostScript", "PPML", "VIPP", "VPS", "JDT"};
    PMString lower = name;
    lower.ToLower();
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kNames)); ++i) {
        PMString candidate(kNames[i]);
        candidate.ToLower();
        if (candidate == lower) return i;
    }
    return 0;
}

int16_t BuildOutputFileName(int32_t formatIndex, const PMString& firstNumber, const PMString& secondNumber,
                            uint8_t* baseName)
{
    if (!baseName) return 1;
    const MergePrefsRecord& prefs = CurrentRunContext().storedPrefs;
    PMString numbers = firstNumber;
    // The dash joins two numbers only: "12" and "15" give "12-15", while "12" with an empty second
    // gives "12".
    if (!firstNumber.IsEmpty() && !secondNumber.IsEmpty()) numbers.Append(std::string_view("-"));
    numbers.Append(secondNumber);

    PMString affix;
    uint8_t affixBytes[4] = {};
    std::memcpy(affixBytes, prefs.outputNamingString, sizeof affixBytes);
    // The first byte is the length; capping it at 3 keeps the conversion inside the four bytes
    // copied.
    affixBytes[0] = std::min<uint8_t>(affixBytes[0], 3);
    MakePMStringFromPString(affix, affixBytes, false);
    const int16_t position = prefs.outputNamingSetting.Get();

    PMString name;
    UTF8PStringToPMString(name, baseName);
    PMString part;
    // With base name "Job", affix "_" and numbers "12-15", position 2 gives "Job_12-15" and
    // position 1 gives "12-15_Job". Any other setting leaves the base name alone, without numbers.
    if (position == 2) {
        part = affix;
        part.Append(numbers);
        name.Append(part);
    } else if (position == 1) {
        part = numbers;
        part.Append(affix);
        part.Append(name);
        name = part;
    }

    int16_t result = 1;
    // Format 0 takes no extension and counts as success without a look at the table.
    if (formatIndex == 0) {
        result = 0;
    } else {
        for (const OutputExtensionEntry& entry : prefs.outputExtensions) {
            const int32_t kind = entry.outputKind.Get();
            // An entry of kind 0 fits every format, and the first fit ends the search, so such an
            // entry hides those after it.
            if (kind != formatIndex && kind != 0) continue;
            uint8_t extension[8] = {};
            std::memcpy(extension, entry.extension, sizeof extension);
            // Same length cap as for the affix: one length byte and at most 7 characters fit the
            // local buffer.
            extension[0] = std::min<uint8_t>(extension[0], 7);
            PMString text;
            MakePMStringFromPString(text, extension, false);
            name.Append(text);
            result = 0;
            break;
        }
    }
    // Reached with result 1 too, so the name is written even without an extension. The caller's
    // buffer must hold 256 bytes, the length byte included.
    PMStringToUTF8PString(name, baseName, 256);
    return result;
}
