/*
 * Gives linked page items consecutive numbers as their keys, in the order in which they stand on
 * the page. A run reads its settings, gathers a list of items, opens groups unless they stay
 * whole, drops what does not match, sorts the rest into bands and numbers them in list order. One
 * UIDList passes through these steps and is changed in place. Filtering must follow the opening of
 * groups, because opened groups stay in the list until the filter rejects them.
 */
#include "main/suites/SequencePageItems.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "common/pageitems/PageItemQueries.h"
#include "host/base/PMRect.h"
#include "host/base/StringTables.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/LayoutViewUtils.h"
#include "host/om/InterfacePtr.h"
#include "main/document/ItemPlacementGeometry.h"
#include "main/document/PageInfo.h"
#include "main/document/PageItemCollections.h"
#include "main/foundation/Alerts.h"
#include "main/foundation/CompanionRequests.h"
#include "main/foundation/MergePrefs.h"
#include "main/foundation/ProgressDialog.h"
#include "main/foundation/TextAndPathHelpers.h"
#include "main/merge/LinkAccess.h"
#include "main/merge/PageItemLinkOps.h"
#include "main/merge/ProofPasses.h"
#include "main/merge/ProofVisitors.h"

namespace {

constexpr int16_t kSortTopAscending = 3;
constexpr int16_t kSortTopDescending = 4;
constexpr int16_t kSortLeftAscending = 1;
constexpr int16_t kSortLeftDescending = 2;

// Rounds to the nearest 16.16 value, so 0.5 gives 32768 and differences below 1/131072 of a point
// count as equal.
int32_t Fixed(double distance) { return static_cast<int32_t>(std::floor(distance * 65536.0 + 0.5)); }

// An item with the box it had when a sort began: the sorts read each box once.
struct PlacedItem {
    UID uid;
    double left;
    double top;
};

// Answers more than 0 when a belongs before b. With vertical mode 3, a top of 10 against one of 30
// gives 20 x 65536 = 1310720, so a goes first. A non-zero vertical mode decides alone; the
// horizontal mode is then not looked at.
int32_t ComparePlaced(const PlacedItem& a, const PlacedItem& b, int16_t horizontal, int16_t vertical)
{
    if (vertical == kSortTopAscending) return Fixed(b.top - a.top);
    if (vertical != 0) return Fixed(a.top - b.top);
    if (horizontal == kSortLeftAscending) return Fixed(b.left - a.left);
    return Fixed(a.left - b.left);
}

std::vector<PlacedItem> ReadPlaced(const UIDList& items, int32_t first, int32_t count)
{
    std::vector<PlacedItem> placed;
    placed.reserve(static_cast<size_t>(count));
    for (int32_t i = first; i < first + count; ++i) {
        PMRect box;
        GetItemSpreadBounds(box, items.GetRef(i));
        placed.push_back({items.At(i), box.left, box.top});
    }
    return placed;
}

void ShellSort(std::vector<PlacedItem>& items, size_t first, size_t count, int16_t horizontal, int16_t vertical)
{
    size_t gap = 1;
    // Below 18 entries the gap stays 1 and this is a plain insertion sort. With 100 entries, 100 /
    // 9 is 11, so the gap grows 1, 4, 13 and the passes run with 13, 4 and 1; integer division by
    // 3 walks back through the same gaps and ends at 0.
    if (count / 9 >= 2) {
        while (gap < count / 9) gap = 3 * gap + 1;
    }
    for (; gap > 0; gap /= 3) {
        for (size_t i = first + gap; i < first + count; ++i) {
            const PlacedItem moving = items[i];
            size_t j = i;
            // The bound is tested before items[j - gap] is read, so the index cannot fall below
            // first. The strict comparison stops at an equal entry, which keeps equal entries from
            // passing one another.
            while (j >= first + gap && ComparePlaced(moving, items[j - gap], horizontal, vertical) > 0) {
                items[j] = items[j - gap];
                j -= gap;
            }
            items[j] = moving;
        }
    }
}

UIDList ToList(IDataBase* db, const std::vector<PlacedItem>& placed, const UIDList& items, int32_t first)
{
    std::vector<UID> uids(items.UIDs());
    for (size_t i = 0; i < placed.size(); ++i) uids[static_cast<size_t>(first) + i] = placed[i].uid;
    return UIDList(db, std::move(uids));
}

// The first sort, the band axis and the sort inside a band of an order; false for an order outside 1 to 8.
struct GridOrder {
    // In each pair of modes one is 0: rows come from a vertical first sort and are sorted inside
    // by the left edge, columns the other way round.
    int16_t firstHorizontal;
    int16_t firstVertical;
    bool rows;
    bool ascending;
    int16_t insideHorizontal;
    int16_t insideVertical;
};
bool OrderOf(int16_t order, GridOrder& grid)
{
    switch (order) {
    case 1: grid = {0, kSortTopAscending, true, true, kSortLeftAscending, 0}; return true;
    case 2: grid = {0, kSortTopAscending, true, true, kSortLeftDescending, 0}; return true;
    case 3: grid = {0, kSortTopDescending, true, false, kSortLeftAscending, 0}; return true;
    case 4: grid = {0, kSortTopDescending, true, false, kSortLeftDescending, 0}; return true;
    case 5: grid = {kSortLeftAscending, 0, false, true, 0, kSortTopAscending}; return true;
    case 6: grid = {kSortLeftDescending, 0, false, false, 0, kSortTopAscending}; return true;
    case 7: grid = {kSortLeftAscending, 0, false, true, 0, kSortTopDescending}; return true;
    case 8: grid = {kSortLeftDescending, 0, false, false, 0, kSortTopDescending}; return true;
    default: return false;
    }
}

// Removes, from the end of the list, every item that does not take part.
void FilterItems(UIDList& items, int16_t kind, uint8_t groups)
{
    // Going backwards keeps the indexes still to be visited valid, since a removal shifts only the
    // items behind it.
    for (int32_t i = items.Length() - 1; i >= 0; --i)
        if (ItemMatchesSequenceType(items.GetRef(i), kind, groups) != 1) items.Remove(i);
}

// Opens every group of the list: its frames, and those of nested groups, are appended.
void OpenGroups(UIDList& items)
{
    // The count is taken before anything is appended, so the loop does not run over the added
    // frames. The groups stay in the list; FilterItems, called with the same cleared flag, takes
    // them out.
    const int32_t count = items.Length();
    for (int32_t i = 0; i < count; ++i) {
        const UIDRef item = items.GetRef(i);
        if (IsGroupItem(item)) CollectChildSplines(item, items, 1);
    }
}

void CollectPageItems(const UIDRef& spread, const std::vector<int32_t>& pageIndexes, int16_t kind, uint8_t groups,
                      UIDList* out)
{
    UIDList items(spread.GetDataBase());
    if (InterfacePtr<ISpread> pages{spread, IID_ISPREAD}) {
        for (const int32_t index : pageIndexes) {
            UIDList onPage(spread.GetDataBase());
            pages->GetItemsOnPage(index, onPage, false);
            for (const UID uid : onPage) items.Append(uid);
        }
    }
    if (groups == 0) OpenGroups(items);
    FilterItems(items, kind, groups);
    if (out) *out = items;
}

// Orders and numbers the items; answers the number after the last one given.
int32_t OrderAndNumber(UIDList& items, const SequenceSettings& settings, int32_t first)
{
    if (items.IsEmpty()) return first;
    OrderItemsInGrid(settings.order, settings.gridSize, items);
    return NumberSequencedItems(first, settings.increment, settings.proof, items, settings.filter);
}

}  // namespace

