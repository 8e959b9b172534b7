/*
 * Asks the host for the script runner that fits a file, runs the file through it and folds every
 * way this can end into one ScriptRunOutcome, so that callers need only switch on its kind.
 */
#include "scripting/ScriptRunning.h"

#include "host/om/InterfacePtr.h"
#include "host/script/ScriptProvider.h"

bool CanRunScriptFile(const IDFile& file)
{
    InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(file));
    return runner && runner->CanRunFile(file);
}

ScriptRunOutcome RunHostScriptFile(const IDFile& file)
{
    ScriptRunOutcome outcome;
    InterfacePtr<IScriptRunner> runner(ScriptUtils::QueryScriptRunner(file));
    if (!runner) {
        outcome.kind = ScriptRunOutcome::Kind::kNoRunner;
        return outcome;
    }
    if (!runner->CanRunFile(file)) {
        outcome.kind = ScriptRunOutcome::Kind::kRunnerRefused;
        return outcome;
    }
    ScriptRunResult result;
    const ErrorCode error = runner->RunFile(file, RunScriptParams{}, result);
    // The call can succeed while the script itself fails, so both codes are checked; the call's
    // own error wins when both are set.
    if (error != kSuccess || result.error != kSuccess) {
        outcome.kind = ScriptRunOutcome::Kind::kFailed;
        outcome.error = error != kSuccess ? error : result.error;
        outcome.errorMessage = result.message;
        return outcome;
    }
    outcome.kind = ScriptRunOutcome::Kind::kRan;
    outcome.returned = result.returned;
    // Empty values are kept here, so returnedValues[i] is the text of returned[i].
    for (const ScriptData& value : result.returned) outcome.returnedValues.push_back(PMString(value.ToText()));
    return outcome;
}
