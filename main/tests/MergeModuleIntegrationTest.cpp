// Requests to Lumenfield as another plug-in sends them: routed over the bus by module code to the loaded
// library's module objects on the session, and a completion coming back to the sender.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "common/bus/OutputDriverRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/UIDRef.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/testing/HostFixture.h"
#include "main/merge/VariableLinkInfo.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace MergeModuleIntegrationTestFile {

namespace {

// Sends requests to the loaded Lumenfield library by module code and checks the three separate
// answers a sender gets. RouteModuleRequest's return value tells whether the code led to a module,
// the block's status whether the request was accepted, and the result in the reply area how the
// operation itself ended. The tests cover plain selectors, requests that carry pointers to the
// sender's own lists and records, and a step whose completion is sent back to a bus double acting
// as the sender.
class MergeModuleIntegrationTest : public HostFixture {
protected:
    void ConfigureHost(HostOptions& options) override
    {
        options.pluginLibraries.push_back(BuiltPlugIn("SessionMemory"));
        options.pluginLibraries.push_back(BuiltPlugIn("Lumenfield"));
    }
};

// A sender's router that knows Lumenfield's two codes, as the companions' routers do.
constexpr ModuleRoute kRoutes[] = {
    {kMergeModuleCode, kMergeModuleInterface},
    {kPricingModuleCode, kPricingModuleInterface},
};

using LongRequest = MergeModuleTestRequest;
using S = LumenfieldSelector;

TEST_F(MergeModuleIntegrationTest, BothCodesReachTheDispatcher)
{
    struct Case {
        const char* why;
        ModuleCode code;
        int32_t selector;  // as the block carries it
        // Tells whether the reply area is expected to be written. When false, the result field of
        // the case is not looked at.
        bool written;
        int32_t result;
    };
    // The cases run in order against one host, so the switch to pricing mode stays ahead of the
    // switch back. Each switch goes out under the other mode's code, which shows that both codes
    // lead to the same dispatcher.
    const Case kCases[] = {
        {"571 under 'RozM'", kMergeModuleCode, SelectorNumber(S::kNoOperation), true, 0},
        {"571 under 'RozL'", kPricingModuleCode, SelectorNumber(S::kNoOperation), true, 0},
        {"to pricing mode under 'RozM'", kMergeModuleCode, SelectorNumber(S::kSwitchToPricingMode), true, 0},
        {"back to merge mode under 'RozL'", kPricingModuleCode, SelectorNumber(S::kSwitchToMergeMode), true, 0},
        {"a selector outside the list", kMergeModuleCode, 9999, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        LongRequest request(c.selector);
        EXPECT_EQ(RouteModuleRequest(kRoutes, c.code, &request.block), 0);
        EXPECT_EQ(request.block.status, 0);
        if (c.written) {
            EXPECT_EQ(request.Result(), c.result);
        } else {
            // An unknown selector still gives a route result of 0 and a status of 0, so the
            // untouched reply area is the only sign that nothing was carried out.
            EXPECT_TRUE(request.ReplyUntouched());
        }
    }

    LongRequest handshake(LumenfieldSelector::kVersionHandshake);
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &handshake.block), 0);
    // The handshake writes its numbers into the sender's argument area, not the reply area: 5 and
    // 12, for version 5.12.
    EXPECT_EQ(GetAreaInt32(handshake.arguments.data(), kHandshakeMajorOffset), 5);
    EXPECT_EQ(GetAreaInt32(handshake.arguments.data(), kHandshakeMinorOffset), 12);
}

// Byte 0 holds the length and the characters start at byte 1, so 4, N, a, m, e gives "Name"
// without needing a terminator.
std::string Text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

