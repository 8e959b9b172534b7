/*
 * Turns bytes into Data Matrix ECC 200 module matrices and, from those, into symbol font text. Hex
 * or tilde codes are expanded first, then the settings pick an encodation scheme and a size. ASCII
 * data takes its codewords, padding, correction and placement from the code here, with libdmtx
 * giving only the size attributes. The other schemes are encoded by libdmtx, whose own matrix is
 * used except at 144 x 144, where the library's codewords are placed again here. A size choice is
 * 1-based, so libdmtx's index is the choice - 1 counted from its 10 x 10. Data that cannot be
 * encoded gives an empty result.
 */
#include "matrixcodes/DataMatrixEncoder.h"

#include <dmtx.h>

#include <array>
#include <memory>
#include <vector>

#include "matrixcodes/SymbolDataPreparation.h"
#include "matrixcodes/SymbolFontText.h"

namespace {

// ISO/IEC 16022, table 7: the square sizes, then the rectangular ones; libdmtx numbers its sizes in this order.
constexpr DataMatrixSize kSizes[kDataMatrixSizeCount] = {
    {10, 10},   {12, 12},   {14, 14},   {16, 16},   {18, 18},   {20, 20},   {22, 22},   {24, 24},
    {26, 26},   {32, 32},   {36, 36},   {40, 40},   {44, 44},   {48, 48},   {52, 52},   {64, 64},
    {72, 72},   {80, 80},   {88, 88},   {96, 96},   {104, 104}, {120, 120}, {132, 132}, {144, 144},
    {8, 18},    {8, 32},    {12, 26},   {12, 36},   {16, 36},   {16, 48},
};

int LibraryScheme(DataMatrixScheme scheme)
{
    // ASCII leaves the switch and shares the final return, so a value outside the enum is also
    // encoded as ASCII.
    switch (scheme) {
    case DataMatrixScheme::kC40: return DmtxSchemeC40;
    case DataMatrixScheme::kText: return DmtxSchemeText;
    case DataMatrixScheme::kBase256: return DmtxSchemeBase256;
    case DataMatrixScheme::kASCII: break;
    }
    return DmtxSchemeAscii;
}

// dmtxEncodeDestroy takes the address of a pointer and clears it; here that is the deleter's own
// copy, which is enough because unique_ptr drops its pointer anyway.
struct EncodeDeleter {
    void operator()(DmtxEncode* encode) const { dmtxEncodeDestroy(&encode); }
};
using EncodePtr = std::unique_ptr<DmtxEncode, EncodeDeleter>;

// The mapping matrix of the ECC 200 placement: each data module holds a bit of one codeword.
class Placement {
public:
    Placement(const std::vector<uint8_t>& codewords, int32_t rows, int32_t columns)
        : fCodewords(codewords), fRows(rows), fColumns(columns),
          fModules(static_cast<size_t>(rows) * static_cast<size_t>(columns), -1)
    {
    }

    // ISO/IEC 16022 annex F: codewords in diagonal sweeps of "utah" shapes, with four corner shapes.
    void Run()
    {
        // The order of the calls decides which codeword lands where, so index must advance exactly
        // once per shape. In the 8 x 8 mapping matrix of a 10 x 10 symbol, codeword 0 is anchored
        // at (4, 0), codeword 1 at (2, 2) and codeword 2 at (0, 4); then the sweep turns at the
        // top edge.
        int32_t index = 0;
        int32_t row = 4;
        int32_t column = 0;
        do {
            // The corner tests come before the sweep because they depend on the exact row and
            // column at which a sweep starts. Corner 2 and corner 3 exclude each other: a column
            // count with remainder 4 modulo 8 is divisible by 4.
            if (row == fRows && column == 0) Corner1(index++);
            if (row == fRows - 2 && column == 0 && fColumns % 4 != 0) Corner2(index++);
            if (row == fRows - 2 && column == 0 && fColumns % 8 == 4) Corner3(index++);
            if (row == fRows + 4 && column == 2 && fColumns % 8 == 0) Corner4(index++);
            do {  // up and to the right
                // Only the anchor, the shape's lower right module, is tested. It may already be
                // taken by a corner shape or by a shape that wrapped around from the opposite
                // edge; placing there again would overwrite bits and shift all later codewords.
                if (row < fRows && column >= 0 && !Placed(row, column)) Utah(row, column, index++);
                row -= 2;
                column += 2;
            } while (row >= 0 && column < fColumns);
            // The loop has already stepped past the edge, so this offset moves to the start of the
            // next diagonal, as row += 3 and column += 1 do after the downward sweep.
            row += 1;
            column += 3;
            do {  // down and to the left
                if (row >= 0 && column < fColumns && !Placed(row, column)) Utah(row, column, index++);
                row += 2;
                column -= 2;
            } while (row < fRows && column >= 0);
            row += 3;
            column += 1;
        } while (row < fRows || column < fColumns);
        // This happens when the module count is not a multiple of 8. A 12 x 12 symbol has a 10 x
        // 10 mapping matrix: 100 modules, of which 12 codewords use 96, leaving a 2 x 2 corner.
        // The size with 8 x 8 modules takes 8 codewords and leaves nothing.
        if (!Placed(fRows - 1, fColumns - 1)) {  // the fixed pattern of a corner left over; the rest stays light
            fModules[Index(fRows - 1, fColumns - 1)] = 1;
            fModules[Index(fRows - 2, fColumns - 2)] = 1;
        }
    }

