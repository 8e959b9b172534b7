/*
 * Checks what the ODBC and HTTP login requests put into the reply area of a bus request and how
 * they turn the companion's status into their own answer. One table pairs calls with the slots
 * they must fill, and shared helpers run it once with a companion and once without. The remaining
 * tests install a BusDouble whose handler reads the area and sets the status while the request is
 * under way, then compare what the caller got back. Source, user and password travel as pairs of
 * text address and length, 16 bytes a pair.
 */
#include "main/datasource/OdbcCompanion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/bus/HttpDataRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/OdbcRequests.h"
#include "main/datasource/RecordDefinition.h"
#include "main/datasource/RecordDefinitionSet.h"
#include "main/datasource/tests/CompanionAreaTestSupport.h"
#include "main/datasource/tests/DDFTestSupport.h"

namespace OdbcCompanionTestFile {

namespace {

constexpr InterfaceID kOdbcCompanionInterface = kOdbcModuleInterface;
// Fits the largest request: eight bytes, twelve arguments of eight bytes up to 104, then 48 bytes
// of details, which makes 152.
constexpr size_t kAreaSize = 152;

using Variables = CompanionCallVariables;
using Case = CompanionRequestCase;

// The argument orders of selectors 800 to 810 as the companion relies on them.
const std::vector<Case>& Cases()
{
    // Each entry holds a title, the selector, the call, the slots expected from it and the offset
    // of the details, 0 for none. Where there are details, they follow the arguments: two
    // arguments give 8 + 2 * 8 = 24, eight give 72, nine give 80. Adding an argument to a request
    // therefore moves its details too.
    static const std::vector<Case> cases = {
        {"800 version: text and length addresses, no details", SelectorNumber(OdbcSelector::kQueryODBCModuleVersion),
         [](Variables& v, int16_t* r) { return QueryODBCModuleVersion(&v.text, &v.length, r); },
         [](const Variables& v) { return Slots({AddressOf(&v.text), AddressOf(&v.length)}); }, 0},
        {"800 availability test: null addresses", SelectorNumber(OdbcSelector::kQueryODBCModuleVersion),
         [](Variables&, int16_t* r) { return QueryODBCModuleVersion(nullptr, nullptr, r); },
         [](const Variables&) { return Slots({0, 0}); }, 0},
        {"802 handles: addresses of both variables, details from 24", SelectorNumber(OdbcSelector::kAllocODBCHandles),
         [](Variables& v, int16_t* r) { return AllocODBCHandles(&v.handle, &v.connection, r); },
         [](const Variables& v) { return Slots({AddressOf(&v.handle), AddressOf(&v.connection)}); }, 24},
        {"804 connect: handles and three texts with their lengths, details from 72",
         SelectorNumber(OdbcSelector::kConnectODBCSource),
         [](Variables& v, int16_t* r) {
             // The lengths 6, 4 and 6 must agree with the slot list below. The handles go by value
             // here, whereas allocating and freeing pass the addresses of the variables.
             return ConnectODBCSource(v.handle, v.connection, CompanionLogin{v.source, 6, v.user, 4, v.password, 6}, r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(v.source), 6,
                           AddressOf(v.user), 4, AddressOf(v.password), 6});
         },
         72},
        {"805 browse: six in/out addresses and the cancelled byte, details from 80",
         SelectorNumber(OdbcSelector::kBrowseODBCDataSource),
         [](Variables& v, int16_t* r) {
             // Texts and lengths go by address, so the companion can replace the caller's values
             // with the chosen login.
             return BrowseODBCDataSource(v.handle, v.connection,
                                         CompanionLoginBlocks{&v.text, &v.length, &v.userText, &v.userLength,
                                                              &v.passwordText, &v.passwordLength},
                                         &v.cancelled, r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(&v.text),
                           AddressOf(&v.length), AddressOf(&v.userText), AddressOf(&v.userLength),
                           AddressOf(&v.passwordText), AddressOf(&v.passwordLength), AddressOf(&v.cancelled)});
         },
         80},
        {"807 disconnect: both handles, details from 24", SelectorNumber(OdbcSelector::kDisconnectODBCSource),
         [](Variables& v, int16_t* r) { return DisconnectODBCSource(v.handle, v.connection, r); },
         [](const Variables& v) { return Slots({AddressOf(v.handle), AddressOf(v.connection)}); }, 24},
        {"808 free: addresses of both variables, details from 24", SelectorNumber(OdbcSelector::kFreeODBCHandles),
         [](Variables& v, int16_t* r) { return FreeODBCHandles(&v.handle, &v.connection, r); },
         [](const Variables& v) { return Slots({AddressOf(&v.handle), AddressOf(&v.connection)}); }, 24},
        {"809 fragment name: the source first, then the index address, no details",
         SelectorNumber(OdbcSelector::kGetSQLFragmentFileName),
         [](Variables& v, int16_t* r) { return GetSQLFragmentFileName(v.source, 6, &v.index, &v.text, &v.length, r); },
         [](const Variables& v) {
             return Slots({AddressOf(v.source), 6, AddressOf(&v.index), AddressOf(&v.text), AddressOf(&v.length)});
         },
         0},
        {"810 statement: twelve arguments, details from 104 to the area's end",
         SelectorNumber(OdbcSelector::kSendODBCStatement),
         [](Variables& v, int16_t* r) {
             // Two handles, four pairs of text and length and two result addresses make the twelve
             // arguments.
             return SendODBCStatement(v.handle, v.connection,
                                      CompanionDataRequest{v.source, 6, v.request, 10, v.second, 8, v.placeholders, 3},
                                      &v.text, &v.length, r);
         },
         [](const Variables& v) {
             return Slots({AddressOf(v.handle), AddressOf(v.connection), AddressOf(v.source), 6,
                           AddressOf(v.request), 10, AddressOf(v.second), 8, AddressOf(v.placeholders), 3,
                           AddressOf(&v.text), AddressOf(&v.length)});
         },
         104},
    };
    return cases;
}

