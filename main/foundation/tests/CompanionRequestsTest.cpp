// The one-request wrappers to the other companions: each request's code, selector, preset and form, where its
// arguments sit, what comes back, and what an absent companion answers.
#include "main/foundation/CompanionRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/bus/CatalogIndexRequests.h"
#include "common/bus/CopyFitRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/ImageCompanionRequests.h"
#include "common/bus/LinearCodeRequests.h"
#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/OptimizerRequests.h"
#include "common/bus/UrlTransferRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/BusDouble.h"
#include "main/foundation/CopyFitRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "platform/memory/tests/SessionMemoryFixture.h"

namespace CompanionRequestsTestFile {

namespace {

// Each wrapper is called against a BusDouble that plays the receiving companion, and the request
// block caught there is compared with what the caller passed. The table built by Cases() is run
// twice, with a double in place and with none, so one entry covers both the layout of a request
// and its answer when nobody serves it. Slots are mostly compared by address: they must point at
// the caller's own variables in Vars. The later tests take the requests where values, replies or
// state matter: switches, a replaced data block, copy-fitting records, driver lookup and script
// tags.
constexpr InterfaceID kCopyFit = kCopyFitModuleInterface;
constexpr InterfaceID kLinear = kLinearBarcodeModuleInterface;
constexpr InterfaceID kMatrix = kMatrixSymbolModuleInterface;
constexpr InterfaceID kGrouped = kGroupedPictureModuleInterface;
constexpr InterfaceID kDataFrames = kDataFrameModuleInterface;
constexpr InterfaceID kCatalog = kCatalogIndexModuleInterface;
constexpr InterfaceID kUrl = kUrlTransferModuleInterface;
constexpr InterfaceID kScripting = kScriptingModuleInterface;
constexpr InterfaceID kOptimizer = kOptimizerModuleInterface;
constexpr InterfaceID kOutside = kAqmpModuleInterface;
constexpr InterfaceID kPdfDriver = kPdfDriverModuleInterface;

// Fixture for all tests here: a host with the plug-in linked, and a bus to hand to those wrappers
// that take one.
class CompanionRequestsTest : public LumenfieldFixture<SessionMemoryFixture> {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        // The base settings go in first and the plug-in is appended afterwards, so whatever the
        // base put into the list is kept.
        SessionMemoryFixture::ConfigureHost(options);
        options.linkedPlugIns.push_back(&LumenfieldPlugIn());
    }
    // Only the copy-fitting and output-run wrappers are given this bus; the wrappers called from
    // Cases() take none.
    ModuleRequestBus fBus;
};

// The request forms as the receiver sees them: header only; a reply area only (the slots there); the long form
// (both areas, the slots in the argument area) without or with the sender code; the argument area only.
enum class Form { kHeader, kShort, kLong, kLongSender, kSecond };

// What the double's handler notes of one request. The notes are taken while the request is being
// served, so the checks can run after the wrapper has returned without touching the areas again.
struct Seen {
    int32_t selector = 0;
    int32_t preset = 0;
    bool reply = false;
    bool argument = false;
    std::vector<const void*> slots;  // the first slots of the area that carries them
    int32_t senderCode = 0;          // reply bytes 360..363 of a long-form request
};

// Variables the wrappers point the companion at.
struct Vars {
    // Left default-built, because the cases compare the address of this variable and not what it
    // refers to. A wrapper taking its frame by value would send the address of a copy and fail the
    // slot check.
    UIDRef frame;
    PMString text{u"1234"};
    PMString out;
    int16_t words[4] = {};
    uint8_t flags[5] = {};
    int32_t length = 4;
    Ptr data = nullptr;
    // Seven letters and the closing zero fill the array exactly, so it can also serve as a path or
    // link text.
    char bytes[8] = "ABCDEFG";
    IDFile file;
    std::string url = "https://example.org/x";
    std::string answer;
    std::string target = "/tmp/x";
    int32_t code = 0;
    int32_t httpStatus = 0;
    Ptr pieces[2] = {};
    int32_t lengths[2] = {};
    FrameScriptTag tag;
    MatrixBarcodeExport exportRequest;
    GroupedPictureImport import;
    // Length byte first: 3, then the three letters; the remaining bytes are zero.
    uint8_t name[8] = {3, 'G', 'r', 'p'};
};

// One wrapper call with its expected request. Both functions are given the same Vars, which is
// what makes comparing addresses meaningful.
struct Case {
    const char* what;
    InterfaceID companion;
    int32_t selector;
    int32_t preset;
    Form form;
    // Must equal the number of entries that slots returns, since ExpectSlots compares the sizes
    // first. A count beyond the request's members checks that the places after them stay null.
    size_t slotCount;  // how many slots to compare
    std::function<int32_t(Vars&)> call;                    // sends; answers the wrapper's result
    std::function<std::vector<const void*>(Vars&)> slots;  // the expected slots
    // Goes with the preset: an untouched -1018 comes back as its low 16 bits, 65536 - 1018 =
    // 64518, while the requests preset with -1 answer -1708.
    int32_t absent;                                        // the wrapper's answer with nobody there
};

using Slots = std::vector<const void*>;
// A slot that holds an address of the wrapper's own (any non-null value).
const void* const kOwn = reinterpret_cast<const void*>(1);

// Compares slot by slot. An expected kOwn accepts any address but null; an expected nullptr
// demands an empty slot.
void ExpectSlots(const Slots& seen, const Slots& want)
{
    // A fatal check leaves only this helper, before the loop could index past the shorter list;
    // the calling test goes on with its next check.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        if (want[i] == kOwn)
            EXPECT_NE(seen[i], nullptr);
        else
            EXPECT_EQ(seen[i], want[i]);
    }
}

