// Attribute classes of the host for the kerning after a character and the character's position (superscript,
// subscript), read by the composer like the common formatting of HostIDs.h.
#pragma once

#include "host/base/IDs.h"

// Kerning after the character, in thousandths of an em (as a number text).
constexpr ClassID kTextAttrKerning{0x582D};
// The character's position: 0 normal, 1 superscript, 2 subscript, set at 58.3 % of the size and raised or
// lowered by 33.3 % of it.
constexpr ClassID kTextAttrPosition{0x5830};
