/*
 * Gathers page items and finds the frame, group or outermost item that stands for a given object.
 * Most functions walk the host's hierarchy through a few shared helpers, which return kInvalidUID
 * when there is no parent or owner and so end the walks. Text needs extra steps: a text column
 * leads to its owning frame, and anchored items are reached through the story, since they hang on
 * text and not on the frame's children. The counts and rule checks at the end rely on function
 * pointers in the shared collections state and answer 0 or false while these are not installed.
 */
#include "main/document/PageItemCollections.h"

#include <algorithm>
#include <vector>

#include "host/base/PMString.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/HostUIDList.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/TextUtils.h"
#include "main/document/PageInfo.h"

namespace {

ClassID ClassOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    // The UID is checked before its class is asked for; a missing database or a dead UID gives an
    // empty class ID, so the class tests built on this simply fail.
    return db && db->IsValidUID(item.GetUID()) ? db->GetClass(item.GetUID()) : ClassID();
}

bool IsContainerClass(ClassID classID)
{
    return classID == kSpreadLayerBoss || classID == kSpreadBoss || classID == kPageBoss || classID == kMasterPagesBoss;
}

UID ParentOf(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    // An object without a hierarchy looks like one at the top, which lets the loops over parents
    // end without a check of their own.
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

// The text frame that owns a column, kInvalidUID for anything else.
UID ColumnOwner(const UIDRef& item)
{
    InterfacePtr<ITextColumn> column(item, IID_ITEXTCOLUMN);
    return column ? column->GetFrameUID() : kInvalidUID;
}

// The nearest ancestor that is a frame, kInvalidUID when none.
UID FrameAbove(const UIDRef& item)
{
    // The search starts at the parent, so an item that is itself a frame is not returned. Groups
    // and other objects on the way are passed over.
    for (UID parent = ParentOf(item); parent != kInvalidUID; parent = ParentOf(UIDRef(item.GetDataBase(), parent))) {
        if (IsFrameItem(UIDRef(item.GetDataBase(), parent))) return parent;
    }
    return kInvalidUID;
}

// The frame that owns the item: a column's text frame, the item itself when it is no column.
UIDRef OwningFrameOf(const UIDRef& item)
{
    const UID owner = ColumnOwner(item);
    return owner != kInvalidUID ? UIDRef(item.GetDataBase(), owner) : item;
}

}  // namespace

bool IsSplineItem(const UIDRef& item) { return ClassOf(item) == kSplineItemBoss; }
bool IsGroupItem(const UIDRef& item) { return ClassOf(item) == kGroupItemBoss; }

int16_t IsAnchoredItem(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return 0;
    return TextUtils::FindAnchor(db, item.GetUID(), nullptr, nullptr) ? 1 : 0;
}

bool IsFrameItem(const UIDRef& item)
{
    if (!IsSplineItem(item)) return false;
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    // Being a spline is not enough: a shape that its frame data calls neither a graphic nor a text
    // frame is no frame here.
    return frame && (frame->IsGraphicFrame() || frame->IsTextFrame());
}

bool IsDescendantOf(const UIDRef& object, UID ancestor)
{
    // Starts at the parent, so an object is not its own descendant.
    for (UID parent = ParentOf(object); parent != kInvalidUID; parent = ParentOf(UIDRef(object.GetDataBase(), parent))) {
        if (parent == ancestor) return true;
    }
    return false;
}

void CollectChildSplines(const UIDRef& item, UIDList& list, int16_t descend)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return;
    for (UID child : hierarchy->GetChildren()) {
        const UIDRef ref(item.GetDataBase(), child);
        const ClassID classID = ClassOf(ref);
        if (classID == kSplineItemBoss) {
            list.Append(child);
        } else if (classID == kGroupItemBoss) {
            // With children spline 5 and group 6 holding splines 7 and 8, the list receives 5, 6
            // without descending and 5, 7, 8 with it: an opened group is replaced by its members.
            // Splines nested inside a spline are not collected.
            if (descend != 0) CollectChildSplines(ref, list, descend);
            else list.Append(child);
        }
    }
}

