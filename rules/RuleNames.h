// The English names of the 34 operators and 33 actions, as the rule text and the editors show them. They are
// literals of the system, not string keys: rule sentences are never translated.
#pragma once

#include <cstdint>
#include <string_view>

// The operator's name; empty for a code outside 1 to 34.
std::string_view OperatorName(int16_t op);
// The code whose name equals the name exactly; 0 when none does.
int16_t OperatorCodeFromName(std::string_view name);

// The action's name; empty for a code without one (3, 12, 19 and codes outside 1 to 33).
std::string_view ActionNameFromCode(int16_t code);
// The code whose name equals the name exactly; 0 when none does.
int16_t ActionCodeFromName(std::string_view name);
