// Which member of each companion request struct takes which place of its area, as the companion that receives the
// request documents it (for a companion outside the suite: as the suite's senders fill it).
//
// A row names every member of a struct (a member pointer; a member of a nested record by the chain of member
// pointers that leads to it) and the places documented for it, one per element when the member is an array of
// values (a byte array is one field). Every member gets a marker of its own: pointers the addresses of distinct
// bytes of gMarks, numbers and byte fields values of their own. The struct is encoded with its Encode, and this
// file (not the struct's field list) says what the area must hold: each place its own member's marker, every byte
// outside the places zero. So a member that sits in another member's place, a field written with the wrong width
// or a stray write fails. The decode must give each marker back in its member, and a row must name as many places
// as the field list takes, so a field added without a row fails as well.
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

namespace CompanionRequestsPinTestFile {

namespace {

// Every area of these requests fits in the largest one (the argument area and LinearEncodeArgs, 2440 bytes).
constexpr size_t kAreaSize = kArgumentAreaSize;
static_assert(kLinearEncodeArgsSize <= kAreaSize && kHttpDataRequestAreaSize <= kAreaSize);

alignas(16) uint8_t gMarks[64];

// A place: "P3" the pointer in argument slot 3 (584 + 8k), "*48" a pointer at byte 48, "B0" a byte, "H20" an
// int16, "I100" an int32, "D264" a float64, "S904" a byte field of the member's size.
struct Place {
    char kind = '?';
    uint32_t offset = 0;
};

Place ParsePlace(const std::string& text)
{
    if (text.size() < 2 || std::string("P*BHIDS").find(text[0]) == std::string::npos) return {};
    const uint32_t number = static_cast<uint32_t>(std::stoul(text.substr(1)));
    if (text[0] == 'P') return {'*', PointerSlotOffset(number)};
    return {text[0], number};
}

std::vector<std::string> SplitPlaces(const std::string& places)
{
    std::vector<std::string> out;
    for (size_t start = 0; start < places.size();) {
        const size_t end = std::min(places.find(' ', start), places.size());
        out.push_back(places.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The marker of the n-th place of a row, for a member of type Element.
template <typename Element>
Element MarkerOf(uint32_t n)
{
    if constexpr (std::is_pointer_v<Element>) return reinterpret_cast<Element>(&gMarks[n]);
    else if constexpr (std::is_same_v<Element, uint8_t>) return static_cast<uint8_t>(0x40 + n);
    else if constexpr (std::is_same_v<Element, int16_t>) return static_cast<int16_t>(0x2A00 + n);
    else if constexpr (std::is_same_v<Element, int32_t>) return 0x5A000 + static_cast<int32_t>(n);
    else {
        static_assert(std::is_same_v<Element, double>,
                      "a member is a pointer, a byte, an int16, an int32 or a float64");
        return 1000.25 + n;
    }
}
// A byte field's marker: its n-th row place and the position of each byte in it.
uint8_t FieldByte(uint32_t n, size_t i) { return static_cast<uint8_t>(0x80 + 8 * n + i); }

template <typename Element>
constexpr char KindOf()
{
    if constexpr (std::is_pointer_v<Element>) return '*';
    else if constexpr (std::is_same_v<Element, uint8_t>) return 'B';
    else if constexpr (std::is_same_v<Element, int16_t>) return 'H';
    else if constexpr (std::is_same_v<Element, int32_t>) return 'I';
    else if constexpr (std::is_same_v<Element, double>) return 'D';
    else return '?';
}

// One place of a row: how to mark its member, whether a decoded struct holds the mark, and the mark's bytes in
// the expected area.
template <typename Request>
struct PinnedPlace {
    std::string text;
    Place place;
    size_t size = 0;
    std::function<void(Request&, uint32_t n)> mark;
    std::function<bool(const Request&, uint32_t n)> holds;
    std::function<bool(uint8_t* area, uint32_t n)> expect;  // false: the place does not suit the member
};

template <typename Request>
class Pin {
public:
    template <typename Member>
    Pin(Member Request::*member, const char* places)
    {
        AddMember<Member>([member](Request& r) -> Member& { return r.*member; }, places);
    }
    template <typename Record, typename Member>
    Pin(Record Request::*outer, Member Record::*inner, const char* places)
    {
        AddMember<Member>([outer, inner](Request& r) -> Member& { return (r.*outer).*inner; }, places);
    }
    template <typename Outer, typename Record, typename Member>
    Pin(Outer Request::*outer, Record Outer::*middle, Member Record::*inner, const char* places)
    {
        AddMember<Member>([outer, middle, inner](Request& r) -> Member& { return ((r.*outer).*middle).*inner; },
                          places);
    }
    std::vector<PinnedPlace<Request>> places;

private:
    template <typename Member>
    void AddMember(std::function<Member&(Request&)> access, const char* text)
    {
        const std::vector<std::string> split = SplitPlaces(text);
        if constexpr (std::is_array_v<Member> && std::is_same_v<std::remove_extent_t<Member>, uint8_t>) {
            AddField<std::extent_v<Member>>([access](Request& r) -> uint8_t* { return access(r); }, split);
        } else if constexpr (std::is_array_v<Member>) {
            using Element = std::remove_extent_t<Member>;
            constexpr size_t kCount = std::extent_v<Member>;
            for (size_t i = 0; i < kCount; ++i)
                AddValue<Element>([access, i](Request& r) -> Element& { return access(r)[i]; },
                                  i < split.size() ? split[i] : "?");
            if (split.size() != kCount) AddWrongCount();
        } else {
            AddValue<Member>(access, split.size() == 1 ? split[0] : "?");
        }
    }
    void AddWrongCount()
    {
        places.push_back({"? (the row names another number of places than the member has)", Place{}, 0,
                          [](Request&, uint32_t) {}, [](const Request&, uint32_t) { return false; },
                          [](uint8_t*, uint32_t) { return false; }});
    }
    template <typename Element>
    void AddValue(std::function<Element&(Request&)> access, const std::string& text)
    {
        if (text == "?") return AddWrongCount();
        const Place place = ParsePlace(text);
        places.push_back(
            {text, place, sizeof(Element), [access](Request& r, uint32_t n) { access(r) = MarkerOf<Element>(n); },
             [access](const Request& r, uint32_t n) { return access(const_cast<Request&>(r)) == MarkerOf<Element>(n); },
             [place](uint8_t* area, uint32_t n) {
                 if (place.kind != KindOf<Element>()) return false;
                 const Element marker = MarkerOf<Element>(n);
                 std::memcpy(area + place.offset, &marker, sizeof marker);
                 return true;
             }});
    }
    template <size_t N>
    void AddField(std::function<uint8_t*(Request&)> access, const std::vector<std::string>& split)
    {
        if (split.size() != 1) return AddWrongCount();
        const Place place = ParsePlace(split[0]);
        places.push_back({split[0], place, N,
                          [access](Request& r, uint32_t n) {
                              for (size_t i = 0; i < N; ++i) access(r)[i] = FieldByte(n, i);
                          },
                          [access](const Request& r, uint32_t n) {
                              const uint8_t* bytes = access(const_cast<Request&>(r));
                              for (size_t i = 0; i < N; ++i)
                                  if (bytes[i] != FieldByte(n, i)) return false;
                              return true;
                          },
                          [place](uint8_t* area, uint32_t n) {
                              if (place.kind != 'S' || place.offset + N > kAreaSize) return false;
                              for (size_t i = 0; i < N; ++i) area[place.offset + i] = FieldByte(n, i);
                              return true;
                          }});
    }
};

// How many places a struct's field list takes (a byte field counts once).
class FieldCounter {
public:
    template <typename T>
    void Slot(uint32_t, T* const&)
    {
        ++count;
    }
    template <typename T>
    void Pointer(uint32_t, T* const&)
    {
        ++count;
    }
    void Byte(uint32_t, const uint8_t&) { ++count; }
    void Int16(uint32_t, const int16_t&) { ++count; }
    void Int32(uint32_t, const int32_t&) { ++count; }
    void Float64(uint32_t, const double&) { ++count; }
    template <size_t N>
    void Bytes(uint32_t, const uint8_t (&)[N])
    {
        ++count;
    }
    size_t count = 0;
};

template <typename Request>
size_t FieldCount()
{
    const Request request{};
    FieldCounter counter;
    Request::Fields(request, counter);
    return counter.count;
}

struct PinRow {
    const char* request;
    std::function<void()> check;
};

template <typename Request>
PinRow PinsOf(const char* name, const std::vector<Pin<Request>>& pins)
{
    return {name, [pins] {
                std::vector<PinnedPlace<Request>> places;
                for (const Pin<Request>& pin : pins) places.insert(places.end(), pin.places.begin(), pin.places.end());
                ASSERT_LE(places.size(), std::size(gMarks));
                EXPECT_EQ(places.size(), FieldCount<Request>()) << "every place of the field list has its member";
                Request sent{};
                for (uint32_t n = 0; n < places.size(); ++n) places[n].mark(sent, n);
                std::vector<uint8_t> area(kAreaSize, 0), expected(kAreaSize, 0);
                sent.Encode(area.data());
                std::vector<bool> named(kAreaSize, false);
                for (uint32_t n = 0; n < places.size(); ++n) {
                    const PinnedPlace<Request>& pinned = places[n];
                    if (!pinned.expect(expected.data(), n)) {
                        ADD_FAILURE() << pinned.text << " is no place for its member";
                        continue;
                    }
                    const uint32_t at = pinned.place.offset;
                    EXPECT_EQ(std::memcmp(area.data() + at, expected.data() + at, pinned.size), 0)
                        << pinned.text << " holds the member named for it";
                    for (size_t i = 0; i < pinned.size; ++i) named[at + i] = true;
                }
                for (size_t at = 0; at < kAreaSize; ++at) {
                    if (!named[at] && area[at] != 0) {
                        ADD_FAILURE() << "byte " << at << ", in no member's place, is written";
                        break;
                    }
                }
                const Request got = Request::Decode(area.data());
                for (uint32_t n = 0; n < places.size(); ++n)
                    EXPECT_TRUE(places[n].holds(got, n)) << places[n].text << " decodes into its member";
            }};
}

#define PINS(Request, ...)                                                                                             \
    PinsOf<Request>(#Request, [] {                                                                                     \
        using R = Request;                                                                                             \
        return std::vector<Pin<R>>{__VA_ARGS__};                                                                       \
    }())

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
