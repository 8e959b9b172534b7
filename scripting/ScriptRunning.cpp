#include "scripting/ScriptRunning.h"

// This host offers no script runner: every file is refused as having none.
bool CanRunScriptFile(const IDFile& /*file*/) { return false; }

ScriptRunOutcome RunHostScriptFile(const IDFile& /*file*/)
{
    ScriptRunOutcome outcome;
    outcome.kind = ScriptRunOutcome::Kind::kNoRunner;
    return outcome;
}
