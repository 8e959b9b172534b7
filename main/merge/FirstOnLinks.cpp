/*
 * Finds, for a page or a spread, the link that comes first in a chosen reading order. The tracker
 * resolves the index to a spread or page and walks its items, groups, anchored items and text with
 * a frame visitor and a text visitor, which decode the links and record positions into one shared
 * entry. An entry keeps, per link name, the best position for eight orders, so that later queries
 * only compare stored candidates. Finished entries are cached by index; a failed walk discards its
 * entry. Two steps are tied by order: a visitor decodes a link into its own fields, then records
 * it from there.
 */
#include "main/merge/FirstOnLinks.h"

#include <cmath>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/base/PMString.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutUtils.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/TransformUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/ISession.h"
#include "host/om/InterfacePtr.h"
#include "host/text/ITextModel.h"
#include "host/text/TextComposer.h"
#include "host/text/TextOnPathUtils.h"
#include "host/text/TextUtils.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/FrameStoryOps.h"
#include "main/document/PageInfo.h"
#include "main/document/StoryText.h"
#include "main/foundation/EngineGlobals.h"
#include "main/foundation/ProductModes.h"
#include "main/merge/DataTagManager.h"

namespace {

// Two coordinates closer than this count as the same, so rounding noise in transformed bounds does
// not decide the order before the second coordinate is looked at.
constexpr double kEqual = 1e-8;
// Starting value of a candidate. A coordinate has to lie within plus or minus this value to win
// against it.
constexpr double kFar = 1000000;

// Maps t (0 to 3) and f (zero or not) to slots 0 to 7: t = 2 with f = 1 gives 5. The caller must
// have checked t, since nothing here limits it.
int32_t CandidateIndex(int32_t t, int32_t f) { return t * 2 + (f != 0 ? 1 : 0); }

// A rectangle that any real position beats in order (t, f).
PMRect WorstPosition(int32_t t, int32_t f)
{
    // Bit 2 of t asks for the largest primary coordinate and bit 1 for the largest secondary one;
    // f = 0 makes top the primary, otherwise left. With t = 1 and f = 0 (topmost, then rightmost)
    // the start is top 1000000 and left -1000000.
    const double primary = (t & 2) ? -kFar : kFar;
    const double secondary = (t & 1) ? -kFar : kFar;
    const double top = f == 0 ? primary : secondary;
    const double left = f == 0 ? secondary : primary;
    return {left, top, left, top};
}

// Compares one coordinate. When the two are equal within kEqual, decided becomes false and the
// result is false, which tells the caller to go on to the next coordinate.
bool Better(double position, double candidate, bool largest, bool& decided)
{
    const double difference = position - candidate;
    decided = std::fabs(difference) >= kEqual;
    return decided && (largest ? difference > 0 : difference < 0);
}

// Decodes a link of the page into link and its name; false for a link that does not count as an occurrence
// (undecodable, or a first-on link of the current definition).
bool DecodeOccurrenceLink(const uint8_t* data, int32_t length, VariableLinkInfo& link, std::string& name,
                          int16_t& status)
{
    // Cleared first so that nothing of the previously decoded link stays in the visitor's field.
    link = VariableLinkInfo();
    EngineGlobals& globals = GetEngineGlobals();
    status = DecodeLinkInfo(data, length, &link, nullptr, nullptr, status);
    // Both rejections return false, but only this one leaves a nonzero status, which ends the
    // collection. A first-on link is passed over with the status still 0, and the walk goes on.
    if (status != 0) return false;
    ExtractionRecord* record = nullptr;
    if (globals.currentDefinition && FindExtractionRecord(globals.currentDefinition, link.linkName, &record, 0) == 0 &&
        record && (record->magicKey[0] == 1 || record->magicKey[0] == 2))
        return false;
    // The name is length-prefixed: byte 0 holds the length and the characters follow.
    name.assign(reinterpret_cast<const char*>(link.linkName + 1), link.linkName[0]);
    return true;
}

// A rectangle in spread coordinates as the entry keeps positions: relative to the page's top-left corner for a
// page entry, as it is for a spread entry.
PMRect EntryPosition(const FirstOnPageEntry& entry, IDataBase* db, UID page, const PMRect& spreadRect)
{
    if (entry.kind != FirstOnEntryKind::kPage) return spreadRect;
    // Example: with the page's left edge at 600 in the spread, an item at 650 is kept as 50.
    const PMRect bounds = TransformUtils::GetSpreadBounds(UIDRef(db, page));
    return {spreadRect.left - bounds.left, spreadRect.top - bounds.top, spreadRect.right - bounds.left,
            spreadRect.bottom - bounds.top};
}

// Carries both visitors through the recursion between items and text. It holds references only, so
// the visitors must outlive the walk.
struct FirstOnVisitors {
    IFrameCallback& frames;
    ORVSCalcFirstOnTextLinksCallback& texts;
};

// Declared ahead because text leads to anchored items, and those lead back to text.
bool VisitItemForFirstOn(const UIDRef& item, UID page, FirstOnVisitors& visitors);

// The text of the text frame: the story's composed range in that frame, from the first tag run that begins in
// it (a run that continues from an earlier frame counts there), then the items anchored in that range. With
// pathText, the same for the text on the frame's path.
bool VisitTextRangesForFirstOn(const UIDRef& frame, UID page, FirstOnVisitors& visitors, bool pathText)
{
    IDataBase* db = frame.GetDataBase();
    const UID storyUID =
        pathText ? TextOnPathUtils::GetPathStory(frame).GetUID() : TextUtils::StoryOfFrame(db, frame.GetUID());
    // True here means that there is nothing to visit. False is kept for failures, because it stops
    // the whole collection.
    if (storyUID == kInvalidUID) return true;
    const UIDRef story(db, storyUID);
    const StoryComposition* composition = TextComposer::GetComposition(story);
    if (!composition) return true;
    int32_t first = -1, last = -1;
    for (const ComposedFrame& composed : composition->frames) {
        if (composed.textFrame == frame.GetUID() || composed.frame == frame.GetUID()) {
            first = composed.firstIndex;
            last = composed.lastIndex;
            break;
        }
    }
    if (first < 0 || last < first) return true;
    // The composed range includes its last index; from here on the range is half-open, from first
    // up to but not including end.
    const int32_t end = last + 1;
    int32_t start = first;
    InterfacePtr<IORVSDataTagManager> manager(GetExecutionContextSession(), IID_IORVSDATATAGMANAGER);
    if (manager) {
        int32_t runStart = start, runLength = 0;
        DataTagFound found;
        Ptr blob = nullptr;
        manager->GetDataTagAt(story, runStart, runLength, &found, &blob);
        if (blob) MemDisposePtr(blob);
        // Example: the frame begins at 100 and a tag run covers 95 to 104. The run belongs to the
        // earlier frame, so the walk starts at 105. If the run reaches past the frame's end, start
        // is no longer below end and the text walk is left out.
        if (found.start >= 0 && found.start < start) start = found.start + found.length;
    }
    if (start < end) {
        int32_t walkStart = start;
        int32_t walkLength = end - start;
        int16_t abort = 0;
        // A link run may continue into the next frame; the limit makes the text visitor measure
        // only the part that lies in this one.
        visitors.texts.SetLimit(end);
        visitors.texts.VisitStory(story, walkStart, walkLength, frame, &abort);
        if (visitors.texts.WalkStatus() != 0) return false;
    }
    for (const TextUtils::AnchoredItem& anchored : TextUtils::GetAnchoredItems(story)) {
        // Tested against first, not against the moved start: an item anchored inside a run carried
        // over from an earlier frame still sits in this frame.
        if (anchored.position < first || anchored.position >= end || anchored.item == kInvalidUID) continue;
        if (!VisitItemForFirstOn(UIDRef(db, anchored.item), page, visitors)) return false;
    }
    return true;
}

// Visits one item of the entry's page: groups through their members, every other item through the frame
// visitor, and a text frame's text through the text visitor.
bool VisitItemForFirstOn(const UIDRef& item, UID page, FirstOnVisitors& visitors)
{
    // An item owned by another page is skipped without failing. This also holds for group members
    // and anchored items, which are tested one by one as the recursion reaches them.
    if (LayoutUtils::GetOwnerPageUID(item) != page) return true;
    if (item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return false;
        const std::vector<UID> children = hierarchy->GetChildren();
        for (UID child : children)
            if (!VisitItemForFirstOn(UIDRef(item.GetDataBase(), child), page, visitors)) return false;
        return true;
    }
    UIDRef visited = item;
    if (visitors.frames.VisitItem(visited, nullptr) != 0) return false;
    InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
    // Text inside the frame and text on its path are separate stories, so an item that has both is
    // visited for both.
    if (frame && frame->IsTextFrame() && !VisitTextRangesForFirstOn(item, page, visitors, false)) return false;
    if (TextOnPathUtils::HasTextOnPath(item)) return VisitTextRangesForFirstOn(item, page, visitors, true);
    return true;
}

}  // namespace

