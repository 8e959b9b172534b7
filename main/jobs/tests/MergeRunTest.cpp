// The merge run: the records each merge method places in the page sets of a run (every record of the range
// exactly once), and whole runs driven tick by tick through the job queue's dispatcher over a real document and
// data file: a build of two-record page sets, a merge into the current document, cut and stack, a run that
// fails or is stopped by page rules, and the host settings a run puts back.
#include "main/jobs/MergeRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/PageItemCollections.h"
#include "main/jobs/ScriptFolders.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextFlowIndex.h"
#include "main/datasource/CurrentRecordDefinition.h"
#include "main/foundation/TagAttributes.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/datasource/DataSourceSession.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/tests/DataSourceTestSupport.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/document/PreflightCloneList.h"
#include "main/merge/FrameMergeRun.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeResultCodes.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/RunResults.h"
#include "main/jobs/WorkingCopies.h"
#include "main/document/PageInfo.h"
#include "main/merge/FirstOnLinks.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/OutputDriverRuns.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/jobs/PageSetTables.h"
#include "main/jobs/RecordCopies.h"
#include "main/document/ControlBoxes.h"
#include "main/dialogs/LabelSortDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "host/ui/IWindow.h"
#include "main/dialogs/DialogSupport.h"
#include "main/dialogs/OversetReportDialog.h"
#include "main/dialogs/RecordListDialog.h"
#include "main/foundation/LineTestResults.h"
#include "main/plugin/MergeRunDialogHooks.h"
#include "common/foundation/MemoryLayer.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WorkingFolders.h"
#include "host/base/FileUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/merge/tests/LinkTagTestSupport.h"
#include "common/bus/ModuleRoutes.h"

