// The host's commands on page items.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "host/doc/CmdUtils.h"
#include "host/doc/DocRegistration.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IFrameFittingSettings.h"
#include "host/doc/IGraphicAttributes.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutCommand.h"
#include "host/doc/LayoutEdits.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostImplementation.h"
#include "host/om/ObjectModel.h"

// One locked item is enough, so commands that ask this first refuse the whole list instead of
// changing part of it. An item without the lock interface counts as unlocked. Only the listed
// items are asked, not the groups around them or the members inside them.
bool LayoutCommand::AnyItemLocked() const
{
    for (const UID uid : fItems) {
        InterfacePtr<ILockPosition> lock(DB(), uid, IID_ILOCKPOSITION);
        if (lock && lock->IsLocked()) return true;
    }
    return false;
}

namespace {

// The callers here use the result without testing it, so the UID must name an object that has a
// hierarchy. The commands make sure of that with ItemsArePageItems before the first call.
InterfacePtr<IHierarchy> HierarchyOf(IDataBase* db, UID uid) { return InterfacePtr<IHierarchy>(db, uid, IID_IHIERARCHY); }

// Applies the matrix after the item's own, so it acts in the parent's coordinates: a move to the
// right goes right on the parent even if the item is rotated.
void Transform(const UIDRef& item, const PMMatrix& afterwards)
{
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    if (geometry) geometry->SetInnerToParentMatrix(geometry->GetInnerToParentMatrix().Then(afterwards));
}

// Makes a frame or a group under the target. The target may be a page, a spread or a master
// spread, which are first resolved to a spread layer, or directly a spread layer or a group. The
// item list becomes the new item.
class NewPageItemCmd : public LayoutCommand {
public:
    explicit NewPageItemCmd(IPMUnknown* boss) : LayoutCommand(boss, "New page item") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        const UIDRef target = data->target;
        IDataBase* db = target.GetDataBase();
        if (!db || !db->IsValidUID(target.GetUID())) return kInvalidCommandDataError;
        const ClassID targetClass = db->GetClass(target.GetUID());
        UIDRef parent = target;
        PMRect bounds = data->bounds;
        // For a page whose origin lies at x 612 on the spread, bounds with left 10 become bounds
        // with left 622. Bounds given on a spread, a layer or a group are used as they are, in
        // that object's coordinates.
        if (targetClass == kPageBoss || targetClass == kSpreadBoss || targetClass == kMasterPagesBoss) {
            // Bounds given on a page are moved into its spread's coordinates.
            if (targetClass == kPageBoss) bounds = TransformUtils::InnerToSpreadMatrix(target).TransformBounds(bounds);
            parent = UIDRef(db, LayoutEdits::ActiveSpreadLayer(target));
        }
        const ClassID parentClass = db->GetClass(parent.GetUID());
        InterfacePtr<ISpreadLayer> spreadLayer(parent, IID_ISPREADLAYER);
        // The layer that holds the pages takes no items, so it is refused although its class is
        // the right one. The test looks at the resolved parent, so it also covers a target that
        // was a page or a spread.
        const bool fits = (parentClass == kSpreadLayerBoss && spreadLayer && !spreadLayer->IsPagesLayer()) ||
                          parentClass == kGroupItemBoss;
        const ClassID itemClass = data->itemClass;
        // Written as !(width >= 0) so that a NaN fails as well; width < 0 would let it through.
        // Zero is accepted, which allows a flat item such as a level line. The count is the number
        // of text columns, 1 to 100.
        if (!fits || (itemClass != kSplineItemBoss && itemClass != kGroupItemBoss) || !(bounds.Width() >= 0) ||
            !(bounds.Height() >= 0) || data->count < 1 || data->count > 100)
            return kInvalidCommandDataError;
        const UID item = LayoutEdits::NewPageItem(parent, itemClass, bounds, data->frameType, data->count, data->index);
        if (item == kInvalidUID) return kFailure;
        fItems = UIDList(db, {item});
        return kSuccess;
    }
};

