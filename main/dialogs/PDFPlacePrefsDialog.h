// The PDF place preferences dialog: the defaults for placing PDF pages into frames that have no settings of
// their own — the crop-to choice (int32 at 20440, the index of the drop-down) and the transparent background
// (int16 at 20444), which is offered only with a crop-to choice other than the first. It edits a working copy
// of the opener's record (PDFPlaceSourceRecord, the main preferences dialog's working copy) and copies it back
// on OK; without an opener's record it shows its resource defaults and OK changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kPDFPlacePrefsDialogRsrc = 307;
constexpr ClassID kPDFPlacePrefsDialogBoss{0x1B9EAC};
constexpr ImplementationID kPDFPlacePrefsDialogControllerImpl{0x1B9EAC};
constexpr ImplementationID kPDFPlacePrefsDialogObserverImpl{0x1B9EAD};
constexpr WidgetID kPDFPlacePrefsDialogWidgetID{0x1DB6A0};

constexpr WidgetID kPDFCropWidgetID{0x1DB6A1};
constexpr WidgetID kPDFTransparentBackgroundWidgetID{0x1DB6A2};
