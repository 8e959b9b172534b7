#include "driver/OutputRunMachine.h"

#include "driver/DriverBuild.h"

#include <algorithm>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PStringUtils.h"
#include "driver/DriverAlerts.h"
#include "driver/DriverHelpers.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverProgressDialog.h"
#include "driver/DriverRequests.h"
#include "driver/DriverShell.h"
#include "driver/DriverState.h"
#include "driver/ImpositionScripts.h"
#include "driver/JobFiles.h"
#include "driver/OptPSPrint.h"
#include "driver/OutputNames.h"
#include "driver/PPMLOutputRun.h"
#include "driver/RecordRanges.h"
#include "driver/RunSteps.h"
#include "host/base/HostClock.h"
#include "host/doc/CmdUtils.h"

namespace {

// The driver's messages the machine shows.
constexpr int kMachinePreparingMessage = 17;   // "Preparing ..." step progress
constexpr int kRunDoneMessage = 18;
constexpr int kOptimizerFailedMessage = 47;
constexpr int kRememberSourceMessage = 49;
constexpr int kRunCancelledMessage = 57;
constexpr const char* kFolderNotWritableKey = VSPD_KEY_PREFIX "kVSPDMsgStr62Key";
constexpr const char* kNoPageSetsPerJobKey = VSPD_KEY_PREFIX "kVSPDRunNoPageSetsPerJobKey";

// Job condition the cancel step records with the main merge plug-in.
constexpr int32_t kJobConditionCancelled = 1;

// The optimized PostScript build prints its jobs (states 23 to 27) where the PDF build exports them (18 to 22).
constexpr bool kPrintsPostScript = kThisDriverBuild.kind == DriverBuildKind::kOptPS;
// The PPML build outputs each job's pages as PPML marks where the PDF build exports them, in the same states.
constexpr bool kWritesPPML = kThisDriverBuild.kind == DriverBuildKind::kPPML;

OutputRun& MachineRun() { return GetDriverState().run; }
JobFileValues& MachineFiles() { return GetDriverState().jobFiles; }
DriverPrefsRecord& MachinePrefs() { return GetDriverPrefs(); }

void CloseRunProgress()
{
    OutputRun& run = MachineRun();
    UpdateProgressDialogPString(0, nullptr, -1, 0, run.showMainProgress, 0, &run.cancelFlag, 0);
}

void MachineForgetPath(Ptr& path)
{
    if (path) MemDisposePtr(path);
    path = nullptr;
}

std::string MachinePathText(Ptr path) { return path ? std::string(reinterpret_cast<const char*>(path)) : std::string(); }

void MachineSetPathText(Ptr& path, const std::string& text)
{
    MachineForgetPath(path);
    if (text.empty()) return;
    path = MemNewPtrClear(static_cast<uint32_t>(text.size() + 1));
    if (path) CopyBytes(path, text.data(), static_cast<int32_t>(text.size()));
}

// Sets the waiting and the resume state, then sends the asynchronous request; its completion (402) may arrive
// before the request returns. A request that nobody took never completes, so the run cancels instead of
// waiting for ever.
template <typename Send>
void SendAndWait(int32_t waitingState, int32_t resumeState, Send send)
{
    OutputRun& run = MachineRun();
    run.state = waitingState;
    run.resumeState = resumeState;
    const int16_t sent = send();
    if (sent != 0 && run.state == waitingState) run.state = kJobCancel;
}

// ---- Preparation (state 5).

void TakeOutputFolder()
{
    OutputRun& run = MachineRun();
    JobFileValues& files = MachineFiles();
    if (run.request.scripted && !run.request.scriptedWithUI) {
        const std::string& folder = GetDriverState().prefs.scripted.controllerOutputFolder;
        if (!folder.empty())
            MachineSetPathText(files.outputFolder, folder);
        else
            GetTempFilesFolderPath(&files.outputFolder);
        return;
    }
    if (!files.outputFolder) GetDocumentFolderPath(&files.outputFolder);
}

// Splits "folder/name" into the output folder and the base job name; false when the name is empty.
bool TakeOutputPath(const std::string& path)
{
    JobFileValues& files = MachineFiles();
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty()) return false;
    if (!folder.empty()) MachineSetPathText(files.outputFolder, folder);
    const size_t length = std::min<size_t>(name.size(), 255);
    files.baseJobName[0] = static_cast<uint8_t>(length);
    CopyBytes(files.baseJobName + 1, name.data(), static_cast<int32_t>(length));
    return true;
}

