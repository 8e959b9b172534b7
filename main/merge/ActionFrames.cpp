/*
 * Collects the text frames of a story that carry a rule record, tests their text, and hands the
 * pages where a rule held to a callback. The lists live in the document pass state, so the
 * functions pass data through them and the order of calls matters: a story's list is built,
 * appended to the run list, and the run list is evaluated when it is applied. Evaluation takes
 * each frame's composed range of the story and merges the outcome by page, so several frames on
 * one page share a single entry.
 */
#include "main/merge/ActionFrames.h"

#include <string>

#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextUtils.h"
#include "main/document/PageInfo.h"
#include "main/document/SmallDocumentOps.h"
#include "main/merge/DocumentPasses.h"

ActionFrameLists& GetActionFrameLists() { return GetDocumentPassState().actionFrames; }

namespace {

// The text frames (the splines that hold the column holders) the story runs through, each once.
int32_t StoryActionFrameCandidates(const UIDRef& story, std::vector<UIDRef>& frames)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return 1;
    IDataBase* db = story.GetDataBase();
    for (const UID column : model->GetFrames()) {
        InterfacePtr<IHierarchy> hierarchy(UIDRef(db, column), IID_IHIERARCHY);
        if (!hierarchy) return 1;
        const UIDRef frame(db, hierarchy->GetParentUID());
        if (!frame.IsValid() || !frame.ExistsInDB()) return 1;
        // Columns of one frame have the same parent, so comparing with the last frame pushed drops
        // the repeats that follow each other.
        if (frames.empty() || frames.back() != frame) frames.push_back(frame);
    }
    return 0;
}

// The frame's text: the story and the range of it that is composed into the frame.
struct ActionFrameText {
    UIDRef story;
    int32_t start = 0;
    int32_t span = 0;
};

// The composition knows a frame by its text content UID, not by the UID of the frame itself, so
// that is the one looked up. On false, out may be partly filled.
bool GetActionFrameText(const UIDRef& frame, ActionFrameText& out)
{
    InterfacePtr<IGraphicFrameData> data(frame, IID_IGRAPHICFRAMEDATA);
    if (!data || !data->IsTextFrame()) return false;
    IDataBase* db = frame.GetDataBase();
    const UID columns = data->GetTextContentUID();
    if (columns == kInvalidUID) return false;
    const UID story = TextUtils::StoryOfFrame(db, frame.GetUID());
    if (story == kInvalidUID) return false;
    out.story = UIDRef(db, story);
    InterfacePtr<ITextModel> model(out.story, IID_ITEXTMODEL);
    if (!model) return false;
    const StoryComposition* composition = TextComposer::GetComposition(out.story);
    if (!composition) return false;
    out.start = 0;
    out.span = 0;
    for (const ComposedFrame& composed : composition->frames) {
        if (composed.frame != columns) continue;
        // Both indexes are inclusive: 10 to 14 gives start 10 and span 5, and if the story is 15
        // long the closing mark is then taken off, leaving 4. A frame without composed text keeps
        // span 0.
        if (composed.firstIndex >= 0 && composed.lastIndex >= composed.firstIndex) {
            out.start = composed.firstIndex;
            out.span = composed.lastIndex - composed.firstIndex + 1;
        } else {
            out.start = composed.firstIndex >= 0 ? composed.firstIndex : 0;
        }
        break;
    }
    // The story's closing paragraph mark is not the frame's text.
    if (out.span > 0 && out.start + out.span == model->TotalLength()) --out.span;
    return true;
}

}  // namespace

int32_t BuildActionFrameList(const UIDRef& story, int16_t collect, int32_t* count)
{
    std::vector<UIDRef> frames;
    if (StoryActionFrameCandidates(story, frames) != 0) return 1;
    ActionFrameLists& lists = GetActionFrameLists();
    lists.story.clear();
    for (const UIDRef& frame : frames) {
        ActionFrameAttrRec record;
        if (const int32_t result = ReadActionFrameAttrRec(frame, &record); result != 0) return result;
        // Reading answers 0 for a frame without a record too; only the status tells the two apart.
        if (record.status != 0) continue;
        // The count is added to the caller's value and is not reset here.
        if (count) ++*count;
        if (collect == 1) lists.story.push_back(ActionFrameEntry{frame, std::move(record)});
    }
    return 0;
}