    // A module never placed still holds -1 and so reads as light, which covers the two modules of
    // a leftover corner that Run does not set. Call it after Run.
    bool Dark(int32_t row, int32_t column) const { return fModules[Index(row, column)] == 1; }

private:
    size_t Index(int32_t row, int32_t column) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(fColumns) + static_cast<size_t>(column);
    }
    bool Placed(int32_t row, int32_t column) const { return fModules[Index(row, column)] >= 0; }
    // Bit 1 (the most significant) to 8 of a codeword; positions outside wrap around as the standard says.
    void Module(int32_t row, int32_t column, int32_t index, int bit)
    {
        // The row is wrapped first because its shift can change the column, which the next test
        // then corrects if it has become negative. With 10 rows the shift is 4 - 14 % 8 = -2, so
        // the module at (-2, 2) moves to (8, 0); with 8 rows the shift is 0.
        if (row < 0) {
            row += fRows;
            column += 4 - ((fRows + 4) % 8);
        }
        if (column < 0) {
            column += fColumns;
            row += 4 - ((fColumns + 4) % 8);
        }
        // An index past the end of the codewords gives light modules instead of reading outside
        // the vector.
        const uint8_t codeword = static_cast<size_t>(index) < fCodewords.size() ? fCodewords[static_cast<size_t>(index)] : 0;
        // Bit 1 is shifted down by 7 and bit 8 by 0, so the stored value is 0 or 1 and the module
        // then counts as placed.
        fModules[Index(row, column)] = (codeword >> (8 - bit)) & 1;
    }
    // The shape is a 3 x 3 block without its upper right module, and (row, column) is its lower
    // right one. Near the top or left edge some positions are negative, which Module wraps to the
    // other side.
    void Utah(int32_t row, int32_t column, int32_t index)
    {
        Module(row - 2, column - 2, index, 1);
        Module(row - 2, column - 1, index, 2);
        Module(row - 1, column - 2, index, 3);
        Module(row - 1, column - 1, index, 4);
        Module(row - 1, column, index, 5);
        Module(row, column - 2, index, 6);
        Module(row, column - 1, index, 7);
        Module(row, column, index, 8);
    }
    // The four corner shapes split one codeword between distant corners of the matrix. Their
    // positions are absolute, so they need no wrapping, and the bit order must stay as it is for a
    // reader to rebuild the codeword.
    void Corner1(int32_t index)
    {
        Module(fRows - 1, 0, index, 1);
        Module(fRows - 1, 1, index, 2);
        Module(fRows - 1, 2, index, 3);
        Module(0, fColumns - 2, index, 4);
        Module(0, fColumns - 1, index, 5);
        Module(1, fColumns - 1, index, 6);
        Module(2, fColumns - 1, index, 7);
        Module(3, fColumns - 1, index, 8);
    }
    void Corner2(int32_t index)
    {
        Module(fRows - 3, 0, index, 1);
        Module(fRows - 2, 0, index, 2);
        Module(fRows - 1, 0, index, 3);
        Module(0, fColumns - 4, index, 4);
        Module(0, fColumns - 3, index, 5);
        Module(0, fColumns - 2, index, 6);
        Module(0, fColumns - 1, index, 7);
        Module(1, fColumns - 1, index, 8);
    }
    void Corner3(int32_t index)
    {
        Module(fRows - 3, 0, index, 1);
        Module(fRows - 2, 0, index, 2);
        Module(fRows - 1, 0, index, 3);
        Module(0, fColumns - 2, index, 4);
        Module(0, fColumns - 1, index, 5);
        Module(1, fColumns - 1, index, 6);
        Module(2, fColumns - 1, index, 7);
        Module(3, fColumns - 1, index, 8);
    }
    void Corner4(int32_t index)
    {
        Module(fRows - 1, 0, index, 1);
        Module(fRows - 1, fColumns - 1, index, 2);
        Module(0, fColumns - 3, index, 3);
        Module(0, fColumns - 2, index, 4);
        Module(0, fColumns - 1, index, 5);
        Module(1, fColumns - 3, index, 6);
        Module(1, fColumns - 2, index, 7);
        Module(1, fColumns - 1, index, 8);
    }

