// Lumenfield's half of the request contract (LumenfieldRequests.h): the wire layout of every request struct as the
// receiver documents it, and the receiver's operations reading and writing the arguments the structs name, with
// blocks encoded as the senders encode them. The senders' halves decode what their wrappers send with the same
// structs (the driver's: driver/tests/DriverMergeContractTest.cpp).
#include "common/bus/LumenfieldRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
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
#include "main/foundation/tests/RequestPinKit.h"

namespace LumenfieldRequestsContractTestFile {

namespace {

// The places a struct's fields take, in the order of its field list: "B0" a flag byte, "I100" an int32 argument,
// "P3" a pointer argument; in a reply, "H352" an int16, "X56" a run of bytes (a name, a path) and "R320" a pointer.
class FieldRecorder {
public:
    // The pointer argument is bound by reference and ignored; just the slot number is recorded, so
    // a default-built request full of null pointers gives the same text as a filled one. T also
    // takes in const pointees: both a const UIDRef* and an int32_t* in slot 3 come out as "P3",
    // and the table therefore says nothing about pointee types.
    template <typename T>
    void Slot(uint32_t k, T* const&)
    {
        Add("P" + std::to_string(k));
    }
    // Takes a byte offset where Slot takes a slot number, hence the separate letter: a reply
    // pointer listed at 320 becomes "R320" and cannot be mistaken for a 320th slot.
    template <typename T>
    void Pointer(uint32_t offset, T* const&)
    {
        Add("R" + std::to_string(offset));
    }
    // The number here is the byte's own position in the area, with no scaling: the encoding test
    // finds the field recorded as "B3" in area[3].
    void Byte(uint32_t k, const uint8_t&) { Add("B" + std::to_string(k)); }
    // The letter carries the width. An int16 at 352 is "H352", so a field that changes from two
    // bytes to four changes its text to "I352" even when its offset stays, and the layout row
    // fails.
    void Int16(uint32_t offset, const int16_t&) { Add("H" + std::to_string(offset)); }
    // Offsets are in bytes, so neighbouring int32 arguments are four apart: "I100 I104 I108 I112"
    // are four fields with no gap between them.
    void Int32(uint32_t offset, const int32_t&) { Add("I" + std::to_string(offset)); }
    // N is deduced from the array and then dropped. The text tells where the run of bytes starts,
    // as in "X56", but not how long it is, so a changed array length does not show in the layout
    // table.
    template <size_t N>
    void Bytes(uint32_t offset, const std::array<uint8_t, N>&)
    {
        Add("X" + std::to_string(offset));
    }
    // Grows by one entry for each call and is compared as a whole string later, so the order in
    // which a struct's Fields() visits its members is part of what the table pins.
    std::string places;

private:
    // Puts the blank before an entry, and only when something is already there, so there is
    // neither a leading nor a trailing blank to upset the string comparison: "B0" followed by "P0"
    // gives "B0 P0".
    void Add(const std::string& place) { places += (places.empty() ? "" : " ") + place; }
};

// Gets the layout from the struct itself by letting its Fields() walk a recorder in place of an
// encoder. No argument area is involved and no pointer is followed, so it can run while the static
// table below is being initialised, before a test host exists.
template <typename Request>
std::string Places()
{
    // Empty braces give each member its default, which is enough because the recorder ignores
    // values. The object is const, which is why the recorder's methods take their fields by const
    // reference.
    const Request request{};
    FieldRecorder recorder;
    // Fields() is static and is handed both the request and the visitor; its calls on the
    // recorder, in their order, are the struct's list of places.
    Request::Fields(request, recorder);
    return recorder.places;
}

// Pairs what the code says with what was written down by hand. The first three members come from
// the LAYOUT macro and therefore follow the struct, while the last is a literal that has to be
// edited deliberately when a layout is meant to change.
struct LayoutRow {
    // The struct's name as the macro's # operator spells it; it goes into the trace, so a failing
    // row can be told from its neighbours with the same layout.
    const char* request;
    // The struct's own kSelector. A struct used for two requests has one default selector here;
    // the other number is reached by passing a selector explicitly, as the statistics row at the
    // end of the tests does.
    LumenfieldSelector selector;
    std::string places;    // what the struct lists
    const char* expected;  // the receiver's documented layout
};

// Expands to the first three initialisers of a LayoutRow, so a row adds just the expected text.
// LAYOUT(GetLinkTypeRequest) becomes the string "GetLinkTypeRequest",
// GetLinkTypeRequest::kSelector and Places<GetLinkTypeRequest>(). The struct is named once, so the
// name, the selector and the recorded places of a row cannot come from different structs.
#define LAYOUT(Request) #Request, Request::kSelector, Places<Request>()

// The layouts as the receiver's operations are documented, field by field.
const LayoutRow kLayouts[] = {
    {LAYOUT(MergeRecordsIntoCopyRequest), "B0 B1 B2 B3 I100 I104 I108 I112 P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    // answered in the reply area
    {LAYOUT(LinkAtReply), "I32 I36 X40 B49 I52 X56"},
    {LAYOUT(DataFileInReplyAnswer), "X56 I344 H352 H354"},
    {LAYOUT(DefinitionNamesReply), "X56 R320"},
    {LAYOUT(RecordCountReply), "I344 H352 B356"},
    // item and link requests
    {LAYOUT(RemoveMarkedPlexifigsRequest), "P0 P1"},
    {LAYOUT(LinkDataForRecordAnswer), "P0 I100"},
    {LAYOUT(GetSelectedItemsRequest), "B0 P0"},
    {LAYOUT(ReadLinkOfFramesRequest), "B0 P0 P1"},
    {LAYOUT(ApplyVariableLinkToFramesRequest), "P0 P1 P2 P3 P4 P5"},
    {LAYOUT(RemoveVariableLinksFromFramesRequest), "P0"},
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

// Compares the recorded text with the documented one, order included: LinkDataForRecordRequest
// lists "P0 P1 I104", pointers first, and would fail as "I104 P0 P1" although the bytes on the
// wire were the same. Two fields of one type that trade slots are not seen here; the slot and
// member tests further down catch those.
TEST(LumenfieldRequestsLayoutTest, EveryRequestStructKeepsTheDocumentedPlaces)
{
    // The checks in the loop are EXPECTs, so one run reports all the rows that differ instead of
    // ending at the first.
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.request);
        EXPECT_EQ(row.places, row.expected);
        // Looks the struct's selector up by its plain number in the receiver's table. A null
        // result means that the struct could be encoded, but that the receiver has no entry for
        // the number it would be sent under.
        EXPECT_NE(FindMergeSelector(SelectorNumber(row.selector)), nullptr) << "the receiver's table has the selector";
    }
}

// Sends one struct through both directions. It is the struct with flag bytes, int32 values, single
// pointers and pointer arrays together, and each member gets a value or an address of its own, so
// a field written to or read from a neighbour's place gives a wrong number.
TEST(LumenfieldRequestsLayoutTest, EncodeAndDecodeMeetAtTheSamePlaces)
{
    // Every place of a struct holds what the sender put there and nothing else moves.
    int32_t values[9] = {};
    // Its content is of no interest: the test compares the address of this reference before and
    // after the round trip, as it does for the counters.
    const UIDRef copy;
    int32_t units = 0;
    // The scalars are numbered 1 to 8 in the order of their places: the bytes 0 to 3 hold 1 to 4,
    // and the int32 values at 100, 104, 108 and 112 hold 5 to 8. The array members are filled
    // afterwards, since C++ designated initialisers cannot name a single array element.
    MergeRecordsIntoCopyRequest sent{.pass = 1, .option1 = 2, .option2 = 3, .showSecondProgress = 4, .firstRecord = 5,
                                     .endRecord = 6, .recordsPerPageSet = 7, .mergeMode = 8, .workingCopy = &copy,
                                     .unitsDone = &units};
    // One member, four slots: the elements 0 to 3 go to P2 to P5, after workingCopy in P0 and
    // unitsDone in P1. An element left null would still occupy its slot.
    for (uint32_t i = 0; i < 4; ++i) sent.pageExtensions[i] = &values[i];
    // The two geometry pointers follow in P6 and P7, so that keptValue, currentJobNumber and
    // numberOfJobs land in P8, P9 and P10.
    sent.geometryValues[0] = &values[4];
    sent.geometryValues[1] = &values[5];
    sent.keptValue = &values[6];
    sent.currentJobNumber = &values[7];
    sent.numberOfJobs = &values[8];
    // Starts out zeroed, so that a place the encoder leaves out reads as 0 or null and fails the
    // comparisons below instead of holding a chance value.
    uint8_t area[kArgumentAreaSize] = {};
    EncodeLumenfieldArguments(sent, area);
    // Three raw reads before decoding, one for each kind of place: here the last flag byte. They
    // are needed because a decoder with the same mistake as the encoder would hide it in a pure
    // round trip.
    EXPECT_EQ(area[3], 4);
    // mergeMode, the last of the four int32 values: 100 + 3 * 4 = 112.
    EXPECT_EQ(GetAreaInt32(area, 112), 8);
    // numberOfJobs in the last slot. It gets here only if the arrays before it took exactly four
    // and two slots: 2 + 4 + 2 + 1 + 1 = 10.
    EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(10)), &values[8]);
    // The template argument chooses how the bytes are read; the area itself has no mark telling
    // which request it belongs to, so sender and receiver have to agree on the struct.
    const auto got = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(area);
    EXPECT_EQ(got.pass, 1);
    EXPECT_EQ(got.recordsPerPageSet, 7);
    // Pointers travel as addresses. The decoded struct refers to the sender's own variables, which
    // therefore have to outlive the handling of the request, and through which the outs are
    // answered.
    EXPECT_EQ(got.workingCopy, &copy);
    EXPECT_EQ(got.unitsDone, &units);
    // Checked element by element, since a shift inside the array would leave the first and the
    // last member of the struct in their places.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(got.pageExtensions[i], &values[i]);
    EXPECT_EQ(got.keptValue, &values[6]);
    EXPECT_EQ(got.numberOfJobs, &values[8]);

    // A request without its argument area decodes as nothing given.
    const auto none = DecodeLumenfieldArguments<MergeRecordsIntoCopyRequest>(nullptr);
    // With a null area the decoder returns the defaults, 0 for the scalars and null for the
    // pointers, so a receiver sees the same thing as for a sender that filled in nothing.
    EXPECT_EQ(none.pass, 0);
    EXPECT_EQ(none.firstRecord, 0);
    EXPECT_EQ(none.workingCopy, nullptr);
    EXPECT_EQ(none.numberOfJobs, nullptr);
}

// ---- Which field takes which slot

// One distinct address per slot, only compared, never read through. A row sets every field of a struct to the
// mark of the slot the receiver documents for that field; once encoded, slot k must hold mark k. Two fields of one
// type whose slots were swapped in Fields() keep the order of places the layout table checks, and fail here.
alignas(16) uint8_t gSlotMarks[48][16];
// Turns a slot number into an address unlike that of the other slots. The rows of gSlotMarks are
// 16 bytes long and start on a 16-byte boundary, so slot 3's mark lies 48 bytes after the start of
// the array. The number has to stay below 48, the count of rows. T may itself be a pointer:
// Mark<char*>(3) yields a char** for an out that receives a string.
template <typename T>
T* Mark(uint32_t k)
{
    // The row decays to its first byte, and the cast gives that address the field's type so that
    // the initialiser compiles; the target holds no object of type T.
    return reinterpret_cast<T*>(gSlotMarks[k]);
}

// The structs in the table are of different types, so a row keeps the encoding as a function and
// not the struct itself; that lets one loop handle them all.
struct SlotRow {
    // The request number, or the two numbers that share this layout, for the trace. It is text
    // only: no request is sent in this test.
    const char* request;
    // Writes the row's marked struct into the area it is given. The caller provides the area, of
    // kArgumentAreaSize bytes and zeroed.
    std::function<void(uint8_t* area)> encode;
    uint32_t slots;  // P0 to P(slots - 1), each field's own
};

// Erases the struct's type. The request is taken by value and captured by copy, because the
// argument in each row is a temporary that is gone before the loop calls the function; a capture
// by reference would dangle.
template <typename Request>
std::function<void(uint8_t*)> Encoding(Request request)
{
    // What is copied is a set of addresses into gSlotMarks, which has static storage, so the marks
    // remain valid however long the function is kept.
    return [request](uint8_t* area) { EncodeLumenfieldArguments(request, area); };
}

