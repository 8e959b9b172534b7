// The text and table selections, checked against the story or table they name: a range must lie in its story
// (it may take in the final paragraph end) and cells must lie in their table. What is read back is fitted to the
// story or table as it is now, since edits may have shortened it since it was selected.
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"
#include "host/text/TableGrid.h"

namespace TextSelection {

// False, selecting nothing new, when the range is not in the story.
bool SelectText(const UIDRef& story, int32_t start, int32_t length);
// The selected range, cut to the story's length; false when no text is selected.
bool GetText(UIDRef& story, int32_t& start, int32_t& length);
// False when the area is not in the table. The area grows to take in whole the merged cells it touches.
bool SelectCells(const UIDRef& table, const CellArea& area);
// The selected cells; false when none are selected or the area no longer lies in the table.
bool GetCells(UIDRef& table, CellArea& area);

// What a text or table selection follows for the selection's extensions: the story or table, a table's cell
// stories and the story that anchors it, and the frames that show the story (with the text frames that hold
// column frames).
std::vector<UIDRef> FollowedObjects(const UIDRef& storyOrTable);

}  // namespace TextSelection
