// Criteria and operators: the 34 operators on texts and values, the numbers they read, where the tested text
// comes from, and how a rule's criteria combine, unbalanced parentheses and failed criteria included.
#include <gtest/gtest.h>

#include "host/om/InterfacePtr.h"
#include "platform/memory/ISessionMemoryService.h"
#include "rules/RuleCriteria.h"
#include "rules/RulesStatus.h"
#include "rules/tests/CorvaleFixture.h"

namespace RuleCriteriaTestFile {

namespace {

// Evaluates one criterion on the text passed with a request (source 5).
int16_t OnText(int16_t op, std::string_view text, std::vector<uint8_t> values, bool caseSensitive = false,
               bool utf8 = false)
{
    RuleEvaluationContext context;
    CriteriaInput input;
    input.context = &context;
    // The input keeps a pointer into the caller's text and another to the local context, so both
    // have to live until the criterion has been evaluated.
    input.data = reinterpret_cast<const uint8_t*>(text.data());
    input.length = static_cast<int32_t>(text.size());
    input.utf8 = utf8;
    CriteriaEvaluation evaluation(input);
    return EvaluateCriterion(Criterion(kSourceMergeText, op, std::move(values), "", caseSensitive ? 1 : 0), evaluation);
}

// Builds a value list in the stored form: a length byte before the bytes of each value. Two rows
// of the operator table write such lists by hand to get malformed ones.
std::vector<uint8_t> V(std::initializer_list<std::string_view> values) { return MakeRuleValues(values); }

TEST(RuleCriteriaTest, OperatorTable)
{
    struct Case {
        const char* why;
        int16_t op;
        std::string_view text;
        // A zero length ends the list: in {0, 1, 'a'} the "a" is never looked at, although "abc"
        // contains it. A length that runs past the block ends it too: in {2, 'a', 'b', 9, 'x'}
        // only one byte follows the 9, so that value is dropped while "ab" before it still
        // matches.
        std::vector<uint8_t> values;
        bool caseSensitive;
        // Applies to the tested text only. The values stay in the platform encoding and are
        // converted for the comparison, so the text bytes C3 A9 equal the value byte E9 with the
        // flag and differ from it without.
        bool utf8;
        // A number and not a bool, because EvaluateCriterion can also answer a negative status
        // when the text could not be fetched. These rows have their text at hand and expect 1 or
        // 0.
        int16_t want;
    };
    // Watch the edges when changing an operator. "Is not any of" with an empty list gives 0,
    // although no value equals the text. A fraction such as 13.5 is neither odd nor even, but
    // 12.00 is even. Number comparisons give 0 when either side is not a number. Lengths count
    // characters in UTF-8: the 8 bytes of four "ä" are as long as "abcd". For a length N, " +3x"
    // reads as 3 and "many" as 0.
    const Case kCases[] = {
        {"is", 1, "abc", V({"abc"}), false, false, 1},
        {"is ignores the case of A to Z", 1, "ABC", V({"abc"}), false, false, 1},
        {"is with case", 1, "ABC", V({"abc"}), true, false, 0},
        {"only A to Z fold: É is not é", 1, "\xC9", V({"\xE9"}), false, false, 0},
        {"is: a prefix is not equal", 1, "ab", V({"abc"}), false, false, 0},
        {"contains", 2, "hotdog", V({"dog"}), false, false, 1},
        {"an empty value is contained", 2, "hotdog", {}, false, false, 1},
        {"starts with", 3, "hotdog", V({"HOT"}), false, false, 1},
        {"ends with", 4, "hotdog", V({"hot"}), false, false, 0},
        {"is empty", 5, "", {}, false, false, 1},
        {"is empty on a text", 5, " ", {}, false, false, 0},
        {"is not", 6, "abc", V({"abd"}), false, false, 1},
        {"doesn't contain", 7, "hotdog", V({"cat"}), false, false, 1},
        {"doesn't start with", 8, "hotdog", V({"hot"}), false, false, 0},
        {"doesn't end with", 9, "hotdog", V({"hot"}), false, false, 1},
        {"is not empty", 10, "x", {}, false, false, 1},
        {"is any of, ignoring case", 11, "abc", V({"x", "ABC"}), false, false, 1},
        {"is any of, none equal", 11, "abc", V({"x", "y"}), false, false, 0},
        {"contains any of cat, dog on hotdog", 12, "hotdog", V({"cat", "dog"}), false, false, 1},
        {"contains all of cat, dog on hotdog", 13, "hotdog", V({"cat", "dog"}), false, false, 0},
        {"contains all of hot, dog", 13, "hotdog", V({"hot", "dog"}), false, false, 1},
        {"starts with any of", 14, "hotdog", V({"dog", "hot"}), false, false, 1},
        {"ends with any of", 15, "hotdog", V({"hot", "cat"}), false, false, 0},
        {"is not any of an empty list", 16, "abc", {}, false, false, 0},
        {"is not any of, none equal", 16, "c", V({"a", "b"}), false, false, 1},
        {"is not any of, one equal", 16, "a", V({"a", "b"}), false, false, 0},
        {"doesn't contain any of, one occurs", 17, "hotdog", V({"cat", "dog"}), false, false, 0},
        {"doesn't contain any of, none occurs", 17, "bird", V({"cat", "dog"}), false, false, 1},
        {"doesn't contain all of", 18, "hotdog", V({"hot", "cat"}), false, false, 1},
        {"doesn't contain all of, all occur", 18, "hotdog", V({"hot", "dog"}), false, false, 0},
        {"doesn't start with any of", 19, "hotdog", V({"dog", "cat"}), false, false, 1},
        {"doesn't end with any of", 20, "hotdog", V({"cat", "dog"}), false, false, 0},
        {"a list that starts with a zero length is empty", 12, "abc", {0, 1, 'a'}, false, false, 0},
        {"a list value past the block's end is not used", 11, "ab", {2, 'a', 'b', 9, 'x'}, false, false, 1},
        {"odd", 21, "7", {}, false, false, 1},
        {"odd with separators", 21, "1,235", {}, false, false, 1},
        {"a fraction is neither odd", 21, "13.5", {}, false, false, 0},
        {"nor even", 22, "12.5", {}, false, false, 0},
        {"even", 22, "1,234", {}, false, false, 1},
        {"even with zero fraction", 22, "12.00", {}, false, false, 1},
        {"seven is not even", 22, "7", {}, false, false, 0},
        {"alpha", 23, "abc", {}, false, false, 1},
        {"digit", 24, "-12", {}, false, false, 1},
        {"greater (#): 1.5 > 1.25", 26, "1.5", V({"1.25"}), false, false, 1},
        {"greater (#): 1,000 > 999.9", 26, "1,000", V({"999.9"}), false, false, 1},
        {"greater (#) needs a number text", 26, "abc", V({"1"}), false, false, 0},
        {"greater (#) needs a number value", 26, "5", V({"x"}), false, false, 0},
        {"less (#) with signs", 25, "-5", V({"-4"}), false, false, 1},
        {"leading and trailing zeros do not count", 25, "007.50", V({"7.5"}), false, false, 0},
        {"negative zero is zero", 25, "-0", V({"0"}), false, false, 0},
        {"less (string)", 27, "abc", V({"abd"}), false, false, 1},
        {"a prefix sorts first", 27, "ab", V({"abc"}), false, false, 1},
        {"bytes compare unsigned", 28, "\xE9", V({"z"}), true, false, 1},
        {"longer than", 29, "abcd", V({"abc"}), false, false, 1},
        {"UTF-8 counts characters", 29, "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", V({"abcd"}), false, true, 0},
        {"same length in UTF-8", 31, "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", V({"abcd"}), false, true, 1},
        {"bytes without UTF-8", 29, "\xC3\xA4\xC3\xA4", V({"abc"}), false, false, 1},
        {"shorter than", 30, "ab", V({"abc"}), false, false, 1},
        {"more than N chars", 32, "abcd", V({"3"}), false, false, 1},
        {"N reads white space and a sign", 34, "abc", V({" +3x"}), false, false, 1},
        {"a value that is not a number counts as 0", 32, "a", V({"many"}), false, false, 1},
        {"less than N chars", 33, "abcd", V({"4"}), false, false, 0},
        {"UTF-8 text against a platform value", 1, "caf\xC3\xA9", V({"caf\xE9"}), false, true, 1},
        {"the same bytes without the flag", 1, "caf\xC3\xA9", V({"caf\xE9"}), false, false, 0},
        {"UTF-8 list values are converted", 12, "\xE2\x82\xAC 5", V({"\x80"}), false, true, 1},
        {"an operator outside the table", 35, "abc", V({"abc"}), false, false, 0},
        {"operator 0", 0, "", {}, false, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(OnText(c.op, c.text, c.values, c.caseSensitive, c.utf8), c.want);
    }
}

TEST(RuleCriteriaTest, WhatCountsAsANumber)
{
    struct Case {
        std::string_view text;
        bool number;
    };
    // At most one sign may lead and one point may occur, with a digit on at least one side of it.
    // Commas are optional, but once used they need one to three digits in front and exactly three
    // in each later group, and none may follow the point. So "1234,567" fails on its first group
    // and "12,345,67" on its last.
    const Case kCases[] = {
        {"1,234.50", true}, {"-12", true},       {"+0.5", true},       {"5.", true},       {".5", true},
        {"123,456,789", true}, {"0", true},      {"1,23", false},      {"12,345,67", false}, {"1.2.3", false},
        {".", false},        {"", false},         {"+", false},         {"-,123", false},   {",123", false},
        {"1234,567", false}, {"1,234,", false},   {"1.234,5", false},   {"1,234.5,6", false}, {"++1", false},
        {"1 000", false},    {"1,2345", false},   {"1,000.0000", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text));
        RuleNumber number;
        EXPECT_EQ(ParseRuleNumber(c.text, number), c.number);
        EXPECT_EQ(EvaluateOperator(c.text, false, {}, 24), c.number);
        // Operator 23 is the exact opposite of 24, so whatever is not a number counts as alpha,
        // the empty text and "." included.
        EXPECT_EQ(EvaluateOperator(c.text, false, {}, 23), !c.number);
    }
    // Only the first 255 bytes are read.
    EXPECT_TRUE(EvaluateOperator(std::string(255, '1') + "x", false, {}, 24));
    // The limit is probed from both sides. After 255 digits the "x" is byte 256 and goes
    // unnoticed, so the text is still a number; after 254 digits it is byte 255 and spoils it.
    EXPECT_FALSE(EvaluateOperator(std::string(254, '1') + "x", false, {}, 24));
}

// Mixed rules built from criteria on the request's text "x": true criteria test "is x", false ones "is y".
class MixedRule {
public:
    // The open code carries two things: 4 joins the criterion to what precedes it with "or"
    // instead of "and", and the amount added to it is the number of parentheses opened. So 5 means
    // "or" with one open, and 6 means "or" with two. Returning the object lets a table row chain
    // its criteria.
    MixedRule& Add(bool value, int16_t open = 0, int16_t close = 0)
    {
        fRule.criteria.push_back(Criterion(kSourceMergeText, 1, V({value ? "x" : "y"}), "", 0, open, close));
        return *this;
    }
    bool Evaluate(int32_t* evaluated = nullptr) const
    {
        // Context, input and evaluation are built anew on each call, so the count of evaluated
        // criteria covers this one evaluation.
        RuleEvaluationContext context;
        CriteriaInput input;
        input.context = &context;
        input.data = reinterpret_cast<const uint8_t*>("x");
        input.length = 1;
        CriteriaEvaluation evaluation(input);
        const bool result = EvaluateMixedCriteria(fRule, evaluation);
        if (evaluated) *evaluated = evaluation.evaluated;
        return result;
    }

private:
    // A new object already is a mixed rule without criteria, which is what the "no criteria" row
    // evaluates.
    Rule fRule = MakeRule({}, {}, kRuleLogicMixed);
};

TEST(RuleCriteriaTest, MixedLogicReadsParenthesesThenLeftToRight)
{
    constexpr int16_t kOr = 4;
    struct Case {
        const char* why;
        MixedRule rule;
        bool want;
    };
    // "And" does not bind tighter than "or". With a and b true and c false, "a or b and c" is
    // (true or true) and false, so false; with the parentheses moved it is true or (true and
    // false), so true. Unbalanced rules are no error: the wanted values are those reached by
    // ignoring surplus closes and ending open groups with the rule. In the last row both criteria
    // are true, so it shows only that odd codes do not spoil a match.
    const Case kCases[] = {
        {"a and (b or c), b true", MixedRule().Add(true).Add(true, 1).Add(false, kOr, 1), true},
        {"a and (b or c), both false", MixedRule().Add(true).Add(false, 1).Add(false, kOr, 1), false},
        {"(a or b) and c: the group first", MixedRule().Add(true, 1).Add(false, kOr, 1).Add(false, 0), false},
        {"((a or b))", MixedRule().Add(false, 2).Add(true, kOr, 2), true},
        {"a or b and c reads (a or b) and c", MixedRule().Add(true).Add(true, kOr).Add(false), false},
        {"a or (b and c)", MixedRule().Add(true).Add(true, kOr + 1).Add(false, 0, 1), true},
        {"nested: a and ((b or c) and d)", MixedRule().Add(true).Add(false, 2).Add(true, kOr, 1).Add(true, 0, 1), true},
        {"an open and a close on one criterion cancel", MixedRule().Add(false).Add(true, kOr + 1, 1), true},
        {"a single criterion", MixedRule().Add(true), true},
        {"no criteria: no match", MixedRule(), false},
        {"unbalanced: an open never closed", MixedRule().Add(true, 1).Add(false, kOr).Add(false), false},
        {"unbalanced: a close before any open", MixedRule().Add(true, 0, 1).Add(false, kOr, 2).Add(true), true},
        {"unbalanced: more closes than opens", MixedRule().Add(false, 1).Add(true, kOr, 3).Add(true, 0, 2), true},
        {"open codes beyond 7 and negative counts", MixedRule().Add(true, 9).Add(true, -3, -2), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(c.rule.Evaluate(), c.want);
    }
}

TEST(RuleCriteriaTest, EachCriterionOfAMixedRuleIsEvaluatedOnce)
{
    MixedRule rule;
    // The first criterion is true and the second is joined to it with "or", so a shortcut could
    // skip it. The rule also opens six parentheses and closes four, so two groups end only with
    // the rule itself.
    rule.Add(true, 3).Add(false, 4 + 2).Add(true, 4, 2).Add(true, 0, 1).Add(false, 4).Add(true, 1).Add(true, 0, 1);
    int32_t evaluated = 0;
    rule.Evaluate(&evaluated);
    // Seven criteria give a count of seven: none is skipped once the outcome is settled, and none
    // is read again when its group is combined.
    EXPECT_EQ(evaluated, 7);
}

class RuleCriteriaHostTest : public CorvaleFixture {
protected:
    // The input points into the text that is passed and does not copy it. Callers keep the text in
    // a named variable, since a temporary would be gone before the evaluation reads it.
    CriteriaInput Input(const std::string& text)
    {
        CriteriaInput input;
        input.context = &fContext;
        input.data = reinterpret_cast<const uint8_t*>(text.data());
        input.length = static_cast<int32_t>(text.size());
        return input;
    }
    // Inputs hold the address of this context, so a test's settings count as they stand at the
    // time of evaluation.
    RuleEvaluationContext fContext;
};

TEST_F(RuleCriteriaHostTest, TheTestedTextComesFromItsSource)
{
    MergeModuleStandIn merge;
    merge.linkData[{"Country", 12}] = "Deutschland";
    merge.linkData[{"Code", 12}] = "DE";
    // The main plug-in's translation is made visible by an offset: the context's record 5 for
    // source 2 comes out as 105. Link data uses the other record number, 12, so the two cannot be
    // mixed up unnoticed.
    merge.recordOffset = 100;
    fContext.recordNumber = 12;
    fContext.source2RecordNumber = 5;
    fContext.source3Value = 2;
    fContext.source4Value = 31;
    struct Case {
        const char* why;
        RuleCriterion criterion;
        int16_t want;
    };
    // The missing link is tested with "is empty", which would be true if the failure were taken
    // for empty data; the negative status has to come back instead. In the last row "<$Code>"
    // becomes "DE" before the comparison, and "Deutschland" starts with it when case is ignored. A
    // source outside the table gives plain 0, not a failure.
    const Case kCases[] = {
        {"a link's data for the record", Criterion(kSourceLinkData, 1, V({"deutschland"}), "Country"), 1},
        {"a link the main plug-in cannot give", Criterion(kSourceLinkData, 5, {}, "Missing"), kRuleLinkDataNotFetched},
        {"the record number, translated by the main plug-in", Criterion(kSourceRecordNumber, 1, V({"105"})), 1},
        {"the page within the record", Criterion(kSourcePageInRecord, 1, V({"2"})), 1},
        {"the spread", Criterion(kSourceSpreadNumber, 26, V({"30"})), 1},
        {"the merged text", Criterion(kSourceMergeText, 1, V({"Hallo"})), 1},
        {"a source outside the table", Criterion(6, 5, {}), 0},
        {"a value's link marker is expanded for the record", Criterion(kSourceLinkData, 3, V({"<$Code>"}), "Country"), 1},
    };
    const std::string text = "Hallo";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const CriteriaInput input = Input(text);
        // A failure is recorded in the evaluation object, so each row needs a new one to keep the
        // missing link from marking the rows after it.
        CriteriaEvaluation evaluation(input);
        EXPECT_EQ(EvaluateCriterion(c.criterion, evaluation), c.want);
        // The failure field receives negative statuses only. A criterion that simply does not
        // match leaves it at 0.
        EXPECT_EQ(evaluation.failure, c.want < 0 ? c.want : 0);
    }
    // Asked after all rows have run, so it covers the fetched texts, the expanded values and the
    // failed fetch together.
    InterfacePtr<ISessionMemoryFaults> faults(Session(), IID_ISESSIONMEMORYFAULTS);
    EXPECT_EQ(faults->GetLiveBlockCount(), 0) << "link data is freed after the test";

    CriteriaInput noText = Input(text);
    // A null pointer means that no text was passed, and the length left at 5 does not matter. This
    // differs from an empty text, for which "is empty" gives 1 in the operator table.
    noText.data = nullptr;
    CriteriaEvaluation evaluation(noText);
    EXPECT_EQ(EvaluateCriterion(Criterion(kSourceMergeText, 5, {}), evaluation), 0) << "no text passed: false";
}

TEST_F(RuleCriteriaHostTest, ACriterionThatFailedIsNotAMatchInAnyLogic)
{
    MergeModuleStandIn merge;
    // Registered under record 0 because this test leaves the context's record number at its
    // default.
    merge.linkData[{"Known", 0}] = "yes";
    // The operator is chosen so that treating the failed fetch as empty data would make this
    // criterion true and turn several rows around.
    const RuleCriterion failed = Criterion(kSourceLinkData, 5, {}, "Missing");  // "is empty" on no data
    const RuleCriterion matches = Criterion(kSourceLinkData, 1, V({"yes"}), "Known");
    const RuleCriterion misses = Criterion(kSourceLinkData, 1, V({"no"}), "Known");
    struct Case {
        const char* why;
        Rule rule;
        // The outcome of the rule before this one. Without criteria it is the result under "all"
        // logic, while "any" and other logics give false even when it is true.
        bool previous;
        bool want;
    };
    // A failure acts as "no match" but does not always end the rule. "All" fails wherever it
    // stands, "any" goes on and can still match, and mixed logic combines it as false: fail or
    // match is true, fail and match is false. Any other logic value lets the last criterion
    // decide, so {misses, matches} is true and {matches, failed} is false.
    const Case kCases[] = {
        {"all: a failure ends the rule", MakeRule({failed, matches}, {}, kRuleLogicAll), false, false},
        {"all: a failure last", MakeRule({matches, failed}, {}, kRuleLogicAll), false, false},
        {"any: a failure is passed over", MakeRule({failed, matches}, {}, kRuleLogicAny), false, true},
        {"any: only a failure", MakeRule({failed}, {}, kRuleLogicAny), false, false},
        {"mixed: fail or match", MakeRule({failed, Criterion(kSourceLinkData, 1, V({"yes"}), "Known", 0, 4)}, {}, kRuleLogicMixed), false, true},
        {"mixed: fail and match", MakeRule({failed, matches}, {}, kRuleLogicMixed), false, false},
        {"mixed: a group of one failure", MakeRule({Criterion(kSourceLinkData, 5, {}, "Missing", 0, 1, 1), misses}, {}, kRuleLogicMixed), false, false},
        {"other logic: the last decides", MakeRule({misses, matches}, {}, 3), false, true},
        {"other logic: a failure last", MakeRule({matches, failed}, {}, 3), false, false},
        {"no criteria, logic 0: the previous rule's outcome", MakeRule({}, {}, kRuleLogicAll), true, true},
        {"no criteria, logic 1", MakeRule({}, {}, kRuleLogicAny), false, false},
        {"no criteria, other logic", MakeRule({}, {}, 3), true, false},
    };
    // Empty on purpose: the criteria here all read link data, so the passed text plays no part.
    const std::string text;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const CriteriaInput input = Input(text);
        CriteriaEvaluation evaluation(input);
        // The result is a plain bool, so the negative status must be turned into false explicitly.
        // Converted directly, any nonzero status would become true.
        EXPECT_EQ(EvaluateRuleCriteria(c.rule, c.previous, evaluation), c.want);
    }
}

}  // namespace

}  // namespace RuleCriteriaTestFile
