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

#include "main/jobs/JobStatus.h"

// The title the batch processor shows for the plug-in's batches (not translated).
constexpr const char* kProcessBatchTitle = "Batch Processing";

// One tick of the process-document or batch run; a non-zero status is answered unchanged and nothing happens.
int16_t RunProcessDocumentStep(int16_t status);