// The structs here consist of pointer slots alone, so the check is uniform: slot k has to hold
// mark k. If Fields() swapped missingFiles and changedFiles, both int32_t*, the layout text would
// stay "P0 P1 P2 ..." while slot 3 would hold mark 4 here.
TEST(LumenfieldRequestsLayoutTest, EachFieldTakesTheSlotTheReceiverDocuments)
{
    // The mark numbers are the documented slots, written out by hand beside the field names. An
    // array member lists one mark for each element, as unused does with 6 and 7, and the field
    // after it goes on at 8.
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
        // A new zeroed area for each row, declared inside the loop; otherwise a longer row's marks
        // would still stand after the last slot of a shorter one and the null check would fail.
        uint8_t area[kArgumentAreaSize] = {};
        row.encode(area);
        // Compares addresses only. The "P" text names the slot, so a swap shows up as two failures
        // with the two slot numbers.
        for (uint32_t k = 0; k < row.slots; ++k)
            EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(k)), gSlotMarks[k]) << "P" << k;
        // Slot numbers start at 0, so row.slots is the number of the slot right after the last
        // one: for a row with two fields this looks at P2. It catches a field that is encoded but
        // missing from the row.
        EXPECT_EQ(GetAreaPointer(area, PointerSlotOffset(row.slots)), nullptr) << "nothing past the last slot";
    }
}

// ---- Which member takes which place, for every request struct

// The member-pin kit of RequestPinKit.h, with the receiver's encoding and decoding of the argument area: each place
// a row names must hold its member's marker, every other byte of the area stay clear, and the decoded struct give
// each marker back in its member.
struct LumenfieldWire {
    // The same size the hand-written tests above use for their areas, so the pins are checked
    // against an area as large as the one the receiver decodes.
    static constexpr size_t kAreaSize = kArgumentAreaSize;
    // Plain forwarding under the name the kit calls. Keeping it a template lets one wire type
    // serve all the rows, and the kit itself needs to know nothing of this receiver's functions.
    template <typename Request>
    static void Encode(const Request& request, uint8_t* area)
    {
        EncodeLumenfieldArguments(request, area);
    }
    // The Request type has to be named by the caller, because nothing in the argument allows it to
    // be deduced.
    template <typename Request>
    static Request Decode(const uint8_t* area)
    {
        return DecodeLumenfieldArguments<Request>(area);
    }
};

using requestpins::PinRow;

// The receiver's layout of every struct of kLayouts, member by member.
#define PINS(Request, ...) REQUEST_PINS(LumenfieldWire, Request, __VA_ARGS__)

