/*
 * Builds the one state object on first use, so even static initializers can reach it, and resets
 * it in place.
 */
#include "common/foundation/FoundationState.h"

void FoundationState::Reset()
{
    memoryLayer.Reset();
    workingFolders.Reset();
}

FoundationState& GetFoundationState()
{
    static FoundationState state;
    return state;
}

MemoryLayerState& GetMemoryLayerState() { return GetFoundationState().memoryLayer; }

WorkingFoldersState& GetWorkingFoldersState() { return GetFoundationState().workingFolders; }
