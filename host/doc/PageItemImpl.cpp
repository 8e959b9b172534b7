// The implementations that page items, pages, spreads and layers share: hierarchy, geometry, graphic
// attributes, lock, frame data and fitting settings, text frame columns and master overrides.
#include <algorithm>
#include <type_traits>

#include "host/doc/Database.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/PersistentImpl.h"

namespace {

// Climbs of the tree stop after this many steps: the reader refuses deeper trees, so only a damaged tree made
// in memory could reach it.
constexpr int kMaxDepth = 4096;

// Each node holds its parent's UID and an ordered list of child UIDs, so a link in the tree is
// recorded at both ends. AddChild and RemoveChild, called on the parent, keep the two ends in
// step. The queries climb by parent or walk down by children, looking each node up in the database
// by UID.
class Hierarchy : public CPersistentImpl<IHierarchy, Hierarchy> {
public:
    static constexpr ImplementationID kImplementationID = kHierarchyImpl;
    static constexpr const char* kJsonName = "hierarchy";
    explicit Hierarchy(IPMUnknown* boss) : CPersistentImpl(boss) {}

    // The file keeps children only; the reader sets each child's parent.
    template <typename Archive>
    void Xfer(Archive& a)
    {
        // Archives other than JSON carry the parent link as well, ahead of the children, so data
        // copied through them comes back with both ends of the link.
        if constexpr (!Archive::kJson) a.Ref("parent", fParent);
        a.Refs("children", fChildren);
    }

    UID GetParentUID() const override { return fParent; }
    int32_t GetChildCount() const override { return static_cast<int32_t>(fChildren.size()); }
    UID GetChildUID(int32_t index) const override
    {
        // The range check comes before the cast, because a negative index turned into size_t would
        // become a huge position. An index outside the list gives kInvalidUID.
        return index >= 0 && index < GetChildCount() ? fChildren[static_cast<size_t>(index)] : kInvalidUID;
    }
    int32_t GetChildIndex(UID child) const override
    {
        // Linear search for the first match, with -1 for a UID that is not a child. RemoveChild
        // and TextColumn rely on that -1.
        const auto found = std::find(fChildren.begin(), fChildren.end(), child);
        return found == fChildren.end() ? -1 : static_cast<int32_t>(found - fChildren.begin());
    }
    const std::vector<UID>& GetChildren() const override { return fChildren; }

    // Appends to out without clearing it, and leaves this node itself out. An invalid ofClass
    // takes every descendant; otherwise the class filters only what is listed, and the walk still
    // goes below items that do not match. With children A and B, and A1 under A, the result is A,
    // A1, B.
    void GetDescendants(std::vector<UID>& out, ClassID ofClass) const override
    {
        IDataBase* db = Ref().GetDataBase();
        if (!db) return;
        // Depth first, in child order, without recursion.
        std::vector<std::pair<const IHierarchy*, size_t>> stack;
        // The stack holds bare pointers, so these interface references keep the visited nodes
        // alive until the walk returns.
        std::vector<InterfacePtr<IHierarchy>> held;
        stack.emplace_back(this, 0);
        // Each stack entry is one level of the current path, so the size test is a depth limit.
        // Reaching it ends the whole walk, and out keeps what was gathered up to then.
        while (!stack.empty() && stack.size() < kMaxDepth) {
            auto& [node, next] = stack.back();
            if (next >= node->GetChildren().size()) {
                stack.pop_back();
                continue;
            }
            // The position moves on before the child is pushed. Both node and next refer into the
            // stack, and the emplace_back below may reallocate it and leave them dangling.
            const UID child = node->GetChildren()[next++];
            if (!ofClass.IsValid() || db->GetClass(child) == ofClass) out.push_back(child);
            InterfacePtr<IHierarchy> childHierarchy(db, child, IID_IHIERARCHY);
            // A child without a hierarchy, or without children of its own, has already been listed
            // and needs no stack entry.
            if (childHierarchy && childHierarchy->GetChildCount() > 0) {
                stack.emplace_back(childHierarchy.get(), 0);
                held.push_back(std::move(childHierarchy));
            }
        }
    }

