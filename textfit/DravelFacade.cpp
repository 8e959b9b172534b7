/*
 * Fits text to its frames in batches, finds overset frames, reads and writes fit tags, and selects
 * or shows an item. Fits of layers, spreads, pages and documents collect text frames with
 * TextItemAccumulator, ThreadsOfItems turns these into stories, and FitThreadList fits them inside
 * one command sequence. The running batch keeps its busy flag, progress bar and counters in the
 * shared state from GetDravelState, so a second batch is refused until the first ends. The overset
 * searches walk the document on their own, in a different order. DravelFacade offers the DravelFit
 * functions through an interface registered under two implementation IDs.
 */
#include "textfit/DravelFacade.h"

#include <algorithm>
#include <set>

#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISelectionManager.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/CPMUnknown.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/om/shell/PlugInShell.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextUtils.h"
#include "host/ui/TaskProgressBar.h"
#include "host/ui/ToolUtils.h"
#include "textfit/DravelFrameTag.h"
#include "textfit/DravelState.h"
#include "textfit/FitEngine.h"

namespace {

bool IsTextFrame(IDataBase* db, UID uid)
{
    InterfacePtr<IGraphicFrameData> frame(db, uid, IID_IGRAPHICFRAMEDATA);
    return frame && frame->IsTextFrame();
}

// The story a text frame shows (kInvalidUID for other items).
UID StoryOfItem(IDataBase* db, UID uid)
{
    if (!IsTextFrame(db, uid)) return kInvalidUID;
    return TextUtils::StoryOfFrame(db, uid);
}

// Whether the spread layer's items take part: its document layer is shown and not locked.
bool IsEligibleLayer(IDataBase* db, UID spreadLayer)
{
    InterfacePtr<ISpreadLayer> layer(db, spreadLayer, IID_ISPREADLAYER);
    // The pages layer is refused here, so a fit of a layer or spread leaves its items alone, while
    // the overset search does look at them.
    if (!layer || layer->IsPagesLayer()) return false;
    InterfacePtr<IDocumentLayer> documentLayer(db, layer->GetDocumentLayerUID(), IID_IDOCUMENTLAYER);
    return documentLayer && documentLayer->IsVisible() && !documentLayer->IsLocked();
}

// Collects the text frames an item holds, as a fit of pages, spreads, layers and documents visits them: a text
// frame (when it lies in the page range) and then the first page item anchored in its text; the members of a
// group of two or more items from the last to the first.
class TextItemAccumulator {
public:
    TextItemAccumulator(IDataBase* db, const UIDRef& document, int32_t firstPage, int32_t lastPage)
        : fDB(db), fFirst(firstPage), fLast(lastPage), fItems(db)
    {
        // The page list is queried just for a page range; callers without one pass an empty
        // document reference and 0, 0.
        if (fFirst > 0 || fLast > 0) fPages = InterfacePtr<IPageList>(document, IID_IPAGELIST);
    }
    // False to stop the visit.
    bool Visit(UID uid)
    {
        if (InterfacePtr<IGraphicFrameData> frame(fDB, uid, IID_IGRAPHICFRAMEDATA); frame) {
            if (!frame->IsTextFrame()) return true;
            // The range decides only whether this frame is collected. The item anchored in its
            // text is visited either way and is tested against the range by its own page.
            if (InPageRange(uid)) fItems.Append(uid);
            const UID story = TextUtils::StoryOfFrame(fDB, uid);
            if (story == kInvalidUID) return true;
            // The return inside the loop ends it at the first anchored item that has a hierarchy;
            // anchored items without one are passed over. CollectAllTextFrames, by contrast,
            // follows every such item.
            for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(fDB, story))) {
                InterfacePtr<IHierarchy> item(fDB, anchored.item, IID_IHIERARCHY);
                if (item) return Visit(anchored.item);
            }
            return true;
        }
        InterfacePtr<IHierarchy> hierarchy(fDB, uid, IID_IHIERARCHY);
        // An item with no child or a single child is not entered, so a text frame that is the only
        // member of its parent is not collected through it.
        if (!hierarchy || hierarchy->GetChildCount() < 2) return true;
        for (int32_t i = hierarchy->GetChildCount() - 1; i >= 0; --i)
            if (!Visit(hierarchy->GetChildUID(i))) return false;
        return true;
    }
    const UIDList& Items() const { return fItems; }