void PrepareRunSettings()
{
    OutputRun& run = MachineRun();
    DriverPrefsRecord& prefs = MachinePrefs();
    const PDFSettings& pdf = prefs.pdfCurrent;

    if (!kPrintsPostScript && !kWritesPPML && pdf.preflightBeforeRun) {
        int32_t first = run.request.firstRecord;
        int32_t last = run.request.endRecord - 1;
        int32_t perPageSet = run.request.recordsPerPageSet;
        int32_t mode = static_cast<int32_t>(run.request.mergeMethod);
        ReadPreflightInfoRequest(run.request.document, &first, &last, &perPageSet, &mode, &run.cancelFlag,
                                 &run.preflightDone);
        if (run.cancelFlag & 1) return;
    }

    run.presetName = GetCurrentDriverPresetName(prefs, kWritesPPML ? DriverPresetKind::kPPML : DriverPresetKind::kPDF);
    GetDocumentPageSize(&run.pageWidth, &run.pageHeight);
    run.customPaperWidth = pdf.customPaperWidth.Get();
    run.customPaperHeight = pdf.customPaperHeight.Get();

    // The output optimizer takes part when it is on for document pages or more; the run asks it only to ungroup.
    const bool optimized =
        pdf.enableZundra == 1 && pdf.zundraMode.Get() >= static_cast<int32_t>(OptimizerPagesMode::kDocumentPages);
    run.optimizerMode = optimized ? OptimizeMode::kUngroupOnly : OptimizeMode::kNothing;
    prefs.pdfCurrent.optimizerActive = run.optimizerMode != OptimizeMode::kNothing &&
                                               JobSplitModeSetting(prefs.general) != JobSplitMode::kOnePageSetPerJob
                                           ? 1
                                           : 0;

    run.collectFiles = 1;
    run.mergeOption1 = 0;
    run.mergeOption2 = 0;
    run.preprocessOption = 1;
    run.optimizerFurther = 1;
    run.showMainProgress = pdf.hideProgress ? 0 : 1;

    std::string path = MachinePathText(MachineFiles().outputFolder);
    const uint8_t* base = MachineFiles().baseJobName;
    const std::string baseName(reinterpret_cast<const char*>(base + 1), base[0]);
    if (!path.empty() && path.back() != '/') path += '/';
    path += baseName;

    if (kPrintsPostScript) {
        // The print takes the optimized PostScript settings; no PDF export is set up.
        run.optimizerMode = OptimizeMode::kNothing;
        prefs.pdfCurrent.optimizerActive = 0;
        std::fill(std::begin(run.bleeds), std::end(run.bleeds), 0);
        SetUpOptPSRun();
    } else if (kWritesPPML) {
        // The pages become PPML marks: no PDF export is set up; the objects take the PPML settings' bleed.
        run.optimizerMode = OptimizeMode::kNothing;
        prefs.pdfCurrent.optimizerActive = 0;
        SetUpPPMLRun();
        run.showMainProgress = 1;
    } else {
        PDFExportSettingsResults results;
        RunPDFExportSettings(true, path, results);
        std::copy(std::begin(results.bleeds), std::end(results.bleeds), run.bleeds);
        run.exportFlag = results.firstFlag ? 1 : 0;
    }
    // The PPML build collects the fonts once for the run (state 9) or after each merge (state 32); the other
    // builds embed them in their files.
    const PPMLSettings& ppml = prefs.ppmlCurrent;
    run.collectFiles = kWritesPPML && ppml.downloadFonts && !ppml.collectFontsPerRange ? 1 : 0;
    run.collectRangeFiles = kWritesPPML && ppml.downloadFonts && ppml.collectFontsPerRange ? 1 : 0;
    if (run.cancelFlag & 1) return;

    Ptr pathBlock = nullptr;
    MachineSetPathText(pathBlock, path);
    const bool confirmed = kWritesPPML ? AskPPMLOutputPath(&pathBlock) : AskOutputPDFPath(&pathBlock);
    path = MachinePathText(pathBlock);
    MachineForgetPath(pathBlock);
    if (!confirmed || !TakeOutputPath(path)) {
        run.cancelFlag |= 1;
        return;
    }
    // The name the save dialog gave is made safe before it is checked, as a script's is.
    SanitizeFileName(MachineFiles().baseJobName);
    uint8_t character[4] = {};
    if (!FindInvalidFileNameChar(MachineFiles().baseJobName, character)) {
        uint8_t message[256];
        GetDriverMessage(message, 20);
        SubstituteMessageParams(message, character, nullptr, nullptr);
        ShowAlertAndLog(message, kAlertOK);
        run.cancelFlag |= 1;
        return;
    }
    uint8_t allowed[256] = {};
    if (!CheckOutputNameLength(MachineFiles().baseJobName, run.request.endRecord - 1, kMaxOutputNameLength, allowed)) {
        uint8_t message[256];
        GetDriverMessage(message, 35);
        SubstituteMessageParams(message, allowed, nullptr, nullptr);
        ShowAlertAndLog(message, kAlertOK);
        run.cancelFlag |= 1;
        return;
    }
    const std::string folder = MachinePathText(MachineFiles().outputFolder);
    // The PPML build's delivery folder must take files as well as the output folder.
    std::vector<std::string> folders{folder};
    if (kWritesPPML && !PPMLDestinationFolderToTest().empty()) folders.push_back(PPMLDestinationFolderToTest());
    for (const std::string& tested : folders) {
        int32_t error = 0;
        if (IsFolderWritable(tested.c_str(), &error)) continue;
        PMString message(kFolderNotWritableKey);
        message.Translate();
        message.SetReplaceStrings(PMString(tested.c_str()), PMString(std::to_string(error).c_str()));
        ShowErrorAlertAndLog(message);
        run.cancelFlag |= 1;
        return;
    }
    if (kWritesPPML) {
        SetPPMLCollectFolder(folder);
        MachineSetPathText(MachineFiles().collectedFolder, PPMLCollectFolder());
    }
}

