/*
 * Reads page item geometry through the host's matrices and changes it through host commands,
 * converting between inner, parent, spread and pasteboard coordinates as each job requires. Moves
 * are worked out as pasteboard offsets and turned into the parent's coordinates in one helper,
 * which also treats placed content apart from other items. No state is kept between calls, except
 * that the visitor collects UIDs in two lists of one database. The clipping functions reach the
 * content through the frame's first child.
 */
#include "main/document/ItemPlacementGeometry.h"

#include <cmath>
#include <optional>
#include <vector>

#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/LayoutCmdUtils.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"
#include "main/document/PageInfo.h"

namespace {

bool HasGeometry(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    return item.IsValid() && geometry;
}

// The item's parent-to-pasteboard matrix, from its own matrices.
PMMatrix ParentToPasteboard(const UIDRef& item)
{
    return TransformUtils::InnerToParentMatrix(item).Inverse().Then(TransformUtils::InnerToPasteboardMatrix(item));
}

// Moves the item by an offset given in pasteboard coordinates (through the move command, in its parent's).
int32_t MoveByPasteboardOffset(const UIDRef& item, double dx, double dy)
{
    const PMMatrix toParent = ParentToPasteboard(item).Inverse();
    // An offset has a direction and a length but no position, so the matrix's translation is left
    // out. With a parent scaled by 2, toParent.a is 0.5 and a dx of 10 becomes 5.
    const PMPoint offset{toParent.a * dx + toParent.c * dy, toParent.b * dx + toParent.d * dy};
    if (PlaceUtils::IsPlacedContent(item)) {
        const PMMatrix moved = TransformUtils::InnerToParentMatrix(item).Then(PMMatrix::Translation(offset.x, offset.y));
        return PlaceUtils::SetContentMatrix(item, moved);
    }
    return LayoutCmdUtils::MoveItems(UIDList(item), offset);
}

// This is the corner of the upright box around the item, which for a rotated item is generally not
// one of its own corners.
PMPoint TopLeft(const UIDRef& item)
{
    const PMRect box = TransformUtils::GetPasteboardBounds(item);
    return {box.left, box.top};
}

}  // namespace

TransformValues GetTransformValues(const UIDRef& item)
{
    const PMMatrix m = TransformUtils::InnerToParentMatrix(item);
    TransformValues v;
    v.xScale = std::hypot(m.a, m.b);
    // A collapsed x axis would make the division below fail; the caller then gets xScale 0 with
    // the other values at their defaults.
    if (v.xScale == 0) return v;
    v.rotation = std::atan2(-m.b, m.a) * 180 / M_PI;
    v.yScale = m.Determinant() / v.xScale;
    // A quarter turn with a = 0, b = -1, c = 1, d = 0 gives rotation 90, both scales 1 and skew 0.
    // With a = 1, b = 0, c = 1, d = 1 both scales are 1, rotation is 0 and skew is 45.
    v.skew = std::atan2(m.a * m.c + m.b * m.d, m.Determinant()) * 180 / M_PI;
    return v;
}

PMRect GetItemSpreadBounds(PMRect& out, const UIDRef& item)
{
    out = HasGeometry(item) ? TransformUtils::GetSpreadBounds(item) : PMRect();
    return out;
}

PMRect GetItemPasteboardPathBounds(PMRect& out, const UIDRef& item)
{
    out = PMRect();
    if (!HasGeometry(item)) return out;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    const UID spread = hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
    const PMMatrix spreadToPasteboard = TransformUtils::InnerToPasteboardMatrix(UIDRef(item.GetDataBase(), spread));
    // Going out to the pasteboard and back through the spread's inverse leaves the box in the
    // spread's own coordinates.
    const PMMatrix m = TransformUtils::InnerToPasteboardMatrix(item).Then(spreadToPasteboard.Inverse());
    out = m.TransformBounds(TransformUtils::GetInnerBounds(item));
    return out;
}

