// The driver's module service: what 306, 307, 401, 402 and the other selectors do to the run, reached through
// the module object on the session as the main merge plug-in reaches it.
#include "driver/DriverModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/bus/OutputDriverWire.h"
#include "driver/DriverRequests.h"
#include "driver/DriverState.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/HostClock.h"
#include "host/om/IIdleTask.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "common/bus/ModuleRoutes.h"

namespace DriverModuleTestFile {

namespace {

// The BusDouble objects below stand in for the merge module under this interface, so a test that
// creates one catches the requests the driver sends there and decides how they are answered.
constexpr InterfaceID kMergeInterface = kMergeModuleInterface;
using enum LumenfieldSelector;
// A sub-machine's awaitedSelector: 0 takes the completion of any asynchronous step, else the step's number.
constexpr int32_t kAnyStep = 0;
// A nonzero value narrows the sub-machine to one step: with this one a close completion moves it,
// while an open completion passes it by.
constexpr int32_t kAwaitsClose = SelectorNumber(kCloseTempCopy);

// The fixture talks to the driver through three helpers that build on each other: StartRun and
// Complete encode their data and hand it to Send, which delivers it to the module object. The
// effect is then read directly from the driver's run state, since the returned status says little
// about where the run now stands.
class DriverModuleTest : public QuorrelFixture {
protected:
    // This is a reference to the driver's live run. Writing through it sets up a state without
    // playing the steps before it, and a reference taken earlier still sees the new values after
    // the whole run has been assigned afresh.
    OutputRun& Run() { return GetDriverState().run; }

    // Sends a block to the driver through its module object on the session.
    int32_t Send(int32_t selector, uint8_t* reply, uint8_t* argument)
    {
        InterfacePtr<IVSPDModule> module(Session(), IID_IVSPDMODULE);
        EXPECT_TRUE(module);
        // The status starts at -1, so a request that no handler answers comes back as -1. A test
        // cannot tell that apart from a handler that stored -1 itself.
        ModuleRequestBlock block{-1, selector, reply, argument};
        if (module) module->HandleModuleRequest(&block);
        return block.status;
    }

    // The range is half open: first 3 and end 23 mean 20 records. With pageSets left at 0 the
    // driver works out the number of page sets itself. The returned status tells whether the run
    // was accepted.
    int32_t StartRun(int32_t first, int32_t end, int32_t pageSets = 0)
    {
        OutputRunRequest request{};
        request.firstRecord = first;
        request.endRecord = end;
        // One record per page set keeps the expected page set count equal to the number of records
        // in the range.
        request.recordsPerPageSet = 1;
        request.mergeMode = 4;
        request.pageSetCount = pageSets;
        request.scriptedRun = 1;
        request.showSecondProgress = 1;
        const char* path = "/data/records.csv";
        request.dataFilePath = path;
        std::vector<uint8_t> record(kOutputRunRecordSize);
        WriteWireRecord(record.data(), request);
        std::vector<uint8_t> argument(kArgumentAreaSize);
        // The size of the data file travels in the argument area and not in the run record, so
        // this call needs both areas filled. The 21 is what the start test expects to find in the
        // copied request.
        OutputRunArguments{.dataFileRecordCount = 21}.Encode(argument.data());
        return Send(SelectorNumber(OutputDriverSelector::kStartOutputRun), record.data(), argument.data());
    }

    // Plays the part of the merge module reporting that an asynchronous step has ended. The
    // completion record goes in the reply position and the argument stays null. A negative result
    // means the step failed; a nonzero stop ends the run even when the result is 0.
    int32_t Complete(LumenfieldSelector step, int32_t result, uint8_t stop = 0)
    {
        RequestCompletion completion{result, SelectorNumber(step), stop, {}};
        return Send(SelectorNumber(OutputDriverSelector::kStepCompletion), reinterpret_cast<uint8_t*>(&completion), nullptr);
    }
};

TEST_F(DriverModuleTest, AnswersTheHandshakeAndRefusesSelectorsItDoesNotKnow)
{
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kVersionHandshake), nullptr, nullptr), 0);
    EXPECT_EQ(Send(kRegisterOutputKindSelector, nullptr, nullptr), -1) << "the registration goes the other way";
    // Stamping (1295) is taken; without an argument area there is no file to stamp: the result says so.
    uint8_t reply[kLongReplyAreaSize] = {};
    UI().ExpectAlert("Error opening the file", 1);
    // Two answers have to be kept apart here: the status 0 says that the selector was taken, while
    // the 16-bit value at the start of the reply area carries the outcome of the work, here -1.
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kModifyPDFFile), reply, nullptr), 0);
    EXPECT_EQ(GetAreaInt16(reply, 0), -1);
    UI().ExpectAllAnswered();
    EXPECT_EQ(Run().state, kJobIdle);
}