// Compares top-left corners only; right and bottom play no part. The secondary coordinate counts
// only when the primaries are equal within kEqual. A full tie returns false, so the candidate
// already held stays and the occurrence met first wins.
bool IsBetterFirstOnPosition(const PMRect& position, const PMRect& candidate, int32_t t, int32_t f)
{
    const double positionPrimary = f == 0 ? position.top : position.left;
    const double positionSecondary = f == 0 ? position.left : position.top;
    const double candidatePrimary = f == 0 ? candidate.top : candidate.left;
    const double candidateSecondary = f == 0 ? candidate.left : candidate.top;
    bool decided = false;
    const bool primary = Better(positionPrimary, candidatePrimary, (t & 2) != 0, decided);
    if (decided) return primary;
    return Better(positionSecondary, candidateSecondary, (t & 1) != 0, decided);
}

// Offers one occurrence to the eight candidates of its name. The link is stored once however many
// candidates it wins, and they refer to it by index. An occurrence that wins none is not stored.
void RecordFirstOnOccurrence(FirstOnPageEntry& entry, const std::string& linkName, const PMRect& position,
                             const VariableLinkInfo& link)
{
    FirstOnLinkOccurrence* occurrence = nullptr;
    for (FirstOnLinkOccurrence& existing : entry.occurrences) {
        if (existing.linkName == linkName) {
            occurrence = &existing;
            break;
        }
    }
    if (!occurrence) {
        FirstOnLinkOccurrence made;
        made.linkName = linkName;
        // The new name starts with the worst position in its eight slots, so its first occurrence
        // wins them through the ordinary comparison, without a special case.
        for (int32_t t = 0; t < 4; ++t)
            for (int32_t f = 0; f < 2; ++f) made.candidates[CandidateIndex(t, f)].bounds = WorstPosition(t, f);
        entry.occurrences.push_back(made);
        occurrence = &entry.occurrences.back();
    }
    int32_t recorded = -1;
    for (int32_t t = 0; t < 4; ++t) {
        for (int32_t f = 0; f < 2; ++f) {
            FirstOnCandidate& candidate = occurrence->candidates[CandidateIndex(t, f)];
            if (!IsBetterFirstOnPosition(position, candidate.bounds, t, f)) continue;
            if (recorded < 0) {
                recorded = static_cast<int32_t>(occurrence->links.size());
                occurrence->links.push_back(link);
                // The stored copy drops this pointer, so the entry, which outlives the walk, does
                // not refer to the visitor's link data.
                occurrence->links.back().auxKeys = nullptr;
            }
            candidate.bounds = position;
            candidate.link = recorded;
        }
    }
    if (recorded < 0) return;
    // Records that no candidate names any more go.
    std::vector<int32_t> renumbered(occurrence->links.size(), -1);
    for (const FirstOnCandidate& candidate : occurrence->candidates)
        if (candidate.link >= 0) renumbered[static_cast<size_t>(candidate.link)] = 0;
    int32_t kept = 0;
    // Closes the gaps in order. If the candidates use links 0 and 2 of three, renumbered becomes
    // 0, -1, 1 and link 2 moves to place 1. Since kept never exceeds i, a move does not overwrite
    // a link still to be read.
    for (size_t i = 0; i < renumbered.size(); ++i) {
        if (renumbered[i] < 0) continue;
        renumbered[i] = kept;
        if (static_cast<size_t>(kept) != i) occurrence->links[static_cast<size_t>(kept)] = occurrence->links[i];
        ++kept;
    }
    occurrence->links.resize(static_cast<size_t>(kept));
    // The candidates must take the new numbers, or they would name moved or removed links. At most
    // eight links remain, one per candidate.
    for (FirstOnCandidate& candidate : occurrence->candidates)
        if (candidate.link >= 0) candidate.link = renumbered[static_cast<size_t>(candidate.link)];
}

