// The rules as Corvale keeps them in memory: a store of named rule collections, each holding rule sets, each
// an ordered list of rules (the last one is the set's "Default Condition"), each rule up to 100 criteria and up
// to 5 actions. Names are byte strings in the platform's encoding and compare byte for byte (case and accents
// matter). Every capacity below is also what the block reader accepts (RuleStoreBlock.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"

constexpr size_t kMaxRuleCollections = 100;
constexpr size_t kMaxRuleCriteria = 100;
constexpr size_t kMaxRuleActions = 5;
constexpr size_t kRuleCollectionNameMax = 63;
constexpr size_t kRuleSetNameMax = 63;
constexpr size_t kRuleNameMax = 67;
constexpr size_t kRuleLinkNameMax = 63;
constexpr size_t kRuleActionDataMax = 2049;

// The link name of the criterion of a set's last rule.
constexpr std::string_view kDefaultConditionName = "Default Condition";

// Rule logic.
constexpr int16_t kRuleLogicAll = 0;    // every criterion must match ("and")
constexpr int16_t kRuleLogicAny = 1;    // one criterion suffices ("or")
constexpr int16_t kRuleLogicMixed = 2;  // each criterion carries its own and/or and parentheses

// Criterion sources: where the tested text comes from.
constexpr int16_t kSourceLinkData = 1;      // a variable link's data for the record
constexpr int16_t kSourceRecordNumber = 2;  // the data file's record number
constexpr int16_t kSourcePageInRecord = 3;  // the page number within the record
constexpr int16_t kSourceSpreadNumber = 4;  // the spread number
constexpr int16_t kSourceMergeText = 5;     // the text the main plug-in is merging

struct RuleCriterion {
    int16_t source = kSourceLinkData;
    int16_t op = 1;
    // 0 to 3: joined with "and", followed by that many opening parentheses; 4 to 7: joined with "or",
    // followed by value - 4 of them. The first criterion's and/or is never used.
    int16_t open = 0;
    int16_t close = 0;  // closing parentheses after the criterion
    uint8_t caseSensitive = 0;
    int32_t reserved = 0;  // kept and stored
    std::string linkName;
    // The compare values: length-prefixed strings one after another, kept as they were stored.
    std::vector<uint8_t> values;

    bool operator==(const RuleCriterion&) const = default;
};

struct RuleAction {
    int16_t code = 1;
    int16_t status = 0;  // of the last performance; the evaluator writes it back
    std::string data;    // at most 2,049 bytes, no zero byte

    bool operator==(const RuleAction&) const = default;
};

struct Rule {
    int16_t logic = kRuleLogicAll;
    std::string name;  // empty in rules that the plug-in creates
    std::vector<RuleCriterion> criteria;
    std::vector<RuleAction> actions;

    bool operator==(const Rule&) const = default;
};

struct RuleSet {
    std::string name;
    // 1: an if / else-if / else chain, evaluation stops after the first rule that matches; any other value:
    // every rule that matches runs.
    int16_t chain = 1;
    RuleSetKind kind = RuleSetKind::kLink;
    std::vector<Rule> rules;

    bool operator==(const RuleSet&) const = default;
};

struct RuleCollection {
    std::string name;  // the record definition whose rules it holds
    std::vector<RuleSet> sets;

    bool operator==(const RuleCollection&) const = default;
};

struct RuleStore {
    std::vector<RuleCollection> collections;  // packed, at most 100
};

// The compare values of a criterion, one at a time. A value list ends at the block's end or at a zero length;
// a value whose length runs past the block is not used. So a null or empty block, one of a single byte and
// one that starts with a zero length give no value.
class RuleValueList {
public:
    explicit RuleValueList(const std::vector<uint8_t>& values) : fBytes(values.data()), fSize(values.size()) {}
    // The next value; false at the end.
    bool Next(std::string_view& value);

private:
    const uint8_t* fBytes;
    size_t fSize;
    size_t fOffset = 0;
};

// The single compare value: the first string of the values when the block holds more than one byte (cut at
// the block's end), else empty.
std::string_view FirstRuleValue(const std::vector<uint8_t>& values);

// A values block of the given strings (each cut at 255 bytes).
std::vector<uint8_t> MakeRuleValues(std::initializer_list<std::string_view> values);