void PrepareRun()
{
    OutputRun& run = MachineRun();
    ClearTempFilesFolder();
    ResetRunState();
    // A cancelled preparation goes straight to the cancel step, which ends with the report.
    if (run.cancelFlag & 1) {
        run.state = kJobCancel;
        return;
    }

    run.firstRecord = run.request.firstRecord;
    run.endRecord = run.request.endRecord;
    run.totalRecords = run.endRecord - run.firstRecord;
    run.recordsDone = 0;
    run.pageSetsDone = 0;
    run.pageSetsInJob = 0;
    run.jobPageSets = 0;
    run.passStart = run.passCount = run.passTotal = 0;
    run.pageSetsSinceReopen = 0;
    run.jobRecordPosition = run.firstRecord;
    run.nextSlot = 0;
    run.pagesPerPageSet = CountOutputDocumentPages();
    if (run.pagesPerPageSet == 0) {
        run.state = kJobEnd;
        return;
    }

    const DriverPrefsRecord& prefs = MachinePrefs();
    const std::optional<JobSplitMode> mode = JobSplitModeSetting(prefs.general);
    run.pageSetsPerJob = PageSetsPerJobForMode(mode, run.request.runPageSets, prefs.general.pageSetsPerJob.Get());
    if (run.pageSetsPerJob < 1) {
        PMString message(kNoPageSetsPerJobKey);
        message.Translate();
        ShowErrorAlertAndLog(message);
        run.cancelFlag |= 1;
        run.state = kJobCancel;
        return;
    }
    if (mode == JobSplitMode::kRecordRanges) {
        run.recordRanges =
            BuildRecordRanges(run.firstRecord, run.endRecord, run.request.recordsPerPageSet, run.pageSetsPerJob);
        run.rangePosition = 0;
        run.firstRecord = 0;
        run.endRecord = 0;
    }
    run.jobNumber = 1;
    run.jobCount = JobCountFor(run.request.runPageSets, run.pageSetsPerJob);
    run.state = kJobRememberSource;
}

// ---- Optimizer and preprocessing (state 11).

