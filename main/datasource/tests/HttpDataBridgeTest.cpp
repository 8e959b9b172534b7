/*
 * Checks the calls that carry the requests numbered from 850 to 860 to the HTTP data companion,
 * whose part a BusDouble plays. A call lays its arguments into a request area, the companion
 * answers by writing through the addresses it finds there, and the call returns true with the
 * companion's own code in a separate result. In the areas used here the result is an int16 at
 * offset 2 and the arguments follow from offset 8, eight bytes apart, with any detail slots behind
 * the last one. A shared table covers the layout of the requests and the case of no companion; the
 * other tests script single requests to follow names, placeholders, replies and failure texts from
 * end to end.
 */
#include "main/datasource/HttpDataBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "host/testing/ScratchFolder.h"
#include "main/datasource/tests/CompanionAreaTestSupport.h"

namespace HttpDataBridgeTestFile {

namespace {

constexpr InterfaceID kHttpCompanionInterface = kHttpDataModuleInterface;
// Has to hold the longest request, 860: twelve arguments fill offsets 8 to 103, and its detail
// slots start at 104, with the second text's length at 144.
constexpr size_t kAreaSize = 160;

using Variables = CompanionCallVariables;
using Case = CompanionRequestCase;

// Offsets and argument orders: the bridge's table of requests 850 to 860 and the companion's request areas.
const std::vector<Case>& Cases()
{
    // Each row gives a title, the selector, the bridge call, the argument slots expected from the
    // same variables, and the offset of the first detail slot, 0 for a request without details.
    // With arguments from offset 8 in steps of 8, that offset is 8 + 8 * arguments: 24 for two, 72
    // for eight, 80 for nine, 104 for twelve. A new argument therefore moves the details as well.
    static const std::vector<Case> cases = {
        {"850 version: text and length addresses, no details", SelectorNumber(HttpDataSelector::kGetNettickVersion),
         [](Variables& v, int16_t* r) { return QueryHTTPModuleVersion(&v.text, &v.length, r); },
         [](const Variables& v) {
             return Slots({AddressOf(&v.text), AddressOf(&v.length)});
         },
         0},
        {"850 availability test: null addresses", SelectorNumber(HttpDataSelector::kGetNettickVersion),
         [](Variables&, int16_t* r) { return QueryHTTPModuleVersion(nullptr, nullptr, r); },
         [](const Variables&) {
             // Null addresses still occupy their two slots as zeros, so the request has the same
             // shape whether or not the caller wants the version.
             return Slots({0, 0});
         },
         0},
        {"852 handles: addresses of both variables, details from 24", SelectorNumber(HttpDataSelector::kAllocateHTTPHandles),
         [](Variables& v, int16_t* r) { return AllocHTTPSessionHandles(&v.handle, &v.connection, r); },
         [](const Variables& v) {
             // The slots hold the addresses of the caller's variables, not their values, because
             // the companion has to store the new handles there. Connect and disconnect pass the
             // handle values instead.
             return Slots({AddressOf(&v.handle), AddressOf(&v.connection)});
         },
         24},
        {"854 connect: handles, three texts with lengths in the low half, details from 72",
         SelectorNumber(HttpDataSelector::kConnectHTTPSource),
         [](Variables& v, int16_t* r) {
             return ConnectHTTPSession(v.handle, v.connection, CompanionLogin{v.source, 6, v.user, 4, v.password, 6},
                                       r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(v.source), 6, AddressOf(v.user),
                           4, AddressOf(v.password), 6});
         },
         72},
        {"855 browse: six in/out addresses and the cancelled byte, details from 80",
         SelectorNumber(HttpDataSelector::kLogInHTTPSource),
         [](Variables& v, int16_t* r) {
             // The texts and lengths go by address, unlike in connect, so the companion can hand
             // back what was entered as well as read what was preset.
             return BrowseHTTPDataSource(v.handle, v.connection,
                                         CompanionLoginBlocks{&v.text, &v.length, &v.userText, &v.userLength,
                                                              &v.passwordText, &v.passwordLength},
                                         &v.cancelled, r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(&v.text), AddressOf(&v.length),
                           AddressOf(&v.userText), AddressOf(&v.userLength), AddressOf(&v.passwordText),
                           AddressOf(&v.passwordLength), AddressOf(&v.cancelled)});
         },
         80},
        {"857 disconnect: both handles, details from 24", SelectorNumber(HttpDataSelector::kDisconnectHTTPSource),
         [](Variables& v, int16_t* r) { return DisconnectHTTPSession(v.handle, v.connection, r); },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection)});
         },
         24},
        {"858 free: addresses of both variables, details from 24", SelectorNumber(HttpDataSelector::kFreeHTTPHandles),
         [](Variables& v, int16_t* r) { return FreeHTTPSessionHandles(&v.handle, &v.connection, r); },
         [](const Variables& v) {
             // By address again, unlike disconnect just above, which gives the companion no way to
             // change the caller's variables.
             return Slots({AddressOf(&v.handle), AddressOf(&v.connection)});
         },
         24},
        {"859 fragment name: index address first, then the source, no details",
         SelectorNumber(HttpDataSelector::kGetREQFragmentFileName),
         [](Variables& v, int16_t* r) { return GetREQFragmentFileName(&v.index, v.source, 6, &v.text, &v.length, r); },
         [](const Variables& v) {
             // The index takes the first slot, offset 8, which pushes the source to 16, its length
             // to 24, and the name's two addresses to 32 and 40. The scripted companion further
             // down reads these same offsets.
             return Slots({AddressOf(&v.index), AddressOf(v.source), 6, AddressOf(&v.text), AddressOf(&v.length)});
         },
         0},
        {"860 data request: twelve arguments, details from 104", SelectorNumber(HttpDataSelector::kRunREQQuery),
         [](Variables& v, int16_t* r) {
             return SendHTTPDataRequest(v.handle, v.connection,
                                        CompanionDataRequest{v.source, 6, v.request, 10, v.second, 8, v.placeholders, 2},
                                        &v.text, &v.length, r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(v.source), 6,
                           AddressOf(v.request), 10, AddressOf(v.second), 8, AddressOf(v.placeholders), 2,
                           AddressOf(&v.text), AddressOf(&v.length)});
         },
         104},
        {"860 without a second text or placeholders: null and 0", SelectorNumber(HttpDataSelector::kRunREQQuery),
         [](Variables& v, int16_t* r) {
             // The shorter initializer leaves the second text, the placeholder list and both their
             // counts at null and 0.
             return SendHTTPDataRequest(v.handle, v.connection, CompanionDataRequest{v.source, 6, v.request, 10},
                                        &v.text, &v.length, r);
         },
         [](const Variables& v) {
             // The four zeros keep their places, so the reply addresses stay at offsets 88 and 96
             // and the details at 104, exactly as in the full request.
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(v.source), 6,
                           AddressOf(v.request), 10, 0, 0, 0, 0, AddressOf(&v.text), AddressOf(&v.length)});
         },
         104},
    };
    return cases;
}

