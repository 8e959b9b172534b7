/*
 * Keeps a shared list of placements, so that a later frame with the same file and matching
 * geometry can be traced to an earlier one. Adding measures the frame and its content and returns
 * the record's index; finding compares the path and the two caller values first, then the
 * geometry, and yields the first match. The index can be stored in the frame's own tag data and
 * read back. Bleed and media overhangs, taken from sizes in the same shared state, are measured
 * alike for records and for candidates. Two independent readers follow, one for master spread
 * names and one for data frame texts.
 */
#include "main/document/PlacedPictureRecords.h"

#include <cmath>
#include <cstring>

#include "common/foundation/MemoryLayer.h"
#include "host/base/IDFile.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/PlaceUtils.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/MainFrameTagData.h"
#include "main/document/PageInfo.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/MergeRunContext.h"

namespace {

bool HasGeometry(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    return item.IsValid() && geometry;
}

// Turns a 16.16 fixed-point number into a double: 98304 becomes 1.5.
double Fixed(int32_t value) { return value / 65536.0; }

// How far b sticks out of a on each side, never negative. With a from 0 to 100 and b from -3 to
// 105 horizontally, left is 3 and right is 5; a side that lies inside, or outside by no more than
// the epsilon, gives 0.
PMRect Overhang(const PMRect& b, const PMRect& a)
{
    constexpr double kEpsilon = 1e-8;
    auto side = [](double by) { return by > kEpsilon ? by : 0.0; };
    return {side(a.left - b.left), side(a.top - b.top), side(b.right - a.right), side(b.bottom - a.bottom)};
}

// The item's spread box in its spread's coordinates; false without a spread.
bool SpreadArea(const UIDRef& item, PMRect& area)
{
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    const UID spread = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    // Without a spread there is no area to measure against; the overhang routines then return an
    // all-zero rectangle.
    if (spread == kInvalidUID) return false;
    area = TransformUtils::GetInnerBounds(UIDRef(item.GetDataBase(), spread));
    return true;
}

}  // namespace

// Measures a filled frame and appends the result. The content is the placed item or, failing that,
// the first child of whatever kind; if the frame or that content has no geometry, nothing is added
// and -1 is returned.
int32_t AddPlacedPictureRecord(const UIDRef& frame, const PMString& filePath, int32_t a, int32_t b)
{
    const UIDRef content = PlaceUtils::GetPlacedContent(frame);
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    UIDRef firstChild = content;
    if (!firstChild.IsValid() && hierarchy && hierarchy->GetChildCount() > 0)
        firstChild = UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
    if (!HasGeometry(frame) || !HasGeometry(firstChild)) return -1;
    PlacedPictureRecord record;
    record.valueA = a;
    record.valueB = b;
    GetItemSpreadBounds(record.frameSpreadBounds, frame);
    GetItemPasteboardPathBounds(record.framePasteboardBounds, frame);
    GetBleedOverhang(record.bleedOverhang, frame);
    GetMediaOverhang(record.mediaOverhang, frame);
    record.filePath = filePath;
    UIDRef item = frame;
    GetPageInfoOfItem(item, PageInfoOut{&record.pageIndex});
    record.frameClass = frame.GetDataBase()->GetClass(frame.GetUID());
    record.frameBounds = record.frameSpreadBounds;
    record.frameTransform = GetTransformValues(frame);
    record.contentClass = firstChild.GetDataBase()->GetClass(firstChild.GetUID());
    GetItemSpreadBounds(record.contentBounds, firstChild);
    // Width and height are taken before the corner moves, because right and bottom are rebuilt
    // from them. The content box becomes relative to the frame's top-left corner: with the frame's
    // left at 50, content from 40 to 140 is stored as -10 to 90. MatchesRecord forms the same
    // difference, so a moved frame can still match.
    const double w = record.contentBounds.right - record.contentBounds.left, h = record.contentBounds.bottom - record.contentBounds.top;
    record.contentBounds.left -= record.frameBounds.left;
    record.contentBounds.top -= record.frameBounds.top;
    record.contentBounds.right = record.contentBounds.left + w;
    record.contentBounds.bottom = record.contentBounds.top + h;
    record.contentTransform = GetTransformValues(firstChild);
    auto& records = GetPlacedPictureRecordsState().records;
    records.push_back(record);
    // Records are appended at the end, so indices returned earlier keep pointing at their records
    // until the list is cleared.
    return static_cast<int32_t>(records.size()) - 1;
}

