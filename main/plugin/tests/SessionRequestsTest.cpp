// A script's merge session over the real request entry: 508 initialises the session on a document, the job starts
// (1210-1212, 1240, 1246, 1248, 1250) check the data and the range and prepare the run, and the job queue's
// dispatcher works it on the following ticks; every refused start drops the session. Also the driver step 504,
// the mode query 1256 and the rules notifications 2021 and 2024.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/doc/IPageList.h"
#include "common/bus/ModuleRoutes.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "host/text/TextCmdUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/JobStatus.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/document/DocumentMarks.h"
#include "main/document/PlacedPictureRecords.h"
#include "main/jobs/MergeSession.h"
#include "main/jobs/PricingRun.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/FrameMergeRun.h"
#include "main/merge/KeywordLinkValues.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/PluginStatus.h"
#include "main/plugin/PricingRequests.h"
#include "main/plugin/SessionRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace SessionRequestsTestFile {

namespace {

using S = LumenfieldSelector;

// The start without a session runs over each entry here, so a new job start gets that check only
// when it is added to this list.
constexpr LumenfieldSelector kJobStarts[] = {
    S::kStartSessionJobPpmlOutput,
    S::kStartSessionJobMerge,
    S::kStartSessionJobBuildDocument,
    S::kStartSessionJobPreflight,
    S::kStartSessionJobPdfOutput,
    S::kStartSessionJobPostScriptOutput,
    S::kStartSessionJobOptimizedPostScriptOutput,
};

// The usual order is UseData, LetterDocument, Initialize, then Start. Start only prepares a run,
// so RunUntilIdle has to come before the next start: a run still waiting makes that start fail and
// drops the session.
class SessionRequestsTest : public MergeRunFixture {
protected:
    // The current definition "Mailing" over the records of Key,Name, with a link Name.
    RecordDefinition* UseData(const std::string& records)
    {
        // The records are comma-separated lines ended by CR LF, so "K1,Anna\r\n" is one record
        // with the key K1 and the name Anna. Name is the one field that is also a link, the one
        // LetterDocument tags.
        return UseRecords("Mailing", {"Key", "Name"}, {"Name"}, records);
    }
    // A document of one page whose text frame reads "Dear <<Name>>", the name linked when asked (its key, the
    // record of a page the link takes, "1" unless given).
    UIDRef LetterDocument(bool linked = true, const std::string& key = "1")
    {
        // The builder is kept in the fixture because PageCount and the session document check read
        // the document through it later. A second call replaces it, and both then speak of the
        // newer document.
        fBuilder = std::make_unique<DocumentBuilder>();
        DocumentBuilder& b = *fBuilder;
        const UIDRef frame = b.Frame(b.Page(0), {10, 10, 300, 50}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        EXPECT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("Dear <<Name>>"), &story), kSuccess);
        EXPECT_EQ(TextCmdUtils::ThreadFrames(story, {frame.GetUID()}), kSuccess);
        // "Dear " takes the positions 0 to 4, so the run starts at 5, and "<<Name>>" is 8
        // characters long; another greeting needs other numbers. Without the tag the story reads
        // the same but holds no variable item, and Initialize then answers kNoVariableItems.
        if (linked) TagLinkRun(story, 5, 8, MakeTextLink("Name", key));
        return b.Document();
    }
    int32_t PageCount() const
    {
        // LetterDocument must have run and its builder must still be there, as fBuilder is
        // dereferenced unchecked. A document without a page list gives -1, which matches no
        // expected count, so the test fails instead of crashing.
        InterfacePtr<IPageList> pages(fBuilder->Document(), IID_IPAGELIST);
        return pages ? pages->GetPageCount() : -1;
    }
    // 508 on the document (null: none given), with its two outs.
    int32_t Initialize(const UIDRef* document, int32_t* items = nullptr, int32_t* perSet = nullptr)
    {
        MergeModuleTestRequest request(
            InitializeMergeSessionRequest{.document = document, .variableItemCount = items, .recordsPerSet = perSet});
        request.Send();
        // The block's status and the request's result are two things: a refused session also comes
        // back with status 0, and the refusal is read from Result().
        EXPECT_EQ(request.block.status, 0);
        return request.Result();
    }
    static int32_t Start(LumenfieldSelector selector)
    {
        // Only the selector goes out, without argument values. The preflight test therefore builds
        // its own request to pass its paths and flags.
        MergeModuleTestRequest request(selector);
        request.Send();
        return request.Result();
    }
    // The job queue's dispatcher, tick by tick until no run exists (at most ten ticks).
    static void RunUntilIdle()
    {
        // The limit keeps a run that does not end from hanging the test. The loop then simply
        // stops, so a test that depends on the end of the run has to check IsMergeIdle afterwards.
        for (int tick = 0; tick < 10 && !IsMergeIdle(); ++tick) (void)RunMergeJobQueueStep(0);
    }
    // The tests meet three values: 0 for no session, 1 once initialised and still after a
    // successful start, 2 while the dispatcher works the run.
    static int32_t SessionState() { return GetMergeRunState().mergeSessionState; }

