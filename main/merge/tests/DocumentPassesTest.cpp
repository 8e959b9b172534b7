// The document passes: the order of the merge passes and a failed first pass, the page scope and options of
// their walks, progress totals, the action-frame rounds with their recomposition, the record-table operations
// and the collection of a document's merge parameters.
#include "main/merge/DocumentPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/base/StringTables.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextComposer.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionParser.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/document/SmallDocumentOps.h"
#include "main/document/tests/DocumentOpsTestSupport.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/ProductModes.h"
#include "main/foundation/TagAttributes.h"
#include "main/merge/BarcodeDataFormat.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/LinkCountPasses.h"

namespace DocumentPassesTestFile {

namespace {

// What the visitor doubles saw, in order.
struct PassLog {
    // Factories, story visits and the action-frame hook all append to this one list, so a single
    // comparison checks the order between building a visitor, walking stories and applying action
    // frames.
    std::vector<std::string> events;
    std::vector<UID> items;    // every item a frame visitor was offered
    std::vector<UID> stories;  // every story a story visitor was offered
};

// Stands in for the real frame visitor with two separate ways to fail: fResult is the build result
// the pass asks for through GetResult, fFailWith is the answer given for each item during the
// walk.
class FrameDouble : public IFrameCallback {
public:
    // The log is held by reference, so it must outlive the visitor. The tests clear it by
    // assigning a fresh PassLog to the same member, which keeps that reference valid.
    FrameDouble(PassLog& log, std::string name, int32_t result, int32_t failWith) :
        fLog(log), fName(std::move(name)), fResult(result), fFailWith(failWith) {}
    int32_t VisitItem(UIDRef& item, int16_t*) override
    {
        fLog.items.push_back(item.GetUID());
        // Zero lets the walk go on. The merge step test makes this 9 and expects 9 as the step's
        // status, so the value itself travels up to the caller.
        return fFailWith;
    }
    int32_t GetResult() const override { return fResult; }
    // Nothing is recorded here, because the progress checks read the total from the arguments
    // handed to the factory.
    void SetProgressTotal(int32_t) override {}

private:
    PassLog& fLog;
    std::string fName;
    int32_t fResult;
    int32_t fFailWith;
};

// Stands in for the real story visitor. Besides logging, it runs a hook supplied by the test,
// which can edit the story, ask for a recompose or cancel the run in the middle of a walk.
class StoryDouble : public IStoryCallback {
public:
    StoryDouble(PassLog& log, int32_t result, std::function<void(const UIDRef&)> onVisit) :
        fLog(log), fResult(result), fOnVisit(std::move(onVisit)) {}
    int32_t VisitStory(const UIDRef& story, int32_t&, int32_t&, const UIDRef&, int16_t*) override
    {
        fLog.stories.push_back(story.GetUID());
        // The mode is read from the plug-in's run context at the moment of the visit, so the
        // logged number shows which round the pass had set up when it reached this story.
        fLog.events.push_back("story mode " + std::to_string(static_cast<int16_t>(GetMergeRunContext().actionFramePassMode)));
        // The hook is optional, and calling an empty std::function would throw. It runs after the
        // logging, so a visit that cancels the run is still in the log.
        if (fOnVisit) fOnVisit(story);
        // The answer is 0 even when the hook cancels: a cancel has to reach the pass through the
        // status variable, not through this return value.
        return 0;
    }
    int32_t GetResult() const override { return fResult; }
    void SetProgressTotal(int32_t) override {}

private:
    PassLog& fLog;
    int32_t fResult;
    std::function<void(const UIDRef&)> fOnVisit;
};

// Replaces the visitor factories and the action-frame step in the shared pass state with logging
// doubles. The factories read the result fields below when a visitor is built, so a test must set
// those fields before it runs a pass.
class DocumentPassesTest : public DocumentOpsTest {
protected:
    PassLog log;
    // A non-zero value stands for a visitor that could not be built; the merge step is then
    // expected to end with status 1 and to skip the other pass.
    int32_t pictureVisitorResult = 0;   // GetResult of the frame visitor of the picture pass (scope 1)
    int32_t textVisitorResult = 0;      // of the text pass's frame visitor (scope 0)
    int32_t storyVisitorResult = 0;
    int32_t pictureWalkFailure = 0;     // what the picture pass's visitor answers for each item
    // Copied into the story visitor when that is built, so assigning it during a walk does not
    // change the hook already in use.
    std::function<void(const UIDRef&)> onStory;

    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    void SetUp() override
    {
        // The base fixture goes first, so the factories and the progress setting assigned below
        // have the last word.
        DocumentOpsTest::SetUp();
        DocumentPassState& state = GetDocumentPassState();
        state.frameVisitorFactory = [this](const MergeVisitorArgs& a) {
            // The event is logged when the visitor is built, not when it visits something. A pass
            // whose visitor then reports a failed build therefore still leaves its line in the
            // log.
            log.events.push_back("frame visitor scope " + std::to_string(a.scope) + " total " +
                                 std::to_string(a.progressTotal) + " show " + std::to_string(a.showProgress));
            const bool picture = a.scope == kScopeAllButTextFrames;
            BuiltMergeVisitor<IFrameCallback> built;
            built.visitor = std::make_unique<FrameDouble>(log, picture ? "pictures" : "text",
                                                          picture ? pictureVisitorResult : textVisitorResult,
                                                          picture ? pictureWalkFailure : 0);
            // The field counts 4, 5 and 6 and the three file names differ on purpose: from the
            // values a caller gets back, a test can tell which visitor's state was written last.
            built.fieldCount = picture ? 4 : 5;
            const char* name = picture ? "pictures.csv" : "frames.csv";
            // The name is a length-prefixed string. "pictures.csv" has 12 characters, so byte 0
            // holds 12 and the text fills bytes 1 to 12 without needing a terminator.
            built.dataFileName[0] = static_cast<uint8_t>(std::strlen(name));
            std::memcpy(built.dataFileName + 1, name, built.dataFileName[0]);
            return built;
        };
        state.storyVisitorFactory = [this](const MergeVisitorArgs& a) {
            log.events.push_back("story visitor total " + std::to_string(a.progressTotal) + " show " +
                                 std::to_string(a.showProgress));
            BuiltMergeVisitor<IStoryCallback> built;
            built.visitor = std::make_unique<StoryDouble>(log, storyVisitorResult, onStory);
            built.fieldCount = 6;
            // The 9 is the length of "story.csv" and must match the count copied on the next line,
            // since Name() trusts this byte when it rebuilds the string.
            built.dataFileName[0] = 9;
            std::memcpy(built.dataFileName + 1, "story.csv", 9);
            return built;
        };
        state.applyActionFrames = [this](const UIDRef&) { log.events.push_back("apply action frames"); };
        // With this at 0 the expected totals and show flags are 0 even where a test passes 1 as
        // the caller's progress flag.
        GetMergePrefs().showMergeProgress = 0;  // show progress off
    }