namespace MergeRunTestFile {

namespace {

constexpr InterfaceID kRulesInterface = kRulesModuleInterface;

// The plug-in's merge run, its phase steps called as the job queue's dispatcher calls them: each with the run's
// context of that moment.
class DispatchedRun {
public:
    int16_t RunMergeJob(int16_t status, bool showDialog, const uint8_t* options, bool clearList)
    {
        return fRun.RunMergeJob(status, showDialog, options, clearList);
    }
    int16_t PrepareMergeRun(int16_t status)
    {
        RunContext& ctx = CurrentRunContext();
        return fRun.PrepareMergeRun(ctx, status);
    }
    int16_t AdvanceMergeRun(int16_t status)
    {
        RunContext& ctx = CurrentRunContext();
        return fRun.AdvanceMergeRun(ctx, status);
    }
    int16_t FinishMergeRun(int16_t status)
    {
        RunContext& ctx = CurrentRunContext();
        return fRun.FinishMergeRun(ctx, status);
    }

private:
    MergeRun fRun;
};

// ---- Record arithmetic

// What a run over the method's page sets placed: the record numbers (1-based, data records) that slots inside
// the run's records received, in slot order, and how many passes the run took.
struct Placed {
    std::vector<int32_t> records;
    int32_t passes = 0;
    int32_t sets = 0;
};

// Runs the arithmetic as the run does: every pass builds RecordsPerPass page sets of one page, publishes their
// records to the merge run context, and the passes take the record of sequence n on a page as the context's
// slot record + first record of the step - 1, mapped through the run's record list.
Placed PlaceRecords(MergeMethod method, int32_t first, int32_t last, int32_t recordsToRun, int32_t perStep,
                    int32_t skip)
{
    Placed placed;
    ResetMergeRunState();
    if (SetUpRunRecordArithmetic(method, first, last, recordsToRun, perStep) != 0) return placed;
    MergeRunState& run = GetMergeRunState();
    run.range.SkipCount = skip;
    run.runPhase = RunPhase::kRunning;
    RunContext& ctx = CurrentRunContext();
    while (run.range.DoneUnits < run.range.TotalUnits && placed.passes < 100) {
        ClearPageSetTables(ctx, 0);
        GetPageSetTablesState().slotCount = perStep;
        run.pagesPerRecord = 1;
        auto& pages = GetPageSetTablesState().live.builtPages;
        for (int32_t p = 0; p < run.recordsPerPass; ++p) {
            EXPECT_EQ(AddPageSetEntry(ctx, 0), 0);
            pages.push_back(BuiltPageEntry{p, 0, 0, 0, 0});
        }
        placed.sets += run.recordsPerPass;
        PublishPageSetRecords(ctx);
        for (int32_t page = 0; page < static_cast<int32_t>(pages.size()); ++page) {
            for (int32_t sequence = 1; sequence <= perStep; ++sequence) {
                const int32_t index = GetRecordNumberOfSlot(GetMergeRunContext(), page) +
                                      GetFirstRecordOfStep(GetMergeRunContext(), sequence) - 1;
                // Past the run's records or the method's window: a no-data slot.
                if (index - skip >= std::min(recordsToRun, run.range.RangeEnd)) continue;
                const int32_t data = MapRecordThroughFilter(index, skip);
                if (data == kBlankLabelRecord) continue;
                placed.records.push_back(data - skip + 1);
            }
        }
        AdvanceByPass(UnitsOfNextPass());
        ++placed.passes;
    }
    run.runPhase = RunPhase::kIdle;
    return placed;
}

std::map<int32_t, int32_t> Counts(const std::vector<int32_t>& records)
{
    std::map<int32_t, int32_t> counts;
    for (int32_t record : records) ++counts[record];
    return counts;
}

class MergeRunArithmeticTest : public LumenfieldHostTest {};

TEST_F(MergeRunArithmeticTest, EveryMethodPlacesEachRecordOfTheRangeExactlyOnce)
{
    struct Case {
        const char* why;  // expected values worked out by hand from the method's definition
        MergeMethod method;
        int32_t first, last, data, perStep, skip;
        int32_t sets;                 // page sets the run builds
        std::vector<int32_t> extra;   // records past `last` that a set still takes (inside the data)
    };
    const Case kCases[] = {
        {"step by 4 over 1-10: three sets, 11 and 12 past the data", MergeMethod::kStepBy, 1, 10, 10, 4, 0, 3, {}},
        {"step by 2 over 3-7 of 10: the last set also takes 8", MergeMethod::kStepBy, 3, 7, 10, 2, 0, 3, {8}},
        {"step by 1 over 2-2", MergeMethod::kStepBy, 2, 2, 5, 1, 0, 1, {}},
        {"step by 3 with the field-name line skipped", MergeMethod::kStepBy, 1, 5, 5, 3, 1, 2, {}},
        {"cut and stack 1-10 by 4: three stacks of height 3", MergeMethod::kCutAndStack, 1, 10, 10, 4, 0, 3, {}},
        {"cut and stack 1-6 by 2: stacks 1-3 and 4-6", MergeMethod::kCutAndStack, 1, 6, 6, 2, 0, 3, {}},
        {"stack range over the stacks at positions 1-3 of 6 records: all six",
         MergeMethod::kStackRange, 1, 3, 6, 2, 0, 3, {4, 5, 6}},
        {"stack subset 3-8 by 2: the window is the subset", MergeMethod::kStackSubset, 3, 8, 10, 2, 0, 3, {}},
        {"stack subset 2-6 by 3 of 9", MergeMethod::kStackSubset, 2, 6, 9, 3, 0, 2, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetRunRecordRange().Reset();
        const Placed placed = PlaceRecords(c.method, c.first, c.last, c.data, c.perStep, c.skip);
        EXPECT_EQ(placed.sets, c.sets);
        EXPECT_EQ(GetMergeRunState().range.DoneUnits, GetMergeRunState().range.TotalUnits) << "the run ends";
        std::map<int32_t, int32_t> expected;
        for (int32_t r = c.first; r <= c.last; ++r) expected[r] = 1;
        for (int32_t r : c.extra) expected[r] = 1;
        EXPECT_EQ(Counts(placed.records), expected);
    }
}

TEST_F(MergeRunArithmeticTest, DuplicationAndLabelSortListsArePlacedThroughTheRunsList)
{
    struct Case {
        const char* why;
        int32_t first, last, perStep;
        int32_t duplication;  // 0: label sort of two columns, one row
        std::map<int32_t, int32_t> expected;
    };
    const Case kCases[] = {
        {"every record twice, one per set", 1, 3, 1, 2, {{1, 2}, {2, 2}, {3, 2}}},
        {"every record three times, two per set", 2, 3, 2, 3, {{2, 3}, {3, 3}}},
        {"label sort of five records on two-label sheets", 1, 5, 2, 0, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ResetMergeRunState();
        RunRecordRange& range = GetRunRecordRange();
        range.Reset();
        range.first = c.first;
        range.last = c.last;
        GetMergeRunState().range.RecordsToRun = 10;
        if (c.duplication > 0) {
            ASSERT_EQ(ExpandRecordDuplication(CurrentRunContext(), c.duplication, PMString(""), LinkNumberReader{}), 0);
        } else {
            LabelSortSettings sheet;
            sheet.columns = 2;
            sheet.rows = 1;
            ASSERT_EQ(ApplyLabelSort(CurrentRunContext(), sheet), 0);
        }
        const int32_t listed = static_cast<int32_t>(range.list.size());
        const Placed placed = PlaceRecords(MergeMethod::kStepBy, 1, listed, listed, c.perStep, 0);
        EXPECT_EQ(Counts(placed.records), c.expected);
    }
}

TEST_F(MergeRunArithmeticTest, FixedCopiesGiveOneCountPerPageSetTheRunBuilds)
{
    struct Case {
        MergeMethod method;
        int32_t first, last, perStep;
    };
    const Case kCases[] = {
        {MergeMethod::kStepBy, 1, 10, 4},
        {MergeMethod::kStepBy, 3, 7, 2},
        {MergeMethod::kCutAndStack, 1, 10, 4},
        {MergeMethod::kStackSubset, 3, 8, 2},
        {MergeMethod::kStackRange, 1, 3, 2},
        {MergeMethod::kStackRange, 2, 7, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int32_t>(c.method) * 100 + c.first);
        const Placed placed = PlaceRecords(c.method, c.first, c.last, 10, c.perStep, 0);
        RunRecordRange& range = GetRunRecordRange();
        range.Reset();
        range.first = c.first;
        range.last = c.last;
        GetMergeRunState().range.RecordsToRun = 10;
        GetMergeRunState().recordsPerStep = c.perStep;
        ASSERT_EQ(ExpandRecordCopies(CurrentRunContext(), c.method, 2, PMString(""), 1, LinkNumberReader{}, false), 0);
        EXPECT_EQ(GetMergeRunState().copiesPerPageSet, std::vector<int32_t>(static_cast<size_t>(placed.sets), 2));
    }
}

// ---- Whole runs

// One text frame on a page of the document, running a story of the pieces: plain text, or "<<...>>" link runs
// of a link name and step (sequence number).
struct Piece {
    Piece(std::string text_, std::string link_ = "", std::string step_ = "1")
        : text(std::move(text_)), link(std::move(link_)), step(std::move(step_))
    {
    }
    std::string text;
    std::string link;
    std::string step;
};

class MergeRunTest : public MergeRunFixture {
protected:
    // The current definition "Mailing" over the records (CR LF, comma separated) of Key,Name (and the further
    // fields), with a link of each field but Key, named after it.
    void UseData(const std::string& records, const std::vector<std::string>& further = {})
    {
        std::vector<std::string> fields{"Key", "Name"};
        std::vector<std::string> linked{"Name"};
        fields.insert(fields.end(), further.begin(), further.end());
        linked.insert(linked.end(), further.begin(), further.end());
        ASSERT_NE(UseRecords("Mailing", fields, linked, records), nullptr);
    }

    // A text frame at the top of page 0 running a story of the pieces; each link piece carries a data tag. A left
    // edge far enough to the left puts the frame on the pasteboard.
    UIDRef AddStory(const std::vector<Piece>& pieces, double top = 10, UIDRef* frameOut = nullptr, double left = 10)
    {
        DocumentBuilder& b = Builder();
        const UIDRef frame =
            b.Frame(b.Page(0), {left, top, left + 290, top + 40}, IGraphicFrameData::FrameType::kTextFrame);
        if (frameOut) *frameOut = frame;
        std::string text;
        for (const Piece& piece : pieces) text += piece.text;
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(text), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        int32_t at = 0;
        for (const Piece& piece : pieces) {
            const int32_t length = PMString(piece.text).CharCount();
            if (!piece.link.empty()) TagLinkRun(story, at, length, piece.link, piece.step);
            at += length;
        }
        return story;
    }
    DocumentBuilder& Builder()
    {
        if (!fBuilder) fBuilder = std::make_unique<DocumentBuilder>();
        return *fBuilder;
    }
    int32_t PageCount() const
    {
        InterfacePtr<IPageList> pages(fBuilder->Document(), IID_IPAGELIST);
        return pages ? pages->GetPageCount() : -1;
    }
    int32_t SpreadCount() const
    {
        InterfacePtr<ISpreadList> spreads(fBuilder->Document(), IID_ISPREADLIST);
        return spreads ? spreads->Count() : -1;
    }
    // The composed lines of every story of the document, in the dump's order, one a line.
    std::string StoryTexts() const
    {
        const std::string dump = Dump(fBuilder->Document());
        std::string texts;
        for (size_t at = dump.find("    line "); at != std::string::npos; at = dump.find("    line ", at + 1)) {
            const size_t end = dump.find('\n', at);
            texts += dump.substr(at, end - at) + "\n";
        }
        return texts;
    }

    // Queues a run of the type over the range text (null: all records) as the menu would without the merge
    // dialog, and answers the phases seen after each idle tick's dispatcher step until the run is idle again.
    std::vector<RunPhase> RunTickByTick(MergeResult type, const char* range, int32_t outputKind = 0)
    {
        PMString text(range ? range : "");
        QueueMergeJob(type, outputKind, range ? &text : nullptr);
        std::vector<RunPhase> phases;
        // As the idle task does, the tick's answer is kept as the engine status (the first one stays).
        int16_t& engineStatus = GetEngineGlobals().engineStatus;
        for (int tick = 0; tick < 10; ++tick) {
            const int16_t answered = RunMergeJobQueueStep(0);
            if (engineStatus == 0) engineStatus = answered;
            phases.push_back(GetRunPhase());
            if (IsMergeIdle() && GetMergeJobQueueState().queue.empty()) break;
        }
        return phases;
    }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

constexpr const char* kThree = "K1,Anna\r\nK2,Bo\r\nK3,Cy\r\n";

TEST_F(MergeRunTest, ABuildOfTwoRecordSetsMakesTwoSpreadsAndPadsTheLastSet)
{
    UseData(kThree);
    AddStory({{"Dear "}, {"<<Name>>", "Name", "1"}, {" and "}, {"<<Name>>", "Name", "2"}});
    ASSERT_EQ(PageCount(), 1);
    std::vector<MergeRunStep> steps;
    GetMergeRunJobState().stepObserver = [&](const MergeRunStep& step) { steps.push_back(step); };

    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kBuildDocument, "1-3");
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    // Records 1-3 by two: two page sets, the second with record 3 and the end-of-data marker.
    EXPECT_EQ(PageCount(), 2) << Dump(fBuilder->Document());
    EXPECT_EQ(SpreadCount(), 2);
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("Dear Anna and Bo"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Dear Cy and [end]"), std::string::npos) << texts;
    ASSERT_FALSE(steps.empty());
    const auto merged = std::find_if(steps.begin(), steps.end(), [](const MergeRunStep& s) { return s.doneUnits > 0; });
    ASSERT_NE(merged, steps.end());
    EXPECT_EQ(merged->doneUnits, 3);
    EXPECT_EQ(merged->totalUnits, 3);
    EXPECT_EQ(steps.back().phase, RunPhase::kIdle);
    EXPECT_FALSE(GetMergeRunContext().recordSlotUse) << "the page sets' bookkeeping is not left behind";
}

// A build's cost in stories read grows with its records, not with their square: the text indexes and the
// data-tag IDs read again only the stories a record's merge made or changed, so that the stories read for each
// record stay the same whether the document holds 8 records or 32 before it.
TEST_F(MergeRunTest, TheStoriesReadForEachRecordDoNotGrowWithTheRecordsBuilt)
{
    const auto storiesRead = [this](int32_t records) {
        std::string data;
        for (int32_t i = 0; i < records; ++i) data += "K" + std::to_string(i) + ",Name" + std::to_string(i) + "\r\n";
        fBuilder.reset();
        UseData(data);
        AddStory({{"Dear "}, {"<<Name>>", "Name", "1"}, {", and "}, {"<<Name>>", "Name", "1"}});
        AddStory({{"To "}, {"<<Name>>", "Name", "1"}}, 60);
        const std::string range = "1-" + std::to_string(records);
        EXPECT_EQ(RunTickByTick(MergeResult::kBuildDocument, range.c_str()).back(), RunPhase::kIdle);
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
        IDataBase* db = fBuilder->DB();
        EXPECT_GE(PageCount(), records / 2) << "the records were built";
        const TextFlowIndex& index = TextFlowIndex::Anchors(db);
        return index.anchors.objectsRead + index.storyOfHolder.objectsRead + index.cellOfStory.objectsRead +
               GetTagAttributeState().scannedDataTagIDs[db].storiesRead;
    };
    const double few = static_cast<double>(storiesRead(8)) / 8;
    const double many = static_cast<double>(storiesRead(32)) / 32;
    EXPECT_GT(few, 0);
    EXPECT_LE(many, few * 1.25) << few << " stories read a record for 8 records, " << many << " for 32";
}

// The rules companion may read the evaluation context back only while a run is in progress: from the run's
// preparation to its end.
TEST_F(MergeRunTest, TheRulesContextIsLiveOnlyWhileTheRunIsInProgress)
{
    UseData(kThree);
    AddStory({{"Dear "}, {"<<Name>>", "Name", "1"}});
    const auto contextStatus = [] {
        RuleContextValues values;
        return GetRuleEvaluationContextValues(values);
    };
    EXPECT_EQ(contextStatus(), kNoMergeRunInProgress);
    std::vector<std::pair<RunPhase, int16_t>> seen;
    GetMergeRunJobState().stepObserver = [&](const MergeRunStep& step) { seen.emplace_back(step.phase, contextStatus()); };
    RunTickByTick(MergeResult::kBuildDocument, "1-3");
    GetMergeRunJobState().stepObserver = nullptr;
    ASSERT_FALSE(seen.empty());
    for (const auto& [phase, status] : seen)
        EXPECT_EQ(status, phase == RunPhase::kIdle ? kNoMergeRunInProgress : 0) << "phase " << static_cast<int32_t>(phase);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const auto& s) { return s.first == RunPhase::kRunning; }));
    EXPECT_EQ(contextStatus(), kNoMergeRunInProgress);
}

TEST_F(MergeRunTest, ThePhasesMoveOneStepAtATimeAndOtherStepsPassTheStatusThrough)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    DispatchedRun run;
    GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(MergeResult::kBuildDocument));
    GetMergeJobQueueState().flags.runConfirmed = 1;
    GetRunRecordRange().first = 2;
    GetRunRecordRange().last = 3;
    ASSERT_EQ(run.RunMergeJob(0, false, nullptr, true), 0);
    ASSERT_EQ(GetRunPhase(), RunPhase::kPrepared);
    // Steps of other phases do nothing and answer the status they were given.
    EXPECT_EQ(run.AdvanceMergeRun(7), 7);
    EXPECT_EQ(run.FinishMergeRun(7), 7);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
    EXPECT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning);
    const MergeRangeBlock& range = GetMergeRunState().range;
    EXPECT_EQ(range.TotalUnits, 2);
    EXPECT_EQ(range.Position, 1);
    EXPECT_EQ(run.PrepareMergeRun(0), 0) << "a second prepare does nothing";
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kFinishing);
    EXPECT_EQ(range.DoneUnits, 2);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle);
    EXPECT_EQ(range.DoneUnits, 0);
    EXPECT_EQ(PageCount(), 2);
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("To Bo"), std::string::npos) << texts;
    EXPECT_NE(texts.find("To Cy"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("To Anna"), std::string::npos) << "record 1 is outside the range";
}