void OptimizeAndPreprocess()
{
    OutputRun& run = MachineRun();
    run.state = kJobOptimizerBusy;
    run.resumeState = kJobSaveCopy;
    ShowRunProgress(kMachinePreparingMessage, PercentOfRecords(run));

    OptimizerArguments optimizer;
    optimizer.mode = run.optimizerMode;
    std::copy(std::begin(run.bleeds), std::end(run.bleeds), optimizer.bleed);
    optimizer.collectFiles = run.collectFiles;
    optimizer.scriptedRun = run.request.scripted;
    optimizer.scriptedShowsUI = run.request.scriptedWithUI;
    optimizer.showSecondProgress = run.request.showSubProgress;
    uint8_t errorFlag = 0;
    if (RunOutputOptimizer(run.request.document, optimizer, &errorFlag) != 0) {
        uint8_t message[256];
        GetDriverMessage(message, kOptimizerFailedMessage);
        ShowAlertAndLog(message, kAlertOK);
        run.state = kJobCancel;
        return;
    }
    if (errorFlag) {
        run.state = kJobCancel;
        return;
    }
    const int32_t resume = run.resumeState;
    if (run.request.preprocessOnce == 1) {
        const bool preflightAsked = MachinePrefs().pdfCurrent.preflightBeforeRun != 0;
        if (RunPreprocessingScript(run.request.document, RunPreprocessingArguments()) != 0) {
            run.state = kJobCancel;
            return;
        }
        if (preflightAsked && !run.preflightDone) {
            ClonePreflightInfo(run.request.document, &run.cancelFlag);
            if (run.cancelFlag & 1) {
                run.state = kJobCancel;
                return;
            }
        }
    }
    run.state = resume;
}

// ---- The PDF job loop (states 19 to 22).

// State 19: exports the next job, or moves on to the end when no page sets remain.
void ExportNextJob()
{
    OutputRun& run = MachineRun();
    const int32_t remaining = run.request.runPageSets - run.pageSetsDone;
    if (remaining <= 0) {
        run.state = kPrintsPostScript ? kJobPrintDonePS : kJobExportDone;
        return;
    }
    TempJobFileName(&MachineFiles().jobFile, std::nullopt, kPrintsPostScript ? "ps" : nullptr);
    // Tray breaks: each job takes the size of its range, jobs after the last range the size of the one before.
    if (JobSplitModeSetting(MachinePrefs().general) == JobSplitMode::kTrayBreaks)
        run.pageSetsPerJob = NextTrayBreakJobSize(run.pageSetsPerJob);
    run.jobPageSets = std::min(remaining, run.pageSetsPerJob);
    // The automatic split makes a job of each merge of the working copy: the job is sized before its export,
    // whose page plan is fixed when it starts.
    if (JobSplitModeSetting(MachinePrefs().general) == JobSplitMode::kAutomatic) {
        const int32_t merge = PageSetsOfNextMerge();
        if (merge > 0) run.jobPageSets = std::min(run.jobPageSets, merge);
    }
    run.jobPageCount = 0;
    const int32_t doneBefore = run.pageSetsDone;
    // The print's page loop is the export's page machine: it runs under the same sub-machine.
    run.pageExport = OutputSubMachine{};
    run.pageExport.active = 1;
    if (kPrintsPostScript)
        PrintNextPSJob(run.jobPageSets, MachinePathText(MachineFiles().jobFile), &run.cancelFlag);
    else
        ExportNextPDFJob(run.jobPageSets, MachinePathText(MachineFiles().jobFile), run.exportFlag, &run.cancelFlag);
    run.pageExport.active = 0;
    // An export that took no page set would be asked for the same job again and again.
    if (!(run.cancelFlag & 1) && run.pageSetsDone <= doneBefore) run.cancelFlag |= 1;
    run.state = kPrintsPostScript ? kJobJobPrintedPS : kJobJobExported;
}

// State 21: finishes the job file; one job file per pass.
void FinishJob()
{
    OutputRun& run = MachineRun();
    if (run.cancelFlag & 1) {
        run.state = kJobCancel;
        return;
    }
    if (kPrintsPostScript)
        FinishPrintJobFile();
    else
        FinishJobFile();
    run.pageSetsSinceReopen += run.pageSetsInJob;
    run.pageSetsInJob = 0;
    run.jobPageSets = 0;
    // The job file went to its final name; what is left at the temporary path (a delivery that failed) is
    // kept for the user, so only the path is forgotten.
    MachineForgetPath(MachineFiles().jobFile);
    if (run.request.reopenAfter != 0 && run.pageSetsSinceReopen >= run.request.reopenAfter) {
        run.pageSetsSinceReopen = 0;
        SendAndWait(kJobAwaitCloseCopyLate, kPrintsPostScript ? kJobReopenCopyPS : kJobReopenCopy,
                    [&] { return CloseTempCopy(&run.request.document); });
        return;
    }
    run.state = kPrintsPostScript ? kJobPrintNextJobPS : kJobExportNextJob;
}

// States 42 and 43 end alike: close the working copy, reopen the source, show the report.
void CompleteRun()
{
    OutputRun& run = MachineRun();
    if (MachineFiles().runEndTime == 0) MachineFiles().runEndTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
    if (run.workingCopyOpen) {
        run.resumeState = kJobReopenSource;
        run.state = kJobKeepRangeAndCloseCopy;
    } else if (run.sourceStillOpen) {
        run.state = kJobShowReport;
    } else {
        run.state = kJobReopenSource;
    }
}

