/*
 * Keeps the progress display's state without touching any user interface; the sign of the percent
 * decides whether an update opens, moves or closes it.
 */
#include "common/batch/BatchProgress.h"

double BatchProgressVerticalShift(const BatchProgressPosition* position)
{
    if (position && *position == BatchProgressPosition::kLower) return 200;
    if (position && *position == BatchProgressPosition::kWherePlaced) return 0;
    return -200;
}

int32_t UpdateBatchProgress(BatchProgressState& state, const PMString& message, int32_t percent, int16_t displayMode,
                            int16_t* cancel, const BatchProgressPosition* position)
{
    if (displayMode == 0) return 0;
    if (percent < 0) {
        state.open = false;
    } else if (percent == 0) {
        // An update at 0 on an open display keeps cancelPressed, so a press made before the first
        // entry is finished is not lost; only a new opening clears it.
        if (!state.open) {
            state.open = true;
            ++state.openCount;
            state.position = position ? std::optional<BatchProgressPosition>(*position) : std::nullopt;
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
