// The step of process-document and batch runs that the idle task drives, one per tick, before the merge job
// queue's (MergeJobQueue.h). No such run can be requested yet, so the step finds nothing to do.
#pragma once

#include <cstdint>

// Advances the requested or running merge or process-document run by one step; 0 when there is none.
int16_t ServeMergeRun(int16_t status);