void EndRun()
{
    OutputRun& run = MachineRun();
    DriverState& state = GetDriverState();
    if (kWritesPPML) EndPPMLRun();
    DisposeReportLists();
    MachineForgetPath(state.jobFiles.collectedFolder);
    MachineForgetPath(state.jobFiles.controlBoxFileName);
    run.controlBoxText.clear();
    ScriptedRunValues& scripted = state.prefs.scripted;
    scripted.controllerOutputFolder.clear();
    scripted.controllerJobName[0] = 0;
    scripted.exportPresetName[0] = 0;
    state.pdfExport.scriptedPresetName.clear();
    run.recordRanges.clear();
    state.imposition.trayBreakRanges.clear();
    state.imposition.trayBreakJob = 0;
    run.rangePosition = 0;
    run.jobCopies = 0;
    run.state = kJobIdle;
    run.resumeState = kJobIdle;
}

// States 9 and 32: the files the run's output needs (the fonts of the working copy) collected into the collect
// folder, or the output folder when the build keeps none; the list grows with each collection.
void CollectRunFiles(int32_t resumeState)
{
    OutputRun& run = MachineRun();
    JobFileValues& files = MachineFiles();
    const std::string folder = MachinePathText(files.collectedFolder ? files.collectedFolder : files.outputFolder);
    SendAndWait(kJobAwaitCollectFiles, resumeState, [&] {
        return CollectOutputFiles(run.request.document, folder.c_str(), reinterpret_cast<void**>(&files.collectedFiles),
                                  run.request.showSubProgress);
    });
}

