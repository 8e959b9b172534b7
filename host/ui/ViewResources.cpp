// Widget trees from the plug-ins' 'VIEW' resources.

#include "host/ui/RsrcSpec.h"

#include "host/base/StringTables.h"
#include "host/om/HostContext.h"
#include "host/om/ObjectModel.h"
#include "host/om/PlugInManager.h"
#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/IBooleanControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDropDownListController.h"
#include "host/ui/IEditBoxAttributes.h"
#include "host/ui/IIntData.h"
#include "host/ui/IListBoxAttributes.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPictureResourceData.h"
#include "host/ui/IProgressBarControlData.h"
#include "host/ui/IStringListControlData.h"
#include "host/ui/ITextControlData.h"
#include "host/ui/ITriStateControlData.h"
#include "host/ui/IWindow.h"
#include "host/ui/UIRegistration.h"
#include "host/ui/WidgetTree.h"

std::string WLocaleSetting::GetLocale()
{
    return StringTables::Get().GetLocale();
}

// The host's own views are searched for kHostPluginID alone; for other IDs the loaded plug-ins are
// walked. The answer points at the table entry itself, so it is not the caller's to free, and a
// number that is not found gives nullptr.
const ViewResource* FindViewResource(PluginID pluginID, int32_t number)
{
    if (pluginID == kHostPluginID) {
        for (const ViewResource& view : HostViewResources())
            if (view.number == number) return &view;
        return nullptr;
    }
    PlugInManager* plugIns = CurrentHostContext().plugIns;
    if (!plugIns) return nullptr;
    for (const LoadedPlugIn& loaded : plugIns->PlugIns()) {
        // Entries whose plug-in object is missing are passed over. A matching plug-in without the
        // view does not end the search, so a further entry with the same ID would still be looked
        // at.
        if (loaded.pluginID != pluginID || !loaded.plugIn) continue;
        for (const ViewResource& view : loaded.plugIn->GetResources().views)
            if (view.number == number) return &view;
    }
    return nullptr;
}

