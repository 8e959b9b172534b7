// Process-document and batch runs on the idle task, tick by tick on the virtual clock: a request is taken on the
// next tick; a single document is processed within that tick; a batch is started on it and stepped once per tick
// until its list is done; at the end the report is closed, a pending error shown under the run's message and the
// run's flags cleared. Also the roads without a report, a batch processor or the processing of a document.
#include "main/jobs/MergeRunSteps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/doc/IDocument.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/TarrowSort.h"
#include "main/plugin/IdleTask.h"
#include "main/plugin/MergeBatch.h"

namespace ProcessDocumentStepTestFile {

namespace {

// One entry for each call of the processDocument callback, taken at the time of the call. Whether
// the document was valid is kept as a bool, so a test can ask about it after the run without
// touching the document again.
struct Processed {
    std::string file;   // the batch entry's name; "" for a single document
    bool hadDocument;
    int16_t isLast;
    // The value of fTick during the call, which lets a test compare when two documents were
    // processed.
    int tick;
};

class ProcessDocumentStepTest : public MainDocumentTest {
protected:
    // Puts recording callbacks in place of the run's services. They are all set before the idle
    // task is installed, so its first tick already finds them.
    void SetUp() override
    {
        MainDocumentTest::SetUp();
        // The plug-in's document watch leaves the batch's documents alone, as in a batch run.
        GetDocumentDefinitionState().batchRunActive = 1;
        // A reference into the shared queue state, so each assignment below takes effect at once.
        // The copy into fInstalled therefore has to come before them.
        ProcessRunServices& services = GetMergeJobQueueState().process;
        fInstalled = services;
        services.batch = &GetMergeBatchProcessor();
        // A report can stop a run in two ways, by the cancelled flag or by the returned status.
        // The two come from separate members, so a test can set one without the other.
        services.openReport = [this](int16_t* cancelled) {
            log.push_back(std::to_string(fTick) + " report opened");
            *cancelled = fCancelReport;
            return fReportStatus;
        };
        services.clearReportDocuments = [this] { log.push_back(std::to_string(fTick) + " report cleared"); };
        services.closeReport = [this] { log.push_back(std::to_string(fTick) + " report closed"); };
        // The error travels through processErrorPending while the returned status stays 0. The
        // count is compared after the push, so fFailOn = 2 hits the second call, and the default 0
        // matches no call because the size is then at least 1.
        services.processDocument = [this](const IDFile& file, const UIDRef& document, int16_t isLast, int16_t*,
                                          int16_t* changed) {
            processed.push_back({file.GetName(), document.IsValid(), isLast, fTick});
            if (changed) *changed = fChanges ? 1 : 0;
            if (fFailOn == processed.size()) GetMergeJobQueueState().flags.processErrorPending = 1;
            return int16_t{0};
        };
        InstallLumenfieldIdleTask();
    }
    // The idle task goes first, so that no tick can reach the services while they are changed
    // back. The callbacks capture this fixture and would dangle if they stayed in the shared state
    // after the test.
    void TearDown() override
    {
        UninstallLumenfieldIdleTask();
        GetMergeJobQueueState().process = fInstalled;
        GetMergeJobQueueState().flags = ProcessRunFlags{};
        MainDocumentTest::TearDown();
    }
    // The counter is raised before the task runs, so whatever is logged during the first call
    // carries tick 1. A failed ASSERT here leaves only this helper and not the test, as usual in
    // GoogleTest.
    void Tick()
    {
        ++fTick;
        Clock().Advance(kIdleTaskPeriod);
        ASSERT_EQ(GetHost().RunIdleTasks(0), 1);
    }
    // Creates, saves and closes a document, so that only the file is left for the batch. The
    // checks are EXPECT because GoogleTest allows ASSERT only in functions that return void.
    IDFile SavedDocument(const std::string& name)
    {
        UIDRef document;
        EXPECT_EQ(Files()->NewDocument(DocumentSetup{}, document, false), kSuccess);
        const IDFile file(PathOf(name));
        EXPECT_EQ(Files()->SaveAs(document, file), kSuccess);
        EXPECT_EQ(Files()->Close(document), kSuccess);
        return file;
    }
    // The plug-in's batch processor with the list a.indd, b.indd (two saved documents).
    BatchProcessor& BatchOfTwo()
    {
        BatchProcessor& batch = GetMergeBatchProcessor();
        // The processor is shared, and one test fills it twice. Without this the second batch
        // would be added to whatever the first left in the list.
        batch.ClearBatchList();
        for (const char* name : {"a.indd", "b.indd"}) EXPECT_TRUE(batch.AddBatchItem(SavedDocument(name)));
        return batch;
    }
    // Sets the flags a request consists of. applyPageRules is raised too, so that ExpectCleared
    // can tell a flag that was cleared from one that was never set. The preference runInProgress
    // has to agree with batchRun.
    static void Request(bool batch, bool report)
    {
        ProcessRunFlags& flags = GetMergeJobQueueState().flags;
        flags.processRequested = 1;
        flags.batchRun = batch ? 1 : 0;
        flags.writeProcessReport = report ? 1 : 0;
        flags.applyPageRules = 1;
        GetMergePrefs().batch.runInProgress = batch ? 1 : 0;
    }
    // The state every finished run must leave behind: the flags set by Request, the two a run
    // raises on its way, and the batch mark in the preferences.
    static void ExpectCleared()
    {
        const ProcessRunFlags& flags = GetMergeJobQueueState().flags;
        EXPECT_EQ(flags.processRequested, 0);
        EXPECT_EQ(flags.processActive, 0);
        EXPECT_EQ(flags.batchRun, 0);
        EXPECT_EQ(flags.writeProcessReport, 0);
        EXPECT_EQ(flags.applyPageRules, 0);
        EXPECT_EQ(flags.processErrorPending, 0);
        EXPECT_EQ(GetMergePrefs().batch.runInProgress, 0);
    }