TEST_F(DriverModuleTest, ScriptedSettingsAnswerInTheReplyArea)
{
    for (OutputDriverSelector scripted :
         {OutputDriverSelector::kSetScriptedPPMLParams, OutputDriverSelector::kSetScriptedPDFParams,
          OutputDriverSelector::kSetScriptedPSParams, OutputDriverSelector::kSetScriptedOptPSParams}) {
        const int32_t selector = SelectorNumber(scripted);
        uint8_t reply[kLongReplyAreaSize] = {};
        // The marker value shows that the driver really wrote an answer. In a zeroed reply area an
        // answer of 0 would look the same as no answer.
        SetAreaInt16(reply, 0, 0x7777);
        std::vector<uint8_t> argument(kArgumentAreaSize);  // every slot null: nothing changes
        EXPECT_EQ(Send(selector, reply, argument.data()), 0) << selector;
        EXPECT_NE(GetAreaInt16(reply, 0), 0x7777) << selector;
    }
}

TEST_F(DriverModuleTest, StatusQueryReportsTheRunAndTakesCancel)
{
    OutputRun& run = Run();
    run.state = kJobAwaitSaveCopy;
    run.percentComplete = 40;
    run.pageSetsSkipped = 2;
    run.pageSetsOutput = 7;
    run.pagesOmittedByRule = 3;
    // The starting values differ from the expected ones, so each check proves a write: active must
    // go from 9 to 1 and cleared from 5 to 0.
    uint8_t active = 9, cancel = 1, reset = 0;
    int32_t cleared = 5, percent = 0, skipped = 0, output = 0, omitted = 0;
    std::vector<uint8_t> argument(kArgumentAreaSize);
    // The area holds pointers to these locals, not their values. That is why the later queries can
    // reuse it: they read the changed cancel byte and write their answers to the same variables.
    EncodeOutputRunStatusQuery({&active, &cleared, &percent, &skipped, &output, &omitted, &cancel, &reset},
                               argument.data());
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kQueryOutputRun), nullptr, argument.data()), 0);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(percent, 40);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(output, 7);
    EXPECT_EQ(omitted, 3);
    EXPECT_EQ(run.cancelFlag & 1, 1);

    // The cancel byte is ORed in: a later query without it leaves the request standing.
    cancel = 0;
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kQueryOutputRun), nullptr, argument.data()), 0);
    EXPECT_EQ(run.cancelFlag & 1, 1);

    // The percentage and the counters keep their values here; the change of state alone turns the
    // active answer from 1 to 0.
    run.state = kJobIdle;
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kQueryOutputRun), nullptr, argument.data()), 0);
    EXPECT_EQ(active, 0);

    // Null slots and a null area are skipped.
    std::vector<uint8_t> empty(kArgumentAreaSize);
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kQueryOutputRun), nullptr, empty.data()), 0);
    EXPECT_EQ(Send(SelectorNumber(OutputDriverSelector::kQueryOutputRun), nullptr, nullptr), 0);
}

TEST_F(DriverModuleTest, StartCopiesTheRequestAndChecksTheDocumentFirst)
{
    // The double must exist before the run starts, because the driver sends the resource check
    // from within the start request.
    BusDouble merge(kMergeInterface);
    merge.AnswerSelector(kCheckDocumentResources, 0);
    // The areas belong to the sender, so their bytes are copied while the request is delivered.
    // The decoding further down works on that copy.
    merge.RecordAreaBytes(kLongReplyAreaSize, kArgumentAreaSize);
    ASSERT_EQ(StartRun(3, 23), 0);
    OutputRun& run = Run();
    EXPECT_EQ(run.state, kJobCheckingResources);
    // The run parks in a waiting state and keeps the state to enter after a successful completion
    // in resumeState.
    EXPECT_EQ(run.resumeState, kJobOutputDialog);
    EXPECT_EQ(run.request.firstRecord, 3);
    EXPECT_EQ(run.request.endRecord, 23);
    EXPECT_EQ(run.request.runPageSets, 20);  // none given: the page sets the 20 records fill
    EXPECT_EQ(run.request.dataFileRecordCount, 21);
    EXPECT_EQ(run.request.dataFilePath, "/data/records.csv");
    EXPECT_EQ(run.request.mergeMethod, MergeMethod::kStackRange);
    ASSERT_EQ(merge.Requests().size(), 1u);
    EXPECT_TRUE(merge.Requests()[0].Is(kCheckDocumentResources));
    const auto check = DecodeLumenfieldArguments<CheckDocumentResourcesRequest>(merge.Requests()[0].argument.data());
    EXPECT_EQ(check.interactive, 0);  // a scripted run without interface
    EXPECT_EQ(merge.Requests()[0].argument.size(), kArgumentAreaSize);

    // Only the resource check's completion moves the run on.
    EXPECT_EQ(Complete(kSaveTempCopy, 0), 0);
    EXPECT_EQ(run.state, kJobCheckingResources);
    EXPECT_EQ(Complete(kCheckDocumentResources, 0), 0);
    EXPECT_EQ(run.state, kJobOutputDialog);
}

