// Ombrel's resources: the module object added to the session, the command interceptor added to the session
// workspace, the script provider, the frame-tag data on page items with its set-data command and the document's block on the
// document's workspace, the start-up boss, the two progress dialogs, the error-string service and its table, the
// batch processor on the session with its edit-list dialog, the application preference data on the session
// workspace, and the English texts of the plug-in's string keys.
#include "host/doc/ErrorStringService.h"
#include "host/om/HostIDs.h"
#include "host/script/ScriptProvider.h"
#include "scripting/FileFolderMethods.h"
#include "scripting/OmbrelPlugIn.h"
#include "scripting/ScriptBatchList.h"
#include "scripting/ScriptingActions.h"
#include "scripting/ScriptingAppPrefs.h"
#include "scripting/ScriptingModule.h"
#include "scripting/ScriptingProgress.h"
#include "scripting/ScriptingScriptProvider.h"

namespace {

// Each entry pairs an interface ID with the implementation that serves it. The whole plug-in is
// declared this way, as constant tables without running code: interface lists are gathered into
// kAddIns and kClasses, widget lists into the dialogs of kViews, and kOmbrelResources at the end
// hands the collected tables over in one object. A table has to stand before the one that refers
// to it, so new lists go above their users.
constexpr InterfaceEntry kSessionAddIns[] = {
    {IID_IQVRSCRIPTINGMODULE, kQVRScriptingModuleImpl},
    {IID_IQVRBATCHPROCESSOR, kQVRBatchProcessorImpl},
};
// The interceptor and the application preferences sit on the session's workspace, not on the
// session itself. Code that asks for either interface has to start from the workspace object,
// whereas the module and the batch processor are reached from the session.
constexpr InterfaceEntry kWorkspaceAddIns[] = {
    {IID_IQVRCOMMANDINTERCEPTOR, kQVRCommandInterceptorImpl},
    {IID_IQVRSCRIPTINGAPPPREFS, kQVRScriptingAppPrefsImpl},
};
// Page items get the persistent implementation of the frame-tag data. The set-data command further
// down carries the same interface ID with another implementation, so the two must not be
// exchanged.
constexpr InterfaceEntry kPageItemAddIns[] = {{IID_IQVRSCRIPTINGFRAMETAGDATA, kQVRScriptingFrameTagDataPersistImpl}};
// The counterpart of the application preferences for a single document: a separate interface ID
// and implementation, placed on the document's workspace, so that each document has its own block.
constexpr InterfaceEntry kDocWorkspaceAddIns[] = {{IID_IQVRSCRIPTINGDOCPREFS, kQVRScriptingDocPrefsImpl}};
// Extends classes that kClasses does not declare, each with one of the lists above. A list that is
// not named here has no effect, so a new add-in needs both its entry in a list and, for another
// class, a line in this table.
constexpr AddInDeclaration kAddIns[] = {
    {kSessionBoss, kSessionAddIns},
    {kWorkspaceBoss, kWorkspaceAddIns},
    {kPageItemBoss, kPageItemAddIns},
    {kDocWorkspaceBoss, kDocWorkspaceAddIns},
};

// The start-up, script-provider and error-string classes share one pattern: a service-provider
// interface, by which the host finds the class, and next to it the interface that does the work.
// Both entries are needed, since either half alone would leave a service that is not found or one
// that cannot act.
constexpr InterfaceEntry kStartupInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kStartupShutdownProviderImpl},
    {IID_ISTARTUPSHUTDOWN, kQVRScriptingStartupShutdownImpl},
};
// The command carries frame-tag data of its own beside its command interface, under the same
// interface ID as the data on page items. New values can therefore be put on the command and
// passed to the items through one interface, with the non-persistent implementation on this side.
constexpr InterfaceEntry kFrameTagCommandInterfaces[] = {{IID_ICOMMAND, kQVRScriptingFrameTagSetDataCmdImpl},
                                                          {IID_IQVRSCRIPTINGFRAMETAGDATA, kQVRScriptingFrameTagDataImpl}};
