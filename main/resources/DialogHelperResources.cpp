// Lumenfield's resources for its dialog helpers: the progress dialog (250), the get-name dialog (253) and the
// modal alert (306), their boss classes, and the texts of the alert, progress and name keys. Each dialog's
// boss class takes the number of its controller's implementation.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/ui/GetNameDialog.h"
#include "main/plugin/LumenfieldPlugIn.h"
#include "main/foundation/ProgressDialog.h"

namespace {

// Declares three small dialogs as data and supplies texts that reach well beyond them. For each
// dialog a class number is derived, its interfaces are listed, and a class is declared on top of
// the host's dialog class; a view with that class as its root then holds the widgets. The string
// table serves the dialogs' titles and buttons, and also import, placement and naming messages
// that no view here shows. One resource structure at the end ties classes, strings and views
// together for registration.
constexpr ClassID kProgressDialogBoss{kProgressDialogControllerImpl.Get()};
// Get() yields the bare number of the implementation and ClassID wraps it as a class number.
// Renumbering a controller's implementation therefore renumbers its dialog class too, and the
// number must be free among the classes as well.
constexpr ClassID kGetNameDialogBoss{kGetNameDialogControllerImpl.Get()};
constexpr ClassID kModalAlertDialogBoss{kModalAlertDialogControllerImpl.Get()};

// Unlike the other two dialogs, the progress dialog lists no observer, so a click on its Cancel
// button reaches none through this table.
constexpr InterfaceEntry kProgressDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kProgressDialogControllerImpl}};
constexpr InterfaceEntry kGetNameDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kGetNameDialogControllerImpl},
                                                       {IID_IOBSERVER, kGetNameDialogObserverImpl}};
constexpr InterfaceEntry kModalAlertDialogInterfaces[] = {{IID_IDIALOGCONTROLLER, kModalAlertDialogControllerImpl},
                                                          {IID_IOBSERVER, kModalAlertDialogObserverImpl}};

// Each row gives the class, its parent and the interfaces it adds. With kDialogBoss as parent, a
// row needs to name only what is particular to its dialog.
constexpr ClassDeclaration kClasses[] = {
    {kProgressDialogBoss, kDialogBoss, kProgressDialogInterfaces},
    {kGetNameDialogBoss, kDialogBoss, kGetNameDialogInterfaces},
    {kModalAlertDialogBoss, kDialogBoss, kModalAlertDialogInterfaces},
};

constexpr StringTableEntry kStrings[] = {
    // Window titles and buttons.
    {"enUS", "0x1B9B00kORVSProgressDialogTitleKey", "Lumenfield"},
    {"enUS", "0x1B9B00kORVSGetNameDialogTitleKey", "Name"},
    {"enUS", "0x1B9B00kORVSModalAlertDialogTitleKey", "Lumenfield"},
    {"enUS", "0x1B9B00kORVSOKButtonTitleKey", "OK"},
    {"enUS", "0x1B9B00kORVSCancelButtonTitleKey", "Cancel"},
    {"enUS", "0x1B9B00kORVSContinueButtonTitleKey", "Continue"},
    {"enUS", "0x1B9B00kORVSAbortButtonTitleKey", "Abort"},
    {"enUS", "0x1B9B00kORVSNoPromptButtonTitleKey", "Continue Without Asking"},
    {"enUS", "0x1B9B00kORVSChooseFileButtonTitleKey", "Choose File..."},
    // The record-definition import question.
    {"enUS", "0x1DB400kORVSDDFImportOptionsDialogTitleKey", "Import Record Definition"},
    {"enUS", "0x1DB400kORVSDDFImportOptionsDialogMessageKey", "What should be imported from the record definition?"},
    {"enUS", "0x1DB400kORVSDDFImportOptionFullKey", "Everything"},
    {"enUS", "0x1DB400kORVSDDFImportOptionRulesStringKey", "Rules Only"},
    {"enUS", "0x1DB400kORVSDDFImportOptionLinksKey", "Links Only"},
    {"enUS", "0x1DB400kORVSDDFImportOptionCancelKey", "Cancel"},
    // Progress messages.
    {"enUS", "0x1B9B00kORVSExecutingPreFlightMessageStringKey", "Running the preflight..."},
    // Place errors.
    {"enUS", "0x1B9B00kORVSPDFPlaceErrorStringKey", "The PDF file ^0 could not be placed for the link ^1^2."},
    {"enUS", "0x1B9B00kORVSPDFPageImportErrorKey", "[page ^0 of ^1 could not be placed]"},
    {"enUS", "0x1B9B00kORVSBoxDeletedStringKey", "[frame removed: no data]"},
    {"enUS", "0x1B9B00kORVSPlexifigImportErrPart1Key", "The grouped picture "},
    {"enUS", "0x1B9B00kORVSPlexifigImportErrPart2Key", " could not be imported: the grouped-picture plug-in is not installed."},
    {"enUS", "0x1B9B00kORVSImageCompanionMissingKey",
     "No image companion is installed: the image links of this merge are left without data."},
    {"enUS", "0x1B9E00kORVSFilePlaceErrorContinuePromptMsgKey",
     "The file ^0 could not be placed for the link ^1^2. Continue the merge?"},
    // Numbered error texts.
    {"enUS", "0x1B9B00kORVSErrStr86Key", "The name is too short, or it holds a character that names cannot hold."},
    {"enUS", "0x1B9B00kORVSErrStr87Key", "The name is too long."},
    {"enUS", "0x1B9B00kORVSErrStr124Keyy", "The record definition could not be saved."},
    {"enUS", "0x1B9B00kORVSErrStr377Key", "The operation could not be completed."},
    // Numbered message texts.
    {"enUS", "0x1B9B00kORVSMsgStr65Keyy", "Page"},
    {"enUS", "0x1B9B00kORVSMsgStr89Key", "Choose the file to place"},
    {"enUS", "0x1B9B00kORVSMsgStr90Key", "The picture ^0 could not be found for the link ^1^2."},
};

