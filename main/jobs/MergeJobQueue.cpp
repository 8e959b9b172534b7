#include "main/jobs/MergeJobQueue.h"

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocument.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/DocumentQueries.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunSteps.h"
#include "main/jobs/ScriptFolders.h"

#include <algorithm>
#include <cstring>
#include <string>

// The run's range from the text; the parser shows its own alert and its result is answered.
int16_t SetRunRangeFromText(RunContext& ctx, const PMString& text)
{
    RunRecordRange& run = ctx.records;
    int32_t first = 0, last = 0;
    const int16_t parsed = ParseRecordRange(text, &first, &last, &run.list, nullptr, INT32_MAX);
    if (parsed != 0) return parsed;
    run.first = first;
    run.last = last;
    ctx.run.allRecords = 0;
    MergePrefsRecord& prefs = ctx.storedPrefs;
    const std::string platform = text.GetPlatformString();
    prefs.preflightRangeAsText = 1;
    const size_t length = std::min<size_t>(platform.size(), 255);
    std::memset(prefs.preflightRangeText, 0, sizeof prefs.preflightRangeText);
    prefs.preflightRangeText[0] = static_cast<uint8_t>(length);
    std::memcpy(prefs.preflightRangeText + 1, platform.data(), length);
    SetCustomRangeText(prefs, text.GetUTF8String());
    const bool stepBy = GetMergeMethod(prefs) == MergeMethod::kStepBy;
    prefs.currentJob.recordsPerStep.Set(stepBy ? ctx.run.recordsPerStep : 1);
    prefs.currentJob.skipFirstRecord.Set(prefs.firstRecordHoldsFieldNames != 0 ? 1 : 0);
    prefs.currentJob.mergeMethod.Set(prefs.mergeMethod.Get());
    SaveMergePrefs();
    return 0;
}

void SetRunRangeToAllRecords(RunContext& ctx)
{
    RunRecordRange& run = ctx.records;
    run.first = 0;
    run.last = 0;
    ctx.run.allRecords = 1;
    ctx.storedPrefs.preflightRangeAsText = 0;
}

IMergeRun* InstallMergeRun(IMergeRun* run)
{
    IMergeRun*& installed = CurrentRunContext().queue.run;
    IMergeRun* previous = installed;
    installed = run;
    return previous;
}

void SetSingleDocumentRun(ProcessRunFlags& flags, MergePrefsRecord& prefs)
{
    flags.applyPageRules = 1;
    flags.batchRun = 0;
    flags.writeProcessReport = 0;
    prefs.batch.runInProgress = 0;
}

void SetSingleDocumentRun(ProcessRunFlags& flags) { SetSingleDocumentRun(flags, CurrentRunContext().storedPrefs); }

void QueueMergeJob(MergeResult type, int32_t outputKind, const PMString* range)
{
    CurrentRunContext().queue.queue.push_back(MergeJob{type, outputKind, range ? *range : PMString()});
    if (auto wake = GetMergeRunState().wakeIdleTask) wake();
}

bool IsMergeIdle() { return CurrentRunContext().run.runPhase == RunPhase::kIdle; }

int16_t RunMergeJobQueueStep(int16_t status)
{
    if (status != 0) return status;
    MergeJobQueueState& state = GetMergeJobQueueState();
    // A run that existed at any point of this tick keeps the queue waiting until the next one, so that a job
    // never starts in the tick that finished the run before it.
    const bool idleAtStart = IsMergeIdle();
    if (state.run) {
        // The run's context, which its start made, for the three steps of the tick; held here, since the finish
        // lets the run's own hold go.
        const std::shared_ptr<RunContext> held = HoldRunContext();
        RunContext& ctx = *held;
        status = state.run->PrepareMergeRun(ctx, 0);
        status = state.run->AdvanceMergeRun(ctx, status);
        status = state.run->FinishMergeRun(ctx, status);
    }
    if (!idleAtStart || !IsMergeIdle() || state.queue.empty()) return status;
    const MergeJob job = state.queue.front();
    state.queue.pop_front();
    RunSessionScripts();
    const uint8_t options = 0;
    // A start that failed answers its status, so that the idle task keeps it and shows it.
    const int16_t started =
        StartMergeJob(job.type, job.outputKind, &options, job.range.IsEmpty() ? nullptr : &job.range);
    return status != 0 ? status : started;
}

int16_t StartMergeJob(MergeResult type, int32_t outputKind, const uint8_t* options, const PMString* range)
{
    IDocument* front = GetFrontDocument();
    if (!front) {
        CAlert::InformationAlert(TranslateKey(kNoOpenDocumentMessageKey));
        return 0;
    }
    // The start reaches the plug-in's state through the run's context (the running run's, while one exists: a
    // start then only changes what the next run starts with).
    RunContext& ctx = CurrentRunContext();
    MergePrefsRecord& prefs = ctx.storedPrefs;
    SetMergeResult(prefs, type);
    if (type == MergeResult::kOutputRun) {
        if (front->GetFile().IsEmpty()) {
            ShowErrorAlertByKey(kDocumentNotSavedMessageKey);
            return 0;
        }
        prefs.selectedOutputKind.Set(outputKind);
        prefs.currentJobOutputKind.Set(outputKind);
    }
    bool clearList = true;
    if (range) {
        if (SetRunRangeFromText(ctx, *range) != 0) return 0;
        clearList = false;
    } else {
        SetRunRangeToAllRecords(ctx);
    }
    ProcessRunFlags& flags = ctx.queue.flags;
    SetSingleDocumentRun(flags, prefs);
    flags.runConfirmed = 1;
    EngineGlobals& globals = ctx.engine;
    IMergeRun* run = ctx.queue.run;
    globals.engineStatus = run ? run->RunMergeJob(globals.engineStatus, false, options, clearList) : kMergeRunAbsent;
    if (auto wake = GetMergeRunState().wakeIdleTask) wake();
    return globals.engineStatus;
}

void ReportEngineStatus(EngineGlobals& globals)
{
    if (globals.engineStatus == 0) return;
    const auto* parameter = reinterpret_cast<const uint8_t*>(globals.errorParameter);
    if (parameter && parameter[0] != 0) {
        ShowErrorAlertWithParams(nullptr, globals.engineStatus, parameter, nullptr, nullptr);
        globals.errorParameter[0] = 0;
    } else {
        ShowErrorAlert(nullptr, globals.engineStatus);
    }
    globals.engineStatus = 0;
}

void RunIdleEngineSteps()
{
    EngineGlobals& globals = GetEngineGlobals();
    globals.engineStatus = SaveRecordDefinitionsIfChanged(globals.engineStatus);
    globals.engineStatus = ProcessFileDeletionQueue(globals.engineStatus);
    ReportEngineStatus(globals);
    globals.engineStatus = RunProcessDocumentStep(0);
    globals.engineStatus = RunMergeJobQueueStep(globals.engineStatus);
}
