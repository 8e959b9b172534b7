// The error-handling dialog of the data-merge preferences: whether overset text (9592) and missing pictures
// (9594) make a page set fail (1) or not (2), the further switch at 9596 and whether missing pictures are
// reported (9433). It edits a working copy of the opener's record (ErrorPrefsSourceRecord, the main
// preferences dialog's working copy) and copies it back on OK; without an opener's record it shows its
// resource defaults and OK changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kErrorPrefsDialogRsrc = 267;
constexpr ClassID kErrorPrefsDialogBoss{0x1B9EA0};
constexpr ImplementationID kErrorPrefsDialogControllerImpl{0x1B9EA0};
constexpr WidgetID kErrorPrefsDialogWidgetID{0x1DB640};

constexpr WidgetID kOversetHandlingWidgetID{0x1DB641};        // item 0: fail (1), item 1: do not fail (2)
constexpr WidgetID kMissingPictureHandlingWidgetID{0x1DB642};
constexpr WidgetID kOutputErrorSwitchWidgetID{0x1DB643};
constexpr WidgetID kReportMissingPicturesWidgetID{0x1DB644};
