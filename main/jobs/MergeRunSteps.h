// The step of process-document and batch runs that the idle task drives, once per tick before the merge job
// queue's (MergeJobQueue.h). Such a run is asked for by raising ProcessRequested in the queue's flags; the step
// takes the request, opens the process report when the run writes one, and then either processes the chosen
// document (or the front document) within the same tick, or starts the plug-in's batch processor with a
// per-document call-back and steps it once per tick until it stops. At the end the data sources and the report
// are closed, an error the processing left pending is shown, and the run's flags are cleared; a pricing session
// (PricingRequests.h) ends with its single-document run, or when the run's report could not be opened. These
// runs do not use the merge run's phases.
//
// What the step works with comes from above it: the plug-in installs its batch processor, the process report
// and the processing of one document in the queue state's ProcessRunServices. A run whose document processing is
// not installed ends with kMergeRunAbsent (a batch stops at its first document with its error pending); a batch
// run without a batch processor does nothing and answers 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/batch/BatchProcessor.h"
#include "main/jobs/JobStatus.h"

// The title the batch processor shows for the plug-in's batches (not translated).
constexpr const char* kProcessBatchTitle = "Batch Processing";

// One tick of the process-document or batch run; a non-zero status is answered unchanged and nothing happens.
int16_t RunProcessDocumentStep(int16_t status);

// The status of a processed document that could not be saved (the batch stops with its error pending).
constexpr int16_t kProcessedDocumentNotSaved = 118;
// The work file a processed document is saved to when no copies are kept, in the work folder's "TempFiles".
constexpr const char* kProcessDocTempFileName = "ProcessDocCallbackTempFile";

// The path of the processed copy of a document: the suffix inserted before the extension of the file name (its last
// '.', not the first character of the name), or appended to a name without one. Only the file name is looked at,
// so a folder with a '.' in its name stays as it is.
std::string ProcessedCopyPath(const std::string& path, const std::string& suffix);

// The batch's per-document call-back of process-document and batch runs: for each document the data
// preprocessing script (a non-zero answer skips the document), the document's merge-report list, the document's
// processing, the report lists cleared after it (after the last document only, when one report is written for the
// whole batch), and a document the processing changed saved: as a copy beside it with the preferences' suffix, or
// to the work file, so that its own file stays as it was. A pending engine error or a failed save stops the batch.
class ORVSProcessDocCallback : public IBatchItemCallback {
public:
    int32_t ProcessBatchItem(IDFile file, UIDRef document, int16_t isLast, int16_t* stop) override;
};