namespace {

// CollectPageItemsDeep with the items whose anchored items are being visited, so that items anchored in each
// other's text are not visited without end.
void CollectDeep(const UIDRef& item, UIDList& list, int16_t includeGroups, std::vector<UID>& visiting)
{
    IDataBase* db = item.GetDataBase();
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (IsGroupItem(item) && hierarchy) {
        // Members come before their group, at each level. The children are copied first, so the
        // loop does not depend on the hierarchy's own list while the recursion runs.
        for (UID child : std::vector<UID>(hierarchy->GetChildren())) CollectDeep(UIDRef(db, child), list, includeGroups, visiting);
        if (includeGroups != 0) list.Append(item.GetUID());
        return;
    }
    // An object without a hierarchy has nothing to descend into and is listed as it is.
    if (!hierarchy) {
        list.Append(item.GetUID());
        return;
    }
    // The columns of a text frame come after the items anchored in the text that frame shows (and what those
    // hold); the host anchors an item itself in the text, so visiting it appends it.
    std::vector<UID> columns;
    hierarchy->GetDescendants(columns, kFrameItemBoss);
    // Neighbouring columns of one frame share their parent, so remembering it makes the frame's
    // anchored items appear once. With columns 21 and 22 under 20 and item 40 anchored there, the
    // order is 40, 21, 22 and then the frame itself.
    UID holderDone = kInvalidUID;
    for (UID column : columns) {
        const UID holder = ParentOf(UIDRef(db, column));
        if (holder != kInvalidUID && holder != holderDone) {
            holderDone = holder;
            const UID textFrame = ParentOf(UIDRef(db, holder));
            const UID story = TextUtils::StoryOfFrame(db, holder);
            const std::vector<TextUtils::AnchoredItem> anchored =
                story != kInvalidUID ? TextUtils::GetAnchoredItems(UIDRef(db, story)) : std::vector<TextUtils::AnchoredItem>();
            for (const TextUtils::AnchoredItem& one : anchored) {
                const UIDRef inner(db, one.item);
                // Tables are anchored too but are no page items.
                if (!db->IsValidUID(one.item) || !InterfacePtr<IHierarchy>(inner, IID_IHIERARCHY)) continue;
                const UID owner = TextUtils::GetAnchorOwner(db, one.item);
                // The story's anchored items may belong to other frames that the same text runs
                // through. Only those whose anchor is shown by this frame are kept, whether the
                // host names the text frame or the column's parent as owner.
                if (owner != textFrame && owner != holder) continue;
                if (std::find(visiting.begin(), visiting.end(), one.item) != visiting.end()) continue;
                // The list works as a stack of the items now being visited: the entry is removed
                // after the recursion, so it blocks loops along the current chain only.
                visiting.push_back(one.item);
                // Groups anchored in text are listed whatever the caller asked for; includeGroups
                // governs only groups reached without passing through an anchor.
                CollectDeep(inner, list, 1, visiting);
                visiting.pop_back();
            }
        }
        list.Append(column);
    }
    // The item itself comes last, after its columns and their anchored items.
    if (LayoutUtils::IsPageItem(item)) list.Append(item.GetUID());
}

}  // namespace

void CollectPageItemsDeep(const UIDRef& item, UIDList& list, int16_t includeGroups)
{
    // The starting item counts as being visited, so a chain of anchors that leads back to it does
    // not open it a second time.
    std::vector<UID> visiting{item.GetUID()};
    CollectDeep(item, list, includeGroups, visiting);
}

void ReplaceItemsWithOwningFrames(UIDList& list, int16_t keepGroups)
{
    IDataBase* db = list.GetDataBase();
    // The work is done on a copy and handed back at the end, so the caller's list keeps its
    // entries until the whole result is ready.
    UIDList result(db, list.UIDs());
    // Running from the end keeps the entries still to be visited at their indexes when one is
    // removed. In a list of frame A, a column of frame B and an object without a frame, the last
    // entry is dropped, the column becomes B in its place, and A stays.
    for (int32_t i = result.Length() - 1; i >= 0; --i) {
        const UIDRef item(db, result[i]);
        if (keepGroups != 0 && IsGroupItem(item)) continue;
        if (IsFrameItem(item)) continue;
        // The column's owner is asked for first; the nearest frame above serves objects that are
        // no column. A group that is not kept goes the same way and disappears when no frame lies
        // above it.
        UID replacement = ColumnOwner(item);
        if (replacement == kInvalidUID) replacement = FrameAbove(item);
        result.Remove(i);
        if (replacement != kInvalidUID) result.Insert(replacement, i);
    }
    list = result;
}

UIDRef& ResolveDataItem(UIDRef& result, const UIDRef& item)
{
    // The item itself is the answer unless a better one is found, so each early return gives back
    // the input. The returned reference is the caller's own result object.
    result = item;
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return result;
    // Objects that are page items or have frame data already stand for themselves; only what lies
    // inside a frame is resolved further.
    if (LayoutUtils::IsPageItem(item) || InterfacePtr<IGraphicFrameData>(item, IID_IGRAPHICFRAMEDATA)) return result;
    if (const UID owner = ColumnOwner(item); owner != kInvalidUID) {
        result = UIDRef(db, owner);
        return result;
    }
    if (!InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)) return result;
    // Looks for the nearest ancestor with frame data, without asking whether it is a graphic or
    // text frame as FrameAbove does.
    for (UID parent = ParentOf(item); parent != kInvalidUID; parent = ParentOf(UIDRef(db, parent))) {
        if (InterfacePtr<IGraphicFrameData>(UIDRef(db, parent), IID_IGRAPHICFRAMEDATA)) {
            result = UIDRef(db, parent);
            break;
        }
    }
    return result;
}

