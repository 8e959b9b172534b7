// Opening a plug-in's own dialogs from its 'VIEW' resources, opening a multi-panel dialog at a given panel,
// and acting on the host's palette panels by the panel's widget ID. Modal dialogs exchange their inputs and
// results through plug-in globals that the caller sets before the call and reads after it.
//
// Every plug-in carries these helpers: each names its own plug-in ID, whose resources hold the dialog.
#pragma once

#include <cstdint>

#include "host/base/PMString.h"
#include "host/base/IDs.h"
#include "host/ui/IDialog.h"

class IControlView;

// The dialog types the plug-in passes: 1 for most modal dialogs, 0 for a few (the get-name dialog among
// them), 2 for modeless ones.
constexpr int16_t kPluginDialogMovableModal = IDialog::kMovableModal;
constexpr int16_t kPluginDialogModal = IDialog::kModal;
constexpr int16_t kPluginDialogModeless = IDialog::kModeless;

// A new dialog of the plug-in's dialog resource, with one reference; nullptr when there is no dialog manager,
// the resource is unknown or the type is not 0, 1 or 2. The creation flag goes to the dialog manager.
IDialog* CreatePluginDialog(int32_t rsrcNumber, int16_t dialogType, bool creationFlag,
                           PluginID pluginID);

// Creates the dialog and opens it; 1 when created and opened, else 0. Does not wait.
int16_t OpenPluginDialog(int32_t rsrcNumber, int16_t dialogType, bool creationFlag,
                         PluginID pluginID);

// Creates the dialog; gives the focus widget (when not 0) the initial keyboard focus; opens it; moves the
// frontmost dialog window to (x, y), a coordinate of -1 keeping its current value (both -1: not moved); then
// waits for the dialog (the host's modal wait, with the wait flag). Answers 1 when the dialog was created, 0
// otherwise; it returns only when a modal dialog has closed.
int16_t OpenPluginDialogAt(int32_t rsrcNumber, int16_t dialogType, bool creationFlag, int32_t x, int32_t y,
                           bool waitFlag, WidgetID focusWidgetID, PluginID pluginID);

// Creates the dialog; lets the host place it when x or y is -1; opens it; moves it as OpenPluginDialogAt does;
// does not wait. Answers the dialog without a reference added (the dialog manager keeps it while it is
// open), or nullptr.
IDialog* OpenModelessPluginDialog(int32_t rsrcNumber, int16_t dialogType, int32_t x, int32_t y, bool creationFlag,
                                  PluginID pluginID);

// Creates the selectable dialog of the dialog creator's class, sets up its switcher (found at any depth) with
// the key, shows the panel and opens the dialog (the open flag goes to the open call). 1 when shown; 0, with
// nothing opened, when any step fails.
int16_t OpenSelectableDialogAtPanel(ClassID dialogCreatorClass, WidgetID switcherWidgetID, uint32_t switcherKey,
                                    WidgetID panelWidgetID, bool openFlag);

// ---- Palette panels of the host

// The widget inside the palette panel at any depth (the panel itself for its own ID), without a reference
// added; nullptr when the panel or the widget does not exist.
IControlView* FindPanelWidget(WidgetID panelWidgetID, WidgetID widgetID);
// Non-zero when the panel manager reports the panel as shown; 0 without a panel manager.
int16_t IsHostPanelVisible(WidgetID panelWidgetID);
void ShowHostPanel(WidgetID panelWidgetID, bool show);
// Whether the user may resize the panel (the variable-link panel passes its expanded state).
void SetHostPanelResizable(WidgetID panelWidgetID, int16_t flag);
// Keeps the panel's top-left corner and gives it the width and height, then redraws it; 0 when done, 1 when
// the panel was not found.
int16_t ResizeHostPanel(WidgetID panelWidgetID, double width, double height);
// Sets the label of the palette that holds the panel; 0 when done, 1 when the panel was not found.
int16_t SetHostPanelLabel(WidgetID panelWidgetID, const PMString& label);
