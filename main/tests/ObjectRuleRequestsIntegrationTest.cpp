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

class ObjectRuleRequestsIntegrationTest : public WithModeSwitchByPreference<RulesCompanionFixture> {
protected:
    ObjectRuleRequestsIntegrationTest() : WithModeSwitchByPreference<RulesCompanionFixture>(true) {}

    static int32_t Assign(int32_t selector, const UIDRef& item, const std::string& key, const std::string& rule,
                          const std::string& criteria)
    {
        const auto keyText = LengthPrefixedBuffer(key), ruleText = LengthPrefixedBuffer(rule),
                   criteriaText = LengthPrefixedBuffer(criteria);
        MergeModuleTestRequest request(selector);
        request.SetP(0, &item);
        request.SetP(1, keyText.data());
        request.SetP(2, ruleText.data());
        if (!criteria.empty()) request.SetP(3, criteriaText.data());
        request.Send();
        return request.Result();
    }
    // What 627 or 625 answers, as "result rule|key|criteria|page name|page number".
    static std::string Read(int32_t selector, const UIDRef& item)
    {
        auto rule = LengthPrefixedBuffer("?"), key = LengthPrefixedBuffer("?"), criteria = LengthPrefixedBuffer("?"),
             page = LengthPrefixedBuffer("?");
        int32_t pageNumber = -1;
        MergeModuleTestRequest request(selector);
        request.SetP(0, &item);
        request.SetP(1, rule.data());
        request.SetP(2, key.data());
        request.SetP(3, criteria.data());
        request.SetP(4, page.data());
        request.SetP(5, &pageNumber);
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

    EXPECT_EQ(Read(627, second), std::to_string(kRulesFrameTagNotFound) + " ||||0") << "no tag yet; the outs emptied";
    ASSERT_EQ(Assign(626, second, "12", "Offer box", ""), 0);
    EXPECT_EQ(Read(627, second), "0 Offer box|12||2|2");
    EXPECT_TRUE(HasActiveFrameRuleTag(second)) << "the tag counts for the merge";

    ASSERT_EQ(Assign(624, first, "A17", "Badge", "ByCode"), 0);
    EXPECT_EQ(GetMergePrefsState().productMode, ProductMode::kPricing);
    EXPECT_EQ(Read(625, first), "0 Badge|A17|ByCode|1|1");
    // Storing again replaces the tag.
    ASSERT_EQ(Assign(626, first, "3", "Name style", ""), 0);
    EXPECT_EQ(Read(627, first), "0 Name style|3||1|1");
}

}  // namespace

}  // namespace ObjectRuleRequestsIntegrationTestFile
