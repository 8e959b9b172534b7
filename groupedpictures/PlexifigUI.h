// Plexifig's menus and dialogs: the action component of the five menu actions, the preferences dialog (250), the
// page choice (251), the master name (252) and the confirmation of replacing a master (253). The page choice,
// the name and the confirmations travel through PlexifigState's ui record (ChooseSourcePage, AskMasterName and
// ConfirmReplaceMaster show them).
#pragma once

// Opens the preferences dialog modally and waits until it is closed; false when it could not be made.
bool ShowPlexifigPrefsDialog();