// Deletes the listed items with what they contain, and then the groups that are left empty by it.
// Locked items are not refused here, unlike in the commands that move or resize.
class DeletePageItemCmd : public LayoutCommand {
public:
    explicit DeletePageItemCmd(IPMUnknown* boss) : LayoutCommand(boss, "Delete") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        IDataBase* db = DB();
        for (const UID uid : fItems) {
            if (!db->IsValidUID(uid)) continue;  // went with an item listed before it
            // Read before the deletion, since afterwards the item can no longer be asked for its
            // parent.
            UID parent = HierarchyOf(db, uid)->GetParentUID();
            LayoutEdits::DeleteTree(UIDRef(db, uid));
            // Groups left empty go too.
            while (db->GetClass(parent) == kGroupItemBoss && HierarchyOf(db, parent)->GetChildCount() == 0) {
                // The next parent is read before the group goes, and the loop climbs from there.
                // If an inner group held only the deleted item, and the outer group held only the
                // inner one, both go. It stops at a group that still has children, or at a parent
                // that is not a group.
                const UID above = HierarchyOf(db, parent)->GetParentUID();
                LayoutEdits::DeleteTree(UIDRef(db, parent));
                parent = above;
            }
        }
        return kSuccess;
    }
};

// Copies the listed items within their own parents and shifts the copies by the offset. The item
// list becomes the copies, in the order of the originals.
class DuplicateCmd : public LayoutCommand {
public:
    explicit DuplicateCmd(IPMUnknown* boss) : LayoutCommand(boss, "Duplicate") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        const PMPoint offset = Data()->point;
        IDataBase* db = DB();
        UIDList copies(db);
        for (const UID uid : fItems) {
            auto hierarchy = HierarchyOf(db, uid);
            const UID parent = hierarchy->GetParentUID();
            // Read for each item in its turn, because copies inserted earlier move later siblings
            // up. An item at index 2 gets its copy at index 3, directly in front of it, and
            // whatever was at 3 moves to 4.
            const int32_t index = HierarchyOf(db, parent)->GetChildIndex(uid);
            const UID copy = LayoutEdits::CopyTree(UIDRef(db, uid), UIDRef(db, parent), index + 1);
            if (copy == kInvalidUID) return kFailure;
            Transform(UIDRef(db, copy), PMMatrix::Translation(offset.x, offset.y));
            copies.Append(copy);
        }
        fItems = copies;
        return kSuccess;
    }
};

// Puts the listed items into one new group, which becomes the item list.
class GroupCmd : public LayoutCommand {
public:
    explicit GroupCmd(IPMUnknown* boss) : LayoutCommand(boss, "Group") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        IDataBase* db = DB();
        UIDList items = fItems;
        // The grouping should see each item once; a UID listed twice would otherwise be handed
        // over as two members.
        items.RemoveDuplicates();
        const UID parent = HierarchyOf(db, items[0])->GetParentUID();
        // The members must share one parent, because the group takes a single place in one
        // hierarchy. Items from different layers, or one inside a group with one outside it, are
        // refused before anything moves.
        for (const UID uid : items)
            if (HierarchyOf(db, uid)->GetParentUID() != parent) return kInvalidCommandDataError;
        const UID group = LayoutEdits::GroupItems(items);
        if (group == kInvalidUID) return kFailure;
        fItems = UIDList(db, {group});
        return kSuccess;
    }
};

// Dissolves the listed groups: the children take the group's place in its parent, and the item
// list becomes those children.
class UngroupCmd : public LayoutCommand {
public:
    explicit UngroupCmd(IPMUnknown* boss) : LayoutCommand(boss, "Ungroup") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsAreOfClass(kGroupItemBoss) || !ItemsArePageItems()) return kInvalidCommandDataError;
        IDataBase* db = DB();
        UIDList members(db);
        for (const UID group : fItems) {
            // A group listed twice was deleted on its first turn and is passed over on the second.
            if (!db->IsValidUID(group)) continue;
            auto groupHierarchy = HierarchyOf(db, group);
            const UID parent = groupHierarchy->GetParentUID();
            int32_t index = HierarchyOf(db, parent)->GetChildIndex(group);
            // A copy of the list, because moving a child out changes the group's own list while
            // the loop runs.
            const std::vector<UID> children = groupHierarchy->GetChildren();
            for (const UID child : children) {
                // The children go in at the group's index and push it up, which keeps their order
                // and their place among the siblings. A group at index 2 with three children
                // leaves them at 2, 3 and 4 and ends at 5 itself.
                LayoutEdits::MoveToParent(UIDRef(db, child), UIDRef(db, parent), index++);
                members.Append(child);
            }
            // Done after the loop, when the group is empty; DeleteTree takes whatever is still
            // below the group.
            LayoutEdits::DeleteTree(UIDRef(db, group));
        }
        fItems = members;
        return kSuccess;
    }
};