// Picks the occurrence for order (t, f): with a name, that name's; with an empty name, the best
// over the names, where a tie keeps the name recorded earlier. False means no occurrence, or none
// of that name. With t outside 0 to 3 the result can still be true, but out is left untouched.
bool SelectFirstOccurrence(const FirstOnPageEntry& entry, int32_t t, int32_t f, const std::string& linkName,
                           VariableLinkInfo* out)
{
    if (entry.occurrences.empty()) return false;
    const bool validCorner = t >= 0 && t < 4;
    const FirstOnLinkOccurrence* chosen = nullptr;
    if (!linkName.empty()) {
        for (const FirstOnLinkOccurrence& occurrence : entry.occurrences) {
            if (occurrence.linkName == linkName) {
                chosen = &occurrence;
                break;
            }
        }
        if (!chosen) return false;
    } else {
        chosen = &entry.occurrences.front();
        if (validCorner) {
            const int32_t at = CandidateIndex(t, f);
            for (const FirstOnLinkOccurrence& occurrence : entry.occurrences)
                if (IsBetterFirstOnPosition(occurrence.candidates[at].bounds, chosen->candidates[at].bounds, t, f))
                    chosen = &occurrence;
        }
    }
    if (validCorner && out) {
        // A candidate that no occurrence has won has no link, and out then becomes a blank one.
        const int32_t link = chosen->candidates[CandidateIndex(t, f)].link;
        *out = link >= 0 ? chosen->links[static_cast<size_t>(link)] : VariableLinkInfo();
    }
    return true;
}