private:
    // A bound of 0 or less is open, so 0, 0 takes every frame, even one that lies on no page. As
    // soon as one bound is set, a frame without an owner page is out.
    bool InPageRange(UID uid) const
    {
        if (fFirst <= 0 && fLast <= 0) return true;
        if (!fPages) return false;
        const UID page = LayoutUtils::GetOwnerPageUID(UIDRef(fDB, uid));
        const int32_t d = page == kInvalidUID ? -1 : fPages->GetPageIndex(page);
        if (d < 0) return false;
        // The index counts from 0 and the bounds from 1, hence d + 1. With bounds 3 and 5, index 2
        // is page 3 and passes, while index 5 is page 6 and fails the next test.
        if (fFirst > 0 && d + 1 < fFirst) return false;
        if (fLast > 0 && d + 1 > fLast) return false;
        return true;
    }

    IDataBase* fDB;
    int32_t fFirst;
    int32_t fLast;
    // Kept in visiting order and not free of duplicates: each frame of a threaded story leads to
    // the same anchored item again. FitThreadList deals with the repeats.
    UIDList fItems;
    // Null when no range was given. If a range was given but the document has no page list,
    // InPageRange turns every frame down.
    InterfacePtr<IPageList> fPages;
};

// Visits the items of the spread's eligible layers, each layer's items from the last to the first.
bool VisitSpread(IDataBase* db, UID spread, TextItemAccumulator& accumulator)
{
    InterfacePtr<IHierarchy> hierarchy(db, spread, IID_IHIERARCHY);
    if (!hierarchy) return true;
    // Layers are taken in stored order, but the items within each one from last to first.
    for (const UID layer : hierarchy->GetChildren()) {
        if (!IsEligibleLayer(db, layer)) continue;
        InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
        if (!items) continue;
        for (int32_t i = items->GetChildCount() - 1; i >= 0; --i)
            if (!accumulator.Visit(items->GetChildUID(i))) return false;
    }
    return true;
}

// Every text frame of the document in the order of the overset search: spreads in order, their layers (the
// pages layer's items included), each layer's items front to back, groups' members and frames anchored in text.
void CollectAllTextFrames(IDataBase* db, UID uid, std::vector<UID>& out)
{
    if (IsTextFrame(db, uid)) {
        out.push_back(uid);
        const UID story = TextUtils::StoryOfFrame(db, uid);
        if (story == kInvalidUID) return;
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story)))
            if (InterfacePtr<IHierarchy>(db, anchored.item, IID_IHIERARCHY)) CollectAllTextFrames(db, anchored.item, out);
        return;
    }
    // A graphic frame that is not a text frame ends the descent, so whatever it holds is not
    // searched.
    if (InterfacePtr<IGraphicFrameData>(db, uid, IID_IGRAPHICFRAMEDATA)) return;
    InterfacePtr<IHierarchy> hierarchy(db, uid, IID_IHIERARCHY);
    if (!hierarchy) return;
    for (const UID child : hierarchy->GetChildren()) CollectAllTextFrames(db, child, out);
}

// Layers are not filtered by IsEligibleLayer here, so frames on hidden or locked layers are listed
// too. Previous and next are defined by positions in this list, so changing the order changes
// where both searches lead.
std::vector<UID> DocumentTextFramesInOrder(const UIDRef& document)
{
    std::vector<UID> frames;
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads) return frames;
    IDataBase* db = document.GetDataBase();
    for (const UID spread : spreads->GetUIDs()) {
        InterfacePtr<IHierarchy> hierarchy(db, spread, IID_IHIERARCHY);
        if (!hierarchy) continue;
        for (const UID layer : hierarchy->GetChildren()) {
            InterfacePtr<IHierarchy> items(db, layer, IID_IHIERARCHY);
            if (!items) continue;
            for (const UID item : items->GetChildren()) CollectAllTextFrames(db, item, frames);
        }
    }
    return frames;
}

