// Lumenfield's resources for the rule dialogs of action frames (317) and variable tables (316): their boss
// classes, views and English texts. The entries of each drop-down list follow the kinds in kind order.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "main/dialogs/EditAttrDialogs.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/plugin/LumenfieldPlugIn.h"

namespace {

// Describes two dialogs of the same build for editing a rule: a criterion, a text to compare with,
// and an action. Each has its own class, controller, observer and view, while the string table is
// common to both. The drop-down lists take arrays of string keys, and an entry's place in its
// array stands for the kind it selects, so array, view and string table have to be changed
// together. The registration at the end takes in both dialogs at once.
constexpr InterfaceEntry kActionFrameInterfaces[] = {{IID_IDIALOGCONTROLLER, kActionFrameEditAttrDialogControllerImpl},
                                                     {IID_IOBSERVER, kActionFrameEditAttrDialogObserverImpl}};
constexpr InterfaceEntry kVarTableInterfaces[] = {{IID_IDIALOGCONTROLLER, kVarTableEditAttrDialogControllerImpl},
                                                  {IID_IOBSERVER, kVarTableEditAttrDialogObserverImpl}};

// The two classes share a parent but no implementation, so a change to one dialog's controller or
// observer does not reach the other through these tables.
constexpr ClassDeclaration kClasses[] = {
    {kActionFrameEditAttrDialogBoss, kDialogBoss, kActionFrameInterfaces},
    {kVarTableEditAttrDialogBoss, kDialogBoss, kVarTableInterfaces},
};

// Order carries meaning here: inserting or moving a key would make the same choice stand for
// another kind. Only the second entry, "The frame contains the text", speaks of the compare text.
constexpr const char* kActionFrameCriteria[] = {"0x1B9E00kORVSActionFrameCritEmptyKey",
                                                "0x1B9E00kORVSActionFrameCritContainsKey",
                                                "0x1B9E00kORVSActionFrameCritBlankKey"};
// The fifth and sixth entries read like the second, "A cell of the row is empty", with (5) and (6)
// added to tell them apart. Those numbers count from one: the entry at array index 4 is labelled
// (5). Leaving the two out as duplicates would leave these kinds without a line in the list. The
// third and fourth entries are the ones that speak of the compare text.
constexpr const char* kVarTableCriteria[] = {
    "0x1B9E00kORVSVarTableCritAllEmptyKey",    "0x1B9E00kORVSVarTableCritAnyEmptyKey",
    "0x1B9E00kORVSVarTableCritAllContainKey",  "0x1B9E00kORVSVarTableCritAnyContainsKey",
    "0x1B9E00kORVSVarTableCritAnyEmpty5Key",   "0x1B9E00kORVSVarTableCritAnyEmpty6Key"};
// Only the first action leaves the page out. The other three keep it and differ in their number
// alone, which again counts from one: index 1 is shown as "Keep the page (2)".
constexpr const char* kActionFrameActions[] = {"0x1B9E00kORVSActionFrameActionOmitPageKey",
                                               "0x1B9E00kORVSActionFrameActionNone2Key",
                                               "0x1B9E00kORVSActionFrameActionNone3Key",
                                               "0x1B9E00kORVSActionFrameActionNone4Key"};
// The four entries differ in where rows may be deleted: at the start, at the end, at either, or
// anywhere. The array must keep this order, as the criteria do.
constexpr const char* kVarTableActions[] = {"0x1B9E00kORVSVarTableActionDeleteAtStartKey",
                                            "0x1B9E00kORVSVarTableActionDeleteAtEndKey",
                                            "0x1B9E00kORVSVarTableActionDeleteAtStartOrEndKey",
                                            "0x1B9E00kORVSVarTableActionDeleteAnywhereKey"};

// Three rows start at heights 10, 40 and 70, with labels from 10 to 130 and fields from 140 to
// 400; the buttons follow at 105. With the dialog at 410 by 135, a margin of 10 is left at the
// right and the bottom. The compare box is marked as not translatable because it holds the user's
// own words, which must not be taken for a string key. The lists' items, by contrast, are keys.
constexpr ViewWidget kActionFrameWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrFrameCriterionLabelWidgetID, .frame = {10, 10, 130, 30},
     .text = "0x1B9E00kORVSEditAttrCriterionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kActionFrameCriterionListWidgetID, .frame = {140, 10, 400, 30},
     .items = kActionFrameCriteria},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrFrameCompareLabelWidgetID, .frame = {10, 40, 130, 60},
     .text = "0x1B9E00kORVSEditAttrCompareStringLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kActionFrameCompareStringWidgetID, .frame = {140, 40, 400, 60},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrFrameActionLabelWidgetID, .frame = {10, 70, 130, 90},
     .text = "0x1B9E00kORVSEditAttrActionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kActionFrameActionListWidgetID, .frame = {140, 70, 400, 90},
     .items = kActionFrameActions},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kActionFrameStoreDefaultsWidgetID, .frame = {10, 105, 150, 125},
     .text = "0x1B9E00kORVSEditAttrStoreDefaultsKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 105, 400, 125},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 105, 310, 125},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The frames are the same as in the action-frame dialog, number for number, so a change of layout
