// A plug-in's dialogs and panels reach their widgets only through these free functions. Each takes the
// panel (the IPanelControlData of a dialog or panel) and a widget ID, finds the widget at any depth of the
// panel, uses one host interface on it and releases it again. When the panel is null, the widget is missing
// or the widget lacks the interface, a setter does nothing and a getter answers its neutral value: -1 for
// indexes and counts, 1 (mixed) for a check box, 0 or an empty string otherwise.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "host/ui/IControlView.h"
#include "host/ui/PMRect.h"

class IPanelControlData;

// The values of a tri-state control (check box) as the accessors exchange them.
constexpr int16_t kCheckBoxOff = 0;
constexpr int16_t kCheckBoxMixed = 1;
constexpr int16_t kCheckBoxOn = 2;

// An index of a drop-down list that names no item.
constexpr int32_t kNoListItem = -1;

// The widget at any depth of the panel, without a reference added; nullptr for a null panel or a missing
// widget.
IControlView* FindPanelWidgetByID(IPanelControlData* panel, WidgetID widgetID);

// ---- Enabled and shown states

// Flag 1 enables the widget (with redraw); any other value disables it.
void EnableWidget(IPanelControlData* panel, WidgetID widgetID, int16_t flag);
// 1 when enabled; 0 when disabled or missing.
int16_t IsWidgetEnabled(IPanelControlData* panel, WidgetID widgetID);
// Flag 1 shows the widget; any other value hides it.
void ShowWidget(IPanelControlData* panel, WidgetID widgetID, int16_t flag);

// ---- Texts

// A copy of the widget's text (empty when missing).
void GetWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString& text);
// Sets the widget's text with redraw and change notification, the string as it is (translatable or not).
void SetWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString text);
// Marks the string translatable (a string key, shown translated) or not, then sets it as SetWidgetText does.
void SetWidgetTextTranslatable(IPanelControlData* panel, WidgetID widgetID, PMString text, bool translatable);

// ---- Numeric fields: 16.16 fixed-point values (value x 65536) or truncated integers

// The field's number x 65536, rounded half up (floor of x + 0.5); 0 when missing or not a number.
int32_t GetWidgetFixedValue(IPanelControlData* panel, WidgetID widgetID);
// The field's number truncated toward zero; 0 when missing or not a number.
int32_t GetWidgetIntValue(IPanelControlData* panel, WidgetID widgetID);
// Shows value / 65536 in the field, with redraw and notification.
void SetWidgetFixedValue(IPanelControlData* panel, WidgetID widgetID, int32_t value);

// ---- Edit-box selection

// The selected character range of an edit box; start and end are left as they were when it is missing.
void GetWidgetTextSelection(IPanelControlData* panel, WidgetID widgetID, int32_t& start, int32_t& end);
// Selects start ... end - 1; callers pass 0 and 32767 to select all.
void SelectWidgetText(IPanelControlData* panel, WidgetID widgetID, int32_t start, int32_t end);

// ---- Check boxes

// kCheckBoxOff, kCheckBoxMixed or kCheckBoxOn; kCheckBoxMixed when missing.
int16_t GetCheckBoxState(IPanelControlData* panel, WidgetID widgetID);
// Sets the state with redraw and notification; a value outside 0 to 2 changes nothing.
void SetCheckBoxState(IPanelControlData* panel, WidgetID widgetID, int16_t state);

// ---- Drop-down lists (0-based indexes)

// The number of items; -1 when missing.
int32_t CountListItems(IPanelControlData* panel, WidgetID widgetID);
// The selected index; -1 for none or when missing.
int32_t GetSelectedListIndex(IPanelControlData* panel, WidgetID widgetID);
// Selects the item (redraw, no change notification) when the list has at least one item.
void SelectListIndex(IPanelControlData* panel, WidgetID widgetID, int32_t index);
// Selects the item only when the list has no selection yet (redraw, no notification).
void SelectListIndexIfNone(IPanelControlData* panel, WidgetID widgetID, int32_t index);
// The text of item `index` as the user reads it. Index -1 first becomes the selected index (written back);
// still -1 gives an empty text; an index at or past the end is set to -1 (written back) and gives an empty
// text; an index below -1 gives an empty text. Callers walk a list from index 0, incrementing, until the index
// comes back as -1.
void GetListItemText(IPanelControlData* panel, WidgetID widgetID, PMString& text, int32_t& index);
// Enables (flag set) or disables one item, passing the notify flag to the host.
void EnableListItem(IPanelControlData* panel, WidgetID widgetID, int32_t item, bool enable, bool notify);

// ---- Frames, resources, subjects

// The widget's frame; the rectangle is left as it was when the widget is missing.
void GetWidgetFrame(IPanelControlData* panel, WidgetID widgetID, PMRect& frame);
// Moves and sizes the widget, with redraw.
void SetWidgetFrame(IPanelControlData* panel, WidgetID widgetID, const PMRect& frame);
// Sets the widget's frame binding (FrameBinding bits); 1, or 0 when the widget is missing.
int16_t SetWidgetFrameBinding(IPanelControlData* panel, WidgetID widgetID, uint32_t binding);
// Gives an icon or picture widget another resource ID, then invalidates it.
void SetWidgetResourceID(IPanelControlData* panel, WidgetID widgetID, RsrcID rsrcID);
// Passes the flag to the widget's subject: while it is set, the widget's changes reach no observer.
void SetWidgetSubjectFlag(IPanelControlData* panel, WidgetID widgetID, bool flag);
