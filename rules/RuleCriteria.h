// Criteria and operators: a criterion takes a text (a variable link's data for the record, a record, page or
// spread number, or the text being merged), compares it with one value or a list of values by one of 34
// operators, and is true or false; a rule's criteria combine by its logic: all, any, or a mix of "and", "or"
// and parentheses read strictly from left to right.
//
// A criterion that cannot be evaluated (its link data could not be fetched) never counts as a match, in any
// logic: the evaluation notes the failure (CriteriaEvaluation) so that the caller can report it.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bus/RulesWireRecords.h"
#include "rules/RuleRecords.h"

// What the criteria of one evaluation test against.
struct CriteriaInput {
    const RuleEvaluationContext* context = nullptr;
    // The text passed with the request (source 5); null when the request passed none.
    const uint8_t* data = nullptr;
    int32_t length = 0;
    // The text is UTF-8 (the request's encoding flag is 1), else the platform's single-byte encoding.
    bool utf8 = false;
    // The same text with A to Z folded to a to z, when the caller made it once for many criteria (or null).
    const uint8_t* foldedData = nullptr;
};

// The criteria evaluated for one rule, and the first failure among them.
struct CriteriaEvaluation {
    explicit CriteriaEvaluation(const CriteriaInput& in) : input(in) {}
    const CriteriaInput& input;
    int16_t failure = 0;           // the first failure status, 0 when none
    std::string_view failedLink;   // the link of that criterion
    int32_t evaluated = 0;         // criteria evaluated (each at most once)
};

// 1 true, 0 false, or a negative status when the text of source 1 could not be fetched (-1000). The failure
// is also noted in the evaluation.
int16_t EvaluateCriterion(const RuleCriterion& criterion, CriteriaEvaluation& evaluation);
// The operator on a text and one compare value (both already folded when the comparison ignores case). With
// utf8 the text is UTF-8 and the value, in the platform's encoding, is converted before it is compared.
bool EvaluateOperator(std::string_view text, bool utf8, std::string_view value, int16_t op);
// Whether the rule's criteria match by its logic. previousOutcome is the outcome of the rule evaluated before
// it in the same set (false for the first), which a rule of logic 0 or 1 without criteria takes.
bool EvaluateRuleCriteria(const Rule& rule, bool previousOutcome, CriteriaEvaluation& evaluation);
// The logic-2 combination: parentheses reduced group by group, then left to right without precedence.
// Unbalanced parentheses end too: a close with no open before it is dropped, and opens that are never closed
// are ignored.
bool EvaluateMixedCriteria(const Rule& rule, CriteriaEvaluation& evaluation);

// A number as the number operators read it: an optional sign, then digits, "," and "." with thousands
// separators in groups of three. The digits are kept without separators, leading zeros of the integer part
// and trailing zeros of the fraction left out.
struct RuleNumber {
    bool negative = false;
    char integerDigits[256];  // the first integerCount are the digits
    uint8_t integerCount = 0;
    char fractionDigits[256];  // the first fractionCount
    uint8_t fractionCount = 0;
    char lastIntegerDigit = 0;  // 0 when the number has no integer digits
    bool fractionAllZero = true;
};
// Reads the first 255 bytes of the text as a number; false when they are not one.
bool ParseRuleNumber(std::string_view text, RuleNumber& number);
// -1, 0 or 1.
int CompareRuleNumbers(const RuleNumber& a, const RuleNumber& b);