    // Climbs from this item itself, so a spread or a master spread answers with its own UID. A
    // detached item, whose climb ends at kInvalidUID, gives kInvalidUID.
    UID GetSpreadUID() const override
    {
        const UIDRef self = Ref();
        IDataBase* db = self.GetDataBase();
        if (!db) return kInvalidUID;
        UID current = self.GetUID();
        // The depth count also ends the climb when damaged parent links form a ring; the loop then
        // falls through to kInvalidUID.
        for (int depth = 0; current != kInvalidUID && depth < kMaxDepth; ++depth) {
            const ClassID classID = db->GetClass(current);
            if (classID == kSpreadBoss || classID == kMasterPagesBoss) return current;
            InterfacePtr<IHierarchy> hierarchy(db, current, IID_IHIERARCHY);
            current = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        }
        return kInvalidUID;
    }

    UID GetLayerUID() const override
    {
        IDataBase* db = Ref().GetDataBase();
        if (!db) return kInvalidUID;
        // Starts at the parent, unlike GetSpreadUID, so a spread layer does not report itself as
        // its own layer. An item inside a group passes through the group and on up to the layer.
        UID parent = fParent;
        for (int depth = 0; parent != kInvalidUID && depth < kMaxDepth; ++depth) {
            if (db->GetClass(parent) == kSpreadLayerBoss) return parent;
            InterfacePtr<IHierarchy> hierarchy(db, parent, IID_IHIERARCHY);
            parent = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
        }
        return kInvalidUID;
    }

    // Makes this node the child's parent. It neither takes the child out of a former parent's list
    // nor checks whether it is listed here already, so a caller moving an item has to remove it
    // from the old place as well.
    void AddChild(UID child, int32_t index) override
    {
        IDataBase* db = Ref().GetDataBase();
        if (!db || child == kInvalidUID) return;
        // PreDirty runs while the old list is still in place; RemoveChild keeps the same order.
        PreDirty();
        // Any index outside the list means the end. With three children, 3 appends, and both -1
        // and 4 are turned into 3.
        if (index < 0 || index > GetChildCount()) index = GetChildCount();
        fChildren.insert(fChildren.begin() + index, child);
        NotePages(db, child);
        static_cast<Database*>(db)->NoteHierarchyChange(child, Database::kItemsInserted);
        // The child's own link changes last, so during the notices above this list already has the
        // child while the child still names its previous parent.
        InterfacePtr<IHierarchy> childHierarchy(db, child, IID_IHIERARCHY);
        if (childHierarchy) childHierarchy->SetParentUID(Ref().GetUID());
    }

    // Drops the first entry for the child, and does nothing, not even PreDirty, when the UID is
    // not listed.
    void RemoveChild(UID child) override
    {
        const int32_t index = GetChildIndex(child);
        if (index < 0) return;
        PreDirty();
        fChildren.erase(fChildren.begin() + index);
        // The notices go out after the erase but before the child's parent link is cleared, so the
        // child can still be climbed from while they run.
        NotePages(Ref().GetDataBase(), child);
        static_cast<Database*>(Ref().GetDataBase())->NoteHierarchyChange(child, Database::kItemsRemoved);
        InterfacePtr<IHierarchy> childHierarchy(Ref().GetDataBase(), child, IID_IHIERARCHY);
        // The link is cleared only if it still points here. If B.AddChild(x) ran before
        // A.RemoveChild(x), x already names B as its parent, and clearing it would cut x off from
        // B.
        if (childHierarchy && childHierarchy->GetParentUID() == Ref().GetUID()) childHierarchy->SetParentUID(kInvalidUID);
    }

