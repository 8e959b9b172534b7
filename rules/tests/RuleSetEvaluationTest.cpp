// Rule set evaluation: chains and sets that run every match, the modes, the action lists, the match record,
// the confirm-each-rule variant, the entry points with their rule tags, and failed criteria.
#include <gtest/gtest.h>

#include "rules/RuleSetEvaluation.h"
#include "rules/RuleTags.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"
#include "rules/tests/FixtureDocumentSide.h"

namespace RuleSetEvaluationTestFile {

namespace {

// A criterion on the request's text: "is" the value.
RuleCriterion TextIs(std::string value) { return Criterion(kSourceMergeText, 1, MakeRuleValues({value})); }

// Keeps one data block, its length, the context and the two action lists as members, so that a
// test can evaluate and then look at what the evaluation left behind. The block is owned here:
// each new evaluation and the teardown dispose of the old one.
class RuleSetEvaluationTest : public CorvaleFixture {
protected:
    void TearDown() override
    {
        if (fData) MemDisposePtr(fData);
        fData = nullptr;
        CorvaleFixture::TearDown();
    }
    // Evaluates the set on the text in the mode (as request 2005 would), answering the status.
    int16_t Evaluate(RuleSet& set, std::string_view text, RuleEvaluationMode mode = RuleEvaluationMode::kAllActions)
    {
        // A test may evaluate several times, so the block of the previous call goes first and each
        // run starts from the given text, not from what earlier actions made of it.
        if (fData) MemDisposePtr(fData);
        fData = NewDataBlock(text);
        fLength = static_cast<int32_t>(text.size());
        // The evaluation gets the addresses of the block pointer and the length, not copies. An
        // action that lengthens the text, say from "a" to "aA", is therefore visible through both
        // members afterwards, and Data() relies on that.
        RuleData data{&fData, &fLength, false};
        // EvaluateRuleSet is called directly here, so the counts are zeroed by hand. Without this,
        // entries of an earlier run in the same test would mix with the new ones.
        fList1.count = 0;
        fList2.count = 0;
        return EvaluateRuleSet(set, data, mode, fContext, &fList1, &fList2);
    }
    std::string Data() const { return std::string(fData, static_cast<size_t>(fLength)); }
    // Renders each entry as code, colon and text, so an action without text gives "27:". Statuses
    // are left out, and a test that cares about them reads the list itself.
    static std::vector<std::string> Entries(const RuleActionList& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.count; ++i) out.push_back(std::to_string(list.actions[i].code) + ":" + list.actions[i].data);
        return out;
    }

