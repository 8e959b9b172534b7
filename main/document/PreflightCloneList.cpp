/*
 * Answers questions about copies placed ahead of a merge and swaps such a copy for the frame it
 * was made for. Both lists live in one shared state: a frame's UID leads to its clone entry, each
 * use in it leads by index to an asset, and two more indexes pick a placement and a copy pair.
 * Each index is range-checked before it is followed. A swap reads the frame's present position, so
 * the copy goes into place first and the frame is moved away or deleted afterwards.
 */
#include "main/document/PreflightCloneList.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/text/IAnchoredObjectSettings.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/ItemCommands.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageItemCollections.h"
#include "main/document/StoryText.h"
#include "main/document/TextEditPrimitives.h"

namespace {

// The pointer goes into the shared asset vector, so it holds only until that vector grows or is
// emptied. An index of -1, the default of a use, gives null, and so does index 3 with three assets
// in the list.
const PreflightAssetRecord* AssetOf(const CloneUse& use)
{
    const std::vector<PreflightAssetRecord>& assets = GetPreflightListsState().assets;
    if (use.assetIndex < 0 || static_cast<size_t>(use.assetIndex) >= assets.size()) return nullptr;
    return &assets[static_cast<size_t>(use.assetIndex)];
}

// Whether one of the placement's pairs names the UID as its second item.
bool NamesSecondItem(const AssetPlacement& placement, int32_t uid)
{
    for (const auto& pair : placement.copyPairs)
        if (pair.second == uid) return true;
    return false;
}

// What the placements of an entry's asset uses say of the UID: whether any names it second, and the flag of the
// last one that does.
struct Naming {
    bool named = false;
    int16_t flag = 0;
};
// The walk does not stop at a match: two placements naming the UID with flags 1 and then 0 give
// named true and flag 0. So named is kept apart from the flag.
Naming PlacementsNaming(const PreflightCloneEntry& entry, int32_t uid)
{
    Naming naming;
    for (const CloneUse& use : entry.uses) {
        const PreflightAssetRecord* asset = AssetOf(use);
        if (!asset) continue;
        for (const AssetPlacement& placement : asset->placements) {
            if (!NamesSecondItem(placement, uid)) continue;
            naming.named = true;
            naming.flag = placement.flag;
        }
    }
    return naming;
}

const PreflightCloneEntry* FindCloneEntry(int32_t frameUID)
{
    for (const PreflightCloneEntry& entry : GetPreflightListsState().clones)
        if (entry.frameUID == frameUID) return &entry;
    return nullptr;
}

}  // namespace

int16_t GetClonedItemFlag(const UIDRef& item)
{
    if (!item.IsValid()) return 0;
    int16_t flag = 0;
    for (const PreflightCloneEntry& entry : GetPreflightListsState().clones) {
        const Naming naming = PlacementsNaming(entry, static_cast<int32_t>(item.GetUID()));
        if (naming.named) flag = naming.flag;
        if (flag != 0) break;
    }
    return flag;
}

bool IsPreflightCopyItem(const UIDRef& item)
{
    if (!item.IsValid()) return false;
    // Being named is enough here, whatever the flag. GetClonedItemFlag cannot tell this, since its
    // 0 also stands for an item that is not named.
    for (const PreflightCloneEntry& entry : GetPreflightListsState().clones)
        if (PlacementsNaming(entry, static_cast<int32_t>(item.GetUID())).named) return true;
    return false;
}

