/*
 * Takes groups apart and cuts pages loose from their masters with the host's layout commands.
 * UngroupAll follows a list down through nested groups, while the pass for variable groups scans a
 * page again and again until a scan changes nothing or an ungroup fails. The rule lookups go
 * through PageHasRuleAction and the query kept in the shared state, and answer 0 while none is
 * installed. Detaching uses that lookup to leave out pages with a parent-page rule, then frees the
 * master items, overrides them and last of all removes the master.
 */
#include "main/document/GroupMasterOps.h"

#include <algorithm>

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IMasterOverride.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/DocumentWalk.h"
#include "main/document/PageInfo.h"
#include "main/document/PreflightCloneList.h"
#include "main/document/PageItemCollections.h"

int16_t ListHasGroup(UIDList& list)
{
    int16_t found = 0;
    for (UID uid : list) {
        if (IsGroupItem(UIDRef(list.GetDataBase(), uid))) {
            found = 1;
            break;
        }
    }
    // Emptied whatever the answer is, so a caller that still needs the UIDs must copy the list
    // beforehand.
    list.Clear();
    return found;
}

ErrorCode UngroupItem(const UIDRef& item)
{
    UIDList members(item.GetDataBase());
    return LayoutCmdUtils::UngroupItems(UIDList(item), &members);
}

void UngroupAll(UIDList& list)
{
    IDataBase* db = list.GetDataBase();
    // Works level by level. For a group G1 holding A and a group G2, which holds B and C, pending
    // is first {G1}, then {A, G2}, then {B, C}; that last round finds no group, next stays empty
    // and the loop ends.
    UIDList pending = list;
    // Emptied before the loop, so the list is empty on the failure return as well.
    list.Clear();
    while (!pending.IsEmpty()) {
        UIDList next(db);
        for (UID uid : pending) {
            const UIDRef item(db, uid);
            if (!IsGroupItem(item)) continue;
            UIDList members(db);
            // Groups dissolved before the failure stay dissolved, and the caller is not told.
            if (LayoutCmdUtils::UngroupItems(UIDList(item), &members) != kSuccess) return;
            for (UID member : members) next.Append(member);
        }
        pending = next;
    }
}

// The desktop host also keeps a placed group whose text wrap is in force; this host's layout has no text wrap,
// so the preflight flag and the host's own UID list of the database decide.
void UngroupPlacedGroups()
{
    const UIDList* deferred = GetDocumentWalkState().deferredItems;
    if (!deferred) return;
    IDataBase* db = deferred->GetDataBase();
    const std::vector<UID> placed = deferred->UIDs();
    for (UID uid : placed) {
        const UIDRef item(db, uid);
        // Existence is tested first, because an item placed earlier may have been deleted since
        // and the other tests need a live one.
        if (!item.ExistsInDB() || !IsGroupItem(item) || GetClonedItemFlag(item) == 0 || IsItemInHostUIDList(item))
            continue;
        UIDList group(item);
        UngroupAll(group);
    }
}

namespace {

bool Overlap(const PMRect& a, const PMRect& b)
{
    // Touching edges count as overlap: boxes spanning 0 to 100 and 100 to 200 overlap, given that
    // they also meet vertically.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Ungroups the variable groups on one page of a spread; true when the page changed and the last ungroup
// succeeded (so that it is scanned again).
bool UngroupVariableGroupsOnPage(ISpread& spread, int32_t page, IDataBase* db)
{
    // A snapshot taken before any ungrouping: members freed during this pass are not in it, which
    // is why a changed page has to be scanned again.
    UIDList items(db);
    spread.GetItemsOnPage(page, items);
    bool changed = false;
    bool lastSucceeded = false;
    for (int32_t i = items.Length() - 1; i >= 0; --i) {
        const UIDRef item(db, items[i]);
        if (!IsGroupItem(item) || !IsVariablePageItem(item).variable) continue;
        // The host's own items stay as they are.
        if (IsItemInHostUIDList(item) || GroupOverlapsOtherItem(items, i) == 1) continue;
        lastSucceeded = UngroupItem(item) == kSuccess;
        changed = true;
        // Stopping here makes the answer false, which ends the caller's loop; otherwise a group
        // that cannot be dissolved would be tried forever.
        if (!lastSucceeded) break;
    }
    return changed && lastSucceeded;
}

void UngroupVariableGroupsOnSpreads(IDataBase* db, const std::vector<UID>& spreads)
{
    for (UID spreadUID : spreads) {
        InterfacePtr<ISpread> spread(UIDRef(db, spreadUID), IID_ISPREAD);
        for (int32_t page = 0; spread && page < spread->GetNumPages(); ++page) {
            // The work is in the condition. Each repeat follows a successful ungroup, so nesting
            // is used up one level at a time: a group within a group takes one pass for the outer,
            // one for the inner and a last one that changes nothing.
            while (UngroupVariableGroupsOnPage(*spread, page, db)) {
            }
        }
    }
}

}  // namespace

int16_t GroupOverlapsOtherItem(const UIDList& list, int32_t index)
{
    IDataBase* db = list.GetDataBase();
    if (index < 0 || index >= list.Length()) return 0;
    const UIDRef group = list.GetRef(index);
    if (!IsGroupItem(group)) return 0;
    // Spread coordinates, so that items with different parents can be compared.
    const PMRect bounds = TransformUtils::GetSpreadBounds(group);
    for (int32_t i = 0; i < list.Length(); ++i) {
        const UIDRef other(db, list[i]);
        // The group's own members lie within its bounds and would otherwise count as overlapping
        // it.
        if (i == index || IsDescendantOf(other, group.GetUID())) continue;
        if (Overlap(bounds, TransformUtils::GetSpreadBounds(other)) && IsVariablePageItem(other).variable) return 1;
    }
    return 0;
}

void UngroupVariableGroups(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    if (InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST); spreads) {
        UngroupVariableGroupsOnSpreads(db, std::vector<UID>(spreads->GetUIDs()));
    }
    if (InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST); masters) {
        UngroupVariableGroupsOnSpreads(db, std::vector<UID>(masters->GetUIDs()));
    }
}

