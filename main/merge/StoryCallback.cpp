/*
 * Walks a range of a story run by run and joins adjacent pieces with the same tag ID into one
 * pending link run. VisitStory drives it: LookUpRun reads the piece at fPosition, IsLinkRun
 * decides whether it opens a pending run, and FlushPending passes the finished run to
 * ProcessLinkRun. The hooks share the walk's position, range and pending fields, and may move the
 * range end while the walk is under way. A non-zero status word or flush result inside the loop
 * ends the walk early.
 */
#include "main/merge/StoryCallback.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "main/document/DocumentWalk.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/PassProgress.h"

int32_t StoryThreadEnd(const UIDRef& story, int32_t /*position*/)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    return model ? model->TotalLength() : 0;
}

bool HoldsAnchoredItem(const UIDRef& story, int32_t start, int32_t length)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return true;
    if (length <= 0) return false;
    return model->GetText(start, length).GetUTF16().find(kTextChar_ObjectReplacement) != std::u16string::npos;
}

bool IsCountableLinkRun(const UIDRef& story, int32_t start, int32_t length)
{
    // A run of length 1 at position 9 in a thread that ends at 10 gives 9 + 1 >= 10 and is not
    // countable. The same run at position 8 passes on to the anchored-item test.
    if (length <= 1 && start + length >= StoryThreadEnd(story, start)) return false;
    return !HoldsAnchoredItem(story, start, length);
}

ORVSStoryCallback::ORVSStoryCallback() : fTagOwner(GetProductModeName()) {}

int16_t ORVSStoryCallback::BeginStory(const UIDRef&, int32_t&, int32_t&) { return 1; }
int32_t ORVSStoryCallback::EndStory(const UIDRef&) { return 0; }

int16_t ORVSStoryCallback::DecodeTagLink(const DataTagAttribute& tag, VariableLinkInfo& info)
{
    info = VariableLinkInfo{};
    // A tag that another product wrote under the mode's class is none of this product's links.
    if (tag.label.table.GetUTF8String() != fTagOwner) return 0;
    if (tag.data.empty()) return 0;
    const int16_t decoded = DecodeLinkInfo(tag.data.data(), static_cast<int32_t>(tag.data.size()), &info, nullptr, nullptr, 0);
    if (decoded != 0) {
        *fStatus = decoded;
        return 0;
    }
    return 1;
}
int16_t ORVSStoryCallback::IsLinkRun(const UIDRef&, const DataTagAttribute&) { return 0; }
int32_t ORVSStoryCallback::ProcessLinkRun(const UIDRef&) { return fPendingTag ? 0 : 1; }

void ORVSStoryCallback::LookUpRun(const UIDRef& story, std::optional<DataTagAttribute>& tag)
{
    tag.reset();
    fRunLength = 0;
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) return;
    // The run is found by halves where the model keeps it: the walk does not copy the story's runs at each step.
    int32_t runStart = 0, runLength = 0;
    const AttributeList* attributes = nullptr;
    if (!model->GetCharacterRunAt(fPosition, runStart, runLength, attributes) || !attributes) return;
    // What is left of the run from the position on: a run at 10 of length 8, met at position 12,
    // leaves 10 + 8 - 12 = 6.
    fRunLength = runStart + runLength - fPosition;
    fRunLength = std::min(fRunLength, model->TotalLength() - fPosition);
    ClassID boss;
    GetTagAttributeBossID(boss);
    if (const TextAttribute* attribute = TextAttributes::Find(*attributes, boss)) tag = ReadTagAttribute(*attribute);
}

int32_t ORVSStoryCallback::FlushPending(const UIDRef& story)
{
    // The thread end and the current frame are set before the hook, which may read both. The
    // pending fields are cleared only after it, because the hook works from them.
    fThreadEnd = fPendingStart + fPendingLength == StoryThreadEnd(story, fPendingStart) ? 1 : 0;
    GetTextFrameOfTextIndex(story, fPendingStart, fCurrentItem);
    const int32_t result = ProcessLinkRun(story);
    fPendingTag.reset();
    fPendingStart = 0;
    fPendingLength = 0;
    fFlush = 0;
    return result;
}

int32_t ORVSStoryCallback::VisitStory(const UIDRef& story, int32_t& start, int32_t& length, const UIDRef& item,
                                      int16_t* abort)
{
    if (!story.IsValid()) return 1;
    if (BeginStory(story, start, length) == 0) return 0;
    if (!InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) return 1;

    fAbort = abort;
    // Read after BeginStory, which may have narrowed the range.
    fRangeStart = start;
    fRangeEnd = start + length;
    fPosition = start;
    fRunLength = 0;
    fPendingTag.reset();
    fPendingStart = 0;
    fPendingLength = 0;
    fFlush = 0;
    fCurrentItem = item;

    // fRangeEnd is compared afresh on each turn, since a visitor that changes the text length
    // moves it.
    while (fPosition < fRangeEnd && (fAbort == nullptr || *fAbort == 0)) {
        std::optional<DataTagAttribute> tag;
        LookUpRun(story, tag);
        if (fPendingTag) {
            // A pending run ends at an untagged piece, at the thread end or at another tag ID.
            // Otherwise it grows: pieces of 3 and 4 characters from position 5 become one run with
            // start 5 and length 7.
            if (!tag || fPendingStart + fPendingLength == StoryThreadEnd(story, fPendingStart) ||
                tag->uniqueID != fPendingTag->uniqueID)
                fFlush = 1;
            else
                fPendingLength += fRunLength;
        }
        // The flush happens while fPosition stands on the piece after the finished run, so that
        // piece has yet to be handled below.
        if (fFlush == 1) {
            const int32_t runLength = fRunLength;
            const int32_t result = FlushPending(story);
            if (result != 0) {
                start = fRangeStart;
                length = fRangeEnd - fRangeStart;
                return result;
            }
            // A changed fRunLength is the visitor's sign that the runs moved, so the tag read
            // before the flush may no longer belong to this position.
            if (fRunLength != runLength) LookUpRun(story, tag);
        }
        // Not an else of the flush: the piece that closed one link run may itself open the next.
        if (tag && !fPendingTag) {
            if (IsLinkRun(story, *tag) == 1) {
                fPendingTag = std::move(tag);
                fPendingStart = fPosition;
                fPendingLength = fRunLength;
                fFlush = 0;
            }
            // Tested right after IsLinkRun, whose return value cannot tell a decoding failure from
            // a run it declined.
            if (const int16_t status = *fStatus; status != 0) {
                start = fRangeStart;
                length = fRangeEnd - fRangeStart;
                return status;
            }
        }
        // Moves on by at least one character, so the loop also ends where no run was found.
        fPosition += fRunLength > 0 ? fRunLength : 1;
        fProgress.Update(static_cast<int64_t>(fPosition) + fProgressDone);
    }
    // A run that reaches the end of the range has no following piece to trigger its flush, so it
    // is processed here, before EndStory.
    if (fPendingTag) FlushPending(story);

    fProgressDone += fRangeEnd;
    const int32_t result = EndStory(story);
    start = fRangeStart;
    length = fRangeEnd - fRangeStart;
    fProgress.Update(fProgressDone);
    return result;
}
