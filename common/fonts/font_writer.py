"""Writes the suite's symbol fonts: CFF-flavoured OpenType fonts of rectangles, one style, fixed dates.

The matrix-symbol and the bar-code companions draw their glyphs and hand them here with their metrics, so that
both fonts carry the same tables and names and every build writes the same bytes.
"""

from fontTools.fontBuilder import FontBuilder

# 1 January 2024, seconds since 1904: the fonts' dates are fixed so that every build writes the same bytes.
FIXED_TIMESTAMP = 3786825600


def write_font(output, *, family, notice, description, sample_text, units_per_em, ascender, descender, glyphs,
               cmap):
    """Saves the font: glyphs maps a glyph name to (advance, charstring), cmap a character code to a name."""
    builder = FontBuilder(units_per_em, isTTF=False)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap(cmap)
    builder.setupCFF(family, {"FullName": family, "FamilyName": family, "Weight": "Regular", "Notice": notice},
                     {name: charString for name, (_, charString) in glyphs.items()}, {})
    builder.setupHorizontalMetrics({name: (advance, 0) for name, (advance, _) in glyphs.items()})
    builder.setupHorizontalHeader(ascent=ascender, descent=descender, lineGap=0)
    builder.setupNameTable({
        "copyright": notice,
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": family + " 1.000",
        "fullName": family,
        "version": "Version 1.000",
        "psName": family,
        "manufacturer": "Veldspinner",
        "description": description,
        "sampleText": sample_text,
    })
    builder.setupOS2(sTypoAscender=ascender, sTypoDescender=descender, sTypoLineGap=0,
                     usWinAscent=ascender, usWinDescent=-descender, fsType=0, achVendID="VLDS",
                     usWeightClass=400, sxHeight=ascender, sCapHeight=ascender)
    builder.setupPost()
    builder.updateHead(created=FIXED_TIMESTAMP, modified=FIXED_TIMESTAMP)
    builder.font.recalcTimestamp = False
    builder.save(output)
