/*
 * Walks a document's page items, offering frames and groups to one visitor and stories to another.
 * WalkDocumentItems takes the given rows, or else the spreads and then the masters, and last the
 * deferred items; WalkSpreadItems chooses the layers and VisitPageItemTree descends through the
 * hierarchy. OfferStory hands out a story, the text of its table cells and its anchored items,
 * which come back to it through VisitAnchoredItem. The hooks, the deferred list, the current
 * layer's visibility and the sibling adjustment live in the shared DocumentWalkState, so they must
 * be set up before a walk.
 */
#include "main/document/DocumentWalk.h"

#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/PageInfo.h"
#include "main/document/SpreadLayerTable.h"
#include "main/foundation/MergePrefs.h"

namespace {

// Without a cancel word a walk cannot be cancelled; otherwise any value but 0 counts.
bool Cancelled(const int16_t* cancel) { return cancel != nullptr && *cancel != 0; }

// The UID is checked before its class is asked for, because a visitor may have deleted the item.
// An item that is gone gives a default ClassID.
ClassID ClassOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db && db->IsValidUID(item.GetUID()) ? db->GetClass(item.GetUID()) : ClassID();
}

// Answers -1 when there is no text model, which keeps a missing story apart from an empty one.
int32_t StoryLength(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->TotalLength() : -1;
}

// The visitors a story is offered to, with the walk's counters and cancel word.
struct StoryVisitors {
    // Each of these pointers may be null and is tested before use in this walk. The counters
    // belong to the caller and go on adding up through nested stories.
    IFrameCallback* frameVisitor = nullptr;
    IStoryCallback* storyVisitor = nullptr;
    int32_t* itemCount = nullptr;
    int32_t* characterCount = nullptr;
    int16_t* cancel = nullptr;
};

// Offers the story (without its final return) and then its anchored items; the story visitor's status is
// answered when useStoryStatus is set and it is not 0, else that of the anchored items. -1 in *missing when the
// story has no text.
int32_t OfferStory(const UIDRef& story, const UIDRef& item, const StoryVisitors& visit, bool useStoryStatus,
                   bool* missing)
{
    IFrameCallback* frameVisitor = visit.frameVisitor;
    IStoryCallback* storyVisitor = visit.storyVisitor;
    int32_t* itemCount = visit.itemCount;
    int32_t* characterCount = visit.characterCount;
    int16_t* cancel = visit.cancel;
    const int32_t total = StoryLength(story);
    if (total < 0) {
        *missing = true;
        return 0;
    }
    *missing = false;
    int32_t length = total - 1;
    // The final return is not counted: a story of "abc" and its return has a total of 4 and adds
    // 3. The count grows even when there is no story visitor.
    if (characterCount) *characterCount += length;
    if (storyVisitor) {
        int32_t start = 0;
        const int32_t status = storyVisitor->VisitStory(story, start, length, item, cancel);
        // Without useStoryStatus the visitor's status is dropped, and the cells and anchored items
        // are still offered.
        if (useStoryStatus && status != 0) return status;
    }
    // The text of a table's cells belongs to the story that holds the table: each cell's text is offered next,
    // as one more thread of the story, shown by the frame that shows the table.
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
        InterfacePtr<ITableModel> table(UIDRef(story.GetDataBase(), anchored.item), IID_ITABLEMODEL);
        // Only tables are handled in this loop; the other anchored items are left to the call at
        // the end.
        if (!table) continue;
        // Starts as the item that shows the outer story, because the lookup leaves it alone when
        // it finds no frame.
        UIDRef shownIn = item;
        GetTextFrameOfTextIndex(story, anchored.position, shownIn);
        for (const TableCell& cell : table->GetGrid().cells) {
            if (Cancelled(cancel)) return 0;
            bool cellMissing = false;
            // The recursion also reaches tables inside a cell, and each cell's characters and
            // anchored items are counted like those of the outer story.
            const int32_t status =
                OfferStory(UIDRef(story.GetDataBase(), cell.story), shownIn, visit, useStoryStatus, &cellMissing);
            // A cell without text is passed over and does not make the whole story count as
            // missing.
            if (!cellMissing && useStoryStatus && status != 0) return status;
        }
    }
    return VisitStoryAnchoredItems(story, frameVisitor, storyVisitor, itemCount, characterCount, cancel);
}

