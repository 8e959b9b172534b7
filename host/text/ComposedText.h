// What the composer makes of a story: for each text frame it runs through, the lines set in the frame's
// columns, each line a list of glyph runs that the renderer draws as they stand (font file and face, size,
// glyph IDs with advances and offsets, baseline origins in frame and spread coordinates, fill colour), and the
// text that did not fit (overset). Distances are in points; y grows downwards, as everywhere in the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMMatrix.h"
#include "host/base/PMRect.h"
#include "host/base/PMString.h"
#include "host/doc/UIDRef.h"

// The face a run is set in: the family and style the text asks for, the face used (a fallback when the asked
// one is missing) and its file.
struct ComposedFont {
    PMString requestedFamily;
    PMString requestedStyle;
    std::string family;    // the family of the face used
    std::string style;     // its style name
    std::string fontFile;  // the font file's path
    int32_t faceIndex = 0; // the face in that file
    bool missing = false;  // the asked family or style is not on this machine: the face is a fallback
    bool operator==(const ComposedFont&) const = default;
};

// Glyphs of one font, size and formatting on one line, in visual order. Glyph i's origin is the run's origin
// plus the advances of the glyphs before it, moved by its own offset (xOffsets[i], yOffsets[i], y downwards).
// Advances include tracking and horizontal scale; justification spreads extra space over the advances of
// the spaces.
struct ComposedGlyphRun {
    ComposedFont font;
    double pointSize = 12;
    double horizontalScale = 1;  // 1 is 100 %: glyphs are drawn that much wider
    double baselineShift = 0;    // already applied to the origins' y (positive raises the text)
    std::vector<uint32_t> glyphs;
    std::vector<double> xAdvances;
    std::vector<double> yAdvances;
    std::vector<double> xOffsets;
    std::vector<double> yOffsets;
    // The story index of the character each glyph starts from.
    std::vector<int32_t> clusters;
    // The story text the run sets: [textStart, textStart + textLength).
    int32_t textStart = 0;
    int32_t textLength = 0;
    // The baseline origin of the first glyph in the text frame's inner coordinates and in spread coordinates.
    PMPoint frameOrigin;
    PMPoint spreadOrigin;
    double width = 0;  // the sum of the advances
    // The fill colour the attributes name (empty: none set, the renderer's default black) and its swatch in the
    // document (kInvalidUID when no swatch has that name).
    PMString fillColor;
    UID fillSwatch = kInvalidUID;
    bool underline = false;
    bool strikethrough = false;
};

// One line in a column.
struct ComposedLine {
    // The story text of the line, its trailing spaces and paragraph end included.
    int32_t textStart = 0;
    int32_t textLength = 0;
    UID frame = kInvalidUID;   // the column holder (kMultiColumnItemBoss), as the story lists it
    UID column = kInvalidUID;  // the column (kFrameItemBoss)
    int32_t columnIndex = 0;
    // In the column's inner coordinates: the line's top, its baseline, and where its text starts and ends
    // after alignment; ascent and descent of its largest face, the leading used.
    double top = 0;
    double baseline = 0;
    double left = 0;
    double right = 0;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    // Column inner coordinates to the text frame's inner coordinates, and to spread coordinates.
    PMMatrix columnToFrame;
    PMMatrix columnToSpread;
    std::vector<ComposedGlyphRun> runs;
};

// The lines of one frame of the story (all its columns, in order).
struct ComposedFrame {
    UID frame = kInvalidUID;  // the column holder
    UID textFrame = kInvalidUID;  // the text frame (spline) that holds it
    // The story index of the frame's first character and of its last composed character; -1 for both when
    // no text reaches the frame.
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    std::vector<ComposedLine> lines;
};

// A story composed into its frames.
struct StoryComposition {
    UID story = kInvalidUID;
    std::vector<ComposedFrame> frames;
    // Text that fits in no frame: from oversetStart to the end of the story (-1 when everything fits).
    bool overset = false;
    int32_t oversetStart = -1;
    // The asked families and styles that were missing (each once, in order of first use).
    std::vector<ComposedFont> missingFonts;
};
