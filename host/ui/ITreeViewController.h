// Tree views: nodes named by their path of texts from the top; a node can be expanded and one node selected.
// With notify, a new selection sends kListSelectionChangedMessage under IID_ITREEVIEWCONTROLLER.
#pragma once

#include <vector>

#include "host/base/PMString.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"

class ITreeViewController : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITREEVIEWCONTROLLER;
    using NodePath = std::vector<PMString>;
    // Adds the node (and the nodes above it that are missing), appended after its siblings.
    virtual void AddNode(const NodePath& path) = 0;
    virtual void Clear() = 0;
    virtual bool HasNode(const NodePath& path) const = 0;
    // The texts of the node's children in order (the top nodes for an empty path).
    virtual std::vector<PMString> GetChildren(const NodePath& path) const = 0;
    // False when there is no such node.
    virtual bool Expand(const NodePath& path, bool expand = true) = 0;
    virtual bool IsExpanded(const NodePath& path) const = 0;
    virtual bool Select(const NodePath& path, bool notify = true) = 0;
    // Empty when nothing is selected.
    virtual NodePath GetSelected() const = 0;
};