void SetItemSpreadBounds(const UIDRef& item, const PMRect& bounds)
{
    if (!HasGeometry(item)) return;
    const PMMatrix toSpread = TransformUtils::InnerToSpreadMatrix(item);
    const PMMatrix parentToSpread = TransformUtils::InnerToParentMatrix(item).Inverse().Then(toSpread);
    const PMRect inParent = parentToSpread.Inverse().TransformBounds(bounds);
    if (PlaceUtils::IsPlacedContent(item)) {
        // The content's own box stays; its matrix takes that box onto the rectangle.
        const PMRect own = TransformUtils::GetInnerBounds(item);
        const double w = own.right - own.left, h = own.bottom - own.top;
        // An empty own box has no scale that could fill the rectangle and would divide by zero, so
        // the content stays as it is.
        if (!(w > 0) || !(h > 0)) return;
        const double sx = (inParent.right - inParent.left) / w, sy = (inParent.bottom - inParent.top) / h;
        // The new matrix replaces the old one whole, so a rotation or skew of the content is lost.
        // Own edges 10 and 210 onto 50 and 150 give sx = 0.5 and a shift of 50 - 5 = 45: 10 lands
        // on 50 and 210 on 150.
        PlaceUtils::SetContentMatrix(item, {sx, 0, 0, sy, inParent.left - sx * own.left, inParent.top - sy * own.top});
        return;
    }
    LayoutCmdUtils::SetBounds(UIDList(item), inParent);
}

int32_t AlignItemTopLeftTo(const UIDRef& item, const UIDRef& target)
{
    if (!HasGeometry(item) || !HasGeometry(target)) return 1;
    const PMPoint from = TopLeft(item), to = TopLeft(target);
    return MoveByPasteboardOffset(item, to.x - from.x, to.y - from.y);
}

int32_t MoveItemBesideSpread(const UIDRef& item, int16_t rightSide)
{
    if (!HasGeometry(item)) return 1;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return 1;
    const UID spread = hierarchy->GetSpreadUID();
    if (spread == kInvalidUID) return 1;
    const PMPoint corner = TopLeft(item);
    const PMRect box = TransformUtils::GetPasteboardBounds(item);
    const PMRect spreadBox = TransformUtils::GetPasteboardBounds(UIDRef(item.GetDataBase(), spread));
    // A gap keeps what the item draws beyond its path (a stroke, a shadow) off the spread's pages: a frame parked
    // there while its copy takes its place must not show at the page's edge.
    const double left = rightSide ? spreadBox.right + kBesideSpreadGap : spreadBox.left - kBesideSpreadGap - (box.right - box.left);
    // Only the horizontal place changes. With the spread's right edge at 612 the item's left edge
    // goes to 648; with the spread's left edge at 0 an item 144 wide goes to -180, so that its
    // right edge stands at -36.
    return MoveByPasteboardOffset(item, left - corner.x, 0);
}

void PlaceCopyAboveSource(UID copy, const UIDRef& source)
{
    IDataBase* db = source.GetDataBase();
    InterfacePtr<IHierarchy> sourceHierarchy(source, IID_IHIERARCHY);
    if (!db || !sourceHierarchy || copy == kInvalidUID) return;
    InterfacePtr<ISpreadLayer> spreadLayer(db, sourceHierarchy->GetLayerUID(), IID_ISPREADLAYER);
    // The layer comes first: the stacking steps below compare child indexes, which need both items
    // under the same parent.
    if (spreadLayer) LayoutCmdUtils::MoveToLayer(UIDList(db, {copy}), spreadLayer->GetDocumentLayerUID());
    const UID parent = sourceHierarchy->GetParentUID();
    // A source inside a group or another frame has no spread layer as its parent; the copy then
    // keeps the place that the layer move gave it.
    if (db->GetClass(parent) != kSpreadLayerBoss) return;
    InterfacePtr<IHierarchy> parentHierarchy(db, parent, IID_IHIERARCHY);
    if (!parentHierarchy || parentHierarchy->GetChildIndex(copy) < 0) return;
    // Forward one step at a time until the copy stands right in front of the source.
    for (int guard = 0; guard < 100000; ++guard) {
        // Both indexes are read anew since a step past the source shifts it too. From source 2 and
        // copy 0, two steps forward give copy 1, then copy 2 with the source at 1, and the loop
        // ends. The guard stops it should the commands succeed without moving anything.
        const int32_t sourceAt = parentHierarchy->GetChildIndex(source.GetUID());
        const int32_t copyAt = parentHierarchy->GetChildIndex(copy);
        if (copyAt == sourceAt + 1) return;
        const auto order = copyAt > sourceAt + 1 ? LayoutCmdUtils::ZOrder::kSendBackward : LayoutCmdUtils::ZOrder::kBringForward;
        if (LayoutCmdUtils::SetZOrder(UIDList(db, {copy}), order) != kSuccess) return;
    }
}