// 582 puts a link on the listed frames, 581 reads it back from them, 583 takes it off again, each through the
// frame suite of the selection that holds the frames.
TEST_F(MergeModuleIntegrationTest, ListedFramesTakeALinkGiveItBackAndLoseIt)
{
    DocumentBuilder b;
    const UIDRef first = b.Frame(b.Page(0), {0, 0, 50, 50});
    const UIDRef second = b.Frame(b.Page(0), {0, 60, 50, 110});
    UIDList frames(b.Document().GetDataBase());
    frames.Append(first.GetUID());
    frames.Append(second.GetUID());
    InterfacePtr<ISelectionManager> selection(Session(), IID_ISELECTIONMANAGER);
    ASSERT_TRUE(selection);
    selection->SelectItems(frames);
    // A list with the second frame alone shows that the link was put on more than the first item
    // of the list.
    UIDList justSecond(b.Document().GetDataBase());
    justSecond.Append(second.GetUID());

    // Checks the routing and the status itself and hands back only the result, so each caller can
    // state the outcome it expects. The library fills the caller's record through the pointer in
    // the request.
    auto read = [&](const UIDList* items, VariableLinkInfo& link) {
        LongRequest request(ReadLinkOfFramesRequest{.items = items, .link = &link});
        EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &request.block), 0);
        EXPECT_EQ(request.block.status, 0);
        return request.Result();
    };

    // The request carries the addresses of these two values, so they must live until the routing
    // call has returned.
    const int16_t locked = 1;
    const int32_t key = 42;
    LongRequest apply(ApplyVariableLinkToFramesRequest{
        .frames = &frames, .linkName = "Name", .styleName = "Style", .ruleName = "Rule", .locked = &locked, .keyNumber = &key});
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &apply.block), 0);
    EXPECT_EQ(apply.Result(), 0);

    VariableLinkInfo link;
    EXPECT_EQ(read(&justSecond, link), 0);
    EXPECT_EQ(link.status, 0) << "the second frame carries the link too";
    EXPECT_EQ(Text(link.linkName), "Name");
    // The key goes in as the number 42 and comes back as text.
    EXPECT_EQ(Text(link.key), "42");
    EXPECT_EQ(Text(link.styleName), "Style");
    EXPECT_EQ(Text(link.ruleName), "Rule");
    EXPECT_EQ(link.locked, 1);
    // Without a list the result is -1, yet the status that the lambda checks is still 0: the
    // request was accepted and the operation failed.
    EXPECT_EQ(read(nullptr, link), -1) << "no list to read";

    LongRequest remove(RemoveVariableLinksFromFramesRequest{.frames = &frames});
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &remove.block), 0);
    EXPECT_EQ(remove.Result(), 0);
    // A new record, so that nothing left from the earlier read can pass for this answer.
    VariableLinkInfo gone;
    // Finding no link is not a failed read: the result stays 0 and the link's own status turns to
    // -1.
    EXPECT_EQ(read(&frames, gone), 0);
    EXPECT_EQ(gone.status, -1) << "neither frame carries a link any more";
}

TEST_F(MergeModuleIntegrationTest, AnAsynchronousStepCompletesToItsSender)
{
    BusDouble driver(FindModuleInterface(kPdfDriverModuleCode));
    // Sets how many bytes of a reply area the double keeps. The completion record is read from
    // those bytes further down, so they must cover its full size.
    driver.RecordAreaBytes(kRequestCompletionRecordSize, 0);
    driver.AnswerSelector(OutputDriverSelector::kStepCompletion, 0);

    // A made-up reference whose database pointer must not be followed. It only gives the request
    // something other than the invalid reference to overwrite.
    UIDRef copy(reinterpret_cast<IDataBase*>(0x10), 7);
    LongRequest close(CloseTempCopyRequest{.document = &copy});
    // The completion is addressed by this code, so it must be set before the request is routed.
    close.SetSender(kPdfDriverModuleCode);
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &close.block), 0);
    EXPECT_EQ(close.block.status, 0);
    EXPECT_EQ(close.Result(), 0);
    EXPECT_FALSE(copy.IsValid()) << "no working copy is open: the invalid reference";

    // The completion has already arrived when the routing call returns, so the test does not wait
    // or run idle tasks.
    ASSERT_EQ(driver.Requests().size(), 1u);
    EXPECT_TRUE(driver.Requests()[0].Is(OutputDriverSelector::kStepCompletion));
    // Asserted before the record is read, because reading from a shorter copy would run past its
    // end.
    ASSERT_EQ(driver.Requests()[0].reply.size(), kRequestCompletionRecordSize);
    const auto completion = ReadWireRecord<RequestCompletion>(driver.Requests()[0].reply.data());
    EXPECT_EQ(completion.result, 0);
    // The completion names the selector it belongs to, so a sender can tell which of its steps has
    // ended.
    EXPECT_EQ(completion.selector, SelectorNumber(LumenfieldSelector::kCloseTempCopy));

    // Without a reply area nothing runs and nobody is told.
    LongRequest bare(LumenfieldSelector::kCloseTempCopy);
    bare.block.replyArea = nullptr;
    EXPECT_EQ(RouteModuleRequest(kRoutes, kMergeModuleCode, &bare.block), 0);
    // The router still answers 0 because the module was reached; the refusal shows in the block's
    // status alone.
    EXPECT_EQ(bare.block.status, -1);
    // The one request is the completion of the first close, since the double keeps its records
    // between the two calls.
    EXPECT_EQ(driver.Requests().size(), 1u);
}

}  // namespace

}  // namespace MergeModuleIntegrationTestFile
