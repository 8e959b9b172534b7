#include "main/merge/IntelligentMailEncoder.h"

int16_t EncodeIntelligentMailBars(const char* tracking, const char* routing, char* output)
{
    IntelligentMailEncoderState& state = GetIntelligentMailEncoderState();
    if (!state.selfTestPassed) {
        if (!IntelligentMailSelfTestPasses()) return kIMBarsSelfTestFailed;
        state.selfTestPassed = true;
    }
    if (!tracking) return kIMBarsNoTracking;
    if (!routing) return kIMBarsNoRouting;
    if (!output) return kIMBarsNoOutput;

    const int16_t checked = CheckIntelligentMailCodes(tracking, routing);
    if (checked != 0) return checked;

    // The bars go to a buffer of our own first, so that the caller's buffer is written only on success.
    char bars[kIntelligentMailOutputSize];
    const int16_t result = ComputeIntelligentMailBars(tracking, routing, bars);
    if (result != 0) return result;
    for (int i = 0; i < kIntelligentMailOutputSize; ++i) output[i] = bars[i];
    return 0;
}