// Moves items to another document layer. A member of a group is not taken out of it: the outermost
// item moves, and so the whole group goes along.
class MoveToLayerCmd : public LayoutCommand {
public:
    explicit MoveToLayerCmd(IPMUnknown* boss) : LayoutCommand(boss, "Move to layer") {}

protected:
    ErrorCode Do() override
    {
        const UIDRef layer = Data()->target;
        // The target is a document layer of the same database, not a spread layer; the matching
        // spread layer is found for each item below.
        if (!ItemsArePageItems() || layer.GetDataBase() != DB() || DB()->GetClass(layer.GetUID()) != kDocumentLayerBoss)
            return kInvalidCommandDataError;
        IDataBase* db = DB();
        for (const UID uid : fItems) {
            const UID outermost = LayoutUtils::GetOutermostItem(UIDRef(db, uid));
            // Looked up for each item, since the list may cover several spreads; an item stays on
            // its own spread and changes only the layer.
            InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(UIDRef(db, uid)), IID_ISPREAD);
            const UID spreadLayer = spread ? spread->GetSpreadLayerFor(layer.GetUID()) : kInvalidUID;
            if (spreadLayer == kInvalidUID) return kInvalidCommandDataError;
            // An item already on the layer keeps its place in the stacking order. This also covers
            // two listed members of one group: the first moves the group, and the second finds it
            // in place.
            if (HierarchyOf(db, outermost)->GetParentUID() == spreadLayer) continue;
            LayoutEdits::MoveToParent(UIDRef(db, outermost), UIDRef(db, spreadLayer));
        }
        return kSuccess;
    }
};

// Gives the listed items the same bounds, measured in the parent's coordinates. Several items
// therefore end up on top of one another if they share a parent.
class SetBoundsCmd : public LayoutCommand {
public:
    explicit SetBoundsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Resize") {}

protected:
    ErrorCode Do() override
    {
        const PMRect bounds = Data()->bounds;
        // The negated comparisons refuse NaN as well as negative sizes; a width or height of zero
        // passes.
        if (!ItemsArePageItems() || !(bounds.Width() >= 0) || !(bounds.Height() >= 0)) return kInvalidCommandDataError;
        // Asked before the first change, so one locked item leaves the others as they were too.
        if (AnyItemLocked()) return kItemLockedError;
        for (const UID uid : fItems) LayoutEdits::SetParentBounds(UIDRef(DB(), uid), bounds);
        return kSuccess;
    }
};

// Shifts the listed items by one offset, each in its parent's coordinates.
class MoveItemsCmd : public LayoutCommand {
public:
    explicit MoveItemsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Move") {}

protected:
    ErrorCode Do() override
    {
        const PMPoint offset = Data()->point;
        // A NaN or infinite offset would spread into the item's matrix, and no later move could
        // bring the item back from it.
        if (!ItemsArePageItems() || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return kInvalidCommandDataError;
        if (AnyItemLocked()) return kItemLockedError;
        for (const UID uid : fItems) Transform(UIDRef(DB(), uid), PMMatrix::Translation(offset.x, offset.y));
        return kSuccess;
    }
};

// Turns the listed items by one angle. With option 1 an item turns about its own centre; with any
// other value they turn about the one point given in the data.
class RotateItemsCmd : public LayoutCommand {
public:
    explicit RotateItemsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Rotate") {}

protected:
    ErrorCode Do() override
    {
        auto data = Data();
        if (!ItemsArePageItems() || !std::isfinite(data->angle)) return kInvalidCommandDataError;
        if (AnyItemLocked()) return kItemLockedError;
        const PMMatrix turn = PMMatrix::Rotation(data->angle);
        for (const UID uid : fItems) {
            const UIDRef item(DB(), uid);
            PMPoint centre = data->point;
            if (data->option == 1) {
                // The centre is that of the bounds in the parent, because the rotation is applied
                // in the parent's coordinates as well. Bounds from 10 to 50 across and 20 to 40
                // down give the centre (30, 30).
                const PMRect bounds = TransformUtils::GetParentBounds(item);
                centre = {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
            }
            // The order matters: the centre is brought to the origin, the turn is made there, and
            // the centre is put back. For a half turn about (50, 20), the point (60, 20) becomes
            // (10, 0), then (-10, 0), and ends at (40, 20), while the centre itself stays put.
            Transform(item, PMMatrix::Translation(-centre.x, -centre.y).Then(turn).Then(PMMatrix::Translation(centre.x, centre.y)));
        }
        return kSuccess;
    }
};

// Locks the items when the flag is set and unlocks them when it is not. It must not ask
// AnyItemLocked as the moving commands do, or a locked item could not be unlocked.
class LockItemsCmd : public LayoutCommand {
public:
    explicit LockItemsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Lock") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        const bool locked = Data()->flag;
        for (const UID uid : fItems) {
            InterfacePtr<ILockPosition> lock(DB(), uid, IID_ILOCKPOSITION);
            if (lock) lock->SetLocked(locked);
        }
        return kSuccess;
    }
};

// Hides (flag set) or shows the listed page items.
class HideItemsCmd : public LayoutCommand {
public:
    explicit HideItemsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Hide") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        const bool hidden = Data()->flag;
        for (const UID uid : fItems) {
            InterfacePtr<IPageItemVisibility> visibility(DB(), uid, IID_IPAGEITEMVISIBILITY);
            // An item without the interface is passed over, and the command still succeeds.
            if (visibility) visibility->SetHidden(hidden);
        }
        return kSuccess;
    }
};