    // Held by reference, so the vector must outlive the Placement.
    const std::vector<uint8_t>& fCodewords;
    int32_t fRows;
    int32_t fColumns;
    std::vector<int> fModules;  // -1 not yet placed, 0 light, 1 dark
};

// The symbol as libdmtx places it, read row by row from the top.
ModuleMatrix LibraryMatrix(const DmtxEncode& encode)
{
    // The size is taken from the finished encode, since an automatic request is settled only while
    // encoding.
    const int sizeIndex = encode.region.sizeIdx;
    const int rows = dmtxGetSymbolAttribute(DmtxSymAttribSymbolRows, sizeIndex);
    const int columns = dmtxGetSymbolAttribute(DmtxSymAttribSymbolCols, sizeIndex);
    if (rows <= 0 || columns <= 0 || !encode.message) return {};
    ModuleMatrix matrix(rows, columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // libdmtx counts its symbol rows from the bottom.
            const int status = dmtxSymbolModuleStatus(encode.message, sizeIndex, rows - 1 - row, column);
            // The status is a set of flags, so the dark bit is masked out rather than compared
            // with the whole value.
            matrix.Set(row, column, (status & DmtxModuleOnRGB) != 0);
        }
    }
    return matrix;
}

// One try at one size request (a size index or DmtxSymbolSquareAuto).
DataMatrixCodewords TryEncode(std::string_view bytes, int scheme, int sizeRequest)
{
    DataMatrixCodewords result;
    EncodePtr encode(dmtxEncodeCreate());
    if (!encode) return result;
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    dmtxEncodeSetProp(encode.get(), DmtxPropScheme, scheme);
    dmtxEncodeSetProp(encode.get(), DmtxPropSizeRequest, sizeRequest);
    // The matrix is read from the message and not from the library's rendered image, so that image
    // needs no margin and just one pixel per module.
    dmtxEncodeSetProp(encode.get(), DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(encode.get(), DmtxPropModuleSize, 1);
    if (dmtxEncodeDataMatrix(encode.get(), static_cast<int>(data.size()), data.data()) != DmtxPass) return result;
    const int sizeIndex = encode->region.sizeIdx;
    // The reported index must lie within the 30 listed sizes before it becomes a size choice,
    // because later code uses the choice as an index into the size table.
    if (sizeIndex < DmtxSymbol10x10 || sizeIndex >= DmtxSymbol10x10 + kDataMatrixSizeCount || !encode->message) {
        return result;
    }
    result.sizeChoice = sizeIndex - DmtxSymbol10x10 + 1;
    // The library's code array holds the data codewords followed by the correction codewords, the
    // layout PlaceDataMatrixCodewords expects.
    result.codewords.assign(encode->message->code, encode->message->code + encode->message->codeSize);
    result.libraryMatrix = LibraryMatrix(*encode);
    return result;
}

constexpr int32_t kLargestChoice = 24;  // 144 x 144

// ---- The ASCII encodation and the Reed-Solomon correction of ECC 200 (ISO/IEC 16022, 5.2.3 and annex E)

// GF(256) with the prime polynomial x^8 + x^5 + x^3 + x^2 + 1 (301), generator 2.
struct GaloisTables {
    std::array<uint8_t, 512> exp{};  // doubled, so that exp[log a + log b] needs no reduction
    std::array<int16_t, 256> log{};
};
// Steps through the powers of 2: shifting left multiplies by 2, and a result of 256 or more is
// reduced by XOR with 301. So 2^7 is 128 and 2^8 is 256 ^ 301 = 45. The 255 powers run through
// every nonzero value once, which fills log for 1 to 255.
constexpr GaloisTables MakeGaloisTables()
{
    GaloisTables tables;
    int32_t value = 1;
    for (int32_t i = 0; i < 255; ++i) {
        tables.exp[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
        tables.exp[static_cast<size_t>(i + 255)] = static_cast<uint8_t>(value);
        tables.log[static_cast<size_t>(value)] = static_cast<int16_t>(i);
        value <<= 1;
        if (value & 0x100) value ^= 301;
    }
    // Zero has no logarithm; GaloisMultiply returns before it would use this entry.
    tables.log[0] = -1;
    return tables;
}
constexpr GaloisTables kGalois = MakeGaloisTables();

// Adds logarithms: 2 times 128 is exp[1 + 7] = 45. The largest sum is 254 + 254 = 508, inside the
// doubled table.
uint8_t GaloisMultiply(uint8_t a, uint8_t b)
{
    if (a == 0 || b == 0) return 0;
    return kGalois.exp[static_cast<size_t>(kGalois.log[a] + kGalois.log[b])];
}

// The coefficients of (x + 2^1)(x + 2^2)...(x + 2^n), the coefficient of x^k at k (that of x^n is 1).
std::vector<uint8_t> CorrectionGenerator(int32_t n)
{
    std::vector<uint8_t> g(static_cast<size_t>(n) + 1, 0);
    g[0] = 1;
    for (int32_t i = 1; i <= n; ++i) {
        const uint8_t root = kGalois.exp[static_cast<size_t>(i)];
        // k runs downward so that g[k - 1] still holds the value from before this factor. For n =
        // 2, the first factor gives {2, 1}; the second, with root 4, gives g[2] = 1, g[1] = 2 ^ 4
        // = 6 and g[0] = 4 times 2 = 8, that is x^2 + 6x + 8.
        for (int32_t k = i; k >= 1; --k) g[static_cast<size_t>(k)] = g[static_cast<size_t>(k - 1)] ^ GaloisMultiply(root, g[static_cast<size_t>(k)]);
        g[0] = GaloisMultiply(root, g[0]);
    }
    return g;
}

// The data codewords of the bytes in ASCII encodation: two digits in one codeword (130 + their value), a byte
// of 0x80 and above as the upper shift 235 and the byte - 127, any other byte as byte + 1.
std::vector<uint8_t> ASCIIDataCodewords(std::string_view bytes)
{
    std::vector<uint8_t> words;
    words.reserve(bytes.size());
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    // The step depends on the branch, so each one advances i itself. "12A" gives 142 for the pair
    // and 66 for the letter; the byte 0xE9 gives 235 and 106. A digit without a digit after it
    // falls to the last branch, so "1" gives 50.
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (digit(c) && i + 1 < bytes.size() && digit(static_cast<unsigned char>(bytes[i + 1]))) {
            words.push_back(static_cast<uint8_t>(130 + 10 * (c - '0') + (bytes[i + 1] - '0')));
            i += 2;
        } else if (c >= 0x80) {
            words.push_back(235);
            words.push_back(static_cast<uint8_t>(c - 127));
            ++i;
        } else {
            words.push_back(static_cast<uint8_t>(c + 1));
            ++i;
        }
    }
    return words;
}

// Data codewords filled up to the size's capacity and followed by the correction codewords of its blocks;
// empty when they do not fit.
std::vector<uint8_t> CompleteCodewords(std::vector<uint8_t> words, int32_t sizeChoice)
{
    const int sizeIndex = DmtxSymbol10x10 + sizeChoice - 1;
    const int dataWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, sizeIndex);
    const int errorWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolErrorWords, sizeIndex);
    const int blocks = dmtxGetSymbolAttribute(DmtxSymAttribInterleavedBlocks, sizeIndex);
    // The even split over the blocks is checked because the correction loop gives each block the
    // same number of codewords.
    if (dataWords <= 0 || errorWords <= 0 || blocks <= 0 || errorWords % blocks != 0 ||
        words.size() > static_cast<size_t>(dataWords)) {
        return {};
    }
    // The first pad is 129; each later one is scrambled by its 1-based position p (the 253-state algorithm).
    const size_t data = static_cast<size_t>(dataWords);
    // Data that fills the size exactly gets no pad at all. For "12" in a 10 x 10 symbol, which
    // takes 3 data codewords, the result is 142, 129 and 70: at position 3, 149 * 3 % 253 is 194,
    // and 129 + 194 + 1 = 324 is brought down to 70.
    if (words.size() < data) words.push_back(129);
    while (words.size() < data) {
        const int32_t position = static_cast<int32_t>(words.size()) + 1;
        int32_t pad = 129 + (149 * position) % 253 + 1;
        if (pad > 254) pad -= 254;
        words.push_back(static_cast<uint8_t>(pad));
    }
    // Block b holds the data codewords b, b + blocks, ...; its correction codeword j goes to data + j * blocks + b.
    const int32_t perBlock = errorWords / blocks;
    const std::vector<uint8_t> generator = CorrectionGenerator(perBlock);
    // Room for the correction codewords is added only after padding, whose loops use the size of
    // the vector as the current position.
    words.resize(data + static_cast<size_t>(errorWords), 0);
    std::vector<uint8_t> remainder(static_cast<size_t>(perBlock));
    for (int32_t b = 0; b < blocks; ++b) {
        std::fill(remainder.begin(), remainder.end(), 0);
        // Polynomial division as a shift register, with remainder[0] the coefficient of the
        // highest power. The generator's leading 1 cancels that coefficient, so only the lower
        // ones are multiplied by the feedback. The remainder must start at zero for each block.
        for (size_t k = static_cast<size_t>(b); k < data; k += static_cast<size_t>(blocks)) {
            const uint8_t feedback = words[k] ^ remainder[0];
            for (int32_t j = 0; j + 1 < perBlock; ++j)
                remainder[static_cast<size_t>(j)] = remainder[static_cast<size_t>(j) + 1] ^
                                                    GaloisMultiply(feedback, generator[static_cast<size_t>(perBlock - 1 - j)]);
            remainder[static_cast<size_t>(perBlock) - 1] = GaloisMultiply(feedback, generator[0]);
        }
        for (int32_t j = 0; j < perBlock; ++j)
            words[data + static_cast<size_t>(j * blocks + b)] = remainder[static_cast<size_t>(j)];
    }
    return words;
}