int16_t PageHasRuleAction(const UIDRef& document, int32_t pageIndex, const std::vector<int32_t>* codes)
{
    const PageRuleQuery query = GetGroupMasterOpsState().pageRuleQuery;
    std::vector<int32_t> actions;
    // The query counts pages from 1, so index 0 asks for page 1. A missing query and a failed
    // request both answer 0, the same as a page without a match.
    if (!query || query(document, pageIndex + 1, actions) != 0) return 0;
    // With no codes to match, a successful request is enough; the actions it returned are not
    // looked at.
    if (!codes || codes->empty()) return 1;
    for (int32_t action : actions) {
        if (std::find(codes->begin(), codes->end(), action) != codes->end()) return 1;
    }
    return 0;
}

int16_t PageHasParentPageRule(const UIDRef& document, int32_t pageIndex)
{
    static const std::vector<int32_t> codes{kRuleApplyParentPage, kRuleApplyAndResizeParentPage};
    return PageHasRuleAction(document, pageIndex, &codes);
}

int16_t PageHasLayerRule(const UIDRef& document, int32_t pageIndex)
{
    static const std::vector<int32_t> codes{kRuleHideLayer, kRuleShowLayer, kRuleHideAllLayers, kRuleShowAllLayers};
    return PageHasRuleAction(document, pageIndex, &codes);
}

// Narrower than its name: just the four layer codes count. A page whose sole action is 23 is left
// out here, while CountPagesWithPageRules includes it.
int32_t CountPagesWithPageRuleActions(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (PageHasLayerRule(document, i) == 1) ++count;
    return count;
}

int32_t CountPagesWithPageRules(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (PageHasRuleAction(document, i, nullptr) == 1) ++count;
    return count;
}

void ClearMasterItemFlags(const UIDRef& document)
{
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    if (!db || !masters) return;
    for (UID masterUID : std::vector<UID>(masters->GetUIDs())) {
        InterfacePtr<ISpread> master(UIDRef(db, masterUID), IID_ISPREAD);
        for (int32_t page = 0; master && page < master->GetNumPages(); ++page) {
            UIDList items(db);
            master->GetItemsOnPage(page, items);
            for (UID item : items) {
                InterfacePtr<IMasterOverride> masterItem(UIDRef(db, item), IID_IMASTEROVERRIDE);
                // Written only where the flag is set, so other master items are not touched.
                if (masterItem && masterItem->IsKeptFromOverride()) masterItem->SetKeptFromOverride(false);
            }
        }
    }
}

ErrorCode DetachPagesFromMasters(const UIDRef& document, MergeResult mergeResultsCode)
{
    switch (mergeResultsCode) {
    case MergeResult::kPreview:
    case MergeResult::kProofLinks:
    case MergeResult::kShortestLineTest:
    case MergeResult::kLongestLineTest:
    case MergeResult::kPreflightReport:
    case MergeResult::kTest:
        return kSuccess;
    default:
        break;
    }
    IDataBase* db = document.GetDataBase();
    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    if (!db || !pageList) return kSuccess;
    // Must run before the override below, which would otherwise pass over the items still kept
    // from it. It happens even if it turns out that no page is to be detached.
    ClearMasterItemFlags(document);
    UIDList pages(db);
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        if (PageHasParentPageRule(document, i) == 0) pages.Append(pageList->GetNthPageUID(i));
    }
    if (pages.IsEmpty()) return kSuccess;

    // Remembers just the layers unlocked here, so that layers the user had left open are not
    // locked afterwards.
    std::vector<UIDRef> unlocked;
    if (InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST); layers) {
        for (UID uid : std::vector<UID>(layers->GetUIDs())) {
            InterfacePtr<IDocumentLayer> layer(UIDRef(db, uid), IID_IDOCUMENTLAYER);
            // The fourth argument carries the lock state: 0 here to open the layer, 1 below to
            // close it.
            if (layer && layer->IsLocked() && LayoutCmdUtils::SetLayer(UIDRef(db, uid), PMString(), -1, 0, -1) == kSuccess) {
                unlocked.emplace_back(db, uid);
            }
        }
    }
    UIDList made(db);
    ErrorCode result = LayoutCmdUtils::OverrideMasterItems(pages, &made);
    // The layers are locked again before the override's result is examined, so a failed override
    // does not leave them open.
    for (const UIDRef& ref : unlocked) {
        InterfacePtr<IDocumentLayer> layer(ref, IID_IDOCUMENTLAYER);
        if (layer && !layer->IsLocked()) (void)LayoutCmdUtils::SetLayer(ref, PMString(), -1, 1, -1);
    }
    if (result != kSuccess) return result;
    // Comes last because the override needs the pages to follow their masters still; removing the
    // master first would leave nothing to override.
    return LayoutCmdUtils::ApplyMaster(pages, kInvalidUID);
}
