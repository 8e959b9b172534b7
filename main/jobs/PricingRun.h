// The pricing run over one document: in pricing mode a process-document run updates every variable link of a
// document in place from the data (prices, texts, pictures), each link's value found by its key. PriceDocument
// does this for one document: the single document of a process run (the document the pricing session chose, or
// the front document) or each document of a batch. The whole change is one undoable step; the outcome is the
// document's section in the process report.
//
// The run reads the preferences' pass choice (0 text and frames, 1 text only, 2 frames only), frames-first and
// progress switches, walk scope, rules switch and batch options, and the run flags of the job queue (apply page
// rules, write the process report, batch run); the pages it walks and the record mode are the pricing session's.
#pragma once

#include <cstdint>

#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

struct FirstOnState;
struct MergePrefsRecord;
struct RunResultListsState;
struct TarrowSortState;

// The name of the run's undo step, and the alert when the host gives no command sequence.
constexpr const char* kPriceDocumentSequenceKey = "0x1B9B00kORVSPriceDocumentStringKey";
constexpr const char* kPriceSequenceFailedKey = "0x1B9B00kORVSErrorMergeSequenceFailed";

// Messages of the report line (numbered error texts).
constexpr int16_t kPriceMessageDocumentNotOpened = 94;   // a batch entry whose document could not be opened
constexpr int16_t kPriceMessageNoDocument = 307;         // no document to process
constexpr int16_t kPriceMessageNoDefinition = 109;       // the record definition in use is not there
constexpr int16_t kPriceAlertDefinitionMissing = 64;     // a batch's alert for that
constexpr int16_t kPriceMessageDataNotFound = 120;       // data-source state -3
constexpr int16_t kPriceMessageDataUnknown = 121;        // any other failing state
constexpr int16_t kPriceMessageDataFileMissing = 122;    // state -2 (document definitions) or -1
constexpr int16_t kPriceMessageDefinitionData = 123;     // state -1 with the documents' own definitions
constexpr int16_t kPriceMessageBatchDataFile = 124;      // state -2
constexpr int16_t kPriceMessageDataProblem = 125;        // states 1 and -4

// The pricing record mode that a merge session's initialisation sets (the pricing sessions, the process actions
// and the selection update set 1, the current record).
constexpr int16_t kPricingRecordModeMergeSession = 2;

// The pricing run's own state. A member of the plug-in's state object.
struct PricingRunState {
    uint8_t pricingRunActive = 0;  // 1 while PriceDocument works
    // The pricing record mode the page rules are evaluated in: 1 the current record (pricing sessions and the
    // process actions), 2 a merge session's record.
    int16_t recordMode = 0;
    void Reset() { *this = PricingRunState{}; }
};
PricingRunState& GetPricingRunState();

// What one pass reports besides its status: its data-source state (0 when its data source opened; a negative
// state when it did not) and the name of the data file it used (length-prefixed, 256 bytes).
struct PricePassOutcome {
    int16_t status = 0;
    int16_t dataState = 0;
    uint8_t dataFileName[256] = {};
};

// The frame pass: the frame merge visitor over every item but text frames, over the pricing pages. The page
// scope: the master pages when no batch runs and the front view shows a master page; every page when the
// preferences' walk scope is set; else the document pages. *cancel (or null) is the walk's cancel flag.
PricePassOutcome RunPriceFramePass(const UIDRef& document, int16_t* cancel);
// The text pass: the text merge visitor with the frame visitor over text frames, the same pages and scope; the
// document's text is recomposed after it when a merged story asked for that.
PricePassOutcome RunPriceTextPass(const UIDRef& document, int16_t* cancel);

// The report message of a pass outcome's data-source state: 0 none; 1 and -4: 125; -3: 120; -2: 122 when the
// batch uses one definition for all (the first pass setting is 1), else 124; -1: 123 when the batch uses the
// documents' own definitions and not one for all, else 122; any other state: 121.
int16_t PricingReportMessage(const MergePrefsRecord& prefs, int16_t dataState);

// Ends the first-on link tracking of the run and the chart-tag sort, then adds the document's missing fonts
// (faces its text asks for that this machine lacks, then fonts of placed files that are missing) to the run's
// missing-font list; the tracking, the sort and the list are those it is handed.
struct PricingRunEnd {
    FirstOnState& firstOn;
    TarrowSortState& tarrowSort;
    RunResultListsState& results;
};
void CollectDocumentMissingFonts(const PricingRunEnd& end, const UIDRef& document);

// What PriceDocument is given about the document besides itself.
struct PriceDocumentArgs {
    const uint8_t* documentName = nullptr;  // length-prefixed, for the report
    int16_t lastDocument = 1;               // the last document of the run
    int16_t noDocument = 0;                 // there was no document at all (rather than one that did not open)
};
// Prices one document (invalid: none). A non-zero status is answered at once. *merged (or null) := 1 when the
// document was merged. Answers the run's failure when there is one, else the report's status.
int16_t PriceDocument(const UIDRef& document, const PriceDocumentArgs& args, int16_t* merged, int16_t status);

// The job queue's processing of one document (ProcessRunServices::processDocument): PriceDocument for the
// document, named after the document or the batch entry's file.
int16_t ProcessPricingDocument(const IDFile& file, const UIDRef& document, int16_t isLast, int16_t* stop,
                               int16_t* changed);
