// The front layout view: the layout window of the front document. A document with a window records the page its
// window shows (IDocument::GetShownPage); without a screen, a window that was never moved shows the document's
// first page.
#pragma once

#include "host/doc/UIDRef.h"

namespace LayoutViewUtils {

// The page the document's layout window shows (or would show, when it has none): the page the document recorded,
// or its first page when it recorded none or that page is gone. Invalid without a document or without pages.
UIDRef GetCurrentPage(const UIDRef& document);

// The current page of the front layout view: the page the front document's window shows, or the document's first
// page when it recorded none or that page is gone. Invalid when the front document has no window (there is no
// front layout view), when no document is open, or when the document has no page.
UIDRef GetFrontLayoutViewPage();

// Makes the page (of a spread or a master spread) the one the document's layout window shows; false when the
// object is no page of that document.
bool ShowPage(const UIDRef& page);

}  // namespace LayoutViewUtils