TEST_F(MergeRunTest, MergeIntoTheCurrentDocumentFillsItsOwnPagesWithOneSet)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}, {"/"}, {"<<Name>>", "Name", "2"}});
    RunTickByTick(MergeResult::kMergeCurrentDocument, "2-3");
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(PageCount(), 1) << "no pages are built";
    EXPECT_NE(StoryTexts().find("Bo/Cy"), std::string::npos) << StoryTexts();
}

// What an output run read of a preflight (its clone list and assets) and what a run recorded of its placed pictures
// name items of that run's document: every run that merges ends with both emptied and the picture reuse off, so
// a later run in the same session never moves a stale copy or reuses a placement of another document.
TEST_F(MergeRunTest, EveryMergingRunEndsWithThePreflightListsAndPlacedPicturesEmptied)
{
    struct Case {
        const char* why;
        MergeResult type;
    };
    const Case kCases[] = {
        {"an output run", MergeResult::kOutputRun},
        {"a build", MergeResult::kBuildDocument},
        {"a merge into the current document", MergeResult::kMergeCurrentDocument},
        {"a preview", MergeResult::kPreview},
        {"a preflight", MergeResult::kPreflightReport},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // What the run's check and clone pass read, a placement its driver's merge steps recorded with the
        // reuse switched on.
        PreflightListsState& lists = GetPreflightListsState();
        lists.assets.emplace_back();
        lists.clones.push_back(PreflightCloneEntry{.frameUID = 77, .duplicateUID = 78, .uses = {CloneUse{}}});
        GetPlacedPictureRecordsState().records.emplace_back();
        GetFrameMergeRunState().placedPictureCache = 1;
        GetPlacedPictureRecordsState().strictReuse = 1;
        MergeRunState& run = GetMergeRunState();
        // The end of a run of this type, as the dispatcher steps it.
        GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(c.type));
        run.runPhase = RunPhase::kFinishing;
        DispatchedRun finish;
        (void)finish.FinishMergeRun(0);
        EXPECT_TRUE(lists.clones.empty());
        EXPECT_TRUE(lists.assets.empty());
        EXPECT_TRUE(GetPlacedPictureRecordsState().records.empty());
        EXPECT_EQ(GetFrameMergeRunState().placedPictureCache, 0);
        EXPECT_EQ(GetPlacedPictureRecordsState().strictReuse, 0);
        lists.Reset();
    }
}

TEST_F(MergeRunTest, AProofLinksRunWritesTheLinkNamesInOneUndoStepWithoutMerging)
{
    struct Case {
        const char* why;
        std::vector<Piece> pieces;
        const char* proofed;  // the story line after the run, as the dump writes it
    };
    const Case kCases[] = {
        {"one sequence number: the key 1 is not shown", {{"To "}, {"<<Name>>", "Name", "1"}}, "To <00AB>Name<00BB>"},
        {"two sequence numbers: every other key shows",
         {{"<<Name>>", "Name", "1"}, {"/"}, {"<<Name>>", "Name", "2"}},
         "<00AB>Name<00BB>/<00AB>Name(2)<00BB>"},
    };
    UseData(kThree);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        AddStory(c.pieces, 10 + 50 * static_cast<double>(&c - kCases));
        const size_t undoBefore = Processor()->GetUndoNames().size();
        const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kProofLinks, nullptr);
        EXPECT_EQ(phases.back(), RunPhase::kIdle);
        EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
        EXPECT_EQ(PageCount(), 1) << "a proof builds no pages";
        EXPECT_NE(StoryTexts().find(c.proofed), std::string::npos) << StoryTexts();
        EXPECT_EQ(StoryTexts().find("Anna"), std::string::npos) << "no record is merged";
        const std::vector<PMString> names = Processor()->GetUndoNames();
        ASSERT_EQ(names.size(), undoBefore + 1);
        PMString last = names.back();
        last.Translate();
        EXPECT_EQ(last.GetUTF8String(), "Proof Links");
        // Undone, the links are back as they were typed.
        ASSERT_EQ(Processor()->Undo(), kSuccess);
        EXPECT_EQ(StoryTexts().find("<00AB>"), std::string::npos) << StoryTexts();
    }
}

TEST_F(MergeRunTest, CutAndStackPutsEveryStackHeightApartOnAPage)
{
    UseData("K1,A\r\nK2,B\r\nK3,C\r\nK4,D\r\n");
    AddStory({{"<<Name>>", "Name", "1"}, {"+"}, {"<<Name>>", "Name", "2"}});
    SetMergeMethod(GetMergePrefs(), MergeMethod::kCutAndStack);
    RunTickByTick(MergeResult::kBuildDocument, nullptr);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(PageCount(), 2);
    // Four records by two: stacks of height 2, page set 0 holds 1 and 3, page set 1 holds 2 and 4.
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("A+C"), std::string::npos) << texts;
    EXPECT_NE(texts.find("B+D"), std::string::npos) << texts;
}

TEST_F(MergeRunTest, StartsThatCannotRunLeaveNoRunAndSayWhy)
{
    struct Case {
        const char* why;
        const char* range;
        MergeResult type;
        int16_t status;
        const char* alert;  // expected alert text, or null
    };
    const Case kCases[] = {
        {"the first record lies beyond the data", "5-6", MergeResult::kBuildDocument, kRecordBeyondData, nullptr},
        {"a number that names no job type", nullptr, MergeResultFromNumber(0x20008), kMergeRunTypeNotAvailable,
         "This kind of run is not installed"},
        {"an output run of a document never saved", nullptr, MergeResult::kOutputRun, 0, "Save the document once"},
    };
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        const PMString range(c.range ? c.range : "");
        EXPECT_EQ(StartMergeJob(c.type, 0, nullptr, c.range ? &range : nullptr), c.status);
        EXPECT_TRUE(IsMergeIdle());
        GetEngineGlobals().engineStatus = 0;
    }
    EXPECT_EQ(PageCount(), 1);
}

