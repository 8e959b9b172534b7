// Requests on one page item: its rule tag read back with the page it lies on (625, 627) and its script name set
// (1218; 1217 and 1219 find an item by it and read it, MergeModuleRequests.cpp).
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
