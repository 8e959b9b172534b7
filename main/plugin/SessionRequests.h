// The requests of a script's merge session: 508 initialises the session on a document, and the job starts 1210
// (PPML output), 1211 (merge into the current document), 1212 (build document), 1240 (preflight), 1246 (PDF
// output), 1248 (PostScript output) and 1250 (optimized PostScript output) start one job of it
// (main/jobs/MergeSession.h). Arguments are pointers in the request's slot order; a null pointer is an argument
// not given.
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// Path arguments given as C strings are read within this many bytes; one without its terminator there is
// refused (kRunSetupArgumentOutOfRange), never cut.
constexpr size_t kSessionPathBytes = 4096;

// 508: P0 document (UIDRef; invalid: the front document), P1 session-state file (IDFile), P2 its percent step
// (int32), P3 response file (IDFile), P4 its percent step (int32), P5 out variable item count (int32), P6 out
// records per set (int32), P7 status URL (PMString), P8 its percent step (int32).
int16_t InitializeMergeSessionRequest(const MergeModuleRequest& request);
// 1210, 1211, 1212, 1246, 1248, 1250: no arguments; the selector names the job.
int16_t StartSessionJobRequest(const MergeModuleRequest& request);
// 1240: P0 preflight report path and P1 asset folder path (C strings), P2 option (int32), P3 and P4 flag bytes.
int16_t StartSessionPreflightRequest(const MergeModuleRequest& request);