// The run table is searched by halves: every job type finds its own row, the numbers around and between them none,
// and a number without a row does no work of its own in any phase.
TEST(MergeRunTableTest, EveryJobTypeFindsItsOwnRowAndOtherNumbersNone)
{
    const MergeResult kTypes[] = {
        MergeResult::kOutputRun,        MergeResult::kBuildDocument,   MergeResult::kMergeCurrentDocument,
        MergeResult::kPreview,          MergeResult::kProofLinks,      MergeResult::kLinkReport,
        MergeResult::kShortestLineTest, MergeResult::kLongestLineTest, MergeResult::kPreflightReport,
        MergeResult::kPrintPreview,     MergeResult::kOversetTextReport,
    };
    for (const MergeResult type : kTypes) {
        SCOPED_TRACE(MergeResultNumber(type));
        const RunTypeRow* row = FindRunType(type);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->type, type);
        EXPECT_EQ(&RunTypeOf(type), row);
    }
    for (const int32_t number : {-1, 0, 2, 0x10000, 0x10003, 0x20000, 0x20008, 0x2000A, 0x30001}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(FindRunType(MergeResultFromNumber(number)), nullptr);
        const RunTypeRow& unlisted = RunTypeOf(MergeResultFromNumber(number));
        EXPECT_TRUE(unlisted.prepare == nullptr && unlisted.advance == nullptr && unlisted.mergeUnit == nullptr &&
                    unlisted.finish == nullptr);
    }
}

TEST_F(MergeRunTest, ALineTestMergesEachLinksExtremeRecordAndListsTheRecordsInTheOversetReport)
{
    // Name is widest in record 3 (the third line), City in record 2; a header line, so the data count from 1.
    GetMergePrefs().firstRecordHoldsFieldNames = 1;
    UseData("Key,Name,City\r\nK1,Anna,Rome\r\nK2,Bo,Ulaanbaatar\r\nK3,Wilhelmina,Oslo\r\nK4,Cy,Lima\r\n", {"City"});
    AddStory({{"<<Name>>", "Name", "1"}, {" in "}, {"<<City>>", "City", "1"}});
    InstallMergeRunDialogs();
    const auto fieldText = [](IDialog& d, WidgetID widget) {
        return GetFieldText(d.GetDialogPanel(), widget).GetUTF8String();
    };
    std::string title;
    std::string records;
    UI().ExpectDialog(kOversetReportDialogRsrc,
                      DialogScript()
                          .Inspect([&](IDialog& d) {
                              InterfacePtr<IWindow> window(&d, IID_IWINDOW);
                              if (window) title = window->GetTitle().GetUTF8String();
                          })
                          .Click(kOversetReportRecordsWidgetID)
                          .Click(kOversetReportKeepChangesWidgetID));
    UI().ExpectDialog(kRecordListDialogRsrc, DialogScript()
                                                 .Inspect([&](IDialog& d) { records = fieldText(d, kRecordListTextWidgetID); })
                                                 .PressOK());
    RunTickByTick(MergeResult::kLongestLineTest, nullptr);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_TRUE(IsMergeIdle());
    UI().ExpectAllAnswered();
    EXPECT_EQ(title, "Longest Line Test");
    EXPECT_EQ(records, "2, 3");
    // The document's one page now shows each link's widest value; the run has forgotten its results.
    EXPECT_EQ(PageCount(), 1);
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("Wilhelmina in Ulaanbaatar"), std::string::npos) << texts;
    EXPECT_TRUE(GetLineTestState().results.empty());
    EXPECT_EQ(GetDialogGlobals().lineTestRecordNumbers, (std::vector<int32_t>{2, 3}));

    // The shortest test, its dialog closed as a person would: the narrowest values, "Cy" (record 4) and "Oslo"
    // (record 3, narrower than "Lima" and "Rome").
    UI().ExpectDialog(kOversetReportDialogRsrc, DialogScript().Click(kOversetReportKeepChangesWidgetID));
    RunTickByTick(MergeResult::kShortestLineTest, nullptr);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(GetDialogGlobals().lineTestRecordNumbers, (std::vector<int32_t>{3, 4}));
    EXPECT_NE(StoryTexts().find("Cy in Oslo"), std::string::npos) << StoryTexts();

    // The report's OK undoes the run's one step: the longest values come and go again.
    UI().ExpectDialog(kOversetReportDialogRsrc, DialogScript().PressOK());
    RunTickByTick(MergeResult::kLongestLineTest, nullptr);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_NE(StoryTexts().find("Cy in Oslo"), std::string::npos) << StoryTexts();
    UI().ExpectAllAnswered();
    UninstallMergeRunDialogs();
}

TEST_F(MergeRunTest, AFailedOrStoppedRunPutsTheHostsPlaceSettingsBack)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    PDFPlacePreferences before;
    before.cropKind = PDFCropKind::kCrop;
    before.transparentBackground = 1;
    SetPDFPlacePreferences(before);
    GetMergePrefs().pdfCropOption.Set(6);
    GetMergePrefs().pdfTransparentBackground.Set(0);

    DispatchedRun run;
    GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(MergeResult::kBuildDocument));
    GetMergeJobQueueState().flags.runConfirmed = 1;
    GetRunRecordRange().first = 1;
    GetRunRecordRange().last = 3;
    ASSERT_EQ(run.RunMergeJob(0, false, nullptr, true), 0);
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    PDFPlacePreferences during;
    GetPDFPlacePreferences(during);
    EXPECT_EQ(during.cropKind, PDFCropKind::kBleed) << "the run places PDF pages with its own crop";
    EXPECT_EQ(during.transparentBackground, 0);
    // A failure of the working step ends the run without merging.
    EXPECT_EQ(run.AdvanceMergeRun(326), 326);
    EXPECT_EQ(GetRunPhase(), RunPhase::kFinishing);
    EXPECT_EQ(run.FinishMergeRun(326), 326);
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle);
    PDFPlacePreferences after;
    GetPDFPlacePreferences(after);
    EXPECT_EQ(after.cropKind, before.cropKind);
    EXPECT_EQ(after.transparentBackground, before.transparentBackground);
    EXPECT_EQ(PageCount(), 1) << "nothing was built";
}

TEST_F(MergeRunTest, PageRulesThatStopTheMergeEndTheRunWithoutCountingTheSet)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    BusDouble rules(kRulesInterface);
    ASSERT_TRUE(rules.IsInstalled());
    // Every page carries a rule that hides a layer.
    rules.OnSelector(RulesSelector::kGetPageRuleTag, [&](ModuleRequestBlock& block) {
        const auto request = PageRuleTagRequest::Decode(block.replyArea, block.argumentArea);
        if (request.actionCodes) request.actionCodes->push_back(kRuleHideLayer);
        block.status = 0;
    });
    std::vector<int32_t> records;
    rules.OnSelector(RulesSelector::kEvaluatePageRules, [&](ModuleRequestBlock& block) {
        records.push_back(GetRulesCompanionState().context.recordNumber);
        block.status = -1065;  // a missing item: the merge stops without a question
    });
    // The companion says every page carries a layer rule: the build asks first.
    GetGroupMasterOpsState().pageRuleQuery = &QueryPageRuleActionCodes;
    UI().ExpectAlert("carry page rules", 1);
    std::vector<MergeRunStep> steps;
    GetMergeRunJobState().stepObserver = [&](const MergeRunStep& step) { steps.push_back(step); };
    RunTickByTick(MergeResult::kBuildDocument, "1-2");
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_EQ(records, (std::vector<int32_t>{1})) << "the first page's rule asked once, for record 1";
    EXPECT_EQ(GetMergeResultCode(), -6099);
    ASSERT_FALSE(steps.empty());
    for (const MergeRunStep& step : steps) EXPECT_EQ(step.doneUnits, 0) << "the stopped set is not counted";
    EXPECT_EQ(StoryTexts().find("Anna"), std::string::npos) << "the passes did not run";
}

}  // namespace

