#include "host/ui/RecordingGraphicsPort.h"

#include <charconv>

std::string FormatNumber(double value)
{
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {
std::string Rect(const PMRect& r)
{
    return FormatNumber(r.left) + " " + FormatNumber(r.top) + " " + FormatNumber(r.right) + " " + FormatNumber(r.bottom);
}
}  // namespace

void RecordingGraphicsPort::gsave()
{
    ++fDepth;
    fLines.push_back("gsave");
}

void RecordingGraphicsPort::grestore()
{
    --fDepth;
    fLines.push_back("grestore");
}

void RecordingGraphicsPort::setrgbcolor(double red, double green, double blue)
{
    fLines.push_back("rgb " + FormatNumber(red) + " " + FormatNumber(green) + " " + FormatNumber(blue));
}

void RecordingGraphicsPort::setlinewidth(double width)
{
    fLines.push_back("linewidth " + FormatNumber(width));
}

void RecordingGraphicsPort::fillrect(const PMRect& rect)
{
    fLines.push_back("fill " + Rect(rect));
}

void RecordingGraphicsPort::strokerect(const PMRect& rect)
{
    fLines.push_back("stroke " + Rect(rect));
}

void RecordingGraphicsPort::showtext(const PMString& text, const PMPoint& where)
{
    fLines.push_back("text " + FormatNumber(where.x) + " " + FormatNumber(where.y) + " \"" + text.GetUTF8String() + "\"");
}
