/*
 * Answers the link, item and page requests through EvaluateEntry, which settles the collection and
 * set names, finds the set in the store and passes it to Walk. Walk tests each rule with
 * RuleMatches, performs the actions of a match and collects them in the caller's two lists. The
 * plain and the confirming evaluation share that loop. CorvaleState carries what outlives a rule:
 * the confirmation object, the match record, the document and the flag that holds back a second
 * criterion alert.
 */
#include "rules/RuleSetEvaluation.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "rules/CorvaleState.h"
#include "rules/RuleCriteria.h"
#include "rules/RuleStore.h"
#include "rules/RulesOutgoingRequests.h"
#include "rules/RulesStatus.h"
#include "rules/RulesUtilities.h"

namespace {

constexpr const char* kCriterionNotReadKey = "0xE6300kORVSRulesCriterionLinkNotReadKey";

// These codes go to list 2 alone, and only in kAllActions; with no list 2 they are dropped, not
// moved to list 1.
bool IsTextRunAction(int16_t code) { return code == 4 || code == 5 || code == 10 || code == 11 || code == 33; }
// The codes that kDataActions still collects in list 1. Code 7 is kept in that mode, while code 2
// reaches the list only in kAllActions.
bool IsModeOneAction(int16_t code)
{
    return code == 6 || code == 7 || code == 8 || code == 9 || code == 22 || code == 30 || code == 31;
}

// The whole field is zeroed first, so a short text written over a longer one leaves no tail. Text
// past kRuleActionDataMax is dropped.
void CopyText(RuleActionRecord& record, std::string_view text)
{
    const size_t length = std::min(text.size(), kRuleActionDataMax);
    std::memset(record.data, 0, sizeof record.data);
    if (length > 0) std::memcpy(record.data, text.data(), length);
}

// A criterion whose link data could not be read does not match; the user hears of it once per request, when
// alerts may be shown, and may stop the evaluation there. Answers 0 to go on.
int16_t ReportCriterionFailure(const RuleSet& set, const CriteriaEvaluation& evaluation,
                               const RuleEvaluationContext& context)
{
    CorvaleState& state = GetCorvaleState();
    ++state.failedCriteria;
    if (state.criterionFailureReported) return 0;
    // Set before the alert test, so a failure that stays silent also uses up the one report.
    state.criterionFailureReported = true;
    if (state.requestModeByte != 0 && state.showAlertsByte == 0) return 0;
    PMString setName, linkName, record;
    setName.SetPlatformString(set.name);
    linkName.SetPlatformString(evaluation.failedLink);
    record.AppendNumber(context.recordNumber);
    const PMString message = TranslateKey(kCriterionNotReadKey, setName, linkName, record);
    // Answer 1 goes on; any other answer hands the failure back through RuleMatches as the stop
    // status that ends Walk.
    return ShowRulesModalAlert(message, kRulesAlertYesNo) == 1 ? 0 : evaluation.failure;
}

// The text of the request folded once for every criterion that ignores case. Texts of typical links fit the
// fixed buffer, so a walk allocates nothing for it.
class FoldedText {
public:
    // The result points into this object and holds until the next call. Only ASCII capitals
    // change, 'Q' (81) to 'q' (113), so the bytes of multi-byte UTF-8 characters stay as they are.
    // The length must not be negative; InputFor clamps it.
    const uint8_t* Fold(const uint8_t* text, int32_t length)
    {
        uint8_t* out = fSmall;
        if (static_cast<size_t>(length) > sizeof fSmall) {
            fLarge.resize(static_cast<size_t>(length));
            out = fLarge.data();
        }
        for (int32_t i = 0; i < length; ++i) out[i] = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<uint8_t>(text[i] + 32) : text[i];
        return out;
    }

private:
    uint8_t fSmall[1024];
    std::vector<uint8_t> fLarge;
};

CriteriaInput InputFor(const RuleData& data, const RuleEvaluationContext& context, FoldedText& folded)
{
    CriteriaInput input;
    input.context = &context;
    input.utf8 = data.utf8;
    if (data.Present() && *data.data) {
        input.data = reinterpret_cast<const uint8_t*>(*data.data);
        // The length comes from the caller and is held within the real size of the block: 500 for
        // a block of 300 bytes gives 300, and -1 gives 0.
        input.length = std::clamp(*data.length, 0, MemGetPtrSize(*data.data));
        input.foldedData = folded.Fold(input.data, input.length);
    }
    return input;
}

// Whether the rule at the index matches; a non-zero stop status when the user ended the evaluation over a
// criterion that could not be read.
bool RuleMatches(const RuleSet& set, size_t index, bool previous, const CriteriaInput& input,
                 const RuleEvaluationContext& context, int16_t& stop)
{
    stop = 0;
    if (index + 1 == set.rules.size()) return true;  // the "Default Condition"
    CriteriaEvaluation evaluation(input);
    const bool matched = EvaluateRuleCriteria(set.rules[index], previous, evaluation);
    if (evaluation.failure != 0) stop = ReportCriterionFailure(set, evaluation, context);
    return matched;
}

void RecordMatch(bool matched)
{
    // One byte per rule tested, in rule order: a miss, a match and the last rule leave 0, 1, 1
    // when nothing ends the walk early.
    if (std::vector<uint8_t>* record = GetCorvaleState().matchRecord) record->push_back(matched ? 1 : 0);
}

enum class Confirming { kNo, kYes };

// The lists are added to as they stand, so a direct caller must set their counts first. On a
// non-zero status they keep what earlier rules gave and lack the actions of the current rule.
int16_t Walk(RuleSet& set, RuleData& data, RuleEvaluationMode mode, RuleEvaluationContext& context,
             RuleActionList* list1, RuleActionList* list2, Confirming confirming)
{
    bool previous = false;
    // The text the criteria test is taken again only after actions may have changed it.
    FoldedText folded;
    CriteriaInput input = InputFor(data, context, folded);
    for (size_t i = 0; i < set.rules.size(); ++i) {
        int16_t stop = 0;
        const bool matched = RuleMatches(set, i, previous, input, context, stop);
        if (stop != 0) return stop;
        previous = matched;
        RecordMatch(matched);
        if (!matched) continue;

        Rule& rule = set.rules[i];
        bool run = mode != RuleEvaluationMode::kTestOnly;
        // The user's choice replaces the mode's answer, so a confirmed rule runs in kTestOnly too.
        if (confirming == Confirming::kYes) {
            const int16_t choice = GetCorvaleState().confirmation->ConfirmRule(set, i, context);
            if (choice == kRuleEvaluationCancelled) return kRuleEvaluationCancelled;
            run = choice != 0;
        }
        bool asksToStop = false;
        ExpandedActionTexts texts;
        if (run) {
            int16_t status = 0;
            // Performed before collecting, because the lists take the statuses and expanded texts
            // that this call leaves.
            asksToStop = PerformRuleActions(rule.actions, data, context, mode, set.name, texts, status);
            if (status != 0) return status;
            // An action may have replaced the block or its length, which would leave the old input
            // pointing at former data.
            input = InputFor(data, context, folded);
        }
        if (run || confirming == Confirming::kNo) CollectRuleActions(rule.actions, list1, list2, mode, run ? &texts : nullptr);
        // A declined rule still counts as the match of a chain 1 set: choice 0 skips its actions
        // and the walk ends here. Plain kTestOnly goes on, so the later rules get their entries in
        // the match record as well.
        const bool chainStops =
            set.chain == 1 && (mode != RuleEvaluationMode::kTestOnly || confirming == Confirming::kYes);
        if (chainStops || asksToStop) return 0;
    }
    return 0;
}

enum class Entry { kLink, kItem, kPage };

// Both lists are emptied before anything can fail, so an early error leaves no old entries. An
// empty set name is looked up in the item's or page's tag; for a link it goes on as it is, and
// FindRuleSet finds nothing for it.
int16_t EvaluateEntry(Entry entry, IDocument* document, RuleEvaluationContext* context, RuleData data,
                      RuleActionList* list1, RuleActionList* list2, const int16_t* modePointer)
{
    if (list1) list1->count = 0;
    if (list2) list2->count = 0;
    if (!context) return kRuleActionFailed;
    std::string collection(context->collectionName.View());
    if (collection.empty()) GetCurrentDefinitionName(collection);
    std::string setName(context->setName.View());
    if (setName.empty() && entry != Entry::kLink) {
        objectRuleSlugRec tag;
        const int16_t status = entry == Entry::kItem ? RequestFrameRuleTag(context->item, tag, nullptr)
                                                     : RequestPageRuleTag(document, context->pageNumber, tag, nullptr);
        if (status != 0) return status;
        setName = tag.setName.View();
    }
    if (entry == Entry::kPage) GetCorvaleState().evaluationDocument = document;
    // The pointer leads into the store and the set is walked in place, so nothing called during
    // the walk may add, delete or replace collections.
    RuleSet* set = nullptr;
    const int16_t found = FindRuleSet(collection, setName, &set);
    if (found != 0) return found;
    const auto mode = modePointer ? static_cast<RuleEvaluationMode>(*modePointer) : RuleEvaluationMode::kAllActions;
    if (context->confirmSwitch != 0 && GetCorvaleState().confirmation)
        return EvaluateRuleSetConfirming(*set, data, mode, *context, list1, list2);
    return EvaluateRuleSet(*set, data, mode, *context, list1, list2);
}

}  // namespace

