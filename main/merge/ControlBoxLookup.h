// The control boxes a run looks for before it starts: the document's file-name and copies boxes (ControlBoxes.h),
// collected with the numbering-frame visitor (ItemCollectionVisitors.h).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

// Looks for the document's control boxes, while the consecutive numbering preference (byte 9578) is on, over
// every page and master (hidden layers skipped, pasteboard items included). Two or more boxes of the file-name
// or of the copies kind: error 334 and *cancelled := 1. Otherwise the file-name and copies boxes (the last of
// each kind; untouched when there is none) are written, and when the first box found lies on the pasteboard
// the user is asked whether to go on (No: *cancelled := 1). Answers 1 when boxes exist and the first lies on a
// page, else 0. cancelled, fileNameBox and copiesBox may be null.
int16_t FindNumberingFrames(const UIDRef& document, int16_t* cancelled, UIDRef* fileNameBox, UIDRef* copiesBox);