    RuleEvaluationContext fContext;
    RuleActionList fList1, fList2;
    Ptr fData = nullptr;
    int32_t fLength = 0;
};

// On the text "a" all three rules can match, and each appends its own letter, so the resulting
// data spells out which rules ran and in which order. On "z" just the default is left.
RuleSet ABDefault(int16_t chain)
{
    return MakeSet("Greeting", {MakeRule({TextIs("a")}, {Action(9, "A")}), MakeRule({Criterion(kSourceMergeText, 2, MakeRuleValues({"a"}))}, {Action(9, "B")}),
                                DefaultRule({Action(9, "D")})},
                   chain);
}

TEST_F(RuleSetEvaluationTest, AChainStopsAtItsFirstMatch)
{
    RuleSet set = ABDefault(1);
    ASSERT_EQ(Evaluate(set, "a"), 0);
    EXPECT_EQ(Data(), "aA");
    EXPECT_EQ(Entries(fList1), std::vector<std::string>{"9:A"});
    ASSERT_EQ(Evaluate(set, "z"), 0);
    EXPECT_EQ(Data(), "zD") << "only the default";
}

TEST_F(RuleSetEvaluationTest, ASetThatIsNoChainRunsEveryMatch)
{
    RuleSet set = ABDefault(0);
    ASSERT_EQ(Evaluate(set, "a"), 0);
    EXPECT_EQ(Data(), "aABD") << "B tests the data as A left it: \"aA\" still contains a";
    // All three actions have code 9, so they share one entry: "A" is replaced by "B" and that by
    // "D", while the data keeps all three letters.
    EXPECT_EQ(Entries(fList1), std::vector<std::string>{"9:D"}) << "one entry per code, the last text";
}

TEST_F(RuleSetEvaluationTest, Mode2RecordsMatchesAndRunsNothing)
{
    RuleSet set = ABDefault(1);
    std::vector<uint8_t> matches;
    GetCorvaleState().matchRecord = &matches;
    ASSERT_EQ(Evaluate(set, "a", RuleEvaluationMode::kTestOnly), 0);
    // The record is a local vector of this test, so the state has to let go of the pointer before
    // the vector goes out of scope.
    GetCorvaleState().matchRecord = nullptr;
    EXPECT_EQ(matches, (std::vector<uint8_t>{1, 1, 1})) << "every rule, the chain not honoured";
    EXPECT_EQ(Data(), "a");
    EXPECT_EQ(fList1.count, 0);
    EXPECT_EQ(fList2.count, 0);
}

TEST_F(RuleSetEvaluationTest, WhatEachModeCollects)
{
    // One action for each way of being handled: 4 and 10 end up in the second list, 8 and 27 in
    // the first, and 27 is also the layer action that can be run at once.
    RuleSet set = MakeSet("All", {DefaultRule({Action(4), Action(10, "Body"), Action(8, "p"), Action(27)})});
    struct Case {
        RuleEvaluationMode mode;
        std::vector<std::string> list1, list2;
        int16_t want;  // 1: the layer action runs and finds no document to act on
    };
    // In the first case Delete Link comes before the layer action, so 27 is collected but not run,
    // and the status stays 0. In the third the layer action does run, which gives status 1, and
    // neither list gets an entry.
    const Case kCases[] = {
        // Delete Link stops the rule's actions; the rule's actions are collected all the same.
        {RuleEvaluationMode::kAllActions, {"8:p", "27:"}, {"4:", "10:Body"}, 0},
        {RuleEvaluationMode::kDataActions, {"8:p"}, {}, 0},
        {RuleEvaluationMode::kDataAndLayerActions, {}, {}, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        ASSERT_EQ(Evaluate(set, "x", c.mode), c.want);
        EXPECT_EQ(Entries(fList1), c.list1);
        EXPECT_EQ(Entries(fList2), c.list2);
    }
    RuleSet textRun = MakeSet("Run", {DefaultRule({Action(10, "Body"), Action(11, "Bold"), Action(33, "UPPERCASE"), Action(14, "Black")})});
    // Created after the loop above on purpose: the third case expects that there is no document to
    // act on.
    FixtureDocumentSide document;
    fContext.item = ItemRef(1);
    ASSERT_EQ(Evaluate(textRun, "x", RuleEvaluationMode::kAllActions), 0);
    EXPECT_EQ(Entries(fList2), (std::vector<std::string>{"10:Body", "11:Bold", "33:UPPERCASE"}));
    EXPECT_EQ(Entries(fList1), std::vector<std::string>{"14:Black"});
}

TEST_F(RuleSetEvaluationTest, TwoSetDataActionsGiveOneEntryWithTheSecondText)
{
    MergeModuleStandIn merge;
    merge.linkData[{"Name", 0}] = "Ann";
    // The set actions replace the data instead of appending: "x" becomes "first", then "Dear Ann".
    // The list receives the text with the variable already filled in, not the stored "Dear
    // <$Name>".
    RuleSet set = MakeSet("S", {DefaultRule({Action(6, "first"), Action(6, "Dear <$Name>")})});
    ASSERT_EQ(Evaluate(set, "x"), 0);
    EXPECT_EQ(Entries(fList1), std::vector<std::string>{"6:Dear Ann"});
    EXPECT_EQ(Data(), "Dear Ann");
}

TEST_F(RuleSetEvaluationTest, ActionStatusesAreWrittenBackIntoTheStore)
{
    InstallCollection("Mailing", {MakeSet("S", {DefaultRule({Action(1), Action(3)})})});
    // Points at the set inside the store, since the statuses are expected there and not in the
    // copy handed to InstallCollection.
    RuleSet* set = &GetCorvaleState().store->collections[0].sets[0];
    // A stale value that no outcome here produces, so the 0 below proves that the successful
    // action's status was written and not just left alone.
    set->rules[0].actions[0].status = 77;
    EXPECT_EQ(Evaluate(*set, "x"), kRuleActionUnknown);
    EXPECT_EQ(set->rules[0].actions[0].status, 0);
    EXPECT_EQ(set->rules[0].actions[1].status, kRuleActionUnknown);
    EXPECT_EQ(fList1.count, 0) << "a failed rule collects nothing";
}

TEST_F(RuleSetEvaluationTest, ASetWithoutRulesEvaluatesToNothing)
{
    InstallCollection("Mailing", {MakeSet("Empty", {})});
    // With both names given in the context, the set is found without a rule tag.
    fContext.collectionName.Set("Mailing");
    fContext.setName.Set("Empty");
    fList1.count = 5;
    fList2.count = 7;
    const int16_t mode = 0;
    EXPECT_EQ(EvaluateItemRulesHandler(&fContext, nullptr, &fList1, &fList2, &mode), 0);
    EXPECT_EQ(fList1.count, 0) << "the entry points empty both lists";
    EXPECT_EQ(fList2.count, 0);
}

TEST_F(RuleSetEvaluationTest, TheListsHoldNoMoreThan33Entries)
{
    RuleActionList list;
    // Codes 101 to 140 are all different because equal codes would share an entry. The first 33
    // fit, so the last record, index 32, holds 100 + 33 = 133, and the other seven are dropped.
    for (int16_t code = 1; code <= 40; ++code) AddCollectedAction(Action(static_cast<int16_t>(100 + code), "x"), list, nullptr);
    EXPECT_EQ(list.count, kRuleActionListCapacity);
    EXPECT_EQ(list.actions[32].code, 133);
    list.count = 900;  // a list whose count says more than it holds
    AddCollectedAction(Action(5), list, nullptr);
    EXPECT_EQ(list.count, 900) << "nothing is written past the records";

    RuleActionList merged;
    RuleAction failed = Action(6, "stored");
    AddCollectedAction(Action(6, "first"), merged, nullptr);
    failed.status = -1016;
    // Same code as the entry already there, so the count stays 1, but both status and text are
    // taken over from the failed action.
    AddCollectedAction(failed, merged, nullptr);
    EXPECT_EQ(merged.count, 1);
    EXPECT_EQ(merged.actions[0].status, -1016) << "a failure replaces an entry that did not fail";
    EXPECT_STREQ(merged.actions[0].data, "stored");
}

// Answers the question asked before each rule from a prepared list and notes which rules were
// asked about. Without prepared choices it answers 1, which runs the rule.
class Confirmation : public RuleConfirmation {
public:
    int16_t ConfirmRule(const RuleSet&, size_t ruleIndex, const RuleEvaluationContext&) override
    {
        asked.push_back(ruleIndex);
        // The index was pushed just before, so the first question reads choice 0. A non-empty list
        // must hold one choice for each question the case will ask.
        return choices.empty() ? 1 : choices[asked.size() - 1];
    }
    std::vector<size_t> asked;
    std::vector<int16_t> choices;
};

TEST_F(RuleSetEvaluationTest, ConfirmingEachRule)
{
    Confirmation confirm;
    GetCorvaleState().confirmation = &confirm;
    struct Case {
        const char* why;
        int16_t chain;
        RuleEvaluationMode mode;
        std::vector<int16_t> choices;
        int16_t want;
        std::string data;
        std::vector<size_t> asked;
    };
    // In the second case A is skipped, B still finds an "a" in the unchanged text and gives "aB",
    // and the default makes it "aBD". In the third, the confirmed A ends the chain, so rule 1 is
    // never asked about. Unlike plain EvaluateRuleSet in test mode, the confirming variant changes
    // the data.
    const Case kCases[] = {
        {"cancel ends the evaluation", 0, RuleEvaluationMode::kAllActions, {-2000}, kRuleEvaluationCancelled, "a", {0}},
        {"skip, then run", 0, RuleEvaluationMode::kAllActions, {0, 1, 1}, 0, "aBD", {0, 1, 2}},
        {"the chain holds in test mode, the data actions run", 1, RuleEvaluationMode::kTestOnly, {1}, 0, "aA", {0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // The number of recorded questions selects the next choice, so leftovers of the previous
        // case would shift every answer.
        confirm.asked.clear();
        confirm.choices = c.choices;
        RuleSet set = ABDefault(c.chain);
        // Same preparation as in Evaluate, repeated because that helper calls the variant that
        // asks nothing.
        if (fData) MemDisposePtr(fData);
        fData = NewDataBlock("a");
        fLength = 1;
        RuleData data{&fData, &fLength, false};
        EXPECT_EQ(EvaluateRuleSetConfirming(set, data, c.mode, fContext, &fList1, &fList2), c.want);
        EXPECT_EQ(Data(), c.data);
        EXPECT_EQ(confirm.asked, c.asked);
    }
    GetCorvaleState().confirmation = nullptr;
}

TEST_F(RuleSetEvaluationTest, TheEntryPointsFindTheirSet)
{
    MergeModuleStandIn merge;
    FixtureDocumentSide document;
    InstallCollection("Mailing", {MakeSet("Frames", {DefaultRule({Action(14, "Black")})}, 1, RuleSetKind::kFrame),
                                  MakeSet("Pages", {DefaultRule({Action(27)})}, 1, RuleSetKind::kPage)});
    objectRuleSlugRec tag;
    tag.setName.Set("Frames");
    document.tags[{RuleTagHolder::kFrame, ItemRef(1)}] = PackRuleTag(tag);
    tag.setName.Set("Pages");
    // The pages are indexed from 0, so pages[1] is the page the context calls number 2.
    document.tags[{RuleTagHolder::kPage, document.pages[1].ref}] = PackRuleTag(tag);

    RuleEvaluationContext context;
    context.item = ItemRef(1);
    EXPECT_EQ(EvaluateItemRulesHandler(&context, nullptr, &fList1, &fList2, nullptr), 0);
    EXPECT_EQ(document.FrameAt(1).fill, "Black") << "the set of the item's tag, in the current definition's collection";

    context.pageNumber = 2;
    EXPECT_EQ(EvaluatePageRulesHandler(document.Document(), &context, nullptr, &fList1, &fList2, nullptr), 0);
    EXPECT_EQ(GetCorvaleState().evaluationDocument, document.Document());
    EXPECT_FALSE(document.layers[0].visible) << "the page's tag names the set that hides every layer";

    // Page 3 has no tag and the context names no set, so there is nothing to look up.
    context.pageNumber = 3;
    EXPECT_EQ(EvaluatePageRulesHandler(document.Document(), &context, nullptr, &fList1, &fList2, nullptr),
              kPageRuleTagNotFound);
    // A set name in the context takes the place of the tag, so the failure moves from the missing
    // tag to the unknown set.
    context.setName.Set("None");
    EXPECT_EQ(EvaluatePageRulesHandler(document.Document(), &context, nullptr, &fList1, &fList2, nullptr), kRuleSetNotFound);
    // The set name is still unknown too, yet the collection is reported: it is looked up first.
    context.collectionName.Set("Other");
    EXPECT_EQ(EvaluateItemRulesHandler(&context, nullptr, &fList1, &fList2, nullptr), kRuleCollectionNotFound);
    EXPECT_EQ(EvaluateItemRulesHandler(nullptr, nullptr, &fList1, &fList2, nullptr), kRuleActionFailed);
}

TEST_F(RuleSetEvaluationTest, AFailedCriterionDoesNotFireItsRuleAndIsReportedOnce)
{
    // No link data is put in, so both criteria on "Missing" fail to read it.
    MergeModuleStandIn merge;
    InstallCollection("Mailing", {MakeSet("S", {MakeRule({Criterion(kSourceLinkData, 10, {}, "Missing")}, {Action(9, "!")}),
                                                 MakeRule({Criterion(kSourceLinkData, 5, {}, "Missing")}, {Action(9, "?")}),
                                                 DefaultRule({Action(9, ".")})})});
    RuleSet& set = GetCorvaleState().store->collections[0].sets[0];
    fContext.recordNumber = 4;
    // Two criteria fail but one alert is expected, and answer 1 lets the evaluation go on. The
    // failure count below still includes both.
    UI().ExpectAlert("tests the variable link \"Missing\", whose data could not be read for record 4", 1);
    ASSERT_EQ(Evaluate(set, "x"), 0);
    EXPECT_EQ(Data(), "x.") << "neither failed rule fired";
    EXPECT_EQ(GetCorvaleState().failedCriteria, 2);

    // The flag is what holds back a second alert. It is cleared so that this run asks again, this
    // time with answer 2.
    GetCorvaleState().criterionFailureReported = false;
    UI().ExpectAlert("could not be read", 2);
    EXPECT_EQ(Evaluate(set, "x"), kRuleLinkDataNotFetched) << "\"No\" ends the evaluation";

    GetCorvaleState().criterionFailureReported = false;
    // No alert is announced for this run, although the flag was cleared and the same criteria
    // fail.
    GetCorvaleState().requestModeByte = 1;
    EXPECT_EQ(Evaluate(set, "x"), 0) << "while a request keeps alerts off, the evaluation goes on quietly";
}

}  // namespace

}  // namespace RuleSetEvaluationTestFile
