/*
 * Works on panel widgets by ID: popup functions reach the item list through one shared lookup, and
 * the length-prefixed variants convert their text and pass it on to the PMString ones. Bracketed
 * entries rest on one convention, a leading "<", which the adding function writes and the removing
 * function tests. The name-list functions turn packed strings into field text and back, and the
 * last part places the panel's bottom widgets from a table.
 */
#include "main/ui/PopupHelpers.h"

#include <algorithm>
#include <string>

#include "host/base/CAlert.h"
#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"

namespace {

// The items of the popup; null when the widget is missing or is not a drop-down list.
InterfacePtr<IStringListControlData> PopupItems(IPanelControlData* panel, WidgetID popupWidgetID)
{
    // The controller is queried just to prove that the widget is a drop-down list; without that
    // test another kind of widget that has a string list would be filled too.
    IControlView* widget = FindPanelWidgetByID(panel, popupWidgetID);
    InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
    if (!controller) return InterfacePtr<IStringListControlData>();
    return InterfacePtr<IStringListControlData>(widget, IID_ISTRINGLISTCONTROLDATA);
}

bool EqualTexts(const PMString& a, const PMString& b, bool caseSensitive)
{
    if (caseSensitive) return a == b;
    // Two texts count as equal when neither sorts before the other, so "Name" matches "NAME"; the
    // length test comes first and settles most unequal pairs cheaply.
    return a.CharCount() == b.CharCount() && !CompareStringsNoCaseLess(a, b) && !CompareStringsNoCaseLess(b, a);
}

bool IsPStringEmpty(const uint8_t* text)
{
    return !text || text[0] == 0;
}

// "<" + text + ">" in the platform's encoding, cut at 255 bytes, as an item that is not translatable.
PMString BracketedItem(const uint8_t* text, bool translatable)
{
    PMString inner;
    MakePMStringFromPString(inner, text, translatable);
    if (translatable) inner.Translate();
    // With a text of 253 bytes both brackets still fit. At 254 bytes the cut takes the closing
    // ">", but the leading "<" stays, and that is what RemoveBracketedPopupItems looks for.
    std::string bytes = "<" + inner.GetPlatformString() + ">";
    if (bytes.size() > static_cast<size_t>(kPStringMaxLength)) bytes.resize(kPStringMaxLength);
    PMString item;
    item.SetPlatformString(bytes);
    // The text is final by now, so the item is marked not translatable to keep it from being
    // looked up as a key.
    item.SetTranslatable(false);
    return item;
}

bool IsOuterSpace(char16_t c)
{
    // Control characters, the space and the no-break space are trimmed from the ends of a name;
    // inside a name they stay.
    return c <= u' ' || c == u'\u00A0';
}

int32_t CharacterRange(int32_t start, int32_t end)
{
    // Start 6 and end 80 give 80 x 65536 + 6 = 5242886. The shift is done unsigned so that a large
    // end does not overflow a signed value.
    return static_cast<int32_t>((static_cast<uint32_t>(end) << 16) + static_cast<uint32_t>(start));
}

}  // namespace

// ---- Popups

void AddPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const PMString& item, int32_t position)
{
    InterfacePtr<IStringListControlData> items = PopupItems(panel, popupWidgetID);
    if (items) items->AddString(item, position, true, true);
}

void AddPopupItemFromPString(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text, int32_t position,
                             bool translatable)
{
    if (!text) return;
    PMString item;
    MakePMStringFromPString(item, text, translatable);
    AddPopupItem(panel, popupWidgetID, item, position);
}

void AddPopupItemByKey(IPanelControlData* panel, WidgetID popupWidgetID, const char* key, int32_t position,
                       bool translate)
{
    if (!key) return;
    PMString item(key);
    item.SetTranslatable(true);
    if (translate) item.Translate();
    AddPopupItem(panel, popupWidgetID, item, position);
}

void ClearPopup(IPanelControlData* panel, WidgetID popupWidgetID)
{
    InterfacePtr<IStringListControlData> items = PopupItems(panel, popupWidgetID);
    if (items) items->Clear(true, true);
}

void GetListItemPString(IPanelControlData* panel, WidgetID popupWidgetID, int32_t index, uint8_t* buffer,
                        int32_t bufferSize)
{
    if (!buffer || bufferSize <= 0) return;
    PMString text;
    GetListItemText(panel, popupWidgetID, text, index);
    // One byte of the buffer is kept for the length, so a 64-byte buffer receives at most 63 bytes
    // of text.
    PMStringToPStringMax(text, buffer, bufferSize - 1);
}

int32_t SelectPopupItemByText(IPanelControlData* panel, WidgetID popupWidgetID, const PMString& text,
                              bool caseSensitive)
{
    // An empty text is refused before the search, so it cannot select a blank item. When nothing
    // matches, the current selection stays as it was.
    if (text.IsEmpty()) return -1;
    InterfacePtr<IStringListControlData> items = PopupItems(panel, popupWidgetID);
    if (!items) return -1;
    for (int32_t i = 0; i < items->Length(); ++i) {
        if (EqualTexts(items->GetDisplayString(i), text, caseSensitive)) {
            SelectListIndex(panel, popupWidgetID, i);
            return i;
        }
    }
    return -1;
}

