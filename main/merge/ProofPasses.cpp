/*
 * Walks a document, or one page item's hierarchy, and has visitors rewrite linked frames and text
 * runs as proof labels or cut them down to one character. Each pass builds its visitors from the
 * merge state, checks their GetResult before anything is changed, hands them to WalkDocumentItems
 * and copies their counters into a ProofPassResult. The cancel flag links the passes of a proof
 * step: it carries a user's cancel as well as a failed walk, and keeps a second pass from
 * starting. The whole-document entry points wrap the passes in one command sequence.
 */
#include "main/merge/ProofPasses.h"

#include <set>

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/document/DocumentWalk.h"
#include "main/document/FrontDocumentSlug.h"
#include "main/document/SmallDocumentOps.h"
#include "main/foundation/MergePrefs.h"
#include "main/merge/ProofVisitors.h"

namespace {

// The walk of the proof and optimize passes: the run's page range, document and master pages, the
// preferences' hidden-layer and pasteboard switches.
WalkOptions ProofWalkOptions(const MergePassRun& run)
{
    const MergePassSwitches s = GetMergePassSwitches(run.state.Preferences());
    WalkOptions options;
    options.firstPage = run.firstPage;
    options.lastPage = run.lastPage;
    options.pageScope = kWalkAllPages;
    options.skipHiddenLayers = s.skipHiddenLayers;
    options.skipOffPageItems = s.skipOffPageItems;
    return options;
}

int16_t ProofShowsProgress(const MergePassRun& run)
{
    return GetMergePassSwitches(run.state.Preferences()).showProgress != 0 ? 1 : 0;
}

// A walk's failure becomes the cancel flag's unless it was cancelled through it.
int32_t WalkResult(int32_t walked, int16_t* cancel)
{
    // Only a flag that is still 0 is written, so a cancel already recorded keeps its value. A walk
    // that returns 5 leaves 5 in the flag, and RunProofStepPasses then does not start its second
    // pass.
    if (walked != 0 && cancel && *cancel == 0) *cancel = static_cast<int16_t>(walked);
    return walked;
}

// The UID is checked before GetClass is asked; a missing database or a UID no longer in it gives
// an empty ClassID, which sends ProofItemTree straight on to the children.
ClassID ProofItemClass(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db && item.GetUID() != kInvalidUID && db->IsValidUID(item.GetUID()) ? db->GetClass(item.GetUID()) : ClassID();
}

// Offers the story, all but its final return, to the visitor with the item it was reached through. -1 when the
// story has no text model.
int32_t VisitProofStory(const UIDRef& story, IStoryCallback* visitor, const UIDRef& item)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return -1;
    int32_t start = 0;
    // A story of 11 characters and its closing mark has a TotalLength of 12 and is visited from 0
    // with length 11.
    int32_t length = model->TotalLength() - 1;
    return visitor->VisitStory(story, start, length, item, nullptr);
}

