// The module service as its senders drive it through the router: the request areas of 850 to 863 with the
// offsets the main merge plug-in and the scripting plug-in use, the texts and handles handed back and freed,
// the log-in, the fragment listing and queries, the parameter table, and what is not handled.
#include "http/NettickModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "http/HTTPRequest.h"
#include "http/HTTPResultCodes.h"
#include "http/tests/NettickFixture.h"

namespace NettickModuleTestFile {

namespace {

// A short-form request to 'AQML' as the main merge plug-in fills it: status preset -1, the 160-byte area zeroed
// with its first int16 1, parameters in 8-byte slots from offset 8.
struct NettickRequest {
    ShortModuleRequest<kHttpDataRequestAreaSize> request;
    // A list and not a vector: the request area holds pointers into these strings, and a growing
    // vector would move them, which for short strings moves the characters too.
    std::list<std::string> texts;

    explicit NettickRequest(int32_t selector)
    {
        request.Prepare(selector, -1);
        SetAreaInt16(request.reply, 0, 1);
    }
    NettickRequest& Pointer(uint32_t slot, const void* value)
    {
        // Slots count from 0 and are 8 bytes wide behind the first 8 bytes of the area: slot 0
        // lies at 8, slot 2 at 24, slot 18 at 152.
        SetAreaPointer(request.reply, HttpDataSlotOffset(slot), value);
        return *this;
    }
    NettickRequest& Int32(uint32_t slot, int32_t value)
    {
        SetAreaInt32(request.reply, HttpDataSlotOffset(slot), value);
        return *this;
    }
    // A text and its length; the request keeps its own copy for the call.
    NettickRequest& Text(uint32_t slot, std::string text)
    {
        const std::string& kept = texts.emplace_back(std::move(text));
        // A text takes two slots, the pointer and then the length. Text(2, ...) fills slots 2 and
        // 3, so the next parameter goes into slot 4.
        return Pointer(slot, kept.data()).Int32(slot + 1, static_cast<int32_t>(kept.size()));
    }
    NettickRequest& Send()
    {
        // The router's own return value is checked here. The status in the block and the result in
        // the area are separate answers, which the tests read afterwards.
        EXPECT_EQ(RouteModuleRequest(kHttpDataModuleCode, 0, &request.block), 0);
        return *this;
    }
    // Tells whether the module handled the request; it is still the preset -1 if nobody wrote it.
    int32_t Status() const { return request.block.status; }
    // The outcome of the work itself, an int16 in the request area. A query can fail here although
    // the request was handled.
    int16_t Result() const { return GetAreaInt16(request.reply, kHttpDataResultOffset); }
};

// The six error-detail variables of most requests, preset to values the request must clear.
struct Details {
    int16_t nativeError = 77;
    // An address that is not null and is never read; it only has to differ from the null that the
    // request must write.
    Ptr firstText = reinterpret_cast<Ptr>(0x1);
    int32_t firstLength = 77;
    int32_t code = 77;
    Ptr secondText = reinterpret_cast<Ptr>(0x1);
    int32_t secondLength = 77;
    void PointFrom(NettickRequest& request, uint32_t slot)
    {
        // The six variables take six slots in a row in this order. From slot 12 they fill 12 to
        // 17, which leaves slot 18 for the raw flag of a query.
        request.Pointer(slot, &nativeError).Pointer(slot + 1, &firstText).Pointer(slot + 2, &firstLength);
        request.Pointer(slot + 3, &code).Pointer(slot + 4, &secondText).Pointer(slot + 5, &secondLength);
    }
    bool Cleared() const
    {
        return nativeError == 0 && !firstText && firstLength == 0 && code == 0 && !secondText && secondLength == 0;
    }
};

class NettickModuleTest : public NettickFixture {
protected:
    struct Handles {
        void* environment = nullptr;
        void* connection = nullptr;
    };
    Handles Allocate()
    {
        Handles handles;
        NettickRequest request(SelectorNumber(HttpDataSelector::kAllocateHTTPHandles));
        // The addresses of the two variables are passed, because the service writes the new
        // handles into them.
        request.Pointer(0, &handles.environment).Pointer(1, &handles.connection).Send();
        EXPECT_EQ(request.Result(), 0);
        return handles;
    }
    void Free(Handles& handles)
    {
        NettickRequest request(SelectorNumber(HttpDataSelector::kFreeHTTPHandles));
        // Freeing takes the addresses too, so that the service can set the caller's handles to
        // null. Connecting and querying take the handles themselves.
        request.Pointer(0, &handles.environment).Pointer(1, &handles.connection).Send();
        EXPECT_EQ(request.Result(), 0);
    }
    void Connect(const Handles& handles, const std::string& source, const std::string& user = "",
                 const std::string& password = "")
    {
        NettickRequest request(SelectorNumber(HttpDataSelector::kConnectHTTPSource));
        request.Pointer(0, handles.environment).Pointer(1, handles.connection).Text(2, source).Text(4, user).Text(6, password);
        EXPECT_EQ(request.Send().Result(), 0);
    }

