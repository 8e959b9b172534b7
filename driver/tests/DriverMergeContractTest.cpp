// The driver's half of its contract with the main merge plug-in: every request the driver sends there is decoded
// with the struct the receiver decodes it with (LumenfieldRequests.h), and each named argument must be the one the
// wrapper was given. A wrapper that writes an argument into another slot or offset than the struct names fails its
// row; the receiver's half (main/plugin/tests/LumenfieldRequestsContractTest.cpp) checks that the receiver reads
// and writes the same names.
#include <gtest/gtest.h>

#include <functional>

#include "common/bus/LumenfieldRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "driver/DriverRequests.h"
#include "driver/tests/QuorrelFixture.h"
#include "host/base/PMString.h"
#include "host/testing/BusDouble.h"

namespace DriverMergeContractTestFile {

namespace {

// Serves one table-driven test. Each row names a wrapper, calls it with members of a shared Given,
// and checks the argument area that a bus double receives. Numbers are compared by value and
// variables by address, so a new wrapper is covered by adding a row and, if needed, a member to
// Given.
class DriverMergeContractTest : public QuorrelFixture {};

using S = LumenfieldSelector;

// One wrapper: the selector it must send, its call, and the check of what the receiver's struct decodes.
struct ContractRow {
    // Used only in the failure trace, to tell which row went wrong.
    const char* wrapper;
    // The double listens for this selector alone in its row. A wrapper that sends another one
    // never reaches the check, and the test reports that.
    LumenfieldSelector selector;
    std::function<int16_t()> send;
    // Runs inside the bus handler, while the wrapper's call is still in progress. That matters for
    // slots that point to values the wrapper holds itself, such as a progress flag, which need not
    // outlive the call.
    std::function<void(const uint8_t* argumentArea)> check;
};

// The arguments the wrappers are given: each its own variable, so that an address says which one went where.
struct Given {
    // The two references have no database and serve as addresses to recognise; the numbers 41 and
    // 42 are not checked by a row.
    UIDRef document{nullptr, 41};
    UIDRef item{nullptr, 42};
    // The elements hold equal values but have different addresses, so two swapped pointers of the
    // same type still fail a row.
    int32_t i32[8] = {};
    uint8_t u8[8] = {};
    int16_t i16[4] = {};
    PMString number1{"1"}, number2{"2"};
    // A length-prefixed name of one character: the length 1, then 'b'.
    uint8_t baseName[256] = {1, 'b'};
    // For this and the next pointers the wrappers get the address of the variable itself, as a
    // place for a result. The double fills none of them, so they stay null and there is nothing to
    // free.
    Ptr path = nullptr;
    Ptr text = nullptr;
    int32_t* pages = nullptr;
    int32_t* flags = nullptr;
    void* listHead = nullptr;
    UIDList list, filtered;
    PageSetInfoOut pageSet;
    ResourceCheckOutputs resources;
    const PageSetCopiesList* copies = nullptr;
    PMRect bounds;
    double transform[4] = {};
    // This struct and the next carry plain numbers rather than addresses, so Rows gives them
    // values that can be told apart.
    MergeRecordsArguments merge;
    PreprocessingArguments preprocessing;
    ErrorHandlingOptions errorHandling;
    OutputFileRecord outputFile;
    int32_t codes[40] = {};
};

// Fills the structs of g and returns the table. The lambdas refer to the caller's Given and the
// checks compare its addresses, so it must outlive the vector and must not be copied or moved in
// between.
std::vector<ContractRow> Rows(Given& g)
{
    // The four flags get 1 to 4, so an exchange of two of them shows up as a wrong number. The
    // record bounds 11 and 21 differ from each other for the same reason.
    g.merge = MergeRecordsArguments{.pass = 1,
                                    .option1 = 2,
                                    .option2 = 3,
                                    .showSecondProgress = 4,
                                    .firstRecord = 11,
                                    .endRecord = 21,
                                    .recordsPerPageSet = 2,
                                    .mergeMethod = MergeMethod::kStackSubset};
    g.preprocessing = PreprocessingArguments{.mergeOption = 1, .showSecondProgress = 2, .perRunFlag = 3,
                                             .preflightAllowed = 4, .pageSetsOfRun = 9};
    // The record holds pointers, one to each of the first six bytes of u8; the RegisterOutputFile
    // row looks for the same addresses in the same order.
    for (uint32_t i = 0; i < 6; ++i) g.outputFile.values[i] = &g.u8[i];
    return {
        {"MergeRecordsIntoCopy", S::kMergeRecordsIntoCopy,
         [&] { return MergeRecordsIntoCopy(g.document, g.merge, &g.i32[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(a);
             EXPECT_EQ(r.pass, 1);
             EXPECT_EQ(r.option1, 2);
             EXPECT_EQ(r.option2, 3);
             EXPECT_EQ(r.showSecondProgress, 4);
             EXPECT_EQ(r.firstRecord, 11);
             EXPECT_EQ(r.endRecord, 21);
             EXPECT_EQ(r.recordsPerPageSet, 2);
             EXPECT_EQ(r.mergeMode, static_cast<int32_t>(MergeMethod::kStackSubset));
             // The slot must hold the address of the caller's own reference and not of a copy, so
             // that what the receiver writes there reaches the caller.
             EXPECT_EQ(r.workingCopy, &g.document);
             EXPECT_EQ(r.unitsDone, &g.i32[0]);
             // The results of a pass go back through the values struct inside the merge arguments,
             // so the slots below must point into g.merge itself.
             const MergePassValues& v = g.merge.values;
             // The four bleed values are split over two arrays of the request: bleed[0] and
             // bleed[1] follow the paper width and height in pageExtensions, while bleed[2] and
             // bleed[3] go to geometryValues.
             const int32_t* lengths[4] = {&v.customPaperWidth, &v.customPaperHeight, &v.bleed[0], &v.bleed[1]};
             for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(r.pageExtensions[i], lengths[i]) << i;
             EXPECT_EQ(r.geometryValues[0], &v.bleed[2]);
             EXPECT_EQ(r.geometryValues[1], &v.bleed[3]);
             // The two sides name this slot differently: the receiver's keptValue is the driver's
             // count of written files.
             EXPECT_EQ(r.keptValue, &v.filesWritten);
             EXPECT_EQ(r.currentJobNumber, &v.jobNumber);
             EXPECT_EQ(r.numberOfJobs, &v.jobCount);
         }},
        {"SaveTempCopy", S::kSaveTempCopy, [&] { return SaveTempCopy(g.document, true); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<SaveTempCopyRequest>(a);
             // The wrapper takes a bool, which must arrive as the number 1.
             EXPECT_EQ(r.copyFontsFolder, 1);
             EXPECT_EQ(r.document, &g.document);
         }},
        {"OpenTempCopy", S::kOpenTempCopy, [&] { return OpenTempCopy(&g.document); },
         [&](const uint8_t* a) { EXPECT_EQ(DecodeLumenfieldArguments<OpenTempCopyRequest>(a).document, &g.document); }},
        {"CloseTempCopy", S::kCloseTempCopy, [&] { return CloseTempCopy(&g.document); },
         [&](const uint8_t* a) { EXPECT_EQ(DecodeLumenfieldArguments<CloseTempCopyRequest>(a).document, &g.document); }},
        {"RememberSourceDocument", S::kRememberSourceDocument, [&] { return RememberSourceDocument(g.document); },
         [&](const uint8_t* a) {
             // This wrapper takes the document by reference and ReopenSourceDocument takes a
             // pointer; either way the caller's own address must arrive.
             EXPECT_EQ(DecodeLumenfieldArguments<RememberSourceDocumentRequest>(a).document, &g.document);
         }},
        {"ReopenSourceDocument", S::kReopenSourceDocument, [&] { return ReopenSourceDocument(&g.document); },
         [&](const uint8_t* a) {
             EXPECT_EQ(DecodeLumenfieldArguments<ReopenSourceDocumentRequest>(a).document, &g.document);
         }},
        {"GetTempFilesFolder", S::kGetTempFilesFolder, [&] { return GetTempFilesFolder(&g.path); },
         [&](const uint8_t* a) { EXPECT_EQ(DecodeLumenfieldArguments<GetTempFilesFolderRequest>(a).path, &g.path); }},
        {"BuildOutputFileName", S::kBuildOutputFileName,
         [&] { return BuildOutputFileName("PDF", g.number1, g.number2, g.baseName); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<BuildOutputFileNameRequest>(a);
             // The wrapper is given plain characters and passes on a string object of its own, so
             // there is no address to compare, only the text. The null check comes first because
             // the next line reads through the pointer.
             ASSERT_NE(r.formatName, nullptr);
             EXPECT_EQ(r.formatName->GetUTF8String(), "PDF");
             EXPECT_EQ(r.firstNumber, &g.number1);
             EXPECT_EQ(r.secondNumber, &g.number2);
             // The array decays to the address of its first byte, the length byte of the name.
             EXPECT_EQ(r.baseName, g.baseName);
         }},
        {"CountPageSets", S::kCountPageSets,
         [&] { return CountPageSets(g.document, 3, 7, &g.i32[0], &g.i32[1], &g.i32[2]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<CountPageSetsRequest>(a);
             // Differing numbers for the start and the limit, so that exchanging them fails. The
             // three counters below have one type and are told apart by address.
             EXPECT_EQ(r.firstPageSet, 3);
             EXPECT_EQ(r.limit, 7);
             EXPECT_EQ(r.workingCopy, &g.document);
             EXPECT_EQ(r.counted, &g.i32[0]);
             EXPECT_EQ(r.taken, &g.i32[1]);
             EXPECT_EQ(r.takenNotSkipped, &g.i32[2]);
         }},
        {"GetPageSetPageLists", S::kGetPageSetPageLists,
         [&] { return GetPageSetPageLists(g.document, 3, 7, &g.pages, &g.flags); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetPageSetPageListsRequest>(a);
             EXPECT_EQ(r.firstPageSet, 3);
             EXPECT_EQ(r.count, 7);
             EXPECT_EQ(r.workingCopy, &g.document);
             // These are addresses of pointers: the receiver is meant to set the caller's pages
             // and flags variables, not to fill an existing array.
             EXPECT_EQ(r.pages, &g.pages);
             EXPECT_EQ(r.flags, &g.flags);
         }},
        {"GetPageSetInfo", S::kGetPageSetInfo, [&] { return GetPageSetInfo(g.document, 6, &g.pageSet); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetPageSetInfoRequest>(a);
             EXPECT_EQ(r.pageSet, 6);
             EXPECT_EQ(r.workingCopy, &g.document);
             // The wrapper is given one struct and spreads it over seven slots, one per field. The
             // names differ in part: overset is oversetBoxes, missing is missingPictures and
             // damaged is damagedPictures.
             EXPECT_EQ(r.skip, &g.pageSet.skip);
             EXPECT_EQ(r.firstRecord, &g.pageSet.firstRecord);
             EXPECT_EQ(r.lastRecord, &g.pageSet.lastRecord);
             EXPECT_EQ(r.overset, &g.pageSet.oversetBoxes);
             EXPECT_EQ(r.missing, &g.pageSet.missingPictures);
             EXPECT_EQ(r.noDataRecords, &g.pageSet.noDataRecords);
             EXPECT_EQ(r.damaged, &g.pageSet.damagedPictures);
         }},
        {"GetControlBoxText", S::kGetControlBoxText,
         [&] { return GetControlBoxText(g.document, 4, 1, &g.text, &g.i16[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetControlBoxTextRequest>(a);
             // The page number and the choice of text are plain values, 4 and 1, so that
             // exchanging them fails.
             EXPECT_EQ(r.builtPage, 4);
             EXPECT_EQ(r.which, 1);
             EXPECT_EQ(r.workingCopy, &g.document);
             EXPECT_EQ(r.text, &g.text);
             EXPECT_EQ(r.duplicatesByList, &g.i16[0]);
         }},
        {"IsVariableItemRequest", S::kIsVariablePageItem, [&] { return IsVariableItemRequest(g.item, &g.u8[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<IsVariablePageItemRequest>(a);
             EXPECT_EQ(r.item, &g.item);
             EXPECT_EQ(r.variable, &g.u8[0]);
             // The wrapper has no parameter for this slot, so it must arrive as null and not as
             // leftover bytes.
             EXPECT_EQ(r.detail, nullptr);
         }},
        {"CheckDocumentResources", S::kCheckDocumentResources,
         [&] { return CheckDocumentResources(g.document, true, 1, &g.resources); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<CheckDocumentResourcesRequest>(a);
             EXPECT_EQ(r.interactive, 1);
             EXPECT_EQ(r.document, &g.document);
             // The wrapper gets the number 1, but the request wants a pointer to it. The pointer
             // leads to storage that is not part of Given, so the value is compared and not the
             // address.
             ASSERT_NE(r.showProgress, nullptr);
             EXPECT_EQ(*r.showProgress, 1);
             for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(r.texts[i], &g.resources.texts[i]) << i;
             // The first result stands apart from the others: the marker takes results[0].
             EXPECT_EQ(r.markerFound, &g.resources.results[0]);
             // An input of the receiver: given as 0 it would switch the overset check off for every output run.
             EXPECT_EQ(r.checkOverset, nullptr);
             // The receiver's results are shifted by two against the driver's: i = 0 must point to
             // results[2] and i = 2 to results[4].
             for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(r.results[i], &g.resources.results[2 + i]) << i;
         }},
        {"CollectOutputFiles", S::kCollectOutputFiles,
         [&] { return CollectOutputFiles(g.document, "/out", &g.listHead, 1); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<CollectOutputFilesRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             // The folder is compared as text, since the literal in the call has no variable whose
             // address could be checked.
             EXPECT_STREQ(r.folder, "/out");
             EXPECT_EQ(r.listHead, &g.listHead);
             // The receiver reads this slot as a length-prefixed text: the driver has none to give.
             EXPECT_EQ(r.text, nullptr);
             // As in CheckDocumentResources, a number given by value travels as a pointer and is
             // read back while the call runs.
             ASSERT_NE(r.showProgress, nullptr);
             EXPECT_EQ(*r.showProgress, 1);
         }},
        {"RunPreprocessingScript", S::kRunWorkflowPreprocessingScript,
         [&] { return RunPreprocessingScript(g.document, g.preprocessing); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<RunWorkflowPreprocessingScriptRequest>(a);
             // The driver's field names differ from the receiver's, so the numbers show the
             // pairing: mergeOption 1 arrives as optimizeLinks, perRunFlag 3 as copySections,
             // preflightAllowed 4 as extraPreparation and pageSetsOfRun 9 as recordsPerPass.
             EXPECT_EQ(r.optimizeLinks, 1);
             EXPECT_EQ(r.showProgress, 2);
             // Stays 0 even though recordsPerPass carries 9: the wrapper sends the number without
             // setting the limit flag.
             EXPECT_EQ(r.limitRecordsPerPass, 0);
             EXPECT_EQ(r.copySections, 3);
             EXPECT_EQ(r.extraPreparation, 4);
             EXPECT_EQ(r.recordsPerPass, 9);
             EXPECT_EQ(r.document, &g.document);
         }},
        {"SetRecordRange", S::kSetRangeStartRecord, [&] { return SetRecordRange(11, 20); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<SetRangeStartRecordRequest>(a);
             // The caller counts records from 1 and includes the last one; the request holds a
             // start counted from 0 and an end just past the range. Records 11 to 20 thus become
             // 10 and 20, and the difference is the ten records of the range.
             EXPECT_EQ(r.rangeStart, 10);
             EXPECT_EQ(r.rangeEnd, 20);
         }},
        {"NotifyRangeRolledBack", S::kRollBackPageSetTables, [&] { return NotifyRangeRolledBack(g.document); },
         [&](const uint8_t* a) {
             EXPECT_EQ(DecodeLumenfieldArguments<RollBackPageSetTablesRequest>(a).document, &g.document);
         }},
        {"CollectNamedItems", S::kCollectNamedItems, [&] { return CollectNamedItems(g.document, &g.list); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<CollectNamedItemsRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             EXPECT_EQ(r.items, &g.list);
         }},
        {"FilterNumberingItems", S::kFilterNumberingItems,
         [&] { return FilterNumberingItems(g.list, 2, 5, 8, &g.filtered); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<FilterNumberingItemsRequest>(a);
             // The kind and the two range bounds are 2, 5 and 8, so an exchange between these
             // three fails.
             EXPECT_EQ(r.kind, 2);
             EXPECT_EQ(r.rangeFirst, 5);
             EXPECT_EQ(r.rangeLast, 8);
             // The source list and the list for the result are separate variables of one type;
             // exchanging them would make the receiver filter the empty result list into the
             // source.
             EXPECT_EQ(r.items, &g.list);
             EXPECT_EQ(r.filtered, &g.filtered);
         }},
        {"ClonePreflightInfo", S::kClonePreflightInfo, [&] { return ClonePreflightInfo(g.document, &g.u8[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<ClonePreflightInfoRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             // The caller's own flag has to arrive, so that a cancel set by the receiver is seen
             // by the run.
             EXPECT_EQ(r.cancel, &g.u8[0]);
         }},
        {"AlignClonedAssetsToFrames", S::kAlignClonedAssetsToFrames,
         [&] { return AlignClonedAssetsToFrames(g.document, &g.i16[0], &g.i32[0], &g.i16[1]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<AlignClonedAssetsToFramesRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             // noPageRules and rulePages are both 16-bit values on either side of the mode, so
             // only their addresses tell them apart.
             EXPECT_EQ(r.noPageRules, &g.i16[0]);
             EXPECT_EQ(r.mode, &g.i32[0]);
             EXPECT_EQ(r.rulePages, &g.i16[1]);
         }},
        {"ReadPreflightInfoRequest", S::kCheckPreflightBeforeOutput,
         [&] {
             return ReadPreflightInfoRequest(g.document, &g.i32[0], &g.i32[1], &g.i32[2], &g.i32[3], &g.u8[0],
                                             &g.u8[1]);
         },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<CheckPreflightBeforeOutputRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             // Four pointers of one type in a row: the compiler would accept them in any order, so
             // the address checks are what holds the order.
             EXPECT_EQ(r.firstRecord, &g.i32[0]);
             EXPECT_EQ(r.lastRecord, &g.i32[1]);
             EXPECT_EQ(r.recordsPerPageSet, &g.i32[2]);
             EXPECT_EQ(r.mergeMode, &g.i32[3]);
             // The receiver's names for these two bytes differ from their use in the driver, so
             // the messages give the driver's meaning when a check fails.
             EXPECT_EQ(r.problem, &g.u8[0]) << "the run's cancel flag";
             EXPECT_EQ(r.continueAnyway, &g.u8[1]) << "the run's preflight-done flag";
         }},
        {"StepExportPass", S::kStepExportPass, [&] { return StepExportPass(g.document, &g.i32[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<StepExportPassRequest>(a);
             EXPECT_EQ(r.document, &g.document);
             // Passed by address and not by value, so the receiver can move the index on for the
             // caller.
             EXPECT_EQ(r.index, &g.i32[0]);
         }},
        {"NotifyJobDone", S::kNotifyJobDone, [&] { return NotifyJobDone(g.document); },
         [&](const uint8_t* a) { EXPECT_EQ(DecodeLumenfieldArguments<NotifyJobDoneRequest>(a).document, &g.document); }},
        {"AppendToMergeLog", S::kAppendToJobLogFile, [&] { return AppendToMergeLog("line"); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<AppendToJobLogFileRequest>(a);
             // Text and length arrive as two pointers, and both are checked before they are read.
             // The string is built from the length, so the row does not depend on a terminator.
             ASSERT_NE(r.text, nullptr);
             ASSERT_NE(r.length, nullptr);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.text), *r.length), "line");
         }},
        {"SendJobConditionCode", S::kSendJobConditionCode, [&] { return SendJobConditionCode(7); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<SendJobConditionCodeRequest>(a);
             // The code 7 is given by value but travels as a pointer, so it is read during the
             // call.
             ASSERT_NE(r.code, nullptr);
             EXPECT_EQ(*r.code, 7);
         }},
        {"SetErrorHandlingPrefs", S::kSetErrorHandlingPrefs, [&] { return SetErrorHandlingPrefs(g.errorHandling); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<SetErrorHandlingPrefsRequest>(a);
             EXPECT_EQ(r.reportMissingPictures, &g.errorHandling.reportMissingPictures);
             // oversetHandling and missingPictureHandling are the receiver's names for the
             // driver's two skip settings; the pairing is by meaning and not by name.
             EXPECT_EQ(r.oversetHandling, &g.errorHandling.skipOversetPageSets);
             EXPECT_EQ(r.missingPictureHandling, &g.errorHandling.skipMissingPicturePageSets);
             EXPECT_EQ(r.requestOption, &g.errorHandling.requestOption);
             // The marker is an array, so its name alone is the address to compare, without the &
             // of its neighbours.
             EXPECT_EQ(r.marker, g.errorHandling.marker);
             EXPECT_EQ(r.errorHandlingSetting, &g.errorHandling.errorHandlingSetting);
         }},
        {"RegisterOutputFile", S::kRegisterOutputFile, [&] { return RegisterOutputFile(g.outputFile); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<RegisterOutputFileRequest>(a);
             // The struct has six separate members. Gathering them in an array lets one loop
             // compare them, with text1 matched to u8[0] and text6 to u8[5].
             const void* texts[6] = {r.text1, r.text2, r.text3, r.text4, r.text5, r.text6};
             for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(texts[i], &g.u8[i]) << i;
         }},
        {"GetJobStatusCounts", S::kGetJobStatusCounts,
         [&] { return GetJobStatusCounts(&g.i32[0], &g.i32[1], &g.i32[2], g.codes); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetJobStatusCountsRequest>(a);
             EXPECT_EQ(r.missingFonts, &g.i32[0]);
             EXPECT_EQ(r.oversetBoxes, &g.i32[1]);
             EXPECT_EQ(r.missingPictures, &g.i32[2]);
             // The codes go over as the start of an array of 40 numbers, while the three counts
             // are single variables.
             EXPECT_EQ(r.conditionCodes, g.codes);
         }},
        {"TranslateRecordRange", S::kTranslateRecordRange,
         [&] { return TranslateRecordRange(&g.i32[0], &g.i32[1], &g.i32[2], &g.i32[3], &g.i32[4], &g.i16[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<TranslateRecordRangeRequest>(a);
             // The asked range, the range of the run and the merge method are five pointers of one
             // type; a shift by one slot would fail from the first wrong one on.
             EXPECT_EQ(r.firstRecord, &g.i32[0]);
             EXPECT_EQ(r.lastRecord, &g.i32[1]);
             EXPECT_EQ(r.runFirst, &g.i32[2]);
             EXPECT_EQ(r.runLast, &g.i32[3]);
             EXPECT_EQ(r.mergeMethod, &g.i32[4]);
             EXPECT_EQ(r.labelSort, &g.i16[0]);
             // The driver has no argument for this slot and must send null.
             EXPECT_EQ(r.exact, nullptr);
         }},
        {"GetPageSetCopies", S::kGetPageSetCopies, [&] { return GetPageSetCopies(&g.copies); },
         [&](const uint8_t* a) { EXPECT_EQ(DecodeLumenfieldArguments<GetPageSetCopiesRequest>(a).copies, &g.copies); }},
        {"GetFitOutputOptions", S::kGetFitOutputOptions,
         [&] { return GetFitOutputOptions(&g.u8[0], &g.u8[1], &g.i16[0], &g.i32[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetFitOutputOptionsRequest>(a);
             // available and enabled are two neighbouring bytes of one type, so only the address
             // shows which one went where.
             EXPECT_EQ(r.available, &g.u8[0]);
             EXPECT_EQ(r.enabled, &g.u8[1]);
             EXPECT_EQ(r.presetIndex, &g.i16[0]);
             EXPECT_EQ(r.fittedFrames, &g.i32[0]);
         }},
        {"SetFitOutputOptions", S::kSetFitOutputOptions, [&] { return SetFitOutputOptions(&g.u8[0], &g.i16[0]); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<SetFitOutputOptionsRequest>(a);
             // Although this wrapper only hands settings over, it passes them by pointer, and the
             // caller's addresses must arrive unchanged.
             EXPECT_EQ(r.enabled, &g.u8[0]);
             EXPECT_EQ(r.presetIndex, &g.i16[0]);
         }},
        {"GetPlacedFrameContent", S::kGetPlacedFrameContent,
         [&] { return GetPlacedFrameContent(g.item, &g.i32[0], &g.bounds, g.transform); },
         [&](const uint8_t* a) {
             const auto r = DecodeLumenfieldArguments<GetPlacedFrameContentRequest>(a);
             EXPECT_EQ(r.frame, &g.item);
             // The picture path and the placement flag below have no counterpart in the wrapper's
             // parameters, so both slots must be null.
             EXPECT_EQ(r.picturePath, nullptr);
             EXPECT_EQ(r.contentClass, &g.i32[0]);
             EXPECT_EQ(r.bounds, &g.bounds);
             // The wrapper is given the start of an array of four doubles, and the request has a
             // slot for the address of each element.
             for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(r.transform[i], &g.transform[i]) << i;
             EXPECT_EQ(r.placementFlag, nullptr);
         }},
    };
}

}  // namespace

// Calls the wrappers one after the other, each against a double of its own. The call, the decoding
// and the reply all happen within send(), so the flag and the result can be checked right after
// it.
TEST_F(DriverMergeContractTest, EveryRequestDecodesWithTheReceiversStructIntoTheWrappersArguments)
{
    // Declared before the table because the rows refer to it, and shared by all of them.
    Given given;
    for (const ContractRow& row : Rows(given)) {
        SCOPED_TRACE(row.wrapper);
        // A new double for each row knows only that row's selector, so a handler of an earlier row
        // cannot answer by mistake.
        BusDouble merge{kMergeModuleInterface};
        // Without this flag a row whose handler never ran could not be told from one whose checks
        // passed.
        bool checked = false;
        merge.OnSelector(SelectorNumber(row.selector), [&](ModuleRequestBlock& block) {
            // A failed assertion here leaves only the handler: the flag stays false, the request
            // stays unanswered, and the loop goes on to the next row. An assertion that fails
            // inside a row's check leaves just that check.
            ASSERT_NE(block.argumentArea, nullptr);
            row.check(block.argumentArea);
            checked = true;
            // The wrapper reads its result from the start of the reply area, so the 0 written here
            // is what send() must return below.
            SetAreaInt16(block.replyArea, 0, 0);
            block.status = RequestHandled;
        });
        EXPECT_EQ(row.send(), 0);
        // The message gives the selector the row expects, which helps most when the wrapper sent a
        // different one.
        EXPECT_TRUE(checked) << "the wrapper sends selector " << SelectorNumber(row.selector);
    }
}

}  // namespace DriverMergeContractTestFile