// Copies of the listed page items (plug-in data included) in front on the target spread layer, which may be
// in another document: each copy lies where its item lies on its spread. Across documents the copies take the
// target's swatches of the same names. The item list becomes the copies, in the order of the items.
class CopyItemsToLayerCmd : public LayoutCommand {
public:
    explicit CopyItemsToLayerCmd(IPMUnknown* boss) : LayoutCommand(boss, "Copy") {}

protected:
    ErrorCode Do() override
    {
        if (!ItemsArePageItems()) return kInvalidCommandDataError;
        const UIDRef layer = Data()->target;
        // The class is asked of the layer's own database, because the same UID may name something
        // else in the database of the items.
        if (!layer.GetDataBase() || layer.GetDataBase()->GetClass(layer.GetUID()) != kSpreadLayerBoss)
            return kInvalidCommandDataError;
        // The list belongs to the target's database, not to that of the items; the UIDs appended
        // to it below are only meaningful there.
        UIDList copies(layer.GetDataBase());
        for (const UID uid : fItems) {
            const UIDRef item(DB(), uid);
            // Takes in the matrices of the groups around the item, so a member of a group keeps
            // its place although its copy lies directly on the layer, without the group.
            const PMMatrix toSpread = TransformUtils::InnerToSpreadMatrix(item);
            const UID copy = LayoutEdits::CopyTreeAcross(item, layer);
            if (copy == kInvalidUID) return kFailure;
            InterfacePtr<IGeometry> geometry(layer.GetDataBase(), copy, IID_IGEOMETRY);
            // A spread layer draws in its spread's coordinates: the copy takes its item's place on the spread.
            if (geometry) geometry->SetInnerToParentMatrix(toSpread);
            copies.Append(copy);
        }
        fItems = copies;
        return kSuccess;
    }
};

// Sets the vertical justification (option of the data) of every listed text frame or column holder. An item that
// is neither, or a value outside the four, fails the command.
class SetFrameVertJustifyCmd : public LayoutCommand {
public:
    explicit SetFrameVertJustifyCmd(IPMUnknown* boss) : LayoutCommand(boss, "Vertical justification") {}

protected:
    ErrorCode Do() override
    {
        const int32_t value = Data()->option;
        // The value is cast to the enumeration further down, so the range is checked here, where a
        // wrong number can still be refused.
        if (value < 0 || value > 3 || fItems.IsEmpty()) return kInvalidCommandDataError;
        IDataBase* db = DB();
        std::vector<UID> holders;
        for (const UID uid : fItems) {
            InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA);
            // A frame is replaced by the holder of its text columns, while an item that is no
            // frame is taken to be the holder itself. A frame without text has no valid holder and
            // fails the test below.
            const UID holder = frame ? frame->GetTextContentUID() : uid;
            if (!db->IsValidUID(holder) || db->GetClass(holder) != kMultiColumnItemBoss) return kInvalidCommandDataError;
            holders.push_back(holder);
        }
        // A second loop, so that the values are set only after the whole list has been resolved;
        // an unsuitable item at the end leaves the earlier frames unchanged.
        for (const UID holder : holders) {
            InterfacePtr<IMultiColumnTextFrame> columns(db, holder, IID_IMULTICOLUMNTEXTFRAME);
            columns->SetVerticalJustification(static_cast<IMultiColumnTextFrame::VerticalJustification>(value));
        }
        return kSuccess;
    }
};