TEST_F(DriverModuleTest, FailedResourceCheckReturnsTheRunToIdle)
{
    struct Row {
        int32_t result;
        uint8_t stop;
        int32_t state;
    };
    // The rows show that either sign is enough to end the run: a result of -1 without stop, or
    // stop with a result of 0 or 5. Only a result of 0 without stop goes on to the output dialog.
    const Row rows[] = {{0, 0, kJobOutputDialog}, {-1, 0, kJobIdle}, {0, 1, kJobIdle}, {5, 1, kJobIdle}};
    for (const Row& row : rows) {
        // The first row leaves the run in the output dialog state, and a start is refused while a
        // run is active, so each row begins with a fresh run.
        GetDriverState().run = OutputRun{};
        BusDouble merge(kMergeInterface);
        merge.AnswerSelector(kCheckDocumentResources, 0);
        ASSERT_EQ(StartRun(1, 11), 0);
        Complete(kCheckDocumentResources, row.result, row.stop);
        EXPECT_EQ(Run().state, row.state) << row.result << "/" << int(row.stop);
        EXPECT_EQ(Run().cancelHandled, 0);
    }
}

TEST_F(DriverModuleTest, AnAcceptedRunIsTakenUpAtTheNextIdleMomentARefusedOneIsNot)
{
    InterfacePtr<IApplication> application(Session()->QueryApplication());
    InterfacePtr<IIdleTaskMgr> manager(application, IID_IIDLETASKMGR);
    ASSERT_TRUE(manager);
    // The manager reports one due time for all its tasks. With a single task registered, that time
    // is the driver's own, which the next checks depend on.
    ASSERT_EQ(manager->GetTaskCount(), 1);
    // Gives the milliseconds until the next idle call; 0 means that it is due now.
    const auto nextCallIn = [&] { return manager->NextDueTime() - GetHostClock().MonotonicMilliseconds(); };
    GetDriverState().shell.registered = true;
    GetHost().RunIdleTasks(0);
    ASSERT_EQ(nextCallIn(), 500) << "an idle driver looks again after 500 ms";

    BusDouble merge(kMergeInterface);
    merge.AnswerSelector(kCheckDocumentResources, 0);
    EXPECT_EQ(StartRun(5, 5), kOutputRunRefusedStatus);
    EXPECT_EQ(nextCallIn(), 500) << "a refused run leaves the idle driver's pause";
    ASSERT_EQ(StartRun(1, 11), 0);
    EXPECT_EQ(nextCallIn(), 0);
    // While a completion is outstanding the driver looks again after 50 ms instead of the 500 ms
    // of an idle driver.
    GetHost().RunIdleTasks(0);  // the pass finds the resource check still out
    EXPECT_EQ(Run().state, kJobCheckingResources);
    EXPECT_EQ(nextCallIn(), 50);
    Complete(kCheckDocumentResources, 0);
    EXPECT_EQ(Run().state, kJobOutputDialog);
    EXPECT_EQ(nextCallIn(), 0) << "the completed check brings the run's first step forward";
}

TEST_F(DriverModuleTest, ResourceCheckNobodyTakesLeavesTheRunIdle)
{
    // Without a double nobody answers the resource check. The start itself still reports 0, so a
    // caller learns from the state, not from the status, that the run has ended.
    ASSERT_EQ(StartRun(1, 11), 0);
    EXPECT_EQ(Run().state, kJobIdle);
}

TEST_F(DriverModuleTest, RefusesARunWithoutRecordsAndARunWhileOneIsActive)
{
    BusDouble merge(kMergeInterface);
    merge.AnswerSelector(kCheckDocumentResources, 0);
    // An empty range (5 to 5) and a reversed one (9 to 5) are both refused before anything is sent
    // to the merge module.
    EXPECT_EQ(StartRun(5, 5), kOutputRunRefusedStatus);
    EXPECT_EQ(StartRun(9, 5), kOutputRunRefusedStatus);
    EXPECT_EQ(Run().state, kJobIdle);
    EXPECT_TRUE(merge.Requests().empty());

    OutputRun& run = Run();
    // The active run gets recognizable values. They must survive the refused start, which means
    // the driver has to test for an active run before it copies the new request.
    run.state = kJobExportNextJob;
    run.request.firstRecord = 1;
    run.request.endRecord = 21;
    run.pageSetsDone = 4;
    EXPECT_EQ(StartRun(100, 200), kOutputRunRefusedStatus);
    EXPECT_EQ(run.state, kJobExportNextJob);
    EXPECT_EQ(run.request.firstRecord, 1);
    EXPECT_EQ(run.request.endRecord, 21);
    EXPECT_EQ(run.pageSetsDone, 4);
    EXPECT_TRUE(merge.Requests().empty());
}

