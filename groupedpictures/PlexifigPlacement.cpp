/*
 * Ties frames to their placed grouped pictures and does the document work around placing one. The
 * tie is recorded on both sides: the frame's record names the picture, and the picture's record
 * names itself and its frame. GetLivePlacedPicture accepts the pair only when both sides agree.
 * The other functions find the layer or master spread to work on, anchor an item in a frame's
 * text, copy items together with their stories, release master items, and tell whether an item is
 * locked or hidden.
 */
#include "groupedpictures/PlexifigPlacement.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/foundation/TimeUtils.h"
#include "groupedpictures/PlexifigData.h"
#include "groupedpictures/PlexifigItemData.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageItemVisibility.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/MasterSpreadUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextCmdUtils.h"
#include "host/text/TextUtils.h"

// Gives the recorded UID as it stands; the item may have been deleted since. GetLivePlacedPicture
// is the one that checks.
UID GetPlacedPictureUID(const UIDRef& frame)
{
    const auto record = ReadPlacedPicture(frame);
    return record ? record->picture : kInvalidUID;
}

// Writes the frame's half of the tie only. Until SetPlacedPictureOwner has written the picture's
// half, GetLivePlacedPicture finds no picture. Storing kInvalidUID makes the frame read as having
// none.
bool SetPlacedPictureUID(const UIDRef& frame, UID picture)
{
    PlacedPictureRecord record;
    record.time = static_cast<int32_t>(GetCurrentTimeSeconds(nullptr));
    record.picture = picture;
    return WritePlacedPicture(frame, record);
}

// The item's own UID goes into its record, so that the record can later be recognised as written
// for this very item.
bool SetPlacedPictureOwner(const UIDRef& item, const UIDRef& frame)
{
    return WritePlacedPictureOwner(item, {kPlacedPictureRecordVersion, item.GetUID(), frame.GetUID()});
}

bool IsGroupedPictureItem(const UIDRef& item)
{
    // Every page item serves both interfaces: an item is a grouped picture when it names its file or master.
    InterfacePtr<IPXFileData> file(item, IID_IPXFILEDATA);
    if (file && !file->Get().IsEmpty()) return true;
    InterfacePtr<IPXMasterNameData> name(item, IID_IPXMASTERNAMEDATA);
    return name && !name->Get().IsEmpty();
}

// Both UIDs must match. If item 200 was recorded for frame 50 and a duplicate 201 carries the same
// record, the record still says 200, so 201 does not count as the frame's picture.
bool IsPlacedPictureOf(const UIDRef& item, const UIDRef& frame)
{
    const auto owner = ReadPlacedPictureOwner(item);
    return owner && owner->picture == item.GetUID() && owner->frame == frame.GetUID();
}

// Goes from the cheap test to the closer ones: a recorded UID, an item that exists and is a page
// item, one that names a file or master, and an owner record pointing back at this frame. Failing
// any of them gives kInvalidUID, so callers need only one comparison.
UID GetLivePlacedPicture(const UIDRef& frame)
{
    if (!frame.GetDataBase()) return kInvalidUID;
    const UID picture = GetPlacedPictureUID(frame);
    if (picture == kInvalidUID) return kInvalidUID;
    const UIDRef item(frame.GetDataBase(), picture);
    if (!item.ExistsInDB() || !LayoutUtils::IsPageItem(item)) return kInvalidUID;
    return IsGroupedPictureItem(item) && IsPlacedPictureOf(item, frame) ? picture : kInvalidUID;
}

UIDRef GetSpreadLayer(const UIDRef& document, UID spread)
{
    IDataBase* db = document.GetDataBase();
    if (!db) return {};
    // No spread given means the document's first one.
    if (spread == kInvalidUID) {
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        if (!spreads || spreads->Count() == 0) return {};
        spread = spreads->GetNthUID(0);
    }
    InterfacePtr<ISpread> spreadData(db, spread, IID_ISPREAD);
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!spreadData || !layers) return {};
    // What is returned is the given spread's own layer for the document's active layer, not the
    // document layer itself.
    const UID layer = spreadData->GetSpreadLayerFor(layers->GetActiveLayerUID());
    return layer == kInvalidUID ? UIDRef() : UIDRef(db, layer);
}

// Names are compared as UTF-8 text, so case counts. If several masters share the name, the first
// in the list wins.
UID FindMasterSpreadByName(IDataBase* db, const PMString& name)
{
    for (const UID master : MasterSpreadUtils::GetMasterSpreads(db)) {
        InterfacePtr<IMasterSpread> data(db, master, IID_IMASTERSPREAD);
        if (data && data->GetName().GetUTF8String() == name.GetUTF8String()) return master;
    }
    return kInvalidUID;
}

