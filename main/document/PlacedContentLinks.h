// The content of graphic frames: the state and path of a placed picture's link, updating and relinking it,
// whether a frame is an empty graphic frame, and whether a copied page item may be pasted into a frame. The
// link of a frame's content is the link of its first child.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "common/pageitems/PageItemQueries.h"

// Link status: 0 up to date, 1 the file changed since it was placed, 2 the file is missing, 3 the file changed
// into something that cannot be read as the placed kind.
constexpr int32_t kLinkStatusNormal = 0;
constexpr int32_t kLinkStatusOutOfDate = 1;
constexpr int32_t kLinkStatusMissing = 2;
constexpr int32_t kLinkStatusDamaged = 3;

// Status and path (a UTF-8 length-prefixed string of at most 255 bytes in 256 bytes) of the frame's link; both
// outputs may be null. 0 done (an empty frame: status 0 and an empty path), 1 when the frame has no hierarchy or
// the link's path is empty.
int16_t GetPlacedGraphicLinkStatus(const UIDRef& frame, int32_t* status, uint8_t* path);
// Reads the linked file again when it can be updated. 1 without a hierarchy, 0 without a child or link (or a
// link that cannot be updated), else the update's result.
int32_t UpdatePlacedItemLink(const UIDRef& frame);
// Points the link at the file of the length-prefixed UTF-8 path. 1 without a hierarchy, 0 without a child, a
// link, or when the file cannot be relinked to; else the relink's result.
int32_t RelinkPlacedItem(const UIDRef& frame, const uint8_t* path);
// 1 when the copied items (the scrap's item list) are exactly one page item and the frame may take it: a
// graphic frame without text content.
int16_t CanPasteItemIntoFrame(const UIDRef& frame, const UIDList& scrapItems);