void GetOutermostPageItem(UIDRef& out, const UIDRef& item)
{
    // The output is emptied before the item is read, so the two arguments must be different
    // objects. It stays empty when the item has no hierarchy.
    out = UIDRef();
    InterfacePtr<IHierarchy> start(item, IID_IHIERARCHY);
    if (!start) return;
    // An anchored item starts from the frame that holds its anchor.
    UIDRef from = item;
    const UID owner = TextUtils::GetAnchorOwner(item.GetDataBase(), item.GetUID());
    if (owner != kInvalidUID) from = UIDRef(item.GetDataBase(), owner);
    // A group is taken as it stands; a text column is first exchanged for its text frame, from
    // which the climb goes on.
    UIDRef current = IsGroupItem(from) ? from : OwningFrameOf(from);
    // Spreads, pages and layers hold page items and are returned unchanged, since climbing from
    // them would leave the level of items.
    if (IsContainerClass(ClassOf(current))) {
        out = current;
        return;
    }
    IDataBase* db = item.GetDataBase();
    // Stops just below the spread layer: for a spline in a group in a layer the result is the
    // group. If no spread layer is met, the topmost ancestor is returned.
    for (UID parent = ParentOf(current); parent != kInvalidUID && ClassOf(UIDRef(db, parent)) != kSpreadLayerBoss;
         parent = ParentOf(current)) {
        current = UIDRef(db, parent);
    }
    out = current;
}

bool GroupContainsTextColumn(const UIDRef& group, UID uid)
{
    if (!IsGroupItem(group)) return false;
    InterfacePtr<IHierarchy> hierarchy(group, IID_IHIERARCHY);
    std::vector<UID> columns;
    // The search covers the columns at any depth below the group, not just those of its direct
    // members.
    if (hierarchy) hierarchy->GetDescendants(columns, kFrameItemBoss);
    for (UID column : columns) {
        if (column == uid) return true;
    }
    return false;
}

int16_t GetFrameTextRef(const UIDRef& column, UIDRef& frame)
{
    if (ClassOf(column) != kFrameItemBoss) return 1;
    UID owner = ColumnOwner(column);
    // If the column names no owner, the nearest frame above it is used. When that fails too, the
    // result is 1 and the caller's frame is left untouched.
    if (owner == kInvalidUID) owner = FrameAbove(column);
    if (owner == kInvalidUID) return 1;
    frame = UIDRef(column.GetDataBase(), owner);
    return 0;
}

namespace {

// The page items on the document's pages (group members one by one) that carry copy-fit settings, and with
// variableOnly those of them that are variable.
int32_t CountFitFramesOnPages(const UIDRef& document, bool variableOnly)
{
    const FitSettingsProbe hasFit = GetPageItemCollectionsState().hasFitSettings;
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!hasFit || !spreads) return 0;
    IDataBase* db = document.GetDataBase();
    int32_t count = 0;
    const auto test = [&](const UIDRef& item) {
        // The fit probe runs first, so the variable-item test is made only for items that have fit
        // settings.
        if (hasFit(item) && (!variableOnly || IsVariablePageItem(item).variable)) ++count;
    };
    for (UID spreadUID : spreads->GetUIDs()) {
        InterfacePtr<ISpread> spread(UIDRef(db, spreadUID), IID_ISPREAD);
        for (int32_t page = 0; spread && page < spread->GetNumPages(); ++page) {
            UIDList items(db);
            spread->GetItemsOnPage(page, items);
            for (UID uid : items) {
                const UIDRef item(db, uid);
                if (!IsGroupItem(item)) {
                    test(item);
                    continue;
                }
                UIDList members(db);
                // A group is replaced by its contents, with the group itself left out. The list
                // also holds the text columns and anchored items inside it, and the same test is
                // applied to each of these.
                CollectPageItemsDeep(item, members, 0);
                for (UID member : members) test(UIDRef(db, member));
            }
        }
    }
    return count;
}

}  // namespace

int32_t CountVariableFitFrames(const UIDRef& document) { return CountFitFramesOnPages(document, true); }
int32_t CountFitFrames(const UIDRef& document) { return CountFitFramesOnPages(document, false); }

bool FrameHasRuleAction(const UIDRef& frame, const std::vector<int32_t>* codes)
{
    const FrameRuleQuery query = GetPageItemCollectionsState().frameRuleQuery;
    std::vector<int32_t> actions;
    if (!query || !query(frame, actions)) return false;
    // A null or empty code list means any rule action will do, so a successful query is enough
    // even if it returned no codes.
    if (!codes || codes->empty()) return true;
    // One common code suffices: actions 3 and 15 against the codes 14 to 18 give true because of
    // 15.
    return std::any_of(actions.begin(), actions.end(),
                       [&](int32_t action) { return std::find(codes->begin(), codes->end(), action) != codes->end(); });
}

bool FrameHasRuleAction29(const UIDRef& frame)
{
    // The list is static, so it is built once, on the first call.
    static const std::vector<int32_t> codes{29};
    return FrameHasRuleAction(frame, &codes);
}

bool FrameHasRuleAction14To18(const UIDRef& frame)
{
    static const std::vector<int32_t> codes{14, 15, 16, 17, 18};
    return FrameHasRuleAction(frame, &codes);
}
