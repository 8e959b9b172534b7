/*
 * Supplies the draw priority and the glyph-by-glyph line drawing that tag text adornments share.
 */
#include "main/suites/TagTextAdornments.h"

#include <cmath>

#include "host/output/TextAdornments.h"
#include "host/ui/IGraphicsPort.h"

// floor rounds away from zero here and gives -1073777213; the cast alone would give -1073777212.
void GetTagAdornmentDrawPriority(int32_t& priority) { priority = static_cast<int32_t>(std::floor(-1073777212.94)); }

void DrawTagLineByGlyphs(IGraphicsPort& port, const TextAdornmentRun& run, const TextAdornmentLine& line, double offset,
                         double lineWidth, const TagLineColor& color)
{
    const double y = line.top + 0.8 * line.height + offset;
    for (const TextAdornmentGlyph& glyph : run.glyphs) {
        // Both ends go through the matrix, so the line turns with its glyph.
        const PMPoint from = glyph.matrix.Transform({0, y});
        const PMPoint to = glyph.matrix.Transform({glyph.advance, y});
        port.newpath();
        port.moveto(from.x, from.y);
        port.lineto(to.x, to.y);
        port.setlinewidth(lineWidth);
        port.setrgbcolor(color.red, color.green, color.blue);
        port.stroke();
    }
}
