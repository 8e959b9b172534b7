// Plexifig's dialogs: preferences (250), the page of a grouped-picture file (251), a master's name (252) and
// the confirmation of replacing a master (253), with their boss classes and English texts.
#include "groupedpictures/PlexifigPlugIn.h"
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"

namespace {

// Each of these tables lists what a dialog boss adds to kDialogBoss. The preferences and page
// dialogs bring a controller and an observer.
constexpr InterfaceEntry kPrefsDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kPlexifigPrefsDialogControllerImpl},
                                                     {IID_IOBSERVER, kPlexifigPrefsDialogObserverImpl}};
constexpr InterfaceEntry kChoosePageDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kPlexifigChoosePageDialogControllerImpl},
    {IID_IOBSERVER, kPlexifigChoosePageDialogObserverImpl}};
// The two master dialogs declare a controller and no observer of their own; whatever else they
// need comes from the parent kDialogBoss.
constexpr InterfaceEntry kAskMasterDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kPlexifigAskMasterDialogControllerImpl}};
constexpr InterfaceEntry kReplaceMasterDialogInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kPlexifigReplaceMasterDialogControllerImpl}};
// The second field is the parent class. With ClassID() there, as the plug-in's stand-alone classes
// have it, these bosses would lose the dialog behaviour they build on.
constexpr ClassDeclaration kClasses[] = {
    {kPlexifigPrefsDialogBoss, kDialogBoss, kPrefsDialogInterfaces},
    {kPlexifigChoosePageDialogBoss, kDialogBoss, kChoosePageDialogInterfaces},
    {kPlexifigAskMasterDialogBoss, kDialogBoss, kAskMasterDialogInterfaces},
    {kPlexifigReplaceMasterDialogBoss, kDialogBoss, kReplaceMasterDialogInterfaces},
};