ORVSCalcFirstOnFrameLinksCallback::ORVSCalcFirstOnFrameLinksCallback(FirstOnPageEntry& entry, UID page)
    : fEntry(entry), fPage(page)
{
}

int16_t ORVSCalcFirstOnFrameLinksCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    // The length is taken from the memory block itself, so data has to point to the start of a
    // block. The decoded link and name stay in the visitor for ProcessItemLink.
    return DecodeOccurrenceLink(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<Ptr>(data)), fLink,
                                fLinkName, *fStatus)
               ? 1
               : 0;
}

int32_t ORVSCalcFirstOnFrameLinksCallback::ProcessItemLink()
{
    // The position is that of the whole item. Two links of the same name on one item therefore
    // tie, and the first one stays.
    const PMRect position = EntryPosition(fEntry, fCurrentItem.GetDataBase(), fPage,
                                          TransformUtils::GetSpreadBounds(fCurrentItem));
    RecordFirstOnOccurrence(fEntry, fLinkName, position, fLink);
    return 0;
}

ORVSCalcFirstOnTextLinksCallback::ORVSCalcFirstOnTextLinksCallback(FirstOnPageEntry& entry, UID page)
    : fEntry(entry), fPage(page), fOwnerName(GetProductModeName())
{
}

int16_t ORVSCalcFirstOnTextLinksCallback::IsLinkRun(const UIDRef&, const DataTagAttribute& tag)
{
    // Tags whose table name is not the product mode's are ignored before decoding, so foreign data
    // cannot set the shared status and end the walk.
    if (tag.label.table.GetUTF8String() != fOwnerName) return 0;
    const int32_t length = static_cast<int32_t>(tag.data.size());
    return DecodeOccurrenceLink(tag.data.data(), length, fLink, fLinkName, *fStatus) ? 1 : 0;
}

int32_t ORVSCalcFirstOnTextLinksCallback::ProcessLinkRun(const UIDRef& story)
{
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    // Cuts the run at the frame's limit: a run from 100 of length 20, with fThreadEnd 0 and a
    // limit of 110, is measured from 100 to 110.
    const int32_t end = std::min(fPendingStart + fPendingLength - fThreadEnd, fLimit);
    PMRect bounds;
    if (!model || end <= fPendingStart || GetTextRangeBounds(model, fPendingStart, end, bounds) != 0 ||
        bounds.left > bounds.right)
        return 0;  // not composed: nothing to record
    // Text bounds have to be in spread coordinates like the frame positions, since both kinds of
    // link compete in the same candidates.
    PMRect spreadRect;
    if (ConvertItemRectCoordinates(3, fCurrentItem, bounds, &spreadRect, nullptr, nullptr, nullptr, nullptr) != kSuccess)
        return 0;
    RecordFirstOnOccurrence(fEntry, fLinkName, EntryPosition(fEntry, fCurrentItem.GetDataBase(), fPage, spreadRect),
                            fLink);
    return 0;
}

bool FirstOnLinkTracker::CollectPageOccurrences(FirstOnPageEntry& entry)
{
    int32_t spreadIndex = -1, inSpread = -1;
    // entry.index counts pages through the document; the lookup turns it into a spread and a place
    // in that spread. A result of 0 means that there is no such page.
    if (GetPageSpreadPosition(fDocument, entry.index, &spreadIndex, &inSpread) == 0) return false;
    InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
    if (!spreads) return false;
    IDataBase* db = fDocument.GetDataBase();
    InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthSpreadUID(spreadIndex)), IID_ISPREAD);
    if (!spread) return false;
    const UID page = spread->GetNthPageUID(inSpread);
    UIDList items(db);
    spread->GetItemsOnPage(inSpread, items);
    // The visitors get the page because the positions of a page entry are taken relative to its
    // corner.
    ORVSCalcFirstOnFrameLinksCallback frames(entry, page);
    ORVSCalcFirstOnTextLinksCallback texts(entry, page);
    // Both visitors share one status word: a link that does not decode ends the collection.
    int16_t status = 0;
    frames.ShareStatusWord(&status);
    texts.ShareStatusWord(&status);
    FirstOnVisitors visitors{frames, texts};
    for (int32_t i = 0; i < items.Length(); ++i)
        if (!VisitItemForFirstOn(items.GetRef(i), page, visitors)) return false;
    return true;
}

