// Code 128 symbols turned back into their modules and symbol values, for the oracle tests: the encoders' font
// texts (module-font letters of type 22, legacy glyph bytes of types 4-6) and libzint's symbols both become a
// string of '1' (bar) and '0' (space) modules, and module strings become symbol values and data again.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zint_symbol;

// The modules of module-font letters: 'A' + 4 x (bar - 1) + (space - 1), bar and space of 1 to 4 modules each.
// For a whole symbol (dropQuietZone) the stop's trailing space is dropped. Nothing for a letter outside 'A' to 'P'.
std::optional<std::string> ModulesFromCode128Letters(std::string_view letters, bool dropQuietZone = true);

// The symbol value that a glyph byte of the legacy Code 128 font draws, or -1 for the start and stop glyphs and
// bytes without a glyph. Start glyphs 135-137 and the stop 138 are told apart by LegacyCode128StartValue.
int LegacyCode128GlyphValue(unsigned char glyph);
int LegacyCode128StartValue(unsigned char glyph);  // 103-105, else -1
// The modules of a legacy glyph text: start glyph, data and check glyphs, stop glyph.
std::optional<std::string> ModulesFromLegacyCode128Glyphs(std::string_view glyphs);

// Row 0 of a one-row libzint symbol.
std::string ModulesFromZint(const zint_symbol& symbol);

// A decoded symbol: its values from the start to the check character, whether the check character is right, and
// the data the values stand for (sets A, B and C with their switches and shift; FNC1 as byte 202).
struct DecodedCode128 {
    std::vector<int> values;  // start ... check
    bool checkOK = false;
    std::string data;
};
// Nothing when the modules are not start, 11-module characters and the stop.
std::optional<DecodedCode128> DecodeCode128Modules(std::string_view modules);
