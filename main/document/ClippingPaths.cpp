/*
 * Applies clipping settings to a placed picture and reads an item's rotation. SetClippingPath
 * finds the picture, merges the request with the settings stored on it, decides which path to hand
 * over and applies both within one command sequence. ReapplyClippingPath feeds stored settings
 * through the same route.
 */
#include "main/document/ClippingPaths.h"

#include <cmath>
#include <optional>
#include <vector>

#include "host/doc/CmdUtils.h"
#include "host/doc/ICommandProcessor.h"
#include "host/doc/IDataBase.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/TransformUtils.h"
#include "host/om/InterfacePtr.h"
#include "host/output/place/IPlacedContent.h"
#include "host/output/place/PlaceUtils.h"
#include "main/document/ItemPlacementGeometry.h"

namespace {

// The item when it is placed content, else its only descendant that is.
UIDRef TargetPicture(const UIDRef& item)
{
    if (PlaceUtils::IsPlacedContent(item)) return item;
    InterfacePtr<IHierarchy> hierarchy(item, IID_IHIERARCHY);
    if (!hierarchy) return {};
    std::vector<UID> descendants;
    hierarchy->GetDescendants(descendants);
    UIDRef found;
    for (const UID descendant : descendants) {
        const UIDRef ref(item.GetDataBase(), descendant);
        if (!PlaceUtils::IsPlacedContent(ref)) continue;
        // A second picture makes the choice ambiguous, so the answer is an invalid reference and
        // the callers change nothing.
        if (found.IsValid()) return UIDRef();
        found = ref;
    }
    return found;
}

// Corners run left-top, right-top, right-bottom, left-bottom as x and y pairs. InsetRectangle
// reads positions 0, 1, 4 and 5 as the rectangle, so both must keep this order.
std::vector<double> RectanglePath(const PMRect& r) { return {r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom}; }

// A path that is an upright rectangle moved inwards by the distance; other paths stay.
std::vector<double> InsetRectangle(const std::vector<double>& path, double distance)
{
    if (path.size() != 8) return path;
    const PMRect r{path[0], path[1], path[4], path[5]};
    if (path[2] != r.right || path[3] != r.top || path[6] != r.left || path[7] != r.bottom) return path;
    const PMRect moved{r.left + distance, r.top + distance, r.right - distance, r.bottom - distance};
    // A negative distance enlarges the rectangle. One that closes it gives an empty path: 0, 0,
    // 10, 10 moved by 5 has left and right both at 5.
    return moved.right > moved.left && moved.bottom > moved.top ? RectanglePath(moved) : std::vector<double>();
}

constexpr double kCompareTolerance = 0.00000001;

}  // namespace