    struct Query {
        int16_t result = 0;
        int32_t status = 0;
        std::string data;
        // Kept apart from the text, because TakeText gives an empty string both for an empty block
        // and for none.
        bool hasData = false;
        std::string error;
        int16_t transferCode = 0;
    };
    // Selector 860 with the main merge plug-in's placeholder entries (the layout of HTTPReplacementPair).
    Query RunQuery(const Handles& handles, const std::string& first, const std::string& second,
                   const std::vector<std::pair<std::string, std::string>>& placeholders, uint8_t raw = 0)
    {
        // The area carries only a pointer to the pairs, so the list must live until Send has
        // returned.
        ReplacementPairList pairs;
        for (const auto& [name, value] : placeholders) pairs.Add(name, value);
        const std::string source = "src";
        Ptr data = reinterpret_cast<Ptr>(0x1);
        int32_t dataLength = 77;
        Details details;
        NettickRequest request(SelectorNumber(HttpDataSelector::kRunREQQuery));
        request.Pointer(0, handles.environment).Pointer(1, handles.connection).Text(2, source).Text(4, first);
        request.Text(6, second).Pointer(8, pairs.Data()).Int32(9, pairs.Count());
        request.Pointer(10, &data).Pointer(11, &dataLength);
        details.PointFrom(request, 12);
        // Slot 18 lies at 8 + 18 * 8 = 152. The flag is a single byte there, so it is set directly
        // and not through Int32.
        request.request.reply[HttpDataSlotOffset(18)] = raw;
        request.Send();
        Query query;
        query.status = request.Status();
        query.result = request.Result();
        // Must be read before TakeText, which frees the block and sets the pointer to null.
        query.hasData = data != nullptr;
        query.data = TakeText(data, dataLength);
        query.transferCode = details.nativeError;
        query.error = TakeText(details.secondText, details.secondLength);
        // A query reports through the native error and the second text. The first text and the
        // code must have been cleared whether the query succeeds or fails.
        EXPECT_EQ(details.firstText, nullptr);
        EXPECT_EQ(details.code, 0);
        return query;
    }
};

// The receiving half of the contract: the request structs of the bus header put each slot where the service's
// table reads it (offsets of the request area from the service's selector table); the main plug-in's bridge
// tests check that its wrappers write what the structs decode.
TEST(HttpDataRequestLayoutTest, EachSlotLiesWhereTheServiceReadsIt)
{
    // Makes numbers into pointers that are only stored and compared, never followed.
    const auto at = [](uintptr_t n) { return reinterpret_cast<void*>(n); };
    struct Slot {
        uint32_t offset;
        uintptr_t pointer;  // 0: an int32 value slot
        int32_t value;
    };
    struct Case {
        const char* request;
        std::function<void(uint8_t*)> encode;
        std::vector<Slot> slots;
    };
    // Each made-up pointer is twice the offset of its slot: 0x10 belongs at 8, 0x90 (144) at 72,
    // 0x120 (288) at 144. Two fields that change places therefore show up as wrong values. Keep to
    // this when adding a row.
    const Case kCases[] = {
        {"850",
         [&](uint8_t* a) {
             GetNettickVersionRequest{static_cast<Ptr*>(at(0x10)), static_cast<int32_t*>(at(0x20))}.Encode(a);
         },
         {{8, 0x10, 0}, {16, 0x20, 0}}},
        {"852, 857, 858",
         [&](uint8_t* a) {
             HttpHandlePairRequest r{.environment = at(0x10), .connection = at(0x20), .details = {}};
             // The details are given in order: native error, first text, first length, code,
             // second text, second length. They start at 24 here, so the fifth and sixth lie at 56
             // and 64; the three nulls between are not checked.
             r.details = {static_cast<int16_t*>(at(0x30)), nullptr, nullptr, nullptr, static_cast<Ptr*>(at(0x70)),
                          static_cast<int32_t*>(at(0x80))};
             r.Encode(a);
         },
         {{8, 0x10, 0}, {16, 0x20, 0}, {24, 0x30, 0}, {56, 0x70, 0}, {64, 0x80, 0}}},
        {"854",
         [&](uint8_t* a) {
             ConnectHTTPSourceRequest r{.environment = at(0x10),
                                        .connection = at(0x20),
                                        .source = static_cast<const char*>(at(0x30)),
                                        .sourceLength = 5,
                                        .user = nullptr,
                                        .userLength = 0,
                                        .password = nullptr,
                                        .passwordLength = 0,
                                        .details = {}};
             // Eight slots come before the details here, so they start at 8 + 8 * 8 = 72 and their
             // last one, the sixth, lies at 112.
             r.details.nativeError = static_cast<int16_t*>(at(0x90));
             r.details.secondLength = static_cast<int32_t*>(at(0xE0));
             r.Encode(a);
         },
         {{8, 0x10, 0}, {16, 0x20, 0}, {24, 0x30, 0}, {32, 0, 5}, {72, 0x90, 0}, {112, 0xE0, 0}}},
        {"855",
         [&](uint8_t* a) {
             LogInHTTPSourceRequest r{};
             r.environment = at(0x10);
             r.connection = at(0x20);
             r.source = static_cast<Ptr*>(at(0x30));
             r.sourceLength = static_cast<int32_t*>(at(0x40));
             // The flag sits between the log-in texts and the details, which moves the details one
             // slot further than in 854, to 80.
             r.flag = static_cast<uint8_t*>(at(0x90));
             r.details.nativeError = static_cast<int16_t*>(at(0xA0));
             r.Encode(a);
         },
         {{24, 0x30, 0}, {32, 0x40, 0}, {72, 0x90, 0}, {80, 0xA0, 0}}},
        {"859",
         [&](uint8_t* a) {
             // The index is passed by address, because the service writes -1 into it at the end of
             // the list; the length of the source, 7, is passed by value.
             GetREQFragmentFileNameRequest{static_cast<int32_t*>(at(0x10)), static_cast<const char*>(at(0x20)), 7,
                                           static_cast<Ptr*>(at(0x40)), static_cast<int32_t*>(at(0x50))}
                 .Encode(a);
         },
         {{8, 0x10, 0}, {16, 0x20, 0}, {24, 0, 7}, {32, 0x40, 0}, {40, 0x50, 0}}},
        {"860",
         [&](uint8_t* a) {
             RunREQQueryRequest r{
                 .environment = at(0x10),
                 .connection = at(0x20),
                 .source = static_cast<const char*>(at(0x30)),
                 .sourceLength = 3,
                 .firstFragment = static_cast<const char*>(at(0x50)),
                 .firstLength = 4,
                 .secondFragment = static_cast<const char*>(at(0x70)),
                 .secondLength = 6,
                 .pairs = static_cast<const HTTPReplacementPair*>(at(0x90)),
                 .pairCount = 2,
                 .outputs = {.data = static_cast<Ptr*>(at(0xB0)), .dataLength = static_cast<int32_t*>(at(0xC0)), .details = {}}};
             r.outputs.details.nativeError = static_cast<int16_t*>(at(0xD0));
             r.outputs.details.secondText = static_cast<Ptr*>(at(0x110));
             r.outputs.details.secondLength = static_cast<int32_t*>(at(0x120));
             r.Encode(a);
         },
         {{24, 0x30, 0},
          {32, 0, 3},
          {40, 0x50, 0},
          {48, 0, 4},
          {56, 0x70, 0},
          {64, 0, 6},
          {72, 0x90, 0},
          {80, 0, 2},
          {88, 0xB0, 0},
          {96, 0xC0, 0},
          {104, 0xD0, 0},
          {136, 0x110, 0},
          {144, 0x120, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.request);
        // A fresh zeroed area for each row, so that nothing left by the row before can satisfy a
        // check.
        std::vector<uint8_t> area(kHttpDataRequestAreaSize, 0);
        c.encode(area.data());
        for (const Slot& slot : c.slots) {
            SCOPED_TRACE(slot.offset);
            if (slot.pointer) EXPECT_EQ(GetAreaPointer(area.data(), slot.offset), at(slot.pointer));
            else EXPECT_EQ(GetAreaInt32(area.data(), slot.offset), slot.value);
        }
    }
    // The raw flag of 860 is a byte at 152.
    std::vector<uint8_t> area(kHttpDataRequestAreaSize, 0);
    RunREQQueryRequest raw;
    raw.raw = 1;
    raw.Encode(area.data());
    EXPECT_EQ(area[152], 1);
}

TEST_F(NettickModuleTest, TheVersionAndThePing)
{
    Ptr version = nullptr;
    int32_t length = 0;
    NettickRequest request(SelectorNumber(HttpDataSelector::kGetNettickVersion));
    request.Pointer(0, &version).Pointer(1, &length).Send();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.Result(), 0);
    ASSERT_NE(version, nullptr);
    // The block is a text with a length byte in front: one byte holding 4, then the four
    // characters. The length handed back counts the characters only.
    EXPECT_EQ(MemGetPtrSize(version), 5);
    // The literal is split because a hex escape takes in all hex digits that follow; written in
    // one piece, the 1 of the version would become part of the escape.
    EXPECT_EQ(std::string(version, 5), std::string("\x04" "1.04", 5));
    EXPECT_EQ(length, 4);
    MemDisposePtr(version);

    // Without pointers it only answers: the main merge plug-in learns so that Nettick is there.
    EXPECT_EQ(NettickRequest(SelectorNumber(HttpDataSelector::kGetNettickVersion)).Send().Status(), 0);
    EXPECT_EQ(NettickRequest(SelectorNumber(HttpDataSelector::kPingNettick)).Send().Status(), 0);

    // With the next allocation failing, the version block cannot be made. This has a result code
    // of its own, so the caller can tell it from a Nettick that is not there.
    MemoryFaults().FailAllocation(1, false);
    NettickRequest starved(SelectorNumber(HttpDataSelector::kGetNettickVersion));
    starved.Pointer(0, &version).Pointer(1, &length).Send();
    EXPECT_EQ(starved.Result(), kHTTPResultNoMemoryForVersion);
}

TEST_F(NettickModuleTest, WhatIsNotHandled)
{
    struct Case {
        int32_t selector;
        bool withArea;
        int32_t status;
    };
    // 849 and 870 lie outside the module's range of 850 to 863, one on each side. A request
    // without its area is refused for the version, the ping and the dialog, but accepted for the
    // handle and query requests.
    const Case kCases[] = {
        {870, true, RequestNotHandled},
        {849, true, RequestNotHandled},
        {SelectorNumber(HttpDataSelector::kGetNettickVersion), false, RequestNotHandled},
        {SelectorNumber(HttpDataSelector::kPingNettick), false, RequestNotHandled},
        {SelectorNumber(HttpDataSelector::kOpenNettickDialog), false, RequestNotHandled},
        // 852 to 861 without an area end with status 0 and nothing done.
        {SelectorNumber(HttpDataSelector::kAllocateHTTPHandles), false, 0},
        {SelectorNumber(HttpDataSelector::kRunREQQuery), false, 0},
        {SelectorNumber(HttpDataSelector::kReservedNettickRequest), true, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.selector);
        ShortModuleRequest<kHttpDataRequestAreaSize> request;
        request.Prepare(c.selector, -1);
        // Only the pointer to the area is taken away; the selector and the preset status stay as
        // Prepare set them.
        if (!c.withArea) request.block.replyArea = nullptr;
        // The return value is not checked, since some of these requests are refused; the status in
        // the block is what counts.
        RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
        EXPECT_EQ(request.block.status, c.status);
    }
}

TEST_F(NettickModuleTest, HandlesAreAllocatedAndFreed)
{
    Handles handles;
    Details details;
    NettickRequest request(SelectorNumber(HttpDataSelector::kAllocateHTTPHandles));
    request.Pointer(0, &handles.environment).Pointer(1, &handles.connection);
    details.PointFrom(request, 2);
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_TRUE(details.Cleared());
    ASSERT_NE(handles.environment, nullptr);
    ASSERT_NE(handles.connection, nullptr);
    // The connection handle is itself a memory block of 8 bytes, all zero until a log-in is kept.
    EXPECT_EQ(MemGetPtrSize(static_cast<Ptr>(handles.connection)), 8);
    EXPECT_EQ(std::memcmp(handles.connection, "\0\0\0\0\0\0\0\0", 8), 0);

    // Starts at 0, so that the -1 below must have been written by the service.
    int32_t rows = 0;
    Details rowDetails;
    NettickRequest count(SelectorNumber(HttpDataSelector::kGetHTTPRowCount));
    // Filled through the request struct of the bus header, while the requests around it are filled
    // slot by slot; both ways must reach the same fields.
    GetHTTPRowCountRequest{.environment = handles.environment,
                           .rowCount = &rows,
                           .details = {&rowDetails.nativeError, &rowDetails.firstText, &rowDetails.firstLength,
                                       &rowDetails.code, &rowDetails.secondText, &rowDetails.secondLength}}
        .Encode(count.request.reply);
    EXPECT_EQ(count.Send().Result(), 0);
    EXPECT_EQ(rows, -1) << "unknown";
    EXPECT_TRUE(rowDetails.Cleared());

    Free(handles);
    EXPECT_EQ(handles.environment, nullptr);
    EXPECT_EQ(handles.connection, nullptr);
}

TEST_F(NettickModuleTest, NoMemoryForTheHandles)
{
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        Handles handles;
        // Counted from here: 1 fails the environment block, 2 lets that one succeed and fails the
        // connection block. In the second case the fixture's count of live blocks would also
        // reveal an environment that was set to null but not freed.
        MemoryFaults().FailAllocation(failing, false);
        NettickRequest request(SelectorNumber(HttpDataSelector::kAllocateHTTPHandles));
        request.Pointer(0, &handles.environment).Pointer(1, &handles.connection).Send();
        EXPECT_EQ(request.Result(), failing == 1 ? kHTTPResultNoMemoryForEnvironment : kHTTPResultNoMemoryForConnection);
        EXPECT_EQ(handles.environment, nullptr) << "the first handle is freed when the second cannot be made";
        EXPECT_EQ(handles.connection, nullptr);
    }
}

TEST_F(NettickModuleTest, AConnectionKeepsItsLogInUntilItIsDisconnected)
{
    Handles handles = Allocate();
    Details details;
    NettickRequest connect(SelectorNumber(HttpDataSelector::kConnectHTTPSource));
    const std::string source = "https://shop.example/api";
    connect.Pointer(0, handles.environment).Pointer(1, handles.connection).Text(2, source).Text(4, "clerk").Text(6, "pw");
    details.PointFrom(connect, 8);
    EXPECT_EQ(connect.Send().Result(), 0);
    EXPECT_TRUE(details.Cleared());
    const NettickConnectionLogin* login = GetConnectionLogin(handles.connection);
    ASSERT_NE(login, nullptr);
    // The log-in is kept as texts with a length byte in front, so the characters start at index 1
    // and their number is at index 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login->source + 1), login->source[0]), source);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login->user + 1), login->user[0]), "clerk");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(login->password + 1), login->password[0]), "pw");

    NettickRequest disconnect(SelectorNumber(HttpDataSelector::kDisconnectHTTPSource));
    disconnect.Pointer(0, handles.environment).Pointer(1, handles.connection).Send();
    EXPECT_EQ(disconnect.Result(), 0);
    // Disconnecting drops the log-in but not the handles; the same pair is connected again below.
    EXPECT_EQ(GetConnectionLogin(handles.connection), nullptr);

    // Without both handles, or without a source, nothing is kept.
    NettickRequest halfConnect(SelectorNumber(HttpDataSelector::kConnectHTTPSource));
    // Slot 0 is left at zero, so the request carries a connection but no environment.
    halfConnect.Pointer(1, handles.connection).Text(2, source).Send();
    EXPECT_EQ(GetConnectionLogin(handles.connection), nullptr);
    // Connect also checks the result, so an empty source is no error: it answers 0 and simply
    // keeps no log-in.
    Connect(handles, "");
    EXPECT_EQ(GetConnectionLogin(handles.connection), nullptr);
    Connect(handles, source);
    // The connection still has its log-in here. If only the handle were freed, the block count at
    // the end of the test would be too high.
    Free(handles);  // frees the log-in with the connection
}

TEST_F(NettickModuleTest, TheLogInAnswersTheSourceAndKeepsUserAndPassword)
{
    struct Case {
        const char* why;
        std::string defaultSource;
        std::string source;
        std::string answer;
    };
    const Case kCases[] = {
        {"the default source, when one is set", "https://default.example", "https://given.example",
         "https://default.example"},
        {"else the source given", "", "https://given.example", "https://given.example"},
        {"else URL", "", "", "URL"},
    };
    Handles handles = Allocate();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Set straight in the shared state, which the fixture resets after the test.
        SetPStringField(GetNettickState().prefs.defaultSource, c.defaultSource.data(), c.defaultSource.size());
        const std::string user = "clerk";
        const std::string password = "secret";
        // These variables go in and out: at the call they point to the caller's text, afterwards
        // to a block made by the service. That is why the request gets the address of each
        // variable, and why the casts are needed although the strings are not to be changed.
        char* sourceText = const_cast<char*>(c.source.data());
        int32_t sourceLength = static_cast<int32_t>(c.source.size());
        char* userText = const_cast<char*>(user.data());
        int32_t userLength = static_cast<int32_t>(user.size());
        char* passwordText = const_cast<char*>(password.data());
        int32_t passwordLength = static_cast<int32_t>(password.size());
        uint8_t cancelled = 9;
        Details details;
        NettickRequest request(SelectorNumber(HttpDataSelector::kLogInHTTPSource));
        request.Pointer(0, handles.environment).Pointer(1, handles.connection).Pointer(2, &sourceText);
        request.Pointer(3, &sourceLength).Pointer(4, &userText).Pointer(5, &userLength).Pointer(6, &passwordText);
        request.Pointer(7, &passwordLength).Pointer(8, &cancelled);
        details.PointFrom(request, 9);
        EXPECT_EQ(request.Send().Result(), 0);
        EXPECT_TRUE(details.Cleared());
        EXPECT_EQ(cancelled, 9) << "the flag is left as it is";
        // TakeText frees what it reads, so the answer must be a new block and not the pointer
        // passed in, which belongs to the string of the row.
        EXPECT_EQ(TakeText(sourceText, sourceLength), c.answer);
        EXPECT_EQ(TakeText(userText, userLength), "clerk") << "the caller's log-in is not lost";
        EXPECT_EQ(TakeText(passwordText, passwordLength), "secret");
        const NettickDialogConnection& dialog = GetNettickState().dialog;
        // The state keeps the source that was given, not the one answered: in the first row the
        // answer is the default source, in the last it is "URL" while the kept source is empty.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dialog.source + 1), dialog.source[0]), c.source);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(dialog.user + 1), dialog.user[0]), "clerk");
    }
    Free(handles);
}

TEST_F(NettickModuleTest, FragmentNamesAreListedOneByOne)
{
    const std::string source = "src";
    // The main merge plug-in's loop: from index 0 until the index comes back -1.
    auto list = [&] {
        std::vector<std::string> names;
        // The bound of 100 only ends the loop if -1 never comes, so that a failure does not hang
        // the test.
        for (int32_t index = 0; index < 100; ++index) {
            Ptr name = nullptr;
            int32_t length = 0;
            // A copy, because the service writes -1 into the variable when there is no fragment at
            // this index; the loop's own counter must stay untouched.
            int32_t asked = index;
            NettickRequest request(SelectorNumber(HttpDataSelector::kGetREQFragmentFileName));
            request.Pointer(0, &asked).Text(1, source).Pointer(3, &name).Pointer(4, &length).Send();
            EXPECT_EQ(request.Result(), 0);
            if (asked == -1) break;
            names.push_back(TakeText(name, length));
        }
        return names;
    };
    EXPECT_EQ(list(), std::vector<std::string>{}) << "an empty folder answers -1 at once";
    WriteFragment("b-two", "x");
    WriteFragment("A-one", "x");
    // The two were written the other way round, so the order expected is that of the names.
    EXPECT_EQ(list(), (std::vector<std::string>{"A-one", "b-two"}));
}

TEST_F(NettickModuleTest, QueriesFillTheFragmentsAndReadTheAnswer)
{
    // The fragment ends in a line break on purpose; in the URL expected below it shows up as one
    // %20 before the text of the second fragment.
    WriteFragment("Field", "http://127.0.0.1:9/record?key=<SEARCH_KEY>&n=<RECORD_NUMBER>\r\n");
    WriteFragment("Criteria", "&field=<VARIABLE_LINK_NAME>");
    URLService().Answer(CannedAnswer{R"({"data":"Leeds"})"});
    Handles handles = Allocate();
    Connect(handles, "src");

    const Query query = RunQuery(handles, "Field", "Criteria",
                                 {{"<SEARCH_KEY>", "Ash & Oak"}, {"<RECORD_NUMBER>", "12"}, {"<VARIABLE_LINK_NAME>", "City"}});
    EXPECT_EQ(query.status, 0);
    EXPECT_EQ(query.result, 0);
    EXPECT_EQ(query.data, "Leeds");
    EXPECT_EQ(query.error, "");
    ASSERT_EQ(URLService().URLs().size(), 1u);
    // Only the values are escaped: the & of "Ash & Oak" becomes %26, so it cannot start a new
    // parameter, while the & signs of the fragments keep separating parameters.
    EXPECT_EQ(URLService().URLs()[0], "http://127.0.0.1:9/record?key=Ash%20%26%20Oak&n=12%20&field=City");

    // The raw flag gives the answer unparsed.
    const Query raw = RunQuery(handles, "Field", "", {}, 1);
    EXPECT_EQ(raw.data, R"({"data":"Leeds"})");

    // A failed transfer: the error text and the transfer code come back.
    URLService().Answer(CannedAnswer{"Timeout was reached", 28, 0});
    const Query failed = RunQuery(handles, "Field", "", {});
    EXPECT_EQ(failed.result, kHTTPResultTransferFailed);
    // The number travels in the native error variable, and it is also part of the error text.
    EXPECT_EQ(failed.transferCode, 28);
    EXPECT_EQ(failed.error, "cURL ERROR: 28 - Timeout was reached");
    EXPECT_FALSE(failed.hasData);

    // A fragment name from the bus that is no file name is not read.
    const Query escaped = RunQuery(handles, "../Config/QVR Nettick.prf", "", {});
    EXPECT_EQ(escaped.result, kHTTPResultFirstFragmentUnreadable);
    // Counted after the query above, so the comparison at the end covers only the two queries that
    // follow.
    const size_t fetches = URLService().URLs().size();

    // No first fragment, or no connection: nothing is sent.
    EXPECT_EQ(RunQuery(handles, "", "Criteria", {}).result, 0);
    // The environment stays valid and only the connection is missing, so this shows that one
    // handle is not enough. No error is reported: the result is 0 and there is no data.
    Handles unconnected{handles.environment, nullptr};
    const Query none = RunQuery(unconnected, "Field", "", {});
    EXPECT_EQ(none.result, 0);
    EXPECT_FALSE(none.hasData);
    EXPECT_EQ(URLService().URLs().size(), fetches);
    Free(handles);
}

TEST_F(NettickModuleTest, ARequestTextIsSentAsItIs)
{
    URLService().Answer(CannedAnswer{R"({"data":"direct"})"});
    Handles handles = Allocate();
    Connect(handles, "src");
    const std::string text = "http://h/direct?a=<SEARCH_KEY>";
    Ptr data = nullptr;
    int32_t length = 0;
    int16_t transferCode = 5;
    NettickRequest request(SelectorNumber(HttpDataSelector::kSendHTTPRequestMessage));
    // Only the first of the six detail pointers is given. The others are null, so the service has
    // to do without them.
    SendHTTPRequestMessageRequest{.environment = handles.environment,
                                  .connection = handles.connection,
                                  .request = text.data(),
                                  .requestLength = static_cast<int32_t>(text.size()),
                                  .outputs = {.data = &data, .dataLength = &length, .details = {&transferCode}}}
        .Encode(request.request.reply);
    request.Send();
    EXPECT_EQ(request.Result(), 0);
    EXPECT_EQ(transferCode, 0);
    EXPECT_EQ(TakeText(data, length), "direct");
    // Even the angle brackets go out unescaped: the sender of this request has to prepare the
    // whole URL itself.
    EXPECT_EQ(URLService().URLs(), std::vector<std::string>{text}) << "no placeholder is filled by this request";
    Free(handles);
}

TEST_F(NettickModuleTest, ReplaceableParametersAreSetOverTheBus)
{
    auto set = [](const std::string& name, const std::string& value, const std::string& description) {
        // 256 bytes hold the length byte and up to 255 characters.
        uint8_t n[256], v[256], d[256];
        SetPStringField(n, name.data(), name.size());
        SetPStringField(v, value.data(), value.size());
        SetPStringField(d, description.data(), description.size());
        LongModuleRequest request;
        request.Prepare(SelectorNumber(HttpDataSelector::kSetHTTPReplaceableParameter), -1,
                        LongModuleRequest::SenderCode::kWith);
        // This request carries its parameters in the argument of a long request, not in the reply
        // area that the other requests use.
        SetHTTPReplaceableParameterRequest{.name = n, .value = v, .description = d}.Encode(request.argument);
        RouteModuleRequest(kHttpDataModuleCode, 0, &request.block);
        return request.block.status;
    };
    // Writes an entry as name=value:description, so that one comparison covers its three fields.
    auto entry = [](int i) {
        const ReplaceableParameterEntry& e = GetNettickState().prefs.parameters[i];
        return std::string(reinterpret_cast<const char*>(e.name + 1), e.name[0]) + "=" +
               std::string(reinterpret_cast<const char*>(e.value + 1), e.value[0]) + ":" +
               std::string(reinterpret_cast<const char*>(e.description + 1), e.description[0]);
    };
    const std::filesystem::path prefs = RoamingFolder() / "Talvern" / "Config" / "QVR Nettick.prf";

    EXPECT_EQ(set("<DATA_1>", "42", "answer"), 0);
    // The table has entries from the start, and this name stands at index 13. Setting it again
    // must change that entry and not add a second one.
    EXPECT_EQ(entry(13), "<DATA_1>=42:answer");
    EXPECT_FALSE(std::filesystem::exists(prefs)) << "a known entry is changed in memory only";

    EXPECT_EQ(set("<REGION>", "north", "sales region"), 0);
    // Index 24 is the first free place, behind the entries 0 to 23 that the table starts with.
    EXPECT_EQ(entry(24), "<REGION>=north:sales region");
    EXPECT_EQ(std::filesystem::file_size(prefs), kNettickPrefsRecordSize) << "a new entry is written at once";

    // An empty name and the two names of the log-in cannot be set over the bus.
    for (const char* refused : {"", "<USER>", "<PASSWORD>"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(set(refused, "x", ""), kParameterNameRefused);
    }
    // Fills the places from 25 to the end with names from <P25> on. ASSERT stops at the first
    // failure, because the checks below mean something only with a full table.
    for (int i = 25; i < kReplaceableParameterCount; ++i) ASSERT_EQ(set("<P" + std::to_string(i) + ">", "v", ""), 0);
    EXPECT_EQ(set("<ONE_TOO_MANY>", "v", ""), kParameterTableFull);
    // Existing names must be looked up before the table is checked for room, or this change would
    // be refused as well.
    EXPECT_EQ(set("<REGION>", "south", "changed"), 0) << "an existing name still changes in a full table";
    EXPECT_EQ(entry(24), "<REGION>=south:changed");

    // A block without any area. This request answers that with the code for a refused name, not
    // with RequestNotHandled as the version request does.
    ModuleRequestBlock bare{-1, SelectorNumber(HttpDataSelector::kSetHTTPReplaceableParameter), nullptr, nullptr};
    RouteModuleRequest(kHttpDataModuleCode, 0, &bare);
    EXPECT_EQ(bare.status, kParameterNameRefused);
}

}  // namespace

}  // namespace NettickModuleTestFile
