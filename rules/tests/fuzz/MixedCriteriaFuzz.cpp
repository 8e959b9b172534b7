// Criteria as a rule read from a store may carry them: any logic, any parentheses (unbalanced ones included),
// any operator and value on any text. The evaluation must end, and a rule of mixed logic must evaluate each of
// its criteria at most once.
//
// Input: byte 0 the rule's logic (0 to 3), byte 1 the length n of the tested text, then the text; the rest in
// groups of four bytes, one criterion each: the operator, the open field, the close field (each a signed
// byte), and a selector whose low bit makes the compare value the text itself and whose next bit makes the
// criterion case-sensitive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "rules/RuleCriteria.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int16_t logic = static_cast<int16_t>(data[0] % 4);
    const size_t textLength = std::min<size_t>(data[1], size - 2);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), textLength);
    Rule rule;
    rule.logic = logic;
    for (size_t at = 2 + textLength; at + 4 <= size && rule.criteria.size() < kMaxRuleCriteria; at += 4) {
        RuleCriterion c;
        c.source = kSourceMergeText;
        c.op = static_cast<int16_t>(data[at] % 40);
        c.open = static_cast<int8_t>(data[at + 1]);
        c.close = static_cast<int8_t>(data[at + 2]);
        c.caseSensitive = (data[at + 3] >> 1) & 1;
        const std::string_view value = (data[at + 3] & 1) ? text.substr(0, 255) : text.substr(0, text.size() / 2);
        c.values = MakeRuleValues({value, "1,000.5"});
        rule.criteria.push_back(c);
    }
    RuleEvaluationContext context;
    CriteriaInput input;
    input.context = &context;
    input.data = reinterpret_cast<const uint8_t*>(text.data());
    input.length = static_cast<int32_t>(text.size());
    input.utf8 = (data[0] & 4) != 0;
    CriteriaEvaluation evaluation(input);
    EvaluateRuleCriteria(rule, (data[0] & 8) != 0, evaluation);
    if (logic == kRuleLogicMixed && evaluation.evaluated > static_cast<int32_t>(rule.criteria.size())) std::abort();
    for (int16_t op = 0; op <= 35; ++op) EvaluateOperator(text, input.utf8, text.substr(text.size() / 2), op);
    return 0;
}
