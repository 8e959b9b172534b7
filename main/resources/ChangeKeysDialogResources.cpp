// Lumenfield's resources for the change keys dialog (275): its boss class, view and English texts, with the names
// of the two menu actions that open it.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/ChangeKeysDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// Static tables describe one dialog and are registered as a single record. The class table ties
// the dialog's boss class to its controller and observer, the view takes that boss as its root and
// lists the widgets, and the widgets name their texts by key, with the English for the dialog's
// own keys in the string table. No dialog logic runs here. The tables are joined by plain IDs and
// keys, so a changed ID or key has to change in each table that uses it.
constexpr InterfaceEntry kChangeKeysInterfaces[] = {{IID_IDIALOGCONTROLLER, kChangeKeysDialogControllerImpl},
                                                    {IID_IOBSERVER, kChangeKeysDialogObserverImpl}};
constexpr ClassDeclaration kClasses[] = {{kChangeKeysDialogBoss, kDialogBoss, kChangeKeysInterfaces}};

// Frames read left, top, right, bottom within the 340 by 130 dialog: OK at {250, 100, 330, 120} is
// 80 wide and 20 high, and Cancel ends at 240, 10 short of it. The scope line starts with the
// wording for selected items.
constexpr ViewWidget kChangeKeysWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kChangeKeysScopeWidgetID, .frame = {10, 10, 330, 30},
     .text = kChangeKeysScopeFrameKey},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kChangeKeysKeyTitleWidgetID, .frame = {10, 40, 100, 60},
     .text = kChangeKeysKeyFieldTitleKey},
    // Longer keys can be typed so that the check can say what is wrong with them.
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kChangeKeysKeyWidgetID, .frame = {110, 40, 330, 60},
     .translatable = false, .maximum = 255},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kChangeKeysProofWidgetID, .frame = {10, 70, 330, 90},
     .text = kChangeKeysProofKey},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 100, 330, 120},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 100, 240, 120},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

constexpr ViewResource kViews[] = {
    {.number = kChangeKeysDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kChangeKeysDialogBoss, .widgetID = kChangeKeysDialogWidgetID, .frame = {0, 0, 340, 130},
              .text = kChangeKeysTitleKey, .children = kChangeKeysWidgets}},
};

// Some wordings belong to no widget above, such as the price titles and the scope lines for text
// and table cells. The limit of 64 is written into the error text itself, so a changed limit needs
// a changed text as well.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kChangeKeysTitleKey, "Change Keys"},
    {"enUS", kChangeKeysPricingTitleKey, "Change Price Keys"},
    {"enUS", kChangeKeysKeyFieldTitleKey, "New key:"},
    {"enUS", kChangeKeysPricingKeyFieldTitleKey, "New price key:"},
    {"enUS", kChangeKeysScopeTextKey, "The links of the selected text get the new key."},
    {"enUS", kChangeKeysScopeTableKey, "The links of the selected table cells get the new key."},
    {"enUS", kChangeKeysScopeFrameKey, "The links of the selected items get the new key."},
    {"enUS", kChangeKeysSelectAKeyKey, "Type a key"},
    {"enUS", kChangeKeysProofKey, "Proof the links afterwards"},
    {"enUS", "0x1B9B00kORVSErrStr89Key", "The key is too long: a key holds at most 64 characters."},
    {"enUS", "0x1B9B00kORVSChangeKeysMenuKey", "Change Keys..."},
    {"enUS", "0x1B9D00kORVSChangeSequenceNumberMenuKey", "Change Sequence Number..."},
};

const PlugInResources kChangeKeysDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                                 .strings = kStrings, .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(ChangeKeysDialog, kChangeKeysDialogResources)