int16_t HaveSameTransform(const UIDRef& first, const UIDRef& second)
{
    if (!HasGeometry(first) || !HasGeometry(second)) return 0;
    if (first.GetDataBase()->GetClass(first.GetUID()) != second.GetDataBase()->GetClass(second.GetUID())) return 0;
    const TransformValues a = GetTransformValues(first);
    const TransformValues b = GetTransformValues(second);
    constexpr double kTolerance = 1e-8;
    return std::fabs(a.rotation - b.rotation) < kTolerance && std::fabs(a.skew - b.skew) < kTolerance &&
                   std::fabs(a.xScale - b.xScale) < kTolerance && std::fabs(a.yScale - b.yScale) < kTolerance
               ? 1
               : 0;
}

int32_t QVRItemManipulator::Visit(const UIDRef& item)
{
    // Pages and the host's items of class 0x3301 hold no content of their own.
    constexpr ClassID kSkippedClass{0x3301};
    IDataBase* db = item.GetDataBase();
    // UIDs have meaning only within their own database, so an item from another one must not enter
    // the lists.
    if (!db || db != fFixedItems.GetDataBase()) return 1;
    const ClassID itemClass = db->GetClass(item.GetUID());
    if (itemClass == kPageBoss || itemClass == kSkippedClass) return 1;
    (IsVariablePageItem(item).variable ? fVariableItems : fFixedItems).Append(item.GetUID());
    return 1;
}

namespace {

// The frame's first child when it is placed content.
bool FirstContentClip(const UIDRef& frame, UIDRef& content, ClipSettings& settings)
{
    InterfacePtr<IHierarchy> hierarchy(frame, IID_IHIERARCHY);
    if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
    content = UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(0));
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    if (!placed) return false;
    settings = placed->GetRecord().clip;
    return true;
}

}  // namespace

int32_t GetContentImportState(const UIDRef& frame, uint8_t* byteOut)
{
    UIDRef content;
    ClipSettings clip;
    // Without content byteOut is not written, so the caller must set it beforehand.
    if (!FirstContentClip(frame, content, clip)) return 0;
    if (byteOut) *byteOut = clip.switches[4] ? 1 : 0;
    return static_cast<int32_t>(clip.type);
}

int32_t GetContentImportValues(const UIDRef& frame, ContentImportValues* values)
{
    UIDRef content;
    ClipSettings clip;
    if (!FirstContentClip(frame, content, clip)) return 0;
    if (!values) return static_cast<int32_t>(clip.type);
    values->threshold = clip.threshold;
    values->inset = clip.inset;
    for (size_t i = 0; i < 5; ++i) values->switches[i] = clip.switches[i] ? 1 : 0;
    values->alphaIndex = clip.alphaIndex;
    values->pathIndex = clip.pathIndex;
    return static_cast<int32_t>(clip.type);
}

void SetContentImportValues(const UIDRef& frame, int32_t kind, double threshold, double inset, const uint8_t switches[5],
                            int16_t alphaIndex, int32_t pathIndex)
{
    UIDRef content;
    ClipSettings clip;
    if (!FirstContentClip(frame, content, clip)) return;
    // The new settings start from defaults, not from the clip just read, which served only to find
    // the content.
    ClipSettings next;
    next.type = static_cast<ClipType>(kind);
    next.threshold = threshold;
    next.inset = inset;
    for (size_t i = 0; i < 5; ++i) next.switches[i] = switches && switches[i] != 0;
    next.alphaIndex = next.type == ClipType::kAlphaChannel ? alphaIndex : 0;
    next.pathIndex = next.type == ClipType::kEmbeddedPath ? static_cast<int16_t>(pathIndex) : 0;
    // Edge detection and the alpha channel compute their path from the picture; a user's path is kept; the others
    // have none.
    InterfacePtr<IPlacedContent> placed(content, IID_IPLACEDCONTENT);
    // No value leaves the path to be computed, an empty list says there is none, and a filled list
    // hands over the existing one.
    std::optional<std::vector<double>> path;
    if (next.type == ClipType::kUserPath) path = placed->GetRecord().clipPath;
    else if (!ClipTypeComputesPath(next.type)) path = std::vector<double>();
    PlaceUtils::SetClipSettings(content, next, 2, path);
}
