// The merge run: the checks and preparation of a start (RunMergeJob), the three idle-time phase steps that the
// job queue's dispatcher calls (PrepareMergeRun, AdvanceMergeRun, FinishMergeRun), the record sets merged into
// the working document through page rules and the text and frame passes (MergeNextRecordSet, MergeOneRecordSet),
// and the small operations around them that dialogs, requests and passes call.
//
// One run exists at a time; its state is the run state's (MergeRunState.h: the record-range block, the phase,
// records per pass, the working document) and the MergeRunJobState below. The plug-in installs the run in the
// job queue at start-up (InstallLumenfieldMergeRun).
//
// A start works through the plug-in's context (StartContext); when it has prepared the run it makes the run's
// context once (OpenRunContext), over the preferences snapshot it took, and the dispatcher hands that context to
// every phase step, which hands it on to the record sets and the passes. Whoever has no context to be handed (the
// request frame, the idle task, the hooks the passes call back through, and entry points such as the one-line
// range queries that many layers call) asks for it once at its top (CurrentRunContext): the run's own while a run
// exists, else the plug-in's one context; it is never rebuilt.
//
// What each job type does (a row of the run table, RunTypeRow below: its checks at the start and its work in
// each phase):
//  - build document (0x10001): the page sets of every record set are built into the working document, each
//    item merged with the record of its page set's slot, and page sets that received no record of the range
//    are removed again;
//  - merge current document (0x10002): one record set merged into the document's own pages;
//  - output run (1): handed to the output driver registered for the selected kind; without one the run ends
//    at once after saying that no driver is installed;
//  - data preview and print preview (0x20001, 0x20007): the current record merged into the open document while
//    the data preview window is open, and again whenever the window moves to another record; the run ends
//    when the window closes (PreviewRun.h);
//  - the variable-link report and the overset text report (0x20003, 0x20009): no data is opened; the document's
//    links, or its overset text frames, are collected once (MergeRunReports) and the report's dialog is shown; the
//    run ends when the dialog closes;
//  - proof links (0x20002): the data source is opened as for a merge, then the document's links are proofed
//    once, in one undo step named after the run (ProofPasses.h: the link names written where their values would
//    go, by the pass order);
//  - preflight report (0x20006): the record sets are merged as for a build while the asset collection records
//    every asset the records name; the merging is rolled back afterwards, so the document stays as it was, and the
//    preflight report dialog is shown (a run that a script started stores what it asked for instead,
//    PreflightRuns.h);
//  - line tests: these need parts of the plug-in that do not exist yet; a start of one of them is refused as a
//    component that does not answer (kMergeRunTypeNotAvailable).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"
#include "main/document/PDFCropKind.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"

class ICommandSequence;
struct RecordDefinition;
struct DataSourceSession;
struct MergePrefsRecord;
struct MergeRunState;
struct MergeRangeBlock;
struct MergeRunContext;
struct PageSetTablesState;
struct RunRecordRange;
struct RunContext;
struct EngineGlobals;
struct RunResultListsState;
struct FrameMergeRunState;
struct FirstOnState;
struct OutputDriverRunState;
struct PreflightRunState;
struct WorkingCopyState;
struct MergeSessionState;
struct RulesCompanionState;
struct RequestModeState;
struct GroupMasterOpsState;
struct DataPreviewState;
struct LineTestState;
struct KeywordLinkState;
struct PreflightListsState;
struct JobRunState;
struct RecordDefinitionState;
struct DocumentDefinitionState;
struct MergePrefsState;
struct ScriptFolderState;
struct TarrowSortState;
struct MergeListsState;
struct PricingRunState;
struct TranslationTableState;
struct SpreadLayerTableState;
struct FontBoxState;
struct DocumentPassState;
struct MergePassState;
struct LinkReportListState;
struct ProofState;
struct DocumentWalkState;

