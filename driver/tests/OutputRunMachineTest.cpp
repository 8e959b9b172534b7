// The output run's state machine, pass by pass over a double of the main merge plug-in: the request each state
// sends and the state it waits in, the completions that move it, cancel at each state, and the completion of a
// failed or cancelled run (working copy closed, source reopened, report, scripted values cleared).
#include "driver/OutputRunMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/bus/OutputDriverWire.h"
#include "driver/DriverModule.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/RecordRanges.h"
#include "driver/RunSteps.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/HostClock.h"
#include "host/om/IIdleTask.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "common/bus/ModuleRoutes.h"

namespace OutputRunMachineTestFile {

namespace {

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;
using enum LumenfieldSelector;
const LumenfieldSelector kAsyncSteps[] = {kSaveTempCopy,           kOpenTempCopy,         kCloseTempCopy,
                                          kRememberSourceDocument, kReopenSourceDocument, kCheckDocumentResources,
                                          kCollectOutputFiles};
// The requests of a run that the main merge plug-in answers at once.
const LumenfieldSelector kDirectSteps[] = {
    kMergeRecordsIntoCopy, kGetTempFilesFolder,     kBuildOutputFileName,       kCountPageSets,
    kGetPageSetPageLists,  kGetPageSetInfo,         kGetControlBoxText,         kRunWorkflowPreprocessingScript,
    kSetRangeStartRecord,  kRollBackPageSetTables,  kClonePreflightInfo,        kCheckPreflightBeforeOutput,
    kNotifyJobDone,        kAppendToJobLogFile,     kSendJobConditionCode,      kRegisterOutputFile,
    kTranslateRecordRange, kGetPageSetCopies};

// The main merge plug-in as the run sees it: every request answered with result 0; the asynchronous steps
// complete later, when the test says so, with the 402 that the main merge plug-in sends.
class MergeDouble {
public:
    MergeDouble() : fBus(kMergeInterface)
    {
        for (LumenfieldSelector selector : kAsyncSteps)
            fBus.OnSelector(selector, [this, selector](ModuleRequestBlock& block) {
                Answer(block);
                fPending.push_back(selector);
            });
        for (LumenfieldSelector selector : kDirectSteps)
            fBus.OnSelector(selector, [this, selector](ModuleRequestBlock& block) {
                Answer(block);
                if (selector == kAppendToJobLogFile) {
                    const auto line = DecodeLumenfieldArguments<AppendToJobLogFileRequest>(block.argumentArea);
                    if (line.text) {
                        const auto* text = reinterpret_cast<const char*>(line.text);
                        fLog.push_back(line.length ? std::string(text, static_cast<size_t>(*line.length)) : text);
                    }
                }
                if (selector == kSendJobConditionCode) {
                    const auto condition = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(block.argumentArea);
                    if (condition.code) fConditions.push_back(*condition.code);
                }
            });
    }

    // Sends the completion of the oldest step still pending.
    void Complete(int32_t result = 0, uint8_t stop = 0)
    {
        ASSERT_FALSE(fPending.empty());
        const LumenfieldSelector selector = fPending.front();
        fPending.erase(fPending.begin());
        RequestCompletion completion{result, SelectorNumber(selector), stop, {}};
        InterfacePtr<IVSPDModule> driver(GetExecutionContextSession(), IID_IVSPDMODULE);
        ASSERT_TRUE(driver);
        ModuleRequestBlock block{-1, SelectorNumber(OutputDriverSelector::kStepCompletion), reinterpret_cast<uint8_t*>(&completion), nullptr};
        driver->HandleModuleRequest(&block);
    }

    std::vector<LumenfieldSelector> Selectors() const { return fBus.Selectors<LumenfieldSelector>(); }
    const std::vector<BusDouble::SeenRequest>& Requests() const { return fBus.Requests(); }
    const std::vector<LumenfieldSelector>& Pending() const { return fPending; }
    const std::vector<int32_t>& Conditions() const { return fConditions; }
    // The lines the run wrote into the main merge plug-in's log (its alerts in scripted runs, its report).
    const std::vector<std::string>& Log() const { return fLog; }
    void Record() { fBus.RecordAreaBytes(kLongReplyAreaSize, kArgumentAreaSize); }

private:
    static void Answer(ModuleRequestBlock& block)
    {
        if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    }

