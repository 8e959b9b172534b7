// Requests 1203 and 566: the run's state record at the item being merged, read from the context the rules
// companion is given; in merge mode -6022 while no run is active, the values answered all the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/testing/DocumentBuilder.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/jobs/MergeRunState.h"
#include "main/plugin/RunStateRequests.h"
#include "main/plugin/tests/LumenfieldFixture.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace RunStateRequestsTestFile {

namespace {

void SetText(uint8_t* field, const std::string& text)
{
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

std::string TextOf(const uint8_t* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

struct StateOuts {
    // record, page in record, spread of the page, page number, spread number, job type, record slot number
    int32_t numbers[7] = {-1, -1, -1, -1, -1, -1, -1};
    uint8_t texts[5][256] = {};  // the link name, then the four texts
    UIDRef item;
};

// 1203 and 566 lay out their outs alike.
int32_t Send(LumenfieldSelector selector, StateOuts& outs)
{
    GetMergeStateRecordRequest args{.dataRecordNumber = &outs.numbers[0],
                                    .pageInRecord = &outs.numbers[1],
                                    .spreadOfPageInRecord = &outs.numbers[2],
                                    .linkName = outs.texts[0],
                                    .pageNumber = &outs.numbers[3],
                                    .spreadNumber = &outs.numbers[4],
                                    .jobType = &outs.numbers[5],
                                    .item = &outs.item,
                                    .number = &outs.numbers[6]};
    for (int i = 0; i < 4; ++i) args.texts[i] = outs.texts[1 + i];
    MergeModuleTestRequest request(args, selector);
    request.Send();
    return request.Result();
}

class RunStateRequestsTest : public LumenfieldHostTest {};

TEST_F(RunStateRequestsTest, TheStateRecordIsTheRulesContextAndTheRunsJobType)
{
    DocumentBuilder b;
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 200, 120});
    RuleEvaluationContext& context = GetRulesCompanionState().context;
    context.dataRecordNumber = 12;
    context.pageInRecord = 2;
    context.spreadOfPageInRecord = 1;
    context.pageNumber = 24;
    context.spreadNumber = 13;
    context.number = 3;
    context.item = ToRuleObjectRef(frame);
    SetText(context.linkName, "Portrait");
    SetText(context.text1, "one");
    SetText(context.text4, "four");
    SetMergeResult(GetMergePrefs(), MergeResult::kBuildDocument);

    struct Case {
        const char* why;
        LumenfieldSelector selector;
        bool running;
        int32_t result;
    };
    const Case cases[] = {
        {"merge mode, no run: -6022 and the values", LumenfieldSelector::kGetMergeStateRecord, false,
         kNoActiveMergeRun},
        {"merge mode while a run merges", LumenfieldSelector::kGetMergeStateRecord, true, 0},
        {"pricing mode answers 0 without a run", LumenfieldSelector::kGetPricingMergeStateRecord, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GetRulesCompanionState().mergeRunInProgress = c.running;
        StateOuts outs;
        EXPECT_EQ(Send(c.selector, outs), c.result);
        EXPECT_EQ(outs.numbers[0], 12);
        EXPECT_EQ(outs.numbers[1], 2);
        EXPECT_EQ(outs.numbers[2], 1);
        EXPECT_EQ(outs.numbers[3], 24);
        EXPECT_EQ(outs.numbers[4], 13);
        EXPECT_EQ(outs.numbers[5], 0x10001) << "the job type of the run";
        EXPECT_EQ(outs.numbers[6], 3);
        EXPECT_EQ(TextOf(outs.texts[0]), "Portrait");
        EXPECT_EQ(TextOf(outs.texts[1]), "one");
        EXPECT_EQ(TextOf(outs.texts[4]), "four");
        EXPECT_EQ(outs.item, frame);
    }
    GetRulesCompanionState().mergeRunInProgress = false;

    // Between items the context names none: the reference is the invalid one.
    context.item = RuleObjectRef{};
    StateOuts outs;
    Send(LumenfieldSelector::kGetMergeStateRecord, outs);
    EXPECT_FALSE(outs.item.IsValid());
}

}  // namespace

}  // namespace RunStateRequestsTestFile