    // A page with a text frame and its story and a graphic frame, and an item on the page's master.
    struct Layout {
        UIDRef text, picture, masterItem, story;
    };
    // The expected counts and item sets of many tests are built on this layout: three frames, one
    // of them on a master, and one story of 11 characters. Adding an item here changes those
    // numbers.
    static Layout MakeLayout(DocumentBuilder& b)
    {
        Layout l;
        l.text = b.Frame(b.Page(0), {36, 36, 300, 200}, IGraphicFrameData::FrameType::kTextFrame);
        l.picture = b.Frame(b.Page(0), {36, 300, 300, 500});
        l.masterItem = b.Frame(b.MasterPage(0, 0), {10, 10, 50, 50});
        // EXPECT is used instead of ASSERT because a failing ASSERT returns without a value, which
        // a function returning Layout cannot do.
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString(u"Hello there"), &l.story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(l.story, {l.text.GetUID()}), kSuccess);
        return l;
    }
    // Takes the length from byte 0 and the text from byte 1 on, the counterpart of how the
    // factories fill dataFileName.
    static std::string Name(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
};

// Checks three results of one step: which visitors were built and in what order, the status, and
// whose data file name the caller ends up with. That name belongs to the last visitor built, so
// "text first" yields "pictures.csv" while "pictures first" yields "story.csv".
TEST_F(DocumentPassesTest, MergeStepRunsThePassesInOrderAndStopsAfterAFailedFirstPass)
{
    DocumentBuilder b;
    MakeLayout(b);
    struct Case {
        const char* what;
        int16_t scope, framesFirst;
        // The first two are build results, which turn into status 1. The third is an answer given
        // during the walk, which becomes the status unchanged, as the case with 9 shows.
        int32_t pictureResult, textResult, pictureWalkFailure;
        std::vector<std::string> want;
        int16_t status;
        std::string dataFile;  // what the caller gets back
    };
    const std::string P = "frame visitor scope 1 total 0 show 0", TF = "frame visitor scope 0 total 0 show 0",
                      S = "story visitor total 0 show 0", M = "story mode 0", A = "apply action frames";
    // In the failing cases the failed pass's own file name still reaches the caller. In the "text
    // only" and "pictures only" cases framesFirst has no say, since there is just one pass to run.
    const Case cases[] = {
        {"pictures first, both built", 0, 1, 0, 0, 0, {P, TF, S, M, A}, 0, "story.csv"},
        {"text first", 0, 0, 0, 0, 0, {TF, S, M, A, P}, 0, "pictures.csv"},
        {"pictures first, the picture visitor not built: no text pass", 0, 1, 1, 0, 0, {P}, 1, "pictures.csv"},
        {"text first, the text visitor not built: no picture pass", 0, 0, 0, 1, 0, {TF}, 1, "frames.csv"},
        {"a failure during the picture walk ends the step", 0, 1, 0, 0, 9, {P}, 9, "pictures.csv"},
        {"text only", 1, 1, 0, 0, 0, {TF, S, M, A}, 0, "story.csv"},
        {"pictures only", 2, 0, 0, 0, 0, {P}, 0, "pictures.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log = PassLog{};
        // The scope numbers are cast straight to the pass order: in these cases 0 runs both
        // passes, 1 the text pass alone and 2 the picture pass alone.
        SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(c.scope));
        // The batch dialog's report option (2 when on) is no merge scope: with it on, both passes still run.
        GetMergePrefs().mergePasses.batchReportOption.Set(c.scope == kMergeScopeTextAndPictures ? 2 : 0);
        GetMergePrefs().framesFirst = static_cast<uint8_t>(c.framesFirst);
        pictureVisitorResult = c.pictureResult;
        textVisitorResult = c.textResult;
        pictureWalkFailure = c.pictureWalkFailure;
        // The pass state is made anew inside the loop, after the preferences of the case are in
        // place, so no case runs on a state prepared for the one before.
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        int16_t status = 0, fieldCount = 0;
        uint8_t dataFile[256] = {};
        RunMergeStepPasses(b.Document(), run, &fieldCount, dataFile, 1, &status);
        EXPECT_EQ(log.events, c.want);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(Name(dataFile), c.dataFile);
    }
}

// First checks which page scope the run's settings select, then runs the picture pass and checks
// that the walk really offers the items of that scope.
TEST_F(DocumentPassesTest, TheWalksCoverThePagesTheRunAsksFor)
{
    DocumentBuilder b;
    const Layout l = MakeLayout(b);
    NewMaster(b, "B-Master", "B");
    // The second master serves no page of the document. Its item therefore separates "every
    // master" from "the masters in use", which would otherwise give the same set.
    const UIDRef unusedItem = b.Frame(b.MasterPage(1, 0), {10, 10, 50, 50});
    struct Case {
        const char* what;
        int32_t pageSetCount;
        MergeResult jobType;
        int32_t wantScope;
        std::set<UID> wantItems;
    };
    // The three sets grow step by step: two items on the page, a third with the master in use, and
    // a fourth with the unused master.
    const std::set<UID> page{l.text.GetUID(), l.picture.GetUID()};
    std::set<UID> used = page, all = page;
    used.insert(l.masterItem.GetUID());
    all.insert(l.masterItem.GetUID());
    all.insert(unusedItem.GetUID());
    // The page set count weighs more than the job type: the same build job walks document pages
    // with two page sets but also the masters in use with one.
    const Case cases[] = {
        {"two page sets: document pages only", 2, MergeResult::kBuildDocument, kWalkDocumentPages, page},
        {"a proof-links run: every master", 1, MergeResult::kProofLinks, kWalkAllPages, all},
        {"a preflight report: every master", 1, MergeResult::kPreflightReport, kWalkAllPages, all},
        {"a preview: the masters in use", 1, MergeResult::kPreview, kWalkDocumentAndUsedMasterPages, used},
        {"a build: the masters in use", 1, MergeResult::kBuildDocument, kWalkDocumentAndUsedMasterPages, used},
    };
    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopePicturesOnly));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        run.pageSetCount = c.pageSetCount;
        run.jobType = c.jobType;
        EXPECT_EQ(MergePassWalkOptions(run).pageScope, c.wantScope);
        log = PassLog{};
        int16_t status = 0;
        // The caller may pass null for the field count and the data file name when it does not
        // want them back.
        RunPictureMergePass(b.Document(), run, nullptr, nullptr, 0, &status);
        EXPECT_EQ(std::set<UID>(log.items.begin(), log.items.end()), c.wantItems);
        // Comparing sets hides a repeated visit, so the length of the raw list is compared as
        // well.
        EXPECT_EQ(log.items.size(), c.wantItems.size()) << "each item once";
        // The document's items come before the masters'.
        if (c.wantItems.count(l.masterItem.GetUID()) != 0) {
            // This looks at the first item visited; a walk that began with a master's item would
            // fail here although the set comparison above would still pass.
            EXPECT_TRUE(page.count(log.items.front()) != 0);
        }
    }
    // The page range narrows the walk.
    DocumentSetup setup;
    setup.pageCount = 3;
    DocumentBuilder three(setup);
    const UID onPage[3] = {three.Frame(three.Page(0), {10, 10, 50, 50}).GetUID(),
                           three.Frame(three.Page(1), {10, 10, 50, 50}).GetUID(),
                           three.Frame(three.Page(2), {10, 10, 50, 50}).GetUID()};
    struct Range {
        int32_t first, last;
        std::set<UID> want;
    };
    // Page numbers count from 1 and both ends are included: 2 to 2 gives the frame at index 1, and
    // 2 to 3 gives those at indexes 1 and 2. The pair 0 and 0 sets no limit, so all three frames
    // are visited.
    const Range ranges[] = {{0, 0, {onPage[0], onPage[1], onPage[2]}}, {2, 2, {onPage[1]}}, {2, 3, {onPage[1], onPage[2]}}};
    for (const Range& r : ranges) {
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        run.pageSetCount = 2;
        run.firstPage = r.first;
        run.lastPage = r.last;
        log = PassLog{};
        int16_t status = 0;
        RunPictureMergePass(three.Document(), run, nullptr, nullptr, 0, &status);
        EXPECT_EQ(std::set<UID>(log.items.begin(), log.items.end()), r.want) << r.first << "-" << r.last;
        EXPECT_EQ(status, 0);
    }
}

