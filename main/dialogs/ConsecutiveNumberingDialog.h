// The consecutive numbering dialog: the start number, prefix, suffix, width and pad character of the numbers a
// merge run writes into the numbering frames of its documents. The merge job runner asks it before a run when
// consecutive numbering is on; OK lets the run start (and stores the settings over the session's record and
// saves the preferences file), Cancel stops the run. Results through DialogGlobals
// (consecutiveNumberingChanged, consecutiveNumberingCancelled, consecutiveNumberingOpenerFlag).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kConsecutiveNumberingDialogRsrc = 296;
constexpr ClassID kConsecutiveNumberingDialogBoss{0x1B9E9C};
constexpr ImplementationID kConsecutiveNumberingDialogControllerImpl{0x1B9E9C};
constexpr WidgetID kConsecutiveNumberingDialogWidgetID{0x1DB610};
