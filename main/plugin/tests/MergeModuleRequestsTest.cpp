// The request entry of Lumenfield: the frame every request goes through (status, groups, mode switches, the
// completion of asynchronous steps, the engine status after the request, the scripted-run flag), the request
// log, and the operations the table reaches.
#include "main/plugin/MergeModuleRequests.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/ModuleRequestBus.h"
#include "common/foundation/WidgetAccessors.h"
#include "common/foundation/WorkingFolders.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IDialog.h"
#include "host/testing/BusDouble.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/DataSourceEngine.h"
#include "main/dialogs/EditDataStringDialog.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RecordRanges.h"
#include "main/foundation/RequestMode.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/RunParameters.h"
#include "main/jobs/RunResults.h"
#include "main/plugin/MergeModules.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"
#include "host/doc/ISpread.h"
#include "host/testing/DocumentBuilder.h"
#include "main/dialogs/RecordDefinitionsDialog.h"
#include "main/dialogs/SearchCriteriaDialog.h"
#include "main/document/ControlBoxes.h"
#include "main/document/DocumentWatch.h"
#include "main/document/MainFrameTagData.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableItemChecks.h"
#include "host/testing/PlaceTestFiles.h"
#include "host/text/TextCmdUtils.h"
#include "host/ui/ModelessDialogs.h"
#include "main/document/PlaceFileIntoFrame.h"
#include "main/document/PlacedContentLinks.h"
#include "main/foundation/DataPreviewState.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/jobs/DocumentChecks.h"
#include "main/jobs/FontBox.h"