int16_t UseClonedAssetForFrame(UIDRef& frame, const IDFile& file, int32_t pdfPage, PDFCropKind cropKind,
                               int16_t transparent, int32_t& count)
{
    count = 0;
    const PMString path = file.GetPathString();
    const PreflightCloneEntry* entry = FindCloneEntry(static_cast<int32_t>(frame.GetUID()));
    if (!entry || !frame.IsValid()) return 0;
    for (const CloneUse& use : entry->uses) {
        const PreflightAssetRecord* asset = AssetOf(use);
        // The path is compared as text, without the look at the file system that IsSamePath makes.
        if (!asset || asset->resolvedPath != path) continue;
        if (use.pdfPage != pdfPage || use.cropKind != cropKind || use.transparent != transparent) continue;
        // A use read from stored results has both indexes at -1 and is passed over until a copy
        // was placed for it.
        if (use.placementIndex < 0 || static_cast<size_t>(use.placementIndex) >= asset->placements.size()) continue;
        const AssetPlacement& placement = asset->placements[static_cast<size_t>(use.placementIndex)];
        if (use.copyPairIndex < 0 || static_cast<size_t>(use.copyPairIndex) >= placement.copyPairs.size()) continue;
        const auto [copyUID, secondUID] = placement.copyPairs[static_cast<size_t>(use.copyPairIndex)];
        if (copyUID == 0) continue;

        IDataBase* db = frame.GetDataBase();
        const UIDRef copy(db, static_cast<UID>(copyUID));
        // An anchored frame has its place in the text, so the copy is anchored there instead of
        // aligned, and no frame is left to park.
        if (IsAnchoredItem(frame)) {
            (void)ReplaceAnchoredItemWithCopy(frame, copy);
            frame = copy;
            return 1;
        }
        (void)AlignItemTopLeftTo(copy, frame);
        // The frame has not moved yet, so the second item can still be aligned to it. Parking the
        // frame before this would carry the item off the page with it.
        if (secondUID != 0) {
            const UIDRef second(db, static_cast<UID>(secondUID));
            (void)AlignItemTopLeftTo(second, frame);
            if (UIDList* deferred = GetDocumentWalkState().deferredItems) deferred->Append(second.GetUID());
            count = placement.count;
        }
        (void)MoveItemBesideSpread(frame, 0);
        frame = copy;
        return 1;
    }
    return 0;
}

int32_t ReplaceAnchoredItemWithCopy(const UIDRef& anchored, const UIDRef& copy)
{
    IDataBase* db = anchored.GetDataBase();
    // Both items must be in one database, because the copy is anchored in the story that holds the
    // anchored item.
    if (!db || !db->IsValidUID(anchored.GetUID()) || copy.GetDataBase() != db || !db->IsValidUID(copy.GetUID()))
        return 1;
    UID story = kInvalidUID;
    int32_t position = -1;
    if (!TextUtils::FindAnchor(db, anchored.GetUID(), &story, &position)) return 1;
    // The settings are read before the item goes.
    InterfacePtr<IAnchoredObjectSettings> settings(anchored, IID_IANCHOREDOBJECTSETTINGS);
    const bool hasSettings = settings != nullptr;
    const AnchoredObjectSettings kept = hasSettings ? settings->Get() : AnchoredObjectSettings{};
    settings.reset();
    const ErrorCode anchoredCopy = AnchorItemAtTextPosition(UIDRef(db, story), position, copy);
    // A failed anchoring returns before the deletion, so the text keeps its old item.
    if (anchoredCopy != kSuccess) return anchoredCopy;
    const int32_t deleted = DeletePageItem(anchored);
    if (hasSettings) {
        InterfacePtr<IAnchoredObjectSettings> target(copy, IID_IANCHOREDOBJECTSETTINGS);
        if (target) target->Set(kept);
    }
    return deleted;
}

int16_t MoveClonedCopyIntoFrame(const UIDRef& frame)
{
    const PreflightCloneEntry* entry = FindCloneEntry(static_cast<int32_t>(frame.GetUID()));
    if (!entry || entry->duplicateUID == 0 || !frame.GetDataBase()) return 0;
    (void)AlignItemTopLeftTo(UIDRef(frame.GetDataBase(), static_cast<UID>(entry->duplicateUID)), frame);
    (void)MoveItemBesideSpread(frame, 0);
    return 1;
}

int16_t IsCloneCandidate(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return 0;
    if (IsFrameContent(item) || FrameHasRuleAction14To18(item)) return 0;
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    // An item without the graphic-frame interface counts as a candidate too, like a frame that
    // holds no text.
    if (!frame || !frame->IsTextFrame()) return 1;
    UIDRef previous, next;
    GetPreviousThreadedFrame(previous, item);
    GetNextThreadedFrame(next, item);
    // One neighbour in either direction is enough to refuse: the first frame of a thread has no
    // previous frame but a valid next one.
    return previous.IsValid() || next.IsValid() ? 0 : 1;
}

void ClearPreflightAssetLists()
{
    // Both lists go together because the clone uses point into the asset list by index.
    GetPreflightListsState().Reset();
}
