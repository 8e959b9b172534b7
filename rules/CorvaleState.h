// Corvale's engine state, in one object that tests reset: the rules store and its current collection and set,
// the request service's busy depth and the two switch bytes that requests carry, the palette's request flags,
// the preferences record, the start-up flags, the document of the evaluation and the document side, the
// rule-status list and what the evaluation reports about failed criteria.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "common/bus/RulesWireRecords.h"
#include "rules/RuleRecords.h"
#include "rules/RulesPrefs.h"

class RuleDocumentSide;

// One entry of the rule-status list (a tag found by the rule-status pass).
struct RuleStatusEntry {
    std::string setName;
    RuleSetKind kind = RuleSetKind::kFrame;
    std::string locationText;
    int16_t status = 0;
    RuleItemRef item;
    RuleItemRef second;
};

// The test rule dialog's choice when each matching rule is confirmed: kRuleEvaluationCancelled ends the
// evaluation, 0 skips the rule's actions, any other value runs them. The dialog serves it; without one the
// evaluation does not confirm.
class RuleConfirmation {
public:
    virtual ~RuleConfirmation() = default;
    virtual int16_t ConfirmRule(const RuleSet& set, size_t ruleIndex, const RuleEvaluationContext& context) = 0;
};

class CorvaleState {
public:
    CorvaleState() { ResetOwn(); }
    // As freshly loaded: no store, nothing busy, default preferences, not started, no document; the carried
    // helpers' state (FoundationState) back to a freshly loaded plug-in's too.
    void Reset();

    // The rules store; empty before start-up made it (requests then answer -1008).
    std::optional<RuleStore> store;
    int16_t currentCollectionIndex = 0;
    int16_t currentRuleSetIndex = 0;

    // How many evaluations, link counts and verifications are running, nested or not; while it is above 0
    // only the read-only and palette requests are served.
    int32_t busyDepth = 0;
    // The request-mode and show-alerts bytes of the last request that carried them: while the first is set
    // and the second is not, action errors show no alert.
    uint8_t requestModeByte = 0;
    uint8_t showAlertsByte = 0;
    // The parent-page option of the last page-rule request.
    int16_t parentPageOption = 0;

    // The palette's request flags: refresh, selection re-read, list rebuild.
    bool paletteRefresh = false;
    bool paletteSelectionReread = false;
    bool paletteListRebuild = false;

    RulesPrefsRecord prefs{};
    bool started = false;
    bool startupNotice = false;
    bool englishInterface = true;
    // The replaceable-parameter error text (a length-prefixed string), made at start-up.
    std::optional<std::array<uint8_t, 256>> errorText;

    // The document that the last page-rule request named; cleared when that document closes.
    IDocument* evaluationDocument = nullptr;
    // The host's documents, when an implementation is installed (not owned).
    RuleDocumentSide* documentSide = nullptr;
    // The test rule dialog's confirmation, when one is installed (not owned).
    RuleConfirmation* confirmation = nullptr;
    // The match record that the test rule dialog attaches: one byte per rule evaluated (not owned).
    std::vector<uint8_t>* matchRecord = nullptr;

    // The rule-status list, in insertion order, and its cursor (index -1 and no node when unset).
    std::list<RuleStatusEntry> statusList;
    std::list<RuleStatusEntry>::iterator statusCursor;
    int32_t statusCursorIndex = -1;

    // Criteria that could not be evaluated (their link data was not fetched) during the current request, and
    // whether the user has been told in it.
    int32_t failedCriteria = 0;
    bool criterionFailureReported = false;

    // The document of the evaluation when it is still open, else nullptr (and it is forgotten).
    IDocument* LiveEvaluationDocument();
    // Forgets the document when it is the document of the evaluation (the document is closing).
    void ForgetDocument(const IDocument* document);

private:
    void ResetOwn();
};

CorvaleState& GetCorvaleState();
