#include "main/jobs/MergeRunSteps.h"

int16_t ServeMergeRun(int16_t status) { return status; }
