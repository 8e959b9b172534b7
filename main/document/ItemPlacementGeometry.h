// Geometry of page items for placing and moving them: an item's box in spread coordinates (read and set), its
// box through the pasteboard, top-left alignment of one item to another, parking an item on the pasteboard
// beside its spread, putting a copy on its source's layer right in front of it, comparing transforms, and the
// clipping and import settings of a frame's content. Every change goes through a host command (undoable).
#pragma once

#include <cstdint>

#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"

class IDataBase;

// The item's box in spread coordinates (its inner bounds through its inner-to-spread matrix); empty without
// geometry.
PMRect GetItemSpreadBounds(PMRect& out, const UIDRef& item);
// The item's box through the pasteboard: its inner-to-pasteboard matrix, then the inverse of its spread's.
PMRect GetItemPasteboardPathBounds(PMRect& out, const UIDRef& item);
// Gives the item the box (spread coordinates). Placed content is moved and scaled within its frame (its own box
// stays the file's); other items get the box in their parent's coordinates. Nothing without geometry.
void SetItemSpreadBounds(const UIDRef& item, const PMRect& bounds);

// Moves the item so that its top-left corner (pasteboard coordinates) meets the target's. The command's error,
// or 1 when either reference is invalid or lacks geometry.
int32_t AlignItemTopLeftTo(const UIDRef& item, const UIDRef& target);
// Moves the item horizontally onto the pasteboard, kBesideSpreadGap points off the spread: its left edge right of
// the spread's right edge (rightSide set), or its right edge left of the spread's left edge. The command's error,
// or 1 without a spread.
constexpr double kBesideSpreadGap = 36.0;
int32_t MoveItemBesideSpread(const UIDRef& item, int16_t rightSide);
// Puts the copy (in the source's database) on the source's document layer, directly in front of the source when
// both share a spread layer as parent.
void PlaceCopyAboveSource(UID copy, const UIDRef& source);
// The four transform values of the item's inner-to-parent matrix: rotation (degrees, counter-clockwise as the
// page shows it), skew (degrees) and the horizontal and vertical scale; the identity's values without geometry.
struct TransformValues {
    double rotation = 0, skew = 0, xScale = 1, yScale = 1;
};
TransformValues GetTransformValues(const UIDRef& item);
// 1 when both items have the same class and transform values (rotation, skew, scales) within 1e-8.
int16_t HaveSameTransform(const UIDRef& first, const UIDRef& second);

// Sorts the items it visits into those that hold variable content and those that do not (IsVariablePageItem);
// pages and items of the host class 0x3301 are skipped. Visit answers 1: the walk goes on.
class QVRItemManipulator {
public:
    explicit QVRItemManipulator(IDataBase* db) : fFixedItems(db), fVariableItems(db) {}
    int32_t Visit(const UIDRef& item);
    const UIDList& GetFixedItems() const { return fFixedItems; }
    const UIDList& GetVariableItems() const { return fVariableItems; }

private:
    UIDList fFixedItems;
    UIDList fVariableItems;
};

// The clipping settings of a frame's content ("content import values"): the result is the clipping type (0
// without content); the values are filled only when there is content (values may be null). byteOut of
// GetContentImportState is switch 5.
struct ContentImportValues {
    double threshold = 0;
    double inset = 0;
    uint8_t switches[5] = {};
    int16_t alphaIndex = 0;
    int32_t pathIndex = 0;
};
int32_t GetContentImportState(const UIDRef& frame, uint8_t* byteOut);
int32_t GetContentImportValues(const UIDRef& frame, ContentImportValues* values);
// Writes the clipping settings of the frame's first child (nothing without a child): kind is the clipping type,
// the selector the alpha index for kind 2 and the path index for kind 3.
void SetContentImportValues(const UIDRef& frame, int32_t kind, double threshold, double inset, const uint8_t switches[5],
                            int16_t alphaIndex, int32_t pathIndex);