    // Report calls only, each as the tick number and a text, such as "2 report opened". Processed
    // documents are kept apart in the next member.
    std::vector<std::string> log;
    std::vector<Processed> processed;
    size_t fFailOn = 0;  // the processed document (1-based) that leaves an error pending
    bool fChanges = false;
    int16_t fCancelReport = 0;
    int16_t fReportStatus = 0;
    int fTick = 0;
    ProcessRunServices fInstalled;
};

// The first tick passes without a request, so the request is taken in tick 2 and the three report
// lines all begin with 2.
TEST_F(ProcessDocumentStepTest, ASingleDocumentIsProcessedWithinTheTickThatTakesTheRequest)
{
    DocumentBuilder document;
    Tick();
    EXPECT_TRUE(processed.empty()) << "nothing was requested";
    Request(false, true);
    // A value other than 0, so that the reset at the end of the run can be seen.
    GetMergeRunState().pricingSessionState = 2;
    fFailOn = 1;
    UI().ExpectAlert("while the document was processed", 1);
    Tick();
    EXPECT_EQ(GetMergeRunState().pricingSessionState, 0) << "a pricing session ends with its run";
    ASSERT_EQ(processed.size(), 1u);
    EXPECT_EQ(processed[0].file, "");
    EXPECT_TRUE(processed[0].hadDocument) << "the front document";
    EXPECT_EQ(processed[0].tick, 2) << "the tick after the request";
    // Opening, clearing and closing share one tick, which shows that a single document needs no
    // second step.
    EXPECT_EQ(log, (std::vector<std::string>{"2 report opened", "2 report cleared", "2 report closed"}));
    EXPECT_EQ(GetMergeRunState().progressPercent, 100);
    ExpectCleared();
    Tick();
    EXPECT_EQ(processed.size(), 1u) << "one request, one run";
}

// The error is left by the second and last document, so the alert belongs to the end of the batch
// and does not cut the list short.
TEST_F(ProcessDocumentStepTest, ABatchStartsOnOneTickAndStepsOncePerTickUntilItsListIsDone)
{
    BatchProcessor& batch = BatchOfTwo();
    // One report for the whole batch: its lists are cleared after the last document only.
    GetMergePrefs().secondBatchReportSwitch = 1;
    Request(true, false);
    fFailOn = 2;

    Tick();
    // The request turns into an active run: one flag falls as the other rises. Later ticks go by
    // processActive, so the same request cannot start a second batch.
    EXPECT_EQ(GetMergeJobQueueState().flags.processActive, 1);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    EXPECT_TRUE(batch.IsBatchOwner(0x1B9B00));
    EXPECT_TRUE(processed.empty()) << "the batch only started";
    UI().ExpectAlert("while the batch was processed", 1);
    // Starts at 1 because the tick that started the batch counts as well. The limit of 50 turns a
    // batch that never ends into a failed test instead of an endless loop.
    int ticks = 1;
    while (GetMergeJobQueueState().flags.processActive != 0 && ticks < 50) {
        Tick();
        ++ticks;
    }
    ASSERT_LT(ticks, 50) << "the batch ended";
    ASSERT_EQ(processed.size(), 2u);
    EXPECT_EQ(processed[0].file, "a.indd");
    EXPECT_EQ(processed[1].file, "b.indd");
    EXPECT_TRUE(processed[0].hadDocument && processed[1].hadDocument);
    EXPECT_EQ(processed[0].isLast, 0);
    EXPECT_EQ(processed[1].isLast, 1);
    EXPECT_LT(processed[0].tick, processed[1].tick) << "one step per tick";
    // The expected tick numbers come from the recorded run, so the test fixes the order of the
    // steps but not how many ticks a batch takes. The lists are cleared in the tick of b.indd, and
    // the report is closed in the last tick.
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(processed[1].tick) + " report cleared",
                                             std::to_string(fTick) + " report closed"}))
        << "no report was asked for, and closing none is harmless";
    EXPECT_EQ(GetMergeRunState().progressPercent, 100);
    ExpectCleared();
}