// The order sets the index of each entry: front is 0 and behind is 1. Reordering the keys changes
// what a selected index means, so code that reads or sets the index must change with it.
constexpr const char* kPlaceModeItems[] = {"0x129a00kPXPrefsPlaceFrontKey", "0x129a00kPXPrefsPlaceBackKey"};
// Frames are left, top, right, bottom, measured from the panel that holds the buttons and not from
// the dialog. The panel begins at 10, 82, so the Delete button at 125 to 245 appears at 135 to 255
// in the dialog. The last button ends at 370, which is the whole width of the panel (380 - 10); a
// fourth one needs narrower buttons or a second row.
constexpr ViewWidget kFrameActionWidgets[] = {
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kPXFrameKeepRadioWidgetID, .frame = {0, 0, 120, 18},
     .text = "0x129a00kPXPrefsFrameKeepKey"},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kPXFrameDeleteRadioWidgetID, .frame = {125, 0, 245, 18},
     .text = "0x129a00kPXPrefsFrameDeleteKey"},
    {.widgetClass = kRadioButtonWidgetBoss, .widgetID = kPXFrameFitRadioWidgetID, .frame = {250, 0, 370, 18},
     .text = "0x129a00kPXPrefsFrameFitKey"},
};
// Rows are 18 high and mostly 24 apart, with a margin of 10 on each side of the 390 wide dialog.
// Positions are fixed numbers, so a new row moves everything below it by hand: one more check box
// after the last, at 278 to 296, pushes the buttons from 284 to 308 and the dialog's height in
// kViews from 314 to 338. The radio buttons are children of the panel and do not appear in this
// list directly.
constexpr ViewWidget kPrefsWidgets[] = {
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXImportProviderBoxWidgetID, .frame = {10, 10, 380, 28},
     .text = "0x129a00kPXPrefsImportProviderKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXReplacePlacedBoxWidgetID, .frame = {10, 34, 380, 52},
     .text = "0x129a00kPXPrefsReplacePlacedKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPXFrameActionLabelWidgetID, .frame = {10, 60, 380, 78},
     .text = "0x129a00kPXPrefsFrameActionKey"},
    {.widgetClass = kGenericPanelWidgetBoss, .widgetID = kPXFrameActionPanelWidgetID, .frame = {10, 82, 380, 100},
     .children = kFrameActionWidgets},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXGroupWithFrameBoxWidgetID, .frame = {10, 106, 380, 124},
     .text = "0x129a00kPXPrefsGroupWithFrameKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPXPlaceModeLabelWidgetID, .frame = {10, 132, 150, 150},
     .text = "0x129a00kPXPrefsPlaceModeKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPXPlaceModeListWidgetID, .frame = {155, 132, 380, 150},
     .items = kPlaceModeItems},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXCopySettingsBoxWidgetID, .frame = {10, 158, 380, 176},
     .text = "0x129a00kPXPrefsCopySettingsKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXFollowRotationBoxWidgetID, .frame = {10, 182, 380, 200},
     .text = "0x129a00kPXPrefsFollowRotationKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXIncludeLockedBoxWidgetID, .frame = {10, 206, 380, 224},
     .text = "0x129a00kPXPrefsIncludeLockedKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXIncludeHiddenBoxWidgetID, .frame = {10, 230, 380, 248},
     .text = "0x129a00kPXPrefsIncludeHiddenKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kPXReleaseMasterItemsBoxWidgetID, .frame = {10, 254, 380, 272},
     .text = "0x129a00kPXPrefsReleaseMastersKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {300, 284, 380, 304},
     .text = "0x129a00kPXOKKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {210, 284, 290, 304},
     .text = "0x129a00kPXCancelKey"},
};
// The page list has no items here, unlike the arrange list of the preferences, because its entries
// depend on the document being asked about. They have to be filled in at run time from the page
// choice in PlexifigState.
constexpr ViewWidget kChoosePageWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPXChoosePageLabelWidgetID, .frame = {10, 10, 250, 28},
     .text = "0x129a00kPXChoosePageLabelKey"},
    {.widgetClass = kDropDownListWidgetBoss, .widgetID = kPXPageListWidgetID, .frame = {10, 34, 250, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {170, 64, 250, 84},
     .text = "0x129a00kPXOKKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {80, 64, 160, 84},
     .text = "0x129a00kPXCancelKey"},
};
// The edit box is marked as not translatable because it holds the user's own master name, which
// must not be looked up as a string key. Its maximum of 255 belongs to the widget, so names that
// reach a master by another way are not limited by it.
constexpr ViewWidget kAskMasterWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPXMasterNameLabelWidgetID, .frame = {10, 10, 250, 28},
     .text = "0x129a00kPXMasterNameLabelKey"},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kPXMasterNameWidgetID, .frame = {10, 34, 250, 52},
     .translatable = false, .maximum = 255},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {170, 64, 250, 84},
     .text = "0x129a00kPXOKKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {80, 64, 160, 84},
     .text = "0x129a00kPXCancelKey"},
};
// The confirming button reads Replace but keeps the ID of the OK button, so it is handled like the
// confirming button of the other dialogs. The text frame is 36 high, twice the usual 18, to leave
// room for the longer question.
constexpr ViewWidget kReplaceMasterWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kPXReplaceMasterTextWidgetID, .frame = {10, 10, 330, 46},
     .text = "0x129a00kPXReplaceMasterTextKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 56, 330, 76},
     .text = "0x129a00kPXReplaceKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 56, 240, 76},
     .text = "0x129a00kPXCancelKey"},
};
// Ties each dialog number to its root widget. The root's class has to be the boss declared in
// kClasses, as this is what brings in the right controller; the root's text is the title. Each
// frame reaches 10 beyond its last button: the page dialog is 260 by 94, with OK ending at 250 and
// 84. ChooseSourcePage creates its dialog by the number given here, together with the plug-in ID.
constexpr ViewResource kViews[] = {
    {.number = kPlexifigPrefsDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPlexifigPrefsDialogBoss, .widgetID = kPXPrefsDialogWidgetID, .frame = {0, 0, 390, 314},
              .text = "0x129a00kPXPrefsTitleKey", .children = kPrefsWidgets}},
    {.number = kPlexifigChoosePageDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPlexifigChoosePageDialogBoss, .widgetID = kPXChoosePageDialogWidgetID,
              .frame = {0, 0, 260, 94}, .text = "0x129a00kPXChoosePageTitleKey", .children = kChoosePageWidgets}},
    {.number = kPlexifigAskMasterDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPlexifigAskMasterDialogBoss, .widgetID = kPXAskMasterDialogWidgetID,
              .frame = {0, 0, 260, 94}, .text = "0x129a00kPXMasterNameTitleKey", .children = kAskMasterWidgets}},
    {.number = kPlexifigReplaceMasterDialogRsrcID, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kPlexifigReplaceMasterDialogBoss, .widgetID = kPXReplaceMasterDialogWidgetID,
              .frame = {0, 0, 340, 86}, .text = "0x129a00kPXReplaceMasterTitleKey", .children = kReplaceMasterWidgets}},
};