int32_t AddPlacedPictureRecordForFile(const UIDRef& frame, const IDFile& file, int32_t a, int32_t b)
{
    return AddPlacedPictureRecord(frame, file.GetPathString(), a, b);
}

// After this, indices handed out before, including those written into frames' tag data, no longer
// refer to their records.
void ClearPlacedPictureRecords() { GetPlacedPictureRecordsState().records.clear(); }

namespace {

constexpr double kGeometryEpsilon = 1e-8;

bool Near(double a, double b) { return std::fabs(a - b) <= kGeometryEpsilon; }

bool SameTransform(const TransformValues& a, const TransformValues& b)
{
    return Near(a.rotation, b.rotation) && Near(a.skew, b.skew) && Near(a.xScale, b.xScale) && Near(a.yScale, b.yScale);
}

// Each side of the record's overhang is not greater than the frame's by more than the epsilon.
bool OverhangWithin(const PMRect& record, const PMRect& frame)
{
    return record.left <= frame.left + kGeometryEpsilon && record.top <= frame.top + kGeometryEpsilon &&
           record.right <= frame.right + kGeometryEpsilon && record.bottom <= frame.bottom + kGeometryEpsilon;
}

// Folds only A to Z, so "A.PDF" equals "a.pdf", while other letters must agree exactly.
std::u16string Folded(const PMString& text)
{
    std::u16string folded = text.GetUTF16();
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return folded;
}

bool MatchesRecord(const UIDRef& frame, const PlacedPictureRecord& record, int32_t a)
{
    IDataBase* db = frame.GetDataBase();
    PMRect bounds;
    GetItemSpreadBounds(bounds, frame);
    // Without strictReuse the frame must have the same four bounds on the same page, and neither
    // class, transform nor content is compared. With it the position is free, but the size and the
    // further conditions below must agree.
    if (!GetPlacedPictureRecordsState().strictReuse) {
        int32_t page = -1;
        UIDRef item = frame;
        GetPageInfoOfItem(item, PageInfoOut{&page});
        // Without a known number of pages per record (a run that builds no pages) the frame's page is its page
        // within the record; the number is never divided by while it is below 1.
        const int32_t perRecord = GetMergeRunContext().pagesPerRecord;
        // With 2 pages per record, page index 5 becomes 1. A page left at -1 is not reduced.
        if (perRecord > 0 && page >= 0) page %= perRecord;
        return page == record.pageIndex && Near(bounds.left, record.frameBounds.left) &&
               Near(bounds.top, record.frameBounds.top) && Near(bounds.right, record.frameBounds.right) &&
               Near(bounds.bottom, record.frameBounds.bottom);
    }
    if (!Near(bounds.right - bounds.left, record.frameBounds.right - record.frameBounds.left) ||
        !Near(bounds.bottom - bounds.top, record.frameBounds.bottom - record.frameBounds.top))
        return false;
    PMRect bleed, media;
    GetBleedOverhang(bleed, frame);
    GetMediaOverhang(media, frame);
    // The comparison is one-sided: a record with overhang 3 suits a frame with overhang 5, but not
    // the reverse.
    if (!OverhangWithin(record.bleedOverhang, bleed) || !OverhangWithin(record.mediaOverhang, media)) return false;
    if (db->GetClass(frame.GetUID()) != record.frameClass) return false;
    if (!SameTransform(GetTransformValues(frame), record.frameTransform) || a != record.valueA) return false;
    // Value 4 is the picture position that keeps the old content as it is, so the content's class,
    // transform and offset within the frame must match too. For other values the present content
    // does not matter, and an empty frame can match.
    if (a != 4) return true;
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
    const UIDRef child(db, hierarchy->GetChildUID(0));
    if (db->GetClass(child.GetUID()) != record.contentClass) return false;
    if (!SameTransform(GetTransformValues(child), record.contentTransform)) return false;
    PMRect content;
    GetItemSpreadBounds(content, child);
    return Near(content.left - bounds.left, record.contentBounds.left) &&
           Near(content.top - bounds.top, record.contentBounds.top);
}

}  // namespace

