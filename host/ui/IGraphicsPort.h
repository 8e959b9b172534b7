// Where widgets and adornments draw. Nothing reaches a screen: the host's port records every call
// (RecordingGraphicsPort), so that tests can read what a custom view drew; an export that shows adornments gives
// them a port that draws into its file.
//
// The calls follow PostScript: a current transformation (concat, kept by gsave and grestore with the colour, the
// line width and the font), a current path made of moves and lines and stroked with the line width and colour,
// filled and stroked rectangles, and text in a font chosen by family and size.
#pragma once

#include "host/base/PMMatrix.h"
#include "host/base/PMString.h"
#include "host/ui/PMRect.h"

// What a port knows of its font at its size, in points: the advance width of a text, and how far the face
// reaches above and below the baseline (both positive).
struct GraphicsPortTextExtent {
    double width = 0;
    double ascent = 0;
    double descent = 0;
};

class IGraphicsPort {
public:
    virtual ~IGraphicsPort() = default;
    virtual void gsave() = 0;
    virtual void grestore() = 0;
    // Colour components from 0 to 1.
    virtual void setrgbcolor(double red, double green, double blue) = 0;
    virtual void setlinewidth(double width) = 0;
    virtual void fillrect(const PMRect& rect) = 0;
    virtual void strokerect(const PMRect& rect) = 0;
    virtual void showtext(const PMString& text, const PMPoint& where) = 0;

    // The transformation: what is drawn next goes through the matrix first, then through the current one.
    virtual void concat(const PMMatrix& matrix) = 0;
    // Paths: newpath forgets the current path, moveto starts a piece of it, lineto adds a straight line to the
    // piece, stroke draws the path with the line width and colour and forgets it.
    virtual void newpath() = 0;
    virtual void moveto(double x, double y) = 0;
    virtual void lineto(double x, double y) = 0;
    virtual void stroke() = 0;

    // The font of showtext and of the measures: a family (the composer's default family when empty) at a size in
    // points. A family that the machine lacks is measured and drawn in the composer's fallback face.
    virtual void selectfont(const PMString& family, double size) = 0;
    // The text measured in the current font (no font selected: the default family at 12 points).
    virtual GraphicsPortTextExtent measuretext(const PMString& text) = 0;
};

// How ports measure text: with the composer's faces, which the host's text area installs when the host starts
// (a port draws with whatever library, its labels measure alike). Before that, text measures nothing.
using GraphicsPortTextMeasure = GraphicsPortTextExtent (*)(const PMString& family, double size, const PMString& text);
void SetGraphicsPortTextMeasure(GraphicsPortTextMeasure measure);
GraphicsPortTextExtent MeasureGraphicsPortText(const PMString& family, double size, const PMString& text);
