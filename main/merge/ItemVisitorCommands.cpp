/*
 * Runs pairs of frame and story visitors, either down the tree of one page item or over a whole
 * document. The item route recurses through the hierarchy with a set of stories already offered.
 * The document route counts the items, runs the frame pass, and starts the text pass only if the
 * frame pass succeeded. Both document commands wrap these passes in a command sequence, gather the
 * counts through a callback while the visitors still exist, and close the sequence before they
 * report.
 */
#include "main/merge/ItemVisitorCommands.h"

#include <memory>
#include <set>

#include "host/base/StringTables.h"
#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/DocumentPasses.h"
#include "main/merge/RemoveInfoVisitors.h"

namespace {

// The UID is checked against the database before its class is asked for. A missing database, an
// invalid UID or one the database does not know gives the empty ClassID, which VisitItemTree takes
// as nothing to visit.
ClassID ClassOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db && item.GetUID() != kInvalidUID && db->IsValidUID(item.GetUID()) ? db->GetClass(item.GetUID()) : ClassID();
}

// Offers the story, all but its final return, to the visitor. -1 when the story has no text model.
int32_t VisitWholeStory(const UIDRef& story, IStoryCallback* visitor, const UIDRef& item)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return -1;
    // The range excludes the last character: a text model of 12 characters gives start 0 and
    // length 11, and one that holds just its final return gives length 0.
    int32_t start = 0;
    int32_t length = model->TotalLength() - 1;
    return visitor->VisitStory(story, start, length, item, nullptr);
}

// Recursive step of the item route. The visitedStories set is shared by all levels of one call, so
// a story met again in another branch is recognised. An item without a class answers 0, so a stale
// child does not stop its siblings.
int32_t VisitItemTree(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                      std::set<UID>& visitedStories)
{
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ClassOf(item);
    if (itemClass == ClassID()) return 0;

    int32_t status = 0;
    if (itemClass == kMultiColumnItemBoss) {
        const UIDRef story(db, TextUtils::StoryOfFrame(db, item.GetUID()));
        if (story.GetUID() == kInvalidUID) return 0;
        // insert reports true just for a new UID. With a story threaded through three column
        // holders, the first one offers the text and the anchored items; the other two go straight
        // on to their children.
        if (visitedStories.insert(story.GetUID()).second) {
            status = VisitWholeStory(story, storyVisitor, item);
            // The -1 of a story without a text model becomes 1 here, and either failure returns
            // before the anchored items and the children are reached.
            if (status < 0) return 1;
            if (status != 0) return status;
            status = VisitStoryAnchoredItems(story, frameVisitor, storyVisitor, nullptr, nullptr, nullptr);
        }
    } else if (itemClass == kSplineItemBoss) {
        const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
        if (pathStory.IsValid() && visitedStories.insert(pathStory.GetUID()).second) {
            status = VisitWholeStory(pathStory, storyVisitor, item);
            // Unlike a column holder, a spline can do without a text model on its path: -1 is
            // turned into 0 so that the spline itself is still offered to the frame visitor.
            // Another non-zero status skips that visit.
            if (status < 0) status = 0;
        }
        if (status == 0) {
            // The visitor works on a copy, so the children below are still looked up from the
            // original item.
            UIDRef visited = item;
            status = frameVisitor->VisitItem(visited, nullptr);
        }
    }

    // Children last to first; the first that fails ends the loop, the item's own status is answered.
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return status;
    for (int32_t child = hierarchy->GetChildCount() - 1; child >= 0; --child) {
        if (VisitItemTree(UIDRef(db, hierarchy->GetChildUID(child)), frameVisitor, storyVisitor, visitedStories) != 0)
            break;
    }
    return status;
}

