// Requests 594 and 590: one variable link of the current definition, by name or by index, or the number of its
// links; with a document and the count-uses flag, how many frame links and text links of the document use it
// (the pricing request counting the pricing product's links).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/doc/IGraphicFrameData.h"
#include "main/document/tests/StoryTestSupport.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/tests/MergeRunFixture.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace LinkInfoRequestTestFile {

namespace {

using FrameType = IGraphicFrameData::FrameType;

class LinkInfoRequestTest : public WithModeSwitchByPreference<MergeRunFixture> {
protected:

    // What the request answers in its outs.
    struct Answer {
        int32_t result = -99;
        int32_t index = -99, field = -99, type = -99, uses = -99;
        std::string name = "?";
    };
    static Answer Ask(LumenfieldSelector selector, const UIDRef* document, const std::string& name, int32_t index,
                      uint8_t countUses)
    {
        uint8_t wanted[256] = {static_cast<uint8_t>(name.size())};
        std::memcpy(wanted + 1, name.data(), name.size());
        Answer answer;
        uint8_t linkName[256] = {3, 'o', 'l', 'd'};
        // 594 and 590 lay out their arguments alike.
        MergeModuleTestRequest request(GetVariableLinkInfoRequest{.document = document,
                                                                  .index = &index,
                                                                  .name = wanted,
                                                                  .countUses = &countUses,
                                                                  .foundIndex = &answer.index,
                                                                  .foundName = linkName,
                                                                  .fieldNumber = &answer.field,
                                                                  .type = &answer.type,
                                                                  .uses = &answer.uses},
                                       selector);
        request.Send();
        answer.result = request.Result();
        answer.name.assign(reinterpret_cast<const char*>(linkName + 1), linkName[0]);
        return answer;
    }
};

TEST_F(LinkInfoRequestTest, ALinkAndItsUsesInTheDocument)
{
    // Fields Key (1), Plan (2) and Note (3); the links Note and Plan, kept in name order.
    ASSERT_NE(UseRecords("Members", {"Key", "Plan", "Note"}, {"Plan", "Note"}, "Key,Plan,Note\r\nK1,Gold,Hi\r\n"), nullptr);
    DocumentBuilder b;
    for (const double left : {36.0, 136.0}) {
        const VariableLinkInfo plan = MakeTextLink("Plan", "1");
        ASSERT_EQ(SetFrameLinkInfo(b.Frame(b.Page(0), {left, 120, left + 80, 200}), &plan), 0);
    }
    const VariableLinkInfo onMaster = MakeTextLink("Plan", "2");
    ASSERT_EQ(SetFrameLinkInfo(b.Frame(b.MasterPage(0, 0), {36, 300, 100, 360}), &onMaster), 0);
    const UIDRef frame = b.Frame(b.Page(0), {36, 36, 300, 100}, FrameType::kTextFrame);
    const UIDRef story = NewStoryIn(b.Document(), u"Gold Hi", {frame});
    TagLinkRun(story, 0, 4, MakeTextLink("Plan", "1"));
    TagLinkRun(story, 5, 2, MakeTextLink("Note", "1"));
    const UIDRef document = b.Document();

    struct Case {
        const char* why;
        LumenfieldSelector selector;
        const UIDRef* document;
        std::string name;
        int32_t index;
        uint8_t countUses;
        Answer want;
    };
    constexpr LumenfieldSelector kMerge = LumenfieldSelector::kGetVariableLinkInfo;
    constexpr LumenfieldSelector kPricing = LumenfieldSelector::kGetPricingVariableLinkInfo;
    const Case kCases[] = {
        // Two linked pictures and one run of text; the master's picture is not on a document page.
        {"by name, uses counted", kMerge, &document, "Plan", -1, 1, {0, 1, 2, 0, 3, "Plan"}},
        {"uses not asked for", kMerge, &document, "Plan", -1, 0, {0, 1, 2, 0, 0, "Plan"}},
        {"no document", kMerge, nullptr, "Plan", -1, 1, {0, 1, 2, 0, 0, "Plan"}},
        {"by index", kMerge, &document, "", 0, 1, {0, 0, 3, 0, 1, "Note"}},
        {"neither: the number of links", kMerge, &document, "", -1, 1, {0, 0, 0, 0, 2, ""}},
        {"a link the definition lacks", kMerge, &document, "Town", -1, 1, {1, 0, 0, 0, 0, ""}},
        {"an index past the links", kMerge, &document, "", 5, 1, {1, 0, 0, 0, 0, ""}},
        // The pricing request counts the links of the pricing product: these are the merge product's.
        {"pricing", kPricing, &document, "Plan", -1, 1, {0, 1, 2, 0, 0, "Plan"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const Answer got = Ask(c.selector, c.document, c.name, c.index, c.countUses);
        EXPECT_EQ(got.result, c.want.result);
        EXPECT_EQ(got.index, c.want.index);
        EXPECT_EQ(got.field, c.want.field);
        EXPECT_EQ(got.type, c.want.type);
        EXPECT_EQ(got.uses, c.want.uses);
        EXPECT_EQ(got.name, c.want.name);
        GetMergePrefsState().productMode = ProductMode::kMerge;
    }
}

TEST_F(LinkInfoRequestTest, WithoutACurrentDefinitionNothingIsFound)
{
    const Answer got = Ask(LumenfieldSelector::kGetVariableLinkInfo, nullptr, "Plan", -1, 0);
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.uses, 0) << "the outs are cleared";
    EXPECT_EQ(got.name, "");
}

}  // namespace

}  // namespace LinkInfoRequestTestFile
