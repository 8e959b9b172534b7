// Small helpers of Nettick's dialogs over the carried widget accessors: texts in and out of widgets in the
// encodings Nettick keeps them in (fragment names and texts in UTF-8, the preferences' texts in the platform's
// single-byte encoding), and pop-ups filled at run time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

class IPanelControlData;

// Texts shown as they are (not string keys).
PMString UTF8Text(std::string_view utf8);
PMString PlatformText(std::string_view bytes);
// A length-prefixed string's text.
std::string_view PStringText(const uint8_t* pstring);

std::string GetWidgetUTF8(IPanelControlData* panel, WidgetID widgetID);
std::string GetWidgetPlatform(IPanelControlData* panel, WidgetID widgetID);
void SetWidgetUTF8(IPanelControlData* panel, WidgetID widgetID, std::string_view utf8);
void SetWidgetKey(IPanelControlData* panel, WidgetID widgetID, const char* key);

// Replaces the pop-up's items (without notification); the selection is left to the caller.
void SetPopupItems(IPanelControlData* panel, WidgetID widgetID, const std::vector<PMString>& items);
// Appends one item and answers its index (-1 when the pop-up is missing).
int32_t AddPopupItem(IPanelControlData* panel, WidgetID widgetID, const PMString& item);
// The pop-up's item as the user reads it; empty outside the items.
std::string PopupItemUTF8(IPanelControlData* panel, WidgetID widgetID, int32_t index);