// Adds up the full model lengths, final returns included: stories of 10 and 5 characters give 15.
// A story without a text model adds nothing. The sum is handed to the maker of the text visitor.
int32_t DocumentTextLength(const UIDRef& document)
{
    int32_t total = 0;
    IDataBase* db = document.GetDataBase();
    if (!db) return 0;
    for (const UID uid : TextUtils::GetStories(db)) {
        InterfacePtr<ITextModel> model(db, uid, IID_ITEXTMODEL);
        if (model) total += model->TotalLength();
    }
    return total;
}

// Both walks of a document command see every item: document and master pages, hidden layers, the pasteboard.
WalkOptions WholeDocument()
{
    WalkOptions options;
    options.pageScope = kWalkAllPages;
    return options;
}

// One command sequence named by the translated key; null (after the failure alert) when none can be begun.
ICommandSequence* BeginNamedSequence(const char* nameKey, const char* failureKey)
{
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence) {
        ShowErrorAlertByKey(failureKey);
        return nullptr;
    }
    sequence->SetName(TranslateKey(nameKey));
    return sequence;
}

// The frame pass and then the text pass of a document command over the document. The visitors are made by the
// caller's functions once the item count and the text length are known; the first failure is answered.
template <typename FrameVisitor, typename StoryVisitor, typename Done>
int32_t RunDocumentPasses(const UIDRef& document, const char* failureKey, FrameVisitor makeFrameVisitor,
                          StoryVisitor makeStoryVisitor, Done done)
{
    int32_t items = 0;
    // A first walk without visitors only counts the items, because the frame visitor needs the
    // number when it is made.
    int32_t status = WalkDocumentItems(document, nullptr, nullptr, WholeDocument(), &items, nullptr, nullptr);
    if (status != 0) return status;

    auto frameVisitor = makeFrameVisitor(items);
    // A frame visitor that could not be set up ends the run before done is called, so the caller's
    // counts keep their initial values.
    if (frameVisitor->GetResult() != 0) return frameVisitor->GetResult();
    status = WalkDocumentItems(document, frameVisitor.get(), nullptr, WholeDocument(), nullptr, nullptr, nullptr);
    // The walk can answer 0 while the visitor has recorded a failure of its own, so both are
    // asked; the walk's status takes precedence.
    if (status == 0) status = frameVisitor->WalkStatus();
    if (status != 0) {
        // Null in place of the text visitor tells the caller that the text pass did not run, while
        // the counts of the partial frame pass are still delivered.
        done(*frameVisitor, nullptr);
        return status;
    }

    auto storyVisitor = makeStoryVisitor(DocumentTextLength(document));
    if (storyVisitor->GetResult() != 0) {
        ShowErrorAlertByKey(failureKey);
        done(*frameVisitor, nullptr);
        return storyVisitor->GetResult();
    }
    status = RunStoryCallbackOnAllStories(document, storyVisitor.get());
    if (status == 0) status = storyVisitor->WalkStatus();
    // Called after a failed text pass too, so a non-null text visitor means that the pass ran, not
    // that it succeeded. The visitors are destroyed on return, so done must copy what it needs.
    done(*frameVisitor, storyVisitor.get());
    return status;
}

}  // namespace

int32_t VisitPageItemWithVisitors(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor)
{
    if (!frameVisitor || !storyVisitor) return 1;
    std::set<UID> visitedStories;
    return VisitItemTree(item, frameVisitor, storyVisitor, visitedStories);
}

int32_t MergePageItem(const UIDRef& item)
{
    // state and run are locals that args points into, so they are declared before the visitors and
    // outlive them.
    const MergePassState state = MakeMergePassState(GetMergeRunContext());
    const MergePassRun run(state);
    MergeVisitorArgs args;
    args.run = &run;
    args.scope = kScopeAllItems;
    // The questions of a missing picture or article are put once for the run, as in the merge passes.
    for (int i = 0; i < 3; ++i) args.answers[i] = &state.context.answerWords[i];
    args.messageKey = kProcessingFrameSelectionMessageKey;
    BuiltMergeVisitor<IFrameCallback> frameVisitor = BuildFrameMergeVisitor(args);
    // The same args serve both builders with only the message changed, so both visitors share the
    // run and the answer words.
    args.messageKey = kProcessingTextMessageKey;
    BuiltMergeVisitor<IStoryCallback> storyVisitor = BuildTextMergeVisitor(args);
    // Both visitors are checked before the first visit, so a failure to build either one leaves
    // the item unmerged.
    if (!frameVisitor.visitor || !storyVisitor.visitor || frameVisitor.visitor->GetResult() != 0 ||
        storyVisitor.visitor->GetResult() != 0)
        return 1;
    return VisitPageItemWithVisitors(item, frameVisitor.visitor.get(), storyVisitor.visitor.get());
}