int32_t SelectPopupItemByPString(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text,
                                 bool caseSensitive)
{
    if (IsPStringEmpty(text)) return -1;
    // The text is marked not translatable because it is compared with what the popup shows, not
    // with a key.
    PMString item;
    MakePMStringFromPString(item, text, false);
    return SelectPopupItemByText(panel, popupWidgetID, item, caseSensitive);
}

void AddBracketedPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text, int32_t position,
                           bool translatable)
{
    if (!text) return;
    AddPopupItem(panel, popupWidgetID, BracketedItem(text, translatable), position);
}

void RemoveBracketedPopupItems(IPanelControlData* panel, WidgetID popupWidgetID)
{
    InterfacePtr<IStringListControlData> items = PopupItems(panel, popupWidgetID);
    if (!items) return;
    // Going backwards keeps the indexes still to be visited valid, since removing an item shifts
    // just those after it.
    for (int32_t i = items->Length() - 1; i >= 0; --i) {
        const PMString item = items->GetDisplayString(i);
        if (!item.IsEmpty() && item[0] == u'<') items->RemoveString(i, true, true);
    }
}

void GetPopupItemTextUnbracketed(IPanelControlData* panel, WidgetID popupWidgetID, int32_t index, uint8_t* buffer,
                                 int32_t maxLength)
{
    if (!buffer) return;
    PMString text;
    GetListItemText(panel, popupWidgetID, text, index);
    std::string bytes = text.GetPlatformString();
    // Brackets are dropped wherever they stand, not just at the ends: "<A>B>" becomes "AB".
    std::erase_if(bytes, [](char c) { return c == '<' || c == '>'; });
    // The limit is clamped to 0 to 255 because the length must fit in the first byte; a negative
    // maxLength therefore yields an empty string.
    const size_t length = std::min(bytes.size(), static_cast<size_t>(std::clamp(maxLength, 0, kPStringMaxLength)));
    buffer[0] = static_cast<uint8_t>(length);
    std::copy_n(bytes.begin(), length, buffer + 1);
}

// The old temporary entry goes first, so at most one remains after a call and the search sees
// regular items alone. That search ignores letter case: "red" selects an existing "Red" and adds
// nothing. With an empty text the popup and added both keep their state.
int32_t SelectOrAddBracketedPopupItem(IPanelControlData* panel, WidgetID popupWidgetID, const uint8_t* text,
                                      bool translatable, int16_t& added)
{
    if (IsPStringEmpty(text)) return -1;
    added = 0;
    // Without this test a missing popup would still be reported as added, since AddPopupItem gives
    // no answer.
    if (!PopupItems(panel, popupWidgetID)) return -1;
    RemoveBracketedPopupItems(panel, popupWidgetID);
    const int32_t found = SelectPopupItemByPString(panel, popupWidgetID, text, false);
    if (found >= 0) return found;
    const PMString item = BracketedItem(text, translatable);
    AddPopupItem(panel, popupWidgetID, item, kPopupAppend);
    added = 1;
    // The new entry is found again by its exact text, so the index returned is the popup's own and
    // not one assumed from appending.
    return SelectPopupItemByText(panel, popupWidgetID, item, true);
}

// ---- Name lists and fields

int16_t SetFieldFromPStringList(IPanelControlData* panel, WidgetID textWidgetID, Handle list)
{
    if (!list) return -1;
    const int32_t size = MemGetHandleSize(list);
    // The bytes 2 A B 1 C come out as "AB, C". No separator is written while the text is still
    // empty.
    const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
    PMString text;
    // Each string is its length byte and that many bytes; a length running past the handle ends the walk.
    for (int32_t at = 0; bytes && at < size;) {
        const int32_t length = bytes[at];
        // The strings read before a damaged length are kept and shown, and the answer is still 0.
        if (at + 1 + length > size) break;
        if (!text.IsEmpty()) text.Append(std::string_view(", "));
        PMString name;
        name.SetPlatformString(std::string_view(reinterpret_cast<const char*>(bytes + at + 1), length));
        text.Append(name);
        at += 1 + length;
    }
    SetWidgetTextTranslatable(panel, textWidgetID, text, false);
    return 0;
}

int32_t ReadPStringListFromField(IPanelControlData* panel, WidgetID textWidgetID, Handle list)
{
    if (!list) return -1;
    PMString text;
    GetWidgetText(panel, textWidgetID, text);
    return ParseCommaListToPStrings(text, list);
}

