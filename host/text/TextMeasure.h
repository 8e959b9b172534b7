// Measuring a short text (a label an adornment draws) in a face of the composer: the same faces, the same
// shaping and the same fallbacks as composed text, so that a label measures alike in every graphics port.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/PMString.h"

struct MeasuredText {
    double width = 0;    // the sum of the advances, in points
    double ascent = 0;   // of the face at the size, above the baseline
    double descent = 0;  // below the baseline, positive
    // The face used (empty when the machine has no font at all) and the shaped glyphs with their advances.
    std::string fontFile;
    int32_t faceIndex = 0;
    std::vector<uint32_t> glyphs;
    std::vector<double> advances;
    bool missing = false;  // the family or style asked for is not on the machine: a fallback face measured
};

// The text shaped in the family's regular face (the composer's default family when the family is empty) at the
// size in points (at least 0.1).
MeasuredText MeasureText(const PMString& family, double size, const PMString& text);
// The same in the named face: the family's face of the style (empty: the regular one). A face the machine lacks is
// measured in the composer's fallback, as composed text would be set, and says so in missing.
MeasuredText MeasureText(const PMString& family, const PMString& style, double size, const PMString& text);

// The same as graphics ports want it (installed for them when the host registers its text classes).
struct GraphicsPortTextExtent;
GraphicsPortTextExtent MeasureTextExtent(const PMString& family, double size, const PMString& text);
