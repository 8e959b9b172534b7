/*
 * Stores the settings for the next merge or pricing run in the caller's RunContext, spread over
 * the preferences record, the working record range and the run state. The range and parameter
 * setters first refuse while their own kind of run is active, then check and store argument by
 * argument through shared helpers. Only the two full parameter setters save the preferences; the
 * other functions leave their changes in the context. The position functions work on the range
 * block alone.
 */
#include "main/jobs/RunParameters.h"

#include <algorithm>

#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"

namespace {

// A merge session is running (state 2).
bool MergeBusy(const RunContext& ctx) { return ctx.run.mergeSessionState == 2; }
// Any nonzero value counts as busy. Merge setters test the merge session instead, so neither kind
// of run blocks the other's settings.
bool PricingBusy(const RunContext& ctx) { return ctx.run.processActive != 0; }

// The skip-first flag, when given, becomes the preference; the range block's skip count follows the preference.
void ApplySkipFirst(RunContext& ctx, const uint8_t* skipFirst)
{
    MergePrefsRecord& prefs = ctx.storedPrefs;
    if (skipFirst) prefs.firstRecordHoldsFieldNames = *skipFirst ? 1 : 0;
    // Runs even when the flag is absent, which brings SkipCount back in line with the stored
    // preference.
    ctx.run.range.SkipCount = prefs.firstRecordHoldsFieldNames ? 1 : 0;
}

// The copy-fit set argument: -2 untouched, -1 off, 0 on with set 12, 1 to 10 on with that set (and the
// companion's panel told); anything else refused.
int16_t ApplyCopyFitSet(RunContext& ctx, int32_t set)
{
    MergePrefsRecord& prefs = ctx.storedPrefs;
    if (set == kCopyFitUntouched) return 0;
    if (set == kCopyFitOff) {
        prefs.copyFitDuringOutput = 0;
        return 0;
    }
    // Catches values below -2 as well as those above 10. Set 12 cannot be named directly: an
    // argument of 12 is refused, and 0 is the way to reach it.
    if (set < 0 || set > 10) return kCopyFitSetOutOfRange;
    prefs.copyFitDuringOutput = 1;
    // An argument of 0 stores 12, an argument of 7 stores 7.
    prefs.copyFitSettingsIndex.Set(set == 0 ? kCopyFitDefaultSet : static_cast<int16_t>(set));
    if (set > 0) SelectFitSettingsSet(ctx.engine.bus, static_cast<int16_t>(set));  // its answer is not checked
    return 0;
}

// A pass choice above 2 (compared unsigned) is refused.
int16_t ApplyPassChoice(RunContext& ctx, int32_t choice)
{
    // The cast turns -1 into 4294967295, so one comparison refuses negative choices too.
    if (static_cast<uint32_t>(choice) > 2) return kPassChoiceOutOfRange;
    SetPassOrder(ctx.storedPrefs, static_cast<PassOrder>(choice));
    return 0;
}

bool ValidRange(const int32_t* first, const int32_t* last)
{
    // The null tests come first because the later terms dereference. Equal ends pass, so 5 to 5 is
    // a range of one.
    return first && last && *first >= 0 && *last >= 0 && *first <= *last;
}

// The record position target must lie in the range: RangeFrom - 1 <= t < RangeTo.
bool ValidPosition(const RunContext& ctx, int64_t target)
{
    const MergeRangeBlock& range = ctx.run.range;
    // Widened to 64 bits so that subtracting 1 cannot overflow. With RangeFrom 1 and RangeTo 10,
    // targets 0 to 9 pass and 10 is refused.
    return target >= int64_t{range.RangeFrom} - 1 && target < range.RangeTo;
}

}  // namespace

int16_t SetMergeMethodFromCode(RunContext& ctx, const int32_t* code)
{
    if (!code) return 0;
    // Indexed by the request code. Codes 0 and 4 share step by; labelSortFlag is what tells them
    // apart.
    static constexpr MergeMethod kMethods[] = {MergeMethod::kStepBy, MergeMethod::kCutAndStack,
                                               MergeMethod::kStackSubset, MergeMethod::kStackRange,
                                               MergeMethod::kStepBy};
    if (*code < 0 || *code > 4) return kInvalidMergeMethod;
    MergePrefsRecord& prefs = ctx.storedPrefs;
    SetMergeMethod(prefs, kMethods[*code]);
    // Codes 0 to 3 clear the flag, so an earlier label sort choice does not linger.
    prefs.labelSortFlag.Set(*code == 4 ? 1 : 0);
    return 0;
}

