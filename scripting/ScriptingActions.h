// Ombrel's menu actions (QVRScriptingActionComponent): About shows the about text in a modal alert with one
// button "OK"; the settings action opens the plug-in's dialog 250 without waiting for it. Dialog 251 is the one
// that the module service's selector 2 opens modally.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kScriptingSettingsDialogRsrc = 250;
constexpr int32_t kScriptingModuleDialogRsrc = 251;
constexpr const char* kScriptingAboutBoxStringKey = "0x12d800kQVRScriptingAboutBoxStringKey";

// Performs the action; answers 0 (1 for an action of another plug-in).
int16_t PerformScriptingAction(ActionID action);
