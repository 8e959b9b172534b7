/*
 * Reads a document's used sequence numbers by checked index and tests that they run without a gap.
 */
#include "main/merge/SequenceNumberChecks.h"

#include <algorithm>

int32_t GetUsedSequenceNumber(const DocumentMergeParams& params, int32_t index)
{
    const std::vector<int32_t>& numbers = params.usedSequenceNumbers;
    // The negative test must come first, because the cast would turn -1 into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= std::min(numbers.size(), kMaxUsedSequenceNumbers)) return 0;
    return numbers[static_cast<size_t>(index)];
}

uint16_t CheckSequenceNumbers(const DocumentMergeParams& params, int32_t* count)
{
    // The first number is free: 3, 4, 5 passes, while 3, 5 is a gap. A zero is neither counted nor
    // itself reported.
    const std::vector<int32_t>& numbers = params.usedSequenceNumbers;
    if (count)
        *count = static_cast<int32_t>(std::count_if(numbers.begin(), numbers.end(), [](int32_t n) { return n != 0; }));
    // Widened, so that the number after the largest int32 is no overflow.
    for (size_t i = 1; i < numbers.size(); ++i)
        if (numbers[i] != 0 && int64_t{numbers[i]} != int64_t{numbers[i - 1]} + 1) return kSequenceNumbersHaveGap;
    return 0;
}