int32_t AppendStoryActionFrames()
{
    ActionFrameLists& lists = GetActionFrameLists();
    lists.run.insert(lists.run.end(), lists.story.begin(), lists.story.end());
    return 0;
}

int32_t EvaluateActionFrameCriteria(const UIDRef& frame, const std::vector<AttrListItem>& criteria, int16_t& matched)
{
    ActionFrameText text;
    if (!GetActionFrameText(frame, text)) return 1;
    InterfacePtr<ITextModel> model(text.story, IID_ITEXTMODEL);
    if (!model) return 1;
    // A frame's text is one range here: the tables and notes it shows are stories of their own.
    std::u32string characters;
    AppendTextRangeToString(*model, text.start, text.start + text.span, characters);
    // The criteria are alternatives: one that holds is enough, and none sets matched back to 0.
    // The caller must therefore start it at 0.
    for (const AttrListItem& criterion : criteria) {
        switch (criterion.item) {
            case 1:
            case 3:
                if (IsBlankText(characters)) matched = 1;
                break;
            case 2:
                if (ContainsText(characters, criterion.arg)) matched = 1;
                break;
            default:
                break;
        }
    }
    return 0;
}

int32_t EvaluateActionFrame(const UIDRef& frame, const ActionFrameAttrRec& record)
{
    int16_t matched = 0;
    if (const int32_t result = EvaluateActionFrameCriteria(frame, record.criteria, matched); result != 0) return result;
    if (record.actions.empty() || record.actions.front().item != 1) return 0;
    int32_t pageIndex = -1;
    UIDRef item = frame;
    PageInfoOut out;
    out.pageIndex = &pageIndex;
    GetPageInfoOfItem(item, out);
    // The index keeps its starting -1 when no page was found for the frame, and such a frame
    // leaves no entry.
    if (pageIndex < 0) return 0;
    ActionFrameLists& lists = GetActionFrameLists();
    std::vector<ActionFramePageEntry>& pages = lists.pages;
    if (lists.pageSlots.size() != pages.size()) {
        lists.pageSlots.clear();
        for (size_t slot = 0; slot < pages.size(); ++slot) lists.pageSlots.try_emplace(pages[slot].pageIndex, slot);
    }
    // The slot offered is the index the next push_back fills: with two pages listed, a new page
    // gets slot 2. For a page already listed, the stored slot comes back instead.
    const auto [found, added] = lists.pageSlots.try_emplace(pageIndex, pages.size());
    if (added) {
        pages.push_back(ActionFramePageEntry{pageIndex, matched});
    } else {
        ActionFramePageEntry& entry = pages[found->second];
        // One matching frame is enough for the page, whatever its other frames say.
        entry.matched = static_cast<int16_t>(entry.matched | matched);
    }
    return 0;
}

int32_t ApplyActionFrames(const UIDRef& document, const ActionFramePageAction& pageAction)
{
    ActionFrameLists& lists = GetActionFrameLists();
    if (lists.run.empty()) return 0;
    // The ranges tested below come from the composition, so it has to be current before the first
    // frame is evaluated.
    RecomposeDocumentTextByRef(document, 0);
    int32_t result = 0;
    for (const ActionFrameEntry& entry : lists.run) {
        result = EvaluateActionFrame(entry.frame, entry.record);
        if (result != 0) break;
    }
    // Pages are acted upon only after every frame was evaluated, so an error in evaluation leaves
    // all pages as they are.
    if (result == 0) {
        for (const ActionFramePageEntry& page : lists.pages) {
            if (page.matched == 0) continue;
            // A matched page without an installed action counts as error 1; calling an empty
            // std::function would throw.
            result = pageAction ? pageAction(document, page.pageIndex) : 1;
            if (result != 0) break;
        }
    }
    lists.pages.clear();
    lists.pageSlots.clear();
    lists.run.clear();
    lists.story.clear();
    return result;
}
