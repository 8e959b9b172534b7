// Lumenfield's resources for the sequence page items dialog (297) and its grid size dialog (298): their boss
// classes, views and English texts.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/SequencePageItemsDialog.h"
#include "main/foundation/LumenfieldIDs.h"

namespace {

// The controller and the observer sit on the same boss, so each can reach the other through it. An
// entry pairs the interface ID asked for with the implementation ID that answers it, and both
// implementations are keyed in SequencePageItemsDialog.h or the ID headers, not here.
constexpr InterfaceEntry kSequenceInterfaces[] = {{IID_IDIALOGCONTROLLER, kSequencePageItemsDialogControllerImpl},
                                                  {IID_IOBSERVER, kSequencePageItemsDialogObserverImpl}};
// The grid size dialog has a controller and observer of its own, so its OK, Cancel and Default
// buttons are not handled by the pair of the larger dialog.
constexpr InterfaceEntry kGridSizeInterfaces[] = {{IID_IDIALOGCONTROLLER, kSequenceGridSizeDialogControllerImpl},
                                                  {IID_IOBSERVER, kSequenceGridSizeDialogObserverImpl}};

// The second place names the class a boss builds on. Both take over the host's dialog boss and
// list just the two interfaces that differ, so an interface left out here falls back on what
// kDialogBoss provides.
constexpr ClassDeclaration kClasses[] = {
    {kSequencePageItemsDialogBoss, kDialogBoss, kSequenceInterfaces},
    {kSequenceGridSizeDialogBoss, kDialogBoss, kGridSizeInterfaces},
};

// The place in the list carries the meaning, so it must stay in step with the numbered keys.
// Entries 1 to 4 go by rows and 5 to 8 by columns; the direction within a row or column changes
// with each entry, the direction from one to the next after two. The sixth entry, for example,
// reads "Columns, bottom to top, left to right".
constexpr const char* kOrderItems[] = {
    "0x1B9E00kORVSSequenceOrder1Key", "0x1B9E00kORVSSequenceOrder2Key", "0x1B9E00kORVSSequenceOrder3Key",
    "0x1B9E00kORVSSequenceOrder4Key", "0x1B9E00kORVSSequenceOrder5Key", "0x1B9E00kORVSSequenceOrder6Key",
    "0x1B9E00kORVSSequenceOrder7Key", "0x1B9E00kORVSSequenceOrder8Key"};
// These too are told apart by position: text links, frame links, all links, all linked items. A
// new mode belongs at the end, since one put in between would shift the number of each mode after
// it.
constexpr const char* kModeItems[] = {"0x1B9E00kORVSSequenceMode1Key", "0x1B9E00kORVSSequenceMode2Key",
                                      "0x1B9E00kORVSSequenceMode3Key", "0x1B9E00kORVSSequenceMode4Key"};
// The scope keys are named constants that the string table below uses as well, so list and text
// cannot drift apart through a misspelt literal.
constexpr const char* kScopeItems[] = {kSequenceScopeSelectedItemsKey, kSequenceScopeCurrentPageKey,
                                       kSequenceScopeEntireDocumentKey};

// Frames are left, top, right, bottom in the dialog's own coordinates. Labels run from 10 to 120
// and their fields start at 130; the 64 by 64 picture begins at 340, so a drop-down beside it must
// end before that. Both number fields take 11 characters, the length of -2147483648, the longest
// number the alert text below allows. They are marked as not translatable because they hold typed
// numbers, not string keys.
constexpr ViewWidget kSequenceWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceOrderLabelWidgetID, .frame = {10, 10, 120, 30},
     .text = "0x1B9E00kORVSSequenceOrderLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kSequenceOrderWidgetID, .frame = {130, 10, 330, 30},
     .items = kOrderItems},
    {.widgetClass = kIconWidgetBoss, .widgetID = kSequenceOrderPictureWidgetID, .frame = {340, 10, 404, 74},
     .rsrcID = kSequenceOrderFirstPictureRsrc},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceModeLabelWidgetID, .frame = {10, 40, 120, 60},
     .text = "0x1B9E00kORVSSequenceModeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kSequenceModeWidgetID, .frame = {130, 40, 330, 60},
     .items = kModeItems},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceScopeLabelWidgetID, .frame = {10, 70, 120, 90},
     .text = "0x1B9E00kORVSSequenceScopeLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kSequenceScopeWidgetID, .frame = {130, 70, 330, 90},
     .items = kScopeItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSequenceFilterWidgetID, .frame = {10, 100, 330, 120},
     .text = "0x1B9E00kORVSSequenceFilterKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceStartLabelWidgetID, .frame = {10, 130, 120, 150},
     .text = "0x1B9E00kORVSSequenceStartLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kSequenceStartWidgetID, .frame = {130, 130, 230, 150},
     .translatable = false, .maximum = 11},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceIncrementLabelWidgetID, .frame = {10, 160, 120, 180},
     .text = "0x1B9E00kORVSSequenceIncrementLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kSequenceIncrementWidgetID, .frame = {130, 160, 230, 180},
     .translatable = false, .maximum = 11},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSequenceRestartWidgetID, .frame = {10, 190, 330, 210},
     .text = "0x1B9E00kORVSSequenceRestartKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kSequenceProofWidgetID, .frame = {10, 215, 330, 235},
     .text = "0x1B9E00kORVSSequenceProofKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSequenceGridSizeButtonWidgetID, .frame = {10, 245, 130, 265},
     .text = "0x1B9E00kORVSSequenceGridSizeButtonKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {330, 245, 410, 265},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {240, 245, 320, 265},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The three buttons fill the 280 wide dialog evenly: Default from 10 to 90, Cancel from 100 to