TEST_F(DriverModuleTest, CompletionMovesOnlyTheMachineThatAwaitsItsStep)
{
    struct Row {
        const char* what;
        int32_t state;
        bool subActive;
        int32_t subAwaits;
        LumenfieldSelector selector;
        int32_t result;
        int32_t mainAfter;
        int32_t subAfter;
    };
    // In the rows with an active sub-machine the main state stays put even when the step fails:
    // the failure sends the sub-machine alone to its cancel state. The late close shows that a
    // failed result of a step nobody awaits does not cancel the run.
    const Row rows[] = {
        {"awaited save", kJobAwaitSaveCopy, false, kAnyStep, kSaveTempCopy, 0, kJobCloseCopy, 0},
        {"failed save", kJobAwaitSaveCopy, false, kAnyStep, kSaveTempCopy, -1, kJobCancel, 0},
        {"not the awaited step", kJobAwaitSaveCopy, false, kAnyStep, kCloseTempCopy, 0, kJobAwaitSaveCopy, 0},
        {"a late close", kJobAwaitReopenSource, false, kAnyStep, kCloseTempCopy, -1, kJobAwaitReopenSource, 0},
        {"ignored selector", kJobAwaitSaveCopy, false, kAnyStep, kMergeRecordsIntoCopy, 0, kJobAwaitSaveCopy, 0},
        {"sub-machine close fails", kJobExportNextJob, true, kAwaitsClose, kCloseTempCopy, -1, kJobExportNextJob,
         kSubMachineCancelState},
        {"sub-machine close", kJobExportNextJob, true, kAwaitsClose, kCloseTempCopy, 0, kJobExportNextJob, 5},
        {"sub-machine other step", kJobExportNextJob, true, kAwaitsClose, kOpenTempCopy, 0, kJobExportNextJob, 2},
        {"idle", kJobIdle, false, kAnyStep, kSaveTempCopy, 0, kJobIdle, 0},
    };
    for (const Row& row : rows) {
        OutputRun& run = Run();
        run = OutputRun{};
        run.state = row.state;
        // The resume states are set in every row, so a completion that wrongly moves a machine
        // shows up. For the sub-machine, 2 means it stayed where it was and 5 that it resumed.
        run.resumeState = kJobCloseCopy;
        run.pageExport.active = row.subActive ? 1 : 0;
        run.pageExport.state = row.subActive ? 2 : 0;
        run.pageExport.resumeState = 5;
        run.pageExport.awaitedSelector = row.subAwaits;
        EXPECT_EQ(Complete(row.selector, row.result), 0) << row.what;
        EXPECT_EQ(run.state, row.mainAfter) << row.what;
        EXPECT_EQ(run.pageExport.state, row.subAfter) << row.what;
    }
}

TEST_F(DriverModuleTest, CompletionsMarkTheDocumentsOpenAndClosed)
{
    OutputRun& run = Run();
    run.state = kJobAwaitSaveCopy;
    run.resumeState = kJobCloseCopy;
    run.sourceStillOpen = 1;
    // After the save the open document is the copy and no longer the source, so one completion
    // changes both flags.
    Complete(kSaveTempCopy, 0);
    EXPECT_EQ(run.sourceStillOpen, 0);
    EXPECT_EQ(run.workingCopyOpen, 1);

    // The state is set by hand to skip the steps in between. The copy is still marked open from
    // the save above, which makes the change to 0 visible.
    run.state = kJobAwaitCloseCopy;
    run.resumeState = kJobOpenCopy;
    Complete(kCloseTempCopy, 0);
    EXPECT_EQ(run.workingCopyOpen, 0);
    EXPECT_EQ(run.state, kJobOpenCopy);

    run.state = kJobAwaitOpenCopy;
    run.resumeState = kJobOptimizeAndPreprocess;
    Complete(kOpenTempCopy, -1);  // a failed open marks nothing
    EXPECT_EQ(run.workingCopyOpen, 0);
    EXPECT_EQ(run.state, kJobCancel);
}

}  // namespace

}  // namespace DriverModuleTestFile
