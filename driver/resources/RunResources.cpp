// The run's resources, registered as their own table: the module object on the session, the two progress
// levels (dialogs 252 and 253 with their controller and observer) and the texts of the run's own keys.
#include "driver/DriverModule.h"

#include "driver/DriverBuild.h"
#include "driver/DriverProgressDialog.h"
#include "driver/QuorrelPlugIn.h"
#include "host/om/HostIDs.h"

namespace {

// Hands the host what an output run needs from the resource system: an extra interface on the
// session, a boss for the progress dialogs, two dialog layouts and the run's texts. It is constant
// data with no logic. The small arrays feed the declarations, these feed kRunResources, and the
// macro at the end registers that under the driver's plug-in ID. Both dialogs use the same boss
// and the same widgets, so code that looks up a progress widget has to start from the right
// level's dialog.
constexpr InterfaceEntry kSessionAddIns[] = {{IID_IVSPDMODULE, kVSPDModuleImpl}};
// Adds to the host's session boss instead of declaring a new one, so the module object is reached
// through the session.
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

// The controller and the observer sit on the same boss, so both work on the one dialog they belong
// to.
constexpr InterfaceEntry kProgressInterfaces[] = {{IID_IDIALOGCONTROLLER, kVSPDProgressDialogControllerImpl},
                                                  {IID_IOBSERVER, kVSPDProgressDialogObserverImpl}};
// Derives from kDialogBoss; the two interfaces above are what this boss states for itself.
constexpr ClassDeclaration kClasses[] = {{kVSPDProgressDialogBoss, kDialogBoss, kProgressInterfaces}};

// Frames are left, top, right, bottom: the button is 80 wide and ends 10 above the dialog's lower
// edge of 92.
constexpr ViewWidget kProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDriverProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kDriverProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDriverProgressCancelWidgetID, .frame = {310, 62, 390, 82},
     .text = VSPD_KEY_PREFIX "kVSPDProgressCancelButtonKey"},
};

// No OK button and no host Cancel: the run closes its levels; the Cancel button only raises the run's flag.
constexpr ViewResource kViews[] = {
    {.number = kDriverProgressRsrc[0], .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVSPDProgressDialogBoss, .widgetID = WidgetID(kVSPDPrefix + 0x64), .frame = {0, 0, 400, 92},
              .text = VSPD_KEY_PREFIX "kVSPDProgressDialogTitleKey", .children = kProgressWidgets},
     .okWidget = WidgetID(0), .cancelWidget = WidgetID(0)},
    {.number = kDriverProgressRsrc[1], .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVSPDProgressDialogBoss, .widgetID = WidgetID(kVSPDPrefix + 0x66), .frame = {0, 0, 400, 92},
              .text = VSPD_KEY_PREFIX "kVSPDProgressDialogTitleKey", .children = kProgressWidgets},
     .okWidget = WidgetID(0), .cancelWidget = WidgetID(0)},
};

// Both dialogs share the title key. The ^0 stands for the script's name.
constexpr StringTableEntry kStrings[] = {
    {"enUS", VSPD_KEY_PREFIX "kVSPDProgressDialogTitleKey", VSPD_PLUGIN_NAME},
    {"enUS", VSPD_KEY_PREFIX "kVSPDProgressCancelButtonKey", "Cancel"},
    {"enUS", VSPD_KEY_PREFIX "kVSPDRunNoRecordsKey", "The output run was not started: it holds no records to output."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDRunNoPageSetsPerJobKey",
     "The output run was not started: the job split needs at least one page set per job."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDRunActiveKey", "An output run is already in progress; the new run was not started."},
    {"enUS", VSPD_KEY_PREFIX "kVSPDScriptFileNotFoundKey",
     "The script \"^0\" was found neither in Options/VDP nor in Options/Custom."},
};

// Leaves out name and version, which kQuorrelResources gives for the same plug-in ID.
const PlugInResources kRunResources{.pluginID = kQuorrelPluginID, .classes = kClasses, .addIns = kAddIns,
                                    .strings = kStrings, .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(QuorrelRun, kRunResources)