// The script provider, found by the host through the script-provider service.
constexpr InterfaceEntry kScriptProviderInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kQVRScriptingScriptServiceImpl},
    {IID_ISCRIPTPROVIDER, kQVRScriptingScriptProviderImpl},
};
// The two progress dialogs.
constexpr InterfaceEntry kScriptingProgressInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kQVRScriptingProgressDialogControllerImpl},
    {IID_IOBSERVER, kQVRScriptingProgressDialogObserverImpl},
};
// The edit-list dialog follows the pattern of the progress dialogs, a controller and an observer,
// but with implementations of its own. Its class is tied to a layout in kViews, where the root
// widget names it.
constexpr InterfaceEntry kBatchEditListInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kQVRBatProcEditListDialogControllerImpl},
    {IID_IOBSERVER, kQVRBatProcEditListDialogObserverImpl},
};
// Batch progress does not share the scripting progress dialog's controller and observer, although
// the two dialogs look alike. A change in behaviour made for one of them does not reach the other.
constexpr InterfaceEntry kBatchProgressInterfaces[] = {
    {IID_IDIALOGCONTROLLER, kQVRBatProcProgressDialogControllerImpl},
    {IID_IOBSERVER, kQVRBatProcProgressDialogObserverImpl},
};
// The error-string service, found by the host through the error-string service ID.
constexpr InterfaceEntry kErrorStringServiceInterfaces[] = {
    {IID_IK2SERVICEPROVIDER, kErrorStringServiceProviderImpl},
    {IID_IERRORSTRINGSERVICE, kQVRScriptingErrorStringServiceImpl},
};
// The adornments of named page items.
constexpr InterfaceEntry kIconAdornmentInterfaces[] = {{IID_IADORNMENTSHAPE, kQVRScriptingNamedObjectAdornmentImpl}};
// The text adornment is a class separate from the icon adornment above. Both answer the same shape
// interface, so the class alone decides which of the two is drawn.
constexpr InterfaceEntry kLabelAdornmentInterfaces[] = {
    {IID_IADORNMENTSHAPE, kQVRScriptingNamedObjectTextAdornmentImpl}};
// One component serves the whole plug-in: both entries of kActions name the class that holds it,
// so the component has to tell the actions apart by their IDs.
constexpr InterfaceEntry kActionComponentInterfaces[] = {{IID_IACTIONCOMPONENT, kQVRScriptingActionComponentImpl}};
// Declares the plug-in's own classes, each with its interface list. The second column is
// kDialogBoss for the three dialogs and a default ClassID() for the others. Those three dialog
// classes appear again in kViews as the widget class of a root, which is how a layout gets its
// controller and observer; the settings and module dialogs there use kDialogBoss directly and so
// have none from this plug-in.
constexpr ClassDeclaration kClasses[] = {
    {kQVRScriptingScriptProviderBoss, ClassID(), kScriptProviderInterfaces},
    {kQVRScriptingActionComponentBoss, ClassID(), kActionComponentInterfaces},
    {kQVRScriptingProgressDialogBoss, kDialogBoss, kScriptingProgressInterfaces},
    {kQVRBatProcProgressDialogBoss, kDialogBoss, kBatchProgressInterfaces},
    {kQVRBatProcEditListDialogBoss, kDialogBoss, kBatchEditListInterfaces},
    {kQVRScriptingStartupShutdownBoss, ClassID(), kStartupInterfaces},
    {kQVRScriptingFrameTagSetDataCmdBoss, ClassID(), kFrameTagCommandInterfaces},
    {kQVRScriptingErrorStringServiceBoss, ClassID(), kErrorStringServiceInterfaces},
    {kQVRScriptingNamedObjectAdornmentBoss, ClassID(), kIconAdornmentInterfaces},
    {kQVRScriptingNamedObjectTextAdornmentBoss, ClassID(), kLabelAdornmentInterfaces},
};

