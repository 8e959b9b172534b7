// Points and rectangles, in points, y growing downwards: the user interface's frames and the layout's bounds.
#pragma once

struct PMPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PMPoint&) const = default;
};

struct PMRect {
    double left = 0, top = 0, right = 0, bottom = 0;

    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    PMPoint LeftTop() const { return {left, top}; }
    // The same size with its top-left corner at the point.
    void MoveTo(const PMPoint& where)
    {
        right += where.x - left;
        bottom += where.y - top;
        left = where.x;
        top = where.y;
    }
    // Moves each side inwards by dx and dy (outwards for negative values).
    void Inset(double dx, double dy)
    {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
    bool operator==(const PMRect&) const = default;
};
