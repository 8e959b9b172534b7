/*
 * Splits a document's page items between one layer for repeated content and one for record data,
 * and checks a document for page items on hidden layers. The menu action goes over the spreads
 * twice: the first pass only sorts the items, to learn whether the user must agree to unlocking or
 * ungrouping; the second sorts again, unlocks, splits groups and moves both lists. The layers are
 * created between the passes, so a refusal comes before any layer is made or item moved. Both
 * passes share the UIDs of the two layers, which make the sorting skip those layers once they are
 * valid.
 */
#include "main/jobs/MergeLayers.h"

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/GroupMasterOps.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageInfo.h"
#include "main/foundation/Alerts.h"

namespace {

PMString Translated(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

// The validity test comes before the class lookup; a null database or a stale UID counts as no
// group.
bool IsGroup(IDataBase* db, UID item) { return db && db->IsValidUID(item) && db->GetClass(item) == kGroupItemBoss; }

// Whether the list holds a group (ListHasGroup takes a list of its own and empties it).
bool HoldsGroup(const UIDList& items)
{
    UIDList copy = items;
    return ListHasGroup(copy) == 1;
}

bool HoldsLockedItem(const UIDList& items)
{
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILockPosition> lock(items.GetRef(i), IID_ILOCKPOSITION);
        if (lock && lock->IsLocked()) return true;
    }
    return false;
}

// A layer whose items the split looks at: unlocked and visible. The fixed and the variable layer are passed
// over once they exist (their items are where they belong).
bool VisitsLayer(IDataBase* db, UID documentLayer, UID fixedLayer, UID variableLayer)
{
    InterfacePtr<IDocumentLayer> layer(db, documentLayer, IID_IDOCUMENTLAYER);
    if (!layer || layer->IsLocked() || !layer->IsVisible()) return false;
    return documentLayer != fixedLayer && documentLayer != variableLayer;
}

// Sorts the outermost items of the spread (on the layers the split visits) into fixed and variable items.
// False when the spread has no item hierarchy.
bool SortSpreadItems(IDataBase* db, UID spread, UID fixedLayer, UID variableLayer, QVRItemManipulator& sorter)
{
    InterfacePtr<IHierarchy> spreadHierarchy(db, spread, IID_IHIERARCHY);
    if (!spreadHierarchy) return false;
    for (UID spreadLayer : spreadHierarchy->GetChildren()) {
        InterfacePtr<ISpreadLayer> layer(db, spreadLayer, IID_ISPREADLAYER);
        InterfacePtr<IHierarchy> layerHierarchy(db, spreadLayer, IID_IHIERARCHY);
        // One layer that cannot be resolved fails the whole spread, and the caller drops what the
        // sorter had collected so far.
        if (!layer || !layerHierarchy) return false;
        if (layer->IsPagesLayer() || !VisitsLayer(db, layer->GetDocumentLayerUID(), fixedLayer, variableLayer)) continue;
        // Direct children only: a group is handed over as one item, and its members are not
        // visited here.
        for (UID item : layerHierarchy->GetChildren()) sorter.Visit(UIDRef(db, item));
    }
    return true;
}

// Finds the layer by name, or creates it (with its alert on failure).
bool EnsureLayer(const UIDRef& document, const PMString& name, UID& layer)
{
    if (layer != kInvalidUID) return true;
    UIDRef made;
    if (CreateLayerWithName(document, name, &made) != 0) {
        ShowErrorAlertByKeyWithParams(kErrorCreatingLayerWithNameKey, &name, nullptr, nullptr);
        // The alert has already reported the failure; clearing the host's global error keeps it
        // from staying set when the command sequence ends.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return false;
    }
    layer = made.GetUID();
    return true;
}

// Moves one of the two lists to its layer. An empty list succeeds without a command, so a spread
// with only fixed items is no error.
bool MoveItems(const UIDList& items, UID layer, const PMString& layerName)
{
    if (items.Length() == 0) return true;
    if (LayoutCmdUtils::MoveToLayer(items, layer) == kSuccess) return true;
    ShowErrorAlertByKeyWithParams(kErrorMovingItemsToLayerKey, &layerName, nullptr, nullptr);
    return false;
}

// Unlocks the locked items of the list so that they can move.
void UnlockItems(const UIDList& items)
{
    UIDList locked(items.GetDataBase());
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILockPosition> lock(items.GetRef(i), IID_ILOCKPOSITION);
        if (lock && lock->IsLocked()) locked.Append(items.At(i));
    }
    if (locked.Length() > 0) LayoutCmdUtils::LockItems(locked, false);
}

}  // namespace

int32_t CreateLayerWithName(const UIDRef& document, const PMString& name, UIDRef* layer)
{
    if (layer) *layer = UIDRef();
    if (!document.IsValid() || name.IsEmpty()) return 1;
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers) return 1;
    // A name already taken is refused, so a caller that wants to reuse a layer has to look it up
    // first, as the menu action does.
    if (layers->FindByName(name) != kInvalidUID) return 1;
    UIDRef made;
    const ErrorCode error = LayoutCmdUtils::NewLayer(document, name, -1, &made);
    if (error != kSuccess) return error;
    if (layer) *layer = made;
    return 0;
}

