/*
 * Changes, finds, applies and removes the variable links of page items. Two recursive walks go
 * through an item's hierarchy, handing frames to a frame visitor and stories to a story visitor.
 * The key change makes its own visitors for each item and joins them by a status word; the content
 * check uses the caller's visitors and reads their findings from a shared flag. The remaining
 * functions test single marks and tags, look up a frame's link in the current record definition,
 * or pass a copied frame list to the sequence commands.
 */
#include "main/merge/PageItemLinkOps.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/foundation/PStringUtils.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISelectionManager.h"
#include "host/om/HostIDs.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/DocumentMarks.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PlacedContentLinks.h"
#include "main/document/StoryText.h"
#include "common/pageitems/VisitorCallbacks.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/RulesCompanionRequests.h"
#include "main/merge/KeyChangeVisitors.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/VariableLinkInfo.h"

namespace {

// The UID is validated before its class is asked for, so an invalid reference yields a default
// ClassID and callers can compare the result without a check of their own.
ClassID ClassOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db && item.GetUID() != kInvalidUID && db->IsValidUID(item.GetUID()) ? db->GetClass(item.GetUID()) : ClassID();
}

IGraphicFrameData::FrameType FrameTypeOf(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    // An item without graphic frame data also answers kPath. Code that must know whether the item
    // is a frame at all has to query the interface too, as CheckItemForVariableContent does.
    return frame ? frame->GetFrameType() : IGraphicFrameData::FrameType::kPath;
}

int32_t StoryLength(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->TotalLength() : -1;
}

// Offers the story, all but its final return, to the visitor with the item it was reached through. -1 when the
// story has no text model.
int32_t VisitWholeStory(const UIDRef& story, IStoryCallback* visitor, const UIDRef& item)
{
    const int32_t total = StoryLength(story);
    if (total < 0) return -1;
    int32_t start = 0;
    // A story of 12 characters is offered as start 0, length 11.
    int32_t length = total - 1;
    return visitor->VisitStory(story, start, length, item, nullptr);
}

// Offers the text of every cell of the tables anchored in the story, each whole, with the item it was reached
// through. Always 0.
int32_t VisitTableCellStories(const UIDRef& story, IStoryCallback* visitor, const UIDRef& item)
{
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
        InterfacePtr<ITableModel> table(UIDRef(story.GetDataBase(), anchored.item), IID_ITABLEMODEL);
        if (!table) continue;
        // The visitor's answer is dropped, so no cell ends the loop early; the caller has to look
        // at what the visitor recorded.
        for (const TableCell& cell : table->GetGrid().cells)
            if (cell.story != kInvalidUID) VisitWholeStory(UIDRef(story.GetDataBase(), cell.story), visitor, item);
    }
    return 0;
}

bool HasItemMark(const UIDRef& item, const char* key)
{
    if (!item.IsValid()) return false;
    // The null outputs ask only whether the entry exists, not what it holds. The product mode is
    // the plug-in's current one, not one handed in by the caller.
    return GetFrameTagDataEntry(item, kMainPageItemKind, FrameTagKey(key), nullptr, nullptr,
                                GetMergePrefsState().productMode) == 1;
}

// Whether the placed graphic's file name begins with the letters of a variable picture's name, in either case.
bool PlacedGraphicLooksVariable(const UIDRef& frame)
{
    uint8_t path[256] = {};
    if (GetPlacedGraphicLinkStatus(frame, nullptr, path) != 0 || path[0] == 0) return false;
    std::string name(reinterpret_cast<const char*>(path + 1), path[0]);
    // Only the last path component is compared: "jobs/MarkBird7.eps" becomes "MarkBird7.eps",
    // which matches "markbird".
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    auto beginsWith = [&name](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (name.size() < n) return false;
        // Only the file name's letters are folded, so the prefixes must be written in lower case.
        // The cast is needed because tolower is undefined for negative char values.
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
        return true;
    };
    return beginsWith("ddg") || beginsWith("markbird");
}

