// Sequence Page Items: the keys of linked page items renumbered in the order in which the items stand on the
// page. The items of the selection, of the current spread or of every spread are filtered by kind, sorted into
// rows or columns with a tolerance of half a grid step, and given consecutive numbers as their link keys,
// optionally proofed so that the numbers show. The settings come from the preferences record (the sequence page
// items dialog stores them there); the whole run is one command sequence, one step of the undo list.
//
// Positions are the items' boxes in spread coordinates; distances are compared in 16.16 fixed point, each
// rounded as floor(distance x 65536 + 0.5). Each item's box is read once per sort: the sorts compare the boxes
// they read at their start.
#pragma once

#include <cstdint>

#include "host/doc/UIDRef.h"

class ISelectionManager;

constexpr const char* kSequencePageItemsSequenceKey = "0x1B9E00kORVSSequencePageItemsDialogTitleKey";
constexpr int32_t kSequenceProgressMessage = 228;

// The settings of a run, as the preferences record holds them.
struct SequenceSettings {
    int16_t order = 1;      // 1 to 8 (OrderItemsInGrid); any other value keeps the collected order
    int16_t filter = 1;     // 1 every frame, 2 text frames, 3 empty graphic frames, 4 groups only
    int16_t scope = 1;      // 1 the selection, 2 the current spread, 3 every spread
    int32_t first = 1;
    int32_t increment = 1;
    int32_t gridSize = 72;  // points
    uint8_t proof = 0;
    uint8_t restart = 0;    // scope 3: every spread starts again at the first number
    uint8_t groups = 0;     // groups stay whole and count as items; clear: groups are opened into their frames
};
SequenceSettings ReadSequenceSettings();

// Numbers the items of the scope in one command sequence named "0x1B9E00kORVSSequencePageItemsDialogTitleKey".
// The selection (scope 1) is the link suite's selection of the selection manager (null: no selection). Answers
// how many items were numbered.
int32_t SequencePageItems(const UIDRef& document, ISelectionManager* selection);

// 1 when the item takes part: a group only with the groups flag and script-tagged or variable content; a frame
// with a frame script tag or variable content, by the filter.
int16_t ItemMatchesSequenceType(const UIDRef& item, int16_t filter, uint8_t groups);

// Sorts the list in place into the order's bands (rows for orders 1 to 4, columns for 5 to 8) with a tolerance
// of half the grid size; a list of one item, or another order, is left alone.
void OrderItemsInGrid(int16_t order, int32_t gridSize, UIDList& items);

// Gapped insertion sort of count items from first (gaps 1, 4, 13, 40, ... from count / 9 down): with a vertical
// mode, 3 by top ascending and 4 descending; otherwise horizontal mode 1 by left ascending, 2 descending. Items
// that compare equal keep their relative place within a pass.
void ShellSortItems(int16_t horizontal, int16_t vertical, int32_t count, UIDList& items, int32_t first);

// Gives every item of the list, in order, the current number as the key of its links (the filter is the key
// change's mode) and proofs it with the flag; answers the number after the last one given.
int32_t NumberSequencedItems(int32_t first, int32_t increment, uint8_t proof, const UIDList& items, int16_t filter);

// The items of the current page (of the document's layout window), groups opened unless the flag is set, those
// ItemMatchesSequenceType rejects removed; copied to out when given.
void CollectCurrentSpreadItems(const UIDRef& document, int16_t kind, uint8_t groups, UIDList* out);
// The same for every page of the spread of that index, page by page.
void CollectSpreadItems(const UIDRef& document, int32_t spreadIndex, int16_t kind, uint8_t groups, UIDList* out);

// The page the document's layout window shows; 0 when the document has no layout window. The status is
// answered unchanged.
int16_t GetCurrentPageUID(const UIDRef& document, UID* page, int16_t status);

// The difference of the two items' positions in 16.16 fixed point: vertical mode 3 B's top minus A's top,
// another non-zero vertical mode A's top minus B's top; vertical mode 0 with horizontal mode 1 B's left minus
// A's left, otherwise A's left minus B's left.
int32_t CompareItemPositions(const UIDRef& a, const UIDRef& b, int16_t horizontal, int16_t vertical);
