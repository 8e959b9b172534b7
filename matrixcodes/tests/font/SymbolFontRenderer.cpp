/*
 * Draws text from a font file into a grid of coverage bytes and reads facts from the same face.
 * The constructor opens the face; if that fails, the object stays usable, but rendering gives an
 * empty canvas and the queries give empty strings, 0 or -1. Render first splits and measures the
 * lines to size the canvas, then draws glyph by glyph with a fractional pen position. Render and
 * Advance both load into the face's single glyph slot, so measuring has to be finished before
 * drawing starts.
 */
#include "matrixcodes/tests/font/SymbolFontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cmath>

struct SymbolFontRenderer::Library {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

SymbolFontRenderer::SymbolFontRenderer(const std::string& fontFile) : fLibrary(std::make_unique<Library>())
{
    if (FT_Init_FreeType(&fLibrary->library) != 0) {
        fError = "FreeType did not start";
        return;
    }
    if (FT_New_Face(fLibrary->library, fontFile.c_str(), 0, &fLibrary->face) != 0) {
        fError = "FreeType cannot open " + fontFile;
        // Loaded() and the destructor both go by this pointer, so it must be null after a failed
        // open.
        fLibrary->face = nullptr;
    }
}

SymbolFontRenderer::~SymbolFontRenderer()
{
    // The face goes first, because closing the library also frees its faces.
    if (fLibrary->face) FT_Done_Face(fLibrary->face);
    if (fLibrary->library) FT_Done_FreeType(fLibrary->library);
}

bool SymbolFontRenderer::Loaded() const { return fLibrary->face != nullptr; }

FontCanvas SymbolFontRenderer::Render(std::string_view text, int pixelsPerEm, int margin)
{
    FontCanvas canvas;
    if (!Loaded()) return canvas;
    FT_Face face = fLibrary->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelsPerEm));
    const double ascender = static_cast<double>(face->ascender) * pixelsPerEm / face->units_per_EM;

    // Lines and their widths first, to size the canvas.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    // A line end at the close of the text adds no row: "ab" with a CR is one line. Empty text
    // still keeps its one blank line.
    if (lines.back().empty() && lines.size() > 1) lines.pop_back();
    double widest = 0;
    for (const std::string& line : lines) {
        double width = 0;
        for (const char c : line) width += static_cast<double>(Advance(c)) * pixelsPerEm / face->units_per_EM;
        widest = std::max(widest, width);
    }
    // With a widest line of 41.3 pixels and a margin of 4, the width is 42 + 8 + 2 = 52; the two
    // extra pixels leave room for partly covered edges.
    canvas.width = static_cast<int>(std::ceil(widest)) + 2 * margin + 2;
    canvas.height = static_cast<int>(lines.size()) * pixelsPerEm + 2 * margin;
    canvas.coverage.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0);

    for (size_t l = 0; l < lines.size(); ++l) {
        const double baseline = margin + static_cast<double>(l) * pixelsPerEm + ascender;
        double pen = margin;
        for (const char c : lines[l]) {
            const FT_UInt index = FT_Get_Char_Index(face, static_cast<unsigned char>(c));
            // Shifting below works on outlines, so embedded bitmaps are refused; hinting would
            // move edges off their true places.
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
            const double whole = std::floor(pen);
            // The bitmap lands on whole pixels, so the fraction goes into the outline in 64ths. A
            // pen at 12.75 gives column 12 and a shift of 48; a baseline at 19.2 gives row 19 and
            // a shift of -13, which is downwards because outline y points up.
            FT_Outline_Translate(&face->glyph->outline, static_cast<FT_Pos>(std::lround((pen - whole) * 64)),
                                 static_cast<FT_Pos>(std::lround((std::floor(baseline) - baseline) * 64)));
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bitmap = face->glyph->bitmap;
                const int left = static_cast<int>(whole) + face->glyph->bitmap_left;
                const int top = static_cast<int>(std::floor(baseline)) - face->glyph->bitmap_top;
                for (unsigned y = 0; y < bitmap.rows; ++y) {
                    for (unsigned x = 0; x < bitmap.width; ++x) {
                        const int cx = left + static_cast<int>(x);
                        const int cy = top + static_cast<int>(y);
                        if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
                        uint8_t& cell = canvas.coverage[static_cast<size_t>(cy) * static_cast<size_t>(canvas.width) +
                                                        static_cast<size_t>(cx)];
                        // Neighbours covering 100 and 155 of a shared pixel add up to 255;
                        // overwriting would leave a pale seam. The sum is capped so that overlaps
                        // do not wrap around.
                        cell = static_cast<uint8_t>(std::min(255, cell + bitmap.buffer[y * static_cast<unsigned>(bitmap.pitch) + x]));
                    }
                }
            }
            // The linear advance is in 16.16 fixed point and not rounded to pixels, so no error
            // builds up along a line.
            pen += static_cast<double>(face->glyph->linearHoriAdvance) / 65536.0;
        }
    }
    return canvas;
}

std::string SymbolFontRenderer::FamilyName() const
{
    return Loaded() && fLibrary->face->family_name ? fLibrary->face->family_name : "";
}

std::string SymbolFontRenderer::PostScriptName() const
{
    const char* name = Loaded() ? FT_Get_Postscript_Name(fLibrary->face) : nullptr;
    return name ? name : "";
}

int SymbolFontRenderer::UnitsPerEm() const { return Loaded() ? fLibrary->face->units_per_EM : 0; }

int SymbolFontRenderer::Advance(char c) const
{
    if (!Loaded()) return -1;
    // The cast keeps bytes above 127 from turning negative and then into huge character codes.
    const FT_UInt index = FT_Get_Char_Index(fLibrary->face, static_cast<unsigned char>(c));
    // Index 0 means the character has no glyph. Loading without scale gives font units, whatever
    // pixel size Render has set.
    if (index == 0 || FT_Load_Glyph(fLibrary->face, index, FT_LOAD_NO_SCALE) != 0) return -1;
    return static_cast<int>(fLibrary->face->glyph->advance.x);
}

std::string SymbolFontRenderer::NameRecord(int nameID) const
{
    if (!Loaded()) return "";
    const FT_UInt count = FT_Get_Sfnt_Name_Count(fLibrary->face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(fLibrary->face, i, &name) != 0 || name.name_id != nameID) continue;
        std::string text;
        if (name.platform_id == 3) {  // Windows: UTF-16 big-endian; the names are ASCII
            // Starting at 1 in steps of two picks the low byte of each pair: 00 51 00 52 becomes
            // "QR".
            for (FT_UInt k = 1; k < name.string_len; k += 2) text += static_cast<char>(name.string[k]);
        } else {
            // The record's bytes have no terminating zero, so the length must be passed.
            text.assign(reinterpret_cast<const char*>(name.string), name.string_len);
        }
        return text;
    }
    return "";
}
