/*
 * Carries out user actions on widgets found by ID in a panel. The actions share one path: Reach
 * finds the widget and checks that the user could get at it, the interfaces the action needs are
 * queried, the arguments are checked, and only then is the widget changed. Each failure returns a
 * sentence naming the cause before anything has been changed, and an empty string means success.
 * ChooseItem differs in that it searches the shown texts first and leaves those checks to
 * ChooseItemAt.
 */
#include "host/ui/UserActions.h"

#include <algorithm>
#include <cstdio>

#include "host/om/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IListBoxController.h"
#include "host/ui/IListBoxDropTarget.h"
#include "host/ui/IListControlData.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/IWidgetParent.h"

namespace UserActions {

namespace {

// Gives the ID in upper-case hexadecimal without padding, so 255 reads "widget 0xFF".
std::string Name(WidgetID widgetID)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "widget 0x%X", widgetID.Get());
    return buffer;
}

// The widget, or a reason why the user cannot reach it.
IControlView* Reach(IPanelControlData* panel, WidgetID widgetID, std::string& problem)
{
    // The caller must pass an empty problem, since the last line takes any text in it as failure
    // and answers null.
    IControlView* widget = panel ? panel->FindWidget(widgetID) : nullptr;
    if (!widget) problem = Name(widgetID) + " is not in the dialog";
    else if (!IsReachable(widget)) problem = Name(widgetID) + " is hidden or disabled";
    return problem.empty() ? widget : nullptr;
}

}  // namespace

// Climbs from the widget through its parents and fails at the first one that is hidden or
// disabled, so a visible button on a hidden panel is not reachable. The climb ends at a parent
// that has no control view. The limit of 256 levels makes the loop end even if the parents form a
// cycle.
bool IsReachable(IControlView* widget)
{
    InterfacePtr<IControlView> current(widget, IID_ICONTROLVIEW);
    for (int depth = 0; current && depth < 256; ++depth) {
        if (!current->IsVisible() || !current->IsEnabled()) return false;
        InterfacePtr<IWidgetParent> parent(current, IID_IWIDGETPARENT);
        current = InterfacePtr<IControlView>(parent ? parent->GetParent() : nullptr, IID_ICONTROLVIEW);
    }
    return true;
}

std::string TypeText(IPanelControlData* panel, WidgetID widgetID, const PMString& text)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
    InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
    // Tested before the interfaces, so that a missing or hidden widget is reported as such and not
    // as the wrong kind of widget. The other actions keep the same order.
    if (!problem.empty()) return problem;
    if (!data || !edit) return Name(widgetID) + " is not an edit box";
    PMString typed = text;
    // Typed text is literal; left translatable, it could be taken for a string key.
    typed.SetTranslatable(false);
    const int32_t maximum = edit->GetMaxNumChars();
    // A maximum of 0 or less means no limit.
    if (maximum > 0 && typed.CharCount() > maximum) {
        // A character of two UTF-16 units that does not fit whole is left out whole.
        int32_t kept = maximum;
        // With a maximum of 3 and "ab" followed by a two-unit character, the unit at index 2 is a
        // leading half, so kept drops to 2 and "ab" remains.
        if (typed[kept - 1] >= 0xD800 && typed[kept - 1] <= 0xDBFF) --kept;
        typed = typed.Substring(0, kept);
    }
    // Set again because typed may now be the result of Substring and not the string marked above.
    typed.SetTranslatable(false);
    data->SetString(typed, true, true);
    // Equal ends place the caret after the last character, where typing would leave it. This
    // follows SetString because the position counts in the new text.
    edit->SetSelection(typed.CharCount(), typed.CharCount());
    return {};
}

std::string SelectText(IPanelControlData* panel, WidgetID widgetID, int32_t start, int32_t end)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
    InterfacePtr<IEditBoxAttributes> edit(widget, IID_IEDITBOXATTRIBUTES);
    if (!problem.empty()) return problem;
    if (!data || !edit) return Name(widgetID) + " is not an edit box";
    // Together the two tests also rule out a negative end.
    if (start < 0 || end < start) return "no selection from " + std::to_string(start) + " to " + std::to_string(end);
    const int32_t length = data->GetString().CharCount();
    // In a text of 5 characters, 3 to 9 selects 3 to 5, and 7 to 9 becomes a caret at 5.
    edit->SetSelection(std::min(start, length), std::min(end, length));
    return {};
}

std::string SetCheckBox(IPanelControlData* panel, WidgetID widgetID, ITriStateControlData::TriState state)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
    if (!problem.empty()) return problem;
    if (!box) return Name(widgetID) + " is not a check box";
    if (state == ITriStateControlData::kUnknown) return "a user cannot set " + Name(widgetID) + " to mixed";
    // A box already in the wanted state is left alone, so SetState is not called and no change is
    // announced.
    if (box->GetState() != state) box->SetState(state, true, true);
    return {};
}