LinkInfoRemoval RemoveDocumentLinkInfo(ProductMode mode, const UIDRef& document)
{
    LinkInfoRemoval outcome;
    ICommandSequence* sequence = BeginNamedSequence(kRemoveInfoSequenceKey, kRemoveInfoFailedKey);
    if (!sequence) {
        outcome.status = 1;
        return outcome;
    }
    bool textPassRan = false;
    outcome.status = RunDocumentPasses(
        document, kRemoveInfoFailedKey,
        [mode](int32_t items) {
            return std::make_unique<ORVSRemoveInfoFrameCallback>(mode, 1, items, kProcessingFramesMessageKey);
        },
        [](int32_t length) {
            return std::make_unique<ORVSRemoveInfoCallback>(1, length, kRemovingInfoMessageKey);
        },
        [&](const ORVSRemoveInfoFrameCallback& frames, const ORVSRemoveInfoCallback* text) {
            outcome.items = frames.Removed();
            outcome.itemFailures = frames.Failed();
            if (text) {
                outcome.textLinks = text->Removed();
                textPassRan = true;
            }
        });
    // The pages' rule tags go once the text pass ran.
    if (textPassRan) {
        // Done before the sequence ends, so that it belongs to the same undo step. It also happens
        // when the text pass ended with a failure.
        InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
        if (doc) ClearPageRuleTags(doc.get());
    }
    // Every path after a successful begin comes through here, which keeps begin and end paired.
    CmdUtils::EndCommandSequence(sequence);
    outcome.completed = textPassRan && outcome.status == 0;
    // Failures on single items raise the alert without ending the pass: status 0 with 2 item
    // failures gives completed true and still an alert.
    if (outcome.status != 0 || outcome.itemFailures != 0) ShowErrorAlertByKey(kRemoveInfoFailedKey);
    return outcome;
}

// Follows the same course as RemoveDocumentLinkInfo, without the step for the pages. Failures are
// counted separately for items and text, and one in either is enough for the alert.
PlaceholderRewrite SearchReplacePlaceholders(ProductMode mode, const UIDRef& document)
{
    PlaceholderRewrite outcome;
    ICommandSequence* sequence = BeginNamedSequence(kSearchReplaceSequenceKey, kSearchReplaceFailedKey);
    if (!sequence) {
        outcome.status = 1;
        return outcome;
    }
    bool textPassRan = false;
    outcome.status = RunDocumentPasses(
        document, kSearchReplaceFailedKey,
        [mode](int32_t items) {
            return std::make_unique<ORVSSrchRplcPhFrameCallback>(mode, 1, items, kProcessingFramesMessageKey);
        },
        [](int32_t length) {
            return std::make_unique<ORVSSrchRplcPhTextCallback>(1, length, kProcessingTextMessageKey);
        },
        [&](const ORVSSrchRplcPhFrameCallback& frames, const ORVSSrchRplcPhTextCallback* text) {
            outcome.items = frames.Counts();
            if (text) {
                outcome.text = text->Counts();
                textPassRan = true;
            }
        });
    CmdUtils::EndCommandSequence(sequence);
    outcome.completed = textPassRan && outcome.status == 0;
    if (outcome.status != 0 || outcome.items.failed != 0 || outcome.text.failed != 0)
        ShowErrorAlertByKey(kSearchReplaceFailedKey);
    return outcome;
}