// Works through one level of nesting per call. For a group of a variable item V and fixed items A
// and B, V goes to kept, A and B become a new group in the fixed list, and the old group leaves
// the variable list. With only A beside V, A is appended by itself.
int32_t SplitMixedGroups(UIDList& variableItems, UIDList& fixedItems)
{
    IDataBase* db = variableItems.GetDataBase();
    UIDList kept(db);
    for (int32_t i = 0; i < variableItems.Length(); ++i) {
        const UID item = variableItems.At(i);
        if (!IsGroup(db, item)) {
            kept.Append(item);
            continue;
        }
        UIDList groups(db);
        groups.Append(item);
        UIDList members(db);
        if (const ErrorCode error = LayoutCmdUtils::UngroupItems(groups, &members); error != kSuccess) {
            variableItems = kept;
            return error;
        }
        UIDList fixedMembers(db);
        // The conditional picks the list that receives the member. A nested group that counts as
        // variable lands in kept and is not looked into until the next call.
        for (int32_t m = 0; m < members.Length(); ++m)
            (IsVariablePageItem(members.GetRef(m)).variable ? kept : fixedMembers).Append(members.At(m));
        if (fixedMembers.Length() >= 2) {
            UIDRef group;
            if (const ErrorCode error = LayoutCmdUtils::GroupItems(fixedMembers, &group); error != kSuccess) {
                variableItems = kept;
                return error;
            }
            if (IsGroup(db, group.GetUID())) fixedItems.Append(group.GetUID());
        } else if (fixedMembers.Length() == 1) {
            fixedItems.Append(fixedMembers.At(0));
        }
    }
    variableItems = kept;
    return kSuccess;
}

void CreateFixedAndVariableLayers(const UIDRef& document)
{
    if (!document.IsValid()) return;
    if (!AskYesNoByKey(kCreateLayersWarningKey, true, kAlertQuestionIcon)) return;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!layers || !spreads) return;
    // The early returns all lie above this line; from here on each path has to reach
    // EndCommandSequence, so failures use go and break instead of returning.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(Translated(kLayersSequenceNameKey));
    const PMString fixedName = Translated(kFixedLayerNameKey);
    const PMString variableName = Translated(kVariableLayerNameKey);
    // A missing layer stays kInvalidUID here, which matches no real layer, so the first pass skips
    // nothing on its account.
    UID fixedLayer = layers->FindByName(fixedName);
    UID variableLayer = layers->FindByName(variableName);
    const std::vector<UID> spreadUIDs = spreads->GetUIDs();
    bool go = true;

    // First pass: whether anything must change on the way (locked items to unlock, groups to split): asked once.
    for (UID spread : spreadUIDs) {
        QVRItemManipulator sorter(db);
        if (!SortSpreadItems(db, spread, fixedLayer, variableLayer, sorter)) {
            ShowErrorAlertByKey(kErrorCreatingLayersKey);
            go = false;
            break;
        }
        // Fixed groups need no question, because they move whole; a variable group has to be taken
        // apart.
        if (HoldsLockedItem(sorter.GetFixedItems()) || HoldsLockedItem(sorter.GetVariableItems()) ||
            HoldsGroup(sorter.GetVariableItems())) {
            uint8_t message[256] = {};
            GetMessageString(message, kLayersItemsChangeMessage);
            go = AskYesNo(message, false, kAlertQuestionIcon);
            break;
        }
    }
    // The second layer is not attempted when the first fails, and go then keeps the second pass
    // from starting.
    if (go) go = EnsureLayer(document, fixedName, fixedLayer) && EnsureLayer(document, variableName, variableLayer);

    // Second pass: sort again (the two layers are passed over now) and move.
    for (size_t s = 0; go && s < spreadUIDs.size(); ++s) {
        QVRItemManipulator sorter(db);
        if (!SortSpreadItems(db, spreadUIDs[s], fixedLayer, variableLayer, sorter)) {
            ShowErrorAlertByKey(kErrorCreatingLayersKey);
            break;
        }
        UIDList fixedItems = sorter.GetFixedItems();
        UIDList variableItems = sorter.GetVariableItems();
        UnlockItems(fixedItems);
        UnlockItems(variableItems);
        // A group's variable members may be groups themselves: split until no group is left among them.
        bool split = true;
        while (split && HoldsGroup(variableItems)) split = SplitMixedGroups(variableItems, fixedItems) == kSuccess;
        if (!split) {
            ShowErrorAlertByKey(kErrorCreatingLayersKey);
            break;
        }
        // The move follows the split because fixedItems by then also holds the fixed members and
        // groups that the split released. A failed move ends the work on the remaining spreads.
        if (!MoveItems(fixedItems, fixedLayer, fixedName) || !MoveItems(variableItems, variableLayer, variableName)) break;
    }
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

// The search stops at the first hit. Only visibility is tested, so a locked layer does not count,
// and a document without a spread list answers 0.
int16_t DocumentHasItemsOnExcludedLayers(const UIDRef& document)
{
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads) return 0;
    IDataBase* db = document.GetDataBase();
    for (UID spread : spreads->GetUIDs()) {
        InterfacePtr<IHierarchy> spreadHierarchy(db, spread, IID_IHIERARCHY);
        if (!spreadHierarchy) return 1;
        for (UID spreadLayer : spreadHierarchy->GetChildren()) {
            InterfacePtr<ISpreadLayer> layer(db, spreadLayer, IID_ISPREADLAYER);
            InterfacePtr<IHierarchy> layerHierarchy(db, spreadLayer, IID_IHIERARCHY);
            if (!layer || !layerHierarchy) return 1;
            if (layer->IsPagesLayer()) continue;
            for (UID item : layerHierarchy->GetChildren()) {
                // Items off the pages (on the pasteboard) do not count.
                if (!db->IsValidUID(item)) return 1;
                if (LayoutUtils::GetOwnerPageUID(UIDRef(db, item)) == kInvalidUID) continue;
                // The layer is looked up only for an item that lies on a page, so a hidden layer
                // that is empty or holds just pasteboard items does not make the answer 1.
                InterfacePtr<IDocumentLayer> documentLayer(db, layer->GetDocumentLayerUID(), IID_IDOCUMENTLAYER);
                if (!documentLayer || !documentLayer->IsVisible()) return 1;
            }
        }
    }
    return 0;
}
