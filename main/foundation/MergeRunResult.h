// The result code of the current merge run: the run's steps and the data-source requests record a code here,
// and the run-status requests of the message handler report it later. A later code replaces an earlier one.
#pragma once

#include <cstdint>

struct MergeRunResultState {
    int16_t mergeResultCode = 0;
    void Reset() { *this = MergeRunResultState{}; }
};
MergeRunResultState& GetMergeRunResultState();

// Records the code as the current run's result. Answers 1.
int16_t SetMergeResultCode(int16_t code);
// The code recorded last (0 when none was).
int16_t GetMergeResultCode();