namespace MergeModuleRequestsTestFile {

namespace {

// The message with its placeholder ^1 already replaced by the detail text "Mailing".
constexpr const char* kError64 = "The record definition \"Mailing\" is not in the set of record definitions.";
constexpr const char* kError377 = "The operation could not be completed.";

using TestRequest = MergeModuleTestRequest;

// Numbers no selector table has: requests the frame must leave alone.
constexpr int32_t kSelectorOutsideTheTable = 9999;
// Together with the number above it tests both sides of the table, so that a lookup that checks
// one end of the range would be noticed.
constexpr int32_t kSelectorBelowTheTable = 58;

// Returns a reference, so the tests can put the session into a mode directly, without going
// through the switch that is being counted.
ProductMode& SessionMode() { return GetMergePrefsState().productMode; }

// The mode switch as the tests see it: it counts the switches it was asked for and can fail.
struct SwitchRecorder {
    // The members are static because the switch is installed as a plain function, which has no
    // object to keep its state in. They therefore outlive a test and are reset in SetUp.
    static inline std::vector<ProductMode> asked;
    static inline int16_t answer = 0;
    static int16_t Switch(ProductMode mode, int16_t)
    {
        asked.push_back(mode);
        // The mode changes only on success. With a non-zero answer the session stays where it was,
        // which is what the tests of a failing switch rely on.
        if (answer == 0) SessionMode() = mode;
        return answer;
    }
};

// Base fixture for the request tests. It puts SwitchRecorder in the place of the product's mode
// switch after the host is up, and takes down what a test made before the host goes away. The
// fixtures further down derive from it and keep the same order.
class MergeModuleRequestsTest : public LumenfieldHostTest {
protected:
    void SetUp() override
    {
        LumenfieldHostTest::SetUp();
        SwitchRecorder::asked.clear();
        SwitchRecorder::answer = 0;
        // Installed after the base SetUp and after the recorder was reset, so a test starts with
        // no switches recorded and with a switch that succeeds.
        GetMergeModuleState().switchProductMode = SwitchRecorder::Switch;
    }
    void TearDown() override
    {
        // Only a buffer made by DetailText is released here; one that was already in the globals
        // belongs to whoever made it.
        if (fDetailMade) {
            MemDisposePtr(GetEngineGlobals().errorParameter);
            // The pointer is cleared so that the next test finds no buffer and makes a new one
            // instead of writing into a released block.
            GetEngineGlobals().errorParameter = nullptr;
        }
        // The record-definitions dialog (549) starts the data-source engine; a test host without start-up has no
        // shut-down to end it.
        ShutDownDataSourceEngine(0);
        // The base comes last because the cleanup above still uses the memory service and the
        // engine of the host.
        LumenfieldHostTest::TearDown();
    }
    // The detail-text buffer of the engine globals (start-up makes it; a test host without start-up gets one).
    Ptr DetailText()
    {
        EngineGlobals& globals = GetEngineGlobals();
        if (!globals.errorParameter) {
            // The block arrives cleared, so its length byte is 0 and it reads as an empty text
            // until a test writes one.
            globals.errorParameter = MemNewPtrClear(kErrorParameterBufferSize);
            fDetailMade = globals.errorParameter != nullptr;
        }
        return globals.errorParameter;
    }

private:
    bool fDetailMade = false;
};

// ---- The frame

TEST_F(MergeModuleRequestsTest, GroupsDecideStatusResultAndMode)
{
    using enum LumenfieldSelector;
    // Modes are given as numbers here: 0 is merge and 1 is pricing. The result is compared only
    // when the reply is expected to be written, so its value in the other rows has no effect.
    struct Case {
        const char* why;
        int32_t selector;
        int16_t modeBefore;
        bool withReply;
        int32_t status;
        bool replyUntouched;
        int32_t result;  // when the reply was written
        int16_t modeAfter;
        size_t switches;
    };
    // The rows pair groups with both modes. For example 1263 starts in mode 1, is bound to end in
    // mode 0 and records one switch, while 1262 started in mode 1 is already there and records
    // none. A row without a reply area shows whether its group answers with a status, ignores the
    // request or declines it.
    const Case kCases[] = {
        {"571 does nothing and answers 0", SelectorNumber(kNoOperation), 0, true, 0, false, 0, 0, 0},
        {"a selector outside the list leaves the reply alone", kSelectorOutsideTheTable, 1, true, 0, true, 0, 1, 0},
        {"a selector below the list", kSelectorBelowTheTable, 0, true, 0, true, 0, 0, 0},
        {"answered group without a reply area: -1, nothing runs", SelectorNumber(kSetMergeRecordRange), 1, false, -1,
         true, 0, 1, 0},
        {"direct group without a reply area is ignored", SelectorNumber(kGetDataSourceName), 0, false, 0, true, 0, 0,
         0},
        {"1263 in pricing mode switches to merge mode", SelectorNumber(kSwitchToMergeMode), 1, true, 0, false, 0, 0, 1},
        {"1262 in merge mode switches to pricing mode", SelectorNumber(kSwitchToPricingMode), 0, true, 0, false, 0, 1,
         1},
        {"1262 in pricing mode asks for no switch", SelectorNumber(kSwitchToPricingMode), 1, true, 0, false, 0, 1, 0},
        {"a merge-mode selector in pricing mode switches first", SelectorNumber(kGetDDFInfo), 1, true, 0, false, 1, 0,
         1},  // 1: no definition
        {"a merge-mode selector in merge mode switches nothing", SelectorNumber(kGetDDFInfo), 0, true, 0, false, 1, 0,
         0},
        {"a pricing-mode selector in merge mode switches first", SelectorNumber(kGetPricingMergeStateRecord), 0, true,
         0, false, 0, 1, 1},
        {"a current-mode selector answers in either mode", SelectorNumber(kGetFieldInfo), 1, true, 0, false, 1, 1,
         0},  // 1: no definition
        {"a direct selector never switches", SelectorNumber(kGetDefinitionNames), 1, true, 0, false, 0, 1, 0},
        {"the driver registration is taken and leaves the record alone", SelectorNumber(kRegisterOutputDriver), 0, true,
         0, true, 0, 0, 0},
        {"the kind registration too", SelectorNumber(kRegisterOutputKind), 1, true, 0, true, 0, 1, 0},
        {"a registration without its record is not taken", SelectorNumber(kRegisterOutputKind), 0, false,
         RequestNotHandled, true, 0, 0, 0},
        {"a direct selector reads its reply: 503 refuses a path slot without a terminator",
         SelectorNumber(kSetDataFileInReply), 0, true, 0, false, -6026, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The recorder accumulates, so it is emptied before each case to make the count at the end
        // belong to this request alone.
        SwitchRecorder::asked.clear();
        // The mode is written directly; going through the switch would add an entry to the
        // recorder.
        SessionMode() = ProductModeFromNumber(c.modeBefore);
        TestRequest request(c.selector, c.withReply);
        request.Send();
        EXPECT_EQ(request.block.status, c.status);
        // The reply is compared with the pattern it was created with, which tells a request that
        // wrote 0 from one that wrote nothing.
        EXPECT_EQ(request.ReplyUntouched(), c.replyUntouched);
        if (!c.replyUntouched) {
            EXPECT_EQ(request.Result(), c.result);
        }
        EXPECT_EQ(ProductModeNumber(SessionMode()), c.modeAfter);
        EXPECT_EQ(SwitchRecorder::asked.size(), c.switches);
    }
}

TEST_F(MergeModuleRequestsTest, AFailingSwitchIsTheAnswerAndTheOperationDoesNotRun)
{
    RunRecordRange& range = GetRunRecordRange();
    // 7 and 9 differ from the 2 and 4 of the request, so a range stored in spite of the failed
    // switch would be seen.
    range.first = 7;
    range.last = 9;
    SessionMode() = ProductMode::kPricing;
    // An arbitrary error number: it has to come back unchanged as the result of the request.
    SwitchRecorder::answer = -6099;
    const int32_t first = 2, last = 4;
    TestRequest request(SetMergeRecordRangeRequest{.firstRecord = &first, .lastRecord = &last});
    request.Send();
    // The status stays 0 although the switch failed, since the request was taken and answered. The
    // failure is told by the result.
    EXPECT_EQ(request.block.status, 0);
    EXPECT_EQ(request.Result(), -6099);
    EXPECT_EQ(SessionMode(), ProductMode::kPricing);
    EXPECT_EQ(range.first, 7);
    EXPECT_EQ(range.last, 9);

    // With the switch working the same request switches and stores the range.
    SwitchRecorder::answer = 0;
    // The same request object is sent again. Its argument area still points to first and last, so
    // the difference in outcome is due to the switch alone.
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(SessionMode(), ProductMode::kMerge);
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 4);
}

TEST_F(MergeModuleRequestsTest, VersionHandshakeWritesIntoTheArgumentArea)
{
    TestRequest request(LumenfieldSelector::kVersionHandshake);
    request.Send();
    EXPECT_EQ(request.block.status, 0);
    // The answer goes to byte offsets 180 and 184 of the argument area and not to the reply, which
    // is checked to be untouched.
    EXPECT_EQ(GetAreaInt32(request.arguments.data(), 180), 5);
    EXPECT_EQ(GetAreaInt32(request.arguments.data(), 184), 12);
    EXPECT_TRUE(request.ReplyUntouched());

    // The second flag takes the argument area away while the reply stays. With nowhere to write,
    // the request still ends with status 0 and does not fall back on the reply.
    TestRequest bare(LumenfieldSelector::kVersionHandshake, true, false);
    bare.Send();
    EXPECT_EQ(bare.block.status, 0);
    EXPECT_TRUE(bare.ReplyUntouched());
}

// The groups as the selector list gives them, written out here apart from the table.
TEST_F(MergeModuleRequestsTest, TheTableGroupsEverySelectorOnce)
{
    using enum LumenfieldSelector;
    // Selectors that are answered in whatever mode the session is in, without a switch.
    const std::set<LumenfieldSelector> direct = {
        kRegisterOutputDriver, kRegisterOutputKind, kVersionHandshake, kSetDataFileInReply, kGetLinkAt,
        kGetLinkDataForRecord, kGetDefinitionNames, kGetRecordCount, kEnsureFrontDocumentRecordDefinition,
        kGetDataSourceName, kEnableRuleSetOfRecordDefinition, kStoreRulesWithRecordDefinition,
        kReselectCurrentRecordDefinition};
    // Selectors that bring the session into merge mode before they run.
    const std::set<LumenfieldSelector> merge = {
        kSetMergeRecordRange, kInitializeMergeSession, kSetBuiltPageFlags, kMarkBuiltPageDeleted, kGetDDFInfo,
        kGetVariableLinkInfo, kGetRuleSetInfo, kGetObjectLinkValues, kGetObjectVariableLink, kSetRecordRangeText,
        kSetLabelSortParams, kSetRecordCopies, kAssignObjectRule, kGetObjectRuleInfo, kChangeLinkKeys,
        kGetMergeStateRecord, kSetRequestLog, kSetMergeParams, kGetMergeStatistics, kAssignDocumentRecordDefinition,
        kGetLinkData, kSetDataFileForRequest, kStartSessionJobPpmlOutput, kStartSessionJobMerge,
        kStartSessionJobBuildDocument, kSetShowPromptsWhenScripted, kSetObjectSequenceNumber,
        kCheckResourcesWithCounts, kClearSearchFolders, kAddSearchFolder, kSetErrorHandlingPrefs, kSetMarkerTexts,
        kSetOutputParams, kCleanUpFiles, kGetMergeError, kStartSessionJobPreflight, kGetPreflightAsset,
        kStartSessionJobPdfOutput, kStartSessionJobPostScriptOutput, kStartSessionJobOptimizedPostScriptOutput,
        kGetDriverOutputEntry, kGetSearchFolders, kConvertTextTags, kSearchDataRecords, kSetGeneralPrefs,
        kAssignObjectVariableLink, kAssignTextVariableLink, kTranslateRecordRange, kGetPageSetCopies};
    // The pricing counterparts, which bring the session into pricing mode before they run.
    const std::set<LumenfieldSelector> pricing = {
        kInitializePricingSession, kChangePricingLinkKeys, kAssignPricingTextVariableLink,
        kAssignPricingDocumentRecordDefinition, kSetPricingDataFileForRequest, kSetPricingRecordRange,
        kSetPricingMergeParams, kStartPricingSession, kGetPricingMergeStateRecord, kGetPricingMergeStatistics,
        kGetPricingVariableLinkInfo, kGetPricingObjectVariableLink, kGetPricingObjectLinkValues, kGetPricingDDFInfo,
        kAssignPricingObjectRule, kGetPricingObjectRuleInfo, kConvertPricingTextTags, kGetPricingLinkData,
        kLookUpPricingLinkData, kAssignPricingObjectVariableLink, kSearchPricingDataRecords,
        kCheckPricingResourcesWithCounts, kAddPricingSearchFolder, kClearPricingSearchFolders, kCleanUpPricingFiles,
        kGetPricingRuleSetInfo, kGetPricingSearchFolders, kUpdatePricingSelection};
    // Being asynchronous is a property apart from the group. None of these seven is in the three
    // sets above, so they belong to a group that is not listed here.
    const std::set<LumenfieldSelector> asynchronous = {
        kSaveTempCopy, kOpenTempCopy, kCloseTempCopy, kRememberSourceDocument, kReopenSourceDocument,
        kCheckDocumentResources, kCollectOutputFiles};

    std::set<LumenfieldSelector> seen;
    for (const MergeSelectorEntry& entry : GetMergeSelectorTable()) {
        const LumenfieldSelector selector = entry.selector;
        SCOPED_TRACE(selector);
        // insert reports false for a selector that is already in the set, so a second entry for
        // the same number fails here.
        EXPECT_TRUE(seen.insert(selector).second);
        // Comparing two truth values checks both directions: an entry of the group that the list
        // lacks fails, and so does a listed selector that the table puts elsewhere.
        EXPECT_EQ(entry.group == SelectorGroup::kDirect, direct.count(selector) == 1);
        EXPECT_EQ(entry.group == SelectorGroup::kMergeMode, merge.count(selector) == 1);
        EXPECT_EQ(entry.group == SelectorGroup::kPricingMode, pricing.count(selector) == 1);
        EXPECT_EQ(entry.asynchronous, asynchronous.count(selector) == 1);
        // The lookup has to give back the address of this very entry, not just an equal one; a
        // duplicate earlier in the table would be found instead.
        EXPECT_EQ(FindMergeSelector(SelectorNumber(selector)), &entry);
    }
    // The loop above can only judge entries that exist. These three find a listed selector that
    // the table has lost.
    for (LumenfieldSelector s : direct) EXPECT_TRUE(seen.count(s)) << s;
    for (LumenfieldSelector s : merge) EXPECT_TRUE(seen.count(s)) << s;
    for (LumenfieldSelector s : pricing) EXPECT_TRUE(seen.count(s)) << s;
    EXPECT_EQ(FindMergeSelector(kSelectorOutsideTheTable), nullptr);
    EXPECT_EQ(FindMergeSelector(0), nullptr);
}

// Every selector of the table with an argument area of null pointers and zero integers, and with none at all:
// each answers, none crashes. The request is scripted so that engine errors go to the (absent) log.
TEST_F(MergeModuleRequestsTest, EverySelectorSurvivesMissingArguments)
{
    // The double takes the place of the PDF driver on the bus, so the completions of the
    // asynchronous steps have somewhere to go.
    const BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
    // 549 and 623 need no argument: they open the record-definitions and the search-criteria dialog each time.
    for (int pass = 0; pass < 2; ++pass) {
        // Expected dialogs have to be announced before the requests open them. The outer loop
        // below runs twice, with and without an argument area, so each dialog is announced twice,
        // in the order in which the pair comes up.
        UI().ExpectDialog(kRecordDefinitionsDialogRsrc, DialogScript().PressCancel());
        UI().ExpectDialog(kSearchCriteriaDialogRsrc, DialogScript().PressCancel());
    }
    for (bool withArguments : {true, false}) {
        for (const MergeSelectorEntry& entry : GetMergeSelectorTable()) {
            SCOPED_TRACE(testing::Message() << entry.selector << (withArguments ? " zero arguments" : " no area"));
            // Set again for each selector because a request can change it: the two that set the
            // data file clear the flag when they are done, and the errors after them would then
            // appear as alerts.
            GetRequestModeState().requestInProgress = true;
            GetRequestModeState().showPromptsWhenScripted = false;
            TestRequest request(entry.selector, true, withArguments);
            // Some requests read their reply area too, such as 503 its path and 528 a buffer
            // pointer. Zeros turn these into an ended text and a null pointer instead of the fill
            // pattern.
            request.reply.fill(0);
            // The sender decides who gets the completion of an asynchronous step, so it has to be
            // the driver that the double answers for.
            request.SetSender(kPdfDriverModuleCode);
            request.Send();
            EXPECT_EQ(request.block.status, 0);
            // An error that one request left behind would otherwise be reported after the next one
            // and be blamed on the wrong selector.
            EXPECT_EQ(GetEngineGlobals().engineStatus, 0) << "reported and reset after the request";
            EXPECT_TRUE(GetJobRequesterState().pending.empty()) << "every asynchronous step was completed";
        }
    }
    // With prompts off, a scripted request must not stop a script with an alert, whatever errors
    // the requests ran into.
    EXPECT_TRUE(UI().Alerts().empty());
}

// ---- Completion of asynchronous steps

TEST_F(MergeModuleRequestsTest, AsynchronousStepsCompleteOnceToTheirSender)
{
    using enum LumenfieldSelector;
    // The result and the completion are two separate answers. The result of a failed step is its
    // own error number, such as 323, while its completion carries -1.
    struct Case {
        const char* why;
        LumenfieldSelector selector;
        int32_t result;      // of the request
        int32_t completion;  // of the 402
    };
    const Case kCases[] = {
        {"532 with no working copy completes at once", kCloseTempCopy, 0, 0},
        {"570 checks nothing without a document and completes at once", kCheckDocumentResources, 0, 0},
        {"572 collects nothing without a document and completes", kCollectOutputFiles, 0, 0},
        {"531 without a working copy file fails and completes with -1", kOpenTempCopy, 323, -1},
        {"530 without a document fails and completes with -1", kSaveTempCopy, 322, -1},
    };
    GetRequestModeState().requestInProgress = true;  // the failures' alerts go to the request log
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
        // Makes the double keep a copy of the completion record. The record belongs to the sender
        // of the completion, so its bytes are read from this copy after the request has returned.
        driver.RecordAreaBytes(kJobCompletionRecordSize, 0);
        driver.AnswerSelector(kJobCompletionSelector, 0);
        // An outer request of another sender is in flight; its requester must stay.
        GetJobRequesterState().pending = {
            PendingJobRequest{kPpmlDriverModuleCode, SelectorNumber(OutputDriverSelector::kStartOutputRun)}};

        // P0 is the document of 530 and an out of 532; 532 must overwrite what the sender left there.
        UIDRef out(reinterpret_cast<IDataBase*>(0x10), 5);
        TestRequest request(c.selector);
        // The completion has to go to this sender and not to the driver of the outer request.
        request.SetSender(kPdfDriverModuleCode);
        // Only this step gets encoded arguments, because it alone has an out that is checked. The
        // other steps run without a document, which is what their expected failures or empty
        // results depend on.
        if (c.selector == kCloseTempCopy)
            EncodeLumenfieldArguments(CloseTempCopyRequest{.document = &out}, request.arguments.data());
        request.Send();
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), c.result);
        if (c.selector == kCloseTempCopy) {
            EXPECT_FALSE(out.IsValid()) << "the invalid reference when none is open";
        }

