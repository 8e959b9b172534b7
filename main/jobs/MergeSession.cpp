#include "main/jobs/MergeSession.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/ScriptFolders.h"
#include "main/merge/ControlBoxLookup.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/KeywordLinkValues.h"

namespace {

// The record duplication of the next run: none (a count of 1, no link).
void ResetDuplicationChoice(MergePrefsRecord& prefs)
{
    prefs.duplicationSource.Set(0);
    prefs.duplicationCopies.Set(1);
    std::memset(prefs.duplicationLinkName, 0, sizeof prefs.duplicationLinkName);
}

// Whether a run exists, prepared or working: a start then would take its place.
bool RunExists(const MergeRunState& run) { return run.runPhase != RunPhase::kIdle; }

// Whether the document is still open: a session document the script closed since must not be touched.
bool IsDocumentOpen(const UIDRef& document)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> application(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    if (!documents || !document.IsValid()) return false;
    for (int32_t i = 0; i < documents->GetDocCount(); ++i) {
        IDocument* open = documents->GetNthDoc(i);
        if (open && ::GetDataBase(open) == document.GetDataBase()) return true;
    }
    return false;
}

int16_t DropSession(MergeRunState& run, int16_t failure)
{
    run.mergeSessionState = 0;
    return failure;
}

}  // namespace

void ResetRunStatistics(RunContext& ctx)
{
    MergeRunState& run = ctx.run;
    run.progressPercent = 0;
    run.cancelRequest = 0;
    run.pageSetsOmitted = run.pageSetsPrinted = run.pagesOmittedByRule = 0;
    (void)SetMergeResultCode(0);
    MergeRunContext& links = ctx.links;
    links.skippedLinks = links.emptyLinkData = links.linkLookupFailures = 0;
    RunResultListsState& results = ctx.results;
    (void)ClearMissingFontList(results);
    (void)ClearMissingPictureList(results);
    (void)ClearOversetBoxList(results);
    results.errorList.clear();
    results.cursorPosition = results.cursorCount = 0;
    results.cursorFilter = -1;
    ClearCurrentPageRef(ctx);
}

void SetPictureReuseSwitch(RunContext& ctx, uint8_t on)
{
    ctx.frames.placedPictureCache = on != 0 ? 1 : 0;
    GetPlacedPictureRecordsState().strictReuse = on != 0 ? 1 : 0;
}

void ResetDriverPassValues(RunContext& ctx)
{
    ctx.mergeSession.driverPass.keptValue = 0;
    KeywordLinkState& keywords = ctx.keywordLinks;
    keywords.jobCount = 1;
    keywords.jobsToProcess = 1;
}

int16_t InitializeMergeSession(const MergeSessionRequest& request)
{
    if (request.variableItemCount) *request.variableItemCount = 0;
    if (request.recordsPerSet) *request.recordsPerSet = 0;
    // The session's start reaches the plug-in's state through the run's context.
    RunContext& ctx = CurrentRunContext();
    MergeRunState& run = ctx.run;
    if (run.mergeSessionState > 1) return kNoMergeSession;

    MergePrefsRecord& prefs = ctx.storedPrefs;
    ResetRunStatistics(ctx);
    ResetDuplicationChoice(prefs);
    ClearOutputFiles(ctx.results);
    RunRecordRange& records = ctx.records;
    records.list.clear();
    ClearReportedConditionCodes(ctx.results);
    MergeRunJobState& job = ctx.job;
    if (!RunExists(run)) job.duplicationByList = 0;
    MergeSessionState& session = ctx.mergeSession;
    session.fileNameControlFrame = session.copiesControlFrame = UIDRef();
    session.controlBoxFound = 0;
    ResetDriverPassValues(ctx);
    // The placements of an earlier run are no pictures of this one.
    ClearPlacedPictureRecords();
    SetPictureReuseSwitch(ctx, 0);

    UIDRef document = request.document ? *request.document : UIDRef();
    if (!document.IsValid()) document = GetFrontDocumentRef();
    if (!document.IsValid()) return kNoSessionDocumentGiven;
    run.sessionDocument = document;
    if (const int16_t collected = CollectDocumentMergeParams(document)) return collected;
    const DocumentMergeParams& params = GetDocumentMergeParams();
    const int32_t variableItems = params.totalLinkCount;
    run.recordsPerStep = std::max(params.highestSequenceNumber, 1);
    if (request.variableItemCount) *request.variableItemCount = variableItems;
    if (request.recordsPerSet) *request.recordsPerSet = run.recordsPerStep;

    // Every record of the data unless the script sets a range; the block starts from the preferences.
    GetPricingRunState().recordMode = kPricingRecordModeMergeSession;
    records.first = records.last = 0;
    if (!RunExists(run)) {
        run.range.SkipCount = prefs.firstRecordHoldsFieldNames != 0 ? 1 : 0;
        run.range.MergeMethod = GetMergeMethod(prefs);
        run.range.RecordsToRun = 0;
    }

    if (variableItems == 0) return kNoVariableItems;
    int16_t cancelled = 0;
    UIDRef fileNameBox;
    UIDRef copiesBox;
    const int16_t found = FindNumberingFrames(prefs, document, &cancelled, &fileNameBox, &copiesBox);
    if (cancelled) return kNumberingFrameSearchCancelled;
    session.fileNameControlFrame = fileNameBox;
    session.copiesControlFrame = copiesBox;
    session.controlBoxFound = found;

    SetSingleDocumentRun(ctx.queue.flags, prefs);
    if (request.sessionStateFile) session.sessionStateFile = *request.sessionStateFile;
    if (request.sessionStatePercentStep) session.sessionStatePercentStep = *request.sessionStatePercentStep;
    if (request.responseFile) session.responseFile = *request.responseFile;
    if (request.responsePercentStep) session.responsePercentStep = *request.responsePercentStep;
    if (request.statusURL) session.statusURL = *request.statusURL;
    if (request.statusURLPercentStep) session.statusURLPercentStep = *request.statusURLPercentStep;
    run.mergeSessionState = 1;
    return 0;
}

