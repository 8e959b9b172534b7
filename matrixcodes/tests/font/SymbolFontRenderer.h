// Sets text in the built symbol font with FreeType, as a composer would with the leading equal to the point
// size: lines one em apart, glyphs side by side at their unrounded advances, coverage added up so that glyphs
// that meet leave no seam.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FontCanvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // 0 nothing drawn, 255 fully covered; row by row from the top

    uint8_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

class SymbolFontRenderer {
public:
    // Loads the font file; Loaded() tells whether that worked, Error() why not.
    explicit SymbolFontRenderer(const std::string& fontFile);
    ~SymbolFontRenderer();
    SymbolFontRenderer(const SymbolFontRenderer&) = delete;
    SymbolFontRenderer& operator=(const SymbolFontRenderer&) = delete;

    bool Loaded() const;
    const std::string& Error() const { return fError; }

    // The text at the given pixels per em, with a blank margin; a CR, an LF or CR LF ends a line.
    FontCanvas Render(std::string_view text, int pixelsPerEm, int margin = 0);

    // Facts of the face: family, PostScript name, units per em, a glyph's advance in font units (-1 when the
    // character has no glyph) and a name record of the naming table (English, any platform).
    std::string FamilyName() const;
    std::string PostScriptName() const;
    int UnitsPerEm() const;
    int Advance(char c) const;
    std::string NameRecord(int nameID) const;

private:
    struct Library;
    std::unique_ptr<Library> fLibrary;
    std::string fError;
};