namespace {

// The page-rules pass asks the companion for the rule tag of each page in its range, by page number.
TEST_F(MergeRunTest, PageRulesAreAskedForThePagesOfTheirRange)
{
    DocumentSetup setup;
    setup.pageCount = 4;
    fBuilder = std::make_unique<DocumentBuilder>(setup);
    BusDouble rules(kRulesInterface);
    ASSERT_TRUE(rules.IsInstalled());
    rules.RecordAreaBytes(208, 0);
    rules.AnswerSelector(RulesSelector::kGetPageRuleTag, 0);
    rules.AnswerSelector(RulesSelector::kEvaluatePageRules, 0);
    struct Case {
        const char* why;
        int32_t firstPage, lastPage;
        int16_t mode;
        std::vector<int32_t> asked;  // page numbers, from the worked example of the page-rules pass
    };
    const Case kCases[] = {
        {"no page range: every page", 0, 0, 2, {1, 2, 3, 4}},
        {"pages 2 to 3 leave out 1 and 4", 2, 3, 2, {2, 3}},
        {"mode 3 evaluates nothing", 0, 0, 3, {}},
    };
    size_t seen = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PageRulesPass pass;
        pass.firstPage = c.firstPage;
        pass.lastPage = c.lastPage;
        pass.mode = c.mode;
        EXPECT_EQ(EvaluatePageRules(fBuilder->Document(), pass), 0);
        std::vector<int32_t> asked;
        const auto& requests = rules.Requests();
        for (; seen < requests.size(); ++seen) {
            const BusDouble::SeenRequest& request = requests[seen];
            if (request.selector != SelectorNumber(RulesSelector::kGetPageRuleTag) || request.reply.size() < 36) continue;
            asked.push_back(PageRuleTagRequest::Decode(request.reply.data(), nullptr).pageNumber);
        }
        EXPECT_EQ(asked, c.asked);
    }
}

}  // namespace

namespace {

// An output run goes to the driver registered for its kind; without one the user is told and the run ends in
// the ticks that follow, with nothing merged.
TEST_F(MergeRunTest, AnOutputRunWithoutItsDriverEndsAndSaysSo)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    ASSERT_EQ(Files()->SaveAs(fBuilder->Document(), IDFile(PathOf("letter.indd"))), kSuccess);
    UI().ExpectAlert("No output driver of the chosen kind", 1);
    std::vector<MergeRunStep> steps;
    GetMergeRunJobState().stepObserver = [&](const MergeRunStep& step) { steps.push_back(step); };
    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kOutputRun, "1-2", 5);  // 5: no driver of it
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().phase, RunPhase::kFinishing) << "the preparation ended the run";
    EXPECT_EQ(PageCount(), 1);
    EXPECT_EQ(StoryTexts().find("Anna"), std::string::npos);
}

// An output run with its driver registered: the first step after the preparation starts the run in the driver
// (306) with the run's records and the driver's own code; the run then waits, polling the driver (307) on each
// step, and ends when the driver reports the run no longer active. A cancel request of the run goes along with
// the next poll.
TEST_F(MergeRunTest, AnOutputRunIsStartedInItsDriverAndEndsWhenTheDriverSaysSo)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    ASSERT_EQ(Files()->SaveAs(fBuilder->Document(), IDFile(PathOf("letter.indd"))), kSuccess);
    OutputDriverRegistration registration{};
    registration.outputKind = kPdfOutputKind;
    registration.displayName[0] = 3;
    std::memcpy(registration.displayName + 1, "PDF", 3);
    registration.moduleCode = kPdfDriverModuleCode;
    RegisterOutputDriver(&registration);

    BusDouble driver{kPdfDriverModuleInterface};
    OutputRunRequest started{};
    int32_t recordCount = -1;
    std::string dataFile;
    int starts = 0, polls = 0;
    int activePolls = 2;
    uint8_t cancelSeen = 0;
    driver.OnSelector(OutputDriverSelector::kStartOutputRun, [&](ModuleRequestBlock& block) {
        ++starts;
        started = ReadWireRecord<OutputRunRequest>(block.replyArea);
        recordCount = OutputRunArguments::Decode(block.argumentArea).dataFileRecordCount;
        dataFile = started.dataFilePath ? started.dataFilePath : "";
        block.status = RequestHandled;
    });
    driver.OnSelector(OutputDriverSelector::kQueryOutputRun, [&](ModuleRequestBlock& block) {
        ++polls;
        const OutputRunStatusQuery query = DecodeOutputRunStatusQuery(block.argumentArea);
        *query.active = activePolls-- > 0 ? 1 : 0;
        *query.percent = 40;
        cancelSeen |= *query.cancel;
        block.status = RequestHandled;
    });
    GetMergeRunJobState().stepObserver = [&](const MergeRunStep& step) {
        if (step.phase == RunPhase::kRunning) GetMergeRunState().cancelRequest = 1;
    };
    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kOutputRun, "2-3", kPdfOutputKind);
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(polls, 3) << "polled until the driver said the run was over";
    EXPECT_EQ(started.firstRecord, 2);
    EXPECT_EQ(started.endRecord, 4);
    EXPECT_EQ(started.recordsPerPageSet, 1);
    EXPECT_EQ(started.pageSetCount, 2);
    EXPECT_EQ(started.driverModuleCode, kPdfDriverModuleCode);
    EXPECT_TRUE(LoadRunDocument(started).IsValid());
    EXPECT_EQ(recordCount, 3);
    EXPECT_FALSE(dataFile.empty());
    EXPECT_EQ(cancelSeen, 1);
    EXPECT_FALSE(GetMergeRunState().mergeDocument.IsValid()) << "the driver's once the run was handed over";
    EXPECT_EQ(StoryTexts().find("Bo"), std::string::npos) << "Lumenfield merged nothing itself";
}

// A registered driver that is not loaded: the run ends at its first step, and the user is told.
TEST_F(MergeRunTest, AnOutputRunWhoseDriverIsGoneEndsAndSaysSo)
{
    UseData(kThree);
    AddStory({{"<<Name>>", "Name", "1"}});
    ASSERT_EQ(Files()->SaveAs(fBuilder->Document(), IDFile(PathOf("letter.indd"))), kSuccess);
    OutputDriverRegistration registration{};
    registration.outputKind = kPdfOutputKind;
    registration.moduleCode = kPdfDriverModuleCode;
    RegisterOutputDriver(&registration);
    UI().ExpectAlert("No output driver of the chosen kind", 1);
    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kOutputRun, "1-2", kPdfOutputKind);
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
}

}  // namespace

