// The delete-grouped-picture question (resource 292) with its English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/DeleteGroupedPictureDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Describes a yes-or-no question as data: a dialog class with its controller and observer, the
// view with its widgets, and the English texts. The tables build on each other, so each stands
// before the one that refers to it, and the last one gathers them for registration. Widgets hold
// string keys, not words, and the string table turns the keys into text.
constexpr InterfaceEntry kDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kDeleteGroupedPictureDialogControllerImpl},
                                                {IID_IOBSERVER, kDeleteGroupedPictureDialogObserverImpl}};
constexpr ClassDeclaration kClasses[] = {{kDeleteGroupedPictureDialogBoss, kDialogBoss, kDialogInterfaces}};

// Frames read left, top, right, bottom: {190, 80, 270, 100} is a button 80 wide and 20 high. Both
// buttons have IDs of their own and not the common OK and Cancel ones.
constexpr ViewWidget kWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kDeleteGroupedPictureMessageWidgetID, .frame = {10, 10, 370, 46},
     .text = "0x1B9D00kORVSDeletePxMessageKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kDeleteGroupedPictureForAllWidgetID, .frame = {10, 52, 370, 70},
     .text = "0x1B9D00kORVSDeletePxForAllKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDeleteGroupedPictureStopWidgetID, .frame = {190, 80, 270, 100},
     .text = "0x1B9D00kORVSDeletePxStopKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kDeleteGroupedPictureDeleteWidgetID, .frame = {280, 80, 370, 100},
     .text = "0x1B9D00kORVSDeletePxDeleteKey"},
};
constexpr ViewResource kViews[] = {
    {.number = kDeleteGroupedPictureDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDeleteGroupedPictureDialogBoss, .widgetID = kDeleteGroupedPictureDialogWidgetID,
              .frame = {0, 0, 380, 110}, .text = "0x1B9D00kORVSDeletePxTitleKey", .children = kWidgets}},
};
// Each key must match the one in the view letter for letter, the title's included.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSDeletePxTitleKey", "Delete Grouped Picture"},
    {"enUS", "0x1B9D00kORVSDeletePxMessageKey",
     "The frame holds a grouped picture placed by an earlier merge. Delete it before merging?"},
    {"enUS", "0x1B9D00kORVSDeletePxForAllKey", "Do the same for the other frames"},
    {"enUS", "0x1B9D00kORVSDeletePxStopKey", "Stop"},
    {"enUS", "0x1B9D00kORVSDeletePxDeleteKey", "Delete"},
};

const PlugInResources kResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                 .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DeleteGroupedPictureDialog, kResources)
