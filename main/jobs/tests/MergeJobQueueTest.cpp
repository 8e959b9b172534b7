// The merge job queue on the idle task, tick by tick on the virtual clock: one job starts per tick in which no
// run existed, first in first out; a failing or cancelled run still goes through its finish step (which puts
// back what the run changed) before the next job starts; StartMergeJob's checks.
#include "main/jobs/MergeJobQueue.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/RecordRanges.h"
#include "main/plugin/IdleTask.h"

namespace MergeJobQueueTestFile {

namespace {

// What a test job does, by its merge-results code: the ticks of work its run takes, the unit after which its
// work fails with a status (0: never), whether its preparation reports a cancel.
struct JobScript {
    int32_t units = 1;
    int32_t failAfter = 0;
    int16_t failStatus = 0;
    bool cancelPreparation = false;
};

// A merge run for the tests: its phase steps act only in their phase, like the real run, and it logs each step
// with the tick it happened in. Its preparation changes a setting that its finish puts back.
class TestMergeRun : public IMergeRun {
public:
    std::map<int32_t, JobScript> scripts;
    std::vector<std::string> log;
    int tick = 0;
    int32_t setting = 0;  // the "host setting" a run changes while it exists
    bool lastClearList = false;

    int16_t RunMergeJob(int16_t status, bool, const uint8_t*, bool clearList) override
    {
        if (status != 0) return status;
        fType = GetMergePrefs().mergeResultsCode.Get();
        lastClearList = clearList;
        GetMergeRunState().runPhase = RunPhase::kPrepared;
        Log("start");
        return 0;
    }
    int16_t PrepareMergeRun(RunContext&, int16_t status) override
    {
        if (status != 0 || Phase() != RunPhase::kPrepared) return status;
        fSaved = setting;
        setting = -1;
        fDone = 0;
        const bool cancel = scripts[fType].cancelPreparation;
        Phase() = cancel ? RunPhase::kFinishing : RunPhase::kRunning;
        Log(cancel ? "prepare cancelled" : "prepare");
        return 0;
    }
    int16_t AdvanceMergeRun(RunContext&, int16_t status) override
    {
        if (status != 0 || Phase() != RunPhase::kRunning) return status;
        const JobScript& script = scripts[fType];
        ++fDone;
        if (script.failAfter == fDone) {
            Phase() = RunPhase::kFinishing;
            Log("fail");
            return script.failStatus;
        }
        Log("unit " + std::to_string(fDone));
        if (fDone == script.units) Phase() = RunPhase::kFinishing;
        return 0;
    }
    int16_t FinishMergeRun(RunContext&, int16_t status) override
    {
        if (status != 0 || Phase() != RunPhase::kFinishing) return status;
        setting = fSaved;
        Phase() = RunPhase::kIdle;
        Log("finish");
        return 0;
    }

private:
    static RunPhase& Phase() { return GetMergeRunState().runPhase; }
    void Log(const std::string& what) { log.push_back(std::to_string(tick) + " " + std::to_string(fType) + " " + what); }
    int32_t fType = 0;
    int32_t fSaved = 0;
    int32_t fDone = 0;
};

class MergeJobQueueTest : public MainDocumentTest {
protected:
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        fRun.setting = 7;
        InstallMergeRun(&fRun);
        InstallLumenfieldIdleTask();
    }
    void TearDown() override
    {
        UninstallLumenfieldIdleTask();
        InstallMergeRun(nullptr);
        MainDocumentTest::TearDown();
    }
    // One idle tick of the host, 500 ms on.
    void Tick()
    {
        ++fRun.tick;
        Clock().Advance(kIdleTaskPeriod);
        ASSERT_EQ(GetHost().RunIdleTasks(0), 1);
    }
    void TickUntil(int tick)
    {
        while (fRun.tick < tick) Tick();
    }