int16_t EvaluateRuleSet(RuleSet& set, RuleData& data, RuleEvaluationMode mode, RuleEvaluationContext& context,
                        RuleActionList* list1, RuleActionList* list2)
{
    return Walk(set, data, mode, context, list1, list2, Confirming::kNo);
}

int16_t EvaluateRuleSetConfirming(RuleSet& set, RuleData& data, RuleEvaluationMode mode, RuleEvaluationContext& context,
                                  RuleActionList* list1, RuleActionList* list2)
{
    if (!GetCorvaleState().confirmation) return EvaluateRuleSet(set, data, mode, context, list1, list2);
    return Walk(set, data, mode, context, list1, list2, Confirming::kYes);
}

int16_t EvaluateLinkRulesHandler(RuleEvaluationContext* context, Ptr* data, int32_t* length, const int16_t* encoding,
                                 RuleActionList* list1, RuleActionList* list2, const int16_t* mode)
{
    // Holds the caller's own pointers, so a replaced block or length reaches the caller. An
    // encoding of 1 marks the data as UTF-8; a null pointer or another value does not.
    RuleData ruleData{data, length, encoding && *encoding == 1};
    return EvaluateEntry(Entry::kLink, nullptr, context, ruleData, list1, list2, mode);
}

int16_t EvaluateItemRulesHandler(RuleEvaluationContext* context, const int16_t* encoding, RuleActionList* list1,
                                 RuleActionList* list2, const int16_t* mode)
{
    return EvaluateEntry(Entry::kItem, nullptr, context, RuleData{nullptr, nullptr, encoding && *encoding == 1}, list1,
                         list2, mode);
}

