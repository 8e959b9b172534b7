// Wexmoor's menu actions: the preferences dialog and the bar-code utility dialog.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "linearcodes/WexmoorPlugIn.h"

constexpr ClassID kWXMActionComponentBoss{0x122100};
constexpr ImplementationID kWXMActionComponentImpl{0x122100};

constexpr ActionID kWXMPrefsDialogActionID{0x122104};
constexpr ActionID kWXMUtilityDialogActionID{0x122105};

// Opens the dialog of the action (the preferences dialog modal, the utility dialog modeless); any other action
// does nothing. Answers 1 when a dialog was opened.
int16_t PerformWexmoorAction(ActionID actionID);