    // Changes this end of the link only; the parent's list of children is untouched. AddChild and
    // RemoveChild use it to finish their work.
    void SetParentUID(UID parent) override { SetField(fParent, parent); }

private:
    // Pages that come or go change the pages of the spread whose pages' layer this is; a spread whose layers
    // change may have another pages' layer. The document's page list reads such spreads again.
    void NotePages(IDataBase* db, UID child) const
    {
        if (!db) return;
        // When this node is a spread, any change among its children counts and the spread names
        // itself. Otherwise only a page matters, and the spread is taken to be this node's parent,
        // so a pages' layer must already hang in its spread for the right one to be named.
        const UID self = Ref().GetUID();
        if (db->GetClass(self) == kSpreadBoss) static_cast<Database*>(db)->NoteSpreadPagesEdit(self);
        else if (db->GetClass(child) == kPageBoss) static_cast<Database*>(db)->NoteSpreadPagesEdit(fParent);
    }

    // kInvalidUID for a root and for an item that is not placed in a tree.
    UID fParent = kInvalidUID;
    // The order carries meaning: it sets the walk order of GetDescendants and the index that a
    // text column reports.
    std::vector<UID> fChildren;
};

// Bounds lie in the item's own inner space, and the matrix takes them into the parent's space. The
// two are stored apart, so moving an item by its matrix leaves its bounds alone, and a caller
// wanting parent coordinates must apply the matrix itself.
class Geometry : public CPersistentImpl<IGeometry, Geometry> {
public:
    static constexpr ImplementationID kImplementationID = kGeometryImpl;
    static constexpr const char* kJsonName = "geometry";
    explicit Geometry(IPMUnknown* boss) : CPersistentImpl(boss) {}

    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("bounds", fBounds);
        a("matrix", fMatrix);
    }

    PMRect GetInnerBounds() const override { return fBounds; }
    PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
    void SetInnerBounds(const PMRect& bounds) override { SetField(fBounds, bounds); }
    void SetInnerToParentMatrix(const PMMatrix& matrix) override { SetField(fMatrix, matrix); }

private:
    PMRect fBounds;
    PMMatrix fMatrix;
};

// A group's bounds are its members' bounds in its inner space; only its matrix is kept.
class GroupGeometry : public CPersistentImpl<IGeometry, GroupGeometry> {
public:
    static constexpr ImplementationID kImplementationID = kGroupGeometryImpl;
    // The same name as in Geometry, since both stand for an item's IGeometry, but the data under
    // it holds no bounds here.
    static constexpr const char* kJsonName = "geometry";
    explicit GroupGeometry(IPMUnknown* boss) : CPersistentImpl(boss) {}

    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("matrix", fMatrix);
    }

    // Worked out afresh on each call as the union of the members' boxes, each taken through its
    // own matrix into this group's space. Members spanning 5 to 15 and 20 to 30 across give 5 to
    // 30. A nested group answers through this same method, so the cost grows with the whole
    // subtree. A group with no measurable members returns a default rectangle.
    PMRect GetInnerBounds() const override
    {
        const UIDRef self = Ref();
        InterfacePtr<IHierarchy> hierarchy(self, IID_IHIERARCHY);
        if (!hierarchy) return {};
        bool any = false;
        PMRect bounds;
        for (const UID child : hierarchy->GetChildren()) {
            InterfacePtr<IGeometry> geometry(self.GetDataBase(), child, IID_IGEOMETRY);
            // Members without geometry are passed over. The test against this stops a group listed
            // among its own children from calling itself without end.
            if (!geometry || geometry.get() == this) continue;
            const PMRect childBounds = geometry->GetInnerToParentMatrix().TransformBounds(geometry->GetInnerBounds());
            // The first box is taken as it is. Starting the union from the default rectangle would
            // mix that rectangle's own coordinates into the result.
            if (!any) {
                bounds = childBounds;
                any = true;
                continue;
            }
            bounds.left = std::min(bounds.left, childBounds.left);
            bounds.top = std::min(bounds.top, childBounds.top);
            bounds.right = std::max(bounds.right, childBounds.right);
            bounds.bottom = std::max(bounds.bottom, childBounds.bottom);
        }
        return bounds;
    }
    PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
    // Ignored, because a group's bounds follow from its members; to resize a group, change the
    // members or the matrix.
    void SetInnerBounds(const PMRect&) override {}
    void SetInnerToParentMatrix(const PMMatrix& matrix) override { SetField(fMatrix, matrix); }