    std::unique_ptr<DocumentBuilder> fBuilder;
};

TEST_F(SessionRequestsTest, EveryJobStartWithoutAnInitialisedSessionIsRefused)
{
    ASSERT_NE(UseData("K1,Anna\r\n"), nullptr);
    for (const LumenfieldSelector selector : kJobStarts) {
        SCOPED_TRACE(selector);
        // Set again for each selector, so that no start can profit from a state the one before it
        // left behind.
        GetMergeRunState().mergeSessionState = 0;
        EXPECT_EQ(Start(selector), kNoMergeSession);
        EXPECT_EQ(SessionState(), 0);
        EXPECT_TRUE(IsMergeIdle()) << "nothing is prepared";
    }
}

TEST_F(SessionRequestsTest, InitializingASessionChecksTheDocumentAndKeepsTheScriptsSettings)
{
    ASSERT_NE(UseData("K1,Anna\r\n"), nullptr);
    // Each row gives the state before the request and what the result, the session state, the two
    // outs and the pricing record mode must be after it.
    struct Case {
        const char* why;
        bool document;  // a document is open in front
        bool linked;
        int32_t stateBefore;
        int32_t result;
        int32_t stateAfter;
        int32_t items;
        int32_t perSet;  // read before the items are judged
        int16_t recordMode;  // the pricing record mode afterwards (1 before): 2 once the document was found
        const char* key = "1";
    };
    // The order matters: the first row needs that no document has been built yet. The running
    // session is refused before the document is looked at, so its record mode stays 1 and its
    // state stays 2. The document without items has already set perSet to 1 when it is refused. In
    // the last row one link with the key "3" gives 1 item but 3 records per set.
    const Case kCases[] = {
        {"no document at all", false, false, 0, kNoSessionDocumentGiven, 0, 0, 0, 1},
        {"a document without variable items", true, false, 0, kNoVariableItems, 0, 0, 1, 2},
        {"a running session", true, true, 2, kNoMergeSession, 2, 0, 0, 1},
        {"a document with one link", true, true, 0, 0, 1, 1, 1, 2},
        {"again over an initialised session", true, true, 1, 0, 1, 1, 1, 2},
        {"one link that takes the third record of a page", true, true, 0, 0, 1, 1, 3, 2, "3"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        if (c.document) LetterDocument(c.linked, c.key);
        // The state is written directly, so the row with a running session needs no real run.
        GetMergeRunState().mergeSessionState = c.stateBefore;
        // No row expects 77, so an out that the request fails to clear or fill shows up, also when
        // the session is refused.
        int32_t items = 77, perSet = 77;
        GetPricingRunState().recordMode = kPricingRecordModeCurrent;
        const UIDRef front;  // the invalid reference: the front document
        EXPECT_EQ(Initialize(&front, &items, &perSet), c.result);
        EXPECT_EQ(GetPricingRunState().recordMode, c.recordMode);
        EXPECT_EQ(SessionState(), c.stateAfter);
        EXPECT_EQ(items, c.items) << "the outs are cleared first";
        EXPECT_EQ(perSet, c.perSet);
        // A refused request promises nothing about the session's document, so it is compared only
        // after a success.
        if (c.result == 0) {
            EXPECT_EQ(GetMergeRunState().sessionDocument, fBuilder->Document());
        }
    }

    // The files, the status URL and their percent steps are kept when given; a request of null pointers (and no
    // outs) takes the front document.
    const IDFile stateFile(PathOf("state.txt"));
    const IDFile responseFile(PathOf("response.txt"));
    const PMString url("https://status.example/job");
    // Three different steps, so that a mix-up shows: 5 belongs to the state file, 10 to the
    // response file and 25 to the status URL.
    const int32_t steps[] = {5, 10, 25};
    MergeModuleTestRequest request(InitializeMergeSessionRequest{.sessionStateFile = &stateFile,
                                                                 .sessionStatePercentStep = &steps[0],
                                                                 .responseFile = &responseFile,
                                                                 .responsePercentStep = &steps[1],
                                                                 .statusURL = &url,
                                                                 .statusURLPercentStep = &steps[2]});
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    // A reference, not a copy: the check after the bare request below reads what that request left
    // in the same state.
    const MergeSessionState& session = GetMergeSessionState();
    EXPECT_EQ(session.sessionStateFile.GetPath(), stateFile.GetPath());
    EXPECT_EQ(session.responseFile.GetPath(), responseFile.GetPath());
    EXPECT_EQ(session.statusURL, url);
    EXPECT_EQ(session.sessionStatePercentStep, 5);
    EXPECT_EQ(session.responsePercentStep, 10);
    EXPECT_EQ(session.statusURLPercentStep, 25);

    MergeModuleTestRequest bare(LumenfieldSelector::kInitializeMergeSession, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), 0) << "without an argument area the front document is the session's";
    EXPECT_EQ(session.statusURL, url) << "settings not given stay";
}