// The size that takes the data codewords: the choice when they fit it, else the smallest square that holds
// them; 0 when none does.
int32_t SizeChoiceFor(size_t dataCodewords, int32_t choice)
{
    const auto fits = [dataCodewords](int32_t c) {
        return static_cast<size_t>(dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, DmtxSymbol10x10 + c - 1)) >=
               dataCodewords;
    };
    // A choice that is too small, even a rectangular one, leads to the smallest fitting square.
    // Choice 25 is 8 x 18 with 5 data codewords, so 6 codewords go to 14 x 14, which takes 8.
    // Choice 1 therefore acts as the automatic size.
    if (choice >= 1 && choice <= kDataMatrixSizeCount && fits(choice)) return choice;
    for (int32_t square = 1; square <= kLargestChoice; ++square)
        if (fits(square)) return square;
    return 0;
}

ModuleMatrix SymbolOf(const DataMatrixCodewords& encoded)
{
    // At the largest size the correction codewords have to be reordered before placement, so the
    // library's matrix is not used there.
    if (encoded.sizeChoice != kLargestChoice) return encoded.libraryMatrix;
    return PlaceDataMatrixCodewords(encoded.codewords, encoded.sizeChoice, true);
}

}  // namespace

DataMatrixSize DataMatrixSizeOfChoice(int32_t choice)
{
    // The table is 0-based and the choice 1-based, so 0 has to be refused along with values past
    // the end.
    if (choice < 1 || choice > kDataMatrixSizeCount) return {0, 0};
    return kSizes[choice - 1];
}

