// Action frames at run time: text frames that carry an action-frame record. While the text merge visits a story
// the story's action frames are listed with copies of their records (the story list); when the story is done
// they join the merge step's run list; after each round of the text merge ApplyActionFrames tests each frame's
// text against its criteria and, for a frame whose first action is kind 1, leaves the frame's page out of the
// built output when some criterion held (a new page-numbering section starts behind it). All lists are empty
// after ApplyActionFrames.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "host/doc/UIDRef.h"
#include "main/merge/AttrRecords.h"

struct ActionFrameEntry {
    UIDRef frame;
    ActionFrameAttrRec record;  // the entry's own copy
};
struct ActionFramePageEntry {
    int32_t pageIndex = -1;
    int16_t matched = 0;
    bool operator==(const ActionFramePageEntry&) const = default;
};
// The lists of one merge step (kept in the passes' state).
struct ActionFrameLists {
    std::vector<ActionFrameEntry> story;
    std::vector<ActionFrameEntry> run;
    std::vector<ActionFramePageEntry> pages;  // one entry per page, in the order first met
    // Where each page's entry lies in pages, so that a run over many pages finds its entry at once; made again
    // from pages whenever the two differ in size.
    std::unordered_map<int32_t, size_t> pageSlots;
};
ActionFrameLists& GetActionFrameLists();

// The page action: leaves the document's page out of the built output and starts a new page-numbering section
// behind it; 0, or the error that stops the page loop. The merge run installs it.
using ActionFramePageAction = std::function<int32_t(const UIDRef& document, int32_t pageIndex)>;

// Finds the action frames among the story's text frames (each frame once, in the story's frame order). The
// story list is emptied, and refilled with them when collect is 1; *count grows by their number. 1 when the
// story has no frame list; else 0 or the first error of reading a record.
int32_t BuildActionFrameList(const UIDRef& story, int16_t collect, int32_t* count);
// Copies the story list onto the run list; 0.
int32_t AppendStoryActionFrames();
// Nothing to do with an empty run list (0, and the text is not recomposed). Otherwise the document's text is
// recomposed, every frame of the run list evaluated in order (the first error stops), and, without an error,
// each matched page handed to the page action in page-list order (its first error stops). The lists are emptied
// whatever happened; answers 0 or the first error.
int32_t ApplyActionFrames(const UIDRef& document, const ActionFramePageAction& pageAction);
// Tests the frame and records the outcome for its page when its first action is kind 1 and it lies on a page.
int32_t EvaluateActionFrame(const UIDRef& frame, const ActionFrameAttrRec& record);
// Tests the criteria against the frame's text (without the story's closing paragraph mark): kinds 1 and 3 hold
// for text that is empty or white space only, kind 2 for text that contains the compare string. 1 when the
// frame is no text frame.
int32_t EvaluateActionFrameCriteria(const UIDRef& frame, const std::vector<AttrListItem>& criteria, int16_t& matched);