private:
    PMMatrix fMatrix;
};

// Fill and stroke are kept as UIDs of swatches, and the rest are plain values. The setters store
// what they are given without clamping, so tints in percent and weights in points must be checked
// by the caller where a range matters.
class GraphicAttributes : public CPersistentImpl<IGraphicAttributes, GraphicAttributes> {
public:
    static constexpr ImplementationID kImplementationID = kGraphicAttributesImpl;
    static constexpr const char* kJsonName = "graphic";
    explicit GraphicAttributes(IPMUnknown* boss) : CPersistentImpl(boss) {}

    template <typename Archive>
    void Xfer(Archive& a)
    {
        // The swatches go through Ref because they are links to other objects, as the parent is in
        // Hierarchy; the plain values below use the call operator.
        a.Ref("fill", fFill);
        a.Ref("stroke", fStroke);
        a("fillTint", fFillTint);
        a("strokeTint", fStrokeTint);
        a("strokeWeight", fStrokeWeight);
        a("strokeType", fStrokeType);
        a("nonPrinting", fNonPrinting);
    }

    UID GetFillSwatch() const override { return fFill; }
    UID GetStrokeSwatch() const override { return fStroke; }
    double GetFillTint() const override { return fFillTint; }
    double GetStrokeTint() const override { return fStrokeTint; }
    double GetStrokeWeight() const override { return fStrokeWeight; }
    ClassID GetStrokeType() const override { return fStrokeType; }
    bool IsNonPrinting() const override { return fNonPrinting; }
    void SetFillSwatch(UID swatch) override { SetField(fFill, swatch); }
    void SetStrokeSwatch(UID swatch) override { SetField(fStroke, swatch); }
    void SetFillTint(double percent) override { SetField(fFillTint, percent); }
    void SetStrokeTint(double percent) override { SetField(fStrokeTint, percent); }
    void SetStrokeWeight(double points) override { SetField(fStrokeWeight, points); }
    void SetStrokeType(ClassID strokeType) override { SetField(fStrokeType, strokeType); }
    void SetNonPrinting(bool nonPrinting) override { SetField(fNonPrinting, nonPrinting); }

private:
    // kInvalidUID here means that no swatch is named.
    UID fFill = kInvalidUID;
    UID fStroke = kInvalidUID;
    double fFillTint = 100;
    double fStrokeTint = 100;
    double fStrokeWeight = 1;
    ClassID fStrokeType = kSolidPathStrokerBoss;
    bool fNonPrinting = false;
};

// Only records the flag. The geometry setters above do not consult it, so honouring the lock is
// left to the code that moves items.
class LockPosition : public CPersistentImpl<ILockPosition, LockPosition> {
public:
    static constexpr ImplementationID kImplementationID = kLockPositionImpl;
    static constexpr const char* kJsonName = "lock";
    explicit LockPosition(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("locked", fLocked);
    }
    bool IsLocked() const override { return fLocked; }
    void SetLocked(bool locked) override { SetField(fLocked, locked); }

private:
    bool fLocked = false;
};

// Written to the file only for a hidden item.
class PageItemVisibility : public CPersistentImpl<IPageItemVisibility, PageItemVisibility> {
public:
    static constexpr ImplementationID kImplementationID = kPageItemVisibilityImpl;
    static constexpr const char* kJsonName = "visibility";
    explicit PageItemVisibility(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("hidden", fHidden);
    }
    bool IsHidden() const override { return fHidden; }
    void SetHidden(bool hidden) override { SetField(fHidden, hidden); }
    bool OmittedFromFile() const override { return !fHidden; }

private:
    // Has to stay false by default: a visible item leaves no record in the file, so an absent
    // record must read back as visible.
    bool fHidden = false;
};

