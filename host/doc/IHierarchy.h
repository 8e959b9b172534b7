// The tree of a spread: spread → spread layers → page items (groups hold page items; a text frame holds its
// column holder, which holds its columns). Pages are the children of a spread's first layer. A parent's first
// child lies at the back, its last at the front (z-order).
#pragma once

#include <vector>

#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class IHierarchy : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_IHIERARCHY;

    virtual UID GetParentUID() const = 0;
    virtual int32_t GetChildCount() const = 0;
    virtual UID GetChildUID(int32_t index) const = 0;
    // -1 when the UID is no child of this object.
    virtual int32_t GetChildIndex(UID child) const = 0;
    virtual const std::vector<UID>& GetChildren() const = 0;
    // Descendants of this object that are of the class (or any class when invalid), depth first, in order.
    virtual void GetDescendants(std::vector<UID>& out, ClassID ofClass = ClassID()) const = 0;
    // The spread (or master spread) that holds this object, or kInvalidUID.
    virtual UID GetSpreadUID() const = 0;
    // The spread layer that holds this object, or kInvalidUID (for spreads and layers themselves).
    virtual UID GetLayerUID() const = 0;

    // Changes of the tree; the object is made dirty. AddChild puts the child at the index (-1: at the front)
    // and sets the child's parent; RemoveChild clears it.
    virtual void AddChild(UID child, int32_t index = -1) = 0;
    virtual void RemoveChild(UID child) = 0;
    virtual void SetParentUID(UID parent) = 0;
};
