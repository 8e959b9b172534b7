// The driver's request wrappers over bus doubles: each sends its selector to its receiver in its form (preset,
// own module code or none), maps the answer as its receiver's form says, and puts its arguments where the
// receiver reads them.
#include "driver/DriverRequests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/RulesRequests.h"
#include "common/bus/ScriptingRequests.h"
#include "driver/DriverShell.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/testing/BusDouble.h"

namespace DriverRequestsTestFile {

namespace {

// Plain numbers, so that a table row can hold them; the tests wrap them in InterfaceID again when
// they set up a double.
constexpr uint32_t kMergeInterface = kMergeModuleInterface.Get();
constexpr uint32_t kRulesInterface = kRulesModuleInterface.Get();
constexpr uint32_t kScriptingInterface = kScriptingModuleInterface.Get();
constexpr uint32_t kOptimizerInterface = kOptimizerModuleInterface.Get();
constexpr uint32_t kStatusInterface = kStatusServiceModuleInterface.Get();
constexpr uint32_t kCopyFitInterface = kCopyFitModuleInterface.Get();

class DriverRequestsTest : public QuorrelFixture {};

// The three ways a request is framed and answered. kLong sends the driver's own module code in a
// long reply area and takes its result from the first word of that area. kLongWithoutCode uses the
// same area with a sender code of 0 and takes its result from the status. kRules uses the short
// reply area, presets the status to RequestNotHandled and also returns the status.
enum class Form { kLong, kLongWithoutCode, kRules };

// One wrapper: where it goes, in which form, and a call of it with arguments that do not matter here.
struct WrapperRow {
    const char* name;
    uint32_t interfaceID;
    int32_t selector;
    Form form;
    // Holds the call back until a test has set up its receiver, or has left it out on purpose. The
    // same table therefore serves both tests that walk it.
    std::function<int16_t()> call;
};

// Shared arguments at namespace scope, which the lambdas of the table can use without capturing
// them. gPString is length-prefixed: a length of 1, then the letter a.
UIDRef gDocument;
PMString gText("x");
uint8_t gPString[256] = {1, 'a'};

// Builds the table that two tests walk, one with a receiver for each row and one without. A new
// wrapper gets both checks by being added here. The two page-rule wrappers share a selector and
// differ in the action list, which has its own test further down.
std::vector<WrapperRow> Wrappers()
{
    // These have to be static: the lambdas run after this function has returned, and they pass the
    // addresses of these variables to the wrappers. Ordinary locals would be gone by then. The
    // values carry over from row to row, which does no harm because the tests that use the table
    // look at the framing and the result, not at the outputs.
    static int32_t i32 = 0;
    static uint8_t byte = 0;
    static Ptr path = nullptr;
    static UIDList list;
    static std::vector<int32_t> actions;
    static uint8_t ruleArea[kPageRuleAreaSize];
    static char* text = nullptr;
    static const PageSetCopiesList* copies = nullptr;
    static int16_t i16 = 0;
    return {
        {"MergeRecordsIntoCopy", kMergeInterface, SelectorNumber(LumenfieldSelector::kMergeRecordsIntoCopy),
         Form::kLong, [] { return MergeRecordsIntoCopy(gDocument, {}, &i32); }},
        {"SaveTempCopy", kMergeInterface, SelectorNumber(LumenfieldSelector::kSaveTempCopy), Form::kLong,
         [] { return SaveTempCopy(gDocument, true); }},
        {"OpenTempCopy", kMergeInterface, SelectorNumber(LumenfieldSelector::kOpenTempCopy), Form::kLong,
         [] { return OpenTempCopy(&gDocument); }},
        {"CloseTempCopy", kMergeInterface, SelectorNumber(LumenfieldSelector::kCloseTempCopy), Form::kLong,
         [] { return CloseTempCopy(&gDocument); }},
        {"RememberSourceDocument", kMergeInterface, SelectorNumber(LumenfieldSelector::kRememberSourceDocument),
         Form::kLong, [] { return RememberSourceDocument(gDocument); }},
        {"ReopenSourceDocument", kMergeInterface, SelectorNumber(LumenfieldSelector::kReopenSourceDocument),
         Form::kLong, [] { return ReopenSourceDocument(&gDocument); }},
        {"GetTempFilesFolder", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetTempFilesFolder), Form::kLong,
         [] { return GetTempFilesFolder(&path); }},
        {"BuildOutputFileName", kMergeInterface, SelectorNumber(LumenfieldSelector::kBuildOutputFileName), Form::kLong,
         [] { return BuildOutputFileName("PDF", gText, gText, gPString); }},
        {"CountPageSets", kMergeInterface, SelectorNumber(LumenfieldSelector::kCountPageSets), Form::kLong,
         [] { return CountPageSets(gDocument, 1, 2, &i32, &i32, &i32); }},
        {"GetPageSetPageLists", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetPageSetPageLists), Form::kLong,
         [] {
             // Outputs needed just for the length of one call can be locals of the lambda, here
             // and in the rows below.
             int32_t* pages = nullptr;
             int32_t* flags = nullptr;
             return GetPageSetPageLists(gDocument, 1, 1, &pages, &flags);
         }},
        {"GetPageSetInfo", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetPageSetInfo), Form::kLong,
         [] {
             PageSetInfoOut info;
             return GetPageSetInfo(gDocument, 1, &info);
         }},
        {"GetControlBoxText", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetControlBoxText), Form::kLong,
         [] { return GetControlBoxText(gDocument, 0, 0, &path, &i16); }},
        {"IsVariableItemRequest", kMergeInterface, SelectorNumber(LumenfieldSelector::kIsVariablePageItem), Form::kLong,
         [] { return IsVariableItemRequest(gDocument, &byte); }},
        {"CheckDocumentResources", kMergeInterface, SelectorNumber(LumenfieldSelector::kCheckDocumentResources),
         Form::kLong,
         [] {
             ResourceCheckOutputs outputs;
             return CheckDocumentResources(gDocument, true, 0, &outputs);
         }},
        {"CollectOutputFiles", kMergeInterface, SelectorNumber(LumenfieldSelector::kCollectOutputFiles), Form::kLong,
         [] {
             void* head = nullptr;
             return CollectOutputFiles(gDocument, "/tmp", &head, 0);
         }},
        {"RunPreprocessingScript", kMergeInterface, SelectorNumber(LumenfieldSelector::kRunWorkflowPreprocessingScript),
         Form::kLong, [] { return RunPreprocessingScript(gDocument, {}); }},
        {"SetRecordRange", kMergeInterface, SelectorNumber(LumenfieldSelector::kSetRangeStartRecord), Form::kLong,
         [] { return SetRecordRange(1, 2); }},
        {"NotifyRangeRolledBack", kMergeInterface, SelectorNumber(LumenfieldSelector::kRollBackPageSetTables),
         Form::kLong, [] { return NotifyRangeRolledBack(gDocument); }},
        {"CollectNamedItems", kMergeInterface, SelectorNumber(LumenfieldSelector::kCollectNamedItems), Form::kLong,
         [] { return CollectNamedItems(gDocument, &list); }},
        {"FilterNumberingItems", kMergeInterface, SelectorNumber(LumenfieldSelector::kFilterNumberingItems),
         Form::kLong, [] { return FilterNumberingItems(list, 1, 2, 3, &list); }},
        {"ClonePreflightInfo", kMergeInterface, SelectorNumber(LumenfieldSelector::kClonePreflightInfo), Form::kLong,
         [] { return ClonePreflightInfo(gDocument, &byte); }},
        {"AlignClonedAssetsToFrames", kMergeInterface, SelectorNumber(LumenfieldSelector::kAlignClonedAssetsToFrames),
         Form::kLong, [] { return AlignClonedAssetsToFrames(gDocument, &i16, &i32, &i16); }},
        {"ReadPreflightInfoRequest", kMergeInterface, SelectorNumber(LumenfieldSelector::kCheckPreflightBeforeOutput),
         Form::kLong, [] { return ReadPreflightInfoRequest(gDocument, &i32, &i32, &i32, &i32, &byte, &byte); }},
        {"StepExportPass", kMergeInterface, SelectorNumber(LumenfieldSelector::kStepExportPass), Form::kLong,
         [] { return StepExportPass(gDocument, &i32); }},
        {"NotifyJobDone", kMergeInterface, SelectorNumber(LumenfieldSelector::kNotifyJobDone), Form::kLong,
         [] { return NotifyJobDone(gDocument); }},
        {"AppendToMergeLog", kMergeInterface, SelectorNumber(LumenfieldSelector::kAppendToJobLogFile), Form::kLong,
         [] { return AppendToMergeLog("line"); }},
        {"SendJobConditionCode", kMergeInterface, SelectorNumber(LumenfieldSelector::kSendJobConditionCode),
         Form::kLong, [] { return SendJobConditionCode(3); }},
        {"SetErrorHandlingPrefs", kMergeInterface, SelectorNumber(LumenfieldSelector::kSetErrorHandlingPrefs),
         Form::kLong, [] { return SetErrorHandlingPrefs({}); }},
        {"RegisterOutputFile", kMergeInterface, SelectorNumber(LumenfieldSelector::kRegisterOutputFile), Form::kLong,
         [] { return RegisterOutputFile({}); }},
        {"GetJobStatusCounts", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetJobStatusCounts), Form::kLong,
         [] {
             int32_t codes[40] = {};
             return GetJobStatusCounts(&i32, &i32, &i32, codes);
         }},
        {"TranslateRecordRange", kMergeInterface, SelectorNumber(LumenfieldSelector::kTranslateRecordRange),
         Form::kLong, [] { return TranslateRecordRange(&i32, &i32, &i32, &i32, &i32, &i16); }},
        {"GetPageSetCopies", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetPageSetCopies), Form::kLong,
         [] { return GetPageSetCopies(&copies); }},
        {"GetFitOutputOptions", kMergeInterface, SelectorNumber(LumenfieldSelector::kGetFitOutputOptions), Form::kLong,
         [] { return GetFitOutputOptions(&byte, &byte, &i16, &i32); }},
        {"SetFitOutputOptions", kMergeInterface, SelectorNumber(LumenfieldSelector::kSetFitOutputOptions), Form::kLong,
         [] { return SetFitOutputOptions(&byte, &i16); }},
        {"RunOutputOptimizer", kOptimizerInterface, SelectorNumber(OptimizerSelector::kRunOptimizeSequence),
         Form::kLong,
         [] {
             OptimizerArguments arguments;
             // The mode has to be set: with default arguments the wrapper returns 0 without
             // sending anything, and the row would fail for want of a request.
             arguments.mode = OptimizeMode::kDocumentAndMasterPages;
             return RunOutputOptimizer(gDocument, arguments, &byte);
         }},
        {"PostStatusToURL", kStatusInterface, SelectorNumber(StatusServiceSelector::kPostQCMessage), Form::kLong,
         [] {
             PMString answer;
             return PostStatusToURL("{}", &answer, gText);
         }},
        {"ApplyPageRules", kRulesInterface, SelectorNumber(RulesSelector::kGetPageRuleTag), Form::kRules,
         [] { return ApplyPageRules(gDocument, 1, ruleArea); }},
        {"ApplyPageRulesWithActions", kRulesInterface, SelectorNumber(RulesSelector::kGetPageRuleTag), Form::kRules,
         [] { return ApplyPageRulesWithActions(gDocument, 1, ruleArea, &actions); }},
        {"RunHostScript", kScriptingInterface, SelectorNumber(ScriptingSelector::kRunScriptFile),
         Form::kLongWithoutCode, [] { return RunHostScript(gPString, &text, &i32, nullptr); }},
        {"GetPDFEmbeddedData", kScriptingInterface, SelectorNumber(ScriptingSelector::kGetPDFEmbeddedFileData),
         Form::kLongWithoutCode, [] { return GetPDFEmbeddedData("/a.pdf", "b", &text, &i32); }},
    };
}

