// Taking link information out: the story visitor removes the current mode's data tags and keeps the text, the
// frame visitor removes an item's link and asks the rules companion to remove its rule tag (an item with only a
// rule tag that counts is visited too; a companion that fails is counted).
#include "main/merge/RemoveInfoVisitors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/bus/ModuleRequest.h"
#include "host/om/InterfacePtr.h"
#include "host/testing/BusDouble.h"
#include "host/testing/DocumentBuilder.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdUtils.h"
#include "main/document/tests/MainDocumentFixture.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/tests/LinkRunTestSupport.h"
#include "common/bus/ModuleRoutes.h"

namespace RemoveInfoVisitorsTestFile {

namespace {

class RemoveInfoVisitorsTest : public MainDocumentTest {};

TEST_F(RemoveInfoVisitorsTest, TheCurrentModesTagsGoAndTheTextStays)
{
    DocumentBuilder b;
    UIDRef story;
    //                                                             0123456789012
    ASSERT_EQ(TextCmdUtils::NewStory(b.Document(), PMString("aaa bbbccc dd"), &story), kSuccess);
    TagLinkRun(story, 0, 3, MakeTextLink("a", "1"));
    TagLinkRun(story, 4, 3, MakeTextLink("b", "1"));
    TagLinkRun(story, 7, 3, MakeTextLink("c", "1"));  // adjacent to b: a link of its own
    // A tag belongs to the mode that is current when it is set. The last run is tagged as pricing,
    // and the mode goes back to merge before the visitor is made.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    TagLinkRun(story, 11, 2, MakeTextLink("p", "1"));
    GetMergePrefsState().productMode = ProductMode::kMerge;

    ORVSRemoveInfoCallback visitor(0, 0, "");
    ASSERT_EQ(visitor.GetResult(), 0);
    // Thirteen characters and the closing return.
    int32_t start = 0, length = 14;
    EXPECT_EQ(visitor.VisitStory(story, start, length, UIDRef(), nullptr), 0);
    // The runs b and c touch at position 7 but are different links, so they count as two and the
    // total is 3.
    EXPECT_EQ(visitor.Removed(), 3);
    // The positions cover both ends of a, the start of b and both ends of c, so a remainder at the
    // edge of a run would be noticed.
    for (int32_t position : {0, 2, 4, 7, 9}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(TextLinkText(story, position), "-");
    }
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    EXPECT_EQ(model->GetAllText().GetUTF8String(), "aaa bbbccc dd\r");
    // TextLinkText sees the links of the current mode, so the mode must change before the pricing
    // link can be looked up.
    GetMergePrefsState().productMode = ProductMode::kPricing;
    EXPECT_EQ(TextLinkText(story, 11), "p=1") << "the other mode's link stays";
    GetMergePrefsState().productMode = ProductMode::kMerge;
}

TEST_F(RemoveInfoVisitorsTest, AnItemLosesItsLinkAndItsRuleTag)
{
    struct Case {
        const char* why;
        bool linked;
        int32_t ruleActivity;  // -1: no rule tag
        int16_t clearStatus;   // what the companion answers to the removal
        bool rulesThere;
        int32_t clears;        // removal requests sent
        int32_t removed, failed;
    };
    // An item is visited if it has a link or a rule tag with activity 0. A linked item is sent to
    // the companion even without a rule tag, and the answer that no tag was found still counts as
    // removed. Any other failure, here -3, counts the item as failed and not as removed.
    const Case kCases[] = {
        {"a link, no rules companion", true, -1, 0, false, 0, 1, 0},
        {"a link and a rule tag that counts", true, 0, 0, true, 1, 1, 0},
        {"only a rule tag that counts", false, 0, 0, true, 1, 1, 0},
        {"only a rule tag that does not count: not visited", false, 1, 0, true, 0, 0, 0},
        {"neither: not visited", false, -1, 0, true, 0, 0, 0},
        {"a link whose frame has no rule tag for the companion", true, -1, kRulesFrameTagNotFound, true, 1, 1, 0},
        {"the companion fails to remove the rule tag", true, 0, -3, true, 1, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        DocumentBuilder b;
        UIDRef frame = b.Frame(b.Page(0), {0, 0, 100, 100});
        if (c.linked) {
            const VariableLinkInfo info = MakeTextLink("P", "1");
            ASSERT_EQ(SetFrameLinkInfo(frame, &info), 0);
        }
        // Declared outside the block, as the handler counts into it and it is read after the
        // double is gone.
        int32_t clears = 0;
        {
            // Stays null in the case without a companion. It is declared before the visitor and so
            // outlives it, which keeps the companion reachable for the whole visit.
            std::unique_ptr<BusDouble> rules;
            if (c.rulesThere) {
                rules = std::make_unique<BusDouble>(kRulesModuleInterface);
                rules->OnSelector(SelectorNumber(RulesSelector::kGetFrameRuleTag), [&](ModuleRequestBlock& block) {
                    // Returning here leaves the request unanswered, with its status as it arrived,
                    // which stands for a frame without a rule tag.
                    if (c.ruleActivity == -1) return;
                    auto* tag = FrameRuleTagRequest::Decode(block.replyArea, block.argumentArea).tag;
                    tag->status = c.ruleActivity;
                    block.status = 0;
                });
                rules->OnSelector(SelectorNumber(RulesSelector::kClearFrameRuleTag), [&](ModuleRequestBlock& block) {
                    ++clears;
                    block.status = c.clearStatus;
                });
            }
            ORVSRemoveInfoFrameCallback visitor(GetMergePrefsState().productMode, 0, 0, "");
            EXPECT_EQ(visitor.VisitItem(frame, nullptr), 0);
            EXPECT_EQ(visitor.Removed(), c.removed);
            EXPECT_EQ(visitor.Failed(), c.failed);
        }
        EXPECT_EQ(clears, c.clears);
        // Holds for the failing case too: the link is gone although the rule tag could not be
        // removed, so a failed item is not an unchanged one.
        EXPECT_EQ(FrameLinkText(frame), "-");
    }
}

}  // namespace

}  // namespace RemoveInfoVisitorsTestFile
