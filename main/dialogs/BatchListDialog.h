// The batch list dialog (271): the user assembles the documents of a batch run — adds files, scans a folder
// (into its subfolders when asked), removes, clears, sorts, moves rows up and down, drops duplicates, and saves
// or loads the list as a batch list file. It edits a working copy of the processor's list; OK writes the copy
// back, Cancel leaves the processor's list as it was.
//
// Hand-over (DialogGlobals): batchListProcessor is the processor whose list is edited (the opener sets it);
// batchListResult gets 0 when the dialog opens and bit 0 set on Cancel.
#pragma once

#include <cstdint>

#include "host/base/IDs.h"

constexpr int32_t kBatchListDialogRsrc = 271;
constexpr ClassID kBatchListDialogBoss{0x1B9D0F};
constexpr ImplementationID kBatchListDialogControllerImpl{0x1B9D0F};
constexpr ImplementationID kBatchListDialogObserverImpl{0x1B9D10};
// The list box lets its rows be dragged within it: its class takes the drop, and tells the dialog's observer
// the row that moves and its new place.
constexpr ClassID kBatchListBoxWidgetBoss{0x1B9D17};
constexpr ImplementationID kBatchListDropTargetImpl{0x1B9D17};
constexpr ClassID kBatchListRowDroppedMessage{0x1B9D18};
constexpr InterfaceID IID_IBATCHLISTROWDROP{0x1B9D18};
struct BatchListRowDrop {
    int32_t from;
    int32_t to;
};

constexpr WidgetID kBatchListDialogWidgetID{0x1DB810};
constexpr WidgetID kBatchListBoxWidgetID{0x1DB812};
constexpr WidgetID kBatchListAddFilesWidgetID{0x1DB813};
constexpr WidgetID kBatchListScanFolderWidgetID{0x1DB814};
constexpr WidgetID kBatchListRemoveWidgetID{0x1DB815};
constexpr WidgetID kBatchListClearWidgetID{0x1DB816};
constexpr WidgetID kBatchListSortWidgetID{0x1DB817};
constexpr WidgetID kBatchListExportWidgetID{0x1DB818};
constexpr WidgetID kBatchListImportWidgetID{0x1DB819};
constexpr WidgetID kBatchListMoveUpWidgetID{0x1DB81A};
constexpr WidgetID kBatchListMoveDownWidgetID{0x1DB81B};
constexpr WidgetID kBatchListNoDuplicatesWidgetID{0x1DB81C};
constexpr WidgetID kBatchListSubfoldersWidgetID{0x1DB81D};
constexpr WidgetID kBatchListCountWidgetID{0x1DB81E};
constexpr WidgetID kBatchListNoteWidgetID{0x1DB81F};

constexpr const char* kBatchListChooseFileTitleKey = "0x1B9D00kZOTBatProcEditListChooseFileDialogTitleKey1";
// The file-type entries of Add Files: two families of documents, both with the documents' extension, and then
// every file.
constexpr const char* kBatchListFamily1Key = "0x1B9D00kZOTBatProcEditListChooseFileDialogFamily1Key";
constexpr const char* kBatchListFamily2Key = "0x1B9D00kZOTBatProcEditListChooseFileDialogFamily2Key";
constexpr const char* kBatchListExtensionKey = "0x1B9D00kZOTBatProcEditListChooseFileDialogExtensionKey";
constexpr const char* kBatchListAllDocumentsKey = "0x1B9D00kZOTBatProcEditListAllDocumentsKey";
constexpr const char* kBatchListScanFolderTitleKey = "0x1B9D00kZOTBatProcEditListScanFolderDialogTitleKey";
constexpr const char* kBatchListExportTitleKey = "0x1B9D00kZOTBatProcEditListExportListDialogTitleKey";
constexpr const char* kBatchListExportFilenameKey = "0x1B9D00kZOTBatProcEditListExportListDialogDefaultFilenameKey";
constexpr const char* kBatchListImportTitleKey = "0x1B9D00kZOTBatProcEditListImportListDialogTitleKey";