// The answer a receiver gives; what the sender must return then.
int16_t AnsweredResult(Form form) { return form == Form::kLong ? 7 : 5; }

}  // namespace

TEST_F(DriverRequestsTest, EachWrapperReachesItsReceiverInItsForm)
{
    // The answers, 7 in the long form and 5 in the other two, come back only if the wrapper reads
    // the place its form uses. A kLong wrapper that returned the status would give RequestHandled
    // instead of 7.
    for (const WrapperRow& row : Wrappers()) {
        SCOPED_TRACE(row.name);
        // A new double for each row, gone at the end of the pass, so the request count below
        // starts from zero and no receiver is left over for the next row.
        BusDouble receiver{InterfaceID(row.interfaceID)};
        // The two sizes are the bytes to record of the reply area and of the argument area. The
        // reply size follows the form, because a kRules request brings the short area and
        // recording the long size would read past its end.
        receiver.RecordAreaBytes(row.form == Form::kRules ? kShortReplyAreaSize : kLongReplyAreaSize, 0);
        receiver.OnSelector(row.selector, [&](ModuleRequestBlock& block) {
            // The long-form receivers answer in the reply's first word; the others in the status.
            if (row.form == Form::kLong) {
                // In this form the status says merely that the request was handled; the result
                // itself travels in the word at offset 0.
                SetAreaInt16(block.replyArea, 0, AnsweredResult(row.form));
                block.status = RequestHandled;
            } else {
                block.status = AnsweredResult(row.form);
            }
        });
        EXPECT_EQ(row.call(), AnsweredResult(row.form));
        // Exactly one request: the wrapper neither repeats it nor sends a second one alongside.
        // The ASSERT also protects the access to the first element below.
        ASSERT_EQ(receiver.Requests().size(), 1u);
        const BusDouble::SeenRequest& seen = receiver.Requests()[0];
        EXPECT_EQ(seen.selector, row.selector);
        // The recorded status is the one the request arrived with, before the handler changed it.
        // This preset is what a sender finds when nobody answers, so it decides the result in the
        // next test.
        EXPECT_EQ(seen.status, row.form == Form::kRules ? RequestNotHandled : NoModuleForCode);
        ASSERT_TRUE(seen.hadReply);
        // Rows of the rules form are left out here, as the sender code is a matter of the long
        // reply area.
        if (row.form != Form::kRules) {
            EXPECT_TRUE(seen.hadArgument);
            // The receiver sees the driver's module code in the kLong form and 0 in the form
            // without code, so a wrapper framed in the wrong one of these two fails here.
            EXPECT_EQ(GetAreaInt32(seen.reply.data(), kSenderCodeOffset),
                      row.form == Form::kLong ? MakeModuleCode("RozF") : 0);
        }
    }
}

