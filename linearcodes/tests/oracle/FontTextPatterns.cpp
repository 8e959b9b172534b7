/*
 * Decodes font texts back into bars and spaces by mapping one character at a time and appending to
 * an output string. The width decoders emit elements that alternate bar and space, so a glyph must
 * add an even number of them unless it ends the symbol. The EAN/UPC decoder searches the layout's
 * tables instead and appends modules to the main symbol or the add-on. A character without a
 * mapping ends the decoding, and no partial result is returned.
 */
#include "linearcodes/tests/oracle/FontTextPatterns.h"

#include <algorithm>
#include <cstring>

#include "linearcodes/CodabarEncoder.h"
#include "linearcodes/Code39Encoder.h"
#include "linearcodes/EANUPCEncoder.h"

namespace {

// The EAN/UPC digit sets: A (odd parity) from the standard's table, C its complement, B the reverse of C.
constexpr const char* kSetA[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                   "0110001", "0101111", "0111011", "0110111", "0001011"};

std::string SetA(int d) { return kSetA[d]; }

// Digit 0 shows the three sets: A is 0001101, its complement C is 1110010, and B, which is C
// reversed, is 0100111.
std::string SetC(int d)
{
    std::string bits = kSetA[d];
    for (char& bit : bits) bit = bit == '1' ? '0' : '1';
    return bits;
}

std::string SetB(int d)
{
    std::string bits = SetC(d);
    std::reverse(bits.begin(), bits.end());
    return bits;
}

// Scans exactly ten characters, as the table is a plain array with no terminator to rely on; the
// index found is the digit itself.
int IndexIn(const char (&digits)[10], char c)
{
    for (int d = 0; d < 10; ++d) {
        if (digits[d] == c) return d;
    }
    return -1;
}

}  // namespace

std::optional<std::string> PairLettersToWidths(std::string_view letters)
{
    std::string widths;
    for (const char c : letters) {
        // Letters of different ratios share a case because only narrow or wide is kept: B, C and X
        // all give a narrow bar and a wide space.
        switch (c) {
            case 'A': case 'W': widths += "nn"; break;
            case 'B': case 'C': case 'X': widths += "nw"; break;
            case 'E': case 'I': case 'Y': widths += "wn"; break;
            case 'F': case 'K': case 'Z': widths += "ww"; break;
            default: return std::nullopt;
        }
    }
    return widths;
}

std::optional<std::string> LegacyCode39ToWidths(std::string_view text)
{
    std::string widths;
    for (char c : text) {
        if (c == ' ') return std::nullopt;  // the font draws the space character as '!'
        if (c == '#') c = '*';
        // A real space was turned away above, before '!' becomes one here; after this mapping the
        // two could no longer be told apart.
        if (c == '!') c = ' ';
        const char* pattern = Code39Widths(c);
        if (!pattern) return std::nullopt;
        widths += pattern;
        widths += 'n';
    }
    return widths;
}

std::optional<std::string> LegacyCodabarToWidths(std::string_view text)
{
    std::string widths;
    for (const char c : text) {
        const char* pattern = CodabarWidths(c);
        if (!pattern) return std::nullopt;
        widths += pattern;
        widths += 'n';
    }
    return widths;
}

std::optional<std::string> LegacyI2of5ToWidths(std::string_view text)
{
    std::string widths;
    for (const char c : text) {
        if (c == '<') {
            widths += "nnnn";
        } else if (c == '>') {
            // Three elements, so that the symbol ends on a bar and needs no trimming.
            widths += "wnn";
        } else if (c >= 'A' && c <= 'D') {
            widths.push_back(c >= 'C' ? 'w' : 'n');
            widths.push_back(c == 'B' || c == 'D' ? 'w' : 'n');
        } else {
            return std::nullopt;
        }
    }
    return widths;
}

std::optional<std::string> LegacyMSIToWidths(std::string_view text)
{
    std::string widths;
    for (const char c : text) {
        if (c == '<') {
            widths += "wn";
        } else if (c == '>') {
            widths += "nwn";
        } else if (c >= '0' && c <= '9') {
            // Highest bit first, a set bit as wide bar and narrow space: 5 is 0101 and gives nw wn
            // nw wn.
            for (int bit = 3; bit >= 0; --bit) widths += ((c - '0') >> bit) & 1 ? "wn" : "nw";
        } else {
            return std::nullopt;
        }
    }
    return widths;
}

std::optional<EANUPCModules> EANUPCTextToModules(std::string_view text, const EANUPCLayout& layout)
{
    EANUPCModules out;
    bool inAddOn = false;
    for (const char c : text) {
        int d = -1;
        // Nothing resets inAddOn, so all characters after the start glyph are read with the add-on
        // tables only.
        if (inAddOn) {
            if (c == layout.addOnDelimiter) {
                out.addOn += "01";
            } else if ((d = IndexIn(layout.addOnSetA, c)) >= 0) {
                out.addOn += SetA(d);
            } else if ((d = IndexIn(layout.addOnSetB, c)) >= 0) {
                out.addOn += SetB(d);
            } else {
                return std::nullopt;
            }
            continue;
        }
        if (c == layout.addOnStart) {
            inAddOn = true;
            out.addOn += "1011";
        } else if (c == layout.normalGuard) {
            out.main += "101";
        } else if (c == layout.centreGuard) {
            out.main += "01010";
        } else if (c == layout.upceEndGuard) {
            out.main += "010101";
        } else if ((d = IndexIn(layout.setA, c)) >= 0 || (d = IndexIn(layout.longSetA, c)) >= 0) {
            out.main += SetA(d);
        } else if ((d = IndexIn(layout.setB, c)) >= 0) {
            out.main += SetB(d);
        } else if ((d = IndexIn(layout.setC, c)) >= 0 || (d = IndexIn(layout.longSetC, c)) >= 0) {
            out.main += SetC(d);
        } else if (IndexIn(layout.humanReadable, c) < 0) {
            return std::nullopt;
        }
    }
    return out;
}

std::string WithoutTrailingSpace(std::string widths)
{
    // Elements alternate from a first bar, so an even count ends in a space: nwnn becomes nwn,
    // while nwn stays as it is.
    if (widths.size() % 2 == 0 && !widths.empty()) widths.pop_back();
    return widths;
}