int16_t EvaluatePageRulesHandler(IDocument* document, RuleEvaluationContext* context, const int16_t* encoding,
                                 RuleActionList* list1, RuleActionList* list2, const int16_t* mode)
{
    return EvaluateEntry(Entry::kPage, document, context, RuleData{nullptr, nullptr, encoding && *encoding == 1},
                         list1, list2, mode);
}

// The first failure of a code wins. Say code 7 is listed with status 0 and then comes with -1060
// and "Size": the entry takes both. A later code 7 leaves that status alone and changes the data
// only if a text is given.
void AddCollectedAction(const RuleAction& action, RuleActionList& list, const std::string_view* text)
{
    const int16_t count = std::clamp<int16_t>(list.count, 0, kRuleActionListCapacity);
    for (int16_t i = 0; i < count; ++i) {
        RuleActionRecord& entry = list.actions[i];
        if (entry.code != action.code) continue;
        if (action.status != 0 && entry.status == 0) {
            entry.status = action.status;
            CopyText(entry, action.data);
        }
        if (text) CopyText(entry, *text);
        return;
    }
    if (count >= kRuleActionListCapacity) return;  // full: the list never grows past its 33 records
    RuleActionRecord& entry = list.actions[count];
    entry.code = action.code;
    entry.status = action.status;
    CopyText(entry, text ? *text : std::string_view(action.data));
    list.count = static_cast<int16_t>(count + 1);
}

void CollectRuleActions(const std::vector<RuleAction>& actions, RuleActionList* list1, RuleActionList* list2,
                        RuleEvaluationMode mode, const ExpandedActionTexts* texts)
{
    // The cap keeps i inside texts, which runs parallel to the actions.
    for (size_t i = 0; i < actions.size() && i < kMaxRuleActions; ++i) {
        const RuleAction& action = actions[i];
        std::string_view text;
        const std::string_view* given = nullptr;
        if (texts && (*texts)[i].present) {
            text = (*texts)[i].View();
            given = &text;
        }
        if (IsTextRunAction(action.code)) {
            if (mode == RuleEvaluationMode::kAllActions && list2) AddCollectedAction(action, *list2, nullptr);
            continue;
        }
        if (!list1) continue;
        if (mode == RuleEvaluationMode::kAllActions ||
            (mode == RuleEvaluationMode::kDataActions && IsModeOneAction(action.code)))
            AddCollectedAction(action, *list1, given);
    }
}