// Frames are left, top, right and bottom. The dialog is 400 by 92, so the widgets from 10 to 390
// keep a margin of 10 at both sides, and the button ending at 82 leaves 10 below it. The message
// line has no text here and is marked as not translatable, while the button's text is a key that
// kStrings resolves.
constexpr ViewWidget kScriptingProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kScriptingProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kScriptingProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kScriptingProgressCancelWidgetID, .frame = {310, 62, 390, 82},
     .text = "0x12d800kQVRScriptingProgressCancelKey"},
};
// The same frames and the same Cancel key as in the scripting progress dialog, but with widget IDs
// of its own, since each dialog has its own controller and observer. A change of layout has to be
// made in both tables, and in the root frames of both dialogs if the size changes.
constexpr ViewWidget kBatchProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kScriptBatchProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kScriptBatchProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kScriptBatchProgressCancelWidgetID, .frame = {310, 62, 390, 82},
     .text = "0x12d800kQVRScriptingProgressCancelKey"},
};
// Dialogs 250 (the settings action) and 251 (the module service's selector 2): a line of text and OK.
constexpr ViewWidget kSettingsWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kQVRScriptingAboutTextWidgetID, .frame = {10, 10, 390, 50},
     .text = "0x12d800kQVRScriptingAboutBoxStringKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {310, 60, 390, 80},
     .text = "0x12d800kQVRScriptingOKKey"},
};
// The batch edit-list dialog (253) and its list's row (254).
constexpr ViewWidget kBatchEditListWidgets[] = {
    {.widgetClass = kListBoxWidgetBoss, .widgetID = kBatchEditListBoxWidgetID,
     .frame = {10, 10, 400, 250}, .maximum = 1, .rsrcID = kBatchEditListRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchEditListAddFilesWidgetID, .frame = {410, 10, 530, 30},
     .text = "0x12d800kQVRBatProcEditListAddFilesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchEditListScanFolderWidgetID, .frame = {410, 35, 530, 55},
     .text = "0x12d800kQVRBatProcEditListScanFolderKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchEditListRemoveWidgetID, .frame = {410, 60, 530, 80},
     .text = "0x12d800kQVRBatProcEditListRemoveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchEditListClearWidgetID, .frame = {410, 85, 530, 105},
     .text = "0x12d800kQVRBatProcEditListClearKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kBatchEditListFirstCheckBoxWidgetID, .frame = {10, 260, 250, 280},
     .text = "0x12d800kQVRBatProcEditListNoDuplicatesKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kBatchEditListSecondCheckBoxWidgetID, .frame = {10, 285, 250, 305},
     .text = "0x12d800kQVRBatProcEditListSubfoldersKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchEditListCountWidgetID, .frame = {260, 260, 400, 280},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {450, 315, 530, 335},
     .text = "0x12d800kQVRScriptingOKKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {360, 315, 440, 335},
     .text = "0x12d800kQVRScriptingProgressCancelKey"},
};
// The single cell fills the whole row of 380 by 16. The list box refers to the row through its
// rsrcID, and kViews holds the row under that number. The box is 390 wide (10 to 400), which
// leaves 10 beside the row, and 240 high (10 to 250), which is room for 240 / 16 = 15 rows.
// Changing the row height means changing this frame and the row's root frame together.
constexpr ViewWidget kBatchEditListRowCells[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchEditListRowNameWidgetID, .frame = {0, 0, 380, 16},
     .translatable = false},
};
// No OK button on the progress dialogs: the callers close them.
constexpr ViewResource kViews[] = {
    {.number = kScriptingSettingsDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = kQVRScriptingSettingsDialogWidgetID, .frame = {0, 0, 400, 90},
              .text = "0x12d800kQVRScriptingProgressTitleKey", .children = kSettingsWidgets}},
    {.number = kScriptingModuleDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kDialogBoss, .widgetID = kQVRScriptingModuleDialogWidgetID, .frame = {0, 0, 400, 90},
              .text = "0x12d800kQVRScriptingProgressTitleKey", .children = kSettingsWidgets}},
    {.number = kScriptingProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kQVRScriptingProgressDialogBoss, .widgetID = kScriptingProgressDialogWidgetID,
              .frame = {0, 0, 400, 92}, .text = "0x12d800kQVRScriptingProgressTitleKey",
              .children = kScriptingProgressWidgets},
     .okWidget = WidgetID(0)},
    {.number = kBatchEditListDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kQVRBatProcEditListDialogBoss, .widgetID = kBatchEditListDialogWidgetID,
              .frame = {0, 0, 540, 345}, .text = "0x12d800kQVRBatProcEditListDialogTitleKey",
              .children = kBatchEditListWidgets}},
    {.number = kBatchEditListRowRsrc, .kind = ViewKind::kRow,
     .root = {.widgetClass = kListRowWidgetBoss, .widgetID = kBatchEditListRowWidgetID, .frame = {0, 0, 380, 16},
              .value = -1, .children = kBatchEditListRowCells}},
    {.number = kScriptBatchProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kQVRBatProcProgressDialogBoss, .widgetID = kScriptBatchProgressDialogWidgetID,
              .frame = {0, 0, 400, 92}, .text = "0x12d800kQVRScriptingProgressTitleKey",
              .children = kBatchProgressWidgets},
     .okWidget = WidgetID(0)},
};

