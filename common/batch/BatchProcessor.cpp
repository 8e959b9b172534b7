/*
 * Works through a list of files as a state machine: StartBatch arms it, and each StepBatch call
 * takes one step and returns. An entry passes through open, process, close and next, and the
 * call-back gets its document in the process step. RespondToSignal can move the same fState while
 * a step is inside a host call, so the step sets the waiting state before that call and checks it
 * afterwards. fCurrent doubles as the activity flag: -1 means no run, and only then can entries be
 * added or cleared.
 */
#include "common/batch/BatchProcessor.h"

#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentList.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"

namespace {

// The step states of a run.
enum : int32_t {
    // Equal to fState's initial value, so a processor that was never started falls into
    // StepBatch's default branch and does nothing until StartBatch sets kStateBegin.
    kStateReleased = -1,
    kStateBegin = 0,
    kStateOpen = 1,
    kStateWaitOpen = 2,
    kStateProcess = 3,
    kStateProcessing = 4,
    kStateClose = 5,
    kStateWaitClose = 6,
    kStateNext = 7,
    kStateEnd = 8,
};

IApplication* Application()
{
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    InterfacePtr<IApplication> application(session->QueryApplication());
    return application.get();  // the session keeps it
}

}  // namespace

int32_t BatchProcessor::SetBatchOwner(int32_t owner, const PMString& title)
{
    fOwner = owner;
    fTitle = title;
    return 0;
}

void BatchProcessor::ClearBatchOwner()
{
    fOwner = 0;
    fTitle = PMString();
}

int32_t BatchProcessor::GetBatchInterfaceVersion(int32_t* version) const
{
    if (version) *version = kInterfaceVersion;
    return 0;
}

int32_t BatchProcessor::GetBatchOwner(int32_t* owner, PMString* title) const
{
    if (owner) *owner = fOwner;
    if (title) *title = fTitle;
    return 0;
}

int16_t BatchProcessor::GetBatchItem(int32_t index, int16_t* done, IDFile* file) const
{
    if (index < 0 || index >= GetBatchItemCount()) return 1;
    if (done) *done = fEntries[static_cast<size_t>(index)].done;
    if (file) *file = fEntries[static_cast<size_t>(index)].file;
    return 0;
}

int16_t BatchProcessor::GetBatchItemFileName(int32_t index, PMString& name) const
{
    if (index < 0 || index >= GetBatchItemCount()) return 1;
    name = PMString(fEntries[static_cast<size_t>(index)].file.GetName().c_str());
    return 0;
}

int16_t BatchProcessor::GetBatchItemFile(int32_t index, IDFile& file) const { return GetBatchItem(index, nullptr, &file); }

int16_t BatchProcessor::GetCurrentBatchFileName(PMString& name) const
{
    (void)GetBatchItemFileName(fCurrent, name);
    return 1;
}

int16_t BatchProcessor::GetCurrentBatchFile(IDFile& file) const { return GetBatchItem(fCurrent, nullptr, &file); }

bool BatchProcessor::AddBatchItem(const IDFile& file)
{
    // fCurrent leaves -1 in the first step, not in StartBatch, so entries are still accepted
    // between the two. After that the list must hold still, because fCurrent indexes it.
    if (fCurrent != -1 || file.IsEmpty()) return false;
    fEntries.push_back({0, file});
    return true;
}

int32_t BatchProcessor::ClearBatchList()
{
    if (fCurrent == -1) fEntries.clear();
    return 0;
}

int32_t BatchProcessor::StartBatch(int32_t owner, int16_t showWindows, int16_t progressMode,
                                   std::unique_ptr<IBatchItemCallback> callback)
{
    if (owner != fOwner) return 0;
    fShowWindows = showWindows;
    fProgressMode = progressMode;
    // Without a new call-back the one from the last run stays in use, provided EndBatch did not
    // release it.
    if (callback) fCallback = std::move(callback);
    fCancel = 0;
    fPercent = 0;
    fState = kStateBegin;
    if (fProgressMode != 0 && fReport) (void)fReport(PMString(), 0, fProgressMode);
    return 0;
}

bool BatchProcessor::IsCurrentFile(const IDFile& file) const
{
    return fCurrent >= 0 && fCurrent < GetBatchItemCount() && fEntries[static_cast<size_t>(fCurrent)].file == file;
}

void BatchProcessor::Report(const char* key)
{
    if (fProgressMode == 0 || !fReport) return;
    PMString message((fKeyPrefix + key).c_str(), PMString::kTranslateDuringCall);
    if (fCurrent >= 0 && fCurrent < GetBatchItemCount()) message.Append(fEntries[static_cast<size_t>(fCurrent)].file.GetName());
    // Each answer replaces the flag. In mode 0 the early return leaves it as it is, so a value the
    // call-back set carries over to the next entry.
    fCancel = fReport(message, fPercent, fProgressMode);
}

