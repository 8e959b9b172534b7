// The copy-fit panel's buttons (its lists and fields are in DravelPanel.h) and its 'VIEW' resource.
#pragma once

#include "host/om/HostIDs.h"

constexpr int32_t kDravelPanelRsrcID = 21000;
constexpr WidgetID kDravelUndoButton{0xF4B06};
constexpr WidgetID kDravelPreviousButton{0xF4B07};
constexpr WidgetID kDravelNextButton{0xF4B08};
constexpr WidgetID kDravelFitButton{0xF4B09};
constexpr WidgetID kDravelFirstOversetButton{0xF4B0A};
constexpr WidgetID kDravelLoadTagButton{0xF4B15};
constexpr WidgetID kDravelClearTagButton{0xF4B16};
constexpr WidgetID kDravelTagButton{0xF4B17};
constexpr WidgetID kDravelStoreButton{0xF4B65};
