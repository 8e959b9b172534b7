#!/usr/bin/env python3
"""Builds the matrix-symbol font, QVRTindrel-Regular.otf, in which symbols are set as text.

The letters A to P each draw one column of four stacked square modules and advance by one module, a quarter of
the em: the letter's value 0x50 - code is 8t + 4u + 2v + w for the modules t, u, v, w from the top, a set bit
being a dark module (A all dark, P all light). The digits 0 to 7 each draw one column of three stacked row cells
of a third of the em and advance by 0.112 em: the digit's value is 4t + 2u + w from the top. The space advances
as a digit does, so that a PDF417 line keeps its width. Every cell spans the whole em from the ascender to the
descender, so lines set with the leading equal to the point size join without gaps.

Usage: make_symbol_font.py OUTPUT NOTICE
"""

import os
import sys

from fontTools.pens.t2CharStringPen import T2CharStringPen

# The font writer both symbol fonts share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "fonts"))
from font_writer import write_font  # noqa: E402

UNITS_PER_EM = 3000
ASCENDER = 2250
DESCENDER = -750                              # ASCENDER - DESCENDER is the em
MODULE = UNITS_PER_EM // 4                    # letter advance and cell height
ROW_CELL = UNITS_PER_EM // 3                  # digit cell height
DIGIT_ADVANCE = UNITS_PER_EM * 112 // 1000    # 0.112 em
FAMILY = "QVRTindrel-Regular"

DESCRIPTION = (
    "Matrix-symbol font of Tindrel. QR Code and Data Matrix symbols are written with the letters A to P: each "
    "letter is one column of four modules stacked from the top of the em to its bottom, each module a quarter of "
    "the em square, and the letter advances by one module. The letter whose code is 0x50 minus 8t + 4u + 2v + w "
    "shows the modules t, u, v and w from the top, a set value being a dark module: A is four dark modules, "
    "P four light ones, H a dark top module, O a dark bottom module. A line of letters covers four module rows "
    "of the symbol; set the lines with a leading equal to the point size and they join without gaps. PDF417 "
    "symbols are written with the digits 0 to 7: each digit is one module column across three symbol rows, each "
    "row cell a third of the em high, and it advances by 0.112 em; the digit's value 4t + 2u + w shows the cells "
    "t, u and w from the top (0 all light, 7 all dark). The space advances as a digit does. Symbols set in this "
    "font print at any size; one module is a quarter of the point size for QR Code and Data Matrix and 0.112 of "
    "the point size wide for PDF417, the row cells a third of the point size high."
)


def draw_cells(advance, cells, cell_height):
    """A glyph of full-width cells stacked from the ascender down; runs of dark cells become one rectangle."""
    pen = T2CharStringPen(advance, None)
    index = 0
    while index < len(cells):
        if not cells[index]:
            index += 1
            continue
        end = index
        while end < len(cells) and cells[end]:
            end += 1
        top = ASCENDER - index * cell_height
        bottom = ASCENDER - end * cell_height
        pen.moveTo((0, bottom))          # counter-clockwise, as CFF outer contours go
        pen.lineTo((advance, bottom))
        pen.lineTo((advance, top))
        pen.lineTo((0, top))
        pen.closePath()
        index = end
    return pen.getCharString()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_symbol_font.py OUTPUT NOTICE")
    output, notice = sys.argv[1], sys.argv[2]

    glyphs = {".notdef": (MODULE, draw_cells(MODULE, [], MODULE)),
              "space": (DIGIT_ADVANCE, draw_cells(DIGIT_ADVANCE, [], ROW_CELL))}
    cmap = {0x20: "space"}
    for code in range(ord("A"), ord("P") + 1):
        value = 0x50 - code
        cells = [bool(value & 8), bool(value & 4), bool(value & 2), bool(value & 1)]
        name = chr(code)
        glyphs[name] = (MODULE, draw_cells(MODULE, cells, MODULE))
        cmap[code] = name
    digit_names = ["zero", "one", "two", "three", "four", "five", "six", "seven"]
    for value, name in enumerate(digit_names):
        cells = [bool(value & 4), bool(value & 2), bool(value & 1)]
        glyphs[name] = (DIGIT_ADVANCE, draw_cells(DIGIT_ADVANCE, cells, ROW_CELL))
        cmap[ord("0") + value] = name

    write_font(output, family=FAMILY, notice=notice, description=DESCRIPTION, sample_text="AHEEEHAP",
               units_per_em=UNITS_PER_EM, ascender=ASCENDER, descender=DESCENDER, glyphs=glyphs, cmap=cmap)


if __name__ == "__main__":
    main()
