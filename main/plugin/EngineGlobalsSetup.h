// Start-up and shutdown of the engine globals: making and freeing their buffers, choosing the current record
// definition and handing its rules to the rules companion, and reading the host's interface language.
#pragma once

#include <cstdint>

// Making a definition current is the data layer's (SetCurrentRecordDefinition); start-up calls it.
#include "main/datasource/CurrentRecordDefinition.h"

// The error alert shown when the error-parameter buffer cannot be made.
constexpr const char* kErrorParameterNoMemoryKey = "0x1B9E00kORVSErrorReplaceableParamErrorStringMemory";

// Resets the globals: status 0, no current definition, the error-parameter buffer (an error alert when it
// cannot be made), three empty handles, the run state, the import filter indexes and the month names.
void InitEngineGlobals();
// Frees the buffers and handles and empties the state; the status becomes 0.
void ReleaseEngineGlobals();


// The host's user-interface language: sets the UI-is-English flag when the host names its language.
void UpdateUIIsEnglishFlag();