// The page tests of a frame or of a text frame's column holder: whether the item is offered.
bool PassesPageTests(const UIDRef& document, const UIDRef& item, const WalkOptions& options)
{
    IDataBase* db = item.GetDataBase();
    // An item on no page gives kInvalidUID. It then counts as neither master nor document page
    // item, and its index below stays -1.
    const UID page = LayoutUtils::GetOwnerPageUID(item);
    const bool onMaster = page != kInvalidUID && LayoutUtils::IsMasterPage(db, page);
    if (onMaster) {
        // Document scope refuses every master item; the used-masters scope refuses only those on a
        // master that IsItemOnUsedMaster turns down. The other scopes let master items through.
        if (options.pageScope == kWalkDocumentPages) return false;
        if (options.pageScope == kWalkDocumentAndUsedMasterPages && !IsItemOnUsedMaster(document, page)) return false;
    } else if (options.pageScope == kWalkMasterPages) {
        return false;
    }
    int32_t index = -1;
    if (page != kInvalidUID && !onMaster) {
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        if (pages) index = pages->GetPageIndex(page);
    }
    // Master items also have index -1, so they are exempted here; otherwise this option would drop
    // them along with the items off the page.
    if (index == -1 && options.skipOffPageItems != 0 && !onMaster) return false;
    // The range counts pages from 1 and includes both ends, while the index counts from 0: with 2
    // to 3, the indexes 1 and 2 pass. Two zeros mean no range, and an item with index -1 is not
    // held to it.
    if ((options.firstPage != 0 || options.lastPage != 0) && index != -1) {
        if (index + 1 < options.firstPage || index + 1 > options.lastPage) return false;
    }
    return true;
}

// Without a deferred list nothing is deferred.
bool IsDeferred(UID uid)
{
    const UIDList* deferred = GetDocumentWalkState().deferredItems;
    return deferred != nullptr && deferred->Location(uid) >= 0;
}

// A hidden layer is left out only when skipHiddenLayers is set and visitHiddenLayersAnyway does
// not override it.
bool LayerHidden(int16_t visible, const WalkOptions& options)
{
    return options.skipHiddenLayers != 0 && visible == 0 && options.visitHiddenLayersAnyway == 0;
}

}  // namespace

// The caller's list is cleared only once the story is known to have text, so a false answer leaves
// it as it was.
bool ListHostAnchoredItems(const UIDRef& story, std::vector<UID>& items)
{
    if (!InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) return false;
    items.clear();
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) items.push_back(anchored.item);
    return true;
}

UID LocateComposedTextFrame(const UIDRef& story, int32_t index)
{
    // A story that runs through no frame has its text in none (a table cell's is set in its cell): it is not
    // composed just to be asked.
    if (InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL); model && model->GetFrames().empty()) return kInvalidUID;
    const StoryComposition* composition = TextComposer::GetComposition(story);
    if (composition == nullptr || index < 0) return kInvalidUID;
    // Both ends of a frame's range belong to it: with frames holding 0 to 99 and 100 to 180, index
    // 100 gives the second. A frame with a negative first index is passed over, and an index
    // outside every range gives kInvalidUID.
    for (const ComposedFrame& frame : composition->frames)
        if (frame.firstIndex >= 0 && index >= frame.firstIndex && index <= frame.lastIndex) return frame.frame;
    return kInvalidUID;
}