constexpr const char* kRulesDisabledWarningKey = "0x1B9B00kORVSRulesDisabledWarningKey";
constexpr const char* kCopyFitDisabledWarningKey = "0x1B9B00kORVSDravelDisabledWarningKey";
constexpr const char* kBuildWithPageRulesWarningKey = "0x1B9E00kVSBuildDocWithPageRulesWarning";
constexpr const char* kNoLinearBarcodesWarningKey = "0x1B9B00kORVSNoWexmoorWarningKey";
constexpr const char* kNoGroupedPicturesWarningKey = "0x1B9B00kORVSNoPlexifigModuleWarningKey";
constexpr const char* kMatrixDataFunctionWarningKey =
    "0x1DB400kORVSReadTindrelDataFuncAssignedToNonTindrelFrameWarningKey";
constexpr const char* kHiddenSpreadsWarningKey = "0x1DB400kORVSHiddenSpreadsWarningKey";
constexpr const char* kMergeProgressMessageKey = "0x1B9B00kORVSExecutingPreFlightMessageStringKey";
constexpr const char* kMergeProgressDoneMessageKey = "0x1B9B00kORVSLoadingPreFlightRptDlgMessageStringKey";
constexpr const char* kNoOutputDriverKey = "0x1B9E00kORVSNoOutputDriverForKindKey";
constexpr const char* kJobTypeNotAvailableKey = "0x1B9E00kORVSMergeJobTypeNotAvailableKey";

// The pass order of MergeOneRecordSet is the preferences' pass choice (PassOrder, MergePrefs.h).

// What the run reports to whoever watches it (the command line's progress lines, tests): after each phase step
// that acted, the phase it left the run in and the units done and to run.
struct MergeRunStep {
    RunPhase phase{};        // the phase after the step
    int32_t doneUnits = 0;
    int32_t totalUnits = 0;
    int16_t status = 0;
};

// The dialogs a run opens, installed by the plug-in's start-up where the dialog exists. Each answers whether
// the user went on (true) or cancelled (the run then ends with status 0). They are opened only when the start
// asks for dialogs (the show-dialog flag); a start without it (the job queue, scripts, the command line) and a
// dialog that is not installed go on with what the preferences hold, as a headless run must.
struct MergeRunDialogs {
    std::function<bool()> mergeDialog;
    std::function<bool()> numberingDialog;
    // *chooseAnew: the user asked to choose another data file.
    std::function<bool(bool* chooseAnew)> verifyDataFileDialog;
    // On OK the sheet is in the preferences' label sort block.
    std::function<bool()> labelSortDialog;
    // On OK *count is 1 for none, 2 or more for a fixed number, 0 with *linkName for a variable link.
    std::function<bool(int32_t* count, PMString* linkName)> duplicationDialog;
    // The variable-link report dialog of a link report run, over the collected list; it returns when it has
    // closed. A run without it ends after the collection.
    std::function<void()> varLinkReportDialog;
    // The preflight report dialog over the run's asset lists, in report mode or (continueMode) with a Continue
    // button; it returns when it has closed and answers 1 when the user cancelled, else 0. A run without it ends
    // without showing the report.
    std::function<uint8_t(bool continueMode)> preflightReportDialog;
};

// The collections of the report runs and the clearing of their lists, which belong to the reports above this
// layer; installed by the plug-in with them. Without them a report run collects nothing.
struct MergeRunReports {
    // The variable-link report of the document in the pass order: the engine status (see ReportRuns.h).
    std::function<int16_t(const UIDRef& document, PassOrder order, int16_t* stop, int16_t status)> collectVarLinkReport;
    // The overset report's list made anew over the document.
    std::function<void(const UIDRef& document, int16_t* stop)> collectOversetReport;
    std::function<void()> clearVarLinkReport;
    std::function<void()> clearOversetReport;
    // Whether the variable-link report list holds a link of the (length-prefixed) name.
    std::function<bool(const uint8_t* linkName)> varLinkReportHasLink;
};