// The slots a request of a bus header writes: what the companion decodes.
template <typename Request>
Slots SlotsOf(const Request& request, size_t count)
{
    // Encoded into a zeroed area of the full argument size whatever the form, so a slot the
    // request does not write reads back as null. Deleting a grouped picture asks for 2 slots of a
    // request with one member, and the second must therefore be null.
    std::vector<uint8_t> area(kArgumentAreaSize, 0);
    request.Encode(area.data());
    Slots slots;
    for (size_t i = 0; i < count; ++i)
        slots.push_back(GetAreaPointer(area.data(), PointerSlotOffset(static_cast<uint32_t>(i))));
    // The result holds copied pointers, so it stays usable after the local area is gone.
    return slots;
}
// The same marker, typed for the request members that point to bytes.
const uint8_t* const kOwnByte = static_cast<const uint8_t*>(kOwn);

// A grouped-picture import with every slot but the picture pointing at a variable of the case.
GroupedPictureImport PlacedImport(Vars& v)
{
    // The picture member is left out because the two wrappers that place a picture take it as a
    // separate argument. The caller fills it in on the expected side only.
    GroupedPictureImport import;
    import.document = &v.frame;
    import.frame = &v.frame;
    import.left = reinterpret_cast<const double*>(&v.words[0]);
    import.top = reinterpret_cast<const double*>(&v.words[2]);
    import.frameAction = &v.words[1];
    import.groupWithFrame = &v.flags[0];
    import.placeMode = &v.words[3];
    import.textIndex = &v.length;
    import.replaceCount = &v.code;
    return import;
}