// Each action names the class that handles it and the key of its menu text. The texts themselves
// are in kStrings, so renaming a key here without renaming it there leaves the menu item without
// its text. The settings dialog shares its widget table with the module dialog, so an edit to that
// table shows in both.
constexpr ActionDefinition kActions[] = {
    {kQVRScriptingAboutActionID, kQVRScriptingActionComponentBoss, "0x12d800kQVRScriptingAboutMenuKey"},
    {kQVRScriptingDialogActionID, kQVRScriptingActionComponentBoss, "0x12d800kQVRScriptingSettingsMenuKey"},
};

// The error codes of the plug-in's script methods and module service, and the keys of their texts.
constexpr ErrorStringEntry kErrorStrings[] = {
    {kNoSuchFileOrFolder, "0x12d800kQVRScriptingErrNoSuchFileKey"},
    {kModuleOutOfMemory, "0x12d800kQVRScriptingErrOutOfMemoryKey"},
    {kProgressPercentOutOfRange, "0x12d800kQVRScriptingErrPercentKey"},
    {kProgressPositionOutOfRange, "0x12d800kQVRScriptingErrPositionKey"},
    {kModuleArgumentMissing, "0x12d800kQVRScriptingErrArgumentMissingKey"},
    {kItemScriptNameEmpty, "0x12d800kQVRScriptingErrNoScriptNameKey"},
    {kScriptFileNotFound, "0x12d800kQVRScriptingErrScriptNotFoundKey"},
    {kNoScriptRunner, "0x12d800kQVRScriptingErrNoRunnerKey"},
    {kScriptRunnerRefused, "0x12d800kQVRScriptingErrRunnerRefusedKey"},
    {kScriptRunFailed, "0x12d800kQVRScriptingErrRunFailedKey"},
};
// Binds the list of error codes to its resource ID. A message is reached in two steps:
// kNoSuchFileOrFolder gives the key ending in ErrNoSuchFileKey, and kStrings gives "The file or
// folder does not exist." for that key. A new error code therefore needs an entry in kErrorStrings
// and a text under the same key below.
constexpr ErrorStringTable kErrorStringTables[] = {{kQVRScriptingErrorStringTableRsrc, kErrorStrings}};

