// The state behind the batch progress display: a message line, a progress bar and a Cancel button that stays
// open while a batch run works and is updated through one routine. Updates open it (percent 0), move it on
// (percent above 0) and close it (percent below 0); the Cancel button only raises a flag that every update
// hands back. Display mode 0 shows nothing and leaves the caller's flag alone.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"

class IDialog;

struct BatchProgressState {
    bool open = false;
    int16_t cancelPressed = 0;
    PMString message;
    int32_t percent = 0;
    int16_t positionMode = 0;  // 1: 200 points lower than where the host placed it, 2: where it was placed,
                               // anything else: 200 points higher
    int32_t openCount = 0;     // how many times it was opened (a new display each time)
    // The dialog that shows it while open (kept by the host's dialog manager), and what the last call asked of
    // its title and Cancel button, which the dialog takes when it opens.
    IDialog* dialog = nullptr;
    bool hasTitle = false;
    PMString title;
    bool hasHideCancel = false;
    int16_t hideCancel = 0;
    bool hasCancelLabel = false;
    PMString cancelLabel;
    void Reset() { *this = BatchProgressState(); }
};

// The vertical shift of a newly opened display for its position mode, in points.
double BatchProgressVerticalShift(const int16_t* positionMode);

// Answers 0. cancel (may be null) receives the cancel-pressed flag except in display mode 0.
int32_t UpdateBatchProgress(BatchProgressState& state, const PMString& message, int32_t percent, int16_t displayMode,
                            int16_t* cancel, const int16_t* positionMode = nullptr);
// The Cancel button was pressed.
inline void PressBatchProgressCancel(BatchProgressState& state)
{
    if (state.open) state.cancelPressed = 1;
}