        // Exactly one: a step that finishes at once must not complete a second time when the
        // request ends.
        ASSERT_EQ(driver.Requests().size(), 1u);
        const BusDouble::SeenRequest& seen = driver.Requests()[0];
        EXPECT_EQ(seen.selector, kJobCompletionSelector);
        ASSERT_EQ(seen.reply.size(), kJobCompletionRecordSize);
        // The record starts with the outcome at offset 0, followed by the number of the finished
        // step at offset 4, by which a driver can tell which of its steps is done.
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 0), c.completion);
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 4), SelectorNumber(c.selector));
        // The outer request is still pending and still belongs to its own sender. Had the step
        // taken the wrong entry, the later completion of the output run would go to the wrong
        // driver.
        ASSERT_EQ(GetJobRequesterState().pending.size(), 1u);
        EXPECT_EQ(GetJobRequesterState().pending[0].requester, kPpmlDriverModuleCode);
        GetJobRequesterState().pending.clear();
    }
}

TEST_F(MergeModuleRequestsTest, AStepWithoutAReplyAreaKeepsNoRequester)
{
    BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
    // Without a reply area the request is turned down before the step starts, so there must be
    // neither a completion nor an entry that waits for one.
    TestRequest request(LumenfieldSelector::kCloseTempCopy, false);
    request.Send();
    EXPECT_EQ(request.block.status, kNoReplyAreaStatus);
    EXPECT_TRUE(driver.Requests().empty());
    EXPECT_TRUE(GetJobRequesterState().pending.empty());
}

// ---- The engine status after the request

TEST_F(MergeModuleRequestsTest, APendingEngineErrorIsReportedOnceAndReset)
{
    ScratchFolder folder("merge-module");
    const std::string log = folder / "requests.log";
    struct Case {
        const char* why;
        int16_t engineStatus;
        const char* detail;
        bool scripted;
        bool prompts;
        const char* alert;   // null: none
        const char* logged;  // null: no log file
    };
    // 377 is the highest number with a message and 378 the first beyond it; 500 lies further out
    // and -6022 below the range. The last two rows separate the two flags: a scripted request
    // writes to the log in both, and the prompts flag adds the alert.
    const Case kCases[] = {
        {"a numbered error", 377, "", false, false, kError377, nullptr},
        {"the detail text goes in for ^1", 64, "Mailing", false, false, kError64, nullptr},
        {"a number without a message shows nothing", 500, "", false, false, nullptr, nullptr},
        {"one past the last message shows nothing", 378, "Mailing", false, false, nullptr, nullptr},
        {"negative numbers show nothing", -6022, "", false, false, nullptr, nullptr},
        {"scripted: logged, not shown", 377, "", true, false, nullptr, "The operation could not be completed.\r\n"},
        {"scripted with prompts: shown and logged", 64, "Mailing", true, true, kError64,
         "The record definition \"Mailing\" is not in the set of record definitions.\r\n"},
    };
    EngineGlobals& globals = GetEngineGlobals();
    ASSERT_NE(DetailText(), nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The file of the case before is removed, so that its existence afterwards says something
        // about this case.
        std::filesystem::remove(log);
        GetRequestModeState().requestInProgress = c.scripted;
        GetRequestModeState().showPromptsWhenScripted = c.prompts;
        // A null path turns the log off. The cases that expect no log file therefore run without
        // one.
        SetJobLogFilePath(c.logged ? log.c_str() : nullptr);
        globals.engineStatus = c.engineStatus;
        // The detail text is a length byte followed by the characters, without a terminator.
        // "Mailing" gives 7 in byte 0 and the letters in bytes 1 to 7.
        globals.errorParameter[0] = static_cast<char>(std::strlen(c.detail));
        std::memcpy(globals.errorParameter + 1, c.detail, std::strlen(c.detail));
        // The list of alerts grows over the whole test, so the case compares with the number
        // before its own request.
        const size_t alertsBefore = UI().Alerts().size();
        // The alert has to be announced before the request is sent, because it is answered while
        // the request is still running.
        if (c.alert) UI().ExpectAlert(c.alert, 1);

        // This selector does nothing of its own, so whatever is shown, logged or reset comes from
        // the frame around the operation.
        TestRequest request(LumenfieldSelector::kNoOperation);
        request.Send();
        EXPECT_EQ(UI().Alerts().size(), alertsBefore + (c.alert ? 1 : 0));
        EXPECT_EQ(globals.engineStatus, 0);
        // Also true for the numbers without a message: the text is emptied even when it was not
        // put into anything, so that it cannot turn up in a later message.
        EXPECT_EQ(globals.errorParameter[0], 0) << "the detail text is used once";
        if (c.logged) {
            EXPECT_EQ(ReadWholeFile(log), c.logged);
        } else {
            EXPECT_FALSE(std::filesystem::exists(log));
        }
    }
    // The log path is global. It is taken back before the scratch folder goes away at the end of
    // the test.
    SetJobLogFilePath(nullptr);
}

