/*
 * Finds a widget by ID and reads or changes it in one call, keeping nothing between calls.
 * Functions that need an interface get it through WidgetInterface, while those for enabling,
 * showing, frames and resources use the IControlView from FindPanelWidgetByID directly. Numeric
 * getters pass the field's number through WidgetNumber and SaturatedInt32, so bad text and huge
 * values still end in a defined int32. The list functions draw on two interfaces of the same
 * widget: the string list for the count and texts, the controller for the selection.
 */
#include "common/foundation/WidgetAccessors.h"

#include <cmath>
#include <limits>

#include "host/om/InterfacePtr.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITextValue.h"
#include "host/ui/ITriStateControlData.h"

namespace {

// One interface of the widget, with a reference held for the caller's statement; null when anything is
// missing.
template <typename T>
InterfacePtr<T> WidgetInterface(IPanelControlData* panel, WidgetID widgetID)
{
    // The lookup result goes into the pointer unchecked, so callers test the InterfacePtr they get
    // back, which covers a null panel, a missing widget and a missing interface at once.
    return InterfacePtr<T>(FindPanelWidgetByID(panel, widgetID), T::kDefaultIID);
}

// A double as an int32, saturating at the ends of the range (a field may show any number).
int32_t SaturatedInt32(double value)
{
    // NaN compares false with both limits below and would otherwise reach the cast, whose result
    // is undefined for it.
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast because converting a double outside the int32 range is
    // undefined. A field showing 40000 gives 2621440000 in fixed-point form, which becomes
    // 2147483647 here.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The field's number, 0 when the field is missing or its text is not a number.
double WidgetNumber(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<ITextValue> value = WidgetInterface<ITextValue>(panel, widgetID);
    if (!value) return 0;
    bool ok = false;
    const double number = value->GetTextAsValue(&ok);
    // The number counts only when the conversion reported success; ok starts as false, so a
    // conversion that leaves it alone also gives 0.
    return ok ? number : 0;
}

}  // namespace

IControlView* FindPanelWidgetByID(IPanelControlData* panel, WidgetID widgetID)
{
    return panel ? panel->FindWidget(widgetID, IPanelControlData::kAnyDepth) : nullptr;
}

void EnableWidget(IPanelControlData* panel, WidgetID widgetID, int16_t flag)
{
    IControlView* view = FindPanelWidgetByID(panel, widgetID);
    if (!view) return;
    if (flag == 1) view->Enable(true, true);
    else view->Disable(true);
}

int16_t IsWidgetEnabled(IPanelControlData* panel, WidgetID widgetID)
{
    const IControlView* view = FindPanelWidgetByID(panel, widgetID);
    // The null test binds before the choice, so a missing widget gives 0 without IsEnabled being
    // called.
    return view && view->IsEnabled() ? 1 : 0;
}

void ShowWidget(IPanelControlData* panel, WidgetID widgetID, int16_t flag)
{
    IControlView* view = FindPanelWidgetByID(panel, widgetID);
    if (!view) return;
    if (flag == 1) view->Show(true);
    else view->Hide();
}

void GetWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString& text)
{
    InterfacePtr<ITextControlData> data = WidgetInterface<ITextControlData>(panel, widgetID);
    // The output is assigned in both cases, so the caller's earlier text does not survive a
    // missing widget.
    text = data ? data->GetString() : PMString();
}

void SetWidgetText(IPanelControlData* panel, WidgetID widgetID, PMString text)
{
    InterfacePtr<ITextControlData> data = WidgetInterface<ITextControlData>(panel, widgetID);
    if (data) data->SetString(text, true, true);
}

void SetWidgetTextTranslatable(IPanelControlData* panel, WidgetID widgetID, PMString text, bool translatable)
{
    // The mark has to be set before the text is handed on, since SetWidgetText passes the string
    // as it is. The parameter is a copy, so the caller's string keeps its own mark.
    text.SetTranslatable(translatable);
    SetWidgetText(panel, widgetID, std::move(text));
}

int32_t GetWidgetFixedValue(IPanelControlData* panel, WidgetID widgetID)
{
    // Halves go upward for negative numbers too: a product of 2.5 gives 3, and -2.5 gives -2. A
    // field showing 1.5 gives 98304.
    return SaturatedInt32(std::floor(WidgetNumber(panel, widgetID) * 65536.0 + 0.5));
}

int32_t GetWidgetIntValue(IPanelControlData* panel, WidgetID widgetID)
{
    // Truncation drops the fraction on both sides of zero: 2.9 gives 2 and -2.9 gives -2, where
    // floor would give -3.
    return SaturatedInt32(std::trunc(WidgetNumber(panel, widgetID)));
}

void SetWidgetFixedValue(IPanelControlData* panel, WidgetID widgetID, int32_t value)
{
    InterfacePtr<ITextValue> data = WidgetInterface<ITextValue>(panel, widgetID);
    // Dividing as doubles keeps the fraction: 98304 shows as 1.5, where an integer division would
    // show 1.
    if (data) data->SetTextFromValue(static_cast<double>(value) / 65536.0, true, true);
}

void GetWidgetTextSelection(IPanelControlData* panel, WidgetID widgetID, int32_t& start, int32_t& end)
{
    InterfacePtr<IEditBoxAttributes> edit = WidgetInterface<IEditBoxAttributes>(panel, widgetID);
    if (edit) edit->GetSelection(start, end);
}

