// The numbering utility dialog: the start and end numbers, prefix, suffix, width and pad character from which
// the menu's number-file writer writes one line per number. The dialog edits a working copy of the merge
// preferences; OK stores it over the session's record, saves the preferences file and reports through
// DialogGlobals (numberingChanged, numberingCancelled, numberingOpenerFlag).
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kNumberingUtilityDialogRsrc = 295;
constexpr ClassID kNumberingUtilityDialogBoss{0x1B9E9A};
constexpr ImplementationID kNumberingUtilityDialogControllerImpl{0x1B9E9A};
constexpr WidgetID kNumberingUtilityDialogWidgetID{0x1DB600};
