// The state of the carried helpers, in one object. Every plug-in compiles common/foundation in, so each plug-in
// owns its own copy of this object: one plug-in's memory error or folder choice is never another's. Each area
// keeps its state struct and its accessor in its own header (GetMemoryLayerState, GetWorkingFoldersState); the
// accessors answer members of this object. A plug-in's own state object resets this one with its own state;
// tests of the carried code reset it alone.
#pragma once

#include "common/foundation/MemoryLayer.h"
#include "common/foundation/WorkingFolders.h"

struct FoundationState {
    MemoryLayerState memoryLayer;
    WorkingFoldersState workingFolders;

    // Back to the state of a freshly loaded plug-in.
    void Reset();
};
FoundationState& GetFoundationState();