// Writes to out only when the locator names an item that really is a column holder. Callers must
// fill out with their fallback beforehand, as OfferStory does.
void GetTextFrameOfTextIndex(const UIDRef& story, int32_t index, UIDRef& out)
{
    const TextFrameLocator locator = GetDocumentWalkState().textFrameLocator;
    if (locator == nullptr || !story.IsValid()) return;
    const UID holder = locator(story, index);
    if (holder == kInvalidUID) return;
    InterfacePtr<IMultiColumnTextFrame> columns(UIDRef(story.GetDataBase(), holder), IID_IMULTICOLUMNTEXTFRAME);
    if (columns) out = UIDRef(story.GetDataBase(), holder);
}

// When no test is installed, no item counts as a clone.
bool IsPreflightClonedItem(const UIDRef& item)
{
    const PreflightCopyTest test = GetDocumentWalkState().preflightCopyTest;
    return test != nullptr && test(item);
}

// Offers one item and then its children, depth first. A non-zero status ends the walk all the way
// up, while an item that is merely left out answers 0 so that its siblings still get their turn.
int32_t VisitPageItemTree(const WalkArguments& arguments, const UIDRef& itemIn, bool deferredPass)
{
    const UIDRef& document = arguments.document;
    IFrameCallback* frameVisitor = arguments.frameVisitor;
    IStoryCallback* storyVisitor = arguments.storyVisitor;
    const WalkOptions& options = arguments.options;
    int32_t* itemCount = arguments.itemCount;
    int32_t* characterCount = arguments.characterCount;
    int16_t* cancel = arguments.cancel;

    InterfacePtr<IPageList> pageList(document, IID_IPAGELIST);
    // The page list serves as the check that the reference is a document.
    if (!pageList || !itemIn.IsValid()) return 0;
    if (!InterfacePtr<IHierarchy>(itemIn, IID_IHIERARCHY)) return 0;
    UIDRef item = itemIn;
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ClassOf(item);

    if (!deferredPass) {
        // Deferred items are left to the last step of WalkDocumentItems; offering them here as
        // well would visit them twice. That step passes deferredPass, which turns off both tests.
        if (IsDeferred(item.GetUID())) return 0;
        if (itemClass == kGroupItemBoss && IsPreflightClonedItem(item)) return 0;
    }

    int32_t status = 0;
    if (itemClass == kGroupItemBoss) {
        // A group is offered without page tests; the frames inside it are tested one by one during
        // the descent.
        if (frameVisitor) status = frameVisitor->VisitItem(item, cancel);
        if (itemCount) ++*itemCount;
    } else if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
        // An item that fails the page tests takes its children with it, because the return comes
        // before the descent.
        if (!PassesPageTests(document, item, options)) return 0;
        if (itemClass == kMultiColumnItemBoss) {
            // The story is offered from its first frame only.
            int32_t frameIndex = -1;
            const UID story = TextUtils::StoryOfFrame(db, item.GetUID(), &frameIndex);
            // In a thread of three frames the indexes are 0, 1 and 2; offering the story at 0
            // alone keeps its text from being visited and counted three times.
            if (story != kInvalidUID && frameIndex == 0) {
                bool missing = false;
                // With false, the status that comes back is that of the anchored items and not the
                // story visitor's.
                status = OfferStory(UIDRef(db, story), item,
                                    {frameVisitor, storyVisitor, itemCount, characterCount, cancel}, false, &missing);
                // A column holder whose story has no text model stops the walk with status 1.
                if (missing) return 1;
            }
        } else {
            if (itemCount) ++*itemCount;
            if (frameVisitor) {
                const UIDRef before = item;
                status = frameVisitor->VisitItem(item, cancel);
                // The visitor may put another item in place of the one it was given. The walk goes
                // on with the new item, but only if that has a hierarchy to descend through.
                if (!(item == before) && !InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)) return status;
            }
            // Text on the spline's path is offered with the path's text object as its item.
            const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
            if (pathStory.IsValid()) {
                bool missing = false;
                status = OfferStory(pathStory, UIDRef(db, TextOnPathUtils::GetPathTextFrame(item)),
                                    {frameVisitor, storyVisitor, itemCount, characterCount, cancel}, false, &missing);
                if (missing) return status;
            }
        }
    }
    // An item of any other class, such as a spread layer, arrives here with status 0: it is not
    // offered itself, but its children are.
    if (status != 0 || Cancelled(cancel)) return status;

    // Children from the front to the back; a visitor that inserted items beside the child it visited moves the
    // index by as many.
    if (!item.ExistsInDB()) return status;
    DocumentWalkState& walk = GetDocumentWalkState();
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return status;
    int32_t i = hierarchy->GetChildCount();
    while (i > 0) {
        // Visitors may also remove children. If i is 4 and only 2 are left, it drops to 2, which
        // keeps the index below inside the list.
        if (i > hierarchy->GetChildCount()) i = hierarchy->GetChildCount();
        if (i <= 0) break;
        const UIDRef child(db, hierarchy->GetChildUID(i - 1));
        // This field is shared by the whole walk, so it is zeroed before each child; a value left
        // from an earlier one would move the index again.
        walk.siblingIndexAdjustment = 0;
        const int32_t childStatus = VisitPageItemTree(arguments, child, deferredPass);
        if (childStatus != 0) return childStatus;
        if (Cancelled(cancel)) return status;
        // i is one more than the child's index. Normally 3 becomes 2; when the visitor reports 2
        // inserted siblings it becomes 3 + 2 - 1 = 4, and the child at index 3 is next.
        i = i + walk.siblingIndexAdjustment - 1;
    }
    return status;
}

