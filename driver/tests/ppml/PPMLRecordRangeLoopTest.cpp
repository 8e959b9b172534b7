// The PPML build's road through the record-range loop, pass by pass over a double of the main merge plug-in: each
// merge is walked in passes that hold at most what the job still takes, a job is finished when it is full or its
// records are done (the name the main merge plug-in builds tells its records), each merged range is rolled back or
// the working copy closed and reopened, and the fonts are collected after each merge when the per-range byte asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/OutputDriverWire.h"
#include "common/foundation/FileLayer.h"
#include "common/foundation/MemoryLayer.h"
#include "driver/DriverModule.h"
#include "driver/DriverPrefs.h"
#include "driver/DriverPrefsValues.h"
#include "driver/DriverState.h"
#include "driver/OutputNames.h"
#include "driver/OutputRunMachine.h"
#include "driver/PPMLOutputRun.h"
#include "driver/RecordRanges.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/PMString.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/ScratchFolder.h"
#include "common/bus/ModuleRoutes.h"

namespace PPMLRecordRangeLoopTestFile {

namespace {

namespace fs = std::filesystem;

constexpr InterfaceID kMergeInterface = kMergeModuleInterface;
using enum LumenfieldSelector;

// The working copy as the double merges it: the records of the last merge, one page set each.
struct Copy {
    int32_t chunk = 1;        // the most records a merge takes
    int32_t lastMerged = 0;
    std::vector<int32_t> mergeFirsts;
    int32_t rolledBack = 0;
    std::vector<std::pair<int32_t, int32_t>> ranges;  // what 576 was asked
};
Copy gCopy;

int16_t Merge(const UIDRef&, const MergeRecordsArguments& arguments, int32_t* count)
{
    const int32_t took = std::min(gCopy.chunk, arguments.endRecord - arguments.firstRecord);
    if (arguments.pass == 1) {
        gCopy.lastMerged = took;
        gCopy.mergeFirsts.push_back(arguments.firstRecord);
    }
    if (count) *count = took;
    return 0;
}
int16_t CountMerged(const UIDRef&, int32_t first, int32_t maximum, int32_t* total, int32_t* count, int32_t* pages)
{
    *total = gCopy.lastMerged;
    *count = std::max(0, std::min(maximum, gCopy.lastMerged - first));
    *pages = *count;
    return 0;
}
int16_t NoProblems(const UIDRef&, int32_t, PageSetInfoOut* info)
{
    *info = PageSetInfoOut{};
    return 0;
}
// Two pages a page set, every one left out: the pass counts them and outputs none.
int16_t PagesLeftOut(const UIDRef&, int32_t first, int32_t count, int32_t** pages, int32_t** flags)
{
    const int32_t n = std::max(count, 0) * 2;
    *pages = reinterpret_cast<int32_t*>(MemNewPtrClear(static_cast<uint32_t>(n * sizeof(int32_t))));
    *flags = reinterpret_cast<int32_t*>(MemNewPtrClear(static_cast<uint32_t>(n * sizeof(int32_t))));
    for (int32_t i = 0; i < n; ++i) {
        (*pages)[i] = first * 2 + i;
        (*flags)[i] = kPageLeftOutBit;
    }
    return 0;
}
int16_t RolledBack(const UIDRef&)
{
    ++gCopy.rolledBack;
    return 0;
}
int16_t LimitRange(int32_t first, int32_t last)
{
    gCopy.ranges.emplace_back(first, last);
    return 0;
}
int16_t NoCondition(int32_t) { return 0; }

// The main merge plug-in over the bus: the asynchronous steps complete when the test says so; 572 cuts one font
// file into the folder it is given (a font of the same name again at the second collection); 538 keeps the two
// record numbers of each job's name.
class MergeBus {
public:
    MergeBus() : fBus(kMergeInterface)
    {
        for (LumenfieldSelector selector : {kOpenTempCopy, kCloseTempCopy, kReopenSourceDocument, kCollectOutputFiles})
            fBus.OnSelector(selector, [this, selector](ModuleRequestBlock& block) {
                if (selector == kCollectOutputFiles) Collect(block);
                Answer(block);
                fPending.push_back(selector);
            });
        fBus.OnSelector(kBuildOutputFileName, [this](ModuleRequestBlock& block) {
            const auto name = DecodeLumenfieldArguments<BuildOutputFileNameRequest>(block.argumentArea);
            fJobRecords.emplace_back(name.firstNumber ? name.firstNumber->GetUTF8String() : "?",
                                     name.secondNumber ? name.secondNumber->GetUTF8String() : "?");
            Answer(block);
        });
        fBus.OnSelector(kGetTempFilesFolder, [this](ModuleRequestBlock& block) {
            const auto folder = DecodeLumenfieldArguments<GetTempFilesFolderRequest>(block.argumentArea);
            if (folder.path && !fTempFiles.empty()) (void)CopyTextToBlock(folder.path, fTempFiles.c_str());
            Answer(block);
        });
        for (LumenfieldSelector selector : {kGetPageSetPageLists, kGetControlBoxText, kRunWorkflowPreprocessingScript,
                                            kNotifyJobDone, kAppendToJobLogFile, kSendJobConditionCode,
                                            kRegisterOutputFile, kTranslateRecordRange, kGetPageSetCopies})
            fBus.OnSelector(selector, [](ModuleRequestBlock& block) { Answer(block); });
    }

