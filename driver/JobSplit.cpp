#include "driver/OutputRunMachine.h"

#include <cstdint>

int32_t PageSetsPerJobForMode(int32_t jobSplitMode, int32_t runPageSets, int32_t pageSetsPerJobSetting)
{
    switch (jobSplitMode) {
    case 1:
    case 4:
    case 6:
        return runPageSets >= 1 ? runPageSets : 0;
    case 2:
    case 3:
    case 5:
    case 7:
        return pageSetsPerJobSetting >= 1 ? pageSetsPerJobSetting : 0;
    default:
        return 0;
    }
}

int32_t JobCountFor(int32_t runPageSets, int32_t pageSetsPerJob)
{
    if (pageSetsPerJob < 1 || runPageSets < 1) return 0;
    return static_cast<int32_t>((static_cast<int64_t>(runPageSets) + pageSetsPerJob - 1) / pageSetsPerJob);
}
