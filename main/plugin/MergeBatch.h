// Lumenfield's batch processor: the processor that runs one operation over a list of documents (the Process
// Document command hands it its call-back), the document watch that moves it on, and its progress dialog. The
// processor and the progress state are members of the plug-in's state; the processor reports its progress
// through the dialog.
#pragma once

#include <cstdint>

#include "common/batch/BatchProcessor.h"
#include "common/batch/IBatchProcessor.h"
#include "common/batch/BatchProgressDialog.h"
#include "host/base/IDs.h"
#include "host/om/InterfacePtr.h"

// The owner ID Lumenfield runs its batches under (its ID prefix), and the title it gives them.
constexpr int32_t kMergeBatchOwner = 0x1B9B00;
constexpr const char* kMergeBatchTitle = "Lumenfield";
constexpr const char* kMergeBatchKeyPrefix = "0x1B9D00kZOT";

// The processor on the session (interface IID_IZOTBATCHPROCESSOR), for other plug-ins.
constexpr ImplementationID kZOTBatchProcessorImpl{0x1B9D0C};

constexpr ClassID kMergeBatchDocWatchBoss{0x1B9D11};
constexpr ImplementationID kMergeBatchDocWatchProviderImpl{0x1B9D11};
constexpr ImplementationID kMergeBatchDocWatchResponderImpl{0x1B9D12};

constexpr int32_t kMergeBatchProgressDialogRsrc = 256;
constexpr ClassID kMergeBatchProgressDialogBoss{0x1B9D13};
constexpr ImplementationID kMergeBatchProgressControllerImpl{0x1B9D13};
constexpr ImplementationID kMergeBatchProgressObserverImpl{0x1B9D14};
constexpr WidgetID kMergeBatchProgressDialogWidgetID{0x1DB7F0};
constexpr WidgetID kMergeBatchProgressMessageWidgetID{0x1DB7F1};
constexpr WidgetID kMergeBatchProgressBarWidgetID{0x1DB7F2};
constexpr WidgetID kMergeBatchProgressCancelWidgetID{0x1DB7F3};

struct MergeBatchFamily {
    using Interface = IZOTBatchProcessor;
    static constexpr ImplementationID kProcessorImpl = kZOTBatchProcessorImpl;
    static constexpr ImplementationID kProviderImpl = kMergeBatchDocWatchProviderImpl;
    static constexpr ImplementationID kResponderImpl = kMergeBatchDocWatchResponderImpl;
    static BatchProcessor& Processor();
    // The list dialog on the processor's list, as it stands; answers 0.
    static int32_t EditList();
};

struct MergeBatchProgress {
    static constexpr ImplementationID kControllerImpl = kMergeBatchProgressControllerImpl;
    static constexpr ImplementationID kObserverImpl = kMergeBatchProgressObserverImpl;
    static BatchProgressState& State();
    static const BatchProgressDialogSpec& Spec();
};

// The processor of the plug-in's state, reporting through the progress dialog. Before it opens an entry's
// document it records the entry's file as the current job's document file (so that the document watch knows
// the opened document belongs to the run), and forgets it again when the open fails.
BatchProcessor MakeMergeBatchProcessor();
BatchProcessor& GetMergeBatchProcessor();
BatchProgressState& GetMergeBatchProgressState();

// Opens the batch list dialog on the processor's list (emptied first when asked); answers its result: 0, or
// bit 0 set when it was cancelled or could not be opened.
int16_t EditMergeBatchList(bool clearFirst);

// The processor the session carries for Lumenfield (null when it does not carry it).
InterfacePtr<IZOTBatchProcessor> QuerySessionBatchProcessor();
// Gives the process-document and batch runs of the job queue (MergeRunSteps.h) the plug-in's batch processor, the
// merge report as their process report and the pricing run as the processing of each document. Uninstall takes
// them away again.
void InstallProcessRunServices();
void UninstallProcessRunServices();