TEST_F(MergeModuleRequestsTest, TheDetailTextIsEmptiedAfterTheAlert)
{
    EngineGlobals& globals = GetEngineGlobals();
    ASSERT_NE(DetailText(), nullptr);
    globals.engineStatus = 64;
    // Eight bytes: the length 7 and seven letters. The terminator of the literal is not copied
    // because the length byte ends the text.
    std::memcpy(globals.errorParameter, "\7Mailing", 8);
    UI().ExpectAlert(kError64, 1);
    TestRequest(LumenfieldSelector::kNoOperation).Send();
    EXPECT_EQ(globals.errorParameter[0], 0);
    // The next error has no detail to put in.
    globals.engineStatus = 64;
    // Just the end of the sentence is compared here, since the place of the name is empty this
    // time.
    UI().ExpectAlert("is not in the set of record definitions", 1);
    TestRequest(kSelectorOutsideTheTable).Send();
    // The newest alert is searched for the old name, which would be there if the buffer had kept
    // the text from the first error.
    EXPECT_EQ(UI().Alerts().back().text.find("Mailing"), std::string::npos);
    EXPECT_EQ(globals.engineStatus, 0) << "reported after a selector outside the list too";
}

TEST_F(MergeModuleRequestsTest, ScriptedRunFlagIsClearedAfterSettingTheDataFile)
{
    struct Case {
        int32_t selector;
        bool cleared;
    };
    // The data-file request ends the scripted state in both modes. The other two rows show that
    // this is tied to these selectors and does not happen after requests in general.
    const Case kCases[] = {{SelectorNumber(LumenfieldSelector::kSetPricingDataFileForRequest), true},
                           {SelectorNumber(LumenfieldSelector::kSetDataFileForRequest), true},
                           {SelectorNumber(LumenfieldSelector::kNoOperation), false},
                           {kSelectorOutsideTheTable, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selector);
        // Set before each send, as the request before may have cleared it.
        GetRequestModeState().requestInProgress = true;
        TestRequest request(c.selector);
        request.Send();
        EXPECT_EQ(GetRequestModeState().requestInProgress, !c.cleared);
        // Also when the request came without a reply area.
        GetRequestModeState().requestInProgress = true;
        // A request without a reply area does not run its operation, yet the flag is cleared all
        // the same. If it were not, one malformed request would leave later alerts suppressed.
        TestRequest bare(c.selector, false);
        bare.Send();
        EXPECT_EQ(GetRequestModeState().requestInProgress, !c.cleared);
    }
}

// ---- The request log and the prompts of scripted requests

TEST_F(MergeModuleRequestsTest, RequestLogStartsEmptyTakesTextsAndEnds)
{
    IDFile maker;
    // The path is put into the suite's own folder because that is where an older log may be
    // deleted; the next test covers paths elsewhere.
    GetMakerFolder(maker);
    std::filesystem::create_directories(maker.GetPath());
    const std::string log = (std::filesystem::path(maker.GetPath()) / "requests.log").string();
    WriteWholeFile(log, "an older log\r\n");

    TestRequest start(SetRequestLogRequest{.path = log.c_str()});
    start.Send();
    EXPECT_EQ(start.Result(), 0);
    // Starting the log removes the old file and creates no new one. The file comes into being with
    // the first line appended.
    EXPECT_FALSE(std::filesystem::exists(log)) << "a new log in the suite's folder starts empty";

    const uint8_t text[] = "record 12 merged";
    // The text is passed with its length and does not need a terminator: "record 12 merged" has 16
    // characters.
    const int32_t length = 16;
    TestRequest line(AppendToJobLogFileRequest{.text = text, .length = &length});
    // Sent twice to show that lines are appended, each closed with a carriage return and a line
    // feed, and that the second does not replace the first.
    line.Send();
    line.Send();
    EXPECT_EQ(ReadWholeFile(log), "record 12 merged\r\nrecord 12 merged\r\n");

    // Without a length the size of the text is unknown, so nothing is written. The request still
    // answers 0.
    TestRequest noLength(AppendToJobLogFileRequest{.text = text});
    noLength.Send();
    EXPECT_EQ(noLength.Result(), 0);
    EXPECT_EQ(ReadWholeFile(log), "record 12 merged\r\nrecord 12 merged\r\n");

    const char empty[] = "";
    TestRequest end(SetRequestLogRequest{.path = empty});
    end.Send();
    // Sent once more after the log was ended. The file must not grow, although it is still there
    // and was the last log.
    line.Send();
    EXPECT_EQ(ReadWholeFile(log), "record 12 merged\r\nrecord 12 merged\r\n") << "logging ended";
}

// A request names the log's path: only a log in the suite's own folders is deleted to start empty. A file of the
// script's elsewhere is kept and the log goes on after it; a folder or a link is refused and logging stays as it was.
TEST_F(MergeModuleRequestsTest, RequestLogNeverDeletesWhatIsNotTheSuites)
{
    ScratchFolder folder("merge-module-log");
    const std::string own = folder / "own.log";
    // The content that was there before lets the test see whether the file was emptied, kept or
    // written over.
    WriteWholeFile(own, "the script's notes\r\n");
    const std::string target = folder / "target.txt";
    WriteWholeFile(target, "kept");
    const std::string link = folder / "link.log";
    // A link is the case in which writing or deleting by path could reach another file. The target
    // has content of its own so that a change to it would be noticed.
    std::filesystem::create_symlink(target, link);
    const std::string subfolder = folder / "a folder";
    std::filesystem::create_directories(subfolder);

    const uint8_t text[] = "record 3 merged";
    const int32_t length = 15;
    // One request used three ways: after the own log was started, and again after the refused
    // paths, to see which file the line ends up in. Its length is 15, the size of "record 3
    // merged".
    TestRequest line(AppendToJobLogFileRequest{.text = text, .length = &length});

    TestRequest start(SetRequestLogRequest{.path = own.c_str()});
    start.Send();
    EXPECT_EQ(start.Result(), 0);
    line.Send();
    EXPECT_EQ(ReadWholeFile(own), "the script's notes\r\nrecord 3 merged\r\n") << "kept, and the log goes on after it";

    struct Case {
        const char* why;
        std::string path;
    };
    const Case kCases[] = {{"a folder", subfolder}, {"a link", link}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        TestRequest refused(SetRequestLogRequest{.path = c.path.c_str()});
        refused.Send();
        EXPECT_EQ(refused.Result(), -1);
        // exists follows a link, so for the second case this holds only if both the link and its
        // target are still there.
        EXPECT_TRUE(std::filesystem::exists(c.path));
    }
    // Existence alone would not show that something was written through the link, so the content
    // is compared too.
    EXPECT_EQ(ReadWholeFile(target), "kept");
    line.Send();
    EXPECT_EQ(ReadWholeFile(own), "the script's notes\r\nrecord 3 merged\r\nrecord 3 merged\r\n")
        << "a refused path leaves the log where it was";
    const char empty[] = "";
    // Ends the log while the scratch folder still exists; the path would otherwise stay set after
    // the folder is gone.
    TestRequest end(SetRequestLogRequest{.path = empty});
    end.Send();
}