// Locale, key and text. Keys are plain strings that must agree character for character with those
// used in the views, actions and error table; a mistyped one compiles without complaint. Some keys
// are not used by the tables here, so a key that seems idle in this listing may be looked up from
// elsewhere. The imposition steps at the end have a second, shorter wording in the command-line
// tool, which prints the raw key for a step its own table lacks, so a new step belongs in both.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x12d800kQVRScriptingOKKey", "OK"},
    {"enUS", "0x12d800kQVRScriptingAboutMenuKey", "About Ombrel..."},
    {"enUS", "0x12d800kQVRScriptingSettingsMenuKey", "Ombrel..."},
    {"enUS", "0x12d800kQVRScriptingProgressTitleKey", "Ombrel"},
    {"enUS", "0x12d800kQVRScriptingProgressCancelKey", "Cancel"},
    {"enUS", "0x12d800kQVRScriptingMsgStr1Key",
     "The Ombrel preferences file belongs to another version and has been replaced by the default settings."},
    {"enUS", "0x12d800kQVRScriptingAboutBoxStringKey", "Ombrel 1.0: script methods and PDF tools of the suite."},
    {"enUS", "0x12d800kQVRScriptingFrameTagSetDataCmdKey", "Set Script Name"},
    {"enUS", "0x12d800kQVRScriptsFolderNameKey", "Talvern"},
    {"enUS", "0x12d800kQVRBatProcEditListDialogTitleKey", "Documents to Process"},
    {"enUS", "0x12d800kQVRBatProcEditListAddFilesKey", "Add Files..."},
    {"enUS", "0x12d800kQVRBatProcEditListScanFolderKey", "Scan Folder..."},
    {"enUS", "0x12d800kQVRBatProcEditListRemoveKey", "Remove"},
    {"enUS", "0x12d800kQVRBatProcEditListClearKey", "Clear"},
    {"enUS", "0x12d800kQVRBatProcEditListNoDuplicatesKey", "No duplicates"},
    {"enUS", "0x12d800kQVRBatProcEditListSubfoldersKey", "Include subfolders"},
    {"enUS", "0x12d800kQVRBatProcEditListChooseFileDialogTitleKey", "Add Documents"},
    {"enUS", "0x12d800kQVRBatProcEditListAllDocumentsKey", "All Documents"},
    {"enUS", "0x12d800kQVRBatProcEditListScanFolderDialogTitleKey", "Choose a Folder to Scan"},
    {"enUS", "0x12d800kQVRScriptingErrNoSuchFileKey", "The file or folder does not exist."},
    {"enUS", "0x12d800kQVRScriptingErrOutOfMemoryKey", "There is not enough memory for the script value."},
    {"enUS", "0x12d800kQVRScriptingErrPercentKey", "The progress percentage must lie between -1 and 100."},
    {"enUS", "0x12d800kQVRScriptingErrPositionKey", "The progress dialog position must be 1, 2 or 3."},
    {"enUS", "0x12d800kQVRScriptingErrArgumentMissingKey", "A required argument of the scripting module is missing."},
    {"enUS", "0x12d800kQVRScriptingErrNoScriptNameKey", "The page item has no script name."},
    {"enUS", "0x12d800kQVRScriptingErrScriptNotFoundKey", "The script file was not found."},
    {"enUS", "0x12d800kQVRScriptingErrNoRunnerKey", "No script runner can run this kind of script file."},
    {"enUS", "0x12d800kQVRScriptingErrRunnerRefusedKey", "The script runner cannot run this script file."},
    {"enUS", "0x12d800kQVRScriptingErrRunFailedKey", "The script file stopped with an error."},
    // The page ranges of the PDF tools.
    {"enUS", "0x12d800kQVRScriptingPageRangeEmptyErrorMsgKey", "The page range is empty."},
    {"enUS", "0x12d800kQVRScriptingPageRangeInvalidCharactersErrorMsgKey",
     "The page range may hold only page numbers, dashes, commas and blanks."},
    {"enUS", "0x12d800kQVRScriptingPageRangeIncompleteSequenceErrorMsgKey",
     "A range of the page range lacks its first or its last page."},
    {"enUS", "0x12d800kQVRScriptingPageRangeOrderErrorMsgKey", "The pages of the page range must be given in rising order."},
    {"enUS", "0x12d800kQVRScriptingPageRangeInvalidNumberErrorMsgKey", "The page range holds an invalid page number."},
    {"enUS", "0x12d800kQVRScriptingPageRangeDuplicatePagesErrorMsgKey", "The page range names a page more than once."},
    {"enUS", "0x12d800kQVRScriptingPageRangeNoPageNumbersErrorMsgKey", "The page range holds no page number."},
    {"enUS", "0x12d800kQVRScriptingPageRangePageZeroErrorMsgKey", "Pages are counted from 1: the page range holds page 0."},
    {"enUS", "0x12d800kQVRScriptingPageRangePageDoesNotExistErrorMsgKey",
     "A page of the page range does not exist in the PDF file; no page was deleted."},
    // The steps of an imposition, shown in the scripting progress dialog.
    {"enUS", "0x12d800kQVRScriptingImposerInitializingStringKey", "Preparing the imposition..."},
    {"enUS", "0x12d800kQVRScriptingImposerImposingPDFPagesStringKey", "Imposing the PDF pages..."},
    {"enUS", "0x12d800kQVRScriptingImposerWritingDPartMetadataStringKey", "Writing the document parts..."},
    {"enUS", "0x12d800kQVRScriptingImposerOptimizingImposedPDFJobStringKey", "Optimizing the imposed PDF job..."},
    {"enUS", "0x12d800kQVRScriptingImposerWritingPDFJobStringKey", "Writing the imposed PDF job..."},
};

}  // namespace

// The lists of interfaces, widgets and error codes are not named here, because they are reached
// through kClasses, kAddIns, kViews and kErrorStringTables. The designated initializers have to
// keep the order in which the struct declares its members. A const object at namespace scope is
// private to its source file unless an extern declaration comes before it, so other code can link
// to this one only while an included header declares it.
const PlugInResources kOmbrelResources{.pluginID = kOmbrelPluginID, .name = kOmbrelPlugInName, .version = "1.0",
                                       .classes = kClasses, .addIns = kAddIns, .strings = kStrings, .views = kViews,
                                       .actions = kActions, .errorStrings = kErrorStringTables};
