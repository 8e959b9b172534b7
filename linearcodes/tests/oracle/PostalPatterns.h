// Postal symbols turned into bar heights for the oracle tests: POSTNET as 'F' (full) and 'H' (half) bars,
// Intelligent Mail as 'F' (full), 'A' (ascender), 'D' (descender) and 'T' (tracker). Both the encoders' font
// texts and libzint's symbols become such strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct zint_symbol;

// The five bars of a POSTNET digit: full where the weights 7, 4, 2, 1, 0 make up the digit (0 as 7 + 4).
std::string PostnetDigitBars(int digit);
// The legacy font: "/" draws a full frame bar, each digit its five bars. Nothing for any other byte.
std::optional<std::string> PostnetBarsFromLegacyGlyphs(std::string_view glyphs);
// The bar-pair font: j HH, k HF, l FH, m FF, n F, o H. Nothing for any other letter.
std::optional<std::string> PostnetBarsFromPairLetters(std::string_view letters);
// A libzint POSTNET symbol: a bar in every second column; full when it reaches the top row.
std::string PostnetBarsFromZint(const zint_symbol& symbol);

// A libzint Intelligent Mail symbol (rows: ascenders, tracker, descenders; a bar in every second column).
std::string IntelligentMailBarsFromZint(const zint_symbol& symbol);
