/*
 * Moves values between dialog widgets, plain C++ values and fixed-size text slots. The widget
 * helpers look their widget up by ID on each call and keep no state, and those that fetch an
 * interface themselves do nothing when it is missing. Text read from widgets or slots is marked
 * not translatable, so that typed words are not taken for string keys. QuietWidget is the one type
 * that holds state, for as long as its scope lasts.
 */
#include "main/dialogs/DialogSupport.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "host/base/StringTables.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/foundation/PStringUtils.h"
#include "common/foundation/PluginDialogs.h"
#include "common/foundation/WidgetAccessors.h"

bool ParseWholeNumber(const PMString& text, int32_t minimum, int32_t maximum, int32_t* value)
{
    std::string digits = text.GetUTF8String();
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!digits.empty() && blank(digits.back())) digits.pop_back();
    size_t start = 0;
    while (start < digits.size() && blank(digits[start])) ++start;
    digits.erase(0, start);
    // from_chars accepts a leading minus but no plus, so the plus is taken off by hand.
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    if (digits.empty() || digits[0] == '+') return false;
    // Parsing into 64 bits lets a number such as 3000000000 reach the range check below instead of
    // wrapping in int32.
    int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Parsing stops at the first character that is no digit, so "12a" ends before the "a" and is
    // refused here.
    if (error != std::errc() || end != digits.data() + digits.size()) return false;
    if (number < minimum || number > maximum) return false;
    // A null value pointer makes the call a pure check; on failure the caller's number stays as it
    // was.
    if (value) *value = static_cast<int32_t>(number);
    return true;
}

PMString NumberText(int64_t value)
{
    PMString text;
    text.AppendNumber(value);
    text.SetTranslatable(false);
    return text;
}

PMString GetFieldText(IPanelControlData* panel, WidgetID widgetID)
{
    PMString text;
    GetWidgetText(panel, widgetID, text);
    text.SetTranslatable(false);
    return text;
}

int32_t ReplaceFieldSelection(IPanelControlData* panel, WidgetID widgetID, const PMString& text)
{
    PMString field = GetFieldText(panel, widgetID);
    // Both ends start at the end of the text, so when no selection is reported the new text is
    // appended.
    int32_t start = field.CharCount();
    int32_t end = start;
    GetWidgetTextSelection(panel, widgetID, start, end);
    start = std::clamp(start, 0, field.CharCount());
    // Clamping end from start upwards keeps the removed length from going negative. With "abcdef",
    // selection 2 to 4 and new text "XY", the field becomes "abXYef" and 2 is returned.
    end = std::clamp(end, start, field.CharCount());
    field.Remove(start, end - start);
    field.Insert(text, start);
    SetFieldText(panel, widgetID, field);
    return start;
}

void SetFieldText(IPanelControlData* panel, WidgetID widgetID, const PMString& text)
{
    InterfacePtr<ITextControlData> data(FindPanelWidgetByID(panel, widgetID), IID_ITEXTCONTROLDATA);
    if (!data) return;
    PMString shown = text;
    shown.SetTranslatable(false);
    data->SetString(shown, true, false);
}

void SetFieldTextByKey(IPanelControlData* panel, WidgetID widgetID, const char* key)
{
    SetFieldText(panel, widgetID, TranslateKey(key));
}

uint8_t CheckBoxFlag(IPanelControlData* panel, WidgetID widgetID)
{
    // A state other than on counts as 0.
    return GetCheckBoxState(panel, widgetID) == kCheckBoxOn ? 1 : 0;
}

void SetCheckBoxFlag(IPanelControlData* panel, WidgetID widgetID, int32_t flag)
{
    InterfacePtr<ITriStateControlData> box(FindPanelWidgetByID(panel, widgetID), IID_ITRISTATECONTROLDATA);
    if (box) box->SetState(flag ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, true, false);
}

bool IsRadioSelected(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<IBooleanControlData> radio(FindPanelWidgetByID(panel, widgetID), IID_IBOOLEANCONTROLDATA);
    return radio && radio->IsSelected();
}