// Collects the names in a work block first and touches the caller's handle at the end, so a
// rejected text leaves the old list intact. The text " Ann, ,Bob" gives 3 Ann 3 Bob, 8 bytes in
// all: the spaces around Ann are trimmed and the blank middle name is dropped.
int32_t ParseCommaListToPStrings(const PMString& text, Handle list)
{
    constexpr int32_t kLongestName = 64;
    if (!list) return -1;
    const int32_t textLength = text.CharCount();
    // Each kept name takes its characters and a length byte, never more than twice the text's length.
    const auto workSize = static_cast<uint32_t>(2 * int64_t{textLength} + 2);
    Ptr work = MemNewPtr(workSize);
    if (!work) return -1;
    uint32_t collected = 0;
    int32_t result = 0;
    PMString item;
    int32_t start = 0;
    for (int32_t i = 0; i <= textLength; ++i) {
        // The end of the text closes the last name just as a comma does. It is tested first so
        // that text[i] is not read past the last character.
        const bool closes = i == textLength || text[i] == u',';
        if (!closes) {
            if (item.CharCount() >= kPStringMaxLength) {
                // A name this long cannot be one: report it from its first character to where the walk stopped.
                result = CharacterRange(start, i);
                break;
            }
            item.AppendW(text[i]);
            continue;
        }
        int32_t first = 0;
        int32_t end = item.CharCount();
        while (first < end && IsOuterSpace(item[first])) ++first;
        while (end > first && IsOuterSpace(item[end - 1])) --end;
        const PMString name = item.Substring(first, end - first);
        // The limit applies to the trimmed name, while the reported range starts right after the
        // previous comma and so includes leading spaces. Its end is at least 65, which keeps the
        // range from being mistaken for the 0 of success.
        if (name.CharCount() > kLongestName) {
            result = CharacterRange(start, i);
            break;
        }
        if (!name.IsEmpty()) {
            const std::string bytes = name.GetPlatformString();
            work[collected] = static_cast<char>(bytes.size());
            std::copy(bytes.begin(), bytes.end(), work + collected + 1);
            collected += static_cast<uint32_t>(bytes.size()) + 1;
        }
        // Both are reset together: the next name starts empty, and its range begins after this
        // comma.
        item.Clear();
        start = i + 1;
    }
    if (result == 0) {
        // An error left over from an earlier memory call would otherwise be taken for a failure of
        // this resize. With no names collected the handle is set to size 0, which is the empty
        // list.
        MemClearError();
        MemSetHandleSize(list, collected);
        if (MemError() != 0) result = -1;
        else if (collected > 0) CopyBytesToHandle(list, work, static_cast<int32_t>(collected));
    }
    // Both early exits from the loop are breaks, so the work block is released on every path after
    // its allocation.
    MemDisposePtr(work);
    return result;
}

int16_t WarnFieldTextTooLong(PMString text, int32_t maximum, const char* fieldNameKey)
{
    // The length is taken in platform bytes, so a character that needs two bytes counts twice;
    // with a maximum of 31, a text of 31 bytes passes and one of 32 warns.
    const auto length = static_cast<int64_t>(text.GetPlatformString().size());
    if (maximum >= length) return 0;
    PMString message = TranslateKey(kFieldTextTooLongMessageKey);
    PMString fieldName = TranslateKey(fieldNameKey ? fieldNameKey : "");
    PMString number;
    number.AppendNumber(maximum);
    ReplaceCaretPlaceholders(message, &fieldName, &number, nullptr, nullptr);
    CAlert::WarningAlert(message);
    return 1;
}

// ---- Panel layout

void ArrangeVarLinkPanelButtons()
{
    struct Place {
        WidgetID widgetID;
        PMRect whenSet;
        PMRect whenClear;
    };
    // The five buttons mirror each other between the layouts: the first and third numbers are
    // swapped and taken from 360, so 288 to 352 becomes 8 to 72. The lock icon and check box do
    // not follow that rule and need their own values. The second and fourth numbers are the same
    // in both layouts.
    static constexpr Place kPlaces[] = {
        {kVarLinkAssignButtonWidgetID, {288, 163, 352, 183}, {8, 163, 72, 183}},
        {kVarLinkRemoveButtonWidgetID, {216, 163, 280, 183}, {80, 163, 144, 183}},
        {kVarLinkPreviousLinkButtonWidgetID, {176, 163, 208, 183}, {152, 163, 184, 183}},
        {kVarLinkNextLinkButtonWidgetID, {136, 163, 168, 183}, {192, 163, 224, 183}},
        {kVarLinkPullButtonWidgetID, {44, 163, 128, 183}, {232, 163, 316, 183}},
        {kVarLinkLockIconWidgetID, {20, 167, 36, 177}, {336, 167, 352, 177}},
        {kVarLinkLockCheckBoxWidgetID, {8, 165, 24, 181}, {324, 165, 338, 181}},
    };
    const bool set = GetMergePrefs().linkPanelButtonLayout != 0;
    for (const Place& place : kPlaces) {
        IControlView* widget = FindPanelWidget(kVarLinkPanelWidgetID, place.widgetID);
        if (widget) widget->SetFrame(set ? place.whenSet : place.whenClear, true);
    }
}
