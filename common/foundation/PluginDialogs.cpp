/*
 * Creates dialogs from a plug-in's resources and acts on the host's palette panels, asking the
 * host afresh on each call and keeping nothing in between. The plain dialog openers go through
 * CreatePluginDialog, which refuses unknown types, and hold the new dialog's reference in an
 * InterfacePtr for the length of the call. Placing a window works on whichever dialog is
 * frontmost, so it has to follow the opening. The selectable dialog takes another path: a creator
 * class builds it, and its switcher picks the panel before it opens.
 */
#include "common/foundation/PluginDialogs.h"

#include "host/om/InterfacePtr.h"
#include "host/om/Utils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialogMgr.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/IPanelMgr.h"
#include "host/ui/ISelectableDialog.h"
#include "host/ui/IWindow.h"
#include "host/ui/RsrcSpec.h"

namespace {

// Moves the frontmost dialog's window: a coordinate of -1 keeps its current value; both -1 leave the window
// where it is.
void MoveFrontmostDialog(int32_t x, int32_t y)
{
    if (x == -1 && y == -1) return;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    IDialog* front = manager ? manager->GetFrontmostDialog() : nullptr;
    InterfacePtr<IWindow> window(front, IID_IWINDOW);
    if (!window) return;
    // Starting from the current position is what keeps a coordinate passed as -1: with the window
    // at (200, 100), a call with (-1, 40) moves it to (200, 40).
    PMPoint where = window->GetPosition();
    if (x != -1) where.x = x;
    if (y != -1) where.y = y;
    window->SetPosition(where);
}

}  // namespace

IDialog* CreatePluginDialog(int32_t rsrcNumber, int16_t dialogType, bool creationFlag, PluginID pluginID)
{
    // The two bounds work only while the movable modal type is the lowest of the three values and
    // the modeless one the highest.
    if (dialogType < kPluginDialogMovableModal || dialogType > kPluginDialogModeless) return nullptr;
    InterfacePtr<IDialogMgr> manager(QueryDialogMgr());
    if (!manager) return nullptr;
    const RsrcSpec spec{WLocaleSetting::GetLocale(), pluginID, kViewRsrcType, rsrcNumber};
    return manager->CreateNewDialog(spec, static_cast<IDialog::DialogType>(dialogType), creationFlag);
}

int16_t OpenPluginDialog(int32_t rsrcNumber, int16_t dialogType, bool creationFlag, PluginID pluginID)
{
    InterfacePtr<IDialog> dialog(CreatePluginDialog(rsrcNumber, dialogType, creationFlag, pluginID));
    if (!dialog) return 0;
    dialog->Open();
    return dialog->IsOpen() ? 1 : 0;
}

int16_t OpenPluginDialogAt(int32_t rsrcNumber, int16_t dialogType, bool creationFlag, int32_t x, int32_t y,
                           bool waitFlag, WidgetID focusWidgetID, PluginID pluginID)
{
    InterfacePtr<IDialog> dialog(CreatePluginDialog(rsrcNumber, dialogType, creationFlag, pluginID));
    if (!dialog) return 0;
    if (focusWidgetID.Get() != 0) dialog->SetInitialFocus(focusWidgetID);
    dialog->Open();
    // The move has to stand between Open and the wait: earlier, another dialog could be frontmost,
    // and after a modal wait this one has closed.
    MoveFrontmostDialog(x, y);
    dialog->WaitForDialog(waitFlag);
    return 1;
}

IDialog* OpenModelessPluginDialog(int32_t rsrcNumber, int16_t dialogType, int32_t x, int32_t y, bool creationFlag,
                                  PluginID pluginID)
{
    InterfacePtr<IDialog> dialog(CreatePluginDialog(rsrcNumber, dialogType, creationFlag, pluginID));
    if (!dialog) return nullptr;
    // One missing coordinate is enough to ask for host placement; the move after Open then
    // overrides only the given one. With x -1 and y 50, the host's x stays and y becomes 50.
    if (x == -1 || y == -1) {
        InterfacePtr<IWindow> window(dialog, IID_IWINDOW);
        if (window) window->SetAutoPosition(true);
    }
    dialog->Open();
    MoveFrontmostDialog(x, y);
    // The dialog manager holds the open dialog; a dialog that did not open goes with our reference.
    return dialog->IsOpen() ? dialog.get() : nullptr;
}

int16_t OpenSelectableDialogAtPanel(ClassID dialogCreatorClass, WidgetID switcherWidgetID, uint32_t switcherKey,
                                    WidgetID panelWidgetID, bool openFlag)
{
    InterfacePtr<IDialogCreator> creator(QueryDialogCreator(dialogCreatorClass));
    if (!creator) return 0;
    InterfacePtr<IDialog> dialog(creator->CreateDialog());
    // A null at one step passes down the chain to the next, so the single switcher test below
    // covers a missing dialog, panel or widget.
    IPanelControlData* panel = dialog ? dialog->GetDialogPanel() : nullptr;
    IControlView* switcherView = panel ? panel->FindWidget(switcherWidgetID, IPanelControlData::kAnyDepth) : nullptr;
    InterfacePtr<ISelectableDialogSwitcher> switcher(switcherView, IID_ISELECTABLEDIALOGSWITCHER);
    if (!switcher) return 0;
    switcher->SetUp(switcherKey, kSelectablePanelService, IID_IPANELCONTROLDATA, IID_IPANELCREATOR);
    // Selecting before Open means that a panel which cannot be selected leaves no dialog on
    // screen.
    if (!switcher->SelectPanel(panelWidgetID)) return 0;
    dialog->Open(nullptr, openFlag);
    return dialog->IsOpen() ? 1 : 0;
}

IControlView* FindPanelWidget(WidgetID panelWidgetID, WidgetID widgetID)
{
    Utils<IPalettePanelUtils> utils;
    return utils ? utils->FindWidgetInPanel(panelWidgetID, widgetID) : nullptr;
}

int16_t IsHostPanelVisible(WidgetID panelWidgetID)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    return panels && panels->IsPanelWithWidgetIDShown(panelWidgetID) ? 1 : 0;
}

void ShowHostPanel(WidgetID panelWidgetID, bool show)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!panels) return;
    if (show) panels->ShowPanelByWidgetID(panelWidgetID, true);
    else panels->HidePanelByWidgetID(panelWidgetID);
}

void SetHostPanelResizable(WidgetID panelWidgetID, int16_t flag)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (panels) panels->SetPanelResizabilityByWidgetID(panelWidgetID, flag != 0);
}

int16_t ResizeHostPanel(WidgetID panelWidgetID, double width, double height)
{
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    IControlView* panel = panels ? panels->GetPanelFromWidgetID(panelWidgetID) : nullptr;
    if (!panel) return 1;
    PMRect frame = panel->GetFrame();
    // The frame holds edges, not sizes: a left edge of 100 and a width of 240 give a right edge of
    // 340.
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    panel->SetFrame(frame, true);
    panel->ForceRedraw();
    return 0;
}

int16_t SetHostPanelLabel(WidgetID panelWidgetID, const PMString& label)
{
    // 0 means success here, as in ResizeHostPanel, while IsHostPanelVisible answers 1 for yes.
    return PaletteRefUtils::SetPaletteLabel(panelWidgetID, label) ? 0 : 1;
}