// Builds the table afresh for each test. The functions in it capture nothing and work only on the
// Vars they are given, so an entry can be run any number of times; a new entry is picked up by
// both table tests.
std::vector<Case> Cases()
{
    return {
        {"1103 ping", kLinear, SelectorNumber(LinearCodeSelector::kPresence), -1018, Form::kHeader, 0,
         [](Vars&) { return PingLinearBarcodePlugIn(); }, [](Vars&) { return Slots{}; }, 64518},
        {"1102 dialog", kLinear, SelectorNumber(LinearCodeSelector::kOpenUtilityDialog), -1018, Form::kHeader, 0,
         [](Vars&) { return ShowLinearBarcodeDialog(); }, [](Vars&) { return Slots{}; }, 64518},
        {"1104 type entry", kLinear, SelectorNumber(LinearCodeSelector::kCurrentType), -1018, Form::kShort, 4,
         [](Vars& v) { return GetLinearBarcodeTypeEntry(3, &v.out, &v.words[0], &v.words[1], &v.words[2]); },
         [](Vars& v) {
             // The index 3 travels as a number outside the pointer slots, so the four slots
             // compared are the text and the three option words.
             return SlotsOf(CurrentTypeRequest{.index = 3,
                                               .displayText = &v.out,
                                               .checkOptionEnabled = &v.words[0],
                                               .checkOptionDefault = &v.words[1],
                                               .ratioOptionEnabled = &v.words[2]},
                            4);
         },
         64518},
        {"1106 type text", kLinear, SelectorNumber(LinearCodeSelector::kTextFromTypeName), -1018, Form::kShort, 2,
         [](Vars& v) { return GetLinearBarcodeTypeText(v.text, &v.out); },
         [](Vars& v) { return SlotsOf(LinearTypeTextRequest{.in = &v.text, .out = &v.out}, 2); }, 64518},
        {"1330 symbol EPS", kMatrix, SelectorNumber(MatrixSymbolSelector::kExportSymbolFrameEPS), -1, Form::kLongSender,
         9,
         [](Vars& v) {
             // Only the two members that are pointers themselves are set here; the others keep
             // their defaults, since the wrapper sends their addresses and not their values.
             v.exportRequest.data = v.bytes;
             v.exportRequest.epsFile = &v.file;
             return CreateMatrixBarcode(v.frame, v.exportRequest);
         },
         [](Vars& v) {
             // The expected addresses lie inside the caller's own structure. A wrapper working on
             // a copy would send other addresses, and what the companion writes would not reach
             // the caller.
             MatrixBarcodeExport& r = v.exportRequest;
             return SlotsOf(ExportSymbolFrameEPSRequest{.frame = &v.frame,
                                                        .exportFile = &r.exportFile,
                                                        .storeRecord = &r.storeRecord,
                                                        .data = v.bytes,
                                                        .length = &r.length,
                                                        .isSymbolFrame = &r.done,
                                                        .epsFile = &v.file,
                                                        .version = &r.version,
                                                        .sizeModeMatchesPrevious = &r.matchPrevious},
                            9);
         },
         -1708},
        {"1331 temporary folder", kMatrix, SelectorNumber(MatrixSymbolSelector::kClearSymbolTempFiles), -1,
         Form::kLongSender, 1, [](Vars&) { return DeleteBarcodeTempFolder(); }, [](Vars&) { return Slots{nullptr}; },
         -1708},
        {"1338 frame text", kMatrix, SelectorNumber(MatrixSymbolSelector::kReadSymbolDataText), -1, Form::kLongSender,
         2, [](Vars& v) { return GetMatrixSymbolFrameText(v.frame, &v.out); },
         [](Vars& v) { return SlotsOf(ReadSymbolDataTextRequest{.frame = &v.frame, .text = &v.out}, 2); }, -1708},
        {"1334 all values given", kMatrix, SelectorNumber(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame), -1,
         Form::kLongSender, 7,
         [](Vars& v) { return EncodeMatrixBarcode(v.frame, v.bytes, &v.length, 1, 0, 1, &v.words[0]); },
         [](Vars& v) {
             // The three switches are passed by value, so the wrapper has to point at variables of
             // its own: the test can ask only that these slots are not null. Their values are read
             // in the test of the three switches below. Length and cancel are the caller's
             // pointers and must arrive unchanged.
             return SlotsOf(EncodeTextIntoSymbolFrameRequest{.frame = &v.frame,
                                                             .text = v.bytes,
                                                             .length = &v.length,
                                                             .encode = kOwnByte,
                                                             .store = kOwnByte,
                                                             .reportErrors = kOwnByte,
                                                             .cancel = &v.words[0]},
                            7);
         },
         -1708},
        {"59 delete grouped picture", kGrouped, SelectorNumber(GroupedPictureSelector::kDeleteFrameGroupedPicture),
         -1018, Form::kSecond, 2, [](Vars& v) { return DeleteFrameGroupedPicture(v.frame); },
         [](Vars& v) { return SlotsOf(DeleteFrameGroupedPictureRequest{.frame = &v.frame}, 2); }, 64518},
        {"60 action states", kGrouped, SelectorNumber(GroupedPictureSelector::kGetGroupedPictureActionStates), -1018,
         Form::kSecond, 4,
         [](Vars& v) { return GetGroupedPictureActionStates(&v.flags[0], &v.flags[1], &v.flags[2], &v.flags[3]); },
         [](Vars& v) {
             // Four different bytes, so that two swapped slots would show up as wrong addresses.
             return SlotsOf(GetGroupedPictureActionStatesRequest{.canSaveToFile = &v.flags[0],
                                                                 .canImportFromFile = &v.flags[1],
                                                                 .canSaveAsMaster = &v.flags[2],
                                                                 .canImportByName = &v.flags[3]},
                            4);
         },
         64518},
        {"56 place grouped picture: the file in the fifth slot", kGrouped,
         SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile), -1018, Form::kSecond, 11,
         [](Vars& v) {
             // Kept in the Vars and without a picture: the file is handed over as the second
             // argument, and the wrapper has to put it in place.
             v.import = PlacedImport(v);
             return PlaceGroupedPicture(v.import, &v.file);
         },
         [](Vars& v) {
             // Starts from the same addresses as the call and adds the file, which then takes slot
             // 4, the place of the picture member.
             GroupedPictureImport want = PlacedImport(v);
             want.picture = &v.file;
             return SlotsOf(want, 11);
         },
         64518},
        {"57 grouped picture by name", kGrouped, SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureByName),
         -1018, Form::kSecond, 5, [](Vars& v) { return PlaceGroupedPictureFromText(v.import, v.name); },
         [](Vars& v) {
             // The name takes the same slot 4 that holds the file in the request before. The
             // import is default-built here, so the four slots ahead of it must be null.
             return Slots{nullptr, nullptr, nullptr, nullptr, v.name};
         },
         64518},
        {"63 selection action", kGrouped, SelectorNumber(GroupedPictureSelector::kRunSaveAsMasterAction), -1018,
         Form::kSecond, 1,
         [](Vars&) { return GroupedPictureSelectionAction(GroupedPictureSelector::kRunSaveAsMasterAction); },
         [](Vars&) { return Slots{nullptr}; }, 64518},
        {"1352 data-frame header", kDataFrames, SelectorNumber(DataFrameSelector::kReadDataFrameTag), -1018,
         Form::kLong, 2, [](Vars& v) { return QueryDataFrameHeader(v.frame, &v.words[0]); },
         [](Vars& v) {
             // Only the frame and the found word are compared; the text members that follow them
             // in the tag request are not looked at here.
             return Slots{&v.frame, &v.words[0]};
         },
         64518},
        {"1353 data-frame records", kDataFrames, SelectorNumber(DataFrameSelector::kReadDataFrameFields), -1018,
         Form::kLong, 4,
         [](Vars& v) {
             // The cast changes the type only, so the slot must still hold the address of the
             // caller's own pointer, through which the companion can hand back a block.
             return ReadDataFrameRecords(v.frame, &v.words[1], reinterpret_cast<void**>(&v.data), &v.length);
         },
         [](Vars& v) {
             return Slots{&v.frame, &v.words[1], &v.data, &v.length};
         },
         64518},
        {"1371 index states", kCatalog, SelectorNumber(CatalogIndexSelector::kGetIndexMenuStates), -1018, Form::kSecond,
         5, [](Vars& v) { return GetIndexActionStates(v.flags); },
         [](Vars& v) {
             // The wrapper takes one array and spreads it over the slots: slot i must point at
             // element i.
             return Slots{&v.flags[0], &v.flags[1], &v.flags[2], &v.flags[3], &v.flags[4]};
         },
         64518},
        {"1374 index palette", kCatalog, SelectorNumber(CatalogIndexSelector::kToggleTaggerPanel), -1018, Form::kSecond,
         1, [](Vars&) { return IndexMenuRequest(CatalogIndexSelector::kToggleTaggerPanel); },
         [](Vars&) { return Slots{nullptr}; }, 64518},
        {"1319 URL", kUrl, SelectorNumber(UrlTransferSelector::kPerformURLFetch), -1, Form::kLongSender, 3,
         [](Vars& v) { return ResolveUrl(v.url, &v.answer, &v.code); },
         [](Vars& v) { return SlotsOf(URLFetchRequest{.url = &v.url, .text = &v.answer, .transferCode = &v.code}, 3); },
         -1708},
        {"1322 URL download", kUrl, SelectorNumber(UrlTransferSelector::kPerformURLDownload), -1, Form::kLongSender, 6,
         [](Vars& v) { return DownloadUrl(v.url, v.target, &v.length, &v.code, &v.answer, &v.httpStatus); },
         [](Vars& v) {
             return SlotsOf(URLDownloadRequest{.url = &v.url,
                                               .destination = &v.target,
                                               .timeValue = &v.length,
                                               .transferCode = &v.code,
                                               .errorText = &v.answer,
                                               .httpStatus = &v.httpStatus},
                            6);
         },
         -1708},
        {"1236 frame script tag", kScripting, SelectorNumber(ScriptingSelector::kGetItemScriptName), -1018, Form::kLong,
         7, [](Vars& v) { return GetFrameScriptTag(v.frame, v.tag); },
         [](Vars& v) {
             // The third slot is not backed by a variable of the caller's tag, so only its
             // presence is checked. The name, flag and three values must point straight into the
             // tag, which is how answers reach the caller.
             return Slots{&v.frame, v.tag.scriptName, kOwn, &v.tag.flag, &v.tag.values[0], &v.tag.values[1],
                          &v.tag.values[2]};
         },
         64518},
        {"1299 PDF page count", kScripting, SelectorNumber(ScriptingSelector::kGetPDFPageCount), -1018, Form::kLong, 2,
         [](Vars& v) { return RequestPdfPageCount(v.bytes, &v.length); },
         [](Vars& v) {
             return Slots{v.bytes, &v.length};
         },
         64518},
        {"578 optimizer dialog", kOptimizer, SelectorNumber(OptimizerSelector::kRequestOptimizeWithSettings), -1018,
         Form::kLongSender, 1, [](Vars&) { return ShowOptimizerDialog(); }, [](Vars&) { return Slots{nullptr}; },
         64518},
        {"1320 image companion", kOutside, SelectorNumber(ImageCompanionSelector::kFetchImageLinkData), -1018,
         Form::kSecond, 10,
         [](Vars& v) {
             // Pieces and lengths are two separate arrays in the structure, each entry distinct so
             // that the order on the wire can be told.
             return SendAqmpRequest({.item = &v.frame,
                                     .recordNumber = &v.length,
                                     .link = v.bytes,
                                     .pieces = {&v.data, &v.pieces[0], &v.pieces[1]},
                                     .lengths = {&v.code, &v.lengths[0], &v.lengths[1]}});
         },
         [](Vars& v) {
             // On the wire each piece is followed by its length: pieces in slots 3, 5 and 7,
             // lengths in 4, 6 and 8. The tenth entry checks that slot 9, after the last member,
             // stays null.
             return Slots{&v.frame,     &v.length,     v.bytes,      &v.data,       &v.code,
                          &v.pieces[0], &v.lengths[0], &v.pieces[1], &v.lengths[1], nullptr};
         },
         64518},
    };
}