int32_t SetClippingPath(const UIDRef& settingsTarget, const UIDRef& picture, const ClippingPathSettings& settings)
{
    (void)settingsTarget;
    const auto clippingType = static_cast<ClipType>(settings.type);
    const int16_t index = settings.index;
    const double threshold = settings.threshold;
    const double inset = settings.inset;
    const double tolerance = settings.tolerance;
    const uint8_t switch1 = settings.switch1;
    const int32_t switchFlags = settings.switchFlags;
    const bool computes = ClipTypeComputesPath(clippingType);
    ClipSettings next;
    next.type = clippingType;
    next.threshold = threshold;
    next.inset = inset;
    // Position 0 holds switch 1, positions 1 to 4 hold switches 2 to 5. Switch 2 is dropped for
    // kNone, and switch 5 for types that compute no path.
    next.switches = {switch1 != 0, clippingType != ClipType::kNone && (switchFlags & kClipSwitch2) != 0,
                     (switchFlags & kClipSwitch3) != 0, (switchFlags & kClipSwitch4) != 0,
                     computes && (switchFlags & kClipSwitch5) != 0};
    next.alphaIndex = clippingType == ClipType::kAlphaChannel ? index : 0;
    next.pathIndex = clippingType == ClipType::kEmbeddedPath ? index : 0;
    const UIDRef target = TargetPicture(picture);
    // Without a picture there is nothing to keep the settings on.
    if (!target.IsValid()) return 0;
    InterfacePtr<IPlacedContent> placed(target, IID_IPLACEDCONTENT);
    InterfacePtr<IGeometry> geometry(target, IID_IGEOMETRY);
    if (!placed || !geometry) return 0;
    const PlacedContentRecord stored = placed->GetRecord();
    const ClipSettings& old = stored.clip;
    const bool hasStored = old.type != ClipType::kNone;
    // For a type that computes no path, the stored switch 1 is carried over and the requested one
    // is ignored.
    if (hasStored && !computes) next.switches[0] = old.switches[0];
    if (computes && hasStored) {
        const bool same = old.type == next.type && old.switches[0] == next.switches[0] &&
                          std::fabs(old.threshold - next.threshold) < kCompareTolerance &&
                          old.switches[1] == next.switches[1] && old.switches[2] == next.switches[2] &&
                          old.switches[3] == next.switches[3] && old.switches[4] == next.switches[4] &&
                          (next.type != ClipType::kAlphaChannel || old.alphaIndex == next.alphaIndex);
        if (same && next.inset == 0) return 0;
    }
    // The early returns all lie above this line, so a sequence begun here reaches its end call
    // below.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName("Set Clipping Path");
    // Left unset only for a computing type with switch 2 off, which is not the same as the empty
    // path given below.
    std::optional<std::vector<double>> path;
    if (next.switches[1]) {
        // The frame's outline (switch 5) or the picture's box replaces the computed path.
        if (next.switches[4]) {
            const UIDRef frame = PlaceUtils::GetContentFrame(target);
            // The frame's inner bounds are taken as the picture's parent coordinates, so the
            // inverse matrix brings them into the picture's own.
            const PMMatrix toPicture = geometry->GetInnerToParentMatrix().Inverse();
            path = RectanglePath(toPicture.TransformBounds(TransformUtils::GetInnerBounds(frame)));
        } else {
            path = RectanglePath(geometry->GetInnerBounds());
        }
    } else if (clippingType == ClipType::kUserPath) {
        // The stored path is taken to include the old inset, so only the difference is applied:
        // going from 2 to 5 moves a rectangle 3 inwards, from 5 to 2 it moves 3 outwards.
        path = std::abs(inset - old.inset) > kCompareTolerance ? InsetRectangle(stored.clipPath, inset - old.inset) : stored.clipPath;
    } else if (!computes) {
        path = std::vector<double>();
    }
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    const ErrorCode result = PlaceUtils::SetClipSettings(target, next, tolerance, path);
    // Set again before the sequence ends, so that the failure stands in the global code when
    // EndCommandSequence runs.
    if (result != kSuccess) ErrorUtils::PMSetGlobalErrorCode(result);
    const ErrorCode ended = sequence ? CmdUtils::EndCommandSequence(sequence) : result;
    return result != kSuccess ? result : ended;
}

// Answers 1 in each case, also when there is no single picture or no clipping to reapply.
int32_t ReapplyClippingPath(IDataBase* database, const UIDRef& picture)
{
    InterfacePtr<IPlacedContent> placed(TargetPicture(picture), IID_IPLACEDCONTENT);
    if (!database || !placed) return 1;
    const ClipSettings clip = placed->GetRecord().clip;
    if (clip.type == ClipType::kNone) return 1;
    // The stored type, threshold, inset and switch 1 with tolerance 2; switches 3 and 4 on, 2 and 5 off.
    ClippingPathSettings settings;
    settings.type = static_cast<int32_t>(clip.type);
    settings.threshold = clip.threshold;
    settings.inset = clip.inset;
    settings.tolerance = 2;
    settings.switch1 = clip.switches[0] ? 1 : 0;
    settings.switchFlags = kClipSwitch3 | kClipSwitch4;
    SetClippingPath(UIDRef(database, database->GetRootUID()), picture, settings);
    return 1;
}

// Reverses the direction of the angle: a stored 30 gives 330, while -30 first becomes 330 and then
// gives 30. An item without geometry gives 0.
double GetItemRotation(const UIDRef& item)
{
    InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
    if (!geometry) return 0;
    double angle = GetTransformValues(item).rotation;
    if (angle < 0) angle += 360;
    // Without the threshold an unrotated item would come out as 360 instead of 0.
    return angle > 0.00000001 ? 360 - angle : 0;
}