InterfacePtr<ISelectionManager> QuerySelection()
{
    return InterfacePtr<ISelectionManager>(GetExecutionContextSession(), IID_ISELECTIONMANAGER);
}

// Writes text as a length-prefixed string and zeroes the rest. The slot needs capacity + 1 bytes,
// and capacity may not exceed 255 because the length takes one byte. Longer text is cut: capacity
// 3 and "ABCDE" give 3, A, B, C. Null text leaves an empty string.
void PutPString(uint8_t* slot, size_t capacity, const char* text)
{
    std::memset(slot, 0, capacity + 1);
    if (!text) return;
    const size_t length = std::min(std::strlen(text), capacity);
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, text, length);
}

// Handles the item itself first, then recurses into its children. A non-zero answer means that the
// item's own visitors could not be made or that its own visits failed. The visited stories are
// passed down the whole recursion; they are plain UIDs, so one set fits one database only.
int32_t ChangeKeysInItemTree(ProductMode productMode, const UIDRef& item, const uint8_t* key, int16_t mode,
                             int32_t* changed, std::set<UID>& visitedStories)
{
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ClassOf(item);
    // Items of other classes, such as groups, have nothing rewritten themselves and only lead on
    // to their children.
    if (itemClass == kSplineItemBoss || itemClass == kMultiColumnItemBoss) {
        ORVSChangeKeysFrameCallback frameVisitor(productMode, 0, 0, "", changed);
        ORVSChangeKeysTextCallback storyVisitor(productMode, 0, 0, "", changed);
        // A visitor that could not be set up shows it only through its result, so both are tested
        // before they get the key.
        if (frameVisitor.GetResult() != 0 || storyVisitor.GetResult() != 0) return 1;
        frameVisitor.SetReplacementKey(key);
        storyVisitor.SetReplacementKey(key);
        // Both visitors share one status word: the first failure of either ends the change.
        int16_t word = 0;
        frameVisitor.ShareStatusWord(&word);
        storyVisitor.ShareStatusWord(&word);

        int32_t status = 0;
        if (itemClass == kMultiColumnItemBoss) {
            if (mode == kChangeKeysAllLinks || mode == kChangeKeysTextFrameLinks || mode == kChangeKeysAllItems) {
                const UIDRef story(db, TextUtils::StoryOfFrame(db, item.GetUID()));
                // A story threaded through several frames of the item is rewritten, and counted, once.
                if (story.GetUID() != kInvalidUID && visitedStories.insert(story.GetUID()).second) {
                    status = VisitWholeStory(story, &storyVisitor, item);
                    // A negative answer, such as -1 for a story without a text model, counts as
                    // nothing to change. The anchored items are then still visited.
                    if (status < 0) status = 0;
                    if (status == 0) VisitStoryAnchoredItems(story, &frameVisitor, &storyVisitor, nullptr, nullptr, nullptr);
                }
            }
        } else {
            if (mode == kChangeKeysAllLinks || mode == kChangeKeysTextFrameLinks || mode == kChangeKeysAllItems) {
                // A spline can carry a second kind of text, set along its path, in a story of its
                // own. It is rewritten before the frame's own link, and a failure there keeps the
                // frame from being offered.
                const UIDRef pathStory = TextOnPathUtils::GetPathStory(item);
                if (pathStory.IsValid() && visitedStories.insert(pathStory.GetUID()).second) {
                    status = VisitWholeStory(pathStory, &storyVisitor, item);
                    if (status < 0) status = 0;
                }
            }
            const IGraphicFrameData::FrameType type = FrameTypeOf(item);
            // The two wide modes offer any spline. The text-frame mode offers only text frames,
            // and the graphic mode only empty graphic frames; that last mode leaves stories
            // untouched, since neither story branch above accepts it.
            const bool offered = mode == kChangeKeysAllLinks || mode == kChangeKeysAllItems ||
                                 (mode == kChangeKeysTextFrameLinks && type == IGraphicFrameData::FrameType::kTextFrame) ||
                                 (mode == kChangeKeysGraphicFrames && IsEmptyGraphicFrame(item) == 1);
            if (offered && status == 0) {
                // The visitor works on a copy, so the reference used for the children below stays
                // as it was.
                UIDRef visited = item;
                status = frameVisitor.VisitItem(visited, nullptr);
            }
        }
        // The shared word is read even when the calls answered 0: the result of the anchored-item
        // visit is dropped above, so its failures can come back only through this word.
        if (status == 0) status = word;
        if (status != 0) return status;
    }

    // Children from the last to the first; the first that fails ends the loop.
    if (!item.ExistsInDB()) return 0;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    // Counting down keeps the lower indices valid if a visit removes the child just handled. The
    // count is read again each time: if it falls from 3 to 1 while i is 2, that index is skipped
    // instead of being read past the end.
    for (int32_t i = hierarchy->GetChildCount(); i > 0; --i) {
        if (i > hierarchy->GetChildCount()) continue;
        if (ChangeKeysInItemTree(productMode, UIDRef(db, hierarchy->GetChildUID(i - 1)), key, mode, changed,
                                 visitedStories) != 0)
            break;
    }
    return 0;
}

}  // namespace