// The settings are read and replaced as one block, so changing a single value means calling Get,
// editing the copy and passing it to Set.
class FrameFittingSettingsData : public CPersistentImpl<IFrameFittingSettings, FrameFittingSettingsData> {
public:
    static constexpr ImplementationID kImplementationID = kFrameFittingSettingsImpl;
    static constexpr const char* kJsonName = "fitting";
    explicit FrameFittingSettingsData(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("referencePoint", fSettings.referencePoint);
        a("cropAmounts", fSettings.cropAmounts);
        a("emptyFrameFitting", fSettings.emptyFrameFitting);
        a("autoFit", fSettings.autoFit);
    }
    FrameFittingSettings Get() const override { return fSettings; }
    void Set(const FrameFittingSettings& settings) override { SetField(fSettings, settings); }
    // Settings equal to the defaults are left out of the file. Changing a default in
    // FrameFittingSettings would therefore change what files without this record mean.
    bool OmittedFromFile() const override { return fSettings == FrameFittingSettings(); }

private:
    FrameFittingSettings fSettings;
};

// A list of adornment classes in the order they were added. IDs are kept as signed 32-bit numbers
// and turned back into ClassID on the way out.
class PageItemAdornmentList : public CPersistentImpl<IPageItemAdornmentList, PageItemAdornmentList> {
public:
    static constexpr ImplementationID kImplementationID = kPageItemAdornmentListImpl;
    static constexpr const char* kJsonName = "adornments";
    explicit PageItemAdornmentList(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("classes", fClasses);
    }
    std::vector<ClassID> GetAdornments() const override
    {
        std::vector<ClassID> classes;
        for (const int32_t id : fClasses) classes.push_back(ClassID(static_cast<uint32_t>(id)));
        return classes;
    }
    bool HasAdornment(ClassID adornment) const override
    {
        return std::find(fClasses.begin(), fClasses.end(), Stored(adornment)) != fClasses.end();
    }
    void AddAdornment(ClassID adornment) override
    {
        // Keeps an adornment from being listed twice, and leaves the data untouched when it is
        // already there.
        if (HasAdornment(adornment)) return;
        // The edit is made on a copy, which SetField then compares and stores as a whole, as the
        // other setters do with single values.
        std::vector<int32_t> classes = fClasses;
        classes.push_back(Stored(adornment));
        SetField(fClasses, classes);
    }
    void RemoveAdornment(ClassID adornment) override
    {
        std::vector<int32_t> classes = fClasses;
        // Takes out every match, not just the first, since a list read from an archive is not
        // checked for duplicates.
        classes.erase(std::remove(classes.begin(), classes.end(), Stored(adornment)), classes.end());
        SetField(fClasses, classes);
    }

private:
    // Searching, adding and removing all convert through here, so they compare like with like. The
    // bits survive the round trip: 0x80000001 is stored as -2147483647 and comes back as
    // 0x80000001.
    static int32_t Stored(ClassID adornment) { return static_cast<int32_t>(adornment.Get()); }
    std::vector<int32_t> fClasses;
};