TEST_F(MergeModuleRequestsTest, PromptsWhileScriptedFollowTheByte)
{
    const uint8_t on = 1, off = 0;
    // The temporary request lives until the end of the statement, so it is still there while Send
    // runs. A null flag is passed on as it is, which the second call makes use of.
    auto show = [](const uint8_t* flag) { TestRequest(SetShowPromptsWhenScriptedRequest{.show = flag}).Send(); };
    show(&on);
    EXPECT_TRUE(GetRequestModeState().showPromptsWhenScripted);
    show(nullptr);
    EXPECT_TRUE(GetRequestModeState().showPromptsWhenScripted) << "no byte changes nothing";
    show(&off);
    EXPECT_FALSE(GetRequestModeState().showPromptsWhenScripted);
}

// ---- Operations reached through the table

TEST_F(MergeModuleRequestsTest, RunParametersArriveInSlotOrder)
{
    const int32_t first = 3, last = 8, tooLate = 2;
    const uint8_t skip = 1;
    TestRequest range(SetMergeRecordRangeRequest{.firstRecord = &first, .lastRecord = &last, .skipFirst = &skip});
    range.Send();
    EXPECT_EQ(range.Result(), 0);
    // Distinct values for the bounds would reveal arguments read from swapped slots.
    EXPECT_EQ(GetRunRecordRange().first, 3);
    EXPECT_EQ(GetRunRecordRange().last, 8);
    EXPECT_EQ(GetMergeRunState().range.SkipCount, 1);

    TestRequest backwards(
        SetMergeRecordRangeRequest{.firstRecord = &first, .lastRecord = &tooLate, .skipFirst = &skip});
    backwards.Send();
    // 3 to 2 runs backwards. The request is refused before anything is stored, which the next line
    // checks by the 8 of the first range.
    EXPECT_EQ(backwards.Result(), kInvalidRecordRange);
    EXPECT_EQ(GetRunRecordRange().last, 8);

    // 1205's label end flag is its seventeenth argument; a pass choice beyond pictures only is refused.
    const int16_t labelEnd = 1;
    // 3 is one of the values that are refused. It is sent together with the label flag that was
    // accepted just before, so the refusal can be put down to the pass choice.
    const int32_t passChoice = 3;
    TestRequest params(SetMergeParamsRequest{.labelEnd = &labelEnd});
    params.Send();
    EXPECT_EQ(params.Result(), 0);
    TestRequest badPass(SetMergeParamsRequest{.passChoice = &passChoice, .labelEnd = &labelEnd});
    badPass.Send();
    EXPECT_EQ(badPass.Result(), kPassChoiceOutOfRange);

    // Page 4 to page 2 is backwards again, this time for the pricing request.
    const int32_t pageFirst = 4, pageLast = 2;
    TestRequest pricing(SetPricingRecordRangeRequest{.firstPage = &pageFirst, .lastPage = &pageLast});
    pricing.Send();
    EXPECT_EQ(pricing.Result(), kInvalidRecordRange);
    // The switch comes before the operation and is not undone when the operation refuses its
    // arguments: the session was in merge mode and is now in pricing mode.
    EXPECT_EQ(SessionMode(), ProductMode::kPricing);
}

TEST_F(MergeModuleRequestsTest, RunResultsArriveInSlotOrder)
{
    // The 4 comes twice. The codes are reported in the order in which they first arrived, so the
    // answer is 4, 2 and then 0 for the free places.
    const int32_t codes[] = {4, 2, 4};
    for (int32_t code : codes) {
        TestRequest add(SendJobConditionCodeRequest{.code = &code});
        add.Send();
        EXPECT_EQ(add.Result(), 0);
    }
    // Started at -1 so that a count of 0 has to be written by the request to pass.
    int32_t fonts = -1, boxes = -1, pictures = -1;
    int32_t reported[kReportedConditionCodes] = {};
    TestRequest counts(GetJobStatusCountsRequest{
        .missingFonts = &fonts, .oversetBoxes = &boxes, .missingPictures = &pictures, .conditionCodes = reported});
    counts.Send();
    EXPECT_EQ(fonts, 0);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(pictures, 0);
    EXPECT_EQ(reported[0], 4);
    EXPECT_EQ(reported[1], 2);
    EXPECT_EQ(reported[2], 0) << "a code already stored is stored once";

    // A length byte of 5 before "a.pdf", whereas the fourth text is an ordinary terminated string.
    // Two different values show that each text comes back from its own slot.
    const uint8_t name[] = "\5a.pdf";
    const char utf8[] = "/out/a.pdf";
    // The second and third text are not given; the second is read back below as an empty text.
    TestRequest registerFile(RegisterOutputFileRequest{.text1 = name, .text4 = utf8});
    registerFile.Send();
    EXPECT_EQ(registerFile.Result(), 0);

    // One file was registered, so index 0 is the last valid entry and 1 the first past the end. A
    // driver can count upwards until it gets that answer.
    const int32_t index = 0, pastEnd = 1;
    uint8_t text1[256] = {}, text2[256] = {};
    char* text4 = nullptr;
    TestRequest entry(GetDriverOutputEntryRequest{.index = &index, .text1 = text1, .text2 = text2, .text4 = &text4});
    entry.Send();
    EXPECT_EQ(entry.Result(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text1 + 1), text1[0]), "a.pdf");
    EXPECT_EQ(text2[0], 0);
    ASSERT_NE(text4, nullptr);
    EXPECT_STREQ(text4, "/out/a.pdf");
    // The fourth text is handed out as a block that the sender owns, while the first two are
    // copied into buffers the sender brought along.
    MemDisposePtr(text4);
    TestRequest past(GetDriverOutputEntryRequest{.index = &pastEnd, .text1 = text1, .text2 = text2});
    past.Send();
    EXPECT_EQ(past.Result(), kOutputEntryPastEnd);
}

