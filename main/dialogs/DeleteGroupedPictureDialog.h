// The question before the grouped-picture clean-up deletes the grouped picture of a frame whose link asks for
// confirmation (resource 292): "Stop" answers 1, "Delete" answers 2, and the check box makes the answer stand for
// the rest of the pass. Start-up installs AskDeleteGroupedPicture as the clean-up's question.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"
#include "host/doc/UIDRef.h"

constexpr int32_t kDeleteGroupedPictureDialogRsrc = 292;
constexpr ClassID kDeleteGroupedPictureDialogBoss{0x1B9EE8};
constexpr ImplementationID kDeleteGroupedPictureDialogControllerImpl{0x1B9EE8};
constexpr ImplementationID kDeleteGroupedPictureDialogObserverImpl{0x1B9EE9};
constexpr WidgetID kDeleteGroupedPictureDialogWidgetID{0x1B9DEF};
constexpr WidgetID kDeleteGroupedPictureStopWidgetID{0x1B9DF0};
constexpr WidgetID kDeleteGroupedPictureDeleteWidgetID{0x1B9DF1};
constexpr WidgetID kDeleteGroupedPictureMessageWidgetID{0x1B9DF2};
constexpr WidgetID kDeleteGroupedPictureForAllWidgetID{0x1B9DF4};

// Shows the question; answers 2 to delete (also when the dialog cannot be shown) or 1 to stop. *applyToAll
// becomes 1 when the user ticked the box.
int16_t AskDeleteGroupedPicture(const UIDRef& frame, int16_t* applyToAll);
