// A graphics port that keeps each drawing call as one line of text, numbers in their shortest exact form:
//   gsave | grestore | rgb 1 0 0 | linewidth 2 | fill 0 0 40 20 | stroke 1 1 39 19 | text 4 12 "Name"
// (rectangles as left top right bottom).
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

    const std::vector<std::string>& Lines() const { return fLines; }
    // Saves not yet restored; a view that leaves one open has a fault.
    int OpenSaves() const { return fDepth; }
    void Clear()
    {
        fLines.clear();
        fDepth = 0;
    }

private:
    std::vector<std::string> fLines;
    int fDepth = 0;
};

// The shortest text that reads back as the same double ("0.5", "2", "-98304").
std::string FormatNumber(double value);
