#!/usr/bin/env python3
"""Builds the bar font, QVRWexmoor-Bars.otf, in which the linear bar-code companion's pair-font text is drawn.

Each letter draws one bar followed by one space. The letters A to P are measured in modules of a tenth of the
em: the letter 'A' + 4 (b - 1) + (s - 1) is a bar of b modules and a space of s modules, b and s from 1 to 4, and
advances by b + s modules (Code 128 is written entirely in these letters; the pair font's letters at the ratios
2.0 and 3.0 are among them). The letters W to Z are the pair font's letters at the ratio 2.5, a narrow element
one module and a wide one two and a half: W narrow bar and narrow space, X narrow bar and wide space, Y wide bar
and narrow space, Z wide bar and wide space. Every bar spans the whole em from the ascender to the descender, so
a symbol set at a point size of p has bars p points high and modules of p / 10 points.

Usage: make_bar_font.py OUTPUT NOTICE
"""

import os
import sys

from fontTools.pens.t2CharStringPen import T2CharStringPen

# The font writer both symbol fonts share.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "fonts"))
from font_writer import write_font  # noqa: E402

UNITS_PER_EM = 1000
ASCENDER = 800
DESCENDER = -200                              # ASCENDER - DESCENDER is the em
MODULE = UNITS_PER_EM // 10
FAMILY = "QVRWexmoor-Bars"

DESCRIPTION = (
    "Bar font of Wexmoor. Each letter is one bar followed by one space, both the full height of the em. "
    "A module is a tenth of the em. The letters A to P: 'A' + 4 x (bar modules - 1) + (space modules - 1), bar "
    "and space of 1 to 4 modules each, so A is a bar and a space of one module and P a bar and a space of four. "
    "The letters W to Z: one-module and two-and-a-half-module elements, W narrow bar and space, X narrow bar and "
    "wide space, Y wide bar and narrow space, Z wide bar and wide space."
)


def bar_glyph(bar, space):
    """A glyph of a bar of bar units and a space of space units after it."""
    pen = T2CharStringPen(bar + space, None)
    pen.moveTo((0, DESCENDER))           # counter-clockwise, as CFF outer contours go
    pen.lineTo((bar, DESCENDER))
    pen.lineTo((bar, ASCENDER))
    pen.lineTo((0, ASCENDER))
    pen.closePath()
    return bar + space, pen.getCharString()


def empty_glyph(advance):
    return advance, T2CharStringPen(advance, None).getCharString()


def letters():
    """The letters the font draws, with their bar and space widths in font units."""
    table = {}
    for bar in range(1, 5):
        for space in range(1, 5):
            table[chr(ord("A") + 4 * (bar - 1) + (space - 1))] = (bar * MODULE, space * MODULE)
    narrow, wide = MODULE, MODULE * 5 // 2
    table.update({"W": (narrow, narrow), "X": (narrow, wide), "Y": (wide, narrow), "Z": (wide, wide)})
    return table


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_bar_font.py OUTPUT NOTICE")
    output, notice = sys.argv[1], sys.argv[2]

    glyphs = {".notdef": empty_glyph(MODULE), "space": empty_glyph(MODULE)}
    cmap = {0x20: "space"}
    for letter, (bar, space) in letters().items():
        glyphs[letter] = bar_glyph(bar, space)
        cmap[ord(letter)] = letter

    write_font(output, family=FAMILY, notice=notice, description=DESCRIPTION, sample_text="EBJEFF",
               units_per_em=UNITS_PER_EM, ascender=ASCENDER, descender=DESCENDER, glyphs=glyphs, cmap=cmap)


if __name__ == "__main__":
    main()
