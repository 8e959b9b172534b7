// Requests to the copy-fitting companion ('AQMK'): sent through the plug-in's generic sender with a cleared
// 360-byte request record (FitRequestRecord, common/bus/CopyFitRequests.h) whose first int16 receives the
// operation's result. Each wrapper answers 0xFFFF when
// the companion is absent (nobody took the request), else the record's result, unless it says otherwise.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class ModuleRequestBus;

// The settings set that fits only frames with settings of their own.
constexpr int16_t kFitOwnSettingsSet = 12;
// What a wrapper answers when nobody took the request.
constexpr uint16_t kFitCompanionAbsent = 0xFFFF;

// The name (length-prefixed, 256 bytes) of the companion's settings set 1 to 10. Answers the record's result
// (0 when the set has a name), or -1 when nothing answered; the name is empty on failure.
int16_t GetFitSettingsSetName(ModuleRequestBus& bus, int16_t setNumber, uint8_t* name);

// 0 when the companion is there.
uint16_t PingFitCompanion(ModuleRequestBus& bus);
// True only when the companion answers that its panel is shown.
bool IsFitPanelShown(ModuleRequestBus& bus);
uint16_t ShowFitPanel(ModuleRequestBus& bus);
uint16_t HideFitPanel(ModuleRequestBus& bus);
// Makes the set (and its two related lists) the panel's current choice.
uint16_t SelectFitSettingsSet(ModuleRequestBus& bus, int16_t setNumber);
// True when the frame carries copy-fit settings (a result of 0 or more).
bool HasFrameFitSettings(ModuleRequestBus& bus, const UIDRef& frame);
uint16_t FitFrameWithCurrentSettings(ModuleRequestBus& bus, const UIDRef& frame);
// Sent only for a valid text frame; -1 otherwise.
uint16_t FitFrameWithOwnSettings(ModuleRequestBus& bus, const UIDRef& frame);
// The companion fits the front document's frames its scope covers; -1 when there is nothing to fit.
uint16_t FitWholeDocumentRequest(ModuleRequestBus& bus);