TEST_F(SessionRequestsTest, ABuildStartedByRequestRunsOnTheFollowingTicksAndEndsTheSession)
{
    // Three records against a document of one page, so the page count tells a finished build (3)
    // from one that was only prepared (1).
    ASSERT_NE(UseData("K1,Anna\r\nK2,Bo\r\nK3,Cy\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    ASSERT_EQ(Initialize(&document), 0);
    ASSERT_EQ(Start(S::kStartSessionJobBuildDocument), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared) << "the start only prepares the run";
    EXPECT_EQ(GetMergeResult(GetMergePrefs()), MergeResult::kBuildDocument);
    EXPECT_EQ(PageCount(), 1);

    // A second start while the first run waits is refused and drops the session; the run goes on.
    EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), kNoMergeSession);
    // A successful start leaves the state at 1, so it was not a missing session that refused the
    // second start but the waiting run. The refusal clears the session state only; the prepared
    // run keeps its phase and still ends with engine status 0.
    EXPECT_EQ(SessionState(), 0);
    EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);

    RunUntilIdle();
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    EXPECT_EQ(PageCount(), 3) << "one page for each record";
    EXPECT_EQ(SessionState(), 0);
    EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), kNoMergeSession) << "a finished session takes no further job";
}

TEST_F(SessionRequestsTest, AStartAfterTheSessionsDocumentWasClosedIsRefused)
{
    ASSERT_NE(UseData("K1,Anna\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    ASSERT_EQ(Initialize(&document), 0);
    ASSERT_EQ(Files()->Close(document), kSuccess);
    // Released after the close. The local reference and the session's own are all that is left of
    // the document, and PageCount must not be called from here on, as fBuilder is empty.
    fBuilder.reset();
    // The session was still initialised, so the start has to check the document itself. It answers
    // with the same code as an Initialize that finds no document.
    EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), kNoSessionDocumentGiven);
    EXPECT_EQ(SessionState(), 0);
    EXPECT_TRUE(IsMergeIdle());
}