// A run's passes read the preferences of its context (the run's snapshot), not the plug-in's; a context without
// them, or no context, reads the plug-in's.
TEST_F(DocumentPassesTest, ThePassesReadTheirRunsPreferencesWhenTheContextHasThem)
{
    DocumentBuilder b;
    MakeLayout(b);
    const std::string P = "frame visitor scope 1 total 0 show 0", TF = "frame visitor scope 0 total 0 show 0",
                      S = "story visitor total 0 show 0", M = "story mode 0", A = "apply action frames";
    // The snapshot starts as a copy of the plug-in's preferences, then both records are set to
    // opposite values for the pass order and the two skip options. A read from the wrong record
    // then shows in the log or in the walk options.
    auto snapshot = std::make_unique<MergePrefsRecord>(GetMergePrefs());
    SetPassOrder(*snapshot, static_cast<PassOrder>(kMergeScopeTextOnly));
    snapshot->layers.skipHiddenLayers = 1;
    snapshot->skipOffPageItems = 1;
    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopePicturesOnly));
    GetMergePrefs().layers.skipHiddenLayers = 0;
    GetMergePrefs().skipOffPageItems = 0;
    MergeRunContext context;
    struct Case {
        const char* what;
        MergeRunContext* context;
        const MergePrefsRecord* preferences;
        std::vector<std::string> want;
        int16_t skips;
    };
    // The last case runs on the plug-in's own context, so the preferences pointer set on the local
    // context in the loop has no effect on it.
    const Case cases[] = {
        {"the run's snapshot: text only, hidden layers and the pasteboard skipped", &context, snapshot.get(),
         {TF, S, M, A}, 1},
        {"a context without preferences: the plug-in's", &context, nullptr, {P}, 0},
        {"the plug-in's own context without preferences: the plug-in's", &GetMergeRunContext(), nullptr, {P}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log = PassLog{};
        // The context holds a plain pointer and the unique_ptr above keeps ownership, so the
        // snapshot has to live until the last run that uses this context.
        context.preferences = c.preferences;
        const MergePassState passState = MakeMergePassState(*c.context);
        MergePassRun run(passState);
        const WalkOptions options = MergePassWalkOptions(run);
        EXPECT_EQ(options.skipHiddenLayers, c.skips);
        EXPECT_EQ(options.skipOffPageItems, c.skips);
        int16_t status = 0, fieldCount = 0;
        uint8_t dataFile[256] = {};
        RunMergeStepPasses(b.Document(), run, &fieldCount, dataFile, 1, &status);
        // StoryDouble reads the mode from the plug-in's context, not from the context under test,
        // so "story mode 0" here says nothing about the local context's own mode.
        EXPECT_EQ(log.events, c.want);
    }
}