// No double is set up, so the preset status comes back unchanged. The kLong wrappers turn it into
// kDriverRequestNotAnswered, while the other two forms hand on their preset, NoModuleForCode or
// RequestNotHandled. A caller therefore has to know the form of a wrapper to recognise a missing
// receiver.
TEST_F(DriverRequestsTest, AWrapperWithoutItsReceiverAnswersAsItsFormSays)
{
    for (const WrapperRow& row : Wrappers()) {
        SCOPED_TRACE(row.name);
        const int16_t expected = row.form == Form::kLong            ? kDriverRequestNotAnswered
                                 : row.form == Form::kLongWithoutCode ? int16_t(NoModuleForCode)
                                                                      : int16_t(RequestNotHandled);
        EXPECT_EQ(row.call(), expected);
    }
}

TEST_F(DriverRequestsTest, ALongFormStatusOtherThanZeroIsNotAnsweredWhateverTheReplyHolds)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    merge.OnSelector(LumenfieldSelector::kNotifyJobDone, [](ModuleRequestBlock& block) {
        // The status has to be checked before this word is read. If the order were reversed, a
        // receiver that failed with -1 would pass for one that succeeded.
        SetAreaInt16(block.replyArea, 0, 0);  // a reply that would read as success
        block.status = -1;
    });
    EXPECT_EQ(NotifyJobDone(gDocument), kDriverRequestNotAnswered);
}

