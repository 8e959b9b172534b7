// Plexifig's state, in one object that tests reset: the preferences record and the started flag.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "groupedpictures/PlexifigPrefs.h"
#include "groupedpictures/PlexifigUIState.h"
#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

// A grouped-picture file that Plexifig opened (without a window) for the placings of a run, kept open until
// every target document it was placed into has closed so that each record does not read the file again. Its master
// items were released once, when it was opened; it is closed without saving. The file's time and size tell
// when it changed on disk and must be read again.
struct PXOpenSource {
    IDFile file;
    UIDRef document;
    std::vector<IDataBase*> targets;
    std::filesystem::file_time_type written{};
    std::uintmax_t size = 0;
};

class PlexifigState {
public:
    PlexifigState() { ResetOwn(); }
    // As freshly loaded; the carried helpers' state (FoundationState) too.
    void Reset();

    // All zero until start-up reads the file.
    PlexifigPrefsRecord prefs;
    bool started = false;
    PlexifigUIState ui;
    // Set while a request of another plug-in (a merge run) places pictures: the sources it opens stay open.
    bool keepSourcesOpen = false;
    std::vector<PXOpenSource> openSources;

private:
    void ResetOwn();
};

PlexifigState& GetPlexifigState();
