/*
 * Checks how a request block travels from a four-letter module code to the receiver at an
 * interface ID, and what the caller gets back. BusDouble objects stand in for the companions: a
 * double takes requests while it exists and records what it saw. The request forms fill a block
 * through Prepare, a routing or sending call hands it over, and the cases compare the answer, the
 * block and the recorded copy. A form has to be prepared again before each send, because the
 * receiver's answer overwrites the status preset. The last three tests use ModuleRequestBus, which
 * keeps one block of its own and therefore refuses a nested call.
 */
#include "common/foundation/ModuleRequestBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "common/bus/CopyFitRequests.h"
#include "common/bus/DataFrameRequests.h"
#include "common/bus/GroupedPictureRequests.h"
#include "common/bus/LinearCodeRequests.h"
#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/OdbcRequests.h"
#include "common/bus/RulesRequests.h"
#include "host/testing/BusDouble.h"
#include "host/testing/HostFixture.h"
#include "host/testing/TestPlugIn.h"

namespace ModuleRequestBusTestFile {

namespace {

// Runs each test against a host with two plug-ins. Neither may bring a receiver for AQMw, AQMj or
// AQMp, since cases below expect those codes to find nobody until a double is built.
class ModuleRequestBusTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        // The option list keeps only the address, so the plug-in object has to outlive the host.
        options.linkedPlugIns.push_back(&CarriedTestPlugIn());
    }
};

// The router table, written out again from the table of codes and interface IDs.
struct RouteRow {
    const char* code;
    uint32_t interfaceID;
};
// The order counts: DoublesForEveryRoute builds its doubles in row order, and the reach test pairs
// row i with double i. A new route needs a row here as well, or the size comparison fails.
constexpr RouteRow kRouterTable[] = {
    {"AQMS", 0x12D800}, {"AQMw", 0xE6306},  {"AQMK", 0xF4B06},  {"AQMk", 0x122100},
    {"Roz6", 0x169B00}, {"AQME", 0x129A00}, {"RozG", 0x182900}, {"AQMq", 0x13C700},
    {"AQML", 0x1DB100}, {"AQMl", 0xFA406},  {"RozE", 0x11B806}, {"RozF", 0x178C06},
    {"AQMf", 0x101E06}, {"RozD", 0x183706}, {"AQMj", 0x126B00}, {"AQMp", 0x14D100},
};

ModuleCode CodeOf(const char* letters)
{
    // The letters' bytes, first letter most significant, built without MakeModuleCode.
    uint32_t code = 0;
    // The cast to uint8_t keeps a char with its high bit set from spreading ones over the letters
    // already shifted in. "AQMw" grows as 0x41, 0x4151, 0x41514D, 0x41514D77.
    for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<uint8_t>(letters[i]);
    return static_cast<ModuleCode>(code);
}

// A double at each interface ID of the router table, in table order, recording the first 24 bytes of areas.
std::vector<std::unique_ptr<BusDouble>> DoublesForEveryRoute()
{
    std::vector<std::unique_ptr<BusDouble>> doubles;
    for (const RouteRow& row : kRouterTable) {
        // Held by pointer, so a double stays at its address while the vector grows. The doubles
        // leave together when the vector is destroyed.
        doubles.push_back(std::make_unique<BusDouble>(InterfaceID(row.interfaceID)));
        // Only selector 1 is answered, so a test that wants a handled request from these doubles
        // has to prepare selector 1.
        doubles.back()->AnswerSelector(1, RequestHandled);
    }
    return doubles;
}

size_t RequestsSeen(const std::vector<std::unique_ptr<BusDouble>>& doubles)
{
    size_t count = 0;
    for (const auto& one : doubles) count += one->Requests().size();
    return count;
}

// Needs no host, so it is a plain TEST. The named constants are checked beside the literals, which
// ties kSenderModuleCode to "ROZ8" and kMergeModuleCode to "RozM", codes that differ in letter
// case as well as in the last character.
TEST(ModuleCodeTest, HoldsTheLettersMostSignificantFirst)
{
    struct Case {
        ModuleCode code;
        uint32_t want;  // the letters' ASCII codes, by hand
    };
    const Case kCases[] = {
        {MakeModuleCode("AQMw"), 0x41514D77},
        {MakeModuleCode("Roz6"), 0x526F7A36},
        {MakeModuleCode("ROZ8"), 0x524F5A38},
        {MakeModuleCode("RozM"), 0x526F7A4D},
        {kRulesModuleCode, 0x41514D77},
        {kMatrixSymbolModuleCode, 0x526F7A36},
        {kSenderModuleCode, 0x524F5A38},
        {kMergeModuleCode, 0x526F7A4D},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.want);
        EXPECT_EQ(static_cast<uint32_t>(c.code), c.want);
    }
}