DataMatrixSettings DataMatrixSettingsFor(const SymbolParamsRecord& params, std::string_view bytes)
{
    DataMatrixSettings settings;
    switch (params.dmEncoding) {
    case kDMEncodingASCII: settings.scheme = DataMatrixScheme::kASCII; break;
    case kDMEncodingC40: settings.scheme = DataMatrixScheme::kC40; break;
    case kDMEncodingText: settings.scheme = DataMatrixScheme::kText; break;
    case kDMEncodingBase256:
    case kDMEncodingHexInput: settings.scheme = DataMatrixScheme::kBase256; break;
    // Any other setting picks the scheme from the bytes: one byte of 0x80 or above selects Base
    // 256 for the whole data, since ASCII spends two codewords on each such byte. The bytes must
    // therefore be the expanded ones, not the text with its tilde codes.
    default: {
        bool high = false;
        for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
        settings.scheme = high ? DataMatrixScheme::kBase256 : DataMatrixScheme::kASCII;
        break;
    }
    }
    settings.sizeChoice = params.dmSize >= 1 && params.dmSize <= kDataMatrixSizeCount ? params.dmSize : 1;
    return settings;
}

// Asks for exactly this size; unlike EncodeDataMatrixSymbol it does not fall back to a larger one,
// so data that does not fit gives no codewords.
DataMatrixCodewords DataMatrixCodewordsOf(std::string_view bytes, DataMatrixScheme scheme, int32_t sizeChoice)
{
    if (bytes.empty() || bytes.size() > 3116 || sizeChoice < 1 || sizeChoice > kDataMatrixSizeCount) return {};
    return TryEncode(bytes, LibraryScheme(scheme), DmtxSymbol10x10 + sizeChoice - 1);
}

