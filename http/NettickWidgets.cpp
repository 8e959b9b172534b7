/*
 * Moves text between dialog widgets and Nettick by way of PMString, in UTF-8 or the platform's
 * encoding. Text to be shown literally is built by UTF8Text or PlatformText, which switch
 * translation off, while SetWidgetKey leaves it on for string keys. The pop-up functions look the
 * list up afresh on each call and tolerate a missing one.
 */
#include "http/NettickWidgets.h"

#include "common/foundation/WidgetAccessors.h"
#include "host/om/InterfacePtr.h"
#include "host/ui/IStringListControlData.h"

PMString UTF8Text(std::string_view utf8)
{
    PMString text(utf8);
    // Left translatable, a text that happens to equal a string key could be shown as that key's
    // translation.
    text.SetTranslatable(false);
    return text;
}

PMString PlatformText(std::string_view bytes)
{
    PMString text;
    text.SetPlatformString(bytes);
    text.SetTranslatable(false);
    return text;
}

std::string_view PStringText(const uint8_t* pstring)
{
    // The view points into the field and copies nothing, so it must not outlive it; the bytes 3,
    // 'a', 'b', 'c' give "abc".
    return pstring ? std::string_view(reinterpret_cast<const char*>(pstring + 1), pstring[0]) : std::string_view();
}

std::string GetWidgetUTF8(IPanelControlData* panel, WidgetID widgetID)
{
    PMString text;
    GetWidgetText(panel, widgetID, text);
    return text.GetUTF8String();
}

std::string GetWidgetPlatform(IPanelControlData* panel, WidgetID widgetID)
{
    PMString text;
    GetWidgetText(panel, widgetID, text);
    return text.GetPlatformString();
}

void SetWidgetUTF8(IPanelControlData* panel, WidgetID widgetID, std::string_view utf8)
{
    SetWidgetTextTranslatable(panel, widgetID, UTF8Text(utf8), false);
}

void SetWidgetKey(IPanelControlData* panel, WidgetID widgetID, const char* key)
{
    SetWidgetTextTranslatable(panel, widgetID, PMString(key), true);
}

void SetPopupItems(IPanelControlData* panel, WidgetID widgetID, const std::vector<PMString>& items)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, widgetID), IID_ISTRINGLISTCONTROLDATA);
    if (!list) return;
    list->Clear(false, false);
    // Each item goes to the end, so the pop-up keeps the order of the vector.
    for (const PMString& item : items) list->AddString(item, IStringListControlData::kEnd, false, false);
}

int32_t AddPopupItem(IPanelControlData* panel, WidgetID widgetID, const PMString& item)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, widgetID), IID_ISTRINGLISTCONTROLDATA);
    if (!list) return -1;
    list->AddString(item, IStringListControlData::kEnd, false, false);
    return list->Length() - 1;
}

std::string PopupItemUTF8(IPanelControlData* panel, WidgetID widgetID, int32_t index)
{
    InterfacePtr<IStringListControlData> list(FindPanelWidgetByID(panel, widgetID), IID_ISTRINGLISTCONTROLDATA);
    if (!list || index < 0 || index >= list->Length()) return std::string();
    return list->GetDisplayString(index).GetUTF8String();
}