// Adds or removes the adornment class (itemClass of the data) on every listed page item.
class PageItemAdornmentCmd : public LayoutCommand {
public:
    // The flag picks both the name of the command and the operation in Do. The two classes below
    // fix it, so that they can be built from the boss alone like the other registered commands.
    PageItemAdornmentCmd(IPMUnknown* boss, bool add) : LayoutCommand(boss, add ? "Add adornment" : "Remove adornment"), fAdd(add) {}

protected:
    ErrorCode Do() override
    {
        const ClassID adornment = Data()->itemClass;
        if (!ItemsArePageItems() || adornment == ClassID()) return kInvalidCommandDataError;
        for (const UID uid : fItems) {
            InterfacePtr<IPageItemAdornmentList> list(DB(), uid, IID_IPAGEITEMADORNMENTLIST);
            // Fails the command instead of skipping the item, unlike locking and hiding, where an
            // item without the interface is passed over.
            if (!list) return kInvalidCommandDataError;
            if (fAdd)
                list->AddAdornment(adornment);
            else
                list->RemoveAdornment(adornment);
        }
        return kSuccess;
    }

private:
    // Set in the constructor and not changed in Do: true adds the adornment, false removes it.
    bool fAdd;
};
class AddPageItemAdornmentCmd : public PageItemAdornmentCmd {
public:
    explicit AddPageItemAdornmentCmd(IPMUnknown* boss) : PageItemAdornmentCmd(boss, true) {}
};
class RemovePageItemAdornmentCmd : public PageItemAdornmentCmd {
public:
    explicit RemovePageItemAdornmentCmd(IPMUnknown* boss) : PageItemAdornmentCmd(boss, false) {}
};

// Moves the listed items among the children of their parents, where a higher index lies further in
// front. The items are handled one after another in list order, so with option 0 and a shared
// parent the item listed last ends up frontmost.
class SetZOrderCmd : public LayoutCommand {
public:
    explicit SetZOrderCmd(IPMUnknown* boss) : LayoutCommand(boss, "Arrange") {}

protected:
    ErrorCode Do() override
    {
        const int32_t option = Data()->option;
        if (!ItemsArePageItems() || option < 0 || option > 3) return kInvalidCommandDataError;
        IDataBase* db = DB();
        for (const UID uid : fItems) {
            auto parent = HierarchyOf(db, HierarchyOf(db, uid)->GetParentUID());
            const int32_t index = parent->GetChildIndex(uid);
            const int32_t last = parent->GetChildCount() - 1;
            // Option 0 goes to the front, 1 to the back, 2 one step forward and 3 one step back.
            // The steps are held within the list: at index 3 of four children, option 2 gives
            // min(3, 4) = 3, which is the present place, and nothing happens.
            const int32_t to = option == 0 ? last : option == 1 ? 0 : option == 2 ? std::min(last, index + 1) : std::max(0, index - 1);
            if (to == index) continue;
            // The new index holds for the list without the item, which is why it is removed first.
            // Moving B one step forward in A, B, C, D gives index 2; removal leaves A, C, D, and
            // inserting at 2 gives A, C, B, D.
            parent->RemoveChild(uid);
            parent->AddChild(uid, to);
        }
        return kSuccess;
    }
};

// Changes fill, stroke and printing attributes. The changes are optionals, so an attribute that
// holds no value is left as it is on the items.
class ApplyAttributesCmd : public LayoutCommand {
public:
    explicit ApplyAttributesCmd(IPMUnknown* boss) : LayoutCommand(boss, "Apply attributes") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IApplyAttributesCmdData> data(this, IID_IAPPLYATTRIBUTESCMDDATA);
        if (!data || !ItemsArePageItems()) return kInvalidCommandDataError;
        IDataBase* db = DB();
        const GraphicAttributeChanges& changes = data->changes;
        // Checked before any item is touched. An invalid UID is let through and is later set like
        // any other value, whereas a UID of something that is not a swatch refuses the command.
        for (const std::optional<UID>& swatch : {changes.fillSwatch, changes.strokeSwatch})
            if (swatch && *swatch != kInvalidUID && db->GetClass(*swatch) != kSwatchBoss) return kInvalidCommandDataError;
        std::vector<UID> targets;
        for (const UID uid : fItems) {
            // A group is replaced by the frames inside it, as the attributes are set on those and
            // not on the group itself. Items that are not groups are taken as listed.
            if (db->GetClass(uid) == kGroupItemBoss) HierarchyOf(db, uid)->GetDescendants(targets, kSplineItemBoss);
            else targets.push_back(uid);
        }
        for (const UID uid : targets) {
            InterfacePtr<IGraphicAttributes> graphic(db, uid, IID_IGRAPHICATTRIBUTES);
            if (!graphic) continue;
            if (changes.fillSwatch) graphic->SetFillSwatch(*changes.fillSwatch);
            if (changes.strokeSwatch) graphic->SetStrokeSwatch(*changes.strokeSwatch);
            // Numbers out of range are brought to the nearest limit and not refused: a tint of 150
            // becomes 100, and a stroke weight of -2 becomes 0.
            if (changes.fillTint) graphic->SetFillTint(std::clamp(*changes.fillTint, 0.0, 100.0));
            if (changes.strokeTint) graphic->SetStrokeTint(std::clamp(*changes.strokeTint, 0.0, 100.0));
            if (changes.strokeWeight) graphic->SetStrokeWeight(std::clamp(*changes.strokeWeight, 0.0, 1000.0));
            if (changes.strokeType) graphic->SetStrokeType(*changes.strokeType);
            if (changes.nonPrinting) graphic->SetNonPrinting(*changes.nonPrinting);
        }
        return kSuccess;
    }
};