// has to be made in both arrays to keep them alike. The labels, lists, compare box and Store
// button have IDs of their own in each dialog; only OK and Cancel share theirs. The titles of
// those two come from the string table in DialogHelperResources.cpp.
constexpr ViewWidget kVarTableWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrVarTableCriterionLabelWidgetID,
     .frame = {10, 10, 130, 30}, .text = "0x1B9E00kORVSEditAttrCriterionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kVarTableCriterionListWidgetID, .frame = {140, 10, 400, 30},
     .items = kVarTableCriteria},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrVarTableCompareLabelWidgetID,
     .frame = {10, 40, 130, 60}, .text = "0x1B9E00kORVSEditAttrCompareStringLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kVarTableCompareStringWidgetID, .frame = {140, 40, 400, 60},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kEditAttrVarTableActionLabelWidgetID, .frame = {10, 70, 130, 90},
     .text = "0x1B9E00kORVSEditAttrActionLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kVarTableActionListWidgetID, .frame = {140, 70, 400, 90},
     .items = kVarTableActions},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kVarTableStoreDefaultsWidgetID, .frame = {10, 105, 150, 125},
     .text = "0x1B9E00kORVSEditAttrStoreDefaultsKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {320, 105, 400, 125},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {230, 105, 310, 125},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// Both views carry the title for editing a rule. The titles for a new rule are in the string table
// but in no view, so a dialog opened to create a rule needs its title set at run time. Neither
// view names an OK or Cancel widget, which leaves the defaults in force, and the buttons have the
// common IDs.
constexpr ViewResource kViews[] = {
    {.number = kActionFrameEditAttrDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kActionFrameEditAttrDialogBoss, .widgetID = kActionFrameEditAttrDialogWidgetID,
              .frame = {0, 0, 410, 135}, .text = kActionFrameEditTitleKey, .children = kActionFrameWidgets}},
    {.number = kVarTableEditAttrDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kVarTableEditAttrDialogBoss, .widgetID = kVarTableEditAttrDialogWidgetID,
              .frame = {0, 0, 410, 135}, .text = kVarTableEditTitleKey, .children = kVarTableWidgets}},
};

// Titles and missing-text messages use key constants that other code can share, while the labels
// and list entries repeat the literal keys of the arrays above. A key changed in one place only
// would leave its widget or list entry without its text. The missing-text messages belong to the
// criteria that look for a text, as the others have nothing to compare.
constexpr StringTableEntry kStrings[] = {
    {"enUS", kActionFrameCreateTitleKey, "New Action Frame Rule"},
    {"enUS", kActionFrameEditTitleKey, "Edit Action Frame Rule"},
    {"enUS", kActionFrameMissingCompareStringKey, "Enter the text the frame must contain."},
    {"enUS", kVarTableCreateTitleKey, "New Variable Table Rule"},
    {"enUS", kVarTableEditTitleKey, "Edit Variable Table Rule"},
    {"enUS", kVarTableMissingCompareStringKey, "Enter the text the cells must contain."},
    {"enUS", "0x1B9E00kORVSEditAttrCriterionLabelKey", "When:"},
    {"enUS", "0x1B9E00kORVSEditAttrCompareStringLabelKey", "Text:"},
    {"enUS", "0x1B9E00kORVSEditAttrActionLabelKey", "Then:"},
    {"enUS", "0x1B9E00kORVSEditAttrStoreDefaultsKey", "Store as Default"},
    {"enUS", "0x1B9E00kORVSActionFrameCritEmptyKey", "The frame is empty"},
    {"enUS", "0x1B9E00kORVSActionFrameCritContainsKey", "The frame contains the text"},
    {"enUS", "0x1B9E00kORVSActionFrameCritBlankKey", "The frame holds only white space"},
    {"enUS", "0x1B9E00kORVSActionFrameActionOmitPageKey", "Leave the page out"},
    {"enUS", "0x1B9E00kORVSActionFrameActionNone2Key", "Keep the page (2)"},
    {"enUS", "0x1B9E00kORVSActionFrameActionNone3Key", "Keep the page (3)"},
    {"enUS", "0x1B9E00kORVSActionFrameActionNone4Key", "Keep the page (4)"},
    {"enUS", "0x1B9E00kORVSVarTableCritAllEmptyKey", "Every cell of the row is empty"},
    {"enUS", "0x1B9E00kORVSVarTableCritAnyEmptyKey", "A cell of the row is empty"},
    {"enUS", "0x1B9E00kORVSVarTableCritAllContainKey", "Every cell of the row contains the text"},
    {"enUS", "0x1B9E00kORVSVarTableCritAnyContainsKey", "A cell of the row contains the text"},
    {"enUS", "0x1B9E00kORVSVarTableCritAnyEmpty5Key", "A cell of the row is empty (5)"},
    {"enUS", "0x1B9E00kORVSVarTableCritAnyEmpty6Key", "A cell of the row is empty (6)"},
    {"enUS", "0x1B9E00kORVSVarTableActionDeleteAtStartKey", "Delete the rows at the start of the table"},
    {"enUS", "0x1B9E00kORVSVarTableActionDeleteAtEndKey", "Delete the rows at the end of the table"},
    {"enUS", "0x1B9E00kORVSVarTableActionDeleteAtStartOrEndKey", "Delete the rows at the start or the end"},
    {"enUS", "0x1B9E00kORVSVarTableActionDeleteAnywhereKey", "Delete the rows wherever they are"},
};

// No add-ins are set, since both dialogs are classes of their own and extend no host class in
// place.
const PlugInResources kEditAttrDialogResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                               .strings = kStrings, .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(EditAttrDialogs, kEditAttrDialogResources)