class HttpDataBridgeTest : public CompanionRequestTest {};

// The table runs with an error code that raises no alert, although detail texts come back with it.
// An alert here would mean that the bridge shows texts for more codes than it should.
TEST_F(HttpDataBridgeTest, EachRequestWritesItsArgumentsAndDetailSlotsAndReadsTheResult)
{
    // A companion error code, with detail texts that the bridge must free.
    ExpectEachRequestFillsItsArea(kHttpCompanionInterface, kAreaSize, Cases(), -10009, "detail");
    EXPECT_TRUE(UI().Alerts().empty()) << "companion errors other than -10044 and -10047 show nothing";
}

// False means that nobody answered, which callers must keep apart from true with a nonzero result,
// where the companion did answer and reported an error.
TEST_F(HttpDataBridgeTest, AbsentOrUnhandlingCompanionAnswersFalseAndClearsTheResult)
{
    ExpectEveryRequestFindsNoCompanion(kHttpCompanionInterface, Cases());
    EXPECT_TRUE(UI().Alerts().empty());
    EXPECT_EQ(GetMergeResultCode(), 0);
}

TEST_F(HttpDataBridgeTest, CompanionWritesThroughTheCallersAddresses)
{
    BusDouble companion(kHttpCompanionInterface);
    // The REQ fragment names of a source: two, then the companion's end of the list.
    companion.OnSelector(SelectorNumber(HttpDataSelector::kGetREQFragmentFileName), [](ModuleRequestBlock& block) {
        auto* index = static_cast<int32_t*>(GetAreaPointer(block.replyArea, 8));
        // The source is read by its length slot, not up to a terminator, so a wrong length would
        // show in the names built from it.
        const std::string source(static_cast<const char*>(GetAreaPointer(block.replyArea, 16)),
                                 static_cast<size_t>(GetAreaInt32(block.replyArea, 24)));
        const std::vector<std::string> names = {source + "-a.req", source + "-b.req"};
        if (*index >= 0 && *index < static_cast<int32_t>(names.size())) {
            *static_cast<char**>(GetAreaPointer(block.replyArea, 32)) = NewTextBlock(names[*index]);
            *static_cast<int32_t*>(GetAreaPointer(block.replyArea, 40)) = static_cast<int32_t>(names[*index].size());
            SetAreaInt16(block.replyArea, 2, 0);
        } else {
            SetAreaInt16(block.replyArea, 2, -10010);
        }
        // Zero in both branches: the end of the list is a handled request whose result says
        // -10010, not a request left unhandled.
        block.status = 0;
    });
    std::vector<std::string> names;
    int16_t result = 0;
    // Indexes 0 and 1 give the two names and index 2 gives -10010, which leaves the loop; the
    // condition on the index alone would not stop it.
    for (int32_t index = 0; index >= 0; ++index) {
        char* name = nullptr;
        int32_t length = 0;
        ASSERT_TRUE(GetREQFragmentFileName(&index, "orders", 6, &name, &length, &result));
        // Must come before the null check, since the answer that ends the list brings no name.
        if (result != 0) break;
        ASSERT_NE(name, nullptr);
        names.emplace_back(name, static_cast<size_t>(length));
        // The name block belongs to the caller once the call returns, so it is copied by its
        // length first and then disposed of.
        MemDisposePtr(name);
        // Stops the test if the end of the list never arrives, instead of looping on.
        ASSERT_LT(index, 10);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"orders-a.req", "orders-b.req"}));
    EXPECT_EQ(result, -10010) << "the index past the last fragment ends the loop";
}