// Proofs the item itself before its children. Each level builds its own visitors and status word,
// while visitedStories is one set passed down the whole recursion, so a story met again deeper in
// the tree is skipped there too.
int32_t ProofItemTree(const MergePassState& state, const UIDRef& item, std::set<UID>& visitedStories)
{
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ProofItemClass(item);
    if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
        ORVSProofFrameCallback frameVisitor(state, 0, 0, "", kScopeAllItems);
        ORVSProofStoryCallback storyVisitor(state, 0, 0, "");
        if (frameVisitor.GetResult() != 0 || storyVisitor.GetResult() != 0) return 1;
        // Both visitors share one status word: the first failure of either ends the proof.
        int16_t word = 0;
        frameVisitor.ShareStatusWord(&word);
        storyVisitor.ShareStatusWord(&word);
        int32_t status = 0;
        if (itemClass == kMultiColumnItemBoss) {
            const UIDRef story(db, TextUtils::StoryOfFrame(db, item.GetUID()));
            if (story.GetUID() == kInvalidUID) return 1;
            // A story threaded through several frames of the item is proofed once.
            if (visitedStories.insert(story.GetUID()).second) {
                status = VisitProofStory(story, &storyVisitor, item);
                // Only VisitProofStory's -1 is negative: a text frame whose story has no model
                // fails the item.
                if (status < 0) return 1;
                if (status == 0) VisitStoryAnchoredItems(story, &frameVisitor, &storyVisitor, nullptr, nullptr, nullptr);
            }
        } else {
            // For a graphic frame the text on its path is proofed first and the frame after it,
            // even when the path's story was visited earlier.
            const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
            if (pathStory.IsValid() && visitedStories.insert(pathStory.GetUID()).second) {
                status = VisitProofStory(pathStory, &storyVisitor, item);
                // Unlike a text frame's story, a path story without a model is no failure; the
                // frame still gets its label.
                if (status < 0) status = 0;
            }
            if (status == 0) {
                UIDRef visited = item;
                status = frameVisitor.VisitItem(visited, nullptr);
            }
        }
        // The proof visitors return 0 even when a link's data could not be decoded and leave the
        // error in the shared word, so it has to be picked up here, before the word goes out of
        // scope.
        if (status == 0) status = word;
        if (status != 0) return status;
    }

    // Children from the last to the first; the first that fails ends the loop.
    if (!item.ExistsInDB()) return 0;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    // The child count is read again at each step because proofing a child may change the
    // hierarchy. With three children, child 2 is taken first; had the count dropped to 1 by then,
    // i = 2 is skipped and i = 1 still reaches child 0.
    for (int32_t i = hierarchy->GetChildCount(); i > 0; --i) {
        if (i > hierarchy->GetChildCount()) continue;
        if (ProofItemTree(state, UIDRef(db, hierarchy->GetChildUID(i - 1)), visitedStories) != 0) break;
    }
    return 0;
}

}  // namespace

ProofPassResult RunOptimizePass(const UIDRef& document, const MergePassRun& run)
{
    ProofPassResult result;
    if (GetMergePassSwitches(run.state.Preferences()).mergeScope == kMergeScopePicturesOnly) return result;
    ORVSOptimizeTextFrameCallback frames(run.state, 0, 0, kFramesPassMessageKey, kScopeTextFrames);
    ORVSOptimizeStoryCallback text(run.state, 0, 0, kTextPassMessageKey);
    // Both visitors look up the active record definition when they are built, and without one the
    // document is left untouched.
    if (frames.GetResult() != 0 || text.GetResult() != 0) {
        result.status = 1;
        return result;
    }
    result.status = WalkDocumentItems(document, &frames, &text, ProofWalkOptions(run), nullptr, nullptr, nullptr);
    // Done whatever the walk returned, since text shortened before an early end has changed
    // already.
    RecomposeDocumentTextByRef(document, 0);
    result.frames = frames.ShortenedCount();
    result.runs = text.ShortenedCount();
    return result;
}

ProofPassResult RunOptimizePass(const UIDRef& document)
{
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    return RunOptimizePass(document, MergePassRun(state));
}

ProofPassResult OptimizeDocument(const UIDRef& document)
{
    ProofPassResult result;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        result.status = 1;
        return result;
    }
    PMString name(kOptimizeLinksStepKey);
    name.Translate();
    sequence->SetName(name);
    result = RunOptimizePass(document);
    // The sequence is closed on failure too, so whatever the pass changed stays a single undo
    // step.
    CmdUtils::EndCommandSequence(sequence);
    return result;
}

ProofPassResult RunProofFramePass(const UIDRef& document, const MergePassRun& run, int16_t* cancel)
{
    ProofPassResult result;
    const WalkOptions options = ProofWalkOptions(run);
    const int16_t show = ProofShowsProgress(run);
    int32_t items = 0;
    if (show != 0) {
        // A walk without visitors only counts the items. A cancel or failure here returns before
        // any frame has been changed.
        result.status = WalkResult(WalkDocumentItems(document, nullptr, nullptr, options, &items, nullptr, cancel), cancel);
        if (result.status != 0) return result;
    }
    ORVSProofFrameCallback frames(run.state, show, items, kFramesPassMessageKey, kScopeAllButTextFrames);
    if (frames.GetResult() != 0) {
        result.status = 1;
        return result;
    }
    result.status = WalkResult(WalkDocumentItems(document, &frames, nullptr, options, nullptr, nullptr, cancel), cancel);
    result.frames = frames.ProofedCount();
    return result;
}