// Goes further than the two tests above: it ties members to places by member pointer, and it
// covers the structs with flag bytes, integers and reply fields as well as those with pointers
// only. A renamed member stops the build, and a moved one fails its own row.
TEST(LumenfieldRequestsLayoutTest, EveryMemberOfEveryRequestTakesThePlaceTheReceiverDocuments)
{
    // Inside a row R stands for the struct. An array member names one place for each element, as
    // pageExtensions does with "P2 P3 P4 P5". A member of a nested struct takes a second member
    // pointer: in fieldSearches the element's enable is at "P13 P16 P19", because each of the
    // three elements takes three neighbouring slots, enable, fieldName and searchText.
    const PinRow kRows[] = {
        PINS(MergeRecordsIntoCopyRequest, {&R::pass, "B0"}, {&R::option1, "B1"}, {&R::option2, "B2"},
             {&R::showSecondProgress, "B3"}, {&R::firstRecord, "I100"}, {&R::endRecord, "I104"},
             {&R::recordsPerPageSet, "I108"}, {&R::mergeMode, "I112"}, {&R::workingCopy, "P0"}, {&R::unitsDone, "P1"},
             {&R::pageExtensions, "P2 P3 P4 P5"}, {&R::geometryValues, "P6 P7"}, {&R::keptValue, "P8"},
             {&R::currentJobNumber, "P9"}, {&R::numberOfJobs, "P10"}),
        PINS(LinkAtReply, {&R::linkIndex, "I32"}, {&R::fieldNumber, "I36"}, {&R::zero, "X40"},
             {&R::deleteLine, "B49"}, {&R::noData, "I52"}, {&R::name, "X56"}),
        PINS(DataFileInReplyAnswer, {&R::path, "X56"}, {&R::recordCount, "I344"}, {&R::headerFlag, "H352"},
             {&R::sourceMode, "H354"}),
        PINS(DefinitionNamesReply, {&R::name, "X56"}, {&R::settingsNameBuffer, "R320"}),
        PINS(RecordCountReply, {&R::recordCount, "I344"}, {&R::headerFlag, "H352"}, {&R::listInForce, "B356"}),
        PINS(RemoveMarkedPlexifigsRequest, {&R::document, "P0"}, {&R::text, "P1"}),
        PINS(LinkDataForRecordAnswer, {&R::data, "P0"}, {&R::length, "I100"}),
        PINS(GetSelectedItemsRequest, {&R::variant, "B0"}, {&R::items, "P0"}),
        PINS(ReadLinkOfFramesRequest, {&R::option, "B0"}, {&R::items, "P0"}, {&R::link, "P1"}),
        PINS(ApplyVariableLinkToFramesRequest, {&R::frames, "P0"}, {&R::linkName, "P1"}, {&R::styleName, "P2"},
             {&R::ruleName, "P3"}, {&R::locked, "P4"}, {&R::keyNumber, "P5"}),
        PINS(RemoveVariableLinksFromFramesRequest, {&R::frames, "P0"}),
        PINS(GetLinkTypeRequest, {&R::linkName, "P0"}, {&R::type, "P1"}),
        PINS(QueryPassThruImageRequest, {&R::item, "P0"}, {&R::passThru, "P1"}),
        PINS(ChangeLinkKeysRequest, {&R::item, "P0"}, {&R::key, "P1"}, {&R::optimize, "P2"}, {&R::changedLinks, "P3"}),
        PINS(ChangePricingLinkKeysRequest, {&R::item, "P0"}, {&R::key, "P1"}, {&R::optimize, "P2"},
             {&R::changedLinks, "P3"}),
        PINS(FindNamedObjectRequest, {&R::document, "P0"}, {&R::name, "P1"}, {&R::page, "P2"}, {&R::found, "P3"}),
        PINS(ItemScriptNameAssignment, {&R::item, "P0"}, {&R::name, "P1"}),
        PINS(ItemScriptNameLookup, {&R::item, "P0"}, {&R::name, "P1"}),
        PINS(GetLinkTextsForRecordsRequest, {&R::groups, "P0"}, {&R::firstRecord, "P1"}, {&R::endRecord, "P2"},
             {&R::entries, "P3"}),
        PINS(GetItemLinkTypeAndNameRequest, {&R::item, "P0"}, {&R::type, "P1"}, {&R::name, "P2"}),
        PINS(TakeDocumentWatchFlagRequest, {&R::documentChanged, "P0"}),
        PINS(GetItemNumberingKindRequest, {&R::item, "P0"}, {&R::numbered, "P1"}, {&R::kind, "P2"}),
        PINS(SaveTempCopyRequest, {&R::copyFontsFolder, "B0"}, {&R::document, "P0"}),
        PINS(OpenTempCopyRequest, {&R::document, "P0"}),
        PINS(CloseTempCopyRequest, {&R::document, "P0"}),
        PINS(RememberSourceDocumentRequest, {&R::document, "P0"}),
        PINS(ReopenSourceDocumentRequest, {&R::document, "P0"}),
        PINS(GetTempFilesFolderRequest, {&R::path, "P0"}),
        PINS(BuildOutputFileNameRequest, {&R::formatName, "P0"}, {&R::firstNumber, "P1"}, {&R::secondNumber, "P2"},
             {&R::baseName, "P3"}),
        PINS(CountPageSetsRequest, {&R::firstPageSet, "I100"}, {&R::limit, "I104"}, {&R::workingCopy, "P0"},
             {&R::counted, "P1"}, {&R::taken, "P2"}, {&R::takenNotSkipped, "P3"}),
        PINS(GetPageSetPageListsRequest, {&R::firstPageSet, "I100"}, {&R::count, "I104"}, {&R::workingCopy, "P0"},
             {&R::pages, "P1"}, {&R::flags, "P2"}),
        PINS(SetBuiltPageFlagsRequest, {&R::flags, "B0"}, {&R::startSection, "B1"}, {&R::builtPage, "I100"},
             {&R::document, "P0"}),
        PINS(GetPageSetInfoRequest, {&R::pageSet, "I100"}, {&R::workingCopy, "P0"}, {&R::skip, "P1"},
             {&R::firstRecord, "P2"}, {&R::lastRecord, "P3"}, {&R::overset, "P4"}, {&R::missing, "P5"},
             {&R::noDataRecords, "P6"}, {&R::damaged, "P7"}),
        PINS(GetBuiltPageInfoRequest, {&R::builtPage, "I100"}, {&R::workingCopy, "P0"}, {&R::pageSet, "P1"},
             {&R::pageInSet, "P2"}, {&R::firstRecord, "P3"}, {&R::lastRecord, "P4"}),
        PINS(GetControlBoxTextRequest, {&R::builtPage, "I100"}, {&R::which, "I104"}, {&R::workingCopy, "P0"},
             {&R::text, "P1"}, {&R::duplicatesByList, "P2"}),
        PINS(IsVariablePageItemRequest, {&R::item, "P0"}, {&R::variable, "P1"}, {&R::detail, "P2"}),
        PINS(CollectPricingLinkKeysRequest, {&R::keys, "P0"}, {&R::separator, "P1"}, {&R::keepDuplicates, "P2"}),
        PINS(CheckDocumentResourcesRequest, {&R::interactive, "B0"}, {&R::document, "P0"}, {&R::texts, "P1 P2 P3"},
             {&R::showProgress, "P4"}, {&R::markerFound, "P5"}, {&R::checkOverset, "P6"}, {&R::results, "P7 P8 P9"}),
        PINS(CollectOutputFilesRequest, {&R::document, "P0"}, {&R::folder, "P1"}, {&R::listHead, "P2"},
             {&R::text, "P3"}, {&R::showProgress, "P4"}),
        PINS(RunWorkflowPreprocessingScriptRequest, {&R::optimizeLinks, "B0"}, {&R::showProgress, "B1"},
             {&R::limitRecordsPerPass, "B2"}, {&R::copySections, "B3"}, {&R::extraPreparation, "B4"},
             {&R::recordsPerPass, "I100"}, {&R::document, "P0"}),
        PINS(GetPlacedFrameContentRequest, {&R::frame, "P0"}, {&R::picturePath, "P1"}, {&R::contentClass, "P2"},
             {&R::bounds, "P3"}, {&R::transform, "P4 P5 P6 P7"}, {&R::placementFlag, "P8"}),
        PINS(SetRangeStartRecordRequest, {&R::rangeStart, "I100"}, {&R::rangeEnd, "I104"}),
        PINS(MarkBuiltPageDeletedRequest, {&R::document, "P0"}, {&R::builtPage, "P1"}),
        PINS(RollBackPageSetTablesRequest, {&R::document, "P0"}),
        PINS(CollectNamedItemsRequest, {&R::document, "P0"}, {&R::items, "P1"}),
        PINS(FilterNumberingItemsRequest, {&R::kind, "I100"}, {&R::rangeFirst, "I104"}, {&R::rangeLast, "I108"},
             {&R::items, "P0"}, {&R::filtered, "P1"}),
        PINS(ClonePreflightInfoRequest, {&R::document, "P0"}, {&R::cancel, "P1"}),
        PINS(AlignClonedAssetsToFramesRequest, {&R::document, "P0"}, {&R::noPageRules, "P1"}, {&R::mode, "P2"},
             {&R::rulePages, "P3"}),
        PINS(CheckPreflightBeforeOutputRequest, {&R::document, "P0"}, {&R::firstRecord, "P1"}, {&R::lastRecord, "P2"},
             {&R::recordsPerPageSet, "P3"}, {&R::mergeMode, "P4"}, {&R::problem, "P5"}, {&R::continueAnyway, "P6"}),
        PINS(StepExportPassRequest, {&R::document, "P0"}, {&R::index, "P1"}),
        PINS(NotifyJobDoneRequest, {&R::document, "P0"}),
        PINS(GetSearchCriteriaInfoRequest, {&R::document, "P0"}, {&R::index, "P1"}, {&R::name, "P2"},
             {&R::update, "P3"}, {&R::position, "P4"}, {&R::foundName, "P5"}, {&R::count, "P6"}, {&R::context, "P7"},
             {&R::caseSense, "P8"}, {&R::prefixOn, "P9"}, {&R::prefix, "P10"}, {&R::suffixOn, "P11"},
             {&R::suffix, "P12"}, {&R::fieldSearches, &R::FieldSearch::enable, "P13 P16 P19"},
             {&R::fieldSearches, &R::FieldSearch::fieldName, "P14 P17 P20"},
             {&R::fieldSearches, &R::FieldSearch::searchText, "P15 P18 P21"}),
        PINS(AppendToJobLogFileRequest, {&R::text, "P0"}, {&R::length, "P1"}),
        PINS(SendJobConditionCodeRequest, {&R::code, "P0"}),
        PINS(SetErrorHandlingPrefsRequest, {&R::reportMissingPictures, "P0"}, {&R::oversetHandling, "P1"},
             {&R::missingPictureHandling, "P2"}, {&R::requestOption, "P3"}, {&R::marker, "P4"},
             {&R::errorHandlingSetting, "P5"}),
        PINS(EditDataStringRequest, {&R::text, "P0"}, {&R::title, "P1"}),
        PINS(RegisterOutputFileRequest, {&R::text1, "P0"}, {&R::text2, "P1"}, {&R::text3, "P2"}, {&R::text4, "P3"},
             {&R::text5, "P4"}, {&R::text6, "P5"}),
        PINS(GetJobStatusCountsRequest, {&R::missingFonts, "P0"}, {&R::oversetBoxes, "P1"}, {&R::missingPictures, "P2"},
             {&R::conditionCodes, "P3"}),
        PINS(GetProductModeAndSearchKeyFlagRequest, {&R::searchKeyFlag, "P0"}, {&R::productMode, "P1"}),
        PINS(ExpandInlineLinkMarkersRequest, {&R::text, "P0"}, {&R::record, "P1"}, {&R::item, "P2"}),
        PINS(SetPDFPageImportOptionsRequest, {&R::frame, "P0"}, {&R::page, "P1"}, {&R::crop, "P2"},
             {&R::transparent, "P3"}, {&R::option, "P4"}),
        PINS(TranslateRecordRangeRequest, {&R::firstRecord, "P0"}, {&R::lastRecord, "P1"}, {&R::runFirst, "P2"},
             {&R::runLast, "P3"}, {&R::mergeMethod, "P4"}, {&R::labelSort, "P5"}, {&R::exact, "P6"}),
        PINS(GetPageSetCopiesRequest, {&R::copies, "P0"}),
        PINS(GetSpreadVariableFlagRequest, {&R::spreadUID, "P0"}, {&R::variable, "P1"}),
        PINS(SetLayerVisibleInTableRequest, {&R::layerName, "P0"}, {&R::visible, "P1"}),
        PINS(GetFitOutputOptionsRequest, {&R::available, "P0"}, {&R::enabled, "P1"}, {&R::presetIndex, "P2"},
             {&R::fittedFrames, "P3"}),
        PINS(SetFitOutputOptionsRequest, {&R::enabled, "P0"}, {&R::presetIndex, "P1"}),
        PINS(LinkDataForRecordRequest, {&R::item, "P0"}, {&R::page, "P1"}, {&R::recordNumber, "I104"}),
        PINS(SetMergeRecordRangeRequest, {&R::firstRecord, "P0"}, {&R::lastRecord, "P1"}, {&R::skipFirst, "P2"}),
        PINS(SetPricingRecordRangeRequest, {&R::firstPage, "P0"}, {&R::lastPage, "P1"}),
        PINS(SetRecordRangeTextRequest, {&R::rangeText, "P0"}, {&R::skipFirst, "P1"}, {&R::recordsPerSet, "P2"},
             {&R::mergeMethodCode, "P3"}),
        PINS(SetShowPromptsWhenScriptedRequest, {&R::show, "P0"}),
        PINS(SetRequestLogRequest, {&R::path, "P0"}),
        PINS(WriteRecordDefinitionSetRequest, {&R::path, "P0"}),
        PINS(ImportRecordDefinitionsFromPathRequest, {&R::path, "P0"}),
        PINS(SetJobDocumentFileRequest, {&R::file, "P0"}),
        PINS(SetObjectSequenceNumberRequest, {&R::item, "P0"}, {&R::number, "P1"}),
        PINS(GetSessionDocumentPathRequest, {&R::path, "P0"}),
        PINS(GetLastSavedDocumentRequest, {&R::path, "P0"}, {&R::document, "P1"}),
        PINS(InstallDocumentRecordDefinitionRequest, {&R::source, "P0"}, {&R::destination, "P1"}, {&R::replace, "P2"},
             {&R::name, "P3"}),
        PINS(CheckResourcesWithCountsRequest, {&R::document, "P0"}, {&R::updateLinkedFiles, "P1"},
             {&R::textFrameMessages, "P2"}, {&R::missingFiles, "P3"}, {&R::changedFiles, "P4"},
             {&R::damagedFiles, "P5"}, {&R::unused, "P6 P7"}, {&R::placedFontsMissing, "P8"},
             {&R::oversetFrames, "P9"}),
        PINS(CheckPricingResourcesWithCountsRequest, {&R::document, "P0"}, {&R::updateLinkedFiles, "P1"},
             {&R::textFrameMessages, "P2"}, {&R::missingFiles, "P3"}, {&R::changedFiles, "P4"},
             {&R::damagedFiles, "P5"}, {&R::unused, "P6 P7"}, {&R::placedFontsMissing, "P8"},
             {&R::oversetFrames, "P9"}),
        PINS(SetDataFileForRequestRequest, {&R::path, "P0"}, {&R::recordCount, "P1"}),
        PINS(SetPricingDataFileForRequestRequest, {&R::path, "P0"}, {&R::recordCount, "P1"}),
        PINS(ConvertTextTagsRequest, {&R::document, "P0"}, {&R::toTags, "P1"}),
        PINS(ConvertPricingTextTagsRequest, {&R::document, "P0"}, {&R::toTags, "P1"}),
        PINS(InitializePricingSessionRequest, {&R::document, "P0"}),
        PINS(SetPricingMergeParamsRequest, {&R::firstPage, "P0"}, {&R::lastPage, "P1"}, {&R::copyFitSet, "P2"},
             {&R::passChoice, "P3"}, {&R::option1, "P4"}, {&R::option2, "P5"}),
        PINS(SetRecordCopiesRequest, {&R::showDialog, "P0"}, {&R::copies, "P1"}, {&R::field, "P2"},
             {&R::confirmed, "P3"}, {&R::copiesOut, "P4"}, {&R::fieldOut, "P5"}),
        PINS(GetMergeErrorRequest, {&R::index, "P0"}, {&R::kindFilter, "P1"}, {&R::kind, "P2"}, {&R::value, "P3"},
             {&R::scriptTag, "P4"}, {&R::item, "P5"}, {&R::text, "P6"}),
        PINS(GetDriverOutputEntryRequest, {&R::index, "P0"}, {&R::text1, "P1"}, {&R::text2, "P2"}, {&R::text3, "P3"},
             {&R::text4, "P4"}, {&R::text5, "P5"}, {&R::text6, "P6"}),
        PINS(GetMergeStateRecordRequest, {&R::dataRecordNumber, "P0"}, {&R::pageInRecord, "P1"},
             {&R::spreadOfPageInRecord, "P2"}, {&R::linkName, "P3"}, {&R::pageNumber, "P4"}, {&R::spreadNumber, "P5"},
             {&R::jobType, "P6"}, {&R::item, "P7"}, {&R::number, "P8"}, {&R::texts, "P9 P10 P11 P12"}),
        PINS(GetPricingMergeStateRecordRequest, {&R::dataRecordNumber, "P0"}, {&R::pageInRecord, "P1"},
             {&R::spreadOfPageInRecord, "P2"}, {&R::linkName, "P3"}, {&R::pageNumber, "P4"}, {&R::spreadNumber, "P5"},
             {&R::jobType, "P6"}, {&R::item, "P7"}, {&R::number, "P8"}, {&R::texts, "P9 P10 P11 P12"}),
        PINS(InitializeMergeSessionRequest, {&R::document, "P0"}, {&R::sessionStateFile, "P1"},
             {&R::sessionStatePercentStep, "P2"}, {&R::responseFile, "P3"}, {&R::responsePercentStep, "P4"},
             {&R::variableItemCount, "P5"}, {&R::recordsPerSet, "P6"}, {&R::statusURL, "P7"},
             {&R::statusURLPercentStep, "P8"}),
        PINS(SetMergeParamsRequest, {&R::firstRecord, "P0"}, {&R::lastRecord, "P1"}, {&R::skipFirst, "P2"},
             {&R::recordsPerStep, "P3"}, {&R::mergeMethodCode, "P4"}, {&R::copyFitSet, "P5"}, {&R::passChoice, "P6"},
             {&R::pageSetNumbering, "P7"}, {&R::runOptions, "P8 P9 P10 P11"}, {&R::labelRows, "P12"},
             {&R::labelColumns, "P13"}, {&R::labelReverse, "P14"}, {&R::labelFeed, "P15"}, {&R::labelEnd, "P16"}),
        PINS(SetLabelSortParamsRequest, {&R::document, "P0"}, {&R::showDialog, "P1"}, {&R::columns, "P2"},
             {&R::rows, "P3"}, {&R::feedDirection, "P4"}, {&R::endFlag, "P5"}, {&R::reverse, "P6"},
             {&R::confirmed, "P7"}, {&R::columnsOut, "P8"}, {&R::rowsOut, "P9"}, {&R::feedDirectionOut, "P10"},
             {&R::endFlagOut, "P11"}, {&R::reverseOut, "P12"}),
        PINS(GetMergeStatisticsRequest, {&R::cancelRequest, "P0"}, {&R::refresh, "P1"}, {&R::sessionState, "P2"},
             {&R::percentDone, "P3"}, {&R::missingFonts, "P4"}, {&R::oversetBoxes, "P5"}, {&R::missingPictures, "P6"},
             {&R::pageSetsOmitted, "P7"}, {&R::pageSetsPrinted, "P8"}, {&R::pagesOmittedByRule, "P9"},
             {&R::conditionCodes, "P10"}, {&R::skippedLinks, "P11"}, {&R::emptyDataLinks, "P12"},
             {&R::lookupFailures, "P13"}, {&R::assetsFound, "P14"}, {&R::otherAssets, "P15"}),
        PINS(GetPricingMergeStatisticsRequest, {&R::cancelRequest, "P0"}, {&R::refresh, "P1"}, {&R::sessionState, "P2"},
             {&R::percentDone, "P3"}, {&R::missingFonts, "P4"}, {&R::oversetBoxes, "P5"}, {&R::missingPictures, "P6"},
             {&R::pageSetsOmitted, "P7"}, {&R::pageSetsPrinted, "P8"}, {&R::pagesOmittedByRule, "P9"},
             {&R::conditionCodes, "P10"}, {&R::skippedLinks, "P11"}, {&R::emptyDataLinks, "P12"},
             {&R::lookupFailures, "P13"}, {&R::assetsFound, "P14"}, {&R::otherAssets, "P15"}),
        PINS(StartSessionJobPreflightRequest, {&R::reportPath, "P0"}, {&R::assetFolder, "P1"}, {&R::option, "P2"},
             {&R::verifyAssets, "P3"}, {&R::storeResults, "P4"}),
        PINS(GetPreflightAssetRequest, {&R::row, "P0"}, {&R::reference, "P1"}, {&R::linkName, "P2"},
             {&R::linkKindText, "P3"}, {&R::statusText, "P4"}, {&R::path, "P5"}, {&R::transferCode, "P6"},
             {&R::transferText, "P7"}),
        PINS(GetDocumentInfoJSONRequest, {&R::document, "P0"}, {&R::text, "P1"}, {&R::usedOnly, "P2"}, {&R::wrap, "P3"},
             {&R::ddf, "P4"}, {&R::tagsReport, "P5"}, {&R::newlines, "P6"}),
        PINS(GetDDFInfoRequest, {&R::index, "P0"}, {&R::name, "P1"}, {&R::position, "P2"}, {&R::foundName, "P3"},
             {&R::dataAccessMode, "P4"}, {&R::keyField, "P5"}, {&R::useKeyfieldCase, "P6"}, {&R::fileType, "P7"},
             {&R::delimiter, "P8"}, {&R::textQualifier, "P9"}, {&R::osType, "P10"}, {&R::importTablePath, "P11"},
             {&R::exportTablePath, "P12"}, {&R::dataFilePath, "P13"}, {&R::odbcSource, "P14"}, {&R::sqlPrologue, "P15"},
             {&R::sqlEpilogue, "P16"}, {&R::sqlRowCount, "P17"}, {&R::pictureSearchPath, "P18"}, {&R::subDirs, "P19"},
             {&R::pictureSearchOn, "P20"}, {&R::dataType, "P21"}, {&R::httpSource, "P22"}, {&R::reqPrologue, "P23"},
             {&R::reqEpilogue, "P24"}, {&R::reqRowCount, "P25"}),
        PINS(GetPricingDDFInfoRequest, {&R::index, "P0"}, {&R::name, "P1"}, {&R::position, "P2"}, {&R::foundName, "P3"},
             {&R::dataAccessMode, "P4"}, {&R::keyField, "P5"}, {&R::useKeyfieldCase, "P6"}, {&R::fileType, "P7"},
             {&R::delimiter, "P8"}, {&R::textQualifier, "P9"}, {&R::osType, "P10"}, {&R::importTablePath, "P11"},
             {&R::exportTablePath, "P12"}, {&R::dataFilePath, "P13"}, {&R::odbcSource, "P14"}, {&R::sqlPrologue, "P15"},
             {&R::sqlEpilogue, "P16"}, {&R::sqlRowCount, "P17"}, {&R::pictureSearchPath, "P18"}, {&R::subDirs, "P19"},
             {&R::pictureSearchOn, "P20"}, {&R::dataType, "P21"}, {&R::httpSource, "P22"}, {&R::reqPrologue, "P23"},
             {&R::reqEpilogue, "P24"}, {&R::reqRowCount, "P25"}),
        PINS(GetFieldInfoRequest, {&R::fieldNumber, "P0"}, {&R::fieldName, "P1"}, {&R::foundNumber, "P2"},
             {&R::foundName, "P3"}),
        PINS(GetPricingFieldInfoRequest, {&R::fieldNumber, "P0"}, {&R::fieldName, "P1"}, {&R::foundNumber, "P2"},
             {&R::foundName, "P3"}),
        PINS(GetRuleSetInfoRequest, {&R::index, "P0"}, {&R::name, "P1"}, {&R::foundIndex, "P2"}, {&R::foundName, "P3"},
             {&R::ruleSetKind, "P4"}),
        PINS(GetPricingRuleSetInfoRequest, {&R::index, "P0"}, {&R::name, "P1"}, {&R::foundIndex, "P2"},
             {&R::foundName, "P3"}, {&R::ruleSetKind, "P4"}),
        PINS(GetObjectVariableLinkRequest, {&R::item, "P0"}, {&R::names, &LumenfieldLinkNameOuts::linkName, "P1"},
             {&R::names, &LumenfieldLinkNameOuts::key, "P2"}, {&R::names, &LumenfieldLinkNameOuts::ruleName, "P3"},
             {&R::names, &LumenfieldLinkNameOuts::searchCriteria, "P4"},
             {&R::names, &LumenfieldLinkNameOuts::styleName, "P5"},
             {&R::names, &LumenfieldLinkNameOuts::notes, "P6 P7 P8"}, {&R::auxKeys, "P9"}, {&R::pageName, "P10"},
             {&R::pageIndex, "P11"}, {&R::locked, "P12"}),
        PINS(GetPricingObjectVariableLinkRequest, {&R::item, "P0"},
             {&R::names, &LumenfieldLinkNameOuts::linkName, "P1"}, {&R::names, &LumenfieldLinkNameOuts::key, "P2"},
             {&R::names, &LumenfieldLinkNameOuts::ruleName, "P3"},
             {&R::names, &LumenfieldLinkNameOuts::searchCriteria, "P4"},
             {&R::names, &LumenfieldLinkNameOuts::styleName, "P5"},
             {&R::names, &LumenfieldLinkNameOuts::notes, "P6 P7 P8"}, {&R::auxKeys, "P9"}, {&R::pageName, "P10"},
             {&R::pageIndex, "P11"}, {&R::locked, "P12"}),
        PINS(GetObjectLinkValuesRequest, {&R::item, "P0"}, {&R::position, "P1"}, {&R::backwards, "P2"},
             {&R::names, &LumenfieldLinkNameOuts::linkName, "P3"}, {&R::names, &LumenfieldLinkNameOuts::key, "P4"},
             {&R::names, &LumenfieldLinkNameOuts::ruleName, "P5"},
             {&R::names, &LumenfieldLinkNameOuts::searchCriteria, "P6"},
             {&R::names, &LumenfieldLinkNameOuts::styleName, "P7"},
             {&R::names, &LumenfieldLinkNameOuts::notes, "P8 P9 P10"}, {&R::auxKeys, "P11"}, {&R::linkText, "P12"},
             {&R::pageName, "P13"}, {&R::pageIndex, "P14"}, {&R::linkStart, "P15"}, {&R::linkEnd, "P16"},
             {&R::locked, "P17"}, {&R::textFrameOnly, "P18"}, {&R::boundsKind, "P19"}, {&R::left, "P20"},
             {&R::right, "P21"}, {&R::top, "P22"}, {&R::bottom, "P23"}, {&R::useSelection, "P24"}),
        PINS(GetPricingObjectLinkValuesRequest, {&R::item, "P0"}, {&R::position, "P1"}, {&R::backwards, "P2"},
             {&R::names, &LumenfieldLinkNameOuts::linkName, "P3"}, {&R::names, &LumenfieldLinkNameOuts::key, "P4"},
             {&R::names, &LumenfieldLinkNameOuts::ruleName, "P5"},
             {&R::names, &LumenfieldLinkNameOuts::searchCriteria, "P6"},
             {&R::names, &LumenfieldLinkNameOuts::styleName, "P7"},
             {&R::names, &LumenfieldLinkNameOuts::notes, "P8 P9 P10"}, {&R::auxKeys, "P11"}, {&R::linkText, "P12"},
             {&R::pageName, "P13"}, {&R::pageIndex, "P14"}, {&R::linkStart, "P15"}, {&R::linkEnd, "P16"},
             {&R::locked, "P17"}, {&R::textFrameOnly, "P18"}, {&R::boundsKind, "P19"}, {&R::left, "P20"},
             {&R::right, "P21"}, {&R::top, "P22"}, {&R::bottom, "P23"}, {&R::useSelection, "P24"}),
        PINS(GetVariableLinkInfoRequest, {&R::document, "P0"}, {&R::index, "P1"}, {&R::name, "P2"},
             {&R::countUses, "P3"}, {&R::foundIndex, "P4"}, {&R::foundName, "P5"}, {&R::fieldNumber, "P6"},
             {&R::type, "P7"}, {&R::uses, "P8"}, {&R::deleteline, "P9"}, {&R::nodata, "P10"}, {&R::nodataString, "P11"},
             {&R::picturePosition, "P12"}, {&R::xpressTags, "P13"}, {&R::pdfExportType, "P14"}, {&R::notes, "P15"},
             {&R::useColorAttr, "P16"}, {&R::prefix, "P17"}, {&R::suffix, "P18"}, {&R::pictureBoxAction, "P19"},
             {&R::addPicBoxToGroup, "P20"}, {&R::importPosition, "P21"}, {&R::dataFunction, "P22"},
             {&R::dataFormat, "P23"}, {&R::dataFormatOn, "P24"}),
        PINS(GetPricingVariableLinkInfoRequest, {&R::document, "P0"}, {&R::index, "P1"}, {&R::name, "P2"},
             {&R::countUses, "P3"}, {&R::foundIndex, "P4"}, {&R::foundName, "P5"}, {&R::fieldNumber, "P6"},
             {&R::type, "P7"}, {&R::uses, "P8"}, {&R::deleteline, "P9"}, {&R::nodata, "P10"}, {&R::nodataString, "P11"},
             {&R::picturePosition, "P12"}, {&R::xpressTags, "P13"}, {&R::pdfExportType, "P14"}, {&R::notes, "P15"},
             {&R::useColorAttr, "P16"}, {&R::prefix, "P17"}, {&R::suffix, "P18"}, {&R::pictureBoxAction, "P19"},
             {&R::addPicBoxToGroup, "P20"}, {&R::importPosition, "P21"}, {&R::dataFunction, "P22"},
             {&R::dataFormat, "P23"}, {&R::dataFormatOn, "P24"}),
        PINS(GetLinkDataRequest, {&R::recordNumber, "P0"}, {&R::linkName, "P1"}, {&R::formatFlag, "P2"},
             {&R::data, "P3"}, {&R::length, "P4"}, {&R::assetPath, "P5"}, {&R::secondName, "P6"}, {&R::document, "P7"}),
        PINS(GetPricingLinkDataRequest, {&R::recordNumber, "P0"}, {&R::linkName, "P1"}, {&R::formatFlag, "P2"},
             {&R::data, "P3"}, {&R::length, "P4"}, {&R::assetPath, "P5"}, {&R::secondName, "P6"}, {&R::document, "P7"}),
        PINS(LookUpPricingLinkDataRequest, {&R::searchKey, "P0"}, {&R::linkName, "P1"}, {&R::criteriaName, "P2"},
             {&R::secondName, "P3"}, {&R::formatFlag, "P4"}, {&R::data, "P5"}, {&R::length, "P6"},
             {&R::assetPath, "P7"}, {&R::document, "P8"}),
        PINS(SearchDataRecordsRequest, {&R::searchLink, "P0"}, {&R::searchText, "P1"}, {&R::resultLink, "P2"},
             {&R::caseSensitive, "P3"}, {&R::headerRecord, "P4"}, {&R::distinct, "P5"}, {&R::hits, "P6"}),
        PINS(SearchPricingDataRecordsRequest, {&R::searchLink, "P0"}, {&R::searchText, "P1"}, {&R::resultLink, "P2"},
             {&R::caseSensitive, "P3"}, {&R::headerRecord, "P4"}, {&R::distinct, "P5"}, {&R::hits, "P6"}),
        PINS(AssignDocumentRecordDefinitionRequest, {&R::document, "P0"}, {&R::name, "P1"}, {&R::reload, "P2"}),
        PINS(AssignPricingDocumentRecordDefinitionRequest, {&R::document, "P0"}, {&R::name, "P1"}, {&R::reload, "P2"}),
        PINS(AssignObjectVariableLinkRequest, {&R::item, "P0"}, {&R::link, &LumenfieldLinkFields::key, "P1"},
             {&R::link, &LumenfieldLinkFields::linkName, "P2"}, {&R::link, &LumenfieldLinkFields::styleName, "P3"},
             {&R::link, &LumenfieldLinkFields::ruleName, "P4"}, {&R::link, &LumenfieldLinkFields::locked, "P5"}),
        PINS(AssignPricingObjectVariableLinkRequest, {&R::item, "P0"},
             {&R::link, &LumenfieldPricingLinkFields::key, "P1"},
             {&R::link, &LumenfieldPricingLinkFields::linkName, "P2"},
             {&R::link, &LumenfieldPricingLinkFields::searchCriteria, "P3"},
             {&R::link, &LumenfieldPricingLinkFields::styleName, "P4"},
             {&R::link, &LumenfieldPricingLinkFields::ruleName, "P5"},
             {&R::link, &LumenfieldPricingLinkFields::locked, "P6"},
             {&R::link, &LumenfieldPricingLinkFields::associate, "P7"},
             {&R::link, &LumenfieldPricingLinkFields::note1, "P8"},
             {&R::link, &LumenfieldPricingLinkFields::auxKeys, "P9"}),
        PINS(AssignTextVariableLinkRequest, {&R::story, "P0"}, {&R::firstPosition, "P1"}, {&R::endPosition, "P2"},
             {&R::link, &LumenfieldLinkFields::key, "P3"}, {&R::link, &LumenfieldLinkFields::linkName, "P4"},
             {&R::link, &LumenfieldLinkFields::styleName, "P5"}, {&R::link, &LumenfieldLinkFields::ruleName, "P6"},
             {&R::link, &LumenfieldLinkFields::locked, "P7"}),
        PINS(AssignPricingTextVariableLinkRequest, {&R::story, "P0"}, {&R::firstPosition, "P1"},
             {&R::endPosition, "P2"}, {&R::link, &LumenfieldPricingLinkFields::key, "P3"},
             {&R::link, &LumenfieldPricingLinkFields::linkName, "P4"},
             {&R::link, &LumenfieldPricingLinkFields::searchCriteria, "P5"},
             {&R::link, &LumenfieldPricingLinkFields::styleName, "P6"},
             {&R::link, &LumenfieldPricingLinkFields::ruleName, "P7"},
             {&R::link, &LumenfieldPricingLinkFields::locked, "P8"},
             {&R::link, &LumenfieldPricingLinkFields::associate, "P9"},
             {&R::link, &LumenfieldPricingLinkFields::note1, "P10"},
             {&R::link, &LumenfieldPricingLinkFields::auxKeys, "P11"}),
        PINS(AssignObjectRuleRequest, {&R::item, "P0"}, {&R::key, "P1"}, {&R::ruleName, "P2"}, {&R::setName, "P3"}),
        PINS(AssignPricingObjectRuleRequest, {&R::item, "P0"}, {&R::key, "P1"}, {&R::ruleName, "P2"},
             {&R::setName, "P3"}),
        PINS(GetObjectRuleInfoRequest, {&R::item, "P0"}, {&R::ruleName, "P1"}, {&R::key, "P2"}, {&R::setName, "P3"},
             {&R::pageName, "P4"}, {&R::pageNumber, "P5"}),
        PINS(GetPricingObjectRuleInfoRequest, {&R::item, "P0"}, {&R::ruleName, "P1"}, {&R::key, "P2"},
             {&R::setName, "P3"}, {&R::pageName, "P4"}, {&R::pageNumber, "P5"}),
        PINS(AddSearchFolderRequest, {&R::folder, "P0"}, {&R::folderList, "P1"}, {&R::documentFolder, "P2"},
             {&R::dataFileFolder, "P3"}, {&R::subfolders, "P4"}),
        PINS(AddPricingSearchFolderRequest, {&R::folder, "P0"}, {&R::folderList, "P1"}, {&R::documentFolder, "P2"},
             {&R::dataFileFolder, "P3"}, {&R::subfolders, "P4"}),
        PINS(GetSearchFoldersRequest, {&R::folderList, "P0"}, {&R::documentFolder, "P1"}, {&R::dataFileFolder, "P2"},
             {&R::subfolders, "P3"}, {&R::folders, "P4"}),
        PINS(GetPricingSearchFoldersRequest, {&R::folderList, "P0"}, {&R::documentFolder, "P1"},
             {&R::dataFileFolder, "P2"}, {&R::subfolders, "P3"}, {&R::folders, "P4"}),
        PINS(GetErrorHandlingPrefsRequest, {&R::reportMissingPictures, "P0"}, {&R::oversetHandling, "P1"},
             {&R::missingPictureHandling, "P2"}, {&R::requestOption, "P3"}, {&R::marker, "P4"},
             {&R::errorHandlingSetting, "P5"}),
        PINS(SetMarkerTextsRequest, {&R::emptyField, "P0"}, {&R::missingPicture, "P1"}, {&R::missingArticle, "P2"},
             {&R::endOfFile, "P3"}, {&R::stackPad, "P4"}),
        PINS(GetMarkerTextsRequest, {&R::emptyField, "P0"}, {&R::missingPicture, "P1"}, {&R::missingArticle, "P2"},
             {&R::endOfFile, "P3"}, {&R::stackPad, "P4"}),
        PINS(SetOutputParamsRequest, {&R::fileType, "P0"}, {&R::extension, "P1"}, {&R::rangeAfterName, "P2"},
             {&R::separator, "P3"}, {&R::number, "P4"}, {&R::preprocessOnce, "P5"}, {&R::consecutiveNumbering, "P6"},
             {&R::copyDocumentFonts, "P7"}, {&R::noLayoutWindow, "P8"}, {&R::hideSecondProgress, "P9"},
             {&R::recordCount, "P10"}),
        PINS(GetOutputParamsPrefsRequest, {&R::fileType, "P0"}, {&R::extension, "P1"}, {&R::rangeAfterName, "P2"},
             {&R::separator, "P3"}, {&R::number, "P4"}, {&R::preprocessOnce, "P5"}, {&R::consecutiveNumbering, "P6"},
             {&R::copyDocumentFonts, "P7"}, {&R::noLayoutWindow, "P8"}, {&R::hideSecondProgress, "P9"},
             {&R::recordCount, "P10"}),
        PINS(SetGeneralPrefsRequest, {&R::missingFileQuestion, "P0"}, {&R::useDocumentDefinition, "P1"},
             {&R::verifyDefinition, "P2"}, {&R::pageSetNumbering, "P3"}, {&R::reportMissingPictures, "P4"},
             {&R::mergeReportOption, "P5"}, {&R::verifyDataFile, "P6"}, {&R::fillWarning, "P7"},
             {&R::askForSearchKey, "P8"}, {&R::previewTagFileText, "P9"}, {&R::keyChangeReportOption, "P10"},
             {&R::trimFieldSpaces, "P11"}),
        PINS(GetGeneralPrefsRequest, {&R::missingFileQuestion, "P0"}, {&R::useDocumentDefinition, "P1"},
             {&R::verifyDefinition, "P2"}, {&R::pageSetNumbering, "P3"}, {&R::reportMissingPictures, "P4"},
             {&R::mergeReportOption, "P5"}, {&R::verifyDataFile, "P6"}, {&R::fillWarning, "P7"},
             {&R::askForSearchKey, "P8"}, {&R::previewTagFileText, "P9"}, {&R::keyChangeReportOption, "P10"},
             {&R::trimFieldSpaces, "P11"}),
        PINS(CleanUpFilesRequest, {&R::indexFiles, "P0"}, {&R::tempFiles, "P1"}, {&R::definitionsAction, "P2"},
             {&R::preferencesAction, "P3"}),
        PINS(CleanUpPricingFilesRequest, {&R::indexFiles, "P0"}, {&R::tempFiles, "P1"}, {&R::definitionsAction, "P2"},
             {&R::preferencesAction, "P3"}),
    };
    // Compares the two counts, so a struct added to one table and forgotten in the other ends the
    // test before any pin is checked. It does not compare names: when a struct is replaced by
    // another, both tables have to be edited.
    ASSERT_EQ(std::size(kRows), std::size(kLayouts)) << "a row for every struct of the layout table";
    for (const PinRow& row : kRows) {
        SCOPED_TRACE(row.request);
        // The row carries its own check with the struct's type already bound in, which is why the
        // rows of so many unlike structs can sit in one array.
        row.check();
    }
}

