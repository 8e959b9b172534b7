// Questions about where things lie in a document's layout, over the hierarchy and geometry of its objects.
#pragma once

#include <vector>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

class IDocument;

namespace LayoutUtils {

// The document object of the database (its root), as a UIDRef.
UIDRef GetDocumentRef(IDataBase* db);
// The front document of the session, without a reference added; nullptr when none.
IDocument* GetFrontDocument();

// Page items are the objects under a spread layer other than pages and the parts of text frames (column holders
// and columns): groups, splines, and the page items that plug-ins declare.
bool IsPageItem(const UIDRef& object);
// The page item directly under a spread layer that holds the object (a page item or a part of a text frame; the
// object itself when it is there); kInvalidUID for objects outside the layout and for pages.
UID GetOutermostItem(const UIDRef& object);
// The spread or master spread that holds the object, kInvalidUID when none.
UID GetSpreadUID(const UIDRef& object);
// The page that the object lies on: a page is its own owner; an item lies on the page of its spread that its
// outermost item overlaps most (the first on a tie); kInvalidUID on the pasteboard.
UID GetOwnerPageUID(const UIDRef& object);
// The index of the page (by its bounds, in the same coordinates) that bounds overlap most, the first on a tie;
// -1 when they overlap none. Edges that touch count, so that a line on a page's edge lies on that page.
int32_t OwnerPageIndex(const PMRect& bounds, const std::vector<PMRect>& pageBounds);
// Whether the page belongs to a master spread.
bool IsMasterPage(IDataBase* db, UID page);
// The document layer of the spread layer that holds the object; kInvalidUID for pages and objects outside.
UID GetDocumentLayerUID(const UIDRef& object);

}  // namespace LayoutUtils