namespace {

// FindPlacedPictureRecord; with sameA a record must also have been made with the value a given.
bool FindRecord(const UIDRef& frame, const PMString& filePath, int32_t a, int32_t* index, int32_t b, bool sameA)
{
    // Set before any exit, so a failed search leaves -1.
    if (index) *index = -1;
    IDataBase* db = frame.GetDataBase();
    if (!db || !db->IsValidUID(frame.GetUID())) return false;
    const std::u16string path = Folded(filePath);
    const std::vector<PlacedPictureRecord>& records = GetPlacedPictureRecordsState().records;
    for (size_t i = 0; i < records.size(); ++i) {
        const PlacedPictureRecord& record = records[i];
        // The plain values and the path are tested before MatchesRecord, which has to measure the
        // frame. The earliest added match wins.
        if (record.valueB != b || (sameA && record.valueA != a) || Folded(record.filePath) != path) continue;
        if (!MatchesRecord(frame, record, a)) continue;
        if (index) *index = static_cast<int32_t>(i);
        return true;
    }
    return false;
}

}  // namespace

bool FindPlacedPictureRecord(const UIDRef& frame, const PMString& filePath, int32_t a, int32_t* index, int32_t b)
{
    // Here the value a is not a condition of its own; it counts only in the strict comparison of
    // MatchesRecord.
    return FindRecord(frame, filePath, a, index, b, false);
}

bool FindPlacedPictureRecordByFile(const UIDRef& frame, const IDFile& file, int32_t picturePosition, int32_t* index,
                                   int32_t pdfPage)
{
    // A placement is reused only for the same picture position, whatever the geometry says.
    return FindRecord(frame, file.GetPathString(), picturePosition, index, pdfPage, true);
}

// Reads the entry written by SetFramePlacedPictureIndex: four bytes of index, then two of flag. A
// missing or shorter entry gives 0 and leaves both outputs untouched.
int32_t GetFramePlacedPictureIndex(const UIDRef& frame, int32_t* index, int16_t* flag)
{
    Ptr data = nullptr;
    int32_t length = 0;
    if (GetFrameTagDataEntry(frame, kMainPageItemKind, kPlacedPictureIndexKey, &data, &length, GetMergePrefsState().productMode) != 1)
        return 0;
    const bool whole = data && length >= 6;
    if (whole) {
        if (index) std::memcpy(index, data, 4);
        if (flag) std::memcpy(flag, data + 4, 2);
    }
    MemDisposePtr(data);
    return whole ? 1 : 0;
}

// The six-byte layout, the key and the productMode value must agree with the reader above, or the
// index is not found again.
int16_t SetFramePlacedPictureIndex(const UIDRef& frame, int32_t index, int16_t flag)
{
    Ptr data = MemNewPtr(6);
    if (!data) return 0;
    std::memcpy(data, &index, 4);
    std::memcpy(data + 4, &flag, 2);
    return SetFrameTagDataEntry(frame, kMainPageItemKind, kPlacedPictureIndexKey, data, 6, GetMergePrefsState().productMode);
}

PMRect GetBleedOverhang(PMRect& out, const UIDRef& item)
{
    out = PMRect();
    PMRect area;
    if (!HasGeometry(item) || !SpreadArea(item, area)) return out;
    const auto& state = GetPlacedPictureRecordsState();
    // Widened by left and right bleed, heightened by top and bottom bleed; the top-left corner stays.
    area.right += Fixed(state.bleed[1]) + Fixed(state.bleed[3]);
    // With a spread from 0 to 100 and bleeds of 3 on either side, the area ends at 106, so an item
    // ending at 108 overhangs by 2.
    area.bottom += Fixed(state.bleed[0]) + Fixed(state.bleed[2]);
    out = Overhang(TransformUtils::GetSpreadBounds(item), area);
    return out;
}