namespace {

// With label sort on, the run reorders its records for the sheets the preferences describe before it builds:
// every record still gets exactly one page set.
TEST_F(MergeRunTest, LabelSortReordersTheRunsRecordsWithoutLosingOne)
{
    UseData("K1,Ann\r\nK2,Ben\r\nK3,Cara\r\nK4,Dev\r\nK5,Eve\r\n");
    AddStory({{"Label "}, {"<<Name>>", "Name", "1"}});
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.labelSortFlag.Set(1);
    prefs.labelSort.columns.Set(2);  // two columns
    prefs.labelSort.rows.Set(1);     // one row
    prefs.labelSort.sequence.Set(kLabelSortStackByColumns);
    RunTickByTick(MergeResult::kBuildDocument, "1-5");
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_FALSE(GetRunRecordRange().list.empty()) << "the range became the sorted list";
    const std::string texts = StoryTexts();
    for (const char* name : {"Label Ann", "Label Ben", "Label Cara", "Label Dev", "Label Eve"}) {
        SCOPED_TRACE(name);
        const size_t at = texts.find(name);
        ASSERT_NE(at, std::string::npos) << texts;
        EXPECT_EQ(texts.find(name, at + 1), std::string::npos) << "merged once";
    }
}


// ---- Copies, duplication and the run's dialogs

// Makes the frame a control box of the kind (item data 'rozG', the kind in native order).
void MakeControlBox(const UIDRef& frame, int32_t kind)
{
    Ptr data = MemNewPtr(sizeof kind);
    std::memcpy(data, &kind, sizeof kind);
    ASSERT_EQ(WriteItemFrameTagDataEntry(frame, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
}

// Starts a run of the type over first-last as a start request would (no merge dialog), straight through the
// run's RunMergeJob; answers its status.
int16_t StartRun(MergeResult type, int32_t first, int32_t last, bool showDialog = false)
{
    SetMergeResult(GetMergePrefs(), type);
    GetMergeJobQueueState().flags.runConfirmed = 1;
    GetRunRecordRange().first = first;
    GetRunRecordRange().last = last;
    DispatchedRun run;
    return run.RunMergeJob(0, showDialog, nullptr, true);
}

// Records with a count field: K1 Anna 2, K2 Bo 5, K3 Cy 1.
constexpr const char* kCounted = "K1,Anna,2\r\nK2,Bo,5\r\nK3,Cy,1\r\n";

TEST_F(MergeRunTest, AnOutputRunTakesItsCopiesFromTheControlFrame)
{
    struct Case {
        const char* why;
        std::vector<Piece> frame;          // the copies control frame's story
        const char* alert;                 // the alert that refuses it, or null
        std::vector<int32_t> copies;       // one per record set of records 1-3
    };
    const Case kCases[] = {
        {"a fixed number", {{"3"}}, nullptr, {3, 3, 3}},
        {"the count of each record", {{"<<Copies>>", "Copies", "1"}}, nullptr, {2, 5, 1}},
        {"a letter after the digits", {{"3x"}}, "whole number and nothing else", {}},
        {"no number at all", {{""}}, "whole number and nothing else", {}},
        {"a link beside text", {{"<<Copies>>", "Copies", "1"}, {" copies"}}, "a variable link or a number", {}},
        {"two links", {{"<<Copies>>", "Copies", "1"}, {"<<Name>>", "Name", "1"}}, "only one variable link", {}},
    };
    UseData(kCounted, {"Copies"});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        fBuilder.reset();  // a new front document for each case
        AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
        UIDRef frame;
        AddStory(c.frame, 100, &frame);
        MakeControlBox(frame, kCopiesControlBox);
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        EXPECT_EQ(StartRun(MergeResult::kOutputRun, 1, 3), 0);
        EXPECT_EQ(GetRunPhase(), c.alert ? RunPhase::kIdle : RunPhase::kPrepared);
        EXPECT_EQ(GetMergeRunJobState().copiesControlFrame, frame);
        if (!c.alert) {
            EXPECT_EQ(GetMergeRunState().copiesPerPageSet, c.copies);
        }
        GetMergeRunState().runPhase = RunPhase::kIdle;
        GetEngineGlobals().engineStatus = 0;
        CloseAllDataSources(0);
    }
}

TEST_F(MergeRunTest, DuplicationAndACopiesControlFrameExcludeEachOther)
{
    UseData(kCounted, {"Copies"});
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    UIDRef frame;
    AddStory({{"2"}}, 100, &frame);
    MakeControlBox(frame, kCopiesControlBox);
    GetMergePrefs().recordDuplicationOn = 1;
    UI().ExpectAlert("cannot be used together", 1);
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    EXPECT_TRUE(IsMergeIdle());
}

TEST_F(MergeRunTest, DuplicationRepeatsTheRunsRecordsAsThePreferencesSay)
{
    struct Case {
        const char* why;
        MergeResult type;
        int32_t source, fixed;   // the stored choice: 0 none, 1 the fixed number, 2 the link "Copies"
        RecordList list;         // the run's list afterwards (0-based records)
        std::vector<int32_t> copies;
    };
    const Case kCases[] = {
        {"none", MergeResult::kBuildDocument, 0, 4, {}, {}},
        {"a fixed number", MergeResult::kBuildDocument, 1, 2, {0, 0, 1, 1, 2, 2}, {}},
        {"the count of each record", MergeResult::kBuildDocument, 2, 1, {0, 0, 1, 1, 1, 1, 1, 2}, {}},
        // One record a set in an output run: the driver repeats them, as copies of each set.
        {"an output run hands the counts to the driver", MergeResult::kOutputRun, 2, 1, {}, {2, 5, 1}},
        {"an output run with a fixed number", MergeResult::kOutputRun, 1, 3, {}, {3, 3, 3}},
    };
    UseData(kCounted, {"Copies"});
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord& prefs = GetMergePrefs();
        prefs.recordDuplicationOn = 1;
        prefs.duplicationSource.Set(c.source);
        prefs.duplicationCopies.Set(c.fixed);
        std::strcpy(prefs.duplicationLinkName, "Copies");
        EXPECT_EQ(StartRun(c.type, 1, 3), 0);
        EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
        EXPECT_EQ(GetRunRecordRange().list, c.list);
        EXPECT_EQ(GetMergeRunState().copiesPerPageSet, c.copies);
        if (!c.list.empty()) {
            EXPECT_EQ(GetRunRecordRange().last, static_cast<int32_t>(c.list.size()));
        }
        GetMergeRunState().runPhase = RunPhase::kIdle;
        CloseAllDataSources(0);
    }
}

TEST_F(MergeRunTest, DuplicatedRecordsAreBuiltTickByTick)
{
    UseData(kCounted, {"Copies"});
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.recordDuplicationOn = 1;
    prefs.duplicationSource.Set(2);
    std::strcpy(prefs.duplicationLinkName, "Copies");
    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kBuildDocument, "1-3");
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(PageCount(), 8) << "2 + 5 + 1 page sets";
    const std::string texts = StoryTexts();
    size_t bos = 0;
    for (size_t at = texts.find("To Bo"); at != std::string::npos; at = texts.find("To Bo", at + 1)) ++bos;
    EXPECT_EQ(bos, 5u) << texts;
}

TEST_F(MergeRunTest, DuplicationCountsFromTheDataAreCappedPerRecordAndReported)
{
    UseData("K1,Anna,2\r\nK2,Bo,20000\r\nK3,Cy,x\r\n", {"Copies"});
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    MergePrefsRecord& prefs = GetMergePrefs();
    prefs.recordDuplicationOn = 1;
    prefs.duplicationSource.Set(2);
    std::strcpy(prefs.duplicationLinkName, "Copies");

    UI().ExpectAlert("more than 10000", 1);
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 2), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
    const RecordList& list = GetRunRecordRange().list;
    EXPECT_EQ(list.size(), static_cast<size_t>(2 + kMaxRecordCopies));
    EXPECT_EQ(std::count(list.begin(), list.end(), 1), kMaxRecordCopies);
    ASSERT_EQ(UI().Alerts().size(), 1u);
    EXPECT_NE(UI().Alerts()[0].text.find("record 2"), std::string::npos) << UI().Alerts()[0].text;
    GetMergeRunState().runPhase = RunPhase::kIdle;
    CloseAllDataSources(0);

    // A count that is no number refuses the run and names the record.
    UI().ExpectAlert("more than 10000", 1);
    UI().ExpectAlert("no positive number of duplicates in record 3", 1);
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    EXPECT_TRUE(IsMergeIdle());
}

TEST_F(MergeRunTest, ACancelledDialogEndsTheStartWithNoRun)
{
    struct Case {
        const char* why;
        std::function<void(MergePrefsRecord&)> turnOn;
        std::function<void(MergeRunDialogs&, bool)> install;  // the dialog, answering the flag
    };
    const Case kCases[] = {
        {"label sort", [](MergePrefsRecord& p) { p.labelSortFlag.Set(1); },
         [](MergeRunDialogs& d, bool ok) { d.labelSortDialog = [ok] { return ok; }; }},
        {"record duplication", [](MergePrefsRecord& p) { p.recordDuplicationOn = 1; },
         [](MergeRunDialogs& d, bool ok) { d.duplicationDialog = [ok](int32_t*, PMString*) { return ok; }; }},
        {"verify data file", [](MergePrefsRecord& p) { p.verifyDataFile = 1; },
         [](MergeRunDialogs& d, bool ok) { d.verifyDataFileDialog = [ok](bool*) { return ok; }; }},
    };
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    const MergePrefsRecord prefs = GetMergePrefs();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs() = prefs;
        c.turnOn(GetMergePrefs());
        MergeRunDialogs& dialogs = GetMergeRunJobState().dialogs;
        // Cancelled: status 0 and no run.
        dialogs = MergeRunDialogs{};
        c.install(dialogs, false);
        EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3, true), 0);
        EXPECT_TRUE(IsMergeIdle());
        CloseAllDataSources(0);
        // A start without dialogs does not ask: the run is prepared.
        EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3, false), 0);
        EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
        GetMergeRunState().runPhase = RunPhase::kIdle;
        CloseAllDataSources(0);
        // Confirmed: the run is prepared.
        dialogs = MergeRunDialogs{};
        c.install(dialogs, true);
        EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3, true), 0);
        EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
        GetMergeRunState().runPhase = RunPhase::kIdle;
        CloseAllDataSources(0);
    }
    GetMergeRunJobState().dialogs = MergeRunDialogs{};
}

TEST_F(MergeRunTest, CopyFitFramesWithCopyFittingSwitchedOffAskBeforeTheRun)
{
    struct Case {
        const char* why;
        uint8_t companionThere;  // preference byte 20460
        uint8_t fitEnabled;      // preference byte 3125
        bool frameFits;          // the companion says the linked frame carries copy-fit settings
        int answer;              // button of the question (0: no question expected)
        RunPhase phase;
    };
    const Case kCases[] = {
        {"asked; Yes runs without fitting", 1, 0, true, 1, RunPhase::kPrepared},
        {"asked; No ends the start", 1, 0, true, 2, RunPhase::kIdle},
        {"copy fitting on: no question", 1, 1, true, 0, RunPhase::kPrepared},
        {"no companion: no question", 0, 0, true, 0, RunPhase::kPrepared},
        {"no copy-fit frame: no question", 1, 0, false, 0, RunPhase::kPrepared},
    };
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    static bool frameFits = false;
    GetPageItemCollectionsState().hasFitSettings = [](const UIDRef&) { return frameFits; };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        GetMergePrefs().companions.fitPluginPresent = c.companionThere;
        GetMergePrefs().copyFitDuringOutput = c.fitEnabled;
        frameFits = c.frameFits;
        if (c.answer) UI().ExpectAlert("copy fitting is switched off", c.answer);
        GetEngineGlobals().runFitFrameCount = -1;
        EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
        EXPECT_EQ(GetRunPhase(), c.phase);
        EXPECT_EQ(GetEngineGlobals().runFitFrameCount, c.frameFits ? 1 : 0) << "counted at the start for request 1419";
        UI().ExpectAllAnswered();
        GetMergeRunState().runPhase = RunPhase::kIdle;
        CloseAllDataSources(0);
    }
    GetPageItemCollectionsState().hasFitSettings = nullptr;
}

