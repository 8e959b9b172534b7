// The progress bar of a pass over stories or items, one body for both visitor bases: percent = done × 100 /
// total (100 for a total of 0), sent with the pass's message only when it has grown by 10 or more since it was
// last shown.
#pragma once

#include <cstdint>
#include <string>

struct PassProgress {
    int16_t show = 0;      // 1 when the pass drives the progress bar
    int32_t total = 0;     // what the whole pass will visit
    int32_t percent = 0;   // last computed
    int32_t lastShown = 0; // last sent to the bar
    std::string message;   // the translated message shown with the bar

    // Computes the percent of done and shows it under the 10-point rule; nothing unless show is set.
    void Update(int64_t done);
    // Starts a pass: takes show and total, translates the message key (when given) and, when shown, opens the
    // bar at 0.
    void Open(int16_t showProgress, int32_t progressTotal, const char* messageKey);
    // Closes the bar when the pass showed it.
    void Close() const;
};
