// Helpers that Lumenfield's dialogs use to fill and read drop-down lists (popups), to show a list of names as
// one comma-separated field and read it back, to warn about a field text that is too long, and to lay out the
// bottom row of the variable-link panel.
//
// Popups: an item written between "<" and ">" is a temporary entry standing for a value that is not among
// the popup's regular items; such entries are removed before a new value is selected. Every popup function
// takes the panel and the popup's widget ID and does nothing when the widget is missing or is not a drop-down
// list (the selecting ones then answer -1). Insert positions are 0-based; kPopupAppend appends.
//
// Name lists are handles holding packed length-prefixed strings (platform encoding), one after another, with
// no separator or terminator.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "common/foundation/MemoryLayer.h"
#include "main/foundation/LumenfieldIDs.h"  // kVarLinkPanelWidgetID and its widgets

class IPanelControlData;

constexpr int32_t kPopupAppend = -2;

// The warning of WarnFieldTextTooLong: ^0 the field's name, ^1 the maximum.
constexpr const char* kFieldTextTooLongMessageKey = "0x1B9B00kORVSDialogFieldTextTooLongMessageKey";

// ---- Popups

// Inserts the string as it is (translatable or not), with redraw and notification.
void AddPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const PMString& item, int32_t position);
void AddPopupItemFromPString(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text, int32_t position,
                             bool translatable);
// The key's text, translated now when translate is set, else kept as a key that the popup shows translated.
void AddPopupItemByKey(IPanelControlData* panel, WidgetID popupWidgetID, const char* key, int32_t position,
                       bool translate);
void ClearPopup(IPanelControlData* panel, WidgetID popupWidgetID);
// The item's text as GetListItemText gives it (index -1: the selected item), as a length-prefixed string cut
// to fit a buffer of bufferSize bytes.
void GetListItemPString(IPanelControlData* panel, WidgetID popupWidgetID, int32_t index, uint8_t* buffer,
                        int32_t bufferSize);
// The index of the first item whose shown text equals the text (letter case counts when caseSensitive is
// set), which is then selected; -1 when none or for an empty text.
int32_t SelectPopupItemByText(IPanelControlData* panel, WidgetID popupWidgetID, const PMString& text,
                              bool caseSensitive);
int32_t SelectPopupItemByPString(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text,
                                 bool caseSensitive);
// Inserts "<" + text + ">" (the text translated first when it is marked translatable; the whole cut at 255
// bytes) as an item that is not translatable.
void AddBracketedPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text, int32_t position,
                           bool translatable);
// Removes every item whose text begins with "<", from the last item to the first.
void RemoveBracketedPopupItems(IPanelControlData* panel, WidgetID popupWidgetID);
// The item's text without any "<" or ">", as a length-prefixed string of at most maxLength bytes (the buffer
// takes maxLength + 1 bytes).
void GetPopupItemTextUnbracketed(IPanelControlData* panel, WidgetID popupWidgetID, int32_t index, uint8_t* buffer,
                                 int32_t maxLength);
// Removes the bracketed items, then selects the item showing the text; when there is none, appends the text
// as a bracketed item, selects it and sets added. Answers the selected index; -1 for an empty text.
int32_t SelectOrAddBracketedPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text,
                                      bool translatable, int16_t& added);

// ---- Name lists and fields

// Sets the field's text (not translatable) to the strings joined by ", "; 0, or -1 for a null handle.
int16_t SetFieldFromPStringList(IPanelControlData* panel, WidgetID textWidgetID, Handle list);
// ParseCommaListToPStrings of the field's text; -1 for a null handle.
int32_t ReadPStringListFromField(IPanelControlData* panel, WidgetID textWidgetID, Handle list);
// Splits the text at commas into trimmed, non-empty names and stores them in the handle. Answers 0 when done;
// -1 for a null handle or when memory runs out; otherwise the character range of the offending name as
// (end x 65536) + start, end being the index of the comma (or the text's end) that closed it: a name longer
// than 64 characters, or one that reaches 255 characters before its comma (then end is the index where the
// walk stopped).
int32_t ParseCommaListToPStrings(const PMString& text, Handle list);
// Shows the host's warning kFieldTextTooLongMessageKey (with the translated field name and the maximum) and
// answers 1 when the text is longer than the maximum in bytes of the platform encoding; else answers 0.
int16_t WarnFieldTextTooLong(PMString text, int32_t maximum, const char* fieldNameKey);

// ---- Panel layout

// Places the seven widgets of the variable-link panel's bottom row in one of two layouts, chosen by the
// merge preferences' button-layout byte. A widget that is not found is skipped.
void ArrangeVarLinkPanelButtons();
