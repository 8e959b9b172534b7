/*
 * Checks a double that stands in for a module's request receiver: it serves one interface on the
 * test's session, answers chosen selectors and records what arrives. Each test builds the double,
 * sends ModuleRequestBlocks through Deliver, then compares the block, the sender's areas and the
 * recorded requests. Answers go straight into the block and the memory it points to, so both must
 * stay alive during the delivery.
 */
#include "host/testing/BusDouble.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "common/bus/MatrixSymbolRequests.h"
#include "common/bus/ModuleRoutes.h"
#include "common/bus/UrlTransferRequests.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/HostFixture.h"

namespace BusDoubleTestFile {

namespace {

class BusDoubleTest : public HostFixture {
protected:
    // Hands the block to whatever serves the interface on the session, as a sender's router does; false when
    // nothing does.
    bool Deliver(InterfaceID interfaceID, ModuleRequestBlock& block)
    {
        // Looked up afresh for each block, so a double created or destroyed since the last
        // delivery is noticed. ServesTheSessionOnlyForItsLifetime depends on this.
        InterfacePtr<IModuleRequestHandler> receiver(Session(), interfaceID);
        if (!receiver) return false;
        receiver->HandleModuleRequest(&block);
        return true;
    }
};

constexpr InterfaceID kCompanion = kMatrixSymbolModuleInterface;
using enum MatrixSymbolSelector;
// A number the matrix-symbol companion has no selector for.
constexpr int32_t kUnknownSelector = 1399;

TEST_F(BusDoubleTest, AnswersTheSelectorsItWasToldAboutAndNoOthers)
{
    struct Case {
        const char* why;
        int32_t selector;  // as the block carries it
        int32_t wantStatus;
        std::vector<uint8_t> wantReplyStart;
    };
    // The first row starts at status -1 and ends at -5, with 1, 2, 3 over the first three 0xEE
    // bytes. The last row has no answer registered, so -1 and the fill stay.
    const Case kCases[] = {
        {"canned status and reply bytes", SelectorNumber(kReadSymbolDataText), -5, {1, 2, 3}},
        {"canned status alone leaves the reply area", SelectorNumber(kClearSymbolTempFiles), 0, {0xEE, 0xEE, 0xEE}},
        {"an unknown selector keeps the sender's preset and areas", kUnknownSelector, -1, {0xEE, 0xEE, 0xEE}},
    };
    BusDouble companion(kCompanion);
    ASSERT_TRUE(companion.IsInstalled());
    companion.AnswerSelector(kReadSymbolDataText, -5, {1, 2, 3});
    companion.AnswerSelector(kClearSymbolTempFiles, 0);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        std::array<uint8_t, 16> reply;
        reply.fill(0xEE);
        // A new block and a refilled reply for each case keep one case's writes from showing up in
        // the next.
        ModuleRequestBlock block{-1, c.selector, reply.data(), nullptr};
        ASSERT_TRUE(Deliver(kCompanion, block));
        EXPECT_EQ(block.status, c.wantStatus);
        EXPECT_EQ(block.selector, c.selector);
        EXPECT_EQ(block.replyArea, reply.data());
        EXPECT_EQ(std::vector<uint8_t>(reply.begin(), reply.begin() + 3), c.wantReplyStart);
        // The 13 bytes after the first three (16 - 3) must still be 0xEE: the double copies just
        // the bytes it was given and does not clear the rest.
        EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 3, reply.end()), std::vector<uint8_t>(13, 0xEE));
    }
    // A request without an answer is recorded too, so three cases make three requests.
    EXPECT_EQ(companion.Requests().size(), std::size(kCases));
}

TEST_F(BusDoubleTest, RecordsEachRequestAsItArrived)
{
    BusDouble companion(kCompanion);
    // The double copies as many bytes as it is told: 4 from the reply area and 8 from the argument
    // area. Both must fit the arrays below, which hold 8 and 12 bytes.
    companion.RecordAreaBytes(4, 8);
    // The nines differ from the 1 to 4 already in the reply area, so a copy taken after the answer
    // was written would show up.
    companion.AnswerSelector(7, 0, {9, 9, 9, 9});
    std::array<uint8_t, 8> reply = {1, 2, 3, 4, 5, 6, 7, 8};
    std::array<uint8_t, 12> argument = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    ModuleRequestBlock withAreas{-1018, 7, reply.data(), argument.data()};
    ModuleRequestBlock headerOnly{-1, 8, nullptr, nullptr};
    ASSERT_TRUE(Deliver(kCompanion, withAreas));
    ASSERT_TRUE(Deliver(kCompanion, headerOnly));

    ASSERT_EQ(companion.Requests().size(), 2u);
    const auto& first = companion.Requests()[0];
    EXPECT_EQ(first.selector, 7);
    EXPECT_EQ(first.status, -1018);  // the preset, not the answer
    EXPECT_TRUE(first.hadReply);
    EXPECT_TRUE(first.hadArgument);
    EXPECT_EQ(first.reply, (std::vector<uint8_t>{1, 2, 3, 4}));  // before the canned bytes went in
    EXPECT_EQ(first.argument, (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17}));
    const auto& second = companion.Requests()[1];
    EXPECT_EQ(second.selector, 8);
    EXPECT_EQ(second.status, -1);
    // Null areas are recorded as absent, with empty copies, although 4 and 8 bytes were asked for
    // above.
    EXPECT_FALSE(second.hadReply);
    EXPECT_FALSE(second.hadArgument);
    EXPECT_TRUE(second.reply.empty());
    EXPECT_TRUE(second.argument.empty());
}

