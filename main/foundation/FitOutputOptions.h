// The copy-fitting options of output that the output drivers read and set: whether the copy-fitting companion
// answered at start-up, whether frames are fitted during output, which of its settings sets is used, and how
// many copy-fitted frames the document of the run that started last holds.
#pragma once

#include <cstdint>

// Request 1419: every address may be null. Answers 0.
int16_t ReportFitOutputOptions(uint8_t* available, uint8_t* enabled, int16_t* presetIndex, int32_t* fitFrames);
// Request 1420: stores what is given (null: left as it is) into the preferences and saves them. Answers 0.
int16_t StoreFitOutputOptions(const uint8_t* enabled, const int16_t* presetIndex);
