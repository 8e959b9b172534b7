/*
 * Turns a run's split mode into page sets per job, and that into a job count, with 0 meaning that
 * no number can be given.
 */
#include "driver/OutputRunMachine.h"

#include <cstdint>
#include <optional>

#include "common/bus/OutputDriverRequests.h"

int32_t PageSetsPerJobForMode(std::optional<JobSplitMode> mode, int32_t runPageSets, int32_t pageSetsPerJobSetting)
{
    if (!mode) return 0;
    switch (*mode) {
    case JobSplitMode::kAllInOneJob:
    case JobSplitMode::kAutomatic:
    case JobSplitMode::kTrayBreaks: return runPageSets >= 1 ? runPageSets : 0;
    case JobSplitMode::kPageSetsPerJob:
    case JobSplitMode::kRecordRanges:
    case JobSplitMode::kFilePerPageSet:
    case JobSplitMode::kOnePageSetPerJob: return pageSetsPerJobSetting >= 1 ? pageSetsPerJobSetting : 0;
    }
    return 0;
}

int32_t JobCountFor(int32_t runPageSets, int32_t pageSetsPerJob)
{
    if (pageSetsPerJob < 1 || runPageSets < 1) return 0;
    // Rounds up, so 10 page sets at 4 per job make 13 / 4 = 3 jobs; the 64-bit sum cannot
    // overflow.
    return static_cast<int32_t>((static_cast<int64_t>(runPageSets) + pageSetsPerJob - 1) / pageSetsPerJob);
}
