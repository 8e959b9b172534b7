// Text-side operations of the merge passes on stories and text frames: reading the text of a frame or of a
// range of a story, replacing the whole text of a frame, stepping through threaded frames, the graphic frame
// that owns an item, and keeping text threads across the page copying of a document build (chain keys 'rozK'
// on the frames of each chain, threaded again afterwards).
#pragma once

#include <cstdint>
#include <string>

#include "common/frametag/FrameTagDataBlock.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/UIDRef.h"

class ITextModel;

// Chain key of a frame: item data 'rozK', 8 bytes in native order (chain number, position in the chain).
constexpr int32_t kChainKeyEntry = FrameTagKey("rozK");

// The text of the frame's story from start, count characters (see GetStoryTextRangeAndBounds); empty for an
// item that is not a text frame or runs no story.
void GetTextFrameStoryText(const UIDRef& frame, std::u32string& text, int32_t start, int32_t count);
// The text of the story from start, count characters long, as code points (a surrogate pair is one). A start
// outside (0, L - 1) counts as 0; a count of 0 or one that passes the final character reads to it; the final
// character is never read. With bounds, the rectangle of that range is written to it (GetTextRangeBounds).
void GetStoryTextRangeAndBounds(ITextModel* model, std::u32string& text, int32_t start, int32_t count,
                                PMRect* bounds = nullptr);
// The rectangle the composed text of [start, end) covers, in the inner coordinates of the text frames that show
// it (the glyphs' advances across, each line from its top to its descent down), the union over every line the
// range reaches. Nothing composed leaves it empty the other way round (left and top 1,000,000, right and bottom
// -1,000,000). 0 when the whole range is composed; 2 when it runs past the composed text (overset, or a story
// without frames); 1 without a model.
int32_t GetTextRangeBounds(ITextModel* model, int32_t start, int32_t end, PMRect& bounds);
// Composes the story to its end when asked to, then writes whether text is left over (non-zero: overset). 0
// done; kFailure when the story cannot be composed; 1 without a model.
ErrorCode RecomposeStoryToEnd(ITextModel* model, int16_t recompose, int16_t& overset);
// Marks merged text that could not be encoded (a bar code's data): the range takes a 70 % tint of the colour at
// its start, a process swatch "<colour> 70%" made in the document the first time. Answers 1; nothing changes
// for an empty range or when the swatch cannot be made.
int32_t HighlightMergedText(ITextModel* model, int32_t start, int32_t length);
// Whether a paragraph of the story's text is broken over more than one composed line: some line that does not
// end at a paragraph or line end is followed, later in the text, by one of them.
bool IsStoryParagraphWrapped(ITextModel* model);
// The code points from start up to, not including, end, inside the story's text proper.
void GetStoryTextRange(ITextModel* model, int32_t start, int32_t end, std::u32string& text);
// The frame's story comes to hold exactly the text followed by its final character; the first character's
// formatting carries over. A frame without a story is left as it is.
void SetTextFrameText(const UIDRef& frame, const PMString& text);
// The next (previous) frame of the frame's text thread; invalid when there is none.
void GetNextThreadedFrame(UIDRef& next, const UIDRef& frame);
void GetPreviousThreadedFrame(UIDRef& previous, const UIDRef& frame);
// The outermost of the item and its ancestors that is a spline item (graphic or text frame); invalid when
// none is. Other modes than 1 answer the same: the host links no other item to a frame.
void GetOwningGraphicFrame(UIDRef& frame, const UIDRef& item, int16_t mode);
// Gives each chain of threaded text frames of the document's pages (found spread by spread, page by page, item by
// item) its number and each frame its position in its chain key; the chain keys of an earlier marking are to be
// removed first (MarkThreadedFrameChains, ThreadedFrameChains.h, does both).
void NumberThreadedFrameChains(const UIDRef& document);
// Threads the listed frames that carry chain keys again, chain by chain, in the order of their positions; a chain
// ends at its first missing position.
void ThreadMarkedFrameChains(const UIDList& marked);
// The index of the first item of the list whose chain key is (chain, position), -1 when none is. The list is
// emptied.
int32_t FindItemByChainKey(UIDList& items, int32_t chain, int32_t position);
