// The independent encoder of the oracle tests: libzint encodes the same data, and its module row becomes the
// same forms that the font texts are decoded into (a '0'/'1' module string, or narrow and wide elements).
#pragma once

#include <string>
#include <string_view>

struct ZintSymbol {
    int error = -1;        // libzint's answer; 0 when encoded without warning
    std::string modules;   // the first row, '1' for a dark module, no quiet zones
    std::string text;      // libzint's human-readable text (check digits shown)
    std::string message;   // libzint's error text
};

// Encodes data with a libzint symbology number (BARCODE_...) and its option 2.
ZintSymbol ZintEncode(int symbology, std::string_view data, int option2 = 0);

// The runs of a module string as narrow ('n') and wide ('w') elements, bar first: a run of the narrowest length
// is narrow, any longer run wide. Empty for an empty string or one that does not begin with a bar.
std::string ModulesToWidths(std::string_view modules);
