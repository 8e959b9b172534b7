#include "main/jobs/MergeRunSteps.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/batch/BatchProcessor.h"
#include <filesystem>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocFileHandler.h"
#include "main/document/SmallDocumentOps.h"
#include "main/jobs/WorkingCopies.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/DataSourceSession.h"
#include "main/document/DocumentQueries.h"
#include "main/document/DocumentRecordDefinition.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/LumenfieldIDs.h"
#include "main/foundation/MergePrefs.h"
#include "main/jobs/MergeJobQueue.h"
#include "main/jobs/MergeRun.h"
#include "main/jobs/MergeRunState.h"
#include "main/jobs/ScriptFolders.h"
#include "main/jobs/TarrowSort.h"
#include "main/merge/LinkReportLists.h"

namespace {

// The owner the plug-in's batches run under.
constexpr int32_t kProcessBatchOwner = static_cast<int32_t>(kLumenfieldPrefix);

// What a process run's steps work on, taken from the plug-in's state in one place: by the idle step, and by the
// batch's call-back, which the batch processor calls inside that step.
struct ProcessRun {
    MergeJobQueueState& queue;  // the run flags, the installed services, the chosen document
    MergeRunState& run;         // the progress and the pricing session
    MergePrefsRecord& prefs;
    EngineGlobals& engine;
    DocumentDefinitionState& definitions;
    TarrowSortState& tarrowSort;  // the chart-tag sort of the documents
};

ProcessRun TakeProcessRun(RunContext& ctx)
{
    return ProcessRun{ctx.queue, ctx.run, ctx.storedPrefs, ctx.engine, ctx.documentDefinition, ctx.tarrowSort};
}

// Clears what a process run set up, at its end or when it could not start.
void ClearProcessRun(ProcessRun& process)
{
    ProcessRunFlags& flags = process.queue.flags;
    // The documents that become current after a batch switch record definitions again.
    if (flags.batchRun != 0) process.definitions.batchRunActive = 0;
    process.prefs.batch.runInProgress = 0;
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

// The file name of the batch entry (or of the document) as a length-prefixed text of at most 255 bytes.
std::vector<uint8_t> EntryNameOf(const IDFile& file, const UIDRef& document)
{
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    if (opened) return DocumentNameOf(opened.get());
    const std::string name = file.GetName();
    const size_t length = std::min<size_t>(name.size(), 255);
    std::vector<uint8_t> text(length + 1);
    text[0] = static_cast<uint8_t>(length);
    std::copy_n(name.begin(), length, text.begin() + 1);
    return text;
}

// Saves the processed document as the preferences ask; false (with the host's error shown) when the save failed.
bool SaveProcessedDocument(const ProcessRun& process, const UIDRef& document)
{
    IDocFileHandler* files = GetDocFileHandler();
    InterfacePtr<IDocument> opened(document, IID_IDOCUMENT);
    if (!files || !opened) return false;
    const MergePrefsRecord& prefs = process.prefs;
    std::string target;
    if (prefs.batch.addNameSuffix != 0) {
        const size_t length = std::min<size_t>(prefs.batchSuffix[0], sizeof prefs.batchSuffix - 1);
        const std::string suffix(reinterpret_cast<const char*>(prefs.batchSuffix + 1), length);
        target = ProcessedCopyPath(opened->GetFile().GetPath(), suffix);
    } else {
        IDFile folder;
        if (GetProductWorkFolder(folder, kTempFilesFolderName))
            target = (std::filesystem::path(folder.GetPath()) / kProcessDocTempFileName).string();
    }
    if (!target.empty() && files->SaveAs(document, IDFile(target)) == kSuccess) return true;
    ShowErrorAlertText(PMString(files->GetErrorString()));
    return false;
}

int16_t StartProcessRun(ProcessRun& process, int16_t status)
{
    MergeJobQueueState& state = process.queue;
    ProcessRunFlags& flags = state.flags;
    const ProcessRunServices& services = state.process;
    flags.processRequested = 0;
    flags.processActive = 1;
    process.run.progressPercent = 0;
    RunSessionScripts();
    // As in a merge run: no automatic alternative text for the pictures the processing places.
    (void)DisableAutoAltText(0);
    int16_t cancelled = 0;
    if (flags.writeProcessReport != 0 && services.openReport) status = services.openReport(&cancelled);
    if (status != 0 || cancelled != 0) {
        ClearTarrowSortSpec(process.tarrowSort);
        ClearProcessRun(process);
        process.run.pricingSessionState = 0;
        return status;
    }

    if (flags.batchRun != 0) {
        BatchProcessor* batch = services.batch;
        if (!batch) return 0;
        batch->SetBatchOwner(kProcessBatchOwner, PMString(kProcessBatchTitle));
        const int16_t showDocuments = process.prefs.batchRunOption == 0 ? 1 : 0;
        batch->StartBatch(kProcessBatchOwner, showDocuments, 1, std::make_unique<ORVSProcessDocCallback>());
        return status;
    }

    // One document, within this tick.
    IDocument* front = GetFrontDocument();
    const std::vector<uint8_t> name = DocumentNameOf(front);
    status = SelectDocumentLinkList(GetLinkReportListState(), name.data(), status);
    if (status == 0) {
        UIDRef document = state.processDocument;
        if (!document.IsValid() && front) document = LayoutUtils::GetDocumentRef(::GetDataBase(front));
        int16_t stop = 0;
        status = services.processDocument ? services.processDocument(IDFile(), document, 1, &stop, nullptr)
                                          : kMergeRunAbsent;
        if (services.clearReportDocuments) services.clearReportDocuments();
    }
    status = CloseAllDataSources(status);
    CloseReport(services);
    ShowPendingError(flags, kProcessRunErrorMessage);
    ClearProcessRun(process);
    state.processDocument = UIDRef();
    process.run.pricingSessionState = 0;
    process.run.progressPercent = 100;
    return status;
}

int16_t StepBatchRun(ProcessRun& process, int16_t status)
{
    MergeJobQueueState& state = process.queue;
    BatchProcessor* batch = state.process.batch;
    if (!batch) return 0;
    int16_t running = 0;
    batch->StepBatch(kProcessBatchOwner, &running);
    if (running != 0) return process.engine.engineStatus;
    batch->EndBatch(1, nullptr);
    status = CloseAllDataSources(status);
    CloseReport(state.process);
    ShowPendingError(state.flags, kBatchRunErrorMessage);
    ClearProcessRun(process);
    process.run.progressPercent = 100;
    return status;
}

}  // namespace

std::string ProcessedCopyPath(const std::string& path, const std::string& suffix)
{
    // The dot is looked for in the file name alone: a folder "Jobs.2024" with a file "Flyer" gives
    // "Jobs.2024/Flyer.P", not "Jobs.P.2024/Flyer".
    const size_t slash = path.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

int32_t ORVSProcessDocCallback::ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t* stop)
{
    ProcessRun process = TakeProcessRun(CurrentRunContext());
    MergeJobQueueState& state = process.queue;
    const ProcessRunServices& services = state.process;
    // 1. The entry's name.
    const std::vector<uint8_t> name = EntryNameOf(file, document);
    // 2. The data preprocessing script may skip the document.
    if (RunMergePreprocessingScript() != 0) return 0;
    // 3. and 4. The document's report list, the document's processing and the report lists after it.
    int16_t changed = 0;
    int16_t result = SelectDocumentLinkList(GetLinkReportListState(), name.data(), 0);
    if (result == 0) {
        if (!services.processDocument) {
            state.flags.processErrorPending = 1;
            result = kMergeRunAbsent;
        } else {
            result = services.processDocument(file, document, isLast, stop, &changed);
        }
        const bool oneReport = process.prefs.secondBatchReportSwitch != 0;
        if ((!oneReport || isLast != 0) && services.clearReportDocuments) services.clearReportDocuments();
    }
    // 6. A pending error ends the batch.
    if (process.engine.engineStatus != 0 || state.flags.processErrorPending != 0) {
        if (stop) *stop = 1;
        return result;
    }
    // 7. A changed document is saved.
    // A failed save was told with the host's error; the run ends with it pending.
    if (result == 0 && changed != 0 && !SaveProcessedDocument(process, document)) {
        state.flags.processErrorPending = 1;
        if (stop) *stop = 1;
        return kProcessedDocumentNotSaved;
    }
    return result;
}

int16_t RunProcessDocumentStep(int16_t status)
{
    if (status != 0) return status;
    ProcessRun process = TakeProcessRun(CurrentRunContext());
    const ProcessRunFlags& flags = process.queue.flags;
    if (flags.processActive == 0) {
        if (flags.processRequested == 0) return status;
        return StartProcessRun(process, status);
    }
    if (flags.batchRun == 0) return status;
    return StepBatchRun(process, status);
}