// Walks one spread, either from a prepared row of layer cells or, without a row, from the
// document's own layers. With a row the spread reference is not used, which is why
// WalkDocumentItems passes an empty one.
int32_t WalkSpreadItems(const WalkArguments& arguments, const UIDRef& spreadRef, const SpreadLayerRow* row)
{
    const UIDRef& document = arguments.document;
    const WalkOptions& options = arguments.options;
    int16_t* cancel = arguments.cancel;
    DocumentWalkState& walk = GetDocumentWalkState();
    if (row) {
        IDataBase* db = document.GetDataBase();
        for (const SpreadLayerCell& cell : row->cells) {
            // Written to the shared state before the layer's items are offered, so during their
            // visits it tells whether their layer is visible.
            walk.currentLayerVisible = cell.visible;
            if (LayerHidden(cell.visible, options)) continue;
            for (UID uid : cell.items) {
                const UIDRef item(db, uid);
                // A row holds plain UIDs gathered earlier, so an item may have been deleted since;
                // it is passed over without an error.
                if (uid == kInvalidUID || !item.ExistsInDB()) continue;
                const int32_t status = VisitPageItemTree(arguments, item, false);
                if (status != 0) return status;
                if (Cancelled(cancel)) return 0;
            }
        }
        return 0;
    }

    IDataBase* db = spreadRef.GetDataBase();
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    // A document without layers has nothing to walk and is not a failure.
    if (!layers || layers->GetLayerCount() == 0) return 0;
    InterfacePtr<ISpread> spread(spreadRef, IID_ISPREAD);
    // The host's layer list holds the document's own layers only (the pages lie on a layer of each spread that no
    // document layer stands for), so every entry of it is visited.
    const std::vector<UID> layerUIDs = layers->GetUIDs();
    for (UID layerUID : layerUIDs) {
        InterfacePtr<IDocumentLayer> layer(UIDRef(db, layerUID), IID_IDOCUMENTLAYER);
        if (!layer) return 1;
        walk.currentLayerVisible = layer->IsVisible() ? 1 : 0;
        if (LayerHidden(walk.currentLayerVisible, options)) continue;
        const bool locked = layer->IsLocked();
        // The layer stays unlocked while its items are visited. Each way out below locks it again
        // before returning, and a new return between here and the relocking must do the same.
        if (locked) layer->SetLocked(false);
        const UID spreadLayer = spread ? spread->GetSpreadLayerFor(layerUID) : kInvalidUID;
        // A layer with no counterpart in this spread, or a spread that cannot be opened, ends the
        // walk with 1 and does not just skip the layer.
        if (spreadLayer == kInvalidUID || !InterfacePtr<IHierarchy>(UIDRef(db, spreadLayer), IID_IHIERARCHY)) {
            if (locked) layer->SetLocked(true);
            return 1;
        }
        const int32_t status = VisitPageItemTree(arguments, UIDRef(db, spreadLayer), false);
        if (locked) layer->SetLocked(true);
        if (status != 0) return status;
        if (Cancelled(cancel)) return 0;
    }
    return 0;
}