SequenceSettings ReadSequenceSettings()
{
    const MergePrefsRecord& prefs = GetMergePrefs();
    SequenceSettings settings;
    settings.order = prefs.sequenceModes.order.Get();
    settings.filter = prefs.sequenceModes.itemFilter.Get();
    settings.scope = prefs.sequenceModes.scope.Get();
    settings.first = prefs.sequenceNumbers.first.Get();
    settings.increment = prefs.sequenceNumbers.increment.Get();
    settings.gridSize = prefs.sequenceNumbers.gridSize.Get();
    settings.proof = prefs.sequence.proofEachItem;
    settings.restart = prefs.sequence.restartEachPage;
    settings.groups = prefs.sequence.keepGroupsWhole;
    return settings;
}

// No branch returns early, so the sequence begun here is ended for every scope; a scope outside 1
// to 3 numbers nothing and answers 0.
int32_t SequencePageItems(const UIDRef& document, ISelectionManager* selection)
{
    const SequenceSettings settings = ReadSequenceSettings();
    ICommandSequence* sequence = BeginStepCommandSequence(TranslateKey(kSequencePageItemsSequenceKey), 1);
    int32_t numbered = 0;
    if (settings.scope == 1) {
        UIDList items;
        GetSelectedFrames(selection, items, 1, 0);
        if (settings.groups == 0) OpenGroups(items);
        FilterItems(items, settings.filter, settings.groups);
        OrderAndNumber(items, settings, settings.first);
        numbered = items.Length();
    } else if (settings.scope == 2) {
        UIDList items;
        CollectCurrentSpreadItems(document, settings.filter, settings.groups, &items);
        OrderAndNumber(items, settings, settings.first);
        numbered = items.Length();
    } else if (settings.scope == 3) {
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        // With first 1, increment 1 and spreads of 3 and 2 items, the numbers run 1 to 3, then 4
        // and 5; with restart they run 1 to 3, then 1 and 2. A spread without matching items
        // passes the number on.
        int32_t number = settings.first;
        for (int32_t s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
            UIDList items;
            CollectSpreadItems(document, s, settings.filter, settings.groups, &items);
            const int32_t next = OrderAndNumber(items, settings, number);
            number = settings.restart != 0 ? settings.first : next;
            numbered += items.Length();
        }
    }
    EndCommandSequenceIfAny(sequence);
    return numbered;
}