// The run's own state beyond the run state. A member of the plug-in's state object.
struct MergeRunJobState {
    int16_t runFinishedFlag = 1;  // 1 when the run may end; a run that waits for a dialog clears it
    int16_t stopFlag = 0;         // a pass, page rules or a prompt stopped the run
    int16_t merging = 0;          // a record set is being merged
    uint8_t mergeInProgress = 0;  // a run is working on documents (document observers read it)
    int32_t mergedSets = 0;       // totals of the run
    int32_t usedRecords = 0;
    int32_t reportPassCounter = 0;
    int16_t oversetReportShown = 0;
    // The host's PDF place settings as the run found them.
    int16_t placeSettingsSaved = 0;
    PDFCropKind savedCropKind = PDFCropKind::kNone;
    int16_t savedTransparentBackground = 0;
    int32_t savedPlacePage = 1;
    // The run's data source.
    RecordDefinition* definition = nullptr;
    DataSourceSession* session = nullptr;
    int16_t fieldCount = 0;
    int16_t definitionsHeld = 0;  // the run holds the record definitions while it keeps one (RecordDefinition.h)
    // The first and last record as the start set them, for the reports.
    int32_t reportFirst = 0;
    int32_t reportLast = 0;
    ICommandSequence* sequence = nullptr;  // the run's command sequence while it merges
    // The template's control boxes, found at the start: the file-name and the copies box (invalid when none), and
    // whether boxes exist with the first one on a page.
    UIDRef fileNameControlFrame;
    UIDRef copiesControlFrame;
    int16_t controlBoxFound = 0;
    // An output run of one record per page set leaves its duplication to the driver: the list is kept and the
    // duplicates become the copies of each set.
    int16_t duplicationByList = 0;
    // Whether the host panel the run hides was shown when the run started.
    int16_t hostPanelWasShown = 0;
    int32_t previewMergedPosition = -1;    // a preview's record shown in the document (its position), -1 none
    UIDRef itemToShow;                     // a page item to select and show when the run has ended
    // The pages of the built document that the output leaves out (an action frame on them matched), from the
    // run's start until the next run starts: what exports the built document afterwards leaves them out too.
    std::vector<UID> leftOutPages;
    MergeRunDialogs dialogs;
    MergeRunReports reports;
    // Shows the overset-text report dialog over the collected list after a merge (mode 0) or a line test (1),
    // modally, and answers its result word (1 after OK, 0 after keep changes); installed with the dialogs, none:
    // nothing is shown.
    std::function<int16_t(int16_t mode)> showOversetReport;
    std::function<void(const MergeRunStep&)> stepObserver;
    // The preferences as the run's start left them, kept until the run has finished: the run's steps read these,
    // whatever is changed in the preferences while the run goes on. None between runs.
    std::shared_ptr<const MergePrefsRecord> preferences;
    // The run's context over that snapshot (OpenRunContext), from the same moment to the same end.
    std::shared_ptr<RunContext> context;
    void Reset() { *this = MergeRunJobState{}; }
};
MergeRunJobState& GetMergeRunJobState();