#undef PINS

// ---- The receiver's operations, sent blocks encoded from the structs

class LumenfieldRequestsContractTest : public LumenfieldHostTest {};

// One scenario with its own arguments, request and expectations. The steps are stored in a
// function because each scenario uses another struct, and an ASSERT that fails inside it returns
// from that function alone, so the rows after it still run.
struct ReceiverRow {
    // Starts with the request number and says what outcome is expected; it is shown with each
    // failure inside the row.
    const char* why;
    std::function<void()> run;  // sends the request and checks the named outputs
};

// The rows run in one test on one plug-in state, and the fixture resets that state around the
// test, not between rows. What a row stores in the run state or the preferences is still there for
// the next. The rows "without a current definition" also depend on this: a row added above them
// must not leave a definition in force.
TEST_F(LumenfieldRequestsContractTest, TheOperationsAnswerInTheArgumentsTheStructsName)
{
    // A null first argument and the number 77: a reference that differs from the default one
    // without any document being opened. Some rows hand it in as an argument, others use it as the
    // old content of an out that the operation has to replace.
    const UIDRef someDocument(nullptr, 77);
    int32_t marker = 0;  // an address the operations must overwrite with null
    // The lambdas capture by reference, so someDocument and marker have to be declared before the
    // array and stay alive until the loop at the end has run.
    const ReceiverRow kRows[] = {
        {"1293: the run's first and last record into runFirst and runLast",
         [&] {
             // Puts two different numbers into the run's range, so that an answer with the ends
             // exchanged would read 9 and 3.
             GetRunRecordRange().first = 3;
             GetRunRecordRange().last = 9;
             // -7 marks an out as not yet written. It is neither 0, the usual cleared value, nor
             // one of the answers expected in these rows, so an untouched out cannot pass for a
             // cleared one.
             int32_t runFirst = -7, runLast = -7, method = -7;
             int16_t labelSort = -7;
             // firstRecord, lastRecord and exact are left out and arrive as null. The operation
             // still answers the four outs that are given, so a sender may leave out the arguments
             // it does not need.
             MergeModuleTestRequest request(TranslateRecordRangeRequest{
                 .runFirst = &runFirst, .runLast = &runLast, .mergeMethod = &method, .labelSort = &labelSort});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(runFirst, 3);
             EXPECT_EQ(runLast, 9);
             // The method and the label-sort flag depend on the preferences and are not fixed by
             // this row, which asks only that both have been written.
             EXPECT_NE(method, -7);
             EXPECT_NE(labelSort, -7);
         }},
        // item and link requests
        {"59 for no document: text emptied",
         [&] {
             // Texts in these requests are mostly length-prefixed: byte 0 is the count and the
             // characters follow without a terminator. The old text "old" makes it visible that
             // the operation empties the buffer; the check needs byte 0 only, since a count of 0
             // makes the rest meaningless.
             uint8_t text[256] = {3, 'o', 'l', 'd'};
             const UIDRef none;
             MergeModuleTestRequest request(RemoveMarkedPlexifigsRequest{.document = &none, .text = text});
             request.Send();
             EXPECT_EQ(text[0], 0);
         }},
        {"525 without a current definition: data nulled and length 0 in the answer's places, -6002",
         [&] {
             // The question and the answer of this request share one argument area. The question
             // uses P0, P1 and the int32 at 104, the answer uses P0 and the int32 at 100, so P0
             // goes in as the item and comes back as the data pointer.
             MergeModuleTestRequest request(LinkDataForRecordRequest{.item = &marker, .recordNumber = 3});
             // Lays an old answer over the encoded question, to see it replaced. Both structs
             // carry the address of marker in P0, so the overlay leaves the item as it was, and
             // the 7 at 100 lies just before the record number 3 at 104.
             EncodeLumenfieldArguments(LinkDataForRecordAnswer{.data = reinterpret_cast<char*>(&marker), .length = 7},
                                       request.arguments.data());
             request.Send();
             // The refusal comes with a cleared answer, so a sender that reads the data pointer
             // without looking at the result finds null and not its own item address.
             EXPECT_EQ(request.Result(), -6002);
             // Reads the very bytes that were sent, now as the answer struct: the operation writes
             // its reply into the area itself and not through a pointer to an out.
             const auto answer = DecodeLumenfieldArguments<LinkDataForRecordAnswer>(request.arguments.data());
             EXPECT_EQ(answer.data, nullptr);
             EXPECT_EQ(answer.length, 0);
             // The length is written at 100 and ends at 103. The record number starts at 104, so
             // this would fail if the operation wrote more than four bytes for the length.
             EXPECT_EQ(DecodeLumenfieldArguments<LinkDataForRecordRequest>(request.arguments.data()).recordNumber, 3)
                 << "the question's record stays";
         }},
        {"584 without a current definition: -6002, type untouched",
         [&] {
             // The first byte counts the four letters of the link name. The name is well formed,
             // so what is refused is the missing definition and not the argument.
             const uint8_t name[] = {4, 'C', 'i', 't', 'y'};
             int16_t type = -7;
             MergeModuleTestRequest request(GetLinkTypeRequest{.linkName = name, .type = &type});
             request.Send();
             EXPECT_EQ(request.Result(), -6002);
             // Unlike 525 above, this request leaves its out alone when it refuses, so the sender
             // has to look at the result before it uses the type.
             EXPECT_EQ(type, -7);
         }},
        {"587 for no item: passThru cleared",
         [&] {
             const UIDRef none;
             // Starts at a value other than 0, since the expected answer is 0 and an out that was
             // 0 from the start would prove nothing.
             int16_t passThru = 7;
             MergeModuleTestRequest request(QueryPassThruImageRequest{.item = &none, .passThru = &passThru});
             request.Send();
             // An invalid item is not an error for this request: the result is 0 and the answer
             // "not pass-through" is in the out.
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(passThru, 0);
         }},
        {"628 without a key: 1, changedLinks preset to 0",
         [&] {
             // Passed by pointer although it is an input. In this struct all four arguments travel
             // as pointers, so a null one can be told from a given 0, and the key left out in this
             // row arrives as null.
             const int32_t optimize = 1;
             int32_t changed = -7;
             MergeModuleTestRequest request(
                 ChangeLinkKeysRequest{.item = &someDocument, .optimize = &optimize, .changedLinks = &changed});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             // The count is set before the key is looked at, so a sender that adds up changed
             // links over several calls gets 0 here and not the value its variable had before.
             EXPECT_EQ(changed, 0);
         }},
        {"1217 for a reference to no document: found the invalid reference, 1",
         [&] {
             // A name and a page number are both given, so the reference to no document is the one
             // thing that stops the search.
             const uint8_t name[] = {4, 'L', 'o', 'g', 'o'};
             const int32_t page = 2;
             // Loaded with another reference beforehand. The out has to be written even when
             // nothing is found, otherwise the sender would go on with a stale item.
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
             // The name for the assignment is a plain C string, while the lookup in the next row
             // takes a buffer with a length byte. The two structs have the same places, "P0 P1",
             // so only the field types keep the two forms of text apart.
             MergeModuleTestRequest request(ItemScriptNameAssignment{.item = &none, .name = "Logo"});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
         }},
        {"1219 for no item: name emptied",
         [&] {
             const UIDRef none;
             // Room for a count byte and 255 characters, the longest text that one length byte can
             // describe. The request passes no buffer size, so the sender has to bring the full
             // 256 bytes.
             uint8_t name[256] = {3, 'o', 'l', 'd'};
             MergeModuleTestRequest request(ItemScriptNameLookup{.item = &none, .name = name});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(name[0], 0);
         }},
        {"1234 without a current definition: entries emptied, -6002",
         [&] {
             // The records are asked for as a first one and an end, 2 and 5, and the groups are
             // left out as null. Neither matters in this row, because the missing definition ends
             // the request first.
             const int32_t first = 2, end = 5;
             // One old entry, so that the list has something to lose. The refusal must leave it
             // empty, or the sender would read texts from an earlier question as the answer to
             // this one.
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
             // Result 1 comes with a partly written answer: the next two checks show that the type
             // is cleared and that the name keeps its old text. The type of 0 is therefore the
             // sign to go by, and not an empty name.
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(type, 0);
             EXPECT_EQ(name[0], 3);
         }},
        {"1297: documentChanged receives the flag, which is cleared",
         [&] {
             // 5 and not 1, to show that the stored number itself is handed over and not just a
             // yes or no.
             GetDocumentWatchState().documentChanged = 5;
             int16_t flag = -7;
             MergeModuleTestRequest request(TakeDocumentWatchFlagRequest{.documentChanged = &flag});
             request.Send();
             EXPECT_EQ(flag, 5);
             // Asking takes the flag away: the question resets the state it reads. Two senders
             // that both poll it would each see only the changes since the other one last asked.
             EXPECT_EQ(GetDocumentWatchState().documentChanged, 0);
         }},
        {"1406 for no item: numbered and kind cleared",
         [&] {
             const UIDRef none;
             // The two outs differ in width, one byte and four. Each gets its own start value, so
             // a write of the wrong size or into the other out would show.
             uint8_t numbered = 7;
             int32_t kind = -7;
             MergeModuleTestRequest request(
                 GetItemNumberingKindRequest{.item = &none, .numbered = &numbered, .kind = &kind});
             request.Send();
             // As with 587, an item that does not exist is answered with result 0 and cleared
             // outs, not with an error.
             EXPECT_EQ(request.Result(), 0);
             EXPECT_EQ(numbered, 0);
             EXPECT_EQ(kind, 0);
         }},
        {"1294: the copies list into copies",
         [&] {
             // Two page sets with different numbers of copies, so that the second element below
             // proves the order as well as the length.
             GetMergeRunState().copiesPerPageSet = {2, 3};
             // The out is a pointer to a list owned elsewhere: the request takes the address of
             // this pointer, and the operation makes it refer to a begin and end pair. The row
             // reads the list and does not dispose of it.
             const LumenfieldCopiesList* copies = nullptr;
             MergeModuleTestRequest request(GetPageSetCopiesRequest{.copies = &copies});
             request.Send();
             // ASSERT and not EXPECT, because the lines after it read through the pointer; a null
             // ends this row and the next row follows.
             ASSERT_NE(copies, nullptr);
             // The difference of two element pointers is a number of elements, not of bytes: 2 for
             // {2, 3}. begin[1] is read only after this has been confirmed.
             ASSERT_EQ(copies->end - copies->begin, 2);
             EXPECT_EQ(copies->begin[1], 3);
         }},
        {"576: rangeStart and rangeEnd into the run's record window",
         [&] {
             // Both numbers are in the area by value, at 100 and 104. There is no out to check, so
             // the row reads the run state that the operation has written.
             MergeModuleTestRequest request(SetRangeStartRecordRequest{.rangeStart = 10, .rangeEnd = 20});
             request.Send();
             EXPECT_EQ(GetMergeRunState().range.RangeStart, 10);
             EXPECT_EQ(GetMergeRunState().range.RangeEnd, 20);
         }},
        {"532 without a working copy: the invalid reference into document",
         [&] {
             // In this request the argument is an out: the operation writes the working copy's
             // reference to it, and with no copy open that is the invalid one. The old value shows
             // that it was overwritten.
             UIDRef document = someDocument;
             MergeModuleTestRequest request(CloseTempCopyRequest{.document = &document});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             EXPECT_FALSE(document.IsValid());
         }},
        {"539 without a working copy: workingCopy receives it, counted what was found (none)",
         [&] {
             // The reference goes in as someDocument and comes back as the run's own working copy,
             // of which there is none here. What the sender put there is replaced and not used as
             // the document to count in.
             UIDRef workingCopy = someDocument;
             int32_t counted = -7;
             // firstPageSet and limit keep their default of 0, and taken and takenNotSkipped are
             // null, so the counting has to cope with outs that nobody asked for.
             MergeModuleTestRequest request(CountPageSetsRequest{.workingCopy = &workingCopy, .counted = &counted});
             request.Send();
             // Result 1 for "no working copy", yet counted is set to 0 all the same, so the number
             // can be read whatever the result is.
             EXPECT_EQ(request.Result(), 1);
             EXPECT_FALSE(workingCopy.IsValid());
             EXPECT_EQ(counted, 0);
         }},
        {"1256 in merge mode: productMode 0",
         [&] {
             // Two int16 outs in neighbouring slots, the flag in P0 and the mode in P1. The mode
             // is known to be 0 here; for the flag it is enough that it was written.
             int16_t mode = -7, flag = -7;
             MergeModuleTestRequest request(
                 GetProductModeAndSearchKeyFlagRequest{.searchKeyFlag = &flag, .productMode = &mode});
             request.Send();
             EXPECT_EQ(mode, 0);
             EXPECT_NE(flag, -7);
         }},
        {"1407 for a spread the run does not list: variable cleared",
         [&] {
             // A number that is not among the spreads of the run. The answer for an unknown spread
             // is "not variable", the same as for a listed spread without variable content, so the
             // sender cannot tell the two apart from this out.
             const int32_t spread = 12345;
             uint8_t variable = 7;
             MergeModuleTestRequest request(GetSpreadVariableFlagRequest{.spreadUID = &spread, .variable = &variable});
             request.Send();
             EXPECT_EQ(variable, 0);
         }},
        {"622 without a current definition: every named out cleared",
         [&] {
             int32_t position = -7, count = -7;
             // The buffers claim a length of 5 though just one letter is filled in; only the count
             // byte matters, which has to become 0.
             uint8_t name[256] = {5, 'x'}, searchText[256] = {5, 'x'}, enable = 7;
             // Built as a named variable first, because the members of a single element of
             // fieldSearches cannot be named in a designated initialiser.
             GetSearchCriteriaInfoRequest args{.position = &position, .foundName = name, .count = &count};
             // The third and last element, whose slots are P19 to P21. The first two elements stay
             // null, so the row shows both that the clearing reaches the end of the array and that
             // it passes over elements not asked for.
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
             // A default reference, as in the other "no item" rows: the argument itself is
             // present, but the reference it points to names nothing.
             const UIDRef item;
             uint8_t variable = 7;
             int16_t detail = -7;
             MergeModuleTestRequest request(
                 IsVariablePageItemRequest{.item = &item, .variable = &variable, .detail = &detail});
             request.Send();
             EXPECT_EQ(variable, 0);
             // The value of detail is left open here and only the write is checked; variable, just
             // above, is the out with a fixed answer.
             EXPECT_NE(detail, -7);
         }},
        {"598 for no item: the link names cleared, pageName \"0\"",
         [&] {
             uint8_t key[256] = {3, 'k', 'e', 'y'}, note3[256] = {1, 'n'}, page[256] = {};
             int32_t pageIndex = -7;
             // Empty braces leave all the name outs null. The two that the row watches are set
             // next, and the remaining ones test that a null name out is passed over.
             GetObjectVariableLinkRequest args{.names = {}, .pageName = page, .pageIndex = &pageIndex};
             args.names.key = key;
             // The third note is the last of the three note slots, P8, with auxKeys directly after
             // it in P9. A loop over the notes that stopped early would leave the old "n" here.
             args.names.notes[2] = note3;
             MergeModuleTestRequest request(args);
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(key[0], 0);
             EXPECT_EQ(note3[0], 0);
             // The page name is not emptied like the others but gets the text "0", one character
             // long. The buffer started with a length of 0, so the text must have been written by
             // the operation.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(page + 1), page[0]), "0");
             EXPECT_EQ(pageIndex, 0);
         }},
        {"597 with bounds kind 5: refused before any out is touched",
         [&] {
             // Bounds kind 5 is refused with -6077. The kind is checked before the outs are
             // prepared, which the untouched start value confirms.
             const int32_t kind = 5;
             int32_t start = -7;
             MergeModuleTestRequest request(GetObjectLinkValuesRequest{.names = {}, .linkStart = &start, .boundsKind = &kind});
             request.Send();
             EXPECT_EQ(request.Result(), -6077);
             // Compare the next row, where the same out is cleared. A sender that gets -6077 still
             // has its old values and must not take them for an answer.
             EXPECT_EQ(start, -7);
         }},
        {"597 for no item: the link's range and its edges cleared",
         [&] {
             // Here boundsKind is left out. Null is accepted as "not given", so the request gets
             // past the check that stopped the row above and reaches the clearing of the outs.
             int32_t start = -7, end = -7;
             double bottom = -7;
             MergeModuleTestRequest request(
                 GetObjectLinkValuesRequest{.names = {}, .linkStart = &start, .linkEnd = &end, .bottom = &bottom});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             EXPECT_EQ(start, 0);
             EXPECT_EQ(end, 0);
             // bottom is a double in P23, near the end of the list, while the range outs are int32
             // in P15 and P16. Each has to be cleared in its own type, since eight bytes written
             // to an int32 out would spill over.
             EXPECT_EQ(bottom, 0.0);
         }},
        {"595 without a current definition: foundNumber and foundName cleared, 1",
         [&] {
             // The number asked for is an int16, while the number answered is an int32. The types
             // in the struct differ although both are field numbers, so the two variables cannot
             // be shared.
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
             // -1 says "no index given", and the name is left out, so the request has nothing to
             // search by.
             const int32_t index = -1;
             int32_t found = 7;
             int16_t kind = 7;
             MergeModuleTestRequest request(
                 GetRuleSetInfoRequest{.index = &index, .foundIndex = &found, .ruleSetKind = &kind});
             request.Send();
             EXPECT_EQ(request.Result(), 1);
             // Not found is -1 in both outs of this request, where most rows here expect 0. Code
             // that tests these outs for 0 would misread the answer. The start values of 7 rule
             // out that -1 was there before.
             EXPECT_EQ(found, -1);
             EXPECT_EQ(kind, -1);
         }},
        {"593 for an index past the definitions: every out cleared, 1",
         [&] {
             // Far past the end of the list. The index is out of range, not negative, so this is a
             // failed search and not the "no index" case of the row above.
             const int32_t index = 9999;
             int32_t position = -7, dataType = -7;
             int16_t fileType = -7;
             uint8_t subDirs = 7, http[256] = {1, 'h'};
             // Any address that is not null will do. The operation must overwrite the pointer
             // without disposing of the old one: this one refers to a local variable, not to a
             // block from the memory service.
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
             // The outs cover the different kinds the struct has: int32, int16, a string pointer,
             // a byte and a text buffer. Each is cleared in its own form, to 0, to null or to a
             // count of 0.
             EXPECT_EQ(position, 0);
             EXPECT_EQ(fileType, 0);
             EXPECT_EQ(dataFile, nullptr);
             EXPECT_EQ(subDirs, 0);
             EXPECT_EQ(dataType, 0);
             EXPECT_EQ(http[0], 0);
         }},
        {"594 without a current definition: the outs cleared, 1",
         [&] {
             // The five outs are spread over the list, P8, P10, P13, P18 and P24, with null slots
             // between them. The last one is the struct's final slot, so clearing that ended too
             // early would show in dataFormatOn.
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
             // data and assetPath are pointers that the operation sets. Both start at the address
             // of marker, so that a refusal which forgot one of them would leave a non-null
             // pointer behind.
             char* data = reinterpret_cast<char*>(&marker);
             int32_t length = -7;
             char* path = reinterpret_cast<char*>(&marker);
             MergeModuleTestRequest request(
                 GetLinkDataRequest{.recordNumber = &record, .data = &data, .length = &length, .assetPath = &path});
             request.Send();
             // Just "not 0": the row fixes the refusal, not its number. The outs are cleared
             // before the refusal, so a sender that goes by the pointer alone finds null.
             EXPECT_NE(request.Result(), 0);
             EXPECT_EQ(data, nullptr);
             EXPECT_EQ(length, 0);
             EXPECT_EQ(path, nullptr);
         }},
        {"1242 without a search key: data, length and assetPath cleared, refused",
         [&] {
             // The link name is present this time and the search key in P0 is missing, so the
             // refusal must come from the key. The data outs also sit two slots later than in
             // 1208, in P5 to P7.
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
             // The same variable serves as both ends. The end position is not part of the range,
             // so 4 to 4 holds no character: endPosition - firstPosition = 0.
             const int32_t at = 4;
             MergeModuleTestRequest request(
                 AssignTextVariableLinkRequest{.story = &someDocument, .firstPosition = &at, .endPosition = &at, .link = {}});
             request.Send();
             EXPECT_EQ(request.Result(), -1);
         }},
        {"1270 for no item: not stored, -1",
         [&] {
             const uint8_t key[] = {1, 'k'};
             // The key alone is given, inside the nested link struct, and the item stays null. The
             // nested members take slots of their own, here P1, exactly as if they stood in the
             // request itself.
             MergeModuleTestRequest request(AssignObjectVariableLinkRequest{.link = {.key = key}});
             request.Send();
             EXPECT_EQ(request.Result(), -1);
         }},
        {"627 for no item: ruleName, key, setName and pageNumber cleared",
         [&] {
             // Three texts that each hold one letter before the request. pageName is left out, so
             // only the outs that were asked for are expected to change.
             uint8_t rule[256] = {1, 'r'}, key[256] = {1, 'k'}, setName[256] = {1, 's'};
             int32_t page = -7;
             MergeModuleTestRequest request(
                 GetObjectRuleInfoRequest{.ruleName = rule, .key = key, .setName = setName, .pageNumber = &page});
             request.Send();
             // The number of the refusal is left open. The outs are cleared together with it,
             // unlike 1278, which keeps the name.
             EXPECT_NE(request.Result(), 0);
             EXPECT_EQ(rule[0], 0);
             EXPECT_EQ(key[0], 0);
             EXPECT_EQ(setName[0], 0);
             EXPECT_EQ(page, 0);
         }},
        {"537: the TempFiles path into path",
         [&] {
             // The operation allocates the text and hands over its address. The sender owns the
             // block from then on, unlike the copies list of 1294, which stays with the run.
             char* path = nullptr;
             MergeModuleTestRequest request(GetTempFilesFolderRequest{.path = &path});
             request.Send();
             EXPECT_EQ(request.Result(), 0);
             // Has to be an ASSERT: building a std::string from a null pointer is undefined, so
             // the row must end here when no path has come back.
             ASSERT_NE(path, nullptr);
             EXPECT_NE(std::string(path).find("TempFiles"), std::string::npos);
             // Goes to the memory service that made the block, after the last use of the text.
             // Without this call the block would leak, and delete or free would not match its
             // allocator.
             MemDisposePtr(path);
         }},
        {"1222 then 1255: each search switch into its own field and back out of it",
         [&] {
             const uint8_t given[4] = {1, 2, 3, 4};  // stored as sent
             // The folder itself, P0, is left out, so the request stores the switches and adds
             // nothing to the list. That is what the check for an empty list at the end of the row
             // relies on.
             MergeModuleTestRequest add(AddSearchFolderRequest{.folderList = &given[0],
                                                               .documentFolder = &given[1],
                                                               .dataFileFolder = &given[2],
                                                               .subfolders = &given[3]});
             add.Send();
             // The rest of the row reads what this request stored, so there is no point in going
             // on when it was refused.
             ASSERT_EQ(add.Result(), 0);
             // A reference to the live record and not a copy, so it can be taken before or after
             // the request. Reading the record directly between the two requests shows that a swap
             // on the way in is not cancelled by the same swap on the way out.
             const SearchPathSwitches& stored = GetMergePrefs().searchIn;
             EXPECT_EQ(stored.folderList, 1);
             EXPECT_EQ(stored.documentFolder, 2);
             EXPECT_EQ(stored.dataFileFolder, 3);
             EXPECT_EQ(stored.subfolders, 4);
             // Filled with 9, a value that was not sent, so an out that the second request leaves
             // alone is recognised.
             uint8_t out[4] = {9, 9, 9, 9};
             SearchFolderList folders{PMString("stale")};
             // The switches are in P0 to P3 here, but in P1 to P4 in the request that sets them,
             // because that one begins with the folder. The four bytes cannot be passed on slot by
             // slot from one request to the other.
             MergeModuleTestRequest get(GetSearchFoldersRequest{.folderList = &out[0],
                                                                .documentFolder = &out[1],
                                                                .dataFileFolder = &out[2],
                                                                .subfolders = &out[3],
                                                                .folders = &folders});
             get.Send();
             // Converted to int so that a failure prints numbers; uint8_t values would be printed
             // as characters. One comparison covers the four switches and shows a swap as two
             // exchanged numbers.
             EXPECT_EQ((std::vector<int>(out, out + 4)), (std::vector<int>{1, 2, 3, 4}));
             EXPECT_TRUE(folders.empty()) << "the list at folders, emptied: no folder is listed";
         }},
        {"1229 then 1289: each error-handling setting into its own field and back out of it",
         [&] {
             // reportMissingPictures and requestOption get 5 and 7 to prove that they are stored
             // as sent. The other three are settings that are kept in another form, so they are
             // given values from the range that the request understands.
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
             // The stored number differs from the one sent: 0 on the wire is kept as 2. The
             // request that reads it back turns 2 into 0 again, so code that reads the record
             // directly must not expect the wire value.
             EXPECT_EQ(record.missingPictureHandling.Get(), 2);
             EXPECT_EQ(record.errorHandling.requestOption, 7);
             // Skips the count byte and takes the two characters that were sent. The count itself
             // is checked further down, when the marker is read back.
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.outputMarkerString + 1), 2), "#?");
             // Another setting with a form of its own in the record: sent as 0, kept as 1, and
             // answered as 0 by the second request.
             EXPECT_EQ(record.errorHandlingSetting.Get(), 1);
             // Four bytes are enough for the marker: the count, the two characters "#?" and one to
             // spare. The answered text is as long as the one stored just before.
             uint8_t out[5] = {9, 9, 9, 9, 9}, markerOut[4] = {};
             MergeModuleTestRequest get(GetErrorHandlingPrefsRequest{.reportMissingPictures = &out[0],
                                                                     .oversetHandling = &out[1],
                                                                     .missingPictureHandling = &out[2],
                                                                     .requestOption = &out[3],
                                                                     .marker = markerOut,
                                                                     .errorHandlingSetting = &out[4]});
             get.Send();
             // The wire values come back, in the order report, overset, missing picture, option,
             // setting. The two zeros in the third and fifth place were 2 and 1 in the record.
             EXPECT_EQ((std::vector<int>(out, out + 5)), (std::vector<int>{5, 1, 0, 7, 0}));
             EXPECT_EQ(std::string(reinterpret_cast<const char*>(markerOut + 1), markerOut[0]), "#?");
         }},
        {"1230 then 1290: each marker text into its own marker and back out of it",
         [&] {
             // One letter for each text, all different, so a marker that ends up in the wrong
             // place is known by its letter.
             uint8_t texts[5][256] = {{1, 'E'}, {1, 'P'}, {1, 'A'}, {1, 'F'}, {1, 'S'}};
             MergeModuleTestRequest set(SetMarkerTextsRequest{.emptyField = texts[0],
                                                              .missingPicture = texts[1],
                                                              .missingArticle = texts[2],
                                                              .endOfFile = texts[3],
                                                              .stackPad = texts[4]});
             set.Send();
             ASSERT_EQ(set.Result(), 0);
             const MergePrefsRecord& record = GetMergePrefs();
             // Turns a text with a count byte into a std::string, taking the length from byte 0.
             // It works for the stored markers and for the answered buffers, as both have that
             // form.
             const auto text = [](const uint8_t* t) { return std::string(reinterpret_cast<const char*>(t + 1), t[0]); };
             EXPECT_EQ(text(record.textMarkers[kMarkerNoData].text), "E");
             // The missing picture and the missing article use the same index, kMarkerMissingItem,
             // in two different tables, one for pictures and one for text. The letters P and A
             // tell whether the operation picked the right table.
             EXPECT_EQ(text(record.pictureMarkers[kMarkerMissingItem].text), "P");
             EXPECT_EQ(text(record.textMarkers[kMarkerMissingItem].text), "A");
             EXPECT_EQ(text(record.textMarkers[kMarkerEndOfFile].text), "F");
             EXPECT_EQ(text(record.textMarkers[kMarkerStackPad].text), "S");
             // Zeroed, so an out that is not written reads as an empty text and not as one of the
             // five letters. Each buffer has the full 256 bytes a counted text may need.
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
             // Has to stand before the set request, since a reset afterwards would drop the values
             // the row is about to check.
             ResetMergePrefsToDefaults(PrefsReset::kAll);  // the extension table lists the PDF kind, 3
             const int32_t pdf = 3, number = 17, count = 23;
             const uint8_t extension[256] = {3, 'p', 'd', 'x'}, separator[256] = {2, '+', '+'};
             // The three middle values and noWindow are 2 to 5, to show that they are stored as
             // sent. afterName and hide are switches that are kept in another form and so use 0
             // and 1.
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
             // rangeAfterName went in as 0 and is kept as 1. The request that reads the parameters
             // gives 0 back, the first entry in the list of bytes below.
             EXPECT_EQ(record.outputNamingSetting.Get(), 1);
             EXPECT_EQ(record.outputNamingNumber.Get(), 17);
             EXPECT_EQ(record.outputRun.preprocessOnce, 2);
             EXPECT_EQ(record.outputRun.consecutiveNumbering, 3);
             EXPECT_EQ(record.outputRun.copyDocumentFonts, 4);
             EXPECT_EQ(record.outputRun.noLayoutWindow, 5);
             // The record keeps the opposite sense: hiding the second progress bar, 1 on the wire,
             // is showing it 0 in the record. Reading it back turns it round once more, which
             // gives the 1 at the end of the list below.
             EXPECT_EQ(record.outputRun.showSecondProgress, 0);
             EXPECT_EQ(record.outputRunRecordCount.Get(), 23);
             // The buffers hold a little more than the texts stored above: "pdx" needs 4 bytes
             // with its count and has 8, and "++" needs 3 and has 4. Longer texts in this row
             // would need larger buffers.
             uint8_t extensionOut[8] = {}, separatorOut[4] = {}, bytes[6] = {9, 9, 9, 9, 9, 9};
             int32_t numberOut = -9, countOut = -9;
             // fileType is an input here too, pointing to the same constant as in the set request:
             // it chooses the file type whose extension is asked for. The other ten arguments are
             // outs.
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
             // The order is that of the outs bytes[0] to bytes[5]: range after name 0,
             // preprocessing 2, numbering 3, fonts 4, no window 5, hidden progress 1.
             EXPECT_EQ((std::vector<int>(bytes, bytes + 6)), (std::vector<int>{0, 2, 3, 4, 5, 1}));
             EXPECT_EQ(numberOut, 17);
             EXPECT_EQ(countOut, 23);
         }},
        {"1261 then 1288: each general switch into its own field and back out of it",
         [&] {
             uint8_t given[12];
             // The switches become 1 to 12 in the order of their slots, so a wrong number in a
             // failure names the switch that landed there: a 5 belongs to given[4],
             // reportMissingPictures.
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
             // The twelve switches are spread over several parts of the record. Listing them in
             // slot order makes the expected list a plain 1 to 12, so that a field stored under a
             // neighbour's name breaks the sequence at its place.
             EXPECT_EQ((std::vector<int>{
                           r.missingFileQuestionSwitch, r.useDocumentDefinition, r.verifyDefinitionAgainstData,
                           r.linkAndRun.pageSetNumbering, r.linkAndRun.reportMissingPictures, r.merge.reportedOption,
                           r.verifyDataFile, r.merge.fillWarning, r.searchKey.askForSearchKey,
                           r.documentWalk.previewTagFileText, r.keyChange.reportedOption, r.trimFieldSpaces}),
                       (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
             // Starts at 0, a value none of the switches was given, so an out without an answer
             // stands out from the numbers 1 to 12.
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
             // The same list as for the record. With the record already confirmed, a difference
             // here can only come from the request that reads the switches.
             EXPECT_EQ((std::vector<int>(out, out + 12)), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
         }},
        {"1232: the index files, not the temporary files; the preferences action refused, not the definitions'",
         [&] {
             IDFile indexFolder, tempFolder;
             // Asks for the folders in the way the product names them, "Index Files" and
             // "TempFiles", instead of composing paths by hand, so that the test's files lie where
             // the operation looks.
             ASSERT_TRUE(GetProductWorkFolder(indexFolder, "Index Files"));
             ASSERT_TRUE(GetProductWorkFolder(tempFolder, "TempFiles"));
             const std::filesystem::path index = std::filesystem::path(indexFolder.GetPath()) / "a.idx";
             const std::filesystem::path temp = std::filesystem::path(tempFolder.GetPath()) / "t.tmp";
             // One file in each folder: the first has to go and the second has to stay. The
             // folders may not exist yet, and create_directories does nothing for one that does.
             // The stream is a temporary, closed at the end of its statement, so the file is
             // complete before the request is sent.
             for (const auto& file : {index, temp}) {
                 std::filesystem::create_directories(file.parent_path());
                 std::ofstream(file) << "x";
             }
             const uint8_t yes = 1, no = 0;
             // The two actions are numbers and not switches: 0 asks for nothing and is accepted,
             // while 7 is a number the operation does not know.
             const int32_t none = 0, unknown = 7;
             MergeModuleTestRequest request(CleanUpFilesRequest{
                 .indexFiles = &yes, .tempFiles = &no, .definitionsAction = &none, .preferencesAction = &unknown});
             request.Send();
             // The result reports the refused preferences action, yet the next line finds the
             // index file gone. A refusal therefore does not mean that nothing was done: the other
             // parts of the request may already have been carried out.
             EXPECT_EQ(request.Result(), -6041);
             EXPECT_FALSE(std::filesystem::exists(index));
             // The file whose switch was 0 is still there, which shows that the two file switches
             // were not exchanged on their way.
             EXPECT_TRUE(std::filesystem::exists(temp));
         }},
    };
    for (const ReceiverRow& row : kRows) {
        // The trace lives as long as this pass of the loop, so the failures of a row carry that
        // row's text and no other.
        SCOPED_TRACE(row.why);
        row.run();
    }
}

// The session and run requests whose operations store or answer every field apart; each field gets a value no
// other field has, so that two fields swapped on either side show. (508 and 1240: SessionRequestsTest; 1241:
// PreflightRequestsTest; 612: DocumentInfoJsonTest.)
TEST_F(LumenfieldRequestsContractTest, TheSessionAndRunOperationsKeepEveryFieldApart)
{
    // The lambdas capture nothing: each row builds its own inputs and reads the state through the
    // global accessors.
    const ReceiverRow kRows[] = {
        {"1205: each of the seventeen arguments where the run and the preferences keep it",
         [] {
             // The last record, 3, lies before the first, 7, on purpose: the request stores both
             // as they come and neither sorts nor refuses them. Two different numbers also show an
             // exchange of the two.
             const int32_t first = 7, last = 3, perStep = 4, method = 2, copyFit = 0, pass = 2, numbering = 6;
             // The label values are 21 to 25 in the order of their slots, rows, columns, reverse,
             // feed and end, spread over two types; reverse and end are int16 and are declared on
             // the next line.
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
             // The four options are one array member in P8 to P11, between the page-set numbering
             // in P7 and the label rows in P12. They get 11 to 14 so that they differ from all the
             // other arguments.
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
             // The one argument copyFitSet sets two preferences: the switch for copy fitting
             // during output, and the index of the settings, checked next. A set number of 0 still
             // switches the fitting on.
             EXPECT_EQ(prefs.copyFitDuringOutput, 1);
             EXPECT_EQ(prefs.copyFitSettingsIndex.Get(), 12) << "set 0: the frames' own settings";
             // Pass choice 2 on the wire is the order "frames only"; the accessor is used because
             // the preference is read as an enum and not as the number that was sent.
             EXPECT_EQ(GetPassOrder(prefs), PassOrder::kFramesOnly);
             EXPECT_EQ(prefs.linkAndRun.pageSetNumbering, 6);
             // The four run options do not stay together: the first goes to the error handling,
             // the other three to the document walk. The values 11 to 14 follow them to their
             // separate places.
             EXPECT_EQ(prefs.errorHandling.dialogOption, 11);
             EXPECT_EQ(prefs.documentWalk.walkPlacedItems, 12);
             EXPECT_EQ(prefs.documentWalk.groupedPictureImport, 13);
             EXPECT_EQ(prefs.documentWalk.mergeGroupedPictureLinks, 14);
             EXPECT_EQ(prefs.labelSort.rows.Get(), 21);
             EXPECT_EQ(prefs.labelSort.columns.Get(), 22);
             EXPECT_EQ(prefs.labelSortReverse.Get(), 23);
             // Here the number arrives in the record unchanged, 24 for 24. Request 611 in the next
             // row stores its feed direction one lower, so the two requests count from different
             // starts.
             EXPECT_EQ(prefs.labelSort.sequence.Get(), 24) << "the feed direction as given, from 0";
             EXPECT_EQ(prefs.labelSortSpreadBlanks.Get(), 25);
         }},
        {"611 without the dialog: the given order stored with the document, the outs as it then stands",
         [] {
             // The order is stored with a document, so this row needs a real one; it lasts until
             // the end of the row, and both the request and the read-back at the end use it.
             DocumentBuilder b;
             // showDialog of 0 takes the values as given and asks nobody, which also keeps the row
             // from needing a scripted dialog answer.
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
             // No dialog was shown, so nothing was confirmed. The order is stored all the same, as
             // the checks on the document show, and a 0 here must not be read as "nothing
             // changed".
             EXPECT_EQ(confirmed, 0);
             EXPECT_EQ(columnsOut, 3);
             EXPECT_EQ(rowsOut, 4);
             // Answered in the form of the request, counted from 1, although the document keeps it
             // counted from 0.
             EXPECT_EQ(feedOut, 2);
             EXPECT_EQ(endOut, 0);
             EXPECT_EQ(reverseOut, 1);
             LabelSortSettings stored;
             // Reads the order from the document itself. The outs alone could be mere copies of
             // the inputs; this shows that the values were stored.
             ASSERT_TRUE(GetDocumentLabelSortOrder(&b.Document(), &stored));
             EXPECT_EQ(stored.columns, 3);
             EXPECT_EQ(stored.rows, 4);
             // The feed direction 2 of the request, less one.
             EXPECT_EQ(stored.sequence, 1) << "kept from 0";
             EXPECT_EQ(stored.spreadBlanks, 0);
             EXPECT_EQ(stored.reverse, 1);
         }},
        {"1206 and 567: the state, the counters, the condition codes and the asset counts each in its out",
         [] {
             // The inputs are chosen so that the thirteen outs differ from one another within each
             // case. The counters go on from the list lengths set below: 2 fonts, 3 overset boxes
             // and 4 pictures, then 5 to 10 here and 11 and 12 for the assets.
             MergeRunState& run = GetMergeRunState();
             // Merge and pricing keep separate session states in the same run record. With 1 and 2
             // it shows which of them a selector answers from.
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
             (void)AddMissingFont(GetRunResultListsState(), reinterpret_cast<const uint8_t*>("\5Didot"), nullptr, 1, 1);
             (void)AddMissingFont(GetRunResultListsState(), reinterpret_cast<const uint8_t*>("\5Bodon"), nullptr, 1, 1);
             // Three overset boxes against the single text-frame message added below. The two
             // requests answer different lists in the same out, so the lists must not be of equal
             // length.
             for (int i = 0; i < 3; ++i) (void)AddOversetBox(GetRunResultListsState(), UIDRef(), i);
             for (int i = 0; i < 4; ++i) (void)AddMissingPicture(GetRunResultListsState(), UIDRef(), i, nullptr, 0);
             (void)AddTextFrameCheckMessage(GetRunResultListsState(), reinterpret_cast<const uint8_t*>("\4Box1"));
             (void)AddJobConditionCode(GetRunResultListsState(), 4);
             (void)AddJobConditionCode(GetRunResultListsState(), 2);
             // Eleven assets found, twelve without a path.
             for (int i = 0; i < 23; ++i) {
                 // A name of its own for each asset, picture0.png to picture22.png, so that the
                 // list holds 23 distinct files.
                 const std::string name = "picture" + std::to_string(i) + ".png";
                 // The first 11 get a path and count as found; the other 23 - 11 = 12 have an
                 // empty path and count as the rest.
                 AddAssetFile(name, i < 11 ? "/pictures/" + name : std::string(), 1, 0, 0, nullptr, nullptr, nullptr);
             }
             (void)SetMergeResultCode(13);

             // What differs between the two selectors. All the other expected values are common to
             // both and stand in the list further down.
             struct Case {
                 LumenfieldSelector selector;
                 // Both members are expected values: state is compared with the first out and
                 // fifth with the fourth, the one called oversetBoxes in the struct.
                 int32_t state, fifth;  // the session state and the overset boxes (567: text-frame messages)
                 uint8_t cancelAfter;   // 567 does not read the cancel request
             };
             // The merge request answers state 1 with the 3 overset boxes and takes over the
             // cancel request. The pricing request answers state 2 with the 1 text-frame message
             // and leaves the cancel flag as it was.
             const Case kCases[] = {{LumenfieldSelector::kGetMergeStatistics, 1, 3, 1},
                                    {LumenfieldSelector::kGetPricingMergeStatistics, 2, 1, 0}};
             for (const Case& c : kCases) {
                 SCOPED_TRACE(c.selector);
                 // Has to be reset for each case: the first one leaves a 1 behind, and without
                 // this line the second could not show that its request does not touch the flag.
                 run.cancelRequest = 0;
                 // The cancel request is set in both cases, so the different end values come from
                 // the operations. refresh is given as 0 and is not examined further.
                 const uint8_t cancel = 1, refresh = 0;
                 int32_t outs[13];
                 std::fill(std::begin(outs), std::end(outs), -7);
                 // The condition codes go to an array of the sender, through a single pointer and
                 // with no size beside it. Ten elements are provided here, far more than the two
                 // codes need.
                 int32_t codes[10];
                 std::fill(std::begin(codes), std::end(codes), -7);
                 // One struct for both requests: their layouts are the same sixteen slots, so only
                 // the selector passed along with it decides which operation runs. The condition
                 // codes are kept apart from outs because that argument is a list and not a single
                 // number.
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
                 // The explicit selector takes the place of the struct's own kSelector, which
                 // would send the merge request in both cases.
                 MergeModuleTestRequest request(args, c.selector);
                 request.Send();
                 EXPECT_EQ(request.Result(), 13) << "the run's result code";
                 // In the order of outs[0] to outs[12]: the state, the percentage, then 2 fonts,
                 // the entry that differs by request, 4 pictures, and 5 to 12. A swap of two outs
                 // gives two wrong numbers, and the index in the message says where.
                 const int32_t want[13] = {c.state, 40, 2, c.fifth, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                 for (int i = 0; i < 13; ++i) EXPECT_EQ(outs[i], want[i]) << "out " << i;
                 // The codes come back in the order in which they were added, 4 before 2, so they
                 // are not sorted by value.
                 EXPECT_EQ(codes[0], 4);
                 EXPECT_EQ(codes[1], 2);
                 // A 0 follows the last code, where -7 stood before. It is written by the
                 // operation and lets a reader of the list see where it ends.
                 EXPECT_EQ(codes[2], 0);
                 // Looks at the run state and not at an out: the cancel request is an input, and
                 // its effect is the flag it leaves in the run.
                 EXPECT_EQ(run.cancelRequest, c.cancelAfter);
             }
             // Empties the list that the 23 assets of this row went into, so that a row added
             // after this one starts its counts from 0. The checks above are EXPECTs and do not
             // leave the row early, so this line is reached even when they fail.
             ClearAssetFileList();
         }},
    };
    // As in the test above, the rows share one state and run in their written order; the
    // statistics row comes last and leaves its counters and its result code of 13 set.
    for (const ReceiverRow& row : kRows) {
        SCOPED_TRACE(row.why);
        row.run();
    }
}

}  // namespace

}  // namespace LumenfieldRequestsContractTestFile