// Groups are decided before the filter is looked at, so a group that qualifies takes part under
// every filter value, not just 4.
int16_t ItemMatchesSequenceType(const UIDRef& item, int16_t filter, uint8_t groups)
{
    if (IsGroupItem(item)) {
        if (groups == 0) return 0;
        return GroupHasScriptTaggedItem(item) || IsVariablePageItem(item).variable ? 1 : 0;
    }
    if (!IsSplineItem(item)) return 0;
    FrameScriptTag tag;
    // A non-zero answer means that no tag was read; only then is variable content checked, and a
    // frame with neither is out whatever the filter.
    if (GetFrameScriptTag(item, tag) != 0 && !IsVariablePageItem(item).variable) return 0;
    switch (filter) {
    case 1:
        return 1;
    case 2: {
        InterfacePtr<IGraphicFrameData> frame(item, IID_IGRAPHICFRAMEDATA);
        if (frame && frame->IsTextFrame()) return 1;
        UIDRef pathStory;
        GetStoryRefOfFrame(pathStory, item, 1, nullptr);
        return pathStory.IsValid() ? 1 : 0;
    }
    case 3:
        return IsEmptyGraphicFrame(item) != 0 ? 1 : 0;
    case 4:
        // Only what the group test accepts, which no single frame is.
        return IsGroupItem(item) ? 1 : 0;
    default:
        return 0;
    }
}

void ShellSortItems(int16_t horizontal, int16_t vertical, int32_t count, UIDList& items, int32_t first)
{
    if (first < 0 || count < 2 || first + count > items.Length()) return;
    std::vector<PlacedItem> placed = ReadPlaced(items, first, count);
    ShellSort(placed, 0, placed.size(), horizontal, vertical);
    items = ToList(items.GetDataBase(), placed, items, first);
}

void OrderItemsInGrid(int16_t order, int32_t gridSize, UIDList& items)
{
    GridOrder grid{};
    if (items.Length() < 2 || !OrderOf(order, grid)) return;
    // A grid of 72 gives 36 points, 2359296 in fixed point. Dividing by 2.0 keeps the half of an
    // odd size: 25 gives 12.5.
    const int32_t tolerance = Fixed(gridSize / 2.0);
    std::vector<PlacedItem> placed = ReadPlaced(items, 0, items.Length());
    ShellSort(placed, 0, placed.size(), grid.firstHorizontal, grid.firstVertical);

    auto axis = [&](const PlacedItem& item) { return grid.rows ? item.top : item.left; };
    auto sortBand = [&](size_t begin, size_t end) {
        if (end - begin >= 2) ShellSort(placed, begin, end - begin, grid.insideHorizontal, grid.insideVertical);
    };
    size_t bandStart = 0;
    for (size_t i = 1; i < placed.size(); ++i) {
        // Each item is measured against the first item of its band, not against its neighbour, so
        // a band cannot creep along a slanting row. With a tolerance of 36, tops of 0, 30, 40 and
        // 70 give the bands 0, 30 and 40, 70, though 30 and 40 are only 10 apart.
        const double difference =
            grid.ascending ? axis(placed[i]) - axis(placed[bandStart]) : axis(placed[bandStart]) - axis(placed[i]);
        // A difference of exactly the tolerance stays in the band. A band is sorted only once it
        // is complete; sorting it earlier could put another entry at bandStart and move the
        // reference.
        if (Fixed(difference) > tolerance) {
            sortBand(bandStart, i);
            bandStart = i;
        }
    }
    sortBand(bandStart, placed.size());
    items = ToList(items.GetDataBase(), placed, items, 0);
}

