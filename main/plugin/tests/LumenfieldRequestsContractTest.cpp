// Lumenfield's half of the request contract (LumenfieldRequests.h): the wire layout of every request struct as the
// receiver documents it, and the receiver's operations reading and writing the arguments the structs name, with
// blocks encoded as the senders encode them. The senders' halves decode what their wrappers send with the same
// structs (the driver's: driver/tests/DriverMergeContractTest.cpp).
#include "common/bus/LumenfieldRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"
#include "host/testing/DocumentBuilder.h"
#include "main/dialogs/DocumentLabelSort.h"
#include "main/document/AssetLists.h"
#include "main/document/DocumentWatch.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"
#include "main/foundation/MergeRunResult.h"
#include "main/foundation/RecordRanges.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/RunResults.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace LumenfieldRequestsContractTestFile {

namespace {

// The places a struct's fields take, in the order of its field list: "B0" a flag byte, "I100" an int32 argument,
// "P3" a pointer argument.
class FieldRecorder {
public:
    template <typename T>
    void Slot(uint32_t k, T* const&)
    {
        Add("P" + std::to_string(k));
    }
    void Byte(uint32_t k, const uint8_t&) { Add("B" + std::to_string(k)); }
    void Int32(uint32_t offset, const int32_t&) { Add("I" + std::to_string(offset)); }
    std::string places;

private:
    void Add(const std::string& place) { places += (places.empty() ? "" : " ") + place; }
};

template <typename Request>
std::string Places()
{
    const Request request{};
    FieldRecorder recorder;
    Request::Fields(request, recorder);
    return recorder.places;
}

struct LayoutRow {
    const char* request;
    LumenfieldSelector selector;
    std::string places;    // what the struct lists
    const char* expected;  // the receiver's documented layout
};

#define LAYOUT(Request) #Request, Request::kSelector, Places<Request>()

// The layouts as the receiver's operations are documented, field by field.
const LayoutRow kLayouts[] = {
    {LAYOUT(MergeRecordsIntoCopyRequest), "B0 B1 B2 B3 I100 I104 I108 I112 P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    // item and link requests
    {LAYOUT(RemoveMarkedPlexifigsRequest), "P0 P1"},
    {LAYOUT(LinkDataForRecordAnswer), "P0 I100"},
    {LAYOUT(GetSelectedItemsRequest), "B0 P0"},
    {LAYOUT(GetLinkTypeRequest), "P0 P1"},
    {LAYOUT(QueryPassThruImageRequest), "P0 P1"},
    {LAYOUT(ChangeLinkKeysRequest), "P0 P1 P2 P3"},
    {LAYOUT(ChangePricingLinkKeysRequest), "P0 P1 P2 P3"},
    {LAYOUT(FindNamedObjectRequest), "P0 P1 P2 P3"},
    {LAYOUT(ItemScriptNameAssignment), "P0 P1"},
    {LAYOUT(ItemScriptNameLookup), "P0 P1"},
    {LAYOUT(GetLinkTextsForRecordsRequest), "P0 P1 P2 P3"},
    {LAYOUT(GetItemLinkTypeAndNameRequest), "P0 P1 P2"},
    {LAYOUT(TakeDocumentWatchFlagRequest), "P0"},
    {LAYOUT(GetItemNumberingKindRequest), "P0 P1 P2"},
    {LAYOUT(SaveTempCopyRequest), "B0 P0"},
    {LAYOUT(OpenTempCopyRequest), "P0"},
    {LAYOUT(CloseTempCopyRequest), "P0"},
    {LAYOUT(RememberSourceDocumentRequest), "P0"},
    {LAYOUT(ReopenSourceDocumentRequest), "P0"},
    {LAYOUT(GetTempFilesFolderRequest), "P0"},
    {LAYOUT(BuildOutputFileNameRequest), "P0 P1 P2 P3"},
    {LAYOUT(CountPageSetsRequest), "I100 I104 P0 P1 P2 P3"},
    {LAYOUT(GetPageSetPageListsRequest), "I100 I104 P0 P1 P2"},
    {LAYOUT(SetBuiltPageFlagsRequest), "B0 B1 I100 P0"},
    {LAYOUT(GetPageSetInfoRequest), "I100 P0 P1 P2 P3 P4 P5 P6 P7"},
    {LAYOUT(GetBuiltPageInfoRequest), "I100 P0 P1 P2 P3 P4"},
    {LAYOUT(GetControlBoxTextRequest), "I100 I104 P0 P1 P2"},
    {LAYOUT(IsVariablePageItemRequest), "P0 P1 P2"},
    {LAYOUT(CollectPricingLinkKeysRequest), "P0 P1 P2"},
    {LAYOUT(CheckDocumentResourcesRequest), "B0 P0 P1 P2 P3 P4 P5 P6 P7 P8 P9"},
    {LAYOUT(CollectOutputFilesRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(RunWorkflowPreprocessingScriptRequest), "B0 B1 B2 B3 B4 I100 P0"},
    {LAYOUT(GetPlacedFrameContentRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8"},
    {LAYOUT(SetRangeStartRecordRequest), "I100 I104"},
    {LAYOUT(MarkBuiltPageDeletedRequest), "P0 P1"},
    {LAYOUT(RollBackPageSetTablesRequest), "P0"},
    {LAYOUT(CollectNamedItemsRequest), "P0 P1"},
    {LAYOUT(FilterNumberingItemsRequest), "I100 I104 I108 P0 P1"},
    {LAYOUT(ClonePreflightInfoRequest), "P0 P1"},
    {LAYOUT(AlignClonedAssetsToFramesRequest), "P0 P1 P2 P3"},
    {LAYOUT(CheckPreflightBeforeOutputRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(StepExportPassRequest), "P0 P1"},
    {LAYOUT(NotifyJobDoneRequest), "P0"},
    {LAYOUT(GetSearchCriteriaInfoRequest),
     "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21"},
    {LAYOUT(AppendToJobLogFileRequest), "P0 P1"},
    {LAYOUT(SendJobConditionCodeRequest), "P0"},
    {LAYOUT(SetErrorHandlingPrefsRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(EditDataStringRequest), "P0 P1"},
    {LAYOUT(RegisterOutputFileRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(GetJobStatusCountsRequest), "P0 P1 P2 P3"},
    {LAYOUT(GetProductModeAndSearchKeyFlagRequest), "P0 P1"},
    {LAYOUT(ExpandInlineLinkMarkersRequest), "P0 P1 P2"},
    {LAYOUT(SetPDFPageImportOptionsRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(TranslateRecordRangeRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(GetPageSetCopiesRequest), "P0"},
    {LAYOUT(GetSpreadVariableFlagRequest), "P0 P1"},
    {LAYOUT(SetLayerVisibleInTableRequest), "P0 P1"},
    {LAYOUT(GetFitOutputOptionsRequest), "P0 P1 P2 P3"},
    {LAYOUT(SetFitOutputOptionsRequest), "P0 P1"},
    {LAYOUT(LinkDataForRecordRequest), "P0 P1 I104"},
    {LAYOUT(SetMergeRecordRangeRequest), "P0 P1 P2"},
    {LAYOUT(SetPricingRecordRangeRequest), "P0 P1"},
    {LAYOUT(SetRecordRangeTextRequest), "P0 P1 P2 P3"},
    {LAYOUT(SetShowPromptsWhenScriptedRequest), "P0"},
    {LAYOUT(SetRequestLogRequest), "P0"},
    {LAYOUT(WriteRecordDefinitionSetRequest), "P0"},
    {LAYOUT(ImportRecordDefinitionsFromPathRequest), "P0"},
    {LAYOUT(SetJobDocumentFileRequest), "P0"},
    {LAYOUT(SetObjectSequenceNumberRequest), "P0 P1"},
    {LAYOUT(GetSessionDocumentPathRequest), "P0"},
    {LAYOUT(GetLastSavedDocumentRequest), "P0 P1"},
    {LAYOUT(InstallDocumentRecordDefinitionRequest), "P0 P1 P2 P3"},
    {LAYOUT(CheckResourcesWithCountsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9"},
    {LAYOUT(CheckPricingResourcesWithCountsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9"},
    {LAYOUT(SetDataFileForRequestRequest), "P0 P1"},
    {LAYOUT(SetPricingDataFileForRequestRequest), "P0 P1"},
    {LAYOUT(ConvertTextTagsRequest), "P0 P1"},
    {LAYOUT(ConvertPricingTextTagsRequest), "P0 P1"},
    {LAYOUT(InitializePricingSessionRequest), "P0"},
    {LAYOUT(SetPricingMergeParamsRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(SetRecordCopiesRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(GetMergeErrorRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(GetDriverOutputEntryRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(GetMergeStateRecordRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    {LAYOUT(GetPricingMergeStateRecordRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    // session and run requests
    {LAYOUT(InitializeMergeSessionRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8"},
    {LAYOUT(SetMergeParamsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16"},
    {LAYOUT(SetLabelSortParamsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    {LAYOUT(GetMergeStatisticsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15"},
    {LAYOUT(GetPricingMergeStatisticsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15"},
    {LAYOUT(StartSessionJobPreflightRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetPreflightAssetRequest), "P0 P1 P2 P3 P4 P5 P6 P7"},
    {LAYOUT(GetDocumentInfoJSONRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(GetDDFInfoRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 P22 P23 "
                                "P24 P25"},
    {LAYOUT(GetPricingDDFInfoRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 "
                                       "P22 P23 P24 P25"},
    {LAYOUT(GetFieldInfoRequest), "P0 P1 P2 P3"},
    {LAYOUT(GetPricingFieldInfoRequest), "P0 P1 P2 P3"},
    {LAYOUT(GetRuleSetInfoRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetPricingRuleSetInfoRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetObjectVariableLinkRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    {LAYOUT(GetPricingObjectVariableLinkRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    {LAYOUT(GetObjectLinkValuesRequest),
     "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 P22 P23 P24"},
    {LAYOUT(GetPricingObjectLinkValuesRequest),
     "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 P22 P23 P24"},
    {LAYOUT(GetVariableLinkInfoRequest),
     "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 P22 P23 P24"},
    {LAYOUT(GetPricingVariableLinkInfoRequest),
     "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20 P21 P22 P23 P24"},
    {LAYOUT(GetLinkDataRequest), "P0 P1 P2 P3 P4 P5 P6 P7"},
    {LAYOUT(GetPricingLinkDataRequest), "P0 P1 P2 P3 P4 P5 P6 P7"},
    {LAYOUT(LookUpPricingLinkDataRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8"},
    {LAYOUT(SearchDataRecordsRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(SearchPricingDataRecordsRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {LAYOUT(AssignDocumentRecordDefinitionRequest), "P0 P1 P2"},
    {LAYOUT(AssignPricingDocumentRecordDefinitionRequest), "P0 P1 P2"},
    {LAYOUT(AssignObjectVariableLinkRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(AssignPricingObjectVariableLinkRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9"},
    {LAYOUT(AssignTextVariableLinkRequest), "P0 P1 P2 P3 P4 P5 P6 P7"},
    {LAYOUT(AssignPricingTextVariableLinkRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11"},
    {LAYOUT(AssignObjectRuleRequest), "P0 P1 P2 P3"},
    {LAYOUT(AssignPricingObjectRuleRequest), "P0 P1 P2 P3"},
    {LAYOUT(GetObjectRuleInfoRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(GetPricingObjectRuleInfoRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(AddSearchFolderRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(AddPricingSearchFolderRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetSearchFoldersRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetPricingSearchFoldersRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetErrorHandlingPrefsRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(SetMarkerTextsRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(GetMarkerTextsRequest), "P0 P1 P2 P3 P4"},
    {LAYOUT(SetOutputParamsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    {LAYOUT(GetOutputParamsPrefsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    {LAYOUT(SetGeneralPrefsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11"},
    {LAYOUT(GetGeneralPrefsRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11"},
    {LAYOUT(CleanUpFilesRequest), "P0 P1 P2 P3"},
    {LAYOUT(CleanUpPricingFilesRequest), "P0 P1 P2 P3"},
};

#undef LAYOUT

TEST(LumenfieldRequestsLayoutTest, EveryRequestStructKeepsTheDocumentedPlaces)
{
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.request);
        EXPECT_EQ(row.places, row.expected);
        EXPECT_NE(FindMergeSelector(SelectorNumber(row.selector)), nullptr) << "the receiver's table has the selector";
    }
}

TEST(LumenfieldRequestsLayoutTest, EncodeAndDecodeMeetAtTheSamePlaces)
{
    // Every place of a struct holds what the sender put there and nothing else moves.
    int32_t values[9] = {};
    const UIDRef copy;
    int32_t units = 0;
    MergeRecordsIntoCopyRequest sent{.pass = 1, .option1 = 2, .option2 = 3, .showSecondProgress = 4, .firstRecord = 5,
                                     .endRecord = 6, .recordsPerPageSet = 7, .mergeMode = 8, .workingCopy = &copy,
                                     .unitsDone = &units};
    for (uint32_t i = 0; i < 4; ++i) sent.pageExtensions[i] = &values[i];
    sent.geometryValues[0] = &values[4];
    sent.geometryValues[1] = &values[5];
    sent.keptValue = &values[6];
    sent.currentJobNumber = &values[7];
    sent.numberOfJobs = &values[8];
    uint8_t area[kArgumentAreaSize] = {};
    EncodeLumenfieldArguments(sent, area);
    EXPECT_EQ(area[3], 4);
    EXPECT_EQ(GetAreaInt32(area, 112), 8);
    EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(10)), &values[8]);
    const auto got = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(area);
    EXPECT_EQ(got.pass, 1);
    EXPECT_EQ(got.recordsPerPageSet, 7);
    EXPECT_EQ(got.workingCopy, &copy);
    EXPECT_EQ(got.unitsDone, &units);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(got.pageExtensions[i], &values[i]);
    EXPECT_EQ(got.keptValue, &values[6]);
    EXPECT_EQ(got.numberOfJobs, &values[8]);

    // A request without its argument area decodes as nothing given.
    const auto none = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(nullptr);
    EXPECT_EQ(none.pass, 0);
    EXPECT_EQ(none.firstRecord, 0);
    EXPECT_EQ(none.workingCopy, nullptr);
    EXPECT_EQ(none.numberOfJobs, nullptr);
}

// ---- Which field takes which slot

// One distinct address per slot, only compared, never read through. A row sets every field of a struct to the
// mark of the slot the receiver documents for that field; once encoded, slot k must hold mark k. Two fields of one
// type whose slots were swapped in Fields() keep the order of places the layout table checks, and fail here.
alignas(16) uint8_t gSlotMarks[32][16];
template <typename T>
T* Mark(uint32_t k)
{
    return reinterpret_cast<T*>(gSlotMarks[k]);
}

struct SlotRow {
    const char* request;
    std::function<void(uint8_t* area)> encode;
    uint32_t slots;  // P0 to P(slots - 1), each field's own
};

template <typename Request>
std::function<void(uint8_t*)> Encoding(Request request)
{
    return [request](uint8_t* area) { EncodeLumenfieldArguments(request, area); };
}

TEST(LumenfieldRequestsLayoutTest, EachFieldTakesTheSlotTheReceiverDocuments)
{
    const SlotRow kRows[] = {
        // data, search and pricing requests
        {"1209 and 559",
         Encoding(SetDataFileForRequestRequest{.path = Mark<const char>(0), .recordCount = Mark<int32_t>(1)}), 2},
        {"1207 and 558",
         Encoding(AssignDocumentRecordDefinitionRequest{
             .document = Mark<const UIDRef>(0), .name = Mark<const uint8_t>(1), .reload = Mark<const uint8_t>(2)}),
         3},
        {"1208 and 1238",
         Encoding(GetLinkDataRequest{.recordNumber = Mark<const int32_t>(0),
                                     .linkName = Mark<const uint8_t>(1),
                                     .formatFlag = Mark<const uint8_t>(2),
                                     .data = Mark<char*>(3),
                                     .length = Mark<int32_t>(4),
                                     .assetPath = Mark<char*>(5),
                                     .secondName = Mark<const uint8_t>(6),
                                     .document = Mark<const UIDRef>(7)}),
         8},
        {"1242",
         Encoding(LookUpPricingLinkDataRequest{.searchKey = Mark<const uint8_t>(0),
                                               .linkName = Mark<const uint8_t>(1),
                                               .criteriaName = Mark<const uint8_t>(2),
                                               .secondName = Mark<const uint8_t>(3),
                                               .formatFlag = Mark<const uint8_t>(4),
                                               .data = Mark<char*>(5),
                                               .length = Mark<int32_t>(6),
                                               .assetPath = Mark<char*>(7),
                                               .document = Mark<const UIDRef>(8)}),
         9},
        {"1258 and 1254",
         Encoding(SearchDataRecordsRequest{.searchLink = Mark<const uint8_t>(0),
                                           .searchText = Mark<const PMString>(1),
                                           .resultLink = Mark<const uint8_t>(2),
                                           .caseSensitive = Mark<const uint8_t>(3),
                                           .headerRecord = Mark<const uint8_t>(4),
                                           .distinct = Mark<const uint8_t>(5),
                                           .hits = Mark<RecordSearchHits>(6)}),
         7},
        {"1293",
         Encoding(TranslateRecordRangeRequest{.firstRecord = Mark<int32_t>(0),
                                              .lastRecord = Mark<int32_t>(1),
                                              .runFirst = Mark<int32_t>(2),
                                              .runLast = Mark<int32_t>(3),
                                              .mergeMethod = Mark<int32_t>(4),
                                              .labelSort = Mark<int16_t>(5),
                                              .exact = Mark<const int16_t>(6)}),
         7},
        {"506",
         Encoding(SetMergeRecordRangeRequest{.firstRecord = Mark<const int32_t>(0),
                                             .lastRecord = Mark<const int32_t>(1),
                                             .skipFirst = Mark<const uint8_t>(2)}),
         3},
        {"560",
         Encoding(
             SetPricingRecordRangeRequest{.firstPage = Mark<const int32_t>(0), .lastPage = Mark<const int32_t>(1)}),
         2},
        {"1253",
         Encoding(GetJobStatusCountsRequest{.missingFonts = Mark<int32_t>(0),
                                            .oversetBoxes = Mark<int32_t>(1),
                                            .missingPictures = Mark<int32_t>(2),
                                            .conditionCodes = Mark<int32_t>(3)}),
         4},
        {"1252",
         Encoding(RegisterOutputFileRequest{.text1 = Mark<const uint8_t>(0),
                                            .text2 = Mark<const uint8_t>(1),
                                            .text3 = Mark<const uint8_t>(2),
                                            .text4 = Mark<const char>(3),
                                            .text5 = Mark<const char>(4),
                                            .text6 = Mark<const uint8_t>(5)}),
         6},
        {"1251",
         Encoding(GetDriverOutputEntryRequest{.index = Mark<const int32_t>(0),
                                              .text1 = Mark<uint8_t>(1),
                                              .text2 = Mark<uint8_t>(2),
                                              .text3 = Mark<uint8_t>(3),
                                              .text4 = Mark<char*>(4),
                                              .text5 = Mark<char*>(5),
                                              .text6 = Mark<uint8_t>(6)}),
         7},
        {"1220 and 1264",
         Encoding(CheckResourcesWithCountsRequest{.document = Mark<const UIDRef>(0),
                                                  .updateLinkedFiles = Mark<const uint8_t>(1),
                                                  .textFrameMessages = Mark<int32_t>(2),
                                                  .missingFiles = Mark<int32_t>(3),
                                                  .changedFiles = Mark<int32_t>(4),
                                                  .damagedFiles = Mark<int32_t>(5),
                                                  .unused = {Mark<int32_t>(6), Mark<int32_t>(7)},
                                                  .placedFontsMissing = Mark<int32_t>(8),
                                                  .oversetFrames = Mark<int32_t>(9)}),
         10},
        {"538",
         Encoding(BuildOutputFileNameRequest{.formatName = Mark<const PMString>(0),
                                             .firstNumber = Mark<const PMString>(1),
                                             .secondNumber = Mark<const PMString>(2),
                                             .baseName = Mark<uint8_t>(3)}),
         4},
        {"1260",
         Encoding(InstallDocumentRecordDefinitionRequest{.source = Mark<const UIDRef>(0),
                                                         .destination = Mark<const UIDRef>(1),
                                                         .replace = Mark<const int16_t>(2),
                                                         .name = Mark<PMString>(3)}),
         4},
    };
    for (const SlotRow& row : kRows) {
        SCOPED_TRACE(row.request);
        uint8_t area[kArgumentAreaSize] = {};
        row.encode(area);
        for (uint32_t k = 0; k < row.slots; ++k)
            EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(k)), gSlotMarks[k]) << "P" << k;
        EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(row.slots)), nullptr) << "nothing past the last slot";
    }
}

// ---- The receiver's operations, sent blocks encoded from the structs

class LumenfieldRequestsContractTest : public LumenfieldHostTest {};

struct ReceiverRow {
    const char* why;
    std::function<void()> run;  // sends the request and checks the named outputs
};

TEST_F(LumenfieldRequestsContractTest, TheOperationsAnswerInTheArgumentsTheStructsName)
{
    const UIDRef someDocument(nullptr, 77);
    int32_t marker = 0;  // an address the operations must overwrite with null
    const ReceiverRow kRows[] = {
        {"1293: the run's first and last record into runFirst and runLast",
         [&] {
             GetRunRecordRange().first = 3;
             GetRunRecordRange().last = 9;
             int32_t runFirst = -7, runLast = -7, method = -7;
             int16_t labelSort = -7;
             MergeModuleTestRequest request(TranslateRecordRangeRequest{
                 .runFirst = &runFirst, .runLast = &runLast, .mergeMethod = &method, .labelSort = &labelSort});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(runFirst, 3);
             EXPECT_EQ(runLast, 9);
             EXPECT_NE(method, -7);
             EXPECT_NE(labelSort, -7);
         }},
        // item and link requests
        {"59 for no document: text emptied",
         [&] {
             uint8_t text[256] = {3, 'o', 'l', 'd'};
             const UIDRef none;
             MergeModuleTestRequest request(RemoveMarkedPlexifigsRequest{.document = &none, .text = text});
             request.Send();
             EXPECT_EQ(text[0], 0);
         }},
        {"525 without a current definition: data nulled and length 0 in the answer's places, -6002",
         [&] {
             MergeModuleTestRequest request(LinkDataForRecordRequest{.item = &marker, .recordNumber = 3});
             EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = reinterpret_cast<char*>(&marker), .length = 7},
                                       request.arguments.data());
             request.Send();
             EXPECT_EQ(request.Result(), -6002);
             const auto answer = DecodeLumenfieldArguments<LinkDataForRecordAnswer>(request.arguments.data());
             EXPECT_EQ(answer.data, nullptr);
             EXPECT_EQ(answer.length, 0);
             EXPECT_EQ(DecodeLumenfieldArguments<LinkDataForRecordRequest>(request.arguments.data()).recordNumber, 3)
                 << "the question's record stays";
         }},
        {"584 without a current definition: -6002, type untouched",
         [&] {
             const uint8_t name[] = {4, 'C', 'i', 't', 'y'};
             int16_t type = -7;
             MergeModuleTestRequest request(GetLinkTypeRequest{.linkName = name, .type = &type});
             request.Send();
             EXPECT_EQ(request.Result(), -6002);
             EXPECT_EQ(type, -7);
         }},
        {"587 for no item: passThru cleared",
         [&] {
             const UIDRef none;
             int16_t passThru = 7;
             MergeModuleTestRequest request(QueryPassThruImageRequest{.item = &none, .passThru = &passThru});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(passThru, 0);
         }},
        {"628 without a key: 1, changedLinks preset to 0",
         [&] {
             const int32_t optimize = 1;
             int32_t changed = -7;
             MergeModuleTestRequest request(
                 ChangeLinkKeysRequest{.item = &someDocument, .optimize = &optimize, .changedLinks = &changed});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(changed, 0);
         }},
        {"1217 for a reference to no document: found the invalid reference, 1",
         [&] {
             const uint8_t name[] = {4, 'L', 'o', 'g', 'o'};
             const int32_t page = 2;
             UIDRef found = someDocument;
             MergeModuleTestRequest request(
                 FindNamedObjectRequest{.document = &someDocument, .name = name, .page = &page, .found = &found});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_FALSE(found.IsValid());
         }},
        {"1218 for no item: not stored, 0",
         [&] {
             const UIDRef none;
             MergeModuleTestRequest request(ItemScriptNameAssignment{.item = &none, .name = "Logo"});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
         }},
        {"1219 for no item: name emptied",
         [&] {
             const UIDRef none;
             uint8_t name[256] = {3, 'o', 'l', 'd'};
             MergeModuleTestRequest request(ItemScriptNameLookup{.item = &none, .name = name});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(name[0], 0);
         }},
        {"1234 without a current definition: entries emptied, -6002",
         [&] {
             const int32_t first = 2, end = 5;
             LinkTextEntryList entries = {{9, PMString("old")}};
             MergeModuleTestRequest request(
                 GetLinkTextsForRecordsRequest{.firstRecord = &first, .endRecord = &end, .entries = &entries});
             request.Send();
             EXPECT_EQ(request.Result(), -6002);
             EXPECT_TRUE(entries.empty());
         }},
        {"1278 for no item: type cleared, name untouched, 1",
         [&] {
             const UIDRef none;
             int16_t type = -7;
             uint8_t name[256] = {3, 'o', 'l', 'd'};
             MergeModuleTestRequest request(GetItemLinkTypeAndNameRequest{.item = &none, .type = &type, .name = name});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(type, 0);
             EXPECT_EQ(name[0], 3);
         }},
        {"1297: documentChanged receives the flag, which is cleared",
         [&] {
             GetDocumentWatchState().documentChanged = 5;
             int16_t flag = -7;
             MergeModuleTestRequest request(TakeDocumentWatchFlagRequest{.documentChanged = &flag});
             request.Send();
             EXPECT_EQ(flag, 5);
             EXPECT_EQ(GetDocumentWatchState().documentChanged, 0);
         }},
        {"1406 for no item: numbered and kind cleared",
         [&] {
             const UIDRef none;
             uint8_t numbered = 7;
             int32_t kind = -7;
             MergeModuleTestRequest request(
                 GetItemNumberingKindRequest{.item = &none, .numbered = &numbered, .kind = &kind});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(numbered, 0);
             EXPECT_EQ(kind, 0);
         }},
        {"1294: the copies list into copies",
         [&] {
             GetMergeRunState().copiesPerPageSet = {2, 3};
             const LumenfieldCopiesList* copies = nullptr;
             MergeModuleTestRequest request(GetPageSetCopiesRequest{.copies = &copies});
             request.Send();
             ASSERT_NE(copies, nullptr);
             ASSERT_EQ(copies->end - copies->begin, 2);
             EXPECT_EQ(copies->begin[1], 3);
         }},
        {"576: rangeStart and rangeEnd into the run's record window",
         [&] {
             MergeModuleTestRequest request(SetRangeStartRecordRequest{.rangeStart = 10, .rangeEnd = 20});
             request.Send();
             EXPECT_EQ(GetMergeRunState().range.RangeStart, 10);
             EXPECT_EQ(GetMergeRunState().range.RangeEnd, 20);
         }},
        {"532 without a working copy: the invalid reference into document",
         [&] {
             UIDRef document = someDocument;
             MergeModuleTestRequest request(CloseTempCopyRequest{.document = &document});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_FALSE(document.IsValid());
         }},
        {"539 without a working copy: workingCopy receives it, counted what was found (none)",
         [&] {
             UIDRef workingCopy = someDocument;
             int32_t counted = -7;
             MergeModuleTestRequest request(CountPageSetsRequest{.workingCopy = &workingCopy, .counted = &counted});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_FALSE(workingCopy.IsValid());
             EXPECT_EQ(counted, 0);
         }},
        {"1256 in merge mode: productMode 0",
         [&] {
             int16_t mode = -7, flag = -7;
             MergeModuleTestRequest request(
                 GetProductModeAndSearchKeyFlagRequest{.searchKeyFlag = &flag, .productMode = &mode});
             request.Send();
             EXPECT_EQ(mode, 0);
             EXPECT_NE(flag, -7);
         }},
        {"1407 for a spread the run does not list: variable cleared",
         [&] {
             const int32_t spread = 12345;
             uint8_t variable = 7;
             MergeModuleTestRequest request(GetSpreadVariableFlagRequest{.spreadUID = &spread, .variable = &variable});
             request.Send();
             EXPECT_EQ(variable, 0);
         }},
        {"622 without a current definition: every named out cleared",
         [&] {
             int32_t position = -7, count = -7;
             uint8_t name[256] = {5, 'x'}, searchText[256] = {5, 'x'}, enable = 7;
             GetSearchCriteriaInfoRequest args{.position = &position, .foundName = name, .count = &count};
             args.fieldSearches[2].enable = &enable;
             args.fieldSearches[2].searchText = searchText;
             MergeModuleTestRequest request(args);
             request.Send();
             EXPECT_EQ(position, 0);
             EXPECT_EQ(count, 0);
             EXPECT_EQ(name[0], 0);
             EXPECT_EQ(searchText[0], 0);
             EXPECT_EQ(enable, 0);
         }},
        {"548 for no item: variable and detail written",
         [&] {
             const UIDRef item;
             uint8_t variable = 7;
             int16_t detail = -7;
             MergeModuleTestRequest request(
                 IsVariablePageItemRequest{.item = &item, .variable = &variable, .detail = &detail});
             request.Send();
             EXPECT_EQ(variable, 0);
             EXPECT_NE(detail, -7);
         }},
        {"598 for no item: the link names cleared, pageName \"0\"",
         [&] {
             uint8_t key[256] = {3, 'k', 'e', 'y'}, note3[256] = {1, 'n'}, page[256] = {};
             int32_t pageIndex = -7;
             GetObjectVariableLinkRequest args{.names = {}, .pageName = page, .pageIndex = &pageIndex};
             args.names.key = key;
             args.names.notes[2] = note3;
             MergeModuleTestRequest request(args);
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(key[0], 0);
             EXPECT_EQ(note3[0], 0);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(page + 1), page[0]), "0");
             EXPECT_EQ(pageIndex, 0);
         }},
        {"597 with bounds kind 5: refused before any out is touched",
         [&] {
             const int32_t kind = 5;
             int32_t start = -7;
             MergeModuleTestRequest request(GetObjectLinkValuesRequest{.names = {}, .linkStart = &start, .boundsKind = &kind});
             request.Send();
             EXPECT_EQ(request.Result(), -6077);
             EXPECT_EQ(start, -7);
         }},
        {"597 for no item: the link's range and its edges cleared",
         [&] {
             int32_t start = -7, end = -7;
             double bottom = -7;
             MergeModuleTestRequest request(
                 GetObjectLinkValuesRequest{.names = {}, .linkStart = &start, .linkEnd = &end, .bottom = &bottom});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(start, 0);
             EXPECT_EQ(end, 0);
             EXPECT_EQ(bottom, 0.0);
         }},
        {"595 without a current definition: foundNumber and foundName cleared, 1",
         [&] {
             const int16_t number = 2;
             int32_t found = -7;
             uint8_t name[256] = {1, 'x'};
             MergeModuleTestRequest request(
                 GetFieldInfoRequest{.fieldNumber = &number, .foundNumber = &found, .foundName = name});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(found, 0);
             EXPECT_EQ(name[0], 0);
         }},
        {"596 with neither name nor index: foundIndex and ruleSetKind -1",
         [&] {
             const int32_t index = -1;
             int32_t found = 7;
             int16_t kind = 7;
             MergeModuleTestRequest request(
                 GetRuleSetInfoRequest{.index = &index, .foundIndex = &found, .ruleSetKind = &kind});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(found, -1);
             EXPECT_EQ(kind, -1);
         }},
        {"593 for an index past the definitions: every out cleared, 1",
         [&] {
             const int32_t index = 9999;
             int32_t position = -7, dataType = -7;
             int16_t fileType = -7;
             uint8_t subDirs = 7, http[256] = {1, 'h'};
             char* dataFile = reinterpret_cast<char*>(&position);
             MergeModuleTestRequest request(GetDDFInfoRequest{.index = &index,
                                                              .position = &position,
                                                              .fileType = &fileType,
                                                              .dataFilePath = &dataFile,
                                                              .subDirs = &subDirs,
                                                              .dataType = &dataType,
                                                              .httpSource = http});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(position, 0);
             EXPECT_EQ(fileType, 0);
             EXPECT_EQ(dataFile, nullptr);
             EXPECT_EQ(subDirs, 0);
             EXPECT_EQ(dataType, 0);
             EXPECT_EQ(http[0], 0);
         }},
        {"594 without a current definition: the outs cleared, 1",
         [&] {
             int32_t uses = -7, xpressTags = -7;
             int16_t nodata = -7;
             uint8_t dataFormatOn = 7, suffix[256] = {1, 's'};
             MergeModuleTestRequest request(GetVariableLinkInfoRequest{.uses = &uses,
                                                                       .nodata = &nodata,
                                                                       .xpressTags = &xpressTags,
                                                                       .suffix = suffix,
                                                                       .dataFormatOn = &dataFormatOn});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(uses, 0);
             EXPECT_EQ(nodata, 0);
             EXPECT_EQ(xpressTags, 0);
             EXPECT_EQ(suffix[0], 0);
             EXPECT_EQ(dataFormatOn, 0);
         }},
        {"1208 without a link name: data, length and assetPath cleared, refused",
         [&] {
             const int32_t record = 1;
             char* data = reinterpret_cast<char*>(&marker);
             int32_t length = -7;
             char* path = reinterpret_cast<char*>(&marker);
             MergeModuleTestRequest request(
                 GetLinkDataRequest{.recordNumber = &record, .data = &data, .length = &length, .assetPath = &path});
             request.Send();
             EXPECT_NE(request.Result(), 0);
             EXPECT_EQ(data, nullptr);
             EXPECT_EQ(length, 0);
             EXPECT_EQ(path, nullptr);
         }},
        {"1242 without a search key: data, length and assetPath cleared, refused",
         [&] {
             const uint8_t link[] = {4, 'N', 'a', 'm', 'e'};
             char* data = reinterpret_cast<char*>(&marker);
             int32_t length = -7;
             char* path = reinterpret_cast<char*>(&marker);
             MergeModuleTestRequest request(LookUpPricingLinkDataRequest{
                 .linkName = link, .data = &data, .length = &length, .assetPath = &path});
             request.Send();
             EXPECT_NE(request.Result(), 0);
             EXPECT_EQ(data, nullptr);
             EXPECT_EQ(length, 0);
             EXPECT_EQ(path, nullptr);
         }},
        {"1271 with firstPosition equal to endPosition: nothing tagged, -1",
         [&] {
             const int32_t at = 4;
             MergeModuleTestRequest request(
                 AssignTextVariableLinkRequest{.story = &someDocument, .firstPosition = &at, .endPosition = &at, .link = {}});
             request.Send();
             EXPECT_EQ(request.Result(), -1);
         }},
        {"1270 for no item: not stored, -1",
         [&] {
             const uint8_t key[] = {1, 'k'};
             MergeModuleTestRequest request(AssignObjectVariableLinkRequest{.link = {.key = key}});
             request.Send();
             EXPECT_EQ(request.Result(), -1);
         }},
        {"627 for no item: ruleName, key, setName and pageNumber cleared",
         [&] {
             uint8_t rule[256] = {1, 'r'}, key[256] = {1, 'k'}, setName[256] = {1, 's'};
             int32_t page = -7;
             MergeModuleTestRequest request(
                 GetObjectRuleInfoRequest{.ruleName = rule, .key = key, .setName = setName, .pageNumber = &page});
             request.Send();
             EXPECT_NE(request.Result(), 0);
             EXPECT_EQ(rule[0], 0);
             EXPECT_EQ(key[0], 0);
             EXPECT_EQ(setName[0], 0);
             EXPECT_EQ(page, 0);
         }},
        {"537: the TempFiles path into path",
         [&] {
             char* path = nullptr;
             MergeModuleTestRequest request(GetTempFilesFolderRequest{.path = &path});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             ASSERT_NE(path, nullptr);
             EXPECT_NE(std::string(path).find("TempFiles"), std::string::npos);
             MemDisposePtr(path);
         }},
        {"1222 then 1255: each search switch into its own field and back out of it",
         [&] {
             const uint8_t given[4] = {1, 2, 3, 4};  // stored as sent
             MergeModuleTestRequest add(AddSearchFolderRequest{.folderList = &given[0],
                                                               .documentFolder = &given[1],
                                                               .dataFileFolder = &given[2],
                                                               .subfolders = &given[3]});
             add.Send();
             ASSERT_EQ(add.Result(), 0);
             const SearchPathSwitches& stored = GetMergePrefs().searchIn;
             EXPECT_EQ(stored.folderList, 1);
             EXPECT_EQ(stored.documentFolder, 2);
             EXPECT_EQ(stored.dataFileFolder, 3);
             EXPECT_EQ(stored.subfolders, 4);
             uint8_t out[4] = {9, 9, 9, 9};
             SearchFolderList folders{PMString("stale")};
             MergeModuleTestRequest get(GetSearchFoldersRequest{.folderList = &out[0],
                                                                .documentFolder = &out[1],
                                                                .dataFileFolder = &out[2],
                                                                .subfolders = &out[3],
                                                                .folders = &folders});
             get.Send();
             EXPECT_EQ((std::vector<int>(out, out + 4)), (std::vector<int>{1, 2, 3, 4}));
             EXPECT_TRUE(folders.empty()) << "the list at folders, emptied: no folder is listed";
         }},
        {"1229 then 1289: each error-handling setting into its own field and back out of it",
         [&] {
             const uint8_t report = 5, overset = 1, missingPicture = 0, option = 7, setting6 = 0;
             const uint8_t marker[4] = {2, '#', '?'};
             MergeModuleTestRequest set(SetErrorHandlingPrefsRequest{.reportMissingPictures = &report,
                                                                     .oversetHandling = &overset,
                                                                     .missingPictureHandling = &missingPicture,
                                                                     .requestOption = &option,
                                                                     .marker = marker,
                                                                     .errorHandlingSetting = &setting6});
             set.Send();
             ASSERT_EQ(set.Result(), 0);
             const MergePrefsRecord& record = GetMergePrefs();
             EXPECT_EQ(record.linkAndRun.reportMissingPictures, 5);
             EXPECT_EQ(record.oversetHandling.Get(), 1);
             EXPECT_EQ(record.missingPictureHandling.Get(), 2);
             EXPECT_EQ(record.errorHandling.requestOption, 7);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.outputMarkerString + 1), 2), "#?");
             EXPECT_EQ(record.errorHandlingSetting.Get(), 1);
             uint8_t out[5] = {9, 9, 9, 9, 9}, markerOut[4] = {};
             MergeModuleTestRequest get(GetErrorHandlingPrefsRequest{.reportMissingPictures = &out[0],
                                                                     .oversetHandling = &out[1],
                                                                     .missingPictureHandling = &out[2],
                                                                     .requestOption = &out[3],
                                                                     .marker = markerOut,
                                                                     .errorHandlingSetting = &out[4]});
             get.Send();
             EXPECT_EQ((std::vector<int>(out, out + 5)), (std::vector<int>{5, 1, 0, 7, 0}));
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(markerOut + 1), markerOut[0]), "#?");
         }},
        {"1230 then 1290: each marker text into its own marker and back out of it",
         [&] {
             uint8_t texts[5][256] = {{1, 'E'}, {1, 'P'}, {1, 'A'}, {1, 'F'}, {1, 'S'}};
             MergeModuleTestRequest set(SetMarkerTextsRequest{.emptyField = texts[0],
                                                              .missingPicture = texts[1],
                                                              .missingArticle = texts[2],
                                                              .endOfFile = texts[3],
                                                              .stackPad = texts[4]});
             set.Send();
             ASSERT_EQ(set.Result(), 0);
             const MergePrefsRecord& record = GetMergePrefs();
             const auto text = [](const uint8_t* t) { return std::string(reinterpret_cast<const char*>(t + 1), t[0]); };
             EXPECT_EQ(text(record.textMarkers[kMarkerNoData].text), "E");
             EXPECT_EQ(text(record.pictureMarkers[kMarkerMissingItem].text), "P");
             EXPECT_EQ(text(record.textMarkers[kMarkerMissingItem].text), "A");
             EXPECT_EQ(text(record.textMarkers[kMarkerEndOfFile].text), "F");
             EXPECT_EQ(text(record.textMarkers[kMarkerStackPad].text), "S");
             uint8_t outs[5][256] = {};
             MergeModuleTestRequest get(GetMarkerTextsRequest{.emptyField = outs[0],
                                                              .missingPicture = outs[1],
                                                              .missingArticle = outs[2],
                                                              .endOfFile = outs[3],
                                                              .stackPad = outs[4]});
             get.Send();
             EXPECT_EQ(
                 (std::vector<std::string>{text(outs[0]), text(outs[1]), text(outs[2]), text(outs[3]), text(outs[4])}),
                 (std::vector<std::string>{"E", "P", "A", "F", "S"}));
         }},
        {"1231 then 1291: each output parameter into its own field and back out of it",
         [&] {
             ResetMergePrefsToDefaults(PrefsReset::kAll);  // the extension table lists the PDF kind, 3
             const int32_t pdf = 3, number = 17, count = 23;
             const uint8_t extension[256] = {3, 'p', 'd', 'x'}, separator[256] = {2, '+', '+'};
             const uint8_t afterName = 0, preprocess = 2, numbering = 3, fonts = 4, noWindow = 5, hide = 1;
             MergeModuleTestRequest set(SetOutputParamsRequest{.fileType = &pdf,
                                                               .extension = extension,
                                                               .rangeAfterName = &afterName,
                                                               .separator = separator,
                                                               .number = &number,
                                                               .preprocessOnce = &preprocess,
                                                               .consecutiveNumbering = &numbering,
                                                               .copyDocumentFonts = &fonts,
                                                               .noLayoutWindow = &noWindow,
                                                               .hideSecondProgress = &hide,
                                                               .recordCount = &count});
             set.Send();
             ASSERT_EQ(set.Result(), 0);
             const MergePrefsRecord& record = GetMergePrefs();
             EXPECT_EQ(record.outputNamingSetting.Get(), 1);
             EXPECT_EQ(record.outputNamingNumber.Get(), 17);
             EXPECT_EQ(record.outputRun.preprocessOnce, 2);
             EXPECT_EQ(record.outputRun.consecutiveNumbering, 3);
             EXPECT_EQ(record.outputRun.copyDocumentFonts, 4);
             EXPECT_EQ(record.outputRun.noLayoutWindow, 5);
             EXPECT_EQ(record.outputRun.showSecondProgress, 0);
             EXPECT_EQ(record.outputRunRecordCount.Get(), 23);
             uint8_t extensionOut[8] = {}, separatorOut[4] = {}, bytes[6] = {9, 9, 9, 9, 9, 9};
             int32_t numberOut = -9, countOut = -9;
             MergeModuleTestRequest get(GetOutputParamsPrefsRequest{.fileType = &pdf,
                                                                    .extension = extensionOut,
                                                                    .rangeAfterName = &bytes[0],
                                                                    .separator = separatorOut,
                                                                    .number = &numberOut,
                                                                    .preprocessOnce = &bytes[1],
                                                                    .consecutiveNumbering = &bytes[2],
                                                                    .copyDocumentFonts = &bytes[3],
                                                                    .noLayoutWindow = &bytes[4],
                                                                    .hideSecondProgress = &bytes[5],
                                                                    .recordCount = &countOut});
             get.Send();
             EXPECT_EQ(get.Result(), 0);
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(extensionOut + 1), extensionOut[0]), "pdx");
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(separatorOut + 1), separatorOut[0]), "++");
             EXPECT_EQ((std::vector<int>(bytes, bytes + 6)), (std::vector<int>{0, 2, 3, 4, 5, 1}));
             EXPECT_EQ(numberOut, 17);
             EXPECT_EQ(countOut, 23);
         }},
        {"1261 then 1288: each general switch into its own field and back out of it",
         [&] {
             uint8_t given[12];
             for (uint8_t i = 0; i < 12; ++i) given[i] = static_cast<uint8_t>(i + 1);  // stored as sent
             MergeModuleTestRequest set(SetGeneralPrefsRequest{.missingFileQuestion = &given[0],
                                                               .useDocumentDefinition = &given[1],
                                                               .verifyDefinition = &given[2],
                                                               .pageSetNumbering = &given[3],
                                                               .reportMissingPictures = &given[4],
                                                               .mergeReportOption = &given[5],
                                                               .verifyDataFile = &given[6],
                                                               .fillWarning = &given[7],
                                                               .askForSearchKey = &given[8],
                                                               .previewTagFileText = &given[9],
                                                               .keyChangeReportOption = &given[10],
                                                               .trimFieldSpaces = &given[11]});
             set.Send();
             ASSERT_EQ(set.Result(), 0);
             const MergePrefsRecord& r = GetMergePrefs();
             EXPECT_EQ((std::vector<int>{
                           r.missingFileQuestionSwitch, r.useDocumentDefinition, r.verifyDefinitionAgainstData,
                           r.linkAndRun.pageSetNumbering, r.linkAndRun.reportMissingPictures, r.merge.reportedOption,
                           r.verifyDataFile, r.merge.fillWarning, r.searchKey.askForSearchKey,
                           r.documentWalk.previewTagFileText, r.keyChange.reportedOption, r.trimFieldSpaces}),
                       (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
             uint8_t out[12] = {};
             MergeModuleTestRequest get(GetGeneralPrefsRequest{.missingFileQuestion = &out[0],
                                                               .useDocumentDefinition = &out[1],
                                                               .verifyDefinition = &out[2],
                                                               .pageSetNumbering = &out[3],
                                                               .reportMissingPictures = &out[4],
                                                               .mergeReportOption = &out[5],
                                                               .verifyDataFile = &out[6],
                                                               .fillWarning = &out[7],
                                                               .askForSearchKey = &out[8],
                                                               .previewTagFileText = &out[9],
                                                               .keyChangeReportOption = &out[10],
                                                               .trimFieldSpaces = &out[11]});
             get.Send();
             EXPECT_EQ((std::vector<int>(out, out + 12)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
         }},
        {"1232: the index files, not the temporary files; the preferences action refused, not the definitions'",
         [&] {
             IDFile indexFolder, tempFolder;
             ASSERT_TRUE(GetProductWorkFolder(indexFolder, "Index Files"));
             ASSERT_TRUE(GetProductWorkFolder(tempFolder, "TempFiles"));
             const std::filesystem::path index = std::filesystem::path(indexFolder.GetPath()) / "a.idx";
             const std::filesystem::path temp = std::filesystem::path(tempFolder.GetPath()) / "t.tmp";
             for (const auto& file : {index, temp}) {
                 std::filesystem::create_directories(file.parent_path());
                 std::ofstream(file) << "x";
             }
             const uint8_t yes = 1, no = 0;
             const int32_t none = 0, unknown = 7;
             MergeModuleTestRequest request(CleanUpFilesRequest{
                 .indexFiles = &yes, .tempFiles = &no, .definitionsAction = &none, .preferencesAction = &unknown});
             request.Send();
             EXPECT_EQ(request.Result(), -6041);
             EXPECT_FALSE(std::filesystem::exists(index));
             EXPECT_TRUE(std::filesystem::exists(temp));
         }},
    };
    for (const ReceiverRow& row : kRows) {
        SCOPED_TRACE(row.why);
        row.run();
    }
}

// The session and run requests whose operations store or answer every field apart; each field gets a value no
// other field has, so that two fields swapped on either side show. (508 and 1240: SessionRequestsTest; 1241:
// PreflightRequestsTest; 612: DocumentInfoJsonTest.)
TEST_F(LumenfieldRequestsContractTest, TheSessionAndRunOperationsKeepEveryFieldApart)
{
    const ReceiverRow kRows[] = {
        {"1205: each of the seventeen arguments where the run and the preferences keep it",
         [] {
             const int32_t first = 7, last = 3, perStep = 4, method = 2, copyFit = 0, pass = 2, numbering = 6;
             const int32_t rows = 21, columns = 22, feed = 24;
             const int16_t reverse = 23, end = 25;
             const uint8_t skip = 1, options[4] = {11, 12, 13, 14};
             SetMergeParamsRequest args{.firstRecord = &first,
                                        .lastRecord = &last,
                                        .skipFirst = &skip,
                                        .recordsPerStep = &perStep,
                                        .mergeMethodCode = &method,
                                        .copyFitSet = &copyFit,
                                        .passChoice = &pass,
                                        .pageSetNumbering = &numbering,
                                        .labelRows = &rows,
                                        .labelColumns = &columns,
                                        .labelReverse = &reverse,
                                        .labelFeed = &feed,
                                        .labelEnd = &end};
             for (int i = 0; i < 4; ++i) args.runOptions[i] = &options[i];
             MergeModuleTestRequest request(args);
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             const MergePrefsRecord& prefs = GetMergePrefs();
             EXPECT_EQ(GetRunRecordRange().first, 7);
             EXPECT_EQ(GetRunRecordRange().last, 3);
             EXPECT_EQ(prefs.firstRecordHoldsFieldNames, 1);
             EXPECT_EQ(GetMergeRunState().recordsPerStep, 4);
             EXPECT_EQ(GetMergeMethod(prefs), MergeMethod::kStackSubset) << "code 2";
             EXPECT_EQ(prefs.copyFitDuringOutput, 1);
             EXPECT_EQ(prefs.copyFitSettingsIndex.Get(), 12) << "set 0: the frames' own settings";
             EXPECT_EQ(GetPassOrder(prefs), PassOrder::kFramesOnly);
             EXPECT_EQ(prefs.linkAndRun.pageSetNumbering, 6);
             EXPECT_EQ(prefs.errorHandling.dialogOption, 11);
             EXPECT_EQ(prefs.documentWalk.walkPlacedItems, 12);
             EXPECT_EQ(prefs.documentWalk.groupedPictureImport, 13);
             EXPECT_EQ(prefs.documentWalk.mergeGroupedPictureLinks, 14);
             EXPECT_EQ(prefs.labelSort.rows.Get(), 21);
             EXPECT_EQ(prefs.labelSort.columns.Get(), 22);
             EXPECT_EQ(prefs.labelSortReverse.Get(), 23);
             EXPECT_EQ(prefs.labelSort.sequence.Get(), 24) << "the feed direction as given, from 0";
             EXPECT_EQ(prefs.labelSortSpreadBlanks.Get(), 25);
         }},
        {"611 without the dialog: the given order stored with the document, the outs as it then stands",
         [] {
             DocumentBuilder b;
             const int16_t show = 0, end = 0, reverse = 1;
             const int32_t columns = 3, rows = 4, feed = 2;
             int16_t confirmed = -7, endOut = -7, reverseOut = -7;
             int32_t columnsOut = -7, rowsOut = -7, feedOut = -7;
             MergeModuleTestRequest request(SetLabelSortParamsRequest{.document = &b.Document(),
                                                                      .showDialog = &show,
                                                                      .columns = &columns,
                                                                      .rows = &rows,
                                                                      .feedDirection = &feed,
                                                                      .endFlag = &end,
                                                                      .reverse = &reverse,
                                                                      .confirmed = &confirmed,
                                                                      .columnsOut = &columnsOut,
                                                                      .rowsOut = &rowsOut,
                                                                      .feedDirectionOut = &feedOut,
                                                                      .endFlagOut = &endOut,
                                                                      .reverseOut = &reverseOut});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(confirmed, 0);
             EXPECT_EQ(columnsOut, 3);
             EXPECT_EQ(rowsOut, 4);
             EXPECT_EQ(feedOut, 2);
             EXPECT_EQ(endOut, 0);
             EXPECT_EQ(reverseOut, 1);
             LabelSortSettings stored;
             ASSERT_TRUE(GetDocumentLabelSortOrder(&b.Document(), &stored));
             EXPECT_EQ(stored.columns, 3);
             EXPECT_EQ(stored.rows, 4);
             EXPECT_EQ(stored.sequence, 1) << "kept from 0";
             EXPECT_EQ(stored.spreadBlanks, 0);
             EXPECT_EQ(stored.reverse, 1);
         }},
        {"1206 and 567: the state, the counters, the condition codes and the asset counts each in its out",
         [] {
             MergeRunState& run = GetMergeRunState();
             run.mergeSessionState = 1;
             run.pricingSessionState = 2;
             run.progressPercent = 40;
             run.pageSetsOmitted = 5;
             run.pageSetsPrinted = 6;
             run.pagesOmittedByRule = 7;
             MergeRunContext& links = GetMergeRunContext();
             links.skippedLinks = 8;
             links.emptyLinkData = 9;
             links.linkLookupFailures = 10;
             (void)AddMissingFont(reinterpret_cast<const uint8_t*>("\5Didot"), nullptr, 1, 1);
             (void)AddMissingFont(reinterpret_cast<const uint8_t*>("\5Bodon"), nullptr, 1, 1);
             for (int i = 0; i < 3; ++i) (void)AddOversetBox(UIDRef(), i);
             for (int i = 0; i < 4; ++i) (void)AddMissingPicture(UIDRef(), i, nullptr, 0);
             (void)AddTextFrameCheckMessage(reinterpret_cast<const uint8_t*>("\4Box1"));
             (void)AddJobConditionCode(4);
             (void)AddJobConditionCode(2);
             // Eleven assets found, twelve without a path.
             for (int i = 0; i < 23; ++i) {
                 const std::string name = "picture" + std::to_string(i) + ".png";
                 AddAssetFile(name, i < 11 ? "/pictures/" + name : std::string(), 1, 0, 0, nullptr, nullptr, nullptr);
             }
             (void)SetMergeResultCode(13);

             struct Case {
                 LumenfieldSelector selector;
                 int32_t state, fifth;  // the session state and the overset boxes (567: text-frame messages)
                 uint8_t cancelAfter;   // 567 does not read the cancel request
             };
             const Case kCases[] = {{LumenfieldSelector::kGetMergeStatistics, 1, 3, 1},
                                    {LumenfieldSelector::kGetPricingMergeStatistics, 2, 1, 0}};
             for (const Case& c : kCases) {
                 SCOPED_TRACE(c.selector);
                 run.cancelRequest = 0;
                 const uint8_t cancel = 1, refresh = 0;
                 int32_t outs[13];
                 std::fill(std::begin(outs), std::end(outs), -7);
                 int32_t codes[10];
                 std::fill(std::begin(codes), std::end(codes), -7);
                 const GetMergeStatisticsRequest args{.cancelRequest = &cancel,
                                                      .refresh = &refresh,
                                                      .sessionState = &outs[0],
                                                      .percentDone = &outs[1],
                                                      .missingFonts = &outs[2],
                                                      .oversetBoxes = &outs[3],
                                                      .missingPictures = &outs[4],
                                                      .pageSetsOmitted = &outs[5],
                                                      .pageSetsPrinted = &outs[6],
                                                      .pagesOmittedByRule = &outs[7],
                                                      .conditionCodes = codes,
                                                      .skippedLinks = &outs[8],
                                                      .emptyDataLinks = &outs[9],
                                                      .lookupFailures = &outs[10],
                                                      .assetsFound = &outs[11],
                                                      .otherAssets = &outs[12]};
                 MergeModuleTestRequest request(args, c.selector);
                 request.Send();
                 EXPECT_EQ(request.Result(), 13) << "the run's result code";
                 const int32_t want[13] = {c.state, 40, 2, c.fifth, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                 for (int i = 0; i < 13; ++i) EXPECT_EQ(outs[i], want[i]) << "out " << i;
                 EXPECT_EQ(codes[0], 4);
                 EXPECT_EQ(codes[1], 2);
                 EXPECT_EQ(codes[2], 0);
                 EXPECT_EQ(run.cancelRequest, c.cancelAfter);
             }
             ClearAssetFileList();
         }},
    };
    for (const ReceiverRow& row : kRows) {
        SCOPED_TRACE(row.why);
        row.run();
    }
}

}  // namespace

}  // namespace LumenfieldRequestsContractTestFile