namespace {

// Marks the text without translating it: the flag travels with the string, and whoever shows it
// translates then, as StringListControlData::GetDisplayString does.
PMString TableText(const char* text, bool translatable)
{
    PMString result(text);
    result.SetTranslatable(translatable);
    return result;
}

// Fills a new widget from its table entry, silently.
bool Fill(IControlView* view, const ViewWidget& widget, PluginID pluginID)
{
    view->SetWidgetID(widget.widgetID);
    view->SetFrame(PMRect{widget.frame.left, widget.frame.top, widget.frame.right, widget.frame.bottom}, false);
    view->SetRsrcPluginID(pluginID);
    view->Show(widget.visible);
    view->Enable(widget.enabled, false);
    view->SetFrameBinding(widget.binding);

    // No text in the table leaves the widget's own text alone. Text control data goes before a
    // window title, so a widget with both gets its text set but not its title.
    if (widget.text) {
        InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
        InterfacePtr<IWindow> window(view, IID_IWINDOW);
        if (text) {
            text->SetString(TableText(widget.text, widget.translatable), false, false);
        } else if (window) {
            PMString title = TableText(widget.text, widget.translatable);
            // The title is translated before it is handed over, while a text control gets the
            // string with its flag still set.
            if (title.IsTranslatable()) title.Translate();
            window->SetTitle(title);
        }
    }
    InterfacePtr<IStringListControlData> items(view, IID_ISTRINGLISTCONTROLDATA);
    // StringListControlData appends for an index outside 0 to Length(), so -2 keeps the items in
    // table order.
    if (items)
        for (const char* item : widget.items) items->AddString(TableText(item, widget.translatable), -2, false, false);
    InterfacePtr<IDropDownListController> dropDown(view, IID_IDROPDOWNLISTCONTROLLER);
    // Has to follow the items: DropDownListController::Select ignores an index at or past the
    // length, so a value of 2 would be dropped while the list was still empty.
    if (dropDown) dropDown->Select(widget.value, false, false);
    InterfacePtr<ITriStateControlData> box(view, IID_ITRISTATECONTROLDATA);
    // A value that is none of the three states is ignored by SetState, and the box stays as it was
    // made.
    if (box) box->SetState(static_cast<ITriStateControlData::TriState>(widget.value), false, false);
    InterfacePtr<IBooleanControlData> button(view, IID_IBOOLEANCONTROLDATA);
    // The widget is filled before its panel adds it, so a radio button finds no parent here and
    // switches no sibling off.
    if (button && widget.value != 0) button->Select(false, false);
    InterfacePtr<IEditBoxAttributes> edit(view, IID_IEDITBOXATTRIBUTES);
    // The table's maximum means something different for each kind of widget: the number of
    // characters here, the end of the range for a progress bar, the columns for a list box.
    if (edit) edit->SetMaxNumChars(widget.maximum);
    InterfacePtr<IProgressBarControlData> bar(view, IID_IPROGRESSBARCONTROLDATA);
    if (bar) {
        // A maximum of 0 stands for 100: value 40 with maximum 0 gives the range 0 to 100 and the
        // value 40.
        bar->SetRange(0, widget.maximum != 0 ? widget.maximum : 100);
        bar->SetValue(widget.value, false, false);
    }
    InterfacePtr<IIntData> data(view, IID_IINTDATA);
    if (data) data->Set(widget.value);
    InterfacePtr<IListBoxAttributes> list(view, IID_ILISTBOXATTRIBUTES);
    InterfacePtr<IPictureResourceData> pictures(view, IID_IPICTURERSRCDATA);
    // For a list box the resource ID names the view of its rows, so it goes to the attributes and
    // not to the list's own control view.
    if (list) {
        list->SetRowRsrcID(widget.rsrcID);
        list->SetColumnCount(widget.maximum);
        list->SetMultipleSelection(widget.value != 0);
    } else {
        view->SetRsrcID(widget.rsrcID);
    }
    if (pictures) {
        pictures->SetRsrcID(widget.rsrcID);
        pictures->SetSelectedRsrcID(widget.rsrcID2);
        // Needs the selection made above, and comes after the normal ID was set on the view so
        // that it can replace it. A second ID of 0 keeps the normal one.
        if (button && button->IsSelected() && widget.rsrcID2 != 0) view->SetRsrcID(widget.rsrcID2);
    }

    if (widget.children.size == 0) return true;
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    if (!panel) return false;
    for (const ViewWidget& child : widget.children) {
        // Recurses through Fill for the child's own children. The cast holds because the same call
        // asks for IID_ICONTROLVIEW.
        InterfacePtr<IControlView> made(
            static_cast<IControlView*>(CreateWidgetFromTable(child, pluginID, IID_ICONTROLVIEW)));
        // One child that cannot be made fails its parent too, and so on up to the root: the caller
        // gets a whole tree or nullptr.
        if (!made) return false;
        panel->AddWidget(made);
    }
    return true;
}

}  // namespace

IPMUnknown* CreateWidgetFromTable(const ViewWidget& widget, PluginID pluginID, InterfaceID interfaceID)
{
    InterfacePtr<IControlView> view(CreateObject2<IControlView>(widget.widgetClass));
    if (!view || !Fill(view, widget, pluginID)) return nullptr;
    return view->QueryInterface(interfaceID);
}

IPMUnknown* CreateObject(const RsrcSpec& rsrcSpec, InterfaceID interfaceID)
{
    if (rsrcSpec.type != kViewRsrcType) return nullptr;
    const ViewResource* view = FindViewResource(rsrcSpec.pluginID, rsrcSpec.number);
    return view ? CreateWidgetFromTable(view->root, rsrcSpec.pluginID, interfaceID) : nullptr;
}

void VisitWidgetTree(IPMUnknown* top, const std::function<void(IPMUnknown*)>& visit)
{
    if (!top) return;
    // The widget comes before its children, and its panel's length is read again at each step, so
    // children that visit adds to the panel are visited as well.
    visit(top);
    InterfacePtr<IPanelControlData> panel(top, IID_IPANELCONTROLDATA);
    for (int32_t i = 0; panel && i < panel->Length(); ++i) VisitWidgetTree(panel->GetWidget(i), visit);
}
