// Lumenfield's resources for its batch processor: the document watch that moves a run on, the progress
// dialog (256) with its message line, bar and Cancel button, the texts of the run's progress messages, and the
// batch list dialog (271); the processor on the session.
#include "host/om/HostIDs.h"
#include "host/om/shell/PlugInShell.h"
#include "host/ui/IControlView.h"
#include "host/ui/IListBoxDropTarget.h"
#include "main/dialogs/BatchListDialog.h"
#include "main/foundation/LumenfieldIDs.h"
#include "common/widgets/ZOTListBoxHelper.h"
#include "main/plugin/MergeBatch.h"

namespace {

// A responder needs both interfaces on one class: the service provider lets the host find it and
// learn which signals it serves, and the responder is what the host then calls. With either one
// taken out, the watch would no longer hear of documents.
constexpr InterfaceEntry kDocWatchInterfaces[] = {{IID_IK2SERVICEPROVIDER, kMergeBatchDocWatchProviderImpl},
                                                  {IID_IRESPONDER, kMergeBatchDocWatchResponderImpl}};
// The progress dialog has its own controller and observer, apart from those of the list dialog, as
// the two dialogs are separate classes.
constexpr InterfaceEntry kProgressInterfaces[] = {{IID_IDIALOGCONTROLLER, kMergeBatchProgressControllerImpl},
                                                  {IID_IOBSERVER, kMergeBatchProgressObserverImpl}};

// The same pair of interfaces for the list dialog, with implementations of its own.
constexpr InterfaceEntry kListInterfaces[] = {{IID_IDIALOGCONTROLLER, kBatchListDialogControllerImpl},
                                              {IID_IOBSERVER, kBatchListDialogObserverImpl}};

// The drop target is put on a list box class of its own, so dropping files works on this list
// without changing the other list boxes of the host.
constexpr InterfaceEntry kListBoxInterfaces[] = {{IID_ILISTBOXDROPTARGET, kBatchListDropTargetImpl}};

// Other plug-ins reach the processor on the session.
constexpr InterfaceEntry kSessionAddIns[] = {{IID_IZOTBATCHPROCESSOR, kZOTBatchProcessorImpl}};
// An add-in puts an interface on a class that exists already, here the session, instead of
// declaring a new one. Code that has the session can therefore ask it for IID_IZOTBATCHPROCESSOR
// without knowing the class behind it.
constexpr AddInDeclaration kAddIns[] = {{kSessionBoss, kSessionAddIns}};

// The document watch has no parent class, since its two interfaces are all it needs. The dialogs
// and the list box inherit from the host's classes and add the lists above. The session is not
// declared here; it is extended through kAddIns.
constexpr ClassDeclaration kClasses[] = {
    {kMergeBatchDocWatchBoss, ClassID(), kDocWatchInterfaces},
    {kMergeBatchProgressDialogBoss, kDialogBoss, kProgressInterfaces},
    {kBatchListDialogBoss, kDialogBoss, kListInterfaces},
    {kBatchListBoxWidgetBoss, kListBoxWidgetBoss, kListBoxInterfaces},
};

// The list fills the left side, and the buttons stand in a column to its right, 20 high and 25
// apart: the first at 10, the second at 35, the ninth at 210. Another button at 235 would still
// end, at 255, above the OK and Cancel row, which starts at 315. The list box must use
// kBatchListBoxWidgetBoss, because the plain list box class has no drop target from here. The
// count and the note have no text key and are marked not translatable.
constexpr ViewWidget kListWidgets[] = {
    {.widgetClass = kBatchListBoxWidgetBoss, .widgetID = kBatchListBoxWidgetID, .frame = {10, 10, 400, 250}, .maximum = 1,
     .rsrcID = kNameValueIconRowRsrc},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListAddFilesWidgetID, .frame = {410, 10, 530, 30},
     .text = "0x1B9D00kZOTBatProcEditListAddFilesKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListScanFolderWidgetID, .frame = {410, 35, 530, 55},
     .text = "0x1B9D00kZOTBatProcEditListScanFolderKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListRemoveWidgetID, .frame = {410, 60, 530, 80},
     .text = "0x1B9D00kZOTBatProcEditListRemoveKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListClearWidgetID, .frame = {410, 85, 530, 105},
     .text = "0x1B9D00kZOTBatProcEditListClearKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListSortWidgetID, .frame = {410, 110, 530, 130},
     .text = "0x1B9D00kZOTBatProcEditListSortKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListMoveUpWidgetID, .frame = {410, 135, 530, 155},
     .text = "0x1B9D00kZOTBatProcEditListMoveUpKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListMoveDownWidgetID, .frame = {410, 160, 530, 180},
     .text = "0x1B9D00kZOTBatProcEditListMoveDownKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListExportWidgetID, .frame = {410, 185, 530, 205},
     .text = "0x1B9D00kZOTBatProcEditListExportKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kBatchListImportWidgetID, .frame = {410, 210, 530, 230},
     .text = "0x1B9D00kZOTBatProcEditListImportKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kBatchListNoDuplicatesWidgetID, .frame = {10, 260, 250, 280},
     .text = "0x1B9D00kZOTBatProcEditListNoDuplicatesKey"},
    {.widgetClass = kCheckBoxWidgetBoss, .widgetID = kBatchListSubfoldersWidgetID, .frame = {10, 285, 250, 305},
     .text = "0x1B9D00kZOTBatProcEditListSubfoldersKey"},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchListCountWidgetID, .frame = {260, 260, 400, 280},
     .translatable = false},
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kBatchListNoteWidgetID, .frame = {260, 285, 400, 305},
     .translatable = false},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kOKButtonWidgetID, .frame = {450, 315, 530, 335},
     .text = "0x1B9B00kORVSOKButtonTitleKey"},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kCancelButton_WidgetID, .frame = {360, 315, 440, 335},
     .text = "0x1B9B00kORVSCancelButtonTitleKey"},
};