// Runs the table with the companion present. The handler notes the request and answers 0; the
// checks on form, preset, slots and sender code follow once the wrapper has returned.
TEST_F(CompanionRequestsTest, EachRequestReachesItsCompanionWithItsArgumentsInPlace)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Vars v;
        std::vector<Seen> seen;
        // Created inside the loop, so each case has a double for its own companion only, with no
        // requests left over from the case before.
        BusDouble companion(c.companion);
        companion.OnSelector(c.selector, [&](ModuleRequestBlock& block) {
            Seen s;
            s.selector = block.selector;
            // On arrival the status still holds the sender's preset. It has to be noted before the
            // handler overwrites it with 0 further down.
            s.preset = block.status;
            s.reply = block.replyArea != nullptr;
            s.argument = block.argumentArea != nullptr;
            // The short form carries its slots in the reply area, the other forms in the argument
            // area. For a header-only request this is null and the loop below is skipped.
            const uint8_t* area = c.form == Form::kShort ? block.replyArea : block.argumentArea;
            for (size_t i = 0; area && i < c.slotCount; ++i)
                s.slots.push_back(GetAreaPointer(area, PointerSlotOffset(static_cast<uint32_t>(i))));
            // Read only where the reply area is not the one carrying the slots, that is for the
            // two long forms.
            if (block.replyArea && c.form != Form::kShort) s.senderCode = GetAreaInt32(block.replyArea, kSenderCodeOffset);
            seen.push_back(s);
            // Stands for success: the wrapper must turn this into the 0 expected below.
            block.status = 0;
        });
        EXPECT_EQ(c.call(v), 0);
        // Fatal, because the next lines read the first entry. A wrapper sending a different
        // selector would not reach the handler and would leave the list empty.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].preset, c.preset);
        const bool longForm = c.form == Form::kLong || c.form == Form::kLongSender;
        // The two flags together identify the form: neither area for header only, reply alone for
        // short, argument alone for second, both for the long forms.
        EXPECT_EQ(seen[0].reply, c.form == Form::kShort || longForm);
        EXPECT_EQ(seen[0].argument, c.form == Form::kSecond || longForm);
        // The wrapper has returned, so addresses of its own variables are stale by now; they are
        // only tested against null and not read through.
        ExpectSlots(seen[0].slots, c.slots(v));
        // The long form without sender code must leave these bytes zero, so a code written by
        // mistake fails as much as a missing one.
        EXPECT_EQ(seen[0].senderCode, c.form == Form::kLongSender ? kSenderModuleCode : 0);
    }
}