TEST_F(ModuleRequestBusTest, TheTableHoldsExactlyTheCodesOfTheSuite)
{
    // Equal sizes plus a successful lookup of each row prove that the two tables match, because
    // the 16 codes here are distinct. An extra route would show in the size, a changed one in the
    // lookup.
    ASSERT_EQ(GetModuleRoutes().size(), std::size(kRouterTable));
    for (const RouteRow& row : kRouterTable) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(FindModuleInterface(CodeOf(row.code)), InterfaceID(row.interfaceID));
    }
}

TEST_F(ModuleRequestBusTest, EveryCodeReachesItsInterfaceAndNoOther)
{
    const auto doubles = DoublesForEveryRoute();
    for (size_t i = 0; i < std::size(kRouterTable); ++i) {
        SCOPED_TRACE(kRouterTable[i].code);
        HeaderOnlyModuleRequest request;
        // Preparing inside the loop puts the status back to its preset. Without it the
        // RequestHandled left by the previous row would satisfy the status check below even if
        // nobody answered.
        request.Prepare(1);
        EXPECT_EQ(RouteModuleRequest(CodeOf(kRouterTable[i].code), 0, &request.block), 0);
        EXPECT_EQ(request.block.status, RequestHandled);
        EXPECT_EQ(doubles[i]->Requests().size(), 1u);
        // The running total catches strays. After the third send (i = 2) it must be 3; together
        // with the single request at doubles[2], that leaves no room for a second receiver having
        // been called.
        EXPECT_EQ(RequestsSeen(doubles), i + 1);
    }
}

