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
#include "host/doc/TransformUtils.h"
#include "host/om/HostIDs.h"
#include "host/om/InterfacePtr.h"
#include "main/datasource/RecordDefinition.h"
#include "main/document/PageInfo.h"
#include "main/foundation/EngineGlobals.h"

namespace {

constexpr double kEqual = 1e-8;
constexpr double kFar = 1000000;

int32_t CandidateIndex(int32_t t, int32_t f) { return t * 2 + (f != 0 ? 1 : 0); }

// A rectangle that any real position beats in order (t, f).
PMRect WorstPosition(int32_t t, int32_t f)
{
    const double primary = (t & 2) ? -kFar : kFar;
    const double secondary = (t & 1) ? -kFar : kFar;
    const double top = f == 0 ? primary : secondary;
    const double left = f == 0 ? secondary : primary;
    return {left, top, left, top};
}

bool Better(double position, double candidate, bool largest, bool& decided)
{
    const double difference = position - candidate;
    decided = std::fabs(difference) >= kEqual;
    return decided && (largest ? difference > 0 : difference < 0);
}

// Visits one item of the entry's page: groups through their members, every other item through the visitor.
bool VisitItemForFirstOn(const UIDRef& item, UID page, IFrameCallback& visitor)
{
    if (LayoutUtils::GetOwnerPageUID(item) != page) return true;
    if (item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
        if (!hierarchy) return false;
        const std::vector<UID> children = hierarchy->GetChildren();
        for (UID child : children)
            if (!VisitItemForFirstOn(UIDRef(item.GetDataBase(), child), page, visitor)) return false;
        return true;
    }
    UIDRef visited = item;
    return visitor.VisitItem(visited, nullptr) == 0;
}

}  // namespace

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
        for (int32_t t = 0; t < 4; ++t)
            for (int32_t f = 0; f < 2; ++f) made.candidates[CandidateIndex(t, f)].bounds = WorstPosition(t, f);
        entry.occurrences.push_back(made);
        occurrence = &entry.occurrences.back();
    }
    for (int32_t t = 0; t < 4; ++t) {
        for (int32_t f = 0; f < 2; ++f) {
            FirstOnCandidate& candidate = occurrence->candidates[CandidateIndex(t, f)];
            if (!IsBetterFirstOnPosition(position, candidate.bounds, t, f)) continue;
            candidate.bounds = position;
            candidate.link = link;
            candidate.link.auxKeys = nullptr;
        }
    }
}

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
    if (validCorner && out) *out = chosen->candidates[CandidateIndex(t, f)].link;
    return true;
}

ORVSCalcFirstOnFrameLinksCallback::ORVSCalcFirstOnFrameLinksCallback(FirstOnPageEntry& entry, UID page)
    : fEntry(entry), fPage(page)
{
}

int16_t ORVSCalcFirstOnFrameLinksCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    fLink = VariableLinkInfo();
    EngineGlobals& globals = GetEngineGlobals();
    globals.engineStatus = DecodeLinkInfo(reinterpret_cast<const uint8_t*>(data), MemGetPtrSize(const_cast<Ptr>(data)),
                                          &fLink, nullptr, nullptr, globals.engineStatus);
    if (globals.engineStatus != 0) return 0;
    // First-on links never count as occurrences.
    ExtractionRecord* record = nullptr;
    if (globals.currentDefinition && FindExtractionRecord(globals.currentDefinition, fLink.linkName, &record, 0) == 0 &&
        record && (record->magicKey[0] == 1 || record->magicKey[0] == 2))
        return 0;
    fLinkName.assign(reinterpret_cast<const char*>(fLink.linkName + 1), fLink.linkName[0]);
    return 1;
}

int32_t ORVSCalcFirstOnFrameLinksCallback::ProcessItemLink()
{
    PMRect position = TransformUtils::GetSpreadBounds(fCurrentItem);
    if (fEntry.kind == kFirstOnPageEntry) {
        const PMRect page = TransformUtils::GetSpreadBounds(UIDRef(fCurrentItem.GetDataBase(), fPage));
        position = {position.left - page.left, position.top - page.top, position.right - page.left,
                    position.bottom - page.top};
    }
    RecordFirstOnOccurrence(fEntry, fLinkName, position, fLink);
    return 0;
}

