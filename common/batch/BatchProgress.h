// The state behind the batch progress display: a message line, a progress bar and a Cancel button that stays
// open while a batch run works and is updated through one routine. Updates open it (percent 0), move it on
// (percent above 0) and close it (percent below 0); the Cancel button only raises a flag that every update
// hands back. Display mode 0 shows nothing and leaves the caller's flag alone.
#pragma once

#include <cstdint>
#include <optional>

#include "host/base/PMString.h"

class IDialog;

// Where a newly opened display goes (int16): 200 points lower than where the host placed it, where it was placed,
// or 200 points higher. A display without a position, or with a number that is none of these, goes higher.
enum class BatchProgressPosition : int16_t {
    kLower = 1,
    kWherePlaced = 2,
    kHigher = 3,
};

struct BatchProgressState {
    bool open = false;
    int16_t cancelPressed = 0;
    PMString message;
    int32_t percent = 0;
    std::optional<BatchProgressPosition> position;  // of the display opened last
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

// The vertical shift of a newly opened display for its position (may be null), in points.
double BatchProgressVerticalShift(const BatchProgressPosition* position);

// Answers 0. cancel (may be null) receives the cancel-pressed flag except in display mode 0.
int32_t UpdateBatchProgress(BatchProgressState& state, const PMString& message, int32_t percent, int16_t displayMode,
                            int16_t* cancel, const BatchProgressPosition* position = nullptr);
// The Cancel button was pressed.
inline void PressBatchProgressCancel(BatchProgressState& state)
{
    if (state.open) state.cancelPressed = 1;
}
