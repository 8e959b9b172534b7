// The requests of a script's merge session: 508 initialises the session on a document, and the job starts 1210
// (PPML output), 1211 (merge into the current document), 1212 (build document), 1240 (preflight), 1246 (PDF
// output), 1248 (PostScript output) and 1250 (optimized PostScript output) start one job of it
// (main/jobs/MergeSession.h). The requests' arguments are the structs of common/bus/LumenfieldRequests.h; a null
// pointer is an argument not given.
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// Path arguments given as C strings are read within this many bytes; one without its terminator there is
// refused (kRunSetupArgumentOutOfRange), never cut.
constexpr size_t kSessionPathBytes = 4096;

// 508 (InitializeMergeSessionRequest): the document (invalid: the front document), the session-state and response
// files, the status URL and their percent steps; out the variable item count and the records per set.
int16_t InitializeMergeSessionOperation(const MergeModuleRequest& request);
// 1210, 1211, 1212, 1246, 1248, 1250: no arguments; the selector names the job.
int16_t StartSessionJobRequest(const MergeModuleRequest& request);
// 1240 (StartSessionJobPreflightRequest): the report and asset log paths (C strings), the download option, the
// verify and store flag bytes.
int16_t StartSessionPreflightRequest(const MergeModuleRequest& request);
