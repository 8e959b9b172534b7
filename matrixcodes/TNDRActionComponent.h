// Tindrel's menu actions (the plug-in's ID prefix plus a number): create or edit the symbol of the selected text
// frame, remove it, and the preferences.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/IDs.h"
#include "host/ui/IActionComponent.h"
#include "matrixcodes/TindrelPlugIn.h"

constexpr ClassID kTNDRActionComponentBoss{0x169B00};
constexpr ImplementationID kTNDRActionComponentImpl{0x169B00};

constexpr ActionID kTNDRAssignActionID{0x169B01};
constexpr ActionID kTNDRPrefsDialogActionID{0x169B04};
constexpr ActionID kTNDRRemoveActionID{0x169B05};

constexpr const char* kTNDRAssignMenuKey = "0x169b00kTNDRAssignMenuKey";
constexpr const char* kTNDREditMenuKey = "0x169b00kTNDREditMenuKey";
constexpr const char* kTNDRTextFrameNotSelectedKey = "0x169b00kTNDRTextFrameNotSelectedErrorStringKey";
constexpr const char* kTNDRTextFrameInTableKey = "0x169b00kTNDRTextFrameContainsTableWarningStringKey";

// Runs the action. Create or edit: the create and edit dialog for the single selected text frame, or an error
// alert when there is none or the selection lies in a table. Remove: the selected frame's symbol record goes
// (its text stays). Preferences: the preferences dialog as a modal dialog. Answers 1 when a dialog was opened or
// a symbol removed, 0 otherwise.
int16_t PerformTindrelAction(ActionID actionID);

// The menu text and enabled state of each action of the list: create or edit is always enabled, and its text
// says "edit" when the selected frame carries a symbol; remove is enabled when a front document exists and the
// single selected text frame carries a symbol; the preferences keep the host's default (enabled).
void UpdateTindrelActionStates(std::vector<ActionState>& states);