int16_t SetMergeRecordRange(RunContext& ctx, const int32_t* first, const int32_t* last, const uint8_t* skipFirst)
{
    if (MergeBusy(ctx)) return kRunParametersBusy;
    if (!ValidRange(first, last)) return kInvalidRecordRange;
    RunRecordRange& run = ctx.records;
    // ValidRange has already refused null pointers, so both can be read here.
    run.first = *first;
    run.last = *last;
    ApplySkipFirst(ctx, skipFirst);
    MergePrefsRecord& prefs = ctx.storedPrefs;
    prefs.preflightRangeAsText = 0;
    prefs.rangeFirst.Set(*first);
    prefs.rangeLast.Set(*last);
    return 0;
}

// The range goes to ctx.records only; the rangeFirst and rangeLast preferences are not touched
// here.
int16_t SetRecordRangeText(RunContext& ctx, const PMString* rangeText, const uint8_t* skipFirst,
                           const int32_t* recordsPerSet, const int32_t* methodCode, int32_t recordCount)
{
    if (MergeBusy(ctx)) return kRunParametersBusy;
    RunRecordRange& run = ctx.records;
    if (!rangeText || rangeText->IsEmpty()) {
        run.first = 0;
        run.last = 0;
        // The list has to go too, or records listed by an earlier request would remain beside the
        // all-records range.
        run.list.clear();
    } else {
        // A text that does not parse was reported by the parser and leaves the range as the parser left it.
        ParseRecordRange(*rangeText, &run.first, &run.last, &run.list, nullptr, recordCount);
    }
    ApplySkipFirst(ctx, skipFirst);
    if (recordsPerSet) ctx.run.range.RecordsPerSet = *recordsPerSet;
    // By now the range, skip count and records per set are stored, and a refused method code does
    // not undo them.
    return SetMergeMethodFromCode(ctx, methodCode);
}

int16_t SetMergeParams(RunContext& ctx, const MergeParams& params)
{
    if (MergeBusy(ctx)) return kRunParametersBusy;
    MergePrefsRecord& prefs = ctx.storedPrefs;
    if (params.passChoice) {
        if (const int16_t result = ApplyPassChoice(ctx, *params.passChoice)) return result;
    }
    if (params.copyFitSet) {
        if (const int16_t result = ApplyCopyFitSet(ctx, *params.copyFitSet)) return result;
    }
    RunRecordRange& run = ctx.records;
    MergeRunState& state = ctx.run;
    // Either end may come alone; the other keeps its value from ctx.records.
    if (params.firstRecord) run.first = *params.firstRecord;
    if (params.lastRecord) run.last = *params.lastRecord;
    if (params.skipFirst) ApplySkipFirst(ctx, params.skipFirst);
    // A 0 is treated like an absent argument, so the previous step count stays.
    if (params.recordsPerStep && *params.recordsPerStep != 0) state.recordsPerStep = *params.recordsPerStep;
    if (const int16_t result = SetMergeMethodFromCode(ctx, params.methodCode)) return result;
    // Read back from the preferences, so the range block follows them even when no method code was
    // given.
    state.range.MergeMethod = GetMergeMethod(prefs);
    if (params.pageSetNumbering) prefs.linkAndRun.pageSetNumbering = static_cast<uint8_t>(*params.pageSetNumbering);
    // The order must match the slots of MergeParams::options, since the loop pairs them by index.
    uint8_t* optionBytes[4] = {&prefs.errorHandling.dialogOption, &prefs.documentWalk.walkPlacedItems,
                               &prefs.documentWalk.groupedPictureImport, &prefs.documentWalk.mergeGroupedPictureLinks};
    for (int i = 0; i < 4; ++i)
        if (params.options[i]) *optionBytes[i] = *params.options[i];
    // The label sort copy in the preferences: the feed direction is stored as given (zero-based).
    if (params.labelRows) prefs.labelSort.rows.Set(*params.labelRows);
    if (params.labelColumns) prefs.labelSort.columns.Set(*params.labelColumns);
    if (params.labelReverse) prefs.labelSortReverse.Set(*params.labelReverse);
    if (params.labelFeed) prefs.labelSort.sequence.Set(*params.labelFeed);
    if (params.labelEnd) prefs.labelSortSpreadBlanks.Set(*params.labelEnd);
    prefs.preflightRangeAsText = 0;
    // Taken from the stored values, not the arguments: with first at 1 and only lastRecord 20
    // given, 1 and 20 are written.
    prefs.rangeFirst.Set(run.first);
    prefs.rangeLast.Set(run.last);
    prefs.stepCount.Set(state.recordsPerStep);
    // Reached only when nothing was refused; after an early return the changes stay in the context
    // unsaved.
    SaveMergePrefs();
    return 0;
}

