// The lists of the current merge run (documents and pages of the run and their work lists): four growable
// blocks of the memory service, made at start-up and freed at shutdown.
#pragma once

#include <cstdint>

#include "common/foundation/MemoryLayer.h"

constexpr int kMergeListCount = 4;

struct MergeListsState {
    Ptr lists[kMergeListCount] = {};
    void Reset() { *this = MergeListsState{}; }
};
MergeListsState& GetMergeListsState();

// With a non-zero status answers it and does nothing; otherwise makes the four empty lists (lists already made
// are freed first) and answers 0, or -108 when the memory service cannot make one (none is kept then).
int16_t AllocateMergeLists(int16_t status);
// Frees the lists that exist, forgets them and answers the status unchanged.
int16_t FreeMergeLists(int16_t status);
