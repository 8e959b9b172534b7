// Which member of each companion request struct takes which place of its area, as the companion that receives the
// request documents it (for a companion outside the suite: as the suite's senders fill it). The rows use the
// member-pin kit of RequestPinKit.h: each place must hold its own member's marker, every other byte stay zero, and
// the decode give each marker back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/bus/CatalogIndexRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/HttpDataRequests.h"
#include "common/bus/ImageCompanionRequests.h"
#include "common/bus/LinearCodeRequests.h"
#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/OdbcRequests.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/OutputDriverWire.h"
#include "common/bus/StatusServiceRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "main/foundation/tests/RequestPinKit.h"

namespace CompanionRequestsPinTestFile {

namespace {

// Every area of these requests fits in the largest one (the argument area and LinearEncodeArgs, 2440 bytes).
struct CompanionWire {
    static constexpr size_t kAreaSize = kArgumentAreaSize;
    template <typename Request>
    static void Encode(const Request& request, uint8_t* area)
    {
        request.Encode(area);
    }
    template <typename Request>
    static Request Decode(const uint8_t* area)
    {
        return Request::Decode(area);
    }
};
static_assert(kLinearEncodeArgsSize <= CompanionWire::kAreaSize && kHttpDataRequestAreaSize <= CompanionWire::kAreaSize);

using requestpins::PinRow;

#define PINS(Request, ...) REQUEST_PINS(CompanionWire, Request, __VA_ARGS__)

// clang-format off
// The six error details of an HTTP data or ODBC request (DETAILS) or of its query outputs (QUERY_DETAILS), at the
// six places given.
#define DETAILS(Outer, first, second, third, fourth, fifth, sixth)                                                     \
    {&R::Outer, &HttpErrorDetails::nativeError, first}, {&R::Outer, &HttpErrorDetails::firstText, second},             \
        {&R::Outer, &HttpErrorDetails::firstLength, third}, {&R::Outer, &HttpErrorDetails::code, fourth},              \
        {&R::Outer, &HttpErrorDetails::secondText, fifth}, {&R::Outer, &HttpErrorDetails::secondLength, sixth}
#define QUERY_DETAILS(first, second, third, fourth, fifth, sixth)                                                      \
    {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::nativeError, first},                                  \
        {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::firstText, second},                               \
        {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::firstLength, third},                              \
        {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::code, fourth},                                    \
        {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::secondText, fifth},                               \
        {&R::outputs, &HttpQueryOutputs::details, &HttpErrorDetails::secondLength, sixth}
// clang-format on

TEST(CompanionRequestsLayoutTest, EveryMemberOfEveryRequestTakesThePlaceItsReceiverDocuments)
{
    const PinRow kRows[] = {
        // The URL transfer service ('AQMl'): argument slots. Slot 3 of 1319 is the HTTP status the service adds
        // for its fetch callers.
        PINS(URLFetchRequest, {&R::url, "P0"}, {&R::text, "P1"}, {&R::transferCode, "P2"}, {&R::httpStatus, "P3"}),
        PINS(URLDownloadRequest, {&R::url, "P0"}, {&R::destination, "P1"}, {&R::timeValue, "P2"},
             {&R::transferCode, "P3"}, {&R::errorText, "P4"}, {&R::httpStatus, "P5"}),

        // The linear bar-code companion ('AQMk'): LinearEncodeArgs.
        PINS(LinearEncodeRequest, {&R::translate, "B0"}, {&R::checkOption, "B1"}, {&R::length, "I100"},
             {&R::ratio, "D264"}, {&R::typeName, "S904"}, {&R::data, "P0"}, {&R::recognised, "P1"}, {&R::hint, "P2"}),
        PINS(LegacyTypeNameRequest, {&R::index, "H20"}),
        PINS(CurrentTypeRequest, {&R::index, "H20"}, {&R::displayText, "P0"}, {&R::checkOptionEnabled, "P1"},
             {&R::checkOptionDefault, "P2"}, {&R::ratioOptionEnabled, "P3"}),
        PINS(LinearTypeTextRequest, {&R::in, "P0"}, {&R::out, "P1"}),

        // The matrix-symbol companion ('Roz6'): argument slots.
        PINS(ExportSymbolFrameEPSRequest, {&R::frame, "P0"}, {&R::exportFile, "P1"}, {&R::storeRecord, "P2"},
             {&R::data, "P3"}, {&R::length, "P4"}, {&R::isSymbolFrame, "P5"}, {&R::epsFile, "P6"}, {&R::version, "P7"},
             {&R::sizeModeMatchesPrevious, "P8"}),
        PINS(SymbolFrameRequest, {&R::frame, "P0"}),
        PINS(EncodeTextIntoSymbolFrameRequest, {&R::frame, "P0"}, {&R::text, "P1"}, {&R::length, "P2"},
             {&R::encode, "P3"}, {&R::store, "P4"}, {&R::reportErrors, "P5"}, {&R::cancel, "P6"}),
        PINS(PlacePlainTextInFrameRequest, {&R::frame, "P0"}, {&R::text, "P1"}),
        PINS(CheckSymbolFontRequest, {&R::document, "P0"}, {&R::fontState, "P1"}, {&R::documentFontCopyState, "P2"}),
        PINS(RunTemplateEditorRequest, {&R::templateData, "P0"}),
        PINS(ReadSymbolDataTextRequest, {&R::frame, "P0"}, {&R::text, "P1"}),

        // The grouped-picture companion ('AQME'): argument slots.
        PINS(PlaceGroupedPictureRequest, {&R::document, "P0"}, {&R::frame, "P1"}, {&R::left, "P2"}, {&R::top, "P3"},
             {&R::picture, "P4"}, {&R::frameAction, "P5"}, {&R::groupWithFrame, "P6"}, {&R::placeMode, "P7"},
             {&R::textIndex, "P8"}, {&R::replaceCount, "P9"}, {&R::pageIndex, "P10"}),
        PINS(QueryFrameGroupedPictureRequest, {&R::frame, "P0"}, {&R::holds, "P1"}, {&R::replace, "P2"}),
        PINS(DeleteFrameGroupedPictureRequest, {&R::frame, "P0"}),
        PINS(GetGroupedPictureActionStatesRequest, {&R::canSaveToFile, "P0"}, {&R::canImportFromFile, "P1"},
             {&R::canSaveAsMaster, "P2"}, {&R::canImportByName, "P3"}),

        // The HTTP data companion ('AQML'): the 160-byte request area (slot n at byte 8 + 8n); 863 in argument
        // slots.
        PINS(GetNettickVersionRequest, {&R::version, "*8"}, {&R::length, "*16"}),
        PINS(HttpHandlePairRequest, {&R::environment, "*8"}, {&R::connection, "*16"},
             DETAILS(details, "*24", "*32", "*40", "*48", "*56", "*64")),
        PINS(GetHTTPRowCountRequest, {&R::environment, "*8"}, {&R::rowCount, "*16"},
             DETAILS(details, "*56", "*64", "*72", "*80", "*88", "*96")),
        PINS(ConnectHTTPSourceRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "I32"}, {&R::user, "*40"}, {&R::userLength, "I48"}, {&R::password, "*56"},
             {&R::passwordLength, "I64"}, DETAILS(details, "*72", "*80", "*88", "*96", "*104", "*112")),
        PINS(LogInHTTPSourceRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "*32"}, {&R::user, "*40"}, {&R::userLength, "*48"}, {&R::password, "*56"},
             {&R::passwordLength, "*64"}, {&R::flag, "*72"},
             DETAILS(details, "*80", "*88", "*96", "*104", "*112", "*120")),
        PINS(SendHTTPRequestMessageRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::request, "*24"},
             {&R::requestLength, "I32"}, {&R::outputs, &HttpQueryOutputs::data, "*40"},
             {&R::outputs, &HttpQueryOutputs::dataLength, "*48"},
             QUERY_DETAILS("*56", "*64", "*72", "*80", "*88", "*96"), {&R::raw, "B104"}),
        PINS(GetREQFragmentFileNameRequest, {&R::index, "*8"}, {&R::source, "*16"}, {&R::sourceLength, "I24"},
             {&R::name, "*32"}, {&R::nameLength, "*40"}),
        PINS(RunREQQueryRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "I32"}, {&R::firstFragment, "*40"}, {&R::firstLength, "I48"},
             {&R::secondFragment, "*56"}, {&R::secondLength, "I64"}, {&R::pairs, "*72"}, {&R::pairCount, "I80"},
             {&R::outputs, &HttpQueryOutputs::data, "*88"}, {&R::outputs, &HttpQueryOutputs::dataLength, "*96"},
             QUERY_DETAILS("*104", "*112", "*120", "*128", "*136", "*144"), {&R::raw, "B152"}),
        PINS(OpenNettickDialogRequest, {&R::source, "*24"}, {&R::sourceLength, "I32"}, {&R::user, "*40"},
             {&R::userLength, "I48"}, {&R::password, "*56"}, {&R::passwordLength, "I64"}),
        PINS(SetHTTPReplaceableParameterRequest, {&R::name, "P0"}, {&R::value, "P1"}, {&R::description, "P2"}),

        // The ODBC companion ('AQMj', outside the suite, as the main merge plug-in fills its requests): the
        // 152-byte parameter area (slot n at byte 8 + 8n); 813 in argument slots.
        PINS(QueryODBCModuleVersionRequest, {&R::version, "*8"}, {&R::length, "*16"}),
        PINS(OdbcHandlePairRequest, {&R::environment, "*8"}, {&R::connection, "*16"},
             DETAILS(details, "*24", "*32", "*40", "*48", "*56", "*64")),
        PINS(ConnectODBCSourceRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "I32"}, {&R::user, "*40"}, {&R::userLength, "I48"}, {&R::password, "*56"},
             {&R::passwordLength, "I64"}, DETAILS(details, "*72", "*80", "*88", "*96", "*104", "*112")),
        PINS(BrowseODBCDataSourceRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "*32"}, {&R::user, "*40"}, {&R::userLength, "*48"}, {&R::password, "*56"},
             {&R::passwordLength, "*64"}, {&R::cancelled, "*72"},
             DETAILS(details, "*80", "*88", "*96", "*104", "*112", "*120")),
        PINS(GetSQLFragmentFileNameRequest, {&R::source, "*8"}, {&R::sourceLength, "I16"}, {&R::index, "*24"},
             {&R::name, "*32"}, {&R::nameLength, "*40"}),
        PINS(SendODBCStatementRequest, {&R::environment, "*8"}, {&R::connection, "*16"}, {&R::source, "*24"},
             {&R::sourceLength, "I32"}, {&R::fragment, "*40"}, {&R::fragmentLength, "I48"}, {&R::secondFragment, "*56"},
             {&R::secondLength, "I64"}, {&R::placeholders, "*72"}, {&R::placeholderCount, "I80"}, {&R::reply, "*88"},
             {&R::replyLength, "*96"}, DETAILS(details, "*104", "*112", "*120", "*128", "*136", "*144")),
        PINS(RequestOdbcLoginRequest, {&R::source, "*24"}, {&R::sourceLength, "I32"}, {&R::user, "*40"},
             {&R::userLength, "I48"}, {&R::password, "*56"}, {&R::passwordLength, "I64"}),
        PINS(SetODBCReplaceableParameterRequest, {&R::name, "P0"}, {&R::value, "P1"}, {&R::description, "P2"}),

        // The output optimizer ('RozE'): OptimizeRequestArgs in the argument area, and argument slots.
        PINS(RunOptimizeSequenceRequest, {&R::exportFlag, "B0"}, {&R::placePicture, "B1"}, {&R::keptFlag2, "B2"},
             {&R::keptFlag3, "B3"}, {&R::showProgress, "B4"}, {&R::exportChoiceA, "H20"}, {&R::exportChoiceB, "H22"},
             {&R::mode, "I100"}, {&R::margins, "I104 I108 I112 I116"}, {&R::document, "P0"}, {&R::cancelled, "P1"},
             {&R::exportStyleName, "S904"}),
        PINS(ReadOptimizedItemDataRequest, {&R::item, "P0"}, {&R::path, "P1"}, {&R::rectangles, "P2"}),

        // The status service ('RozH', outside the suite) and the script message to any plug-in: argument slots.
        PINS(PostStatusMessageRequest, {&R::message, "P0"}, {&R::reply, "P1"}, {&R::destination, "P2"}),
        PINS(QChoRequest, {&R::text, "P0"}),
        PINS(QCgpRequest, {&R::text, "P0"}),
        PINS(ScriptMessageRequest, {&R::message, "P0"}, {&R::reply, "P1"}),

        // The data-frame companion ('RozG'): argument slots; 1352's slot 2 is the frame ID buffer, slot 5 the
        // name buffer.
        PINS(DataFrameItemRequest, {&R::item, "P0"}),
        PINS(ReadDataFrameTagRequest, {&R::item, "P0"}, {&R::found, "P1"}, {&R::secondText, "P2"},
             {&R::typeLabel, "P3"}, {&R::scopeLabel, "P4"}, {&R::firstText, "P5"}),
        PINS(ReadDataFrameFieldsRequest, {&R::item, "P0"}, {&R::option, "P1"}, {&R::block, "P2"}, {&R::length, "P3"}),
        PINS(AssignDataFrameRequest, {&R::item, "P0"}, {&R::frameID, "P1"}, {&R::frameType, "P2"}, {&R::name, "P3"},
             {&R::scope, "P4"}, {&R::matchName, "P5"}, {&R::matchFrameID, "P6"}, {&R::matchTemplate, "P7"}),

        // The catalogue-indexing companion ('AQMq'): argument slots.
        PINS(GetIndexMenuStatesRequest, {&R::frontLayoutView, "P0"}, {&R::second, "P1"}, {&R::taggerShown, "P2"},
             {&R::textTarget, "P3"}, {&R::fifth, "P4"}),

        // The output drivers' run start (306): the two numbers of its argument area.
        PINS(OutputRunArguments, {&R::dataFileRecordCount, "I108"}, {&R::sequenceNumbersUsed, "I124"}),

        // The image companion ('AQMp', outside the suite): argument slots, the three pieces each followed by its
        // length.
        PINS(FetchImageLinkDataRequest, {&R::item, "P0"}, {&R::recordNumber, "P1"}, {&R::link, "P2"},
             {&R::pieces, "P3 P5 P7"}, {&R::lengths, "P4 P6 P8"}),
    };
    for (const PinRow& row : kRows) {
        SCOPED_TRACE(row.request);
        row.check();
    }
}

#undef QUERY_DETAILS
#undef DETAILS
#undef PINS

}  // namespace

}  // namespace CompanionRequestsPinTestFile
