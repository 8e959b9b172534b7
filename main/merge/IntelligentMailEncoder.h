// The USPS Intelligent Mail encoder behind the keyword links: a tracking code and a routing code, as digit
// texts, become the 65 bar letters of the barcode ('F' full, 'A' ascender, 'D' descender, 'T' tracker; bar 1
// first). The bars themselves come from the shared computation in common/barcodes; this layer adds the one-time
// self-test against the standard's examples and the plug-in's own result codes for its arguments.
#pragma once

#include <cstdint>

#include "common/barcodes/IntelligentMailBars.h"

// Results of EncodeIntelligentMailBars. The codes 4, 5, 6 and 9 to 13 are those of the shared computation and its
// checks (common/barcodes/IntelligentMailBars.h).
constexpr int16_t kIMBarsSelfTestFailed = 1;
constexpr int16_t kIMBarsNoOutput = 2;
constexpr int16_t kIMBarsNoTracking = 7;
constexpr int16_t kIMBarsNoRouting = 8;

// The encoder's only state for the life of the plug-in: whether the self-test has passed. A member of
// LumenfieldState.
struct IntelligentMailEncoderState {
    bool selfTestPassed = false;
    void Reset() { selfTestPassed = false; }
};
IntelligentMailEncoderState& GetIntelligentMailEncoderState();

// Encodes the codes into output (66 bytes: 65 letters and a terminating zero) and answers 0, or answers an error
// code and leaves the output untouched. The first call runs the self-test; after a failed self-test every call
// answers 1 and tries the self-test again next time.
int16_t EncodeIntelligentMailBars(const char* tracking, const char* routing, char* output);
