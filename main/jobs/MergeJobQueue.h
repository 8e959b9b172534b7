// The merge job queue and its dispatcher. At most one merge run exists at a time, and nothing runs at once: a
// start only prepares the run (RunMergeJob), and the idle task moves it on one phase step per tick (prepare,
// work, finish), through RunMergeJobQueueStep every 500 ms. Starts that cannot run now (a dialog that is still
// open) append a MergeJob to the queue; the dispatcher starts the queued jobs first in, first out, one per tick
// in which no run existed.
//
// The run itself (its checks, record arithmetic and the work of each phase) is an IMergeRun that the plug-in
// installs; without one, a start answers kMergeRunAbsent and no run exists.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeRunState.h"

class BatchProcessor;
struct RunContext;
struct MergePrefsRecord;

// The run's phase (RunPhase::kIdle ... RunPhase::kFinishing) is the run state's (MergeRunState.h).

constexpr const char* kNoOpenDocumentMessageKey = "0x1B9E00kORVSNoOpenDocumentMessageKey";
constexpr const char* kDocumentNotSavedMessageKey = "0x1B9B00kORVSDocumentNotSavedMsgKey";

// One entry of the queue.
struct MergeJob {
    MergeResult type{};      // the job type
    int32_t outputKind = 0;  // the output driver's kind for an output run; 0 or -1 otherwise
    PMString range;          // record-range text; empty for all records
};

// The merge run the dispatcher drives. RunMergeJob checks and prepares a run and, on success, sets the phase
// to RunPhase::kPrepared; each phase step acts only in its own phase and passes any other call's status through.
// The dispatcher hands the phase steps the run's context (MergeRun.h: the one the start made for the run).
class IMergeRun {
public:
    virtual ~IMergeRun() = default;
    virtual int16_t RunMergeJob(int16_t status, bool showDialog, const uint8_t* options, bool clearList) = 0;
    virtual int16_t PrepareMergeRun(RunContext& ctx, int16_t status) = 0;
    virtual int16_t AdvanceMergeRun(RunContext& ctx, int16_t status) = 0;
    virtual int16_t FinishMergeRun(RunContext& ctx, int16_t status) = 0;
};

// The bytes of the plug-in's state that start and steer a run.
struct ProcessRunFlags {
    uint8_t processRequested = 0;
    uint8_t processActive = 0;
    uint8_t batchRun = 0;
    uint8_t writeProcessReport = 0;
    uint8_t applyPageRules = 0;
    uint8_t processErrorPending = 0;
    uint8_t runConfirmed = 0;
};

// One document's section of the process report: count 1 for a document whose record definition was found, -1
// when it was not; message an error-text number (0 none); the texts length-prefixed, or null.
struct ProcessReportLine {
    int16_t count = 0;
    int16_t message = 0;
    const uint8_t* detail = nullptr;
    const uint8_t* definitionName = nullptr;
    const uint8_t* documentName = nullptr;
};

// What a process-document or batch run (MergeRunSteps.h) works with; the plug-in installs it.
struct ProcessRunServices {
    BatchProcessor* batch = nullptr;  // the plug-in's batch processor; not owned
    // The process report: opened when the run writes one (*cancelled 1 when the user cancelled), its document
    // list cleared after a document, closed at the end of the run.
    std::function<int16_t(int16_t* cancelled)> openReport;
    std::function<void()> clearReportDocuments;
    std::function<void()> closeReport;
    // The document processing writes its section of the report, then the data keys that no link used (a
    // pending status passed through); each answers its status.
    std::function<int16_t(const ProcessReportLine& line)> writeReportEntry;
    std::function<int16_t(int16_t status)> writeUnassignedKeys;
    // Processes one document of the run: the chosen or front document of a single-document run (file empty), or
    // the batch's entry (isLast 1 for the list's last; *stop ends the batch). *changed (or null) := 1 when the
    // document was changed. Answers the document's status.
    std::function<int16_t(const IDFile& file, const UIDRef& document, int16_t isLast, int16_t* stop, int16_t* changed)>
        processDocument;
};

// A member of the plug-in's state object.
struct MergeJobQueueState {
    std::deque<MergeJob> queue;
    ProcessRunFlags flags;
    ProcessRunServices process;
    UIDRef processDocument;  // the document chosen for the process run (none: the front document)
    IMergeRun* run = nullptr;  // not owned
    void Reset() { *this = MergeJobQueueState{}; }
};
MergeJobQueueState& GetMergeJobQueueState();

// A run over one document: page rules applied, no batch, no process report (and the preferences' batch
// indicator off).
void SetSingleDocumentRun(ProcessRunFlags& flags, MergePrefsRecord& prefs);
// The same on the plug-in's own preferences.
void SetSingleDocumentRun(ProcessRunFlags& flags);

// Installs the merge run (null: none); answers the one it replaces.
IMergeRun* InstallMergeRun(IMergeRun* run);

// The run's range from a record-range text ("5", "1-3", "1-2,5": a list runs its records only), kept in the
// preferences as the range given as text; the parser shows its own alert and its result is answered.
int16_t SetRunRangeFromText(RunContext& ctx, const PMString& text);
// The run over all records (the preferences' range no longer given as text).
void SetRunRangeToAllRecords(RunContext& ctx);

// Appends a job at the end of the queue (range empty when absent).
void QueueMergeJob(MergeResult type, int32_t outputKind, const PMString* range);
// The dispatcher, once per idle tick with the status the earlier idle step left. A non-zero status is answered
// unchanged and nothing happens. Otherwise the run's phase steps act (prepare, work, finish: a run moves by at
// most one phase per step), and when no run existed during the whole tick the first queued job is started.
// Answers the status of the phase steps.
int16_t RunMergeJobQueueStep(int16_t status);
// Whether no run exists.
bool IsMergeIdle();

// The queue is one of the engine status's three keepers (EngineGlobals.h): the idle task's engine work of one
// tick, in this order: changed record definitions saved, files waiting for deletion deleted, the status reported
// (ReportEngineStatus), then one step of a process-document or batch run and one step of the queue; what the last
// answers stays as the engine status, reported by the next tick.
void RunIdleEngineSteps();

struct EngineGlobals;
// Reports a non-zero engine status once and resets it: the numbered error text (1 to 377; other numbers show
// nothing) with the pending detail text put in for ^1, which is then emptied. The alert follows the request
// mode (no alert while scripted unless prompts are allowed; the text goes to the request log). The request frame
// and the idle task report through it.
void ReportEngineStatus(EngineGlobals& globals);
// Starts a run of the type on the front document without the merge dialog. options (may be null) replaces the
// preference that asks to verify the data file; a null range runs all records. Answers what RunMergeJob
// answered (also written to the engine status), or 0 when no run could start (its alert was shown).
int16_t StartMergeJob(MergeResult type, int32_t outputKind, const uint8_t* options, const PMString* range);
