// Requests to the copy-fitting companion ('AQMK'): sent through the plug-in's generic sender with a cleared
// 360-byte request record whose first int16 receives the operation's result.
#pragma once

#include <cstdint>

class ModuleRequestBus;

constexpr int16_t kGetFitSettingsSetNameSelector = 906;
constexpr int16_t kSelectFitSettingsSetSelector = 907;
// Record offsets of request 906.
constexpr uint32_t kFitResultOffset = 0;
constexpr uint32_t kFitSetNumberOffset = 4;
constexpr uint32_t kFitSetNameOffset = 32;

// The name (length-prefixed, 256 bytes) of the companion's settings set 1 to 10. Answers the record's result
// (0 when the set has a name), or -1 when nothing answered; the name is empty on failure.
int16_t GetFitSettingsSetName(ModuleRequestBus& bus, int16_t setNumber, uint8_t* name);
// Makes the companion's settings set 1 to 10 (and its related lists) the current choice of its panel. Answers
// the record's result, or -1 when nothing answered.
int16_t SelectFitSettingsSet(ModuleRequestBus& bus, int16_t setNumber);