// The same calls with no double in place. Callers can therefore meet two different answers for
// absence, 64518 or -1708, depending on the wrapper.
TEST_F(CompanionRequestsTest, AnAbsentCompanionAnswersThePresetOfItsRequest)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        Vars v;
        EXPECT_EQ(c.call(v), c.absent);
    }
    // This wrapper has no entry in the table, so its absent answer is checked separately.
    EXPECT_EQ(EncodeMatrixBarcodeInFrame(UIDRef(), "abc", 3), -1708);
    // The companion there but failing looks like absence to the matrix-symbol and URL callers.
    BusDouble matrix(kMatrix);
    // The -3 set here is not passed on: the caller gets the same -1708 as with nobody there and
    // cannot tell the two apart.
    matrix.AnswerSelector(SelectorNumber(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame), -3);
    EXPECT_EQ(EncodeMatrixBarcodeInFrame(UIDRef(), "abc", 3), -1708);
}

TEST_F(CompanionRequestsTest, SelectorsOutsideAFamilyAreNotSent)
{
    // The first number after each family's last selector: neither companion serves it.
    constexpr auto kPastTheGroupedPictureSelectors = static_cast<GroupedPictureSelector>(66);
    // A cast is needed because the enumeration has no name for this number; the wrapper has to
    // refuse it by range or by list.
    constexpr auto kPastTheCatalogIndexSelectors = static_cast<CatalogIndexSelector>(1377);
    // Both companions are present, so the 64518 answers below cannot come from absence. Together
    // with the empty request lists they show that the wrappers refuse before sending.
    BusDouble grouped(kGrouped), catalog(kCatalog);
    EXPECT_EQ(GroupedPictureSelectionAction(kPastTheGroupedPictureSelectors), 64518);
    // A real selector of the family, but one whose request carries four result slots. The action
    // wrapper sends no such slots, so it has to refuse this selector as well.
    EXPECT_EQ(GroupedPictureSelectionAction(GroupedPictureSelector::kGetGroupedPictureActionStates), 64518);
    // The same rule for the catalogue: asking for the menu states needs five result slots and has
    // a wrapper of its own.
    EXPECT_EQ(IndexMenuRequest(CatalogIndexSelector::kGetIndexMenuStates), 64518);
    EXPECT_EQ(IndexMenuRequest(kPastTheCatalogIndexSelectors), 64518);
    EXPECT_TRUE(grouped.Requests().empty());
    EXPECT_TRUE(catalog.Requests().empty());
}

// Checks the values behind the slots that the table test could only find to be non-null.
TEST_F(CompanionRequestsTest, TheMatrixSymbolEncodingInAFrameSendsItsThreeSwitches)
{
    BusDouble matrix(kMatrix);
    std::vector<int> switches;
    int32_t lengthSeen = -1;
    matrix.OnSelector(SelectorNumber(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame), [&](ModuleRequestBlock& block) {
        const auto request = EncodeTextIntoSymbolFrameRequest::Decode(block.argumentArea);
        // Read through here and not after the call, because the switches are the wrapper's own
        // variables and need exist only while the request is being served.
        lengthSeen = *request.length;
        for (const uint8_t* flag : {request.encode, request.store, request.reportErrors}) switches.push_back(*flag);
        block.status = 0;
    });
    // The short wrapper takes no switches and supplies them itself: encode 0, store 0,
    // reportErrors 1.
    EXPECT_EQ(EncodeMatrixBarcodeInFrame(UIDRef(), "abcde", 5), 0);
    EXPECT_EQ(lengthSeen, 5);
    EXPECT_EQ(switches, (std::vector<int>{0, 0, 1}));
    // The caller's switches, each its own value, in the places the companion reads them.
    switches.clear();
    // The handler appends, so without the clear above the second comparison would see six values
    // instead of three.
    int32_t length = 3;
    // The 2 shows that a switch is passed on as given and not reduced to 0 or 1. The null cancel
    // pointer is accepted.
    EXPECT_EQ(EncodeMatrixBarcode(UIDRef(), "abc", &length, 2, 0, 1, nullptr), 0);
    EXPECT_EQ(lengthSeen, 3);
    EXPECT_EQ(switches, (std::vector<int>{2, 0, 1}));
}

