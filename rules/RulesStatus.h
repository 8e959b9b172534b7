// Corvale's status codes: 0 is success, negative values are the failures the request service answers and the
// action and verification problems it reports.
#pragma once

#include <cstdint>

constexpr int16_t kRulesNoMemory = -108;
constexpr int16_t kRuleLinkDataNotFetched = -1000;   // a criterion's link data could not be had
constexpr int16_t kRulePassFailed = -1003;           // a walk of the rule-status pass failed
constexpr int16_t kFrameRuleTagNotFound = -1004;
constexpr int16_t kPageRuleTagNotFound = -1005;
constexpr int16_t kRuleCollectionNotFound = -1007;
constexpr int16_t kNoRuleStore = -1008;
constexpr int16_t kRuleCollectionsFull = -1009;
constexpr int16_t kRuleStoreReadError = -1011;       // a damaged rules store block
constexpr int16_t kRuleSetNotFound = -1014;          // also an index past the end
constexpr int16_t kRuleActionUnknown = -1015;
constexpr int16_t kRuleActionFailed = -1016;         // a command or data operation failed
constexpr int16_t kRulesRequestRefused = -1018;      // not handled, or refused while busy
constexpr int16_t kRulesNoDocument = -1019;
constexpr int16_t kRuleStoreTooNew = -1024;

// Verification problems.
constexpr int16_t kRuleProblemSetMissing = -1041;
constexpr int16_t kRuleProblemWrongKind = -1042;
constexpr int16_t kRuleProblemUndefinedLink = -1050;
constexpr int16_t kRuleProblemNoValues = -1051;
constexpr int16_t kRuleProblemNoData = -1061;
constexpr int16_t kRuleProblemScript = -1063;

// Action failures (also verification problems).
constexpr int16_t kRuleActionLinkNotFound = -1060;
constexpr int16_t kRuleActionSwatchNotFound = -1064;
constexpr int16_t kRuleActionCharStyleNotFound = -1065;
constexpr int16_t kRuleActionParaStyleNotFound = -1066;
constexpr int16_t kRuleActionParentNotFound = -1067;
constexpr int16_t kRuleActionLayerNotFound = -1068;
constexpr int16_t kRuleActionBadCaseName = -1069;
constexpr int16_t kRuleActionScriptFailed = -1070;
constexpr int16_t kRuleActionScriptNotFound = -1073;
// "Get Data from URL:" without a URL transfer service installed, and with an address that is not http or https.
constexpr int16_t kRuleActionURLServiceMissing = -1074;
constexpr int16_t kRuleActionURLRefused = -1075;

// The confirm dialog's cancel: the main plug-in stops its pass.
constexpr int16_t kRuleEvaluationCancelled = -2000;

// What a sender of Corvale's own reports when the block status was not 0 (nobody answered, or a failure).
constexpr int16_t kRulesRequestNotAnswered = -1708;

// Status of an allocation for a rule tag that failed (no alert, nothing stored).
constexpr int16_t kRuleTagNoMemory = 327;
