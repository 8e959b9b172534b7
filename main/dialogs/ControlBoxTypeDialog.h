// The control box kind dialog: the kind of a control box frame, chosen in a popup whose entries are the kinds.
// The menu action hands the frame's kind (DialogGlobals::controlBoxKind, the entry index) and whether the frame
// had one (controlBoxHadKind, which chooses the title), and after OK stores the chosen kind on the frame;
// controlBoxCancelled tells a cancel.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kControlBoxTypeDialogRsrc = 304;
constexpr ClassID kControlBoxTypeDialogBoss{0x1B9EC2};
constexpr ImplementationID kControlBoxTypeDialogControllerImpl{0x1B9EC2};
constexpr WidgetID kControlBoxTypeDialogWidgetID{0x1B9E1A};
constexpr WidgetID kControlBoxKindWidgetID{0x1B9E1B};

constexpr const char* kControlBoxEditTitleKey = "0x1B9E00kORVSControlBoxTypePickerDialogEditTitleKey";
constexpr const char* kControlBoxCreateTitleKey = "0x1B9E00kORVSControlBoxTypePickerDialogCreateTitleKey";