class GraphicFrameData : public CPersistentImpl<IGraphicFrameData, GraphicFrameData> {
public:
    static constexpr ImplementationID kImplementationID = kGraphicFrameDataImpl;
    static constexpr const char* kJsonName = "frame";
    explicit GraphicFrameData(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("type", fType);
    }
    FrameType GetFrameType() const override
    {
        // The stored number may come from a file, so anything outside 0 to 2 is reported as a
        // path: 7 reads as kPath. The field itself keeps the 7 and is written back unchanged.
        return fType >= 0 && fType <= 2 ? static_cast<FrameType>(fType) : FrameType::kPath;
    }
    void SetFrameType(FrameType type) override { SetField(fType, static_cast<int32_t>(type)); }
    // Finds the multi-column item among the frame's direct children, and so leads from a frame to
    // its columns. The first match wins; a frame that is not a text frame gives kInvalidUID
    // whatever its children are.
    UID GetTextContentUID() const override
    {
        if (!IsTextFrame()) return kInvalidUID;
        const UIDRef self = Ref();
        InterfacePtr<IHierarchy> hierarchy(self, IID_IHIERARCHY);
        if (!hierarchy) return kInvalidUID;
        for (const UID child : hierarchy->GetChildren())
            if (self.GetDataBase()->GetClass(child) == kMultiColumnItemBoss) return child;
        return kInvalidUID;
    }

private:
    int32_t fType = 0;
};

// Sits between a text frame and its columns: the parent in the tree is the frame, and the children
// are the columns. Only the gutter and the vertical justification are stored, while the column
// count and the frame come from the hierarchy on the same object.
class MultiColumnTextFrame : public CPersistentImpl<IMultiColumnTextFrame, MultiColumnTextFrame> {
public:
    static constexpr ImplementationID kImplementationID = kMultiColumnTextFrameImpl;
    static constexpr const char* kJsonName = "columns";
    explicit MultiColumnTextFrame(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a("gutter", fGutter);
        // The file names the justification only where it is not the top, so that documents without it keep
        // their bytes; a value the host does not know reads as the top.
        if constexpr (std::is_same_v<Archive, JsonWriteArchive>) {
            // Tests the raw number, not the value the getter reports, so an unknown 9 is still
            // written back although it is shown as the top.
            if (fVerticalJustification != 0) a("verticalJustification", fVerticalJustification);
        } else {
            // Stream writing and reading both take this branch and pass the field at any value,
            // zero included, so the two sides stay in step.
            a("verticalJustification", fVerticalJustification);
        }
    }
    // Counts all children without looking at their class, so anything else hung under this item
    // would be counted as a column. To change the number, add or remove children.
    int32_t GetColumnCount() const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        return hierarchy ? hierarchy->GetChildCount() : 0;
    }
    double GetGutter() const override { return fGutter; }
    void SetGutter(double points) override { SetField(fGutter, points); }
    VerticalJustification GetVerticalJustification() const override
    {
        // Checked when read instead of when loaded: 0 to 3 are cast, and any other number gives
        // kTop while the stored value stays.
        return fVerticalJustification >= 0 && fVerticalJustification <= 3
                   ? static_cast<VerticalJustification>(fVerticalJustification)
                   : VerticalJustification::kTop;
    }
    void SetVerticalJustification(VerticalJustification justification) override
    {
        SetField(fVerticalJustification, static_cast<int32_t>(justification));
    }
    UID GetFrameUID() const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }

private:
    double fGutter = 12;
    int32_t fVerticalJustification = 0;
};

// A column knows its place from the tree; it keeps nothing of its own.
class TextColumn : public CPMUnknown<ITextColumn> {
public:
    explicit TextColumn(IPMUnknown* boss) : CPMUnknown(boss) {}
    // The column's position in the children of its holder, counted from 0. It shifts by itself
    // when an earlier column is added or removed, and is -1 when the column has no holder.
    int32_t GetColumnIndex() const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        if (!hierarchy) return -1;
        InterfacePtr<IHierarchy> holder(GetDataBase(this), hierarchy->GetParentUID(), IID_IHIERARCHY);
        return holder ? holder->GetChildIndex(GetUID(this)) : -1;
    }
    UID GetFrameUID() const override
    {
        InterfacePtr<IHierarchy> hierarchy(this, IID_IHIERARCHY);
        if (!hierarchy) return kInvalidUID;
        // Two steps up: from the column to its holder, then from the holder to the frame. A parent
        // without the multi-column interface ends the search with kInvalidUID.
        InterfacePtr<IMultiColumnTextFrame> holder(GetDataBase(this), hierarchy->GetParentUID(), IID_IMULTICOLUMNTEXTFRAME);
        return holder ? holder->GetFrameUID() : kInvalidUID;
    }
};