int16_t SetPricingRecordRange(RunContext& ctx, const int32_t* firstPage, const int32_t* lastPage)
{
    if (PricingBusy(ctx)) return kRunParametersBusy;
    if (!ValidRange(firstPage, lastPage)) return kInvalidRecordRange;
    ctx.run.pricingFirstPage = *firstPage;
    ctx.run.pricingLastPage = *lastPage;
    return 0;
}

int16_t SetPricingMergeParams(RunContext& ctx, const int32_t* firstPage, const int32_t* lastPage,
                              const int32_t* copyFitSet, const int32_t* passChoice, const uint8_t* option1,
                              const uint8_t* option2)
{
    if (PricingBusy(ctx)) return kRunParametersBusy;
    int16_t result = 0;
    if (passChoice) result = ApplyPassChoice(ctx, *passChoice);
    if (copyFitSet && result == 0) result = ApplyCopyFitSet(ctx, *copyFitSet);
    // Without both pages the options are ignored and nothing is saved, though the pass choice and
    // copy-fit set may already have changed the context.
    if (firstPage && lastPage && result == 0) {
        if (!ValidRange(firstPage, lastPage)) return kInvalidRecordRange;
        ctx.run.pricingFirstPage = *firstPage;
        ctx.run.pricingLastPage = *lastPage;
        MergePrefsRecord& prefs = ctx.storedPrefs;
        if (option1) prefs.documentWalk.walkPlacedItems = *option1;
        if (option2) prefs.documentWalk.mergeGroupedPictureLinks = *option2;
        SaveMergePrefs();
    }
    return result;
}

int16_t MoveRecordPosition(RunContext& ctx, int32_t delta)
{
    // Added in 64 bits, so a large delta cannot wrap round into the valid range. A refused move
    // answers 0 and leaves the position alone.
    const int64_t target = int64_t{ctx.run.range.Position} + delta;
    if (!ValidPosition(ctx, target)) return 0;
    ctx.run.range.Position = static_cast<int32_t>(target);
    return 1;
}

int16_t CanMoveRecordPosition(const RunContext& ctx, int32_t delta)
{
    return ValidPosition(ctx, int64_t{ctx.run.range.Position} + delta) ? 1 : 0;
}

int16_t CanMoveRecordPositionBack(const RunContext& ctx, int32_t delta)
{
    // Subtracted here instead of negating delta, because the smallest int32_t has no positive
    // counterpart.
    return ValidPosition(ctx, int64_t{ctx.run.range.Position} - delta) ? 1 : 0;
}

int16_t SetRecordsPerPassForBuild(RunContext& ctx, bool limitRecords, bool hasPageRules, int32_t maxRecords,
                                  int32_t pageLimit)
{
    if (!limitRecords || hasPageRules) {
        (void)SetRecordsPerPass(ctx.run, 1);
        return 0;
    }
    const int64_t pagesPerRecord = ctx.run.pagesPerRecord;
    // Also guards the division below against zero.
    if (pagesPerRecord < 1 || maxRecords < 1) return kInvalidRecordRange;
    const int64_t limit = pageLimit > 0 ? pageLimit : kDefaultPassPageLimit;
    // Rounds up, so the result is at least 1 and the last record may pass the limit. With 4 pages
    // per record and a limit of 250, (250 + 3) / 4 gives 63 records, or 252 pages; a maxRecords of
    // 40 brings it down to 40.
    const int64_t records = std::min<int64_t>(maxRecords, (limit + pagesPerRecord - 1) / pagesPerRecord);
    (void)SetRecordsPerPass(ctx.run, static_cast<int32_t>(records));
    return 0;
}
