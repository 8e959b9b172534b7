// The link sequence numbers a document's links use, as the collection of its merge parameters leaves them in
// DocumentMergeParams::usedSequenceNumbers (ascending, each once, at most kMaxUsedSequenceNumbers of them): one read
// by its index, and the check that they run without a gap, which a multi-record run needs (one record slot per
// number).
#pragma once

#include <cstdint>

#include "main/merge/DocumentPasses.h"

// What CheckSequenceNumbers answers when the numbers have a gap.
constexpr uint16_t kSequenceNumbersHaveGap = 0xFFFF;

// The index-th used number (from 0); 0 for an index outside the numbers held (below 0, at or past their count, and
// so always at kMaxUsedSequenceNumbers or more).
int32_t GetUsedSequenceNumber(const DocumentMergeParams& params, int32_t index);

// *count (when given) := how many numbers are in use. Answers kSequenceNumbersHaveGap when a number is followed
// by one that is not exactly one higher, else 0 (also for no numbers or one).
uint16_t CheckSequenceNumbers(const DocumentMergeParams& params, int32_t* count);