bool FirstOnLinkTracker::CollectSpreadOccurrences(FirstOnPageEntry& entry)
{
    InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
    if (!spreads || entry.index < 0 || entry.index >= spreads->GetSpreadCount()) return false;
    IDataBase* db = fDocument.GetDataBase();
    InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthSpreadUID(entry.index)), IID_ISPREAD);
    if (!spread) return false;
    // Positions of a spread entry stay in spread coordinates, so the visitors need no page. That
    // makes items on different pages comparable within the one entry.
    ORVSCalcFirstOnFrameLinksCallback frames(entry, kInvalidUID);
    ORVSCalcFirstOnTextLinksCallback texts(entry, kInvalidUID);
    // Both visitors share one status word: a link that does not decode ends the collection.
    int16_t status = 0;
    frames.ShareStatusWord(&status);
    texts.ShareStatusWord(&status);
    FirstOnVisitors visitors{frames, texts};
    for (int32_t pageInSpread = 0; pageInSpread < spread->GetNumPages(); ++pageInSpread) {
        UIDList items(db);
        spread->GetItemsOnPage(pageInSpread, items);
        // The page is passed on for the ownership test, so an item counts only in the pass over
        // its own page.
        const UID page = spread->GetNthPageUID(pageInSpread);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!VisitItemForFirstOn(items.GetRef(i), page, visitors)) return false;
    }
    return true;
}

// Returns the cached entry, or collects and stores a new one. A hit does not look at the document
// again. The pointer handed out goes into the vector, and a later entry added to the same vector
// may move it, so use it before asking for another.
bool FirstOnLinkTracker::GetEntry(std::vector<FirstOnPageEntry>& entries, FirstOnEntryKind kind, int32_t index,
                                  const FirstOnPageEntry** out)
{
    std::unordered_map<int32_t, size_t>& at = kind == FirstOnEntryKind::kPage ? fPageAt : fSpreadAt;
    if (const auto found = at.find(index); found != at.end()) {
        *out = &entries[found->second];
        return true;
    }
    FirstOnPageEntry made;
    made.index = index;
    made.kind = kind;
    // A failed collection is not stored, so partial results are not served later and the next
    // request tries again.
    if (!(kind == FirstOnEntryKind::kPage ? CollectPageOccurrences(made) : CollectSpreadOccurrences(made))) return false;
    // The size before push_back is the index that the new entry will take, so this has to come
    // first.
    at.emplace(index, entries.size());
    entries.push_back(std::move(made));
    *out = &entries.back();
    return true;
}

bool FirstOnLinkTracker::GetFirstOnPageEntry(int32_t pageIndex, const FirstOnPageEntry** out)
{
    return GetEntry(fPages, FirstOnEntryKind::kPage, pageIndex, out);
}

bool FirstOnLinkTracker::GetFirstOnSpreadEntry(int32_t spreadIndex, const FirstOnPageEntry** out)
{
    return GetEntry(fSpreads, FirstOnEntryKind::kSpread, spreadIndex, out);
}

bool FirstOnLinkTracker::FindFirstOnPage(int32_t pageIndex, int32_t t, int32_t f, const std::string& linkName,
                                         VariableLinkInfo& out)
{
    // Cleared before the lookup, so the caller gets a blank link instead of an old one when the
    // result is false or t is out of range.
    out = VariableLinkInfo();
    const FirstOnPageEntry* entry = nullptr;
    return GetFirstOnPageEntry(pageIndex, &entry) && SelectFirstOccurrence(*entry, t, f, linkName, &out);
}

bool FirstOnLinkTracker::FindFirstOnSpread(int32_t spreadIndex, int32_t t, int32_t f, const std::string& linkName,
                                           VariableLinkInfo& out)
{
    out = VariableLinkInfo();
    const FirstOnPageEntry* entry = nullptr;
    // The entry pointer is used up within this expression, before another request could move the
    // stored entries.
    return GetFirstOnSpreadEntry(spreadIndex, &entry) && SelectFirstOccurrence(*entry, t, f, linkName, &out);
}