TEST_F(MergeRunTest, TheInstalledDialogsOpenThroughTheHostWhenTheStartAsksForThem)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    GetMergePrefs().labelSortFlag.Set(1);
    InstallMergeRunDialogs();
    // Cancelling the label sort dialog ends the start without a run.
    UI().ExpectDialog(kLabelSortDialogRsrc, DialogScript().PressCancel());
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3, true), 0);
    EXPECT_TRUE(IsMergeIdle());
    UI().ExpectAllAnswered();
    CloseAllDataSources(0);
    // Without the show-dialog flag (the queue, scripts) nothing is opened and the run is prepared.
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3, false), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
    GetMergeRunState().runPhase = RunPhase::kIdle;
    UninstallMergeRunDialogs();
}

TEST_F(MergeRunTest, TwoCopiesBoxesEndTheStart)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    for (double top : {100.0, 160.0}) {
        UIDRef frame;
        AddStory({{"2"}}, top, &frame);
        MakeControlBox(frame, kCopiesControlBox);
    }
    UI().ExpectAlert("more than one", 1);
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    EXPECT_TRUE(IsMergeIdle());
}


// A stand-in for the host's panel that a run hides while it works.
constexpr int32_t kHiddenPanelRsrc = 9041;
const ViewResource kRunTestViews[] = {
    {.number = kHiddenPanelRsrc, .kind = ViewKind::kPalettePanel,
     .root = {.widgetClass = kPalettePanelWidgetBoss, .widgetID = kMergeHiddenHostPanelWidgetID, .frame = {0, 0, 200, 100},
              .text = "Pages", .translatable = false}},
};
const PlugInResources kRunTestResources{.pluginID = kLumenfieldPluginID, .views = kRunTestViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(MergeRunTest, kRunTestResources)

namespace {

TEST_F(MergeRunTest, APreparedRunRunsTheSessionScriptsAndHidesTheHostPanelUntilItEnds)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    const std::filesystem::path session =
        std::filesystem::path(FileUtils::GetAppFolder().GetPath()) / "Scripts" / kMakerFolderName / "Session";
    std::filesystem::create_directories(session);
    WriteFileIn(session.string(), "start.jsx", "// a start-of-run script");
    ShowHostPanel(kMergeHiddenHostPanelWidgetID, true);
    ASSERT_NE(IsHostPanelVisible(kMergeHiddenHostPanelWidgetID), 0);

    static std::vector<std::string> engineScripts;
    engineScripts.clear();
    GetScriptFolderState().runEngineScript = [](const char*, const std::string& script) -> int16_t {
        engineScripts.push_back(script);
        return 0;
    };
    DispatchedRun run;
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 2), 0);
    EXPECT_TRUE(engineScripts.empty()) << "not before the run is prepared";
    // Without the scripting plug-in the script cannot run: it is reported and the run goes on.
    UI().ExpectAlert("[start.jsx]", 1);
    EXPECT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(engineScripts, std::vector<std::string>{"app.generalPreferences.autoGenerateAltText = false;"})
        << "the host's automatic alt text is off while the run works";
    GetScriptFolderState().runEngineScript = nullptr;
    EXPECT_EQ(GetDocumentDefinitionState().documentBuildRuns, 1) << "documents made current leave the definition";
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning);
    EXPECT_EQ(IsHostPanelVisible(kMergeHiddenHostPanelWidgetID), 0) << "hidden while the run works";
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    EXPECT_NE(IsHostPanelVisible(kMergeHiddenHostPanelWidgetID), 0) << "shown again";
    EXPECT_EQ(GetDocumentDefinitionState().documentBuildRuns, 0) << "the build has ended";

    // A panel that was hidden stays hidden.
    ShowHostPanel(kMergeHiddenHostPanelWidgetID, false);
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 2), 0);
    UI().ExpectAlert("[start.jsx]", 1);
    EXPECT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    EXPECT_EQ(IsHostPanelVisible(kMergeHiddenHostPanelWidgetID), 0);
}
}  // namespace

namespace {

// A first-on link takes the key of the first occurrence of its named link on its page, as merged: here the
// leftmost "Name" of the line is the one of step 2, so each page set's header shows the set's second record.
TEST_F(MergeRunTest, AFirstOnLinkOfABuildTakesTheKeyOfTheFirstOccurrenceOnItsPage)
{
    UseData("K1,Anna\r\nK2,Bo\r\nK3,Cy\r\nK4,Di\r\n");
    bool outOfMemory = false;
    RecordDefinition* definition = GetEngineGlobals().currentDefinition;
    ASSERT_NE(definition, nullptr);
    ExtractionRecord* first = InsertNewExtractionRecord(fSet, definition, Pv("First").data(), &outOfMemory);
    ASSERT_NE(first, nullptr);
    Put(first->field, "Name");
    first->magicKey[0] = 1;  // first on the page
    first->magicKey[1] = 0;  // topmost, then leftmost
    first->magicKey[2] = 0;
    Put(first->magicKeyText, "Name");
    AddStory({{"Header "}, {"<<First>>", "First", "1"}}, 10);
    AddStory({{"Dear "}, {"<<Name>>", "Name", "2"}, {" and "}, {"<<Name>>", "Name", "1"}}, 100);

    const std::vector<RunPhase> phases = RunTickByTick(MergeResult::kBuildDocument, "1-4");
    EXPECT_EQ(phases.back(), RunPhase::kIdle);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    ASSERT_EQ(PageCount(), 2);
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("Dear Bo and Anna"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Dear Di and Cy"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Header Bo"), std::string::npos) << "the first Name on page 1 is record 2\n" << texts;
    EXPECT_NE(texts.find("Header Di"), std::string::npos) << "the first Name on page 2 is record 4\n" << texts;
    EXPECT_EQ(GetFirstOnState().tracker, nullptr) << "the tracker lives for the set only";
}

// A preprocessing script that is there but cannot be run (no scripting plug-in) stops the start; one that is not
// there lets it go on.
TEST_F(MergeRunTest, APreprocessingScriptThatCannotRunStopsTheStart)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
    DispatchedRun run;
    EXPECT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);

    IDFile maker;
    GetPluginMakerFolder(maker);
    const std::filesystem::path script =
        std::filesystem::path(maker.GetPath()) / kOptionsFolderName / "Common" / kMergePreprocessingScriptName;
    std::filesystem::create_directories(script.parent_path());
    WriteFileIn(script.parent_path().string(), kMergePreprocessingScriptName, "// preprocessing");
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), kScriptingNotAnswering);
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle) << "no run was prepared";
}

// The start warns of what the run cannot do and goes on: hidden spreads are merged but not output.
TEST_F(MergeRunTest, HiddenSpreadsAreWarnedOfAndTheRunGoesOn)
{
    UseData(kThree);
    DocumentSetup twoSpreads;
    twoSpreads.pageCount = 2;
    twoSpreads.pagesPerSpread = 1;
    fBuilder = std::make_unique<DocumentBuilder>(twoSpreads);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    InterfacePtr<ISpread>(fBuilder->Spread(1), IID_ISPREAD)->SetHidden(true);
    UI().ExpectAlert("hidden spreads", 1);
    EXPECT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
}

// A run that a request or script drove ends with the scripted-run flag cleared; the passes' overset frames are
// counted on the page sets of their pages and listed once.
TEST_F(MergeRunTest, TheEndOfARunClearsTheScriptedFlagAndTheSetsKeepTheirOversetCounts)
{
    UseData("K1,A very long name that does not fit into the small frame at all\r\nK2,Bo\r\n");
    DocumentBuilder& b = Builder();
    const UIDRef frame = b.Frame(b.Page(0), {10, 10, 60, 60}, IGraphicFrameData::FrameType::kTextFrame);
    UIDRef story;
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("<<Name>>"), &story), kSuccess);
    ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
    TagLinkRun(story, 0, 8, "Name", "1");
    GetRequestModeState().requestInProgress = true;

    // The run's steps one by one, so that the page-set tables of the set can be read before the set ends.
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 2), 0);
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    RunContext& ctx = CurrentRunContext();
    ASSERT_EQ(PrepareWorkingCopy(ctx, 0), 0);
    int16_t stop = 0;
    ASSERT_EQ(MergeNextRecordSet(ctx, &stop, 0), 0);
    const auto& sets = GetPageSetTablesState().live.pageSets;
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].overset, 1) << "the first record's page set";
    EXPECT_EQ(sets[1].overset, 0);
    const RunResultListsState& results = GetRunResultListsState();
    ASSERT_EQ(results.oversetBoxes.size(), 1u) << "the first record's frame, listed once";
    UIDRef listed = results.oversetBoxes[0].item;
    int32_t page = -1;
    PageInfoOut out;
    out.pageIndex = &page;
    GetPageInfoOfItem(listed, out);
    EXPECT_EQ(page, 0);
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle);
    EXPECT_FALSE(GetRequestModeState().requestInProgress);
}