    // Completes the pending steps and steps the run until it is idle again, or, with the flag, until it closes
    // the working copy after its last range.
    void RunToTheEnd(bool untilLastClose = false)
    {
        auto done = [untilLastClose] {
            const OutputRun& run = GetDriverState().run;
            return untilLastClose ? run.state == kJobAwaitCloseCopyLate && run.resumeState == kJobReopenSource
                                  : run.state == kJobIdle;
        };
        RunOutputStateMachine();
        for (int guard = 0; guard < 200 && !done(); ++guard) {
            if (fPending.empty()) {
                RunOutputStateMachine();
                continue;
            }
            const LumenfieldSelector selector = fPending.front();
            fPending.erase(fPending.begin());
            RequestCompletion completion{0, SelectorNumber(selector), 0, {}};
            InterfacePtr<IVSPDModule> driver(GetExecutionContextSession(), IID_IVSPDMODULE);
            ASSERT_TRUE(driver);
            ModuleRequestBlock block{-1, SelectorNumber(OutputDriverSelector::kStepCompletion), reinterpret_cast<uint8_t*>(&completion), nullptr};
            driver->HandleModuleRequest(&block);
            RunOutputStateMachine();
        }
        EXPECT_TRUE(done()) << "state " << GetDriverState().run.state;
    }

    int32_t Count(LumenfieldSelector selector) const { return fBus.CountRequests(selector); }
    const std::vector<std::pair<std::string, std::string>>& JobRecords() const { return fJobRecords; }
    // The TempFiles folder that 537 answers (none when empty).
    void SetTempFiles(const std::string& folder) { fTempFiles = folder; }

private:
    static void Answer(ModuleRequestBlock& block)
    {
        if (block.replyArea) SetAreaInt16(block.replyArea, 0, 0);
        block.status = 0;
    }
    void Collect(ModuleRequestBlock& block)
    {
        const auto collect = DecodeLumenfieldArguments<CollectOutputFilesRequest>(block.argumentArea);
        const char* folder = collect.folder;
        auto** head = reinterpret_cast<CollectedOutputFileEntry**>(collect.listHead);
        if (!folder || !head) return;
        auto* entry = reinterpret_cast<CollectedOutputFileEntry*>(MemNewPtrClear(sizeof(CollectedOutputFileEntry)));
        const std::string name = ++fCollections % 2 ? "Sample-Roman" : "Sample-Bold";
        std::strcpy(entry->name, name.c_str());
        std::strcpy(entry->fileName, (name + ".pfa").c_str());
        WriteWholeFile(fs::path(folder) / entry->fileName, "%%BeginResource: font " + name + "\n");
        CollectedOutputFileEntry** tail = head;
        while (*tail) tail = &(*tail)->next;
        *tail = entry;
    }

    BusDouble fBus;
    std::vector<LumenfieldSelector> fPending;
    std::vector<std::pair<std::string, std::string>> fJobRecords;
    int32_t fCollections = 0;
    std::string fTempFiles;
};

class PPMLRecordRangeLoopTest : public QuorrelFixture {
protected:
    void SetUp() override
    {
        QuorrelFixture::SetUp();
        gCopy = Copy{};
        PDFExportRunSteps& steps = GetDriverState().pdfExport.steps;
        steps.mergeRecords = Merge;
        steps.countPageSets = CountMerged;
        steps.getPageSetInfo = NoProblems;
        steps.getPageSetPageLists = PagesLeftOut;
        steps.notifyRangeRolledBack = RolledBack;
        steps.setRecordRange = LimitRange;
        steps.sendJobConditionCode = NoCondition;
    }