// Overset is a property of the whole story, so all frames of one threaded story give the same
// answer, not just the last one.
bool IsFrameOversetNow(IDataBase* db, UID frame, bool whiteSpace)
{
    const UID story = TextUtils::StoryOfFrame(db, frame);
    return story != kInvalidUID && IsThreadOverset(UIDRef(db, story), whiteSpace);
}

// The searches are handed just an item; the root UID of its database stands for the document.
UIDRef DocumentOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

PMString Translated(const PMString& key)
{
    // Translate changes the string in place, so it works on a copy and the caller's key stays as
    // it was.
    PMString text = key;
    text.Translate();
    return text;
}

}  // namespace

namespace DravelFit {

// Each item yields its story, followed by the stories of the cells of tables anchored in it.
// Tables inside those cells are not followed. Two threaded frames of one story put that story in
// the list twice, which FitThreadList allows for.
std::vector<UID> ThreadsOfItems(const UIDList& items)
{
    std::vector<UID> threads;
    IDataBase* db = items.GetDataBase();
    if (!db) return threads;
    for (const UID uid : items) {
        UID story = StoryOfItem(db, uid);
        // StoryOfItem gives nothing for an item that is not a text frame, so the story is asked
        // for directly before the item is dropped.
        if (story == kInvalidUID) story = TextUtils::StoryOfFrame(db, uid);  // a column holder
        if (story == kInvalidUID) continue;
        threads.push_back(story);
        for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(UIDRef(db, story))) {
            InterfacePtr<ITableModel> table(db, anchored.item, IID_ITABLEMODEL);
            if (!table) continue;
            for (const TableCell& cell : table->GetGrid().cells)
                if (cell.story != kInvalidUID) threads.push_back(cell.story);
        }
    }
    return threads;
}

// Fits the threads in order until one leaves a nonzero status. Null parameters mean that each
// thread is fitted by its own tag. Take threads A, B, A, where A fits and B ends with
// kStillOverset and is still overset: normally the batch stops at B and returns that status; with
// requestInProgress set, B is counted as overset, the second A is skipped and 0 is returned.
FitStatus FitThreadList(IDataBase* db, const std::vector<UID>& threads, const prm* parameters, bool whiteSpace,
                        const char* sequenceKey, TaskProgressBar* progress)
{
    DravelState& state = GetDravelState();
    // A refused call returns before the counters are reset, so those of the running batch stay
    // intact.
    if (state.busy) return kFitCancelled;
    // Every exit below this line has to clear busy and progress again. A busy flag left set would
    // make all later batches return kFitCancelled, and the bar can be a local of the caller, as in
    // FitDocument, so its pointer must not outlive the call.
    state.busy = true;
    state.progress = progress;
    state.counters = FitBatchCounters();
    ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    if (sequence && sequenceKey) sequence->SetName(PMString(sequenceKey));
    std::set<UID> fitted;
    FitStatus status = 0;
    const size_t count = threads.size();
    for (size_t index = 0; index < count && status == 0; ++index) {
        if (progress) {
            // Integer division of the threads already passed: the fourth of 8 has index 3 and
            // shows 37. The loop body does not run for an empty list, so count is not 0 here.
            progress->SetPosition(static_cast<int32_t>(100 * index / count));
            if (progress->WasCancelled()) {
                // Cancelling aborts the sequence, which takes back the threads already fitted in
                // this batch as well.
                if (sequence) (void)CmdUtils::AbortCommandSequence(sequence);
                state.progress = nullptr;
                state.busy = false;
                return kFitCancelled;
            }
        }
        const UID uid = threads[index];
        // Just the threads whose fit sequence returned true are in the set, so a repeat of one
        // that returned false is tried again.
        if (fitted.count(uid)) continue;
        const UIDRef thread(db, uid);
        if (!InterfacePtr<ITextModel>(thread, IID_ITEXTMODEL)) continue;
        dravelslug tag;
        const prm* use = parameters;
        if (!use) {
            // In a tagged fit, a thread without a tag is passed over and leaves the status
            // unchanged.
            if (!ReadHolderTag(TagHolderOfStory(thread), &tag)) continue;
            use = &tag.parameters;
        }
        int16_t stepped = 0;
        int16_t truncated = 0;
        if (RunFitSequence(thread, *use, whiteSpace, status, &stepped, &truncated)) fitted.insert(uid);
        if (truncated) ++state.counters.truncated;
        // These three statuses can be forgiven while a request is served; any other nonzero status
        // ends the batch in either case.
        const bool soft = status == kFitLimitReached || status == kLeadingIsAuto || status == kStillOverset;
        // The text is measured again after the fit, because the status alone does not tell whether
        // it is still overset.
        if (IsThreadOverset(thread, whiteSpace)) {
            ++state.counters.overset;
            // Served for a request, a text left overset is told by the count and the batch goes on.
            if (state.requestInProgress && soft) status = 0;
        } else if (state.requestInProgress && soft) {
            // The fit reported one of the soft statuses, yet the text is no longer overset, so it
            // goes into a separate count.
            ++state.counters.limit;
            status = 0;
        }
    }
    // A batch stopped by a status is ended, not aborted, so the threads fitted before it keep
    // their changes.
    if (sequence) (void)CmdUtils::EndCommandSequence(sequence);
    state.progress = nullptr;
    state.busy = false;
    // Reached with an empty list too, or when each thread was skipped or returned false, so that
    // callers can tell this from a fit that changed something.
    if (status == 0 && fitted.empty()) return kNothingFitted;
    return status;
}

