// Word spaces beside removed link text: when the merge deletes a link's text, or an anchored frame, the space
// that stood next to it would be left doubled or dangling. Only a space that belongs to no link is taken. The
// no-data modes choose the sides: 4 the space after, 5 the space before, 6 both.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"
#include "main/datasource/RecordDefinition.h"

// Whether the character carries a variable link of this plug-in (a data tag of the current mode).
bool CharacterCarriesLink(const UIDRef& story, int32_t position);

// Widens a range about to be deleted over the plain space before it (space-before flag, start > 0) and, when
// nothing replaces the range (replacement length 0), over the plain space after it inside its thread. start
// moves back by one for the space before; length grows by the spaces taken; counter drops by one for the
// space after.
void ExtendRangeOverAdjacentSpaces(const UIDRef& story, int32_t& start, int32_t& length, int32_t replacementLength,
                                   int16_t spaceBefore, int16_t spaceAfter, int32_t& counter);

// After a link's text was removed at position of a text frame's story: deletes the plain space before
// (kDeleteSpaceBefore, kDeleteBothSpaces) and after (kDeleteSpaceAfter, kDeleteBothSpaces) the position. Nothing unless apply is set and the item is a text frame.
void RemoveLinkedSpacesAroundPosition(int16_t apply, NoDataOption mode, const UIDRef& textFrame, int32_t position);
