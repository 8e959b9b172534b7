// A graphics port that keeps each drawing call as one line of text, numbers in their shortest exact form:
//   gsave | grestore | rgb 1 0 0 | linewidth 2 | fill 0 0 40 20 | stroke 1 1 39 19 | text 4 12 "Name"
//   concat 1 0 0 1 10 20 | newpath | moveto 0 1 | lineto 30 1 | stroke | font Helvetica 12
// (rectangles as left top right bottom; a matrix as a b c d tx ty). Measuring text is not drawing and is not
// recorded: it measures as every port does (MeasureGraphicsPortText), so a label is as wide here as in a file.
#pragma once

#include <string>
#include <vector>

#include "host/ui/IGraphicsPort.h"

class RecordingGraphicsPort final : public IGraphicsPort {
public:
    void gsave() override;
    void grestore() override;
    void setrgbcolor(double red, double green, double blue) override;
    void setlinewidth(double width) override;
    void fillrect(const PMRect& rect) override;
    void strokerect(const PMRect& rect) override;
    void showtext(const PMString& text, const PMPoint& where) override;
    void concat(const PMMatrix& matrix) override;
    void newpath() override;
    void moveto(double x, double y) override;
    void lineto(double x, double y) override;
    void stroke() override;
    void selectfont(const PMString& family, double size) override;
    GraphicsPortTextExtent measuretext(const PMString& text) override;

    const std::vector<std::string>& Lines() const { return fLines; }
    // Saves not yet restored; a view that leaves one open has a fault.
    int OpenSaves() const { return fDepth; }
    void Clear()
    {
        fLines.clear();
        fDepth = 0;
        fFonts.clear();
    }

private:
    struct Font {
        PMString family;
        double size = 12;
    };
    std::vector<std::string> fLines;
    int fDepth = 0;
    // The current font and those that gsave kept.
    Font fFont;
    std::vector<Font> fFonts;
};

// The shortest text that reads back as the same double ("0.5", "2", "-98304").
std::string FormatNumber(double value);