// Each key used by the widgets and titles above has its text here, and the two must match letter
// for letter. The Cancel text is shared by all four dialogs and the OK text by three of them, so a
// change for one dialog shows in the others. Another language needs its own entry for every key.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x129a00kPXPrefsTitleKey", "Grouped Picture Preferences"},
    {"enUS", "0x129a00kPXPrefsImportProviderKey", "Place grouped-picture files with the Place command"},
    {"enUS", "0x129a00kPXPrefsReplacePlacedKey", "Replace the grouped picture placed earlier for a frame"},
    {"enUS", "0x129a00kPXPrefsFrameActionKey", "Target frame:"},
    {"enUS", "0x129a00kPXPrefsFrameKeepKey", "Keep"},
    {"enUS", "0x129a00kPXPrefsFrameDeleteKey", "Delete"},
    {"enUS", "0x129a00kPXPrefsFrameFitKey", "Fit to Picture"},
    {"enUS", "0x129a00kPXPrefsGroupWithFrameKey", "Group the grouped picture with its frame"},
    {"enUS", "0x129a00kPXPrefsPlaceModeKey", "Arrange:"},
    {"enUS", "0x129a00kPXPrefsPlaceFrontKey", "In Front and Selected"},
    {"enUS", "0x129a00kPXPrefsPlaceBackKey", "Behind"},
    {"enUS", "0x129a00kPXPrefsCopySettingsKey", "New grouped-picture files take the document's settings"},
    {"enUS", "0x129a00kPXPrefsFollowRotationKey", "Follow the rotation of the target frame"},
    {"enUS", "0x129a00kPXPrefsIncludeLockedKey", "Include locked items"},
    {"enUS", "0x129a00kPXPrefsIncludeHiddenKey", "Include hidden items"},
    {"enUS", "0x129a00kPXPrefsReleaseMastersKey", "Release master items of the source pages"},
    {"enUS", "0x129a00kPXChoosePageTitleKey", "Choose Page"},
    {"enUS", "0x129a00kPXChoosePageLabelKey", "Place the items of page:"},
    {"enUS", "0x129a00kPXMasterNameTitleKey", "Grouped Picture Master"},
    {"enUS", "0x129a00kPXMasterNameLabelKey", "Name of the grouped-picture master:"},
    {"enUS", "0x129a00kPXReplaceMasterTitleKey", "Replace Master"},
    {"enUS", "0x129a00kPXReplaceMasterTextKey", "A grouped-picture master of that name exists. Replace its items?"},
    {"enUS", "0x129a00kPXReplaceKey", "Replace"},
    {"enUS", "0x129a00kPXOKKey", "OK"},
    {"enUS", "0x129a00kPXCancelKey", "Cancel"},
};

// Holds only what the dialogs need; the actions that lead to them are declared with the placing
// resources. The tables live for the whole run of the program, so the record can refer to them
// without copying.
const PlugInResources kDialogResources{.pluginID = kPlexifigPluginID, .classes = kClasses, .strings = kStrings,
                                       .views = kViews};

}  // namespace

// Adds this record to the plug-in under its own fragment name. The placing resources also have
// tables called kClasses and kStrings; the unnamed namespaces keep them apart.
REGISTER_RESOURCE_FRAGMENT(PlexifigDialogs, kDialogResources)
