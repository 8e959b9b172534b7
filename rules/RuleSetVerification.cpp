/*
 * Checks a rule set by reading it and writes what it finds into the caller's problem list, without
 * performing an action. VerifyRuleSet stops early only when there is no store or no such set; a
 * problem inside the set is added through AddProblem and the check goes on. Its status tells
 * whether the set was found, so a caller must look at the list's count to learn of problems.
 */
#include "rules/RuleSetVerification.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "rules/CorvaleState.h"
#include "rules/RuleActions.h"
#include "rules/RuleDocumentSide.h"
#include "rules/RuleStore.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/RulesUtilities.h"

namespace {

// Problems past the end of the list are dropped without a sign, and a null list takes none.
void AddProblem(RuleActionList* problems, int16_t kind, int16_t code, std::string_view text = {})
{
    if (!problems || problems->count >= kRuleActionListCapacity || problems->count < 0) return;
    RuleActionRecord& record = problems->actions[problems->count++];
    record.code = kind;
    record.status = code;
    const size_t length = std::min(text.size(), kRuleActionDataMax);
    if (length > 0) std::memcpy(record.data, text.data(), length);
    // The index is at most kRuleActionDataMax, so the field must be at least one byte longer than
    // that maximum.
    record.data[length] = 0;
}

// A code missing here passes with empty data, so a new action that takes data must be added.
bool NeedsData(int16_t code)
{
    switch (code) {
    case 2: case 6: case 7: case 8: case 9: case 10: case 11: case 14: case 15: case 16: case 17: case 18:
    case 21: case 23: case 24: case 25: case 26: case 29: case 30: case 31: case 33:
        return true;
    default:
        return false;
    }
}

}  // namespace

int16_t VerifyRuleSet(std::string_view collection, std::string_view setName, RuleSetKind expectedKind,
                      RuleActionList* problems)
{
    if (problems) std::memset(static_cast<void*>(problems), 0, sizeof *problems);
    CorvaleState& state = GetCorvaleState();
    if (!state.store) return kNoRuleStore;
    std::string current;
    if (collection.empty()) {
        GetCurrentDefinitionName(current);
        collection = current;
    }
    RuleSet* set = nullptr;
    const int16_t found = FindRuleSet(collection, setName, &set);
    if (found != 0) {
        AddProblem(problems, 0, kRuleProblemSetMissing);
        return found;
    }
    const auto kind = static_cast<int16_t>(set->kind);
    // The check goes on with the set's own kind in the records, not the expected one.
    if (set->kind != expectedKind) AddProblem(problems, kind, kRuleProblemWrongKind);
    IDocument* document = state.LiveEvaluationDocument();
    RuleDocumentSide* side = state.documentSide;
    for (const Rule& rule : set->rules) {
        for (const RuleCriterion& criterion : rule.criteria) {
            if (criterion.source == kSourceLinkData && !LinkExistsInDefinition(criterion.linkName))
                AddProblem(problems, kind, kRuleProblemUndefinedLink, criterion.linkName);
            std::string_view first;
            RuleValueList values(criterion.values);
            // One value is enough for either group; for other operators the values are not read.
            if ((IsSingleValueOperator(criterion.op) || IsValueListOperator(criterion.op)) && !values.Next(first))
                AddProblem(problems, kind, kRuleProblemNoValues);
        }
        for (const RuleAction& action : rule.actions) {
            const std::string_view data = action.data;
            // The switch below still runs, so an action without data can be listed twice, once
            // here and once as not found.
            if (NeedsData(action.code) && data.empty()) AddProblem(problems, kind, kRuleProblemNoData);
            switch (action.code) {
            case 7:
                if (!LinkExistsInDefinition(data)) AddProblem(problems, kind, kRuleActionLinkNotFound, data);
                break;
            case 10:
                // Without a document side the style counts as missing, since it cannot be looked
                // up.
                if (!side || !side->DocumentHasParaStyle(document, data))
                    AddProblem(problems, kind, kRuleActionParaStyleNotFound, data);
                break;
            case 11:
                if (!side || !side->DocumentHasCharStyle(document, data))
                    AddProblem(problems, kind, kRuleActionCharStyleNotFound, data);
                break;
            case 21: AddProblem(problems, kind, kRuleProblemScript); break;
            case 23: case 24: AddProblem(problems, kind, kRuleActionParentNotFound, data); break;
            case 25: case 26: case 29:
                if (FindLayerByName(document, data) < 0) AddProblem(problems, kind, kRuleActionLayerNotFound, data);
                break;
            default: break;
            }
        }
    }
    return 0;
}
