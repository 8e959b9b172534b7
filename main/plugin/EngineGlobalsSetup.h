// Start-up and shutdown of the engine globals: making and freeing their buffers, choosing the current record
// definition and handing its rules to the rules companion, and reading the host's interface language.
#pragma once

#include <cstdint>

// The error alert shown when the error-parameter buffer cannot be made.
constexpr const char* kErrorParameterNoMemoryKey = "0x1B9E00kORVSErrorReplaceableParamErrorStringMemory";
// Alerts of the rules companion's answers to a new current definition.
constexpr const char* kRulesVersionErrorKey = "0x1B9E00kORVSCorvaleVersionError";
constexpr const char* kRulesMemoryErrorKey = "0x1B9E00kORVSCorvaleMemoryError";
constexpr const char* kRulesErrorKey = "0x1B9E00kORVSCorvaleError";
// The twelve month-name keys, January first.
extern const char* const kMonthNameKeys[12];

// Resets the globals: status 0, no current definition, the error-parameter buffer (an error alert when it
// cannot be made), three empty handles, the run state, the import filter indexes and the month names.
void InitEngineGlobals();
// Frees the buffers and handles and empties the state; the status becomes 0.
void ReleaseEngineGlobals();

// Makes the definition of that name (length-prefixed; empty: the first of the current set) current and hands
// its rules store to the rules companion. Answers 0, the lookup's status (also kept as the engine status), or
// -1018 when no rules companion answered (no alert). The companion's errors are shown and answer 0; the
// definition stays current in every case.
int16_t SetCurrentRecordDefinition(const uint8_t* name);

// The host's user-interface language: sets the UI-is-English flag when the host names its language.
void UpdateUIIsEnglishFlag();
