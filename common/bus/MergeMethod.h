// How a merge run draws its record sets from the record range. The main merge plug-in keeps the code in its
// preferences record (int32 at 9436) and hands it to an output driver with every output run (the run request's
// mergeMode, and the preflight and record-range requests that pass it back); both sides compare it through this
// enum. The number is kept as it was stored: other values (2, and 6 for label sort in the saved ranges) are read
// back as they are and runs refuse them.
#pragma once

#include <cstdint>

enum class MergeMethod : int32_t {
    kStepBy = 1,  // records in sets of RecordsPerSet (label sort when its flag is on)
    kCutAndStack = 3,
    kStackRange = 4,
    kStackSubset = 5,
};

// The methods whose runs an output driver writes without subsets: a job split by subsets becomes one job.
constexpr bool MergeMethodHasNoSubsets(MergeMethod method)
{
    return method == MergeMethod::kStepBy || method == MergeMethod::kStackRange;
}
