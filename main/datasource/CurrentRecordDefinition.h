// The current record definition: making a definition of the current set current, and handing its rules store
// to the rules companion so that the rules of the definition in use are the ones in force.
#pragma once

#include <cstdint>

struct RecordDefinition;

// Alerts of the rules companion's answers to a new current definition.
constexpr const char* kRulesVersionErrorKey = "0x1B9E00kORVSCorvaleVersionError";
constexpr const char* kRulesMemoryErrorKey = "0x1B9E00kORVSCorvaleMemoryError";
constexpr const char* kRulesErrorKey = "0x1B9E00kORVSCorvaleError";

// Makes the definition of that name (length-prefixed; empty: the first of the current set) current and hands
// its rules store to the rules companion. Answers 0, the lookup's status (for the caller to pass on), or
// -1018 when no rules companion answered (no alert). The companion's errors are shown and answer 0; the
// definition stays current in every case.
int16_t SetCurrentRecordDefinition(const uint8_t* name);

// The current record definition: the one made current last, or the one of the current name in the current set;
// null when there is none.
RecordDefinition* FindCurrentRecordDefinition();
