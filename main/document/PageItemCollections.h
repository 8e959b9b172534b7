// Walks over the page-item hierarchy that several passes share: the members of an item (through groups and
// the columns of text frames), the frames that own a selection's items, the outermost item that holds an item,
// and small tests on items.
#pragma once

#include <cstdint>
#include <vector>

#include "host/doc/UIDRef.h"
#include "common/pageitems/PageItemQueries.h"

// Reads a frame's rule tag: false when it cannot be read, else true with its action codes.
using FrameRuleQuery = bool (*)(const UIDRef& frame, std::vector<int32_t>& actionCodes);
// Whether a page item carries copy-fit settings.
using FitSettingsProbe = bool (*)(const UIDRef& item);

// The readers of rule tags and copy-fit settings, installed with the rules and copy-fit requests. A member of
// the plug-in's state object.
struct PageItemCollectionsState {
    FrameRuleQuery frameRuleQuery = nullptr;
    FitSettingsProbe hasFitSettings = nullptr;
    void Reset() { *this = PageItemCollectionsState(); }
};
PageItemCollectionsState& GetPageItemCollectionsState();

// Appends the item's spline children and, for its group children, the group (descend 0) or, recursively, the
// group's own spline children (descend non-zero).
void CollectChildSplines(const UIDRef& item, UIDList& list, int16_t descend);
// Appends every page item inside the item: a group's members in order (then the group itself when
// includeGroups is set); for any other item the columns of its text (each after the items anchored in it) and
// then the item itself when it is a page item.
void CollectPageItemsDeep(const UIDRef& item, UIDList& list, int16_t includeGroups);
// From the last entry to the first, each entry becomes the frame that owns it: groups stay when keepGroups is
// set, frames stay, a column becomes its text frame, anything else the nearest frame above it; an entry with no
// frame above it is removed.
void ReplaceItemsWithOwningFrames(UIDList& list, int16_t keepGroups);
// The item that carries the data of the item: the item itself when it is a page item or has graphic-frame data;
// for a text column (or text on a path) the item that owns it; for any other part of the hierarchy (the holder
// of a text frame's columns) the nearest ancestor with graphic-frame data; otherwise, and when no ancestor has
// such data, the item unchanged. The answer goes to result, which is returned.
UIDRef& ResolveDataItem(UIDRef& result, const UIDRef& item);
// The outermost page item that holds the item (the one directly under a spread layer); an item anchored in text
// is held by the frame that shows its anchor; a spread, page, master spread or spread layer is its own answer.
// Invalid when the item has no hierarchy.
void GetOutermostPageItem(UIDRef& out, const UIDRef& item);
// Whether the group is a valid group and the UID one of its descendants that is a text column.
bool GroupContainsTextColumn(const UIDRef& group, UID uid);
// 0 when the frame that owns the text column was found (out set); 1 when the item is no text column or has no
// owning frame.
int16_t GetFrameTextRef(const UIDRef& column, UIDRef& frame);
bool IsSplineItem(const UIDRef& item);
// 1 when the item is anchored in the text of a story (the host anchors the item itself), else 0.
int16_t IsAnchoredItem(const UIDRef& item);
// Whether the item is a frame: a spline item that is a graphic or a text frame.
bool IsFrameItem(const UIDRef& item);
bool IsGroupItem(const UIDRef& item);
// Whether the object is one of the descendants of the ancestor.
bool IsDescendantOf(const UIDRef& object, UID ancestor);

// The page items on the document's pages (group members one by one) that carry copy-fit settings and are
// variable.
int32_t CountVariableFitFrames(const UIDRef& document);
// The page items on the document's pages (group members one by one) that carry copy-fit settings.
int32_t CountFitFrames(const UIDRef& document);
// False when the frame's rule tag cannot be read; true when the codes are null or empty; otherwise whether one
// of the tag's action codes is among them.
bool FrameHasRuleAction(const UIDRef& frame, const std::vector<int32_t>* codes);
bool FrameHasRuleAction29(const UIDRef& frame);
bool FrameHasRuleAction14To18(const UIDRef& frame);