    TestMergeRun fRun;
};

TEST_F(MergeJobQueueTest, QueuedJobsStartOnePerIdleTickInTheOrderQueued)
{
    DocumentBuilder document;
    fRun.scripts[0x10001] = {2, 0, 0, false};
    fRun.scripts[0x20001] = {1, 0, 0, false};
    QueueMergeJob(MergeResult::kBuildDocument, -1, nullptr);
    QueueMergeJob(MergeResult::kPreview, 0, nullptr);
    TickUntil(4);
    QueueMergeJob(MergeResult::kProofLinks, 0, nullptr);  // queued while the second run works
    fRun.scripts[0x20002] = {1, 0, 0, false};
    TickUntil(8);
    // By hand from the rules: a start prepares the run; the next tick prepares and works its first unit; the
    // tick that finishes a run starts nothing; the next job starts on the tick after.
    const std::vector<std::string> want = {
        "1 65537 start",  "2 65537 prepare", "2 65537 unit 1", "3 65537 unit 2", "3 65537 finish",
        "4 131073 start", "5 131073 prepare", "5 131073 unit 1", "5 131073 finish",
        "6 131074 start", "7 131074 prepare", "7 131074 unit 1", "7 131074 finish",
    };
    EXPECT_EQ(fRun.log, want);
    EXPECT_TRUE(GetMergeJobQueueState().queue.empty());
    EXPECT_EQ(fRun.setting, 7) << "every run put the setting back";
}

TEST_F(MergeJobQueueTest, AFailedOrCancelledRunFinishesAndPutsTheSettingBackBeforeTheNextJob)
{
    DocumentBuilder document;
    struct Case {
        const char* why;
        JobScript script;
        std::vector<std::string> want;
        bool alert;
    };
    const Case cases[] = {
        {"work fails on the second unit: the status holds the finish back one tick, where the idle task shows it",
         {3, 2, 324, false},
         {"1 65537 start", "2 65537 prepare", "2 65537 unit 1", "3 65537 fail", "4 65537 finish", "5 131073 start"},
         true},
        {"the preparation is cancelled: the run finishes in the same tick",
         {3, 0, 0, true},
         {"1 65537 start", "2 65537 prepare cancelled", "2 65537 finish", "3 131073 start"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fRun.log.clear();
        fRun.tick = 0;
        fRun.scripts[0x10001] = c.script;
        fRun.scripts[0x20001] = {1, 0, 0, false};
        QueueMergeJob(MergeResult::kBuildDocument, -1, nullptr);
        QueueMergeJob(MergeResult::kPreview, 0, nullptr);
        if (c.alert) UI().ExpectAlert("could not be closed", 1);
        const int last = std::stoi(c.want.back());
        TickUntil(last - 1);
        EXPECT_EQ(fRun.setting, 7) << "the failed run put the setting back before the next job started";
        EXPECT_TRUE(IsMergeIdle());
        Tick();
        EXPECT_EQ(fRun.log, c.want);
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0) << "shown once and reset";
        TickUntil(last + 2);
        EXPECT_TRUE(IsMergeIdle());
    }
}

TEST_F(MergeJobQueueTest, AStatusLeftByTheEarlierStepStopsTheWholeTick)
{
    DocumentBuilder document;
    QueueMergeJob(MergeResult::kBuildDocument, -1, nullptr);
    EXPECT_EQ(RunMergeJobQueueStep(0), 0);
    ASSERT_EQ(GetMergeRunState().runPhase, RunPhase::kPrepared);
    QueueMergeJob(MergeResult::kPreview, 0, nullptr);
    EXPECT_EQ(RunMergeJobQueueStep(42), 42);
    EXPECT_EQ(GetMergeRunState().runPhase, RunPhase::kPrepared) << "the phase steps did not act";
    EXPECT_EQ(GetMergeJobQueueState().queue.size(), 1u) << "nor did the queue";
    EXPECT_FALSE(IsMergeIdle());
    EXPECT_EQ(fRun.log, (std::vector<std::string>{"0 65537 start"}));
}

TEST_F(MergeJobQueueTest, StartChecksTheFrontDocumentAndTheRange)
{
    // No document: the information alert, no run.
    UI().ExpectAlert("Open a document", 1);
    EXPECT_EQ(StartMergeJob(MergeResult::kBuildDocument, -1, nullptr, nullptr), 0);
    EXPECT_TRUE(fRun.log.empty());

    DocumentBuilder document;
    // An output run of a document never saved: only the job type changed.
    UI().ExpectAlert("Save the document once", 1);
    EXPECT_EQ(StartMergeJob(MergeResult::kOutputRun, 11007, nullptr, nullptr), 0);
    EXPECT_EQ(GetMergePrefs().mergeResultsCode.Get(), MergeResultNumber(MergeResult::kOutputRun));
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_TRUE(fRun.log.empty());

    // A range that does not parse: the parser's alert, no run.
    UI().ExpectAlert("ascending order", 1);
    const PMString backwards("5-2");
    EXPECT_EQ(StartMergeJob(MergeResult::kBuildDocument, -1, nullptr, &backwards), 0);
    EXPECT_TRUE(IsMergeIdle());

    // A range: the run's record list holds it and stays in force; the range text is kept in the preferences.
    const PMString list("2,4-6");
    EXPECT_EQ(StartMergeJob(MergeResult::kBuildDocument, -1, nullptr, &list), 0);
    EXPECT_FALSE(IsMergeIdle());
    EXPECT_FALSE(fRun.lastClearList);
    EXPECT_EQ(GetRunRecordRange().list, (RecordList{1, 3, 4, 5}));
    PMString kept;
    GetPreflightRecordRangeText(kept);
    EXPECT_EQ(kept.GetUTF8String(), "2,4-6");
    GetMergeRunState().runPhase = RunPhase::kIdle;

    // No range: all records, and the run clears the list.
    EXPECT_EQ(StartMergeJob(MergeResult::kMergeCurrentDocument, -1, nullptr, nullptr), 0);
    EXPECT_TRUE(fRun.lastClearList);
    EXPECT_EQ(GetRunRecordRange().first, 0);
    EXPECT_EQ(GetRunRecordRange().last, 0);
    EXPECT_EQ(GetMergeJobQueueState().flags.runConfirmed, 1);
    EXPECT_EQ(GetMergeJobQueueState().flags.applyPageRules, 1);
}

TEST_F(MergeJobQueueTest, WithoutAMergeRunAStartSaysSoAndNoRunExists)
{
    DocumentBuilder document;
    InstallMergeRun(nullptr);
    EXPECT_EQ(StartMergeJob(MergeResult::kBuildDocument, -1, nullptr, nullptr), kMergeRunAbsent);
    EXPECT_EQ(GetEngineGlobals().engineStatus, kMergeRunAbsent);
    EXPECT_TRUE(IsMergeIdle());
    GetEngineGlobals().engineStatus = 0;
    QueueMergeJob(MergeResult::kBuildDocument, -1, nullptr);
    // The refusal is the tick's answer, which the idle task keeps as the engine status and shows.
    EXPECT_EQ(RunMergeJobQueueStep(0), kMergeRunAbsent);
    EXPECT_TRUE(GetMergeJobQueueState().queue.empty()) << "the job was taken, and refused";
    EXPECT_TRUE(IsMergeIdle());
}

}  // namespace

}  // namespace MergeJobQueueTestFile
