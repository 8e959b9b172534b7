/*
 * Tracks who waits for a job step and which file the current job opens, both in one shared state.
 * KeepJobRequester pushes a request and NotifyJobRequester pops the newest and sends its
 * completion, so nested requests must end in reverse order.
 */
#include "main/foundation/JobRequester.h"

#include "common/foundation/ModuleRequestBus.h"
#include "host/doc/IDocument.h"
#include "host/om/InterfacePtr.h"

void KeepJobRequester(ModuleCode requester, int32_t selector)
{
    GetJobRequesterState().pending.push_back(PendingJobRequest{requester, selector});
}

int16_t NotifyJobRequester(uint8_t flag, int32_t result)
{
    JobRequesterState& state = GetJobRequesterState();
    if (state.pending.empty()) return 0;
    const PendingJobRequest pending = state.pending.back();
    // Removed before the send, so a request kept while the requester handles the completion is not
    // popped in its place.
    state.pending.pop_back();
    ShortModuleRequest<kJobCompletionRecordSize> request;
    request.Prepare(kJobCompletionSelector, -1);
    RequestCompletion completion{};
    completion.result = result;
    completion.selector = pending.requestSelector;
    completion.stop = flag;
    WriteWireRecord(request.reply, completion);
    (void)SendModuleRequest(pending.requester, &request.block);
    return 0;
}

int16_t SetJobDocumentFile(const IDFile* file)
{
    JobRequesterState& state = GetJobRequesterState();
    state.hasJobDocument = file != nullptr;
    state.jobDocumentFile = file ? *file : IDFile();
    return 1;
}

bool IsJobDocument(const UIDRef& document)
{
    const JobRequesterState& state = GetJobRequesterState();
    // The flag decides first; otherwise a document whose file equals an empty IDFile would match
    // when nothing is kept.
    if (!state.hasJobDocument) return false;
    InterfacePtr<IDocument> documentData(document, IID_IDOCUMENT);
    return documentData && documentData->GetFile() == state.jobDocumentFile;
}

int16_t ClearJobDocumentFile()
{
    JobRequesterState& state = GetJobRequesterState();
    state.hasJobDocument = false;
    state.jobDocumentFile = IDFile();
    return 0;
}
