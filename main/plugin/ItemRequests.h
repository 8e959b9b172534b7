// Requests on one page item: its rule tag read back with the page it lies on (625, 627), its script name set
// (1218; 1217 and 1219 find an item by it and read it, MergeModuleRequests.cpp), and what the output drivers ask
// of a frame while they write a job: its placed-picture record (575) and its pass-through image mark (587).
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// 625 and 627: P0 the item (UIDRef); outs, each written only when given and emptied first: P1 the rule name, P2
// the key, P3 the search criteria name, P4 the name of the item's page (length-prefixed texts, 256-byte buffers),
// P5 the page number (int32: the page's index + 1, 0 when the item lies on no page). The rules companion's status
// when it cannot give the item's tag (-1018 when it does not answer), and the outs stay empty; 1 without an item;
// else 0.
int16_t GetObjectRuleInfo(const MergeModuleRequest& request);

// 1218: P0 the item, P1 its new script name (a zero-terminated text of at most 255 bytes in the platform encoding;
// absent or empty: an empty name). 1 stored; 0 not stored: no item, an item that takes no name, a longer name.
int16_t SetItemScriptNameRequest(const MergeModuleRequest& request);

// 575: P0 the frame (UIDRef). The frame's 'rozI' entry names its record in the run's placed-picture records; outs,
// each written only when given: P1 a new C string (C heap, the sender frees it) with the UTF-8 path of the
// record's picture, P2 the content's class (int32), P3 its bounds against the frame's top-left corner (PMRect),
// P4 to P7 its transform values (rotation, skew, horizontal and vertical scale; reals), P8 the entry's
// placement flag (int16: 1 the picture's first placement, 0 a repeat). -1 when P0 is missing or the frame has
// no record in this run (no entry, or an index outside the records), and nothing is written; else 0.
int16_t GetPlacedFrameContentOperation(const MergeModuleRequest& request);

// 587: P0 the item; P1 (int16, cleared first) 1 when it carries the pass-through image mark, else 0. 0.
int16_t ReportPassThruImageMark(const MergeModuleRequest& request);
