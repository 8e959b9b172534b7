// What Lumenfield keeps about the output job another plug-in started: the plug-ins that asked for asynchronous
// steps (each one's module code and the selector its completion record names), each told once, when its step
// ended or the job's document was saved or closed; and the document file a script is about to open for the
// current job, whose opening makes its record definition current.
//
// A request may arrive while another asynchronous request is still in flight (a script's request inside a
// driver's step): each request in flight keeps its own requester, and a completion goes to the one kept last,
// so the outer request's requester is still told when its own step ends.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bus/ModuleRequest.h"
#include "common/bus/OutputDriverRequests.h"
#include "host/base/IDFile.h"
#include "host/doc/UIDRef.h"

// The completion sent to the requester: OutputDriverSelector::kStepCompletion with a RequestCompletion record.
constexpr uint32_t kJobCompletionRecordSize = kRequestCompletionRecordSize;
constexpr int32_t kJobCompletionSelector = SelectorNumber(OutputDriverSelector::kStepCompletion);

struct PendingJobRequest {
    ModuleCode requester = 0;
    int32_t requestSelector = 0;
};

struct JobRequesterState {
    std::vector<PendingJobRequest> pending;  // the requests in flight, the innermost last
    bool hasJobDocument = false;
    IDFile jobDocumentFile;
    void Reset() { *this = JobRequesterState{}; }
};
JobRequesterState& GetJobRequesterState();

// The request handler keeps the sender of an asynchronous job request and the request's selector, on top of
// those still in flight.
void KeepJobRequester(ModuleCode requester, int32_t selector);
// Sends the completion (request 402) to the requester kept last and forgets it, answered or not; nothing
// without one. Answers 0.
int16_t NotifyJobRequester(uint8_t flag, int32_t result);

// Keeps the file of a document a script is about to open (null: forgets it). Answers 1.
int16_t SetJobDocumentFile(const IDFile* file);
// Whether a file is kept and the document was opened from it.
bool IsJobDocument(const UIDRef& document);
// Forgets the kept file. Answers 0.
int16_t ClearJobDocumentFile();
