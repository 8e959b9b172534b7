// Modeless dialogs that open where the user left them: the opener keeps the window's position (in its own
// preferences) and hands it back at the next opening.
#pragma once

#include "host/base/PMRect.h"
#include "host/ui/IDialog.h"
#include "host/ui/RsrcSpec.h"

// Makes and opens a modeless dialog of a plug-in's resource with its window's top-left corner at the saved
// position, or placed by the host when there is none (savedPosition null). The dialog stays open, in the dialog
// manager's list, until it is closed; the caller holds the reference answered. Null when the resource is not a
// dialog that can be made (nothing is opened then).
IDialog* OpenModelessDialogAt(const RsrcSpec& rsrcSpec, const PMPoint* savedPosition);

// The position to keep for the dialog's next opening: its window's top-left corner now (where the user moved
// it, or where the host placed it). The origin for a dialog without a window.
PMPoint DialogPositionToSave(const IDialog& dialog);
