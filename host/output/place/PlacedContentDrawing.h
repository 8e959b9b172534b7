// Drawing of placed content (pictures, PDF pages, EPS files, placed documents) for the renderer. The renderer
// walks the layout and, for each graphic frame (or placed content item) it meets, calls DrawPlacedContent with
// the cairo context of its surface and the matrix that takes the item's inner coordinates to the context's
// current user space. PDF pages and EPS files are drawn as vectors (through poppler), so they stay vector in
// PDF output; raster pictures are decoded once per file and state, and handed to cairo with a unique ID, so a
// PDF surface stores a picture placed on many pages once.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "host/base/PMMatrix.h"
#include "host/doc/UIDRef.h"

namespace PlacedContentDrawing {

enum class DrawResult : int32_t {
    kDrawn = 0,        // the content was drawn
    kNothingToDraw,    // the item holds no placed content (an empty frame, a text frame, a plain path)
    kLinkMissing,      // the content's file is missing: nothing was drawn
    kContentDamaged,   // the file could not be read (damaged or of another kind than when placed): nothing drawn
};

// Draws the item's placed content: for a graphic frame, its placed content item, clipped to the frame's bounds
// and to the content's clipping path; for a placed content item, the item itself with its clipping path.
// itemToContext takes the item's inner coordinates into the context's current user space. The context's state
// (matrix, clip, source) is the same after the call as before. When message is given it receives a readable
// reason for a result other than kDrawn and kNothingToDraw.
DrawResult DrawPlacedContent(cairo_t* context, const UIDRef& item, const PMMatrix& itemToContext,
                             std::string* message = nullptr);
// The same for a caller that has found the item's placed content already (PlaceUtils::GetPlacedContent).
DrawResult DrawPlacedContent(cairo_t* context, const UIDRef& item, const UIDRef& content, const PMMatrix& itemToContext,
                             std::string* message = nullptr);

// Whether the item is a graphic frame that holds placed content, or a placed content item.
bool HasPlacedContent(const UIDRef& item);

// A placed host document is drawn by the renderer: it installs a drawer that draws the page (0-based index) of
// the document file into the context, in the page's own coordinates (top-left at 0, 0), or answers false with a
// readable reason (a document that places itself is refused). Without a drawer a placed document draws nothing
// and answers kContentDamaged.
using PlacedDocumentDrawer =
    std::function<bool(cairo_t* context, const std::string& path, int32_t pageIndex, std::string& error)>;
void SetPlacedDocumentDrawer(PlacedDocumentDrawer drawer);

// Forgets every decoded picture and opened PDF file (the renderer calls it after a document's export).
void ClearDrawingCache();

}  // namespace PlacedContentDrawing
