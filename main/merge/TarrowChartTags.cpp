/*
 * Keeps chart tags in a fixed 268-byte layout, and finds or sorts the items that carry them. The
 * encode and decode functions fix the layout; the take and copy functions wrap them for memory
 * blocks and hand an earlier failure status straight on. Both visitors decode the bytes the walk
 * gives them and act on the current item: one compares the tag name and collects the item, the
 * other files it in the shared run-wide lists. Those lists stay sorted because an insertion first
 * looks for its place.
 */
#include "main/merge/TarrowChartTags.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "common/bytes/LittleEndianFields.h"
#include "host/base/PMString.h"
#include "main/document/DocumentWalk.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageInfo.h"
#include "main/foundation/ProductModes.h"

namespace {

// Edges closer than this count as equal, so a rounding difference in the coordinates does not put
// two items of one row in the wrong order.
constexpr double kSameEdge = 1e-8;

int32_t ReadInt32(const uint8_t* p) { return LittleEndian::GetSigned32(p); }

// Copies the length byte and the characters in use; the longest name, 255 characters, fills the
// 256 bytes exactly. A null name gives the empty name.
void CopyName(uint8_t (&destination)[256], const uint8_t* name)
{
    destination[0] = 0;
    if (!name) return;
    std::memcpy(destination, name, static_cast<size_t>(name[0]) + 1);
}

// The lengths are compared first, so bytes left behind the end of a name play no part.
bool SameName(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// The page index of the item (-1 off the pages).
int32_t PageIndexOf(const UIDRef& item)
{
    UIDRef copy = item;
    int32_t page = -1;
    PageInfoOut out;
    out.pageIndex = &page;
    GetPageInfoOfItem(copy, out);
    return page;
}

}  // namespace

void EncodeChartTagRecord(const ChartTagRecord& record, uint8_t* out)
{
    // Cleared first, because only the used part of the name is copied: for a name of 3 characters
    // 4 bytes are written and the other 252 stay zero.
    std::memset(out, 0, kChartTagRecordSize);
    LittleEndian::Put32(out + kChartTagKindOffset, static_cast<uint32_t>(record.kind));
    LittleEndian::Put32(out + kChartTagPresenceOffset, static_cast<uint32_t>(record.presence));
    std::memcpy(out + kChartTagNameOffset, record.name, static_cast<size_t>(record.name[0]) + 1);
    LittleEndian::Put32(out + kChartTagPositionOffset, static_cast<uint32_t>(record.position));
}

ChartTagRecord DecodeChartTagRecord(const uint8_t* bytes, int32_t size)
{
    // A stored entry may be shorter than a record: what it lacks reads as zeros.
    uint8_t whole[kChartTagRecordSize] = {};
    if (bytes && size > 0) std::memcpy(whole, bytes, static_cast<size_t>(std::min(size, kChartTagRecordSize)));
    ChartTagRecord record;
    record.kind = ReadInt32(whole + kChartTagKindOffset);
    record.presence = ReadInt32(whole + kChartTagPresenceOffset);
    std::memcpy(record.name, whole + kChartTagNameOffset, sizeof record.name);
    record.position = ReadInt32(whole + kChartTagPositionOffset);
    return record;
}

int16_t TakeChartTagRecord(Ptr source, int16_t freeSource, ChartTagRecord* destination, int16_t status)
{
    if (status != 0) return status;
    // The block is freed on this path too when asked, so a caller that passes status 0 and asks
    // for it has given the block up in either case.
    if (!source || !destination) {
        if (freeSource) MemDisposePtr(source);
        return 1;
    }
    *destination = DecodeChartTagRecord(reinterpret_cast<const uint8_t*>(source), MemGetPtrSize(source));
    if (freeSource) MemDisposePtr(source);
    return 0;
}

int16_t CopyChartTagRecord(const ChartTagRecord& source, Ptr* copy, int16_t status)
{
    if (status != 0) return status;
    if (!copy) return 1;
    *copy = MemNewPtr(kChartTagRecordSize);
    if (!*copy) return kChartTagOutOfMemory;
    EncodeChartTagRecord(source, reinterpret_cast<uint8_t*>(*copy));
    return 0;
}

// ---- The finder

ORVSTarrowChartTagFrameCallback::ORVSTarrowChartTagFrameCallback(const uint8_t* tagName, int32_t remove,
                                                                 int16_t showProgress, UIDList* list,
                                                                 const char* messageKey)
    : fRemove(remove), fList(list)
{
    CopyName(fName, tagName);
    SetDataKey(kChartTagEntry);
    fProgress.Open(showProgress, 0, messageKey);
}

ORVSTarrowChartTagFrameCallback::~ORVSTarrowChartTagFrameCallback() { fProgress.Close(); }

int32_t ORVSTarrowChartTagFrameCallback::ProcessItemLink()
{
    if (!fCurrentItem.IsValid()) return 0;
    ChartTagRecord record;
    Ptr entry = const_cast<Ptr>(fAcceptedData);
    const int16_t taken = TakeChartTagRecord(entry, 0, &record, 0);
    if (taken != 0) return taken;
    if (!SameName(record.name, fName)) return 0;
    // A UID means something only within its database, so an item of another database is not
    // listed; a list without a database takes the item. The removal below does not depend on
    // whether the item was listed.
    if (fList && (!fList->GetDataBase() || fList->GetDataBase() == fCurrentItem.GetDataBase()) &&
        !fList->Contains(fCurrentItem.GetUID()))
        fList->Append(fCurrentItem.GetUID());
    if (fRemove) (void)SetFrameTagDataEntry(fCurrentItem, kMainPageItemKind, kChartTagEntry, nullptr, 0, ProductMode::kMerge);
    return 0;
}

// ---- The sort

ORVSTarrowSortFrameCallback::ORVSTarrowSortFrameCallback(int16_t showProgress, int32_t progressTotal,
                                                         const char* messageKey)
{
    std::memset(fRecord.name, 0, sizeof fRecord.name);
    fProgress.Open(showProgress, progressTotal, messageKey);
}

ORVSTarrowSortFrameCallback::~ORVSTarrowSortFrameCallback() { fProgress.Close(); }

int16_t ORVSTarrowSortFrameCallback::AcceptData(const char* data)
{
    if (!data) return 0;
    const int16_t taken = TakeChartTagRecord(const_cast<Ptr>(data), 0, &fRecord, 0);
    if (taken != 0 && *fStatus == 0) *fStatus = taken;
    return 1;
}

int32_t ORVSTarrowSortFrameCallback::ProcessItemLink()
{
    fPageIndex = PageIndexOf(fCurrentItem);
    if (fRecord.name[0] != 0)
        AddNumberedChartTag();
    else
        AddPositionedChartTag();
    return 0;
}

void ORVSTarrowSortFrameCallback::AddNumberedChartTag()
{
    PMString name;
    name.SetPlatformString(std::string_view(reinterpret_cast<const char*>(fRecord.name + 1), fRecord.name[0]));
    bool ok = false;
    const int32_t number = name.GetAsNumber(&ok);
    if (!ok) return;
    std::vector<NumberedChartTag>& list = GetTarrowChartTagLists().numbered;
    const NumberedChartTag entry{fPageIndex, number};
    // Finds the first entry that does not sort before the new one. With page 0 number 5 and page 2
    // number 1 listed, page 0 number 7 goes between them, while page 0 number 5 meets its equal
    // and is not added again.
    const auto at = std::find_if(list.begin(), list.end(), [&](const NumberedChartTag& listed) {
        return listed.pageIndex > fPageIndex || (listed.pageIndex == fPageIndex && listed.number >= number);
    });
    if (at != list.end() && *at == entry) return;
    list.insert(at, entry);
}

void ORVSTarrowSortFrameCallback::AddPositionedChartTag()
{
    if (!fCurrentItem.IsValid()) return;
    const PMRect bounds = GetItemPasteboardBounds(fCurrentItem);
    std::vector<UIDRef>& list = GetTarrowChartTagLists().positioned;
    // Tops within the tolerance count as one row, where the left edge decides; otherwise the
    // smaller top stays in front. An item at the same place as a listed one goes behind it, so
    // such items keep the order of the walk.
    const auto staysBefore = [&](const UIDRef& listed) {
        const int32_t page = PageIndexOf(listed);
        if (page != fPageIndex) return page < fPageIndex;
        const PMRect other = GetItemPasteboardBounds(listed);
        if (std::fabs(other.top - bounds.top) < kSameEdge) return other.left <= bounds.left + kSameEdge;
        return other.top <= bounds.top + kSameEdge;
    };
    const auto at = std::find_if_not(list.begin(), list.end(), staysBefore);
    list.insert(at, fCurrentItem);
}

int32_t FindTarrowChartTagFrames(const UIDRef& document, const uint8_t* tagName, int32_t firstPage, int32_t lastPage,
                                 int32_t scope)
{
    if (!document.GetDataBase() || !tagName) return 0;
    UIDList found(document.GetDataBase());
    ORVSTarrowChartTagFrameCallback finder(tagName, 0, 0, &found, "");
    WalkOptions options;
    options.pageScope = scope;
    // The walk counts pages from 1 (0 and 0: every page).
    options.firstPage = firstPage >= 0 ? firstPage + 1 : 0;
    // Indexes 0 and 2 become walk pages 1 and 3, while -1 becomes 0.
    options.lastPage = lastPage >= 0 ? lastPage + 1 : 0;
    (void)WalkDocumentItems(document, &finder, nullptr, options, nullptr, nullptr, nullptr);
    return found.Length();
}