TEST_F(MergeModuleRequestsTest, SmallOperationsOfTheList)
{
    // 576 and 621: the output run's window and the job file's page offset.
    MergeRunState& run = GetMergeRunState();
    run.jobFilePageOffset = 9;
    // The window travels as plain integers in the argument slots, unlike the record ranges above,
    // which go through pointers.
    TestRequest window(SetRangeStartRecordRequest{.rangeStart = 10, .rangeEnd = 19});
    window.Send();
    EXPECT_EQ(window.Result(), 0);
    EXPECT_EQ(run.range.RangeStart, 10);
    EXPECT_EQ(run.range.RangeEnd, 19);
    TestRequest(LumenfieldSelector::kNotifyJobDone).Send();
    // The offset was set to 9 at the start, so the 0 shows that the end of the job resets it.
    EXPECT_EQ(run.jobFilePageOffset, 0);

    // 1405 reads the file a request names; it asks for none.
    TestRequest read(ImportRecordDefinitionsFromPathRequest{});
    read.Send();
    EXPECT_EQ(read.Result(), -1);
    // A request comes from a driver or a script, so it must not wait for a user to choose a file.
    // Without a path it answers -1 instead.
    EXPECT_TRUE(UI().FileChoosers().empty());

    // 548: the installed variable-item test decides.
    GetPageInfoState().variableItemTest = [](const UIDRef& item) {
        // The detail is 3 for both items while the yes or no depends on the UID. This shows that
        // the detail is passed on for an item that is not variable, too.
        return VariableItemResult{item.GetUID() == UID(7), 3};
    };
    for (const UID uid : {UID(7), UID(8)}) {
        const UIDRef item(reinterpret_cast<IDataBase*>(0x10), uid);
        // 9 is neither of the two possible answers, so a slot left alone would fail both cases.
        uint8_t variable = 9;
        int16_t detail = 0;
        TestRequest query(IsVariablePageItemRequest{.item = &item, .variable = &variable, .detail = &detail});
        query.Send();
        EXPECT_EQ(query.Result(), 0);
        EXPECT_EQ(variable, uid == UID(7) ? 1 : 0);
        EXPECT_EQ(detail, 3);
    }

    // 1274: the record definitions changed.
    TestRequest(LumenfieldSelector::kSetRecordDefinitionsChanged).Send();
    EXPECT_EQ(GetDocumentDefinitionState().recordDefinitionsChanged, 1);

    // 538: the output name; -1 without the base name. The numbers go after the base name (affix position 2).
    GetMergePrefs().outputNamingSetting.Set(2);
    // The length byte 0 makes the affix empty, so the expected name consists of the base name and
    // the numbers alone.
    GetMergePrefs().outputNamingString[0] = 0;  // no affix
    const PMString format("PDF"), firstNumber("1"), secondNumber("5");
    // The buffer is both input and output: the request reads "job" from it and writes the finished
    // name back in place. It has room for a length byte and 255 characters.
    uint8_t baseName[256] = "\3job";
    BuildOutputFileNameRequest naming{
        .formatName = &format, .firstNumber = &firstNumber, .secondNumber = &secondNumber};
    // Built before the base name is put into the struct, so this request goes out without one.
    TestRequest noBase(naming);
    noBase.Send();
    EXPECT_EQ(noBase.Result(), -1);
    naming.baseName = baseName;
    TestRequest name(naming);
    name.Send();
    EXPECT_NE(name.Result(), -1);
    const std::string built(reinterpret_cast<char*>(baseName + 1), baseName[0]);
    // Only the beginning is compared: "job", then the numbers 1 and 5 joined by a hyphen. What
    // follows, such as an extension, is left open and is shown if the check fails.
    EXPECT_EQ(built.rfind("job1-5", 0), 0u) << built;

    // 579: a page outside the (empty) table, given or not.
    const int32_t page = 3;
    TestRequest deleted(MarkBuiltPageDeletedRequest{.builtPage = &page});
    deleted.Send();
    // No page sets were built in this test, so page 3 is outside the table and the request answers
    // 1 without marking anything.
    EXPECT_EQ(deleted.Result(), 1);

    // 528: the current definition's name, and the document's into the buffer given at reply offset 320.
    const uint8_t current[] = "\7Mailing";
    std::memcpy(GetCurrentRecordDefinitionName(), current, sizeof current);
    // The front document's definition name lies at offset 60 of its settings. Six bytes are
    // copied: the length 5 and the letters of "Promo".
    std::memcpy(GetEngineGlobals().frontDocumentSettings + 60, "\5Promo", 6);
    uint8_t documentName[48];
    std::memset(documentName, 0xEE, sizeof documentName);
    TestRequest names(LumenfieldSelector::kGetDefinitionNames);
    // The reply is an input here as well: the sender leaves a pointer to its buffer in it before
    // sending. It has to be set first, because the request reads it while it runs.
    SetAreaPointer(names.reply.data(), kMergeReplyNameBufferOffset, documentName);
    names.Send();
    EXPECT_EQ(names.Result(), 0);
    // The current name is written into the reply itself, with its length byte at offset 56 and the
    // characters from 57 on.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(names.reply.data() + 57), names.reply[56]), "Mailing");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(documentName + 1), documentName[0]), "Promo");

    // Session jobs without a session drop it and are refused.
    run.mergeSessionState = 2;
    TestRequest start(LumenfieldSelector::kStartSessionJobMerge);
    start.Send();
    EXPECT_EQ(start.Result(), -6022);
    EXPECT_EQ(run.mergeSessionState, 0);
}

TEST_F(MergeModuleRequestsTest, EditDataStringWritesBackOnlyAConfirmedEdit)
{
    // The first two rows differ only in the button pressed, so the text afterwards depends on that
    // alone. The third shows that a request without a text opens nothing.
    struct Case {
        const char* why;
        bool giveText;
        bool ok;
        std::string after;
    };
    const Case kCases[] = {
        {"confirmed", true, true, "<<Name>> and more"},
        {"cancelled", true, false, "<<Name>>"},
        {"no text given: no dialog", false, false, "<<Name>>"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        PMString text("<<Name>>");
        const PMString title("Symbol data");
        // The dialog is announced only when one is due. In the last case an unexpected dialog
        // would show up in the count below.
        if (c.giveText) {
            DialogScript script;
            // Runs before the new text is typed and checks that the dialog opened with the
            // sender's string.
            script.Inspect([](IDialog& dialog) {
                PMString shown;
                GetWidgetText(dialog.GetDialogPanel(), kDataStringTextWidgetID, shown);
                EXPECT_EQ(shown.GetUTF8String(), "<<Name>>");
            });
            script.SetText(kDataStringTextWidgetID, "<<Name>> and more");
            if (c.ok) script.PressOK();
            else script.PressCancel();
            UI().ExpectDialog(kEditDataStringDialogRsrc, script);
        }
        // The list of dialogs covers the whole test, so the case looks at the increase and not at
        // the total.
        const size_t dialogsBefore = UI().Dialogs().size();
        TestRequest request(EditDataStringRequest{.text = c.giveText ? &text : nullptr, .title = &title});
        request.Send();
        // The result is 0 for a cancelled edit as well. The sender learns about a change from the
        // text, not from the result.
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(text.GetUTF8String(), c.after);
        EXPECT_EQ(UI().Dialogs().size(), dialogsBefore + (c.giveText ? 1 : 0));
    }
}

// ---- The module objects on the session

TEST_F(MergeModuleRequestsTest, BothModulesOnTheSessionReachTheDispatcher)
{
    // Both objects lead to the same dispatcher. The loop asks each for a switch to pricing and
    // expects the same outcome.
    for (InterfaceID id : {IID_IORVSVELDSPINNERMODULE, IID_IORVSCARTAVELMODULE}) {
        SCOPED_TRACE(id.Get());
        InterfacePtr<IModuleRequestHandler> module(GetExecutionContextSession(), id);
        ASSERT_NE(module, nullptr);
        // Put back for each module; the first pass leaves the session in pricing mode, in which
        // the second would have nothing to switch.
        SessionMode() = ProductMode::kMerge;
        TestRequest request(LumenfieldSelector::kSwitchToPricingMode);
        // The handler is called directly on the interface from the session instead of by Send, so
        // the module object itself is covered.
        module->HandleModuleRequest(&request.block);
        EXPECT_EQ(request.block.status, 0);
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(SessionMode(), ProductMode::kPricing) << "the selector decides, not the code";
    }
}

}  // namespace

