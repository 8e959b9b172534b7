// Small operations on single page items that the merge visitors, the reports, the snapshot code and the job
// control share: the story of a text frame and the first frame of a story, whether an
// item is a frame's content, turning an item, selecting it, the pasteboard side an item lies on, and an item's
// rectangle in other coordinates.
#pragma once

#include <cstdint>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"
#include "common/pageitems/PageItemQueries.h"
#include "common/pageitems/TextFrameLinks.h"

class IDataBase;
class ITextModel;

// The text frame that shows the start of the story; invalid when the story runs through no frame.
void GetFirstTextFrameOfStory(UIDRef& frame, const UIDRef& story);
void GetFirstTextFrameOfTextModel(UIDRef& frame, ITextModel* model);
// 1 when the item's parent is a spline item (the item is a graphic frame's content).
int16_t IsFrameContent(const UIDRef& item);
// Turns the item counter-clockwise by the angle (degrees) about the centre of its bounds. A failure resets the
// global error code and is answered.
ErrorCode RotateItem(const UIDRef& item, double angle);
// The action a selected item is handed to.
void SelectItemAndRunAction(const UIDRef& item);
// For an item on the pasteboard beside a spread: the document index of the page next to it (the spread's first
// page on the left, its last on the right) and, when name is given, the translated "Left Pasteboard" or "Right
// Pasteboard" (at most 255 bytes). -1 (the name empty) for an item on a page, between pages or of no spread.
int32_t GetPasteboardSideName(const UIDRef& item, PMString* name);
// The item's rectangle (given in its inner coordinates) converted: kind 1 inner, 2 its owner page's (the
// spread's for an item on no page), 3 spread, 4 pasteboard coordinates. Written back to the rectangle, to out
// and to the edges given; 0 done. Kind 0 changes nothing and answers 0; another kind, or an item that is not
// laid out, answers 1.
ErrorCode ConvertItemRectCoordinates(int32_t kind, const UIDRef& item, PMRect& rect, PMRect* out, double* left,
                                     double* right, double* top, double* bottom);

// Pastes the clipboard's page item into the frame as its content, in one undo step named "Paste Into": answers
// the paste command's result; 1 when there is no clipboard or nothing to paste, or the clipboard's own error when
// its data cannot be made ready; 0 with nothing pasted when the scrap holds no page item, is not whole, or the
// frame cannot take it (CanPasteItemIntoFrame). The pasted content is aligned (AlignPastedContent).
ErrorCode PasteClipboardIntoItem(const UIDRef& target);
// For a frame (its first child is the content) or for placed content (its parent is the frame): moves the
// content so that its top-left corner lies at the frame's, and makes the frame a graphic frame. Other items are
// left as they are.
void AlignPastedContent(const UIDRef& target);