ProofPassResult RunProofPasses(const UIDRef& document, const MergePassRun& run, int16_t* cancel)
{
    ProofPassResult result;
    const WalkOptions options = ProofWalkOptions(run);
    const int16_t show = ProofShowsProgress(run);
    int32_t items = 0, characters = 0;
    if (show != 0) {
        result.status =
            WalkResult(WalkDocumentItems(document, nullptr, nullptr, options, &items, &characters, cancel), cancel);
        if (result.status != 0) return result;
    }
    // The frame visitor is built with progress off and the text visitor with the real switch, so
    // one bar runs for the shared walk, measured in characters.
    ORVSProofFrameCallback frames(run.state, 0, items, kFramesPassMessageKey, kScopeTextFrames);
    ORVSProofStoryCallback text(run.state, show, characters, kTextPassMessageKey);
    if (frames.GetResult() != 0 || text.GetResult() != 0) {
        result.status = 1;
        return result;
    }
    result.status = WalkResult(WalkDocumentItems(document, &frames, &text, options, nullptr, nullptr, cancel), cancel);
    result.frames = frames.ProofedCount();
    result.runs = text.ProofedCount();
    return result;
}

ProofPassResult RunProofStepPasses(const UIDRef& document, const MergePassRun& run, PassOrder order, bool framesFirst,
                                   int16_t* cancel)
{
    ProofPassResult total;
    // Counts add up and the first nonzero status stays. A frame pass with 4 frames followed by a
    // text pass with 2 frames and 9 runs gives 6 frames and 9 runs.
    const auto add = [&total](const ProofPassResult& pass) {
        total.frames += pass.frames;
        total.runs += pass.runs;
        if (total.status == 0) total.status = pass.status;
    };
    // Looks at the flag, not at the status: a pass that could not build its visitors returns
    // status 1 without touching the flag, and the other pass still runs. The same holds for a null
    // flag.
    const auto stopped = [cancel] { return cancel && *cancel != 0; };
    if (order == PassOrder::kTextOnly) {
        add(RunProofPasses(document, run, cancel));
    } else if (order == PassOrder::kFramesOnly) {
        add(RunProofFramePass(document, run, cancel));
    } else if (framesFirst) {
        add(RunProofFramePass(document, run, cancel));
        if (!stopped()) add(RunProofPasses(document, run, cancel));
    } else {
        add(RunProofPasses(document, run, cancel));
        if (!stopped()) add(RunProofFramePass(document, run, cancel));
    }
    return total;
}

void SetProofShowKeyFromDocument(const MergePassState& state)
{
    // One sequence number in use gives 0 and two give 1. With 0 only the key "1" is left out of a
    // frame label; MakeProofText writes other keys regardless.
    state.proof.showKeyFlag = state.passes.params.usedSequenceNumbers.size() > 1 ? 1 : 0;
}

ProofPassResult ProofDocument(const UIDRef& document)
{
    ProofPassResult result;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        result.status = 1;
        return result;
    }
    PMString name(kProofLinksStepKey);
    name.Translate();
    sequence->SetName(name);
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    // The sequence numbers in use are counted against the current definition; without one every key is shown.
    if (CollectDocumentMergeParams(document) == 0)
        SetProofShowKeyFromDocument(state);
    else
        state.proof.showKeyFlag = 1;
    const MergePrefsRecord& prefs = state.Preferences();
    // Local to this call: no caller can cancel through it, but a walk that fails in the first pass
    // still holds back the second.
    int16_t cancel = 0;
    result = RunProofStepPasses(document, MergePassRun(state), GetPassOrder(prefs), prefs.framesFirst != 0, &cancel);
    CmdUtils::EndCommandSequence(sequence);
    return result;
}

// Opens no command sequence of its own, unlike ProofDocument. The set of visited stories lives for
// one call, so a second call proofs the same stories again.
int32_t ProofPageItem(const UIDRef& item)
{
    if (!item.IsValid() || !InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)) return 0;
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    std::set<UID> visited;
    return ProofItemTree(state, item, visited);
}

void RunTraceStoryPass()
{
    ORVSTraceStoryCallback trace;
    if (trace.GetResult() != 0) return;
    const UIDRef document = GetFrontDocumentRef();
    if (!document.IsValid()) return;
    RunStoryCallbackOnAllStories(document, &trace);
}