// The requests to the scripting plug-in, decoded by a double with the structs of its header: each slot holds the
// caller's variable, in the member the module service reads it from.
TEST_F(DriverRequestsTest, ScriptingRequestsCarryTheSlotsTheModuleServiceReads)
{
    BusDouble scripting(kScriptingModuleInterface);
    // Holds addresses, not contents: the checks below pass only if the request carries the
    // caller's own variables, and a copy with equal text would fail. For the outputs this matters
    // most, since the receiver writes through these pointers.
    std::vector<const void*> seen;
    scripting.OnSelector(ScriptingSelector::kRunScriptFile, [&](ModuleRequestBlock& block) {
        const ScriptRunRequest r = DecodeScriptRunRequest(block.argumentArea);
        seen = {r.scriptName, r.resultText, r.resultLength, r.folder};
        // In this form the status is the result, so 0 here is what the wrapper returns.
        block.status = 0;
    });
    scripting.OnSelector(ScriptingSelector::kGetPDFEmbeddedFileData, [&](ModuleRequestBlock& block) {
        const PDFEmbeddedFileDataRequest r = DecodePDFEmbeddedFileDataRequest(block.argumentArea);
        seen = {r.pdfPath, r.fileName, r.data, r.size};
        block.status = 0;
    });
    // A length-prefixed name: the byte 6, then the six letters of "run.js". The escape ends before
    // the r because that is not a hexadecimal digit; a name starting with a letter from a to f
    // would be swallowed into it.
    const uint8_t script[] = "\x06run.js";
    const IDFile folder("/scripts");
    char* text = nullptr;
    int32_t length = 0;
    EXPECT_EQ(RunHostScript(script, &text, &length, &folder), 0);
    // The order is that of the members read in the handler: name, result text, result length,
    // folder. The text and its length are passed by address so that the receiver can set them.
    EXPECT_EQ(seen, (std::vector<const void*>{script, &text, &length, &folder}));
    const char path[] = "/a.pdf", name[] = "data.json";
    EXPECT_EQ(GetPDFEmbeddedData(path, name, &text, &length), 0);
    // The handler for this selector replaced the contents of the vector, so nothing from the first
    // request is compared here.
    EXPECT_EQ(seen, (std::vector<const void*>{path, name, &text, &length}));
}

