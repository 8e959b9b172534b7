// Tree views: a tree of named nodes, expanded or not, with one selected.

#include "host/ui/WidgetSupport.h"

#include <algorithm>
#include <vector>

#include "host/om/CPMUnknown.h"
#include "host/om/HostImplementation.h"
#include "host/ui/ITreeViewController.h"

namespace {

// Stores the nodes by value in nested vectors and addresses them by paths of names from the top
// level. AddNode builds the levels a path lacks, while the queries, expansion and selection
// resolve theirs through Find. The selection is kept as a path, because growing a vector can move
// nodes and leave a pointer dangling. An empty path stands for the top level when listing children
// and is refused as a node elsewhere.
class TreeViewController : public CPMUnknown<ITreeViewController> {
public:
    explicit TreeViewController(IPMUnknown* boss) : CPMUnknown(boss) {}
    void AddNode(const NodePath& path) override
    {
        std::vector<Node>* level = &fTop;
        for (const PMString& name : path) {
            auto found = std::find_if(level->begin(), level->end(), [&](const Node& n) { return n.name == name; });
            if (found == level->end()) {
                // Missing ancestors are created on the way, collapsed: adding A/B to an empty tree
                // makes A, then B under it. Existing nodes are reused, so adding a path twice
                // changes nothing and keeps its expansion.
                level->push_back({name, false, {}});
                // push_back may have reallocated the level, so the iterator is taken anew.
                found = level->end() - 1;
            }
            level = &found->children;
        }
    }
    void Clear() override
    {
        fTop.clear();
        // The selection goes with the nodes, so GetSelected cannot name one that was cleared.
        // Observers are not told.
        fSelected.clear();
    }
    bool HasNode(const NodePath& path) const override { return !path.empty() && Find(path); }
    std::vector<PMString> GetChildren(const NodePath& path) const override
    {
        const std::vector<Node>* level = &fTop;
        if (!path.empty()) {
            const Node* node = Find(path);
            // An unknown path gives the same empty list as a leaf; HasNode tells them apart.
            if (!node) return {};
            level = &node->children;
        }
        std::vector<PMString> names;
        for (const Node& child : *level) names.push_back(child.name);
        return names;
    }
    bool Expand(const NodePath& path, bool expand) override
    {
        // The cast only undoes the const that Find adds; the nodes belong to this object, which is
        // not const here.
        Node* node = path.empty() ? nullptr : const_cast<Node*>(Find(path));
        if (!node) return false;
        node->expanded = expand;
        InvalidateWidget(this);
        return true;
    }
    bool IsExpanded(const NodePath& path) const override
    {
        const Node* node = path.empty() ? nullptr : Find(path);
        return node && node->expanded;
    }
    bool Select(const NodePath& path, bool notify) override
    {
        // An unknown or empty path leaves the current selection as it was.
        if (!HasNode(path)) return false;
        // This is compared before the assignment below. Selecting the same node again still
        // invalidates and returns true, but does not notify.
        const bool changed = path != fSelected;
        fSelected = path;
        InvalidateWidget(this);
        if (notify && changed) NotifyWidgetObservers(this, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER);
        return true;
    }
    NodePath GetSelected() const override { return fSelected; }

private:
    struct Node {
        PMString name;
        bool expanded;
        std::vector<Node> children;
    };
    // Gives null for an empty path as well as for a missing node. The pointer holds only until
    // AddNode or Clear next changes the tree.
    const Node* Find(const NodePath& path) const
    {
        const std::vector<Node>* level = &fTop;
        const Node* node = nullptr;
        for (const PMString& name : path) {
            const auto found = std::find_if(level->begin(), level->end(), [&](const Node& n) { return n.name == name; });
            if (found == level->end()) return nullptr;
            node = &*found;
            level = &found->children;
        }
        return node;
    }
    std::vector<Node> fTop;
    NodePath fSelected;
};

}  // namespace

void RegisterTreeViewWidgetImplementations(ObjectModel& model)
{
    RegisterHostImplementation<TreeViewController>(model, kTreeViewControllerImpl);
}