// The size choice is set only when the data fits. The library matrix is not filled in, so drawing
// this result takes a call to PlaceDataMatrixCodewords.
DataMatrixCodewords DataMatrixASCIICodewords(std::string_view bytes, int32_t sizeChoice)
{
    DataMatrixCodewords result;
    if (bytes.empty() || bytes.size() > 3116 || sizeChoice < 1 || sizeChoice > kDataMatrixSizeCount) return result;
    result.codewords = CompleteCodewords(ASCIIDataCodewords(bytes), sizeChoice);
    if (!result.codewords.empty()) result.sizeChoice = sizeChoice;
    return result;
}

ModuleMatrix PlaceDataMatrixCodewords(const std::vector<uint8_t>& codewords, int32_t sizeChoice,
                                      bool rotateLargestCorrection)
{
    if (sizeChoice < 1 || sizeChoice > kDataMatrixSizeCount) return {};
    const int sizeIndex = DmtxSymbol10x10 + sizeChoice - 1;
    const int regionRows = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionRows, sizeIndex);
    const int regionColumns = dmtxGetSymbolAttribute(DmtxSymAttribDataRegionCols, sizeIndex);
    const int mappingRows = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixRows, sizeIndex);
    const int mappingColumns = dmtxGetSymbolAttribute(DmtxSymAttribMappingMatrixCols, sizeIndex);
    const int dataWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolDataWords, sizeIndex);
    const int errorWords = dmtxGetSymbolAttribute(DmtxSymAttribSymbolErrorWords, sizeIndex);
    const int blocks = dmtxGetSymbolAttribute(DmtxSymAttribInterleavedBlocks, sizeIndex);
    // The count must match the size exactly, correction codewords included; otherwise the matrix
    // would be drawn with missing or dropped codewords.
    if (codewords.size() != static_cast<size_t>(dataWords + errorWords) || blocks <= 0) return {};

    // The rotation reads from the original and writes to this copy, so no codeword is overwritten
    // before it has been moved.
    std::vector<uint8_t> placed = codewords;
    if (rotateLargestCorrection && sizeChoice == kLargestChoice) {
        for (int b = 0; b < blocks; ++b) {
            for (int i = b; i < errorWords; i += blocks) {
                // Within each group of 10 the correction codeword of block b moves to place (b +
                // 2) % 10, so block 8 comes first and block 0 third. The 1,558 data codewords end
                // with block 7, so afterwards the codeword at any position p, data or correction,
                // belongs to block p % 10.
                const int target = i - b + (b + 2) % blocks;
                placed[static_cast<size_t>(dataWords + target)] = codewords[static_cast<size_t>(dataWords + i)];
            }
        }
    }
    Placement placement(placed, mappingRows, mappingColumns);
    placement.Run();

    const DataMatrixSize size = kSizes[sizeChoice - 1];
    ModuleMatrix matrix(size.rows, size.columns);
    for (int32_t row = 0; row < size.rows; ++row) {
        // Each region is drawn with a border one module wide on every side, hence the + 2 here and
        // in the column.
        const int32_t inRegionRow = row % (regionRows + 2);
        for (int32_t column = 0; column < size.columns; ++column) {
            const int32_t inRegionColumn = column % (regionColumns + 2);
            bool dark = false;
            // The order of these tests settles the region's corners: the solid sides win over the
            // alternating ones, and the upper right corner is decided by the top row, where its
            // odd column makes it light.
            if (inRegionRow == regionRows + 1 || inRegionColumn == 0) {
                dark = true;  // the solid bottom and left of each region
            } else if (inRegionRow == 0) {
                dark = inRegionColumn % 2 == 0;  // its alternating top
            } else if (inRegionColumn == regionColumns + 1) {
                dark = inRegionRow % 2 == 1;  // its alternating right side
            } else {
                // Removes the borders of the regions passed so far and of this one. In a 32 x 32
                // symbol, with regions of 14 x 14, row 17 is 17 / 16 * 14 + 1 - 1 = 14, the first
                // mapping row of the second region.
                const int32_t mappingRow = row / (regionRows + 2) * regionRows + inRegionRow - 1;
                const int32_t mappingColumn = column / (regionColumns + 2) * regionColumns + inRegionColumn - 1;
                dark = placement.Dark(mappingRow, mappingColumn);
            }
            matrix.Set(row, column, dark);
        }
    }
    return matrix;
}

