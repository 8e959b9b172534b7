// Measuring a short text (a label an adornment draws) in a face of the composer: the same faces, the same
// shaping and the same fallbacks as composed text, so that a label measures alike in every graphics port.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

// The widths of many texts in one face at one size, as MeasureText gives them: the face is found once and one
// shaping buffer serves every text. Valid while the host that made it runs (the faces are the host's).
struct hb_buffer_t;
struct ComposerFace;
class TextWidthMeasure {
public:
    TextWidthMeasure(const PMString& family, const PMString& style, double size);
    ~TextWidthMeasure();
    TextWidthMeasure(const TextWidthMeasure&) = delete;
    TextWidthMeasure& operator=(const TextWidthMeasure&) = delete;

    // False when the machine has no font at all (every width is then 0).
    bool HasFace() const { return fFace != nullptr; }
    // The family or style asked for is not on the machine: the fallback face measures.
    bool Missing() const { return fMissing; }
    // The width in points of the text, UTF-8 or UTF-16.
    double WidthOfUTF8(std::string_view text);
    double WidthOfUTF16(const std::u16string& text);

private:
    double Shape();

    const ComposerFace* fFace = nullptr;
    bool fMissing = false;
    double fScale = 0;
    hb_buffer_t* fBuffer = nullptr;
};

// The same as graphics ports want it (installed for them when the host registers its text classes).
struct GraphicsPortTextExtent;
GraphicsPortTextExtent MeasureTextExtent(const PMString& family, double size, const PMString& text);