TEST_F(SessionRequestsTest, TheSessionStateMovesFromInitialisedToRunningToNone)
{
    ASSERT_NE(UseData("K1,Anna\r\nK2,Bo\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    ASSERT_EQ(Initialize(&document), 0);
    ASSERT_EQ(Start(S::kStartSessionJobMerge), 0);
    EXPECT_EQ(SessionState(), 1);
    (void)RunMergeJobQueueStep(0);
    // One tick may leave the run going, with state 2, or finish it. Both are accepted, so the test
    // does not depend on how much work a tick does.
    EXPECT_TRUE(SessionState() == 2 || IsMergeIdle()) << "the dispatcher took the run";
    int32_t items = 0;
    // The refusal of a new session can be asked for only while the run exists; once it is idle,
    // the same Initialize would succeed.
    if (!IsMergeIdle()) {
        EXPECT_EQ(Initialize(&document, &items), kNoMergeSession) << "no new session while it runs";
    }
    RunUntilIdle();
    EXPECT_EQ(SessionState(), 0);
}

TEST_F(SessionRequestsTest, OutputStartsNeedTheirDriversKindRegistered)
{
    ASSERT_NE(UseData("K1,Anna\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    struct Case {
        LumenfieldSelector selector;
        int32_t kind;
    };
    // Each output start is paired with the output kind it looks for among the drivers in the
    // preferences.
    const Case kCases[] = {{S::kStartSessionJobPpmlOutput, 11001},
                           {S::kStartSessionJobPdfOutput, 11007},
                           {S::kStartSessionJobPostScriptOutput, 11010},
                           {S::kStartSessionJobOptimizedPostScriptOutput, 11011}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selector);
        MergePrefsRecord& prefs = GetMergePrefs();
        // Every entry is cleared, also the one the previous case filled, so no driver can match
        // and the first start has to be refused.
        for (OutputDriverEntry& entry : prefs.outputDrivers) entry.outputKind.Set(0);
        ASSERT_EQ(Initialize(&document), 0);
        EXPECT_EQ(Start(c.selector), kOutputKindNotRegistered);
        EXPECT_EQ(SessionState(), 0);
        EXPECT_TRUE(IsMergeIdle());

        // The fourth entry is filled, not the first, so the start has to search the table to find
        // its kind.
        prefs.outputDrivers[3].outputKind.Set(c.kind);
        // The refused start dropped the session, so it has to be initialised again before the
        // second try.
        ASSERT_EQ(Initialize(&document), 0);
        EXPECT_EQ(Start(c.selector), 0);
        EXPECT_EQ(prefs.selectedOutputKind.Get(), c.kind);
        EXPECT_EQ(GetMergeResult(prefs), MergeResult::kOutputRun);
        EXPECT_EQ(GetRunPhase(), RunPhase::kPrepared);
        // The output-run requests of the driver are not here: the prepared run ends saying so, in the job log
        // and to nobody, as the run is the script's.
        const std::filesystem::path log = TempFolder() / "session-log.txt";
        // The log of the previous case would satisfy the size check below, so it is removed before
        // this run.
        std::filesystem::remove(log);
        SetJobLogFilePath(log.c_str());
        RunUntilIdle();
        // The log path is taken back before the local path it was given from goes out of scope.
        SetJobLogFilePath(nullptr);
        EXPECT_TRUE(IsMergeIdle());
        // A missing log counts as 0 bytes, so a run that ended without a word fails the check
        // instead of making file_size throw.
        EXPECT_GT(std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0, 2u);
    }
}

TEST_F(SessionRequestsTest, TheStartChecksFitTheRangeToTheDataOrRefuseIt)
{
    ASSERT_NE(UseData("K1,Anna\r\nK2,Bo\r\nK3,Cy\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    // Without a list, first and last are record numbers counted from 1. With a list they are
    // positions in it, also from 1, while the entries themselves are record indexes counted from
    // 0: of three records the entries 0 to 2 exist.
    struct Case {
        const char* why;
        int32_t first, last;
        std::vector<int32_t> list;
        int32_t result;
        int32_t firstAfter, lastAfter;
        std::vector<int32_t> listAfter;
    };
    // For {0, 2, 3, 7} the entries 3 and 7 go, two are left and last is cut from 4 to 2. For {1,
    // 5} with position 2, the 5 goes, last becomes 1 and first 2 then points past the list: the
    // start is refused, yet the shortened range stays. A first position of 5 in a list of two is
    // refused before anything is cut, so last stays 5. With a list, 0 does not mean every record.
    const Case kCases[] = {
        {"0 and 0 take every record", 0, 0, {}, 0, 1, 3, {}},
        {"a last record past the data is cut to it", 2, 9, {}, 0, 2, 3, {}},
        {"a first record past the data", 4, 5, {}, kSessionRangeBeyondData, 4, 5, {}},
        {"list numbers past the data are dropped", 1, 4, {0, 2, 3, 7}, 0, 1, 2, {0, 2}},
        {"the list's first entry lies past the data", 2, 2, {1, 5}, kSessionRangeBeyondData, 2, 1, {1}},
        {"the first position lies past the list", 5, 5, {0, 1}, kSessionRangeBeyondData, 5, 5, {0, 1}},
        {"a first position of 0 names no entry", 0, 2, {0, 1}, kSessionRangeBeyondData, 0, 2, {0, 1}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        ASSERT_EQ(Initialize(&document), 0);
        // The start changes this range in place, so the checks below read the fitted values
        // through the same reference.
        RunRecordRange& records = GetRunRecordRange();
        records.first = c.first;
        records.last = c.last;
        records.list = c.list;
        EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), c.result);
        EXPECT_EQ(records.first, c.firstAfter);
        EXPECT_EQ(records.last, c.lastAfter);
        EXPECT_EQ(records.list, c.listAfter);
        EXPECT_EQ(SessionState(), c.result == 0 ? 1 : 0);
        EXPECT_EQ(GetRunPhase(), c.result == 0 ? RunPhase::kPrepared : RunPhase::kIdle);
        // An accepted start leaves a prepared run, which would make the next case's start fail.
        // After a refusal there is no run and the loop ends at once.
        RunUntilIdle();
    }
}

TEST_F(SessionRequestsTest, AStartWithoutADefinitionOrItsDataIsRefused)
{
    RecordDefinition* definition = UseData("K1,Anna\r\n");
    ASSERT_NE(definition, nullptr);
    const UIDRef document = LetterDocument();

    ASSERT_EQ(Initialize(&document), 0);
    EngineGlobals& globals = GetEngineGlobals();
    // Clearing the first byte leaves the rest of the name in its place, so putting this one byte
    // back restores the whole name.
    const uint8_t kept = globals.currentDefinitionName[0];
    RecordDefinition* const current = globals.currentDefinition;
    globals.currentDefinitionName[0] = 0;
    // Both the name and the pointer are cleared, so the start can reach the definition through
    // neither of them.
    globals.currentDefinition = nullptr;
    EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), kNoCurrentRecordDefinition);
    EXPECT_EQ(SessionState(), 0);
    // The definition has to be current again, or the next start would stop at this same check and
    // not get as far as opening the data.
    globals.currentDefinitionName[0] = kept;
    globals.currentDefinition = current;

    // The data file gone and no index of it: nothing opens.
    CloseAllDataSources(0);
    // The sources are closed before their files go. remove only returns false for a file that does
    // not exist, so an index that was not written does no harm.
    std::filesystem::remove(definition->databaseFullPath);
    std::filesystem::remove(definition->databasePath);
    ASSERT_EQ(Initialize(&document), 0);
    EXPECT_EQ(Start(S::kStartSessionJobMerge), kSessionDataSourceNotOpened);
    EXPECT_EQ(SessionState(), 0);
    EXPECT_TRUE(IsMergeIdle());
}

TEST_F(SessionRequestsTest, TablesDuplicationAndLabelSortThatCannotBeAppliedRefuseTheStart)
{
    RecordDefinition* definition = UseData("K1,Anna\r\nK2,Bo\r\n");
    ASSERT_NE(definition, nullptr);
    const UIDRef document = LetterDocument();
    struct Case {
        const char* why;
        // A plain function pointer, so the lambdas below cannot capture anything; what a case
        // changes has to come in through these two parameters.
        void (*arrange)(RecordDefinition* definition, MergePrefsRecord& prefs);
        int32_t result;
        // Null and an empty string differ here: the loop tests the pointer, so "" still expects
        // one alert, while null sets up no expectation.
        const char* alert;  // the alert the failing step shows, or null
    };
    const Case kCases[] = {
        {"an import translation table that is not there",
         [](RecordDefinition* d, MergePrefsRecord&) {
             d->importTransTableOn = 1;
             // The name is stored with its length in front: 7 in the first byte, then the seven
             // letters of "nothere" without a terminator. A changed name needs a changed length in
             // both lines.
             d->importTransTable[0] = 7;
             std::memcpy(d->importTransTable + 1, "nothere", 7);
         },
         kSessionTranslationTableFailed, nullptr},
        {"label sort on and no label sort kept with the document",
         [](RecordDefinition*, MergePrefsRecord& prefs) { prefs.labelSortFlag.Set(1); }, kSessionLabelSortUnreadable,
         nullptr},
        {"duplication by a link whose values are no numbers",
         [](RecordDefinition*, MergePrefsRecord& prefs) {
             prefs.recordDuplicationOn = 1;
             prefs.duplicationSource.Set(2);
             // Cleared first, because the four letters are copied without a terminator and the
             // rest of an older, longer name would otherwise follow them. The records hold Anna
             // and Bo under Name, which give no number of copies.
             std::memset(prefs.duplicationLinkName, 0, sizeof prefs.duplicationLinkName);
             std::memcpy(prefs.duplicationLinkName, "Name", 4);
         },
         kSessionDuplicationFailed, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        MergePrefsRecord& prefs = GetMergePrefs();
        // All three settings go back to off for each case, so a refusal can come only from the one
        // that the case arranges.
        prefs.labelSortFlag.Set(0);
        prefs.recordDuplicationOn = 0;
        definition->importTransTableOn = 0;
        // After the session's set-up, which puts the duplication back to none, as a script's 613 would.
        ASSERT_EQ(Initialize(&document), 0);
        c.arrange(definition, prefs);
        // The expectation has to be in place before the start, because the alert is shown during
        // it.
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), c.result);
        EXPECT_EQ(SessionState(), 0);
        EXPECT_TRUE(IsMergeIdle());
        RunUntilIdle();
    }
    // The last case left its duplication on. The closing start runs on the same definition and
    // document, so its success shows that the settings alone caused the refusals.
    GetMergePrefs().labelSortFlag.Set(0);
    GetMergePrefs().recordDuplicationOn = 0;
    definition->importTransTableOn = 0;
    ASSERT_EQ(Initialize(&document), 0);
    EXPECT_EQ(Start(S::kStartSessionJobBuildDocument), 0) << "with the settings put back the start goes through";
    RunUntilIdle();
}