    // A scripted run of records 1 to 5 (one record a page set, two pages each) that has saved its working copy and
    // closed it: the next step is the record-range loop's first.
    void ReadyRun(int32_t pageSetsPerJob, bool collectPerRange)
    {
        OutputRun& run = GetDriverState().run;
        run.request.scripted = 1;
        run.request.firstRecord = 1;
        run.request.endRecord = 6;
        run.request.recordsPerPageSet = 1;
        run.request.mergeMethod = MergeMethod::kStepBy;
        run.request.runPageSets = 5;
        run.request.preprocessOnce = 1;
        run.firstRecord = 1;
        run.endRecord = 6;
        run.totalRecords = 5;
        run.pagesPerPageSet = 2;
        run.pageSetsPerJob = pageSetsPerJob;
        run.jobNumber = 1;
        run.jobCount = (5 + pageSetsPerJob - 1) / pageSetsPerJob;
        run.jobRecordPosition = 1;
        run.collectRangeFiles = collectPerRange ? 1 : 0;
        run.showMainProgress = 0;
        run.sourceStillOpen = 1;
        run.workingCopyOpen = 0;
        run.state = kJobNextRecordRange;
        JobFileValues& files = GetDriverState().jobFiles;
        files.jobFirstRecord = 0;
        (void)CopyTextToBlock(&files.outputFolder, TempFolder().c_str());
        (void)CopyTextToBlock(&files.collectedFolder, TempFolder().c_str());
        files.baseJobName[0] = 3;
        std::memcpy(files.baseJobName + 1, "Job", 3);
    }
};

TEST_F(PPMLRecordRangeLoopTest, JobsTakeTheirPageSetsFromOneMergeOrSeveral)
{
    struct Row {
        int32_t pageSetsPerJob;
        int32_t chunk;
        std::vector<int32_t> mergeFirsts;
        std::vector<std::pair<std::string, std::string>> jobs;
    };
    const Row rows[] = {
        // One job over three merges.
        {5, 2, {1, 3, 5}, {{"1", "5"}}},
        // Jobs of two page sets from merges of three records: the second job takes one page set of each merge.
        {2, 3, {1, 4}, {{"1", "2"}, {"3", "4"}, {"5", "5"}}},
        // Merges of one record, a job of each.
        {1, 1, {1, 2, 3, 4, 5}, {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("page sets per job " + std::to_string(row.pageSetsPerJob) + ", merges of " +
                     std::to_string(row.chunk));
        GetDriverState().run = OutputRun{};
        gCopy = Copy{};
        gCopy.chunk = row.chunk;
        ReadyRun(row.pageSetsPerJob, false);
        MergeBus merge;
        merge.RunToTheEnd();
        EXPECT_EQ(gCopy.mergeFirsts, row.mergeFirsts);
        EXPECT_EQ(merge.JobRecords(), row.jobs);
        EXPECT_EQ(merge.Count(kNotifyJobDone), static_cast<int32_t>(row.jobs.size()));
        // Each merge is rolled back before the next records; the working copy opens once and closes at the end.
        EXPECT_EQ(gCopy.rolledBack, static_cast<int32_t>(row.mergeFirsts.size()));
        EXPECT_EQ(merge.Count(kOpenTempCopy), 1);
        EXPECT_EQ(merge.Count(kCloseTempCopy), 1);
        EXPECT_EQ(merge.Count(kCollectOutputFiles), 0);
        EXPECT_EQ(GetDriverState().run.recordsDone, 5);
    }
}

TEST_F(PPMLRecordRangeLoopTest, WithoutRollBackEachRangeClosesAndReopensTheWorkingCopy)
{
    GetDriverPrefs().general.rollBackAfterRange = 0;
    gCopy.chunk = 2;
    ReadyRun(5, false);
    MergeBus merge;
    merge.RunToTheEnd();
    EXPECT_EQ(gCopy.mergeFirsts, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(gCopy.rolledBack, 0);
    EXPECT_EQ(merge.Count(kOpenTempCopy), 3);
    EXPECT_EQ(merge.Count(kCloseTempCopy), 3);
    EXPECT_EQ(merge.Count(kNotifyJobDone), 1);
}

TEST_F(PPMLRecordRangeLoopTest, RecordRangesAreTakenInTurnAndLimitTheMerge)
{
    gCopy.chunk = 5;
    ReadyRun(2, false);
    OutputRun& run = GetDriverState().run;
    run.recordRanges = BuildRecordRanges(1, 6, 1, 2);
    run.firstRecord = run.endRecord = 0;
    run.request.recordBound = 5;
    MergeBus merge;
    merge.RunToTheEnd();
    // Each range is limited in turn (the last one by the run's record bound) and merged on its own.
    EXPECT_EQ(gCopy.ranges, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {3, 4}, {5, 5}}));
    EXPECT_EQ(gCopy.mergeFirsts, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(merge.JobRecords(), (std::vector<std::pair<std::string, std::string>>{{"1", "2"}, {"3", "4"}, {"5", "5"}}));
}

// The run's set-up decides where the fonts are collected: once for the run (state 9, after the working copy is
// opened) or after each merge (state 32), into TempFiles with the ZIP container or internal data, else beside the
// job files.
TEST_F(PPMLRecordRangeLoopTest, TheSettingsDecideWhenAndWhereTheFontsAreCollected)
{
    struct Row {
        uint8_t downloadFonts;
        uint8_t perRange;
        uint8_t zip;
        int32_t elementType;
        uint8_t once;
        uint8_t afterEachMerge;
        bool inTempFiles;
    };
    const Row rows[] = {
        {1, 1, 0, 1, 0, 1, false}, {1, 0, 0, 1, 1, 0, false}, {0, 1, 0, 1, 0, 0, false},
        {0, 0, 0, 1, 0, 0, false}, {1, 1, 1, 1, 0, 1, true},  {1, 0, 0, 2, 1, 0, true},
    };
    const fs::path output = TempFolder() / "out";
    const fs::path tempFiles = TempFolder() / "TempFiles";
    fs::create_directories(output);
    fs::create_directories(tempFiles);
    for (const Row& row : rows) {
        SCOPED_TRACE("fonts " + std::to_string(row.downloadFonts) + ", per range " + std::to_string(row.perRange) +
                     ", zip " + std::to_string(row.zip) + ", element type " + std::to_string(row.elementType));
        MergeBus merge;
        merge.SetTempFiles(tempFiles.string());
        PPMLSettings& ppml = GetDriverPrefs().ppmlCurrent;
        ppml.downloadFonts = row.downloadFonts;
        ppml.collectFontsPerRange = row.perRange;
        ppml.createZipFile = row.zip;
        ppml.ppmlElementsFormat.Set(row.elementType);
        OutputRun& run = GetDriverState().run;
        run = OutputRun{};
        run.request.scripted = 1;
        run.request.firstRecord = 1;
        run.request.endRecord = 3;
        GetDriverState().prefs.scripted.controllerOutputFolder = output.string();
        JobFileValues& files = GetDriverState().jobFiles;
        files.baseJobName[0] = 3;
        std::memcpy(files.baseJobName + 1, "Job", 3);
        ResetRunState();
        EXPECT_EQ(run.cancelFlag, 0);
        EXPECT_EQ(run.collectFiles, row.once);
        EXPECT_EQ(run.collectRangeFiles, row.afterEachMerge);
        ASSERT_NE(files.collectedFolder, nullptr);
        EXPECT_EQ(fs::path(files.collectedFolder), row.inTempFiles ? tempFiles : output);
        EndPPMLRun();
        (void)FreeBlockAndClear(&files.collectedFolder);
    }
}

TEST_F(PPMLRecordRangeLoopTest, FontsCollectedAfterEachMergeServeTheRunOnce)
{
    gCopy.chunk = 2;
    ReadyRun(5, true);
    SetUpPPMLRun();  // the PPML settings' defaults: the ZIP container on, so the fonts lie in TempFiles
    MergeBus merge;
    merge.RunToTheEnd(true);
    // One collection after each merge into the collect folder; the font the third one cut again is supplied once.
    EXPECT_EQ(merge.Count(kCollectOutputFiles), 3);
    const std::vector<PPMLFontFile> fonts = CollectedFontFiles();
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "Sample-Roman");
    EXPECT_EQ(fonts[1].name, "Sample-Bold");
    for (const PPMLFontFile& font : fonts) {
        EXPECT_EQ(fs::path(font.path).parent_path(), TempFolder());
        EXPECT_TRUE(fs::is_regular_file(font.path)) << font.path;
    }
    // The run's end frees the list and deletes the files, which the job's container has taken.
    merge.RunToTheEnd();
    for (const PPMLFontFile& font : fonts) EXPECT_FALSE(fs::exists(font.path)) << font.path;
    EXPECT_EQ(GetDriverState().jobFiles.collectedFiles, nullptr);
    EXPECT_EQ(GetDriverState().jobFiles.collectedFileCount, 0);
}

}  // namespace

}  // namespace PPMLRecordRangeLoopTestFile
