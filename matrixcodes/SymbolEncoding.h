// From a symbol's data text to the symbol: the data preparation in its order, one table from symbology to
// encoder, and the error texts that stand in for a symbol that cannot be built.
//
//   1. tilde test on the data text, which sets the options' `tildeProcessing`;
//   2. the data as UTF-8 bytes, with check-digit sequences applied when the tilde test succeeded;
//   3. a copy with the line-end codes of `lineEndMode` (which may switch tilde processing on);
//   4. the copy encoded by symbology into a module matrix and its font text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "matrixcodes/ModuleMatrix.h"
#include "matrixcodes/SymbolParams.h"

constexpr const char* kNoDataErrorText = " ***No ASCII Data***";
constexpr const char* kBadSymbologyErrorText = " ***Bad Tindrel***";

// One symbology: how it is encoded, written as font text, named in EPS file names, and reported when it fails.
struct SymbolEncoder {
    int32_t symbology;
    const char* name;             // for people: "QR Code", "Data Matrix", "PDF417"
    const char* errorText;        // " ***Bad QR Code***" ...
    const char* epsNamePrefix;    // "QR", "DM", "CM"
    // The symbol of prepared data; an empty matrix when none can be built. `messageKey` (may be null) receives
    // a message key for failures that have one.
    ModuleMatrix (*encode)(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey);
    std::string (*fontText)(const ModuleMatrix& matrix);
};
// The encoder of a symbology, null for a value other than 0 to 2.
const SymbolEncoder* FindSymbolEncoder(int32_t symbology);

// Steps 1 to 3. Sets `params.tildeProcessing`.
struct PreparedSymbolData {
    std::string bytes;         // step 2: the data with its check digits, as placed when nothing is encoded
    std::string encoderBytes;  // step 3: what the encoder gets
};
PreparedSymbolData PrepareSymbolData(std::string_view utf8Data, SymbolParamsRecord& params);

struct SymbolBuild {
    bool failed = false;      // the text is an error text
    std::string text;         // the font text, the data itself (without encoding), or the error text
    std::string messageKey;   // the encoder's message key for the failure, when it has one
    ModuleMatrix matrix;      // the symbol's modules when one was built
};
// Steps 1 to 4. Empty data gives kNoDataErrorText; a symbology outside 0 to 2 kBadSymbologyErrorText; an encoder
// that cannot build the symbol its error text. Without `encode` the prepared bytes are the text.
SymbolBuild BuildSymbol(std::string_view utf8Data, SymbolParamsRecord& params, bool encode = true);