// Replaces count characters at index with the anchored item; a count of 0 only inserts. All ranges
// are checked before the text is touched.
ErrorCode AnchorItemInStory(const UIDRef& item, const UIDRef& frame, int32_t index, int32_t count)
{
    IDataBase* db = frame.GetDataBase();
    if (!db) return kFailure;
    const UID storyUID = TextUtils::StoryOfFrame(db, frame.GetUID());
    if (storyUID == kInvalidUID) return kFailure;
    const UIDRef story(db, storyUID);
    InterfacePtr<ITextModel> text(story, IID_ITEXTMODEL);
    if (!text) return kFailure;
    // The closing character of the story stays where it is: nothing is anchored or replaced past it.
    const int32_t last = text->TotalLength() - 1;
    if (index == kPXTextIndexAtEnd) index = last;
    // With a total length of 11, last is 10. Index 8 allows a count of up to 2, and 3 is refused.
    // Comparing with last - index avoids the overflow that index + count could run into.
    if (index < 0 || index > last || count < 0 || count > last - index) return kFailure;
    if (count > 0) {
        const ErrorCode deleted = TextCmdUtils::DeleteText(story, index, count);
        if (deleted != kSuccess) return deleted;
    }
    // The index still holds after the delete, because the removed characters began at it and the
    // text before it did not move.
    return TextCmdUtils::AnchorItem(story, index, item.GetUID());
}

void ReleaseMasterItems(const UIDRef& document)
{
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages || pages->GetPageCount() == 0) return;
    UIDList list(document.GetDataBase());
    for (int32_t i = 0; i < pages->GetPageCount(); ++i) list.Append(pages->GetNthPageUID(i));
    // The order matters: overriding first turns the master's items into items of the pages
    // themselves. Taking the master away first would leave nothing to override.
    LayoutCmdUtils::OverrideMasterItems(list, nullptr);
    LayoutCmdUtils::ApplyMaster(list, kInvalidUID);
}

namespace {

// The attributes of a run as they read in the copy's document: in another document the applied style's
// formatting spelled out (the style's UID means nothing there); in the same one the style kept. Anchors are left
// behind either way: an anchored item belongs to the source's text.
AttributeList Portable(IDataBase* db, IDataBase* to, const AttributeList& attributes, ClassID styleAttribute)
{
    if (db == to) {
        AttributeList same = attributes;
        TextAttributes::Remove(same, kAnchoredItemAttr);
        return same;
    }
    AttributeList portable;
    // The resolved style is the base and the run's own attributes are set over it: if the style
    // says size 10 and the run 12, the copy gets 12.
    const UID style = TextUtils::StyleOf(attributes, styleAttribute);
    if (style != kInvalidUID) portable = TextUtils::ResolveStyle(db, style);
    for (const TextAttribute& attribute : attributes)
        if (attribute.classID != kParaStyleAttr && attribute.classID != kCharStyleAttr &&
            attribute.classID != kAnchoredItemAttr)
            TextAttributes::Set(portable, attribute);
    // The loop above has skipped the run's style references, so any still here came with the
    // resolved style; their UIDs belong to the source's document.
    for (const ClassID styleClass : {kParaStyleAttr, kCharStyleAttr}) TextAttributes::Remove(portable, styleClass);
    return portable;
}

// Pairs each text frame under the source item with its copy (the copy's tree has the source's shape).
void PairTextFrames(const UIDRef& source, const UIDRef& copy, std::vector<std::pair<UID, UID>>& pairs)
{
    InterfacePtr<IGraphicFrameData> frame(source, IID_IGRAPHICFRAMEDATA);
    if (frame && frame->IsTextFrame()) pairs.emplace_back(source.GetUID(), copy.GetUID());
    InterfacePtr<IHierarchy> from(source, IID_IHIERARCHY);
    InterfacePtr<IHierarchy> to(copy, IID_IHIERARCHY);
    // Children are paired by position. With differing counts that would join frames that do not
    // belong together, so the branch is left unpaired.
    if (!from || !to || from->GetChildCount() != to->GetChildCount()) return;
    for (int32_t i = 0; i < from->GetChildCount(); ++i) {
        const UIDRef child(source.GetDataBase(), from->GetChildUID(i));
        if (LayoutUtils::IsPageItem(child))
            PairTextFrames(child, UIDRef(copy.GetDataBase(), to->GetChildUID(i)), pairs);
    }
}

}  // namespace