TEST_F(DriverRequestsTest, MergeRecordsPutsTheRangeAndTheNineValuesWhereTheMergeReadsThem)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    MergeRecordsArguments arguments;
    // The fields get values that differ from one another as far as possible, so that two exchanged
    // slots are noticed. The first record, 11, and the end record, 21, are expected to arrive as
    // they are, unlike in SetRecordRange, which lowers its first record by one.
    arguments.pass = 1;
    arguments.option1 = 2;
    arguments.option2 = 3;
    arguments.showSecondProgress = 1;
    arguments.firstRecord = 11;
    arguments.endRecord = 21;
    arguments.recordsPerPageSet = 2;
    arguments.mergeMethod = MergeMethod::kStackRange;
    // The sender groups the nine values as two, four and three, while the receiver reads them as
    // four, two and three single ones. The flat order is what counts: the receiver's four page
    // extensions are 100, 200, 1 and 2, and its two geometry values are 3 and 4. Regrouping either
    // side without keeping this order would shift the values.
    arguments.values = {100, 200, {1, 2, 3, 4}, 5, 6, 7};
    // Starts at -1 so that the 9 at the end can have come only from the receiver writing through
    // unitsDone.
    int32_t count = -1;
    const UIDRef document(nullptr, 42);
    merge.OnSelector(LumenfieldSelector::kMergeRecordsIntoCopy, [&](ModuleRequestBlock& block) {
        // The checks run inside the handler, while the request is being handled, because the
        // decoded members are pointers into variables of the sender that need not outlive the
        // call.
        const auto r = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(block.argumentArea);
        EXPECT_EQ(r.pass, 1);
        EXPECT_EQ(r.option1, 2);
        EXPECT_EQ(r.option2, 3);
        EXPECT_EQ(r.showSecondProgress, 1);
        EXPECT_EQ(r.firstRecord, 11);
        EXPECT_EQ(r.endRecord, 21);
        EXPECT_EQ(r.recordsPerPageSet, 2);
        EXPECT_EQ(r.mergeMode, static_cast<int32_t>(MergeMethod::kStackRange));
        // A failing ASSERT leaves just this handler; the test itself goes on with the checks after
        // the call.
        ASSERT_NE(r.workingCopy, nullptr);
        EXPECT_EQ(r.workingCopy->GetUID(), 42u);
        ASSERT_NE(r.unitsDone, nullptr);
        *r.unitsDone = 9;
        // The receiver's order of the nine values: the four page extensions, the two geometry values, the kept
        // value, the job number and the job count.
        const int32_t* values[9] = {r.pageExtensions[0], r.pageExtensions[1], r.pageExtensions[2],
                                    r.pageExtensions[3], r.geometryValues[0], r.geometryValues[1],
                                    r.keptValue,         r.currentJobNumber,  r.numberOfJobs};
        const int32_t expected[9] = {100, 200, 1, 2, 3, 4, 5, 6, 7};
        for (uint32_t i = 0; i < 9; ++i) {
            ASSERT_NE(values[i], nullptr) << i;
            EXPECT_EQ(*values[i], expected[i]) << i;
        }
        // The result word and the status are both needed: the wrapper returns this 0 because the
        // status says the request was handled.
        SetAreaInt16(block.replyArea, 0, 0);
        block.status = RequestHandled;
    });
    EXPECT_EQ(MergeRecordsIntoCopy(document, arguments, &count), 0);
    EXPECT_EQ(count, 9);
}