TEST_F(BusDoubleTest, NamesTheRequestsItSawByTheReceiversSelectors)
{
    BusDouble companion(kCompanion);
    // Only one of the three selectors sent gets an answer; the others must appear in the record
    // all the same.
    companion.AnswerSelector(kRemoveSymbol, 0);
    const int32_t sent[] = {SelectorNumber(kRemoveSymbol), SelectorNumber(kCheckSymbolFont), kUnknownSelector,
                            SelectorNumber(kRemoveSymbol)};
    for (int32_t selector : sent) {
        ModuleRequestBlock block{-1, selector, nullptr, nullptr};
        ASSERT_TRUE(Deliver(kCompanion, block));
    }
    // The list keeps the order of arrival and the duplicate. A number without an enumerator comes
    // through as a plain cast instead of being dropped.
    EXPECT_EQ(companion.Selectors<MatrixSymbolSelector>(),
              (std::vector<MatrixSymbolSelector>{kRemoveSymbol, kCheckSymbolFont,
                                                 static_cast<MatrixSymbolSelector>(kUnknownSelector), kRemoveSymbol}));
    struct Case {
        MatrixSymbolSelector selector;
        int want;
    };
    // kRemoveSymbol was sent first and last, so it counts 2; kOpenSymbolDialog was not sent and
    // counts 0.
    const Case kCases[] = {{kRemoveSymbol, 2}, {kCheckSymbolFont, 1}, {kOpenSymbolDialog, 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(SelectorNumber(c.selector));
        EXPECT_EQ(companion.CountRequests(c.selector), c.want);
    }
    EXPECT_TRUE(companion.Requests()[1].Is(kCheckSymbolFont));
    EXPECT_FALSE(companion.Requests()[1].Is(kRemoveSymbol));
    EXPECT_FALSE(companion.Requests()[2].Is(kRemoveSymbol));
}

TEST_F(BusDoubleTest, AHandlerSeesTheWholeBlock)
{
    BusDouble companion(kCompanion);
    int32_t seenSlot = 0;
    // The double sits under the matrix-symbol interface yet takes a selector of another enum, so
    // selectors are not tied to the interface. The lambda writes to seenSlot by reference, which
    // must therefore outlive the delivery.
    companion.OnSelector(UrlTransferSelector::kPerformURLFetch, [&](ModuleRequestBlock& block) {
        seenSlot = GetAreaInt32(block.argumentArea, 4);
        SetAreaInt16(block.replyArea, 0, 42);
        block.status = 0;
    });
    std::array<uint8_t, 8> reply{};
    std::array<uint8_t, 8> argument{};
    // Written at offset 4, where the handler reads, so a shifted argument pointer would not give
    // 1234.
    SetAreaInt32(argument.data(), 4, 1234);
    ModuleRequestBlock block{-1, SelectorNumber(UrlTransferSelector::kPerformURLFetch), reply.data(), argument.data()};
    ASSERT_TRUE(Deliver(kCompanion, block));
    EXPECT_EQ(seenSlot, 1234);
    EXPECT_EQ(GetAreaInt16(reply.data(), 0), 42);
    EXPECT_EQ(block.status, 0);
}

TEST_F(BusDoubleTest, ServesTheSessionOnlyForItsLifetime)
{
    ModuleRequestBlock block{-1018, 1, nullptr, nullptr};
    EXPECT_FALSE(Deliver(kCompanion, block));
    {
        BusDouble first(kCompanion);
        first.AnswerSelector(1, 0);
        EXPECT_TRUE(Deliver(kCompanion, block));
        EXPECT_EQ(block.status, 0);
    }
    // The first double left 0 here. Putting the preset back shows that a delivery without a
    // receiver leaves the status alone.
    block.status = -1018;
    EXPECT_FALSE(Deliver(kCompanion, block));
    EXPECT_EQ(block.status, -1018);

    // A new double under the same interface is a new receiver with its own answers.
    BusDouble second(kCompanion);
    second.AnswerSelector(1, -7);
    // Shares the session with the second double but serves another interface, so the companion's
    // request must not reach it.
    BusDouble other(kRulesModuleInterface);
    EXPECT_TRUE(Deliver(kCompanion, block));
    EXPECT_EQ(block.status, -7);
    EXPECT_EQ(second.Requests().size(), 1u);
    EXPECT_TRUE(other.Requests().empty());
}

}  // namespace

}  // namespace BusDoubleTestFile