ModuleMatrix EncodeDataMatrixSymbol(std::string_view bytes, const DataMatrixSettings& settings)
{
    // The limit comes from digit pairs: 1,558 data codewords with two digits each.
    if (bytes.empty() || bytes.size() > 3116) return {};  // 3,116 digits fill the largest symbol
    const int32_t choice = settings.sizeChoice >= 1 && settings.sizeChoice <= kDataMatrixSizeCount ? settings.sizeChoice : 1;
    if (settings.scheme == DataMatrixScheme::kASCII) {
        std::vector<uint8_t> words = ASCIIDataCodewords(bytes);
        // The size is settled from the codeword count before completion, so CompleteCodewords
        // receives a size the data is known to fit.
        const int32_t size = SizeChoiceFor(words.size(), choice);
        if (size == 0) return {};
        return PlaceDataMatrixCodewords(CompleteCodewords(std::move(words), size), size, true);
    }
    const int scheme = LibraryScheme(settings.scheme);
    // From the first size, which is the smallest square, "the smallest square that holds it" is one request.
    DataMatrixCodewords encoded;
    // An explicit size gets its own try, and only a failure there leads to the automatic square.
    if (choice != 1) encoded = TryEncode(bytes, scheme, DmtxSymbol10x10 + choice - 1);
    if (encoded.codewords.empty()) encoded = TryEncode(bytes, scheme, DmtxSymbolSquareAuto);
    if (encoded.codewords.empty()) return {};
    return SymbolOf(encoded);
}

// The message key reports bad hex input only. It is cleared at the start, so data that is merely
// empty or too long returns an empty matrix with an empty key. The key pointer may be null.
ModuleMatrix EncodeDataMatrixData(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey)
{
    if (messageKey) messageKey->clear();
    std::string prepared(data);
    bool tilde = params.tildeProcessing == 1;
    if (params.dmEncoding == kDMEncodingHexInput) {
        std::string converted;
        const int16_t status = HexToTildeCodes(data, converted);
        if (status != kHexInputOK) {
            if (messageKey) *messageKey = status == kHexInputOddLength ? kDataMatrixOddHexKey : kDataMatrixBadHexKey;
            return {};
        }
        prepared = ApplyCheckDigitSequences(converted);
        // The converter writes tilde codes, so they have to be expanded even when the setting for
        // tilde processing is off.
        tilde = true;
    }
    const std::string bytes = tilde ? ExpandTildeSequences(prepared, kSymbologyDataMatrix) : prepared;
    // The settings are worked out after expansion, so the automatic scheme sees the bytes that are
    // really encoded.
    return EncodeDataMatrixSymbol(bytes, DataMatrixSettingsFor(params, bytes));
}

std::string EncodeDataMatrixText(std::string_view data, const SymbolParamsRecord& params, std::string* messageKey)
{
    return FourModuleLetterText(EncodeDataMatrixData(data, params, messageKey));
}