// Checks the arguments and starts the recursion. A caller that changes several items can pass one
// set to all the calls, so a story threaded through those items is rewritten and counted once;
// without a set, this holds within the single call only.
int32_t ChangeKeysInPageItem(ProductMode productMode, const UIDRef& item, const uint8_t* key, int16_t mode,
                             int32_t* changed, std::set<UID>* visitedStories)
{
    if (!key || !item.IsValid() || !InterfacePtr<IHierarchy>(item, IID_IHIERARCHY)) return 0;
    std::set<UID> own;
    return ChangeKeysInItemTree(productMode, item, key, mode, changed, visitedStories ? *visitedStories : own);
}

// Answers 1 at the first sign of variable content, looking at marks, the item itself, its text,
// its thread, its path text and then its children. The function reads *found but does not write
// it, so both visitors must be set up to report into that same variable, and it must not hold a 1
// from an earlier check.
int16_t CheckItemForVariableContent(const UIDRef& item, IFrameCallback* frameVisitor, IStoryCallback* storyVisitor,
                                    int16_t* found, int16_t ignoreMarks)
{
    if (!item.IsValid() || !frameVisitor || !storyVisitor || !found) return 0;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 0;
    IDataBase* db = item.GetDataBase();
    const ClassID itemClass = ClassOf(item);

    if (itemClass == kGroupItemBoss) {
        std::vector<UID> splines;
        hierarchy->GetDescendants(splines, kSplineItemBoss);
        for (UID uid : splines) {
            const UIDRef frame(db, uid);
            // Splines without frame data are passed over here, but the child loop at the end still
            // reaches them.
            if (!InterfacePtr<IGraphicFrameData>(frame, IID_IGRAPHICFRAMEDATA)) continue;
            if (CheckItemForVariableContent(frame, frameVisitor, storyVisitor, found, ignoreMarks) == 1) return 1;
        }
    }

    const IGraphicFrameData::FrameType type = FrameTypeOf(item);
    const bool isFrame = itemClass == kSplineItemBoss && InterfacePtr<IGraphicFrameData>(item, IID_IGRAPHICFRAMEDATA);
    // With ignoreMarks set, marks, rule tags and telling picture names do not count, and only what
    // the visitors find decides. The recursive calls pass the flag on, so it holds for the whole
    // tree.
    if (ignoreMarks == 0) {
        if (ItemHasVariableMark(item) == 1 || HasActiveFrameRuleTag(item) || ItemHasVariableMarkDeep(item) == 1 ||
            ItemHasRuleTagDeep(item) == 1)
            return 1;
        if (isFrame && type == IGraphicFrameData::FrameType::kGraphicFrame && PlacedGraphicLooksVariable(item)) return 1;
    }

    UIDRef visited = item;
    if (frameVisitor->VisitItem(visited, nullptr) == 0 && *found == 1) return 1;

    if (isFrame && type == IGraphicFrameData::FrameType::kTextFrame && hierarchy->GetChildCount() > 0) {
        // The story is looked up through the frame's first child, which is why a text frame
        // without children skips this block.
        const UIDRef story(db, TextUtils::StoryOfFrame(db, hierarchy->GetChildUID(0)));
        if (story.GetUID() != kInvalidUID) {
            // This answer is dropped on purpose of the test after the cells: the cell visit
            // answers 0 in all cases, so *found there decides for the main text and the cells
            // together.
            VisitWholeStory(story, storyVisitor, item);
            // The cells of a table in the story are stories of their own; their links are the frame's too.
            if (VisitTableCellStories(story, storyVisitor, item) == 0 && *found == 1) return 1;
            if (VisitStoryAnchoredItems(story, frameVisitor, storyVisitor, nullptr, nullptr, nullptr) == 0 && *found == 1)
                return 1;
        }
        // Every frame of the thread, from its first.
        UIDRef first = item;
        // Steps back to the head of the thread. In a thread A, B, C with item B, the first step
        // finds A and the next finds nothing, so first ends as A. Meeting the item again also ends
        // the loop, which covers a thread closed into a ring.
        for (UIDRef previous;; ) {
            GetPreviousThreadedFrame(previous, first);
            if (!previous.IsValid() || previous == item) break;
            first = previous;
            previous = UIDRef();
        }
        // Goes forward from the head, so a link on A or C also makes B count as variable. It stops
        // at the first hit, at the end of the thread, or on coming back to the head.
        for (UIDRef frame = first; frame.IsValid() && *found != 1;) {
            UIDRef offered = frame;
            frameVisitor->VisitItem(offered, nullptr);
            UIDRef next;
            GetNextThreadedFrame(next, frame);
            if (next == first) break;
            frame = next;
        }
        if (*found == 1) return 1;
    }
    if (const UIDRef pathStory = TextOnPathUtils::GetPathStory(item); pathStory.IsValid()) {
        if (VisitWholeStory(pathStory, storyVisitor, item) == 0 && *found == 1) return 1;
    }

    // Runs backwards and rereads the count for the same reason as the loop in
    // ChangeKeysInItemTree. One child with variable content is enough for the whole item.
    for (int32_t i = hierarchy->GetChildCount(); i > 0; --i) {
        if (i > hierarchy->GetChildCount()) continue;
        if (CheckItemForVariableContent(UIDRef(db, hierarchy->GetChildUID(i - 1)), frameVisitor, storyVisitor, found,
                                        ignoreMarks) == 1)
            return 1;
    }
    return 0;
}

