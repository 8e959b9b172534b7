/*
 * Gives access to the engine's shared error text and pending status. The status functions all go
 * through RunUserAction, which hands the old status to an action and stores its answer.
 */
#include "main/foundation/EngineGlobals.h"

#include <cstring>

const char* const kMonthNameKeys[12] = {
    "0x1B9E00kORVSMonthJanuary", "0x1B9E00kORVSMonthFebruary", "0x1B9E00kORVSMonthMarch",
    "0x1B9E00kORVSMonthApril",   "0x1B9E00kORVSMonthMay",      "0x1B9E00kORVSMonthJune",
    "0x1B9E00kORVSMonthJuly",    "0x1B9E00kORVSMonthAugust",   "0x1B9E00kORVSMonthSeptember",
    "0x1B9E00kORVSMonthOctober", "0x1B9E00kORVSMonthNovember", "0x1B9E00kORVSMonthDecember",
};

uint8_t* GetCurrentRecordDefinitionName() { return GetEngineGlobals().currentDefinitionName; }

void SetEngineErrorParameter(const uint8_t* text)
{
    EngineGlobals& globals = GetEngineGlobals();
    if (!globals.errorParameter) return;
    // A null text counts as length 0 and empties the buffer; the longest, 255, fits its 256 bytes
    // with the length byte.
    const size_t length = text ? text[0] : 0;
    globals.errorParameter[0] = static_cast<char>(length);
    if (length > 0) std::memcpy(globals.errorParameter + 1, text + 1, length);
}

int16_t RunUserAction(const std::function<int16_t(int16_t status)>& action)
{
    EngineGlobals& globals = GetEngineGlobals();
    // The answer replaces the pending status, so an action that answers 0 clears it.
    globals.engineStatus = action(globals.engineStatus);
    return globals.engineStatus;
}

int16_t TakeEngineStatus()
{
    int16_t pending = 0;
    RunUserAction([&pending](int16_t status) {
        pending = status;
        return int16_t{0};
    });
    return pending;
}

void KeepUserActionFailure(int16_t status)
{
    // Without this test a 0 would wipe out a failure still waiting to be reported.
    if (status != 0) RunUserAction([status](int16_t) { return status; });
}
