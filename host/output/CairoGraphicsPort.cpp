#include "host/output/CairoGraphicsPort.h"

#include <cairo.h>

#include <vector>

#include "host/text/TextMeasure.h"

CairoGraphicsPort::CairoGraphicsPort(cairo_t* context, FaceSource faces) : fContext(context), fFaces(std::move(faces))
{
    // A fresh graphics state, as PostScript begins one: black, lines 1 point wide, no path.
    cairo_save(fContext);
    cairo_new_path(fContext);
    cairo_set_source_rgb(fContext, 0, 0, 0);
    cairo_set_line_width(fContext, 1);
    cairo_set_dash(fContext, nullptr, 0, 0);
}

CairoGraphicsPort::~CairoGraphicsPort()
{
    for (; fDepth > 0; --fDepth) cairo_restore(fContext);
    cairo_restore(fContext);
}

void CairoGraphicsPort::gsave()
{
    cairo_save(fContext);
    fFonts.push_back(fFont);
    ++fDepth;
}

void CairoGraphicsPort::grestore()
{
    // A restore without its save would undo the state the port was given.
    if (fDepth == 0) return;
    cairo_restore(fContext);
    fFont = fFonts.back();
    fFonts.pop_back();
    --fDepth;
}

void CairoGraphicsPort::setrgbcolor(double red, double green, double blue)
{
    cairo_set_source_rgb(fContext, red, green, blue);
}

void CairoGraphicsPort::setlinewidth(double width) { cairo_set_line_width(fContext, width); }

void CairoGraphicsPort::fillrect(const PMRect& rect)
{
    cairo_new_path(fContext);
    cairo_rectangle(fContext, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_fill(fContext);
}

void CairoGraphicsPort::strokerect(const PMRect& rect)
{
    cairo_new_path(fContext);
    cairo_rectangle(fContext, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_stroke(fContext);
}

void CairoGraphicsPort::showtext(const PMString& text, const PMPoint& where)
{
    // The glyphs the measure shaped, in the face it used: what is drawn is as wide as what was measured.
    const MeasuredText measured = MeasureText(fFont.family, fFont.size, text);
    cairo_font_face_t* face = measured.fontFile.empty() ? nullptr : fFaces(measured.fontFile, measured.faceIndex);
    if (!face || measured.glyphs.empty()) return;
    std::vector<cairo_glyph_t> glyphs(measured.glyphs.size());
    double x = where.x;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        glyphs[i] = {measured.glyphs[i], x, where.y};
        x += measured.advances[i];
    }
    cairo_save(fContext);
    cairo_set_font_face(fContext, face);
    cairo_set_font_size(fContext, fFont.size);
    cairo_show_glyphs(fContext, glyphs.data(), static_cast<int>(glyphs.size()));
    cairo_restore(fContext);
}

void CairoGraphicsPort::concat(const PMMatrix& m)
{
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    // A matrix that cannot be inverted would put the context in an error state for good: it is not taken.
    if (cairo_matrix_invert(&matrix) != CAIRO_STATUS_SUCCESS) return;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(fContext, &matrix);
}

void CairoGraphicsPort::newpath() { cairo_new_path(fContext); }

void CairoGraphicsPort::moveto(double x, double y) { cairo_move_to(fContext, x, y); }

void CairoGraphicsPort::lineto(double x, double y) { cairo_line_to(fContext, x, y); }

void CairoGraphicsPort::stroke() { cairo_stroke(fContext); }

void CairoGraphicsPort::selectfont(const PMString& family, double size) { fFont = {family, size}; }

GraphicsPortTextExtent CairoGraphicsPort::measuretext(const PMString& text)
{
    const MeasuredText measured = MeasureText(fFont.family, fFont.size, text);
    return {measured.width, measured.ascent, measured.descent};
}
