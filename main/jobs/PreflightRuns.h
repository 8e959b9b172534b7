// Preflight runs: the ends of the preflight report job (0x20006, whose record sets MergeRun.cpp merges), the
// synchronous preflight of a record range that the output check starts when the stored results are missing or
// stale, and that output check itself (request 618 of the output drivers).
//
// A preflight merges record sets only to find out which assets the records need and whether they exist; it
// leaves the document as it was (its merging is rolled back). The asset collection, its lists, the report dialog
// and the stored results belong to AssetLists.h, AssetPackaging.h, PreflightInfo.h and the dialogs.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

struct RunContext;

// The output check's results.
constexpr int16_t kPreflightCheckReadError = -6090;
constexpr int16_t kPreflightCheckParseError = -6091;
constexpr int16_t kPreflightCheckMissing = -6092;
constexpr int16_t kPreflightCheckVersion = -6093;
constexpr int16_t kPreflightCheckOtherDataFile = -6094;
constexpr int16_t kPreflightCheckDataFileModified = -6095;
constexpr int16_t kPreflightCheckDocumentModified = -6096;
constexpr int16_t kPreflightCheckRecordsNotPreflighted = -6097;
constexpr int16_t kPreflightCheckAssetsMissing = -6098;  // a warning: the run may go on

// The message key of a check result; null for 0 and unknown results.
const char* PreflightCheckMessageKey(int16_t result);

// Job condition code of an output run that went on although its preflight results could not be used.
constexpr int32_t kJobConditionPreflightNotUsed = 4;

// A member of the plug-in's state object.
struct PreflightRunState {
    int16_t reportShown = 0;  // the run's report dialog was shown (or its results stored)
    // The document of the run whose report the dialog shows (its store button writes the results there).
    UIDRef workingDocument;
    // Who asked for the check before an output run: the output driver (its preset's preflight-before-run) or
    // the run itself. Without either the check passes.
    uint8_t driverAskedForCheck = 0;
    uint8_t runAskedForCheck = 0;
    void Reset() { *this = PreflightRunState{}; }
};
PreflightRunState& GetPreflightRunState();

// Preflights the document's records first to last (1-based; the last at most the records to run) with s records
// per set and the merge method, at once, with the progress dialog, and opens the preflight report dialog in its
// continue mode when every set was merged; *result receives the dialog's answer (1 cancelled), or 1 when the
// asset collection had no memory. The job type, the record position and the run's counters are those of before
// afterwards.
void RunPreflightRange(const UIDRef& document, int32_t first, int32_t last, int32_t recordsPerSet, int32_t method,
                       uint8_t* result);

// The end of a preflight report job that a script started: the report written when a report path was given, the
// assets copied, verified and logged as the start asked, the results stored in the run's document when asked for;
// the run then ends.
void StorePreflightResults(RunContext& ctx);

// The output run's check of the document's stored preflight results for the records first to last: 0 when they
// can be used; else the result above. With a result other than "assets missing" *continueAnyway is set (the run
// goes on without the results; job condition 4); when prompts are allowed the user may preflight the range now,
// and *problem then receives the report dialog's answer (1: the run is cancelled). The results are stored again
// when the check brought them up to date.
int16_t CheckPreflightBeforeOutput(const UIDRef& document, int32_t first, int32_t last, int32_t recordsPerSet,
                                   int32_t method, uint8_t* continueAnyway, uint8_t* problem);

// Whether a row of the preflight report counts as a problem: a URL that was not downloaded and did not answer 200,
// a missing file, or a found file that the verification found damaged.
bool IsPreflightReportProblem(const PMString& reference, const PMString& path, int32_t transferCode, bool damaged);
