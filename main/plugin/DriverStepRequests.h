// Requests of the output drivers, the rules companion and scripts that Lumenfield answers itself: the driver
// step that merges the next records into the working copy (504), the mode query (1256), and the two rules
// notifications: the current record definition got a rule set (2021), its rules changed (2024).
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// 504: B0 pass (0 count only, 1 merge), B1 and B2 options kept for the pass, B3 passed to the merge, I100 first
// record, I104 last record, I108 records per set, I112 range mode, P0 working copy (UIDRef), P1 int32 out units
// done, P2 to P10 the nine int32 values the merge passes read (DriverPassValues, main/jobs/MergeSession.h).
// Without the argument area or P0 nothing runs (0); a step without all nine values is refused
// (kDriverStepValueMissing) before anything changes. -1 when the merge pass stopped the run, else 0; the merge's
// failure goes to the engine status.
int16_t MergeNextRecordsStep(const MergeModuleRequest& request);
// 1256: P1 (int16) the product mode (0 merge, 1 pricing); P0 (int16) 0 in pricing mode, else the ninth general
// switch (the key entry switch of the merge mode). 0.
int16_t ReportProductModeRequest(const MergeModuleRequest& request);
// 2021: the current record definition gets its rule set, named after itself; the definition is stored, copied
// into the front document and the record definitions are marked changed.
int16_t EnableRuleSetOfRecordDefinition(const MergeModuleRequest& request);
// 2024: as 2021, with the rules companion's rule store stored as the definition's rules; the definition's name
// then goes into the front document's settings (alert kSavingSlugErrorKey when that fails).
int16_t StoreRulesWithRecordDefinition(const MergeModuleRequest& request);
