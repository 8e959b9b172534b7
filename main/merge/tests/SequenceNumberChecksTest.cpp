// The used link sequence numbers read by index and checked for a gap.
#include "main/merge/SequenceNumberChecks.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace SequenceNumberChecksTestFile {

namespace {

// The numbers go in one by one in the order given, and the result of AddUsedSequenceNumber is
// dropped. The lists passed must therefore stay below the limit, or their tail would be missing
// without notice.
DocumentMergeParams With(const std::vector<int32_t>& numbers)
{
    DocumentMergeParams params;
    for (const int32_t n : numbers) AddUsedSequenceNumber(params, n);
    return params;
}

TEST(SequenceNumberChecksTest, NumbersWithAGapAreFoundAndCounted)
{
    // A check that adds 1 to a number to look for its successor would overflow at kLargest, so the
    // last number of a run needs no successor computed.
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* why;
        std::vector<int32_t> numbers;  // in the order the visitors add them
        uint16_t result;
        int32_t count;
    };
    const Case kCases[] = {
        {"1, 2, 3 run on (the worked example)", {1, 2, 3}, 0, 3},
        {"1, 2, 4 have a gap (the worked example)", {1, 2, 4}, kSequenceNumbersHaveGap, 3},
        {"found in any order", {3, 1, 2, 2}, 0, 3},
        {"no numbers", {}, 0, 0},
        {"one number", {7}, 0, 1},
        {"a run need not begin with 1", {2, 3}, 0, 2},
        {"the largest numbers run on without overflow", {kLargest - 1, kLargest}, 0, 2},
        {"from below zero past it: -1, 1 skips 0", {-1, 1}, kSequenceNumbersHaveGap, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        const DocumentMergeParams params = With(c.numbers);
        // No count can be -1, so the row without numbers shows that 0 is written and not just left
        // over.
        int32_t count = -1;
        EXPECT_EQ(CheckSequenceNumbers(params, &count), c.result);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(CheckSequenceNumbers(params, nullptr), c.result) << "no count asked for";
    }
}

TEST(SequenceNumberChecksTest, NumbersAreReadByIndexWithinTheHeldOnes)
{
    DocumentMergeParams full;
    // The loop ends on the number held, not on n. Doubling n gives 2, 4, ... 4004, so index i
    // holds 2 * (i + 1) and index 2001 holds 4004. The 1 tried next is odd and no duplicate, so
    // only the full set can refuse it.
    for (int32_t n = 1; full.usedSequenceNumbers.size() < kMaxUsedSequenceNumbers; ++n) AddUsedSequenceNumber(full, n * 2);
    ASSERT_FALSE(AddUsedSequenceNumber(full, 1)) << "full: nothing more is held";
    // Added from the largest down: index 0 giving 3 shows that the index follows the numbers'
    // size, not the order of adding.
    const DocumentMergeParams three = With({9, 5, 3});
    struct Case {
        const char* why;
        const DocumentMergeParams& params;
        int32_t index;
        int32_t number;
    };
    const Case kCases[] = {
        {"the first", three, 0, 3},
        {"the last of three", three, 2, 9},
        {"past the numbers held", three, 3, 0},
        {"below 0", three, -1, 0},
        {"the last of a full set", full, 2001, 4004},
        {"index 2002 (the worked example)", full, 2002, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(GetUsedSequenceNumber(c.params, c.index), c.number);
    }
    int32_t count = 0;
    EXPECT_EQ(CheckSequenceNumbers(full, &count), kSequenceNumbersHaveGap) << "2, 4, 6 ...";
    EXPECT_EQ(count, 2002);
}

}  // namespace

}  // namespace SequenceNumberChecksTestFile
