// The two adornments of named page items in the layout view: the icon that a script chose for the item, or the
// item's script name as a label (yellow on black) at one of eight places around the item's box.
#pragma once

#include <cstdint>

#include "host/base/PMRect.h"

// The icon shown on named items that have none of their own choosing, and the icons scripts may choose.
constexpr int32_t kNamedItemDefaultIconRsrcID = 20018;

// Where a label of width w, height (ascent) h and descent d goes for the position 0 to 7 around the box (the
// vertical axis growing downwards): the origin of its baseline and its rectangle. 0 placed, 1 for another
// position (nothing is placed).
int32_t ComputeNameLabelPosition(const PMRect& box, double w, double h, double d, int32_t position, PMPoint& origin,
                                 PMRect& label);
