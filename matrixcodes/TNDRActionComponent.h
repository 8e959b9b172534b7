// Tindrel's menu actions (the plug-in's ID prefix plus a number).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr ClassID kTNDRActionComponentBoss{0x169B00};
constexpr ImplementationID kTNDRActionComponentImpl{0x169B00};

constexpr ActionID kTNDRPrefsDialogActionID{0x169B04};

// Runs the action: the preferences action opens the preferences dialog as a modal dialog. Answers 1 when a
// dialog was opened, 0 for any other action or when the dialog could not be made.
int16_t PerformTindrelAction(ActionID actionID);
