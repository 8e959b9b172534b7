// The merge session through which a script drives a merge: it initialises a session on a document
// (InitializeMergeSession), sets the range and run parameters, and starts one job (StartSessionJob). A start runs
// nothing itself: it checks the data and the range (StartJobChecks) and leaves the prepared run to the job
// queue's dispatcher, which works it on the following idle ticks.
//
// The session's state (MergeRunState::mergeSessionState): 0 none, 1 initialised, 2 running (the dispatcher's
// PrepareMergeRun turns 1 into 2, FinishMergeRun 2 back into 0). A start while the state is not 1 drops the
// session to 0, so that a script initialises again before its next job; so does a failed start.
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/StartJobChecks.h"

struct RunContext;

// The values an output driver keeps for the merge passes with each step that merges records (request 504): two
// option words, four lengths (16.16 fixed point) by which the page-geometry checks extend a page (the first and
// third to its height, the second and fourth to its width), two further 16.16 values of those checks, and three
// values of which the second and third are the keyword values' job count and jobs to process (KeywordLinkState)
// and the first is only kept. A new session and a new run put those three back to 0, 1 and 1.
struct DriverPassValues {
    int16_t options[2] = {};
    int32_t pageExtensions[4] = {};
    int32_t geometryValues[2] = {};
    int32_t keptValue = 0;
};

// The session's settings and what its start found, kept for the output run of the session. A member of the
// plug-in's state object.
struct MergeSessionState {
    // The session-state file, the response file and the status URL, each with its percent step; each only when
    // the script gave it.
    IDFile sessionStateFile;
    int32_t sessionStatePercentStep = 0;
    IDFile responseFile;
    int32_t responsePercentStep = 0;
    PMString statusURL;
    int32_t statusURLPercentStep = 0;
    // The session document's control boxes (ControlBoxLookup.h).
    UIDRef fileNameControlFrame;
    UIDRef copiesControlFrame;
    int16_t controlBoxFound = 0;
    // A preflight start's report path, asset folder, option and two flags (the bytes its request sends), and the
    // job type it replaced.
    PMString preflightReportPath;
    PMString preflightAssetFolder;
    int32_t preflightOption = 0;
    uint8_t preflightVerifyAssets = 0;   // the copied assets are verified
    uint8_t preflightStoreResults = 0;   // the results are kept with the run's document
    MergeResult resultBeforePreflight{};
    DriverPassValues driverPass;
    void Reset() { *this = MergeSessionState{}; }
};
MergeSessionState& GetMergeSessionState();

// The three values of the driver's pass values back to their defaults: 0, and job count and jobs to process 1.
void ResetDriverPassValues(RunContext& ctx);

// The picture-reuse switch of an output run, set from the first option byte of each merge step of its driver
// (request 504): on, a file placed once with the same picture position and PDF page is not placed again (the frame
// only gets the index of that placement's record, 'rozI') and frames match the placed-picture records by their
// whole geometry; off, every file is placed and frames match by their page within a record and their bounds. A new
// session and a new run switch it off.
void SetPictureReuseSwitch(RunContext& ctx, uint8_t on);

// The run's statistics back to none before a session: progress, result code, cancel request, the page-set and
// link counters, the result lists with the error cursor's filter, and the page reference of page rules.
void ResetRunStatistics(RunContext& ctx);

// What InitializeMergeSession is given; every pointer may be null (not given).
struct MergeSessionRequest {
    const UIDRef* document = nullptr;  // invalid or null: the front document
    const IDFile* sessionStateFile = nullptr;
    const int32_t* sessionStatePercentStep = nullptr;
    const IDFile* responseFile = nullptr;
    const int32_t* responsePercentStep = nullptr;
    int32_t* variableItemCount = nullptr;  // out
    int32_t* recordsPerSet = nullptr;      // out
    const PMString* statusURL = nullptr;
    const int32_t* statusURLPercentStep = nullptr;
};

// Initialises a merge session on the document: the run's statistics, result lists, output-file registry,
// record-number list, condition codes and duplication settings reset; the document's merge parameters collected
// (the variable item count and the records per set go out); the record range block set from the preferences;
// the document's control boxes found; the settings kept. Answers 0, kNoMergeSession (-6022) while a session runs,
// kNoSessionDocumentGiven (-6005) without a document, kNoVariableItems (-6024) when the document has no variable
// items, kNumberingFrameSearchCancelled (-6019) when the control-box search was cancelled; the session is
// initialised only with 0.
int16_t InitializeMergeSession(const MergeSessionRequest& request);

// What a preflight start gives (each pointer may be null).
struct PreflightStartRequest {
    const char* reportPath = nullptr;   // terminated within its slot: the caller checked it
    const char* assetFolder = nullptr;
    const int32_t* option = nullptr;
    const uint8_t* verifyAssets = nullptr;
    const uint8_t* storeResults = nullptr;
};

// Starts a job of the initialised session: an output run (type 1) through the driver of outputKind, a build
// (0x10001), a merge into the current document (0x10002) or a preflight (0x20006, with its request). Answers 0
// with the run prepared for the job queue; kNoMergeSession (-6022) without an initialised session or while a run
// exists; kNoSessionDocumentGiven (-6005) when the session's document was closed since; kOutputKindNotRegistered (-6021) when no driver of the kind is registered; or the failure of StartJobChecks. A preflight keeps the
// request's report path, asset log path, download number and verify and store flags for the end of its run. Every
// failure drops the session.
int16_t StartSessionJob(MergeResult type, int32_t outputKind, const PreflightStartRequest* preflight,
                        const StartJobInputs& inputs);