FitStatus GatherAndFit(const UIDList& items, const prm* parameters, bool whiteSpace, const char* sequenceKey,
                       TaskProgressBar* progress)
{
    return FitThreadList(items.GetDataBase(), ThreadsOfItems(items), parameters, whiteSpace, sequenceKey, progress);
}

FitStatus FitBoxes(const UIDList& frames, const prm* parameters, bool whiteSpace)
{
    return GatherAndFit(frames, parameters, whiteSpace, kFitBoxesSequenceKey, nullptr);
}

FitStatus FitLayer(const UIDRef& spreadLayer, const prm* parameters, bool whiteSpace)
{
    IDataBase* db = spreadLayer.GetDataBase();
    // A hidden or locked layer returns 0 without starting a batch, whereas an eligible layer with
    // no text frames goes on to FitThreadList and gives kNothingFitted.
    if (!db || !IsEligibleLayer(db, spreadLayer.GetUID())) return 0;
    TextItemAccumulator accumulator(db, UIDRef(), 0, 0);
    InterfacePtr<IHierarchy> items(spreadLayer, IID_IHIERARCHY);
    if (items)
        for (int32_t i = items->GetChildCount() - 1; i >= 0; --i)
            if (!accumulator.Visit(items->GetChildUID(i))) break;
    return GatherAndFit(accumulator.Items(), parameters, whiteSpace, kFitLayerSequenceKey, nullptr);
}

FitStatus FitSpread(const UIDRef& spread, const prm* parameters, bool whiteSpace)
{
    IDataBase* db = spread.GetDataBase();
    if (!db || !InterfacePtr<ISpread>(spread, IID_ISPREAD)) return 0;
    TextItemAccumulator accumulator(db, UIDRef(), 0, 0);
    VisitSpread(db, spread.GetUID(), accumulator);
    return GatherAndFit(accumulator.Items(), parameters, whiteSpace, kFitSpreadSequenceKey, nullptr);
}