TEST_F(SessionRequestsTest, APreflightStartKeepsItsArgumentsRunsAndLeavesTheDocumentAsItWas)
{
    ASSERT_NE(UseData("K1,Anna\r\nK2,Ben\r\n"), nullptr);
    const UIDRef document = LetterDocument();
    // Taken before the session, so the comparison after the run shows whether the pages that the
    // preflight merged are gone again.
    const int32_t pagesBefore = PageCount();
    ASSERT_EQ(Initialize(&document), 0);
    // No report path, no log folder, no download and no verify: only the results are stored.
    const char* report = "";
    const char* assets = "";
    const int32_t option = -1;
    const uint8_t verify = 0, store = 1;
    // The three numbers are passed by address, so the locals above have to live until the request
    // has been sent.
    MergeModuleTestRequest request(StartSessionJobPreflightRequest{.reportPath = report,
                                                                   .assetFolder = assets,
                                                                   .option = &option,
                                                                   .verifyAssets = &verify,
                                                                   .storeResults = &store});
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    const MergeSessionState& session = GetMergeSessionState();
    EXPECT_EQ(session.preflightOption, -1);
    EXPECT_EQ(session.preflightVerifyAssets, 0);
    EXPECT_EQ(session.preflightStoreResults, 1);
    EXPECT_EQ(GetMergeResult(GetMergePrefs()), MergeResult::kPreflightReport);
    RunUntilIdle();
    EXPECT_TRUE(IsMergeIdle());
    EXPECT_EQ(PageCount(), pagesBefore) << "the preflight's merging was rolled back";
    PMString stored;
    EXPECT_EQ(GetPreflightInfoText(&document, stored), 0) << "the store flag keeps the results with the document";
    EXPECT_NE(stored.GetUTF8String().find("\"8\""), std::string::npos) << stored.GetUTF8String();

    // A path without its terminator within the path's bytes is refused, never cut.
    ASSERT_EQ(Initialize(&document), 0);
    // Exactly as long as the limit and without a zero byte, so a search for the terminator has to
    // stop at kSessionPathBytes; one byte further would lie outside the vector.
    std::vector<char> unterminated(kSessionPathBytes, 'a');
    MergeModuleTestRequest endless(StartSessionJobPreflightRequest{.reportPath = unterminated.data()});
    endless.Send();
    EXPECT_EQ(endless.Result(), kRunSetupArgumentOutOfRange);
}

