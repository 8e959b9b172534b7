#include "main/jobs/MergeRunSteps.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/batch/BatchProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "main/datasource/DataSourceSession.h"
#include "main/document/DocumentQueries.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/LinkReportLists.h"

namespace {

// The owner the plug-in's batches run under.
constexpr int32_t kProcessBatchOwner = static_cast<int32_t>(kLumenfieldPrefix);

// The batch's per-document call-back: hands each document the batch opened to the installed processing. Without
// one the batch stops at its first document and the run ends with its error pending.
class ProcessDocumentCallback : public IBatchItemCallback {
public:
    int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t* cancel) override
    {
        MergeJobQueueState& state = GetMergeJobQueueState();
        if (!state.process.processDocument) {
            state.flags.processErrorPending = 1;
            if (cancel) *cancel = 1;
            return kMergeRunAbsent;
        }
        return state.process.processDocument(file, document, isLast, cancel);
    }
};

// Clears what a process run set up, at its end or when it could not start.
void ClearProcessRun(ProcessRunFlags& flags)
{
    GetMergePrefs().batchSwitches[kBatchIndicator] = 0;
    flags.batchRun = 0;
    flags.writeProcessReport = 0;
    flags.applyPageRules = 0;
    flags.processActive = 0;
}

void CloseReport(const ProcessRunServices& services)
{
    if (services.closeReport) services.closeReport();
}

// Shows the error the processing left pending, under the run kind's message.
void ShowPendingError(ProcessRunFlags& flags, int16_t message)
{
    if (flags.processErrorPending == 0) return;
    ShowErrorAlert(nullptr, message);
    flags.processErrorPending = 0;
}

// The length-prefixed name of a document, cut to 255 bytes.
std::vector<uint8_t> DocumentNameOf(const IDocument* document)
{
    const std::string name = document ? document->GetDocumentName().GetPlatformString() : std::string();
    const size_t length = std::min<size_t>(name.size(), 255);
    std::vector<uint8_t> text(length + 1);
    text[0] = static_cast<uint8_t>(length);
    std::copy_n(name.begin(), length, text.begin() + 1);
    return text;
}

int16_t StartProcessRun(MergeJobQueueState& state, int16_t status)
{
    ProcessRunFlags& flags = state.flags;
    const ProcessRunServices& services = state.process;
    flags.processRequested = 0;
    flags.processActive = 1;
    GetMergeRunState().progressPercent = 0;
    RunSessionScripts();
    // As in a merge run: no automatic alternative text for the pictures the processing places.
    (void)DisableAutoAltText(0);
    int16_t cancelled = 0;
    if (flags.writeProcessReport != 0 && services.openReport) status = services.openReport(&cancelled);
    if (status != 0 || cancelled != 0) {
        ClearTarrowSortSpec();
        ClearProcessRun(flags);
        GetMergeRunState().pricingSessionState = 0;
        return status;
    }

    if (flags.batchRun != 0) {
        BatchProcessor* batch = services.batch;
        if (!batch) return 0;
        batch->SetBatchOwner(kProcessBatchOwner, PMString(kProcessBatchTitle));
        const int16_t showDocuments = GetMergePrefs().batchRunOption == 0 ? 1 : 0;
        batch->StartBatch(kProcessBatchOwner, showDocuments, 1, std::make_unique<ProcessDocumentCallback>());
        return status;
    }

    // One document, within this tick.
    IDocument* front = GetFrontDocument();
    const std::vector<uint8_t> name = DocumentNameOf(front);
    status = SelectDocumentLinkList(name.data(), status);
    if (status == 0) {
        UIDRef document = state.processDocument;
        if (!document.IsValid() && front) document = LayoutUtils::GetDocumentRef(::GetDataBase(front));
        int16_t stop = 0;
        status = services.processDocument ? services.processDocument(IDFile(), document, 1, &stop) : kMergeRunAbsent;
        if (services.clearReportDocuments) services.clearReportDocuments();
    }
    status = CloseAllDataSources(status);
    CloseReport(services);
    ShowPendingError(flags, kProcessRunErrorMessage);
    ClearProcessRun(flags);
    state.processDocument = UIDRef();
    GetMergeRunState().pricingSessionState = 0;
    GetMergeRunState().progressPercent = 100;
    return status;
}

int16_t StepBatchRun(MergeJobQueueState& state, int16_t status)
{
    BatchProcessor* batch = state.process.batch;
    if (!batch) return 0;
    int16_t running = 0;
    batch->StepBatch(kProcessBatchOwner, &running);
    if (running != 0) return GetEngineGlobals().engineStatus;
    batch->EndBatch(1, nullptr);
    status = CloseAllDataSources(status);
    CloseReport(state.process);
    ShowPendingError(state.flags, kBatchRunErrorMessage);
    ClearProcessRun(state.flags);
    GetMergeRunState().progressPercent = 100;
    return status;
}

}  // namespace

int16_t RunProcessDocumentStep(int16_t status)
{
    if (status != 0) return status;
    MergeJobQueueState& state = GetMergeJobQueueState();
    if (state.flags.processActive == 0) {
        if (state.flags.processRequested == 0) return status;
        return StartProcessRun(state, status);
    }
    if (state.flags.batchRun == 0) return status;
    return StepBatchRun(state, status);
}