    BusDouble fBus;
    std::vector<LumenfieldSelector> fPending;
    std::vector<int32_t> fConditions;
    std::vector<std::string> fLog;
};

class OutputRunMachineTest : public QuorrelFixture {
protected:
    OutputRun& Run() { return GetDriverState().run; }

    // A scripted run without interface or progress, past its preparation.
    void PrepareScriptedRun(int32_t state)
    {
        OutputRun& run = Run();
        run.request.scripted = 1;
        run.request.firstRecord = 1;
        run.request.endRecord = 21;
        run.request.runPageSets = 20;
        run.showMainProgress = 0;
        run.sourceStillOpen = 1;
        run.state = state;
    }

    // What preparation needs besides the document: the scripted run's output folder and base job name.
    void GiveOutputPlace()
    {
        GetDriverState().prefs.scripted.controllerOutputFolder = TempFolder().string() + "/";
        uint8_t* name = GetDriverState().jobFiles.baseJobName;
        name[0] = 3;
        std::memcpy(name + 1, "Job", 3);
    }
};

TEST_F(OutputRunMachineTest, EachAsynchronousStepWaitsForItsCompletion)
{
    struct Row {
        int32_t state;
        uint8_t collectFiles;
        LumenfieldSelector selector;
        int32_t waiting;
        int32_t resume;
    };
    const Row rows[] = {
        {kJobRememberSource, 0, kRememberSourceDocument, kJobAwaitRememberSource, kJobSaveCopyWithFonts},
        {kJobSaveCopyWithFonts, 0, kSaveTempCopy, kJobAwaitSaveCopy, kJobCloseCopy},
        {kJobCloseCopy, 0, kCloseTempCopy, kJobAwaitCloseCopy, kJobOpenCopy},
        {kJobOpenCopy, 0, kOpenTempCopy, kJobAwaitOpenCopy, kJobOptimizeAndPreprocess},
        {kJobOpenCopy, 1, kOpenTempCopy, kJobAwaitOpenCopy, kJobCollectFiles},
        {kJobCollectFiles, 1, kCollectOutputFiles, kJobAwaitCollectFiles, kJobOptimizeAndPreprocess},
        {kJobSaveCopyThenCancel, 0, kSaveTempCopy, kJobAwaitSaveCopy, kJobCancel},
        {kJobSaveCopy, 0, kSaveTempCopy, kJobAwaitSaveCopy, kJobCloseCopyAgain},
        {kJobCloseCopyAgain, 0, kCloseTempCopy, kJobAwaitCloseCopy, kJobReopenCopy},
        {kJobReopenCopy, 0, kOpenTempCopy, kJobAwaitOpenCopy, kJobExportNextJob},
        {kJobExportDone, 0, kCloseTempCopy, kJobAwaitCloseCopyLate, kJobRunComplete},
        {kJobReopenSource, 0, kReopenSourceDocument, kJobAwaitReopenSource, kJobShowReport},
    };
    for (const Row& row : rows) {
        GetDriverState().run = OutputRun{};
        PrepareScriptedRun(row.state);
        Run().collectFiles = row.collectFiles;
        MergeDouble merge;
        merge.Record();
        RunOutputStateMachine();
        ASSERT_EQ(merge.Selectors(), std::vector{row.selector}) << "state " << row.state;
        EXPECT_EQ(Run().state, row.waiting) << "state " << row.state;
        EXPECT_EQ(Run().resumeState, row.resume) << "state " << row.state;
        if (row.selector == kSaveTempCopy) {
            const auto save = DecodeLumenfieldArguments<SaveTempCopyRequest>(merge.Requests()[0].argument.data());
            EXPECT_EQ(save.copyFontsFolder, row.state == kJobSaveCopyWithFonts ? 1 : 0);
        }

        // Waiting passes do nothing until the completion comes.
        RunOutputStateMachine();
        EXPECT_EQ(merge.Selectors().size(), 1u) << "state " << row.state;
        merge.Complete();
        EXPECT_EQ(Run().state, row.resume) << "state " << row.state;
    }
}

TEST_F(OutputRunMachineTest, TheIdleTaskStepsTheRunOnTheHostClock)
{
    PrepareScriptedRun(kJobRememberSource);
    GetDriverState().shell.registered = true;  // the registration of the first tick is the shell's
    MergeDouble merge;
    GetHost().RunIdleTasks(50);
    EXPECT_EQ(merge.Selectors(), std::vector{kRememberSourceDocument});
    EXPECT_EQ(Run().state, kJobAwaitRememberSource);
    // Waiting ticks send nothing, however many pass.
    GetHost().RunIdleTasks(1000);
    EXPECT_EQ(merge.Selectors().size(), 1u);
    merge.Complete();
    EXPECT_EQ(Run().state, kJobSaveCopyWithFonts);
    GetHost().RunIdleTasks(50);
    EXPECT_EQ(merge.Selectors(), (std::vector{kRememberSourceDocument, kSaveTempCopy}));
    EXPECT_EQ(Run().state, kJobAwaitSaveCopy);
}

// How long after now the host calls the driver's idle task next (the driver's is the only idle task here).
int64_t NextIdleCallIn()
{
    InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    EXPECT_TRUE(manager);
    if (!manager) return -1;
    EXPECT_EQ(manager->GetTaskCount(), 1);
    return manager->NextDueTime() - GetHostClock().MonotonicMilliseconds();
}

TEST_F(OutputRunMachineTest, AReadyStepIsTakenAtTheNextIdleMomentAndAWaitIsPolledEveryFiftyMilliseconds)
{
    PrepareScriptedRun(kJobRememberSource);
    GetDriverState().shell.registered = true;
    MergeDouble merge;
    // The host clock does not move in this test: every step below is taken without waiting for it.
    GetHost().RunIdleTasks(0);
    ASSERT_EQ(merge.Selectors(), std::vector{kRememberSourceDocument});
    EXPECT_EQ(Run().state, kJobAwaitRememberSource);
    EXPECT_EQ(NextIdleCallIn(), 50) << "a run that waits for a completion looks again after 50 ms";
    GetHost().RunIdleTasks(0);
    EXPECT_EQ(merge.Selectors().size(), 1u) << "nothing is due before the 50 ms";

    // A completion that arrives between passes brings the next step forward.
    merge.Complete();
    EXPECT_EQ(NextIdleCallIn(), 0);
    GetHost().RunIdleTasks(0);
    EXPECT_EQ(merge.Selectors(), (std::vector{kRememberSourceDocument, kSaveTempCopy}));
    EXPECT_EQ(Run().state, kJobAwaitSaveCopy);
    EXPECT_EQ(NextIdleCallIn(), 50);
}

TEST_F(OutputRunMachineTest, APassThatLeavesAStepReadyIsFollowedAtOnceUntilTheRunIsIdle)
{
    // The end of a run: three passes, each ending with the next step ready, and then the idle driver's pause.
    PrepareScriptedRun(kJobRunComplete);
    GetDriverState().shell.registered = true;
    MergeDouble merge;
    const int32_t after[] = {kJobShowReport, kJobEnd, kJobIdle};
    const int64_t next[] = {0, 0, 500};
    for (size_t pass = 0; pass < 3; ++pass) {
        GetHost().RunIdleTasks(0);
        EXPECT_EQ(Run().state, after[pass]) << "pass " << pass;
        EXPECT_EQ(NextIdleCallIn(), next[pass]) << "pass " << pass;
    }
    EXPECT_FALSE(merge.Log().empty()) << "the scripted run's report went to the log";
}

TEST_F(OutputRunMachineTest, AStepNobodyTakesCancelsInsteadOfWaitingForEver)
{
    PrepareScriptedRun(kJobSaveCopy);
    RunOutputStateMachine();  // no main merge plug-in: the 530 is not taken
    EXPECT_EQ(Run().state, kJobCancel);
    RunOutputStateMachine();
    EXPECT_EQ(Run().cancelHandled, 1);
}

TEST_F(OutputRunMachineTest, CancelAtEachStateRunsTheCancelStepOnce)
{
    const int32_t states[] = {kJobCheckingResources, kJobRememberSource,   kJobAwaitRememberSource, kJobSaveCopyWithFonts,
                              kJobCloseCopy,         kJobOpenCopy,         kJobAwaitCollectFiles,   kJobOptimizerBusy,
                              kJobSaveCopy,          kJobAwaitSaveCopy,    kJobCloseCopyAgain,      kJobAwaitCloseCopy,
                              kJobReopenCopy,        kJobExportNextJob,    kJobJobExported,         kJobFinishJob,
                              kJobExportDone,        kJobAwaitOpenCopy,    kJobAwaitCloseCopyLate,  kJobReopenSource,
                              kJobAwaitReopenSource, kJobRunComplete};
    for (int32_t state : states) {
        GetDriverState().run = OutputRun{};
        PrepareScriptedRun(state);
        OutputRun& run = Run();
        run.sourceStillOpen = 1;
        run.workingCopyOpen = 0;
        run.cancelFlag = 1;
        MergeDouble merge;
        RunOutputStateMachine();
        EXPECT_EQ(run.cancelHandled, 1) << "state " << state;
        EXPECT_EQ(merge.Conditions(), std::vector<int32_t>{1}) << "state " << state;
        // The source was never closed: the report follows at once.
        EXPECT_EQ(run.state, kJobShowReport) << "state " << state;

        // A second cancel request changes nothing more.
        run.cancelFlag |= 1;
        RunOutputStateMachine();  // the report of a scripted run goes to the log and ends the run
        RunOutputStateMachine();
        EXPECT_EQ(merge.Conditions().size(), 1u) << "state " << state;
        EXPECT_EQ(run.state, kJobIdle) << "state " << state;
    }
}

TEST_F(OutputRunMachineTest, CancelWhileWaitingRunsTheCancelStepWithoutTheCompletion)
{
    PrepareScriptedRun(kJobSaveCopy);
    MergeDouble merge;
    RunOutputStateMachine();
    ASSERT_EQ(Run().state, kJobAwaitSaveCopy);
    Run().cancelFlag |= 1;  // 307 with the cancel byte
    RunOutputStateMachine();
    EXPECT_EQ(Run().cancelHandled, 1);
    EXPECT_EQ(merge.Conditions(), std::vector<int32_t>{1});
    // The late completion of the save is not the step the machine now waits for.
    merge.Complete();
    EXPECT_NE(Run().state, kJobCloseCopy);
}

TEST_F(OutputRunMachineTest, AFailedStepClosesTheCopyReopensTheSourceAndReports)
{
    PrepareScriptedRun(kJobReopenCopy);
    OutputRun& run = Run();
    run.sourceStillOpen = 0;
    run.workingCopyOpen = 1;
    ScriptedRunValues& scripted = GetDriverState().prefs.scripted;
    scripted.controllerOutputFolder = "/out/";
    scripted.controllerJobName[0] = 3;
    MergeDouble merge;
    RunOutputStateMachine();        // 531
    merge.Complete(-1);             // the open failed: cancel
    EXPECT_EQ(run.state, kJobCancel);
    RunOutputStateMachine();        // 43: job condition 1; the copy is open: 37 next
    EXPECT_EQ(run.state, kJobKeepRangeAndCloseCopy);
    RunOutputStateMachine();        // 37: close the copy (532)
    EXPECT_EQ(run.state, kJobAwaitCloseCopyLate);
    EXPECT_EQ(run.resumeState, kJobReopenSource);
    merge.Complete();
    RunOutputStateMachine();        // 39: reopen the source (534)
    EXPECT_EQ(run.state, kJobAwaitReopenSource);
    merge.Complete();
    EXPECT_EQ(run.state, kJobShowReport);
    RunOutputStateMachine();        // 41: the report into the merge log
    RunOutputStateMachine();        // 44: the end
    EXPECT_EQ(run.state, kJobIdle);
    std::vector<LumenfieldSelector> steps;
    for (LumenfieldSelector selector : merge.Selectors())
        if (selector != kTranslateRecordRange) steps.push_back(selector);  // the report translates record numbers
    EXPECT_EQ(steps, (std::vector{kOpenTempCopy, kSendJobConditionCode, kCloseTempCopy, kReopenSourceDocument,
                                  kAppendToJobLogFile}));
    EXPECT_TRUE(scripted.controllerOutputFolder.empty());
    EXPECT_EQ(scripted.controllerJobName[0], 0);
}

TEST_F(OutputRunMachineTest, NoPageSetsLeftEndsTheJobLoop)
{
    PrepareScriptedRun(kJobExportNextJob);
    OutputRun& run = Run();
    run.pageSetsDone = 20;
    run.recordsDone = 20;
    run.totalRecords = 20;
    MergeDouble merge;
    RunOutputStateMachine();
    EXPECT_EQ(merge.Selectors(), std::vector{kCloseTempCopy});
    EXPECT_EQ(run.state, kJobAwaitCloseCopyLate);
    EXPECT_EQ(run.resumeState, kJobRunComplete);
    EXPECT_EQ(run.percentComplete, 100);
}

TEST_F(OutputRunMachineTest, IdleDriverIgnoresACancelRequest)
{
    MergeDouble merge;
    Run().cancelFlag = 1;
    RunOutputStateMachine();
    EXPECT_EQ(Run().state, kJobIdle);
    EXPECT_TRUE(merge.Selectors().empty());
}

TEST_F(OutputRunMachineTest, PreparationWithoutItsDocumentIsCancelledWithAReport)
{
    PrepareScriptedRun(kJobPrepareRun);  // the run's document is gone: the export cannot be set up
    GiveOutputPlace();
    MergeDouble merge;
    RunOutputStateMachine();
    EXPECT_EQ(Run().cancelHandled, 1);
    EXPECT_EQ(merge.Conditions(), std::vector<int32_t>{1});
    EXPECT_EQ(Run().state, kJobShowReport);
    RunOutputStateMachine();
    RunOutputStateMachine();
    EXPECT_EQ(Run().state, kJobIdle);
}

TEST_F(OutputRunMachineTest, PreparationRefusesAJobSplitWithoutPageSetsPerJob)
{
    DocumentBuilder document(DocumentSetup{.pageCount = 2});
    PrepareScriptedRun(kJobPrepareRun);
    GiveOutputPlace();
    Run().request.document = document.Document();
    DriverPrefsRecord& prefs = GetDriverPrefs();
    SetJobSplitModeSetting(prefs.general, JobSplitMode::kPageSetsPerJob);
    prefs.general.pageSetsPerJob.Set(1);
    {
        // With one page set per job the run is prepared: it goes on to remember the source.
        MergeDouble merge;
        RunOutputStateMachine();
        EXPECT_EQ(Run().state, kJobAwaitRememberSource);
        EXPECT_EQ(Run().pagesPerPageSet, 2);
        EXPECT_EQ(Run().jobCount, 20);
    }
    GetDriverState().run.state = kJobPrepareRun;
    prefs.general.pageSetsPerJob.Set(0);
    MergeDouble merge;
    RunOutputStateMachine();
    EXPECT_EQ(Run().cancelHandled, 1);
    EXPECT_EQ(merge.Conditions(), std::vector<int32_t>{1});
    EXPECT_EQ(Run().state, kJobShowReport);
}

}  // namespace

}  // namespace OutputRunMachineTestFile