// ---- 504: the driver's step that merges the next records

class DriverStepTest : public SessionRequestsTest {
protected:
    // The defaults describe a complete step: -1 matches no index from 0 to 8, so each value is
    // given, and the working copy goes along.
    struct Step {
        uint8_t pass = 0;
        int32_t first = 0, last = 0, perSet = 1, mode = 1;
        int missingValue = -1;  // the index of a value not given
        bool noDocument = false;
    };
    int32_t Send(const UIDRef& document, const Step& step, int32_t* done)
    {
        // The nine values in the order the driver sends them: four page extensions, two geometry values, the
        // kept value, the job number and the number of jobs.
        const int32_t* values[9] = {};
        // The array starts out all null, so the index that is skipped reaches the driver step as a
        // value not given. This lets one loop in a test leave out each of the nine in turn.
        for (int i = 0; i < 9; ++i)
            if (i != step.missingValue) values[i] = &fValues[i];
        MergeRecordsIntoCopyRequest args{.pass = step.pass,
                                         .option1 = 7,
                                         .option2 = 8,
                                         .firstRecord = step.first,
                                         .endRecord = step.last,
                                         .recordsPerPageSet = step.perSet,
                                         .mergeMode = step.mode,
                                         .workingCopy = step.noDocument ? nullptr : &document,
                                         .unitsDone = done,
                                         .geometryValues = {values[4], values[5]},
                                         .keptValue = values[6],
                                         .currentJobNumber = values[7],
                                         .numberOfJobs = values[8]};
        // The array elements are filled after the struct is built; the other five values are
        // already placed by name above.
        for (int i = 0; i < 4; ++i) args.pageExtensions[i] = values[i];
        MergeModuleTestRequest request(args);
        request.Send();
        return request.Result();
    }
    // All nine differ, so a value stored in the wrong place shows. The last two say job 4 of 9.
    // They are members because the request carries only their addresses.
    int32_t fValues[9] = {65536, 2 * 65536, 3 * 65536, 4 * 65536, 11, 12, 13, 4, 9};
};

