// The requests by which scripts and other plug-ins tag a document without the variable-link dialogs: a variable
// link stored on a page item (1244, 1270) or put on a text range as a data tag (557, 1271), an item's links given a
// sequence number as their key (1216) and a rule tag stored on an item through the rules companion (624, 626).
// The dispatcher has switched to the selector's product mode before the operation runs; links are stored and tags
// applied for that mode.
//
// A link is built on a cleared record (link type 0) from the texts the request sends: key, variable link, search
// criteria, price style, rule and the first note, each length-prefixed (an absent one stays empty), the lock and
// associate flag bytes, and the aux keys as one zero-terminated text of comma-separated keys in the platform
// encoding (trimmed, empty ones dropped, at most 64 characters each). A text longer than its field is refused, and
// nothing is stored: a cut key or name would name another link. When a key of the aux-key text is too long, the
// keys before it are kept.
#pragma once

#include <cstdint>

#include "main/plugin/MergeModuleRequests.h"

// 1270: P0 the item (UIDRef), P1 key, P2 variable link, P3 price style, P4 rule, P5 lock flag (byte).
// 0 stored, -1 not stored (no item, a text too long, an item that takes no link).
int16_t AssignObjectVariableLink(const MergeModuleRequest& request);
// 1244: P0 the item, P1 key, P2 variable link, P3 search criteria, P4 price style, P5 rule, P6 lock flag, P7
// associate flag (bytes), P8 the first note, P9 the aux keys. As 1270.
int16_t AssignPricingObjectVariableLink(const MergeModuleRequest& request);

// 1271: P0 the story (a UIDRef of the text model), P1 first and P2 end position (int32 each; the range is
// [first, end)), P3 key, P4 variable link, P5 price style, P6 rule, P7 lock flag. 0 when the data-tag manager
// applied the tag; -1 when nothing was tagged: equal positions, a range that is not within the story, no story,
// no data-tag manager, a text too long, a link that cannot be encoded.
int16_t AssignTextVariableLink(const MergeModuleRequest& request);
// 557: P0 the story, P1 first, P2 end, P3 key, P4 variable link, P5 search criteria, P6 price style, P7 rule,
// P8 lock flag, P9 associate flag, P10 the first note, P11 the aux keys. As 1271.
int16_t AssignPricingTextVariableLink(const MergeModuleRequest& request);

// 1216: P0 the item, P1 the sequence number (int32), whose decimal text becomes the key of every link on the item
// and below it. The change's result; 1 without an item or a number.
int16_t SetObjectSequenceNumber(const MergeModuleRequest& request);

// 624 and 626: P0 the item, P1 key (at most 64 bytes), P2 rule name, P3 search criteria name (626 sends none:
// empty), length-prefixed. The rule tag {version 2, flag 0, rule name, key, search criteria name} is stored on the
// item by the rules companion: its status (-1018 when it does not answer); 1 without an item; -1 for a text longer
// than its field, and nothing is sent.
int16_t AssignObjectRule(const MergeModuleRequest& request);