bool FirstOnLinkTracker::CollectPageOccurrences(FirstOnPageEntry& entry)
{
    int32_t spreadIndex = -1, inSpread = -1;
    if (GetPageSpreadPosition(fDocument, entry.index, &spreadIndex, &inSpread) == 0) return false;
    InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
    if (!spreads) return false;
    IDataBase* db = fDocument.GetDataBase();
    InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthSpreadUID(spreadIndex)), IID_ISPREAD);
    if (!spread) return false;
    const UID page = spread->GetNthPageUID(inSpread);
    UIDList items(db);
    spread->GetItemsOnPage(inSpread, items);
    ORVSCalcFirstOnFrameLinksCallback visitor(entry, page);
    for (int32_t i = 0; i < items.Length(); ++i)
        if (!VisitItemForFirstOn(items.GetRef(i), page, visitor)) return false;
    return true;
}

bool FirstOnLinkTracker::CollectSpreadOccurrences(FirstOnPageEntry& entry)
{
    InterfacePtr<ISpreadList> spreads(fDocument, IID_ISPREADLIST);
    if (!spreads || entry.index < 0 || entry.index >= spreads->GetSpreadCount()) return false;
    IDataBase* db = fDocument.GetDataBase();
    InterfacePtr<ISpread> spread(UIDRef(db, spreads->GetNthSpreadUID(entry.index)), IID_ISPREAD);
    if (!spread) return false;
    ORVSCalcFirstOnFrameLinksCallback visitor(entry, kInvalidUID);
    for (int32_t pageInSpread = 0; pageInSpread < spread->GetNumPages(); ++pageInSpread) {
        UIDList items(db);
        spread->GetItemsOnPage(pageInSpread, items);
        const UID page = spread->GetNthPageUID(pageInSpread);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (!VisitItemForFirstOn(items.GetRef(i), page, visitor)) return false;
    }
    return true;
}

bool FirstOnLinkTracker::GetEntry(std::vector<FirstOnPageEntry>& entries, int32_t kind, int32_t index,
                                  const FirstOnPageEntry** out)
{
    for (const FirstOnPageEntry& entry : entries) {
        if (entry.index == index) {
            *out = &entry;
            return true;
        }
    }
    FirstOnPageEntry made;
    made.index = index;
    made.kind = kind;
    if (!(kind == kFirstOnPageEntry ? CollectPageOccurrences(made) : CollectSpreadOccurrences(made))) return false;
    entries.push_back(std::move(made));
    *out = &entries.back();
    return true;
}

bool FirstOnLinkTracker::GetFirstOnPageEntry(int32_t pageIndex, const FirstOnPageEntry** out)
{
    return GetEntry(fPages, kFirstOnPageEntry, pageIndex, out);
}

bool FirstOnLinkTracker::GetFirstOnSpreadEntry(int32_t spreadIndex, const FirstOnPageEntry** out)
{
    return GetEntry(fSpreads, kFirstOnSpreadEntry, spreadIndex, out);
}

bool FirstOnLinkTracker::FindFirstOnPage(int32_t pageIndex, int32_t t, int32_t f, const std::string& linkName,
                                         VariableLinkInfo& out)
{
    out = VariableLinkInfo();
    const FirstOnPageEntry* entry = nullptr;
    return GetFirstOnPageEntry(pageIndex, &entry) && SelectFirstOccurrence(*entry, t, f, linkName, &out);
}

bool FirstOnLinkTracker::FindFirstOnSpread(int32_t spreadIndex, int32_t t, int32_t f, const std::string& linkName,
                                           VariableLinkInfo& out)
{
    out = VariableLinkInfo();
    const FirstOnPageEntry* entry = nullptr;
    return GetFirstOnSpreadEntry(spreadIndex, &entry) && SelectFirstOccurrence(*entry, t, f, linkName, &out);
}