int32_t BatchProcessor::StepBatch(int32_t owner, int16_t* running)
{
    int32_t status = 0;
    IApplication* application = Application();
    InterfacePtr<IDocFileHandler> files(application, IID_IDOCFILEHANDLER);
    InterfacePtr<IDocumentList> documents(application, IID_IDOCUMENTLIST);
    switch (fState) {
    case kStateBegin:
        for (BatchItemEntry& entry : fEntries) entry.done = 0;
        fCurrent = 0;
        fState = kStateOpen;
        break;
    case kStateOpen: {
        // An empty list ends here in the second step: fCurrent goes from 0 back to -1 and running
        // becomes 0.
        if (fCurrent >= GetBatchItemCount()) {
            fCurrent = -1;
            fState = kStateEnd;
            break;
        }
        const IDFile file = fEntries[static_cast<size_t>(fCurrent)].file;
        fDocument = UIDRef();
        fOpenedByRun = false;
        Report("BatProcProgressDialogOpeningItemKey");
        // Cancelling does not cut the list short: while the flag stays set, the remaining entries
        // skip the open and still reach the call-back, with a null document.
        if (fCancel != 0) {
            fState = kStateProcess;
            break;
        }
        // A document the user has open already is processed as it is and left open afterwards.
        const bool wasOpen = documents && documents->FindDoc(file) != nullptr;
        // Set before the host is asked, because the after-open signal may arrive inside
        // OpenDocument, and RespondToSignal accepts it only in this state.
        fState = kStateWaitOpen;
        if (fOpenHooks.beforeOpen) fOpenHooks.beforeOpen(file);
        UIDRef document;
        if (!files || files->OpenDocument(file, document, fShowWindows != 0) != kSuccess || !document.IsValid()) {
            if (fOpenHooks.openFailed) fOpenHooks.openFailed(file);
            fState = kStateProcess;
            break;
        }
        fDocument = document;
        fOpenedByRun = !wasOpen;
        // No open signal comes for a document that was open already; and the open has finished when it
        // answers, so a run never waits for a signal that named the file in another form.
        if (fState == kStateWaitOpen) fState = kStateProcess;
        break;
    }
    case kStateProcess: {
        fState = kStateProcessing;
        Report("BatProcProgressDialogProcessingItemKey");
        BatchItemEntry& entry = fEntries[static_cast<size_t>(fCurrent)];
        const int16_t isLast = fCurrent + 1 == GetBatchItemCount() ? 1 : 0;
        if (fCallback) status = fCallback->ProcessBatchItem(entry.file, fDocument, isLast, &fCancel);
        // Marks the entry as passed through, whatever status the call-back gave and whether or not
        // there was a document; the percent counts these marks.
        entry.done = 1;
        fState = kStateClose;
        break;
    }
    case kStateClose:
        Report("BatProcProgressDialogClosingItemKey");
        if (fDocument.IsValid() && fOpenedByRun && fDocument.ExistsInDB()) {
            fState = kStateWaitClose;
            // The close signal may already have set kStateNext during Close. A failure, a missing
            // handler or no signal leads there too, so an entry that does not close cannot hold up
            // the run.
            if (!files || (status = files->Close(fDocument)) != kSuccess || fState == kStateWaitClose) fState = kStateNext;
        } else {
            fState = kStateNext;
        }
        break;
    case kStateNext: {
        const bool opened = fDocument.IsValid();
        if (fCurrent < GetBatchItemCount()) ++fCurrent;
        fState = kStateOpen;
        int32_t done = 0;
        for (const BatchItemEntry& entry : fEntries) done += entry.done;
        // With three entries the percent goes 33, 66, 100 (integer division); the test for an
        // empty list avoids dividing by zero.
        fPercent = fEntries.empty() ? 100 : done * 100 / GetBatchItemCount();
        // The message names the entry just finished.
        --fCurrent;
        Report(opened ? "BatProcProgressDialogCompletedItemKey" : "BatProcProgressDialogSkippedItemKey");
        ++fCurrent;
        fDocument = UIDRef();
        fOpenedByRun = false;
        if (fCurrent >= GetBatchItemCount()) fState = kStateEnd;
        break;
    }
    case kStateEnd:
        // Running stays 1 until this step, as fCurrent still equals the item count after the last
        // entry. Here it drops to -1, and further steps change nothing until StartBatch.
        fCurrent = -1;
        break;
    default:  // waiting for a signal, or released
        break;
    }
    if (running) *running = IsBatchRunning(owner);
    return status;
}

int32_t BatchProcessor::EndBatch(int16_t release, int16_t* cancelled)
{
    if (fProgressMode != 0 && fReport) (void)fReport(PMString(), -1, fProgressMode);
    if (cancelled) *cancelled = fCancel;
    fCurrent = -1;
    if (release != 0) {
        fCallback.reset();
        fState = kStateReleased;
    }
    return 0;
}

void BatchProcessor::RespondToSignal(ServiceID signal, const UIDRef& document, const IDFile& file)
{
    if (fState == kStateReleased || fCurrent < 0) return;
    switch (signal.Get()) {
    case kAfterOpenDocSignalResponderService.Get():  // only the current entry's document, while the run waits for it
        if (fState == kStateWaitOpen && IsCurrentFile(file)) {
            fDocument = document;
            fState = kStateProcess;
        }
        break;
    case kAfterSaveDocSignalResponderService.Get():  // the current document while it is processed
    case kAfterSaveAsDocSignalResponderService.Get():
        // A save during processing only brings forward the state that the process step sets itself
        // once the call-back returns.
        if (fState == kStateProcessing && document == fDocument && fDocument.IsValid()) fState = kStateClose;
        break;
    case kAfterCloseDocSignalResponderService.Get():  // only the current entry's document, while the run waits for it
        if (fState == kStateWaitClose && (IsCurrentFile(file) || document == fDocument)) fState = kStateNext;
        break;
    default:
        break;
    }
}
