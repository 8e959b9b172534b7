/*
 * Builds rotation matrices, bounds of transformed rectangles and inverses for the row-vector
 * layout in which a and b are the image of the x axis.
 */
#include "host/base/PMMatrix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

PMMatrix PMMatrix::Rotation(double degrees)
{
    // Quarter turns are exact, so that a frame turned by 90 degrees keeps whole-number bounds.
    const double turns = degrees / 90.0;
    if (turns == std::round(turns)) {
        // The remainder is shifted to 0..3 because % keeps the sign: -90 degrees gives -1, then 3,
        // the default case.
        switch (((static_cast<long long>(std::round(turns)) % 4) + 4) % 4) {
        case 0: return {};
        case 1: return {0, -1, 1, 0, 0, 0};
        case 2: return {-1, 0, 0, -1, 0, 0};
        default: return {0, 1, -1, 0, 0, 0};
        }
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    return {cosine, -sine, sine, cosine, 0, 0};
}

PMRect PMMatrix::TransformBounds(const PMRect& rect) const
{
    const PMPoint corners[] = {Transform({rect.left, rect.top}), Transform({rect.right, rect.top}),
                               Transform({rect.right, rect.bottom}), Transform({rect.left, rect.bottom})};
    // Starts from a real corner, since starting from zeros would always pull the origin into the
    // bounds.
    PMRect bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const PMPoint& corner : corners) {
        bounds.left = std::min(bounds.left, corner.x);
        bounds.top = std::min(bounds.top, corner.y);
        bounds.right = std::max(bounds.right, corner.x);
        bounds.bottom = std::max(bounds.bottom, corner.y);
    }
    return bounds;
}

PMMatrix PMMatrix::Inverse() const
{
    const double determinant = Determinant();
    // A NaN or infinite determinant is refused as well as zero.
    if (determinant == 0 || !std::isfinite(determinant)) return {};
    const double ia = d / determinant, ib = -b / determinant, ic = -c / determinant, id = a / determinant;
    // The offset goes back through the inverted axes: with a scale of 2 and tx 10, x becomes 0.5x
    // - 5.
    return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}
