/*
 * Fits the shared batch code to this plug-in. Two structs of static functions give the
 * registration macros the processor, its list dialog, and the progress dialog's state and widget
 * IDs. MakeMergeBatchProcessor builds a processor with its progress and open hooks attached; the
 * other functions work on the instance that GetMergeBatchProcessor returns.
 * InstallProcessRunServices lends that instance to the job queue's state together with the report
 * and pricing calls.
 */
#include "main/plugin/MergeBatch.h"

#include "common/batch/BatchDocWatch.h"
#include "main/dialogs/BatchListDialog.h"
#include "main/dialogs/DialogGlobals.h"
#include "main/dialogs/DialogSupport.h"
#include "host/om/ISession.h"
#include "main/foundation/JobRequester.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/PricingRun.h"
#include "main/reports/MergeReport.h"

BatchProcessor& MergeBatchFamily::Processor()
{
    return GetMergeBatchProcessor();
}

int32_t MergeBatchFamily::EditList()
{
    (void)EditMergeBatchList(false);
    return 0;
}

BatchProgressState& MergeBatchProgress::State()
{
    return GetMergeBatchProgressState();
}

const BatchProgressDialogSpec& MergeBatchProgress::Spec()
{
    static const BatchProgressDialogSpec spec{kLumenfieldPluginID, kMergeBatchProgressDialogRsrc,
                                              kMergeBatchProgressMessageWidgetID, kMergeBatchProgressBarWidgetID,
                                              kMergeBatchProgressCancelWidgetID};
    return spec;
}

BatchProcessor MakeMergeBatchProcessor()
{
    BatchProcessor processor(kMergeBatchKeyPrefix);
    // Nothing is captured: state and spec are fetched at each report. The cancel flag starts at 0,
    // so the run goes on unless the dialog update sets it.
    processor.SetProgressReporter([](const PMString& message, int32_t percent, int16_t mode) -> int16_t {
        int16_t cancel = 0;
        UpdateBatchProgressDialog(MergeBatchProgress::State(), MergeBatchProgress::Spec(), message, percent, mode, &cancel);
        return cancel;
    });
    processor.SetOpenHooks({[](const IDFile& file) { (void)SetJobDocumentFile(&file); },
                            [](const IDFile&) { (void)ClearJobDocumentFile(); }});
    return processor;
}

int16_t EditMergeBatchList(bool clearFirst)
{
    BatchProcessor& processor = GetMergeBatchProcessor();
    // The list is emptied before the dialog opens, and cancelling does not bring the old entries
    // back here.
    if (clearFirst) processor.ClearBatchList();
    DialogGlobals& globals = GetDialogGlobals();
    globals.batchListProcessor = &processor;
    // Preset to cancelled because the dialog call's own result is ignored: if it never opens, this
    // 1 is what the caller gets.
    globals.batchListResult = 1;
    RunLumenfieldDialog(kBatchListDialogRsrc);
    globals.batchListProcessor = nullptr;
    return globals.batchListResult;
}

InterfacePtr<IZOTBatchProcessor> QuerySessionBatchProcessor()
{
    ISession* session = GetExecutionContextSession();
    return session ? InterfacePtr<IZOTBatchProcessor>(session, IID_IZOTBATCHPROCESSOR) : InterfacePtr<IZOTBatchProcessor>();
}

REGISTER_BATCH_PROCESSOR_INTERFACE(MergeBatchFamily)

void InstallProcessRunServices()
{
    ProcessRunServices& services = GetMergeJobQueueState().process;
    services.batch = &GetMergeBatchProcessor();
    // The wanted flag goes up before the report begins and comes down in closeReport only after
    // the file is closed, so both calls run with it set.
    services.openReport = [](int16_t* cancelled) {
        GetMergeReportState().wanted = true;
        return BeginMergeReport(cancelled);
    };
    services.clearReportDocuments = [] { ClearMergeReportDocuments(); };
    services.closeReport = [] {
        CloseMergeReportFile();
        GetMergeReportState().wanted = false;
    };
    services.writeReportEntry = [](const ProcessReportLine& line) {
        return WriteMergeReportDocument(line.count, line.message, line.detail, line.definitionName, line.documentName);
    };
    services.writeUnassignedKeys = &WriteUnassignedKeysSection;
    // Each document of a process run is priced: its links take their data in place.
    services.processDocument = &ProcessPricingDocument;
}

void UninstallProcessRunServices()
{
    ProcessRunServices& services = GetMergeJobQueueState().process;
    // Assigning a fresh value resets every service at once, so one added to the install needs no
    // matching line here.
    services = ProcessRunServices{};
}

REGISTER_BATCH_DOC_WATCH(MergeBatchFamily)
REGISTER_BATCH_PROGRESS_DIALOG(MergeBatchProgress)
