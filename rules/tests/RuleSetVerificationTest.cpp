// Rule set verification: the problems listed for a set, in rule order, with the set's kind.
#include <gtest/gtest.h>

#include "rules/RuleSetVerification.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RuleSetVerificationTestFile {

namespace {

class RuleSetVerificationTest : public CorvaleFixture {
protected:
    // Gives each problem as code and status, followed by the text if there is one, so a problem
    // without text has no trailing space.
    static std::vector<std::string> Problems(const RuleActionList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i)
            out.push_back(std::to_string(list.actions[i].code) + " " + std::to_string(list.actions[i].status) +
                          (list.actions[i].data[0] ? " " + std::string(list.actions[i].data) : ""));
        return out;
    }
};

TEST_F(RuleSetVerificationTest, ProblemsOfASet)
{
    MergeModuleStandIn merge;
    // "Default Condition" is the link that the default rule's criterion names. It is defined here
    // so that this rule is listed for its missing values and not for an undefined link. "Street"
    // is left out on purpose and shows up twice, once for a criterion and once for an action.
    merge.definedLinks = {"Country", "Default Condition", "Town"};
    FixtureDocumentSide document;
    // Layer names are checked against this document. Without it, "text" would be listed as missing
    // as well.
    GetCorvaleState().evaluationDocument = document.Document();
    InstallCollection(
        "Mailing",
        {MakeSet("Links",
                 {MakeRule({Criterion(kSourceLinkData, 1, MakeRuleValues({"DE"}), "Country"),
                            Criterion(kSourceLinkData, 12, {}, "Street"), Criterion(kSourceRecordNumber, 21, {})},
                           {Action(7, "Town"), Action(7, "Street"), Action(10, "Body"), Action(11, "Italic"), Action(6)}),
                  MakeRule({Criterion(kSourceMergeText, 5, {})},
                           {Action(21, "upper.jsx"), Action(23, "Letter"), Action(25, "text"), Action(29, "Nowhere")}),
                  DefaultRule({Action(1)})})});
    RuleActionList problems;
    // The result is 0 although problems are found: the status tells whether the set could be
    // checked, the list what is wrong with it. The wrong kind is listed too and does not stop the
    // checks after it.
    ASSERT_EQ(VerifyRuleSet("", "Links", RuleSetKind::kFrame, &problems), 0);
    EXPECT_EQ(Problems(problems), (std::vector<std::string>{
                                      "1 -1042",         // a link set where a frame set was expected
                                      "1 -1050 Street",  // an undefined link
                                      "1 -1051",         // a list operator without values
                                      "1 -1060 Street",
                                      "1 -1065 Italic",
                                      "1 -1061",         // "Set Data to:" without data
                                      "1 -1063",         // every script action
                                      "1 -1067 Letter",  // every parent-page action
                                      "1 -1068 Nowhere", // "text" is found ignoring case
                                      "1 -1051",         // the default rule's criterion, checked like any other
                                  }));
}

TEST_F(RuleSetVerificationTest, AMissingSetIsOneProblem)
{
    InstallCollection("Mailing", {});
    RuleActionList problems;
    // A leftover count, so the single problem below also shows that the list is started afresh.
    problems.count = 3;
    // A missing set is reported both ways, as the returned status and as an entry, whose code is 0
    // here and not 1.
    EXPECT_EQ(VerifyRuleSet("Mailing", "Nothing", RuleSetKind::kLink, &problems), kRuleSetNotFound);
    EXPECT_EQ(Problems(problems), std::vector<std::string>{"0 -1041"});
    // Done last, since no lookup can succeed once the store is gone.
    GetCorvaleState().store.reset();
    EXPECT_EQ(VerifyRuleSet("Mailing", "Nothing", RuleSetKind::kLink, &problems), kNoRuleStore);
}

TEST_F(RuleSetVerificationTest, LayersAreMissingBeforeAPageRequestNamedADocumentAndTheListStopsAt33)
{
    MergeModuleStandIn merge;
    std::vector<RuleAction> actions;
    for (int i = 0; i < 5; ++i) actions.push_back(Action(25, "Text"));
    // Eight rules with five layer actions each make 40 problems, seven more than the list can
    // hold.
    std::vector<Rule> rules(8, MakeRule({}, actions));
    // No evaluation document is set in this test, so even the name "Text" counts as a missing
    // layer.
    InstallCollection("Mailing", {MakeSet("Layers", rules)});
    RuleActionList problems;
    ASSERT_EQ(VerifyRuleSet("Mailing", "Layers", RuleSetKind::kLink, &problems), 0);
    // The surplus problems are dropped without an error: the call above still answers 0, and the
    // last record, index 32, is properly filled.
    EXPECT_EQ(problems.count, kRuleActionListCapacity);
    EXPECT_EQ(problems.actions[32].status, kRuleActionLayerNotFound);
}

}  // namespace

}  // namespace RuleSetVerificationTestFile
