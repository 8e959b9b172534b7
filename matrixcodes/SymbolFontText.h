// SymbolFontText: a symbol written in the matrix-symbol font.
//
// QR Code and Data Matrix use the letters "A" to "P". A letter stands for four modules of one column stacked top
// to bottom (t, u, v, w); its code is 0x50 - (8t + 4u + 2v + w), so "A" is four dark modules and "P" four light
// ones. A line holds one letter per column and covers four module rows; every line ends with CR. A symbol of R
// rows gives ceil(R / 4) lines, the rows past the last one counting as light.
//
// PDF417 uses the digits "0" to "7". A digit stands for the modules of one column in three consecutive symbol
// rows, top to bottom (t, u, w), and is "0" + 4t + 2u + w. A line holds one digit per module column and ends with
// a space, CR and LF; a symbol of R rows gives ceil(R / 3) lines.
//
// The font draws each letter as a column of four square cells filling the em and advances by a quarter of the
// em (one module); each digit as three cells of a third of the em, advancing by 0.112 em. Lines one em apart
// (leading equal to the point size) join without gaps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "matrixcodes/ModuleMatrix.h"

// The width of one character as a fraction of the point size.
constexpr double kFourModuleLetterWidth = 0.25;
constexpr double kThreeRowDigitWidth = 0.112;

// The letter of four modules, top first.
char FourModuleLetter(bool top, bool second, bool third, bool bottom);
// The QR Code and Data Matrix form of a matrix; empty for an empty matrix.
std::string FourModuleLetterText(const ModuleMatrix& matrix);
// The PDF417 form of a matrix; empty for an empty matrix.
std::string ThreeRowDigitText(const ModuleMatrix& matrix);

// A QR Code as its encoder built it: the version (1 to 40, 0 when no symbol was built) and the N x N matrix,
// N = 17 + 4 x version.
struct QRSymbol {
    int32_t version = 0;
    ModuleMatrix matrix;
};
// The font text of a QR Code; empty for version 0 or a matrix that is not 17 + 4 x version square.
std::string FontEncodeQRMatrix(const QRSymbol& symbol);

// The line ends of a symbol text as it is placed in a frame: every CR LF and then every CR becomes LF, and a
// final LF is dropped, so that the lines are forced line breaks inside one paragraph.
std::string SymbolTextForFrame(std::string_view text);
