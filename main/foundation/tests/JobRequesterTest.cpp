// The requesters of asynchronous job steps: a request that arrives while another is in flight keeps its own
// requester, its completion goes to it, and the outer requester is still told when its step ends.
#include "main/foundation/JobRequester.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/bus/LumenfieldRequests.h"
#include "common/foundation/ModuleRequestBus.h"
#include "host/testing/BusDouble.h"
#include "main/plugin/tests/LumenfieldFixture.h"

namespace JobRequesterTestFile {

namespace {

class JobRequesterTest : public LumenfieldHostTest {};

// The completion record as the double saw it, read as the drivers read it: result, selector of the request, flag.
std::vector<int32_t> Completion(const BusDouble::SeenRequest& seen)
{
    const RequestCompletion completion = ReadWireRecord<RequestCompletion>(seen.reply.data());
    return {completion.result, completion.selector, completion.stop};
}

TEST_F(JobRequesterTest, ANestedRequestIsToldFirstAndTheOuterOneStillHearsOfItsStep)
{
    BusDouble pdf(FindModuleInterface(kPdfDriverModuleCode));
    BusDouble ppml(FindModuleInterface(kPpmlDriverModuleCode));
    ASSERT_TRUE(pdf.IsInstalled() && ppml.IsInstalled());
    for (BusDouble* driver : {&pdf, &ppml}) {
        driver->RecordAreaBytes(kJobCompletionRecordSize, 0);
        driver->AnswerSelector(kJobCompletionSelector, 0);
    }
    constexpr int32_t kOuter = SelectorNumber(LumenfieldSelector::kSaveTempCopy);
    constexpr int32_t kNested = SelectorNumber(LumenfieldSelector::kRememberSourceDocument);
    KeepJobRequester(kPdfDriverModuleCode, kOuter);    // the driver's step, in flight
    KeepJobRequester(kPpmlDriverModuleCode, kNested);  // a request that arrives meanwhile
    EXPECT_EQ(NotifyJobRequester(1, -1), 0);
    ASSERT_EQ(ppml.Requests().size(), 1u);
    EXPECT_EQ(Completion(ppml.Requests()[0]), (std::vector<int32_t>{-1, kNested, 1}));
    EXPECT_TRUE(pdf.Requests().empty()) << "the outer request is still in flight";
    EXPECT_EQ(NotifyJobRequester(0, 0), 0);
    ASSERT_EQ(pdf.Requests().size(), 1u);
    EXPECT_EQ(Completion(pdf.Requests()[0]), (std::vector<int32_t>{0, kOuter, 0}));
    EXPECT_EQ(NotifyJobRequester(0, 0), 0) << "nobody left: nothing is sent";
    EXPECT_EQ(pdf.Requests().size() + ppml.Requests().size(), 2u);
}

}  // namespace

}  // namespace JobRequesterTestFile
