// The state record of the run at the item being merged (requests 1203 and 566): the context that the rules
// companion is told about, and the job type of the run.
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// The error of a merge-mode question while no merge run is active (the values are answered all the same).
constexpr int16_t kNoActiveMergeRun = -6022;

// P0 the record number (counted without the header record when the data's first line is one), P1 the page
// within the record, P2 that page's spread, P3 the link or tag name (length-prefixed, 256 bytes), P4 the page
// number, P5 the spread number, P6 the job type of the current run, P7 the item being merged (UIDRef, invalid
// for none), P8 the item's record slot number, P9 to P12 the context's four texts (length-prefixed, 256 bytes
// each). Every out given is written. 1203 answers kNoActiveMergeRun while no merge run is active; 566 answers 0.
int16_t ReportMergeStateRecord(const MergeModuleRequest& request);
