// Rule text: rules shown as English sentences. One line per rule in the builder's rule list (an "If" part, then
// ", then " and the actions), a multi-line if / else if description of a rule set, and the small pieces they
// are made of. Texts are built from the rule records and never parsed back.
//
// Pieces: a link is written between "<<" and ">>", except "Default Condition", which is written bare; a
// single value as a space and the value in double quotes; a value list as a space and ["a","b"]; in mixed
// logic each criterion after the first starts with its "and" or "or", then its opening parentheses, and ends
// with its closing ones. A line is at most 255 bytes (appending beyond keeps the first 255); action data is
// cut with "..." so that a row stays within that.
//
// Texts are bytes in the platform's encoding (Windows-1252), as the names and values of the rules are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/bus/RulesWireRecords.h"
#include "host/base/PMString.h"
#include "rules/RuleRecords.h"

// The "If" part of a rule-list row; with lastRow the criteria are written by their links only.
std::string FormatRuleRowText(const Rule& rule, bool lastRow);
// The actions part of a rule-list row.
std::string FormatActionSummary(const std::vector<RuleAction>& actions);
// A whole row: FormatRuleRowText, ", then ", FormatActionSummary, cut at 255 bytes.
std::string FormatRuleRow(const Rule& rule, bool lastRow);
// "If" and "else if" at the start of every row, by the set's chain flag: rows after the first read "else if"
// when the chain is 1, every row reads "If" otherwise.
void FixRuleRowPrefixes(std::vector<std::string>& rows, int16_t chain);

// The description of a rule set: with all, every rule (a condition line, then its action line); otherwise
// only the rule at selectedRule. With header, the set's name, a line feed, a single space and a line feed
// first. Lines end with a line feed between them. Without all, the text is emptied first.
void BuildRuleSetDescription(const RuleSet& set, bool all, bool header, size_t selectedRule, PMString& text);
// One rule's condition line: "If " or "else if ", then its criteria.
void AppendRuleConditionText(const Rule& rule, bool elseIf, bool last, PMString& text);
// One rule's action line: "then " (with the flag) and the actions joined by " and ". With a record number
// other than -1 and expand set, data holding "<$" is shown expanded for that record and the item.
void AppendRuleActionsText(const std::vector<RuleAction>& actions, bool then, PMString& text, int32_t recordNumber,
                           bool expand, const RuleItemRef& item);

// " and " / " or " (description) for a criterion after the first, chosen by its open code, then "(" repeated.
void AppendConjunctionText(int16_t code, bool notFirst, PMString& text);
// "and " / "or " (rows and cells) for a criterion after the first, then "(" repeated.
std::string ConjunctionPrefixText(int16_t code, bool notFirst);
std::string CloseParenText(int16_t count);

// The translated name of a rule kind (link, box, page, unknown).
PMString RuleKindText(RuleSetKind kind);

// Appends the bytes, decoded as UTF-8 with the flag and in the platform's encoding otherwise, keeping at most
// maximum characters of them.
void AppendBytesToText(PMString& text, const uint8_t* bytes, int32_t length, int32_t maximum, bool utf8);
void AppendPStringToText(PMString& text, const uint8_t* pstring, bool utf8);
