// The control boxes a run looks for before it starts: the document's file-name and copies boxes (ControlBoxes.h),
// collected with the numbering-frame visitor (ItemCollectionVisitors.h).
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

struct MergePrefsRecord;

// Looks for the document's control boxes, while the consecutive numbering preference (byte 9578) is on, over
// every page and master (hidden layers skipped, pasteboard items included). Two or more boxes of the file-name
// or of the copies kind: error 334 and *cancelled := 1. Otherwise the file-name and copies boxes (the last of
// each kind; untouched when there is none) are written, and when the first box found lies on the pasteboard
// the user is asked whether to go on (No: *cancelled := 1). Answers 1 when boxes exist and the first lies on a
// page, else 0. cancelled, fileNameBox and copiesBox may be null.
// Each of the three looks only while the consecutive numbering of the preferences given is on.
int16_t FindNumberingFrames(const MergePrefsRecord& prefs, const UIDRef& document, int16_t* cancelled,
                            UIDRef* fileNameBox, UIDRef* copiesBox);

// The document's control boxes for an output driver (request 588): the list is replaced by every box over all
// pages and masters (hidden layers skipped, pasteboard items included). 0, or -1 without a list; while
// consecutive numbering is off the list is left as it is.
int16_t CollectControlBoxes(const MergePrefsRecord& prefs, const UIDRef& document, UIDList* boxes);
// The listed items that are control boxes of the kind and lie on a page whose index is from firstPage to
// lastPage inclusive (request 589). The result is cleared first and stays empty while consecutive numbering is
// off. 0, or -1 without either list.
int16_t FilterControlBoxesByPage(const MergePrefsRecord& prefs, const UIDList* items, int32_t kind, int32_t firstPage,
                                 int32_t lastPage, UIDList* result);

// The question before a second file-name or copies box takes the place of the one there (Yes replaces it).
constexpr const char* kReplaceControlBoxKey = "0x1B9B00kORVSMsgStr117Key";

// Makes the frame a control box of the kind (the menu's command); a frame that is one already loses that state
// first. For the file-name and copies kinds every other box of that kind in the front document (pasteboard
// items not counted) is taken off, after the user agreed, one question per box; a No changes nothing at all.
// Boxes of the PostScript kinds may be many.
void SetControlBoxKind(const UIDRef& frame, int32_t kind);
