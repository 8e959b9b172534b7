// An affine transformation of the plane: a point (x, y) becomes (a·x + c·y + tx, b·x + d·y + ty). The layout
// keeps one per page item (inner to parent coordinates) and composes them up the hierarchy.
#pragma once

#include "host/base/PMRect.h"

struct PMMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static PMMatrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    // A turn about the origin by the angle in degrees, counter-clockwise as the page shows it (y grows
    // downwards, so (1, 0) goes to (cos, -sin)).
    static PMMatrix Rotation(double degrees);

    PMPoint Transform(const PMPoint& point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    // The smallest rectangle that holds the four transformed corners.
    PMRect TransformBounds(const PMRect& rect) const;
    // This transformation followed by the other one.
    PMMatrix Then(const PMMatrix& other) const
    {
        return {a * other.a + b * other.c,   a * other.b + b * other.d,   c * other.a + d * other.c,
                c * other.b + d * other.d,   tx * other.a + ty * other.c + other.tx, tx * other.b + ty * other.d + other.ty};
    }
    double Determinant() const { return a * d - b * c; }
    // The inverse; the identity for a transformation that cannot be inverted.
    PMMatrix Inverse() const;
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    bool operator==(const PMMatrix&) const = default;
};
