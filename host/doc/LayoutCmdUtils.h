// One call per layout command of the host: each makes the command, fills its data and item list, processes it
// through the session's command processor (so that interceptors see it and undo takes it back), and answers
// the command's error code; what the command made is handed back through the out argument (left as it was on
// failure). A failing command changes nothing: the operation is rolled back.
#pragma once

#include <optional>
#include <vector>

#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/ErrorUtils.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISwatch.h"
#include "host/doc/LayoutCmdData.h"
#include "host/doc/UIDRef.h"

namespace LayoutCmdUtils {

// kNewPageItemCmdBoss. A page item of the class under the parent: a spread layer or a group (bounds in its
// coordinates), or a page or spread (the active layer of its spread; bounds in the page's or the spread's
// coordinates). A text frame gets its columns. The index places it among the parent's children (-1: in front).
ErrorCode NewPageItem(const UIDRef& parent, const PMRect& bounds, IGraphicFrameData::FrameType frameType, UIDRef* made,
                      int32_t columns = 1, int32_t index = -1);
// kDeletePageItemCmdBoss. The items go with everything under them; a group left empty goes too.
ErrorCode DeleteItems(const UIDList& items);
// kDuplicateCmdBoss. A copy of each item (plug-in data included) just in front of it, moved by the offset.
ErrorCode DuplicateItems(const UIDList& items, const PMPoint& offset, UIDList* copies);
// kGroupCmdBoss. Items of one parent become the members of a new group where the frontmost of them stood.
ErrorCode GroupItems(const UIDList& items, UIDRef* group);
// kUngroupCmdBoss. Each group's members take its place in its parent; the groups go.
ErrorCode UngroupItems(const UIDList& groups, UIDList* members);
// kMoveToLayerCmdBoss. The outermost items go in front on the document layer's spread layer of their spread.
ErrorCode MoveToLayer(const UIDList& items, UID documentLayer);
// kSetBoundsCmdBoss. Each item's bounds in its parent's coordinates (a rotated item loses its rotation).
ErrorCode SetBounds(const UIDList& items, const PMRect& bounds);
// kMoveItemsCmdBoss. Moves each item by the offset, in its parent's coordinates.
ErrorCode MoveItems(const UIDList& items, const PMPoint& offset);
// kRotateItemsCmdBoss. Turns each item counter-clockwise about the centre (in its parent's coordinates), or
// about its own centre when none is given.
ErrorCode RotateItems(const UIDList& items, double degrees, const std::optional<PMPoint>& centre = std::nullopt);
// kLockItemsCmdBoss.
ErrorCode LockItems(const UIDList& items, bool locked);
// kHideItemsCmdBoss. Hidden items stay in the document and are drawn by nothing (IPageItemVisibility).
ErrorCode HideItems(const UIDList& items, bool hidden);
// kCopyItemsToLayerCmdBoss. Copies of the page items (with everything under them and their plug-in data) in
// front on the spread layer, which may be of another document, each where its item lies on its own spread;
// across documents the copies take the target's swatches of the same names (made there when missing). What lies
// outside an item's tree (the story of a text frame) is not copied across documents. copies receives them in
// the order of the items.
ErrorCode CopyItemsToLayer(const UIDList& items, const UIDRef& spreadLayer, UIDList* copies);
// kSetFrameVertJustifyCmdBoss. Every listed item must be a text frame or its column holder.
ErrorCode SetVerticalJustification(const UIDList& frames, IMultiColumnTextFrame::VerticalJustification justification);
// kFrameFittingSettingsCmdBoss. Every listed item must be a path (a frame or a plain spline).
ErrorCode SetFrameFittingSettings(const UIDList& frames, const FrameFittingSettings& settings);
// kAddPageItemAdornmentCmdBoss and kRemovePageItemAdornmentCmdBoss: each item gains or loses the adornment
// class (IPageItemAdornmentList).
ErrorCode AddAdornment(const UIDList& items, ClassID adornment);
ErrorCode RemoveAdornment(const UIDList& items, ClassID adornment);
// kSetZOrderCmdBoss. Moves each item among its siblings.
enum class ZOrder : int32_t { kBringToFront = 0, kSendToBack = 1, kBringForward = 2, kSendBackward = 3 };
ErrorCode SetZOrder(const UIDList& items, ZOrder order);
// kApplyAttributesCmdBoss. Sets the given attributes on each spline item (on the splines inside groups).
ErrorCode ApplyAttributes(const UIDList& items, const GraphicAttributeChanges& changes);

// kNewSpreadCmdBoss. A spread of pages at the index of the spread list (-1: the end), the master applied.
ErrorCode NewSpread(const UIDRef& document, int32_t pages, int32_t index, UID master, UIDRef* spread);
// kDuplicateSpreadCmdBoss. A copy of the spread at the index of the spread list (-1: the end): as many pages,
// each following the master of its original, and a copy of every item of the spread (plug-in data included) on
// the same document layer and at the same place in the spread. Master spreads are refused. The responders of
// the spreads-duplicated signal (CResponder.h) are then called within the same step.
ErrorCode DuplicateSpread(const UIDRef& spread, int32_t index, UIDRef* copy);
// kDeletePageCmdBoss. The pages go with the items that lie on them; a spread left without pages goes too.
// A document keeps at least one page.
ErrorCode DeletePages(const UIDList& pages);
// kNewMasterSpreadCmdBoss and kSetMasterSpreadCmdBoss.
ErrorCode NewMasterSpread(const UIDRef& document, const PMString& name, const PMString& prefix, int32_t pages,
                          UID basedOn, UIDRef* master);
ErrorCode SetMasterSpread(const UIDRef& master, const PMString& name, const PMString& prefix, UID basedOn);
// kApplyMasterCmdBoss. The pages follow the master spread (kInvalidUID: none).
ErrorCode ApplyMaster(const UIDList& pages, UID master);
// kOverrideMasterItemsCmdBoss. Copies the items of each page's master page (and of the master spreads it is
// based on) onto the page, each marked as overriding its master item; items already overridden there and items
// kept from overrides (IMasterOverride) are left.
ErrorCode OverrideMasterItems(const UIDList& pages, UIDList* made);

// kNewLayerCmdBoss and kSetLayerCmdBoss (an empty name and -1 leave what they stand for as it is).
ErrorCode NewLayer(const UIDRef& document, const PMString& name, int32_t index, UIDRef* layer);
ErrorCode SetLayer(const UIDRef& layer, const PMString& name, int32_t visible, int32_t locked, int32_t printable);
// kNewSwatchCmdBoss.
ErrorCode NewSwatch(const UIDRef& document, const PMString& name, ISwatch::Kind kind, ISwatch::Space space,
                    const std::vector<double>& values, UIDRef* swatch);

}  // namespace LayoutCmdUtils