// Stores one set of fitting options on the listed frames. The reference point must be one of the
// nine values 0 to 8.
class FrameFittingSettingsCmd : public LayoutCommand {
public:
    explicit FrameFittingSettingsCmd(IPMUnknown* boss) : LayoutCommand(boss, "Frame fitting options") {}

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IFrameFittingCmdData> data(this, IID_IFRAMEFITTINGCMDDATA);
        if (!data || !ItemsArePageItems()) return kInvalidCommandDataError;
        const FrameFittingSettings& settings = data->settings;
        if (settings.referencePoint < 0 || settings.referencePoint > 8) return kInvalidCommandDataError;
        // A first pass that changes nothing: if one item cannot hold fitting options, the command
        // is refused as a whole. It is also what lets the second loop use the pointer without
        // testing it.
        for (const UID uid : fItems)
            if (!InterfacePtr<IFrameFittingSettings>(DB(), uid, IID_IFRAMEFITTINGSETTINGS)) return kInvalidCommandDataError;
        for (const UID uid : fItems) InterfacePtr<IFrameFittingSettings>(DB(), uid, IID_IFRAMEFITTINGSETTINGS)->Set(settings);
        return kSuccess;
    }
};

// The holder of ILayoutCmdData that commands registered through RegisterLayoutCommandClasses
// share, including those for pages and spreads. A new field in the interface is therefore visible
// to them all, and a command reads just the fields it needs.
class LayoutCmdData : public CPMUnknown<ILayoutCmdData> {
public:
    explicit LayoutCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};
// A data class of its own, since the optional attribute changes have no place in ILayoutCmdData.
class ApplyAttributesCmdData : public CPMUnknown<IApplyAttributesCmdData> {
public:
    explicit ApplyAttributesCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};
class FrameFittingCmdData : public CPMUnknown<IFrameFittingCmdData> {
public:
    explicit FrameFittingCmdData(IPMUnknown* boss) : CPMUnknown(boss) {}
};

}  // namespace