// The run's steps read the preferences as its start left them: a job type changed while the run goes on does not
// turn the prepared build into an output run (which would end at once without a driver), and the snapshot is gone
// when the run has ended. The context the start made for the run is the one over that snapshot, handed to every
// step, and it goes with the snapshot.
TEST_F(MergeRunTest, TheStepsReadThePreferencesAsTheStartLeftThem)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    const MergeRunJobState& job = GetMergeRunJobState();
    ASSERT_TRUE(job.preferences) << "the start keeps its snapshot";
    ASSERT_TRUE(job.context) << "and the run's context over it";
    EXPECT_EQ(&job.context->prefs, job.preferences.get());
    EXPECT_EQ(job.context->type, MergeResult::kBuildDocument);
    EXPECT_EQ(&CurrentRunContext().prefs, job.preferences.get()) << "what the dispatcher hands the steps";
    GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(MergeResult::kOutputRun));
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kRunning) << "still the build that the start prepared";
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(GetMergeRunJobState().mergedSets, 3) << "the three records were built";
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kIdle);
    EXPECT_FALSE(GetMergeRunJobState().preferences) << "no snapshot outlives its run";
    EXPECT_FALSE(GetMergeRunJobState().context) << "nor the context over it";
    EXPECT_EQ(&CurrentRunContext().prefs, &GetMergePrefs()) << "between runs the plug-in's own preferences";
}

// The context is handed out, never made per call: between runs the plug-in's one context (its job type following
// the preferences), during a run the run's own from its start to its finish, and a hold on it keeps the run's
// context and the snapshot it reads after the run has let them go.
TEST_F(MergeRunTest, TheContextIsHandedOutOnceAndAHoldOutlivesTheRun)
{
    RunContext& plugIn = CurrentRunContext();
    EXPECT_EQ(&CurrentRunContext(), &plugIn) << "the same context on every call between runs";
    GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(MergeResult::kProofLinks));
    EXPECT_EQ(CurrentRunContext().type, MergeResult::kProofLinks) << "its job type is the preferences'";

    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    RunContext* const started = &CurrentRunContext();
    EXPECT_EQ(started, GetMergeRunJobState().context.get()) << "the run's own context";
    EXPECT_NE(started, &plugIn);
    const std::shared_ptr<RunContext> held = HoldRunContext();
    EXPECT_EQ(held.get(), started);
    GetMergePrefs().mergeResultsCode.Set(MergeResultNumber(MergeResult::kOutputRun));
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(&CurrentRunContext(), started) << "not made again by a step";
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    ASSERT_EQ(GetRunPhase(), RunPhase::kIdle);
    EXPECT_FALSE(GetMergeRunJobState().context) << "the run let its context go";
    EXPECT_EQ(GetMergeResult(held->prefs), MergeResult::kBuildDocument) << "the holder still reads the snapshot";
    EXPECT_EQ(held->type, MergeResult::kBuildDocument);
    EXPECT_EQ(&CurrentRunContext(), &plugIn) << "the plug-in's one context again";
    EXPECT_EQ(CurrentRunContext().type, MergeResult::kOutputRun);
    EXPECT_EQ(HoldRunContext().get(), &plugIn) << "a hold between runs is on the plug-in's context";
}

// The passes and their visitors read the run's snapshot as well: a switch changed in the preferences while the
// run goes on (here by the step observer, once the run has prepared) does not reach the walk. The start's
// preferences skip items off the pages, so the story on the pasteboard keeps its link text in every set.
TEST_F(MergeRunTest, ThePassesReadTheSnapshotNotPreferencesChangedWhileTheRunGoesOn)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    AddStory({{"Board "}, {"<<Name>>", "Name", "1"}}, 10, nullptr, -400);
    GetMergePrefs().skipOffPageItems = 1;
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    GetMergeRunJobState().stepObserver = [](const MergeRunStep& step) {
        if (step.phase == RunPhase::kRunning) GetMergePrefs().skipOffPageItems = 0;
    };
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    EXPECT_EQ(GetMergePrefs().skipOffPageItems, 0) << "the observer changed the preferences before the sets";
    ASSERT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    const std::string texts = StoryTexts();
    for (const char* name : {"To Anna", "To Bo", "To Cy"}) EXPECT_NE(texts.find(name), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Board Anna"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Board <<Name>>"), std::string::npos) << texts;
}

// What the visitors call reads the snapshot too: the field values are trimmed as the start's preferences say,
// though the preferences stop trimming once the run has prepared; between runs the preferences are read again.
TEST_F(MergeRunTest, TheValueFinishingOfARunReadsItsSnapshot)
{
    UseData("K1,  Anna  \r\nK2, Bo\r\n");
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}, {"!"}});
    GetMergePrefs().trimFieldSpaces = 1;
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 2), 0);
    GetMergeRunJobState().stepObserver = [](const MergeRunStep& step) {
        if (step.phase == RunPhase::kRunning) GetMergePrefs().trimFieldSpaces = 0;
    };
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    ASSERT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("To Anna!"), std::string::npos) << texts;
    EXPECT_NE(texts.find("To Bo!"), std::string::npos) << texts;
    EXPECT_EQ(GetMergeRunContext().preferences, nullptr) << "no snapshot is left in the context after the passes";
    EXPECT_EQ(MergingPreferences().trimFieldSpaces, 0) << "outside a run the preferences themselves";
}

// The other way round, the same document: a run that starts with the switch off walks the pasteboard and merges
// the story there, whatever the preferences say once it has prepared.
TEST_F(MergeRunTest, ARunThatStartsWithoutTheSkipMergesThePasteboardStory)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    AddStory({{"Board "}, {"<<Name>>", "Name", "1"}}, 10, nullptr, -400);
    GetMergePrefs().skipOffPageItems = 0;
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    GetMergeRunJobState().stepObserver = [](const MergeRunStep& step) {
        if (step.phase == RunPhase::kRunning) GetMergePrefs().skipOffPageItems = 1;
    };
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    ASSERT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
    // (An item off the pages has no page slot of a set: it takes the run's first record.)
    const std::string texts = StoryTexts();
    EXPECT_NE(texts.find("Board Anna"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Board <<Name>>"), std::string::npos) << texts;
}

// Each page set of a build keeps its own copy of the copies control box, as the output drivers read it.
TEST_F(MergeRunTest, EachPageSetOfABuildKeepsItsCopyOfTheCopiesBox)
{
    UseData(kThree);
    AddStory({{"To "}, {"<<Name>>", "Name", "1"}});
    UIDRef box;
    AddStory({{"2"}}, 100, &box);
    MakeControlBox(box, kCopiesControlBox);
    ASSERT_EQ(StartRun(MergeResult::kBuildDocument, 1, 3), 0);
    ASSERT_EQ(GetMergeRunJobState().copiesControlFrame, box);
    DispatchedRun run;
    ASSERT_EQ(run.PrepareMergeRun(0), 0);
    RunContext& ctx = CurrentRunContext();
    ASSERT_EQ(PrepareWorkingCopy(ctx, 0), 0);
    int16_t stop = 0;
    ASSERT_EQ(MergeNextRecordSet(ctx, &stop, 0), 0);
    const auto& sets = GetPageSetTablesState().live.pageSets;
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].copiesFrame, box) << "the template's own box";
    for (size_t i = 0; i < sets.size(); ++i) {
        SCOPED_TRACE(i);
        UIDRef frame = sets[i].copiesFrame;
        ASSERT_TRUE(frame.IsValid());
        int32_t page = -1;
        PageInfoOut out;
        out.pageIndex = &page;
        GetPageInfoOfItem(frame, out);
        EXPECT_EQ(page, static_cast<int32_t>(i)) << "the box on the set's own page";
    }
    ASSERT_EQ(FinishRecordSet(ctx, 0), 0);
    EXPECT_EQ(run.AdvanceMergeRun(0), 0);
    EXPECT_EQ(run.FinishMergeRun(0), 0);
}

}  // namespace

}  // namespace MergeRunTestFile