// Entry point of the whole walk. Answers the first status that stops it, or 0 when it runs through
// or is cancelled among the rows or spreads.
int32_t WalkDocumentItems(const UIDRef& document, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                          const WalkOptions& options, int32_t* itemCount, int32_t* characterCount, int16_t* cancel,
                          const std::vector<SpreadLayerRow>* rows)
{
    // The counts start from 0 with each walk, so a caller that wants totals over several documents
    // must add them up itself.
    if (itemCount) *itemCount = 0;
    const WalkArguments arguments{document, frameVisitor, storyVisitor, options, itemCount, characterCount, cancel};
    if (rows) {
        for (const SpreadLayerRow& row : *rows) {
            const int32_t status = WalkSpreadItems(arguments, UIDRef(), &row);
            // The cancel word is tested before the status, so a visitor that sets both is answered
            // as a cancelled walk, with 0.
            if (Cancelled(cancel)) return 0;
            if (status != 0) return status;
        }
    } else {
        if (!document.IsValid()) return 0;
        IDataBase* db = document.GetDataBase();
        if (InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST); spreads) {
            // Walks a copy of the list, so a visitor that adds or removes spreads does not disturb
            // the loop.
            const std::vector<UID> spreadUIDs = spreads->GetUIDs();
            for (UID spread : spreadUIDs) {
                const int32_t status = WalkSpreadItems(arguments, UIDRef(db, spread));
                if (Cancelled(cancel)) return 0;
                if (status != 0) return status;
            }
        }
        // Master spreads are walked whatever the page scope is; PassesPageTests then turns away
        // the frames that the scope excludes.
        if (InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST); masters) {
            const std::vector<UID> masterUIDs = masters->GetUIDs();
            for (UID master : masterUIDs) {
                const int32_t status = WalkSpreadItems(arguments, UIDRef(db, master));
                if (Cancelled(cancel)) return 0;
                if (status != 0) return status;
            }
        }
    }

    // The items placed during the merge step, when the preference asks for them.
    const UIDList* deferred = GetDocumentWalkState().deferredItems;
    if (Cancelled(cancel) || GetMergePrefs().documentWalk.walkPlacedItems == 0 || deferred == nullptr) return 0;
    // The UIDs are copied before the first visit, because the shared list may change while
    // visitors run.
    std::vector<UID> deferredUIDs;
    for (int32_t i = 0; i < deferred->Length(); ++i) deferredUIDs.push_back(deferred->At(i));
    int32_t status = 0;
    for (UID uid : deferredUIDs) {
        const UIDRef item(document.GetDataBase(), uid);
        if (!item.ExistsInDB()) continue;
        // The true is needed: these items are in the deferred list, so an ordinary pass would skip
        // each of them.
        status = VisitPageItemTree(arguments, item, true);
        if (status != 0 || Cancelled(cancel)) break;
    }
    return status;
}

int32_t VisitStoryAnchoredItems(const UIDRef& story, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                                int32_t* itemCount, int32_t* characterCount, int16_t* cancel)
{
    const AnchoredItemLister lister = GetDocumentWalkState().anchoredItemLister;
    if (lister == nullptr) return 0;  // text without anchored items
    std::vector<UID> anchored;
    // Status 1 means that the items could not be listed, as ListHostAnchoredItems reports for a
    // story without a text model.
    if (!lister(story, anchored)) return 1;
    for (UID uid : anchored) {
        if (Cancelled(cancel)) break;
        // The status of an anchored item is not passed on, so one item cannot keep the rest from
        // being visited; only the cancel word ends the loop.
        VisitAnchoredItem(UIDRef(story.GetDataBase(), uid), frameVisitor, storyVisitor, itemCount, characterCount, cancel);
    }
    return 0;
}

