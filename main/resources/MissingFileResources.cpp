// The missing-file question (resource 280) with its English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/dialogs/MissingFileDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Describes a small dialog with one message, a check box and three buttons, built from constant
// tables that end in one resource object. The buttons are the three answers: leave the
// placeholder, delete it or put a note in its place. The check box extends the answer to the rest
// of the merge.
constexpr InterfaceEntry kDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kMissingFileDialogControllerImpl},
                                                {IID_IOBSERVER, kMissingFileDialogObserverImpl}};
// The general dialog behaviour comes from kDialogBoss; the root in kViews uses the same class ID.
constexpr ClassDeclaration kClasses[] = {{kMissingFileDialogBoss, kDialogBoss, kDialogInterfaces}};

// The buttons lie 10 apart and the last one ends at 400, which leaves a margin of 10 in a dialog
// 410 wide. A longer label has to fit into its 80 or 90.
constexpr ViewWidget kWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMissingFileMessageWidgetID, .frame = {10, 10, 400, 58},
     .text = ""},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kMissingFileForRunWidgetID, .frame = {10, 64, 400, 82},
     .text = "0x1B9D00kORVSDeletePhForRunKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMissingFileLeaveWidgetID, .frame = {130, 92, 210, 112},
     .text = "0x1B9D00kORVSDeletePhLeaveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMissingFileDeleteWidgetID, .frame = {220, 92, 300, 112},
     .text = "0x1B9D00kORVSDeletePhDeleteKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMissingFileNoteWidgetID, .frame = {310, 92, 400, 112},
     .text = "0x1B9D00kORVSDeletePhNoteKey"},
};
// A plain array can be given as children directly.
constexpr ViewResource kViews[] = {
    {.number = kMissingFileDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kMissingFileDialogBoss, .widgetID = kMissingFileDialogWidgetID,
              .frame = {0, 0, 410, 122}, .text = "0x1B9D00kORVSDeletePhTitleKey", .children = kWidgets}},
};
// Pieces of one message: with "this field" for ^0 it starts "There is no data for this field." The
// page text begins and ends with a space, so it can follow the question and take a number, as in
// "on page 3".
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kORVSDeletePhTitleKey", "Missing Data"},
    {"enUS", "0x1B9D00kORVSDeletePhMessageFieldTextKey",
     "There is no data for ^0. Leave the placeholder as it is, delete it, or put a note in its place?"},
    {"enUS", "0x1B9E00kORVSPhDialogDataForThisFieldString", "this field"},
    {"enUS", "0x1B9E00kORVSPhDialogDataOnPageString", " The placeholder is on page "},
    {"enUS", "0x1B9D00kORVSDeletePhForRunKey", "Do the same for the rest of this merge"},
    {"enUS", "0x1B9D00kORVSDeletePhLeaveKey", "Leave"},
    {"enUS", "0x1B9D00kORVSDeletePhDeleteKey", "Delete"},
    {"enUS", "0x1B9D00kORVSDeletePhNoteKey", "Note"},
};

// Both the view and its texts travel together, so the keys on the widgets find their English.
const PlugInResources kResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .strings = kStrings,
                                 .views = kViews};

}  // namespace

// Needed for the dialog to be found by its number.
REGISTER_RESOURCE_FRAGMENT(MissingFileDialog, kResources)
