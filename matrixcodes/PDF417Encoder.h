// PDF417 (ISO/IEC 15438): text and byte compaction as the symbol's options choose, Reed-Solomon error
// correction over GF(929), full and truncated symbols.
//
// A symbol's codewords are: the length descriptor (the number of data codewords including itself and the pad
// codewords), the data codewords, pad codewords (900) up to rows x columns less the error-correction codewords,
// then 2^(level + 1) error-correction codewords. Each row is drawn as the start pattern, the left row indicator,
// the row's data codewords, the right row indicator and the stop pattern; a truncated symbol ends each row after
// its data codewords with one dark and one light module. Row r draws its codewords in cluster r mod 3.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "matrixcodes/ModuleMatrix.h"
#include "matrixcodes/SymbolParams.h"

enum class PDF417Compaction : uint8_t { kText, kBinary };

struct PDF417Settings {
    PDF417Compaction compaction = PDF417Compaction::kText;
    int32_t level = 0;     // 1 to 8, 0 automatic
    int32_t rows = 0;      // 3 to 90 (1 and 2 count as 3), 0 automatic
    int32_t columns = 0;   // 1 to 30 data columns, 0 automatic
    bool truncated = false;
};

// The encoder settings of the options for the bytes to encode: `pdfEncoding` 1 binary, 2 text, otherwise text
// when every byte lies between 0x20 and 0x7F, else binary; `pdfCorrection` 1 to 8, else automatic; `pdfRows` up
// to 90 and `pdfColumns` 1 to 30, else automatic; `pdfTruncated` 1.
PDF417Settings PDF417SettingsFor(const SymbolParamsRecord& params, std::string_view bytes);

constexpr uint16_t kPDF417TextLatch = 900;       // also the pad codeword
constexpr uint16_t kPDF417ByteLatch = 901;       // byte compaction, a length that is not a multiple of 6
constexpr uint16_t kPDF417ByteLatch6 = 924;      // byte compaction, a multiple of 6 bytes
constexpr uint16_t kPDF417ByteShift = 913;       // one byte inside text compaction
constexpr int32_t kPDF417MaxCodewords = 928;     // rows x columns of the largest symbol

// Text compaction: the sub-modes alpha, lower case, mixed and punctuation with their latches and shifts; a byte
// that no sub-mode holds is written as a byte shift. The symbol starts in text compaction, so no latch leads.
std::vector<uint16_t> PDF417TextCodewords(std::string_view bytes);
// Byte compaction: its latch, each group of six bytes as five base-900 codewords, the rest one codeword a byte.
std::vector<uint16_t> PDF417ByteCodewords(std::string_view bytes);

// The error-correction codewords of the codewords at a level 0 to 8: the remainder of their polynomial times
// x^k by the generator (x - 3)(x - 3^2)...(x - 3^k), k = 2^(level + 1), negated, highest power first.
std::vector<uint16_t> PDF417ErrorCorrection(const std::vector<uint16_t>& codewords, int32_t level);

// The codewords of a symbol laid out in its rows and columns.
struct PDF417Layout {
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t level = 0;
    std::vector<uint16_t> codewords;  // rows x columns: descriptor, data, pad, error correction
};
// The layout of the data codewords (without the descriptor). Forced rows, columns and level are kept: with both
// rows and columns forced the symbol has that shape, with one of them forced the other is what the codewords
// need (at most 90 rows, 30 columns). Nothing when the forced shape cannot hold the codewords, or no symbol
// holds them at the level: never a symbol of another shape.
std::optional<PDF417Layout> PDF417LayoutFor(const std::vector<uint16_t>& data, const PDF417Settings& settings);

// The 17 modules of a codeword in a cluster (0, 1, 2 for the clusters 0, 3, 6), first module in bit 16.
uint32_t PDF417CodewordPattern(int32_t cluster, uint16_t codeword);
// The row indicators of a row (0-based) of a layout.
uint16_t PDF417LeftRowIndicator(const PDF417Layout& layout, int32_t row);
uint16_t PDF417RightRowIndicator(const PDF417Layout& layout, int32_t row);

// The modules of a layout, one matrix row per symbol row.
ModuleMatrix PDF417Matrix(const PDF417Layout& layout, bool truncated);

// The symbol of the bytes; an empty matrix when no symbol holds them.
ModuleMatrix EncodePDF417Symbol(std::string_view bytes, const PDF417Settings& settings);
// The symbol of prepared data (tilde sequences applied when `tildeProcessing` is 1).
ModuleMatrix EncodePDF417Data(std::string_view data, const SymbolParamsRecord& params);
// Its font text; empty when no symbol was built.
std::string EncodePDF417Text(std::string_view data, const SymbolParamsRecord& params);
