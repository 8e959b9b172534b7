// Coordinates of page items, pages and spreads. Each object's IGeometry maps its inner coordinates to its
// parent's; spread layers add nothing. Spread coordinates are a spread's inner ones (its first page's top-left
// corner at 0, 0; pages side by side to the right); the pasteboard's are the document's, where each spread's
// matrix places it (spreads one below the other, master spreads above the first spread).
#pragma once

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

namespace TransformUtils {

// Identity for objects without geometry.
PMMatrix InnerToParentMatrix(const UIDRef& object);
// Inner to the coordinates of the spread that holds the object (identity for the spread itself).
PMMatrix InnerToSpreadMatrix(const UIDRef& object);
PMMatrix InnerToPasteboardMatrix(const UIDRef& object);

PMRect GetInnerBounds(const UIDRef& object);
PMRect GetParentBounds(const UIDRef& object);
PMRect GetSpreadBounds(const UIDRef& object);
PMRect GetPasteboardBounds(const UIDRef& object);

}  // namespace TransformUtils