// Each item uses up one number, whatever its key change answers: first 10 and increment 5 give
// three items 10, 15 and 20, and the answer is 25.
int32_t NumberSequencedItems(int32_t first, int32_t increment, uint8_t proof, const UIDList& items, int16_t filter)
{
    uint8_t message[256] = {};
    GetMessageString(message, kSequenceProgressMessage);
    UpdateMergeProgressDialog(message, 0, 1, 0, 0, 0);
    const int32_t count = items.Length();
    // Thins out the progress updates: 25 items give a step of 2, and the first update shows 2 x
    // 100 / 25 = 8 percent. The minimum of 1 keeps the modulo below from dividing by zero.
    const int32_t step = std::max(1, count / 10);
    std::set<UID> visitedStories;
    const ProductMode mode = GetMergePrefsState().productMode;
    uint32_t number = static_cast<uint32_t>(first);
    for (int32_t i = 0; i < count; ++i) {
        const std::string text = std::to_string(static_cast<int32_t>(number));
        uint8_t key[256] = {};
        // The key is a Pascal string, a length byte and then the digits. The longest number,
        // -2147483648, takes 11 characters, so the buffer has room for each of them.
        key[0] = static_cast<uint8_t>(text.size());
        std::copy(text.begin(), text.end(), key + 1);
        const UIDRef item = items.GetRef(i);
        ChangeKeysInPageItem(mode, item, key, filter, nullptr, &visitedStories);
        if (proof != 0) {
            GetProofState().sequenceAppliedFlag = 1;
            ProofPageItem(item);
        }
        // Numbers wrap around past the int32 range rather than overflow.
        number += static_cast<uint32_t>(increment);
        if ((i + 1) % step == 0) UpdateMergeProgressDialog(message, static_cast<int16_t>((i + 1) * 100LL / count), 1, 0, 0, 0);
    }
    UpdateMergeProgressDialog(nullptr, kProgressClose, 1, 0, 0, 0);
    return static_cast<int32_t>(number);
}

int16_t GetCurrentPageUID(const UIDRef& document, UID* page, int16_t status)
{
    if (page) *page = kInvalidUID;
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    if (!page || !doc || !doc->HasWindow()) return status;
    *page = LayoutViewUtils::GetCurrentPage(document).GetUID();
    return status;
}

void CollectCurrentSpreadItems(const UIDRef& document, int16_t kind, uint8_t groups, UIDList* out)
{
    // The caller's list is reset first, so each early return below leaves it empty rather than
    // holding old items.
    if (out) *out = UIDList(document.GetDataBase());
    UID page = kInvalidUID;
    GetCurrentPageUID(document, &page, 0);
    if (page == kInvalidUID) return;
    UIDRef spread;
    int32_t indexInSpread = -1;
    int32_t masterIndex = -1;
    // A master page is found through the master spread list, other pages through the page list. If
    // the master list cannot be had, spread stays invalid and the check below ends the call.
    if (FindMasterPage(document, page, &masterIndex, &indexInSpread) == 1) {
        InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
        if (masters) spread = UIDRef(document.GetDataBase(), masters->GetNthMasterSpreadUID(masterIndex));
    } else {
        InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
        InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
        int32_t spreadIndex = -1;
        if (!pages || !spreads ||
            GetPageSpreadPosition(document, pages->GetPageIndex(page), &spreadIndex, &indexInSpread) != 1)
            return;
        spread = UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(spreadIndex));
    }
    if (!spread.IsValid() || indexInSpread < 0) return;
    CollectPageItems(spread, {indexInSpread}, kind, groups, out);
}

void CollectSpreadItems(const UIDRef& document, int32_t spreadIndex, int16_t kind, uint8_t groups, UIDList* out)
{
    if (out) *out = UIDList(document.GetDataBase());
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    if (!spreads || spreadIndex < 0 || spreadIndex >= spreads->GetSpreadCount()) return;
    const UIDRef spread(document.GetDataBase(), spreads->GetNthSpreadUID(spreadIndex));
    InterfacePtr<ISpread> pages(spread, IID_ISPREAD);
    if (!pages) return;
    std::vector<int32_t> indexes;
    for (int32_t p = 0; p < pages->GetNumPages(); ++p) indexes.push_back(p);
    CollectPageItems(spread, indexes, kind, groups, out);
}

// Uses the comparison of the sorts, so the sign means the same: above 0 when a goes before b. Both
// boxes are read anew at each call.
int32_t CompareItemPositions(const UIDRef& a, const UIDRef& b, int16_t horizontal, int16_t vertical)
{
    PMRect boxA;
    PMRect boxB;
    GetItemSpreadBounds(boxA, a);
    GetItemSpreadBounds(boxB, b);
    return ComparePlaced({a.GetUID(), boxA.left, boxA.top}, {b.GetUID(), boxB.left, boxB.top}, horizontal, vertical);
}