FitStatus FitPage(const UIDRef& page, const prm* parameters, bool whiteSpace)
{
    IDataBase* db = page.GetDataBase();
    if (!db) return 0;
    InterfacePtr<ISpread> spread(db, LayoutUtils::GetSpreadUID(page), IID_ISPREAD);
    if (!spread) return 0;
    // GetItemsOnPage takes the page's position within its spread, not within the document; a
    // negative one means that the spread does not hold the page.
    const int32_t index = spread->GetPageIndex(page.GetUID());
    if (index < 0) return 0;
    UIDList onPage(db);
    spread->GetItemsOnPage(index, onPage);
    TextItemAccumulator accumulator(db, UIDRef(), 0, 0);
    for (int32_t i = onPage.Length() - 1; i >= 0; --i)
        if (!accumulator.Visit(onPage[i])) break;
    return GatherAndFit(accumulator.Items(), parameters, whiteSpace, kFitPagesSequenceKey, nullptr);
}

// Gathers just as FitDocument does, with the same layer and page rules, but without a progress bar
// and without fitting.
UIDList CollectDocumentTextFrames(const UIDRef& document, int32_t firstPage, int32_t lastPage)
{
    IDataBase* db = document.GetDataBase();
    TextItemAccumulator accumulator(db, document, firstPage, lastPage);
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    for (int32_t i = 0; spreads && i < spreads->Count(); ++i)
        if (!VisitSpread(db, spreads->GetNthUID(i), accumulator)) break;
    return accumulator.Items();
}

FitStatus FitDocument(const UIDRef& document, const prm* parameters, bool whiteSpace, int32_t firstPage,
                      int32_t lastPage)
{
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!db || !spreads) return 0;
    TaskProgressBar progress(PMString(kFitProgressTitleKey), 100);
    // Null parameters select the tagged fit, which changes both the task text and the sequence
    // name below.
    progress.SetTaskText(PMString(parameters ? kFitProgressAllKey : kFitProgressTaggedKey));
    progress.SetStatusText(PMString(kFitProgressGatherKey));
    TextItemAccumulator accumulator(db, document, firstPage, lastPage);
    for (int32_t i = 0; i < spreads->Count(); ++i) {
        // No command sequence has been started while gathering, so cancelling here has nothing to
        // take back.
        if (progress.WasCancelled()) return kFitCancelled;
        if (!VisitSpread(db, spreads->GetNthUID(i), accumulator)) break;
    }
    progress.SetStatusText(PMString(kFitProgressProcessKey));
    return GatherAndFit(accumulator.Items(), parameters, whiteSpace,
                        parameters ? kFitDocumentSequenceKey : kFitTaggedSequenceKey, &progress);
}

// Cell indexes point into the grid's flat cell list, and those out of range are skipped. Without a
// table model the list stays empty and the result is kNothingFitted.
FitStatus FitTableCells(const UIDRef& table, const std::vector<int32_t>& cells, const prm* parameters, bool whiteSpace)
{
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    std::vector<UID> threads;
    if (model)
        for (const int32_t cell : cells)
            if (cell >= 0 && cell < static_cast<int32_t>(model->GetGrid().cells.size()))
                threads.push_back(model->GetGrid().cells[static_cast<size_t>(cell)].story);
    return FitThreadList(table.GetDataBase(), threads, parameters, whiteSpace, kFitBoxesSequenceKey, nullptr);
}

bool IsLastUndoAFit()
{
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    if (!processor) return false;
    const std::vector<PMString> names = processor->GetUndoNames();
    // Both names are translated before they are compared, so a key and its already translated text
    // can match. The last name in the list is taken as the latest step, and an empty history
    // answers false.
    return !names.empty() && Translated(names.back()) == Translated(PMString(kFitUndoNameKey));
}

FitStatus UndoLastFit()
{
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // The check is repeated here so that an undo step that is not a fit is left alone; 1 reports
    // that nothing was undone.
    if (!processor || !IsLastUndoAFit()) return 1;
    return processor->Undo();
}

UIDRef FindFirstOversetFrame(const UIDRef& document, bool whiteSpace)
{
    IDataBase* db = document.GetDataBase();
    for (const UID frame : DocumentTextFramesInOrder(document))
        if (IsFrameOversetNow(db, frame, whiteSpace)) return UIDRef(db, frame);
    return UIDRef();
}

