// Text adornments: marks that plug-ins draw over runs of composed text in the layout view for the designer (a
// line under the text that carries a data tag), never part of output unless an export is asked to show them.
// A plug-in declares in its resources which attribute class its adornment boss draws over
// (TextAdornmentDeclaration); the boss serves ITextAdornment, is made afresh for every drawing, keeps no state and
// decides what to draw from the run's text at each redraw.
//
// The host calls the adornments once per composed run (ComposedText.h) whose text carries such an attribute
// (among the character overrides at the run's start), in rising draw priority, each between gsave and grestore,
// with the geometry the composer keeps. Coordinates are the line's: the inner coordinates of the column that
// holds the line (of the cell, for the text of a table cell), y growing downwards; the port is set up so that
// drawing in them lands on the line. For text on a path the line runs along the path: x is the distance along
// it and the baseline is at y 0; there each glyph is placed by a matrix of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/doc/UIDRef.h"
#include "host/om/HostIDs.h"
#include "host/om/IPMUnknown.h"
#include "host/output/LayoutAdornments.h"

class IGraphicsPort;
struct ComposedGlyphRun;
struct ComposedLine;

// The line of a run, in line coordinates.
struct TextAdornmentLine {
    double top = 0;       // the top of its tallest face
    double height = 0;    // from the top to the bottom of its tallest face (its ascent and descent)
    double baseline = 0;
    double left = 0;      // where its text starts after alignment
    double width = 0;     // how far its text reaches from there
    const ComposedLine* composed = nullptr;  // the composer's line, all of it
};

// One glyph of a run.
struct TextAdornmentGlyph {
    uint32_t id = 0;
    PMPoint origin;       // its pen position on the baseline, in line coordinates
    double advance = 0;
    // From the glyph's own coordinates (x from its origin along its advance, y as in the line) to the port's:
    // a move by the origin's x for glyphs set on the line, the glyph's place and turn for glyphs placed
    // individually.
    PMMatrix matrix;
};

// A composed run, in line coordinates.
struct TextAdornmentRun {
    UIDRef story;          // the story whose text the run sets (invalid: the run has no text model)
    int32_t textStart = 0;
    int32_t textLength = 0;
    double x = 0;          // the origin of its first glyph
    double y = 0;          // its baseline
    double width = 0;      // the sum of its advances
    std::vector<TextAdornmentGlyph> glyphs;
    // Each glyph is placed by its own matrix (text on a path), not along the line from the run's origin.
    bool glyphsPlacedIndividually = false;
    const ComposedGlyphRun* composed = nullptr;  // the composer's run, all of it
};

class ITextAdornment : public IPMUnknown {
public:
    static constexpr InterfaceID kDefaultIID = IID_ITEXTADORNMENT;
    // Adornments of one run are drawn in rising priority (equal ones in the order they were declared).
    virtual int32_t GetDrawPriority() const = 0;
    // Where the adornment draws on the run, in line coordinates: the host passes the run's own bounds (from its
    // origin to its width, from the line's top to its bottom) and the adornment sets what it covers. The host
    // leaves out, in a drawing of an area (a page), runs whose adornments fall wholly outside it.
    virtual void GetInkBounds(PMRect& bounds, const TextAdornmentRun& run, const TextAdornmentLine* line) = 0;
    // Draws over the run. The flags are the drawing's (kDrawFlagLayoutView, kDrawFlagPreviewMode,
    // kDrawFlagOutput); the line may be missing.
    virtual void Draw(IGraphicsPort& port, uint32_t flags, const TextAdornmentRun& run,
                      const TextAdornmentLine* line) = 0;
};

// The line and run as adornments see them. glyphMatrices, when given with one matrix per glyph, place the glyphs
// individually (from each glyph's own coordinates to the port's).
TextAdornmentLine MakeTextAdornmentLine(const ComposedLine& line);
TextAdornmentRun MakeTextAdornmentRun(const UIDRef& story, const ComposedLine& line, const ComposedGlyphRun& run,
                                      const std::vector<PMMatrix>* glyphMatrices = nullptr);

// What a drawing of text adornments is told.
struct TextAdornmentDrawing {
    uint32_t flags = 0;
    // Runs whose adornments' ink falls wholly outside this area (spread coordinates) are left out; none: all.
    const PMRect* spreadArea = nullptr;
};

// The per-run hook: draws the adornments declared for the attribute classes among the character overrides at the
// run's start, in rising priority, each between gsave and grestore. The port is in line coordinates;
// lineToSpread maps them to spread coordinates (for the area). Classes that no loaded plug-in serves are passed
// over. Answers how many adornments drew.
int32_t DrawRunTextAdornments(const UIDRef& story, const ComposedLine& line, const ComposedGlyphRun& run,
                              IGraphicsPort& port, const TextAdornmentDrawing& drawing,
                              const PMMatrix& lineToSpread, const std::vector<PMMatrix>* glyphMatrices = nullptr);

// The adornments of a page item's text: the lines of the story composed into a text frame (and of the tables set
// in it), or the text on a spline's path. The port is in the item's inner coordinates; the host concatenates each
// line's column matrix. Answers how many adornments drew.
int32_t DrawItemTextAdornments(const UIDRef& item, IGraphicsPort& port, const TextAdornmentDrawing& drawing);

// The layout view's text adornments of a spread: those of every page item of its shown layers (groups' members
// included), in view coordinates (the view matrix takes spread coordinates to the port's). Answers how many
// adornments drew.
int32_t DrawSpreadTextAdornments(const UIDRef& spread, IGraphicsPort& port, const LayoutViewDrawing& view);