// Calls the step directly instead of through Tick, because the returned status is what tells these
// roads apart.
TEST_F(ProcessDocumentStepTest, RoadsThatEndARunEarly)
{
    DocumentBuilder document;
    // The report is cancelled, or cannot be opened: nothing is processed and the run's flags are cleared.
    for (const auto& [cancel, failure] : {std::pair<int16_t, int16_t>{1, 0}, std::pair<int16_t, int16_t>{0, 73}}) {
        SCOPED_TRACE(failure);
        processed.clear();
        fCancelReport = cancel;
        fReportStatus = failure;
        GetMergeRunState().pricingSessionState = 2;
        GetTarrowSortState().storedKeys[0] = 1;
        Request(false, true);
        // The returned value is the status of the opening: 0 for the cancelled report and 73 for
        // the one that failed. A cancelled run therefore does not count as an error.
        EXPECT_EQ(RunProcessDocumentStep(0), failure);
        EXPECT_TRUE(processed.empty());
        ExpectCleared();
        EXPECT_EQ(GetMergeRunState().pricingSessionState, 0) << "the pricing session that asked for the run ends";
        EXPECT_EQ(GetTarrowSortState().storedKeys[0], 0) << "the chart-tag sort settings are cleared";
    }
    fCancelReport = 0;
    fReportStatus = 0;

    // A status left by an earlier step: nothing happens in this tick.
    Request(false, false);
    // The status handed in comes back unchanged and the request stays set, so a later step called
    // with 0 could still take it.
    EXPECT_EQ(RunProcessDocumentStep(12), 12);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 1);
    GetMergeJobQueueState().flags.processRequested = 0;

    // Without the processing of a document: the run says so and ends.
    GetMergeJobQueueState().process.processDocument = nullptr;
    Request(false, false);
    EXPECT_EQ(RunProcessDocumentStep(0), kMergeRunAbsent);
    ExpectCleared();

    // A batch without a batch processor: the request is taken, nothing else happens.
    GetMergeJobQueueState().process.batch = nullptr;
    Request(true, false);
    EXPECT_EQ(RunProcessDocumentStep(0), 0);
    EXPECT_EQ(GetMergeJobQueueState().flags.processRequested, 0);
    // The run stays marked active because nothing is there to step or end it, so ExpectCleared
    // would fail here. TearDown resets the flags.
    EXPECT_EQ(GetMergeJobQueueState().flags.processActive, 1);
    EXPECT_EQ(RunProcessDocumentStep(0), 0) << "and later ticks do nothing";
}

