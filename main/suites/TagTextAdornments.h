// What Lumenfield's tag text adornments share: their draw priority, and the drawing of one tag line glyph by
// glyph for runs whose glyphs are placed individually (text on a path), where a straight line from the run's
// origin would miss the text.
#pragma once

#include <cstdint>

class IGraphicsPort;
struct TextAdornmentRun;
struct TextAdornmentLine;

// An RGB colour, components from 0 to 1.
struct TagLineColor {
    double red = 0, green = 0, blue = 0;
    bool operator==(const TagLineColor&) const = default;
};

// The draw priority of the tag text adornments: -1073777212.94 rounded down.
void GetTagAdornmentDrawPriority(int32_t& priority);

// For each glyph of the run, one line of the width and colour from the glyph's origin to its advance, at 0.8 of
// the line's height below its top plus the offset, through the glyph's own matrix: each a new path with a move
// and a line, then the line width, the colour and a stroke.
void DrawTagLineByGlyphs(IGraphicsPort& port, const TextAdornmentRun& run, const TextAdornmentLine& line, double offset,
                         double lineWidth, const TagLineColor& color);