int16_t StartSessionJob(MergeResult type, int32_t outputKind, const PreflightStartRequest* preflight,
                        const StartJobInputs& inputs)
{
    MergeRunState& run = CurrentRunContext().run;
    // A session that is not initialised, or whose run already exists (prepared or working), takes no start.
    if (run.mergeSessionState != 1 || RunExists(run)) return DropSession(run, kNoMergeSession);
    if (!IsDocumentOpen(run.sessionDocument)) return DropSession(run, kNoSessionDocumentGiven);
    // A new run: the start works on the plug-in's own preferences, and what the last run left of its snapshot
    // and context goes.
    RunContext& ctx = StartContext();
    MergePrefsRecord& prefs = ctx.storedPrefs;
    if (type == MergeResult::kOutputRun) {
        if (FindOutputDriverEntry(prefs, outputKind) < 0) return DropSession(run, kOutputKindNotRegistered);
        prefs.selectedOutputKind.Set(outputKind);
    }
    if (type == MergeResult::kPreflightReport) {
        MergeSessionState& session = ctx.mergeSession;
        if (preflight) {
            if (preflight->reportPath) session.preflightReportPath = PMString(preflight->reportPath);
            if (preflight->assetFolder) session.preflightAssetFolder = PMString(preflight->assetFolder);
            if (preflight->option) session.preflightOption = *preflight->option;
            if (preflight->verifyAssets) session.preflightVerifyAssets = *preflight->verifyAssets;
            if (preflight->storeResults) session.preflightStoreResults = *preflight->storeResults;
        }
        session.resultBeforePreflight = GetMergeResult(prefs);
    }
    SetMergeResult(prefs, type);
    ctx.type = type;

    // The totals and flags of the last run go.
    MergeRunJobState& job = ctx.job;
    job.runFinishedFlag = 1;
    job.stopFlag = 0;
    job.mergedSets = job.usedRecords = 0;
    job.reportPassCounter = 0;
    job.oversetReportShown = 0;
    ResetDriverPassValues(ctx);
    if (const int16_t failed = StartJobChecks(ctx, inputs)) return DropSession(run, failed);

    (void)SaveMergePrefs();
    // An output run is a script's (or another plug-in's) from here to its end, when FinishMergeRun clears the
    // mark: the output driver it is handed to on the idle ticks after the request asks nobody.
    if (type == MergeResult::kOutputRun) ctx.requestMode.requestInProgress = true;
    ctx.queue.flags.runConfirmed = 1;
    job.preferences = std::make_shared<const MergePrefsRecord>(prefs);
    OpenRunContext();
    run.runPhase = RunPhase::kPrepared;
    return 0;
}