// Ties an item to the master item it overrides, and tells the database whenever a link is read or
// set so that overriding items can be found from the master's side.
class MasterOverride : public CPersistentImpl<IMasterOverride, MasterOverride> {
public:
    static constexpr ImplementationID kImplementationID = kMasterOverrideImpl;
    static constexpr const char* kJsonName = "override";
    explicit MasterOverride(IPMUnknown* boss) : CPersistentImpl(boss) {}
    template <typename Archive>
    void Xfer(Archive& a)
    {
        a.Ref("master", fMasterItem);
        // The file names the flag only where it is set, so that documents without it keep their bytes.
        if constexpr (std::is_same_v<Archive, JsonWriteArchive>) {
            if (fKeptFromOverride) a("keptFromOverride", fKeptFromOverride);
        } else {
            a("keptFromOverride", fKeptFromOverride);
        }
        // Data read into an item of a document (a copy of an item) may make it override a master item.
        if constexpr (std::is_same_v<Archive, StreamArchive>) {
            // The same function serves writing and reading a stream, and only reading can bring in
            // a new link. By this point fMasterItem has been filled, which the notice depends on.
            if (!a.stream.IsWriting()) NoteMasterItem();
        } else if constexpr (std::is_same_v<Archive, JsonReadArchive>) {
            NoteMasterItem();
        }
    }
    UID GetMasterItemUID() const override { return fMasterItem; }
    void SetMasterItemUID(UID masterItem) override
    {
        // The field is set first because NoteMasterItem reads it; the other way round, the old
        // master item would be reported.
        SetField(fMasterItem, masterItem);
        NoteMasterItem();
    }
    bool IsKeptFromOverride() const override { return fKeptFromOverride; }
    void SetKeptFromOverride(bool kept) override { SetField(fKeptFromOverride, kept); }

private:
    // The database's index of overriding items learns of the item's master item.
    void NoteMasterItem() const
    {
        // An item that overrides nothing has no pair to report, so clearing the link sends no
        // notice from here.
        if (fMasterItem == kInvalidUID) return;
        const UIDRef self = Ref();
        // Without a database there is no index to tell, and the link is merely kept in the field.
        if (auto* db = static_cast<Database*>(self.GetDataBase())) db->NoteMasterItem(self.GetUID(), fMasterItem);
    }

    UID fMasterItem = kInvalidUID;
    bool fKeptFromOverride = false;
};

}  // namespace

// Makes the classes above known to the object model; a class added to them needs its own line
// here. The persistent ones carry their kImplementationID with them.
void RegisterPageItemImplementations(ObjectModel& model)
{
    RegisterPersistentHostImplementation<Hierarchy>(model);
    RegisterPersistentHostImplementation<Geometry>(model);
    RegisterPersistentHostImplementation<GroupGeometry>(model);
    RegisterPersistentHostImplementation<GraphicAttributes>(model);
    RegisterPersistentHostImplementation<LockPosition>(model);
    RegisterPersistentHostImplementation<PageItemVisibility>(model);
    RegisterPersistentHostImplementation<FrameFittingSettingsData>(model);
    RegisterPersistentHostImplementation<PageItemAdornmentList>(model);
    RegisterPersistentHostImplementation<GraphicFrameData>(model);
    RegisterPersistentHostImplementation<MultiColumnTextFrame>(model);
    RegisterPersistentHostImplementation<MasterOverride>(model);
    // TextColumn stores nothing and declares no kImplementationID, so it takes the plain
    // registration with its ID passed in.
    RegisterHostImplementation<TextColumn>(model, kTextColumnImpl);
}