// The option needs an active asset collection, a flagged page and a frame counted on a hidden
// layer. The first four cases start from all three and take away one at a time; the last two turn
// on the layer table switches, and with both of them on the answer drops back to 0.
TEST_F(DocumentPassesTest, HiddenLayersAreVisitedAnywayOnlyForAnAssetCollectionOverFlaggedPages)
{
    struct Case {
        bool assets;
        int32_t flaggedPages, hiddenFileFrames;
        uint8_t switch1, switch2;
        int16_t want;
    };
    const Case cases[] = {
        {true, 1, 1, 0, 0, 1}, {false, 1, 1, 0, 0, 0}, {true, 0, 1, 0, 0, 0},
        {true, 1, 0, 0, 0, 0}, {true, 1, 1, 1, 0, 1}, {true, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        GetDocumentMergeParams().hiddenFileFrameCount = c.hiddenFileFrames;
        GetMergePrefs().layerTableEnabled = c.switch1;
        GetMergePrefs().layerTableSecondSwitch = c.switch2;
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        run.assetCollectionActive = c.assets ? 1 : 0;
        run.flaggedPageCount = c.flaggedPages;
        // The switches are bytes, which a stream would print as characters, so the message below
        // converts them to int to show 0 or 1.
        EXPECT_EQ(MergePassWalkOptions(run).visitHiddenLayersAnyway, c.want)
            << c.assets << " " << c.flaggedPages << " " << c.hiddenFileFrames << " " << int(c.switch1) << int(c.switch2);
    }
    // The preferences are shared state that lasts longer than this loop, so the switches left on
    // by the last case are turned off again.
    GetMergePrefs().layerTableEnabled = 0;
    GetMergePrefs().layerTableSecondSwitch = 0;
}

// A total is worked out when the preference is on, the caller's flag is on and no asset collection
// runs; each of the other cases breaks one of these conditions and expects zeros. When progress is
// shown, both frame visitors get the total 3, but only the first one built is told to show it.
TEST_F(DocumentPassesTest, ProgressTotalsComeFromACountingWalkOnlyWhenProgressIsShown)
{
    DocumentBuilder b;
    MakeLayout(b);
    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopeTextAndPictures));
    GetMergePrefs().framesFirst = 1;
    struct Case {
        const char* what;
        uint8_t preference;
        int16_t callerFlag;
        bool assets;
        std::vector<std::string> want;
    };
    // Items: the text frame, the graphic frame and the master's item; characters: "Hello there".
    const Case cases[] = {
        {"shown", 1, 1, false,
         {"frame visitor scope 1 total 3 show 1", "frame visitor scope 0 total 3 show 0", "story visitor total 11 show 1"}},
        {"preference off", 0, 1, false,
         {"frame visitor scope 1 total 0 show 0", "frame visitor scope 0 total 0 show 0", "story visitor total 0 show 0"}},
        {"caller's flag off", 1, 0, false,
         {"frame visitor scope 1 total 0 show 0", "frame visitor scope 0 total 0 show 0", "story visitor total 0 show 0"}},
        {"an asset collection runs", 1, 1, true,
         {"frame visitor scope 1 total 0 show 0", "frame visitor scope 0 total 0 show 0", "story visitor total 0 show 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The progress preference alone decides; the blank-records switch beside it in the record does not.
        GetMergePrefs().showMergeProgress = c.preference;
        // Set to the opposite of the progress preference, so a pass that read this field by
        // mistake would fail both the "shown" and the "preference off" case.
        GetMergePrefs().merge.noDataForBlankRecords = c.preference != 0 ? 0 : 1;
        log = PassLog{};
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        run.assetCollectionActive = c.assets ? 1 : 0;
        int16_t status = 0;
        RunMergeStepPasses(b.Document(), run, nullptr, nullptr, c.callerFlag, &status);
        std::vector<std::string> built;
        // Keeps the lines written by the factories. The story visits and the action-frame lines do
        // not contain "visitor" and drop out, so the round order does not matter here.
        for (const std::string& e : log.events)
            if (e.find("visitor") != std::string::npos) built.push_back(e);
        EXPECT_EQ(built, c.want);
    }
}

// With no action frames the stories are walked once in mode 0. With some, they are walked in mode
// 2 and then in mode 1, and the action frames are applied after each round. Both visitors are
// built once and serve both rounds, so their lines appear a single time.
TEST_F(DocumentPassesTest, ActionFramesMakeTwoRoundsAndARequestedRecomposeFollowsARound)
{
    DocumentBuilder b;
    const Layout l = MakeLayout(b);
    SetPassOrder(GetMergePrefs(), static_cast<PassOrder>(kMergeScopeTextOnly));
    struct Case {
        int32_t actionFrames;
        bool askRecompose;
        std::vector<std::string> want;
    };
    const std::string S = "story visitor total 0 show 0", F = "frame visitor scope 0 total 0 show 0",
                      A = "apply action frames";
    // The counts 1 and 3 lead to the same two rounds: what matters is whether there are action
    // frames, not how many.
    const Case cases[] = {
        {0, false, {F, S, "story mode 0", A}},
        {1, false, {F, S, "story mode 2", A, "story mode 1", A}},
        {3, true, {F, S, "story mode 2", A, "story mode 1", A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionFrames);
        GetDocumentMergeParams().actionFramesInStories = c.actionFrames;
        // The result is dropped because the call is made for its effect. With the story composed
        // beforehand, a frame that needs a recompose after the run owes it to the inserted text.
        TextComposer::GetComposition(l.story);
        // The merge changes the text; the visitor asks for the recompose only in the case that says so.
        onStory = [&](const UIDRef& story) {
            // A round in this mode leaves the text alone, so a run with two rounds does not insert
            // in both of them.
            if (GetMergeRunContext().actionFramePassMode == ActionFramePassMode::kWithoutActionFrames) return;
            EXPECT_EQ(TextCmdUtils::InsertText(story, 0, PMString(u"x")), kSuccess);
            // The request is a flag on the shared run context. The pass has to act on it and clear
            // it again, which the checks after the run confirm.
            if (c.askRecompose) GetMergeRunContext().recomposeAfterPass = 1;
        };
        log = PassLog{};
        const MergePassState passState = MakeMergePassState(GetMergeRunContext());
        MergePassRun run(passState);
        int16_t status = 0;
        RunTextMergePass(b.Document(), run, nullptr, nullptr, 1, &status);
        EXPECT_EQ(log.events, c.want);
        EXPECT_EQ(status, 0);
        // The mode is shared state, so it must be back at its resting value after the rounds;
        // otherwise the next pass would treat the stories as if it were still in the last round.
        EXPECT_EQ(GetMergeRunContext().actionFramePassMode, ActionFramePassMode::kEveryStory);
        EXPECT_EQ(GetMergeRunContext().recomposeAfterPass, 0);
        // Without a request the insertion leaves the frame waiting for a recompose, hence 1; with
        // a request the pass has already recomposed it, hence 0.
        EXPECT_EQ(TextFrameNeedsRecompose(l.text), c.askRecompose ? 0 : 1);
    }
    // A cancel in the first round: the second round's walk stops at once, the action frames still apply.
    GetDocumentMergeParams().actionFramesInStories = 1;
    onStory = nullptr;
    log = PassLog{};
    int16_t status = 0;
    // The hook writes to the same variable that is passed to the pass as its status, so setting it
    // during the visit acts as a cancel arriving in the middle of the first round.
    onStory = [&status](const UIDRef&) { status = 1; };
    const MergePassState passState = MakeMergePassState(GetMergeRunContext());
    MergePassRun run(passState);
    RunTextMergePass(b.Document(), run, nullptr, nullptr, 1, &status);
    // One story line and two apply lines: the second round visits no story, yet the action frames
    // are applied after it as well.
    EXPECT_EQ(log.events, (std::vector<std::string>{F, S, "story mode 2", A, A}));
    EXPECT_EQ(status, 1);
}

// The text pass builds a frame visitor with 5 fields and then a story visitor with 6. Getting 6
// and "story.csv" back shows that the later visitor overwrites what the earlier one reported.
TEST_F(DocumentPassesTest, TheVisitorsDataSourceStateGoesToTheCaller)
{
    DocumentBuilder b;
    MakeLayout(b);
    const MergePassState passState = MakeMergePassState(GetMergeRunContext());
    MergePassRun run(passState);
    int16_t status = 0, fieldCount = 0;
    uint8_t dataFile[256] = {};
    RunPictureMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(fieldCount, 4);
    EXPECT_EQ(Name(dataFile), "pictures.csv");
    RunTextMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(fieldCount, 6) << "the story visitor's, read last";
    EXPECT_EQ(Name(dataFile), "story.csv");
    // Without a visitor builder the pass cannot merge.
    GetDocumentPassState().frameVisitorFactory = nullptr;
    RunPictureMergePass(b.Document(), run, &fieldCount, dataFile, 0, &status);
    EXPECT_EQ(status, 1);
}

// The first half counts used records for one table or for all of them; the second half checks
// where the record position starts for each merge method.
TEST_F(DocumentPassesTest, RecordTablesOfTheRun)
{
    // An entry of -1 marks a place without a record and is not counted, while a repeated record
    // counts each time: {5, -1, 7} gives 2 and {0, 3, 3} gives 3.
    const std::vector<int32_t> first{5, -1, 7}, second{-1}, fourth{0, 3, 3};
    const std::vector<const std::vector<int32_t>*> table{&first, &second, nullptr, &fourth};
    struct Count {
        int32_t index, want;
    };
    // Index -1 adds up all tables, here 2 + 0 + 0 + 3 = 5 with the null table counting as 0. An
    // index outside the list, such as 4 or -2, gives 0 and not an error.
    const Count counts[] = {{-1, 5}, {0, 2}, {1, 0}, {2, 0}, {3, 3}, {4, 0}, {-2, 0}};
    for (const Count& c : counts) EXPECT_EQ(CountJobRecordsUsed(table, c.index), c.want) << c.index;
    const std::vector<const std::vector<int32_t>*> two{table[0], table[1]};
    EXPECT_EQ(CountJobRecordsUsed(two, -1), 2);

    struct Reset {
        int32_t mode, perSet, pageSets, current, want;
    };
    // Mode 1 starts at records per set times page sets, so 10 times 2 gives 20. Modes 3, 4 and 5
    // start at 1, and modes 2 and 0 keep the current position, which is why 99 and 7 come back
    // unchanged.
    const Reset resets[] = {{1, 10, 2, 99, 20}, {1, 4, 1, 0, 4}, {3, 10, 2, 99, 1},
                            {4, 10, 2, 99, 1},  {5, 10, 2, 99, 1}, {2, 10, 2, 99, 99}, {0, 10, 2, 7, 7}};
    for (const Reset& r : resets) {
        // The 42 is a leftover counter value, there so that the 0 expected below proves the reset
        // and not a default.
        RecordRangePosition block{42, r.current, r.perSet, static_cast<MergeMethod>(r.mode)};
        ResetRecordRangePosition(block, r.pageSets);
        EXPECT_EQ(block.positionCounter, 0);
        EXPECT_EQ(block.currentPosition, r.want) << "mode " << r.mode;
        EXPECT_EQ(block.recordsPerPageSet, r.perSet);
    }
}

TEST_F(DocumentPassesTest, UsedSequenceNumbersStaySortedUniqueAndBounded)
{
    DocumentMergeParams p;
    // The 3 comes twice and out of order, so the list {3, 7, 12} shows both the sorting and the
    // dropped duplicate.
    for (const int32_t n : {12, 3, 7, 3}) AddUsedSequenceNumber(p, n);
    EXPECT_EQ(p.usedSequenceNumbers, (std::vector<int32_t>{3, 7, 12}));
    EXPECT_FALSE(AddUsedSequenceNumber(p, 7));
    // Counting up from 100 keeps each number new, so the list grows by one per step until it
    // reaches the limit. ASSERT is needed here: if an insertion failed, the size would stop
    // growing and the loop would not end.
    for (int32_t n = 100; p.usedSequenceNumbers.size() < kMaxUsedSequenceNumbers; ++n) ASSERT_TRUE(AddUsedSequenceNumber(p, n));
    // The number 1 is not in the list yet, so the refusal can only come from the limit and not
    // from the duplicate check.
    EXPECT_FALSE(AddUsedSequenceNumber(p, 1)) << "full";
    EXPECT_EQ(p.usedSequenceNumbers.size(), kMaxUsedSequenceNumbers);
    EXPECT_TRUE(std::is_sorted(p.usedSequenceNumbers.begin(), p.usedSequenceNumbers.end()));
}

// ---- The merge parameters of a document.

class MergeParamsTest : public DocumentPassesTest {
protected:
    void TearDown() override
    {
        // Parsed sets hang on a list in shared state, and UseDefinition only adds to it, so the
        // fixture releases them before the base class shuts down.
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        DocumentPassesTest::TearDown();
    }
    // Parses the DDF text into the engine's sets and makes its definition current.
    void UseDefinition(const std::string& links)
    {
        // The header declares field 1 as "Name" and field 2 as "Photo", so the link definitions
        // appended by a test can refer to these two fields.
        const std::string text = "\"Params\" recordDefinition; TALVERNJNT signature;\n1:\"Name\", 2:\"Photo\" fieldName;\n" + links;
        // The handle has exactly the length of the text, without a terminating zero, so the parser
        // has to take the end from the handle's size.
        Handle handle = MemNewHandle(static_cast<uint32_t>(text.size()));
        std::memcpy(*handle, text.data(), text.size());
        RecordDefinitionSet* set = nullptr;
        // The first byte is the length, 6 for "params". A hex escape swallows every hex digit that
        // follows, which works here because "p" is not one.
        const uint8_t name[] = "\x06params";
        ASSERT_EQ(ParseRecordDefinitionSetFromSource({.setName = name, .handle = handle,
                                                      .list = &GetRecordDefinitionState().sets}, &set, 0),
                  0);
        MemDisposeHandle(handle);
        ASSERT_TRUE(set && set->definitions);
        GetEngineGlobals().currentDefinition = set->definitions->definition;
    }
    // The key is the link's sequence number as text. Both lengths are stored in a single byte, so
    // name and key must stay below 256 characters.
    static VariableLinkInfo Link(const char* name, const char* key)
    {
        VariableLinkInfo info;
        info.linkName[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(info.linkName + 1, name, info.linkName[0]);
        info.key[0] = static_cast<uint8_t>(std::strlen(key));
        std::memcpy(info.key + 1, key, info.key[0]);
        return info;
    }
    static void TagText(const UIDRef& story, int32_t start, int32_t length, const VariableLinkInfo& info)
    {
        InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
        int32_t s = 0, n = 0;
        ASSERT_EQ(InsertAndTagLinkText({model.get(), start, length, nullptr, false, &info}, &s, &n, 0), 0);
        // The tagged length must equal the requested one, otherwise the link would cover other
        // characters than the test means it to.
        ASSERT_EQ(n, length);
    }
};

// Builds one document holding each kind of link the collection tells apart, so that one call can
// be checked for all of its counters. The keys 3, 12, 7, 40 and 2 are all different, so each can
// be found again in the list of used numbers.
TEST_F(MergeParamsTest, TheWalksFillTheirFieldsAndTheTotals)
{
    const std::string postnet = TranslateKey(kBarcodePostnetKeywordKey).GetUTF8String();
    // The type number decides how a frame link counts: in this test 1 is a plain picture, 2 an
    // article and 3 a grouped picture. "Counter" has no field but a data function, which is what
    // sets consecutiveNumberingUsed.
    UseDefinition("\"Greeting\" extractionRecord; \"Name\" field;\n"
                  "\"Counter\" extractionRecord; \"_ConsecutiveNumber\" dataFunction;\n"
                  "\"Code\" extractionRecord; \"Name\" field; \"_BARCODE_CODE128B_\" dataFormat;\n"
                  "\"Zip\" extractionRecord; \"Name\" field; \"" + postnet + "\" dataFormat;\n"
                  "\"Photo\" extractionRecord; \"Photo\" field; 1 type;\n"
                  "\"Letter\" extractionRecord; \"Photo\" field; 2 type;\n"
                  "\"Group\" extractionRecord; \"Photo\" field; 3 type;\n");
    DocumentBuilder b;
    const Layout l = MakeLayout(b);
    const UIDRef hiddenLayer = b.AddLayer("Hidden");
    ASSERT_EQ(LayoutCmdUtils::SetLayer(hiddenLayer, PMString(), 0, -1, -1), kSuccess);
    const UIDRef hiddenPicture = b.Frame(b.Page(0), {400, 10, 450, 60}, IGraphicFrameData::FrameType::kGraphicFrame, "Hidden");
    // This frame gets no link. It counts towards hiddenFileFrameCount but not towards
    // frameLinkCount, which shows that the two counters follow different rules.
    const UIDRef hiddenEmpty = b.Frame(b.Page(0), {400, 100, 450, 160}, IGraphicFrameData::FrameType::kGraphicFrame, "Hidden");

    // Frames: a picture keyed 3, a grouped picture keyed 12 on the master, an article on the hidden layer.
    const VariableLinkInfo photo = Link("Photo", "3");
    ASSERT_EQ(SetFrameLinkInfo(l.picture, &photo), 0);
    const VariableLinkInfo group = Link("Group", "12");
    ASSERT_EQ(SetFrameLinkInfo(l.masterItem, &group), 0);
    // The key "x" is not a number, so this link adds to the frame and article counts but puts
    // nothing into the list of used sequence numbers.
    const VariableLinkInfo letter = Link("Letter", "x");
    ASSERT_EQ(SetFrameLinkInfo(hiddenPicture, &letter), 0);
    // Text: "Hello there" gets three links keyed 7, 0 and 40; the text frame itself a fourth.
    TagText(l.story, 0, 2, Link("Greeting", "7"));
    // An empty key stands for number 0. The link still counts as one of the text links, but 0 does
    // not appear among the used sequence numbers.
    TagText(l.story, 3, 2, Link("Counter", ""));
    TagText(l.story, 6, 3, Link("Code", "40"));
    const VariableLinkInfo zip = Link("Zip", "2");
    ASSERT_EQ(SetFrameLinkInfo(l.text, &zip), 0);
    int32_t counted = 0;
    // Returns the number of the call, so a second call would give a value above 1. The 1 expected
    // below therefore also shows that the walk asked just once.
    GetDocumentPassState().countActionFrames = [&counted](const UIDRef&) { return ++counted; };

    GetDocumentMergeParams().frameLinkCount = 99;  // reset by the collection
    ASSERT_EQ(CollectDocumentMergeParams(b.Document()), 0);
    const DocumentMergeParams& p = GetDocumentMergeParams();
    EXPECT_EQ(p.frameLinkCount, 3) << "picture, grouped picture on the master, article on the hidden layer";
    EXPECT_EQ(p.textLinkCount, 4) << "three runs and the text frame's own link";
    EXPECT_EQ(p.totalLinkCount, 7);
    EXPECT_EQ(p.highestSequenceNumber, 40);
    EXPECT_EQ(p.usedSequenceNumbers, (std::vector<int32_t>{2, 3, 7, 12, 40}));
    EXPECT_EQ(p.consecutiveNumberingUsed, 1);
    EXPECT_EQ(p.linearBarcodesUsed, 1) << "Code 128, not POSTNET";
    EXPECT_EQ(p.groupedPictureLinksPresent, 1);
    EXPECT_EQ(p.articleLinkCount, 1);
    EXPECT_EQ(p.hiddenFileFrameCount, 2) << "the article on the hidden layer and the empty frame beside it";
    EXPECT_EQ(p.actionFramesInStories, 1) << "one story";
    EXPECT_EQ(p.spreadCountValue, 1);
    (void)hiddenEmpty;

    // The quick setup's count of the document's variable links walks the same and leaves the run's parameters.
    GetDocumentMergeParams().frameLinkCount = 99;
    DocumentVariableLinkCounts detail;
    EXPECT_EQ(CountDocumentVariableLinks(b.Document(), &detail), 7) << "the article is one of the frames";
    // The 3 frames and 4 text runs make up the 7. The article is already one of the 3 frames, so
    // adding articleLinks would count it twice.
    EXPECT_EQ(detail.variableFrames, 3);
    EXPECT_EQ(detail.variableTextRuns, 4);
    EXPECT_EQ(detail.articleLinks, 1);
    EXPECT_EQ(GetDocumentMergeParams().frameLinkCount, 99);
}

// Each case defines one link with another barcode format and reads linearBarcodesUsed afterwards.
// The lower-case "_barcode_code39_" and the bare "CODE128" give 0, so the format must carry its
// marker and letter case matters.
TEST_F(MergeParamsTest, OnlyPostnetAndIntelligentMailFormatsKeepTheLinearCompanionAway)
{
    const std::string postnet = TranslateKey(kBarcodePostnetKeywordKey).GetUTF8String();
    const std::string imb = TranslateKey(kBarcodeIntelligentMailKeywordKey).GetUTF8String();
    struct Case {
        std::string format;
        int16_t want;
    };
    const Case cases[] = {{"_BARCODE_CODE128B_", 1}, {"_QVR_BARCODE_EAN13_", 1}, {postnet, 0}, {imb, 0},
                          {"_barcode_code39_", 0}, {"CODE128", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Drops the set of the case before. UseDefinition has to follow at once, because it is
        // what points currentDefinition at the newly parsed set.
        FreeRecordDefinitionSets(&GetRecordDefinitionState().sets);
        UseDefinition("\"Code\" extractionRecord; \"Name\" field; \"" + c.format + "\" dataFormat;\n");
        DocumentBuilder b;
        const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
        const VariableLinkInfo code = Link("Code", "1");
        ASSERT_EQ(SetFrameLinkInfo(frame, &code), 0);
        ASSERT_EQ(CollectDocumentMergeParams(b.Document()), 0);
        EXPECT_EQ(GetDocumentMergeParams().linearBarcodesUsed, c.want);
    }
}

// Separates two situations: without a document or a current definition the collection returns 1,
// while a link whose name the definition does not know is no error.
TEST_F(MergeParamsTest, WithoutADefinitionOrADocumentNothingIsCollected)
{
    DocumentBuilder b;
    GetEngineGlobals().currentDefinition = nullptr;
    EXPECT_EQ(CollectDocumentMergeParams(UIDRef()), 1);
    EXPECT_EQ(CollectDocumentMergeParams(b.Document()), 1) << "no current definition";
    // Starts with ones, so the sum of 0 below shows that the count clears the caller's struct even
    // when it cannot run.
    DocumentVariableLinkCounts detail{1, 1, 1};
    EXPECT_EQ(CountDocumentVariableLinks(b.Document(), &detail), 0);
    EXPECT_EQ(detail.variableFrames + detail.variableTextRuns + detail.articleLinks, 0) << "a failed count is no count";
    UseDefinition("\"Greeting\" extractionRecord; \"Name\" field;\n");
    const UIDRef frame = b.Frame(b.Page(0), {0, 0, 50, 50});
    const VariableLinkInfo unknown = Link("NotDefined", "5");
    ASSERT_EQ(SetFrameLinkInfo(frame, &unknown), 0);
    EXPECT_EQ(CollectDocumentMergeParams(b.Document()), 0) << "an unknown link is counted and skipped";
    EXPECT_EQ(GetDocumentMergeParams().frameLinkCount, 1);
    // The key is read although the link name is unknown, so 5 becomes the highest number. A new
    // number chosen from it thus stays clear of keys on undefined links too.
    EXPECT_EQ(GetDocumentMergeParams().highestSequenceNumber, 5);
}

}  // namespace

}  // namespace DocumentPassesTestFile