// Covers two ways to find nobody: a code without a route, tested while all the doubles listen, and
// a routed code whose interface has no receiver. Both answer NoModuleForCode, and neither may
// write a status into the block.
TEST_F(ModuleRequestBusTest, UnknownOrAbsentCodesAnswerMinusOneAndLeaveTheBlockAlone)
{
    struct Case {
        const char* why;
        ModuleCode code;
        bool doublesPresent;  // a double at every interface of the table, which must all stay silent
    };
    const Case kCases[] = {
        {"the plug-in's own merge code", CodeOf("RozM"), true},
        {"the plug-in's own pricing code", CodeOf("RozL"), true},
        {"the sender code", CodeOf("ROZ8"), true},
        {"codes keep their case: AQMW is not AQMw", CodeOf("AQMW"), true},
        {"codes keep their case: roz6 is not Roz6", CodeOf("roz6"), true},
        {"code 0", 0, true},
        {"code -1", -1, true},
        {"rules companion not loaded", CodeOf("AQMw"), false},
        {"ODBC companion, outside the suite, not there", CodeOf("AQMj"), false},
        {"the AQMp companion, outside the suite, not there", CodeOf("AQMp"), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::vector<std::unique_ptr<BusDouble>> doubles;
        if (c.doublesPresent) doubles = DoublesForEveryRoute();
        ModuleRequestBlock block;
        // A pattern that is not zero makes any write visible, even one that stores 0. The area
        // pointers are then garbage too, so this block may only go to codes that reach no
        // receiver.
        std::memset(&block, 0xA5, sizeof block);
        ModuleRequestBlock before;
        // Copied and compared as raw bytes, so the whole block is covered, including any padding,
        // and not just its named fields.
        std::memcpy(&before, &block, sizeof block);
        EXPECT_EQ(RouteModuleRequest(c.code, 0, &block), NoModuleForCode);
        EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
        EXPECT_EQ(RequestsSeen(doubles), 0u);
    }
}

TEST_F(ModuleRequestBusTest, ANullBlockIsNotHandedToTheReceiver)
{
    BusDouble rules(kRulesModuleInterface);
    // The receiver is present and the code is routed, so the missing block alone causes this
    // answer.
    EXPECT_EQ(RouteModuleRequest(kRulesModuleCode, 0, nullptr), NoModuleForCode);
    EXPECT_TRUE(rules.Requests().empty());
}

// Guards against caching a receiver between requests. The same code is sent with a double present,
// after that double is gone, and with a second double in its place; a remembered pointer would
// fail at the second or third step.
TEST_F(ModuleRequestBusTest, ReceiversAreFoundAnewOnEveryRequest)
{
    HeaderOnlyModuleRequest request;
    {
        // The inner scope is the unloading: the double's destructor at the closing brace takes the
        // receiver away.
        BusDouble rules(kRulesModuleInterface);
        rules.AnswerSelector(RulesSelector::kVersionHandshake, RequestHandled);
        request.Prepare(SelectorNumber(RulesSelector::kVersionHandshake));
        EXPECT_EQ(SendModuleRequest(kRulesModuleCode, &request.block), 0);
        EXPECT_EQ(rules.Requests().size(), 1u);
    }
    // Unloaded: the preset comes back.
    request.Prepare(SelectorNumber(RulesSelector::kVersionHandshake));
    EXPECT_EQ(RouteModuleRequest(kRulesModuleCode, 0, &request.block), NoModuleForCode);
    // Nobody wrote the status, so it still holds what Prepare put there.
    EXPECT_EQ(request.block.status, RequestNotHandled);
    // Loaded again: the new receiver takes it, with its own answer.
    BusDouble again(kRulesModuleInterface);
    again.AnswerSelector(RulesSelector::kVersionHandshake, -1004);
    request.Prepare(SelectorNumber(RulesSelector::kVersionHandshake));
    // The wrapper answers the status word as an unsigned 16-bit number, so a negative status comes
    // back as its value plus 65536.
    EXPECT_EQ(SendModuleRequest(kRulesModuleCode, &request.block), 64532);  // -1004 + 65536
    EXPECT_EQ(again.Requests().size(), 1u);
}

TEST_F(ModuleRequestBusTest, FormsClearTheirAreasAndPresetTheHeader)
{
    HeaderOnlyModuleRequest headerOnly;
    ShortModuleRequest<> shortForm;
    ShortModuleRequest<kOdbcReplyAreaSize> odbcForm;
    ShortModuleRequestWithArguments<kLargeReplyAreaSize> largeForm;
    LongModuleRequest longForm;
    SecondPointerModuleRequest<672> secondPointer;
    // Filling the whole forms with 0xA5 first means that the zeros and null pointers found later
    // must come from Prepare and not from constructors or fresh stack memory.
    std::memset(&headerOnly, 0xA5, sizeof headerOnly);
    std::memset(&shortForm, 0xA5, sizeof shortForm);
    std::memset(&odbcForm, 0xA5, sizeof odbcForm);
    std::memset(&largeForm, 0xA5, sizeof largeForm);
    std::memset(&longForm, 0xA5, sizeof longForm);
    std::memset(&secondPointer, 0xA5, sizeof secondPointer);
    headerOnly.Prepare(kVersionHandshakeSelector);
    shortForm.Prepare(SelectorNumber(RulesSelector::kGetRuleSetNameAt));
    odbcForm.Prepare(SelectorNumber(OdbcSelector::kRequestOdbcLogin));
    // The second argument replaces the usual status preset of -1018, here with -1.
    largeForm.Prepare(SelectorNumber(LinearCodeSelector::kEncode), NoModuleForCode);
    // Left without the sender code, so the entire 368-byte reply area must be zero. With the code,
    // four bytes at offset 360 would hold 'ROZ8'.
    longForm.Prepare(SelectorNumber(DataFrameSelector::kEditDataFrameInDialog), RequestNotHandled,
                     LongModuleRequest::SenderCode::kWithout);
    secondPointer.Prepare(SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile));

    // Statuses and area sizes are written as plain numbers, so a changed constant fails here
    // instead of moving both sides of the comparison together.
    struct Case {
        const char* why;
        const ModuleRequestBlock* block;
        int32_t status;
        int32_t selector;
        const uint8_t* reply;
        uint32_t replySize;
        const uint8_t* argument;
        uint32_t argumentSize;
    };
    const Case kCases[] = {
        {"header only", &headerOnly.block, -1018, kVersionHandshakeSelector, nullptr, 0, nullptr, 0},
        {"short", &shortForm.block, -1018, SelectorNumber(RulesSelector::kGetRuleSetNameAt), shortForm.reply, 208, nullptr, 0},
        {"short, ODBC", &odbcForm.block, -1018, SelectorNumber(OdbcSelector::kRequestOdbcLogin), odbcForm.reply, 152, nullptr,
         0},
        {"short with arguments, large reply, preset -1", &largeForm.block, -1, SelectorNumber(LinearCodeSelector::kEncode),
         largeForm.reply, 2440, largeForm.argument, 2440},
        {"long without sender code", &longForm.block, -1018, SelectorNumber(DataFrameSelector::kEditDataFrameInDialog),
         longForm.reply, 368, longForm.argument, 2440},
        {"second pointer", &secondPointer.block, -1018, SelectorNumber(GroupedPictureSelector::kPlaceGroupedPictureFile),
         nullptr, 0, secondPointer.area, 672},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.block->status, c.status);
        EXPECT_EQ(c.block->selector, c.selector);
        // The block points into the form that owns it, or holds null where the form has no such
        // area. The form therefore has to live until the send has returned.
        EXPECT_EQ(c.block->replyArea, c.reply);
        EXPECT_EQ(c.block->argumentArea, c.argument);
        // One buffer as long as the larger area serves both comparisons: 2440 zeros for the long
        // form, of which the reply check reads 368.
        const std::vector<uint8_t> zeros(std::max(c.replySize, c.argumentSize), 0);
        if (c.reply) {
            EXPECT_EQ(std::memcmp(c.reply, zeros.data(), c.replySize), 0);
        }
        if (c.argument) {
            EXPECT_EQ(std::memcmp(c.argument, zeros.data(), c.argumentSize), 0);
        }
    }
    // The areas sit right behind the header, at the sizes of the forms.
    EXPECT_EQ(sizeof(LongModuleRequest), 24u + 368u + 2440u);
    EXPECT_EQ(sizeof(ShortModuleRequest<>), 24u + 208u);
}