// Remembers the latest overset frame passed until the item itself turns up. For A, B, C, D with A
// and C overset, starting at D gives C and starting at A gives an invalid reference. An item
// missing from the list also gives an invalid one, whatever was remembered.
UIDRef FindPreviousOversetFrame(const UIDRef& item, bool whiteSpace)
{
    IDataBase* db = item.GetDataBase();
    UIDRef previous;
    for (const UID frame : DocumentTextFramesInOrder(DocumentOf(item))) {
        if (frame == item.GetUID()) return previous;
        if (IsFrameOversetNow(db, frame, whiteSpace)) previous = UIDRef(db, frame);
    }
    return UIDRef();
}

// Frames count only after the item has been passed, and the item itself is skipped. The search
// does not wrap round to the start, and an item missing from the list finds nothing.
UIDRef FindNextOversetFrame(const UIDRef& item, bool whiteSpace)
{
    IDataBase* db = item.GetDataBase();
    bool seen = false;
    for (const UID frame : DocumentTextFramesInOrder(DocumentOf(item))) {
        if (frame == item.GetUID()) {
            seen = true;
            continue;
        }
        if (seen && IsFrameOversetNow(db, frame, whiteSpace)) return UIDRef(db, frame);
    }
    return UIDRef();
}

bool ReadTextTag(const UIDRef& story, dravelslug* out) { return ReadHolderTag(TagHolderOfStory(story), out); }

bool ReadItemTag(const UIDRef& item, dravelslug* out) { return ReadHolderTag(TagHolderOfItem(item), out); }

FitStatus WriteTextTag(const UIDRef& story, const dravelslug* slug)
{
    const UIDRef holder = TagHolderOfStory(story);
    // A story without a tag holder is reported as 1 before any command is issued.
    if (!holder.IsValid()) return 1;
    return WriteTagsCommand(UIDList(holder), slug);
}

FitStatus WriteTags(const UIDList& items, const dravelslug* slug) { return WriteTagsCommand(items, slug); }

bool SelectFitItem(const UIDRef& item)
{
    InterfacePtr<ISelectionManager> selection(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
    if (!selection) return false;
    // The old selection is dropped first, also when the item turns out not to be a text frame.
    selection->DeselectAll();
    const UID story = StoryOfItem(item.GetDataBase(), item.GetUID());
    if (story != kInvalidUID) {
        // A text frame is selected through its story: the text tool is made current and an empty
        // range is set at the start of the text. Other items are selected as objects.
        ToolUtils::MakeTextToolCurrent();
        selection->SelectText(UIDRef(item.GetDataBase(), story), 0, 0);
        return true;
    }
    selection->SelectItems(UIDList(item));
    return true;
}

bool ShowFitItem(const UIDRef& item)
{
    const UID page = LayoutUtils::GetOwnerPageUID(item);
    // An item that lies on no page cannot be shown this way and gives false.
    return page != kInvalidUID && LayoutViewUtils::ShowPage(UIDRef(item.GetDataBase(), page));
}

}  // namespace DravelFit

namespace {

// Mostly forwards to the DravelFit functions. The DravelFit:: and :: qualifiers are needed where a
// member has the same name, because an unqualified call would find the member and call itself
// again.
class DravelFacade : public CPMUnknown<IDravelFacade2> {
public:
    explicit DravelFacade(IPMUnknown* boss) : CPMUnknown(boss) {}

