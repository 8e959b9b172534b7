// The progress bar of a pass over stories or items: percent = done × 100 / total (100 for a total of 0), sent
// with the pass's message only when it has grown by 10 or more since it was last shown.
#pragma once

#include <cstdint>
#include <string>

int32_t PassPercent(int64_t done, int32_t total);
// Shows the percent when it is 10 or more above lastShown (which then takes it).
void ShowPassProgress(const std::string& message, int32_t percent, int32_t& lastShown);