class OdbcCompanionTest : public CompanionRequestTest {};

TEST_F(OdbcCompanionTest, EachRequestWritesItsArgumentsAndDetailSlotsAndReadsTheResult)
{
    ExpectEachRequestFillsItsArea(kOdbcCompanionInterface, kAreaSize, Cases(), kODBCNoSuchRecord, "row not found");
    EXPECT_TRUE(UI().Alerts().empty()) << "the ODBC requests show nothing themselves";
}

TEST_F(OdbcCompanionTest, TheCompanionOutsideTheSuiteIsAbsentAndEveryRequestSaysSo)
{
    ExpectEveryRequestFindsNoCompanion(kOdbcCompanionInterface, Cases(), [] {
        // This request stands outside the table because it returns the status itself instead of
        // filling a result: 65536 - 1018 = 64518.
        EXPECT_EQ(RequestOdbcLogin(nullptr), 64518) << "-1018 read as unsigned";
    });
    EXPECT_TRUE(UI().Alerts().empty());
}

TEST_F(OdbcCompanionTest, A_CompanionErrorStatusIsNotDoneAndItsTextsAreStillFreed)
{
    BusDouble companion(kOdbcCompanionInterface);
    companion.OnSelector(OdbcSelector::kConnectODBCSource, [](ModuleRequestBlock& block) {
        // The ordinary answer is written first, with details at 72 as in the connect entry of the
        // table. The failing status comes last, so that nothing in that answer can replace it.
        AnswerWithDetails(72, 0)(block);
        block.status = -3;  // the companion failed the call itself
    });
    // Counted after the double is set up, so that a difference at the end comes from the call and
    // its texts.
    const int64_t liveBefore = LiveBlocks();
    // 99 is a marker: reading 0 afterwards proves that the call wrote the result even though it
    // returned false.
    int16_t result = 99;
    EXPECT_FALSE(ConnectODBCSource(nullptr, nullptr, CompanionLogin{"s", 1, "u", 1, "p", 1}, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LiveBlocks(), liveBefore);
}

TEST_F(OdbcCompanionTest, LoginRequestCarriesTheDefinitionsSourceUserAndPasswordFromSlot24)
{
    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    // Writes the length byte and the text without a terminator, and leaves later bytes of the
    // field as they were.
    const auto put = [](uint8_t* field, const std::string& text) {
        field[0] = static_cast<uint8_t>(text.size());
        std::memcpy(field + 1, text.data(), text.size());
    };
    put(definition->odbcDataSourceName, "Warehouse");
    put(definition->odbcUserId, "jo");
    // A definition read from DDF text holds no password: the login takes the one kept for its source and user.
    MemorySecretSink secrets;
    // The entry is found by kind, source and user together, so the names must equal those put into
    // the definition above.
    secrets.entries[{DataSourceSecretKind::kODBC, "Warehouse", "jo"}] = "hunter2";
    GetRecordDefinitionFileState().secrets = &secrets;

    struct Case {
        const char* why;
        int32_t answer;  // the status the companion leaves
        // The status cut to 16 unsigned bits: -5 becomes 65536 - 5 = 65531.
        uint16_t want;
    };
    const Case kCases[] = {
        {"done", 0, 0},
        {"the companion's own failure", -5, 65531},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // A new double for each case starts with an empty request list, which the count of one
        // below relies on.
        BusDouble companion(kOdbcCompanionInterface);
        companion.RecordAreaBytes(kAreaSize, 0);
        std::string texts;
        companion.OnSelector(OdbcSelector::kRequestOdbcLogin, [&](ModuleRequestBlock& block) {
            // Visits the pairs at 24, 40 and 56, each an address with its length eight bytes on.
            // The texts are copied during the request, since their addresses need not outlive it,
            // and the bar keeps neighbouring texts apart.
            for (uint32_t slot = 24; slot < 72; slot += 16) {
                texts += std::string(static_cast<const char*>(GetAreaPointer(block.replyArea, slot)),
                                     static_cast<size_t>(GetAreaInt32(block.replyArea, slot + 8))) +
                         "|";
            }
            block.status = c.answer;
        });
        EXPECT_EQ(RequestOdbcLogin(definition.get()), c.want);
        ASSERT_EQ(companion.Requests().size(), 1u);
        const BusDouble::SeenRequest& seen = companion.Requests()[0];
        // The double notes the status before the handler runs, so this is the caller's preset and
        // not the answer set above.
        EXPECT_EQ(seen.status, -1018) << "status preset";
        EXPECT_EQ(texts, "Warehouse|jo|hunter2|");
        // No version word, slots 0 and 1 zero, the three pairs from offset 24 (texts without their length byte).
        ExpectArea(seen.reply, kAreaSize, 0,
                   {{24, SlotAt(seen.reply, 24)},
                    {32, 9},
                    {40, SlotAt(seen.reply, 40)},
                    {48, 2},
                    {56, SlotAt(seen.reply, 56)},
                    {64, 7}},
                   0);
        // The area check compares the address slots with themselves and so pins down just the
        // lengths 9, 2 and 7. This adds that the password's address is set.
        EXPECT_NE(SlotAt(seen.reply, 56), 0u);
    }
    // The file state outlives this test while the sink is a local, so the pointer must not stay
    // behind.
    GetRecordDefinitionFileState().secrets = nullptr;
    EXPECT_TRUE(UI().Alerts().empty()) << "the password travels in the request only";
}

TEST_F(OdbcCompanionTest, HttpSourceDialogCarriesTheHttpLoginOrNothing)
{
    constexpr InterfaceID kHttpCompanionInterface = kHttpDataModuleInterface;
    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    const auto put = [](uint8_t* field, const std::string& text) {
        field[0] = static_cast<uint8_t>(text.size());
        std::memcpy(field + 1, text.data(), text.size());
    };
    // A decoy: if the dialog took the ODBC source name, it would show up in the collected texts.
    put(definition->odbcDataSourceName, "NotThisOne");
    put(definition->httpUserId, "ann");
    // Unlike in the ODBC login test, the password stands in the definition itself and no secret
    // sink is set.
    put(definition->httpPassword, "pw");
    // Must come before the first double is installed, as it expects the status of an absent
    // companion.
    EXPECT_EQ(ShowHttpSourceDialog(definition.get()), 64518) << "nobody there";

    struct Case {
        const char* why;
        const char* source;
        std::string want;
    };
    // User and password stay filled in both cases. An empty source name alone must therefore keep
    // all three texts out of the request.
    const Case kCases[] = {
        {"an HTTP source: its three pairs", "Shop", "Shop|ann|pw|"},
        {"no HTTP source name: three zero pairs", "", "|||"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The empty name changes just the length byte, so the letters of "Shop" remain in the
        // field and must not be sent.
        put(definition->httpDataSourceName, c.source);
        BusDouble companion(kHttpCompanionInterface);
        std::string texts;
        int32_t preset = 0;
        companion.OnSelector(HttpDataSelector::kOpenNettickDialog, [&](ModuleRequestBlock& block) {
            // Saved before the handler overwrites it. The initial 0 would remain if the handler
            // were not reached.
            preset = block.status;
            for (uint32_t slot = 24; slot < 72; slot += 16) {
                const auto* text = static_cast<const char*>(GetAreaPointer(block.replyArea, slot));
                const int32_t length = GetAreaInt32(block.replyArea, slot + 8);
                // A null address counts as an empty text, because a std::string must not be built
                // from a null pointer. Three of them give "|||".
                texts += (text ? std::string(text, static_cast<size_t>(length)) : std::string()) + "|";
            }
            block.status = 0;
        });
        EXPECT_EQ(ShowHttpSourceDialog(definition.get()), 0);
        EXPECT_EQ(preset, -1018);
        EXPECT_EQ(texts, c.want);
    }
    EXPECT_TRUE(UI().Alerts().empty());
}

}  // namespace

}  // namespace OdbcCompanionTestFile