TEST_F(HttpDataBridgeTest, PlaceholderEntriesReachTheCompanionEvery48Bytes)
{
    BusDouble companion(kHttpCompanionInterface);
    std::vector<std::string> seen;
    companion.OnSelector(SelectorNumber(HttpDataSelector::kRunREQQuery), [&](ModuleRequestBlock& block) {
        // The placeholder list is the ninth argument, at 8 + 8 * 8 = 72, and its count the tenth,
        // at 80.
        const auto* list = static_cast<const uint8_t*>(GetAreaPointer(block.replyArea, 72));
        const int32_t count = GetAreaInt32(block.replyArea, 80);
        for (int32_t i = 0; i < count; ++i) {
            // Within an entry the name is at 0, its length at 8, the value at 16 and its length at
            // 24. The second entry begins at 48, so a change in the size of HTTPPlaceholderValue
            // would garble its texts.
            const uint8_t* entry = list + 48 * i;
            seen.emplace_back(static_cast<const char*>(GetAreaPointer(entry, 0)),
                              static_cast<size_t>(GetAreaInt32(entry, 8)));
            seen.emplace_back(static_cast<const char*>(GetAreaPointer(entry, 16)),
                              static_cast<size_t>(GetAreaInt32(entry, 24)));
        }
        *static_cast<char**>(GetAreaPointer(block.replyArea, 88)) = NewTextBlock("{\"v\":1}");
        *static_cast<int32_t*>(GetAreaPointer(block.replyArea, 96)) = 7;
        block.status = 0;
    });
    HTTPPlaceholderValue values[2];
    values[0].name = "<ID>";
    values[0].nameLength = 4;
    // A quote, a semicolon and dashes have to arrive byte for byte: the bridge passes values on
    // without quoting or changing them.
    values[0].value = "17'; --";
    values[0].valueLength = 7;
    values[1].name = "<DOC_NAME>";
    values[1].nameLength = 10;
    values[1].value = "Spring";
    values[1].valueLength = 6;
    char* reply = nullptr;
    int32_t replyLength = 0;
    // Preset to a value the companion never sends, so the 0 expected below shows that the call
    // wrote the result.
    int16_t result = 5;
    ASSERT_TRUE(SendHTTPDataRequest(nullptr, nullptr,
                                    CompanionDataRequest{"orders", 6, "GET <ID>", 8, nullptr, 0, values, 2}, &reply,
                                    &replyLength, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"<ID>", "17'; --", "<DOC_NAME>", "Spring"}));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply, static_cast<size_t>(replyLength)), "{\"v\":1}");
    MemDisposePtr(reply);
}

