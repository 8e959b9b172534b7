/*
 * Turns drawing calls into lines of text and supplies the number format and text measuring that go
 * with them. Each drawing method appends one line to fLines, its numbers passed through
 * FormatNumber. The port also tracks state of its own: the save depth and the current font, which
 * gsave and grestore keep in step with the lines they write. Measuring reads that font and calls
 * the function last set with SetGraphicsPortTextMeasure, so the function must be set before widths
 * mean anything.
 */
#include "host/ui/RecordingGraphicsPort.h"

#include <charconv>

namespace {
// Shared by everything that measures through this file. While it is null, every text measures as a
// default GraphicsPortTextExtent.
GraphicsPortTextMeasure gTextMeasure = nullptr;
}  // namespace

void SetGraphicsPortTextMeasure(GraphicsPortTextMeasure measure) { gTextMeasure = measure; }

GraphicsPortTextExtent MeasureGraphicsPortText(const PMString& family, double size, const PMString& text)
{
    return gTextMeasure ? gTextMeasure(family, size, text) : GraphicsPortTextExtent{};
}

std::string FormatNumber(double value)
{
    // Negative zero compares equal to 0, so this assignment replaces it with positive zero and "0"
    // is written.
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    // to_chars writes no terminating null, so the string is cut at result.ptr. The longest
    // shortest-form double takes 24 characters, which fits the buffer.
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
    // Only the font is saved, as it is the one piece of drawing state that a later call here,
    // measuretext, reads back.
    fFonts.push_back(fFont);
    fLines.push_back("gsave");
}

void RecordingGraphicsPort::grestore()
{
    --fDepth;
    // A restore with no save before it keeps the current font, yet it is still counted and
    // recorded.
    if (!fFonts.empty()) {
        fFont = fFonts.back();
        fFonts.pop_back();
    }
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

void RecordingGraphicsPort::concat(const PMMatrix& m)
{
    fLines.push_back("concat " + FormatNumber(m.a) + " " + FormatNumber(m.b) + " " + FormatNumber(m.c) + " " +
                     FormatNumber(m.d) + " " + FormatNumber(m.tx) + " " + FormatNumber(m.ty));
}

void RecordingGraphicsPort::newpath() { fLines.push_back("newpath"); }

void RecordingGraphicsPort::moveto(double x, double y)
{
    fLines.push_back("moveto " + FormatNumber(x) + " " + FormatNumber(y));
}

void RecordingGraphicsPort::lineto(double x, double y)
{
    fLines.push_back("lineto " + FormatNumber(x) + " " + FormatNumber(y));
}

void RecordingGraphicsPort::stroke() { fLines.push_back("stroke"); }

void RecordingGraphicsPort::selectfont(const PMString& family, double size)
{
    fFont = {family, size};
    fLines.push_back("font " + family.GetUTF8String() + " " + FormatNumber(size));
}

GraphicsPortTextExtent RecordingGraphicsPort::measuretext(const PMString& text)
{
    return MeasureGraphicsPortText(fFont.family, fFont.size, text);
}
