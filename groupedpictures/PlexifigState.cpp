/*
 * Builds the one state object on first use; the constructor calls ResetOwn alone, so it leaves
 * FoundationState untouched.
 */
#include "groupedpictures/PlexifigState.h"

#include "common/foundation/FoundationState.h"

void PlexifigState::Reset()
{
    ResetOwn();
    GetFoundationState().Reset();
}

void PlexifigState::ResetOwn()
{
    prefs = PlexifigPrefsRecord{};
    started = false;
    ui = PlexifigUIState{};
    keepSourcesOpen = false;
    openSources.clear();
}

PlexifigState& GetPlexifigState()
{
    static PlexifigState state;
    return state;
}