    bool WouldFitAtLimits(const UIDRef& story, const prm& parameters, bool whiteSpace) override
    {
        // Every enabled attribute stepped in the fit's direction to its limit, inside a sequence that is always
        // aborted: nothing stays.
        prm atLimits = parameters;
        atLimits.steppingPolicy = kStepCumulative;
        ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        // Without a sequence the trial could not be taken back, so the answer is false before the
        // text is touched.
        if (!sequence) return false;
        FitStatus status = 0;
        // The status is dropped; the caller learns only whether the sequence reported success.
        const bool fits = RunFitSequence(story, atLimits, whiteSpace, status);
        (void)CmdUtils::AbortCommandSequence(sequence);
        return fits;
    }
    bool FitFrame(const UIDRef& story, const prm& parameters, FitStatus& status, bool whiteSpace, int16_t* stepped,
                  int16_t* truncated) override
    {
        // Runs the sequence directly, as FitThread does, so the busy flag, the counters and the
        // batch's handling of soft statuses in FitThreadList do not apply.
        return RunFitSequence(story, parameters, whiteSpace, status, stepped, truncated);
    }
    FitStatus FitBoxes(const UIDList& frames, const prm* p, bool ws) override { return DravelFit::FitBoxes(frames, p, ws); }
    FitStatus FitLayer(const UIDRef& layer, const prm* p, bool ws) override { return DravelFit::FitLayer(layer, p, ws); }
    FitStatus FitSpread(const UIDRef& spread, const prm* p, bool ws) override { return DravelFit::FitSpread(spread, p, ws); }
    FitStatus FitPage(const UIDRef& page, const prm* p, bool ws) override { return DravelFit::FitPage(page, p, ws); }
    FitStatus FitDocument(const UIDRef& document, const prm* p, bool ws, int32_t first, int32_t last) override
    {
        return DravelFit::FitDocument(document, p, ws, first, last);
    }
    // The document argument is ignored here and in UndoLastFit, since both work on the session's
    // command processor.
    bool IsLastUndoAFit(const UIDRef&) override { return DravelFit::IsLastUndoAFit(); }
    FitStatus UndoLastFit(const UIDRef&) override { return DravelFit::UndoLastFit(); }
    UIDRef FindFirstOversetFrame(const UIDRef& document, bool ws) override
    {
        return DravelFit::FindFirstOversetFrame(document, ws);
    }
    UIDRef FindPreviousOversetFrame(const UIDRef& item, bool ws) override
    {
        return DravelFit::FindPreviousOversetFrame(item, ws);
    }
    UIDRef FindNextOversetFrame(const UIDRef& item, bool ws) override { return DravelFit::FindNextOversetFrame(item, ws); }
    bool IsFrameOverset(const UIDRef& story, bool ws) override { return IsThreadOverset(story, ws); }
    bool ReadTextTag(const UIDRef& story, dravelslug* out) override { return DravelFit::ReadTextTag(story, out); }
    bool ReadItemTag(const UIDRef& item, dravelslug* out) override { return DravelFit::ReadItemTag(item, out); }
    FitStatus WriteTextTag(const UIDRef& story, const dravelslug* slug) override
    {
        return DravelFit::WriteTextTag(story, slug);
    }
    FitStatus WriteTags(const UIDList& items, const dravelslug* slug) override { return DravelFit::WriteTags(items, slug); }
    bool SelectFitItem(const UIDRef& item, bool) override { return DravelFit::SelectFitItem(item); }
    bool ShowFitItem(const UIDRef& item) override { return DravelFit::ShowFitItem(item); }

    bool NeedsFitting(const UIDRef& thread, const prm& p, bool ws) override { return ::NeedsFitting(thread, p, ws); }
    bool FitThread(const UIDRef& thread, const prm& p, FitStatus& status, bool ws, int16_t* stepped,
                   int16_t* truncated) override
    {
        return RunFitSequence(thread, p, ws, status, stepped, truncated);
    }
    FitStatus FitTableCells(const UIDRef& table, const std::vector<int32_t>& cells, const prm* p, bool ws) override
    {
        return DravelFit::FitTableCells(table, cells, p, ws);
    }
    bool IsThreadOversetFacade(const UIDRef& thread, bool ws) override { return IsThreadOverset(thread, ws); }
};

}  // namespace

CREATE_PMINTERFACE(DravelFacade, kDravelFacadeImpl.Get())

namespace {

// The same operations under the extension's implementation ID.
class DravelFacade2 : public DravelFacade {
public:
    using DravelFacade::DravelFacade;
};

}  // namespace

// The class inherits all its methods, so a change to DravelFacade takes effect under both IDs.
CREATE_PMINTERFACE(DravelFacade2, kDravelFacade2Impl.Get())