int32_t VisitAnchoredItem(const UIDRef& itemIn, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                          int32_t* itemCount, int32_t* characterCount, int16_t* cancel)
{
    if ((cancel && *cancel == 1) || !itemIn.IsValid() || !itemIn.ExistsInDB()) return 0;
    UIDRef item = itemIn;
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ClassOf(item);
    // The group itself is neither counted nor offered here, unlike in VisitPageItemTree. Its
    // splines are gathered from all depths, and those with graphic frame data are visited one by
    // one, their statuses dropped.
    if (itemClass == kGroupItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return 0;
        std::vector<UID> splines;
        hierarchy->GetDescendants(splines, kSplineItemBoss);
        for (UID uid : splines) {
            const UIDRef frame(db, uid);
            if (InterfacePtr<IGraphicFrameData>(frame, IID_IGRAPHICFRAMEDATA))
                VisitAnchoredItem(frame, frameVisitor, storyVisitor, itemCount, characterCount, cancel);
        }
        return 0;
    }
    // Only splines go further; a table anchored in the text has already had its cells offered by
    // OfferStory.
    if (itemClass != kSplineItemBoss) return 0;
    if (itemCount) ++*itemCount;
    int32_t status = 0;
    if (frameVisitor) status = frameVisitor->VisitItem(item, cancel);
    InterfacePtr<IGraphicFrameData> frameData(item, IID_IGRAPHICFRAMEDATA);
    const UID story = frameData && frameData->IsTextFrame() ? TextUtils::StoryOfFrame(db, item.GetUID()) : kInvalidUID;
    if (story != kInvalidUID) {
        // The story is offered with its column holder as the item, not the spline around it, which
        // matches what VisitPageItemTree passes.
        const UIDRef holder(db, TextUtils::ColumnHolderOf(db, item.GetUID()));
        bool missing = false;
        const int32_t storyStatus = OfferStory(
            UIDRef(db, story), holder, {frameVisitor, storyVisitor, itemCount, characterCount, cancel}, true, &missing);
        // When the story has text, its status replaces the frame visitor's, even with 0; a story
        // without text leaves the frame visitor's status standing.
        if (!missing) status = storyStatus;
        if (status != 0) return status;
    }
    // Then the text on the spline's path, the same way.
    const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
    if (!pathStory.IsValid()) return status;
    bool missing = false;
    const int32_t pathStatus =
        OfferStory(pathStory, UIDRef(db, TextOnPathUtils::GetPathTextFrame(item)),
                   {frameVisitor, storyVisitor, itemCount, characterCount, cancel}, true, &missing);
    // Path text that is missing leaves the earlier status as the answer.
    return missing ? status : pathStatus;
}

// Goes through the database's stories directly, without pages, layers or frames, so a story that
// no frame shows is offered too. The visitor gets an empty item and no cancel word; only a
// non-zero status stops the loop.
int32_t RunStoryCallbackOnAllStories(const UIDRef& document, IStoryCallback* storyVisitor)
{
    if (!document.IsValid() || !storyVisitor) return 0;
    IDataBase* db = document.GetDataBase();
    for (UID story : TextUtils::GetStories(db)) {
        const UIDRef storyRef(db, story);
        // This is the whole length with the final return, so "abc" is offered with 4 where
        // OfferStory gives 3. Stories without a text model are passed over.
        int32_t length = StoryLength(storyRef);
        if (length < 0) continue;
        int32_t start = 0;
        const int32_t status = storyVisitor->VisitStory(storyRef, start, length, UIDRef(), nullptr);
        if (status != 0) return status;
    }
    return 0;
}