namespace LayoutCmdUtils {

// The columns travel as count, and the item list is empty except for its database, because the new
// item does not exist yet. The item class is not set here and stays at the default of the data.
ErrorCode NewPageItem(const UIDRef& parent, const PMRect& bounds, IGraphicFrameData::FrameType frameType, UIDRef* made,
                      int32_t columns, int32_t index)
{
    return RunLayoutForRef(kNewPageItemCmdBoss, UIDList(parent.GetDataBase()), [&](ILayoutCmdData& data) {
        data.target = parent;
        data.bounds = bounds;
        data.frameType = frameType;
        data.count = columns;
        data.index = index;
    }, made);
}

// Items may be listed along with the groups that contain them: the command passes over what has
// already gone with an earlier one.
ErrorCode DeleteItems(const UIDList& items) { return RunLayout(kDeletePageItemCmdBoss, items, [](ILayoutCmdData&) {}); }

ErrorCode DuplicateItems(const UIDList& items, const PMPoint& offset, UIDList* copies)
{
    return RunLayout(kDuplicateCmdBoss, items, [&](ILayoutCmdData& data) { data.point = offset; }, copies);
}

ErrorCode GroupItems(const UIDList& items, UIDRef* group)
{
    return RunLayoutForRef(kGroupCmdBoss, items, [](ILayoutCmdData&) {}, group);
}

ErrorCode UngroupItems(const UIDList& groups, UIDList* members)
{
    return RunLayout(kUngroupCmdBoss, groups, [](ILayoutCmdData&) {}, members);
}

// The layer is given as a bare UID and is paired with the database of the items, so it must come
// from the same document.
ErrorCode MoveToLayer(const UIDList& items, UID documentLayer)
{
    return RunLayout(kMoveToLayerCmdBoss, items, [&](ILayoutCmdData& data) { data.target = UIDRef(items.GetDataBase(), documentLayer); });
}

ErrorCode SetBounds(const UIDList& items, const PMRect& bounds)
{
    return RunLayout(kSetBoundsCmdBoss, items, [&](ILayoutCmdData& data) { data.bounds = bounds; });
}

ErrorCode MoveItems(const UIDList& items, const PMPoint& offset)
{
    return RunLayout(kMoveItemsCmdBoss, items, [&](ILayoutCmdData& data) { data.point = offset; });
}

// Without a centre the option is 1 and the items turn about their own centres; with one, it is 0
// and the point is shared. The point is read in the coordinates of each item's parent.
ErrorCode RotateItems(const UIDList& items, double degrees, const std::optional<PMPoint>& centre)
{
    return RunLayout(kRotateItemsCmdBoss, items, [&](ILayoutCmdData& data) {
        data.angle = degrees;
        data.option = centre ? 0 : 1;
        if (centre) data.point = *centre;
    });
}

ErrorCode LockItems(const UIDList& items, bool locked)
{
    return RunLayout(kLockItemsCmdBoss, items, [&](ILayoutCmdData& data) { data.flag = locked; });
}

ErrorCode HideItems(const UIDList& items, bool hidden)
{
    return RunLayout(kHideItemsCmdBoss, items, [&](ILayoutCmdData& data) { data.flag = hidden; });
}

// Takes a full reference to the layer, unlike MoveToLayer, because the target may lie in another
// document. It is a spread layer, too, and not a document layer.
ErrorCode CopyItemsToLayer(const UIDList& items, const UIDRef& spreadLayer, UIDList* copies)
{
    return RunLayout(kCopyItemsToLayerCmdBoss, items, [&](ILayoutCmdData& data) { data.target = spreadLayer; }, copies);
}

ErrorCode AddAdornment(const UIDList& items, ClassID adornment)
{
    return RunLayout(kAddPageItemAdornmentCmdBoss, items, [&](ILayoutCmdData& data) { data.itemClass = adornment; });
}

ErrorCode RemoveAdornment(const UIDList& items, ClassID adornment)
{
    return RunLayout(kRemovePageItemAdornmentCmdBoss, items, [&](ILayoutCmdData& data) { data.itemClass = adornment; });
}

// The order is passed on as its number, so the values of ZOrder have to agree with the options 0
// to 3 that SetZOrderCmd tells apart.
ErrorCode SetZOrder(const UIDList& items, ZOrder order)
{
    return RunLayout(kSetZOrderCmdBoss, items, [&](ILayoutCmdData& data) { data.option = static_cast<int32_t>(order); });
}

ErrorCode ApplyAttributes(const UIDList& items, const GraphicAttributeChanges& changes)
{
    return RunCommand<IApplyAttributesCmdData>(kApplyAttributesCmdBoss, items,
                                               [&](IApplyAttributesCmdData& data) { data.changes = changes; });
}

// The frames may be given as text frames or as their column holders; the command resolves the
// former. The enumeration travels as a number and is checked and cast back there.
ErrorCode SetVerticalJustification(const UIDList& frames, IMultiColumnTextFrame::VerticalJustification justification)
{
    return RunLayout(kSetFrameVertJustifyCmdBoss, frames,
                     [&](ILayoutCmdData& data) { data.option = static_cast<int32_t>(justification); });
}

ErrorCode SetFrameFittingSettings(const UIDList& frames, const FrameFittingSettings& settings)
{
    return RunCommand<IFrameFittingCmdData>(kFrameFittingSettingsCmdBoss, frames,
                                            [&](IFrameFittingCmdData& data) { data.settings = settings; });
}

}  // namespace LayoutCmdUtils

// Makes a command class from two interfaces, the command itself and the shared ILayoutCmdData
// holder. It suits only commands that read their input through ILayoutCmdData; those with other
// data are added by hand.
void RegisterLayoutCommandClasses(ObjectModel& model, std::initializer_list<LayoutCommandClass> commands)
{
    for (const LayoutCommandClass& command : commands) {
        const InterfaceEntry interfaces[] = {{IID_ICOMMAND, command.implementation}, {IID_ILAYOUTCMDDATA, kLayoutCmdDataImpl}};
        model.AddClass(kHostPluginID, command.commandClass, ClassID(), interfaces);
    }
}

