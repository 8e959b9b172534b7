// Rule set verification (request 2026): checks a rule set before it is used (that it exists and is of the
// expected kind, that its criteria name known links and have values, that its actions have the data they need
// and refer to links, styles and layers that exist) and lists the problems; nothing is changed.
//
// The problem list is a RuleActionList whose records read {int16 set kind, int16 problem code, text}; at most
// 33 problems are listed. Problem codes: -1041 the set (or its collection) does not exist (kind 0); -1042 the
// set's kind differs from the expected one; -1050 a criterion's link is not defined (the link name); -1051 a
// criterion whose operator needs values has none; -1061 an action that needs data has none; -1060 a "Get Data
// from Link Name:" link is not defined; -1066 / -1065 a paragraph / character style is not found; -1063 every
// "Launch External Script:"; -1067 every parent-page action (the data); -1068 a layer that the document of the
// evaluation lacks (the data).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/bus/RulesWireRecords.h"

// 0, the failure of finding the set, or -1008 without a store. An empty collection name means the current
// record definition's.
int16_t VerifyRuleSet(std::string_view collection, std::string_view setName, RuleSetKind expectedKind,
                      RuleActionList* problems);
