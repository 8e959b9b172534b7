// The host's Preferences dialog: a modal selectable dialog of the host itself (its 'VIEW' resource
// kHostPreferencesDialogRsrc: the switcher kHostPreferencesSwitcherWidgetID, OK and Cancel). Its panels are those
// of every panel creator that a plug-in registers under kHostPreferencesDialogKey, in the order the plug-ins were
// loaded (the plug-in folder's files by name) and, within a plug-in, in the order of its classes. The dialog
// creator (class kHostPreferencesDialogBoss, a provider of the dialog service) sets the switcher up with them and
// shows the first, so a plug-in opens the dialog at its own panel as it opens its own selectable dialogs. OK
// validates every panel (an invalid one keeps the dialog open, its widget focused) and then applies every panel;
// Cancel applies none.
#pragma once

#include <cstdint>

// The host's 'VIEW' resource of the dialog (the host's resource numbers are its own, apart from the plug-ins').
constexpr int32_t kHostPreferencesDialogRsrc = 0x5120;
