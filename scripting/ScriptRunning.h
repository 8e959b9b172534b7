// Running host script files for Ombrel's callers (the module service's request 1201, the script method QVrs, the
// script listing of request 1202): the host's script runner, asked for the file.
#pragma once

#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/script/ScriptData.h"

// What a run left: the values the script returned, as text, in order (empty values included), or its error.
struct ScriptRunOutcome {
    enum class Kind { kRan, kNoRunner, kRunnerRefused, kFailed };
    Kind kind = Kind::kNoRunner;
    std::vector<PMString> returnedValues;  // as text
    std::vector<ScriptData> returned;      // as the script returned them
    ErrorCode error = kSuccess;
    PMString errorMessage;
};

// Whether a runner of the host takes the file (none does while the host has no runner service).
bool CanRunScriptFile(const IDFile& file);
// Runs the file with default run parameters.
ScriptRunOutcome RunHostScriptFile(const IDFile& file);