PMRect GetMediaOverhang(PMRect& out, const UIDRef& item)
{
    out = PMRect();
    PMRect area;
    if (!HasGeometry(item) || !SpreadArea(item, area)) return out;
    const auto& state = GetPlacedPictureRecordsState();
    // The media area shares the spread's centre. For a spread from 0 to 200 and a media width of
    // 220 it runs from -10 to 210, and an item starting at -15 overhangs by 5 on the left.
    const double cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    const double w = Fixed(state.mediaWidth), h = Fixed(state.mediaHeight);
    area = {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    out = Overhang(TransformUtils::GetSpreadBounds(item), area);
    return out;
}

// Finds the first master spread with exactly this UTF-8 name, case included. The index is the
// position in the master spread list, and -1 when nothing matches.
bool FindNamedEntryIndex(IPMUnknown* object, const char* name, int32_t* index)
{
    if (index) *index = -1;
    InterfacePtr<IMasterSpreadList> list(object, IID_IMASTERSPREADLIST);
    if (!list || !name) return false;
    IDataBase* db = GetDataBase(list.get());
    for (int32_t i = 0; i < list->GetMasterSpreadCount(); ++i) {
        InterfacePtr<IMasterSpread> master(db, list->GetNthMasterSpreadUID(i), IID_IMASTERSPREAD);
        if (master && master->GetName().GetUTF8String() == name) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

// Appends the pairs of texts in the item's data frame records to the handle. A non-zero status is
// passed straight back; otherwise the result is 0, even when nothing could be read.
int16_t ReadDataFrameFields(const UIDRef& item, Handle* handle, int16_t status)
{
    if (status != 0) return status;
    void* block = nullptr;
    int32_t length = 0;
    int16_t flag = 0;
    if (ReadDataFrameRecords(item, &flag, &block, &length) != 0 || !block) return 0;
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    auto int32At = [bytes](int32_t offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    };
    if (handle) {
        // A null handle is replaced by an empty one, which then belongs to the caller; an existing
        // one keeps its bytes and grows.
        if (!*handle) *handle = MemNewHandle(0);
        constexpr int32_t kHeader = 16;
        if (*handle && length > kHeader && int32At(4) == 1) {
            // Reads the entry's text at `at` into a length-prefixed string and steps past its terminator; false when
            // it has no terminator before the entry's end.
            auto readText = [bytes](int32_t& at, int32_t end, uint8_t (&text)[256]) {
                const void* zero = std::memchr(bytes + at, 0, static_cast<size_t>(end - at));
                if (!zero) return false;
                const int32_t size = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - (bytes + at));
                text[0] = static_cast<uint8_t>(size > 255 ? 255 : size);
                std::memcpy(text + 1, bytes + at, text[0]);
                // Steps over the full text even when the copy was cut: 300 bytes are stored as
                // 255, but the cursor moves on by 301.
                at += size + 1;
                return true;
            };
            for (int32_t at = kHeader; at + 4 <= length;) {
                const int32_t entryLength = int32At(at);
                // Six is the smallest entry: the four length bytes and two terminators. The test
                // also guarantees progress, and subtracting from length avoids an overflow that
                // adding a huge entry length could cause.
                if (entryLength < 6 || entryLength > length - at) break;
                const int32_t end = at + entryLength;
                int32_t cursor = at + 4;
                uint8_t first[256], second[256];
                // The order matters, as the first call moves the cursor to the second text. A
                // malformed entry ends the loop, but pairs already appended stay.
                if (!readText(cursor, end, first) || !readText(cursor, end, second)) break;
                // The second text goes out before the first, each behind its length byte. An entry
                // of 15 bytes holding "Name" and "Value" adds 5, "Value", 4, "Name".
                MemAppendBytes(second, *handle, second[0] + 1);
                MemAppendBytes(first, *handle, first[0] + 1);
                at = end;
            }
        }
    }
    MemDisposePtr(static_cast<Ptr>(block));
    return 0;
}
