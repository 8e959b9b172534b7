// Setting up the next run without the merge dialog: the record range, the merge method, copy fitting, label sort
// options and the pricing run's page range, as scripts and other plug-ins ask through their requests. These only
// store values; no run starts here. Three small functions move the current record position for the data preview.
//
// Arguments are pointers in the request's slot order; an absent (null) argument leaves its setting alone. Each
// works on the context its caller hands it (the request frame's, the preview dialog's: CurrentRunContext).
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "main/jobs/JobStatus.h"

struct RunContext;

// Besides its own statuses, a request answers kInvalidRecordRange (-6026) and kInvalidMergeMethod (-6081).

// Copy-fit set arguments.
constexpr int32_t kCopyFitUntouched = -2;
constexpr int32_t kCopyFitOff = -1;
// The set a copy-fit argument of 0 switches on.
constexpr int16_t kCopyFitDefaultSet = 12;

// Merge-method codes of the requests: 0 step by, 1 cut and stack, 2 stack subset, 3 stack range, 4 label sort.
// Sets MergeMethod and LabelSortFlag of the preferences. 0; kInvalidMergeMethod for another code (nothing
// changes); an absent code changes nothing and answers 0.
int16_t SetMergeMethodFromCode(RunContext& ctx, const int32_t* code);

// 506. 0; kRunParametersBusy; kInvalidRecordRange when first > last, either is negative or either is absent.
int16_t SetMergeRecordRange(RunContext& ctx, const int32_t* first, const int32_t* last, const uint8_t* skipFirst);
// 610. An absent or empty text means all records (first and last 0); a text that does not parse is reported by
// the parser's alert and does not change the result. Answers SetMergeMethodFromCode's result; kRunParametersBusy.
// recordCount is the data's record count for the parser (listed records are held below it).
int16_t SetRecordRangeText(RunContext& ctx, const PMString* rangeText, const uint8_t* skipFirst,
                           const int32_t* recordsPerSet, const int32_t* methodCode, int32_t recordCount);

// The seventeen arguments of request 1205, in slot order; each may be null.
struct MergeParams {
    const int32_t* firstRecord = nullptr;
    const int32_t* lastRecord = nullptr;
    const uint8_t* skipFirst = nullptr;
    const int32_t* recordsPerStep = nullptr;
    const int32_t* methodCode = nullptr;
    const int32_t* copyFitSet = nullptr;
    const int32_t* passChoice = nullptr;
    const int32_t* pageSetNumbering = nullptr;
    const uint8_t* options[4] = {};  // bytes 9596, 19881, 19882, 19883
    const int32_t* labelRows = nullptr;
    const int32_t* labelColumns = nullptr;
    const int16_t* labelReverse = nullptr;
    const int32_t* labelFeed = nullptr;  // zero-based
    const int16_t* labelEnd = nullptr;
};
// 1205. Steps in order, a failing one returning at once and keeping what earlier ones stored: busy, pass choice
// (kPassChoiceOutOfRange), copy-fit set (kCopyFitSetOutOfRange), range, method (kInvalidMergeMethod), numbering
// and options, label sort, then the range settings are saved with the preferences. 0 when all went through.
int16_t SetMergeParams(RunContext& ctx, const MergeParams& params);

// 560. 0; kRunParametersBusy; kInvalidRecordRange when either is absent, negative, or first > last.
int16_t SetPricingRecordRange(RunContext& ctx, const int32_t* firstPage, const int32_t* lastPage);
// 561. A failing pass choice is kept as the result while the other checks are skipped; the preferences are saved
// only when the page range was stored.
int16_t SetPricingMergeParams(RunContext& ctx, const int32_t* firstPage, const int32_t* lastPage,
                              const int32_t* copyFitSet, const int32_t* passChoice, const uint8_t* option1,
                              const uint8_t* option2);

// The data preview's record position: a target t is valid when RangeFrom - 1 <= t < RangeTo.
int16_t MoveRecordPosition(RunContext& ctx, int32_t delta);
int16_t CanMoveRecordPosition(const RunContext& ctx, int32_t delta);
int16_t CanMoveRecordPositionBack(const RunContext& ctx, int32_t delta);

// The page limit of a build pass when the output parameters set none.
constexpr int32_t kDefaultPassPageLimit = 250;
// Records per pass of an output driver's build step (request 573), stored with SetRecordsPerPass: 1 when
// limitRecords is off or the document carries page rules; otherwise min(maxRecords, ceil(pageLimit / p)) with p
// the run's pages per record and a pageLimit of 0 or less meaning kDefaultPassPageLimit. Answers 0;
// kInvalidRecordRange, storing nothing, when p or maxRecords is below 1 (a pass of no records would never end
// the run).
int16_t SetRecordsPerPassForBuild(RunContext& ctx, bool limitRecords, bool hasPageRules, int32_t maxRecords,
                                  int32_t pageLimit);