TEST_F(DriverStepTest, TheStepSetsThePositionAndUnitsAndKeepsTheValuesForThePasses)
{
    const UIDRef document = LetterDocument(false);
    MergeRangeBlock& range = GetMergeRunState().range;
    struct Case {
        const char* why;
        int32_t first, last;
        int32_t position, units;
    };
    // A first record above 0 puts the position one before it, 11 giving 10; otherwise the 42
    // stays. The units are the end minus the first record, 20 - 11 = 9, and at most RecordsToRun:
    // 500 - 1 = 499 is cut to 100. In the last row the difference does not fit into 32 bits and
    // must still end at 100.
    const Case kCases[] = {
        {"records 11 to 20 of 100", 11, 20, 10, 9},
        {"a first record of 0 leaves the position", 0, 20, 42, 20},
        {"more units than records to run", 1, 500, 0, 100},
        {"extreme numbers do not overflow", INT32_MIN, INT32_MAX, 42, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A fresh block for each case, so that neither the position nor the units of the case
        // before can pass for this one's.
        range = MergeRangeBlock{};
        range.RecordsToRun = 100;
        range.Position = 42;
        int32_t done = -5;
        EXPECT_EQ(Send(document, {0, c.first, c.last, 1, 1}, &done), 0);
        EXPECT_EQ(range.Position, c.position);
        EXPECT_EQ(range.TotalUnits, c.units);
        EXPECT_EQ(range.RecordsPerSet, 1);
        EXPECT_EQ(done, range.DoneUnits) << "P1 receives the units done";
    }
    // Each case sent the same nine values, so it does not matter which step they were kept from.
    // The reference is read again after the new session below.
    const DriverPassValues& kept = GetMergeSessionState().driverPass;
    EXPECT_EQ(kept.options[0], 7);
    EXPECT_EQ(kept.options[1], 8);
    EXPECT_EQ(kept.pageExtensions[3], 4 * 65536);
    EXPECT_EQ(kept.geometryValues[1], 12);
    EXPECT_EQ(kept.keptValue, 13);
    EXPECT_EQ(GetKeywordLinkState().jobCount, 4);
    EXPECT_EQ(GetKeywordLinkState().jobsToProcess, 9);
    // The first option byte (7, not 0) switches the run's picture reuse on for the frame merge.
    EXPECT_EQ(GetFrameMergeRunState().placedPictureCache, 1);
    EXPECT_EQ(GetPlacedPictureRecordsState().strictReuse, 1);

    // A new session puts the three last values back and the picture reuse off.
    ASSERT_NE(UseData("K1,Anna\r\n"), nullptr);
    // This letter has to be linked, unlike the one above, because a session on a document without
    // variable items is refused and would reset nothing to check.
    const UIDRef letter = LetterDocument();
    ASSERT_EQ(Initialize(&letter), 0);
    EXPECT_EQ(kept.keptValue, 0);
    EXPECT_EQ(GetKeywordLinkState().jobCount, 1);
    EXPECT_EQ(GetKeywordLinkState().jobsToProcess, 1);
    EXPECT_EQ(GetFrameMergeRunState().placedPictureCache, 0);
    EXPECT_EQ(GetPlacedPictureRecordsState().strictReuse, 0);
}

TEST_F(DriverStepTest, AStepWithoutAllItsValuesOrItsWorkingCopyDoesNothing)
{
    const UIDRef document = LetterDocument(false);
    MergeRangeBlock& range = GetMergeRunState().range;
    for (int missing = 0; missing < 9; ++missing) {
        SCOPED_TRACE(missing);
        range = MergeRangeBlock{};
        range.RecordsToRun = 100;
        range.Position = 42;
        int32_t done = -5;
        // With all its values this step would set the position to 10 and the units to 9, so the
        // untouched 42 and 0 prove that it stopped before writing.
        Step step{0, 11, 20, 1, 1};
        step.missingValue = missing;
        EXPECT_EQ(Send(document, step, &done), kDriverStepValueMissing);
        EXPECT_EQ(range.Position, 42) << "nothing changed";
        EXPECT_EQ(range.TotalUnits, 0);
        EXPECT_EQ(done, -5);
    }
    int32_t done = -5;
    Step step{0, 11, 20, 1, 1};
    step.noDocument = true;
    // Unlike a missing value, a missing working copy is no error: the step answers 0 and leaves
    // the position alone. The same holds for the request without an argument area below.
    EXPECT_EQ(Send(document, step, &done), 0);
    EXPECT_EQ(range.Position, 42);
    MergeModuleTestRequest bare(LumenfieldSelector::kMergeRecordsIntoCopy, true, false);
    bare.Send();
    EXPECT_EQ(bare.Result(), 0);
    EXPECT_EQ(range.Position, 42);
}

// ---- 1256, 2021, 2024

TEST_F(SessionRequestsTest, TheModeQueryAnswersTheModeAndTheKeyEntrySwitch)
{
    struct Case {
        ProductMode mode;
        uint8_t keySwitch;
        int16_t flag, modeOut;
    };
    // Merging is answered as 0 and pricing as 1. The third row has the key switch on and still
    // expects the flag 0: outside the merge mode the switch is not reported.
    const Case kCases[] = {{ProductMode::kMerge, 1, 1, 0}, {ProductMode::kMerge, 0, 0, 0}, {ProductMode::kPricing, 1, 0, 1}};
    for (const Case& c : kCases) {
        GetMergePrefsState().productMode = c.mode;
        GetMergePrefs().searchKey.askForSearchKey = c.keySwitch;
        // Neither answer can be 99, so an out that was not written is noticed.
        int16_t flag = 99, mode = 99;
        MergeModuleTestRequest request(
            GetProductModeAndSearchKeyFlagRequest{.searchKeyFlag = &flag, .productMode = &mode});
        request.Send();
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(mode, c.modeOut);
        MergeModuleTestRequest none(LumenfieldSelector::kGetProductModeAndSearchKeyFlag);
        none.Send();
        EXPECT_EQ(none.Result(), 0) << "outs not given are skipped";
    }
    // The last case left the global mode on pricing.
    GetMergePrefsState().productMode = ProductMode::kMerge;
}

TEST_F(SessionRequestsTest, TheRulesNotificationsGiveTheCurrentDefinitionItsRuleSet)
{
    RecordDefinition* definition = UseData("K1,Anna\r\n");
    ASSERT_NE(definition, nullptr);
    // Both fields start empty, so a rule set found further down can come only from the
    // notifications.
    definition->ruleSetOn = 0;
    definition->ruleSet[0] = 0;

    // Without the rules companion there are no rules to store: 2024 leaves the definition alone.
    MergeModuleTestRequest changed(LumenfieldSelector::kStoreRulesWithRecordDefinition);
    changed.Send();
    EXPECT_EQ(changed.block.status, 0);
    RecordDefinition* found = nullptr;
    // The definition is looked up again by its current name, so the check sees what the request
    // left in the stored definition and not only what the first pointer shows.
    ASSERT_EQ(FindRecordDefinition(GetCurrentRecordDefinitionName(), &found, 0), 0);
    EXPECT_EQ(found->ruleSetOn, 0);

    MergeModuleTestRequest given(LumenfieldSelector::kEnableRuleSetOfRecordDefinition);
    given.Send();
    EXPECT_EQ(given.block.status, 0);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    ASSERT_EQ(FindRecordDefinition(GetCurrentRecordDefinitionName(), &found, 0), 0);
    EXPECT_EQ(found->ruleSetOn, 1);
    // The rule set's name is stored with its length first: 7 in byte 0, then "Mailing" from byte
    // 1. No terminator is relied on, so the string is built from the pointer and that length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(found->ruleSet + 1), found->ruleSet[0]), "Mailing")
        << "the rule set is named after the definition";
}

TEST_F(SessionRequestsTest, ChangedRulesAreStoredWithTheDefinitionFromTheRulesCompanion)
{
    RecordDefinition* definition = UseData("K1,Anna\r\n");
    ASSERT_NE(definition, nullptr);
    definition->ruleSetOn = 0;
    // The rules companion hands out its store as a new block of the memory service.
    BusDouble rules(kRulesModuleInterface);
    rules.OnSelector(SelectorNumber(RulesSelector::kSaveRules), [](ModuleRequestBlock& block) {
        // Decode gives the addresses of the caller's outs found in the reply area; the handler
        // answers by writing the new block and its length through them.
        Ptr* bytes = SaveRulesRequest::Decode(block.replyArea, nullptr).block;
        auto* length = SaveRulesRequest::Decode(block.replyArea, nullptr).length;
        *bytes = MemNewPtr(5);
        std::memcpy(*bytes, "RULES", 5);
        *length = 5;
        // The answer has to report success in both places, the block's status and the reply area.
        block.status = 0;
        SetAreaInt32(block.replyArea, 0, 0);
    });
    MergeModuleTestRequest changed(LumenfieldSelector::kStoreRulesWithRecordDefinition);
    changed.Send();
    EXPECT_EQ(changed.block.status, 0);
    EXPECT_EQ(GetEngineGlobals().engineStatus, 0);
    RecordDefinition* found = nullptr;
    ASSERT_EQ(FindRecordDefinition(GetCurrentRecordDefinitionName(), &found, 0), 0);
    EXPECT_EQ(found->ruleSetOn, 1);
    // These two are assertions, because the comparison below reads five bytes through this
    // pointer. The store has no terminator, so its size comes from the memory block and it is
    // compared as bytes.
    ASSERT_NE(found->rulesStore, nullptr);
    ASSERT_EQ(MemGetPtrSize(found->rulesStore), 5);
    EXPECT_EQ(std::memcmp(found->rulesStore, "RULES", 5), 0) << "the companion's store is the definition's rules";
    // An assertion too: without a recorded request, the index 0 below would read from an empty
    // list.
    ASSERT_FALSE(rules.Requests().empty());
    EXPECT_EQ(rules.Requests()[0].selector, SelectorNumber(RulesSelector::kSaveRules));
}

}  // namespace

}  // namespace SessionRequestsTestFile
