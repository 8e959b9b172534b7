// The companions' request structs as their receivers document them: the places each struct's field list takes in
// its areas, field by field, against the receiver's layout; no two fields of a struct share a byte; and every field
// sent with its own value comes back, decoded, in the member it was sent from.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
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
#include "common/bus/OutputDriverRequests.h"
#include "common/bus/RulesRequests.h"
#include "common/bus/ScriptingRequests.h"
#include "common/bus/StatusServiceRequests.h"
#include "common/bus/UrlTransferRequests.h"

namespace CompanionRequestsLayoutTestFile {

namespace {

// What a field list says: the places its fields take, in its order ("P3" pointer slot 3 at 584 + 8k, "*48" a
// pointer at byte 48, "b0" a byte, "h20" an int16, "i100" an int32, "d264" a float64, "s904+256" a byte field;
// "A:" marks the second area), and any two fields that share a byte.
struct Layout {
    // Separated by single spaces, in the order the field list names them, so a reordered list
    // gives a different string even if every offset is unchanged.
    std::string places;
    // One entry for each shared byte, written as earlier field, slash, later field. Two int32
    // fields at the same offset therefore give four entries.
    std::vector<std::string> overlaps;
};

// Takes the place of the encoder or decoder that a request's Fields function is handed. It answers
// the same calls but notes only offset and size and ignores the values, so the layout comes from
// the very list that Encode and Decode go through.
class FieldRecorder {
public:
    // Holds the layout by reference, so that two recorders can write into one; the layout has to
    // outlive them both.
    FieldRecorder(Layout& layout, const char* area) : fLayout(layout), fArea(area) {}
    // The text keeps the slot number, while the overlap check uses the real offset: slot 3 is
    // shown as P3 and takes bytes 608 to 615. A slot and a plain field that meet in the same bytes
    // are therefore still caught.
    template <typename T>
    void Slot(uint32_t k, T* const&)
    {
        Add("P" + std::to_string(k), PointerSlotOffset(k), 8);
    }
    template <typename T>
    void Pointer(uint32_t offset, T* const&)
    {
        Add("*" + std::to_string(offset), offset, 8);
    }
    void Byte(uint32_t offset, const uint8_t&) { Add("b" + std::to_string(offset), offset, 1); }
    void Int16(uint32_t offset, const int16_t&) { Add("h" + std::to_string(offset), offset, 2); }
    void Int32(uint32_t offset, const int32_t&) { Add("i" + std::to_string(offset), offset, 4); }
    void Float64(uint32_t offset, const double&) { Add("d" + std::to_string(offset), offset, 8); }
    // N is deduced from the member itself, so the recorded length is the array's real size and a
    // member that grows changes the text. The overload below does the same for std::array members.
    template <size_t N>
    void Bytes(uint32_t offset, const uint8_t (&)[N])
    {
        Add("s" + std::to_string(offset) + "+" + std::to_string(N), offset, N);
    }
    template <size_t N>
    void Bytes(uint32_t offset, const std::array<uint8_t, N>&)
    {
        Add("s" + std::to_string(offset) + "+" + std::to_string(N), offset, N);
    }

private:
    // Appends the place to the text, then claims its bytes one at a time. In RuleTextRunRequest
    // the field s96+16 ends at byte 111, just before *112. One byte more and the list would report
    // "*112/s96+17", because *112 is listed first and already owns that byte.
    void Add(const std::string& place, uint32_t offset, size_t size)
    {
        // The area prefix is part of the name, so an overlap report also tells which area it is
        // in.
        const std::string named = fArea + place;
        fLayout.places += (fLayout.places.empty() ? "" : " ") + named;
        for (size_t i = 0; i < size; ++i) {
            // emplace leaves an existing entry alone and returns it, so the first field to take a
            // byte stays its owner and a third field there is reported against the first.
            const auto [taken, fresh] = fBytes.emplace(offset + static_cast<uint32_t>(i), named);
            if (!fresh) fLayout.overlaps.push_back(taken->second + "/" + named);
        }
    }
    // Shared with the other recorder when a request has two areas, whereas the byte map below
    // belongs to this one alone.
    Layout& fLayout;
    std::string fArea;
    std::map<uint32_t, std::string> fBytes;  // the field that took each byte
};

template <typename Request>
Layout OneArea()
{
    // An empty request is enough, because the recorder looks at where the fields go and not at
    // what they hold.
    const Request request{};
    Layout layout;
    FieldRecorder wire(layout, "");
    Request::Fields(request, wire);
    return layout;
}

// Uses one recorder per area, both writing to one layout. Each has its own byte map, so the same
// offset in both areas is no overlap, while the text keeps the places of both in the order the
// list names them.
template <typename Request>
Layout TwoAreas()
{
    const Request request{};
    Layout layout;
    FieldRecorder first(layout, "");
    FieldRecorder second(layout, "A:");
    Request::Fields(request, first, second);
    return layout;
}

// Pairs what the code lists with a layout written out by hand. The expected text must not be
// derived from the request headers, or a wrong offset would agree with itself.
struct LayoutRow {
    const char* request;
    Layout layout;         // what the struct lists
    const char* expected;  // the receiver's documented layout
};

// clang-format off
#define ONE(Request) #Request, OneArea<Request>()
// Like ONE, expands to two initialisers, the request's name and its layout, and the row adds the
// expected text as the third. It is for requests whose Fields takes two areas, even where all the
// places are in the first, as in "*48 *56".
#define TWO(Request) #Request, TwoAreas<Request>()
// clang-format on

const LayoutRow kLayouts[] = {
    // Plexifig ('AQME'): argument slots.
    {ONE(PlaceGroupedPictureRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10"},
    {ONE(QueryFrameGroupedPictureRequest), "P0 P1 P2"},
    {ONE(DeleteFrameGroupedPictureRequest), "P0"},
    {ONE(GetGroupedPictureActionStatesRequest), "P0 P1 P2 P3"},
    // Tindrel ('Roz6'): argument slots.
    {ONE(ExportSymbolFrameEPSRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8"},
    {ONE(SymbolFrameRequest), "P0"},
    {ONE(EncodeTextIntoSymbolFrameRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {ONE(PlacePlainTextInFrameRequest), "P0 P1"},
    {ONE(CheckSymbolFontRequest), "P0 P1 P2"},
    {ONE(RunTemplateEditorRequest), "P0"},
    {ONE(ReadSymbolDataTextRequest), "P0 P1"},
    // Ostrevin ('AQMl'): argument slots.
    {ONE(URLFetchRequest), "P0 P1 P2 P3"},
    {ONE(URLDownloadRequest), "P0 P1 P2 P3 P4 P5"},
    // Wexmoor ('AQMk'): the LinearEncodeArgs area.
    {ONE(LinearEncodeRequest), "b0 b1 i100 d264 s904+256 P0 P1 P2"},
    {ONE(LegacyTypeNameRequest), "h20"},
    {ONE(CurrentTypeRequest), "h20 P0 P1 P2 P3"},
    {ONE(LinearTypeTextRequest), "P0 P1"},
    // Nettick ('AQML'): the 160-byte request area, slot n at 8 + 8n; 863 in argument slots.
    {ONE(GetNettickVersionRequest), "*8 *16"},
    {ONE(HttpHandlePairRequest), "*8 *16 *24 *32 *40 *48 *56 *64"},
    {ONE(GetHTTPRowCountRequest), "*8 *16 *56 *64 *72 *80 *88 *96"},
    {ONE(ConnectHTTPSourceRequest), "*8 *16 *24 i32 *40 i48 *56 i64 *72 *80 *88 *96 *104 *112"},
    {ONE(LogInHTTPSourceRequest), "*8 *16 *24 *32 *40 *48 *56 *64 *72 *80 *88 *96 *104 *112 *120"},
    {ONE(SendHTTPRequestMessageRequest), "*8 *16 *24 i32 *40 *48 *56 *64 *72 *80 *88 *96 b104"},
    {ONE(GetREQFragmentFileNameRequest), "*8 *16 i24 *32 *40"},
    {ONE(RunREQQueryRequest), "*8 *16 *24 i32 *40 i48 *56 i64 *72 i80 *88 *96 *104 *112 *120 *128 *136 *144 b152"},
    {ONE(OpenNettickDialogRequest), "*24 i32 *40 i48 *56 i64"},
    {ONE(SetHTTPReplaceableParameterRequest), "P0 P1 P2"},
    // Corvale ('AQMw'): the parameter area P, and the argument area A.
    {TWO(SelectRuleCollectionAndSetRequest), "*48 *64 *168"},
    {TWO(FrameRuleTagRequest), "s96+16 *128 A:*584"},
    {TWO(PageRuleTagRequest), "*88 i32 *128 A:*584"},
    {TWO(RuleEvaluationRequest), "*136 *0 *8 *16 *144 *152 *160 *88 h176 A:*584 A:*592"},
    {TWO(RuleCollectionRequest), "*48 *56"},
    {TWO(CountUndefinedRuleLinksRequest), "*48 *24 *72"},
    {TWO(SaveRulesRequest), "*0 *8"},
    {TWO(LoadRulesRequest), "*48 *0 *8 *168"},
    {TWO(GetRuleCollectionNameAtRequest), "*48 i36"},
    {TWO(GetRuleSetNameAtRequest), "*48 *64 *40 i36"},
    {TWO(RuleTextRunRequest), "*112 i120 i124 *80 i36 *64 s96+16 A:*584 A:*592"},
    {TWO(VerifyRuleSetRequest), "*48 *64 *40 *144"},
    {ONE(IsRulesPaletteShownReply), "b0"},
    {TWO(GetRuleSetLinkNamesRequest), "*48 *64 *184 *192"},
    {TWO(CollectRuleStatusRequest), "*88 *200"},
    // Ombrel ('AQMS'): argument slots.
    {ONE(ScriptRunRequest), "P0 P1 P2 P3"},
    {ONE(ScriptFileNameRequest), "P0 P1 P2 P3"},
    {ONE(ScriptValuesRequest), "P0 P1"},
    {ONE(ScriptReturnValueRequest), "P0 P1"},
    {ONE(GetItemScriptNameRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {ONE(SetItemScriptNameRequest), "P0 P1 P2 P3 P4 P5 P6"},
    {ONE(PDFEmbeddedFileDataRequest), "P0 P1 P2 P3"},
    {ONE(PDFPageCountRequest), "P0 P1"},
    {ONE(SetPDFEmbeddedFileDataRequest), "P0 P1 P2 P3 P4 P5"},
    // The output drivers: argument slots.
    {ONE(ScriptedPDFParams), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"},
    {ONE(ScriptedPSParams), "P0 P1 P2 P3 P4 P5 P6"},
    {ONE(ScriptedOptPSParams), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9"},
    {ONE(ScriptedPPMLParams), "P0 P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12 P13 P14 P15 P16 P17 P18 P19 P20"},
    {ONE(PDFStampRequest), "P0 P1 P2"},
    {ONE(OutputRunStatusQuery), "P0 P1 P2 P3 P4 P5 P6 P7"},
    // The companions outside the suite: Gollick ('RozG'), Haskor ('AQMq'), Zundra ('RozE'), the status service
    // ('RozH'), and the script message to any plug-in.
    {ONE(DataFrameItemRequest), "P0"},
    {ONE(ReadDataFrameTagRequest), "P0 P1 P2 P3 P4 P5"},
    {ONE(ReadDataFrameFieldsRequest), "P0 P1 P2 P3"},
    {ONE(AssignDataFrameRequest), "P0 P1 P2 P3 P4 P5 P6 P7"},
    {ONE(GetIndexMenuStatesRequest), "P0 P1 P2 P3 P4"},
    {ONE(RunOptimizeSequenceRequest), "b0 b1 b2 b3 b4 h20 h22 i100 i104 i108 i112 i116 P0 P1 s904+256"},
    {ONE(ReadOptimizedItemDataRequest), "P0 P1 P2"},
    {ONE(PostStatusMessageRequest), "P0 P1 P2"},
    {ONE(QChoRequest), "P0"},
    {ONE(QCgpRequest), "P0"},
    {ONE(ScriptMessageRequest), "P0 P1"},
    {ONE(FetchImageLinkDataRequest), "P0 P1 P2 P3 P4 P5 P6 P7 P8"},
    // The ODBC companion ('AQMj'): the 152-byte parameter area, slot n at 8 + 8n; 813 in argument slots.
    {ONE(QueryODBCModuleVersionRequest), "*8 *16"},
    {ONE(OdbcHandlePairRequest), "*8 *16 *24 *32 *40 *48 *56 *64"},
    {ONE(ConnectODBCSourceRequest), "*8 *16 *24 i32 *40 i48 *56 i64 *72 *80 *88 *96 *104 *112"},
    {ONE(BrowseODBCDataSourceRequest), "*8 *16 *24 *32 *40 *48 *56 *64 *72 *80 *88 *96 *104 *112 *120"},
    {ONE(GetSQLFragmentFileNameRequest), "*8 i16 *24 *32 *40"},
    {ONE(SendODBCStatementRequest), "*8 *16 *24 i32 *40 i48 *56 i64 *72 i80 *88 *96 *104 *112 *120 *128 *136 *144"},
    {ONE(RequestOdbcLoginRequest), "*24 i32 *40 i48 *56 i64"},
    {ONE(SetODBCReplaceableParameterRequest), "P0 P1 P2"},
};

TEST(CompanionRequestsLayoutTest, EachFieldListTakesThePlacesItsReceiverReads)
{
    // The layouts were worked out when the table was initialised, so the loop only compares.
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.request);
        EXPECT_EQ(row.layout.places, row.expected);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(row.layout.overlaps.empty()) << "fields sharing a byte: " << row.layout.overlaps.front();
    }
}

// A sender's struct with a distinct value in every field, encoded, and the receiver's decode of that area.
template <typename T>
T* At(uintptr_t n)
{
    // Makes a recognisable pointer out of a small number. It is for comparison only and must never
    // be followed, which also means that Encode and Decode may do no more than copy it.
    return reinterpret_cast<T*>(n);
}

// Complements the layout test: a round trip cannot see an offset that is wrong in both directions,
// and the layout text cannot see two members of one kind listed in each other's place. The three
// cases cover a mix of scalars, slots and a byte field, nested structs, and a request with two
// areas.
TEST(CompanionRequestsLayoutTest, EveryFieldComesBackInTheMemberItWasSentFrom)
{
    {
        SCOPED_TRACE("1100");
        LinearEncodeRequest sent{.translate = 3,
                                 .checkOption = 5,
                                 .length = 7,
                                 .ratio = 2.25,
                                 .data = At<Ptr>(0x10),
                                 .recognised = At<int16_t>(0x20),
                                 .hint = At<PMString>(0x30)};
        // The first byte, 4, counts the characters after it, so the name takes five bytes in all
        // and five are compared below.
        const uint8_t name[] = {4, 'E', 'A', 'N', '8'};
        sent.SetTypeName(name);
        // The area has to reach the end of the type name, which starts at 904 and takes 256 bytes,
        // so it needs at least 1160. It starts as zeros and no value sent is zero, so a field that
        // Encode left out would show up as a difference.
        std::vector<uint8_t> area(kLinearEncodeArgsSize, 0);
        sent.Encode(area.data());
        const LinearEncodeRequest got = LinearEncodeRequest::Decode(area.data());
        EXPECT_EQ(got.translate, 3);
        EXPECT_EQ(got.checkOption, 5);
        EXPECT_EQ(got.length, 7);
        EXPECT_DOUBLE_EQ(got.ratio, 2.25);
        // The literal is split after \x04 because a hex escape takes in every hex digit that
        // follows, and the E and A of the name would be read as part of it. The explicit length 5
        // matches the count byte plus four characters.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(got.typeName), 5), std::string("\x04"
                                                                                           "EAN8",
                                                                                           5));
        EXPECT_EQ(got.data, At<Ptr>(0x10));
        EXPECT_EQ(got.recognised, At<int16_t>(0x20));
        EXPECT_EQ(got.hint, At<PMString>(0x30));
    }
    {
        SCOPED_TRACE("856");
        // Every pointer gets its own number, since several members share a type: dataLength,
        // firstLength, code and secondLength are all int32_t pointers, and a mix-up among them
        // would compile. The details are initialised by position, from nativeError with 0x70 to
        // secondLength with 0xC0.
        const SendHTTPRequestMessageRequest sent{
            .environment = At<void>(0x10),
            .connection = At<void>(0x20),
            .request = At<const char>(0x30),
            .requestLength = 9,
            .outputs = {.data = At<Ptr>(0x50),
                        .dataLength = At<int32_t>(0x60),
                        .details = {At<int16_t>(0x70), At<Ptr>(0x80), At<int32_t>(0x90), At<int32_t>(0xA0),
                                    At<Ptr>(0xB0), At<int32_t>(0xC0)}},
            .raw = 1};
        std::vector<uint8_t> area(kHttpDataRequestAreaSize, 0);
        sent.Encode(area.data());
        const SendHTTPRequestMessageRequest got = SendHTTPRequestMessageRequest::Decode(area.data());
        EXPECT_EQ(got.environment, At<void>(0x10));
        EXPECT_EQ(got.connection, At<void>(0x20));
        EXPECT_EQ(got.request, At<const char>(0x30));
        EXPECT_EQ(got.requestLength, 9);
        // From here on the members sit in nested structs, although on the wire they lie side by
        // side in the one area with the rest.
        EXPECT_EQ(got.outputs.data, At<Ptr>(0x50));
        EXPECT_EQ(got.outputs.dataLength, At<int32_t>(0x60));
        EXPECT_EQ(got.outputs.details.nativeError, At<int16_t>(0x70));
        EXPECT_EQ(got.outputs.details.firstText, At<Ptr>(0x80));
        EXPECT_EQ(got.outputs.details.firstLength, At<int32_t>(0x90));
        EXPECT_EQ(got.outputs.details.code, At<int32_t>(0xA0));
        EXPECT_EQ(got.outputs.details.secondText, At<Ptr>(0xB0));
        EXPECT_EQ(got.outputs.details.secondLength, At<int32_t>(0xC0));
        EXPECT_EQ(got.raw, 1);
    }
    {
        SCOPED_TRACE("2022");
        RuleTextRunRequest sent{.text = At<ITextModel>(0x10),
                                .start = 11,
                                .length = 13,
                                .name = At<const char>(0x20),
                                .recordNumber = 17,
                                .setName = At<const uint8_t>(0x30),
                                .modeSlots = {At<const uint8_t>(0x40), At<const uint8_t>(0x50)}};
        // The bytes run from 1 to 16, so a copy that is shifted, reversed or cut short differs
        // from what was sent; a constant fill would hide the first two.
        for (size_t i = 0; i < sent.item.size(); ++i) sent.item[i] = static_cast<uint8_t>(i + 1);
        // Seven of this request's places are in the first area and two in the second. The first
        // must therefore hold at least 128 bytes, as i124 ends at byte 127, and the second at
        // least 600, as *592 ends at byte 599.
        std::vector<uint8_t> p(kShortReplyAreaSize, 0), a(kArgumentAreaSize, 0);
        sent.Encode(p.data(), a.data());
        const RuleTextRunRequest got = RuleTextRunRequest::Decode(p.data(), a.data());
        EXPECT_EQ(got.text, At<ITextModel>(0x10));
        EXPECT_EQ(got.start, 11);
        EXPECT_EQ(got.length, 13);
        EXPECT_EQ(got.name, At<const char>(0x20));
        EXPECT_EQ(got.recordNumber, 17);
        EXPECT_EQ(got.setName, At<const uint8_t>(0x30));
        // Compares the whole array at once, all sixteen bytes.
        EXPECT_EQ(got.item, sent.item);
        EXPECT_EQ(got.modeSlots.requestMode, At<const uint8_t>(0x40));
        EXPECT_EQ(got.modeSlots.showAlerts, At<const uint8_t>(0x50));
    }
}

// A null area is a valid input in both directions: Decode gives an empty request without reading,
// and Encode passes over the fields that belong there.
TEST(CompanionRequestsLayoutTest, AMissingAreaDecodesAsNullsAndZerosAndTakesNothing)
{
    const RunREQQueryRequest query = RunREQQueryRequest::Decode(nullptr);
    EXPECT_EQ(query.connection, nullptr);
    EXPECT_EQ(query.pairCount, 0);
    // Looks at a member two structs deep, so the nested outputs must come out null as well as the
    // top level.
    EXPECT_EQ(query.outputs.details.secondLength, nullptr);
    EXPECT_EQ(query.raw, 0);
    // Both areas are missing here, so the fields of the first and those of the second must each
    // cope with a null.
    const PageRuleTagRequest tag = PageRuleTagRequest::Decode(nullptr, nullptr);
    EXPECT_EQ(tag.pageNumber, 0);
    EXPECT_EQ(tag.actionCodes, nullptr);
    const LinearEncodeRequest encode = LinearEncodeRequest::Decode(nullptr);
    EXPECT_EQ(encode.length, 0);
    // A zero in the count byte makes the type name an empty one.
    EXPECT_EQ(encode.typeName[0], 0);
    // A sender without the second area writes only the first.
    std::vector<uint8_t> p(kShortReplyAreaSize, 0);
    // This request's list has a place in the second area, A:*584, so Encode meets a field with
    // nowhere to go and must skip it and not write through the null.
    PageRuleTagRequest{.document = At<IDocument>(0x10), .pageNumber = 4, .actionCodes = At<std::vector<int32_t>>(0x20)}
        .Encode(p.data(), nullptr);
    // Reads the area by offset and not through Decode, so a mistake that Encode and Decode shared
    // could not cancel out. The page number is the only int32 in this request's list, at byte 32.
    EXPECT_EQ(GetAreaInt32(p.data(), rules_wire::kPageNumberOffset), 4);
    EXPECT_EQ(GetAreaPointer(p.data(), rules_wire::kDocumentOffset), At<IDocument>(0x10));
}

}  // namespace

}  // namespace CompanionRequestsLayoutTestFile