// 180, OK from 190 to 270, with gaps and margins of 10. OK and Cancel carry the same widget IDs as
// in the sequence dialog, so an ID alone does not tell which dialog a button belongs to.
constexpr ViewWidget kGridSizeWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kSequenceGridSizeLabelWidgetID, .frame = {10, 10, 130, 30},
     .text = "0x1B9E00kORVSSequenceGridSizeLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kSequenceGridSizeWidgetID, .frame = {140, 10, 220, 30},
     .translatable = false, .maximum = 11},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kSequenceGridSizeDefaultWidgetID, .frame = {10, 45, 90, 65},
     .text = "0x1B9E00kORVSSequenceGridSizeDefaultKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {190, 45, 270, 65},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {100, 45, 180, 65},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The root's widget class is the boss declared in kClasses, and that is how a dialog opened by its
// number gets its controller and observer. The root's text is the window title. Its frame has to
// enclose the children: the OK button of the larger dialog ends at 410, 265, which leaves a margin
// of 10 inside 420 by 275.
constexpr ViewResource kViews[] = {
    {.number = kSequencePageItemsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kSequencePageItemsDialogBoss, .widgetID = kSequencePageItemsDialogWidgetID,
              .frame = {0, 0, 420, 275}, .text = "0x1B9E00kORVSSequencePageItemsDialogTitleKey",
              .children = kSequenceWidgets}},
    {.number = kSequenceGridSizeDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kSequenceGridSizeDialogBoss, .widgetID = kSequenceGridSizeDialogWidgetID,
              .frame = {0, 0, 280, 75}, .text = "0x1B9E00kORVSSequenceGridSizeDialogTitleKey",
              .children = kGridSizeWidgets}},
};

// Texts are matched to widgets by the exact key, prefix included, so a key renamed in a view must
// be renamed here too. kSequenceInvalidNumberKey belongs to no widget; it is the text for a
// rejected entry, and its limits are those of a signed 32-bit integer. If the accepted range
// changes, this sentence and the field length of 11 change with it.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9E00kORVSSequencePageItemsDialogTitleKey", "Sequence Page Items"},
    {"enUS", "0x1B9E00kORVSSequenceOrderLabelKey", "Order:"},
    {"enUS", "0x1B9E00kORVSSequenceOrder1Key", "Rows, left to right, top to bottom"},
    {"enUS", "0x1B9E00kORVSSequenceOrder2Key", "Rows, right to left, top to bottom"},
    {"enUS", "0x1B9E00kORVSSequenceOrder3Key", "Rows, left to right, bottom to top"},
    {"enUS", "0x1B9E00kORVSSequenceOrder4Key", "Rows, right to left, bottom to top"},
    {"enUS", "0x1B9E00kORVSSequenceOrder5Key", "Columns, top to bottom, left to right"},
    {"enUS", "0x1B9E00kORVSSequenceOrder6Key", "Columns, bottom to top, left to right"},
    {"enUS", "0x1B9E00kORVSSequenceOrder7Key", "Columns, top to bottom, right to left"},
    {"enUS", "0x1B9E00kORVSSequenceOrder8Key", "Columns, bottom to top, right to left"},
    {"enUS", "0x1B9E00kORVSSequenceModeLabelKey", "Change:"},
    {"enUS", "0x1B9E00kORVSSequenceMode1Key", "Keys of text links"},
    {"enUS", "0x1B9E00kORVSSequenceMode2Key", "Keys of frame links"},
    {"enUS", "0x1B9E00kORVSSequenceMode3Key", "Keys of all links"},
    {"enUS", "0x1B9E00kORVSSequenceMode4Key", "Keys of all linked items"},
    {"enUS", "0x1B9E00kORVSSequenceScopeLabelKey", "Number:"},
    {"enUS", kSequenceScopeSelectedItemsKey, "Selected items"},
    {"enUS", kSequenceScopeCurrentPageKey, "Current page"},
    {"enUS", kSequenceScopeEntireDocumentKey, "Entire document"},
    {"enUS", "0x1B9E00kORVSSequenceFilterKey", "Include items of every kind"},
    {"enUS", "0x1B9E00kORVSSequenceStartLabelKey", "Start at:"},
    {"enUS", "0x1B9E00kORVSSequenceIncrementLabelKey", "Increment:"},
    {"enUS", "0x1B9E00kORVSSequenceRestartKey", "Restart on each page"},
    {"enUS", "0x1B9E00kORVSSequenceProofKey", "Proof each item"},
    {"enUS", "0x1B9E00kORVSSequenceGridSizeButtonKey", "Grid Size..."},
    {"enUS", kSequenceInvalidNumberKey, "Enter a whole number from -2147483648 to 2147483647."},
    {"enUS", "0x1B9E00kORVSSequenceGridSizeDialogTitleKey", "Grid Size"},
    {"enUS", "0x1B9E00kORVSSequenceGridSizeLabelKey", "Grid size (points):"},
    {"enUS", "0x1B9E00kORVSSequenceGridSizeDefaultKey", "Default"},
};

// Both dialog bosses are new classes, not parts added to a host boss, so the fragment has classes
// and views but no add-ins.
const PlugInResources kSequenceDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                               .strings = kStrings, .views = kViews};

}  // namespace

// The resources have internal linkage in the unnamed namespace, so no other file can name them;
// this registration is what makes them reachable.
REGISTER_RESOURCE_FRAGMENT(SequenceDialogs, kSequenceDialogResources)