// The message starts without text and is marked as not translatable, because what it shows comes
// at run time and is no string key. The bar has no text at all.
constexpr ViewWidget kProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {310, 62, 390, 82},
     .text = "0x1B9B00kORVSCancelButtonTitleKey", .enabled = false},
};

// The OK and Cancel IDs are the common ones that other dialogs use too; a widget ID needs to be
// unique only within its dialog. OK is listed first though it stands to the right of Cancel. The
// prompt has no text here, and unlike the progress message it is not marked as untranslatable.
constexpr ViewWidget kGetNameWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kGetNamePromptWidgetID, .frame = {10, 10, 330, 30}},
    {.widgetClass = kTextEditBoxWidgetBoss, .widgetID = kGetNameEditWidgetID, .frame = {10, 40, 330, 60}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {250, 75, 330, 95},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {160, 75, 240, 95},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// One layout serves alerts with different numbers of buttons. The buttons are numbered from right
// to left: button 1 spans 340 to 430, button 2 240 to 330, button 3 110 to 230 and button 4 10 to
// 100, with gaps of 10. Button 3 is 120 wide and the others 90, so a long title fits best there.
// The check box starts hidden, so an alert that wants it must show it. None of the widgets has a
// text here, and all are marked as not translatable, since their words depend on the alert.
constexpr ViewWidget kModalAlertWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kModalAlertMessageWidgetID, .frame = {10, 10, 430, 90},
     .translatable = false},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kModalAlertCheckBoxWidgetID, .frame = {10, 100, 430, 120},
     .translatable = false, .visible = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kModalAlertButton1WidgetID, .frame = {340, 130, 430, 150},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kModalAlertButton2WidgetID, .frame = {240, 130, 330, 150},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kModalAlertButton3WidgetID, .frame = {110, 130, 230, 150},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kModalAlertButton4WidgetID, .frame = {10, 130, 100, 150},
     .translatable = false},
};

// WidgetID(0) says that a dialog has no such button, while a member left out keeps its default.
// The name dialog leaves out both and has buttons with the common IDs. The progress dialog clears
// only the OK widget, so its cancel setting stays at the default.
constexpr ViewResource kViews[] = {
    // The progress dialog has no OK button; its cancel button is disabled unless the caller offers it.
    {.number = kProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kProgressDialogBoss, .widgetID = kHelperProgressDialogWidgetID, .frame = {0, 0, 400, 92},
              .text = "0x1B9B00kORVSProgressDialogTitleKey", .children = kProgressWidgets},
     .okWidget = WidgetID(0)},
    {.number = kGetNameDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kGetNameDialogBoss, .widgetID = kHelperGetNameDialogWidgetID, .frame = {0, 0, 340, 105},
              .text = "0x1B9B00kORVSGetNameDialogTitleKey", .children = kGetNameWidgets}},
    // The modal alert's buttons answer through its observer; Enter and Escape are the host's OK and cancel
    // paths, with no button of their own.
    {.number = kModalAlertDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kModalAlertDialogBoss, .widgetID = kHelperModalAlertDialogWidgetID,
              .frame = {0, 0, 440, 160},
              .text = "0x1B9B00kORVSModalAlertDialogTitleKey", .children = kModalAlertWidgets},
     .okWidget = WidgetID(0), .cancelWidget = WidgetID(0)},
};

// A dialog needs both its class and its view in here, because the view's root widget names the
// class.
const PlugInResources kDialogHelperResources{.pluginID = kLumenfieldPluginID, .classes = kClasses,
                                             .strings = kStrings, .views = kViews};

}  // namespace

REGISTER_RESOURCE_FRAGMENT(DialogHelper, kDialogHelperResources)