// The context of a run, handed to everything its start, its phase steps and its passes call, as the one place they
// reach the plug-in's state through: the run state with its record range, the run's own state with its data source
// (job.definition, job.session), the context the merge visitors read with their answer words, the page-set tables
// of the run's build, the preferences snapshot and the run's job type, and the other parts of the plug-in's state
// the run works on. Before a start has taken its snapshot, prefs are the plug-in's own preferences.
struct RunContext {
    MergeRunState& run;
    MergeRangeBlock& range;
    MergeRunJobState& job;
    MergeRunContext& links;
    PageSetTablesState& pageSets;
    const MergePrefsRecord& prefs;
    MergeResult type;  // the run's job type
    // The plug-in's own preferences, which the start and its dialogs change (a run reads prefs).
    MergePrefsRecord& storedPrefs;
    RunRecordRange& records;             // the first and last record and the record list the start was given
    MergeJobQueueState& queue;           // the run flags (ProcessRunFlags) and the installed run
    EngineGlobals& engine;
    RunResultListsState& results;        // the run's problem lists
    FrameMergeRunState& frames;          // what the frame passes report
    FirstOnState& firstOn;               // the first-on links' rounds
    OutputDriverRunState& driver;        // an output run's driver
    PreflightRunState& preflight;
    WorkingCopyState& workingCopies;
    MergeSessionState& mergeSession;     // a session's start (scripts and other plug-ins)
    RulesCompanionState& rules;          // what the rules companion asks of the run
    RequestModeState& requestMode;
    GroupMasterOpsState& groupMasters;   // the page-rule query of the rules companion
    DataPreviewState& preview;           // the data preview window of a preview run
    LineTestState& lineTests;                     // a line test's results and their display
    KeywordLinkState& keywordLinks;               // the keyword links' values of the run
    PreflightListsState& preflightLists;          // the preflight's clone and asset lists
    JobRunState& jobRun;                          // what a job's start hands the run (the build report)
    RecordDefinitionState& definitions;           // the record definition sets
    DocumentDefinitionState& documentDefinition;  // the front document's definition and a batch's hold on it
    MergePrefsState& prefsState;                  // the product mode beside the preferences
    ScriptFolderState& scriptFolders;             // the session's script folder
    TarrowSortState& tarrowSort;                  // the label sort's sheet
    MergeListsState& lists;                       // the run's lists of pages and records
    PricingRunState& pricing;                     // a pricing session
    TranslationTableState& translationTables;     // the loaded translation tables
    SpreadLayerTableState& spreadLayers;          // the layer tables of the spreads
    FontBoxState& fontBox;                        // the fonts the output files collect
    DocumentPassState& documentPasses;            // the hooks the document passes call
    LinkReportListState& linkReports;             // the lists the link reports collect into
    ProofState& proof;                            // the proof passes' switches
    DocumentWalkState& walk;                      // the document walk's values
    // The snapshot prefs is read from (none for the plug-in's context): whoever holds the context holds it too.
    std::shared_ptr<const MergePrefsRecord> snapshot;
};
// Made once for each run, when its start has prepared it and taken its snapshot (RunMergeJob, a session's job
// start); kept in job.context until FinishMergeRun has ended the run.
RunContext& OpenRunContext();
// What the document passes of a run are handed: the context's merge state and the parts of the plug-in's state the
// visitors write, all taken from the run's context, with the product mode it holds.
MergePassState PassStateOf(RunContext& ctx);
// THE context: the run's while it has one; otherwise the plug-in's own, over its preferences, made once and handed
// out again (its job type follows the preferences' between runs). The request frame, the idle task and the hooks
// the passes call back through reach the run by it; everything else is handed the context by its caller. A
// reference to the run's context is good until the run has finished or a start has dropped it.
RunContext& CurrentRunContext();
// THE context with a hold on it, for whoever works across the end of a run (the idle task's tick): a run's context,
// and the snapshot it reads, stay readable by the holder after the run has finished. A job that takes it before
// its run exists (Run of a job spec) holds the plug-in's one context, whose parts outlive every run.
std::shared_ptr<RunContext> HoldRunContext();
// The context of a start: the last run's snapshot and context go, and the start works on the plug-in's own context
// over its own preferences, its job type as they hold it now.
RunContext& StartContext();

// What the preparation of a run (PrepareMergeRun) hands to its type's own step: the method the record arithmetic
// used (step by for the line tests), whether unfilled sets are warned about, the run's record range; the step sets
// cancelled when the run is to end at once.
struct RunPreparation {
    MergeMethod method{};
    bool fillWarning = false;
    const RunRecordRange& records;
    bool cancelled = false;
};

