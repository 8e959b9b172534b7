// The tag preview dialog: when text in the tag-file markup has been converted to tagged text before it is
// placed and the preview preference (19884) is on, the converted text is shown here and may be edited before it
// is used; the check box switches the preview off for later conversions. The converter hands the text in
// DialogGlobals::tagPreviewText and reads it back; OK stores the text and the preference and saves the
// preferences file, Cancel changes nothing (the text is used as converted).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kTagPreviewDialogRsrc = 294;
constexpr ClassID kTagPreviewDialogBoss{0x1B9EC0};
constexpr ImplementationID kTagPreviewDialogControllerImpl{0x1B9EC0};
constexpr WidgetID kTagPreviewDialogWidgetID{0x1B9DF5};
constexpr WidgetID kTagPreviewTextWidgetID{0x1B9DF6};
constexpr WidgetID kTagPreviewCheckWidgetID{0x1B9DF9};
