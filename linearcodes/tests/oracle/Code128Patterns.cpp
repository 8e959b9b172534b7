/*
 * Brings font letters, legacy glyph bytes and libzint's rows to one form, a string with a
 * character per module, so that symbols from different sources can be compared directly. The
 * decoder takes such a string apart again into symbol values, checks the check character and
 * follows the code set switches to recover the data. Legacy glyphs and the decoder both rely on
 * the encoder's own width table, so a decoded symbol alone does not prove that table right; the
 * comparison with libzint does. Input that cannot be read gives an empty optional instead of a
 * partial result.
 */
#include "linearcodes/tests/oracle/Code128Patterns.h"

#include <zint.h>

#include "linearcodes/Code128Encoder.h"

namespace {

// The stop has 13 modules, two more than other characters, so it must be cut off before a symbol
// is divided into elevens.
constexpr std::string_view kStopModules = "1100011101011";

// Widths alternate from a bar: "212222" becomes 11011001100, which is 11 modules.
std::string ModulesOfWidths(const char* widths)
{
    std::string modules;
    bool bar = true;
    for (const char* w = widths; *w; ++w) {
        modules.append(static_cast<size_t>(*w - '0'), bar ? '1' : '0');
        bar = !bar;
    }
    return modules;
}

// The value of an 11-module character, by the encoder's width table; -1 when none matches. (Every entry of that
// table that the oracle cases use is compared module for module with libzint's symbols.)
int ValueOfModules(std::string_view modules)
{
    for (int value = 0; value < kCode128ValueCount; ++value) {
        if (ModulesOfWidths(Code128Widths(value)) == modules) return value;
    }
    return -1;
}

}  // namespace

// The letter G has index 6, so it gives 6 / 4 + 1 = 2 bar modules and 6 % 4 + 1 = 3 space modules:
// 11000. Callers that read a single character must pass false for dropQuietZone, since its last
// space belongs to its 11 modules.
std::optional<std::string> ModulesFromCode128Letters(std::string_view letters, bool dropQuietZone)
{
    std::string modules;
    for (char letter : letters) {
        if (letter < 'A' || letter > 'P') return std::nullopt;
        const int index = letter - 'A';
        modules.append(static_cast<size_t>(index / 4 + 1), '1');
        modules.append(static_cast<size_t>(index % 4 + 1), '0');
    }
    while (dropQuietZone && !modules.empty() && modules.back() == '0') modules.pop_back();
    return modules;
}

// Several bytes can draw one value: 32 and 192 both give 0, 39 and 193 both give 7. Bytes 0 to 31
// are the control characters of set A and give 64 to 95, and 195 to 201 give 95 to 101.
int LegacyCode128GlyphValue(unsigned char glyph)
{
    if (glyph == 192) return 0;
    if (glyph == 193) return 7;
    if (glyph == 194) return 64;
    if (glyph >= 195 && glyph <= 201) return glyph - 100;
    if (glyph < 32) return glyph + 64;
    if (glyph <= 134) return glyph - 32;
    return -1;
}

int LegacyCode128StartValue(unsigned char glyph)
{
    return glyph >= 135 && glyph <= 137 ? glyph - 135 + kCode128StartA : -1;
}

// At least a start, one glyph and a stop are needed. The check glyph is converted like data and
// not verified here; DecodeCode128Modules does that.
std::optional<std::string> ModulesFromLegacyCode128Glyphs(std::string_view glyphs)
{
    if (glyphs.size() < 3) return std::nullopt;
    const int start = LegacyCode128StartValue(static_cast<unsigned char>(glyphs.front()));
    if (start < 0 || static_cast<unsigned char>(glyphs.back()) != 138) return std::nullopt;
    std::string modules = ModulesOfWidths(Code128Widths(start));
    for (size_t i = 1; i + 1 < glyphs.size(); ++i) {
        const int value = LegacyCode128GlyphValue(static_cast<unsigned char>(glyphs[i]));
        if (value < 0) return std::nullopt;
        modules += ModulesOfWidths(Code128Widths(value));
    }
    modules += kStopModules;
    return modules;
}

std::string ModulesFromZint(const zint_symbol& symbol)
{
    std::string modules;
    for (int column = 0; column < symbol.width; ++column) {
        // Eight columns share a byte, lowest bit first: column 10 is bit 2 of byte 1.
        modules.push_back(((symbol.encoded_data[0][column >> 3] >> (column & 7)) & 1) ? '1' : '0');
    }
    return modules;
}

// The shortest symbol accepted is start, check and stop, 35 modules. A wrong check character does
// not stop the decoding: it only leaves checkOK false.
std::optional<DecodedCode128> DecodeCode128Modules(std::string_view modules)
{
    if (modules.size() < 11 + 11 + kStopModules.size()) return std::nullopt;
    if (modules.substr(modules.size() - kStopModules.size()) != kStopModules) return std::nullopt;
    const std::string_view body = modules.substr(0, modules.size() - kStopModules.size());
    if (body.size() % 11 != 0) return std::nullopt;

    DecodedCode128 decoded;
    for (size_t i = 0; i < body.size(); i += 11) {
        const int value = ValueOfModules(body.substr(i, 11));
        if (value < 0) return std::nullopt;
        decoded.values.push_back(value);
    }
    const std::vector<int>& v = decoded.values;
    if (v.front() < kCode128StartA) return std::nullopt;
    int sum = v.front();
    // The start counts once and each later value by its position; the last value is the check
    // itself and stays out. For "A" in set B: 104 + 1 x 33 = 137, and 137 % 103 = 34.
    for (size_t i = 1; i + 1 < v.size(); ++i) sum += static_cast<int>(i) * v[i];
    decoded.checkOK = sum % 103 == v.back();

    // The data, set by set.
    char set = static_cast<char>('A' + (v.front() - kCode128StartA));
    bool shifted = false;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        const int value = v[i];
        const char current = shifted ? (set == 'A' ? 'B' : 'A') : set;
        // Cleared before the value is read, so a shift lasts for one character and the branch for
        // 98 can set it again for the next.
        shifted = false;
        if (current == 'C') {
            if (value < 100) {
                decoded.data.push_back(static_cast<char>('0' + value / 10));
                decoded.data.push_back(static_cast<char>('0' + value % 10));
            } else if (value == 100) {
                set = 'B';
            } else if (value == 101) {
                set = 'A';
            } else {
                decoded.data.push_back(static_cast<char>(202));
            }
            continue;
        }
        if (value < 64) {
            decoded.data.push_back(static_cast<char>(value + 32));
        } else if (value < 96) {
            // The same value differs by set: 65 is byte 1 in set A and the letter a (97) in set B.
            decoded.data.push_back(static_cast<char>(current == 'A' ? value - 64 : value + 32));
        } else if (value == 98) {
            shifted = true;
        } else if (value == 99) {
            set = 'C';
        } else if (value == 100 && current == 'A') {
            // 100 switches to B only from set A, and 101 to A only from set B. In its own set each
            // is FNC4 and falls through to the last branch.
            set = 'B';
        } else if (value == 101 && current == 'B') {
            set = 'A';
        } else if (value == 102) {
            decoded.data.push_back(static_cast<char>(202));
        } else {
            // FNC2, FNC3 and FNC4 are kept as the bytes that stand for them in the encoder's data.
            decoded.data.push_back(static_cast<char>(value == 96 ? 196 : value == 97 ? 197 : 200));
        }
    }
    return decoded;
}