// copies may be null and is written only on full success. After an error in the text step the
// items already copied are still on the layer, though the caller gets no list of them.
ErrorCode CopyItemsOntoLayer(const UIDList& items, const UIDRef& spreadLayer, UIDList* copies)
{
    UIDList made(spreadLayer.GetDataBase());
    const ErrorCode copied = LayoutCmdUtils::CopyItemsToLayer(items, spreadLayer, &made);
    if (copied != kSuccess) return copied;
    IDataBase* from = items.GetDataBase();
    IDataBase* to = spreadLayer.GetDataBase();
    // A copied text frame shares no story with its source: within one document as across two, the copies run a
    // copy of the story, or they would show no text.
    if (made.Length() == items.Length()) {
        // All items are paired before any story is handled, because one story may run through
        // frames of several items.
        std::vector<std::pair<UID, UID>> pairs;
        for (int32_t i = 0; i < items.Length(); ++i) PairTextFrames(items.GetRef(i), made.GetRef(i), pairs);
        // Each story once, through its copied frames in the story's order.
        std::vector<UID> done;
        for (const auto& [sourceFrame, copyFrame] : pairs) {
            const UID storyUID = TextUtils::StoryOfFrame(from, sourceFrame);
            // A story threaded through three copied frames turns up in three pairs but must be
            // made only once. Frames without a story are skipped.
            if (storyUID == kInvalidUID || std::find(done.begin(), done.end(), storyUID) != done.end()) continue;
            done.push_back(storyUID);
            std::vector<std::pair<int32_t, UID>> frames;
            for (const auto& [otherSource, otherCopy] : pairs) {
                int32_t index = -1;
                if (TextUtils::StoryOfFrame(from, otherSource, &index) == storyUID) frames.emplace_back(index, otherCopy);
            }
            // Sorted by each frame's index in the story: copies found as (2, B) and (0, A) are
            // threaded A, then B. Source frames outside the copied items are not in the list, so
            // the new thread runs through the copied ones alone.
            std::sort(frames.begin(), frames.end());
            const UIDRef source(from, storyUID);
            InterfacePtr<ITextModel> text(source, IID_ITEXTMODEL);
            if (!text) continue;
            // The runs are copied into local vectors, so rewriting their attributes leaves the
            // source's text as it is.
            std::vector<TextRun> characterRuns = text->GetCharacterRuns();
            std::vector<TextRun> paragraphRuns = text->GetParagraphRuns();
            for (TextRun& run : characterRuns) run.attributes = Portable(from, to, run.attributes, kCharStyleAttr);
            for (TextRun& run : paragraphRuns) run.attributes = Portable(from, to, run.attributes, kParaStyleAttr);
            // The text without its closing paragraph end, which every story has of its own.
            const PMString body = text->GetText(0, text->TotalLength() - 1);
            UIDRef story;
            // Inside this loop made is the error code of the story and hides the list of copies,
            // which has the same name.
            ErrorCode made = TextCmdUtils::NewStoryWithRuns(LayoutUtils::GetDocumentRef(to), body, characterRuns,
                                                            paragraphRuns, &story);
            std::vector<UID> threaded;
            for (const auto& frame : frames) threaded.push_back(frame.second);
            if (made == kSuccess) made = TextCmdUtils::ThreadFrames(story, threaded);
            if (made != kSuccess) return made;
        }
    }
    if (copies) *copies = made;
    return kSuccess;
}

namespace {

// Null when the item has no document layer, so both callers test the pointer before asking it
// anything.
InterfacePtr<IDocumentLayer> DocumentLayerOf(const UIDRef& item)
{
    const UID layer = LayoutUtils::GetDocumentLayerUID(item);
    if (layer == kInvalidUID) return {};
    return InterfacePtr<IDocumentLayer>(item.GetDataBase(), layer, IID_IDOCUMENTLAYER);
}

}  // namespace

// A lock on either the item or its document layer is enough. An item with neither interface counts
// as not locked.
bool IsLockedItem(const UIDRef& item)
{
    InterfacePtr<ILockPosition> lock(item, IID_ILOCKPOSITION);
    if (lock && lock->IsLocked()) return true;
    auto layer = DocumentLayerOf(item);
    return layer && layer->IsLocked();
}

// Built like IsLockedItem, but the layer is asked whether it is visible, so its answer is turned
// round; without a layer only the item's own setting counts.
bool IsHiddenItem(const UIDRef& item)
{
    InterfacePtr<IPageItemVisibility> visibility(item, IID_IPAGEITEMVISIBILITY);
    if (visibility && visibility->IsHidden()) return true;
    auto layer = DocumentLayerOf(item);
    return layer && !layer->IsVisible();
}
