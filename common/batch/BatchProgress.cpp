#include "common/batch/BatchProgress.h"

double BatchProgressVerticalShift(const int16_t* positionMode)
{
    if (positionMode && *positionMode == 1) return 200;
    if (positionMode && *positionMode == 2) return 0;
    return -200;
}

int32_t UpdateBatchProgress(BatchProgressState& state, const PMString& message, int32_t percent, int16_t displayMode,
                            int16_t* cancel, const int16_t* positionMode)
{
    if (displayMode == 0) return 0;
    if (percent < 0) {
        state.open = false;
    } else if (percent == 0) {
        if (!state.open) {
            state.open = true;
            ++state.openCount;
            state.positionMode = positionMode ? *positionMode : 0;
            state.cancelPressed = 0;
        }
        state.message = message;
        state.percent = 0;
    } else if (state.open) {
        state.message = message;
        state.percent = percent;
    }
    if (cancel) *cancel = state.cancelPressed;
    return 0;
}