void SelectRadio(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<IBooleanControlData> radio(FindPanelWidgetByID(panel, widgetID), IID_IBOOLEANCONTROLDATA);
    if (radio) radio->Select(true, false);
}

int32_t SelectedItem(IPanelControlData* panel, WidgetID widgetID)
{
    // A negative index means no selection; the caller cannot tell it from the first item.
    return std::max(GetSelectedListIndex(panel, widgetID), 0);
}

void SelectItemOrFirst(IPanelControlData* panel, WidgetID widgetID, int32_t index)
{
    const int32_t count = CountListItems(panel, widgetID);
    // With three items, index 2 is kept, while 3 and -1 become 0.
    SelectListIndex(panel, widgetID, index >= 0 && index < count ? index : 0);
}

QuietWidget::QuietWidget(IPanelControlData* panel, WidgetID widgetID) : fPanel(panel), fWidgetID(widgetID)
{
    InterfacePtr<ISubject> subject(FindPanelWidgetByID(panel, widgetID), IID_ISUBJECT);
    if (!subject) return;
    // The earlier flag is kept so that a QuietWidget inside the scope of another on the same
    // widget does not end the outer one's silence.
    fWasQuiet = subject->GetSubjectFlag();
    subject->SetSubjectFlag(true);
}

QuietWidget::~QuietWidget()
{
    // The widget is looked up again through the stored panel pointer, so the panel must outlive
    // this object.
    InterfacePtr<ISubject> subject(FindPanelWidgetByID(fPanel, fWidgetID), IID_ISUBJECT);
    if (subject) subject->SetSubjectFlag(fWasQuiet);
}

PMString PStringSlotText(const uint8_t* slot)
{
    PMString text;
    MakePMStringFromPString(text, slot, false);
    text.SetTranslatable(false);
    return text;
}

PMString PlatformBytesText(const std::string& bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    text.SetTranslatable(false);
    return text;
}

void SetPStringSlot(uint8_t* slot, size_t slotSize, const PMString& text)
{
    if (!slot || slotSize == 0) return;
    std::memset(slot, 0, slotSize);
    // One byte goes to the length, which itself can count no further than 255: a 32-byte slot
    // takes 31 bytes of text, a 300-byte slot 255.
    PMStringToPStringMax(text, slot, static_cast<int32_t>(std::min<size_t>(slotSize - 1, 255)));
}

PMString CStringSlotText(const char* slot, size_t slotSize)
{
    PMString text;
    // strnlen stops at the slot's end, so a slot filled without a closing zero is read whole and
    // not beyond.
    text.SetPlatformString(std::string_view(slot, strnlen(slot, slotSize)));
    text.SetTranslatable(false);
    return text;
}

void SetCStringSlot(char* slot, size_t slotSize, const PMString& text)
{
    if (!slot || slotSize == 0) return;
    const std::string bytes = text.GetPlatformString();
    const size_t n = std::min(bytes.size(), slotSize - 1);
    // Clearing the whole slot first supplies the closing zero and removes the remains of a longer
    // earlier text. Ten bytes into an 8-byte slot leave seven and a zero.
    std::memset(slot, 0, slotSize);
    std::memcpy(slot, bytes.data(), n);
}

PMString UTF8SlotText(const char* slot, size_t slotSize)
{
    PMString text;
    text.SetCString(std::string_view(slot, strnlen(slot, slotSize)));
    text.SetTranslatable(false);
    return text;
}

void SetUTF8Slot(char* slot, size_t slotSize, const PMString& text)
{
    PMStringToUTF8CString(text, slot, static_cast<int32_t>(slotSize));
}

bool RunLumenfieldDialog(int32_t rsrcNumber)
{
    return OpenPluginDialogAt(rsrcNumber, kPluginDialogModal, false, -1, -1, true, WidgetID(), kLumenfieldPluginID) == 1;
}
