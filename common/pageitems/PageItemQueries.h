// Questions about one page item that the main plug-in and its companions ask alike.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// 1 for a graphic frame without text content (whether or not it holds a picture), else 0.
int16_t IsEmptyGraphicFrame(const UIDRef& item);

// Whether the item is one the host lists for its database as its own (HostUIDList.h); such items
// are left out of what is dissolved or rearranged. False for an item without a database.
bool IsItemInHostUIDList(const UIDRef& item);

// The story a text frame runs (invalid first, and when there is none) and the frame's column holder. With the
// path-text flag the story of the item's text on a path is asked for, and the path's text object goes to the
// column out; an item without text on its path has none.
void GetStoryRefOfFrame(UIDRef& story, const UIDRef& frame, int16_t pathText, UIDRef* column);