// Answers 0 only when the frame has a readable link whose name the current record definition
// knows. The key is filled in before the definition is consulted, so a result of 1 can still come
// with a key, while *link is then null.
int16_t FindFrameVariableLink(const UIDRef& frame, ExtractionRecord** link, uint8_t* key)
{
    if (link) *link = nullptr;
    VariableLinkInfo info;
    info.auxKeys = MemNewHandle(0);
    const int16_t read = GetFrameLinkInfo(frame, &info);
    // Disposed before the first return, so no path leaves the handle behind; the code below needs
    // only the fixed fields of info.
    if (info.auxKeys) MemDisposeHandle(info.auxKeys);
    if (read != 0 || info.status != 0) return 1;
    if (key) {
        // The caller's buffer must hold 256 bytes, since all of them are cleared before the copy.
        std::memset(key, 0, 256);
        CopyPString(key, info.key);
    }
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return 1;
    ExtractionRecord* record = nullptr;
    if (FindExtractionRecord(definition, info.linkName, &record, 0) != 0 || !record) return 1;
    if (link) *link = record;
    return 0;
}

bool HasActiveFrameRuleTag(const UIDRef& frame)
{
    if (!frame.IsValid()) return false;
    RuleTagRecord tag;
    // Having a tag is not enough: one that reads well but carries a non-zero status counts as
    // inactive.
    return GetFrameRuleTag(ToRuleObjectRef(frame), &tag, nullptr) == 0 && tag.status == 0;
}

