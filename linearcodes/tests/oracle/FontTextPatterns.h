// Reads the texts that the bar-code fonts draw back into the symbol they draw: pair-font letters and the legacy
// character fonts into narrow ('n') and wide ('w') elements, bar first; the EAN/UPC glyph layouts into '0'/'1'
// modules. Each answers nothing (std::nullopt) for a character that its font does not have.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct EANUPCLayout;

// Pair-font letters, two elements per letter: A B E F (2.0), W X Y Z (2.5), A C I K (3.0).
std::optional<std::string> PairLettersToWidths(std::string_view letters);

// The legacy Code 39 font: one character per glyph with its narrow gap, '*' and '#' the start and stop
// character, '!' the space.
std::optional<std::string> LegacyCode39ToWidths(std::string_view text);
// The legacy Codabar font: one character per glyph with its narrow gap.
std::optional<std::string> LegacyCodabarToWidths(std::string_view text);
// The legacy Interleaved 2 of 5 font: "<" the start, ">" the stop, A-D a bar and a space.
std::optional<std::string> LegacyI2of5ToWidths(std::string_view text);
// The legacy MSI Plessey font: "<" the start, ">" the stop, each digit its four bits.
std::optional<std::string> LegacyMSIToWidths(std::string_view text);

// The bars and spaces of an EAN/UPC text in either layout; human-readable glyphs draw no modules. The main symbol
// and the add-on (empty when there is none) come back apart, because symbols set a gap between them.
struct EANUPCModules {
    std::string main;
    std::string addOn;
};
std::optional<EANUPCModules> EANUPCTextToModules(std::string_view text, const EANUPCLayout& layout);

// A width pattern without a trailing space (a font's last letter carries a space after the stop bar).
std::string WithoutTrailingSpace(std::string widths);
