// The preflight requests: the output drivers' clone pass (616), clone alignment (617) and check of the stored
// preflight results (618), and a script's read of one row of the preflight report (1241).
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// 616: P0 the document (UIDRef), P1 the run's cancel byte (set when the user chose not to go on). Answers
// ClonePreflightAssets' result.
int16_t ClonePreflightInfoOperation(const MergeModuleRequest& request);
// 617: P0 the document, P1 a byte out: no page carried page rules at job start, P2 the int32 mode, P3 a byte out:
// a page has a parent-page rule (both outs written only with mode 3). 0, -1 without a document.
int16_t AlignClonedAssetsOperation(const MergeModuleRequest& request);
// 618: P0 the document, P1 to P4 pointers to the int32 first record, last record, records per page set and merge
// method, P5 the run's cancel byte (the report dialog's answer when the user preflighted the range now), P6 a byte
// out: the stored results are not used (the run goes on without its copies). The output driver sends it only when
// its settings ask for the check. Answers CheckPreflightBeforeOutput's result.
int16_t CheckPreflightBeforeOutputOperation(const MergeModuleRequest& request);
// 1241: P0 the int32 row, then outs: P1 the asset's reference, P2 the link name, P3 the link kind text, P4 the
// status text, P5 the path (host strings), P6 the int32 transfer code, P7 the transfer text. 0 when the row
// exists, 1 otherwise (and without a row).
int16_t GetPreflightAssetOperation(const MergeModuleRequest& request);