// One row of the run table: what a job type asks of the start and of the steps around its own work, and its
// work in each phase (a step the type does not have is null). Each function answers the status, taking the one it
// was given.
struct RunTypeRow {
    MergeResult type{};
    bool needsData = true;     // the data source is opened and the record range set up (the reports need neither)
    bool lineTest = false;     // single records merged by step, each link taking the record the scan found
    bool duplicates = false;   // record duplication applies (its dialog is asked)
    bool outputCopies = false; // an output run: duplicates of single-record sets and a copies control frame become
                               // copies of each set for the driver
    bool translates = true;    // the record definition's translation tables are loaded
    bool asksAboutPageRules = false;     // a template whose pages carry page rules asks before the run
    bool reactivatesDefinition = false;  // the front document's definition is current again after the run
    bool progressFromDriver = false;     // the run's progress stays as the driver left it
    // PrepareMergeRun, after the record arithmetic (only while the status is 0).
    int16_t (*prepare)(RunContext& ctx, RunPreparation& preparation, int16_t status) = nullptr;
    // AdvanceMergeRun, before the run's end is judged.
    int16_t (*advance)(RunContext& ctx, int16_t status) = nullptr;
    // MergeNextRecordSet: the merge of one unit into the working document.
    int16_t (*mergeUnit)(RunContext& ctx, int16_t* stopFlag, int16_t status) = nullptr;
    // FinishMergeRun, after the host's settings are restored and before the data sources close.
    int16_t (*finish)(RunContext& ctx, int16_t status) = nullptr;
};
// The row of a job type; none for a number that names no type this plug-in runs (a start refuses it).
const RunTypeRow* FindRunType(MergeResult type);
// The row of a job type, or for a number without one the row that does no work of its own.
const RunTypeRow& RunTypeOf(MergeResult type);

// The run the job queue drives.
class MergeRun : public IMergeRun {
public:
    int16_t RunMergeJob(int16_t status, bool showDialog, const uint8_t* options, bool clearList) override;
    int16_t PrepareMergeRun(RunContext& ctx, int16_t status) override;
    int16_t AdvanceMergeRun(RunContext& ctx, int16_t status) override;
    int16_t FinishMergeRun(RunContext& ctx, int16_t status) override;
};

// Installs the plug-in's merge run in the job queue (start-up) and takes it out again (shutdown).
void InstallLumenfieldMergeRun();
void UninstallLumenfieldMergeRun();

// Merges the next unit of the run into the working document (the unit of its type's row); 0 without a working
// document.
int16_t MergeNextRecordSet(RunContext& ctx, int16_t* stopFlag, int16_t status);
// One record set: page rules (when the run applies them and rules are enabled), then the text and frame passes
// in the pass order, then the set is counted. A pass or rule that stops sets the stop flag and the set is not
// counted; a pass failure leaves the engine status, which is answered. Page rules that find no current definition
// answer kNoCurrentRecordDefinition and the passes are not run. Without mergeFlag only the counters advance. A
// document that cannot be resolved answers 0.
int16_t MergeOneRecordSet(RunContext& ctx, const UIDRef& document, PassOrder passOrder, bool mergeFlag,
                          int16_t passOption, int16_t* stopFlag, int16_t status);
// The passes find an item's record through the merge run context: fills it from the page-set tables (the
// record of each built page's first slot and the offset of each sequence number).
void PublishPageSetRecords(RunContext& ctx);
// ShowOversetTextReport (mode 0 after a merge, 1 after a line test): the overset report of the front document
// through the installed showOversetReport; answers its result (0 without one). The run may end afterwards.
int16_t ShowOversetTextReport(RunContext& ctx, int16_t mode);
// RunFinishedFlag := 1; the dialogs a run waits for call it when they close.
void SetMergeStateChanged();
// Merges the run's record sets from DoneUnits on, as a build does, inside an abortable command sequence that is
// rolled back at the end, so that the document is left as it was; the asset collection (when it runs) has
// recorded what the records need. With progress the merge progress dialog shows how far it went (every tenth).
// Answers the first failure; a stop of the passes sets job.stopFlag.
int16_t MergePreflightRecordSets(RunContext& ctx, bool progress, int16_t status);
// The record arithmetic of PrepareMergeRun for the run's first and last record and method; 0, or the status of
// SetUpMergeRange.
int16_t SetUpRunRecordArithmetic(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun,
                                 int32_t recordsPerStep);
