// The pricing session as scripts and other plug-ins drive it (requests 550, 562 and 1273, in pricing mode), and
// the process actions of the pricing menus. A session chooses a document (550), then starts a process run over it
// (562): the job queue's process step prices the document on the next idle tick (PricingRun.h) and ends the
// session. 1273 and the process actions need no session.
//
// Pricing session states (MergeRunState::pricingSessionState): 0 none, 1 initialised, 2 started.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

constexpr int32_t kPricingSessionNone = 0;
constexpr int32_t kPricingSessionInitialised = 1;
constexpr int32_t kPricingSessionStarted = 2;

// The pricing record mode of sessions, the process actions and the selection update: the current record.
constexpr int16_t kPricingRecordModeCurrent = 1;

// 550: the document (null or the invalid reference: the front document when the run starts) becomes the
// document of the pricing run, over all its pages, with page rules applied and no report; the run statistics are
// reset. 0, or kPricingNoDocument when there is no such document (nothing changes then).
int16_t InitializePricingSession(const UIDRef* document);
// 562: asks the job queue for the process run. 0, or kPricingRunActive while a process run is under way.
int16_t StartPricingSession();
// 1273: the items of the current selection (layout items, or the selected text) take their data at once, each
// link's value found by its key. 0, or the failure of the merge (no record definition, no data source), which
// the request keeps as its engine status and answers 0.
int16_t UpdatePricingSelection();

// The process targets of the pricing menus' process actions.
enum class PricingProcessTarget : int16_t {
    kAsk = -1,           // the process-document dialog asks when the preference says so, else the front document
    kFrontDocument = 0,  // price the front document on the next idle tick
    kReportRun = 1,      // a single-document run with a report, through its dialog
    kBatch = 2,          // the batch-process dialog
    kLinkReport = 3,     // the variable-link report of the front document
};
// The action entry of the four process actions. A non-zero status is answered at once. The report-run and batch
// targets open their dialogs, which arm the run after OK. The process-document dialog that asks for a target is
// not carried: that target answers kMergeRunTypeNotAvailable when the preferences ask for it. Otherwise 0 (also
// when the preprocessing script stopped the action).
int16_t RunPricingProcessAction(int16_t status, PricingProcessTarget target);

// The menus' process actions: Process Document (the target the preferences choose) and the pricing menu's Update
// Document, Report, Batch and Variable Link Report (targets 0 to 3).
constexpr uint32_t kProcessDocumentAction = 0x1B9B14;
constexpr uint32_t kCatalogUpdateDocumentAction = 0x1B9BA8;
constexpr uint32_t kCatalogReportAction = 0x1B9BA9;
constexpr uint32_t kCatalogBatchAction = 0x1B9BAA;
constexpr uint32_t kCatalogVariableLinkReportAction = 0x1B9BAB;
// Performs a process action as the action component does: RunPricingProcessAction in the host actions' frame
// (RunUserAction: the pending engine status in, the answer kept as the engine status, which the idle task
// reports). False, and nothing done, for an action that is no process action.
bool PerformPricingProcessAction(uint32_t actionID);
// Whether the process action can be performed now: no process run under way, and a front document for every
// target but the batch (which works on the documents of its list).
bool IsPricingProcessActionEnabled(uint32_t actionID);