// Shows that SendModuleRequest cannot tell an absent receiver from one that does not know the
// selector. In both cases the preset survives and is what the caller reads: -1018 + 65536 = 64518,
// or 0xFFFF for a preset of -1.
TEST_F(ModuleRequestBusTest, OneRequestWrapperAnswersTheStatusWordUnsigned)
{
    struct Case {
        const char* why;
        bool present;
        int32_t preset;
        bool answers;          // the double knows the selector
        int32_t answerStatus;  // what it writes
        uint16_t want;
    };
    const Case kCases[] = {
        {"rules companion absent: the preset -1018 read unsigned", false, RequestNotHandled, false, 0, 64518},
        {"rules companion present but deaf to the selector", true, RequestNotHandled, false, 0, 64518},
        {"handled", true, RequestNotHandled, true, RequestHandled, 0},
        {"the receiver's own error, unchanged: -1008", true, RequestNotHandled, true, -1008, 64528},
        {"a -1 preset with nobody there reads 0xFFFF", false, NoModuleForCode, false, 0, 0xFFFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<BusDouble> rules;
        if (c.present) {
            rules = std::make_unique<BusDouble>(kRulesModuleInterface);
            // These are the full sizes of the form's two areas. The recording must reach at least
            // byte 39 of the reply area, where the int32 at offset 36 ends.
            rules->RecordAreaBytes(208, 2440);
            if (c.answers) rules->AnswerSelector(RulesSelector::kGetRuleSetNameAt, c.answerStatus);
        }
        ShortModuleRequestWithArguments<> request;
        request.Prepare(SelectorNumber(RulesSelector::kGetRuleSetNameAt), c.preset);
        // Has to follow Prepare, which clears the areas and would wipe the argument.
        SetAreaInt32(request.reply, 36, 3);  // an argument at its place
        EXPECT_EQ(SendModuleRequest(kRulesModuleCode, &request.block), c.want);
        if (rules) {
            // A receiver deaf to the selector still gets the request, so one is expected whether
            // or not the case has an answer. ASSERT stops the test before front() is called on an
            // empty list.
            ASSERT_EQ(rules->Requests().size(), 1u);
            const auto& seen = rules->Requests().front();
            EXPECT_EQ(seen.selector, SelectorNumber(RulesSelector::kGetRuleSetNameAt));
            // The double records the status as it arrived, so this is the preset even in the case
            // where the receiver then writes 0 or -1008.
            EXPECT_EQ(seen.status, c.preset);
            ASSERT_EQ(seen.reply.size(), 208u);
            EXPECT_EQ(GetAreaInt32(seen.reply.data(), 36), 3);
            EXPECT_TRUE(seen.hadArgument);
        }
    }
}

// SendModuleRequestForReplyWord hides the receiver's own error: -5, -1018, an untouched preset and
// an absent receiver all become -1708. Only after status 0 does it answer the first int16 of the
// reply area.
TEST_F(ModuleRequestBusTest, MatrixSymbolAndUrlWrappersAnswerNotAnsweredForAnyFailure)
{
    constexpr InterfaceID kMatrix = kMatrixSymbolModuleInterface;
    constexpr InterfaceID kUrl = kUrlTransferModuleInterface;
    struct Case {
        const char* why;
        ModuleCode code;
        InterfaceID interfaceID;
        bool present;
        bool answers;
        int32_t answerStatus;
        // Written to the start of the reply area with the answer. Bytes 2A 01 read as a
        // little-endian int16 give 0x012A; with no bytes the area stays cleared and success reads
        // 0.
        std::vector<uint8_t> replyBytes;
        int16_t want;
    };
    const Case kCases[] = {
        {"matrix symbols write their own failure -5", kMatrixSymbolModuleCode, kMatrix, true, true, -5, {}, -1708},
        {"matrix symbols absent", kMatrixSymbolModuleCode, kMatrix, false, false, 0, {}, -1708},
        {"matrix symbols present but deaf: the preset -1 stays", kMatrixSymbolModuleCode, kMatrix, true, false, 0, {},
         -1708},
        {"matrix symbols succeed", kMatrixSymbolModuleCode, kMatrix, true, true, RequestHandled, {}, 0},
        {"success answers the first int16 of the reply area", kMatrixSymbolModuleCode, kMatrix, true, true,
         RequestHandled, {0x2A, 0x01}, 0x012A},
        {"URL service failure", kUrlTransferModuleCode, kUrl, true, true, -1018, {}, -1708},
        {"URL service absent", kUrlTransferModuleCode, kUrl, false, false, 0, {}, -1708},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::unique_ptr<BusDouble> receiver;
        if (c.present) {
            receiver = std::make_unique<BusDouble>(c.interfaceID);
            receiver->RecordAreaBytes(368, 2440);
            if (c.answers)
                receiver->AnswerSelector(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame, c.answerStatus,
                                         c.replyBytes);
        }
        LongModuleRequest request;
        request.Prepare(SelectorNumber(MatrixSymbolSelector::kEncodeTextIntoSymbolFrame), NoModuleForCode,
                        LongModuleRequest::SenderCode::kWith);
        EXPECT_EQ(SendModuleRequestForReplyWord(c.code, &request.block), c.want);
        if (receiver) {
            ASSERT_EQ(receiver->Requests().size(), 1u);
            const auto& seen = receiver->Requests().front();
            EXPECT_EQ(seen.status, -1);
            ASSERT_EQ(seen.reply.size(), 368u);
            // 'ROZ8' as a native (little-endian) int32 at 360: '8', 'Z', 'O', 'R'.
            const std::vector<uint8_t> want = {0x38, 0x5A, 0x4F, 0x52};
            EXPECT_EQ(std::vector<uint8_t>(seen.reply.begin() + 360, seen.reply.begin() + 364), want);
            // Everything in front of the sender code must still be zero, so the code is the only
            // thing Prepare adds there.
            std::vector<uint8_t> rest(seen.reply.begin(), seen.reply.begin() + 360);
            EXPECT_EQ(rest, std::vector<uint8_t>(360, 0));
            EXPECT_EQ(seen.argument, std::vector<uint8_t>(2440, 0));
        }
    }
}

// The selector decides first: 306 and 307 go to the driver whose code the record holds at offset
// 160, 900 and 915 go to copy fitting, and the other selectors tried are not sent and answer 0. A
// selector that should be sent but finds nobody answers 0xFFFF.
TEST_F(ModuleRequestBusTest, SendToOutputDriverRoutesBySelector)
{
    constexpr int32_t kStartRun = SelectorNumber(OutputDriverSelector::kStartOutputRun);
    constexpr int32_t kQueryRun = SelectorNumber(OutputDriverSelector::kQueryOutputRun);
    constexpr int16_t kFitFrame = SelectorNumber(CopyFitSelector::kFitFrame);
    constexpr int16_t kGoToFirstOverset = SelectorNumber(CopyFitSelector::kGoToFirstOverset);
    // The values index the receivers array further down, so the two orders must stay the same.
    enum Receiver { kNone, kPdf, kPpml, kCopyFit };
    struct Case {
        const char* why;
        const char* codeAt160;  // nullptr: 0 at offset 160
        int16_t selector;
        bool withArguments;
        uint16_t want;
        Receiver sentTo;
    };
    const Case kCases[] = {
        {"selector 500 is not sent", "RozF", 500, true, 0, kNone},
        {"305 is not sent", "RozF", kRegisterOutputKindSelector, true, 0, kNone},
        {"308 is not sent", "RozF", 308, true, 0, kNone},
        {"899 is not sent", nullptr, 899, false, 0, kNone},
        {"916 is not sent", nullptr, 916, false, 0, kNone},
        {"306 with 0 at offset 160 finds no receiver", nullptr, kStartRun, true, 0xFFFF, kNone},
        {"306 to the registered PDF driver", "RozF", kStartRun, true, 0, kPdf},
        {"307 to the PPML driver, its error -3 unsigned", "AQMf", kQueryRun, true, 65533, kPpml},
        {"307 to the PDF driver, which only knows 306: the preset -1 stays", "RozF", kQueryRun, true, 0xFFFF, kPdf},
        {"307 to a PostScript driver that is not loaded", "RozD", kQueryRun, true, 0xFFFF, kNone},
        {"900 goes to copy fitting whatever the record holds", "RozF", kFitFrame, false, 0, kCopyFit},
        {"915 goes to copy fitting", nullptr, kGoToFirstOverset, false, 0, kCopyFit},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // All three doubles exist in every case, so a request sent to the wrong one is counted. No
        // PostScript double is built, which is why "RozD" finds nobody.
        BusDouble pdf(kPdfDriverModuleInterface);
        BusDouble ppml(kPpmlDriverModuleInterface);
        BusDouble copyFit(kCopyFitModuleInterface);
        pdf.AnswerSelector(kStartRun, RequestHandled, {0x11, 0x22});
        ppml.AnswerSelector(kQueryRun, -3);
        copyFit.AnswerSelector(kFitFrame, RequestHandled, {0xFF, 0xFF});
        copyFit.AnswerSelector(kGoToFirstOverset, RequestHandled, {0xFF, 0xFF});
        for (BusDouble* one : {&pdf, &ppml, &copyFit}) one->RecordAreaBytes(kOutputRunRecordSize, kArgumentAreaSize);

        // The doubles read kOutputRunRecordSize bytes from this record, so it may not be shorter
        // than that.
        std::array<uint8_t, kFitRequestRecordSize> record{};
        if (c.codeAt160) SetAreaInt32(record.data(), 160, CodeOf(c.codeAt160));
        std::array<uint8_t, kArgumentAreaSize> arguments{};
        SetAreaInt32(arguments.data(), 584, 77);

        ModuleRequestBus bus;
        // An answer of 0 means either handled or not sent at all. Only the request counts below
        // tell the two apart.
        EXPECT_EQ(bus.SendToOutputDriver(record.data(), c.withArguments ? arguments.data() : nullptr, c.selector), c.want);

        BusDouble* receivers[] = {nullptr, &pdf, &ppml, &copyFit};
        for (int r = kPdf; r <= kCopyFit; ++r)
            EXPECT_EQ(receivers[r]->Requests().size(), r == c.sentTo ? 1u : 0u) << "receiver " << r;
        if (c.sentTo == kNone) continue;
        const auto& seen = receivers[c.sentTo]->Requests().front();
        EXPECT_EQ(seen.selector, c.selector);
        // The bus presets -1 for these requests, which explains the 0xFFFF of an unanswered
        // selector.
        EXPECT_EQ(seen.status, -1);
        // The record itself is the reply area: it arrives as the caller filled it.
        ASSERT_EQ(seen.reply.size(), kOutputRunRecordSize);
        EXPECT_EQ(GetAreaInt32(seen.reply.data(), 160), c.codeAt160 ? CodeOf(c.codeAt160) : 0);
        EXPECT_EQ(seen.hadArgument, c.withArguments);
        if (c.withArguments) {
            EXPECT_EQ(GetAreaInt32(seen.argument.data(), 584), 77);
        }
        // ... and the receiver's reply lands in the caller's record.
        if (c.sentTo == kCopyFit) {
            EXPECT_EQ(GetAreaInt16(record.data(), 0), -1);
        }
        // The selector matters here because the PDF double is also reached by 307, which it does
        // not answer, so no reply bytes land in the record then. For 306 the bytes 11 22 read as
        // 0x2211.
        if (c.sentTo == kPdf && c.selector == kStartRun) {
            EXPECT_EQ(GetAreaInt16(record.data(), 0), 0x2211);
        }
    }
}

// The bus has a single block, so a second send from inside a receiver would overwrite the request
// still being handled. The nested call must be turned away before it touches that block or reaches
// any receiver.
TEST_F(ModuleRequestBusTest, SendToOutputDriverRefusesANestedCallAndKeepsTheBlock)
{
    ModuleRequestBus bus;
    BusDouble copyFit(kCopyFitModuleInterface);
    std::array<uint8_t, kFitRequestRecordSize> outer{};
    std::array<uint8_t, kFitRequestRecordSize> inner{};
    // Starts at 0, the answer of a handled request, so the busy answer can only come from the
    // nested call itself.
    uint16_t nestedAnswer = 0;
    copyFit.OnSelector(CopyFitSelector::kPresetDetails, [&](ModuleRequestBlock& block) {
        EXPECT_TRUE(bus.IsSending());
        nestedAnswer = bus.SendToOutputDriver(inner.data(), nullptr, SelectorNumber(CopyFitSelector::kShowPanel));
        // The outer request is still whole.
        EXPECT_EQ(block.selector, SelectorNumber(CopyFitSelector::kPresetDetails));
        EXPECT_EQ(block.status, -1);
        EXPECT_EQ(block.replyArea, outer.data());
        // Writes through the block after the nested attempt. The 4 must turn up in the outer
        // record, which proves that the pointer was not redirected to the inner one.
        SetAreaInt16(block.replyArea, 0, 4);
        block.status = RequestHandled;
    });
    // The double would answer this selector, so the nested failure cannot be blamed on a deaf
    // receiver. The same call succeeds once the outer one is finished.
    copyFit.AnswerSelector(CopyFitSelector::kShowPanel, RequestHandled);

    EXPECT_EQ(bus.SendToOutputDriver(outer.data(), nullptr, SelectorNumber(CopyFitSelector::kPresetDetails)), 0);
    EXPECT_EQ(nestedAnswer, kOutputDriverBlockBusy);
    EXPECT_EQ(nestedAnswer, 64518);
    EXPECT_EQ(GetAreaInt16(outer.data(), 0), 4);
    // One request only: the refused call never reached the double.
    ASSERT_EQ(copyFit.Requests().size(), 1u);
    EXPECT_FALSE(bus.IsSending());
    // Once the outer call has returned, the block is free again.
    EXPECT_EQ(bus.SendToOutputDriver(inner.data(), nullptr, SelectorNumber(CopyFitSelector::kShowPanel)), 0);
    EXPECT_EQ(copyFit.Requests().size(), 2u);
}

TEST_F(ModuleRequestBusTest, SendToOutputDriverWithoutARecordSendsNothing)
{
    BusDouble copyFit(kCopyFitModuleInterface);
    // With this answer in place a request that was sent would return 0, so 0xFFFF shows that it
    // was held back.
    copyFit.AnswerSelector(CopyFitSelector::kSecondPresence, RequestHandled);
    ModuleRequestBus bus;
    EXPECT_EQ(bus.SendToOutputDriver(nullptr, nullptr, SelectorNumber(CopyFitSelector::kSecondPresence)), 0xFFFF);
    // The selector is judged before the record: 500 is never sent, so it answers 0 even without a
    // record.
    EXPECT_EQ(bus.SendToOutputDriver(nullptr, nullptr, 500), 0);
    EXPECT_TRUE(copyFit.Requests().empty());
}

}  // namespace

}  // namespace ModuleRequestBusTestFile
