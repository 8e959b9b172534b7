/*
 * Turns a family, style and size into a face through the shared ComposerFonts, shapes text in it
 * with HarfBuzz and adds up the glyph advances in points. MeasureText does this in one call and
 * also returns the glyphs and the face's extent. TextWidthMeasure resolves the face in its
 * constructor, then shapes one text after another in the buffer it owns. Both raise the size to at
 * least 0.1 and yield zero width when no usable face is found.
 */
#include "host/text/TextMeasure.h"

#include <hb.h>

#include <algorithm>

#include "host/text/ComposerFonts.h"
#include "host/ui/IGraphicsPort.h"

MeasuredText MeasureText(const PMString& family, double size, const PMString& text)
{
    return MeasureText(family, PMString(), size, text);
}

MeasuredText MeasureText(const PMString& family, const PMString& style, double size, const PMString& text)
{
    MeasuredText measured;
    size = std::max(size, 0.1);
    const PMString asked = family.GetUTF16().empty() ? PMString(ComposerFonts::kDefaultFamily) : family;
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(asked, style);
    const ComposerFace* face = resolved.face;
    measured.missing = resolved.missing;
    if (!face || !face->hbFont) {
        // No font on the machine: the composer's own guess of a face's extent, and nothing to shape.
        measured.ascent = 0.8 * size;
        measured.descent = 0.2 * size;
        return measured;
    }
    measured.fontFile = face->file;
    measured.faceIndex = face->index;
    // The face's ascender and descender are multiplied by the size alone, as fractions of it,
    // while glyph advances come in design units and need the scale below.
    measured.ascent = face->ascender * size;
    measured.descent = face->descender * size;
    const std::u16string& units = text.GetUTF16();
    // Empty text still reports the face and its extent, with zero width and no glyphs.
    if (units.empty()) return measured;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(units.data()), static_cast<int>(units.size()), 0,
                        static_cast<int>(units.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    // At size 12 with 1000 units per em the scale is 0.012, so an advance of 500 becomes 6 points.
    const double scale = size / face->unitsPerEm;  // the face's font is scaled to its design units
    for (unsigned g = 0; g < count; ++g) {
        const double advance = positions[g].x_advance * scale;
        // After shaping, codepoint holds a glyph index of the face, not a character; ligatures and
        // marks can make the glyph count differ from the text's length.
        measured.glyphs.push_back(infos[g].codepoint);
        measured.advances.push_back(advance);
        measured.width += advance;
    }
    hb_buffer_destroy(buffer);
    return measured;
}

TextWidthMeasure::TextWidthMeasure(const PMString& family, const PMString& style, double size)
{
    const PMString asked = family.GetUTF16().empty() ? PMString(ComposerFonts::kDefaultFamily) : family;
    const ComposerFonts::Resolved resolved = ComposerFonts::Shared().Resolve(asked, style);
    fMissing = resolved.missing;
    // Leaves fFace and fBuffer both null. Otherwise both are set, so the width methods need to
    // test only fFace.
    if (!resolved.face || !resolved.face->hbFont) return;
    fFace = resolved.face;
    fScale = std::max(size, 0.1) / fFace->unitsPerEm;
    fBuffer = hb_buffer_create();
}

TextWidthMeasure::~TextWidthMeasure()
{
    if (fBuffer) hb_buffer_destroy(fBuffer);
}

double TextWidthMeasure::Shape()
{
    // Clearing the buffer also drops its direction, script and language, so they are guessed anew
    // for each text.
    hb_buffer_guess_segment_properties(fBuffer);
    hb_shape(fFace->hbFont, fBuffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(fBuffer, &count);
    // Summed as whole design units and scaled once at the end.
    int64_t advance = 0;
    for (unsigned g = 0; g < count; ++g) advance += positions[g].x_advance;
    return static_cast<double>(advance) * fScale;
}

double TextWidthMeasure::WidthOfUTF8(std::string_view text)
{
    if (!fFace || text.empty()) return 0;
    // The last shaping left glyphs in the buffer; they must go before new text is added.
    hb_buffer_clear_contents(fBuffer);
    hb_buffer_add_utf8(fBuffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    return Shape();
}

double TextWidthMeasure::WidthOfUTF16(const std::u16string& text)
{
    if (!fFace || text.empty()) return 0;
    hb_buffer_clear_contents(fBuffer);
    hb_buffer_add_utf16(fBuffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    return Shape();
}

GraphicsPortTextExtent MeasureTextExtent(const PMString& family, double size, const PMString& text)
{
    const MeasuredText measured = MeasureText(family, size, text);
    return {measured.width, measured.ascent, measured.descent};
}