// A new page item command needs an entry in two places here: its implementation must be
// registered, and its class must be tied to that implementation in the list below.
void RegisterPageItemCommands(ObjectModel& model)
{
    RegisterHostImplementation<LayoutCmdData>(model, kLayoutCmdDataImpl);
    RegisterHostImplementation<ApplyAttributesCmdData>(model, kApplyAttributesCmdDataImpl);
    RegisterHostImplementation<FrameFittingCmdData>(model, kFrameFittingCmdDataImpl);
    RegisterHostImplementation<FrameFittingSettingsCmd>(model, kFrameFittingSettingsCmdImpl);
    RegisterHostImplementation<NewPageItemCmd>(model, kNewPageItemCmdImpl);
    RegisterHostImplementation<DeletePageItemCmd>(model, kDeletePageItemCmdImpl);
    RegisterHostImplementation<DuplicateCmd>(model, kDuplicateCmdImpl);
    RegisterHostImplementation<GroupCmd>(model, kGroupCmdImpl);
    RegisterHostImplementation<UngroupCmd>(model, kUngroupCmdImpl);
    RegisterHostImplementation<MoveToLayerCmd>(model, kMoveToLayerCmdImpl);
    RegisterHostImplementation<SetBoundsCmd>(model, kSetBoundsCmdImpl);
    RegisterHostImplementation<MoveItemsCmd>(model, kMoveItemsCmdImpl);
    RegisterHostImplementation<RotateItemsCmd>(model, kRotateItemsCmdImpl);
    RegisterHostImplementation<LockItemsCmd>(model, kLockItemsCmdImpl);
    RegisterHostImplementation<HideItemsCmd>(model, kHideItemsCmdImpl);
    RegisterHostImplementation<CopyItemsToLayerCmd>(model, kCopyItemsToLayerCmdImpl);
    RegisterHostImplementation<SetFrameVertJustifyCmd>(model, kSetFrameVertJustifyCmdImpl);
    RegisterHostImplementation<SetZOrderCmd>(model, kSetZOrderCmdImpl);
    RegisterHostImplementation<AddPageItemAdornmentCmd>(model, kAddPageItemAdornmentCmdImpl);
    RegisterHostImplementation<RemovePageItemAdornmentCmd>(model, kRemovePageItemAdornmentCmdImpl);
    RegisterHostImplementation<ApplyAttributesCmd>(model, kApplyAttributesCmdImpl);
    RegisterLayoutCommandClasses(model, {{kNewPageItemCmdBoss, kNewPageItemCmdImpl},
                                         {kDeletePageItemCmdBoss, kDeletePageItemCmdImpl},
                                         {kDuplicateCmdBoss, kDuplicateCmdImpl},
                                         {kGroupCmdBoss, kGroupCmdImpl},
                                         {kUngroupCmdBoss, kUngroupCmdImpl},
                                         {kMoveToLayerCmdBoss, kMoveToLayerCmdImpl},
                                         {kSetBoundsCmdBoss, kSetBoundsCmdImpl},
                                         {kMoveItemsCmdBoss, kMoveItemsCmdImpl},
                                         {kRotateItemsCmdBoss, kRotateItemsCmdImpl},
                                         {kLockItemsCmdBoss, kLockItemsCmdImpl},
                                         {kHideItemsCmdBoss, kHideItemsCmdImpl},
                                         {kCopyItemsToLayerCmdBoss, kCopyItemsToLayerCmdImpl},
                                         {kSetFrameVertJustifyCmdBoss, kSetFrameVertJustifyCmdImpl},
                                         {kSetZOrderCmdBoss, kSetZOrderCmdImpl},
                                         {kAddPageItemAdornmentCmdBoss, kAddPageItemAdornmentCmdImpl},
                                         {kRemovePageItemAdornmentCmdBoss, kRemovePageItemAdornmentCmdImpl}});
    // These two classes carry their own data interface in place of ILayoutCmdData; their commands
    // ask for it by its ID and fail if it is absent.
    const InterfaceEntry applyAttributes[] = {{IID_ICOMMAND, kApplyAttributesCmdImpl},
                                              {IID_IAPPLYATTRIBUTESCMDDATA, kApplyAttributesCmdDataImpl}};
    model.AddClass(kHostPluginID, kApplyAttributesCmdBoss, ClassID(), applyAttributes);
    const InterfaceEntry frameFitting[] = {{IID_ICOMMAND, kFrameFittingSettingsCmdImpl},
                                           {IID_IFRAMEFITTINGCMDDATA, kFrameFittingCmdDataImpl}};
    model.AddClass(kHostPluginID, kFrameFittingSettingsCmdBoss, ClassID(), frameFitting);
}
