// Small helpers that Lumenfield's set-up dialogs share: reading typed numbers strictly, moving text between
// widgets and the engine's fixed-size text slots, the openers' changed flags, and opening a further dialog of
// the plug-in modally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/base/IDs.h"
#include "host/base/PMString.h"

class IPanelControlData;

// ---- Typed numbers

// The text as a whole number from minimum to maximum: blanks around it are ignored, one leading "+" or "-" is
// allowed, anything else (separators, decimal points, letters, a number that does not fit) is not a number.
bool ParseWholeNumber(const PMString& text, int32_t minimum, int32_t maximum, int32_t* value);
// The decimal text of the number, not translatable.
PMString NumberText(int64_t value);

// ---- Widgets

// The widget's text as typed (not translatable).
PMString GetFieldText(IPanelControlData* panel, WidgetID widgetID);
// The setters below fill a widget as the program does: its observers are not told.
// Shows the text as it is (not translated).
void SetFieldText(IPanelControlData* panel, WidgetID widgetID, const PMString& text);
// Shows the text of a string key, translated.
void SetFieldTextByKey(IPanelControlData* panel, WidgetID widgetID, const char* key);
// The text replaces the field's selected characters (with no selection it goes at the end), without telling the
// field's observers; answers where it begins.
int32_t ReplaceFieldSelection(IPanelControlData* panel, WidgetID widgetID, const PMString& text);
// 1 when the check box is on, else 0.
uint8_t CheckBoxFlag(IPanelControlData* panel, WidgetID widgetID);
void SetCheckBoxFlag(IPanelControlData* panel, WidgetID widgetID, int32_t flag);
// Radio buttons: whether one is selected, and selecting one (the others of its panel are deselected).
bool IsRadioSelected(IPanelControlData* panel, WidgetID widgetID);
void SelectRadio(IPanelControlData* panel, WidgetID widgetID);
// The selected item of a drop-down list, 0 when none is selected.
int32_t SelectedItem(IPanelControlData* panel, WidgetID widgetID);
// Selects the item; an index outside the list selects item 0.
void SelectItemOrFirst(IPanelControlData* panel, WidgetID widgetID, int32_t index);

// While it lives, the widget's changes reach no observer: the program refills a list that its dialog's observer
// follows without the observer taking the refill for the user's choice.
class QuietWidget {
public:
    QuietWidget(IPanelControlData* panel, WidgetID widgetID);
    ~QuietWidget();
    QuietWidget(const QuietWidget&) = delete;
    QuietWidget& operator=(const QuietWidget&) = delete;

private:
    IPanelControlData* fPanel;
    WidgetID fWidgetID;
    bool fWasQuiet = false;
};

// ---- Text slots

// A length-prefixed slot of slotSize bytes (platform encoding): the text cut to slotSize - 1 bytes (and 255).
PMString PStringSlotText(const uint8_t* slot);
// Bytes in the platform encoding (a report's texts) as a text shown as it is (not translatable).
PMString PlatformBytesText(const std::string& bytes);
void SetPStringSlot(uint8_t* slot, size_t slotSize, const PMString& text);
// A zero-terminated slot of slotSize bytes in the platform encoding: the text cut to slotSize - 1 bytes, the rest
// zero.
PMString CStringSlotText(const char* slot, size_t slotSize);
void SetCStringSlot(char* slot, size_t slotSize, const PMString& text);
// A zero-terminated UTF-8 slot (paths): the text cut at a whole character to slotSize - 1 bytes, the rest zero.
PMString UTF8SlotText(const char* slot, size_t slotSize);
void SetUTF8Slot(char* slot, size_t slotSize, const PMString& text);

// ---- Openers and nested dialogs

// ORs the dialog's changed flag into the opener's flag when the opener handed one.
inline void OrIntoOpenerFlag(int16_t* openerFlag, int16_t flag)
{
    if (openerFlag) *openerFlag = static_cast<int16_t>(*openerFlag | flag);
}
// Opens one of Lumenfield's dialogs modally and returns when it has closed; false when it could not be made.
bool RunLumenfieldDialog(int32_t rsrcNumber);
