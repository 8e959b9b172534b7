// Requests 626 and 624 store an item's rule tag in the real rules companion (the Corvale library loaded by the
// host), and 627 and 625 read it back with the item's page: the record's texts keep their places on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/testing/DocumentBuilder.h"
#include "main/foundation/FoundationStatus.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/foundation/tests/RulesCompanionTestSupport.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/plugin/MergeModuleRequests.h"
#include "main/plugin/tests/MergeModuleTestRequest.h"

namespace ObjectRuleRequestsIntegrationTestFile {

namespace {

using S = LumenfieldSelector;

// Assign and Read each point a request record at local length-prefixed buffers, wrap it with a
// selector, send it and turn the reply into something a test can compare. The selector alone tells
// an ordinary request from its pricing twin, so one helper serves both. The tags stay with the
// page items between calls, which is why the order of stores and reads in the test matters.
class ObjectRuleRequestsIntegrationTest : public WithModeSwitchByPreference<RulesCompanionFixture> {
protected:
    ObjectRuleRequestsIntegrationTest() : WithModeSwitchByPreference<RulesCompanionFixture>(true) {}

    // 626 or its pricing twin 624.
    static int32_t Assign(LumenfieldSelector selector, const UIDRef& item, const std::string& key,
                          const std::string& rule, const std::string& criteria)
    {
        // The record holds bare pointers into these buffers, so they are named locals that live
        // until the request has been sent.
        const auto keyText = LengthPrefixedBuffer(key), ruleText = LengthPrefixedBuffer(rule),
                   criteriaText = LengthPrefixedBuffer(criteria);
        // Empty criteria travel as a null pointer, not as a zero-length string; the test expects
        // them to read back as empty text.
        const uint8_t* setName = criteria.empty() ? nullptr : criteriaText.data();
        const AssignObjectRuleRequest assignment{
            .item = &item, .key = keyText.data(), .ruleName = ruleText.data(), .setName = setName};
        MergeModuleTestRequest request(assignment, selector);
        request.Send();
        return request.Result();
    }
    // What 627 or 625 answers, as "result rule|key|criteria|page name|page number".
    static std::string Read(LumenfieldSelector selector, const UIDRef& item)
    {
        // The "?" fill tells an out the request emptied from one it never wrote, which would still
        // print "?".
        auto rule = LengthPrefixedBuffer("?"), key = LengthPrefixedBuffer("?"), criteria = LengthPrefixedBuffer("?"),
             page = LengthPrefixedBuffer("?");
        // Starts at -1 so that the 0 expected for an untagged item must have been written by the
        // request.
        int32_t pageNumber = -1;
        MergeModuleTestRequest request(GetObjectRuleInfoRequest{.item = &item,
                                                                .ruleName = rule.data(),
                                                                .key = key.data(),
                                                                .setName = criteria.data(),
                                                                .pageName = page.data(),
                                                                .pageNumber = &pageNumber},
                                       selector);
        request.Send();
        return std::to_string(request.Result()) + " " + Text(rule.data()) + "|" + Text(key.data()) + "|" +
               Text(criteria.data()) + "|" + Text(page.data()) + "|" + std::to_string(pageNumber);
    }
};

TEST_F(ObjectRuleRequestsIntegrationTest, ARuleTagStoredByRequestIsReadBackWithItsPage)
{
    DocumentSetup setup;
    setup.pageCount = 2;
    DocumentBuilder b(setup);
    const UIDRef first = b.Frame(b.Page(0), {10, 10, 50, 50});
    const UIDRef second = b.Frame(b.Page(1), {10, 10, 50, 50});

    // Four empty texts and page number 0 give "||||0" after the result code.
    EXPECT_EQ(Read(S::kGetObjectRuleInfo, second), std::to_string(kRulesFrameTagNotFound) + " ||||0")
        << "no tag yet; the outs emptied";
    ASSERT_EQ(Assign(S::kAssignObjectRule, second, "12", "Offer box", ""), 0);
    // The frame sits on b.Page(1), counted from zero, so its page name and number both read 2.
    EXPECT_EQ(Read(S::kGetObjectRuleInfo, second), "0 Offer box|12||2|2");
    EXPECT_TRUE(HasActiveFrameRuleTag(second)) << "the tag counts for the merge";

    ASSERT_EQ(Assign(S::kAssignPricingObjectRule, first, "A17", "Badge", "ByCode"), 0);
    // Checked before the pricing read, so the mode seen here cannot come from that read.
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    EXPECT_EQ(Read(S::kGetPricingObjectRuleInfo, first), "0 Badge|A17|ByCode|1|1");
    // Storing again replaces the tag.
    ASSERT_EQ(Assign(S::kAssignObjectRule, first, "3", "Name style", ""), 0);
    // The earlier criteria "ByCode" must be gone too: a store without criteria clears them instead
    // of keeping the old ones.
    EXPECT_EQ(Read(S::kGetObjectRuleInfo, first), "0 Name style|3||1|1");
}

}  // namespace

}  // namespace ObjectRuleRequestsIntegrationTestFile