// Follows one data block through the encoding: the caller allocates it, the companion releases it
// and puts another in its place, and the caller ends up owning the new one with its new length.
TEST_F(CompanionRequestsTest, LinearEncodingSendsItsValuesAndTakesTheNewLengthBack)
{
    BusDouble linear(kLinear);
    // Allocated with MemNewPtr because the companion's side releases it with MemDisposePtr. It
    // holds three digits and no closing zero, so the length is the only measure of it.
    Ptr block = MemNewPtr(3);
    std::memcpy(block, "123", 3);
    int32_t length = 3;
    double ratioSeen = 0;
    std::string typeSeen;
    linear.OnSelector(SelectorNumber(LinearCodeSelector::kEncode), [&](ModuleRequestBlock& b) {
        // As the linear bar-code service decodes and answers it.
        EXPECT_EQ(b.status, -1);
        const LinearEncodeRequest request = LinearEncodeRequest::Decode(b.replyArea);
        EXPECT_EQ(request.translate, 1);
        EXPECT_EQ(request.checkOption, 0);
        EXPECT_EQ(request.length, 3);
        ratioSeen = request.ratio;
        // The first byte is the count, so the text starts one byte further on. It is copied out
        // because the request's area belongs to the sender.
        typeSeen.assign(reinterpret_cast<const char*>(request.typeName + 1), request.typeName[0]);
        // The slot holds the address of the caller's pointer, not the block itself, so assigning
        // through it changes the variable in the test.
        Ptr* data = request.data;
        MemDisposePtr(*data);
        *data = MemNewPtr(7);
        std::memcpy(*data, "encoded", 7);
        // The length travels as a number in the area, not as a pointer, so the companion writes
        // the new one back there and the wrapper has to copy it to the caller's variable.
        LinearEncodeRequest::SetLengthAfter(b.replyArea, 7);
        b.status = 0;
    });
    // Only translate and ratio are set; the 0 that the handler expects for checkOption is the
    // default of this structure.
    LinearBarcodeEncoding options;
    options.translate = 1;
    options.ratio = 2.5;
    // The count 7 is followed by the seven characters of the type name, with no closing zero.
    const uint8_t type[] = {7, 'C', 'o', 'd', 'e', '1', '2', '8'};
    EXPECT_EQ(EncodeLinearBarcode(&block, &length, type, options), 0);
    // Was 3 before the call; the 7 was written into the reply area by the handler and copied back
    // by the wrapper.
    EXPECT_EQ(length, 7);
    // Built with an explicit length, since the new block has no closing zero either.
    EXPECT_EQ(std::string(block, 7), "encoded");
    EXPECT_DOUBLE_EQ(ratioSeen, 2.5);
    EXPECT_EQ(typeSeen, "Code128");
    // Releases the companion's replacement; the block allocated at the start was already released
    // in the handler.
    MemDisposePtr(block);
}

// The sending half of the contract with the copy-fitting companion: each wrapper's record as the companion
// decodes it (its service tests send records the same header encodes).
TEST_F(CompanionRequestsTest, EachCopyFitWrapperWritesTheRecordTheCompanionReads)
{
    // A made-up address that serves only as a recognisable value: the test compares it and does
    // not read through it.
    IDataBase* const db = reinterpret_cast<IDataBase*>(0x7000);
    struct Case {
        const char* wrapper;
        CopyFitSelector selector;
        std::function<void()> send;
        // The number expected in the record, 0 for wrappers that name no settings set. With target
        // false, the database and the item number must likewise be zero, so stray values in unused
        // members are caught.
        int16_t presetNumber;
        bool target;
    };
    // Room for a count byte and the longest text it can describe, 255 characters.
    uint8_t name[256] = {};
    // The calls capture the local name, the database and the fixture by reference, so the table
    // must not outlive this test.
    const Case kCases[] = {
        {"GetFitSettingsSetName", CopyFitSelector::kPresetDetails, [&] { GetFitSettingsSetName(fBus, 4, name); }, 4,
         false},
        {"SelectFitSettingsSet", CopyFitSelector::kChoosePreset, [&] { SelectFitSettingsSet(fBus, 9); }, 9, false},
        {"HasFrameFitSettings", CopyFitSelector::kFrameTag, [&] { HasFrameFitSettings(fBus, UIDRef(db, UID(31))); }, 0,
         true},
        {"FitFrameWithCurrentSettings", CopyFitSelector::kFitFrame,
         [&] { FitFrameWithCurrentSettings(fBus, UIDRef(db, UID(31))); }, 0, true},
        {"PingFitCompanion", CopyFitSelector::kSecondPresence, [&] { PingFitCompanion(fBus); }, 0, false},
        {"ShowFitPanel", CopyFitSelector::kShowPanel, [&] { ShowFitPanel(fBus); }, 0, false},
        {"HideFitPanel", CopyFitSelector::kHidePanel, [&] { HideFitPanel(fBus); }, 0, false},
        {"IsFitPanelShown", CopyFitSelector::kIsPanelShown, [&] { IsFitPanelShown(fBus); }, 0, false},
        {"FitWholeDocumentRequest", CopyFitSelector::kGoToFirstOverset, [&] { FitWholeDocumentRequest(fBus); }, 0,
         false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.wrapper);
        BusDouble fit(kCopyFit);
        // Asks the double to keep a copy of the reply area, one record long, and nothing of the
        // argument area. This has to be set before sending, as the record is decoded from that
        // copy afterwards.
        fit.RecordAreaBytes(kFitRequestRecordSize, 0);
        // Answers success without touching the record, so the copy shows what the wrapper wrote.
        fit.AnswerSelector(SelectorNumber(c.selector), 0);
        c.send();
        ASSERT_EQ(fit.Requests().size(), 1u);
        const BusDouble::SeenRequest& seen = fit.Requests()[0];
        EXPECT_EQ(seen.selector, SelectorNumber(c.selector));
        // These requests use the short form: the record sits in the reply area and there is no
        // argument area.
        EXPECT_FALSE(seen.hadArgument);
        const FitRequestRecord record = FitRequestRecord::Decode(seen.reply.data());
        EXPECT_EQ(record.presetNumber, c.presetNumber);
        EXPECT_EQ(record.database, c.target ? db : nullptr);
        EXPECT_EQ(record.uid, c.target ? 31 : 0);
        EXPECT_EQ(record.fitMode, 0) << "no override";
        EXPECT_EQ(record.steppingPolicy, 0);
    }
}