std::string ChooseItemAt(IPanelControlData* panel, WidgetID widgetID, int32_t index)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<IStringListControlData> items(widget, IID_ISTRINGLISTCONTROLDATA);
    InterfacePtr<IDropDownListController> controller(widget, IID_IDROPDOWNLISTCONTROLLER);
    if (!problem.empty()) return problem;
    if (!items || !controller) return Name(widgetID) + " is not a drop-down list";
    // Checked before the index is used, so IsItemEnabled and Select only get an index that exists.
    if (index < 0 || index >= items->Length())
        return Name(widgetID) + " has no item " + std::to_string(index);
    if (!controller->IsItemEnabled(index)) return "item " + std::to_string(index) + " of " + Name(widgetID) + " is disabled";
    controller->Select(index, true, true);
    return {};
}

std::string ChooseItem(IPanelControlData* panel, WidgetID widgetID, const PMString& shownText)
{
    InterfacePtr<IStringListControlData> items(panel ? panel->FindWidget(widgetID) : nullptr, IID_ISTRINGLISTCONTROLDATA);
    // The first item with the text decides. If it is disabled, its refusal is returned and a later
    // item with the same text is not tried.
    for (int32_t i = 0; items && i < items->Length(); ++i)
        if (items->GetDisplayString(i) == shownText) return ChooseItemAt(panel, widgetID, i);
    // Index -1 can never be chosen; the call is made for its reason, which tells a missing, hidden
    // or disabled widget from one that is not a drop-down list.
    if (!items) return ChooseItemAt(panel, widgetID, -1);
    return Name(widgetID) + " has no item \"" + shownText.GetUTF8String() + "\"";
}

std::string ChooseRow(IPanelControlData* panel, WidgetID widgetID, int32_t index, bool add)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<IListControlData> rows(widget, IID_ILISTCONTROLDATA);
    InterfacePtr<IListBoxController> controller(widget, IID_ILISTBOXCONTROLLER);
    if (!problem.empty()) return problem;
    if (!rows || !controller) return Name(widgetID) + " is not a list box";
    if (index < 0 || index >= rows->Length()) return Name(widgetID) + " has no row " + std::to_string(index);
    // Passes add through unchanged; how it combines with the present selection is up to the
    // controller.
    controller->Select(index, true, true, add);
    return {};
}

std::string DragRow(IPanelControlData* panel, WidgetID widgetID, int32_t from, int32_t dropBefore)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<IListControlData> rows(widget, IID_ILISTCONTROLDATA);
    if (!problem.empty()) return problem;
    if (!rows) return Name(widgetID) + " is not a list box";
    InterfacePtr<IListBoxDropTarget> target(widget, IID_ILISTBOXDROPTARGET);
    // Asked for only after the list-box test, so a list whose rows stay put gets a different
    // reason from a widget that is no list at all.
    if (!target) return Name(widgetID) + " does not let its rows be dragged";
    if (from < 0 || from >= rows->Length()) return Name(widgetID) + " has no row " + std::to_string(from);
    // The count itself is allowed here, unlike for from: with 3 rows, from may be 0 to 2 and
    // dropBefore 0 to 3. The count includes the dragged row.
    if (dropBefore < 0 || dropBefore > rows->Length())
        return Name(widgetID) + " has no place before row " + std::to_string(dropBefore);
    target->RowDropped(from, dropBefore);
    return {};
}

std::string ChooseTreeNode(IPanelControlData* panel, WidgetID widgetID, const ITreeViewController::NodePath& path)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    InterfacePtr<ITreeViewController> tree(widget, IID_ITREEVIEWCONTROLLER);
    if (!problem.empty()) return problem;
    if (!tree) return Name(widgetID) + " is not a tree view";
    // The path is not checked here; a false answer from Select is reported as a node that does not
    // exist.
    if (!tree->Select(path, true)) return Name(widgetID) + " has no such node";
    return {};
}

std::string Click(IPanelControlData* panel, WidgetID widgetID)
{
    std::string problem;
    IControlView* widget = Reach(panel, widgetID, problem);
    if (!problem.empty()) return problem;
    // Any widget may be tried, as no interface is required here; the result of ClickWidget
    // decides.
    if (!ClickWidget(widget)) return Name(widgetID) + " does not respond to a click";
    return {};
}

std::string SelectPanel(IPanelControlData* panel, WidgetID switcherID, WidgetID panelWidgetID)
{
    std::string problem;
    IControlView* widget = Reach(panel, switcherID, problem);
    InterfacePtr<ISelectableDialogSwitcher> switcher(widget, IID_ISELECTABLEDIALOGSWITCHER);
    if (!problem.empty()) return problem;
    if (!switcher) return Name(switcherID) + " is not a panel switcher";
    // Reach has tested only the switcher. Whether the panel exists is left to SelectPanel, and a
    // refusal names both IDs.
    if (!switcher->SelectPanel(panelWidgetID, true)) return Name(switcherID) + " has no panel " + Name(panelWidgetID);
    return {};
}

}  // namespace UserActions