void SelectWidgetText(IPanelControlData* panel, WidgetID widgetID, int32_t start, int32_t end)
{
    InterfacePtr<IEditBoxAttributes> edit = WidgetInterface<IEditBoxAttributes>(panel, widgetID);
    if (edit) edit->SetSelection(start, end);
}

int16_t GetCheckBoxState(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<ITriStateControlData> box = WidgetInterface<ITriStateControlData>(panel, widgetID);
    // The host's state is cast without a mapping, so the kCheckBox constants must keep the same
    // numbers as TriState.
    return box ? static_cast<int16_t>(box->GetState()) : kCheckBoxMixed;
}

void SetCheckBoxState(IPanelControlData* panel, WidgetID widgetID, int16_t state)
{
    // Checked before the cast below, so that no number outside the three states is turned into a
    // TriState.
    if (state < kCheckBoxOff || state > kCheckBoxOn) return;
    InterfacePtr<ITriStateControlData> box = WidgetInterface<ITriStateControlData>(panel, widgetID);
    if (box) box->SetState(static_cast<ITriStateControlData::TriState>(state), true, true);
}

int32_t CountListItems(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<IStringListControlData> items = WidgetInterface<IStringListControlData>(panel, widgetID);
    // The -1 keeps a missing list apart from an empty one, which answers 0.
    return items ? items->Length() : -1;
}

int32_t GetSelectedListIndex(IPanelControlData* panel, WidgetID widgetID)
{
    InterfacePtr<IDropDownListController> list = WidgetInterface<IDropDownListController>(panel, widgetID);
    return list ? list->GetSelected() : kNoListItem;
}

void SelectListIndex(IPanelControlData* panel, WidgetID widgetID, int32_t index)
{
    // Both a missing list (-1) and an empty one (0) stop here. The index itself is not compared
    // with the count but goes to the controller as given.
    if (CountListItems(panel, widgetID) < 1) return;
    InterfacePtr<IDropDownListController> list = WidgetInterface<IDropDownListController>(panel, widgetID);
    if (list) list->Select(index, true, false);
}

void SelectListIndexIfNone(IPanelControlData* panel, WidgetID widgetID, int32_t index)
{
    InterfacePtr<IDropDownListController> list = WidgetInterface<IDropDownListController>(panel, widgetID);
    if (list && list->GetSelected() == kNoListItem) list->Select(index, true, false);
}

void GetListItemText(IPanelControlData* panel, WidgetID widgetID, PMString& text, int32_t& index)
{
    // Cleared first, so each early return below leaves an empty text.
    text.Clear();
    if (index == kNoListItem) index = GetSelectedListIndex(panel, widgetID);
    if (index == kNoListItem) return;
    InterfacePtr<IStringListControlData> items = WidgetInterface<IStringListControlData>(panel, widgetID);
    // A missing string list counts as -1, so an index of 0 or more takes the branch below and a
    // lower one the return after it; items is therefore not null where the text is fetched. With
    // three items, indexes 0 to 2 give texts and 3 comes back as -1, which ends a caller's walk.
    const int32_t count = items ? items->Length() : -1;
    if (index >= count) {
        index = kNoListItem;
        return;
    }
    // An index such as -2 stays as the caller passed it; it is not written back as -1.
    if (index < 0) return;
    text = items->GetDisplayString(index);
}

void EnableListItem(IPanelControlData* panel, WidgetID widgetID, int32_t item, bool enable, bool notify)
{
    InterfacePtr<IDropDownListController> list = WidgetInterface<IDropDownListController>(panel, widgetID);
    if (list) list->EnableItem(item, enable, notify);
}

void GetWidgetFrame(IPanelControlData* panel, WidgetID widgetID, PMRect& frame)
{
    if (const IControlView* view = FindPanelWidgetByID(panel, widgetID)) frame = view->GetFrame();
}

void SetWidgetFrame(IPanelControlData* panel, WidgetID widgetID, const PMRect& frame)
{
    if (IControlView* view = FindPanelWidgetByID(panel, widgetID)) view->SetFrame(frame, true);
}

int16_t SetWidgetFrameBinding(IPanelControlData* panel, WidgetID widgetID, uint32_t binding)
{
    IControlView* view = FindPanelWidgetByID(panel, widgetID);
    if (!view) return 0;
    view->SetFrameBinding(binding);
    // The 1 says that the widget was found, not that the host reported anything about the binding.
    return 1;
}

void SetWidgetResourceID(IPanelControlData* panel, WidgetID widgetID, RsrcID rsrcID)
{
    IControlView* view = FindPanelWidgetByID(panel, widgetID);
    if (!view) return;
    view->SetRsrcID(rsrcID);
    // Invalidated after the new ID is in place, so the redraw it asks for finds the new resource.
    view->Invalidate();
}

void SetWidgetSubjectFlag(IPanelControlData* panel, WidgetID widgetID, bool flag)
{
    InterfacePtr<ISubject> subject = WidgetInterface<ISubject>(panel, widgetID);
    // Nothing here clears the flag again, so a caller that sets it to silence changes has to pass
    // false afterwards.
    if (subject) subject->SetSubjectFlag(flag);
}
