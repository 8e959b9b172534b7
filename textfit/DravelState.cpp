/*
 * Returns the engine's one shared state object to its starting values; it is built at the first
 * GetDravelState call and reused by later ones.
 */
#include "textfit/DravelState.h"

#include "common/foundation/FoundationState.h"

void DravelState::Reset()
{
    ResetOwn();
    GetFoundationState().Reset();
}

void DravelState::ResetOwn()
{
    prefs = DravelPrefsRecord();
    workingSet = prm{};
    progress = nullptr;
    cancelFlag = false;
    requestInProgress = false;
    busy = false;
    counters = FitBatchCounters();
    started = false;
    panelShown = false;
}

DravelState& GetDravelState()
{
    static DravelState state;
    return state;
}