TEST_F(DriverRequestsTest, SetRecordRangeSendsTheRecordBeforeTheFirst)
{
    BusDouble merge{InterfaceID(kMergeInterface)};
    // Keeps a copy of the whole argument area, so that it can be decoded after the call has
    // returned.
    merge.RecordAreaBytes(0, kArgumentAreaSize);
    merge.AnswerSelector(LumenfieldSelector::kSetRangeStartRecord, RequestHandled);
    EXPECT_EQ(SetRecordRange(11, 20), 0);
    ASSERT_EQ(merge.Requests().size(), 1u);
    const auto range = DecodeLumenfieldArguments<SetRangeStartRecordRequest>(merge.Requests()[0].argument.data());
    // The first record 11 is sent as 10, and the last, 20, is sent unchanged. The difference, 10,
    // is then the number of records from 11 to 20. A receiver or caller that lowered the start
    // once more would take in record 10 as well.
    EXPECT_EQ(range.rangeStart, 10);
    EXPECT_EQ(range.rangeEnd, 20);
}

TEST_F(DriverRequestsTest, TheOptimizerIsNotAskedInModeZero)
{
    // The receiver is present and would record a request, so an empty list shows that the wrapper
    // itself held back. It reports 0, as a success does, and not kDriverRequestNotAnswered: a run
    // without optimizing is not an error.
    BusDouble optimizer{InterfaceID(kOptimizerInterface)};
    uint8_t error = 0;
    EXPECT_EQ(RunOutputOptimizer(gDocument, OptimizerArguments{}, &error), 0);
    EXPECT_TRUE(optimizer.Requests().empty());
}

