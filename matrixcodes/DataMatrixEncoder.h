// Data Matrix ECC 200 (ISO/IEC 16022) through libdmtx, with the encodation and size that the symbol's options
// force and no quiet zone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "matrixcodes/ModuleMatrix.h"
#include "matrixcodes/SymbolParams.h"

enum class DataMatrixScheme : uint8_t { kASCII, kC40, kText, kBase256 };

// The ECC 200 sizes in the order of the `dmSize` choice: 1 to 24 the square sizes from 10 x 10 to 144 x 144,
// 25 to 30 the rectangular sizes from 8 x 18 to 16 x 48.
struct DataMatrixSize {
    int32_t rows;
    int32_t columns;
};
constexpr int32_t kDataMatrixSizeCount = 30;
// The size of a choice 1 to 30; {0, 0} for any other value.
DataMatrixSize DataMatrixSizeOfChoice(int32_t choice);

struct DataMatrixSettings {
    DataMatrixScheme scheme = DataMatrixScheme::kASCII;
    int32_t sizeChoice = 1;  // 1 to 30; when the data does not fit, the smallest square size that holds it
};

// The encoder settings of the options for the bytes to encode: `dmEncoding` 1 ASCII, 2 C40, 3 Text, 4 and 5
// Base256, otherwise Base256 when a byte is 0x80 or above, else ASCII; `dmSize` 1 to 30, otherwise the first size.
DataMatrixSettings DataMatrixSettingsFor(const SymbolParamsRecord& params, std::string_view bytes);

// The symbol of the bytes; an empty matrix when no symbol holds them (more than 1,558 codewords).
ModuleMatrix EncodeDataMatrixSymbol(std::string_view bytes, const DataMatrixSettings& settings);

// The codewords of a symbol (data then error correction, interleaved as libdmtx writes them) and its size.
struct DataMatrixCodewords {
    int32_t sizeChoice = 0;   // 1 to 30
    std::vector<uint8_t> codewords;
    ModuleMatrix libraryMatrix;  // the symbol as libdmtx places it
};
// libdmtx's codewords for the bytes at one size choice; an empty result when they do not fit it.
DataMatrixCodewords DataMatrixCodewordsOf(std::string_view bytes, DataMatrixScheme scheme, int32_t sizeChoice);
// The encoder's own codewords of the ASCII encodation at one size choice, as libdmtx writes them: the data
// codewords (digit pairs in one, bytes of 0x80 and above after an upper shift), the pad codewords, and the
// Reed-Solomon correction of each block, interleaved; `libraryMatrix` stays empty. An empty result when they do
// not fit the size. ASCII symbols are made from these: libdmtx draws every symbol into a picture of its own,
// which costs several times the encoding, and the plug-in only wants the modules.
DataMatrixCodewords DataMatrixASCIICodewords(std::string_view bytes, int32_t sizeChoice);
// Places codewords into a symbol of a size choice by the ECC 200 placement (ISO/IEC 16022 annex F), drawing the
// finder and alignment patterns. With `rotateLargestCorrection`, the 144 x 144 symbol gets the placement readers
// expect: the correction codewords of block b in the column of block (b + 2) mod 10. libdmtx places them
// unrotated, which no reader reads, so the encoder places that size itself.
ModuleMatrix PlaceDataMatrixCodewords(const std::vector<uint8_t>& codewords, int32_t sizeChoice,
                                      bool rotateLargestCorrection);

// Message keys of hexadecimal input; their "^0" is the data text.
constexpr const char* kDataMatrixOddHexKey = "0x169b00kTNDRErrorDataMatrixOddNumberOfCharacters";
constexpr const char* kDataMatrixBadHexKey = "0x169b00kTNDRErrorDataMatrixInvalidHexCharacter";

// The symbol of prepared data: with hexadecimal input (`dmEncoding` 5) the data is converted first, and a
// conversion error gives an empty matrix and its message key in `messageKey` (when given); tilde sequences are
// applied when `tildeProcessing` is 1 and always after hexadecimal input.
ModuleMatrix EncodeDataMatrixData(std::string_view data, const SymbolParamsRecord& params,
                                  std::string* messageKey = nullptr);
// Its font text; empty when no symbol was built.
std::string EncodeDataMatrixText(std::string_view data, const SymbolParamsRecord& params,
                                 std::string* messageKey = nullptr);