// Unlike a single document, which returns kMergeRunAbsent at once, the batch has to run to its end
// before the error is shown and the flags are cleared.
TEST_F(ProcessDocumentStepTest, ABatchWithoutTheProcessingOfADocumentEndsWithItsErrorShown)
{
    BatchProcessor& batch = BatchOfTwo();
    GetMergeJobQueueState().process.processDocument = nullptr;
    Request(true, false);
    UI().ExpectAlert("while the batch was processed", 1);
    int ticks = 0;
    // The body must run once before the test of the flag, since processActive is still 0 until a
    // tick takes the request. A plain while loop would stop before the batch began.
    do {
        Tick();
    } while (GetMergeJobQueueState().flags.processActive != 0 && ++ticks < 30);
    EXPECT_LT(ticks, 30) << "the batch ended";
    EXPECT_EQ(batch.IsBatchRunning(0x1B9B00), 0);
    ExpectCleared();
}


// The suffix goes before the last extension of the file name. A dot in a folder name, as in v1.2,
// does not count, nor does a dot that begins the name, so .hidden becomes .hidden.P.
TEST_F(ProcessDocumentStepTest, TheCopyOfAProcessedDocumentTakesItsSuffixInItsFileName)
{
    struct Case {
        const char* path;
        const char* copy;
    };
    const Case kCases[] = {
        {"C:\\Jobs\\Flyer.indd", "C:\\Jobs\\Flyer.P.indd"},
        {"/jobs/flyer.indd", "/jobs/flyer.P.indd"},
        {"/jobs/v1.2/flyer", "/jobs/v1.2/flyer.P"},
        {"/jobs/.hidden", "/jobs/.hidden.P"},
        {"flyer", "flyer.P"},
        {"/jobs.old/flyer.a.indd", "/jobs.old/flyer.a.P.indd"},
    };
    for (const Case& c : kCases) EXPECT_EQ(ProcessedCopyPath(c.path, ".P"), c.copy) << c.path;
}

// With the switch at 0 the report lists are cleared after each document, so there are two clear
// lines where the test with the switch at 1 has one.
TEST_F(ProcessDocumentStepTest, ABatchSavesChangedDocumentsAsCopiesAndClearsTheReportPerDocument)
{
    BatchProcessor& batch = BatchOfTwo();
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.secondBatchReportSwitch = 0;
    prefs.batch.addNameSuffix = 1;
    // The first element holds the length and the characters follow it: 2, '.', 'P' stands for
    // ".P", which turns a.indd into a.P.indd.
    prefs.batchSuffix[0] = 2;
    prefs.batchSuffix[1] = '.';
    prefs.batchSuffix[2] = 'P';
    fChanges = true;
    Request(true, false);
    int ticks = 0;
    do {
        Tick();
    } while (GetMergeJobQueueState().flags.processActive != 0 && ++ticks < 50);
    ASSERT_LT(ticks, 50);
    ASSERT_EQ(processed.size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{std::to_string(processed[0].tick) + " report cleared",
                                             std::to_string(processed[1].tick) + " report cleared",
                                             std::to_string(fTick) + " report closed"}));
    for (const char* name : {"a.P.indd", "b.P.indd"})
        EXPECT_TRUE(std::filesystem::exists(PathOf(name))) << name << " was saved beside its document";

    // Unchanged documents are not saved.
    for (const char* name : {"a.P.indd", "b.P.indd"}) std::filesystem::remove(PathOf(name));
    // Both lists grow across runs, so without this the second batch would bring the count to 4.
    // The tick counter simply goes on.
    processed.clear();
    log.clear();
    // The suffix preferences stay as they were, so the missing copy can only come from the
    // callback reporting no change.
    fChanges = false;
    BatchOfTwo();
    Request(true, false);
    ticks = 0;
    do {
        Tick();
    } while (GetMergeJobQueueState().flags.processActive != 0 && ++ticks < 50);
    EXPECT_EQ(processed.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.P.indd")));
    (void)batch;
}

}  // namespace

}  // namespace ProcessDocumentStepTestFile