// 571 as the optimizer decodes it: the run's bleeds arrive as its margins in its own order, top, left, bottom,
// right (distinct values, so that two swapped fields fail).
TEST_F(DriverRequestsTest, TheOptimizerRequestPutsEachValueWhereTheOptimizerReadsIt)
{
    BusDouble optimizer{InterfaceID(kOptimizerInterface)};
    optimizer.RecordAreaBytes(0, kArgumentAreaSize);
    optimizer.AnswerSelector(OptimizerSelector::kRunOptimizeSequence, RequestHandled);
    OptimizerArguments arguments;
    arguments.mode = OptimizeMode::kUngroupOnly;
    // The shift makes the values too large for 16 bits: 11 << 16 is 720896. A slot that kept just
    // the lower half would give 0 and fail the comparison.
    const int32_t top = 11 << 16, bottom = 12 << 16, left = 13 << 16, right = 14 << 16;
    // The arguments hold the bleeds as top, bottom, left, right, and the optimizer reads top,
    // left, bottom, right. The two middle ones therefore change places: bleed[1], the bottom, has
    // to arrive in margins[2], and bleed[2], the left, in margins[1].
    arguments.bleed[0] = top;
    arguments.bleed[1] = bottom;
    arguments.bleed[2] = left;
    arguments.bleed[3] = right;
    // Flags with the values 5 to 8 instead of 1 can be told apart on arrival, and they show that
    // the wrapper passes the byte on as it is without reducing it to 0 or 1.
    arguments.collectFiles = 5;
    arguments.scriptedRun = 6;
    arguments.scriptedShowsUI = 7;
    arguments.showSecondProgress = 8;
    const UIDRef document(nullptr, 43);
    uint8_t stop = 0;
    EXPECT_EQ(RunOutputOptimizer(document, arguments, &stop), 0);
    ASSERT_EQ(optimizer.Requests().size(), 1u);
    // Decoded from the recorded copy after the call. The pointers in it are still good to compare,
    // since document and stop are locals of this test.
    const auto r = RunOptimizeSequenceRequest::Decode(optimizer.Requests()[0].argument.data());

    struct Case {
        const char* field;
        int32_t got;
        int32_t want;
    };
    // The mode arrives as a plain number, 4 for kUngroupOnly. The place-picture flag, the two
    // export choices and the style name were not set above, so their rows pin down what the
    // request carries without the caller's doing.
    const Case kCases[] = {
        {"mode", r.mode, 4},
        {"top margin", r.margins[0], top},
        {"left margin", r.margins[1], left},
        {"bottom margin", r.margins[2], bottom},
        {"right margin", r.margins[3], right},
        {"export flag: the collect-files flag", r.exportFlag, 5},
        {"place-picture flag", r.placePicture, 1},
        {"kept byte: scripted run", r.keptFlag2, 6},
        {"kept byte: scripted run with its interface", r.keptFlag3, 7},
        {"show progress", r.showProgress, 8},
        {"export choice A", r.exportChoiceA, 0},
        {"export choice B", r.exportChoiceB, 0},
        {"export style name: empty", r.exportStyleName[0], 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(c.got, c.want);
    }
    // Both are compared by address. The optimizer gets the caller's own document reference and the
    // caller's own stop byte, so a cancel it writes there is seen by the caller directly.
    EXPECT_EQ(r.document, &document);
    EXPECT_EQ(r.cancelled, &stop);
}

TEST_F(DriverRequestsTest, TheRulesRequestCarriesThePageTheDocumentAndTheRuleArea)
{
    BusDouble rules{InterfaceID(kRulesInterface)};
    uint8_t ruleArea[kPageRuleAreaSize] = {};
    std::vector<int32_t> actions;
    rules.OnSelector(RulesSelector::kGetPageRuleTag, [&](ModuleRequestBlock& block) {
        // As the rules companion decodes it.
        ASSERT_NE(block.argumentArea, nullptr);
        // The request is spread over both areas, so the decoder needs the reply area as well as
        // the argument area.
        const auto request = PageRuleTagRequest::Decode(block.replyArea, block.argumentArea);
        EXPECT_EQ(request.pageNumber, 3);
        // The tag is the caller's rule area itself and not a copy, so what the receiver writes
        // there needs no copying back.
        EXPECT_EQ(static_cast<void*>(request.tag), ruleArea);
        // Goes through the pointer into the caller's vector; the check after the call finds the 26
        // there.
        request.actionCodes->push_back(26);
        block.status = RequestHandled;
    });
    EXPECT_EQ(ApplyPageRulesWithActions(gDocument, 3, ruleArea, &actions), 0);
    EXPECT_EQ(actions, std::vector<int32_t>{26});
}

TEST_F(DriverRequestsTest, FitPresetNameIsCopiedOnlyWhenCopyFittingAnswers)
{
    // A length-prefixed "old" that has to survive the first call, so that a caller can preset a
    // name to fall back on.
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    // No copy-fitting receiver exists yet, so the wrapper answers -1 and must leave the name
    // alone. The double is created after this call for that reason.
    EXPECT_EQ(GetFitPresetName(2, name), -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "old");

    BusDouble fit{InterfaceID(kCopyFitInterface)};
    fit.OnSelector(CopyFitSelector::kPresetDetails, [](ModuleRequestBlock& block) {
        // As the copy-fitting service decodes and answers it.
        FitRequestRecord record = FitRequestRecord::Decode(block.replyArea);
        EXPECT_EQ(record.presetNumber, 2);
        // The request carries no sender code, unlike the kLong wrappers above.
        EXPECT_EQ(GetAreaInt32(block.replyArea, kSenderCodeOffset), 0);
        // Six bytes: the length 5 and the five letters of "Tight". No terminating zero is copied,
        // since the length byte marks the end.
        std::memcpy(record.presetName, "\x05Tight", 6);
        record.result = 0;
        // The record is a local value, so the result set above reaches the sender only by being
        // written back into the reply area.
        record.Encode(block.replyArea);
        block.status = RequestHandled;
    });
    EXPECT_EQ(GetFitPresetName(2, name), 0);
    // Built from the length byte, so the new length has to arrive together with the letters: with
    // the old length of 3 this would read "Tig".
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Tight");
}

}  // namespace DriverRequestsTestFile
