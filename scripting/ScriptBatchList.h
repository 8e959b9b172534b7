// Ombrel's batch processor on the session (IQVRBatchProcessor): the batch list that scripts let the user edit
// with BsDg, and the batch edit-list dialog (253) over it. The list is the carried batch processor's
// (common/batch), kept in the plug-in's state; entries stay between uses until a caller asks to empty the list.
//
// The dialog lists the entries by file name. Add Files asks for documents (filtered by the allowed extensions),
// Scan Folder adds the files of a folder that pass the extensions (with its subfolders when the second check
// box is on), Remove and Clear take entries away; with the first check box on, a file already listed is not
// added again. OK keeps the edited list and confirms; Cancel leaves the list as it was.
#pragma once

#include <cstdint>

#include "common/batch/BatchProcessor.h"
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/om/IPMUnknown.h"
#include "host/om/InterfacePtr.h"
#include "scripting/OmbrelPlugIn.h"

constexpr InterfaceID IID_IQVRBATCHPROCESSOR{0x12D807};
constexpr ImplementationID kQVRBatchProcessorImpl{0x12D813};

constexpr int32_t kBatchEditListDialogRsrc = 253;
constexpr ClassID kQVRBatProcEditListDialogBoss{0x12D814};
constexpr ImplementationID kQVRBatProcEditListDialogControllerImpl{0x12D814};
constexpr ImplementationID kQVRBatProcEditListDialogObserverImpl{0x12D815};
constexpr WidgetID kBatchEditListDialogWidgetID{0x12D810};
constexpr WidgetID kBatchEditListBoxWidgetID{0x12D811};
constexpr WidgetID kBatchEditListAddFilesWidgetID{0x12D812};
constexpr WidgetID kBatchEditListScanFolderWidgetID{0x12D813};
constexpr WidgetID kBatchEditListRemoveWidgetID{0x12D814};
constexpr WidgetID kBatchEditListClearWidgetID{0x12D815};
constexpr WidgetID kBatchEditListCountWidgetID{0x12D816};
// The two check boxes: no duplicates, and scanning into subfolders.
constexpr WidgetID kBatchEditListFirstCheckBoxWidgetID{0x12D819};
constexpr WidgetID kBatchEditListSecondCheckBoxWidgetID{0x12D81A};
// The list's rows: one text cell with the file name.
constexpr int32_t kBatchEditListRowRsrc = 254;
constexpr WidgetID kBatchEditListRowWidgetID{0x12D817};
constexpr WidgetID kBatchEditListRowNameWidgetID{0x12D818};

constexpr const char* kBatchEditListKeyPrefix = "0x12d800kQVR";

class IQVRBatchProcessor : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IQVRBATCHPROCESSOR;
    // Empties the list first when clear is set, then opens the edit-list dialog over it and returns when it
    // closes. A title (when given and not empty) becomes the dialog's title; extensions (comma-separated, empty:
    // all files) filter what the dialog adds; the two presets check the dialog's check boxes when not 0;
    // confirmed gets 0 when the dialog opens and 1 when the user confirms it. Answers 0.
    virtual int32_t ShowEditListDialog(PluginID pluginID, const PMString* title, int16_t clear,
                                       const PMString& extensions, int16_t* firstPreset, int16_t* secondPreset,
                                       int16_t* confirmed) = 0;
    // The number of entries in the list; answers 0.
    virtual int32_t GetEntryCount(PluginID pluginID, int32_t* count) = 0;
    // The file (document or folder) of entry index, from 0; answers 0, or 1 for an index outside the list.
    virtual int32_t GetEntryFile(PluginID pluginID, int32_t index, IDFile& file) = 0;
};

// The processor on the session; null without a session or when the plug-in is not loaded.
InterfacePtr<IQVRBatchProcessor> QueryScriptBatchProcessor();