// Request 860's second detail text: shown for -10044 and -10047 when not empty, and the result becomes the run's
// merge result code whenever the text came back.
TEST_F(HttpDataBridgeTest, TransferAndJsonFailuresShowTheCompanionsTextAndSetTheMergeResultCode)
{
    // Hides the file's alias of the same name within this test.
    struct Case {
        const char* why;
        int16_t result;
        const char* text;       // the second detail text, or null
        int32_t length;         // its length as the companion gives it (-1: the text's own)
        const char* alert;      // expected alert text, or null
        int16_t mergeCode;      // the run's merge result code afterwards (preset 77)
    };
    // Two conditions are told apart. The code is set when one of the two failures comes with a
    // text, even an empty one; the alert also needs something to show. So an empty text gives
    // -10044 without an alert, while a null text leaves 77. An overlong length is cut to the
    // block, and a negative one counts as nothing to show but still sets the code.
    const Case kCases[] = {
        {"not JSON: the text once, code -10047", kHTTPAnswerNotJSON, "Unexpected '<' at 0", -1,
         "Unexpected '<' at 0", kHTTPAnswerNotJSON},
        {"transfer failed: the text, code -10044", kHTTPTransferFailed, "Couldn't resolve host", -1,
         "Couldn't resolve host", kHTTPTransferFailed},
        {"transfer failed, empty text: nothing shown, code set", kHTTPTransferFailed, "", 0, nullptr,
         kHTTPTransferFailed},
        {"transfer failed, no text at all: code left alone", kHTTPTransferFailed, nullptr, 0, nullptr, 77},
        {"another error with a text: nothing shown, code left alone", -10012, "no such record", -1, nullptr, 77},
        {"success with a text: nothing shown", 0, "fine", -1, nullptr, 77},
        {"a length past the companion's block shows only the block", kHTTPAnswerNotJSON, "short", 4000, "short",
         kHTTPAnswerNotJSON},
        {"a negative length shows nothing", kHTTPAnswerNotJSON, "text", -5, nullptr, kHTTPAnswerNotJSON},
        {"a string key as the companion's text is shown untranslated", kHTTPAnswerNotJSON,
         "0x1B9E00kORVSRecordRangeAllRecords", -1, "0x1B9E00kORVSRecordRangeAllRecords", kHTTPAnswerNotJSON},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A preset other than 0 separates a code left alone from one that was cleared.
        SetMergeResultCode(77);
        BusDouble companion(kHttpCompanionInterface);
        if (c.length == -5) {
            // A negative length cannot come from AnswerWithDetails's default; write it afterwards.
            companion.OnSelector(SelectorNumber(HttpDataSelector::kRunREQQuery), [&](ModuleRequestBlock& block) {
                // The ready-made handler fills the area first; the length slot, 40 bytes into the
                // details, is then overwritten, so the order matters.
                AnswerWithDetails(104, c.result, c.text)(block);
                *static_cast<int32_t*>(GetAreaPointer(block.replyArea, 144)) = -5;
            });
        } else {
            companion.OnSelector(SelectorNumber(HttpDataSelector::kRunREQQuery),
                                 AnswerWithDetails(104, c.result, c.text, c.length));
        }
        if (c.alert) UI().ExpectAlert(c.alert, 1);
        // Alerts pile up over the rows, so each row compares the growth of the list, not its size.
        const size_t alertsBefore = UI().Alerts().size();
        // Counted before the companion allocates its texts, so a text that the bridge failed to
        // free would leave the later count higher.
        const int64_t liveBefore = LiveBlocks();
        char* reply = nullptr;
        int32_t replyLength = 0;
        int16_t result = 0;
        // True even for the failure rows, since the companion did answer; the failure is in the
        // result.
        EXPECT_TRUE(SendHTTPDataRequest(nullptr, nullptr, CompanionDataRequest{"s", 1, "r", 1, nullptr, 0, nullptr, 0},
                                        &reply, &replyLength, &result));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(reply, nullptr) << "no reply data came";
        EXPECT_EQ(UI().Alerts().size() - alertsBefore, c.alert ? 1u : 0u);
        if (c.alert) {
            EXPECT_EQ(UI().Alerts().back().text, c.alert) << "shown unchanged";
        }
        EXPECT_EQ(GetMergeResultCode(), c.mergeCode);
        EXPECT_EQ(LiveBlocks(), liveBefore) << "the texts are freed in every case";
        UI().ExpectAllAnswered();
    }
}

TEST_F(HttpDataBridgeTest, WhileServingARequestTheTextGoesToTheJobLogOnly)
{
    const std::string log = (TempFolder() / "job.log").string();
    // With a request in progress the text that would have been an alert goes to the job log, so
    // both the mode and the log path must be set before the call.
    GetRequestModeState().requestInProgress = true;
    SetJobLogFilePath(log.c_str());
    BusDouble companion(kHttpCompanionInterface);
    companion.OnSelector(SelectorNumber(HttpDataSelector::kRunREQQuery),
                         AnswerWithDetails(104, kHTTPTransferFailed, "timed out"));
    int16_t result = 0;
    EXPECT_TRUE(SendHTTPDataRequest(nullptr, nullptr, CompanionDataRequest{"s", 1, "r", 1, nullptr, 0, nullptr, 0},
                                    nullptr, nullptr, &result));
    EXPECT_TRUE(UI().Alerts().empty()) << "prompts are off for the requester";
    // The log gets the companion's text unchanged, as one line ended by CR LF.
    EXPECT_EQ(ReadWholeFile(log), "timed out\r\n");
    // Only the display differs in this mode: the merge result code is set as it is when the alert
    // is shown.
    EXPECT_EQ(GetMergeResultCode(), kHTTPTransferFailed);
}

}  // namespace

}  // namespace HttpDataBridgeTestFile