namespace {

// The item, spread and document-watch questions, answered with what the document holds.
class MergeModuleDocumentRequestsTest : public MergeModuleRequestsTest {
protected:
    // Makes a link with the least a frame needs: a name and the key "1". Both are stored as a
    // length byte followed by the characters, so the name has to fit into 255 bytes.
    static VariableLinkInfo Link(const char* name)
    {
        VariableLinkInfo info;
        info.linkName[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(info.linkName + 1, name, info.linkName[0]);
        info.key[0] = 1;
        info.key[1] = '1';
        return info;
    }
};

TEST_F(MergeModuleDocumentRequestsTest, ItemSpreadAndDocumentWatchQuestionsAreAnswered)
{
    // The product's own test is installed here, so 548 is answered from the document. The test of
    // the small operations uses a made-up function in its place.
    GetPageInfoState().variableItemTest = &VariablePageItemTest;
    DocumentSetup setup;
    setup.pageCount = 2;
    setup.pagesPerSpread = 1;
    DocumentBuilder b(setup);
    // Page 1 lies on the second spread because the document has one page per spread. The linked
    // frame and the control box below are thus kept on separate spreads.
    const UIDRef linked = b.Frame(b.Page(1), {10, 10, 50, 50});
    const VariableLinkInfo info = Link("Photo");
    ASSERT_EQ(SetFrameLinkInfo(linked, &info), 0);
    const UIDRef box = b.Frame(b.Page(0), {10, 10, 50, 50});
    const int32_t kind = 4;
    // The numbering kind is stored on the item as raw bytes in a block of the memory service; 1406
    // reads the same 4 back further down.
    Ptr data = MemNewPtr(sizeof kind);
    std::memcpy(data, &kind, sizeof kind);
    // This call reports success with 1, unlike the 0 of the link call above.
    ASSERT_EQ(WriteItemFrameTagDataEntry(box, kControlBoxKey, data, sizeof kind, ProductMode::kMerge), 1);
    // 1407 gets just the UID of a spread. The document that the UID belongs to is taken from the
    // run state, so it has to be set before the request.
    GetMergeRunState().mergeDocument = b.Document();

    // 1407 over the run's document: the second spread holds the linked frame; the first only a control box,
    // whose numbering data counts too.
    for (const int32_t spread : {0, 1}) {
        SCOPED_TRACE(spread);
        int32_t uid = static_cast<int32_t>(b.Spread(spread).GetUID());
        uint8_t flag = 9;
        TestRequest request(GetSpreadVariableFlagRequest{.spreadUID = &uid, .variable = &flag});
        request.Send();
        EXPECT_EQ(request.Result(), 0);
        EXPECT_EQ(flag, 1);
    }
    // The UID exists in the document but belongs to a frame. The request must not take it for a
    // spread and has to write 0 over the 9.
    int32_t notASpread = static_cast<int32_t>(linked.GetUID());
    uint8_t flag = 9;
    TestRequest other(GetSpreadVariableFlagRequest{.spreadUID = &notASpread, .variable = &flag});
    other.Send();
    EXPECT_EQ(flag, 0) << "no row for an item";

    // 1406: the control box's numbering kind; 548 through the product's test.
    uint8_t numbered = 9;
    int32_t numberingKind = 0;
    TestRequest numbering(GetItemNumberingKindRequest{.item = &box, .numbered = &numbered, .kind = &numberingKind});
    numbering.Send();
    EXPECT_EQ(numbered, 1);
    // Matches the 4 written into the tag data of the box above.
    EXPECT_EQ(numberingKind, 4);
    uint8_t variable = 9;
    TestRequest variableQuery(IsVariablePageItemRequest{.item = &linked, .variable = &variable});
    variableQuery.Send();
    EXPECT_EQ(variable, 1);

    // 1278 without a current definition: not found, the type cleared.
    int16_t type = 9;
    TestRequest linkType(GetItemLinkTypeAndNameRequest{.item = &linked, .type = &type});
    linkType.Send();
    // The frame does carry a link, but its type is looked up in the current definition and there
    // is none. The 9 in the out has to give way to 0, so the sender does not act on a stale type.
    EXPECT_EQ(linkType.Result(), 1);
    EXPECT_EQ(type, 0);

    // 1297: the document-watch flag is handed over and cleared.
    GetDocumentWatchState().documentChanged = 1;
    // The same question asked twice: the first gets 1 and takes the flag with it, so the second
    // gets 0. A sender therefore sees one change once.
    for (const int16_t want : {1, 0}) {
        int16_t changed = 9;
        TestRequest watch(TakeDocumentWatchFlagRequest{.documentChanged = &changed});
        watch.Send();
        EXPECT_EQ(changed, want);
    }
    // The builder's document goes away at the end of the test, and the global run state must not
    // go on referring to it.
    GetMergeRunState().mergeDocument = UIDRef();
}

TEST_F(MergeModuleDocumentRequestsTest, TheDefinitionSetIsWrittenToTheFileARequestNames)
{
    TestRequest none(WriteRecordDefinitionSetRequest{});
    none.Send();
    EXPECT_EQ(none.Result(), -1) << "no path";
    // The folder is the test's own, and the file does not exist before the request, so its
    // existence afterwards proves that it was written.
    const std::string path = (TempFolder() / "written.ddf").string();
    TestRequest write(WriteRecordDefinitionSetRequest{.path = path.c_str()});
    write.Send();
    EXPECT_EQ(write.Result(), 0);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// 620 applies the next master spread to the pages whose rules change their master, for one export pass of a
// driver; it says when there is nothing (more) to apply.
TEST_F(MergeModuleDocumentRequestsTest, AnExportPassStepAnswersWhenNoPageTakesAMaster)
{
    // A fresh document without rules, so there is no page for the step to work on and the first
    // call already reports the end.
    DocumentBuilder b;
    const UIDRef document = b.Document();
    const int32_t index = 0;
    TestRequest step(StepExportPassRequest{.document = &document, .index = &index});
    step.Send();
    EXPECT_EQ(step.Result(), 1) << "no page of the document carries a master-changing rule";
    // The same 1 also answers a request without arguments, so a driver that loops until it gets 1
    // stops in either case.
    TestRequest bare(LumenfieldSelector::kStepExportPass);
    bare.Send();
    EXPECT_EQ(bare.Result(), 1) << "no document, no index";
}

// 549 opens the record-definitions dialog.
TEST_F(MergeModuleDocumentRequestsTest, TheRecordDefinitionsDialogOpens)
{
    // Cancelling closes the dialog without changing a definition. The result is 0 nevertheless,
    // since opening it is all that was asked.
    UI().ExpectDialog(kRecordDefinitionsDialogRsrc, DialogScript().PressCancel());
    TestRequest open(LumenfieldSelector::kOpenRecordDefinitionsDialog);
    open.Send();
    EXPECT_EQ(open.Result(), 0);
    UI().ExpectAllAnswered();
}

// A page with an unlinked picture whose file is gone and an overset text frame without links.
class MergeModuleCheckRequestsTest : public MergeModuleDocumentRequestsTest {
protected:
    // Prepares a document with exactly one missing linked file and one overset frame, so the tests
    // below can expect counts of 1. The result lists are emptied first, because entries left from
    // before would be added to these counts.
    void SetUp() override
    {
        MergeModuleDocumentRequestsTest::SetUp();
        GetRunResultListsState().Reset();
        // The font box steps as the plug-in's start-up installs them.
        GetFontBoxState().createFontBox = &CreateFontBox;
        GetFontBoxState().addFontSample = &AddFontSample;
        // Created here and not as a plain member, because a document can be made only after the
        // base SetUp has brought up the host.
        builder = std::make_unique<DocumentBuilder>();
        picture = builder->Frame(builder->Page(0), {0, 0, 40, 40});
        const std::string file = (TempFolder() / "gone.png").string();
        // The picture has to exist while it is placed, or there would be no link. It is deleted
        // afterwards, which leaves a link whose file cannot be found.
        PlaceTestFiles::WritePNG(file, 10, 10);
        PlaceFileArguments args;
        args.database = builder->DB();
        args.file = file;
        args.frame = picture.GetUID();
        ASSERT_EQ(PlaceFileIntoFrame(args), kPlaceResultDone);
        std::filesystem::remove(file);
        // The frame is 40 wide and 10 high, too small for the sentence that is put into it, which
        // is what makes it overset.
        const UIDRef text = builder->Frame(builder->Page(0), {0, 100, 40, 110}, IGraphicFrameData::FrameType::kTextFrame);
        UIDRef story;
        ASSERT_EQ(TextCmdUtils::NewStory(builder->Document(), PMString(u"Far too much text for so small a frame."), &story),
                  kSuccess);
        ASSERT_EQ(TextCmdUtils::ThreadFrames(story, {text.GetUID()}), kSuccess);
    }
    void TearDown() override
    {
        GetRunResultListsState().Reset();
        GetFontBoxState().Reset();
        // The document is released before the base TearDown, as its destruction still needs the
        // host.
        builder.reset();
        MergeModuleDocumentRequestsTest::TearDown();
    }
    static bool ListsEmpty()
    {
        // Starts at -1 so that the comparison with 0 fails if the count was not written.
        int32_t overset = -1;
        GetOversetCounts(GetRunResultListsState(), &overset, nullptr);
        return GetLinkedFileProblemCount(GetRunResultListsState()) == 0 && GetTextFrameMessageCount(GetRunResultListsState()) == 0 &&
               GetPlacedFontProblemCount(GetRunResultListsState()) == 0 && overset == 0;
    }

    std::unique_ptr<DocumentBuilder> builder;
    UIDRef picture;
};

// 1220 (and 1264 in pricing mode): the problems counted into P2 to P9, the lists emptied afterwards. A null
// update flag skips the update and still checks; an update that fails is the answer and nothing is counted.
TEST_F(MergeModuleCheckRequestsTest, TheResourceCheckWithCountsCountsAndForgets)
{
    // Both selectors take the same arguments and go over the same document. As the lists are
    // emptied after a check, the second round finds 1 again and not 2.
    for (const LumenfieldSelector selector :
         {LumenfieldSelector::kCheckResourcesWithCounts, LumenfieldSelector::kCheckPricingResourcesWithCounts}) {
        SCOPED_TRACE(selector);
        // Sized so that the index equals the argument slot; entries 0 and 1 belong to the document
        // and the update flag and stay unused.
        std::array<int32_t, 10> outs;  // indexed by slot
        outs.fill(99);
        // The request struct stands for the merge selector by itself, so the selector is given
        // explicitly to send the same arguments to the pricing one.
        TestRequest check(CheckResourcesWithCountsRequest{.document = &builder->Document(),
                                                          .textFrameMessages = &outs[2],
                                                          .missingFiles = &outs[3],
                                                          .changedFiles = &outs[4],
                                                          .damagedFiles = &outs[5],
                                                          .unused = {&outs[6], &outs[7]},
                                                          .placedFontsMissing = &outs[8],
                                                          .oversetFrames = &outs[9]},
                          selector);
        check.Send();
        EXPECT_EQ(check.Result(), 0);
        EXPECT_EQ(outs[2], 1) << "text-frame messages";
        EXPECT_EQ(outs[3], 1) << "missing linked files";
        EXPECT_EQ(outs[4], 0) << "changed linked files";
        EXPECT_EQ(outs[5], 0);
        EXPECT_EQ(outs[6], 0);
        EXPECT_EQ(outs[7], 0);
        EXPECT_EQ(outs[8], 0) << "fonts missing in placed graphics";
        EXPECT_EQ(outs[9], 1) << "overset text frames";
        // The counts were handed to the sender, so the problems must not remain for a later check
        // or for the output's own report.
        EXPECT_TRUE(ListsEmpty());
    }

    // The update flag set on something that is no document: the update's 1 is the answer.
    const uint8_t update = 1;
    int32_t messages = 99;
    // A frame is passed where a document is expected, which makes the update fail. The check after
    // it does not run, as the untouched 99 shows.
    TestRequest failing(CheckResourcesWithCountsRequest{
        .document = &picture, .updateLinkedFiles = &update, .textFrameMessages = &messages});
    failing.Send();
    EXPECT_EQ(failing.Result(), 1);
    EXPECT_EQ(messages, 99) << "nothing counted";
}

// 570 asks an interactive sender whether to go on; No stops the output through the completion's flag. The
// lists are emptied either way, and a check that is not interactive never asks.
TEST_F(MergeModuleCheckRequestsTest, TheCheckBeforeOutputAsksAndTheCompletionCarriesTheAnswer)
{
    // The document has the same problems in both rounds. With the question the answer No stops the
    // output; without it the problems are found but the output goes on.
    for (const bool interactive : {true, false}) {
        SCOPED_TRACE(interactive);
        BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
        driver.RecordAreaBytes(kJobCompletionRecordSize, 0);
        driver.AnswerSelector(kJobCompletionSelector, 0);
        // Button 2 is No. The alert is announced only for the interactive round, so a question in
        // the other round would be unexpected.
        if (interactive) UI().ExpectAlert("linked files are missing or changed;", 2);
        // Filled with 9, which is none of the answers checked below, so an out that was not
        // written is recognised.
        uint8_t outs[10];
        std::memset(outs, 9, sizeof outs);
        const uint8_t noProgress = 0;
        TestRequest check(CheckDocumentResourcesRequest{.interactive = static_cast<uint8_t>(interactive ? 1 : 0),
                                                        .document = &builder->Document(),
                                                        .showProgress = &noProgress,
                                                        .markerFound = &outs[5],
                                                        .results = {&outs[7], &outs[8], &outs[9]}});
        check.SetSender(kPdfDriverModuleCode);
        check.Send();
        UI().ExpectAllAnswered();
        // The check itself succeeded, so the result is 0 even after a No. The wish to stop travels
        // in the completion alone.
        EXPECT_EQ(check.Result(), 0);
        EXPECT_EQ(outs[5], 0) << "no page-number markers";
        EXPECT_EQ(outs[7], 0);
        ASSERT_EQ(driver.Requests().size(), 1u) << "one completion";
        const BusDouble::SeenRequest& seen = driver.Requests()[0];
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 4), SelectorNumber(LumenfieldSelector::kCheckDocumentResources));
        // The stop flag is a single byte at offset 8, behind the outcome and the number of the
        // step. A driver has to look at it as well as at the outcome.
        EXPECT_EQ(seen.reply[8], interactive ? 1 : 0) << "the stop flag";
        EXPECT_TRUE(ListsEmpty());
        EXPECT_TRUE(GetJobRequesterState().pending.empty());
    }
}

// 572 reaches the font collection: a first request (no entries, no text) forgets the fonts collected before,
// and the completion goes to the sender at once; 59 empties its text and, without the grouped-picture
// companion, removes nothing. (The collection itself is the document checks' test.)
TEST_F(MergeModuleCheckRequestsTest, OutputFilesAndGroupedPicturesByRequest)
{
    BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
    driver.RecordAreaBytes(kJobCompletionRecordSize, 0);
    driver.AnswerSelector(kJobCompletionSelector, 0);
    const std::string folder = (TempFolder() / "fonts").string();
    std::filesystem::create_directories(folder);
    // A font left from an earlier collection. Its disappearance shows that the request started a
    // new one.
    GetFontBoxState().fonts.push_back(FontListEntry{1, PMString("Old"), PMString()});
    // The head is kept by the sender and passed by address, so the request can hang its list on
    // it. It starts as null, the empty list.
    FontResourceEntry* head = nullptr;
    const uint8_t noProgress = 0;
    TestRequest collect(CollectOutputFilesRequest{.document = &builder->Document(),
                                                  .folder = folder.c_str(),
                                                  .listHead = reinterpret_cast<void**>(&head),
                                                  .showProgress = &noProgress});
    collect.SetSender(kPdfDriverModuleCode);
    collect.Send();
    EXPECT_EQ(collect.Result(), 0);
    EXPECT_TRUE(GetFontBoxState().fonts.empty());
    // The list belongs to the sender once the request has returned, so the test frees it.
    FreeFontResourceList(head);
    ASSERT_EQ(driver.Requests().size(), 1u);
    ASSERT_EQ(driver.Requests()[0].reply.size(), kJobCompletionRecordSize);
    EXPECT_EQ(GetAreaInt32(driver.Requests()[0].reply.data(), 4),
              SelectorNumber(LumenfieldSelector::kCollectOutputFiles));

    // Prefilled with a four-letter text. Emptying it means setting the length byte to 0, which is
    // the one byte checked below.
    uint8_t text[256] = "\4left";
    TestRequest strip(RemoveMarkedPlexifigsRequest{.document = &builder->Document(), .text = text});
    strip.Send();
    EXPECT_EQ(strip.Result(), 0);
    EXPECT_EQ(text[0], 0);
    int32_t status = -1;
    // The link is still there and still reports its missing file. Had the picture been removed
    // from the frame, there would be no such status.
    GetPlacedGraphicLinkStatus(picture, &status, nullptr);
    EXPECT_EQ(status, kLinkStatusMissing) << "the frame keeps its picture";
}

// While the data preview is open, 1260 and 1405 change no definition: the preview's warning is shown and the
// answer is -1.
TEST_F(MergeModuleDocumentRequestsTest, DefinitionChangesAreRefusedWhileTheDataPreviewIsOpen)
{
    DocumentBuilder previewed;
    {
        // The state of the preview needs an open dialog, and the progress dialog serves for it.
        // The inner block lets go of the interface pointer before the requests are sent, so the
        // registration has to do without it.
        InterfacePtr<IDialog> preview(
            OpenModelessDialogAt(RsrcSpec{"", kLumenfieldPluginID, kViewRsrcType, kProgressDialogRsrc}, nullptr));
        ASSERT_TRUE(preview);
        RegisterDataPreview(preview.get(), previewed.Document());
    }
    const std::string path = (TempFolder() / "other.ddf").string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete on
    // disk before the request names it. A valid path leaves the open preview as the reason for the
    // refusal.
    std::ofstream(path) << "\"Other\" recordDefinition; TALVERNJNT signature;\n";
    UI().ExpectAlert("cannot be changed while the data preview is open", 1);
    TestRequest read(ImportRecordDefinitionsFromPathRequest{.path = path.c_str()});
    read.Send();
    EXPECT_EQ(read.Result(), -1);
    // Announced a second time, as each of the two refused requests shows its own warning.
    UI().ExpectAlert("cannot be changed while the data preview is open", 1);
    // The name is an out of the request. It starts with a text so that the test can see it emptied
    // on refusal, which keeps the sender from taking an old name for the installed one.
    PMString name("kept");
    // Asking for replacement does not override the refusal while the preview is open.
    const int16_t force = 1;
    TestRequest install(
        InstallDocumentRecordDefinitionRequest{.source = &previewed.Document(), .replace = &force, .name = &name});
    install.Send();
    EXPECT_EQ(install.Result(), -1);
    EXPECT_TRUE(name.IsEmpty());
    UI().ExpectAllAnswered();
    // The preview is registered globally and refers to the document made above, so it is closed
    // before that document goes away.
    CloseDataPreview();
}

}  // namespace

}  // namespace MergeModuleRequestsTestFile