// Answers true at the first script tag found on a text frame at any depth of the group. Items that
// are not groups answer false, even if they carry a tag themselves.
bool GroupHasScriptTaggedItem(const UIDRef& item)
{
    if (!item.IsValid() || ClassOf(item) != kGroupItemBoss) return false;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return false;
    IDataBase* db = item.GetDataBase();
    std::vector<UID> descendants;
    hierarchy->GetDescendants(descendants);
    for (UID uid : descendants) {
        const UIDRef column(db, uid);
        if (!InterfacePtr<IPMUnknown>(column, IID_ITEXTCOLUMN)) continue;
        // The script tag is kept with the text frame that holds the column.
        UIDRef frame = column;
        // Climbs from the column through its parents to the nearest spline item. If the chain ends
        // without one, frame is still the column, and the tag is asked of that.
        for (UIDRef at = column; at.IsValid();) {
            if (ClassOf(at) == kSplineItemBoss) {
                frame = at;
                break;
            }
            InterfacePtr<IHierarchy> up(at, IID_IHIERARCHY);
            at = up ? UIDRef(db, up->GetParentUID()) : UIDRef();
        }
        FrameScriptTag tag;
        if (GetFrameScriptTag(frame, tag) == 0) return true;
    }
    return false;
}

int16_t IsPassThruImage(const UIDRef& item) { return HasItemMark(item, "rozL") ? 1 : 0; }

int16_t ItemHasVariableMark(const UIDRef& item) { return HasItemMark(item, "rozH") ? 1 : 0; }

int16_t IsDataFrameItem(const UIDRef& item)
{
    int16_t isDataFrame = 0;
    // A header that cannot be read counts as no data frame.
    if (QueryDataFrameHeader(item, &isDataFrame) != 0) return 0;
    return isDataFrame != 0 ? 1 : 0;
}

void ProbeDataFrameBlock(const UIDRef& item)
{
    int16_t flag = 0;
    void* block = nullptr;
    int32_t count = 0;
    ReadDataFrameRecords(item, &flag, &block, &count);
    // The flag, count and records are all dropped. The block is released with free, so the read
    // must hand out malloc memory or leave the pointer null.
    std::free(block);
}

// Builds one data link and applies it to all the frames listed. A null style or rule name gives an
// empty one, and a null locked flag means unlocked.
int16_t ApplyVariableLinkToFrames(const UIDList* frames, const char* linkName, const char* styleName,
                                  const char* ruleName, const int16_t* locked, const int32_t* keyNumber)
{
    if (!frames || !linkName) return 0;
    VariableLinkInfo info;
    info.reserved = 6;
    info.linkType = LinkType::kData;
    PutPString(info.linkName, kLinkNameCapacity, linkName);
    PutPString(info.styleName, kLinkNameCapacity, styleName);
    PutPString(info.ruleName, kLinkNameCapacity, ruleName);
    // The key is kept as text: 42 becomes "42", and without a number the key is "1".
    PutPString(info.key, kLinkKeyCapacity, keyNumber ? std::to_string(*keyNumber).c_str() : "1");
    info.locked = locked ? static_cast<uint8_t>(*locked != 0) : 0;
    const InterfacePtr<ISelectionManager> selection = QuerySelection();
    // The command takes ownership of the list it gets, so it receives a copy and the caller's list
    // stays the caller's.
    return ApplySequenceToFrames(selection.get(), std::make_unique<UIDList>(*frames), &info, 0);
}

int16_t RemoveVariableLinksFromFrames(const UIDList* frames)
{
    if (!frames) return 0;
    const InterfacePtr<ISelectionManager> selection = QuerySelection();
    // As when applying, the command owns a copy of the list, not the list passed in.
    return RemoveLinksFromFrames(selection.get(), std::make_unique<UIDList>(*frames), 0, 0);
}