// First all answers with nobody there, then the same wrappers against a small model of the
// companion that keeps the panel's state.
TEST_F(CompanionRequestsTest, CopyFittingAnswersFromTheRecordOrAsAbsent)
{
    uint8_t name[256];
    // Filled with a letter first, so that the zero count byte found below must have been written
    // by the wrapper.
    std::memset(name, 'x', sizeof name);
    // Absent: the name is empty, the panel counts as hidden and the show request answers 0xFFFF.
    EXPECT_EQ(GetFitSettingsSetName(fBus, 2, name), -1);
    EXPECT_EQ(name[0], 0);
    EXPECT_FALSE(IsFitPanelShown(fBus));
    // A 16-bit -1 seen without its sign, 65536 - 1 = 65535, whereas the name request above answers
    // a plain -1.
    EXPECT_EQ(ShowFitPanel(fBus), 0xFFFF);
    EXPECT_EQ(PingFitCompanion(fBus), 0xFFFF);
    EXPECT_FALSE(HasFrameFitSettings(fBus, UIDRef()));

    BusDouble fit(kCopyFit);
    bool panelShown = false;
    // The companion's side, through the record of the bus header.
    const auto answer = [](ModuleRequestBlock& b, const std::function<void(FitRequestRecord&)>& work) {
        FitRequestRecord record = FitRequestRecord::Decode(b.replyArea);
        work(record);
        record.Encode(b.replyArea);
        b.status = 0;
    };
    fit.OnSelector(SelectorNumber(CopyFitSelector::kPresetDetails), [&](ModuleRequestBlock& b) {
        answer(b, [](FitRequestRecord& record) {
            // Sets are numbered from 1 to 10. The test asks for 11, just past the end, and for 3.
            if (record.presetNumber < 1 || record.presetNumber > 10) {
                record.result = -1;
            } else {
                // Six bytes: the count 5 and the five letters.
                std::memcpy(record.presetName, "\x05Tight", 6);
                record.result = 0;
            }
        });
    });
    fit.OnSelector(SelectorNumber(CopyFitSelector::kIsPanelShown), [&](ModuleRequestBlock& b) {
        // Result 0 means shown and -1 hidden; the wrapper turns this into true or false.
        answer(b, [&](FitRequestRecord& record) { record.result = panelShown ? 0 : -1; });
    });
    fit.OnSelector(SelectorNumber(CopyFitSelector::kShowPanel), [&](ModuleRequestBlock& b) {
        // The panel is opened although the result is -1, so a caller cannot learn from the answer
        // of the show request whether it worked. IsFitPanelShown is the way to find out.
        panelShown = true;
        answer(b, [](FitRequestRecord& record) { record.result = -1; });
    });
    UIDRef frameSeen;
    fit.OnSelector(SelectorNumber(CopyFitSelector::kFrameTag), [&](ModuleRequestBlock& b) {
        answer(b, [&](FitRequestRecord& record) {
            frameSeen = UIDRef(record.database, static_cast<UID>(record.uid));
            // Only item 7 counts as having settings. Item 8 gets -1001, which the wrapper must
            // report as false and not as an error of its own.
            record.result = frameSeen.GetUID() == UID(7) ? 0 : -1001;
        });
    });
    EXPECT_EQ(GetFitSettingsSetName(fBus, 11, name), -1);
    EXPECT_EQ(name[0], 0) << "set 11 has no name";
    EXPECT_EQ(GetFitSettingsSetName(fBus, 3, name), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Tight");
    EXPECT_FALSE(IsFitPanelShown(fBus));
    EXPECT_EQ(ShowFitPanel(fBus), 0xFFFF) << "its result is always -1";
    EXPECT_TRUE(IsFitPanelShown(fBus));
    EXPECT_TRUE(HasFrameFitSettings(fBus, UIDRef(nullptr, UID(7))));
    EXPECT_EQ(frameSeen.GetUID(), UID(7));
    EXPECT_FALSE(HasFrameFitSettings(fBus, UIDRef(nullptr, UID(8))));
    // Own settings go only for a valid text frame.
    EXPECT_EQ(FitFrameWithOwnSettings(fBus, UIDRef(nullptr, UID(7))), 0xFFFF);
    // Two name requests, two panel queries, one show and two frame queries make seven; the calls
    // made before the double existed are not counted.
    EXPECT_EQ(fit.Requests().size(), 7u) << "913 was not sent";
}

// The driver is looked up by output kind in the merge preferences, and the request goes to the
// module code found there. The test fills that table step by step.
TEST_F(CompanionRequestsTest, OutputRunStatusGoesToTheRegisteredDriverOfTheKind)
{
    MergePrefsRecord& prefs = GetMergePrefs();
    // Empties the table, so the first query below finds nothing and the entries set later are the
    // only ones in use.
    std::memset(prefs.outputDrivers, 0, sizeof prefs.outputDrivers);
    BusDouble driver(kPdfDriver);
    std::vector<const void*> slots;
    int32_t codeSeen = 0;
    driver.OnSelector(SelectorNumber(OutputDriverSelector::kQueryOutputRun), [&](ModuleRequestBlock& b) {
        // The module code of the chosen entry is sent in the reply area, while the eight addresses
        // travel in the argument area.
        codeSeen = GetAreaInt32(b.replyArea, kOutputDriverCodeOffset);
        // Decoded as the driver decodes it.
        const OutputRunStatusQuery q = DecodeOutputRunStatusQuery(b.argumentArea);
        slots = {q.active, q.cleared, q.percent, q.skipped, q.output, q.omitted, q.cancel, q.reset};
        *q.percent = 40;
        b.status = 0;
    });
    uint8_t active = 0, cancel = 0, reset = 0;
    int32_t cleared = 5, counters[4] = {};
    const OutputRunStatusQuery status{&active,       &cleared,     &counters[0], &counters[1],
                                      &counters[2],  &counters[3], &cancel,      &reset};
    // The double is present, but without an entry of kind 3 the wrapper answers -1 and sends
    // nothing.
    EXPECT_EQ(QueryOutputRun(fBus, 3, status), -1) << "no driver registered";
    EXPECT_TRUE(driver.Requests().empty());

    // An entry of another kind, placed after a free one and ahead of the match, so the search has
    // to pass over both.
    prefs.outputDrivers[1].outputKind.Set(7);
    prefs.outputDrivers[1].moduleCode.Set(MakeModuleCode("AQMf"));
    prefs.outputDrivers[4].outputKind.Set(3);
    prefs.outputDrivers[4].moduleCode.Set(MakeModuleCode("RozF"));
    // A second entry of kind 3. The table is searched from the front, so index 4 wins over index
    // 6.
    prefs.outputDrivers[6].outputKind.Set(3);
    prefs.outputDrivers[6].moduleCode.Set(MakeModuleCode("RozD"));
    EXPECT_EQ(QueryOutputRun(fBus, 3, status), 0);
    EXPECT_EQ(codeSeen, MakeModuleCode("RozF")) << "the first entry of the kind";
    EXPECT_EQ(slots, (std::vector<const void*>{&active, &cleared, &counters[0], &counters[1], &counters[2], &counters[3],
                                               &cancel, &reset}));
    // The driver wrote 40 through the percent address it received, so the value is in the caller's
    // variable without any copying back.
    EXPECT_EQ(counters[0], 40);
    // Free entries have kind 0 after the clearing, so a plain comparison would match the first of
    // them. Kind 0 therefore has to be refused before or during the search.
    EXPECT_EQ(QueryOutputRun(fBus, 0, status), -1) << "free entries name no driver";
    // Kind 7 leads to a module that has no double here. The answer 0xFFFF tells this apart from
    // -1, where no driver is registered at all.
    EXPECT_EQ(QueryOutputRun(fBus, 7, status), 0xFFFF) << "registered but absent";
}

// The requests to the scripting plug-in, decoded by a double with the structs of its header: each slot holds the
// caller's variable, in the member the module service reads it from.
TEST_F(CompanionRequestsTest, ScriptingRequestsCarryTheSlotsTheModuleServiceReads)
{
    BusDouble scripting(kScripting);
    // Each handler replaces the whole list, so after a call it holds the addresses of that request
    // alone.
    std::vector<const void*> seen;
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kRunScriptFile), [&](ModuleRequestBlock& block) {
        const ScriptRunRequest r = DecodeScriptRunRequest(block.argumentArea);
        seen = {r.scriptName, r.resultText, r.resultLength, r.folder};
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kGetItemScriptName), [&](ModuleRequestBlock& block) {
        const GetItemScriptNameRequest r = DecodeGetItemScriptNameRequest(block.argumentArea);
        // The label slot is left out of the comparison, as it does not point at a variable of the
        // caller's tag.
        seen = {r.item, r.name, r.show, r.iconID, r.labelSize, r.labelPosition};
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kSetItemScriptName), [&](ModuleRequestBlock& block) {
        const SetItemScriptNameRequest r = DecodeSetItemScriptNameRequest(block.argumentArea);
        seen = {r.item, r.name, r.show, r.iconID, r.labelSize, r.labelPosition};
        // Compared as text and not by address, because the parameters are held in a string object
        // in the tag and reach the module as plain characters. The check runs in the handler,
        // while those characters are sure to be there.
        EXPECT_STREQ(r.label, "p=1");
        block.status = 0;
    });
    scripting.OnSelector(SelectorNumber(ScriptingSelector::kGetPDFPageCount), [&](ModuleRequestBlock& block) {
        const PDFPageCountRequest r = DecodePDFPageCountRequest(block.argumentArea);
        seen = {r.pdfPath, r.pageCount};
        block.status = 0;
    });
    const uint8_t script[] = "\x04a.js";
    const IDFile folder("/scripts");
    char* text = nullptr;
    int32_t length = 0;
    EXPECT_EQ(RunScriptFile(script, &text, &length, &folder), 0);
    EXPECT_EQ(seen, (std::vector<const void*>{script, &text, &length, &folder}));
    const UIDRef frame;
    // One tag serves both the reading and the writing request, so both must show the same six
    // addresses.
    FrameScriptTag tag;
    EXPECT_EQ(GetFrameScriptTag(frame, tag), 0);
    EXPECT_EQ(seen, (std::vector<const void*>{&frame, tag.scriptName, &tag.flag, &tag.values[0], &tag.values[1],
                                              &tag.values[2]}));
    // Set only before the writing request, whose handler expects exactly this text in the label.
    tag.parameters.SetCString("p=1");
    EXPECT_EQ(SetFrameScriptTag(frame, tag), 0);
    EXPECT_EQ(seen, (std::vector<const void*>{&frame, tag.scriptName, &tag.flag, &tag.values[0], &tag.values[1],
                                              &tag.values[2]}));
    const char path[] = "/a.pdf";
    EXPECT_EQ(RequestPdfPageCount(path, &length), 0);
    EXPECT_EQ(seen, (std::vector<const void*>{path, &length}));
}

}  // namespace

}  // namespace CompanionRequestsTestFile
