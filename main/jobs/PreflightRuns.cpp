/*
 * Runs a preflight over a record range, stores its results with the document, and decides before
 * an output run whether stored results still fit. CheckPreflightBeforeOutput reads the stored
 * text, checks it against the range, the clone list and the assets, and may call RunPreflightRange
 * when the user agrees. RunPreflightRange borrows the shared run context and the saved merge
 * preferences, so what it changes there must be put back or zeroed before it returns.
 * StorePreflightResults works from the session's settings and then flags the run as finished.
 */
#include "main/jobs/PreflightRuns.h"

#include <algorithm>
#include <string>

#include "host/base/PMString.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/PreflightInfo.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/LinkTextHelpers.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/PreflightClones.h"
#include "main/jobs/RunResults.h"

namespace {

constexpr const char* kPreflightContinueKey = "0x1B9D00kORVSPreflightInfoErrorContinueKey";

struct CheckMessage {
    int16_t result;
    const char* key;
};
// Searched from the top by result value, so a new check result needs a row here; without one the
// prompt gets no reason text and the job log falls back to "check result" with the number.
constexpr CheckMessage kCheckMessages[] = {
    {kPreflightCheckReadError, "0x1B9D00kORVSErrorPreflightInfoReadErrorKey"},
    {kPreflightCheckParseError, "0x1B9D00kORVSErrorPreflightInfoParseErrorKey"},
    {kPreflightCheckMissing, "0x1B9D00kORVSErrorPreflightInfoMissingErrorKey"},
    {kPreflightCheckVersion, "0x1B9D00kORVSErrorPreflightInfoVersionErrorKey"},
    {kPreflightCheckOtherDataFile, "0x1B9D00kORVSErrorPreflightInfoDatabaseErrorKey"},
    {kPreflightCheckDataFileModified, "0x1B9D00kORVSErrorPreflightInfoDatabaseModifiedErrorKey"},
    {kPreflightCheckDocumentModified, "0x1B9D00kORVSErrorPreflightInfoDocumentModifiedErrorKey"},
    {kPreflightCheckRecordsNotPreflighted, "0x1B9D00kORVSErrorPreflightInfoRecordsNotPreflightedErrorKey"},
    {kPreflightCheckAssetsMissing, "0x1B9D00kORVSPreflightInfoMissingAssetsWarningKey"},
};

// The reader's results as check results.
int16_t CheckResultOfRead(int16_t read)
{
    // Any reader result not listed, including one added later, counts as records that were not
    // preflighted, so an unknown state never passes as valid.
    switch (read) {
    case kPreflightInfoValid: return 0;
    case kPreflightInfoOtherVersion: return kPreflightCheckVersion;
    case kPreflightInfoMemberMissing: return kPreflightCheckMissing;
    case kPreflightInfoOtherDataFile: return kPreflightCheckOtherDataFile;
    case kPreflightInfoDataFileModified: return kPreflightCheckDataFileModified;
    case kPreflightInfoNotJson: return kPreflightCheckParseError;
    default: return kPreflightCheckRecordsNotPreflighted;
    }
}

PMString TranslatedCheckText(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

// The run's report (its job log, when it has one) says what became of the stored results and why.
void ReportCheckResult(int16_t result, bool used)
{
    const char* key = PreflightCheckMessageKey(result);
    std::string line = used ? "Preflight results used" : "Preflight results not used";
    if (result != 0) {
        line += ": ";
        line += key ? TranslatedCheckText(key).GetUTF8String() : std::string("check result");
        line += " (" + std::to_string(result) + ")";
    }
    (void)AppendToJobLogFile(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int32_t>(line.size()));
}

}  // namespace

// Returns null for 0 and for any result without a row; callers must test for it before building a
// text.
const char* PreflightCheckMessageKey(int16_t result)
{
    for (const CheckMessage& message : kCheckMessages)
        if (message.result == result) return message.key;
    return nullptr;
}

// Writes *result in two cases only: 1 when the asset collection cannot start, or the report
// dialog's answer once every set was merged. A stopped or failed merge leaves it alone, so the
// caller must initialise it.
void RunPreflightRange(const UIDRef& document, int32_t first, int32_t last, int32_t recordsPerSet, int32_t method,
                       uint8_t* result)
{
    RunContext& ctx = CurrentRunContext();
    // The record sets merge as a preflight's; the context's job type is given back at the end.
    const MergeResult contextTypeBefore = ctx.type;
    // These are references into the shared context, so every write below is seen at once by the
    // merge routines.
    MergeRunState& run = ctx.run;
    MergeRangeBlock& range = ctx.range;
    MergeRunJobState& job = ctx.job;
    MergePrefsRecord& prefs = ctx.storedPrefs;

    // 1. The lists start empty; the run works on the document from the first record of the range.
    ClearPreflightAssetLists();
    const UIDRef documentBefore = run.mergeDocument;
    run.mergeDocument = document;
    // Record numbers count from 1 and positions from 0: first = 1 gives position 0. A first of 0,
    // or one beyond the data, leaves the position where it was.
    const bool firstInData = first - 1 >= 0 && first - 1 < range.RecordsToRun;
    if (firstInData) range.Position = first - 1;
    range.DoneUnits = 0;
    // Clamped at both ends: records 5 to 14 give 10 units, but 8 when only 8 records are to run; a
    // last before first gives 0, not a negative count.
    range.TotalUnits = std::max(0, std::min(last - first + 1, range.RecordsToRun));
    // 2. The job type and the set arithmetic of the preflight, kept in the preferences while it runs.
    const MergeResult typeBefore = GetMergeResult(prefs);
    const MergeMethod methodBefore = range.MergeMethod;
    range.MergeMethod = static_cast<MergeMethod>(method);
    // The type is set both in the stored preferences and in the context, and each earlier value is
    // kept separately because the two may differ.
    SetMergeResult(prefs, MergeResult::kPreflightReport);
    ctx.type = MergeResult::kPreflightReport;
    range.RecordsPerSet = recordsPerSet;
    (void)SaveMergePrefs();

    // 3. The asset collection.
    int16_t status = 0;
    int16_t outOfMemory = 0;
    status = StartAssetCollection(outOfMemory, status);
    // A failed start skips the merge but still falls through to step 6, so the borrowed state is
    // given back on this path too.
    if (outOfMemory != 0 || status != 0) {
        if (result) *result = 1;
    } else {
        // 4. The record sets, one record a pass.
        run.recordsPerPass = 1;
        const bool progress = prefs.showMergeProgress != 0 && IsAssetCollectionActive() &&
                              ctx.preflight.reportShown == 0;
        if (progress) UpdateMergeProgressDialogByKey(kMergeProgressMessageKey, 0, 1, 1, 0, 1);
        status = MergePreflightRecordSets(ctx, progress, status);
        // 5. The report, in its continue mode, when every set was merged.
        if (progress) {
            UpdateMergeProgressDialogByKey(kMergeProgressDoneMessageKey, 100, 1, 1, 0, 1);
            UpdateMergeProgressDialogByKey(kMergeProgressDoneMessageKey, -1, 1, 1, 0, 1);
        }
        // A partial collection must not be presented as a complete report, hence all three tests.
        // An empty range also passes them when nothing fails, with 0 of 0 units done.
        if (status == 0 && range.DoneUnits == range.TotalUnits && job.stopFlag == 0) {
            // The working document is set just for the duration of the dialog and cleared right
            // after it, so no later code finds a stale reference. Without a dialog hook the answer
            // is 0.
            ctx.preflight.workingDocument = document;
            const uint8_t answer = job.dialogs.preflightReportDialog ? job.dialogs.preflightReportDialog(true) : 0;
            ctx.preflight.workingDocument = UIDRef();
            if (result) *result = answer;
        }
    }

    // 6. Everything the run borrowed goes back.
    range.DoneUnits = 0;
    if (firstInData) range.Position = first - 1;
    run.mergeDocument = documentBefore;
    ClearAssetFileList();
    (void)EndAssetCollection(status);
    range.FillWarning = range.NoDataInSet = 0;
    range.TotalUnits = 0;
    range.PreviewRun = 0;
    run.recordsPerPass = 0;
    job.mergedSets = job.usedRecords = 0;
    job.reportPassCounter = 0;
    job.stopFlag = 0;
    range.MergeMethod = methodBefore;
    // Both types must be back before the preferences are saved again; otherwise the preflight type
    // set in step 2 would stay in the stored preferences.
    SetMergeResult(prefs, typeBefore);
    ctx.type = contextTypeBefore;
    (void)SaveMergePrefs();
    if (ctx.prefs.layerTableEnabled != 0) ctx.spreadLayers.Reset();
}

void StorePreflightResults(RunContext& ctx)
{
    MergeSessionState& session = ctx.mergeSession;
    const AssetPackagingHooks& hooks = GetAssetPackagingHooks();
    // 1. The report.
    if (!session.preflightReportPath.IsEmpty()) {
        if (hooks.writePreflightReportFile)
            (void)hooks.writePreflightReportFile(session.preflightReportPath.GetUTF8String().c_str(), 1);
        // Cleared even when no hook is installed, so a second call does not write the same report
        // again.
        session.preflightReportPath = PMString();
    }
    // 2. The assets copied beside the log, downloaded and verified as asked.
    const int16_t verify = session.preflightVerifyAssets != 0 ? 1 : 0;
    // An option of 0 or more is enough to start this step without a folder; a negative one is not.
    // Option 0 passes 0 to the hook, option 2 passes 1.
    if (!session.preflightAssetFolder.IsEmpty() || session.preflightOption >= 0 || verify != 0) {
        if (hooks.copyAssetsAndWriteLog)
            (void)hooks.copyAssetsAndWriteLog(session.preflightAssetFolder.GetUTF8String().c_str(),
                                              static_cast<int16_t>(session.preflightOption > 0 ? 1 : 0), verify, 0);
        session.preflightAssetFolder = PMString();
    }
    // 3. The results kept with the run's document.
    if (session.preflightStoreResults != 0) {
        const MergeRunState& run = ctx.run;
        // The session's document takes precedence; the merge document serves only when there is
        // none.
        const UIDRef document = run.sessionDocument.IsValid() ? run.sessionDocument : run.mergeDocument;
        // The range stored is the text the run was given, or else the records it ran.
        ctx.engine.preflightFirstRecord = ctx.records.first;
        ctx.engine.preflightLastRecord = ctx.records.last;
        PMString text;
        WritePreflightInfo(text, 0, nullptr);
        (void)SetPreflightInfoText(&document, text);
    }
    // 4. The run ends with the next tick.
    ctx.job.runFinishedFlag = 1;
}

int16_t CheckPreflightBeforeOutput(const UIDRef& document, int32_t first, int32_t last, int32_t recordsPerSet,
                                   int32_t method, uint8_t* continueAnyway, uint8_t* problem)
{
    RunContext& ctx = CurrentRunContext();
    const PreflightRunState& state = ctx.preflight;
    // 1. Nobody asked for the check.
    if (state.driverAskedForCheck == 0 && state.runAskedForCheck == 0) {
        if (continueAnyway) *continueAnyway = 1;
        return 0;
    }
    // 2. The stored results against the range, the document and the assets.
    int16_t result = 0;
    PMString text;
    PMString storedRange;
    bool rewrite = false;
    if (GetPreflightInfoText(&document, text) != 0) {
        result = kPreflightCheckReadError;
    } else {
        result = CheckResultOfRead(ReadPreflightInfo(text, first, last, &storedRange));
        if (result == 0) {
            int16_t changed = 0, verified = 0;
            // The prune and the asset check work on the lists, so they run only after a valid
            // read; assets are not looked at once the clone entries no longer match.
            if (PrunePreflightCloneList(document, &changed) != 0) {
                result = kPreflightCheckDocumentModified;
            } else {
                if (VerifyPreflightAssets(document, &verified) != 0) result = kPreflightCheckAssetsMissing;
                // Since verified is set whenever there is an asset, the refreshed paths and states
                // are stored even if some assets are missing.
                rewrite = changed != 0 || verified != 0;
            }
            // Stands outside the branches so that removed entries are stored even when the prune
            // reported a mismatch.
            if (changed != 0) rewrite = true;
        }
    }
    // 3. Results brought up to date are stored again.
    if (rewrite) {
        PMString fresh;
        // The range text just read is handed back, so the rewritten information keeps the range it
        // was stored with.
        WritePreflightInfo(fresh, 1, &storedRange);
        (void)SetPreflightInfoText(&document, fresh);
    }
    // 4.
    if (result == 0) {
        ReportCheckResult(0, true);
        return 0;
    }
    // 5. The run goes on without the results, unless only assets are missing.
    if (problem) *problem = 0;
    bool goOn = result != kPreflightCheckAssetsMissing;
    // 6. Where prompts are allowed, the user may preflight the range now.
    if (!RequestInProgress() || ShowPromptsWhenScripted()) {
        PMString question = TranslatedCheckText(kPreflightContinueKey);
        question.SetReplaceStrings(PMString(), TranslatedCheckText(PreflightCheckMessageKey(result)));
        if (AskYesNoText(question, true, 0)) {
            // Starts at 0 because the run does not write it on every path.
            uint8_t outcome = 0;
            RunPreflightRange(document, first, last, recordsPerSet, method, &outcome);
            if (problem) *problem = outcome;
            // After a new preflight the old results no longer decide: *continueAnyway is not
            // written and no condition code is added. The function still returns the original
            // check result.
            goOn = false;
        }
    }
    if (continueAnyway && goOn) *continueAnyway = 1;
    // 7.
    if (goOn) (void)AddJobConditionCode(ctx.results, kJobConditionPreflightNotUsed);
    // Missing assets are logged as "used" with the reason appended, since the stored results
    // remain usable; other failures are logged as "not used".
    ReportCheckResult(result, result == kPreflightCheckAssetsMissing);
    return result;
}

// For an HTTP reference a transfer code of 200 is enough even without a path, and damaged is
// ignored: an empty path with 404 is a problem, with 200 it is not. Other references need a path
// and an undamaged file.
bool IsPreflightReportProblem(const PMString& reference, const PMString& path, int32_t transferCode, bool damaged)
{
    if (IsHttpLinkText(reference)) return path.IsEmpty() && transferCode != 200;
    return path.IsEmpty() || damaged;
}