// The message has no text key and is marked not translatable: its words are put together during
// the run from the progress texts below. Cancel has an ID and a text key of its own, not the
// kCancelButton_WidgetID of the list dialog, so code that looks for the shared ID does not find
// this button. Its bottom edge at 82 leaves a margin of 10 in the dialog's height of 92.
constexpr ViewWidget kProgressWidgets[] = {
    {.widgetClass = kStaticTextWidgetBoss, .widgetID = kMergeBatchProgressMessageWidgetID, .frame = {10, 10, 390, 30},
     .translatable = false},
    {.widgetClass = kProgressBarWidgetBoss, .widgetID = kMergeBatchProgressBarWidgetID, .frame = {10, 40, 390, 52}},
    {.widgetClass = kButtonWidgetBoss, .widgetID = kMergeBatchProgressCancelWidgetID, .frame = {310, 62, 390, 82},
     .text = "0x1B9D00kZOTBatProcProgressCancelButtonTitleKey"},
};

// No OK button: the run closes the dialog.
constexpr ViewResource kViews[] = {
    {.number = kMergeBatchProgressDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kMergeBatchProgressDialogBoss, .widgetID = kMergeBatchProgressDialogWidgetID,
              .frame = {0, 0, 400, 92}, .text = "0x1B9D00kZOTBatProcProgressDialogTitleKey",
              .children = kProgressWidgets},
     .okWidget = WidgetID(0)},
    {.number = kBatchListDialogRsrc, .kind = ViewKind::kDialog,
     .root = {.widgetClass = kBatchListDialogBoss, .widgetID = kBatchListDialogWidgetID, .frame = {0, 0, 540, 345},
              .text = "0x1B9D00kZOTBatProcEditListDialogTitleKey", .children = kListWidgets}},
};

// The progress texts from "Opening " to "Completed " end in a blank because they are beginnings of
// a message: with "a.indd" after it, the first gives "Opening a.indd", and without the blank the
// two words would run together. A translation must keep it. The extension "indd" is written
// without a dot. The keys given as constants are those of the file and folder choosers; the
// literal ones must match the keys in the widget and view tables exactly, since a key is found by
// its whole text.
constexpr StringTableEntry kStrings[] = {
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogTitleKey", "Processing Documents"},
    {"enUS", "0x1B9D00kZOTBatProcProgressCancelButtonTitleKey", "Cancel"},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogOpeningItemKey", "Opening "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogProcessingItemKey", "Processing "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogClosingItemKey", "Closing "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogSkippedItemKey", "Skipped "},
    {"enUS", "0x1B9D00kZOTBatProcProgressDialogCompletedItemKey", "Completed "},
    {"enUS", "0x1B9D00kZOTBatProcEditListDialogTitleKey", "Documents to Process"},
    {"enUS", "0x1B9D00kZOTBatProcEditListAddFilesKey", "Add Files..."},
    {"enUS", "0x1B9D00kZOTBatProcEditListScanFolderKey", "Scan Folder..."},
    {"enUS", "0x1B9D00kZOTBatProcEditListRemoveKey", "Remove"},
    {"enUS", "0x1B9D00kZOTBatProcEditListClearKey", "Clear"},
    {"enUS", "0x1B9D00kZOTBatProcEditListSortKey", "Sort"},
    {"enUS", "0x1B9D00kZOTBatProcEditListMoveUpKey", "Move Up"},
    {"enUS", "0x1B9D00kZOTBatProcEditListMoveDownKey", "Move Down"},
    {"enUS", "0x1B9D00kZOTBatProcEditListExportKey", "Export List..."},
    {"enUS", "0x1B9D00kZOTBatProcEditListImportKey", "Import List..."},
    {"enUS", "0x1B9D00kZOTBatProcEditListNoDuplicatesKey", "No duplicates"},
    {"enUS", "0x1B9D00kZOTBatProcEditListSubfoldersKey", "Include subfolders"},
    {"enUS", kBatchListChooseFileTitleKey, "Add Documents"},
    {"enUS", kBatchListFamily1Key, "Documents"},
    {"enUS", kBatchListFamily2Key, "Templates"},
    {"enUS", kBatchListExtensionKey, "indd"},
    {"enUS", kBatchListAllDocumentsKey, "All Documents"},
    {"enUS", kBatchListScanFolderTitleKey, "Choose a Folder to Scan"},
    {"enUS", kBatchListExportTitleKey, "Export the Document List"},
    {"enUS", kBatchListExportFilenameKey, "Documents.txt"},
    {"enUS", kBatchListImportTitleKey, "Import a Document List"},
};

// This fragment also fills addIns, which puts the processor on the session. Leaving that member
// out would still compile, and the dialogs would still be declared, but the session would have no
// processor to hand out. The member order is that of the declaration, as designated initializers
// require.
const PlugInResources kBatchResources{.pluginID = kLumenfieldPluginID, .classes = kClasses, .addIns = kAddIns,
                                      .strings = kStrings, .views = kViews};

}  // namespace

// Registers the watch, both dialogs, the list box and the session's add-in as one fragment, so the
// parts that refer to each other by ID arrive together.
REGISTER_RESOURCE_FRAGMENT(MergeBatch, kBatchResources)
