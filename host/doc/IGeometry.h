// The geometry of a page item, a page or a spread: its bounds in its own (inner) coordinates, and the matrix
// that takes inner coordinates to its parent's. Spread coordinates are those of the spread's inner space; the
// pasteboard's are those of the document, where the spreads lie one below the other (see TransformUtils).
#pragma once

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IGeometry : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IGEOMETRY;

    // A group's bounds are those of its members, in the group's inner coordinates.
    virtual PMRect GetInnerBounds() const = 0;
    virtual PMMatrix GetInnerToParentMatrix() const = 0;
    // Both make the object dirty; SetInnerBounds does nothing for groups.
    virtual void SetInnerBounds(const PMRect& bounds) = 0;
    virtual void SetInnerToParentMatrix(const PMMatrix& matrix) = 0;
};
