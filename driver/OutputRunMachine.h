// The output run's state machine: one pass per idle tick of the driver.
#pragma once

#include <cstdint>
#include <optional>

#include "common/bus/OutputDriverRequests.h"

// One pass: runs steps until a step waits for a completion, ends the pass after a job file, or reaches a state
// without a step.
void RunOutputStateMachine();

// The reset at the start of preparation (version text, cancel flags, counters, times, the run settings).
void ResetRunState();
// The output clean-up of a cancelled run: the job file being written is deleted, the final file forgotten, the
// end time stamped.
void AbandonRunOutput();

// Page sets per job for a job split mode (nothing: a stored value that is no mode), 0 when the settings give
// none that can divide the run: the run is then refused. Mode 6 takes each job's count from its range: answered
// as the run's page sets until the first job sizes itself.
int32_t PageSetsPerJobForMode(std::optional<JobSplitMode> jobSplitMode, int32_t runPageSets,
                              int32_t pageSetsPerJobSetting);
// Jobs needed for the run's page sets at pageSetsPerJob each (0 when pageSetsPerJob is below 1).
int32_t JobCountFor(int32_t runPageSets, int32_t pageSetsPerJob);
