// The steps of merge and output runs that the idle task drives, one per tick. No run can be requested or
// queued yet, so each step finds nothing to do.
#pragma once

#include <cstdint>

// Advances the requested or running merge or process-document run by one step; 0 when there is none.
int16_t ServeMergeRun(int16_t status);
// With a non-zero status answers it; otherwise advances the current output job and starts the next queued
// one; 0 when there is none.
int16_t ServeJobQueue(int16_t status);
