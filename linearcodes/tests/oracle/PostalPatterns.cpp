/*
 * Turns POSTNET and Intelligent Mail symbols into strings with one letter per bar, so that a font
 * text and a libzint symbol can be compared as plain strings. The glyph and letter readers map
 * characters to bars, while the libzint readers sample single modules in chosen rows of every
 * second column and tell a bar's height from which rows are dark.
 */
#include "linearcodes/tests/oracle/PostalPatterns.h"

#include <zint.h>

namespace {

bool ModuleSet(const zint_symbol& symbol, int row, int column)
{
    // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    return ((symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1) != 0;
}

}  // namespace

std::string PostnetDigitBars(int digit)
{
    static const int kWeights[5] = {7, 4, 2, 1, 0};
    const int target = digit == 0 ? 11 : digit;
    for (int first = 0; first < 5; ++first) {
        for (int second = first + 1; second < 5; ++second) {
            // For 6 the pair is 4 + 2, giving HFFHH; 0 looks for 11 and finds 7 + 4, giving FFHHH.
            if (kWeights[first] + kWeights[second] != target) continue;
            std::string bars(5, 'H');
            bars[static_cast<size_t>(first)] = 'F';
            bars[static_cast<size_t>(second)] = 'F';
            return bars;
        }
    }
    return {};
}

std::optional<std::string> PostnetBarsFromLegacyGlyphs(std::string_view glyphs)
{
    std::string bars;
    for (char glyph : glyphs) {
        if (glyph == '/') {
            bars += 'F';
        } else if (glyph >= '0' && glyph <= '9') {
            bars += PostnetDigitBars(glyph - '0');
        } else {
            return std::nullopt;
        }
    }
    return bars;
}

std::optional<std::string> PostnetBarsFromPairLetters(std::string_view letters)
{
    std::string bars;
    for (char letter : letters) {
        switch (letter) {
        case 'j': bars += "HH"; break;
        case 'k': bars += "HF"; break;
        case 'l': bars += "FH"; break;
        case 'm': bars += "FF"; break;
        case 'n': bars += "F"; break;
        case 'o': bars += "H"; break;
        default: return std::nullopt;
        }
    }
    return bars;
}

std::string PostnetBarsFromZint(const zint_symbol& symbol)
{
    std::string bars;
    const int bottom = symbol.rows - 1;
    for (int column = 0; column < symbol.width; column += 2) {
        // The added '?' stands for no bar height, so a comparison with decoded font bars fails
        // instead of passing on a shortened string.
        if (!ModuleSet(symbol, bottom, column)) return bars + '?';  // every bar reaches the bottom row
        bars += ModuleSet(symbol, 0, column) ? 'F' : 'H';
    }
    return bars;
}

std::string IntelligentMailBarsFromZint(const zint_symbol& symbol)
{
    std::string bars;
    for (int column = 0; column < symbol.width; column += 2) {
        const bool ascender = ModuleSet(symbol, 0, column);
        const bool descender = ModuleSet(symbol, 2, column);
        bars += ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T');
    }
    return bars;
}
