// Rule set evaluation: the main plug-in asks for a rule set to be evaluated for a variable link (request 2005,
// with the link's data), for an item (2006) or for a page (2007). Corvale finds the set, walks its rules in
// order, runs the actions of the rules that match and returns two lists of the actions that fired: list 1 the
// frame and data actions, list 2 the text-run actions (4, 5, 10, 11, 33), each list holding at most one entry
// per code and never more than its 33 records.
//
// The walk: the last rule (the "Default Condition") always matches; the others match by their criteria. On a
// match the actions run (not in RuleEvaluationMode::kTestOnly, which only records matches for the test rule
// dialog), their statuses are written back into the store, and they are collected. A set whose chain is 1 stops
// after its first match (except in kTestOnly); actions that ask to stop end the walk in any set.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"
#include "rules/RuleActions.h"
#include "rules/RuleRecords.h"

// Request 2005: the data pointer and length may be replaced by the data actions.
int16_t EvaluateLinkRulesHandler(RuleEvaluationContext* context, Ptr* data, int32_t* length, const int16_t* encoding,
                                 RuleActionList* list1, RuleActionList* list2, const int16_t* mode);
// Request 2006: the set named in the context, or in the item's rule tag; no data.
int16_t EvaluateItemRulesHandler(RuleEvaluationContext* context, const int16_t* encoding, RuleActionList* list1,
                                 RuleActionList* list2, const int16_t* mode);
// Request 2007: the set named in the context, or in the page's rule tag, for the context's page. The document
// becomes the document of the evaluation.
int16_t EvaluatePageRulesHandler(IDocument* document, RuleEvaluationContext* context, const int16_t* encoding,
                                 RuleActionList* list1, RuleActionList* list2, const int16_t* mode);

// Walks the set (see above). The lists may be null.
int16_t EvaluateRuleSet(RuleSet& set, RuleData& data, RuleEvaluationMode mode, RuleEvaluationContext& context,
                        RuleActionList* list1, RuleActionList* list2);
// As EvaluateRuleSet, but each matching rule is first shown for confirmation (CorvaleState::confirmation):
// the choice -2000 ends the evaluation, 0 skips the rule's actions, any other value runs them; the chain and
// the actions' stop hold in kTestOnly too.
int16_t EvaluateRuleSetConfirming(RuleSet& set, RuleData& data, RuleEvaluationMode mode, RuleEvaluationContext& context,
                                  RuleActionList* list1, RuleActionList* list2);

// Adds the rule's actions to the lists by the mode; texts are the performer's expanded texts, or null.
void CollectRuleActions(const std::vector<RuleAction>& actions, RuleActionList* list1, RuleActionList* list2,
                        RuleEvaluationMode mode, const ExpandedActionTexts* texts);
// An entry of the same code is updated in place (it takes the new record when the new status is a failure and
// its own is not; its data becomes the text when one is given); otherwise the action is appended, unless the
// list is full.
void AddCollectedAction(const RuleAction& action, RuleActionList& list, const std::string_view* text);