// Runs the step of the current state. Answers true when the pass goes on.
bool Step()
{
    OutputRun& run = MachineRun();
    UIDRef& document = run.request.document;
    switch (run.state) {
    case kJobOutputDialog:
        OutputDialogStep();
        return run.state != kJobOutputDialog && run.state != kJobIdle;
    case kJobRememberSource:
        ShowRunProgress(kRememberSourceMessage, PercentOfRecords(run));
        SendAndWait(kJobAwaitRememberSource, kJobSaveCopyWithFonts, [&] { return RememberSourceDocument(document); });
        return false;
    case kJobPrepareRun:
        PrepareRun();
        return true;
    case kJobSaveCopyWithFonts:
        SendAndWait(kJobAwaitSaveCopy, kJobCloseCopy, [&] { return SaveTempCopy(document, true); });
        return false;
    case kJobCloseCopy:
        SendAndWait(kJobAwaitCloseCopy, kJobOpenCopy, [&] { return CloseTempCopy(&document); });
        return false;
    case kJobOpenCopy:
        SendAndWait(kJobAwaitOpenCopy, run.collectFiles ? kJobCollectFiles : kJobOptimizeAndPreprocess,
                    [&] { return OpenTempCopy(&document); });
        return false;
    case kJobCollectFiles:
        ShowRunProgress(kMachinePreparingMessage, PercentOfRecords(run));
        CollectRunFiles(kJobOptimizeAndPreprocess);
        return false;
    case kJobCollectRangeFiles:
        CollectRunFiles(kJobCountPageSets);
        return false;
    case kJobOptimizeAndPreprocess:
        OptimizeAndPreprocess();
        return true;
    case kJobSaveCopyThenCancel:
        SendAndWait(kJobAwaitSaveCopy, kJobCancel, [&] { return SaveTempCopy(document, false); });
        return false;
    case kJobSaveCopy:
        SendAndWait(kJobAwaitSaveCopy, kJobCloseCopyAgain, [&] { return SaveTempCopy(document, false); });
        return false;
    case kJobCloseCopyAgain:
        SendAndWait(kJobAwaitCloseCopy,
                    kPrintsPostScript ? kJobReopenCopyPS : kWritesPPML ? kJobNextRecordRange : kJobReopenCopy,
                    [&] { return CloseTempCopy(&document); });
        return false;
    // The record-range loop of the PPML build.
    case kJobNextRecordRange:
        if (!kWritesPPML) return false;
        TakeNextRecordRange();
        return true;
    case kJobOpenCopyForRange:
        if (!kWritesPPML) return false;
        SendAndWait(kJobAwaitOpenCopy, kJobMergeRecords, [&] { return OpenTempCopy(&document); });
        return false;
    case kJobMergeRecords:
        if (!kWritesPPML) return false;
        MergeNextRecords();
        return true;
    case kJobCountPageSets:
        if (!kWritesPPML) return false;
        CountRangePageSets(PreparePPMLPageSetPages);
        return true;
    case kJobOutputPages:
        if (!kWritesPPML) return false;
        OutputPageSetPages();
        return true;
    case kJobPageSetsDone:
        if (!kWritesPPML) return false;
        EndRangePageSets(EndPPMLPageSetPages, FinishPPMLJobFile);
        return true;
    case kJobRollBackRange:
        if (!kWritesPPML) return false;
        RollBackRange();
        return true;
    case kJobReopenCopyPS:
        SendAndWait(kJobAwaitOpenCopy, kJobPrintNextJobPS, [&] { return OpenTempCopy(&document); });
        return false;
    case kJobPrintNextJobPS:
        ExportNextJob();
        return true;
    case kJobJobPrintedPS:
        run.state = kJobFinishJobPS;
        return true;
    case kJobFinishJobPS:
        FinishJob();
        return run.state == kJobCancel;
    case kJobReopenCopy:
        SendAndWait(kJobAwaitOpenCopy, kJobExportNextJob, [&] { return OpenTempCopy(&document); });
        return false;
    case kJobExportNextJob:
        ExportNextJob();
        return true;
    case kJobJobExported:
        run.state = kJobFinishJob;
        return true;
    case kJobFinishJob:
        FinishJob();
        return run.state == kJobCancel;
    case kJobExportDone:
    case kJobPrintDonePS:
        run.percentComplete = PercentOfRecords(run);
        ShowRunProgress((run.cancelFlag & 1) ? kRunCancelledMessage : kRunDoneMessage, run.percentComplete);
        SendAndWait(kJobAwaitCloseCopyLate, kJobRunComplete, [&] { return CloseTempCopy(&document); });
        return false;
    case kJobKeepRangeAndCloseCopy:
        if (run.mergeSequence) {
            CmdUtils::EndCommandSequence(run.mergeSequence);
            run.mergeSequence = nullptr;
        }
        SendAndWait(kJobAwaitCloseCopyLate, run.resumeState, [&] { return CloseTempCopy(&document); });
        return false;
    case kJobReopenSource:
        SendAndWait(kJobAwaitReopenSource, kJobShowReport, [&] { return ReopenSourceDocument(&document); });
        return false;
    case kJobShowReport:
        ShowReportStep();
        return false;
    case kJobRunComplete:
        CloseRunProgress();
        CompleteRun();
        return false;
    case kJobCancel:
        AbandonRunOutput();
        CloseRunProgress();
        run.cancelHandled = 1;
        SendJobConditionCode(kJobConditionCancelled);
        CompleteRun();
        return false;
    case kJobEnd:
        EndRun();
        return true;
    default:
        // The idle state, the waiting states, the optimizer's busy state, and the loops of the other builds.
        return false;
    }
}

}  // namespace

void ResetRunState()
{
    OutputRun& run = MachineRun();
    JobFileValues& files = MachineFiles();
    run.versionText = kDriverVersionText;
    run.cancelHandled = 0;
    run.cancelFlag = 0;
    files.filesWritten = 0;
    run.jobCopies = 0;
    files.runStartTime = files.jobStartTime = files.runEndTime = 0;
    run.sourceStillOpen = 1;
    run.workingCopyOpen = 0;
    run.preflightDone = 0;
    TakeOutputFolder();
    DisposeReportLists();
    CreateReportLists();
    PrepareRunSettings();
    files.runStartTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
    files.jobStartTime = files.runStartTime;
}

void AbandonRunOutput()
{
    JobFileValues& files = MachineFiles();
    if (files.jobFile) DeletePathFile(&files.jobFile);
    MachineForgetPath(files.jobFile);
    if (kWritesPPML) AbandonPPMLOutput();
    MachineForgetPath(files.finalFile);
    files.runEndTime = static_cast<uint32_t>(GetHostClock().UnixSeconds());
}

void RunOutputStateMachine()
{
    OutputRun& run = MachineRun();
    for (;;) {
        // The cancel rule, before every step: a requested cancel also ends a wait. An idle driver has no run to
        // cancel.
        if (run.state != kJobEnd && run.state != kJobIdle && (run.cancelFlag & 1) && !run.cancelHandled)
            run.state = kJobCancel;
        if (!Step()) return;
    }
}
