// Plexifig's state, in one object that tests reset: the preferences record and the started flag.
#pragma once

#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigUIState.h"

class PlexifigState {
public:
    PlexifigState() { ResetOwn(); }
    // As freshly loaded; the carried helpers' state (FoundationState) too.
    void Reset();

    // All zero until start-up reads the file.
    PlexifigPrefsRecord prefs;
    bool started = false;
    PlexifigUIState ui;

private:
    void ResetOwn();
};

PlexifigState& GetPlexifigState();
